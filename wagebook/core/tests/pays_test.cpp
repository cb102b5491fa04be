// Adding a pay on the shipped skeleton: the pay interval, the last regular pay, the next date,
// the pay record of a regular and a one-off pay, and the totals copied from the last pay.
#include "wagebook/core/modPays.h"

#include "platform/forms/Controls.h"
#include "platform/vb/DateTime.h"
#include "platform/vb/VbError.h"
#include "wagebook/core/WageControls.h"
#include "wagebook/core/tests/PayeFixture.h"
#include "tests/support/Money.h"
#include "tests/support/ErrorBoxes.h"

#include <QWidget>

#include <gtest/gtest.h>

namespace {

using namespace wagebook;

// The window controls are built because GetAddDate takes them and, when only one-off pays exist,
// reads the date shown in lblPayDate.
class PaysTest : public wagebook::test::PayeTest {
 protected:
  void SetUp() override {
    PayeTest::SetUp();
    c = BuildWageControls(&window);
  }
  // Employee 1 on an interval of his own, with no pays.
  void OnInterval(int days, const QString& paysPerYear) {
    // Each case gets its own interval 9 with the given days and pays per year, passed as SQL text,
    // and all pays are deleted afterwards so the case starts with none.
    Wage(QStringLiteral("INSERT INTO PayInterval (PayIntervalID, IntervalName, NumberOfDays, PaysPerYear) "
                        "VALUES (9, 'Test', %1, %2)")
             .arg(days)
             .arg(paysPerYear));
    Employee(1, 9, QStringLiteral("M"));
    Wage(QStringLiteral("DELETE FROM Wages"));
  }
  // date is an SQL date literal in month/day/year order between # signs; oneOff becomes True or
  // False.
  void Pay(int id, const QString& date, bool oneOff = false) {
    Wage(QStringLiteral("INSERT INTO Wages (WageID, EmployeeID, [Date], OneOff) VALUES (%1, 1, %2, %3)")
             .arg(id)
             .arg(date, oneOff ? QStringLiteral("True") : QStringLiteral("False")));
  }
  std::optional<vb::Date> Next(int days) {
    // The outputs start at -1, so a GetPayInterval that filled nothing fails the days check. The
    // pays per year and days it read are then passed to GetAddDate, and a date left empty means
    // none was set.
    float numberOfDays = -1, pays = -1, weeks = -1;
    GetPayInterval(session, 1, numberOfDays, pays, weeks);
    EXPECT_EQ(numberOfDays, static_cast<float>(days));
    std::optional<vb::Date> date;
    GetAddDate(session, 1, date, pays, numberOfDays, c);
    return date;
  }

  QWidget window;
  WageControls c;
};

TEST_F(PaysTest, NextDates) {
  const vb::Date today = vb::Today();
  // With a day count, the next date is the last regular pay plus that many days. With 0 days, the
  // step is 12 divided by the pays per year, in months: 12 pays give one month, so the last day of
  // a 31-day month moves to the last day of the next, shorter month; 4 pays give three months.
  const struct {
    int days;
    // Kept as text so it reaches the SQL unchanged. For 0-day intervals, 12/24 = 0.5 rounds up to
    // one month, 12/26 (about 0.46) is lifted to the minimum of one, and 12/5 = 2.4 gives two
    // months.
    const char* paysPerYear;
    std::vector<std::pair<const char*, bool>> pays;  // date, one-off
    // Read only when no regular pay exists: the shown "20/11/2026" plus 14 days gives the expected
    // date, and empty or unreadable text falls back to today.
    const char* shown;                               // lblPayDate
    std::optional<vb::Date> expected;
  } cases[] = {
      {7, "52.14", {{"#11/20/2026#", false}, {"#11/27/2026#", false}}, "", vb::DateSerial(2026, 12, 4)},
      {0, "12", {{"#1/31/2027#", false}}, "", vb::DateSerial(2027, 2, 28)},
      {0, "12", {{"#4/30/2027#", false}}, "", vb::DateSerial(2027, 5, 30)},
      {0, "4", {{"#1/15/2027#", false}}, "", vb::DateSerial(2027, 4, 15)},
      // A later one-off pay is not the last pay.
      {7, "52.14", {{"#11/27/2026#", false}, {"#12/10/2026#", true}}, "", vb::DateSerial(2026, 12, 4)},
      // Only one-off pays: from the pay shown, else today.
      {14, "26.07", {{"#12/10/2026#", true}}, "20/11/2026", vb::DateSerial(2026, 12, 4)},
      {14, "26.07", {{"#12/10/2026#", true}}, "", today},
      {0, "12", {}, "not a date", today},
      // Months of a step that is no whole month: the nearest, halves up, at least one.
      {0, "24", {{"#1/31/2027#", false}}, "", vb::DateSerial(2027, 2, 28)},
      {0, "26", {{"#1/15/2027#", false}}, "", vb::DateSerial(2027, 2, 15)},
      {0, "5", {{"#1/15/2027#", false}}, "", vb::DateSerial(2027, 3, 15)},
      // The one-off interval has no step: no date, so the pay is dated today.
      {0, "0", {{"#1/15/2027#", false}}, "", std::nullopt},
  };
  int n = 0;
  for (const auto& k : cases) {
    SCOPED_TRACE(n++);
    // Employees and interval 9 are deleted and EmpArray is cut back to one entry, so each case's
    // OnInterval starts from the same state.
    Wage(QStringLiteral("DELETE FROM Employees"));
    Wage(QStringLiteral("DELETE FROM PayInterval WHERE PayIntervalID = 9"));
    session.EmpArray.resize(1);
    OnInterval(k.days, QString::fromLatin1(k.paysPerYear));
    int id = 10;
    // Pays take ids from 11 upward, in the order listed.
    for (const auto& [date, oneOff] : k.pays) Pay(++id, QString::fromLatin1(date), oneOff);
    c.lblPayDate->SetCaption(QString::fromLatin1(k.shown));
    EXPECT_EQ(Next(k.days), k.expected);
  }
  // No case, including the fallbacks to today, reported an error.
  EXPECT_TRUE(components.errorLog.Reports().empty());
}

TEST_F(PaysTest, NextDateErrorsAreReportedAndTheDateKept) {
  // With the Wages table dropped, the lookup fails inside GetAddDate, which logs the error under
  // its own name and shows one error box instead of throwing.
  Employee(1, 1, QStringLiteral("M"));
  Wage(QStringLiteral("DROP TABLE Wages"));
  // date already holds a value, so the check after the call proves a failure leaves it as given.
  std::optional<vb::Date> date = vb::DateSerial(2026, 1, 2);
  // The OK answer is queued before the call because the error box is shown during it.
  components.messageBox.Answer(suite::kAnswerOk);
  GetAddDate(session, 1, date, 52.14f, 7, c);
  EXPECT_EQ(date, vb::DateSerial(2026, 1, 2));
  ASSERT_EQ(components.errorLog.Reports().size(), 1u);
  EXPECT_TRUE(components.errorLog.Reports()[0].sourceAndProcedure.endsWith(QStringLiteral("GetAddDate")));
  ASSERT_EQ(components.messageBox.Calls().size(), 1u);
  EXPECT_TRUE(korimo::test::IsErrorBox(components.messageBox.Calls()[0], "The database engine cannot find the input table",
                                       "GetAddDate"));

}

// Expected weeks are float divisions of 52.14 by the pays per year, so they match single-precision
// results exactly.
TEST_F(PaysTest, WeeksPerPayInSinglePrecision) {
  const struct {
    int interval;
    float weeks;
  } cases[] = {{1, 1.0f}, {2, 52.14f / 26.07f}, {4, 52.14f / 12.0f}, {5, 52.14f}};
  Employee(1, 1, QStringLiteral("M"));
  for (const auto& k : cases) {
    Wage(QStringLiteral("UPDATE Employees SET PayIntervalID = %1").arg(k.interval));
    float days = 0, pays = 0, weeks = 0;
    GetPayInterval(session, 1, days, pays, weeks);
    EXPECT_EQ(weeks, k.weeks) << k.interval;
  }
  // Weekly is exactly one week.
  Wage(QStringLiteral("UPDATE Employees SET PayIntervalID = 1"));
  float days = 0, pays = 0, weeks = 0;
  GetPayInterval(session, 1, days, pays, weeks);
  EXPECT_EQ(weeks, 1.0f);
  EXPECT_EQ(pays, 52.14f);
  // No interval row: no made-up interval.
  Wage(QStringLiteral("UPDATE Employees SET PayIntervalID = 77"));
  // An interval id with no PayInterval row makes GetPayInterval throw rather than hand back any
  // interval.
  EXPECT_THROW(GetPayInterval(session, 1, days, pays, weeks), vb::VbError);
}

// GetLastWageID picks employee 1's latest pay that is not one-off: pay 5 wins over the earlier pay
// 6, pay 7 is later but one-off, and pay 8 belongs to employee 2. With no pays it returns 0.
TEST_F(PaysTest, LastWageIdIsTheLatestRegularPay) {
  Employee(1, 1, QStringLiteral("M"));
  Wage(QStringLiteral("DELETE FROM Wages"));
  EXPECT_EQ(GetLastWageID(session), 0);
  Pay(5, QStringLiteral("#11/27/2026#"));
  Pay(6, QStringLiteral("#11/20/2026#"));
  Pay(7, QStringLiteral("#12/20/2026#"), true);
  Wage(QStringLiteral("INSERT INTO Wages (WageID, EmployeeID, [Date]) VALUES (8, 2, #1/1/2027#)"));
  EXPECT_EQ(GetLastWageID(session), 5);
}

// A regular pay stores the date, rate, interval name and tax code given, but zero totals in place
// of the 5, 6 and 7 passed, with a Null Reference; the new id is above 1.
TEST_F(PaysTest, AddBlankWageRegularAndOneOff) {
  Employee(1, 1, QStringLiteral("M"));
  std::int32_t id = 0;
  AddBlankWage(session, 1, vb::DateSerial(2026, 12, 4), Cur(29), id, QStringLiteral("Weekly"), QStringLiteral("M SL"),
               false, Cur(5), Cur(6), Cur(7));
  EXPECT_GT(id, 1);
  const QString row = QStringLiteral("SELECT %2 FROM Wages WHERE WageID = %1").arg(id);
  EXPECT_EQ(vb::CDate(Value(row.arg("[Date]"))), vb::DateSerial(2026, 12, 4));
  EXPECT_EQ(vb::CCur(Value(row.arg("Rate"))), Cur(29));
  EXPECT_EQ(vb::CLng(Value(row.arg("EmployeeID"))), 1);
  EXPECT_EQ(vb::CStr(Value(row.arg("TaxCode"))), "M SL");
  EXPECT_EQ(vb::CStr(Value(row.arg("PayInterval"))), "Weekly");
  EXPECT_FALSE(vb::CBool(Value(row.arg("OneOff"))));
  for (const char* f : {"Gross", "TotalTaxable", "PAYE", "TakeHome"})
    EXPECT_EQ(vb::CCur(Value(row.arg(f))), Cur(0)) << f;
  EXPECT_TRUE(Value(row.arg("Reference")).IsNull());

  // A one-off pay with no date is dated today and stores the given 500 as both Gross and
  // TotalTaxable, with its PAYE and take-home; it takes the next id.
  std::int32_t oneOff = 0;
  AddBlankWage(session, 1, std::nullopt, Cur(1), oneOff, QStringLiteral("Weekly"), QStringLiteral("M SL"), true,
               Cur(500), Cur(87.5), Cur(412.5));
  EXPECT_EQ(oneOff, id + 1);
  const QString second = QStringLiteral("SELECT %2 FROM Wages WHERE WageID = %1").arg(oneOff);
  EXPECT_EQ(vb::CDate(Value(second.arg("[Date]"))), vb::Today());
  EXPECT_TRUE(vb::CBool(Value(second.arg("OneOff"))));
  EXPECT_EQ(vb::CCur(Value(second.arg("Gross"))), Cur(500));
  EXPECT_EQ(vb::CCur(Value(second.arg("TotalTaxable"))), Cur(500));
  EXPECT_EQ(vb::CCur(Value(second.arg("PAYE"))), Cur(87.5));
  EXPECT_EQ(vb::CCur(Value(second.arg("TakeHome"))), Cur(412.5));
  EXPECT_EQ(vb::CCur(Value(second.arg("Rate"))), Cur(1));
}

// DefaultValuesToLastPay copies pay 1's hours and totals into pay 2. The KiwiSaver contribution
// and ESCT are copied only for a member, the KiwiSaver tax credit is zeroed, and the Reference is
// left Null.
TEST_F(PaysTest, DefaultValuesToLastPayCopiesTheTotals) {
  for (const bool member : {false, true}) {
    // Employees and Wages are cleared and EmpArray cut back, so the member pass rebuilds pay 1
    // from scratch.
    Wage(QStringLiteral("DELETE FROM Employees"));
    Wage(QStringLiteral("DELETE FROM Wages"));
    session.EmpArray.resize(1);
    Employee(1, 1, QStringLiteral("M"), 0, member);
    Wage(QStringLiteral(
        "UPDATE Wages SET Hours = 40, Gross = 1000, TaxAllow = 10, TotalTaxable = 1010, PAYE = 171.5, "
        "NonTaxAllow = 20, Deductions = 30, TakeHome = 828.5, KiwiSaverContribution = 35, "
        "ESCTDeductions = 6.12, TaxCreditKiwiSaver = 9, Details = 'memo', Reference = 'R1' WHERE WageID = 1"));
    Wage(QStringLiteral("INSERT INTO Wages (WageID, EmployeeID) VALUES (2, 1)"));
    DefaultValuesToLastPay(session, 2, 1);
    const QString row = QStringLiteral("SELECT %1 FROM Wages WHERE WageID = 2");
    EXPECT_EQ(vb::CSng(Value(row.arg("Hours"))), 40.0f);
    const std::pair<const char*, double> copied[] = {{"Gross", 1000},    {"TaxAllow", 10},    {"TotalTaxable", 1010},
                                                     {"PAYE", 171.5},    {"NonTaxAllow", 20}, {"Deductions", 30},
                                                     {"TakeHome", 828.5}};
    for (const auto& [field, amount] : copied) EXPECT_EQ(vb::CCur(Value(row.arg(field))), Cur(amount)) << field;
    EXPECT_EQ(vb::CCur(Value(row.arg("KiwiSaverContribution"))), Cur(member ? 35 : 0));
    EXPECT_EQ(vb::CCur(Value(row.arg("ESCTDeductions"))), Cur(member ? 6.12 : 0));
    EXPECT_EQ(vb::CCur(Value(row.arg("TaxCreditKiwiSaver"))), Cur(0));
    EXPECT_TRUE(Value(row.arg("Reference")).IsNull());
  }
  // No last pay: nothing copied.
  DefaultValuesToLastPay(session, 2, 99);
  // With a last pay id that has no row, nothing is copied and pay 2 keeps the Gross of 1000 from
  // the member pass.
  EXPECT_EQ(vb::CCur(Value(QStringLiteral("SELECT Gross FROM Wages WHERE WageID = 2"))), Cur(1000));
}

}  // namespace
