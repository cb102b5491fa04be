// Filling combo and list boxes from queries, with identifiers as item data and the wanted entry
// chosen.
#include "CommonCode/krDAOVBCombo.h"

#include "tests/support/DaoFixture.h"
#include "platform/suite/testing/ScopedComponents.h"
#include "platform/vb/Regional.h"
#include "tests/support/QtPrint.h"

#include <QWidget>

#include <gtest/gtest.h>

namespace {

using vb::Variant;

// Fills a combo or list box from a two-column query through FillDaoVBCombo and checks the entries,
// the chosen index, the Click count and any error box. SetUp builds a Banks table whose rows
// include a Null name and a Null code, so the tests can see rows with nothing to show left out.
// Entries renders a box as "text:itemdata" strings so contents and order compare in one list. Each
// test opens a ScopedComponents so message boxes are recorded rather than shown, and the error
// test answers OK in advance.
class FillDaoVBComboTest : public dao::test::DaoTest {
 protected:
  void SetUp() override {
    // The Firm entry written here is what the error box's title is built from in the error test.
    temp.WriteFile("public/Korimo/Common/Korimo.ini", "[START]\r\nFirm=Kahikatea Farm\r\n");
    db = NewDatabase("Farm32.mdb");
    dao::test::AddTable(db, "Banks", {{"BanksID", dao::dbLong}, {"Name", dao::dbText, 30}, {"Code", dao::dbText, 10}});
    // Row 9 has a Null name and row 11 a Null code: with kBanks the first is left out, with a
    // query that puts Code first the second is.
    const struct {
      std::int32_t id;
      Variant name;
      Variant code;
    } rows[] = {{0, Variant("Cash"), Variant("7")}, {5, Variant("Westpac"), Variant("12")},
                {7, Variant("ANZ"), Variant("7")}, {9, Variant::Null(), Variant("9")},
                {11, Variant("Kiwibank"), Variant::Null()}};
    dao::Recordset rs = db.OpenRecordset("Banks", dao::dbOpenDynaset);
    for (const auto& row : rows) {
      rs.AddNew();
      rs["BanksID"] = Variant(row.id);
      rs["Name"] = row.name;
      rs["Code"] = row.code;
      rs.Update();
    }
    rs.Close();
    combo = new forms::ComboBox(&window, "cmbBank", -1, forms::vbComboDropdownList);
    list = new forms::ListBox(&window, "lstBank");
    // Counts Click signals, so the tests can check that choosing an entry raises Click once and
    // that leaving the box unchosen raises none.
    QObject::connect(combo, &forms::ComboBox::Click, [this] { ++clicks; });
  }

  template <class Box>
  static QStringList Entries(Box* box) {
    QStringList out;
    for (int i = 0; i < box->ListCount(); ++i) out << QString("%1:%2").arg(box->List(i)).arg(box->ItemData(i));
    return out;
  }

  static constexpr const char* kBanks = "SELECT BanksID, Name FROM Banks ORDER BY BanksID;";
  vb::ScopedRegional region{QStringLiteral("en_NZ")};
  dao::Database db;
  QWidget window;
  forms::ComboBox* combo = nullptr;
  forms::ListBox* list = nullptr;
  int clicks = 0;
};

TEST_F(FillDaoVBComboTest, ItemDataFromTheFirstColumnAndTheWantedIdChosen) {
  suite::ScopedComponents components;
  // An entry added before the fill must be gone afterwards, so the fill empties the box first.
  combo->AddItem("left over");
  // Arguments after the box and database, as the cases below name them: id, add None, None text,
  // match zero, with item data, keep no selection.
  FillDaoVBCombo(kBanks, combo, db, 7, false, "", false, true, false);
  EXPECT_EQ(Entries(combo), (QStringList{"Cash:0", "Westpac:5", "ANZ:7", "Kiwibank:11"}));  // Null name left out
  EXPECT_EQ(combo->ListIndex(), 2);
  EXPECT_EQ(clicks, 1);  // chosen in one step
}

TEST_F(FillDaoVBComboTest, WhichEntryIsChosen) {
  struct Case {
    const char* label;
    std::int32_t id;
    bool addNone;
    const char* noneText;
    bool matchZero;
    bool withItemData;
    bool keepNoSelection;
    const char* sql;
    QStringList entries;
    int chosen;
  };
  // Puts Code first, so without item data the shown text is the code: Kiwibank, whose code is
  // Null, drops out while the Null-named row 9 stays as "9".
  const char* codes = "SELECT Code, Name FROM Banks ORDER BY BanksID;";
  // Worked: with match zero off, id 0 does not match Cash's item data 0 and the first entry,
  // Kiwibank in descending order, is chosen; with match zero on, Cash at index 3 is. An empty None
  // text gives "None" with item data 0.
  const Case cases[] = {
      {"no match: the first", 42, false, "", false, true, false, kBanks, {"Cash:0", "Westpac:5", "ANZ:7", "Kiwibank:11"}, 0},
      {"no match with None: None", 42, true, "", false, true, false, kBanks,
       {"None:0", "Cash:0", "Westpac:5", "ANZ:7", "Kiwibank:11"}, 0},
      {"own None text", 11, true, "(no bank)", false, true, false, kBanks,
       {"(no bank):0", "Cash:0", "Westpac:5", "ANZ:7", "Kiwibank:11"}, 4},
      {"id 0 does not match", 0, false, "", false, true, false, "SELECT BanksID, Name FROM Banks ORDER BY BanksID DESC;",
       {"Kiwibank:11", "ANZ:7", "Westpac:5", "Cash:0"}, 0},
      {"id 0 matches with match zero", 0, false, "", true, true, false, "SELECT BanksID, Name FROM Banks ORDER BY BanksID DESC;",
       {"Kiwibank:11", "ANZ:7", "Westpac:5", "Cash:0"}, 3},
      {"without item data the text is the first column", 7, false, "", false, false, false, codes,
       {"7:0", "12:0", "7:0", "9:0"}, 0},
      {"without item data, match zero compares the first column", 12, false, "", true, false, false, codes,
       {"7:0", "12:0", "7:0", "9:0"}, 1},
      {"the last match wins", 7, false, "", true, false, false, codes, {"7:0", "12:0", "7:0", "9:0"}, 2},
      {"keep no selection", 7, false, "", false, true, true, kBanks, {"Cash:0", "Westpac:5", "ANZ:7", "Kiwibank:11"}, -1},
      {"empty query: nothing to choose", 7, false, "", false, true, false, "SELECT BanksID, Name FROM Banks WHERE BanksID < 0;",
       {}, -1},
  };
  for (const Case& c : cases) {
    // A fresh ScopedComponents and click count per case, so each case's message boxes and Clicks
    // are counted alone.
    suite::ScopedComponents components;
    clicks = 0;
    FillDaoVBCombo(c.sql, combo, db, c.id, c.addNone, c.noneText, c.matchZero, c.withItemData, c.keepNoSelection);
    EXPECT_EQ(Entries(combo), c.entries) << c.label;
    EXPECT_EQ(combo->ListIndex(), c.chosen) << c.label;
    // Click fires once when an entry ends up chosen; keep no selection and an empty query both
    // give index -1 and no Click.
    EXPECT_EQ(clicks, c.chosen >= 0 ? 1 : 0) << c.label;
    // No case may show a message box, not even the query that returns no rows.
    EXPECT_TRUE(components.messageBox.Calls().empty()) << c.label;
  }
}

TEST_F(FillDaoVBComboTest, SortedBoxKeepsTheMatchedEntryAsLaterEntriesGoInBeforeIt) {
  suite::ScopedComponents components;
  // A sorted box puts each item in by its text, so indices shift as later rows arrive.
  combo->SetSorted(true);
  FillDaoVBCombo(kBanks, combo, db, 5, false, "", false, true, false);
  EXPECT_EQ(Entries(combo), (QStringList{"ANZ:7", "Cash:0", "Kiwibank:11", "Westpac:5"}));
  // Worked: Westpac goes in at index 1 after Cash, ANZ pushes it to 2, Kiwibank to 3, and the box
  // still shows Westpac with item data 5.
  EXPECT_EQ(combo->Text(), "Westpac");
  EXPECT_EQ(combo->ItemData(combo->ListIndex()), 5);
}

TEST_F(FillDaoVBComboTest, ListBoxesToo) {
  suite::ScopedComponents components;
  // A list box takes the same call; with None added first, Kiwibank (11) moves from index 3 to 4.
  FillDaoVBCombo(kBanks, list, db, 11, true, "", false, true, false);
  EXPECT_EQ(Entries(list), (QStringList{"None:0", "Cash:0", "Westpac:5", "ANZ:7", "Kiwibank:11"}));
  EXPECT_EQ(list->ListIndex(), 4);
}

TEST_F(FillDaoVBComboTest, ErrorIsShownWithItsNumber) {
  struct Case {
    const char* sql;
    int number;
  };
  // The first query names a table that does not exist; the second has only one column where the
  // text is read from the second; each error's number must appear in the prompt and the detail.
  for (const Case& c : {Case{"SELECT BanksID, Name FROM Accounts;", 3078}, Case{"SELECT BanksID FROM Banks;", 3265}}) {
    suite::ScopedComponents components;
    // Answers the box in advance so the fill can go on past it.
    components.messageBox.Answer(suite::kAnswerOk);
    FillDaoVBCombo(c.sql, combo, db, 7, false, "", false, true, false);
    ASSERT_EQ(components.messageBox.Calls().size(), 1u) << c.sql;
    const suite::MessageBoxCall& call = components.messageBox.Calls()[0];
    EXPECT_TRUE(call.prompt.startsWith("Description - ")) << call.prompt.toStdString();
    EXPECT_TRUE(call.prompt.endsWith(QString("(%1) was generated in CommonCode.DAOVBCombo FillDaoVBCombo").arg(c.number)))
        << call.prompt.toStdString();
    EXPECT_EQ(call.title, "Kahikatea Farm Error");
    EXPECT_EQ(call.heading, "An Error has Occurred");
    EXPECT_EQ(call.detail, QString("Error %1").arg(c.number));
    EXPECT_EQ(call.style, 6);
    EXPECT_EQ(call.buttons, 0);
  }
  // After both failed fills nothing is chosen.
  EXPECT_EQ(combo->ListIndex(), -1);
}

}  // namespace
