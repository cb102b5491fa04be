#pragma once
// The PAYE payment settings window's information texts: how the wage and PAYE entries go into
// the cashbook or the electronic payments with the accounts chosen.
namespace wagebook {

class frmPayeInfo;

// Fills lbltaxationInfo and lblPayeNoncash from the chosen accounts and the electronic tick.
void ShowTaxationInfo(frmPayeInfo& frm);

}  // namespace wagebook
