// The settings program's grid helpers: columns from definitions, drop-down lists from queries,
// the True/False lists and the blank that flips a True/False cell.
#include "settings/core/tests/SettingsFixture.h"

#include "settings/windows/krTGCombo.h"

#include "platform/grid/XArray.h"
#include "platform/suite/Pictures.h"
#include "platform/vb/Conversions.h"

namespace settings::test {
namespace {

class GridHelpersTest : public SettingsTest {
 protected:
  void SetUp() override {
    SettingsTest::SetUp();
    // Three captioned columns give indexes 0 to 2. FillGridCombo fills column 1, and column 2
    // holds the True/False lists.
    for (const char* caption : {"ID", "Name", "Default"}) grid.Columns().Add(grid.Columns().Count()).SetCaption(caption);
    // Partners is emptied and refilled out of PartnerID order, with one Null name. This makes both
    // the sorting and the dropping of Null-named rows visible in the results.
    Farm(QStringLiteral("DELETE FROM Partners"));
    for (const char* row : {"3, 'Tui'", "1, 'Kea'", "2, Null", "4, 'Aroha'"})
      Farm(QStringLiteral("INSERT INTO Partners (PartnerID, PartnerName) VALUES (%1)").arg(QLatin1String(row)));
  }
  // Flattens a list to value=text strings. For example, value 3 with text Tui gives "3=Tui", and
  // an empty value with empty text gives "=".
  static QStringList Items(const grid::ValueItems& items) {
    QStringList out;
    for (int i = 0; i < items.Count(); ++i)
      out << vb::CStr(items.Item(i).Value) + QLatin1Char('=') + items.Item(i).DisplayText;
    return out;
  }

  // A grid with no parent widget, built fresh for each test.
  grid::TDBGrid grid{nullptr, QStringLiteral("tgrd_test")};
};

TEST_F(GridHelpersTest, FillGridComboListsTheRowsOfItsQuery) {
  struct Case {
    const char* name;
    const char* sql;
    const char* key;
    std::int16_t presentation;
    bool blank;
    QStringList items;
    int shownAs;
  };
  // all lists every partner in key order, and none matches no row.
  const char* const all = "SELECT * FROM Partners ORDER BY PartnerID";
  const char* const none = "SELECT * FROM Partners WHERE PartnerID < 0";
  // With a key, each row gives key=name, and row 2 with its Null name is left out. Without a key,
  // the names become the values with empty text. Presentation -1 and 0 give the sorted combo, and
  // 1 gives the plain one. With no rows the list holds a single "00=" item, placed after the blank
  // when one is asked for.
  const Case cases[] = {
      {"keyed, Null name dropped", all, "PartnerID", -1, false, {"1=Kea", "3=Tui", "4=Aroha"}, grid::dbgSortedComboBox},
      {"no key: the names", all, "", 1, false, {"Kea=", "Tui=", "Aroha="}, grid::dbgComboBox},
      {"presentation 0 sorts", all, "PartnerID", 0, false, {"1=Kea", "3=Tui", "4=Aroha"}, grid::dbgSortedComboBox},
      {"blank entry first", all, "PartnerID", 1, true, {"=", "1=Kea", "3=Tui", "4=Aroha"}, grid::dbgComboBox},
      {"no rows", none, "PartnerID", -1, false, {"00="}, grid::dbgSortedComboBox},
      {"no rows after the blank", none, "PartnerID", -1, true, {"=", "00="}, grid::dbgSortedComboBox},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    for (int twice = 0; twice < 2; ++twice) {  // a second fill lists each row once
      FillGridCombo(session, &grid, QStringLiteral("Partners"), QStringLiteral("Name"), QString::fromLatin1(c.key),
                    QStringLiteral("PartnerName"), FarmPath(temp), QString::fromLatin1(c.sql), true, c.presentation,
                    false, c.blank);
    }
    const grid::ValueItems& items = grid.Columns(1).ValueItems();
    EXPECT_EQ(Items(items), c.items);
    EXPECT_EQ(items.Presentation(), c.shownAs);
    // Validate passes in every case, including the "00=" placeholder.
    EXPECT_TRUE(items.Validate());
  }
  // No fill shows a message box.
  EXPECT_TRUE(components.messageBox.Calls().empty());
}

TEST_F(GridHelpersTest, ATableTheDatabaseLacksIsShownWithTheLaunchFlag) {
  // With TrueSwitch set, the error box is expected to carry the launch flag.
  session.TrueSwitch = true;
  components.messageBox.Answer(suite::kAnswerOk);
  // TaxRates2 is not a table in the farm database, so reading it fails and one box is shown.
  FillGridComboFromTable(session, &grid, QStringLiteral("TaxRates2"), QStringLiteral("Name"),
                         QStringLiteral("TaxRateNumber"), QStringLiteral("Rate %"), FarmPath(temp), true, -1, true);
  ASSERT_EQ(components.messageBox.Calls().size(), 1u);
  const suite::MessageBoxCall& box = components.messageBox.Calls()[0];
  // The prompt names the table, then the key field, then the display field.
  EXPECT_EQ(box.prompt, "Database out of date, problem reading TaxRates2, TaxRateNumber, Rate %");
  EXPECT_EQ(box.heading, "An Error has Occurred");
  EXPECT_EQ(box.style, 6);
  EXPECT_TRUE(box.launchFlag);
}

TEST_F(GridHelpersTest, SetGridColumnsLaysOutTheDefinitionsItIsToldToUse) {
  // Each definition gives caption, width, visibility, whether it gets the pictured True/False
  // list, and the data field.
  const std::vector<GridColumnDefinition> definitions{
      {QStringLiteral("Rate"), 750, true, false, QStringLiteral("TaxRateNumber")},
      {QStringLiteral("Hidden"), 0, false, false, QString()},
      {QStringLiteral("Expense"), 700, true, true, QString()},
  };
  // A count of 0 still removes the three columns SetUp added. So existing columns are cleared
  // before any definition is laid out.
  SetGridColumns(&grid, definitions, 0);
  EXPECT_EQ(grid.Columns().Count(), 0);

  // The count says how many of the definitions to use. Here all three are used.
  SetGridColumns(&grid, definitions, 3);
  ASSERT_EQ(grid.Columns().Count(), 3);
  EXPECT_EQ(grid.Columns(0).Caption(), "Rate");
  EXPECT_EQ(grid.Columns(0).DataField(), "TaxRateNumber");
  EXPECT_EQ(grid.Columns(0).Width(), 750);
  EXPECT_FALSE(grid.Columns(1).Visible());
  // An empty data field stays empty on the hidden column.
  EXPECT_EQ(grid.Columns(1).DataField(), "");
  const grid::ValueItems& expense = grid.Columns(2).ValueItems();
  ASSERT_EQ(expense.Count(), 2);
  EXPECT_EQ(vb::CStr(expense.Item(0).Value), "True");
  // The True entry shows resource picture 102, and False shows 103.
  EXPECT_EQ(expense.Item(0).DisplayPicture.toImage(), suite::ResourcePicture(102).toImage());
  EXPECT_EQ(vb::CStr(expense.Item(1).Value), "False");
  EXPECT_EQ(expense.Item(1).DisplayPicture.toImage(), suite::ResourcePicture(103).toImage());
  EXPECT_TRUE(expense.Translate());
  EXPECT_TRUE(expense.CycleOnClick());

  // The pictured list is not cleared first.
  SetBooleanValueItems(grid.Columns(2));
  // The two plain items are appended to the two pictured ones, giving four.
  EXPECT_EQ(grid.Columns(2).ValueItems().Count(), 4);
}

TEST_F(GridHelpersTest, SetYesNoValueItemsShowsYesAndNo) {
  // A leftover item in column 2 checks that SetYesNoValueItems replaces the list rather than
  // adding to it.
  grid.Columns(2).ValueItems().Add(grid::ValueItem(vb::Variant(QStringLiteral("x"))));
  SetYesNoValueItems(&grid, 2);
  const grid::ValueItems& items = grid.Columns(2).ValueItems();
  EXPECT_EQ(Items(items), (QStringList{"True=Yes", "False=No"}));
  // Values are stored as booleans, not as the strings True and False.
  EXPECT_TRUE(items.Item(0).Value.Holds<bool>());
  EXPECT_EQ(items.Presentation(), grid::dbgComboBox);
  EXPECT_TRUE(items.CycleOnClick());
  EXPECT_TRUE(items.Translate());
}

TEST_F(GridHelpersTest, ABlankFlipsATrueFalseCellAndAnythingElsePutsItBack) {
  grid::XArray array;
  // One row and columns 0 to 2, so row 0 has a column 2 to edit.
  array.ReDim(0, 0, 0, 2);
  grid.SetArray(array);
  grid.ReBind();
  grid.SetRow(0);
  struct Case {
    const char* cell;
    const char* previous;
    const char* after;
  };
  // Only a single space flips the cell: True becomes False, and False or empty becomes True. Any
  // other text, including an empty cell or two spaces, puts back the previous value.
  const Case cases[] = {{" ", "True", "False"}, {" ", "False", "True"}, {" ", "", "True"},
                        {"x", "True", "True"},  {"", "False", "False"}, {"  ", "True", "True"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string("'") + c.cell + "' after '" + c.previous + "'");
    grid.Columns(2).SetValue(vb::Variant(QString::fromLatin1(c.cell)));
    ToggleBooleanCell(&grid, 2, QString::fromLatin1(c.previous));
    EXPECT_EQ(vb::CStr(grid.Columns(2).Value()), c.after);
  }
}

}  // namespace
}  // namespace settings::test
