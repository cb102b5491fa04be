// Item texts, account codes and rules that the conversion must take as data: names with quotes
// and pattern characters, long names, secondary codes of a sub-account, items of country 0, test
// rows of two activity types on one diary ID, malformed item positions; and the cost expressions.
#include "update/diary/tests/DiaryFixture.h"

#include "CommonCode/Messages.h"

#include <algorithm>
#include <vector>

namespace update::test {
namespace {

// Joins each grid row to its item, so a case sees, per diary ID in grid order, the description,
// secondary code and account code of the item it points at.
const char* const kGridItems =
    "SELECT a.DiaryID, i.[Item Description], i.SecondaryCode, i.[Account Code] FROM ActivityItems AS a "
    "INNER JOIN Item AS i ON a.ItemID = i.ItemID ORDER BY a.ActivityItemID";
// The status line of a run in which both the items step and the tests step converted.
const char* const kConverted = "Converting Diary to grid:Converted Items Converted Tests";

// The test asserts this text runs past 100 characters, so the case that uses it converts a text
// longer than an item name.
const QString kLong = QStringLiteral(
    "Slow-release granulated reactive phosphate rock blended with elemental sulphur, "
    "selenium and cobalt, spread by air");

// Each case starts from a fresh fixture, runs its own statements on the diary and the farm file,
// converts `runs` times, and then compares the rows of one query. The query is chosen per case, so
// each mend is checked where it shows. For example, the sub-account case expects secondary code
// 451060 beside the farm's account code 4510.
TEST(ConversionMendsTest, NamesCodesAndRulesAreTakenAsData) {
  ASSERT_GT(kLong.size(), 100);
  struct Case {
    const char* name;
    std::vector<QString> diary;
    std::vector<QString> farm;
    int runs;  // a second run is preceded by ConvertVersion 5.5 again and answers Yes to overwriting
    const char* line;
    const char* query;
    QStringList wanted;
  };
  // The country 0 case expects IDs 91 and 93 to survive because grid rows point at them, while 90
  // and 92 go.
  const Case cases[] = {
      {"a sub-account's item is added under its main account",
       {"UPDATE ActivityType SET AccountCode = 451060 WHERE ActivityTypeID = 21"},
       {},
       1,
       kConverted,
       kGridItems,
       {"501|\"Potash 60%\"|451060|4510", "502|\"Lime\"|451060|4510"}},
      {"a farm item with quotes is copied and found",
       {"UPDATE [Fert Master] SET Grade = 'O''Brien''s Lime' WHERE PaddockDiaryID = 502"},
       {"INSERT INTO Item ([Item Description], [Account Code], Country) VALUES ('O''Brien''s Lime', 4510, 64)"},
       1,
       kConverted,
       kGridItems,
       {"501|\"Potash 60%\"|451000|4510", "502|\"O'Brien's Lime\"|451000|4510"}},
      {"pattern characters of an item text match only themselves",
       {"UPDATE [Fert Master] SET Grade = 'Super*' WHERE PaddockDiaryID = 502"},
       {"INSERT INTO Item ([Item Description], [Account Code], Country) VALUES ('Super Phosphate', 4510, 64)"},
       1,
       kConverted,
       kGridItems,
       {"501|\"Potash 60%\"|451000|4510", "502|\"Super*\"|451000|4510"}},
      {"a text longer than an item name is one item however often it is converted",
       {"UPDATE [Fert Master] SET Grade = '" + kLong + "' WHERE PaddockDiaryID = 502"},
       {},
       2,
       kConverted,
       "SELECT Count(*) FROM Item WHERE [Item Description] LIKE 'Slow-release*'",
       {"1"}},
      {"items of country 0 or named by a blank go unless a grid row uses them",
       {"INSERT INTO Item (ItemID, [Item Description], Country) VALUES (90, 'Old Urea', 0)",
        "INSERT INTO Item (ItemID, [Item Description], Country) VALUES (91, 'Old Lime', 0)",
        "INSERT INTO Item (ItemID, [Item Description], Country) VALUES (92, ' ', 64)",
        "INSERT INTO Item (ItemID, [Item Description], Country) VALUES (93, ' ', 64)",
        "INSERT INTO ActivityItems (ActivityTypeID, DiaryID, ItemID) VALUES (30, 800, 91)",
        "INSERT INTO ActivityItems (ActivityTypeID, DiaryID, ItemID) VALUES (30, 801, 93)"},
       {},
       1,
       kConverted,
       "SELECT ItemID FROM Item WHERE ItemID BETWEEN 90 AND 93 ORDER BY ItemID",
       {"91", "93"}},
      {"test rows of two activity types on one diary ID are both converted",
       {"INSERT INTO ActivityType (ActivityTypeID, [Type of Activity], [Master Table Name]) VALUES (23, 'Herbage "
        "Test', 'Soil Master')",
        "INSERT INTO TestConvert (ActivityTypeID, Version, TestConvID, NameField, ValFieldPos, txtFieldPos, "
        "DiaryIDPos) VALUES (23, 6, 0, 2, 3, 4, 1)"},
       {},
       1,
       kConverted,
       "SELECT ActivityDiaryID, ActivityTypeID, TestName FROM TestDetails ORDER BY ActivityTypeID, ActivityDiaryID",
       {"601|22|\"Olsen P\"", "602|22|\"pH\"", "601|23|\"Olsen P\"", "602|23|\"pH\""}},
      {"a test already converted by an earlier rule is not added again",
       {"INSERT INTO TestDetails (ActivityDiaryID, ActivityTypeID, TestName) VALUES (601, 22, 'Olsen P')"},
       {},
       1,
       kConverted,
       "SELECT ActivityDiaryID, ActivityTypeID, TestName FROM TestDetails ORDER BY TestDetailID",
       {"601|22|\"Olsen P\"", "602|22|\"pH\""}},
      {"an item position that is not a whole number adds nothing, beside a '+'",
       {"UPDATE ItemConvertDetails SET ItemField = '3.5+2'"},
       {},
       1,
       kConverted,
       kGridItems,
       {"501|\"Potash 60%\"|451000|4510"}},
      {"an item position that is not a whole number adds nothing, alone",
       {"UPDATE ItemConvertDetails SET ItemField = '2.5'"},
       {},
       1,
       kConverted,
       "SELECT Count(*) FROM ActivityItems",
       {"0"}},
      {"item rules that cannot be read leave the version for the next run",
       {"DROP TABLE ItemConversions"},
       {},
       1,
       "Converting Diary to grid:Problem converting items",
       "SELECT ConvertVersion FROM ConvertVer",
       {"5.5"}},
  };
  for (const Case& c : cases) {
    DiaryFixture f;
    // Case statements are QStrings built from kLong and the like, so they go straight to Exec
    // rather than through Diary() and Farm(), which take a const char*.
    for (const QString& sql : c.diary) korimo::test::Exec(f.diary, sql);
    for (const QString& sql : c.farm) korimo::test::Exec(f.farm, sql);
    for (int run = 0; run < c.runs; ++run) {
      // A later run puts ConvertVersion back to 5.5 so the conversion runs again. The first run
      // left grid rows behind, so the overwrite question comes up, and Yes is queued for it.
      if (run > 0) {
        f.Diary("UPDATE ConvertVer SET ConvertVersion = 5.5");
        f.components.messageBox.Answer(vbYes);
      }
      f.Convert();
      EXPECT_EQ(f.Line(), c.line) << c.name;
    }
    EXPECT_EQ(f.Rows(c.query), c.wanted) << c.name;
    // Only the overwrite questions of the later runs should appear, so a case of one run expects
    // no message box at all.
    EXPECT_EQ(f.components.messageBox.Calls().size(), static_cast<size_t>(c.runs - 1)) << c.name;
  }
}

// A cost expression over a master row, under German regional settings: a master value reaches
// the evaluator as a number whatever the region; what cannot be worked out is reported and is 0.
TEST(ConversionCostTest, CostExpressionsOverAMasterRow) {
  // Under German settings the decimal separator is a comma, so the literal "2,5" below is a number
  // to the evaluator.
  DiaryFixture f{QStringLiteral("de_DE.UTF-8")};
  struct Case {
    const char* expression;
    int row;  // 0: PaddockDiaryID 501, 1: 502
    float wanted;
    bool reported;
  };
  // Positions count fields of "Fert Master" from 0: 4 is Rate, 5 is CostPerTonne and 6 is Bags. On
  // row 501, "|5|/1000" is 480/1000 = 0.48 and "(|4|+|5|)/|6|" is (2.5+480)/4 = 120.625. On row
  // 502, the null Product makes "|2|+1" equal 1, and the null Bags makes its product 0. The text
  // "Potash", a missing position and an unclosed bar are reported and give 0. An empty expression
  // and "7/0" give 0 with no report.
  const Case cases[] = {
      {"|5|/1000", 0, 0.48f, false},
      {"|4|*|6|", 0, 10.0f, false},
      {"|4|*2,5", 0, 6.25f, false},
      {"|2|+1", 1, 1.0f, false},
      {"|6|*|5|/100", 1, 0.0f, false},
      {"(|4|+|5|)/|6|", 0, 120.625f, false},
      {"|5", 0, 0.0f, true},
      {"|x|*2", 0, 0.0f, true},
      {"|2|*2", 0, 0.0f, true},
      {"|40|", 0, 0.0f, true},
      {"", 0, 0.0f, false},
      {"7/0", 0, 0.0f, false},
  };
  // The evaluator gets its own session, and the master table is opened read-only as a snapshot.
  // Every case reads from it without changing it.
  UpdateSession session;
  cls_DiaryUpdate conversion(session);
  dao::Database db = dao::DBEngine().OpenDatabase(f.diary, false, true);
  dao::Recordset master = db.OpenRecordset(QStringLiteral("Fert Master"), dao::dbOpenSnapshot);
  for (const Case& c : cases) {
    // The row is chosen afresh for each case by moving from the first record, so an earlier case's
    // position never carries over.
    master.MoveFirst();
    if (c.row == 1) master.MoveNext();
    // The log size is taken before the call, so a case counts only its own report.
    const size_t reports = f.components.errorLog.Reports().size();
    EXPECT_FLOAT_EQ(DiaryUpdateTestAccess::EvaluateCost(conversion, QString::fromUtf8(c.expression), master), c.wanted)
        << c.expression;
    EXPECT_EQ(f.components.errorLog.Reports().size(), reports + (c.reported ? 1 : 0)) << c.expression;
    if (c.reported) {
      EXPECT_TRUE(f.components.errorLog.Reports().back().sourceAndProcedure.endsWith("  EvaluateCost"))
          << f.components.errorLog.Reports().back().sourceAndProcedure.toStdString();
    }
  }
  master.Close();
  db.Close();
}

// The activity types with test rules above a version, as the version is written in any region.
TEST(ConversionTestRulesTest, TheActivityTypesWithNewerTestRules) {
  // German settings check that the versions in the rules compare as numbers, whatever the region's
  // decimal separator.
  DiaryFixture f{QStringLiteral("de_DE.UTF-8")};
  // The fixture's rule for type 22 is at version 6. These add type 23 at 4.24 and type 24 at 4.3.
  f.Diary("INSERT INTO TestConvert (ActivityTypeID, Version, DiaryIDPos) VALUES (23, 4.24, 1)");
  f.Diary("INSERT INTO TestConvert (ActivityTypeID, Version, DiaryIDPos) VALUES (24, 4.3, 1)");
  struct Case {
    float version;
    QStringList wanted;
  };
  // Only rules strictly above the version count. Above 4.24 that is 22 and 24, with 23 left out
  // for being equal; above 4.2 it is all three; above 6 it is none.
  const Case cases[] = {{4.24f, {"22", "24"}}, {4.2f, {"22", "23", "24"}}, {6.0f, {}}};
  // The conversion is built on the fixture's session with the diary already open. The diary is
  // closed again after the cases.
  f.session.gDiaryDB = dao::DBEngine().OpenDatabase(f.diary, false, true);
  cls_DiaryUpdate conversion(f.session);
  for (const Case& c : cases) {
    const QString list = DiaryUpdateTestAccess::GetConvertTests(conversion, c.version);
    // An empty list would split into one empty entry, so it maps to no types. The result is sorted
    // because the test does not rely on the list's order.
    QStringList types = list.isEmpty() ? QStringList() : list.split(u',');
    types.sort();
    EXPECT_EQ(types, c.wanted) << c.version;
  }
  f.session.gDiaryDB.Close();
}

}  // namespace
}  // namespace update::test
