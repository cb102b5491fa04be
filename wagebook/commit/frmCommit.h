#pragma once
// "Commit Pay": the reference and payment date of the pay the wage window shows, whether it is
// posted to the cashbook and whether its payslip is printed. Opened on a committed pay it only
// reprints the payslip ("Pay Slip", "&OK"), storing nothing.
//
// The dialog owns two stored switches, changed at once when their boxes are clicked: "Update
// Cashbook" (WageInfo.Cashbook) and "Generate  pay slip" ([WAGE] PrintPaySlip).
#include "platform/forms/Form.h"
#include "platform/vb/Variant.h"
#include "wagebook/core/WageControls.h"
#include "wagebook/core/WageSession.h"

#include <QString>

class KRDatePicker;

namespace forms {
class CheckBox;
class CommandButton;
class Label;
class TextBox;
}  // namespace forms

namespace wagebook {

enum class CommitOutcome;

// The print-pay button's entry: a new commit dialog for the pay the wage window shows, modal over
// it, released when it closes.
void ShowCommitDialog(WageSession& session, forms::Form& wageWindow);

// The reference proposed after the last one: a number in the user's regional form (blanks around
// it ignored; sign, decimal separator and exponent allowed) plus 1, in up to 15 significant
// digits; any other text unchanged; "1" for none.
QString ProposeReference(const QString& lastReference);

class frmCommit : public forms::Form {
  Q_OBJECT

 public:
  frmCommit(WageSession& session, forms::Form& wageWindow, QWidget* parent = nullptr);

  // The text of txtReference at the end of loading: what the commit stores as LastReference.
  QString ProposedReference;

  // The controls, under their old names (cmd_Commit(0) and (1) are one control array).
  forms::Label* lblReference = nullptr;
  forms::TextBox* txtReference = nullptr;
  forms::Label* lblPayDate = nullptr;
  KRDatePicker* KRDatePicker_PayDate = nullptr;
  forms::CheckBox* chk_Print = nullptr;
  forms::Label* lbl_chk_print = nullptr;
  forms::CheckBox* chkMemo = nullptr;
  forms::Label* LblChkMemo = nullptr;
  forms::CheckBox* chkCashbook = nullptr;
  forms::Label* lblChkCashbook = nullptr;
  forms::CommandButton* cmdCommit = nullptr;  // cmd_Commit(0)
  forms::CommandButton* cmdCancel = nullptr;  // cmd_Commit(1)

 protected:
  void Form_Load() override;
  void Form_Unload(int& cancel) override;

 private:
  void cmd_Commit_Click(int Index);
  void chk_Print_Click();
  void chkCashbook_Click();
  // The stored last reference, "" when there is none; makes the table when it is missing.
  void ReadReference(QString& lastReference);
  // Stores the commit: the pay's Reference and PaymentDate and LastReference, with the posting
  // when `post` is set, in one transaction over both files.
  CommitOutcome SaveReference(vb::Date payDate, bool post, const QString& payPeriod);
  void ShowError(const QString& prompt);
  // Whether the pay may be committed as the window now shows it: a pay with a figure not worked
  // out is worked out again (WorkOutShownPayForCommit), and when that changed its PAYE or
  // take-home pay the user is shown the new figures and asked whether to commit with them.
  bool WorkedOutForCommit();
  bool PayCommitted();

  WageSession& session_;
  forms::Form& wageWindow_;
  WageControls wage_;
  // Opened on a committed pay: the boxes show, but store nothing.
  bool reprint_ = false;
};

}  // namespace wagebook
