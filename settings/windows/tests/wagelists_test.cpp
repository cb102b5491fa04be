// The wage tax rates, deductions, contributions and ESCT bands of the wages page.
#include "settings/windows/bas_Deductions.h"
#include "settings/windows/tests/WagesFixture.h"

#include "CommonCode/Messages.h"
#include "platform/forms/Controls.h"
#include "platform/vb/Conversions.h"

#include <QFontMetrics>
#include <QHeaderView>

namespace settings::test {
namespace {

// Each test starts with empty lists, so only the rows it inserts are shown.
class WageListsTest : public WagesTest {
 protected:
  void SetUp() override {
    WagesTest::SetUp();
    EmptyLists();
  }
  // Returns a sorted copy, for lists whose grid order the test does not pin.
  QStringList Sorted(QStringList list) const {
    list.sort();
    return list;
  }
  // Expects exactly one message box and returns the last one shown.
  const suite::MessageBoxCall& OnlyBox() const {
    EXPECT_EQ(Boxes().size(), 1u);
    return Boxes().back();
  }
};

// Rows with CountryPhone 0 or 64 are listed and those with 61 are not. Tax rates run A, C, B: A's
// Null order comes before C's 1 and B's 2, and A's Null country still lists it. The '<Please
// Select>' contributions are left out, and every ESCT band is shown.
TEST_F(WageListsTest, ListsShowTheRowsOfEveryCountryAndOfTheLocalOne) {
  Insert("INSERT INTO DeductNames (Deductionname, CountryPhone) VALUES ('Everywhere', 0), ('Kiwi', 64), ('Aussie', 61)");
  Insert("INSERT INTO TaxTypes (Taxname, CountryPhone, [Order]) VALUES ('A', Null, Null), ('B', 0, 2), ('C', 64, 1), "
       "('D', 61, 1)");
  Insert("INSERT INTO ContributionNames (ContributionName, CountryPhone) VALUES ('<Please Select>', 0), "
       "('<Please Select>', 64), ('Employer KiwiSaver', 64), ('Staff fund', 0), ('Super AU', 61)");
  Insert("INSERT INTO ESCT (Salary, Rate) VALUES (18720, 0.105), (64200, 0.175)");
  WagesPage& page = OpenWages();
  // The page's ready flag must be set once the wages page is open.
  ASSERT_TRUE(session.gWageListsPageReady);
  EXPECT_EQ(Sorted(GridColumn(page.tgrd_deductions, 0)), QStringList({"Everywhere", "Kiwi"}));
  EXPECT_EQ(GridColumn(page.tgrd_taxrates, 0), QStringList({"A", "C", "B"}));
  EXPECT_EQ(Sorted(GridColumn(page.tgrd_Contributions, 0)), QStringList({"Employer KiwiSaver", "Staff fund"}));
  EXPECT_EQ(page.tgrd_ESCT->RowCount(), 2);
  // Column 4 has a different heading in each grid: Maximum % for deductions, Amount for
  // contributions.
  EXPECT_EQ(page.tgrd_deductions->Columns(4).Caption(), "Maximum %");
  EXPECT_EQ(page.tgrd_Contributions->Columns(4).Caption(), "Amount");
  EXPECT_EQ(page.tgrd_taxrates->Columns(0).Caption(), "Tax Rate");
  EXPECT_TRUE(Reports().empty()) << ReportsText().toStdString();
}

TEST_F(WageListsTest, NamesShowOnOneLineAndEveryButtonHoldsItsCaption) {
  Insert("INSERT INTO TaxTypes (Taxname, CountryPhone, [Order]) VALUES ('Schedular Payment @ 10.5%', 64, 1), "
         "('Main - M', 64, 2)");
  Insert("INSERT INTO DeductNames (Deductionname, CountryPhone) VALUES ('KiwiSaver Employer 3.5%', 0)");
  WagesPage& page = OpenWages();
  const QFontMetrics cells = page.tgrd_taxrates->fontMetrics();
  // The single tax-rate column fills the grid but for the scroll bar's room.
  EXPECT_GT(page.tgrd_taxrates->columnWidth(0), page.tgrd_taxrates->width() * 9 / 10);
  grid::TDBGrid* deductions = page.tgrd_deductions;
  // The name column fits the longest deduction name on one line, measured in the grid's own font.
  EXPECT_GT(deductions->columnWidth(0), cells.horizontalAdvance(QStringLiteral("KiwiSaver Employer 3.5%")));
  int total = 0;
  for (int col = 0; col < deductions->Columns().Count(); ++col) {
    total += deductions->columnWidth(col);
    // Each column is at least as wide as its header caption in the header's font.
    EXPECT_GE(deductions->columnWidth(col),
              deductions->horizontalHeader()->fontMetrics().horizontalAdvance(deductions->Columns(col).Caption()))
        << col;
  }
  // All the columns together must fit inside the grid's width.
  EXPECT_LT(total, deductions->width()) << "no column is pushed out of sight";

  // Each row of buttons: wide enough for its captions, side by side without overlapping.
  const std::vector<std::vector<forms::CommandButton*>> rows = {
      {page.cmd_Rate[0], page.cmd_Rate[1], page.cmd_Rate[2]},
      {page.cmd_AddDeduction, page.cmd_DelDeduction},
      {page.cmd_AddContribution, page.cmd_DelContribution},
      {page.LvBAddESCT, page.LvBDeleteESCT},
      {page.cmd_EditAward, page.cmd_Award}};
  for (const auto& row : rows) {
    for (std::size_t i = 0; i < row.size(); ++i) {
      // No button is narrower than its size hint, so its caption is not cut.
      EXPECT_GE(row[i]->width(), row[i]->sizeHint().width()) << row[i]->Caption().toStdString();
      if (i > 0) {
        // geometry().right() is the last pixel of the button to the left, so a larger x means the
        // two do not overlap.
        EXPECT_GT(row[i]->x(), row[i - 1]->geometry().right()) << row[i]->Caption().toStdString();
      }
    }
  }
  // The com_Set buttons sit between the selected and master grids, clear of both.
  for (forms::CommandButton* button : page.com_Set) {
    EXPECT_GE(button->width(), button->sizeHint().width()) << button->Caption().toStdString();
    EXPECT_GT(button->x(), page.tgrd_selected->geometry().right());
    EXPECT_LT(button->geometry().right(), page.tgrd_master->x());
  }
}

// Adding asks with a 30-character limit, stores the name as an every-country row with every number
// 0, and shows it; an empty answer adds no row.
TEST_F(WageListsTest, AddingADeductionAsksForItsNameAndStoresAnEveryCountryRow) {
  WagesPage& page = OpenWages();
  // Tab 1 holds the deductions grid and its buttons.
  page.tab_deductions->SetCurrTab(1);
  // The answer is queued before the click that shows the input box.
  components.inputBox.Answer(QStringLiteral("Union fees"));
  page.cmd_AddDeduction->Click();
  ASSERT_EQ(components.inputBox.Calls().size(), 1u);
  const suite::InputBoxCall& asked = components.inputBox.Calls()[0];
  EXPECT_EQ(asked.prompt, "Enter Deduction Name");
  EXPECT_EQ(asked.title, "Add Deduction");
  EXPECT_EQ(asked.maxLength, 30);
  EXPECT_EQ(vb::CLng(WageValue("SELECT COUNT(*) FROM DeductNames")), 1);
  // The & operator joins the fields with bars, so the whole row is compared as one string, e.g.
  // Union fees|0|0|0|0|0|0.
  EXPECT_EQ(WageColumn("SELECT Deductionname & '|' & CountryPhone & '|' & [Order] & '|' & Percentage & '|' & "
                       "LowerThreshold & '|' & UpperThreshold & '|' & MaxPercent FROM DeductNames"),
            QStringList({"Union fees|0|0|0|0|0|0"}));
  EXPECT_EQ(GridColumn(page.tgrd_deductions, 0), QStringList({"Union fees"}));

  components.inputBox.Answer(QString());
  page.cmd_AddDeduction->Click();
  EXPECT_EQ(vb::CLng(WageValue("SELECT COUNT(*) FROM DeductNames")), 1) << "an empty answer adds nothing";
  EXPECT_EQ(page.tgrd_deductions->RowCount(), 1);
  EXPECT_TRUE(Reports().empty()) << ReportsText().toStdString();
}

// A tax rate added to an empty list gets a 255-character limit and leaves CountryPhone and Order
// Null, which the IIf marks as null.
TEST_F(WageListsTest, TheFirstTaxRateOfAnEmptyListCanBeAdded) {
  WagesPage& page = OpenWages();
  components.inputBox.Answer(QStringLiteral("Secondary"));
  page.cmd_Rate[0]->Click();
  ASSERT_EQ(components.inputBox.Calls().size(), 1u);
  EXPECT_EQ(components.inputBox.Calls()[0].maxLength, 255);
  EXPECT_EQ(components.inputBox.Calls()[0].title, "Add Tax Rate");
  EXPECT_EQ(WageColumn("SELECT Taxname & '|' & IIf(IsNull(CountryPhone), 'null', 'set') & '|' & "
                       "IIf(IsNull([Order]), 'null', 'set') FROM TaxTypes"),
            QStringList({"Secondary|null|null"}));
  // Deleting and editing still need a current row.
  Wage("DELETE FROM TaxTypes");
  // After the refresh the data control has no current row, so Delete and Edit must do nothing: no
  // box and no grid editor.
  page.dat_taxrates->Refresh();
  page.cmd_Rate[1]->Click();
  page.cmd_Rate[2]->Click();
  EXPECT_TRUE(Boxes().empty());
  EXPECT_TRUE(gridEditors.starts.empty());
}

// The contribution is stored with CountryPhone 0, so it still passes the list's filter when
// Refresh reads the table again.
TEST_F(WageListsTest, ANewContributionStaysListedAfterTheListIsReadAgain) {
  WagesPage& page = OpenWages();
  page.tab_deductions->SetCurrTab(2);
  components.inputBox.Answer(QStringLiteral("Farm Super"));
  page.cmd_AddContribution->Click();
  EXPECT_EQ(components.inputBox.Calls().at(0).prompt, "Enter Contribution Name");
  EXPECT_EQ(WageColumn("SELECT ContributionName & '|' & CountryPhone & '|' & [Order] & '|' & Amount FROM "
                       "ContributionNames"),
            QStringList({"Farm Super|0|0|0"}));
  page.dat_Contributions->Refresh();
  EXPECT_EQ(GridColumn(page.tgrd_Contributions, 0), QStringList({"Farm Super"}));
}

// One delete: the list's rows, the row made current, the answers, and what the user is told.
struct DeleteCase {
  const char* name;
  const char* rows;      // INSERT of the list's rows
  const char* current;   // the row made current, by name
  // When set, a DeductionDetails row naming the current deduction is added before the page opens.
  bool inUse;            // a pay line refers to the row
  // When set, Development=Y is written under [DEBUG] before the page opens.
  bool development;
  // Message box answers, queued in this order before the delete is pressed.
  std::vector<int> answers;
  const char* prompt;    // "" when no box is shown
  const char* heading;
  int style;
  bool deleted;
  // Boxes expected when a prompt is given; InUse sets 2, a confirmation and then the refusal.
  std::size_t boxes = 1;
};

class DeleteTest : public WageListsTest, public ::testing::WithParamInterface<DeleteCase> {};

TEST_P(DeleteTest, RefusesOrConfirmsAsTheRowNeeds) {
  const DeleteCase& c = GetParam();
  const QString rows = QString::fromLatin1(c.rows);
  const bool taxRate = rows.contains(QLatin1String("TaxTypes"));
  Insert(rows);
  if (c.inUse)
    Wage(QStringLiteral("INSERT INTO DeductionDetails (WageID, DeductNameID) SELECT 1, DeductNameID FROM DeductNames "
                        "WHERE Deductionname = '%1'").arg(QString::fromLatin1(c.current)));
  if (c.development) Configure("[DEBUG]\r\nDevelopment=Y");
  WagesPage& page = OpenWages();
  // Queued before the click, so each box the delete shows takes the next answer.
  for (int answer : c.answers) components.messageBox.Answer(answer);
  forms::DataControl* data = taxRate ? page.dat_taxrates : page.dat_deductions;
  const QString nameField = taxRate ? QStringLiteral("Taxname") : QStringLiteral("Deductionname");
  // Moving the data control's recordset makes the named row current, the row the delete buttons
  // act on.
  data->Recordset().FindFirst(nameField + QStringLiteral(" = '") + QString::fromLatin1(c.current) + QStringLiteral("'"));
  ASSERT_FALSE(data->Recordset().NoMatch());
  if (taxRate) {
    page.cmd_Rate[1]->Click();
  } else {
    page.cmd_DelDeduction->Click();
  }
  // An empty prompt means the delete shows no box at all.
  if (QString::fromLatin1(c.prompt).isEmpty()) {
    EXPECT_TRUE(Boxes().empty());
  } else {
    ASSERT_EQ(Boxes().size(), c.boxes);
    const suite::MessageBoxCall& box = Boxes().back();
    EXPECT_EQ(box.prompt, QString::fromLatin1(c.prompt));
    EXPECT_EQ(box.heading, QString::fromLatin1(c.heading));
    EXPECT_EQ(box.style, c.style);
    EXPECT_EQ(box.title, "Kowhai Downs Station");
  }
  const QString table = taxRate ? QStringLiteral("TaxTypes") : QStringLiteral("DeductNames");
  // Counts rows still carrying the current name: 0 when deleted, 1 when kept.
  const int left = vb::CLng(WageValue(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2 = '%3'")
                                          .arg(table, nameField, QString::fromLatin1(c.current))));
  EXPECT_EQ(left, c.deleted ? 0 : 1);
  EXPECT_TRUE(Reports().empty()) << ReportsText().toStdString();
}

// InUse and Confirmed both ask first; the in-use one is refused after the Yes with a second box. A
// CountryPhone 64 deduction is refused without asking, and a lone deduction is neither asked about
// nor deleted. Rates with CountryPhone 64 or 0 get the same refusal unless Development=Y lets the
// user confirm; a Null-country rate goes only on Yes. The last argument names each case, e.g.
// Cases/DeleteTest.RefusesOrConfirmsAsTheRowNeeds/InUse.
INSTANTIATE_TEST_SUITE_P(
    Cases, DeleteTest,
    ::testing::Values(
        DeleteCase{"InUse", "INSERT INTO DeductNames (Deductionname, CountryPhone) VALUES ('Union fees', 0), ('Other', 0)",
                   "Union fees", true, false, {suite::kAnswerYes},
                   "Union fees can't be deleted as it is being used in a wage calculation", "Invalid Selection", 6,
                   false, 2},
        DeleteCase{"Confirmed", "INSERT INTO DeductNames (Deductionname, CountryPhone) VALUES ('Union fees', 0), ('Other', 0)",
                   "Union fees", false, false, {suite::kAnswerYes}, "Delete Union fees?", "Confirm Deduction Deletion", 9,
                   true},
        DeleteCase{"CountryDeduction",
                   "INSERT INTO DeductNames (Deductionname, CountryPhone) VALUES ('KiwiSaver', 64), ('Other', 0)",
                   "KiwiSaver", false, false, {}, "This Deduction is needed for Tax Reports", "Required Entry", 6, false},
        DeleteCase{"OnlyRow", "INSERT INTO DeductNames (Deductionname, CountryPhone) VALUES ('Union fees', 0)",
                   "Union fees", false, false, {}, "", "", 0, false},
        DeleteCase{"CountryRate", "INSERT INTO TaxTypes (Taxname, CountryPhone) VALUES ('M', 64), ('ND', Null)", "M",
                   false, false, {}, "New Zealand specific rate, not deletable", "Required Value", 6, false},
        DeleteCase{"EveryCountryRate", "INSERT INTO TaxTypes (Taxname, CountryPhone) VALUES ('M', 0), ('ND', Null)",
                   "M", false, false, {}, "New Zealand specific rate, not deletable", "Required Value", 6, false},
        DeleteCase{"DevelopmentRate", "INSERT INTO TaxTypes (Taxname, CountryPhone) VALUES ('M', 64), ('ND', Null)",
                   "M", false, true, {suite::kAnswerYes}, "Delete M?", "Confirm Tax Rate Deletion", 9, true},
        DeleteCase{"RateNotConfirmed", "INSERT INTO TaxTypes (Taxname, CountryPhone) VALUES ('M', Null), ('ND', Null)",
                   "M", false, false, {suite::kAnswerNo}, "Delete M?", "Confirm Tax Rate Deletion", 9, false}),
    [](const ::testing::TestParamInfo<DeleteCase>& info) { return std::string(info.param.name); });

// A TaxSteps row refers to M; after the Yes a second box says it is in use, and both rates remain.
TEST_F(WageListsTest, ARateInUseByTaxStepsIsRefusedByTheDatabase) {
  Insert("INSERT INTO TaxTypes (Taxname, CountryPhone) VALUES ('M', Null), ('ND', Null)");
  Wage("INSERT INTO TaxSteps (taxtypeID) SELECT TaxTypeID FROM TaxTypes WHERE Taxname = 'M'");
  WagesPage& page = OpenWages();
  components.messageBox.Answer(suite::kAnswerYes);
  page.dat_taxrates->Recordset().FindFirst(QStringLiteral("Taxname = 'M'"));
  page.cmd_Rate[1]->Click();
  ASSERT_EQ(Boxes().size(), 2u);
  EXPECT_EQ(Boxes()[1].prompt, "M can't be deleted as it is being used in a wage calculation");
  EXPECT_EQ(vb::CLng(WageValue("SELECT COUNT(*) FROM TaxTypes")), 2);
}

TEST_F(WageListsTest, EditRateOpensTheTaxStepsOfTheCurrentRate) {
  Insert("INSERT INTO TaxTypes (Taxname, CountryPhone) VALUES ('M', 64)");
  WagesPage& page = OpenWages();
  // The only rate's id, which the editor's SQL must filter on.
  const int id = vb::CLng(WageValue("SELECT TaxTypeID FROM TaxTypes"));
  page.cmd_Rate[2]->Click();
  // gridEditors records each grid editor started; Edit starts one for the current rate.
  ASSERT_EQ(gridEditors.starts.size(), 1u);
  EXPECT_EQ(gridEditors.starts[0].Caption, "Tax Steps for M");
  EXPECT_TRUE(gridEditors.starts[0].sql.contains(QStringLiteral("((TaxSteps.[taxtypeID])= %1))").arg(id)));
}

// The ESCT delete asks Yes or No; No keeps both bands, Yes removes one.
TEST_F(WageListsTest, AnEsctBandIsDeletedOnlyWhenConfirmed) {
  Insert("INSERT INTO ESCT (Salary, Rate) VALUES (18720, 0.105), (64200, 0.175)");
  WagesPage& page = OpenWages();
  page.tab_deductions->SetCurrTab(3);
  components.messageBox.Answer(suite::kAnswerNo);
  page.LvBDeleteESCT->Click();
  const suite::MessageBoxCall& box = OnlyBox();
  EXPECT_EQ(box.prompt, "Do you really want to change delete this ESCT Rate?");
  EXPECT_EQ(box.heading, "Please Confirm");
  EXPECT_EQ(box.buttons, vbYesNo);
  EXPECT_EQ(box.style, 9);
  EXPECT_EQ(vb::CLng(WageValue("SELECT COUNT(*) FROM ESCT")), 2);
  components.messageBox.Answer(suite::kAnswerYes);
  page.LvBDeleteESCT->Click();
  EXPECT_EQ(vb::CLng(WageValue("SELECT COUNT(*) FROM ESCT")), 1);
}

// Deleting row 1 of 4 (18,720) makes the next band current at row 1; deleting the last row, 2
// (93,720), makes the new last row, 1, current; deleting row 0 leaves 64,200 at row 0, and a final
// delete empties the grid.
TEST_F(WageListsTest, AfterAnEsctBandIsDeletedTheRowAfterItOrTheLastRowIsCurrent) {
  Insert("INSERT INTO ESCT (Salary, Rate) VALUES (0, 0.105), (18720, 0.175), (64200, 0.3), (93720, 0.33)");
  WagesPage& page = OpenWages();
  page.tab_deductions->SetCurrTab(3);
  QApplication::processEvents();
  grid::TDBGrid* bands = page.tgrd_ESCT;
  ASSERT_EQ(bands->RowCount(), 4);
  struct Case {
    int row;
    QStringList left;
    int current;
  };
  const Case cases[] = {
      {1, {"$0.00", "$64,200.00", "$93,720.00"}, 1},
      {2, {"$0.00", "$64,200.00"}, 1},
      {0, {"$64,200.00"}, 0},
  };
  for (const Case& c : cases) {
    bands->SetRow(c.row);
    components.messageBox.Answer(suite::kAnswerYes);
    page.LvBDeleteESCT->Click();
    QApplication::processEvents();
    EXPECT_EQ(GridColumn(bands, 0), c.left) << c.row;
    EXPECT_EQ(bands->Row(), c.current) << c.row;
    // The data control stands on the row the grid shows as current.
    EXPECT_EQ(page.dat_ESCT->Recordset().Bookmark(), bands->Bookmark().Get<QByteArray>()) << c.row;
  }
  EXPECT_EQ(WageColumn(QStringLiteral("SELECT Salary FROM ESCT")), QStringList({"64200"}));
  components.messageBox.Answer(suite::kAnswerYes);
  page.LvBDeleteESCT->Click();
  EXPECT_EQ(bands->RowCount(), 0);
  EXPECT_EQ(vb::CLng(WageValue("SELECT COUNT(*) FROM ESCT")), 0);
  EXPECT_TRUE(Reports().empty()) << ReportsText().toStdString();
}

// Add ESCT opens a new-row line; a salary typed there but not yet written is dropped by Delete,
// and no existing band is removed.
TEST_F(WageListsTest, AnEsctEntryNotYetWrittenIsDroppedAndNoBandDeleted) {
  Insert("INSERT INTO ESCT (Salary, Rate) VALUES (18720, 0.105)");
  WagesPage& page = OpenWages();
  page.tab_deductions->SetCurrTab(3);
  QApplication::processEvents();
  page.LvBAddESCT->Click();
  page.tgrd_ESCT->SetRow(1);  // the new-row line
  page.tgrd_ESCT->Columns(0).SetValue(vb::Variant(53500));
  ASSERT_TRUE(page.tgrd_ESCT->DataChanged());
  components.messageBox.Answer(suite::kAnswerYes);
  page.LvBDeleteESCT->Click();
  EXPECT_FALSE(page.tgrd_ESCT->DataChanged());
  // Update then has nothing pending, so only the 18720 band stays.
  page.tgrd_ESCT->Update();
  EXPECT_EQ(WageColumn(QStringLiteral("SELECT Salary FROM ESCT")), QStringList({"18720"}));
  EXPECT_TRUE(Reports().empty()) << ReportsText().toStdString();
}

// Opens the deductions tab over two rows: KiwiSaver with CountryPhone 64 at 3%, and Union fees for
// every country at 1%.
class GridCheckTest : public WageListsTest {
 protected:
  WagesPage& OpenDeductions() {
    Insert("INSERT INTO DeductNames (Deductionname, CountryPhone, Percentage) VALUES ('KiwiSaver', 64, 3), "
           "('Union fees', 0, 1)");
    WagesPage& page = OpenWages();
    page.tab_deductions->SetCurrTab(1);
    QApplication::processEvents();
    return page;
  }
  // The row index of a name in the first column, or -1 when it is not listed.
  int RowOf(grid::TDBGrid* grid, const QString& name) const { return GridColumn(grid, 0).indexOf(name); }
};

// 201 characters are refused with an Entry Too Long box; the cell keeps Union fees and nothing is
// pending.
TEST_F(GridCheckTest, ANameTooLongIsRefusedWithTheLengthMessage) {
  WagesPage& page = OpenDeductions();
  const int row = RowOf(page.tgrd_deductions, QStringLiteral("Union fees"));
  TypeInto(page.tgrd_deductions, row, 0, QString(201, QLatin1Char('x')));
  ASSERT_EQ(Boxes().size(), 1u);
  EXPECT_EQ(Boxes()[0].heading, "Entry Too Long");
  EXPECT_EQ(page.tgrd_deductions->CellText(row, 0), "Union fees");
  EXPECT_FALSE(page.tgrd_deductions->DataChanged());
}

TEST_F(GridCheckTest, AnEmptiedNameIsRefusedWithoutAMessage) {
  WagesPage& page = OpenDeductions();
  const int row = RowOf(page.tgrd_deductions, QStringLiteral("Union fees"));
  EmptyCell(page.tgrd_deductions, row, 0);
  EXPECT_TRUE(Boxes().empty());
  EXPECT_EQ(page.tgrd_deductions->CellText(row, 0), "Union fees");
  EXPECT_FALSE(page.tgrd_deductions->DataChanged());
}

// Neither a word nor a negative number is taken as a percentage, and Union fees stays at 1.
TEST_F(GridCheckTest, APercentageThatIsNoCountOrNegativeIsRefused) {
  for (const char* typed : {"abc", "-1"}) {
    SCOPED_TRACE(typed);
    // The second pass reuses the open window, so the rows are not inserted twice.
    WagesPage& page = window ? WagesPageOf(*window) : OpenDeductions();
    const int row = RowOf(page.tgrd_deductions, QStringLiteral("Union fees"));
    TypeInto(page.tgrd_deductions, row, 1, QString::fromLatin1(typed));
    EXPECT_TRUE(Boxes().empty());
    EXPECT_FALSE(page.tgrd_deductions->DataChanged());
    // Escape closes any editor left open and the flag is cleared, so the next value starts with
    // nothing pending.
    if (QWidget* editor = OpenEditor(page.tgrd_deductions)) QTest::keyClick(editor, Qt::Key_Escape);
    page.tgrd_deductions->SetDataChanged(false);
  }
  EXPECT_EQ(vb::CLng(WageValue("SELECT Percentage FROM DeductNames WHERE Deductionname = 'Union fees'")), 1);
}

// Renaming a CountryPhone 64 deduction shows the note once; the new name is then stored and still
// carries 64.
TEST_F(GridCheckTest, RenamingACountryDeductionNotesTheTaxReportsAndStoresTheName) {
  WagesPage& page = OpenDeductions();
  const int row = RowOf(page.tgrd_deductions, QStringLiteral("KiwiSaver"));
  TypeInto(page.tgrd_deductions, row, 0, QStringLiteral("KiwiSaver employee"));
  ASSERT_EQ(Boxes().size(), 1u);
  EXPECT_EQ(Boxes()[0].prompt, "Note this Deduction will still be included in Tax Reports");
  EXPECT_EQ(Boxes()[0].heading, "Information");
  // Leaving the grid writes the pending change.
  bool cancel = false;
  // Validate with cancel false writes the pending name, as leaving the grid would.
  page.tgrd_deductions_Validate(cancel);
  EXPECT_EQ(vb::CLng(WageValue("SELECT COUNT(*) FROM DeductNames WHERE Deductionname = 'KiwiSaver employee' AND "
                               "CountryPhone = 64")),
            1);
  EXPECT_EQ(Boxes().size(), 1u);
  EXPECT_TRUE(Reports().empty()) << ReportsText().toStdString();
}

// A percentage typed into a deduction's cell, with no Enter, is kept whichever way the window
// closes: its OK button or the title bar's close box.
TEST_F(GridCheckTest, APendingPercentageIsKeptHoweverTheWindowCloses) {
  // Each case gives a region, the keys typed, the way the window closes and the value stored;
  // de_DE's 2,5 must be stored as 2.5.
  const struct {
    const char* region;
    const char* typed;
    bool closeBox;
    double stored;
  } cases[] = {{"en_NZ", "2.5", true, 2.5}, {"en_NZ", "4", false, 4}, {"de_DE", "2,5", true, 2.5}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.region) + " " + c.typed + (c.closeBox ? " close box" : " OK"));
    vb::ScopedRegional regional{QString::fromLatin1(c.region)};
    WagesPage& page = OpenDeductions();
    const int row = RowOf(page.tgrd_deductions, QStringLiteral("Union fees"));
    grid::TDBGrid* grid = page.tgrd_deductions;
    grid->SetFocus();
    grid->SetRow(row);
    grid->SetCol(1);
    // The first key goes to the grid, which opens the editor; later keys go to the editor.
    for (QChar ch : QString::fromLatin1(c.typed)) {
      QWidget* target = OpenEditor(grid) ? OpenEditor(grid) : static_cast<QWidget*>(grid);
      QTest::keyClick(target, ch.toLatin1());
    }
    // No Enter was pressed, so the value is still only in the editor when the window closes.
    ASSERT_NE(OpenEditor(grid), nullptr) << "the entry is still open";
    if (c.closeBox) {
      window->close();
    } else {
      QTest::mouseClick(C().cmd_Okay, Qt::LeftButton);
    }
    QApplication::processEvents();
    EXPECT_FALSE(window->Loaded());
    EXPECT_EQ(vb::CDbl(WageValue("SELECT Percentage FROM DeductNames WHERE Deductionname = 'Union fees'")), c.stored);
    EXPECT_TRUE(Reports().empty()) << ReportsText().toStdString();
    // Dropping the window and emptying the lists lets the next case open afresh over the same two
    // rows.
    window.reset();
    EmptyLists();
  }
}

// AllowAddNew is on only from an Add click until one band is written; here 53,500 joins 18,720 as
// the second band.
TEST_F(GridCheckTest, AddEsctOffersOneNewBand) {
  Insert("INSERT INTO ESCT (Salary, Rate) VALUES (18720, 0.105)");
  WagesPage& page = OpenWages();
  page.tab_deductions->SetCurrTab(3);
  QApplication::processEvents();
  EXPECT_FALSE(page.tgrd_ESCT->AllowAddNew());
  page.LvBAddESCT->Click();
  ASSERT_TRUE(page.tgrd_ESCT->AllowAddNew());
  // Row 1 is the new-row line below the one existing band.
  TypeInto(page.tgrd_ESCT, 1, 0, QStringLiteral("53500"));
  page.tgrd_ESCT->Update();
  EXPECT_FALSE(page.tgrd_ESCT->AllowAddNew()) << "a second band needs a second click";
  EXPECT_EQ(vb::CLng(WageValue("SELECT COUNT(*) FROM ESCT")), 2);
  EXPECT_EQ(vb::CLng(WageValue("SELECT MAX(Salary) FROM ESCT")), 53500);
}

}  // namespace
}  // namespace settings::test
