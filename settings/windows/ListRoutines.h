#pragma once
// The lists' routines that pages of the settings window below the lists call through the window:
// the deletion of a list row (the enterprises) and the rebates table editor (the taxation page).
namespace settings {

class frm_setup;

// Installs them on the window (DeleteRecordsetRecord, NewRebatesEditor).
void ConnectListRoutines(frm_setup& frm);

}  // namespace settings
