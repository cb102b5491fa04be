// The table editor "Rebates" on the demo farm's TaxRebates: loading the local country's rows,
// inserting, the column rules, the Quantity pictures, deleting, and the save with its messages.
#include "settings/windows/frm_Rebates.h"
#include "settings/windows/tests/SetupFixture.h"

#include "CommonCode/Messages.h"
#include "CommonCode/krFunctions.h"
#include "CommonCode/krTranslation.h"
#include "platform/grid/TDBGrid.h"
#include "platform/vb/Regional.h"

#include <QHeaderView>
#include <QLineEdit>
#include <QStyle>

namespace settings::test {
namespace {

// Every test runs as country 64 on an emptied TaxRebates, so the grid holds only the rows the test
// inserts for that country.
class RebatesTest : public SetupTest {
 protected:
  void SetUp() override {
    SetupTest::SetUp();
    Configure("[WINDOWS]\r\nCountry=64");
    Farm("DELETE FROM TaxRebates");
  }
  void TearDown() override {
    // The row-write hook is cleared before Unload, so a hook that raises cannot fire during any
    // write the unload makes.
    if (rebates && rebates->Loaded()) {
      rebates->BeforeRowWrite = nullptr;
      rebates->Unload();
    }
    rebates.reset();
    SetupTest::TearDown();
  }
  void Farm(const QString& sql) const { Exec(FarmPath(), sql); }
  // The window as OpenRebatesEditor opens it, shown without its modal loop.
  frm_Rebates& Open() {
    // The properties are set after Load but before Show. The rows are read on the first
    // activation, so DefSQL and the rest must already be in place by then.
    rebates = std::make_unique<frm_Rebates>(session);
    rebates->Load();
    rebates->DBName = GetDataFileName();
    rebates->DBTablename = QStringLiteral("TaxRebates");
    // The WHERE clause takes the code from GetCountryCode, here 64 from SetUp. Rows of other
    // countries, such as the one with 61 below, are never loaded, and the save leaves them as they
    // are.
    rebates->DefSQL = QStringLiteral("SELECT DISTINCTROW RebateID, RebateName, SecCode, Rate, IsQuantity, Country ") +
                      QStringLiteral("From TaxRebates ") + QStringLiteral("WHERE TaxRebates.Country=") +
                      QString::number(GetCountryCode()) + QStringLiteral(";");
    // Five grid columns, used below as 0 ID, 1 name, 2 heading (SecCode), 3 rate and 4 quantity.
    // Country, the sixth selected field, is not one of them.
    rebates->NumColumns = 5;
    rebates->IDColumn = 0;
    rebates->IDColName = QStringLiteral("RebateID");
    rebates->Show(forms::vbModeless);
    rebates->activateWindow();
    // The rows load when the window first becomes active.
    EXPECT_TRUE(QTest::qWaitForWindowActive(rebates.get()));
    // Waiting for activation starts the load, and the extra event pass lets the load handler
    // finish before the test reads the grid.
    QApplication::processEvents();
    return *rebates;
  }
  grid::TDBGrid* Grid() const { return rebates->tgrd_data; }
  // The cell editor is a visible QLineEdit directly under the viewport; the result is nullptr when
  // no cell is open for editing.
  QWidget* Editor() const {
    for (auto* line : Grid()->viewport()->findChildren<QLineEdit*>(QString(), Qt::FindDirectChildrenOnly))
      if (line->isVisible()) return line;
    return nullptr;
  }
  // Type selects the cell, opens its editor, sets the text and presses Return to commit it. If no
  // editor opens, nothing is typed and the cell keeps its value.
  void Type(int row, int col, const QString& text) {
    Grid()->setFocus();
    Grid()->SetRow(row);
    Grid()->SetCol(col);
    Grid()->SetEditActive(true);
    if (auto* line = qobject_cast<QLineEdit*>(Editor())) {
      line->setText(text);
      QTest::keyClick(line, Qt::Key_Return);
    }
    QApplication::processEvents();
  }
  // The result is true only if the window unloaded; false means the save failed and the window
  // stayed open.
  bool Ok() {
    rebates->cmd_Okay->Click();
    QApplication::processEvents();
    return !rebates->Loaded();
  }
  // The stored rebates as "name|heading|rate|quantity|country", by name.
  QStringList Stored() const {
    // The fields are joined with the database's & operator, so Null shows as empty. Thus
    // "Australian|||0|61" has a Null heading and rate, and IsQuantity is stored as 0 for False and
    // -1 for True.
    return korimo::test::Rows(FarmPath(),
                              QStringLiteral("SELECT RebateName & '|' & SecCode & '|' & Rate & '|' & "
                                             "IsQuantity & '|' & Country FROM TaxRebates ORDER BY RebateName"));
  }
  QStringList Prompts() const {
    QStringList prompts;
    for (const auto& box : Boxes()) prompts << box.prompt + QStringLiteral(" / ") + box.heading;
    return prompts;
  }

  // Every test runs under en_NZ, so number and date formats are fixed whatever region the machine
  // has.
  vb::ScopedRegional region{QStringLiteral("en_NZ")};
  std::unique_ptr<frm_Rebates> rebates;
};

// The row for country 61 stays out of the grid (no rows are shown) but is still in the table after
// the save.
TEST_F(RebatesTest, AnEmptyListGetsOneRowByInsertAndOkStoresItForTheLocalCountry) {
  Farm("INSERT INTO TaxRebates (RebateName, IsQuantity, Country) VALUES ('Australian', False, 61)");
  frm_Rebates& w = Open();
  EXPECT_EQ(w.Caption(), "Rebates");
  EXPECT_EQ(Grid()->RowCount(), 0);
  w.cmd_Add->Click();
  ASSERT_EQ(Grid()->RowCount(), 1);
  EXPECT_EQ(vb::CStr(w.Rows().Value(0, 4)), "False");
  Type(0, 1, QStringLiteral("Fuel"));
  EXPECT_TRUE(Ok());
  // The inserted row is stored with heading 0, rate 0 and the local country 64, even though only
  // its name was typed.
  EXPECT_EQ(Stored(), QStringList({"Australian|||0|61", "Fuel|0|0|0|64"}));
  EXPECT_GT(vb::CLng(Scalar(FarmPath(), "SELECT RebateID FROM TaxRebates WHERE RebateName = 'Fuel'")), 0);
  EXPECT_TRUE(Boxes().empty()) << Prompts().join('\n').toStdString();
}

// All cases run in order on the same cell. A refused entry keeps the value from the case before
// it, so "" keeps the 30-character name cut from the 31 characters typed. "abc" and "-1" keep the
// rate 5, and "0" is taken.
TEST_F(RebatesTest, TheColumnRulesCutOrRefuseWithoutAMessage) {
  Farm("INSERT INTO TaxRebates (RebateName, SecCode, Rate, IsQuantity, Country) VALUES ('Fuel', 0, 5, False, 64)");
  Open();
  struct Case {
    int col;
    const char* typed;
    const char* kept;
  };
  const Case cases[] = {
      {1, "A name of thirty-one characters", "A name of thirty-one character"},
      {1, "", "A name of thirty-one character"},
      {3, "abc", "5"},
      {3, "-1", "5"},
      {3, "0", "0"},
  };
  for (const Case& c : cases) {
    Type(0, c.col, QString::fromLatin1(c.typed));
    // After a refused entry the editor may still be open; closing it and pressing Escape drops the
    // entry, so the check reads the committed cell.
    if (Grid()->EditActive()) Grid()->SetEditActive(false);
    if (Editor() != nullptr) QTest::keyClick(Editor(), Qt::Key_Escape);
    Grid()->Update();
    EXPECT_EQ(vb::CStr(rebates->Rows().Value(0, c.col)), c.kept) << c.typed;
  }
  EXPECT_TRUE(Ok());
  EXPECT_EQ(Stored(), QStringList({"A name of thirty-one character|0|0|0|64"}));
  EXPECT_TRUE(Boxes().empty()) << Prompts().join('\n').toStdString();
}

// A loaded True shows as "True". Each space bar press on column 4 flips it, so after two presses
// True is stored again, as -1.
TEST_F(RebatesTest, QuantityLoadedTrueSwitchesWithEachClick) {
  Farm("INSERT INTO TaxRebates (RebateName, IsQuantity, Country) VALUES ('Fuel', True, 64)");
  Open();
  EXPECT_EQ(vb::CStr(rebates->Rows().Value(0, 4)), "True");
  const auto click = [this] {
    Grid()->SetRow(0);
    Grid()->SetCol(4);
    Grid()->setFocus();
    QTest::keyClick(Grid(), Qt::Key_Space);
    QApplication::processEvents();
    Grid()->Update();
    return vb::CStr(rebates->Rows().Value(0, 4));
  };
  EXPECT_EQ(click(), "False");
  EXPECT_EQ(click(), "True");
  EXPECT_TRUE(Ok());
  EXPECT_EQ(Stored(), QStringList({"Fuel|||-1|64"}));
}

TEST_F(RebatesTest, HeadingsAreListedByCodeUnlessCodeOrderIsFalse) {
  Open();
  // By default the heading choices come in ascending order of code.
  const grid::ValueItems& byCode = Grid()->Columns(2).ValueItems();
  const int headings = byCode.Count();
  ASSERT_GT(headings, 2);
  QList<std::int32_t> codes;
  for (int i = 0; i < headings; ++i) codes << vb::CLng(byCode.Item(i).Value);
  QList<std::int32_t> ascending = codes;
  std::sort(ascending.begin(), ascending.end());
  EXPECT_EQ(codes, ascending);
  // The first window is closed before the option changes, so the second Open starts a new window
  // that sorts its headings by name, ignoring case, with the same number of headings.
  Ok();
  Configure("[OPTIONS]\r\nCodeOrder=FALSE");
  Open();
  const grid::ValueItems& byName = Grid()->Columns(2).ValueItems();
  ASSERT_EQ(byName.Count(), headings);
  QStringList names;
  for (int i = 0; i < byName.Count(); ++i) names << byName.Item(i).DisplayText;
  QStringList sorted = names;
  std::sort(sorted.begin(), sorted.end(),
            [](const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) < 0; });
  EXPECT_EQ(names, sorted);
}

TEST_F(RebatesTest, ADeletedRowLeavesTheTableButARecordAddedMeanwhileStays) {
  Farm("INSERT INTO TaxRebates (RebateName, IsQuantity, Country) VALUES ('Fuel', False, 64)");
  Farm("INSERT INTO TaxRebates (RebateName, IsQuantity, Country) VALUES ('Rates', False, 64)");
  frm_Rebates& w = Open();
  // This row is written after the load, so the grid never holds it. The save must delete Fuel by
  // its key and leave this row alone.
  Farm("INSERT INTO TaxRebates (RebateName, IsQuantity, Country) VALUES ('Other program', False, 64)");
  Grid()->SetRow(0);
  components.messageBox.Answer(vbYes);
  w.cmd_delete->Click();
  ASSERT_EQ(Boxes().size(), 1u);
  EXPECT_EQ(Boxes()[0].prompt, "Delete Fuel?");
  EXPECT_EQ(Boxes()[0].buttons, vbYesNo);
  EXPECT_EQ(Boxes()[0].heading, "Please Confirm");
  // The detail is the exact text "Delete ", trailing space included.
  EXPECT_EQ(Boxes()[0].detail, "Delete ");
  EXPECT_EQ(Boxes()[0].style, 9);
  EXPECT_EQ(Grid()->RowCount(), 1);
  // An activation after the box keeps the edit.
  QApplication::setActiveWindow(nullptr);
  rebates->activateWindow();
  QApplication::processEvents();
  EXPECT_EQ(Grid()->RowCount(), 1);
  EXPECT_TRUE(Ok());
  EXPECT_EQ(Stored(), QStringList({"Other program|||0|64", "Rates|||0|64"}));
}

TEST_F(RebatesTest, ADeleteDropsTheRowWithItsEditsAndTheFirstRowIsCurrentAfter) {
  for (const char* name : {"Fuel", "Rates", "Water"})
    Farm(QStringLiteral("INSERT INTO TaxRebates (RebateName, IsQuantity, Country) VALUES ('%1', False, 64)")
             .arg(QString::fromLatin1(name)));
  frm_Rebates& w = Open();
  ASSERT_EQ(Grid()->RowCount(), 3);
  // An edit of the row not yet written goes with it.
  Grid()->SetRow(2);
  Grid()->SetCol(3);
  // Setting the column value leaves Water's row changed but not written, as DataChanged shows.
  Grid()->Columns(3).SetValue(vb::Variant(QStringLiteral("9")));
  ASSERT_TRUE(Grid()->DataChanged());
  components.messageBox.Answer(vbYes);
  w.cmd_delete->Click();
  EXPECT_EQ(Boxes().back().prompt, "Delete Water?");
  // Water and its pending rate go together. DataChanged is cleared, the first row becomes current,
  // and the window's own row array holds two rows as well.
  ASSERT_EQ(Grid()->RowCount(), 2);
  EXPECT_EQ(Grid()->CellText(0, 1), "Fuel");
  EXPECT_EQ(Grid()->CellText(1, 1), "Rates");
  EXPECT_FALSE(Grid()->DataChanged());
  EXPECT_EQ(Grid()->Row(), 0);
  EXPECT_EQ(w.Rows().Count(1), 2);

  Grid()->SetRow(1);
  // Answering No keeps both the row and the current row.
  components.messageBox.Answer(vbNo);
  w.cmd_delete->Click();
  EXPECT_EQ(Boxes().back().prompt, "Delete Rates?");
  EXPECT_EQ(Grid()->RowCount(), 2);
  EXPECT_EQ(Grid()->Row(), 1);
  EXPECT_TRUE(Ok());
  // The rate 9 typed for Water is never stored, and Fuel and Rates stay with a Null heading and
  // rate.
  EXPECT_EQ(Stored(), QStringList({"Fuel|||0|64", "Rates|||0|64"}));
}

TEST_F(RebatesTest, WithoutARowTheLastOneIsDeletedAndAnEmptyListAsksNothing) {
  Farm("INSERT INTO TaxRebates (RebateName, IsQuantity, Country) VALUES ('Fuel', False, 64)");
  frm_Rebates& w = Open();
  ASSERT_EQ(Grid()->RowCount(), 1);
  // Row 1 is the new-row line, whose bookmark is null. Delete then takes the last real row, Fuel,
  // and asks first.
  Grid()->SetRow(1);  // the new-row line
  ASSERT_TRUE(Grid()->Bookmark().IsNull());
  components.messageBox.Answer(vbYes);
  w.cmd_delete->Click();
  ASSERT_EQ(Boxes().size(), 1u);
  EXPECT_EQ(Boxes()[0].prompt, "Delete Fuel?");
  EXPECT_EQ(Grid()->RowCount(), 0);
  // With no rows left, Delete shows no box, so the box count stays at one.
  w.cmd_delete->Click();
  EXPECT_EQ(Boxes().size(), 1u);
  EXPECT_TRUE(Ok());
  EXPECT_TRUE(Stored().isEmpty());
}

TEST_F(RebatesTest, ARecordRemovedMeanwhileIsToldAndTheRestStored) {
  Farm("INSERT INTO TaxRebates (RebateName, IsQuantity, Country) VALUES ('Fuel', False, 64)");
  Farm("INSERT INTO TaxRebates (RebateName, IsQuantity, Country) VALUES ('Rates', False, 64)");
  Open();
  Farm("DELETE FROM TaxRebates WHERE RebateName = 'Fuel'");
  // Row 1 is Rates. Fuel, row 0, was deleted by another program after the load.
  Type(1, 3, QStringLiteral("2"));
  // The vanished row does not stop the save: OK still closes the window, one error box is shown,
  // and Rates is written.
  EXPECT_TRUE(Ok());
  ASSERT_EQ(Boxes().size(), 1u);
  EXPECT_EQ(Boxes()[0].prompt, "Something wrong here");
  EXPECT_EQ(Boxes()[0].heading, "An Error has Occurred");
  // An existing row that is edited keeps its Null heading; only inserted rows get heading 0.
  EXPECT_EQ(Stored(), QStringList({"Rates||2|0|64"}));
}

TEST_F(RebatesTest, WhatTheSaveSkippedIsToldOnceItsTransactionHasEnded) {
  Farm("INSERT INTO TaxRebates (RebateName, IsQuantity, Country) VALUES ('Rates', False, 64)");
  Farm("INSERT INTO TaxRebates (RebateName, IsQuantity, Country) VALUES ('Fuel', False, 64)");
  Open();
  Farm("DELETE FROM TaxRebates WHERE RebateName = 'Fuel'");
  // Rates is written first, then the row of Fuel, gone meanwhile, is skipped.
  Type(0, 3, QStringLiteral("2"));
  // While a box waits on the user, another program may write the farm file: no write lock is held.
  QStringList shownInTheSave;
  // The handler records any box shown while another program cannot write the farm file, that is,
  // while the save still holds its transaction. An empty list means each message waited until the
  // save had ended.
  components.messageBox.SetUnexpectedHandler([&](const QString& call) {
    if (!AnotherProgramCanWrite(FarmPath())) shownInTheSave << call;
  });
  EXPECT_TRUE(Ok());
  ASSERT_EQ(Boxes().size(), 1u);
  EXPECT_EQ(Boxes()[0].prompt, "Something wrong here");
  EXPECT_TRUE(shownInTheSave.isEmpty()) << shownInTheSave.join('\n').toStdString();
  EXPECT_EQ(Stored(), QStringList({"Rates||2|0|64"}));
}

TEST_F(RebatesTest, ADeleteTheDatabaseRefusesIsToldOnceAfterTheSaveAndTheOtherChangesStay) {
  Farm("INSERT INTO TaxRebates (RebateName, IsQuantity, Country) VALUES ('Fuel', False, 64)");
  Farm("INSERT INTO TaxRebates (RebateName, IsQuantity, Country) VALUES ('Rates', False, 64)");
  // RebateUse points at Fuel's RebateID, so the database refuses the delete of Fuel.
  Farm("CREATE TABLE RebateUse (UseID COUNTER, RebateID LONG REFERENCES TaxRebates (RebateID))");
  Farm("INSERT INTO RebateUse (RebateID) SELECT RebateID FROM TaxRebates WHERE RebateName = 'Fuel'");
  frm_Rebates& w = Open();
  Grid()->SetRow(0);
  components.messageBox.Answer(vbYes);
  w.cmd_delete->Click();
  Type(0, 3, QStringLiteral("7"));  // Rates
  EXPECT_TRUE(Ok());
  // Box 0 is the delete confirmation and box 1 is the refusal. Fuel stays in the table, while the
  // rate 7 for Rates is still stored.
  ASSERT_EQ(Boxes().size(), 2u) << Prompts().join('\n').toStdString();
  EXPECT_EQ(Boxes()[1].prompt, "Database error, deletion cancelled!");
  EXPECT_EQ(Boxes()[1].heading, "Action required");
  EXPECT_EQ(Stored(), QStringList({"Fuel|||0|64", "Rates||7|0|64"}));
}

TEST_F(RebatesTest, AFailedSaveUndoesBothPassesAndKeepsTheWindowWithItsRows) {
  Farm("INSERT INTO TaxRebates (RebateName, Rate, IsQuantity, Country) VALUES ('Fuel', 1, False, 64)");
  Farm("INSERT INTO TaxRebates (RebateName, Rate, IsQuantity, Country) VALUES ('Rates', 1, False, 64)");
  frm_Rebates& w = Open();
  Type(0, 3, QStringLiteral("3"));
  Type(1, 3, QStringLiteral("4"));
  w.cmd_Add->Click();
  const int added = Grid()->Row();
  Type(added, 1, QStringLiteral("New"));
  // Grid row 2 is the added row. The hook raises kErrDiskFull there, and its number, 61, shows up
  // in the box's detail.
  w.BeforeRowWrite = [](int row) {
    if (row == 2) vb::Raise(vb::kErrDiskFull);
  };
  EXPECT_FALSE(Ok());
  EXPECT_TRUE(w.isVisible());
  ASSERT_EQ(Boxes().size(), 1u);
  EXPECT_TRUE(Boxes()[0].prompt.endsWith(") was generated in frm_Rebates.SaveData")) << Boxes()[0].prompt.toStdString();
  EXPECT_EQ(Boxes()[0].title, GetFirmName() + " Error");
  EXPECT_EQ(Boxes()[0].heading, "An Error has Occurred");
  EXPECT_EQ(Boxes()[0].detail, "Error 61");
  // The edits to Fuel and Rates were made before the raise but are not stored, so the whole save
  // was rolled back, and the grid keeps all three rows.
  EXPECT_EQ(Stored(), QStringList({"Fuel||1|0|64", "Rates||1|0|64"}));
  EXPECT_EQ(Grid()->RowCount(), 3);
  // The new row has no key yet: a later OK adds it once.
  w.BeforeRowWrite = nullptr;
  EXPECT_TRUE(Ok());
  EXPECT_EQ(Stored(), QStringList({"Fuel||3|0|64", "New|0|0|0|64", "Rates||4|0|64"}));
}

// A cell its field does not take (here a heading that is no code, as no column rule lets
// through) is told in an Invalid Entry box once the save's transaction has ended; nothing of the
// save is stored and the window stays with the rows. Put right, OK stores them.
TEST_F(RebatesTest, ACellItsFieldDoesNotTakeIsToldAndNothingIsStored) {
  Farm("INSERT INTO TaxRebates (RebateName, Rate, IsQuantity, Country) VALUES ('Fuel', 1, False, 64)");
  Farm("INSERT INTO TaxRebates (RebateName, Rate, IsQuantity, Country) VALUES ('Rates', 1, False, 64)");
  frm_Rebates& w = Open();
  Type(0, 3, QStringLiteral("3"));
  grid::XArray rows = w.Rows();  // the window's own cells
  // Writing the cell directly goes around the column rules, which would not let a heading that is
  // not a code through.
  rows.SetValue(1, 2, vb::Variant(QStringLiteral("Wages")));
  QStringList shownInTheSave;
  components.messageBox.SetUnexpectedHandler([&](const QString& call) {
    if (!AnotherProgramCanWrite(FarmPath())) shownInTheSave << call;
  });
  EXPECT_FALSE(Ok());
  EXPECT_TRUE(w.isVisible());
  ASSERT_EQ(Boxes().size(), 1u) << Prompts().join('\n').toStdString();
  EXPECT_EQ(Boxes()[0].prompt, "Heading of Rates cannot be stored as \"Wages\". Nothing was saved.");
  EXPECT_EQ(Boxes()[0].heading, "Invalid Entry");
  EXPECT_EQ(Boxes()[0].title, GetFirmName());
  // Unlike the error boxes above, this box carries the firm name alone as its title.
  EXPECT_EQ(Boxes()[0].style, 3);
  EXPECT_TRUE(shownInTheSave.isEmpty()) << shownInTheSave.join('\n').toStdString();
  EXPECT_TRUE(Reports().empty());
  EXPECT_EQ(Stored(), QStringList({"Fuel||1|0|64", "Rates||1|0|64"}));

  // An empty heading is taken, and the inserted-or-edited row then stores heading 0, as the final
  // Stored shows.
  rows.SetValue(1, 2, vb::Variant());
  EXPECT_TRUE(Ok());
  EXPECT_EQ(Stored(), QStringList({"Fuel||3|0|64", "Rates|0|1|0|64"}));
}

TEST_F(RebatesTest, TheCloseBoxSavesAsOkDoes) {
  Open();
  rebates->cmd_Add->Click();
  Type(0, 1, QStringLiteral("Fuel"));
  // The close box runs the same save as OK, so the typed row is stored and the window unloads.
  rebates->close();
  QApplication::processEvents();
  EXPECT_FALSE(rebates->Loaded());
  EXPECT_EQ(Stored(), QStringList({"Fuel|0|0|0|64"}));
}

// Escape closes the editor as OK and the close box do, saving; an entry open in a cell is
// dropped by Escape, not the editor.
TEST_F(RebatesTest, EscapeDropsACellsEntryThenClosesAndSaves) {
  Open();
  rebates->cmd_Add->Click();
  Type(0, 1, QStringLiteral("Fuel"));
  Grid()->SetCol(3);
  Grid()->SetEditActive(true);
  ASSERT_NE(Editor(), nullptr);
  // The first Escape only drops the open entry in the rate cell and leaves the window loaded. The
  // second Escape, sent to the grid, closes and saves with the rate as it was before.
  QTest::keyClick(Editor(), Qt::Key_Escape);
  EXPECT_TRUE(rebates->Loaded());
  Grid()->setFocus();
  QTest::keyClick(Grid(), Qt::Key_Escape);
  QApplication::processEvents();
  EXPECT_FALSE(rebates->Loaded());
  EXPECT_EQ(Stored(), QStringList({"Fuel|0|0|0|64"}));
}

// The heading column shows names and reads from the left; the columns fill the grid.
TEST_F(RebatesTest, TheHeadingReadsAsTextAndTheColumnsFillTheGrid) {
  Open();
  rebates->cmd_Add->Click();
  EXPECT_EQ(Grid()->Columns(2).Alignment(), grid::dbgLeft);
  // The columns use the viewport's width, no more and at most a scroll bar's width plus 4 pixels
  // less.
  const int used = Grid()->horizontalHeader()->length();
  const int room = Grid()->viewport()->width();
  EXPECT_LE(used, room);
  EXPECT_GE(used, room - Grid()->style()->pixelMetric(QStyle::PM_ScrollBarExtent) - 4);
}

TEST_F(RebatesTest, ASelectionThatCannotBeReadClosesTheWindowWithoutASave) {
  rebates = std::make_unique<frm_Rebates>(session);
  rebates->Load();
  // DBTablename and IDColumn are not set here. The selection fails when the window activates, and
  // the error closes the window with no save.
  rebates->DBName = GetDataFileName();
  rebates->DefSQL = QStringLiteral("SELECT * FROM NoSuchTable");
  rebates->NumColumns = 5;
  rebates->IDColName = QStringLiteral("RebateID");
  rebates->Show(forms::vbModeless);
  QApplication::processEvents();
  QApplication::processEvents();
  ASSERT_EQ(Boxes().size(), 1u);
  EXPECT_TRUE(Boxes()[0].prompt.endsWith("was generated in frm_Rebates.Form_Activate"))
      << Boxes()[0].prompt.toStdString();
  EXPECT_FALSE(rebates->Loaded());
}

}  // namespace
}  // namespace settings::test
