// Adding a pay on the demo data set with the control set built headless: the next pay of an
// hourly KiwiSaver member, failures that leave nothing of the pay, a PAYE that cannot be worked
// out, the first pay of an employee without pays, and the removal of an employee.
#include "wagebook/core/modPays.h"

#include "WageFixture.h"

#include "CommonCode/krFunctions.h"
#include "platform/forms/Controls.h"
#include "platform/forms/DataControl.h"
#include "platform/forms/Form.h"
#include "platform/forms/Lists.h"
#include "platform/grid/TDBGrid.h"
#include "platform/suite/testing/ScopedComponents.h"
#include "tests/support/ErrorBoxes.h"
#include "platform/vb/Conversions.h"
#include "platform/vb/DateTime.h"
#include "platform/vb/Format.h"
#include "platform/vb/VbError.h"
#include "wagebook/core/modEmployees.h"
#include "wagebook/core/modMain.h"
#include "wagebook/core/modPAYE.h"
#include "wagebook/core/modReCalc.h"
#include "wagebook/core/tests/ChooseEmployee.h"
#include "wagebook/core/tests/WindowsDouble.h"
#include "tests/support/Money.h"

#include <QFile>

#include <algorithm>
#include <QStringList>

namespace wagebook {
namespace {

// Each test starts from a fresh copy of the demo data in its own temporary folder, with the wage
// database open and the control set built without showing anything; the helpers read the database
// directly so tests can compare what the routines wrote.
class AddPayTest : public korimo::test::TempFolderTest {
 protected:
  void SetUp() override {
    // Copied before the database is opened, so the database opened next is the demo one.
    test::CopyDemo(temp);
    OpenWageDatabase(session);
    // c holds the controls built on window, which the fixture keeps for the whole test.
    c = BuildWageControls(&window);
    // Clicking the employee combo runs SelectEmployee, so Choose loads that employee and his pays
    // the way a click would.
    QObject::connect(c.cboEmployee, &forms::ComboBox::Click, [this] { SelectEmployee(session, c); });
    // The window's reposition handler, until the window has its own.
    QObject::connect(c.datPays, &forms::DataControl::Reposition, [this] {
      // The recordset, grid and combo text are read at each reposition rather than captured, so
      // they are the current ones even after the pays are read again.
      RepositionPay(session, c.datPays->Recordset(), *c.tgrdwages, c, c.cboEmployee->Text());
    });
    // The detail and pay-slip routines only log which pay they were asked for, tagged with the
    // session's CurrentWageID at call time, so tests can check the order and the pay shown.
    windows.onShowPayDetail = [this](WageSession& s, WageControls&, grid::TDBGrid&) {
      calls << QStringLiteral("detail %1").arg(s.CurrentWageID);
    };
    windows.onShowPaySlipGrid = [this](WageSession& s, WageControls&) {
      calls << QStringLiteral("slip %1").arg(s.CurrentWageID);
    };
  }
  void TearDown() override {
    // The pays recordset is closed only when there is one, and before the database itself is
    // closed.
    if (c.datPays->HasRecordset()) c.datPays->Close();
    CloseWageDatabase(session);
  }

  void Start() {
    // Five employees in the demo data, or six once AddSmithWithoutPays has run; a mismatch stops
    // Start before anything is filled.
    ASSERT_EQ(FillEmployeeArray(session), EmployeesExpected);
    // InitData runs before the combo is filled from the employee array.
    InitData(session, c);
    FillEmployeeCombo(session, c);
  }
  void Choose(const QString& listName) { ChooseEmployee(*c.cboEmployee, listName); }
  vb::Variant Value(const QString& sql) { return test::FirstValue(session.WageDB, sql); }
  int Count(const QString& sql) { return vb::CLng(Value(sql)); }
  vb::Currency Money(const QString& sql) { return vb::CCur(Value(sql)); }
  // Every row of the pay tables, to tell that nothing changed.
  QString Snapshot() {
    QStringList parts;
    for (const char* table :
         {"Wages", "PaymentDetails", "TaxAllowDetails", "NonTaxAllowDetails", "DeductionDetails", "ContributionDetails",
          "TaxDetails", "Employees", "EmployeeDeductions", "EmployerContributions", "LeaveDetails"}) {
      dao::Recordset rs;
      try {
        rs = session.WageDB.OpenRecordset(QStringLiteral("SELECT * FROM ") + QString::fromLatin1(table),
                                          dao::dbOpenSnapshot);
      } catch (const vb::VbError&) {
        // Both snapshots skip the same dropped table, so it does not make two snapshots differ.
        continue;  // a table a test has dropped
      }
      for (; !rs.EOF_(); rs.MoveNext()) {
        QString row = QString::fromLatin1(table);
        // Each row becomes the table name followed by the text of every field, joined with '|';
        // two snapshots are equal only if every row, in order, matches.
        for (int i = 0; i < rs.Fields().Count(); ++i) row += QLatin1Char('|') + forms::FieldText(rs.Fields(i).Value());
        parts << row;
      }
      rs.Close();
    }
    return parts.join(QLatin1Char('\n'));
  }
  bool WageFlag(int address) {
    // Opens Farm32.mdb on its own for this one read, so the flag is read from the file as it
    // stands after the routine under test.
    dao::Database farm = dao::DBEngine().OpenDatabase(test::FarmPath(temp));
    dao::Recordset rs = farm.OpenRecordset(
        QStringLiteral("SELECT WageFlag FROM Addresses WHERE AddressID = %1").arg(address), dao::dbOpenSnapshot);
    // A missing address reads as false, the same as a cleared flag.
    const bool flag = !rs.EOF_() && vb::CBool(rs.Fields(0).Value());
    rs.Close();
    farm.Close();
    return flag;
  }
  // An employee of the shepherds' occupation without any pay.
  void AddSmithWithoutPays() {
    // Written straight into the farm file: address 600 with WageFlag True, which the removal later
    // must clear.
    test::Exec(
        test::FarmPath(temp),
        QStringLiteral("INSERT INTO Addresses (AddressID, ContactFirstName, ContactLastName, WageFlag, BusinessFlag) "
                       "VALUES (600, 'John', 'Smith', True, False)"));
    // Employee 6 at a rate of 25, tax code M, not in KiwiSaver, and with no Wages rows; at 45
    // hours his first pay comes to 45 × 25 = 1125.
    session.WageDB.Execute(QStringLiteral("INSERT INTO Employees (EmployeeID, AddressID, EmployeeTypeID, TaxTypeID, "
                                          "PayIntervalID, PayRate, DateHired, TaxCode, KiwiSaverEnrolled) VALUES "
                                          "(6, 600, 2, 1, 1, 25, #1/5/2026#, 'M', False)"),
                           dao::dbFailOnError);
    EmployeesExpected = 6;
  }
  // The one message shown since `seen` messages had been.
  const suite::MessageBoxCall& OneMessage(std::size_t seen = 0) {
    // Checks that exactly one more message was shown; at() then throws when there is none, so a
    // missing message fails instead of reading past the end.
    EXPECT_EQ(components.messageBox.Calls().size(), seen + 1);
    return components.messageBox.Calls().at(seen);
  }

  suite::ScopedComponents components;
  WageSession session;
  // Declared after session, so the session exists when the constructor registers this object as
  // its windows.
  test::WindowsDouble windows{session};
  forms::Form window;
  WageControls c;
  QStringList calls;
  // Start asserts the employee count against this.
  int EmployeesExpected = 5;
};

TEST_F(AddPayTest, TheNextPayOfAWeeklyKiwiSaverMember) {
  Start();
  Choose(QStringLiteral("McKenzie, James"));
  const int before = Count(QStringLiteral("SELECT Max(WageID) FROM Wages"));
  // Drops what choosing the employee logged, so only the add's own detail and slip calls remain.
  calls.clear();
  ASSERT_TRUE(AddnextPay(session, c));
  const int id = Count(QStringLiteral("SELECT Max(WageID) FROM Wages"));
  // The new pay has the next WageID, so it is the maximum.
  ASSERT_EQ(id, before + 1);
  const QString row = QStringLiteral("SELECT %2 FROM Wages WHERE WageID = %1").arg(id);
  EXPECT_EQ(vb::CLng(Value(row.arg("EmployeeID"))), 2);
  // One week after his latest pay of 27 November 2026.
  EXPECT_EQ(vb::CDate(Value(row.arg("[Date]"))), vb::DateSerial(2026, 12, 4));
  EXPECT_EQ(Money(row.arg("Rate")), Cur(29));
  EXPECT_EQ(vb::CStr(Value(row.arg("TaxCode"))), "M SL");
  EXPECT_EQ(vb::CStr(Value(row.arg("PayInterval"))), "Weekly");
  EXPECT_TRUE(Value(row.arg("Reference")).IsNull());
  EXPECT_FALSE(vb::CBool(Value(row.arg("PayeNotCalculated"))));
  // 45 hours at 29: 45 × 29 = 1305, all of it taxable.
  EXPECT_EQ(Money(row.arg("Gross")), Cur(1305));
  EXPECT_EQ(Money(row.arg("TotalTaxable")), Cur(1305));

  const QString line = QStringLiteral("SELECT %2 FROM PaymentDetails WHERE WageID = %1 AND PaymentNameID = %3").arg(id);
  EXPECT_EQ(vb::CSng(Value(line.arg("DetailHours").arg(1))), 45.0f);
  EXPECT_EQ(Money(line.arg("EquivPayRate").arg(1)), Cur(29));
  EXPECT_EQ(Money(line.arg("Payment").arg(1)), Cur(1305));
  EXPECT_EQ(vb::CSng(Value(line.arg("DetailHours").arg(2))), 0.0f);  // time and a half
  // 29 × 1.5 = 43.5, with no hours against it, so the line pays 0.
  EXPECT_EQ(Money(line.arg("EquivPayRate").arg(2)), Cur(43.5));
  EXPECT_EQ(Money(line.arg("Payment").arg(2)), Cur(0));

  EXPECT_EQ(Money(QStringLiteral("SELECT TaxableAmount FROM TaxDetails WHERE WageID = %1").arg(id)), Cur(1305));
  EXPECT_EQ(Money(QStringLiteral("SELECT PAYE FROM TaxDetails WHERE WageID = %1").arg(id)), Cur(264.73));
  // 4% of 1305 = 52.20.
  EXPECT_EQ(Money(QStringLiteral("SELECT Deductions FROM DeductionDetails WHERE WageID = %1").arg(id)), Cur(52.20));
  EXPECT_EQ(vb::CSng(Value(QStringLiteral("SELECT Percentage FROM DeductionDetails WHERE WageID = %1").arg(id))), 4.0f);
  EXPECT_EQ(Money(QStringLiteral("SELECT Contributions FROM ContributionDetails WHERE WageID = %1").arg(id)),
            Cur(45.67));
  EXPECT_EQ(Money(QStringLiteral("SELECT ESCT FROM ContributionDetails WHERE WageID = %1").arg(id)), Cur(13.50));

  // Shown, worked out again and in the take-home view.
  EXPECT_EQ(session.CurrentWageID, id);
  // The data control has moved onto the new row as well as the session's id.
  EXPECT_EQ(vb::CLng(c.datPays->Recordset().Fields(QStringLiteral("WageID")).Value()), id);
  EXPECT_EQ(vb::CDate(vb::Variant(c.lblPayDate->Caption())), vb::DateSerial(2026, 12, 4));
  // PAYE is shown as currency while the others are plain numbers without trailing zeros, so 52.20
  // shows as 52.2.
  EXPECT_EQ(c.lblPaye->Caption(), "$264.73");
  EXPECT_EQ(c.lblTotalTaxable->Caption(), "1305");
  EXPECT_EQ(c.lblDeduct->Caption(), "52.2");
  EXPECT_EQ(c.lblKiwiSaver->Caption(), "45.67");
  EXPECT_EQ(c.lblESCT->Caption(), "13.5");
  EXPECT_EQ(session.CurrentDetailKind, 6);
  ASSERT_FALSE(calls.isEmpty());
  // The slip grid is the last routine the add ran, after the pay detail for the same pay.
  EXPECT_EQ(calls.back(), QStringLiteral("slip %1").arg(id));
  EXPECT_TRUE(calls.contains(QStringLiteral("detail %1").arg(id)));
  EXPECT_FALSE(session.RefreshingPays);
  EXPECT_TRUE(components.messageBox.Calls().empty());

  // The next one is a week later again.
  ASSERT_TRUE(AddnextPay(session, c));
  // Dated from the pay just added: 4 + 7 = 11 December.
  EXPECT_EQ(vb::CDate(Value(QStringLiteral("SELECT Max([Date]) FROM Wages WHERE EmployeeID = 2"))),
            vb::DateSerial(2026, 12, 11));
}

// The shown pay is worked out again after the add; the PAYE of the add only stands for that very
// pay on the very total taxable the captions then give.
TEST_F(AddPayTest, TheRecalculationAfterTheAddFollowsWhatIsShown) {
  Start();
  Choose(QStringLiteral("McKenzie, James"));
  const QString tax = QStringLiteral("SELECT %2 FROM TaxDetails WHERE WageID = %1");

  // The total taxable shown differs from the one the add worked the PAYE out on.
  bool changeGross = true;
  // Overwrites the gross caption each time the detail is shown, so the total taxable displayed
  // becomes 1000 instead of the 1305 the add worked out.
  windows.onShowPayDetail = [&](WageSession&, WageControls& f, grid::TDBGrid&) {
    if (changeGross) f.lblGross->SetCaption(QStringLiteral("1000"));
  };
  ASSERT_TRUE(AddnextPay(session, c));
  const int added = Count(QStringLiteral("SELECT Max(WageID) FROM Wages"));
  ASSERT_EQ(session.CurrentWageID, added);
  EXPECT_EQ(c.lblTotalTaxable->Caption(), "1000");
  // The tax row follows the caption: its taxable amount is the 1000 shown.
  EXPECT_EQ(Money(tax.arg(added).arg("TaxableAmount")), Cur(1000));
  const vb::Currency onThousand = Money(tax.arg(added).arg("PAYE"));
  // PAYE on 1000 is below the 264.73 due on 1305.
  EXPECT_LT(onThousand, Cur(264.73));
  EXPECT_EQ(c.lblPaye->Caption(), vb::Format(vb::Variant(onThousand), QStringLiteral("Currency")));
  // 4% of 1000 = 40, so the deduction was worked out again as well.
  EXPECT_EQ(Money(QStringLiteral("SELECT Deductions FROM DeductionDetails WHERE WageID = %1").arg(added)), Cur(40));

  // A pay dated before the latest: the new pay is the one shown, where it stands by date, and
  // worked out on its own captions; the latest (its tax row made stale) is not touched.
  changeGross = false;
  // The PAYE of the latest pay is set to 1, so any later recalculation of it would show.
  session.WageDB.Execute(QStringLiteral("UPDATE TaxDetails SET PAYE = 1 WHERE WageID = %1").arg(added),
                         dao::dbFailOnError);
  std::optional<vb::Date> earlier = vb::DateSerial(2026, 11, 20);
  // The date goes by reference as an optional; 20 November lies before both his 27 November pay
  // and the one just added.
  ASSERT_TRUE(AddPayment(session, 2, earlier, false, c));
  const int earlierPay = Count(QStringLiteral("SELECT Max(WageID) FROM Wages"));
  EXPECT_EQ(session.CurrentWageID, earlierPay);
  EXPECT_EQ(Money(tax.arg(added).arg("TaxableAmount")), Cur(1000));
  // Still 1 and still on 1000: adding an earlier pay did not recalculate the latest.
  EXPECT_EQ(Money(tax.arg(added).arg("PAYE")), Cur(1));
  // The earlier pay shows the full 1305 result, since changeGross is now off.
  EXPECT_EQ(c.lblPaye->Caption(), "$264.73");
  EXPECT_EQ(Money(tax.arg(earlierPay).arg("TaxableAmount")), Cur(1305));
  EXPECT_EQ(Money(tax.arg(earlierPay).arg("PAYE")), Cur(264.73));
  EXPECT_TRUE(components.messageBox.Calls().empty());
}

TEST_F(AddPayTest, AFailureLeavesNothingOfThePayAndIsShownOnce) {
  // Each case breaks something the add needs: a table is dropped, or his PayIntervalID is set to
  // 77.
  const struct {
    const char* name;
    const char* sql;
  } cases[] = {
      {"in AddDefaultDeduct", "DROP TABLE EmployeeDeductions"},
      {"no pay interval", "UPDATE Employees SET PayIntervalID = 77 WHERE EmployeeID = 2"},
  };
  Start();
  Choose(QStringLiteral("McKenzie, James"));
  for (const auto& k : cases) {
    SCOPED_TRACE(k.name);
    // Written through a separate connection to the wage file; the cases are not undone, so the
    // table is still dropped when the second case runs.
    test::Exec(test::WagePath(temp), QString::fromLatin1(k.sql));
    const QString before = Snapshot();
    const std::size_t seen = components.messageBox.Calls().size();
    components.messageBox.Answer(suite::kAnswerOk);
    EXPECT_FALSE(AddnextPay(session, c));
    EXPECT_EQ(Snapshot(), before);
    const auto& call = OneMessage(seen);
    EXPECT_TRUE(call.prompt.startsWith(QStringLiteral("The pay could not be added.\r\n\r\n")))
        << call.prompt.toStdString();
    // The fixed opening is 31 characters (27 plus two CR LF pairs), so a longer prompt carries a
    // reason after it.
    EXPECT_GT(call.prompt.size(), 31);
    EXPECT_EQ(call.heading, "An Error has Occurred");
    EXPECT_EQ(call.style, 6);
    // The pays control is back on his latest pay of 27 November 2026.
    EXPECT_EQ(vb::CDate(c.datPays->Recordset().Fields(QStringLiteral("Date")).Value()), vb::DateSerial(2026, 11, 27));
  }
}

TEST_F(AddPayTest, ModulesThatCannotBeRead) {
  Start();
  {
    // Overwriting the file GetModuleFileName names with text that is not a database makes every
    // read of it fail for the rest of the test.
    QFile modules(GetModuleFileName());
    ASSERT_TRUE(modules.open(QIODevice::WriteOnly | QIODevice::Truncate));
    modules.write("not a database");
  }
  // Nothing of hers needs the equations but her PAYE: the pay stays, marked, and she is told once.
  Choose(QStringLiteral("Sharma, Priya"));
  components.messageBox.Answer(suite::kAnswerOk);
  ASSERT_TRUE(AddnextPay(session, c));
  const int id = Count(QStringLiteral("SELECT Max(WageID) FROM Wages"));
  EXPECT_EQ(vb::CLng(Value(QStringLiteral("SELECT EmployeeID FROM Wages WHERE WageID = %1").arg(id))), 3);
  // NotCalculatedPart names the part left out, here PAYE.
  EXPECT_EQ(NotCalculatedPart(session, id), "PAYE");
  // No PAYE stands for hers, none of her last pay's: none, and her take-home with none off.
  const auto field = [this, id](const char* name) {
    return Money(QStringLiteral("SELECT %1 FROM Wages WHERE WageID = %2").arg(QString::fromLatin1(name)).arg(id));
  };
  EXPECT_EQ(field("PAYE"), vb::Currency{});
  EXPECT_NE(field("TotalTaxable"), vb::Currency{});
  // With PAYE at zero, take-home is total taxable plus non-taxable allowances minus deductions.
  EXPECT_EQ(field("TakeHome"), field("TotalTaxable") + field("NonTaxAllow") - field("Deductions"));
  // The first 46 characters are exactly the fixed sentence with its trailing space.
  EXPECT_EQ(OneMessage().prompt.left(46), QStringLiteral("The PAYE of this pay could not be calculated. "));

  // His KiwiSaver line cannot be rounded: no pay.
  Choose(QStringLiteral("McKenzie, James"));
  const QString before = Snapshot();
  components.messageBox.Answer(suite::kAnswerOk);
  EXPECT_FALSE(AddnextPay(session, c));
  EXPECT_EQ(Snapshot(), before);
  // Index 1: the second message of the test, after the PAYE message for her pay.
  EXPECT_TRUE(OneMessage(1).prompt.startsWith(QStringLiteral("The pay could not be added.")));
}

TEST_F(AddPayTest, APassedDateIsKeptAndAnEarlierPayLeavesTheCommittedOneAlone) {
  Start();
  Choose(QStringLiteral("McKenzie, James"));
  // The pay shown after choosing him; its stored detail lines must stay as they are.
  const int shown = vb::CLng(c.datPays->Recordset().Fields(QStringLiteral("WageID")).Value());
  const auto lines = [this, shown] {
    return QStringList{
        forms::FieldText(Value(QStringLiteral("SELECT Deductions FROM DeductionDetails WHERE WageID = %1").arg(shown))),
        forms::FieldText(Value(QStringLiteral("SELECT ESCT FROM ContributionDetails WHERE WageID = %1").arg(shown))),
        forms::FieldText(Value(QStringLiteral("SELECT PAYE FROM TaxDetails WHERE WageID = %1").arg(shown))),
        forms::FieldText(Value(QStringLiteral("SELECT Deductions FROM Wages WHERE WageID = %1").arg(shown)))};
  };
  const QStringList committed = lines();
  // The first date equals his latest pay's date, and the second is well before it.
  for (const vb::Date date : {vb::DateSerial(2026, 11, 27), vb::DateSerial(2026, 11, 1)}) {
    std::optional<vb::Date> payDate = date;
    ASSERT_TRUE(AddPayment(session, 2, payDate, false, c));
    // A date that was passed in comes back as it went in.
    EXPECT_EQ(payDate, date);
    EXPECT_EQ(
        vb::CDate(Value(QStringLiteral("SELECT [Date] FROM Wages WHERE WageID = (SELECT Max(WageID) FROM Wages)"))),
        date);
    EXPECT_EQ(lines(), committed);
  }
  // The pay added on 27 November sits beside the one already there.
  EXPECT_EQ(Count(QStringLiteral("SELECT Count(*) FROM Wages WHERE EmployeeID = 2 AND [Date] = #11/27/2026#")), 2);
}

// The employee list read again in another order while a dialog was up leaves the current index on
// someone else: the pay still takes its rate, unit and tax code from the employee it is for.
TEST_F(AddPayTest, APayTakesItsRateFromItsOwnEmployeeWhateverTheListIndex) {
  Start();
  Choose(QStringLiteral("McKenzie, James"));
  ASSERT_EQ(session.CurrentEmployeeID, 2);
  // Element 0 is kept and the rest reversed, so CurrentEmpIndex now points at another employee
  // while CurrentEmployeeID stays 2.
  std::reverse(session.EmpArray.begin() + 1, session.EmpArray.end());
  ASSERT_NE(session.EmpArray[static_cast<std::size_t>(session.CurrentEmpIndex)].EmployeeID, 2);
  std::optional<vb::Date> payDate = vb::DateSerial(2026, 12, 4);
  ASSERT_TRUE(AddPayment(session, 2, payDate, false, c));
  const QString row = QStringLiteral("SELECT %1 FROM Wages WHERE WageID = (SELECT Max(WageID) FROM Wages)");
  EXPECT_EQ(vb::CLng(Value(row.arg("EmployeeID"))), 2);
  EXPECT_EQ(Money(row.arg("Rate")), Cur(29));
  EXPECT_EQ(vb::CStr(Value(row.arg("TaxCode"))), "M SL");
  EXPECT_EQ(Money(row.arg("Gross")), Cur(1305));
}

TEST_F(AddPayTest, AOneOffPayFromTheDialogIsShownWhenItIsTheLatest) {
  Start();
  Choose(QStringLiteral("McKenzie, James"));
  std::vector<bool> refreshing;
  // Records RefreshingPays at each reposition; none of these moves may happen with it set.
  QObject::connect(c.datPays, &forms::DataControl::Reposition, [&] { refreshing.push_back(session.RefreshingPays); });
  std::vector<vb::Date> asked;
  bool writes = true;
  // The dialog's double writes the one-off pay as the dialog does, or nothing when cancelled.
  windows.onShowOneOffDialog = [&](WageSession& s, WageControls&, vb::Date payDate) {
    asked.push_back(payDate);
    if (!writes) return;
    // id is a local the call can write to; it is not read afterwards.
    std::int32_t id = 0;
    AddBlankWage(s, 2, payDate, Cur(1), id, QStringLiteral("Weekly"), QStringLiteral("M SL"), true, Cur(500), Cur(150),
                 Cur(350));
  };
  // 1 December is after his 27 November pay, so the one-off pay is the latest and becomes the one
  // shown.
  AddOneOffPayment(session, c, vb::DateSerial(2026, 12, 1));
  const int id = Count(QStringLiteral("SELECT Max(WageID) FROM Wages"));
  ASSERT_EQ(asked, std::vector<vb::Date>{vb::DateSerial(2026, 12, 1)});
  EXPECT_EQ(session.CurrentWageID, id);
  EXPECT_EQ(vb::CLng(c.datPays->Recordset().Fields(QStringLiteral("WageID")).Value()), id);
  // The gross of 500 that the dialog handler wrote.
  EXPECT_EQ(c.lblGross->Caption(), "500");
  ASSERT_FALSE(refreshing.empty());
  EXPECT_TRUE(std::none_of(refreshing.begin(), refreshing.end(), [](bool b) { return b; }));

  // Cancelled: the latest pay is shown again.
  writes = false;
  // An earlier date and nothing written, so the highest WageID is still id.
  AddOneOffPayment(session, c, vb::DateSerial(2026, 11, 1));
  EXPECT_EQ(Count(QStringLiteral("SELECT Max(WageID) FROM Wages")), id);
  EXPECT_EQ(session.CurrentWageID, id);

  // A later regular pay is dated from the last regular one, not from the one-off pay.
  ASSERT_TRUE(AddnextPay(session, c));
  // 4 December is a week after the 27 November regular pay, not after the 1 December one-off.
  EXPECT_EQ(vb::CDate(Value(QStringLiteral("SELECT [Date] FROM Wages WHERE WageID = %1").arg(id + 1))),
            vb::DateSerial(2026, 12, 4));

  windows.onShowOneOffDialog = nullptr;
  // Without a handler the fallback WageWindows::None() raises, and AddOneOffPayment lets the
  // VbError through.
  EXPECT_THROW(AddOneOffPayment(session, c, vb::DateSerial(2026, 12, 1)), vb::VbError);
}

TEST_F(AddPayTest, FirstPayAskedForOnceAndAgainAfterItsDeletion) {
  AddSmithWithoutPays();
  Start();
  // The session's clock, not the machine's, is today.
  const vb::Date today = vb::DateSerial(2026, 12, 4);
  // Captures today by value, so each call of the clock returns 4 December 2026.
  session.Clock = [today] { return today; };
  components.inputBox.Answer(QString());  // cancelled
  Choose(QStringLiteral("Smith, John"));
  // Choosing an employee with no pays asks exactly once.
  ASSERT_EQ(components.inputBox.Calls().size(), 1u);
  const auto& asked = components.inputBox.Calls()[0];
  EXPECT_EQ(asked.prompt, "Enter date of first pay for Smith, John");
  EXPECT_EQ(asked.title, "Pay Date");
  // The default is today's date from the session clock, in short date format.
  EXPECT_EQ(asked.defaultText, vb::Format(vb::Variant(today), QStringLiteral("Short date")));
  ASSERT_EQ(Count(QStringLiteral("SELECT Count(*) FROM Wages WHERE EmployeeID = 6")), 1);
  const int first = Count(QStringLiteral("SELECT WageID FROM Wages WHERE EmployeeID = 6"));
  // A cancelled answer still leaves one pay, dated today.
  EXPECT_EQ(vb::CDate(Value(QStringLiteral("SELECT [Date] FROM Wages WHERE WageID = %1").arg(first))), today);
  EXPECT_EQ(session.CurrentWageID, first);
  // A first pay's hours are his occupation's standard hours, and its totals are its lines'.
  EXPECT_EQ(Money(QStringLiteral("SELECT Gross FROM Wages WHERE WageID = %1").arg(first)), Cur(45 * 25));
  EXPECT_EQ(Money(QStringLiteral("SELECT TaxableAmount FROM TaxDetails WHERE WageID = %1").arg(first)), Cur(45 * 25));
  EXPECT_NE(c.lblPaye->Caption(), "$0.00");

  // The only pay deleted and the removal declined: the date is asked for again.
  components.messageBox.Answer(suite::kAnswerNo);
  // Read day first as 5 December 2026.
  components.inputBox.Answer(QStringLiteral("5/12/2026"));
  forms::DataRecordset pays = c.datPays->Recordset();
  pays.Delete();
  // After the delete, the move off the row is followed by the removal question and, once it is
  // declined, by a second date prompt.
  pays.MoveNext();
  ASSERT_EQ(components.messageBox.Calls().size(), 1u);
  EXPECT_EQ(components.messageBox.Calls()[0].prompt,
            "Are you sure you want to remove Smith, John completely from the Rovevudo?");
  ASSERT_EQ(components.inputBox.Calls().size(), 2u);
  EXPECT_EQ(vb::CDate(Value(QStringLiteral("SELECT [Date] FROM Wages WHERE EmployeeID = 6"))),
            vb::DateSerial(2026, 12, 5));

  // Deleted again and the removal accepted: he is gone and the list is built again.
  components.messageBox.Answer(suite::kAnswerYes);
  // Fetched again because the control now holds the re-added pay.
  pays = c.datPays->Recordset();
  pays.Delete();
  pays.MoveNext();
  EXPECT_EQ(Count(QStringLiteral("SELECT Count(*) FROM Employees WHERE EmployeeID = 6")), 0);
  EXPECT_FALSE(WageFlag(600));
  // Back to the five demo employees in both the array and the combo.
  EXPECT_EQ(session.EmpCount(), 5);
  EXPECT_EQ(c.cboEmployee->ListCount(), 5);
  // No third date prompt once he is removed.
  EXPECT_EQ(components.inputBox.Calls().size(), 2u);
}

TEST_F(AddPayTest, DeleteEmployee) {
  Start();
  Choose(QStringLiteral("McKenzie, James"));
  const QString before = Snapshot();

  components.messageBox.Answer(suite::kAnswerNo);
  // Declined: it returns false and writes nothing.
  EXPECT_FALSE(DeleteEmployee(session, QStringLiteral("McKenzie, James")));
  const auto& asked = OneMessage();
  EXPECT_EQ(asked.prompt, "Are you sure you want to remove McKenzie, James completely from the Rovevudo?");
  EXPECT_EQ(asked.buttons, 4);
  EXPECT_EQ(asked.heading, "Please Confirm");
  EXPECT_EQ(asked.detail, "");
  EXPECT_EQ(asked.style, 9);
  EXPECT_EQ(Snapshot(), before);
  // His address keeps its WageFlag.
  EXPECT_TRUE(WageFlag(2));

  // A failure after the first delete: both files as they were.
  test::Exec(test::WagePath(temp), QStringLiteral("DROP TABLE LeaveDetails"));
  // Yes confirms the removal, and Ok dismisses the error box that follows.
  components.messageBox.Answers({suite::kAnswerYes, suite::kAnswerOk});
  const auto reports = components.errorLog.Reports().size();
  EXPECT_FALSE(DeleteEmployee(session, QStringLiteral("McKenzie, James")));
  EXPECT_EQ(Count(QStringLiteral("SELECT Count(*) FROM Employees WHERE EmployeeID = 2")), 1);
  EXPECT_EQ(Count(QStringLiteral("SELECT Count(*) FROM Wages WHERE EmployeeID = 2")), 3);
  EXPECT_TRUE(WageFlag(2));
  // Exactly one error report, and it comes from DeleteEmployee.
  ASSERT_EQ(components.errorLog.Reports().size(), reports + 1);
  EXPECT_TRUE(components.errorLog.Reports().back().sourceAndProcedure.endsWith(QStringLiteral("DeleteEmployee")));
  EXPECT_TRUE(korimo::test::IsErrorBox(components.messageBox.Calls().back(),
                                       "The database engine cannot find the input table", "DeleteEmployee"));
  EXPECT_EQ(

      Count(QStringLiteral("SELECT Count(*) FROM DeductionDetails WHERE WageID IN (SELECT WageID FROM Wages WHERE "
                           "EmployeeID = 2)")),
      3);
}

TEST_F(AddPayTest, DeleteEmployeeRemovesEverythingOfHis) {
  Start();
  Choose(QStringLiteral("McKenzie, James"));
  // Pays of the other employees, to check that none of them go with his.
  const int others = Count(QStringLiteral("SELECT Count(*) FROM Wages WHERE EmployeeID <> 2"));
  components.messageBox.Answer(suite::kAnswerYes);
  EXPECT_TRUE(DeleteEmployee(session, QStringLiteral("McKenzie, James")));
  for (const char* table : {"Employees", "Wages", "EmployeeDeductions", "EmployerContributions", "LeaveDetails"})
    EXPECT_EQ(Count(QStringLiteral("SELECT Count(*) FROM %1 WHERE EmployeeID = 2").arg(QString::fromLatin1(table))), 0)
        << table;
  // No detail row may be left pointing at a deleted pay.
  for (const char* table : {"PaymentDetails", "DeductionDetails", "ContributionDetails", "TaxDetails"})
    EXPECT_EQ(Count(QStringLiteral("SELECT Count(*) FROM %1 WHERE WageID NOT IN (SELECT WageID FROM Wages)")
                        .arg(QString::fromLatin1(table))),
              0)
        << table;
  EXPECT_EQ(Count(QStringLiteral("SELECT Count(*) FROM Wages WHERE EmployeeID <> 2")), others);
  EXPECT_FALSE(WageFlag(2));
  // Only his address loses WageFlag; address 3 keeps it.
  EXPECT_TRUE(WageFlag(3));

  // An address no longer there still lets the employee go.
  session.CurrentEmployeeID = 3;
  session.CurrentAddressID = 3;
  // Her address row is removed from the farm file before the delete.
  test::Exec(test::FarmPath(temp), QStringLiteral("DELETE FROM Addresses WHERE AddressID = 3"));
  components.messageBox.Answer(suite::kAnswerYes);
  EXPECT_TRUE(DeleteEmployee(session, QStringLiteral("Sharma, Priya")));
  EXPECT_EQ(Count(QStringLiteral("SELECT Count(*) FROM Employees WHERE EmployeeID = 3")), 0);
}

}  // namespace
}  // namespace wagebook
