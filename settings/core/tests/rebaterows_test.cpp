// The rebates editor's save on a farm file built from its definition: the local country's
// TaxRebates as the editor's array holds them written back in one transaction, changed rows by
// key, new rows added with their keys, only the records whose rows were deleted removed; what a
// row's write cannot do told and the row skipped; any other failure undoing the whole save.
#include "settings/core/RebateRows.h"
#include "settings/core/tests/SettingsFixture.h"

#include "platform/vb/Conversions.h"
#include "platform/vb/VbError.h"

namespace settings::test {
namespace {

const QString kSelection = QStringLiteral(
    "SELECT DISTINCTROW RebateID, RebateName, SecCode, Rate, IsQuantity, Country From TaxRebates WHERE "
    "TaxRebates.Country=64;");

class RebateRowsTest : public SettingsTest {
 protected:
  void SetUp() override {
    SettingsTest::SetUp();
    // What a save tells is read from the boxes its notices show.
    components.messageBox.SetUnexpectedHandler([](const QString&) {});
    Farm("DELETE FROM TaxRebates");
    for (const char* row : {"'Fuel', 1, False, 64", "'Rates', 1, False, 64", "'Australian', 1, False, 61"})
      Farm(QStringLiteral("INSERT INTO TaxRebates (RebateName, Rate, IsQuantity, Country) VALUES (%1)")
               .arg(QLatin1String(row)));
  }
  // The local country's rebates as the editor loads them.
  void Load() {
    dao::Recordset rs = session.gFarmDatabase.OpenRecordset(kSelection, dao::dbOpenSnapshot);
    std::vector<std::vector<vb::Variant>> read;
    for (; !rs.EOF_(); rs.MoveNext()) {
      read.emplace_back();
      for (int c = 0; c <= 5; ++c) read.back().push_back(rs.Fields(c).Value());
    }
    rs.Close();
    rows.ReDim(0, static_cast<int>(read.size()) - 1, 0, 5);
    for (int r = 0; r < static_cast<int>(read.size()); ++r)
      for (int c = 0; c <= 5; ++c) rows.SetValue(r, c, read[static_cast<std::size_t>(r)][static_cast<std::size_t>(c)]);
  }
  // The row of a name in the array.
  int RowOf(const char* name) {
    for (int r = 0; r <= rows.UpperBound(1); ++r)
      if (vb::CStr(rows.Value(r, 1)) == QLatin1String(name)) return r;
    ADD_FAILURE() << "no row " << name;
    return -1;
  }
  // A new row before `at`, named, as the editor's Add and the user's typing give it.
  int AddRow(int at, const char* name) {
    rows.Insert(1, at);
    rows.SetValue(at, 1, vb::Variant(QString::fromLatin1(name)));
    rows.SetValue(at, 4, vb::Variant(QStringLiteral("False")));
    return at;
  }
  // The user deletes a row: it leaves the array and its key is kept for the save.
  void DeleteRow(const char* name) {
    const int row = RowOf(name);
    deleted.insert(vb::CLng(rows.Value(row, 0)));
    rows.Delete(1, row);
  }
  RebatesSaved Save(const std::function<void(int)>& beforeRow = {}) {
    return SaveRebates(session.gFarmDatabase, RebateTable{kSelection, "RebateID", 0, 5, "64"}, rows, deleted,
                       beforeRow);
  }
  // The stored rebates as "name|heading|rate|quantity|country", by name.
  QStringList Stored() {
    return korimo::test::Rows(session.gFarmDatabase,
                              "SELECT RebateName & '|' & SecCode & '|' & Rate & '|' & IsQuantity & '|' & Country FROM "
                              "TaxRebates ORDER BY RebateName");
  }
  // What the save tells, told as the editor tells it: each box as "prompt / heading", in order.
  QStringList Told(RebatesSaved& saved) {
    const std::size_t before = components.messageBox.Calls().size();
    saved.told.Tell(session);
    QStringList told;
    const auto& boxes = components.messageBox.Calls();
    for (std::size_t i = before; i < boxes.size(); ++i) told << boxes[i].prompt + " / " + boxes[i].heading;
    return told;
  }

  grid::XArray rows;
  std::set<std::int32_t> deleted;
};

TEST_F(RebateRowsTest, ChangedRowsByKeyNewRowsWithTheirKeysAndOnlyTheDeletedRecordsGo) {
  Load();
  Farm("INSERT INTO TaxRebates (RebateName, IsQuantity, Country) VALUES ('Other program', False, 64)");
  rows.SetValue(RowOf("Fuel"), 3, vb::Variant(QStringLiteral("3")));
  DeleteRow("Rates");
  const int added = AddRow(rows.UpperBound(1) + 1, "New");
  RebatesSaved saved = Save();
  EXPECT_FALSE(saved.failure);
  EXPECT_EQ(Told(saved), QStringList());
  EXPECT_EQ(Stored(), QStringList({"Australian||1|0|61", "Fuel||3|0|64", "New|0|0|0|64", "Other program|||0|64"}));
  EXPECT_EQ(vb::CLng(rows.Value(added, 0)),
            vb::CLng(FirstValue(session.gFarmDatabase, "SELECT RebateID FROM TaxRebates WHERE RebateName = 'New'")));
  EXPECT_TRUE(deleted.empty());

  // Saved again, the new row is the record it was given.
  rows.SetValue(added, 3, vb::Variant(QStringLiteral("2")));
  EXPECT_FALSE(Save().failure);
  EXPECT_EQ(Stored(), QStringList({"Australian||1|0|61", "Fuel||3|0|64", "New|0|2|0|64", "Other program|||0|64"}));
}

TEST_F(RebateRowsTest, ARecordGoneMeanwhileIsToldAndTheOtherRowsAreStored) {
  Load();
  Farm("DELETE FROM TaxRebates WHERE RebateName = 'Fuel'");
  rows.SetValue(RowOf("Rates"), 3, vb::Variant(QStringLiteral("2")));
  RebatesSaved saved = Save();
  EXPECT_FALSE(saved.failure);
  EXPECT_EQ(Told(saved), QStringList{"Something wrong here / An Error has Occurred"});
  EXPECT_EQ(Stored(), QStringList({"Australian||1|0|61", "Rates||2|0|64"}));
}

// A row the file refuses as a duplicate (here a unique index on the name) is told and skipped;
// the rows after it are stored.
TEST_F(RebateRowsTest, ADuplicateIsToldAndSkippedAndTheOtherRowsAreStored) {
  PlantInFarm("CREATE UNIQUE INDEX OneName ON TaxRebates (RebateName)");
  Load();
  rows.SetValue(RowOf("Rates"), 3, vb::Variant(QStringLiteral("5")));
  rows.SetValue(RowOf("Fuel"), 1, vb::Variant(QStringLiteral("Rates")));
  RebatesSaved saved = Save();
  EXPECT_FALSE(saved.failure);
  EXPECT_EQ(Told(saved), QStringList{"None unique entry discarded / Information"});
  EXPECT_EQ(Stored(), QStringList({"Australian||1|0|61", "Fuel||1|0|64", "Rates||5|0|64"}));
}

// A new row refused as a duplicate gets no key: neither the first row written (no record was
// written before it) nor one after another new row, whose key it would otherwise take.
TEST_F(RebateRowsTest, ANewRowRefusedAsADuplicateKeepsNoKey) {
  PlantInFarm("CREATE UNIQUE INDEX OneName ON TaxRebates (RebateName)");
  Load();
  const int first = AddRow(0, "Fuel");
  const int added = AddRow(rows.UpperBound(1) + 1, "Water");
  const int twice = AddRow(rows.UpperBound(1) + 1, "Water");
  RebatesSaved saved = Save();
  EXPECT_FALSE(saved.failure);
  EXPECT_EQ(Told(saved),
            QStringList({"None unique entry discarded / Information", "None unique entry discarded / Information"}));
  EXPECT_EQ(Stored(), QStringList({"Australian||1|0|61", "Fuel||1|0|64", "Rates||1|0|64", "Water|0|0|0|64"}));
  EXPECT_EQ(RebateRowKey(rows, first, 0), 0);
  EXPECT_EQ(RebateRowKey(rows, twice, 0), 0);
  EXPECT_EQ(vb::CLng(rows.Value(added, 0)),
            vb::CLng(FirstValue(session.gFarmDatabase, "SELECT RebateID FROM TaxRebates WHERE RebateName = 'Water'")));
}

// Deletes the database refuses are said once.
TEST_F(RebateRowsTest, ADeleteTheDatabaseRefusesIsSaidAndTheOtherChangesStay) {
  Farm("INSERT INTO TaxRebates (RebateName, Rate, IsQuantity, Country) VALUES ('Water', 1, False, 64)");
  Farm("CREATE TABLE RebateUse (UseID COUNTER, RebateID LONG REFERENCES TaxRebates (RebateID))");
  Farm("INSERT INTO RebateUse (RebateID) SELECT RebateID FROM TaxRebates WHERE RebateName IN ('Fuel', 'Water')");
  Load();
  DeleteRow("Fuel");
  DeleteRow("Water");
  rows.SetValue(RowOf("Rates"), 3, vb::Variant(QStringLiteral("7")));
  RebatesSaved saved = Save();
  EXPECT_FALSE(saved.failure);
  EXPECT_EQ(Told(saved), QStringList{"Database error, deletion cancelled! / Action required"});
  EXPECT_EQ(Stored(), QStringList({"Australian||1|0|61", "Fuel||1|0|64", "Rates||7|0|64", "Water||1|0|64"}));
}

// The refused delete is said after what the rows had to tell, as the deletes follow the rows.
TEST_F(RebateRowsTest, ARefusedDeleteIsSaidAfterTheRowsMessages) {
  Farm("CREATE TABLE RebateUse (UseID COUNTER, RebateID LONG REFERENCES TaxRebates (RebateID))");
  Farm("INSERT INTO RebateUse (RebateID) SELECT RebateID FROM TaxRebates WHERE RebateName = 'Fuel'");
  Load();
  Farm("DELETE FROM TaxRebates WHERE RebateName = 'Rates'");
  DeleteRow("Fuel");
  RebatesSaved saved = Save();
  EXPECT_FALSE(saved.failure);
  EXPECT_EQ(Told(saved), QStringList({"Something wrong here / An Error has Occurred",
                                      "Database error, deletion cancelled! / Action required"}));
  EXPECT_EQ(Stored(), QStringList({"Australian||1|0|61", "Fuel||1|0|64"}));
}

TEST_F(RebateRowsTest, AnyOtherFailureUndoesBothPassesAndTakesTheKeysItWroteBack) {
  Load();
  rows.SetValue(RowOf("Fuel"), 3, vb::Variant(QStringLiteral("3")));
  const int added = AddRow(RowOf("Rates"), "New");
  DeleteRow("Rates");
  rows.SetValue(RowOf("Fuel"), 2, vb::Variant(QStringLiteral("4")));
  // Rows 0 (Fuel) and 1 (New) are written, then the last row fails.
  ASSERT_EQ(rows.UpperBound(1), 1);
  const int failing = AddRow(2, "Later");
  RebatesSaved saved = Save([&](int row) {
    if (row == failing) vb::Raise(vb::kErrDiskFull);
  });
  ASSERT_TRUE(saved.failure);
  EXPECT_EQ(saved.failure->Number(), vb::kErrDiskFull);
  EXPECT_EQ(Stored(), QStringList({"Australian||1|0|61", "Fuel||1|0|64", "Rates||1|0|64"}));
  EXPECT_TRUE(rows.Value(added, 0).IsEmpty()) << "the new row has no key: a later save adds it once";
  EXPECT_EQ(deleted.size(), 1u);

  EXPECT_FALSE(Save().failure);
  EXPECT_EQ(Stored(), QStringList({"Australian||1|0|61", "Fuel|4|3|0|64", "Later|0|0|0|64", "New|0|0|0|64"}));
}

// A cell that does not convert to its field, or that its field does not take, refuses the whole
// save: the rows written before it and the deletes are undone, the new rows keep no key, what
// those rows had to tell is dropped, and the refusal names the column, the row's rebate and the
// text. Put right, the next save stores everything. A Null cell, as a field without a value
// loads, is no refusal.
TEST_F(RebateRowsTest, ACellItsFieldDoesNotTakeRefusesTheWholeSave) {
  struct Case {
    const char* row;  // nullptr: a new row without a name
    int column;
    const char* text;
    const char* refused;
  };
  const Case cases[] = {
      {"Rates", 3, "abc", "Rate of Rates cannot be stored as \"abc\". Nothing was saved."},
      {"Rates", 3, "1E+39", "Rate of Rates cannot be stored as \"1E+39\". Nothing was saved."},
      {"Rates", 2, "Wages", "Heading of Rates cannot be stored as \"Wages\". Nothing was saved."},
      {"Rates", 4, "maybe", "Quantity of Rates cannot be stored as \"maybe\". Nothing was saved."},
      {"Rates", 1, "A name of thirty-one characters", "Rebate of A name of thirty-one characters cannot be stored as "
                                                      "\"A name of thirty-one characters\". Nothing was saved."},
      {nullptr, 3, "abc", "Rate of row 4 cannot be stored as \"abc\". Nothing was saved."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    Farm("DELETE FROM TaxRebates WHERE Country = 64");
    for (const char* name : {"Fuel", "Rates", "Water"})
      Farm(QStringLiteral("INSERT INTO TaxRebates (RebateName, Rate, IsQuantity, Country) VALUES ('%1', 1, False, 64)")
               .arg(QLatin1String(name)));
    Load();
    deleted.clear();
    QStringList kept = Stored();
    // Written before the refused row: a new row, a row gone meanwhile (told, were the save to go
    // on); and a row deleted.
    Farm("DELETE FROM TaxRebates WHERE RebateName = 'Fuel'");
    kept.removeAll(QStringLiteral("Fuel||1|0|64"));
    const int added = AddRow(0, "New");
    DeleteRow("Water");
    const int row = c.row != nullptr ? RowOf(c.row) : AddRow(rows.UpperBound(1) + 1, "");
    if (c.row == nullptr) rows.SetValue(row, 1, vb::Variant());
    rows.SetValue(row, c.column, vb::Variant(QString::fromLatin1(c.text)));
    RebatesSaved saved = Save();
    EXPECT_FALSE(saved.failure);
    ASSERT_TRUE(saved.refused);
    EXPECT_EQ(*saved.refused, c.refused);
    EXPECT_EQ(Told(saved), QStringList());
    EXPECT_EQ(Stored(), kept);
    EXPECT_TRUE(rows.Value(added, 0).IsEmpty());
    EXPECT_EQ(deleted.size(), 1u);
  }

  // Put right, the save goes through; a Null cell leaves its field as it was.
  rows.SetValue(RowOf("Rates"), 3, vb::Variant::Null());
  rows.SetValue(RowOf("Rates"), 2, vb::Variant(QStringLiteral("12")));
  rows.Delete(1, rows.UpperBound(1));
  RebatesSaved saved = Save();
  EXPECT_FALSE(saved.failure);
  EXPECT_FALSE(saved.refused);
  EXPECT_EQ(Told(saved), QStringList{"Something wrong here / An Error has Occurred"});
  EXPECT_EQ(Stored(), QStringList({"Australian||1|0|61", "New|0|0|0|64", "Rates|12|1|0|64"}));
}
}  // namespace
}  // namespace settings::test
