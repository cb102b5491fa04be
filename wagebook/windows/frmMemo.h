#pragma once
// "Memo": shows and edits the memo (Wages.Details) of the pay the main window shows. The text
// goes straight into the current row of the main window's datPays; OK writes it, Cancel nothing.
#include "platform/forms/DataControl.h"
#include "platform/forms/Form.h"

#include <QString>

namespace forms {
class CommandButton;
class MemoBox;
}  // namespace forms

namespace wagebook {

class WageSession;

class frmMemo : public forms::Form {
  Q_OBJECT

 public:
  explicit frmMemo(WageSession& session, QWidget* parent = nullptr);

  forms::MemoBox* txtMemo = nullptr;
  forms::CommandButton* cmdSave = nullptr;    // "&OK"
  forms::CommandButton* cmdCancel = nullptr;  // "Cancel"

 protected:
  // Loading without a shown pay raises 3021 (no current record).
  void Form_Load() override;
  void Form_Activate() override;
  void Form_Unload(int& cancel) override;

 private:
  void cmdSave_Click();
  void cmdCancel_Click();

  WageSession& session_;
  forms::DataRecordset pays_;  // datPays' recordset; its current row is the shown pay
  QString memo_;               // the memo as read when the window loaded
};

// Whether the main window shows a pay whose memo can be edited.
bool HasShownPay(WageSession& session);

// What the memo button does: the memo window, modal over the main window, for the shown pay; nothing
// when the main window shows no pay.
void ShowMemo(WageSession& session);

}  // namespace wagebook
