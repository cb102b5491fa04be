/*
 * Tests for the employee list that FillEmployeeArray builds from the farm database's address rows
 * and the wage database's employee rows. Each test seeds both temporary databases through the
 * fixture helpers Address and Employee. It then calls FillEmployeeArray on the session opened in
 * SetUp and checks the 1-based EmpArray through Listed and Entry, the combo filled from it, or the
 * text CheckEmployeeTable returns. ScopedComponents records error reports and message boxes so
 * that failure paths can be counted. One test compares the SQLite plan of the address query with
 * that of a whole-row query, showing that both read rows in the same order.
 */
#include "wagebook/core/modEmployees.h"

#include "WageFixture.h"

#include "wagebook/core/modMain.h"

#include "platform/dao/Dao.h"
#include "platform/dao/ScopedClose.h"
#include "platform/forms/Controls.h"
#include "platform/forms/Form.h"
#include "platform/forms/Lists.h"
#include "platform/suite/testing/ScopedComponents.h"
#include "tests/support/ErrorBoxes.h"
#include "platform/jet/JetSql.h"
#include "platform/vb/DateTime.h"

#include <QFile>

#include <sqlite3.h>

#include <optional>

namespace wagebook {
namespace {

using test::FarmPath;
using test::Exec;
using test::WagePath;

// Turns an optional text into a Jet literal. "Gore" becomes 'Gore' and std::nullopt becomes Null.
// An empty string becomes '', which the tests treat as a value distinct from Null.
QString Lit(const std::optional<QString>& text) { return text ? "'" + *text + "'" : QStringLiteral("Null"); }

class EmployeesTest : public korimo::test::TempFolderTest {
 protected:
  // Every Employee row refers to EmployeeTypeID 901 and TaxTypeID 901, so those two rows exist
  // before any test inserts employees. The record test reads back their EmployeeType, UnitOfPay
  // and Taxname as Shepherd, Hour and Main.
  void SetUp() override {
    test::BuildSkeletons(temp);
    Exec(WagePath(temp), "INSERT INTO EmployeeAwardType (EmployeeTypeID, EmployeeType, UnitOfPay) VALUES (901, 'Shepherd', 'Hour')");
    Exec(WagePath(temp), "INSERT INTO TaxTypes (TaxTypeID, Taxname) VALUES (901, 'Main')");
    // Opened only after the skeleton files exist; OpenWageDatabase throws when the wage file is
    // missing.
    OpenWageDatabase(session);
  }
  // Paired with SetUp, so each test ends with the session's wage database closed.
  void TearDown() override { CloseWageDatabase(session); }

  // Inserts one farm Addresses row. wageFlag becomes the Jet literal True or False, and each
  // optional part goes through Lit, so std::nullopt stores Null.
  void Address(int id, bool wageFlag, std::optional<QString> street, std::optional<QString> city,
               std::optional<QString> first, std::optional<QString> last) {
    Exec(FarmPath(temp), QStringLiteral("INSERT INTO Addresses (AddressID, WageFlag, BusAddress1, BusCity, ContactFirstName, "
                                       "ContactLastName) VALUES (%1, %2, %3, %4, %5, %6)")
                            .arg(id)
                            .arg(wageFlag ? "True" : "False", Lit(street), Lit(city), Lit(first), Lit(last)));
  }
  // addressId, hired and finished are raw SQL fragments. Callers can therefore pass Null, an
  // AddressID with no row such as 9, or Jet date literals such as #03/04/2019#.
  void Employee(int id, const QString& addressId, const QString& hired = "#03/04/2019#",
                const QString& finished = "Null") {
    Exec(WagePath(temp), QStringLiteral("INSERT INTO Employees (EmployeeID, AddressID, EmployeeTypeID, TaxTypeID, DateHired, "
                                       "DateFinished) VALUES (%1, %2, 901, 901, %3, %4)")
                            .arg(id)
                            .arg(addressId, hired, finished));
  }
  // Walks slots 1 to EmpCount, because slot 0 of EmpArray is not an employee (three employees give
  // a size of 4). Returns the ids as text in list order.
  QStringList Listed() const {
    QStringList ids;
    for (int i = 1; i <= session.EmpCount(); ++i) ids << QString::number(session.EmpArray[i].EmployeeID);
    return ids;
  }
  // Linear search by EmployeeID. The pointer refers into EmpArray and returns nullptr when no
  // listed employee has that id.
  const EmployeeRec* Entry(int employeeId) const {
    for (int i = 1; i <= session.EmpCount(); ++i)
      if (session.EmpArray[i].EmployeeID == employeeId) return &session.EmpArray[i];
    return nullptr;
  }

  WageSession session;
};

// Each case gets an address and an employee with the same id, so Entry(id) finds that case's
// record after one fill.
TEST_F(EmployeesTest, AddressAndNamesAreComposedFromThePartsThatHaveValues) {
  const struct {
    std::optional<QString> street, city, first, last;
    // The expected strings show where each separator comes from. ", " goes before the city only
    // when the city has a value. ", " goes before the first name only when it has a value. " "
    // goes before the last name only when it has a value. An empty text counts as a value, so {"",
    // "Gore"} gives ", Gore".
    QString address, listName, fullName;
  } cases[] = {
      {"12 Main Road", "Gore", "John", "Smith", "12 Main Road, Gore", "Smith, John", "John Smith"},
      {std::nullopt, "Gore", std::nullopt, "Smith", ", Gore", "Smith", " Smith"},
      {"12 Main Road", std::nullopt, "John", std::nullopt, "12 Main Road", ", John", "John"},
      {"", "Gore", "", "Smith", ", Gore", "Smith, ", " Smith"},  // an empty text still adds its separator
      {"12 Main Road", "", "John", "", "12 Main Road, ", ", John", "John "},
  };
  int id = 0;
  for (const auto& c : cases) {
    ++id;
    Address(id, true, c.street, c.city, c.first, c.last);
    Employee(id, QString::number(id));
  }
  // The fill's return value is the number of employees listed, here one per case.
  ASSERT_EQ(FillEmployeeArray(session), id);
  id = 0;
  for (const auto& c : cases) {
    const EmployeeRec* e = Entry(++id);
    ASSERT_NE(e, nullptr) << id;
    EXPECT_EQ(e->Address, c.address) << id;
    EXPECT_EQ(e->ListName, c.listName) << id;
    EXPECT_EQ(e->FullName, c.fullName) << id;
  }
}

TEST_F(EmployeesTest, ListFollowsTheAddressRowsThenTheEmployeeRows) {
  Address(1, true, "A street", "A", "Ann", "A");
  Address(2, true, "B street", "B", "Bob", "B");
  Employee(1, "2");  // b1
  Employee(2, "1");  // a1
  Employee(3, "1");  // a second row on the same address: both listed
  EXPECT_EQ(FillEmployeeArray(session), 3);
  // Address 1 is read first, so employees 2 and 3 on it come before employee 1 on address 2.
  // Within one address they keep the order of the employee rows.
  EXPECT_EQ(Listed(), QStringList({"2", "3", "1"}));
  // One more slot than the three employees, because slot 0 is unused.
  EXPECT_EQ(session.EmpArray.size(), 4u);
}

// The address query names the five columns the list takes; SQLite reads them with the plan it
// takes for whole rows (the file's indexes as shipped), so the rows come in the same order.
TEST_F(EmployeesTest, AddressQueryTakesTheListedColumnsInTheOrderOfWholeRows) {
  // The reference query takes every column of the same flagged rows, so its row order is what the
  // narrower EmployeeAddressSQL is compared against.
  const QString wholeRows = QStringLiteral("SELECT Addresses.* FROM Addresses WHERE WageFlag = True");
  // Not in key order: row order and AddressID order differ.
  for (const int id : {7, 3, 9, 1, 5}) Address(id, id != 9, "Street", "Town", "First", QStringLiteral("Last %1").arg(id));

  // The ids are inserted out of key order and 9 is unflagged, so four rows qualify. Their read
  // order therefore shows whether either query sorts by AddressID.
  dao::Database farm = dao::DBEngine().OpenDatabase(FarmPath(temp));
  dao::Recordset narrow;
  dao::Recordset whole;
  // Closes both recordsets and the database when the scope ends, including when an ASSERT returns
  // early.
  dao::ScopedClose closing(whole, narrow, farm);
  narrow = farm.OpenRecordset(EmployeeAddressSQL(), dao::dbOpenSnapshot, dao::dbReadOnly);
  whole = farm.OpenRecordset(wholeRows, dao::dbOpenSnapshot, dao::dbReadOnly);
  QStringList columns;
  // The narrow query's own column names are the expected list and also choose which fields are
  // compared from the whole rows.
  for (int i = 0; i < narrow.Fields().Count(); ++i) columns << narrow.Fields(i).Name();
  EXPECT_EQ(columns.join(u','), "AddressID,BusAddress1,BusCity,ContactFirstName,ContactLastName");
  QStringList narrowRows;
  QStringList wholeRowsRead;
  for (; !narrow.EOF_(); narrow.MoveNext()) {
    QStringList row;
    // vb::CStr turns each value into text, so that a row becomes one comparable string such as
    // "3,Street,Town,First,Last 3".
    for (const QString& column : columns) row << vb::CStr(narrow.Fields(column).Value());
    narrowRows << row.join(u',');
  }
  for (; !whole.EOF_(); whole.MoveNext()) {
    QStringList row;
    for (const QString& column : columns) row << vb::CStr(whole.Fields(column).Value());
    wholeRowsRead << row.join(u',');
  }
  EXPECT_EQ(narrowRows.size(), 4);
  // Joining with '|' makes the comparison cover both the row values and their order.
  EXPECT_EQ(narrowRows.join(u'|'), wholeRowsRead.join(u'|'));

  // The plans, with the catalogue of the file as shipped.
  class FarmCatalog : public dao::jet::CatalogView {
   public:
    explicit FarmCatalog(const dao::Database& db) {
      table_.name = QStringLiteral("Addresses");
      const dao::TableDef def = db.TableDefs(table_.name);
      for (int i = 0; i < def.Fields().Count(); ++i) {
        const dao::Field f = def.Fields(i);
        table_.fields.push_back({f.Name(), f.Type(), f.Size(), f.Attributes(), false});
      }
    }
    // The name match ignores case. Any other table name gives nullptr.
    const dao::jet::CatalogTable* FindTable(const QString& name) const override {
      return name.compare(table_.name, Qt::CaseInsensitive) == 0 ? &table_ : nullptr;
    }

   private:
    dao::jet::CatalogTable table_;
  };
  const FarmCatalog catalog(farm);
  sqlite3* db = nullptr;
  // Opened read-only straight through SQLite, beside the DAO connection, to ask for query plans.
  ASSERT_EQ(sqlite3_open_v2(QFile::encodeName(FarmPath(temp)).constData(), &db, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
  // Registers the Jet functions that translated SQL may call before any statement is prepared on
  // this handle.
  dao::jet::RegisterFunctions(db);
  // Translates the Jet SQL with the catalogue and prepares it under EXPLAIN QUERY PLAN. It binds
  // the literals the translation pulled out and collects the detail text of column 3 for each plan
  // row. If preparing fails, the SQLite error message is returned as the only step, so the
  // equality checks fail with readable text.
  const auto planOf = [db, &catalog](const QString& jetSql) {
    const dao::jet::Translation t = dao::jet::Translate(jetSql, catalog);
    sqlite3_stmt* stmt = nullptr;
    QStringList steps;
    if (sqlite3_prepare_v2(db, ("EXPLAIN QUERY PLAN " + t.sql).toUtf8().constData(), -1, &stmt, nullptr) != SQLITE_OK)
      return QStringList{QString::fromUtf8(sqlite3_errmsg(db))};
    dao::jet::BindStatementLiterals(stmt, t.literals);
    while (sqlite3_step(stmt) == SQLITE_ROW) steps << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 3)));
    sqlite3_finalize(stmt);
    return steps;
  };
  const QString plan = planOf(EmployeeAddressSQL()).join(u'|');
  EXPECT_EQ(plan, planOf(wholeRows).join(u'|'));
  // A plain scan with no index step, shared by both queries, which is why the two row orders
  // match.
  EXPECT_EQ(plan, "SCAN Addresses");
  sqlite3_close(db);
}

TEST_F(EmployeesTest, OnlyCurrentHiredEmployeesShownInTheWageBookAreListed) {
  Address(1, true, "x", "y", "a", "b");
  Address(2, false, "x", "y", "a", "b");
  Employee(1, "2");                                        // address not shown in the wage book
  Employee(2, "1", "#03/04/2019#", "#01/01/2020#");        // finished
  Employee(3, "1", "Null");                                // never hired
  Employee(4, "1", "#12/30/1899#");                        // hired on the zero date
  Employee(5, "1", "#03/04/2019#", "#12/30/1899#");        // the zero date is no finishing date
  Employee(6, "Null");                                     // no address at all
  Employee(7, "9");                                        // an address that does not exist
  // Employees 1 to 4, 6 and 7 each fail one condition. Employee 5 shows that a DateFinished on the
  // zero date counts as no finishing date. Employee 4 shows that a DateHired on that same date
  // counts as never hired.
  EXPECT_EQ(FillEmployeeArray(session), 1);
  EXPECT_EQ(Listed(), QStringList({"5"}));
}

TEST_F(EmployeesTest, EveryFieldOfTheRecordIsFilledAndNullsKeepTheFreshValues) {
  Address(1, true, "x", "y", "a", "b");
  Exec(WagePath(temp), "INSERT INTO Employees (EmployeeID, AddressID, EmployeeTypeID, TaxTypeID, PayIntervalID, Birthdate, "
                      "IRDNumber, PayRate, YearlyTotal, DateHired, TaxCode, KiwiSaverStartDate, KiwiSaverEnrolID, "
                      "KiwiSaverEnrolled, KiwiSaverEmployerRateID, ExcludeIR348) VALUES (7, 1, 901, 901, 4, #05/06/1990#, "
                      "'111-222-301', 29.5, 61360, #03/04/2019#, 'M SL', #03/04/2019#, 2, True, 7, True)");
  ASSERT_EQ(FillEmployeeArray(session), 1);
  // Slot 1 holds the only listed employee.
  const EmployeeRec& e = session.EmpArray[1];
  EXPECT_EQ(e.EmployeeID, 7);
  EXPECT_EQ(e.AddressID, 1);
  EXPECT_EQ(e.Birthdate, vb::DateSerial(1990, 5, 6));
  EXPECT_EQ(e.EmployeeTypeID, 901);
  EXPECT_EQ(e.DateHired, vb::DateSerial(2019, 3, 4));
  // DateFinished was not in the insert, so it keeps the default-constructed date.
  EXPECT_EQ(e.DateFinished, vb::Date{});
  // Currency keeps four decimal places in its raw value: 29.5 gives 295000 and 61360 gives
  // 613600000.
  EXPECT_EQ(e.PayRate, vb::Currency::FromRaw(295000));
  EXPECT_EQ(e.YearlyTotal, vb::Currency::FromRaw(613600000));
  EXPECT_EQ(e.PayIntervalID, 4);
  EXPECT_EQ(e.TaxTypeID, 901);
  EXPECT_EQ(e.IRDNumber, "111-222-301");
  EXPECT_EQ(e.EmployeeType, "Shepherd");
  EXPECT_EQ(e.UnitOfPay, "Hour");
  EXPECT_EQ(e.TaxName, "Main");
  EXPECT_EQ(e.TaxCode, "M SL");
  EXPECT_TRUE(e.KiwiSaverEnrolled);
  EXPECT_EQ(e.KiwiSaverEnrolID, 2);
  EXPECT_EQ(e.KiwiSaverStartDate, vb::DateSerial(2019, 3, 4));
  EXPECT_EQ(e.KiwiSaverEmployerRateID, 7);
  EXPECT_TRUE(e.ExcludeIR348);
}

// Each listed employee takes the fields of his own row, a row left out (no address) before him or
// not, and a Null leaves the fresh value whatever the row before held.
TEST_F(EmployeesTest, EachEmployeeTakesTheFieldsOfHisOwnRow) {
  Address(1, true, "x", "y", "a", "b");
  Address(2, true, "x", "y", "c", "d");
  // Each row is given as SQL fragments, so that Null can appear in any column.
  const struct {
    int id;
    const char* addressID;
    const char* taxCode;    // SQL: a text or Null
    const char* payRate;
    const char* enrolled;
    const char* birthdate;
  } rows[] = {
      {11, "Null", "'ND'", "99", "True", "#01/02/1980#"},  // left out: no address
      {12, "2", "'M'", "20.5", "True", "#05/06/1990#"},
      {13, "1", "Null", "Null", "Null", "Null"},
      {14, "2", "'S SL'", "31", "False", "#07/08/1970#"},
  };
  for (const auto& r : rows) {
    Exec(WagePath(temp), QStringLiteral("INSERT INTO Employees (EmployeeID, AddressID, EmployeeTypeID, TaxTypeID, DateHired, "
                                       "TaxCode, PayRate, KiwiSaverEnrolled, Birthdate) VALUES (%1, %2, 901, 901, "
                                       "#03/04/2019#, %3, %4, %5, %6)")
                            .arg(r.id)
                            .arg(QString::fromLatin1(r.addressID), QString::fromLatin1(r.taxCode),
                                 QString::fromLatin1(r.payRate), QString::fromLatin1(r.enrolled),
                                 QString::fromLatin1(r.birthdate)));
  }
  ASSERT_EQ(FillEmployeeArray(session), 3);
  // Employee 13 on address 1 comes first, and 12 and 14 follow on address 2. Employee 11 was
  // inserted first but has no address.
  EXPECT_EQ(Listed(), QStringList({"13", "12", "14"}));
  // Employee 13 follows employee 12 in the list but shows the fresh values "", 0, false and an
  // empty date instead of 12's. Pay rates are Currency raw values, so 20.5 is 205000.
  const struct {
    int id;
    int addressID;
    QString taxCode, listName;
    qint64 payRate;
    bool enrolled;
    vb::Date birthdate;
  } expected[] = {
      {12, 2, "M", "d, c", 205000, true, vb::DateSerial(1990, 5, 6)},
      {13, 1, "", "b, a", 0, false, vb::Date{}},
      {14, 2, "S SL", "d, c", 310000, false, vb::DateSerial(1970, 7, 8)},
  };
  for (const auto& x : expected) {
    SCOPED_TRACE(x.id);
    const EmployeeRec* e = Entry(x.id);
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->AddressID, x.addressID);
    EXPECT_EQ(e->TaxCode, x.taxCode);
    EXPECT_EQ(e->ListName, x.listName);
    EXPECT_EQ(e->PayRate, vb::Currency::FromRaw(x.payRate));
    EXPECT_EQ(e->KiwiSaverEnrolled, x.enrolled);
    EXPECT_EQ(e->Birthdate, x.birthdate);
    EXPECT_EQ(e->EmployeeType, "Shepherd");
  }
}

TEST_F(EmployeesTest, AnUnreadableFarmDatabaseGivesNoneAndOneReport) {
  Address(1, true, "x", "y", "a", "b");
  Employee(1, "1");
  ASSERT_TRUE(QFile::remove(FarmPath(temp)));
  // After the farm file is removed, a file of plain text is written under public/data, so opening
  // it fails with an unrecognised format.
  temp.WriteFile("public/data/Farm32.mdb", "not a database");
  suite::ScopedComponents components;
  // The recorded message box is given its OK answer before the error box is raised.
  components.messageBox.Answer(suite::kAnswerOk);
  // The failure yields zero employees, one error log entry named after FillEmployeeArray, and one
  // error box.
  EXPECT_EQ(FillEmployeeArray(session), 0);
  EXPECT_EQ(session.EmpCount(), 0);
  ASSERT_EQ(components.errorLog.Reports().size(), 1u);
  EXPECT_TRUE(components.errorLog.Reports()[0].sourceAndProcedure.endsWith("FillEmployeeArray"));
  ASSERT_EQ(components.messageBox.Calls().size(), 1u);
  EXPECT_TRUE(
      korimo::test::IsErrorBox(components.messageBox.Calls()[0], "Unrecognized database format", "FillEmployeeArray"));
}

TEST_F(EmployeesTest, ComboHoldsTheListWithEmployeeIdsAndSelectsTheFirst) {
  Address(1, true, "x", "y", "Ann", "Able");
  Address(2, true, "x", "y", "Bob", "Baker");
  Employee(11, "2");
  Employee(12, "1");
  FillEmployeeArray(session);
  forms::Form window;
  const WageControls c = BuildWageControls(&window);
  int clicks = 0;
  QObject::connect(c.cboEmployee, &forms::ComboBox::Click, [&] { ++clicks; });
  FillEmployeeCombo(session, c);
  ASSERT_EQ(c.cboEmployee->ListCount(), 2);
  // Employee 12's address sorts first. Each item shows the ListName, and ItemData carries the
  // EmployeeID.
  EXPECT_EQ(c.cboEmployee->List(0), "Able, Ann");
  EXPECT_EQ(c.cboEmployee->ItemData(0), 12);
  EXPECT_EQ(c.cboEmployee->List(1), "Baker, Bob");
  EXPECT_EQ(c.cboEmployee->ItemData(1), 11);
  EXPECT_EQ(c.cboEmployee->ListIndex(), 0);
  // Selecting the first item raises exactly one Click.
  EXPECT_EQ(clicks, 1);

  // No employee: the combo is left empty and nothing is selected.
  Exec(WagePath(temp), "DELETE FROM Employees");
  // The array is refilled empty before the combo is filled again.
  EXPECT_EQ(FillEmployeeArray(session), 0);
  FillEmployeeCombo(session, c);
  EXPECT_EQ(c.cboEmployee->ListCount(), 0);
  // Nothing is selected on an empty list, so no further Click is raised.
  EXPECT_EQ(clicks, 1);
}

// Uses the employee fixture's SetUp and TearDown under a separate suite name.
class CheckEmployeeTableTest : public EmployeesTest {};

TEST_F(CheckEmployeeTableTest, ExplainsWhyNobodyCanBeListed) {
  // The first line is the same in each failing case. The second line depends on whether no
  // employee qualifies at all, or whether the employees are only missing a flagged address. An
  // empty result means there is nothing to explain.
  EXPECT_EQ(CheckEmployeeTable(),
            "Tick the 'Show in Rovevudo' box and enter at least the hired date\r\n"
            "No employees who have been hired and are still working");
  Address(1, false, "x", "y", "a", "b");
  Employee(1, "1");
  EXPECT_EQ(CheckEmployeeTable(),
            "Tick the 'Show in Rovevudo' box and enter at least the hired date\r\n"
            "There are no current employees in the Address Book");
  Exec(FarmPath(temp), "UPDATE Addresses SET WageFlag = True");
  EXPECT_EQ(CheckEmployeeTable(), "");
}

// An employee row with a Null AddressID does not count, even when a flagged address exists.
TEST_F(CheckEmployeeTableTest, RowsWithoutAnAddressAreLeftOut) {
  Address(1, true, "x", "y", "a", "b");
  Employee(1, "Null");
  EXPECT_EQ(CheckEmployeeTable(),
            "Tick the 'Show in Rovevudo' box and enter at least the hired date\r\n"
            "There are no current employees in the Address Book");
  Employee(2, "1");
  EXPECT_EQ(CheckEmployeeTable(), "");
}

TEST_F(CheckEmployeeTableTest, AFailureIsReportedAndNeverLooksLikeSuccess) {
  Address(1, true, "x", "y", "a", "b");
  Employee(1, "1");
  CloseWageDatabase(session);
  ASSERT_TRUE(QFile::remove(FarmPath(temp)));
  suite::ScopedComponents components;
  const QString result = CheckEmployeeTable();
  ASSERT_EQ(components.errorLog.Reports().size(), 1u);
  EXPECT_TRUE(components.errorLog.Reports()[0].sourceAndProcedure.endsWith(" CheckEmployeeTable"));
  EXPECT_TRUE(result.startsWith("The employee list could not be checked\r\n")) << result.toStdString();
  // The fixed heading is followed by more text, so a failure never returns the empty string that
  // means every check passed.
  EXPECT_GT(result.size(), QString("The employee list could not be checked\r\n").size());
}

}  // namespace
}  // namespace wagebook
