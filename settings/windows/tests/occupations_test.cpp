// The occupations tab: the pay items assigned to an occupation, their order and its save.
#include "settings/windows/tests/WagesFixture.h"

#include "CommonCode/Messages.h"
#include "platform/forms/Controls.h"
#include "platform/vb/Conversions.h"

#include <QFontMetrics>
#include <QHeaderView>

#include <sqlite3.h>

namespace settings::test {
namespace {

class OccupationsTest : public WagesTest {
 protected:
  void SetUp() override {
    WagesTest::SetUp();
    // Empties the name tables, the per-occupation tables and the occupations, so each test adds
    // only what it uses.
    for (const char* table : {"PaymentTypes", "TaxAllowTypes", "NonTaxAllowTypes", "PaymentNames", "TaxAllowName",
                              "NonTaxAllowName", "EmployeeAwardType"})
      Wage(QStringLiteral("DELETE FROM ") + QString::fromLatin1(table));
  }
  // Shearer (Head) and four payments, shown on the occupations tab.
  WagesPage& OpenShearer() {
    // One occupation, which the combo shows as its type followed by its unit in brackets.
    Insert("INSERT INTO EmployeeAwardType (EmployeeType, UnitOfPay) VALUES ('Shearer', 'Head')");
    Insert("INSERT INTO PaymentNames (PayUnitname, Calculation, Salary) VALUES ('Ordinary', 1, 0), "
           "('Overtime', 1.5, 0), ('Holiday', 1, 0), ('Bonus', 1, 0)");
    Insert("INSERT INTO TaxAllowName (taxAllowancename, taxallowrate) VALUES ('Dog', 5)");
    // Kept for the queries that read this occupation's stored rows.
    shearer = vb::CLng(WageValue("SELECT EmployeeTypeID FROM EmployeeAwardType"));
    return ShowOccupations();
  }
  WagesPage& ShowOccupations() {
    WagesPage& page = OpenWages();
    // Tab 1 of tab_wage holds the occupations.
    page.tab_wage->SetCurrTab(1);
    QApplication::processEvents();
    return page;
  }
  // The occupation's stored payments by name, in their order, with "name:order".
  QStringList StoredPayments() const {
    // Joins each stored payment row to its name. For example, Bonus at order 0 reads "Bonus:0".
    // Only payment rows of the shearer are read, not allowances.
    return WageColumn(QStringLiteral("SELECT PaymentNames.PayUnitname & ':' & PaymentTypes.[Order] FROM PaymentTypes "
                                     "INNER JOIN PaymentNames ON PaymentNames.PaymentNameID = PaymentTypes.PaymentNameID "
                                     "WHERE PaymentTypes.EmployeeTypeID = %1 ORDER BY PaymentTypes.[Order]")
                          .arg(shearer));
  }
  // Column 1 holds the names. Column 0 is the hidden key.
  static QStringList Names(grid::TDBGrid* grid) { return GridColumn(grid, 1); }
  void Click(WagesPage& page, int button) {
    // As these tests use com_Set, index 0 adds all, 1 adds, 2 moves up, 4 removes, and 5 removes
    // all.
    page.com_Set[static_cast<std::size_t>(button)]->Click();
    // Processing events lets grid updates and saves finish before the next check.
    QApplication::processEvents();
  }

  std::int32_t shearer = 0;
};

TEST_F(OccupationsTest, AssignedPaymentsAreStoredInTheirNewOrderWhenTheKindChanges) {
  WagesPage& page = OpenShearer();
  ASSERT_EQ(page.com_award->ListCount(), 1);
  EXPECT_EQ(page.com_award->List(0), "Shearer (Head)");
  EXPECT_EQ(page.mOccupationID, shearer);
  EXPECT_EQ(page.lbl_mess[0]->Caption(), "Pay rates for Shearer (Head)");
  EXPECT_EQ(page.lbl_master->Caption(), "Pay rates");
  // The master list shows the payments not yet assigned, in name order.
  EXPECT_EQ(Names(page.tgrd_master), QStringList({"Bonus", "Holiday", "Ordinary", "Overtime"}));

  // Each add takes the master list's current row, its first. So three adds take Bonus, Holiday and
  // Ordinary, leaving Overtime.
  for (int i = 0; i < 3; ++i) Click(page, 1);
  EXPECT_EQ(Names(page.tgrd_selected), QStringList({"Bonus", "Holiday", "Ordinary"}));
  EXPECT_EQ(Names(page.tgrd_master), QStringList({"Overtime"}));
  EXPECT_EQ(StoredPayments(), QStringList({"Bonus:0", "Holiday:1", "Ordinary:2"})) << "an add is saved at once";

  // Ordinary, in the third row, moved up twice reaches the top.
  page.tgrd_selected->SetRow(2);
  Click(page, 2);
  Click(page, 2);
  EXPECT_EQ(Names(page.tgrd_selected), QStringList({"Ordinary", "Bonus", "Holiday"}));
  EXPECT_EQ(page.tgrd_selected->Row(), 0) << "the moved item stays current";
  EXPECT_EQ(StoredPayments(), QStringList({"Bonus:0", "Holiday:1", "Ordinary:2"})) << "a move waits for the save";

  // Changing the kind on vsit_settings saves the pending order before the lists are refilled,
  // giving Ordinary:0, Bonus:1, Holiday:2.
  page.vsit_settings->SetCurrTab(1);
  QApplication::processEvents();
  EXPECT_EQ(StoredPayments(), QStringList({"Ordinary:0", "Bonus:1", "Holiday:2"}));
  EXPECT_EQ(page.lbl_mess[0]->Caption(), "Taxable allowances for Shearer (Head)");
  // The master list now holds the taxable allowances.
  EXPECT_EQ(Names(page.tgrd_master), QStringList({"Dog"}));
  EXPECT_TRUE(Reports().empty()) << ReportsText().toStdString();
}

TEST_F(OccupationsTest, EveryShownHeadingAndNameFitsItsColumn) {
  WagesPage& page = OpenShearer();
  Click(page, 1);
  for (grid::TDBGrid* list : {page.tgrd_selected, page.tgrd_master}) {
    // Header captions are measured with the header's font, and cell text with the grid's own font.
    const QFontMetrics head = list->horizontalHeader()->fontMetrics();
    EXPECT_EQ(list->columnWidth(0), 0) << "the key stays hidden";
    // Columns 1 to 3 are the shown ones, and each must be at least as wide as its caption.
    for (int col = 1; col < 4; ++col)
      EXPECT_GE(list->columnWidth(col), head.horizontalAdvance(list->Columns(col).Caption())) << col;
    for (int row = 0; row < list->RowCount(); ++row)
      EXPECT_GE(list->columnWidth(1), list->fontMetrics().horizontalAdvance(list->CellText(row, 1)));
  }
  // The longest kind's caption shows whole beside the master list's.
  page.vsit_settings->SetCurrTab(2);
  QApplication::processEvents();
  forms::Label* caption = page.lbl_mess[0];
  ASSERT_EQ(caption->Caption(), "Non taxable allowances for Shearer (Head)");
  EXPECT_GE(caption->width(), caption->fontMetrics().horizontalAdvance(caption->Caption()));
  EXPECT_LT(caption->geometry().right(), page.lbl_master->x());
}

TEST_F(OccupationsTest, EditListOpensTheSheetOfTheShownKindAndListsWhatItChanged) {
  WagesPage& page = OpenShearer();
  Click(page, 1);  // Bonus assigned
  struct Case {
    int tab;
    const char* sheet;
    const char* edit;  // what the user does in the sheet
    QStringList selected;
    QStringList master;
  };
  const Case cases[] = {
      {0,
       "Payments",
       "UPDATE PaymentNames SET PayUnitname = 'Bonus pay' WHERE PayUnitname = 'Bonus'; "
       "INSERT INTO PaymentNames (PayUnitname, Calculation, Salary) VALUES ('Camp', 1, 0)",
       {"Bonus pay"},
       {"Camp", "Holiday", "Ordinary", "Overtime"}},
      {1,
       "Taxable Allowances",
       "INSERT INTO TaxAllowName (taxAllowancename, taxallowrate) VALUES ('Boots', 2)",
       {},
       {"Boots", "Dog"}},
      {2,
       "Nontaxable Allowances",
       "INSERT INTO NonTaxAllowName (NonTaxallowname, NonTaxRate) VALUES ('Meals', 12)",
       {},
       {"Meals"}},
  };
  for (const Case& c : cases) {
    page.vsit_settings->SetCurrTab(c.tab);
    QApplication::processEvents();
    // Cleared on each pass so SheetCaptions reports only the sheet this click opened.
    gridEditors.starts.clear();
    // onStart runs when the sheet starts and stands in for the user's edits, made directly in the
    // wage database.
    gridEditors.onStart = [this, &c](editors::GridDataModule&, const editors::testing::RecordedStart&) {
      for (const QString& statement : QString::fromLatin1(c.edit).split(QStringLiteral("; "))) Wage(statement);
    };
    page.cmd_EditAward->Click();
    QApplication::processEvents();
    // The renamed Bonus appears under its new name, and new names join the master list. This shows
    // both lists are reloaded after the sheet closes.
    EXPECT_EQ(SheetCaptions(), QStringList({QString::fromLatin1(c.sheet)})) << c.tab;
    EXPECT_EQ(Names(page.tgrd_selected), c.selected) << c.tab;
    EXPECT_EQ(Names(page.tgrd_master), c.master) << c.tab;
  }
  EXPECT_TRUE(Reports().empty()) << ReportsText().toStdString();
}

TEST_F(OccupationsTest, EditOccupationsRefillsTheComboAndTheOldOccupationsListIsSavedFirst) {
  WagesPage& page = OpenShearer();
  Click(page, 1);
  Click(page, 1);
  page.tgrd_selected->SetRow(1);
  Click(page, 2);  // Holiday, Bonus: not yet stored
  // The sheet adds Cook, which sorts before Shearer in the combo.
  gridEditors.onStart = [this](editors::GridDataModule&, const editors::testing::RecordedStart&) {
    Insert("INSERT INTO EmployeeAwardType (EmployeeType, UnitOfPay) VALUES ('Cook', 'Day')");
  };
  page.cmd_Award->Click();
  QApplication::processEvents();
  EXPECT_EQ(SheetCaptions(), QStringList({"Occupations"}));
  EXPECT_EQ(page.com_award->List(0), "Cook (Day)");
  EXPECT_EQ(page.com_award->List(1), "Shearer (Head)");
  // The combo keeps its position, which now names the new occupation.
  EXPECT_EQ(page.com_award->ListIndex(), 0);
  EXPECT_NE(page.mOccupationID, shearer);
  EXPECT_EQ(page.lbl_mess[0]->Caption(), "Pay rates for Cook (Day)");
  // The old occupation's unsaved order was written before the combo was refilled.
  EXPECT_EQ(StoredPayments(), QStringList({"Holiday:0", "Bonus:1"}));
  // Cook has no assigned payments yet.
  EXPECT_TRUE(Names(page.tgrd_selected).isEmpty());
  EXPECT_TRUE(Reports().empty()) << ReportsText().toStdString();
}

TEST_F(OccupationsTest, AnEditorThatCannotBeMadeIsReportedByStartdataAndTheWindowGoesOn) {
  WagesPage& page = OpenShearer();
  // Makes every grid editor fail to start, so each of the two buttons produces a report.
  gridEditors.unavailable = true;
  page.cmd_Award->Click();
  page.cmd_EditAward->Click();
  QApplication::processEvents();
  ASSERT_EQ(Reports().size(), 2u) << ReportsText().toStdString();
  for (const auto& report : Reports()) {
    // Both reports carry number 91 and come from startdata.
    EXPECT_EQ(report.number, 91);
    EXPECT_EQ(report.sourceAndProcedure.section(' ', -1), "frm_setup.startdata");
  }
  // The combo is unchanged, and the window carries on.
  EXPECT_EQ(page.com_award->List(0), "Shearer (Head)");
}

TEST_F(OccupationsTest, RemoveAllAndAddAllWriteAtOnce) {
  WagesPage& page = OpenShearer();
  Click(page, 1);
  Click(page, 1);
  // Remove all writes at once and leaves no stored row.
  Click(page, 5);
  EXPECT_TRUE(StoredPayments().isEmpty());
  EXPECT_TRUE(Names(page.tgrd_selected).isEmpty());
  EXPECT_EQ(Names(page.tgrd_master), QStringList({"Bonus", "Holiday", "Ordinary", "Overtime"}));

  // Add all likewise writes all four at once, in name order.
  Click(page, 0);
  EXPECT_EQ(StoredPayments(), QStringList({"Bonus:0", "Holiday:1", "Ordinary:2", "Overtime:3"}));
  EXPECT_EQ(Names(page.tgrd_selected), QStringList({"Bonus", "Holiday", "Ordinary", "Overtime"}));
  EXPECT_TRUE(Names(page.tgrd_master).isEmpty());
  EXPECT_TRUE(Reports().empty()) << ReportsText().toStdString();
}

TEST_F(OccupationsTest, ARemovalReachesTheTableAtTheNextSave) {
  WagesPage& page = OpenShearer();
  Click(page, 1);
  Click(page, 1);
  page.tgrd_selected->SetRow(0);
  // Removing Bonus changes the lists but not the table. The following SaveSelections then
  // renumbers Holiday to order 0.
  Click(page, 4);
  EXPECT_EQ(Names(page.tgrd_selected), QStringList({"Holiday"}));
  EXPECT_EQ(Names(page.tgrd_master), QStringList({"Bonus", "Ordinary", "Overtime"}));
  EXPECT_EQ(StoredPayments(), QStringList({"Bonus:0", "Holiday:1"}));
  page.SaveSelections(0, shearer);
  EXPECT_EQ(StoredPayments(), QStringList({"Holiday:0"}));
}

TEST_F(OccupationsTest, AfterARemovalTheItemBelowIsCurrentAtTheEndTheOneAbove) {
  struct Case {
    int removed;
    QStringList left;
    const char* current;  // "" for no current row
  };
  const Case cases[] = {
      {1, {"Bonus", "Ordinary"}, "Ordinary"},
      {0, {"Holiday", "Ordinary"}, "Holiday"},
      {2, {"Bonus", "Holiday"}, "Holiday"},
  };
  WagesPage& page = OpenShearer();
  for (const Case& c : cases) {
    // Each case starts again from the same three assigned items.
    Click(page, 5);
    for (int i = 0; i < 3; ++i) Click(page, 1);
    ASSERT_EQ(Names(page.tgrd_selected), QStringList({"Bonus", "Holiday", "Ordinary"}));
    page.tgrd_selected->SetRow(c.removed);
    Click(page, 4);
    EXPECT_EQ(Names(page.tgrd_selected), c.left) << c.removed;
    // A current row exists after each of these removals.
    ASSERT_FALSE(page.tgrd_selected->Bookmark().IsNull()) << c.removed;
    EXPECT_EQ(page.tgrd_selected->CellText(page.tgrd_selected->Row(), 1), c.current) << c.removed;
    // Overtime plus the removed item are back in the master list.
    EXPECT_EQ(Names(page.tgrd_master).size(), 2) << c.removed;
  }
  EXPECT_TRUE(Reports().empty()) << ReportsText().toStdString();
}

TEST_F(OccupationsTest, RemovingTheLastItemLeavesNoCurrentRowAndAnEmptyListRemovesNothing) {
  WagesPage& page = OpenShearer();
  Click(page, 1);
  // Bonus is the only item, so removing it leaves nothing current.
  Click(page, 4);
  EXPECT_TRUE(Names(page.tgrd_selected).isEmpty());
  EXPECT_TRUE(page.tgrd_selected->Bookmark().IsNull());
  EXPECT_EQ(page.gSelectedItems->Count(1), 0);
  EXPECT_EQ(Names(page.tgrd_master), QStringList({"Bonus", "Holiday", "Ordinary", "Overtime"}));
  // A second removal on the empty list changes nothing and shows no box, unlike a move.
  Click(page, 4);
  EXPECT_TRUE(Names(page.tgrd_selected).isEmpty());
  EXPECT_EQ(Names(page.tgrd_master).size(), 4);
  EXPECT_TRUE(Boxes().empty());
  EXPECT_TRUE(Reports().empty()) << ReportsText().toStdString();
  // Saving then deletes all of the occupation's rows.
  page.SaveSelections(0, shearer);
  EXPECT_TRUE(StoredPayments().isEmpty());
}

TEST_F(OccupationsTest, ARowWithoutAKeyIsNotWrittenAndTakesNoPosition) {
  WagesPage& page = OpenShearer();
  for (int i = 0; i < 3; ++i) Click(page, 1);
  // Blanks one key in the selection array. The save skips that row, Holiday's, and Ordinary takes
  // order 1, so the orders stay contiguous.
  page.gSelectedItems->SetValue(1, 0, QString());
  page.SaveSelections(0, shearer);
  EXPECT_EQ(StoredPayments(), QStringList({"Bonus:0", "Ordinary:1"}));
}

TEST_F(OccupationsTest, MovingInAnEmptyListAsksForASelection) {
  WagesPage& page = OpenShearer();
  // A move with nothing selected shows a box and changes nothing.
  Click(page, 2);
  ASSERT_EQ(Boxes().size(), 1u);
  EXPECT_EQ(Boxes()[0].prompt, "Invalid selection");
  EXPECT_EQ(Boxes()[0].heading, "Action Required");
  EXPECT_EQ(Boxes()[0].buttons, 0);
  EXPECT_EQ(Boxes()[0].style, 6);
  EXPECT_EQ(Boxes()[0].title, "Kowhai Downs Station");
}

TEST_F(OccupationsTest, AFailedSaveLeavesTheOccupationsRowsAsTheyWere) {
  WagesPage& page = OpenShearer();
  // Three adds, then moving Ordinary up once, leave the grid as Bonus, Ordinary, Holiday, which is
  // not yet saved.
  for (int i = 0; i < 3; ++i) Click(page, 1);
  page.tgrd_selected->SetRow(2);
  Click(page, 2);
  // The database refuses the second row of the next save.
  sqlite3* raw = nullptr;
  // Opens the file directly with SQLite to add a trigger that aborts any insert at order 1, so the
  // save fails on its second row.
  ASSERT_EQ(sqlite3_open(WagePath().toUtf8().constData(), &raw), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(raw,
                         "CREATE TRIGGER refuse_second BEFORE INSERT ON PaymentTypes WHEN NEW.\"Order\" = 1 "
                         "BEGIN SELECT RAISE(ABORT, 'refused'); END;",
                         nullptr, nullptr, nullptr),
            SQLITE_OK);
  sqlite3_close(raw);
  page.SaveSelections(0, shearer);
  // The stored rows are as they were before the save, so the save's deletions and insertions are
  // undone together.
  EXPECT_EQ(StoredPayments(), QStringList({"Bonus:0", "Holiday:1", "Ordinary:2"}));
  ASSERT_EQ(Reports().size(), 1u) << ReportsText().toStdString();
  // Exactly one report, from SaveSelections.
  EXPECT_EQ(Reports()[0].sourceAndProcedure.section(' ', -1), "SaveSelections");
}

TEST_F(OccupationsTest, WithoutOccupationsTheListButtonsAreOffAndNothingIsWritten) {
  Insert("INSERT INTO PaymentNames (PayUnitname, Calculation, Salary) VALUES ('Ordinary', 1, 0)");
  WagesPage& page = ShowOccupations();
  EXPECT_EQ(page.com_award->ListCount(), 0);
  // With no occupation in the combo, every list button is disabled.
  for (forms::CommandButton* button : page.com_Set) EXPECT_FALSE(button->Enabled());
  EXPECT_EQ(Names(page.tgrd_master), QStringList({"Ordinary"}));
  // Calling the routines directly with occupation 0, then switching kind, still writes nothing.
  page.AddToSelected(0, 0, page.tgrd_selected, 0, 1);
  page.SaveSelections(0, 0);
  page.vsit_settings->SetCurrTab(1);
  EXPECT_EQ(vb::CLng(WageValue("SELECT COUNT(*) FROM PaymentTypes")), 0);
}

TEST_F(OccupationsTest, StandardHoursStayWithTheirPaymentsAndANewAssignmentGetsTheDefault) {
  WagesPage& page = OpenShearer();
  Click(page, 1);
  Click(page, 1);
  // Gives Bonus 40 standard hours and Holiday 0 in their stored rows.
  Wage(QStringLiteral("UPDATE PaymentTypes SET Standardhours = 40 WHERE PaymentNameID = "
                      "(SELECT PaymentNameID FROM PaymentNames WHERE PayUnitname = 'Bonus')"));
  Wage(QStringLiteral("UPDATE PaymentTypes SET Standardhours = 0 WHERE PaymentNameID = "
                      "(SELECT PaymentNameID FROM PaymentNames WHERE PayUnitname = 'Holiday')"));
  const QString hours = QStringLiteral(
      "SELECT PaymentNames.PayUnitname & ':' & IIf(IsNull(Standardhours), 'null', Standardhours) FROM PaymentTypes "
      "INNER JOIN PaymentNames ON PaymentNames.PaymentNameID = PaymentTypes.PaymentNameID ORDER BY PaymentTypes.[Order]");
  page.tgrd_selected->SetRow(1);
  // Holiday is moved above Bonus. The save keeps each payment's hours with the payment, not with
  // its position.
  Click(page, 2);
  page.SaveSelections(0, shearer);
  EXPECT_EQ(WageColumn(hours), QStringList({"Holiday:0.0", "Bonus:40.0"}));

  // Removed, saved and added again: a new assignment.
  page.tgrd_selected->SetRow(1);
  Click(page, 4);
  page.SaveSelections(0, shearer);
  page.tgrd_master->SetRow(0);
  Click(page, 1);
  EXPECT_EQ(WageColumn(hours), QStringList({"Holiday:0.0", "Bonus:null"}));
}

}  // namespace
}  // namespace settings::test
