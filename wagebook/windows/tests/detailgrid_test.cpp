// The wage window's detail grids on a small wage database: what each loader shows, the item
// lists and defaults, writing a grid back over the pay's lines, and the row recalculations.
#include "wagebook/windows/basWagePAy.h"

#include "platform/forms/Controls.h"
#include "platform/grid/TDBGrid.h"
#include "platform/vb/Conversions.h"
#include "platform/vb/DateTime.h"
#include "platform/vb/Format.h"
#include "platform/vb/Regional.h"
#include "platform/vb/VbError.h"
#include "wagebook/core/WageControls.h"
#include "wagebook/core/PayLookups.h"
#include "wagebook/core/modPayDetails.h"
#include "wagebook/core/tests/PayeFixture.h"
#include "tests/support/QtPrint.h"
#include "tests/support/Money.h"

#include <QWidget>

#include <gtest/gtest.h>
#include <sqlite3.h>

namespace {

using namespace wagebook;

class DetailGridTest : public wagebook::test::PayeTest {
 protected:
  void SetUp() override {
    PayeTest::SetUp();
    c = BuildWageControls(&window);
    c.tgrdwages->resize(600, 200);
    // Items: a plain hour, time and a half, and a salary.
    Wage(QStringLiteral("INSERT INTO PaymentNames (PaymentNameID, PayUnitname, Calculation, Salary) VALUES (1, 'Hour', 0, False)"));
    Wage(QStringLiteral("INSERT INTO PaymentNames (PaymentNameID, PayUnitname, Calculation, Salary) VALUES (2, 'Hour', 1.5, False)"));
    Wage(QStringLiteral("INSERT INTO PaymentNames (PaymentNameID, PayUnitname, Calculation, Salary) VALUES (3, 'Salary', 1, True)"));
    Wage(QStringLiteral("INSERT INTO TaxAllowName (TaxNameID, taxAllowancename, taxallowrate) VALUES (2, 'Dog Allowance', 0.5)"));
    Wage(QStringLiteral("INSERT INTO NonTaxAllowName (NonTaxNameID, NonTaxallowname, NonTaxRate) VALUES (1, 'Tools', 2)"));
    // Deductions besides the skeleton's KiwiSaver rows of country 64: one of every country, a
    // KiwiSaver row stored with country 0, an ordinary one of this country and one of Australia.
    Wage(QStringLiteral("INSERT INTO DeductNames (DeductNameID, Deductionname, Percentage, TaxName, CountryPhone) VALUES (8, 'Union Fees', 1, 'Union', 0)"));
    Wage(QStringLiteral("INSERT INTO DeductNames (DeductNameID, Deductionname, Percentage, TaxName, CountryPhone) VALUES (9, 'Old KiwiSaver', 4, 'kiwiSAVER', 0)"));
    Wage(QStringLiteral("INSERT INTO DeductNames (DeductNameID, Deductionname, Percentage, TaxName, CountryPhone) VALUES (10, 'Court Fine', 0, 'Fine', 64)"));
    Wage(QStringLiteral("INSERT INTO DeductNames (DeductNameID, Deductionname, Percentage, TaxName, CountryPhone) VALUES (11, 'Super', 9, 'Super', 61)"));
    Wage(QStringLiteral("INSERT INTO ContributionNames (ContributionNameID, ContributionName, Percentage, TaxName, CountryPhone) VALUES (8, 'Health Plan', 2, 'Health', 64)"));
  }

  void Staff(bool kiwiSaver) {
    Employee(1, 1, QStringLiteral("M"), 1000, kiwiSaver);
    session.EmpArray.back().UnitOfPay = QStringLiteral("Hour");
    session.EmpArray.back().PayRate = Cur(29);
  }

  // The ids and shown texts of the item column's list, in the list's own order.
  QStringList ItemList() {
    QStringList items;
    const grid::ValueItems& list = c.tgrdwages->Columns(1).ValueItems();
    for (int i = 0; i < list.Count(); ++i)
      items << QStringLiteral("%1=%2").arg(vb::CStr(list.Item(i).Value), list.Item(i).Shown());
    return items;
  }
  QStringList ColumnCaptions(int n) {
    QStringList captions;
    for (int i = 0; i < n; ++i) captions << c.tgrdwages->Columns(i).Caption();
    return captions;
  }
  QStringList Row(int row, int n) {
    QStringList cells;
    for (int col = 0; col < n; ++col) cells << vb::CStr(session.WageXArray.Value(row, col));
    return cells;
  }

  // The grid on one row of the given cells (column 0 the WageID).
  void GridRow(const std::vector<vb::Variant>& cells) {
    grid::XArray a;
    a.ReDim(0, 0, 0, static_cast<int>(cells.size()) - 1);
    for (int col = 0; col < static_cast<int>(cells.size()); ++col) a.SetValue(0, col, cells[col]);
    session.WageXArray = a;
    c.tgrdwages->SetArray(a);
    c.tgrdwages->ReBind();
    c.tgrdwages->SetRow(0);
  }

  QWidget window;
  WageControls c;
};

TEST_F(DetailGridTest, PaymentGridShowsThePaysLinesItemNamesAndDefaults) {
  Staff(false);
  Wage(QStringLiteral("INSERT INTO PaymentDetails (WageID, PaymentNameID, DetailHours, EquivPayRate, Payment) VALUES (1, 1, 40, 29, 1160)"));
  Wage(QStringLiteral("INSERT INTO PaymentDetails (WageID, PaymentNameID, DetailHours, EquivPayRate, Payment) VALUES (1, 2, 2.5, 43.5, 108.75)"));
  Wage(QStringLiteral("INSERT INTO PaymentDetails (WageID, PaymentNameID, DetailHours, EquivPayRate, Payment) VALUES (2, 1, 9, 9, 81)"));
  LoadPaymentGrid(session, c);

  EXPECT_EQ(session.DetailGridSQL,
            "SELECT DISTINCTROW WageID, PaymentNameID, DetailHours, EquivPayRate, Payment FROM PaymentDetails");
  EXPECT_EQ(ColumnCaptions(5), QStringList({"Wage", "Payment", "Units (Hour)", "Rate", "Amount"}));
  EXPECT_FALSE(c.tgrdwages->Columns(0).Visible());
  for (int col = 1; col < 5; ++col) EXPECT_TRUE(c.tgrdwages->Columns(col).Visible()) << col;
  EXPECT_EQ(session.DetailGridWidth, c.tgrdwages->Width());
  EXPECT_TRUE(c.tgrdwages->AllowUpdate());

  ASSERT_EQ(session.WageXArray.UpperBound(1), 1);  // the other pay's line is not shown
  EXPECT_EQ(Row(0, 5), QStringList({"1", "1", "40.00", "$29.00", "$1,160.00"}));
  EXPECT_EQ(Row(1, 5), QStringList({"1", "2", "2.50", "$43.50", "$108.75"}));
  EXPECT_EQ(c.tgrdwages->CellText(1, 1), "Hour (x1.5)");
  EXPECT_EQ(c.tgrdwages->CellText(0, 1), "Hour");
  EXPECT_EQ(ItemList(), QStringList({"1=Hour", "2=Hour (x1.5)", "3=Salary (x1)"}));

  // Defaults: the multiplier and the salary flag of each item.
  EXPECT_FLOAT_EQ(GetItemRate(session, 2), 1.5f);
  EXPECT_EQ(vb::CBool(IsSalaryItem(session, 3)), true);
  EXPECT_EQ(vb::CBool(IsSalaryItem(session, 2)), false);
}

TEST_F(DetailGridTest, AllowanceGridsListTheirItemsByName) {
  Staff(false);
  Wage(QStringLiteral("INSERT INTO TaxAllowDetails (WageID, TaxNameID, Amountcalcon, taxallowrate, TaxableAllow) VALUES (1, 2, 10, 0.5, 5)"));
  LoadTaxableGrid(session, *c.tgrdwages, session.DetailGridWidth);
  EXPECT_EQ(ColumnCaptions(5), QStringList({"Wage", "Allowance", "Calculated On", "Rate", "Amount"}));
  EXPECT_EQ(Row(0, 5), QStringList({"1", "2", "$10.00", "0.50", "$5.00"}));
  EXPECT_EQ(ItemList(), QStringList({"1=Accommodation Benefit", "2=Dog Allowance"}));
  EXPECT_FLOAT_EQ(GetItemRate(session, 2), 0.5f);
  EXPECT_FALSE(vb::CBool(IsSalaryItem(session, 2)));

  // A pay without non-taxable allowances: one empty row.
  LoadNonTaxGrid(session, *c.tgrdwages, session.DetailGridWidth);
  EXPECT_EQ(session.DetailGridSQL,
            "SELECT DISTINCTROW WageID, NonTaxNameID, Amountcalcon, NonTaxRate, NonTaxAllow FROM NonTaxAllowDetails");
  EXPECT_EQ(session.WageXArray.UpperBound(1), 0);
  EXPECT_TRUE(session.WageXArray.Value(0, 4).IsEmpty() || session.WageXArray.Value(0, 4).IsNull());
  EXPECT_EQ(ItemList(), QStringList({"1=Tools"}));
  EXPECT_FLOAT_EQ(GetItemRate(session, 1), 2.0f);
  EXPECT_FALSE(c.tgrdwages->Columns(0).Visible());
}

TEST_F(DetailGridTest, KiwiSaverItemsOfThisCountryOnlyForMembers) {
  const struct {
    bool member;
    QStringList deductions;
    QStringList contributions;
  } cases[] = {
      {false, {"10=Court Fine", "9=Old KiwiSaver", "8=Union Fees"}, {"8=Health Plan"}},
      {true,
       {"10=Court Fine", "7=KiwiSaver 10%", "3=KiwiSaver 2%", "4=KiwiSaver 3%", "5=KiwiSaver 3.5%", "1=KiwiSaver 4%",
        "6=KiwiSaver 6%", "2=KiwiSaver 8%", "9=Old KiwiSaver", "8=Union Fees"},
       {"6=<Please Select>", "8=Health Plan", "1=KiwiSaver Employer 1%", "2=KiwiSaver Employer 2%",
        "3=KiwiSaver Employer 3%", "7=KiwiSaver Employer 3.5%", "4=KiwiSaver Employer 4%"}},
  };
  Staff(false);
  for (const auto& k : cases) {
    Wage(QStringLiteral("UPDATE Employees SET KiwiSaverEnrolled = %1 WHERE EmployeeID = 1").arg(k.member ? "True" : "False"));
    LoadDeductionGrid(session, c);
    EXPECT_EQ(ColumnCaptions(5), QStringList({"Wage", "Deductions", "Calculated On", "Percentage", "Amount"}));
    // The sorted list shows by name; compare in that order.
    QStringList shown;
    const grid::ValueItems& list = c.tgrdwages->Columns(1).ValueItems();
    for (int i : list.ListOrder()) shown << QStringLiteral("%1=%2").arg(vb::CStr(list.Item(i).Value), list.Item(i).Shown());
    EXPECT_EQ(shown, k.deductions) << k.member;
    EXPECT_FLOAT_EQ(GetItemRate(session, 5), 3.5f);

    LoadContributionGrid(session, c);
    EXPECT_EQ(ColumnCaptions(6), QStringList({"Wage", "Contributions", "Calculated On", "Percentage", "ESCT", "Amount"}));
    EXPECT_FALSE(c.tgrdwages->Columns(0).Visible());
    EXPECT_TRUE(c.tgrdwages->Columns(5).Visible());
    shown.clear();
    for (int i : c.tgrdwages->Columns(1).ValueItems().ListOrder())
      shown << QStringLiteral("%1=%2").arg(vb::CStr(c.tgrdwages->Columns(1).ValueItems().Item(i).Value),
                                           c.tgrdwages->Columns(1).ValueItems().Item(i).Shown());
    EXPECT_EQ(shown, k.contributions) << k.member;
    EXPECT_FLOAT_EQ(GetItemRate(session, 7), 3.5f);
  }
}

TEST_F(DetailGridTest, MissingEmployeeRowReachesTheCaller) {
  Staff(false);
  session.CurrentEmployeeID = 99;
  EXPECT_THROW(LoadDeductionGrid(session, c), vb::VbError);
}

TEST_F(DetailGridTest, EmpIntervalName) {
  Staff(false);
  EXPECT_EQ(GetEmpIntervalName(session), "Weekly");
  Wage(QStringLiteral("UPDATE Employees SET PayIntervalID = 77"));
  EXPECT_EQ(GetEmpIntervalName(session), "");
}

// ---- saving ----

QStringList StoredLines(wagebook::test::PayeTest& t, dao::Database& db) {
  (void)t;
  QStringList lines;
  dao::Recordset rs = db.OpenRecordset(
      QStringLiteral("SELECT WageID, PaymentNameID, DetailHours, EquivPayRate, Payment FROM PaymentDetails ORDER BY WageID, PaymentNameID"),
      dao::dbOpenSnapshot);
  for (; !rs.EOF_(); rs.MoveNext()) {
    QStringList f;
    for (int i = 0; i < 5; ++i) {
      const vb::Variant v = rs.Fields(i).Value();
      f << (v.IsNull() ? QStringLiteral("Null") : vb::Format(v, QStringLiteral("0.0000")));
    }
    lines << f.join(QLatin1Char(' '));
  }
  rs.Close();
  return lines;
}

TEST_F(DetailGridTest, SaveWritesTheGridOverThePaysLines) {
  Staff(false);
  Wage(QStringLiteral("INSERT INTO PaymentDetails VALUES (1, 1, 40, 29, 1160)"));
  Wage(QStringLiteral("INSERT INTO PaymentDetails VALUES (2, 1, 9, 9, 81)"));
  LoadPaymentGrid(session, c);
  // The user changes a line and adds one; a cell its field cannot take is left out.
  session.WageXArray.SetValue(0, 2, vb::Variant(QStringLiteral("38.50")));
  session.WageXArray.Insert(1, 1);
  session.WageXArray.SetValue(1, 1, vb::Variant(3));
  session.WageXArray.SetValue(1, 2, vb::Variant(QStringLiteral("lots")));
  session.WageXArray.SetValue(1, 3, vb::Variant(QStringLiteral("$123,456.78")));
  session.WageXArray.SetValue(1, 4, vb::Variant(QStringLiteral("$123,456.78")));
  SaveWageXArray(session, QStringLiteral("PaymentDetails"));
  EXPECT_EQ(StoredLines(*this, session.WageDB),
            QStringList({"1.0000 1.0000 38.5000 29.0000 1160.0000", "1.0000 3.0000 Null 123456.7800 123456.7800",
                         "2.0000 1.0000 9.0000 9.0000 81.0000"}));
  EXPECT_TRUE(components.messageBox.Calls().empty());
  EXPECT_TRUE(components.errorLog.Reports().empty());
}

TEST_F(DetailGridTest, LoadSaveReloadKeepsEveryCentInEachRegion) {
  for (const QString& region : {QStringLiteral("en_NZ"), QStringLiteral("pt_BR"), QStringLiteral("es_UY")}) {
    SCOPED_TRACE(region.toStdString());
    vb::ScopedRegional regional(region);
    if (session.EmpArray.size() == 1) Staff(false);
    Wage(QStringLiteral("DELETE FROM PaymentDetails"));
    Wage(QStringLiteral("INSERT INTO PaymentDetails VALUES (1, 1, 37.5, 28.85, 1081.88)"));
    Wage(QStringLiteral("INSERT INTO PaymentDetails VALUES (1, 2, 0.25, 1234567.89, 308641.97)"));
    const QStringList before = StoredLines(*this, session.WageDB);
    LoadPaymentGrid(session, c);
    SaveWageXArray(session, QStringLiteral("PaymentDetails"));
    EXPECT_EQ(StoredLines(*this, session.WageDB), before);
    LoadPaymentGrid(session, c);
    SaveWageXArray(session, QStringLiteral("PaymentDetails"));
    EXPECT_EQ(StoredLines(*this, session.WageDB), before);
  }
  EXPECT_TRUE(components.messageBox.Calls().empty());
}

// A trigger of the test's own that refuses the third line written for a pay.
void RefuseThirdInsert(const QString& path, const char* table) {
  sqlite3* raw = nullptr;
  ASSERT_EQ(sqlite3_open(path.toUtf8().constData(), &raw), SQLITE_OK);
  const QByteArray sql = QByteArray("CREATE TRIGGER refuse_third BEFORE INSERT ON ") + table +
                         " WHEN (SELECT count(*) FROM " + table + ") >= 2 BEGIN SELECT RAISE(ABORT, 'line refused'); END;";
  char* message = nullptr;
  EXPECT_EQ(sqlite3_exec(raw, sql.constData(), nullptr, nullptr, &message), SQLITE_OK) << (message ? message : "");
  sqlite3_free(message);
  sqlite3_close(raw);
}

TEST_F(DetailGridTest, FailedSaveKeepsTheOldLinesAndTellsTheUserOnce) {
  Staff(false);
  Wage(QStringLiteral("INSERT INTO PaymentDetails VALUES (1, 1, 40, 29, 1160)"));
  LoadPaymentGrid(session, c);
  for (int r = 1; r <= 2; ++r) {
    session.WageXArray.Insert(1, r);
    session.WageXArray.SetValue(r, 1, vb::Variant(2));
    session.WageXArray.SetValue(r, 4, vb::Variant(QStringLiteral("$10.00")));
  }
  const QStringList before = StoredLines(*this, session.WageDB);
  RefuseThirdInsert(wagebook::test::WagePath(temp), "PaymentDetails");
  components.messageBox.Answer(suite::kAnswerOk);
  SaveWageXArray(session, QStringLiteral("PaymentDetails"));

  EXPECT_EQ(StoredLines(*this, session.WageDB), before);
  ASSERT_EQ(components.messageBox.Calls().size(), 1u);
  const auto& box = components.messageBox.Calls().front();
  ASSERT_EQ(components.errorLog.Reports().size(), 1u);
  EXPECT_EQ(box.prompt, "The pay lines could not be saved. Nothing was changed.\r\n\r\n" +
                            components.errorLog.Reports().front().description);
  EXPECT_FALSE(components.errorLog.Reports().front().description.isEmpty());
  EXPECT_EQ(box.buttons, 0);
  EXPECT_EQ(box.title, "Korimo");
  EXPECT_EQ(box.heading, "An Error has Occurred");
  EXPECT_EQ(box.style, 6);
  EXPECT_TRUE(components.errorLog.Reports().front().sourceAndProcedure.endsWith("SaveWageXArray"));
  // No transaction is left open: the next write of the session goes through.
  EXPECT_EQ(dao::DBEngine().Workspaces(0).TransactionLevel(), 0);
}

// ---- recalculation ----

struct RowCase {
  const char* name;
  std::vector<vb::Variant> row;  // columns 0 .. last
  std::int16_t col;
  const char* typed;
  QStringList expected;  // columns 2 .. last, as the cells hold them after the edit
};

vb::Variant T(const char* text) { return vb::Variant(QString::fromUtf8(text)); }

TEST_F(DetailGridTest, PaymentRowByEditedColumn) {
  Staff(false);
  LoadPaymentGrid(session, c);  // the items' defaults
  const RowCase cases[] = {
      {"amount below one unit and rate", {1, 1, T("0.50"), T("0.40"), T("$0.20")}, 4, "20", {"20.00", "$1.00", "$20.00"}},
      {"amount below one unit", {1, 1, T("0.50"), T("25.00"), T("$12.50")}, 4, "20", {"0.80", "$25.00", "$20.00"}},
      {"amount on units", {1, 1, T("40.00"), T("25.00"), T("$1,000.00")}, 4, "1100", {"40.00", "$27.50", "$1,100.00"}},
      {"salaried units", {1, 3, T("0.00"), T("0.00"), T("$1,000.00")}, 2, "40", {"40.00", "$25.00", "$1,000.00"}},
      {"salaried rate", {1, 3, T("40.00"), T("25.00"), T("$1,000.00")}, 3, "20", {"50.00", "$20.00", "$1,000.00"}},
      {"hourly units", {1, 1, T("40.00"), T("25.00"), T("$1,000.00")}, 2, "38", {"38.00", "$25.00", "$950.00"}},
      {"hourly rate", {1, 1, T("40.00"), T("25.00"), T("$1,000.00")}, 3, "26.5", {"40.00", "$26.50", "$1,060.00"}},
      {"item chosen: pay rate times multiplier", {1, 2, T("2.00"), T("1.00"), T("$2.00")}, 1, "2", {"2.00", "$43.50", "$87.00"}},
      {"no number reads as 0", {1, 1, T("lots"), T("25.00"), vb::Variant::Null()}, 3, "25", {"0.00", "$25.00", "$0.00"}},
      {"other column rewrites formats", {1, 1, vb::Variant(40.0f), vb::Variant(Cur(25)), vb::Variant(Cur(1000))}, 0, "1",
       {"40.00", "$25.00", "$1,000.00"}},
      {"money keeps its cents", {1, 1, T("1.00"), T("1.00"), T("$1.00")}, 4, "123456.78",
       {"1.00", "$123,456.78", "$123,456.78"}},
  };
  for (const RowCase& k : cases) {
    GridRow(k.row);
    RecalcPaymentRow(session, *c.tgrdwages, k.col, QString::fromUtf8(k.typed));
    EXPECT_EQ(Row(0, 5).mid(2), k.expected) << k.name;
    EXPECT_FALSE(c.tgrdwages->DataChanged()) << k.name;  // committed into the array
  }
}

TEST_F(DetailGridTest, AllowanceRowByEditedColumn) {
  Staff(false);
  LoadTaxableGrid(session, *c.tgrdwages, session.DetailGridWidth);
  const RowCase cases[] = {
      {"amount with a rate", {1, 2, T("0.00"), T("0.50"), T("$0.00")}, 4, "10", {"20.00", "0.50", "$10.00"}},
      {"amount without rate", {1, 2, T("0.00"), T("0.00"), T("$0.00")}, 4, "7", {"7.00", "1.00", "$7.00"}},
      {"amount on calculated on", {1, 2, T("40.00"), T("0.50"), T("$20.00")}, 4, "30", {"40.00", "0.75", "$30.00"}},
      {"calculated on", {1, 2, T("10.00"), T("0.50"), T("$5.00")}, 2, "12", {"12.00", "0.50", "$6.00"}},
      {"rate in cents", {1, 2, T("10.00"), T("0.50"), T("$5.00")}, 3, "0.555", {"10.00", "0.56", "$5.60"}},
      {"item chosen", {1, 2, T("10.00"), T("3.00"), T("$30.00")}, 1, "2", {"10.00", "0.50", "$5.00"}},
  };
  for (const RowCase& k : cases) {
    GridRow(k.row);
    RecalcAllowanceRow(session, *c.tgrdwages, k.col, QString::fromUtf8(k.typed));
    EXPECT_EQ(Row(0, 5).mid(2), k.expected) << k.name;
  }
}

TEST_F(DetailGridTest, DeductionRowByEditedColumn) {
  Staff(false);
  const RowCase cases[] = {
      {"percentage", {1, 8, T("$1,000.00"), T("0.00"), T("$0.00")}, 3, "3", {"$1,000.00", "3.00", "$30.00"}},
      {"amount on calculated on", {1, 8, T("$1,000.00"), T("3.00"), T("$30.00")}, 4, "45", {"$1,000.00", "4.50", "$45.00"}},
      {"amount on nothing", {1, 8, T("$0.00"), T("0.00"), T("$0.00")}, 4, "12.34", {"$12.34", "100.00", "$12.34"}},
      {"amount on a percentage", {1, 8, T("$0.00"), T("4.00"), T("$0.00")}, 4, "20", {"$500.00", "4.00", "$20.00"}},
      {"calculated on", {1, 8, T("$0.00"), T("4.00"), T("$0.00")}, 2, "250", {"$250.00", "4.00", "$10.00"}},
      {"item changes no amount", {1, 8, vb::Variant(Cur(1000)), vb::Variant(3.0f), vb::Variant(Cur(99))}, 1, "10",
       {"$1,000.00", "3.00", "$99.00"}},
  };
  for (const RowCase& k : cases) {
    GridRow(k.row);
    RecalcDeductionRow(session, *c.tgrdwages, k.col, QString::fromUtf8(k.typed), Cur(1000));
    EXPECT_EQ(Row(0, 5).mid(2), k.expected) << k.name;
  }
}

TEST_F(DetailGridTest, ContributionRowRecomputesItsEsct) {
  Staff(true);  // weekly: 52.14 pays a year
  const struct {
    RowCase edit;
    double taxable;
  } cases[] = {
      {{"KiwiSaver amount", {1, 1, T("$0.00"), T("0.00"), T("$0.00"), T("$0.00")}, 5, "12.99", {"$12.99", "100.00", "$2.10", "$12.99"}}, 1000},
      {{"no taxable pay: lowest band", {1, 1, T("$0.00"), T("0.00"), T("$0.00"), T("$0.00")}, 5, "30", {"$30.00", "100.00", "$3.15", "$30.00"}}, 0},
      {{"ESCT typed is undone", {1, 3, T("$1,000.00"), T("3.00"), T("$5.25"), T("$30.00")}, 4, "99", {"$1,000.00", "3.00", "$5.25", "$30.00"}}, 1000},
      {{"percentage", {1, 3, T("$1,000.00"), T("0.00"), T("$0.00"), T("$0.00")}, 3, "3", {"$1,000.00", "3.00", "$5.25", "$30.00"}}, 1000},
      {{"not KiwiSaver", {1, 8, T("$1,000.00"), T("2.00"), T("$9.00"), T("$20.00")}, 0, "1", {"$1,000.00", "2.00", "$0.00", "$20.00"}}, 1000},
  };
  for (const auto& k : cases) {
    GridRow(k.edit.row);
    RecalcContributionRow(session, *c.tgrdwages, k.edit.col, QString::fromUtf8(k.edit.typed), Cur(k.taxable));
    EXPECT_EQ(Row(0, 6).mid(2), k.edit.expected) << k.edit.name;
  }
}

}  // namespace

namespace {

// An amount with a part of a cent shows as the currency format rounds it (halves away from
// zero) in the detail grid and on the payslip, under either decimal mark.
TEST_F(DetailGridTest, AnAmountWithAPartOfACentShowsAsTheCurrencyFormatRoundsIt) {
  Staff(true);
  Wage(QStringLiteral("INSERT INTO ContributionDetails VALUES (1, 7, 1305, 3.5, 5.25, 45.675)"));
  const struct {
    const char* region;
    const char* cell;
    const char* slip;
  } cases[] = {{"en_NZ", "$45.68", "45.68"}, {"de_DE", "45,68 €", "45,68"}};
  for (const auto& k : cases) {
    SCOPED_TRACE(k.region);
    vb::ScopedRegional regional{QString::fromLatin1(k.region)};
    EXPECT_EQ(vb::Format(vb::Variant(Cur(45.675)), "Currency"), QString::fromUtf8(k.cell));
    LoadContributionGrid(session, c);
    EXPECT_EQ(c.tgrdwages->CellText(0, 5), QString::fromUtf8(k.cell));
    // A member's payslip takes the tax credit of the pay date shown, as the region shows it.
    c.lblPayDate->SetCaption(vb::Format(vb::Variant(vb::DateSerial(2026, 11, 27)), QStringLiteral("Short Date")));
    LoadPaySlipGrid(session, c);
    const int last = session.WageXArray.UpperBound(1);
    EXPECT_EQ(c.tgrdwages->CellText(last, 0), "    KiwiSaver Employer 3.5%");
    EXPECT_EQ(c.tgrdwages->CellText(last, 3), QString::fromUtf8(k.slip));
  }
}

}  // namespace
