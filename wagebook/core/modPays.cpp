#include "wagebook/core/modPays.h"

#include "CommonCode/Messages.h"
#include "CommonCode/krAppGlobals.h"
#include "CommonCode/krFunctions.h"
#include "CommonCode/krTranslation.h"
#include "platform/dao/Dao.h"
#include "platform/dao/ScopedClose.h"
#include "platform/dao/Transaction.h"
#include "platform/forms/Controls.h"
#include "platform/forms/DataControl.h"
#include "platform/vb/Conversions.h"
#include "platform/vb/DateTime.h"
#include "platform/vb/VbError.h"
#include "wagebook/core/PayFigures.h"
#include "wagebook/core/PayLookups.h"
#include "wagebook/core/modDefaultPays.h"
#include "wagebook/core/modEmployees.h"
#include "wagebook/core/modPAYE.h"
#include "wagebook/core/modReCalc.h"
#include "wagebook/core/RowValues.h"

#include <cmath>
#include <exception>

namespace wagebook {

namespace {

using rows::Id;


// The listed employee's entry; one not in the list raises 9.
const EmployeeRec& ListedEmployee(const WageSession& session, std::int32_t EmployeeID) {
  for (int i = 1; i <= session.EmpCount(); ++i) {
    const EmployeeRec& employee = session.EmpArray[static_cast<std::size_t>(i)];
    if (employee.EmployeeID == EmployeeID) return employee;
  }
  vb::Raise(vb::kErrSubscriptOutOfRange);
}

// Whole months of one pay counted in months: 12 / PaysPerYear to the nearest month, halves up,
// never less than one (a step of no months would date the pay on the last one).
int MonthsPerPay(float PaysPerYear) {
  const float months = 12.0f / PaysPerYear;
  return std::max(1, static_cast<int>(std::floor(static_cast<double>(months) + 0.5)));
}

// The figures of a pay just added, worked out from its own lines and tax details as its payslip
// works them out (WorkOutPayFigures), written to its row: nothing it copied from the last pay
// stands for its own (a reader of the file, or the pay opened again, sees the pay the window
// shows). A PAYE that could not be worked out is none, as the payslip shows it, and the take-home
// has none off; the pay stays marked until it is worked out.
void StoreAddedPayFigures(WageSession& session, std::int32_t EmployeeID, std::int32_t WageID, vb::Date PayDate) {
  const PayFigures figures = WorkOutPayFigures(session, WageID, EmployeeID, PayDate);
  dao::Recordset row = session.WageDB.OpenRecordset(
      QStringLiteral("SELECT Gross, TaxAllow, TotalTaxable, Hours, PAYE, NonTaxAllow, Deductions, TakeHome, "
                     "KiwiSaverContribution, ESCTDeductions, TaxCreditKiwiSaver FROM Wages WHERE WageID = ") +
          Id(WageID),
      dao::dbOpenDynaset);
  dao::ScopedClose closing(row);
  row.Edit();
  // Its totals as the payslip sums them, from which the take-home below is worked out; money goes
  // in as values, never as text in the regional format.
  row.Fields(QStringLiteral("Gross")).SetValue(vb::Variant(figures.Gross.Total));
  row.Fields(QStringLiteral("TaxAllow")).SetValue(vb::Variant(figures.TaxableAllowances.Total));
  row.Fields(QStringLiteral("TotalTaxable")).SetValue(vb::Variant(figures.TotalTaxable));
  row.Fields(QStringLiteral("Hours")).SetValue(vb::Variant(figures.Hours));
  row.Fields(QStringLiteral("PAYE")).SetValue(vb::Variant(LineCents(figures.Paye)));
  row.Fields(QStringLiteral("NonTaxAllow")).SetValue(vb::Variant(figures.NonTaxableAllowances.Total));
  row.Fields(QStringLiteral("Deductions")).SetValue(vb::Variant(figures.Deductions.Total));
  row.Fields(QStringLiteral("TakeHome")).SetValue(vb::Variant(LineCents(figures.TakeHome)));
  row.Fields(QStringLiteral("KiwiSaverContribution")).SetValue(vb::Variant(figures.Contributions.Total));
  row.Fields(QStringLiteral("ESCTDeductions")).SetValue(vb::Variant(figures.ESCT));
  row.Fields(QStringLiteral("TaxCreditKiwiSaver")).SetValue(vb::Variant(figures.TaxCredit));
  row.Update();
}

// The pays read anew; refreshing marks the reload as the program's own.
forms::DataRecordset ReloadPays(WageSession& session, WageControls& window, bool refreshing) {
  if (refreshing) {
    const RefreshingPaysScope scope(session);
    window.datPays->Refresh();
  } else {
    window.datPays->Refresh();
  }
  return window.datPays->Recordset();
}

}  // namespace

void ReloadPaysShowingLast(WageSession& session, WageControls& window, bool refreshing) {
  forms::DataRecordset pays = ReloadPays(session, window, refreshing);
  if (!(pays.BOF() && pays.EOF_())) pays.MoveLast();
}

void ReloadPaysShowingPay(WageSession& session, WageControls& window, std::int32_t WageID) {
  forms::DataRecordset pays = ReloadPays(session, window, true);
  if (pays.BOF() && pays.EOF_()) return;
  {
    // Every pay read first, the list left where it stands: the count the window shows with the
    // pay found is that of the whole list, not of the pays up to it.
    dao::Recordset all(pays);
    const QByteArray here = all.Bookmark();
    all.MoveLast();
    all.SetBookmark(here);
  }
  pays.FindFirst(QStringLiteral("[WageID] = ") + Id(WageID));
  if (pays.NoMatch()) pays.MoveLast();
}

bool AddnextPay(WageSession& session, WageControls& window) {
  std::optional<vb::Date> payDate;
  return AddPayment(session, session.CurrentEmployeeID, payDate, false, window);
}

bool AddPayment(WageSession& session, std::int32_t EmployeeID, std::optional<vb::Date>& PayDate, bool FirstPay,
                WageControls& window) {
  // One pay is worked out under one configuration, read once however many figures need it.
  const SettingsReadOnce settings;
  // What fails while the pay is added is told below in the pay's own words.
  const CallerTellsFailures toldHere;
  bool noticeDue = false;
  QString unitOfPay;
  QString trace;
  QString payeFailure;
  bool payeFailed = false;
  PayeWorkedOut worked;
  std::int32_t added = 0;

  // Steps 1-14 stand or fall together: a pay is never left half added.
  try {
    dao::Transaction transaction(session.WageDB);
    // What is read of the last pay cannot change before the new one is written.
    session.WageDB.LockForWrite();
    const EmployeeRec& employee = ListedEmployee(session, EmployeeID);
    const std::int32_t employeeTypeID = employee.EmployeeTypeID;
    const vb::Currency payRate = employee.PayRate;
    unitOfPay = employee.UnitOfPay.isEmpty() ? QStringLiteral("Hour") : employee.UnitOfPay;
    const QString taxCode = employee.TaxCode;

    float numberOfDays = 0, paysPerYear = 0, weeksPerPay = 0;
    GetPayInterval(session, EmployeeID, numberOfDays, paysPerYear, weeksPerPay);
    const std::int32_t lastWageID = GetLastWageID(session);
    if (!PayDate) GetAddDate(session, EmployeeID, PayDate, paysPerYear, numberOfDays, window);
    const QString intervalName = GetPayIntervalName(session);
    std::int32_t wageID = 0;
    AddBlankWage(session, EmployeeID, PayDate, payRate, wageID, intervalName, taxCode, false, {}, {}, {});
    if (!FirstPay && lastWageID != 0) DefaultValuesToLastPay(session, wageID, lastWageID);

    vb::Currency gross{};
    noticeDue = AddDefaultPayments(session, lastWageID, wageID, gross, payRate, employeeTypeID, weeksPerPay,
                                   paysPerYear, FirstPay, EmployeeID, unitOfPay, DefaultLinesMode::kInsidePay);
    AddDefaultTaxable(session, lastWageID, wageID, employeeTypeID, DefaultLinesMode::kInsidePay);
    const vb::Currency taxable = gross + SumOfTaxableAllow(session.WageDB, wageID);
    AddDefaultNontax(session, lastWageID, wageID, employeeTypeID);
    AddDefaultDeduct(session, wageID, taxable, FirstPay, EmployeeID, paysPerYear, DefaultLinesMode::kInsidePay);
    if (IsKiwiSaverEnrolled(session.WageDB, EmployeeID))
      AddDefaultContribution(session, wageID, taxable, FirstPay, EmployeeID, paysPerYear, DefaultLinesMode::kInsidePay);
    // A PAYE that cannot be worked out leaves the pay marked, not unsaved.
    const std::optional<QString> paye =
        CalcPAYE(session, EmployeeID, wageID, taxable, paysPerYear, &trace, &payeFailure);
    payeFailed = !paye.has_value();
    if (paye) worked = PayeWorkedOut{EmployeeID, wageID, taxable, paysPerYear, *paye, trace};
    StoreAddedPayFigures(session, EmployeeID, wageID, PayDate ? *PayDate : session.Today());

    transaction.Commit();
    added = wageID;
  } catch (const std::exception& e) {
    MsgBoxStub(QStringLiteral("The pay could not be added.\r\n\r\n") + vb::ToVbError(e).Description(), vbOKOnly, GetFirmName(),
               QStringLiteral("An Error has Occurred"), QString(), kMsgStyleInformation, true);
    return false;
  }

  // What the steps had to say waits until the database is free again.
  if (noticeDue) ShowNoPaymentsNotice(unitOfPay);
  ShowPayeTrace(trace);
  if (payeFailed) ShowPayeNotCalculated(payeFailure);

  // The pay just added is shown where it stands among the pays by date: a one-off dated after it
  // must not hide it.
  ReloadPaysShowingPay(session, window, added);
  // The recalculation of the shown pay takes the PAYE just worked out when it is this pay's on
  // the same total taxable; a failed one is tried again (the user has been told already).
  if (payeFailed) {
    ReCalcPAYE(session, window, false);
  } else {
    ReCalcPAYE(session, window, true, worked);
  }
  SetTakeHome(session, window);
  return true;
}

void GetPayInterval(WageSession& session, std::int32_t EmployeeID, float& NumberOfDays, float& PaysPerYear,
                    float& WeeksPerPay) {
  dao::Recordset rs = session.WageDB.OpenRecordset(
      QStringLiteral("SELECT DISTINCTROW ") + QStringLiteral("[PayInterval].[NumberOFDays], ") +
          QStringLiteral("[PayInterval].[PaysPerYear] ") + QStringLiteral("FROM [PayInterval] INNER JOIN Employees ") +
          QStringLiteral("ON [PayInterval].[PayIntervalID] = Employees.[PayIntervalID] ") +
          QStringLiteral("WHERE Employees.[EmployeeID] = ") + Id(EmployeeID) + QStringLiteral(";"),
      dao::dbOpenSnapshot);
  dao::ScopedClose closing(rs);
  // An employee without an interval cannot be paid: nothing is worked out from made-up values.
  if (rs.EOF_()) dao::RaiseDao(dao::kErrNoCurrentRecord, QStringLiteral("DAO.Field"));
  NumberOfDays = vb::CSng(rs.Fields(QStringLiteral("NumberOfDays")).Value());
  PaysPerYear = vb::CSng(rs.Fields(QStringLiteral("PaysPerYear")).Value());
  // Kept in single precision: 52.14 pays a year give exactly one week.
  WeeksPerPay = PaysPerYear > 0 ? 52.14f / PaysPerYear : 52.14f;
  rs.Close();
}

std::int32_t GetLastWageID(WageSession& session) {
  dao::Recordset rs = session.WageDB.OpenRecordset(
      QStringLiteral("Select top 1 WageID from Wages ") + QStringLiteral("where EmployeeID = ") +
          Id(session.CurrentEmployeeID) + QStringLiteral(" AND OneOff = false ") +
          QStringLiteral("Order by Wages.date Desc"),
      dao::dbOpenSnapshot);
  std::int32_t id = 0;
  dao::ScopedClose closing(rs);
  if (!rs.EOF_()) id = vb::CLng(rs.Fields(QStringLiteral("WageID")).Value());
  rs.Close();
  return id;
}

void GetAddDate(WageSession& session, std::int32_t EmployeeID, std::optional<vb::Date>& PayDate, float PaysPerYear,
                float NumberOfDays, const WageControls& window) {
  dao::Recordset rs;
  dao::ScopedClose closing(rs);
  try {
    rs = session.WageDB.OpenRecordset(
        QStringLiteral("SELECT top 1 Date From Wages ") + QStringLiteral("Where EmployeeID = ") + Id(EmployeeID) +
            QStringLiteral(" And OneOFf = False ") + QStringLiteral("ORDER BY Wages.Date DESC;"),
        dao::dbOpenSnapshot);
    std::optional<vb::Date> last;
    if (!rs.EOF_()) {
      const vb::Variant value = rs.Fields(QStringLiteral("Date")).Value();
      if (!value.IsNullOrEmpty()) last = vb::CDate(value);
    }
    if (!last) {
      // No regular pay yet: one interval after the pay shown.
      const vb::Variant shown(window.lblPayDate->Caption());
      if (vb::IsDate(shown)) last = vb::CDate(shown);
    }
    if (last) {
      if (NumberOfDays > 0) {
        PayDate = vb::DateAdd(QStringLiteral("d"), NumberOfDays, *last);
      } else if (PaysPerYear > 0) {
        PayDate = vb::DateAdd(QStringLiteral("m"), MonthsPerPay(PaysPerYear), *last);
      }
      // The one-off interval has no step: the date stays, and the pay is dated today.
    } else {
      PayDate = session.Today();
    }
  } catch (const vb::VbError& e) {
    ReportError(e, QStringLiteral("GetAddDate"));
  }
}

void AddBlankWage(WageSession& session, std::int32_t EmployeeID, const std::optional<vb::Date>& PayDate,
                  vb::Currency Rate, std::int32_t& WageID, const QString& IntervalName, const QString& TaxCode,
                  bool OneOff, vb::Currency Gross, vb::Currency PAYE, vb::Currency TakeHome) {
  // A set that holds no pay: the table itself would first read the key of every pay there is.
  dao::Recordset rs =
      session.WageDB.OpenRecordset(QStringLiteral("SELECT * FROM Wages WHERE WageID Is Null"), dao::dbOpenDynaset);
  dao::ScopedClose closing(rs);
  rs.AddNew();
  rs.Fields(QStringLiteral("Date")).SetValue(vb::Variant(PayDate ? *PayDate : session.Today()));
  rs.Fields(QStringLiteral("Rate")).SetValue(vb::Variant(Rate));
  rs.Fields(QStringLiteral("EmployeeID")).SetValue(vb::Variant(EmployeeID));
  rs.Fields(QStringLiteral("TaxCode")).SetValue(vb::Variant(TaxCode));
  rs.Fields(QStringLiteral("PayInterval")).SetValue(vb::Variant(IntervalName));
  if (OneOff) {
    rs.Fields(QStringLiteral("OneOff")).SetValue(vb::Variant(true));
    rs.Fields(QStringLiteral("Gross")).SetValue(vb::Variant(Gross));
    rs.Fields(QStringLiteral("TotalTaxable")).SetValue(vb::Variant(Gross));
    rs.Fields(QStringLiteral("PAYE")).SetValue(vb::Variant(PAYE));
    rs.Fields(QStringLiteral("TakeHome")).SetValue(vb::Variant(TakeHome));
  }
  rs.Update();
  rs.SetBookmark(rs.LastModified());
  WageID = vb::CLng(rs.Fields(QStringLiteral("WageID")).Value());
  rs.Close();
}

void DefaultValuesToLastPay(WageSession& session, std::int32_t NewWageID, std::int32_t LastWageID) {
  // Each set holds just the pay it is opened for and stands on it: no search is needed to find it
  // (an empty set is a pay not found).
  const auto pay = [&session](std::int32_t id) {
    return session.WageDB.OpenRecordset(QStringLiteral("SELECT * FROM Wages WHERE WageID = ") + Id(id),
                                        dao::dbOpenDynaset);
  };
  dao::Recordset last = pay(LastWageID);
  dao::Recordset next;
  dao::ScopedClose closing(next, last);
  if (!last.EOF_()) {
    next = pay(NewWageID);
    static const char* const kTotals[] = {"Hours", "Gross",       "TaxAllow",   "TotalTaxable",
                                          "PAYE",  "NonTaxAllow", "Deductions", "TakeHome"};
    next.Edit();
    for (const char* name : kTotals) {
      const QString field = QString::fromLatin1(name);
      next.Fields(field).SetValue(last.Fields(field).Value());
    }
    if (IsKiwiSaverEnrolled(session.WageDB, session.CurrentEmployeeID)) {
      for (const char* name : {"KiwiSaverContribution", "ESCTDeductions"}) {
        const QString field = QString::fromLatin1(name);
        next.Fields(field).SetValue(last.Fields(field).Value());
      }
    }
    next.Update();
  }
  last.Close();
}

void AddOneOffPayment(WageSession& session, WageControls& window, vb::Date PayDate) {
  session.Windows().ShowOneOffDialog(session, window, PayDate);
  ReloadPaysShowingLast(session, window, false);
  forms::DataRecordset pays = window.datPays->Recordset();
  if (!pays.EOF_() && !pays.BOF()) session.CurrentWageID = vb::CLng(pays.Fields(QStringLiteral("WageID")).Value());
}

bool DeleteEmployee(WageSession& session, const QString& Name) {
  const QString prompt = TranslateText(
      QStringLiteral("Are you sure you want to remove |0| completely from the Rovevudo?"), {vb::Variant(Name)});
  if (MsgBoxStub(prompt, vbYesNo, GetFirmName(), QStringLiteral("Please Confirm"), QString(), kMsgStyleQuestion,
                 true) != vbYes)
    return false;

  // Both files in one transaction of the workspace: the employee goes whole or not at all.
  dao::Database farm;
  dao::Recordset address;
  dao::ScopedClose closing(address, farm);
  try {
    farm = dao::DBEngine().OpenDatabase(GetDataFileName());
    dao::Transaction transaction(farm);
    // Farm before wage, as every writer of both takes them, so that none waits on another.
    farm.LockForWrite();
    session.WageDB.LockForWrite();
    const QString employee = Id(session.CurrentEmployeeID);
    const auto execute = [&session](const QString& sql) { session.WageDB.Execute(sql, dao::dbFailOnError); };
    execute(QStringLiteral("Delete * ") + QStringLiteral("From Employees ") + QStringLiteral("WHERE EmployeeID =") +
            employee);
    // Nothing of his is left behind to be shown with no employee, or picked up by an id used again.
    const QString hisPays = QStringLiteral(" WHERE WageID IN (SELECT WageID FROM Wages WHERE EmployeeID = ") +
                            employee + QStringLiteral(")");
    for (const char* table : {"PaymentDetails", "TaxAllowDetails", "NonTaxAllowDetails", "DeductionDetails",
                              "ContributionDetails", "TaxDetails"})
      execute(QStringLiteral("DELETE * FROM ") + QString::fromLatin1(table) + hisPays);
    for (const char* table : {"Wages", "EmployeeDeductions", "EmployerContributions", "LeaveDetails"})
      execute(QStringLiteral("DELETE * FROM ") + QString::fromLatin1(table) + QStringLiteral(" WHERE EmployeeID = ") +
              employee);

    address = farm.OpenRecordset(QStringLiteral("SELECT DISTINCTROW Addresses.WageFlag From Addresses WHERE "
                                                "(((Addresses.AddressID)=") +
                                     Id(session.CurrentAddressID) + QStringLiteral("));"),
                                 dao::dbOpenDynaset);
    if (!address.EOF_()) {
      address.Edit();
      address.Fields(QStringLiteral("WageFlag")).SetValue(vb::Variant(false));
      address.Update();
    }
    address.Close();
    // The files commit one by one: the address first, so that a wage file that then fails to
    // commit keeps the employee (no longer offered) rather than losing him with his address still
    // offered.
    transaction.CommitInOrder({farm, session.WageDB});
  } catch (const vb::VbError& e) {
    ReportError(e, QStringLiteral("DeleteEmployee"));
    return false;
  }
  return true;
}

}  // namespace wagebook
