// The pay items assigned to an occupation, on a wage file built from its definition: the lists'
// queries, the rows written anew from a list in its order, the standard hours an item keeps, a
// list the rows hold already not written again, a failed write leaving the previous rows, and the
// rows of one occupation and kind deleted.
#include "settings/core/OccupationItems.h"
#include "settings/core/tests/SettingsFixture.h"

#include "CommonCode/PayItemKinds.h"

#include "platform/vb/Conversions.h"
#include "platform/vb/VbError.h"

#include <functional>
#include <initializer_list>

namespace settings::test {
namespace {

class OccupationItemsTest : public SettingsTest {
 protected:
  void SetUp() override {
    SettingsTest::SetUp();
    mkdata::BuildDatabase(Definition(QStringLiteral("Wage32.mdb")), WagePath());
    wage = dao::DBEngine().OpenDatabase(WagePath());
    for (const char* table : {"PaymentTypes", "TaxAllowTypes", "NonTaxAllowTypes", "PaymentNames", "TaxAllowName",
                              "NonTaxAllowName", "EmployeeAwardType"})
      Wage(QStringLiteral("DELETE FROM [%1]").arg(QLatin1String(table)));
    for (const char* row : {"(1, 'Shearer', 'Head')", "(2, 'Milker', 'Hour')"})
      Wage(QStringLiteral("INSERT INTO EmployeeAwardType (EmployeeTypeID, EmployeeType, UnitOfPay) VALUES ") +
           QLatin1String(row));
    for (const char* row : {"(1, 'Ordinary', 1, False)", "(2, 'Overtime', 1.5, False)", "(3, 'Holiday', 1, False)",
                            "(4, 'Bonus', 1, True)"})
      Wage(QStringLiteral("INSERT INTO PaymentNames (PaymentNameID, PayUnitname, Calculation, Salary) VALUES ") +
           QLatin1String(row));
    for (const char* row : {"(1, 'Dog', 5)", "(2, 'Tools', 3)"})
      Wage(QStringLiteral("INSERT INTO TaxAllowName (TaxNameID, taxAllowancename, taxallowrate) VALUES ") +
           QLatin1String(row));
    // The milker's own payment, which no write for the shearer touches.
    Wage("INSERT INTO PaymentTypes (EmployeeTypeID, PaymentNameID, Standardhours, [Order]) VALUES (2, 1, 38, 0)");
  }
  void TearDown() override {
    wage.Close();
    SettingsTest::TearDown();
  }
  QString WagePath() const { return DataFolder(temp) + QStringLiteral("/Wage32.mdb"); }
  void Wage(const QString& sql) { wage.Execute(sql, dao::dbFailOnError); }
  QStringList WageRows(const QString& sql) { return korimo::test::Rows(wage, sql); }
  // An occupation's payments as "name:position:hours", in their order.
  QStringList Payments(int occupation) {
    return WageRows(QStringLiteral("SELECT PaymentNames.PayUnitname & ':' & PaymentTypes.[Order] & ':' & "
                                   "IIf(IsNull(Standardhours), 'null', Standardhours) FROM PaymentTypes INNER JOIN "
                                   "PaymentNames ON PaymentNames.PaymentNameID = PaymentTypes.PaymentNameID WHERE "
                                   "PaymentTypes.EmployeeTypeID = %1 ORDER BY PaymentTypes.[Order]")
                        .arg(occupation));
  }
  // A list's keys as its grid array holds them (column 0 the key).
  static grid::XArray Items(const QStringList& keys) {
    grid::XArray items;
    items.ReDim(0, static_cast<int>(keys.size()) - 1, 0, 1);
    for (int i = 0; i < keys.size(); ++i) items.SetValue(i, 0, vb::Variant(keys[i]));
    return items;
  }
  void PlantTrigger(const char* trigger) {
    wage.Close();
    PlantInFile(WagePath(), trigger);
    wage = dao::DBEngine().OpenDatabase(WagePath());
  }

  dao::Database wage;
};

TEST_F(OccupationItemsTest, TheListIsWrittenInItsOrderAndAKeyThatIsNoNumberAboveZeroTakesNoPosition) {
  WriteSelections(wage, 0, 1, Items({"4", "", "1", "abc", "0", "-2", "3"}));
  EXPECT_EQ(Payments(1), (QStringList{"Bonus:0:null", "Ordinary:1:null", "Holiday:2:null"}));
  EXPECT_EQ(Payments(2), QStringList{"Ordinary:0:38.0"});

  WriteSelections(wage, 1, 1, Items({"2", "1"}));
  EXPECT_EQ(WageRows("SELECT TaxNameID & ':' & Orderinlist FROM TaxAllowTypes WHERE EmployeeTypeID = 1 ORDER BY "
                     "Orderinlist"),
            (QStringList{"2:0", "1:1"}));

  // An empty list leaves the occupation no rows of the kind.
  WriteSelections(wage, 0, 1, Items({""}));
  EXPECT_TRUE(Payments(1).isEmpty());
  EXPECT_EQ(Payments(2), QStringList{"Ordinary:0:38.0"});
}

TEST_F(OccupationItemsTest, StandardHoursStayWithTheirPaymentsAndANewAssignmentGetsTheDefault) {
  WriteSelections(wage, 0, 1, Items({"4", "3"}));
  Wage("UPDATE PaymentTypes SET Standardhours = 40 WHERE EmployeeTypeID = 1 AND PaymentNameID = 4");
  Wage("UPDATE PaymentTypes SET Standardhours = 0 WHERE EmployeeTypeID = 1 AND PaymentNameID = 3");
  WriteSelections(wage, 0, 1, Items({"3", "4", "1"}));
  EXPECT_EQ(Payments(1), (QStringList{"Holiday:0:0.0", "Bonus:1:40.0", "Ordinary:2:null"}));

  // Removed, written and added again: a new assignment.
  WriteSelections(wage, 0, 1, Items({"3"}));
  WriteSelections(wage, 0, 1, Items({"3", "4"}));
  EXPECT_EQ(Payments(1), (QStringList{"Holiday:0:0.0", "Bonus:1:null"}));
}

// The window saves the list it shows when it unloads, changed or not: rows that hold it already,
// in its order, are not written again (a file refusing every delete shows it).
TEST_F(OccupationItemsTest, AListTheRowsHoldAlreadyIsNotWrittenAgain) {
  WriteSelections(wage, 0, 1, Items({"4", "1"}));
  PlantTrigger("CREATE TRIGGER keep_payments BEFORE DELETE ON PaymentTypes BEGIN SELECT RAISE(ABORT, 'kept'); END;");
  EXPECT_NO_THROW(WriteSelections(wage, 0, 1, Items({"4", "", "1"})));
  EXPECT_THROW(WriteSelections(wage, 0, 1, Items({"1", "4"})), vb::VbError);
  EXPECT_EQ(Payments(1), (QStringList{"Bonus:0:null", "Ordinary:1:null"}));
}

TEST_F(OccupationItemsTest, AFailedWriteLeavesThePreviousRows) {
  WriteSelections(wage, 0, 1, Items({"4", "3", "1"}));
  Wage("UPDATE PaymentTypes SET Standardhours = 40 WHERE EmployeeTypeID = 1 AND PaymentNameID = 4");
  // The database refuses the second row of the next write.
  PlantTrigger(
      "CREATE TRIGGER refuse_second BEFORE INSERT ON PaymentTypes WHEN NEW.\"Order\" = 1 "
      "BEGIN SELECT RAISE(ABORT, 'refused'); END;");
  EXPECT_THROW(WriteSelections(wage, 0, 1, Items({"1", "2", "4"})), vb::VbError);
  EXPECT_EQ(Payments(1), (QStringList{"Bonus:0:40.0", "Holiday:1:null", "Ordinary:2:null"}));
  EXPECT_EQ(Payments(2), QStringList{"Ordinary:0:38.0"});
}

TEST_F(OccupationItemsTest, DeleteAllRemovesOnlyTheOccupationsRowsOfTheKind) {
  WriteSelections(wage, 0, 1, Items({"4", "1"}));
  WriteSelections(wage, 1, 1, Items({"1"}));
  DeleteAll(wage, 0, 1);
  EXPECT_TRUE(Payments(1).isEmpty());
  EXPECT_EQ(Payments(2), QStringList{"Ordinary:0:38.0"});
  EXPECT_EQ(WageRows("SELECT Count(*) FROM TaxAllowTypes WHERE EmployeeTypeID = 1"), QStringList{"1"});
}

// The lists' queries read the occupation's items of the kind in their order, and every item of
// the kind by name; a kind outside 0-2 raises 9.
TEST_F(OccupationItemsTest, TheListsQueriesReadTheAssignedItemsInTheirOrderAndEveryItemByName) {
  WriteSelections(wage, 0, 1, Items({"4", "1"}));
  WriteSelections(wage, 1, 1, Items({"2"}));
  const struct {
    int tab;
    int columns;
    QStringList selected;
    QStringList master;
  } cases[] = {{0,
                4,
                {"4|Bonus|1|True|0", "1|Ordinary|1|False|1"},
                {"4|Bonus|1|True", "3|Holiday|1|False", "1|Ordinary|1|False", "2|Overtime|1.5|False"}},
               {1, 3, {"2|Tools|3|0"}, {"1|Dog|5", "2|Tools|3"}},
               {2, 3, {}, {}}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.tab);
    EXPECT_NO_THROW(PayItemKindOf(c.tab));
    const OccupationLists lists = OccupationListSQL(c.tab, 1);
    EXPECT_EQ(lists.columns, c.columns);
    EXPECT_EQ(WageRows(lists.selected), c.selected);
    EXPECT_EQ(WageRows(lists.master), c.master);
  }
  // The window hands its tab straight on: a kind outside 0-2 raises 9 and writes nothing.
  const QStringList before = Payments(1);
  for (const int tab : {-1, 3}) {
    for (const auto& use : std::initializer_list<std::function<void()>>{
             [&] { PayItemKindOf(tab); }, [&] { WriteSelections(wage, tab, 1, Items({"3"})); }}) {
      try {
        use();
        ADD_FAILURE() << tab << " taken";
      } catch (const vb::VbError& e) {
        EXPECT_EQ(e.Number(), vb::kErrSubscriptOutOfRange) << tab;
      }
    }
  }
  EXPECT_EQ(Payments(1), before);
}

}  // namespace
}  // namespace settings::test
