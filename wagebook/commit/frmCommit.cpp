/*
 * The commit dialog for the pay shown in the wage window. It proposes a reference, shows the
 * payment date and the payslip, memo and cashbook boxes. On Commit it works the pay out again
 * where needed, commits it through CommitPay and then prints the payslip if asked. A pay that
 * already has a reference opens as a reprint: nothing is stored, the inputs and boxes are greyed
 * and only the payslip prints. Form_Load sets reprint_ and ProposedReference, which the click
 * handlers then rely on, and pending postings are finished both at load and again just before a
 * commit.
 */
#include "wagebook/commit/frmCommit.h"

#include "CommonCode/KRDatePicker.h"
#include "CommonCode/Messages.h"
#include "CommonCode/krFunctions.h"
#include "CommonCode/krTranslation.h"
#include "CommonCode/krWindowHelpers.h"
#include "platform/dao/ScopedClose.h"
#include "platform/forms/Controls.h"
#include "platform/forms/DataControl.h"
#include "platform/forms/Geometry.h"
#include "platform/forms/Runtime.h"
#include "platform/vb/Conversions.h"
#include "platform/vb/DateTime.h"
#include "platform/vb/Format.h"
#include "platform/vb/Regional.h"
#include "platform/vb/VbError.h"
#include "wagebook/commit/PAYEinform.h"
#include "wagebook/commit/basCashbook.h"
#include "wagebook/core/PayLookups.h"
#include "wagebook/core/modPAYE.h"
#include "wagebook/core/modReCalc.h"

#include <QRegularExpression>

#include <cmath>
#include <memory>

namespace wagebook {

namespace {

const QString kErrorHeading = QStringLiteral("An Error has Occurred");
// Used both as the text box's MaxLength and as the size of LastReference when ReadReference
// creates the table, so a typed reference always fits the field.
constexpr int kReferenceSize = 20;  // Wages.Reference and Reference.LastReference

// Layout in twips, top to bottom.
constexpr double kLeft = 240;
constexpr double kLabelWidth = 1500;
constexpr double kInputLeft = 1860;
constexpr double kInputWidth = 2100;
constexpr double kRowHeight = 315;

// A pay counts as committed when its Reference is neither Null nor empty text; the dialog uses
// this to choose between a reprint and a commit.
bool Committed(const vb::Variant& reference) { return !reference.IsNull() && !vb::CStr(reference).isEmpty(); }

}  // namespace

// Adds one to a reference that reads as a number in the region's format, else keeps it. For
// example "41" gives 42, and with a comma separator "12,5" gives 13.5. "PAY-7" comes back
// unchanged, and an empty last reference gives "1". The pattern is rebuilt only when the decimal
// separator differs from the one it was last built with.
QString ProposeReference(const QString& lastReference) {
  const vb::Regional& r = vb::Regional::Current();
  const QString d = QRegularExpression::escape(QString(r.decimalSeparator));
  static QString pattern;
  static QRegularExpression number;
  const QString wanted = QStringLiteral("^\\s*[+-]?(\\d+(%1\\d*)?|%1\\d+)([eE][+-]?\\d+)?\\s*$").arg(d);
  if (wanted != pattern) {
    pattern = wanted;
    number.setPattern(wanted);
  }
  if (number.match(lastReference).hasMatch()) {
    QString plain = lastReference.trimmed();
    plain.replace(r.decimalSeparator, QLatin1Char('.'));
    bool ok = false;
    const double value = plain.toDouble(&ok);
    // A value whose sum is not finite falls through, so the text is returned as it stands.
    if (ok && std::isfinite(value + 1)) return vb::CStr(vb::Variant(value + 1));
  }
  if (!lastReference.isEmpty()) return lastReference;
  return QStringLiteral("1");
}

// The dialog is loaded before it is shown, so its fields are filled when it appears. It runs modal
// over the wage window, and the unique_ptr frees it once Show returns.
void ShowCommitDialog(WageSession& session, forms::Form& wageWindow) {
  auto dialog = std::make_unique<frmCommit>(session, wageWindow);
  dialog->Load();
  dialog->Show(forms::vbModal, &wageWindow);
}

frmCommit::frmCommit(WageSession& session, forms::Form& wageWindow, QWidget* parent)
    : forms::Form(parent, QStringLiteral("frmCommit")),
      session_(session),
      wageWindow_(wageWindow),
      wage_(FindWageControls(&wageWindow)) {
  using namespace forms;
  SetCaption(QStringLiteral("Commit Pay"));
  setFont(forms::DesignFont(QStringLiteral("Tahoma"), 8.25));

  auto label = [this](const char* name, const char* caption, double top, double left, double width) {
    auto* l = new Label(this, QString::fromLatin1(name));
    l->SetCaption(QString::fromLatin1(caption));
    // Each caption sits 45 twips below the top of its row, level with the text of the input beside
    // it.
    l->Move(left, top + 45, width, kRowHeight);
    return l;
  };
  auto box = [this](const char* name, double top) {
    auto* c = new CheckBox(this, QString::fromLatin1(name));
    c->Move(kInputLeft, top, 300, kRowHeight);
    return c;
  };

  lblReference = label("lblReference", "Reference", 240, kLeft, kLabelWidth);
  txtReference = new TextBox(this, QStringLiteral("txtReference"));
  txtReference->Move(kInputLeft, 240, kInputWidth, kRowHeight);
  txtReference->SetMaxLength(kReferenceSize);
  lblPayDate = label("lblPayDate", "Payment Date", 720, kLeft, kLabelWidth);
  KRDatePicker_PayDate = new KRDatePicker(this);
  KRDatePicker_PayDate->setObjectName(QStringLiteral("KRDatePicker_PayDate"));
  KRDatePicker_PayDate->SetFirstDayOfWeek(0);  // the region's week, as the main calendar's
  KRDatePicker_PayDate->SetDescriptionFormat(QStringLiteral("dd mmm yyyy"));
  forms::MoveTwips(KRDatePicker_PayDate, kInputLeft, 720, kInputWidth, 300);

  chk_Print = box("chk_Print", 1200);
  lbl_chk_print = label("lbl_chk_print", "Generate  pay slip", 1200, kInputLeft + 360, 1800);
  chkMemo = box("chkMemo", 1620);
  LblChkMemo = label("LblChkMemo", "Show Memo", 1620, kInputLeft + 360, 1800);
  chkCashbook = box("chkCashbook", 2040);
  lblChkCashbook = label("lblChkCashbook", "Update Cashbook", 2040, kInputLeft + 360, 1800);
  // The captions show any ampersand as a plain character instead of turning it into an access key.
  for (Label* l : {lbl_chk_print, LblChkMemo, lblChkCashbook}) l->SetUseMnemonic(false);

  // Both buttons share the name cmd_Commit as a control array: index 0 commits and index 1
  // cancels, and cmd_Commit_Click dispatches on that index.
  cmdCommit = new CommandButton(this, QStringLiteral("cmd_Commit"), 0);
  cmdCommit->SetCaption(QStringLiteral("Commit"));
  cmdCommit->Move(960, 2640, 1300, 420);
  cmdCommit->SetDefault(true);
  cmdCancel = new CommandButton(this, QStringLiteral("cmd_Commit"), 1);
  cmdCancel->SetCaption(QStringLiteral("Cancel"));
  cmdCancel->Move(2460, 2640, 1300, 420);
  cmdCancel->SetCancel(true);

  // The TabIndex property records the design order, while setTabOrder is what actually moves focus
  // in that order.
  int tab = 0;
  for (QWidget* w : std::initializer_list<QWidget*>{txtReference, KRDatePicker_PayDate, chk_Print, chkMemo, chkCashbook,
                                                    cmdCommit, cmdCancel})
    w->setProperty("TabIndex", tab++);
  setTabOrder(txtReference, KRDatePicker_PayDate);
  setTabOrder(KRDatePicker_PayDate, chk_Print);
  setTabOrder(chk_Print, chkMemo);
  setTabOrder(chkMemo, chkCashbook);
  setTabOrder(chkCashbook, cmdCommit);
  setTabOrder(cmdCommit, cmdCancel);
  Move(0, 0, 4440, 3540);
  // Shown over the wage window that opens it.
  SetStartUpPosition(forms::vbStartUpOwner);

  connect(cmdCommit, &CommandButton::Click, this, [this] { cmd_Commit_Click(0); });
  connect(cmdCancel, &CommandButton::Click, this, [this] { cmd_Commit_Click(1); });
  connect(chk_Print, &CheckBox::Click, this, &frmCommit::chk_Print_Click);
  connect(chkCashbook, &CheckBox::Click, this, &frmCommit::chkCashbook_Click);
}

bool frmCommit::PayCommitted() {
  return Committed(wage_.datPays->Recordset().Fields(QStringLiteral("Reference")).Value());
}

void frmCommit::Form_Load() {
  // A posting whose reference did not reach the wage file is finished before the pay is read.
  try {
    CompletePendingCommits(session_);
  } catch (const vb::VbError& e) {
    ReportError(e, QStringLiteral("CompletePendingCommits"));
  }
  wage_.datPays->UpdateControls();
  forms::DataRecordset pay = wage_.datPays->Recordset();

  chkCashbook->SetVisible(true);
  lblChkCashbook->SetVisible(true);
  const vb::Variant reference = pay.Fields(QStringLiteral("Reference")).Value();
  reprint_ = Committed(reference);
  // The stored switches fill the boxes only for a new commit.
  if (!reprint_) {
    chkCashbook->SetValue(getWageCash(session_));
    chk_Print->SetValue(ReadPrintPaySlip());
  }

  const vb::Variant paymentDate = pay.Fields(QStringLiteral("PaymentDate")).Value();
  const vb::Variant payEnd = pay.Fields(QStringLiteral("Date")).Value();
  // Shows the stored payment date, else the pay's Date; when both are Null the picker keeps its
  // own date.
  const vb::Variant shown = paymentDate.IsNull() ? payEnd : paymentDate;
  if (!shown.IsNull()) KRDatePicker_PayDate->SetDateSelected(vb::CDate(shown));

  // The memo box appears only when the pay has Details to print.
  const bool memo = !pay.Fields(QStringLiteral("Details")).Value().IsNull();
  chkMemo->SetVisible(memo);
  LblChkMemo->SetVisible(memo);

  if (reprint_) {
    // A reprint stores nothing: the boxes show what happens (the payslip prints, no posting)
    // without their stored switches changing.
    txtReference->SetText(vb::CStr(reference));
    KRDatePicker_PayDate->SetEnabled(false);
    txtReference->SetEnabled(false);
    chk_Print->SetValue(1);
    lblReference->SetEnabled(false);
    lblPayDate->SetEnabled(false);
    // The box shows what was done with the pay: ticked when it was posted to the cashbook.
    bool posted = false;
    try {
      posted = IsPayPosted(session_, vb::CLng(pay.Fields(QStringLiteral("WageID")).Value()));
    } catch (const vb::VbError& e) {
      ReportError(e, QStringLiteral("IsPayPosted"));
    }
    // When IsPayPosted fails, the error is reported and the box stays unticked.
    chkCashbook->SetValue(posted ? 1 : 0);
    // The captions beside the boxes are labels of their own: greyed with their box.
    for (forms::Label* caption : {lbl_chk_print, lblChkCashbook}) caption->SetEnabled(false);
    for (forms::CheckBox* box : {chk_Print, chkCashbook}) box->SetEnabled(false);
    cmdCommit->SetCaption(QStringLiteral("&OK"));
    SetCaption(QStringLiteral("Pay Slip"));
  }

  QString lastReference;
  ReadReference(lastReference);
  // A reprint already shows its stored reference, so a reference is proposed only for a new
  // commit.
  if (txtReference->Text().isEmpty()) txtReference->SetText(ProposeReference(lastReference));
  // This keeps the text as first shown. SaveReference stores it as the last reference used,
  // whatever is typed afterwards.
  ProposedReference = txtReference->Text();
  // The help of the wage window's topic, as its other dialogs have it.
  setProperty("HelpContextID", session_.WindowHelpContext);
  ApplySkin(this);
}

void frmCommit::Form_Unload(int& /*cancel*/) {}

void frmCommit::ShowError(const QString& prompt) {
  MsgBoxStub(prompt, vbOKOnly, GetFirmName(), kErrorHeading, QString(), kMsgStyleInformation, true);
}

// Index 1 closes the dialog. Index 0 checks the reference, works out the pay, commits it unless it
// is a reprint, refreshes the wage window and prints the payslip if asked.
void frmCommit::cmd_Commit_Click(int Index) {
  if (Index == 1) {
    Unload();
    return;
  }
  if (Index != 0) return;

  QString payPeriod;
  vb::Date payDate;
  CommitOutcome outcome = CommitOutcome::kCommitted;
  // Until the commit has stored anything, an error is shown and the dialog stays.
  try {
    if (txtReference->Text().isEmpty()) {
      ShowError(QStringLiteral("Need reference"));
      txtReference->SetFocus();
      return;
    }
    // The pay is judged as the window shows it: its pending edits (the total labels) written.
    if (!reprint_) wage_.datPays->UpdateRecord();
    // A figure of the pay that is not worked out is never paid out or posted as it stands: the pay
    // is worked out again first, and new figures are shown before they are committed.
    if (!reprint_ && !WorkedOutForCommit()) return;
    payPeriod = TranslateText(QStringLiteral("|0| up to |1|"),
                              {vb::Variant(GetEmpIntervalName(session_)), vb::Variant(wage_.lblPayDate->Caption())});
    payDate = KRDatePicker_PayDate->DateSelected();

    if (!reprint_) {
      const bool cashbook = chkCashbook->Value() == 1;
      if (cashbook) {
        // An empty result means the accounts are ready. "Cancelled" means the user backed out, and
        // the dialog stays without a message; any other text is shown as the error.
        const QString result = EnsureWageAccounts(this);
        if (!result.isEmpty()) {
          if (result != QStringLiteral("Cancelled")) ShowError(result);
          return;
        }
      }
      try {
        CompletePendingCommits(session_);
      } catch (const vb::VbError& e) {
        ReportError(e, QStringLiteral("CompletePendingCommits"));
      }
      // A pay committed meanwhile (by its pending posting) is not posted again.
      outcome = SaveReference(payDate, cashbook && !PayCommitted(), payPeriod);
    }
  } catch (const CashbookRowError& e) {
    // Not a fault of the program: the cashbook's data needs the user's hand first.
    MsgBoxStub(e.Description(), vbOKOnly, GetFirmName(), QStringLiteral("Cashbook Not Updated"), QString(),
               kMsgStyleInformation, true);
    return;
  } catch (const vb::VbError& e) {
    ShowError(e.Description());
    return;
  }

  if (!reprint_) {
    // The wage window shows the pay committed at once: its row read anew, its reposition handling.
    try {
      wage_.datPays->UpdateControls();
      forms::DataRecordset rs = wage_.datPays->Recordset();
      // Setting the recordset to its own bookmark runs the wage window's reposition handling for
      // the pay just committed.
      rs.SetBookmark(rs.Bookmark());
    } catch (const vb::VbError& e) {
      ReportError(e, QStringLiteral("cmd_Commit_Click"));
    }
    // With the reference still pending, the payslip is not printed, because it would carry a
    // reference the wage file does not yet hold.
    if (outcome == CommitOutcome::kPostedPending) {
      ShowError(
          QStringLiteral("The pay was posted to the cashbook. Its reference will be saved when the wage book "
                         "next starts."));
      Unload();
      return;
    }
  }

  if (chk_Print->Value() == 1) {
    // The dialog is hidden before printing so it does not cover the print.
    Hide();
    try {
      // The memo prints only when its box is both visible and ticked.
      session_.Windows().PrintPayslip(session_, wageWindow_, payPeriod, txtReference->Text(), payDate,
                            chkMemo->isVisibleTo(this) && chkMemo->Value() == 1);
    } catch (const vb::VbError& e) {
      ShowError(e.Description());
    }
  }
  Unload();
}

// The PAYE and take-home captions are noted before the pay is worked out again. The user is asked
// only when a reworked pay changed either of them: for example, PAYE shown as 120.00 that becomes
// 118.50 brings up the prompt. True lets the commit go on.
bool frmCommit::WorkedOutForCommit() {
  const QString paye = wage_.lblPaye->Caption();
  const QString takeHome = wage_.lblTakehome->Caption();
  bool reworked = false;
  if (!WorkOutShownPayForCommit(session_, wage_, reworked)) return false;
  if (!reworked || (wage_.lblPaye->Caption() == paye && wage_.lblTakehome->Caption() == takeHome)) return true;
  const vb::Variant taxable(wage_.lblTotalTaxable->Caption());
  const QString prompt = TranslateText(
      QStringLiteral("The |0| of this pay has been worked out again on its total taxable of |1|: |0| |2|, take-home "
                     "pay |3|.\r\n\r\nCommit the pay with these figures?"),
      {vb::Variant(GetPayeName()),
       vb::Variant(vb::IsNumeric(taxable) ? vb::Format(vb::Variant(vb::CCur(taxable)), QStringLiteral("Currency"))
                                          : wage_.lblTotalTaxable->Caption()),
       vb::Variant(wage_.lblPaye->Caption()), vb::Variant(wage_.lblTakehome->Caption())});
  return MsgBoxStub(prompt, vbYesNo, GetFirmName(), QStringLiteral("Please Confirm"), QString(), kMsgStyleQuestion,
                    true) == vbYes;
}

CommitOutcome frmCommit::SaveReference(vb::Date payDate, bool post, const QString& payPeriod) {
  forms::DataRecordset pay = wage_.datPays->Recordset();
  // The typed text becomes the pay's reference, and the proposal becomes the last reference used.
  return CommitPay(session_, pay, CommitRequest{txtReference->Text(), ProposedReference, payPeriod, payDate, post});
}

// Reads the last reference used, and creates the Reference table with its text field when the wage
// database has none; the table name is compared without regard to case. No row, a Null value or an
// error leaves the result empty, so ProposeReference offers "1". ScopedClose also closes the
// recordset when an error leaves it open.
void frmCommit::ReadReference(QString& lastReference) {
  lastReference.clear();
  dao::Recordset rs;
  dao::ScopedClose closing(rs);
  try {
    dao::TableDefs tables = session_.WageDB.TableDefs();
    bool found = false;
    for (int i = 0; i < tables.Count() && !found; ++i)
      found = tables.Item(i).Name().compare(QStringLiteral("Reference"), Qt::CaseInsensitive) == 0;
    if (!found) {
      dao::TableDef td = session_.WageDB.CreateTableDef(QStringLiteral("Reference"));
      td.Fields().Append(td.CreateField(QStringLiteral("LastReference"), dao::dbText, kReferenceSize));
      session_.WageDB.TableDefs().Append(td);
    }
    rs = session_.WageDB.OpenRecordset(QStringLiteral("Reference"), dao::dbOpenSnapshot);
    if (!rs.EOF_()) {
      const vb::Variant v = rs[QStringLiteral("LastReference")].Value();
      if (!v.IsNull()) lastReference = vb::CStr(v);
    }
    rs.Close();
  } catch (const vb::VbError& e) {
    ReportError(e, QStringLiteral("ReadReference"));
  }
}

void frmCommit::chk_Print_Click() {
  // During a reprint the boxes show fixed values, and this guard keeps them from changing the
  // stored switch.
  if (reprint_) return;
  WritePrintPaySlip(chk_Print->Value() == 1 ? QStringLiteral("Y") : QStringLiteral("N"));
}

void frmCommit::chkCashbook_Click() {
  // As with the payslip box, a reprint never writes the stored cashbook switch.
  if (reprint_) return;
  SwitchWageCash(session_, chkCashbook->Value() == 1);
}

}  // namespace wagebook
