#pragma once
// The PAYE payment settings window's information texts: how the wage and PAYE entries go into
// the cashbook or the electronic payments with the accounts chosen.
#include <QString>

namespace wagebook {

class frmPayeInfo;

// Fills lbltaxationInfo and lblPayeNoncash from the chosen accounts and the electronic tick.
void ShowTaxationInfo(frmPayeInfo& frm);
// The PAYE payment heading and instruction: manual (flag True) into the payment account, else
// through the electronic payments; the heading names the partner when one is given.
QString PaymentInstructionText(bool flag, const QString& paymentAccount, const QString& holdingAccount,
                               const QString& partner);
// The text trimmed, without one trailing ":" and the blanks before it ("Wages :" → "Wages").
QString StripTrailingColon(const QString& text);

}  // namespace wagebook
