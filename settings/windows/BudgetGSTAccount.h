#pragma once
// The Planner page's budget GST account: the name shown beside its code, the check box that turns
// it on, and the change of account through the picker, which clears the old account's budget
// lines. The check box's and the button's handlers are the window's own (frm_setup.h).

namespace settings {

class frm_setup;

// The name of the budget GST account whose code txt_GSTAccount holds, in lbl_AccountName ("&"
// shown as such); no code puts the default account 4670 in the box, and a code without a
// heading leaves the label as it is. No handler of its own.
void ShowGSTAccountName(frm_setup& frm);

}  // namespace settings
