#include "wagebook/windows/basQuickV.h"

#include "wagebook/windows/frmQuickView.h"

#include "CommonCode/Messages.h"
#include "CommonCode/krFunctions.h"
#include "CommonCode/krGrid.h"
#include "CommonCode/krTranslation.h"
#include "platform/dao/ScopedClose.h"
#include "platform/forms/Controls.h"
#include "platform/forms/Lists.h"
#include "platform/grid/Fill.h"
#include "platform/grid/TDBGrid.h"
#include "platform/vb/Conversions.h"
#include "platform/vb/Format.h"
#include "platform/vb/VbError.h"

#include "platform/dao/Dao.h"
#include "platform/forms/DataControl.h"
#include "wagebook/core/WageControls.h"
#include "wagebook/core/WageSession.h"
#include "wagebook/core/modFarmDetails.h"
#include "wagebook/core/modMain.h"
#include "wagebook/windows/frm_crystal.h"
#include <QCoreApplication>
#include <QPointer>
#include <vector>
#include <pwd.h>
#include <unistd.h>

namespace wagebook {

QString QuickViewSQL(std::int32_t EmployeeID, bool DateOrder) {
  return QStringLiteral("SELECT DISTINCTROW Date, Hours, Gross, TaxAllow, PAYE, [TotalTaxable]-[PAYE] AS Net, ") +
         QStringLiteral("NonTaxAllow, Deductions, takehome, KiwiSaverContribution ") + QStringLiteral("FROM Wages ") +
         QStringLiteral("WHERE EmployeeID = ") + QString::number(EmployeeID) +
         (DateOrder ? QStringLiteral(" ORDER BY Wages.Date;") : QStringLiteral(" ORDER BY Wages.WageID;"));
}

void LoadQuickView(WageSession& session, frmQuickView& form, forms::ComboBox* employeeCombo) {
  form.EmployeeID = session.CurrentEmployeeID;
  SetOrderButtons(session, form);
  AssignQVData(session, form);
  form.txtEmployee->SetText(employeeCombo != nullptr ? employeeCombo->Text() : QString());
}

void AssignQVData(WageSession& session, frmQuickView& form) {
  session.QVXArray = grid::XArray();
  dao::Recordset rs;
  dao::ScopedClose closing(rs);
  try {
    rs = session.WageDB.OpenRecordset(QuickViewSQL(form.EmployeeID, session.QVDateOrder), dao::dbOpenSnapshot);
    if (!rs.EOF_()) {
      grid::XArray rows;
      grid::FillXArray(rows, rs);
      session.QVXArray = rows;
    }
  } catch (const vb::VbError& e) {
    // The history stays empty rather than half filled.
    ReportError(e, QStringLiteral("AssignQVData"));
    session.QVXArray = grid::XArray();
  }
  form.tgrdQuickV->SetArray(session.QVXArray);
  form.tgrdQuickV->ReBind();
}

void SetOrderButtons(WageSession& session, frmQuickView& form) {
  form.cmdDateOrder->SetEnabled(!session.QVDateOrder);
  form.cmdEntryOrder->SetEnabled(session.QVDateOrder);
}

void ShowQuickViewTotals(WageSession& session, frmQuickView& form) {
  // The nine totals in one pass over the history.
  std::vector<double> sums;
  try {
    sums = SumXArrayColumns(session.QVXArray, 1, 9);
  } catch (const vb::VbError&) {
    // A column that cannot be summed: the boxes are filled one by one up to it, and its error
    // goes on from there.
    form.Text1[0]->SetText(vb::Format(SumXArrayColumn(session.QVXArray, 1), QStringLiteral("fixed")));
    for (int j = 2; j <= 9; ++j)
      form.Text1[static_cast<std::size_t>(j - 1)]->SetText(
          vb::Format(SumXArrayColumn(session.QVXArray, j), QStringLiteral("Currency")));
    throw;
  }
  form.Text1[0]->SetText(vb::Format(sums[0], QStringLiteral("fixed")));
  for (std::size_t j = 1; j < 9; ++j) form.Text1[j]->SetText(vb::Format(sums[j], QStringLiteral("Currency")));
}

QString GetWageHistoryRange(WageSession& session, std::int32_t EmployeeID) {
  dao::Recordset rs = session.WageDB.OpenRecordset(
      QStringLiteral("SELECT * FROM Wages WHERE Wages.[EmployeeID] = ") + QString::number(EmployeeID) +
          QStringLiteral(" ORDER BY Wages.Date"),
      dao::dbOpenSnapshot);
  dao::ScopedClose closing(rs);
  QString range;
  if (rs.BOF() || rs.EOF_()) {
    rs.Close();  // not held while the message is shown
    const QString none = QStringLiteral("No entries for this employee!");
    MsgBoxStub(none, vbOKOnly, GetFirmName(), QStringLiteral("Information Required"), QString(), kMsgStyleInformation,
               true);
    return none;
  }
  const QString first = vb::Format(rs.Fields(QStringLiteral("Date")).Value(), QStringLiteral("Short Date"));
  rs.MoveLast();
  const QString last = vb::Format(rs.Fields(QStringLiteral("Date")).Value(), QStringLiteral("Short Date"));
  return TranslateText(QStringLiteral("|0| to |1|"), {vb::Variant(first), vb::Variant(last)});
}

QString GetWageHistoryRange(WageSession& session) { return GetWageHistoryRange(session, session.CurrentEmployeeID); }

// ---- printing ----
namespace {

const QString kCrLf = QStringLiteral("\r\n");

// The report window of one print procedure: made and registered as the session's report form,
// gone (and the registration cleared) when the procedure ends, however it ends.
class ReportWindow {
 public:
  explicit ReportWindow(WageSession& session) : session_(session), form_(new frm_crystal(session)) {
    form_->SetDeleteOnUnload(true);
    form_->Load();
    session_.CurrentReportForm = form_.data();
  }
  ~ReportWindow() {
    session_.CurrentReportForm = nullptr;
    if (!form_) return;
    if (form_->Loaded()) {
      try {
        form_->Unload();
      } catch (const vb::VbError&) {
        // A destructor passes nothing on; the report window holds no data of its own.
      }
    }
    if (form_ && !form_->Loaded()) form_->deleteLater();
  }
  ReportWindow(const ReportWindow&) = delete;
  ReportWindow& operator=(const ReportWindow&) = delete;
  frm_crystal& operator*() const { return *form_; }
  frm_crystal* operator->() const { return form_.data(); }

 private:
  WageSession& session_;
  QPointer<frm_crystal> form_;
};

QString OrUnknown(const QString& text) { return text.isEmpty() ? QStringLiteral("Unknown") : text; }

}  // namespace

QString ReportUserName() {
  QString name = qEnvironmentVariable("USER");
  if (name.isEmpty()) {
    if (const passwd* pw = getpwuid(geteuid())) name = QString::fromLocal8Bit(pw->pw_name);
  }
  return name;
}

report::Formula SetUserNameFormula() {
  const QString user = ReportUserName();
  try {
    return report::Formula{QStringLiteral("UserName"), user + QStringLiteral(" - ") + GetFarmName()};
  } catch (const vb::VbError&) {
    // An unreadable farm database leaves the user's name alone, never an empty slot that would
    // end the list.
    return report::Formula{QStringLiteral("UserName"), user};
  }
}

void GetEmployerDetails(QString& line1, QString& line2, QString& line3) { GetEmployerAddress(line1, line2, line3); }

QString GetPayMemo(WageSession& session) {
  dao::Recordset rs = session.WageDB.OpenRecordset(
      QStringLiteral("select distinctrow Details from Wages where WageID = ") + QString::number(session.CurrentWageID),
      dao::dbOpenSnapshot);
  QString memo;
  if (!rs.EOF_()) {
    const vb::Variant details = rs[QStringLiteral("Details")].Value();
    if (!details.IsNull()) memo = vb::CStr(details);
  }
  rs.Close();
  return memo;
}

void ClearReport(report::CrystalReport& control) {
  for (int i = 0; !control.Formulas(i).IsEmpty(); ++i) control.SetFormulas(i, report::Formula{});
  control.SetSelectionFormula(report::Selection{});
  for (int i = 0; !control.SortFields(i).IsEmpty(); ++i) control.SetSortFields(i, report::SortField{});
}

void SetReportFile(const QString& fileName, report::CrystalReport& control) {
  QString folder = GetReportDirectory();
  if (!folder.endsWith(QLatin1Char('/')) && !folder.endsWith(QLatin1Char('\\'))) folder += QLatin1Char('/');
  control.SetReportFileName(folder + fileName);
}

void PrintReport(WageSession& session, std::int16_t destination) {
  QCoreApplication::processEvents();
  auto* form = qobject_cast<frm_crystal*>(session.CurrentReportForm.data());
  if (form == nullptr) vb::Raise(vb::kErrObjectVariableNotSet);
  form->cry_report->SetDestination(destination);
  form->StartPrint();
}

void SetPageFormulas(report::CrystalReport& control, std::int32_t& index) {
  control.SetFormulas(index, QStringLiteral("page"), QStringLiteral("Page "));
  control.SetFormulas(index + 1, QStringLiteral("of"), QStringLiteral(" of "));
  index += 2;
}

void PrintQView(WageSession& session, forms::Form& historyWindow) {
  try {
    const QString name = historyWindow.Control<forms::TextBox>(QStringLiteral("txtEmployee"))->Text();
    // The window may outlive the current employee: it prints the one it loaded.
    const auto* history = qobject_cast<frmQuickView*>(&historyWindow);
    const std::int32_t employeeID = history != nullptr ? history->EmployeeID : session.CurrentEmployeeID;
    session.CurrentReportID = kWageHistoryReportID;
    const QString file = session.QVDateOrder ? QStringLiteral("wg_quickview.rpt") : QStringLiteral("wg_QViewUnsort.rpt");
    const QString title = TranslateText(QStringLiteral("Wage History For |0|"), {name});
    const QString dateLine = GetWageHistoryRange(session, employeeID);

    ReportWindow window(session);
    report::CrystalReport& control = *window->cry_report;
    ClearReport(control);
    SetReportFile(file, control);
    control.SetDataFiles(0, GetDataFileName());
    control.SetDataFiles(1, GetWageFileName());
    control.SetDataFiles(2, GetWageFileName());
    control.SetFormulas(0, SetUserNameFormula());
    control.SetFormulas(1, QStringLiteral("Dateline"), dateLine);
    control.SetFormulas(2, QStringLiteral("ReportName"), title);
    control.SetSelectionFormula(report::Selection{QStringLiteral("Wages.EmployeeID"), vb::Variant(employeeID)});
    std::int32_t index = 3;
    SetPageFormulas(control, index);
    window->lbl_ReportInfo->SetCaption(title + kCrLf + kCrLf + dateLine);
    window->Show(forms::vbModal, &historyWindow);
  } catch (const std::exception& e) {
    ReportError(e, QStringLiteral("PrintQView"));
  }
  session.CurrentReportForm = nullptr;
}

void PrintPayslip(WageSession& session, forms::Form& mainWindow, const QString& dateLine, const QString& reference,
                  vb::Date payDate, bool withMemo) {
  // The table holds the pay last rebuilt, which need not be the one printed.
  WageControls controls = FindWageControls(&mainWindow);
  session.Windows().RefreshPaySlip(session, controls);

  QString line1, line2, line3;
  GetEmployerDetails(line1, line2, line3);
  const QString irdNumber = GetIRDNumber();
  const QString payNumber = controls.datPays->Caption();
  const EmployeeRec& employee = session.EmpArray.at(session.CurrentEmpIndex);
  const QString fullName = employee.FullName;
  const QString employeeIrd = OrUnknown(employee.IRDNumber);
  // Its own headings: after a history print the payslip took the history's.
  session.CurrentReportID = kPayslipReportID;

  ReportWindow window(session);
  report::CrystalReport& control = *window->cry_report;
  ClearReport(control);
  SetReportFile(QStringLiteral("wg_payslip.rpt"), control);
  control.SetDataFiles(0, GetWageFileName());
  const QString payDateText = vb::Format(vb::Variant(payDate), QStringLiteral("Short Date"));
  const report::Formula formulas[] = {
      SetUserNameFormula(),
      {QStringLiteral("DateLine"), dateLine},
      {QStringLiteral("ReportName"), QStringLiteral("Payslip For ") + fullName},
      {QStringLiteral("Reference"), reference},
      {QStringLiteral("PayDate"), payDateText},
      {QStringLiteral("Address1"), line1},
      {QStringLiteral("PayNumber"), payNumber},
      {QStringLiteral("IRDNumber"), irdNumber},
      {QStringLiteral("EIRDNum"), employeeIrd},
      {QStringLiteral("Employee"), fullName},
      {QStringLiteral("Employer"), GetFarmName()},
      {QStringLiteral("Address2"), line2},
      {QStringLiteral("Address3"), line3},
      {QStringLiteral("Memo"), withMemo ? GetPayMemo(session) : QString()},
  };
  std::int32_t index = 0;
  for (const report::Formula& f : formulas) control.SetFormulas(index++, f);
  SetPageFormulas(control, index);

  window->lbl_ReportInfo->SetCaption(TranslateText(QStringLiteral("Payslip For |0|"), {fullName}) + kCrLf + dateLine +
                                     kCrLf + TranslateText(QStringLiteral("Reference: |0|"), {reference}) + kCrLf +
                                     TranslateText(QStringLiteral("Paid on: |1|"), {reference, payDateText}));
  window->Show(forms::vbModal, &mainWindow);
}

}  // namespace wagebook
