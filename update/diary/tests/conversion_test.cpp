// The diary conversion from end to end on an old diary: items and tests converted into the grids,
// the status line, the question about existing grid rows, the versions, failures that leave a
// step as it was, and a second run that changes nothing.
#include "update/diary/tests/DiaryFixture.h"

#include "CommonCode/Messages.h"
#include "platform/dao/DaoErrors.h"
#include "platform/vb/VbError.h"

#include <QDir>
#include <QFileInfo>

#include <unistd.h>

namespace update::test {
namespace {

const char* const kItems =
    "SELECT ActivityTypeID, DiaryID, TransTypeID, ItemID, Rate, UnitID, CostPerUnit, Total, Number, WithHold, "
    "BatchID, AvValue FROM ActivityItems ORDER BY ActivityItemID";
const char* const kTestDetails =
    "SELECT ActivityDiaryID, ActivityTypeID, TestName, TestValue, TestText FROM TestDetails ORDER BY TestDetailID";
const char* const kOverwrite =
    "There are some Diary entries already entered in using the grids.\r\nDo you want to overwrite them?";

QString ItemID(const DiaryFixture& f, const char* name) {
  return f.Value((QStringLiteral("SELECT ItemID FROM Item WHERE [Item Description] = '") + name + "'").toUtf8());
}

// The two converted grid rows of the fixture, with the items' keys.
QStringList ConvertedItems(const DiaryFixture& f) {
  return {"21|501|2|" + ItemID(f, "Potash 60%") + "|2.5|3|0.48|1.2|4|0|11|0.3",
          "21|502|2|" + ItemID(f, "Lime") + "|1000|3|0.025|25|null|14|null|null"};
}

class ConversionTest : public ::testing::TestWithParam<const char*> {};

TEST_P(ConversionTest, TheOldDiaryIsConvertedOnceAndThenAtRest) {
  DiaryFixture f{QString::fromUtf8(GetParam())};
  const std::map<QString, int> diaryBefore = DiaryFixture::Counts(f.diary);
  const QString farmBefore = f.Dump(f.farm);

  f.Convert();

  EXPECT_EQ(f.status.actions,
            QStringList({"Converting Diary to grid", "Converting Diary to grid:Converted Items Converted Tests"}));
  EXPECT_EQ(f.status.repaints, 2);
  EXPECT_EQ(
      f.Rows("SELECT [Item Description], SecondaryCode, [Account Code], Country, UnitID FROM Item ORDER BY ItemID"),
      QStringList({"\"Lime\"|451000|4510|64|3", "\"Potash 60%\"|451000|4510|64|3"}));
  EXPECT_EQ(f.Rows(kItems), ConvertedItems(f));
  EXPECT_EQ(f.Rows(kTestDetails), QStringList({"601|22|\"Olsen P\"|32|\"ok\"", "602|22|\"pH\"|5.8|null"}));
  EXPECT_EQ(f.Rows("SELECT TestName, ActivityTypeID FROM Tests ORDER BY TestID"),
            QStringList({"\"Olsen P\"|22", "\"pH\"|22"}));
  EXPECT_EQ(f.Value("SELECT ConvertVersion FROM ConvertVer"), "6");
  EXPECT_EQ(f.Rows("SELECT PaddockDiaryID, RptStatement FROM PaddockDiary ORDER BY PaddockDiaryID"),
            QStringList({"501|\"Potash on the flats\"", "502|\"kept\"", "601|\"Soil test of the flats\""}));
  // Every user row is still there; the grids, items and tests grew by what was converted.
  EXPECT_EQ(DiaryFixture::Counts(f.diary),
            DiaryFixture::Grown(diaryBefore, {{"ActivityItems", 2}, {"Item", 2}, {"Tests", 2}, {"TestDetails", 2}}));
  EXPECT_EQ(f.Dump(f.farm), farmBefore);
  EXPECT_TRUE(f.components.messageBox.Calls().empty());
  EXPECT_TRUE(f.components.errorLog.Reports().empty());

  const QString diaryAfter = f.Dump(f.diary);
  f.Convert();
  EXPECT_EQ(f.Line(), "Converting Diary to grid:");
  EXPECT_EQ(f.Dump(f.diary), diaryAfter);
  EXPECT_EQ(f.Dump(f.farm), farmBefore);
}

INSTANTIATE_TEST_SUITE_P(Regions, ConversionTest, ::testing::Values("en_NZ.UTF-8", "de_DE.UTF-8"));

// Existing grid rows of a converted activity type: the user overwrites them, keeps them beside
// the converted ones, or aborts, which leaves the diary as it was to be asked again.
TEST(ConversionQuestionTest, ExistingGridRowsAreOverwrittenKeptOrTheConversionAborted) {
  struct Case {
    const char* name;
    std::vector<int> answers;
    const char* line;
    int gridRows;
    const char* convertVersion;
    std::map<QString, int> grown;  // the tables whose rows changed in number
  };
  const std::map<QString, int> converted = {{"Item", 2}, {"Tests", 2}, {"TestDetails", 2}};
  std::map<QString, int> kept = converted;
  kept["ActivityItems"] = 2;
  const Case cases[] = {
      {"yes: overwritten", {vbYes}, "Converting Diary to grid:Converted Items Converted Tests", 2, "6", converted},
      {"no, no: kept", {vbNo, vbNo}, "Converting Diary to grid:Converted Items Converted Tests", 4, "6", kept},
      {"no, yes: aborted", {vbNo, vbYes}, "Converting Diary to grid:Conversion aborted", 2, "5.5", {}},
  };
  for (const Case& c : cases) {
    DiaryFixture f;
    f.Diary("INSERT INTO ActivityItems (ActivityTypeID, DiaryID, ItemID) VALUES (21, 700, 0)");
    f.Diary("INSERT INTO ActivityItems (ActivityTypeID, DiaryID, ItemID) VALUES (21, 701, 0)");
    const QString before = f.Dump(f.diary);
    const std::map<QString, int> counts = DiaryFixture::Counts(f.diary);
    for (int answer : c.answers) f.components.messageBox.Answer(answer);
    f.Convert();
    EXPECT_EQ(f.Line(), c.line) << c.name;
    EXPECT_EQ(f.Rows("SELECT Count(*) FROM ActivityItems").first(), QString::number(c.gridRows)) << c.name;
    EXPECT_EQ(f.Value("SELECT ConvertVersion FROM ConvertVer"), c.convertVersion) << c.name;
    EXPECT_EQ(DiaryFixture::Counts(f.diary), DiaryFixture::Grown(counts, c.grown)) << c.name;
    const auto& calls = f.components.messageBox.Calls();
    ASSERT_EQ(calls.size(), c.answers.size()) << c.name;
    EXPECT_EQ(calls[0].prompt, kOverwrite);
    EXPECT_EQ(calls[0].title, "Kowhai Downs Station");
    EXPECT_EQ(calls[0].heading, "Please Confirm");
    EXPECT_EQ(calls[0].buttons, 4);
    EXPECT_EQ(calls[0].style, 9);
    if (calls.size() > 1) {
      EXPECT_EQ(calls[1].prompt, "Abort this conversion?");
      EXPECT_EQ(calls[1].heading, "Please Confirm");
    }
    if (c.gridRows == 2 && *c.convertVersion == '6') {
      EXPECT_EQ(f.Rows(kItems), ConvertedItems(f));
    }
    if (*c.convertVersion == '5') {
      EXPECT_EQ(f.Dump(f.diary), before) << c.name;
    }
  }
}

// A rule that cannot be applied leaves the items step as it was and stops before the tests.
TEST(ConversionFailureTest, ANullRateFieldLeavesTheDiaryAsItWas) {
  DiaryFixture f;
  f.Diary("UPDATE ItemConvertDetails SET RateField = Null");
  const QString before = f.Dump(f.diary);
  f.components.messageBox.Answer(vbOK);
  f.Convert();
  ASSERT_EQ(f.components.messageBox.Calls().size(), 1u);
  const suite::MessageBoxCall& box = f.components.messageBox.Calls()[0];
  EXPECT_EQ(box.prompt, "Description - Invalid use of Null(94) was generated in DoItems");
  EXPECT_EQ(box.title, "Kowhai Downs Station Error");
  EXPECT_EQ(box.heading, "An Error has Occurred");
  EXPECT_EQ(box.detail, "Error 94");
  EXPECT_EQ(box.buttons, 0);
  EXPECT_EQ(box.style, 6);
  EXPECT_EQ(f.Line(), "Converting Diary to grid:Problem converting items");
  EXPECT_EQ(f.Dump(f.diary), before);
}

// The descriptors this process holds on a file.
int OpenDescriptors(const QString& file) {
  int count = 0;
  const QString target = QFileInfo(file).canonicalFilePath();
  for (const QFileInfo& fd : QDir(QStringLiteral("/proc/self/fd")).entryInfoList(QDir::System | QDir::Files))
    if (fd.symLinkTarget() == target) ++count;
  return count;
}

// A diary older than the update's structure asks for the update, with both files let go.
TEST(ConversionFailureTest, ADiaryWithoutItsVersionTablesAsksForTheUpdate) {
  for (const char* drop : {"DROP TABLE ConvertVer", "DROP TABLE Version"}) {
    DiaryFixture f;
    f.Diary(drop);
    const QString before = f.Dump(f.diary);
    try {
      f.Convert();
      ADD_FAILURE() << drop << ": nothing raised";
    } catch (const vb::VbError& e) {
      EXPECT_EQ(e.Number(), 3078) << drop;
      EXPECT_TRUE(e.Description().endsWith(
          "\r\nPlease run start\\programs\\korimo\\support\\Update on this data set before updating the Diary"))
          << e.Description().toStdString();
    }
    EXPECT_EQ(f.Line(), "Converting Diary to grid") << drop;
    EXPECT_TRUE(f.session.gDiaryDB.IsNothing());
    EXPECT_TRUE(f.session.gFarmDB.IsNothing());
    EXPECT_EQ(OpenDescriptors(f.diary), 0) << drop;
    EXPECT_EQ(OpenDescriptors(f.farm), 0) << drop;
    EXPECT_EQ(f.Dump(f.diary), before);
  }
}

TEST(ConversionFailureTest, ADataSetWithoutADiaryShowsTheOpenError) {
  DiaryFixture f;
  QFile::remove(f.diary);
  f.Convert();
  EXPECT_TRUE(f.Line().startsWith("Converting Diary to grid:")) << f.Line().toStdString();
  EXPECT_TRUE(f.Line().contains(" in :")) << f.Line().toStdString();
  EXPECT_GT(f.Line().size(), QStringLiteral("Converting Diary to grid: in :").size());
  EXPECT_FALSE(QFileInfo::exists(f.diary));
}

// Each write of the conversion failing in turn: its step is rolled back whole, an earlier step
// stays, and ConvertVersion moves only when both landed. A test name's row that Tests refuses is
// passed over; a file that cannot be written is not, wherever it comes.
TEST(ConversionFailureTest, AStepThatFailsIsRolledBackAlone) {
  struct Case {
    const char* point;
    int boxes;  // the error boxes the failing member shows
    const char* line;
    bool itemsKept;
    int error = 3027;  // read-only
  };
  const Case cases[] = {
      {"CopyItemInfo delete", 1, "Converting Diary to grid:", false},
      {"CopyItemInfo save", 1, "Converting Diary to grid:", false},
      {"DoItems save", 1, "Converting Diary to grid:Problem converting items", false},
      {"FillRptStatement", 0, "Converting Diary to grid:Problem converting items", false},
      {"DoTests save", 1, "Converting Diary to grid:Converted Items Problem converting tests", true},
      {"GetTestID save", 0, "Converting Diary to grid:Converted Items Converted Tests", true, dao::kErrDuplicateValue},
      {"GetTestID save", 1, "Converting Diary to grid:Converted Items Problem converting tests", true},
      {"SetConvertVersion", 0,
       "Converting Diary to grid:Cannot update. Database or object is read-only. in :DAO.Recordset", true},
  };
  for (const Case& c : cases) {
    DiaryFixture f;
    const QString before = f.Dump(f.diary);
    f.session.FaultPoint = [&](const QString& point) {
      if (point == QLatin1String(c.point))
        throw vb::VbError(c.error, QStringLiteral("Cannot update. Database or object is read-only."),
                          QStringLiteral("DAO.Recordset"));
    };
    for (int i = 0; i < c.boxes; ++i) f.components.messageBox.Answer(vbOK);
    f.Convert();
    EXPECT_EQ(f.Line(), c.line) << c.point;
    EXPECT_EQ(static_cast<int>(f.components.messageBox.Calls().size()), c.boxes) << c.point;
    if (!c.itemsKept) {
      EXPECT_EQ(f.Dump(f.diary), before) << c.point;
      continue;
    }
    EXPECT_EQ(f.Rows(kItems), ConvertedItems(f)) << c.point;
    if (c.error == dao::kErrDuplicateValue) {
      // The test names could not be kept: the rows are converted without them in Tests.
      EXPECT_EQ(f.Rows(kTestDetails).size(), 2) << c.point;
      EXPECT_EQ(f.Value("SELECT ConvertVersion FROM ConvertVer"), "6");
    } else {
      EXPECT_TRUE(f.Rows(kTestDetails).isEmpty()) << c.point;
      EXPECT_TRUE(f.Rows("SELECT * FROM Tests").isEmpty()) << c.point;
      EXPECT_EQ(f.Value("SELECT ConvertVersion FROM ConvertVer"), "5.5") << c.point;
    }
  }
}

// The pair of versions decides whether anything is converted.
TEST(ConversionVersionTest, TheVersionsDecideWhatRuns) {
  struct Case {
    const char* name;
    std::vector<const char*> statements;
    bool development;
    const char* line;
    const char* convertVersion;
    int gridRows;
  };
  const Case cases[] = {
      {"ConvertVer empty: nothing", {"DELETE FROM ConvertVer"}, false, "Converting Diary to grid:", "(none)", 0},
      {"ConvertVersion 0: nothing",
       {"UPDATE ConvertVer SET ConvertVersion = 0"},
       false,
       "Converting Diary to grid:",
       "0",
       0},
      {"converted up to the diary's version: nothing",
       {"UPDATE ConvertVer SET ConvertVersion = 6"},
       false,
       "Converting Diary to grid:",
       "6",
       0},
      {"no Version row: version 3, nothing", {"DELETE FROM Version"}, false, "Converting Diary to grid:", "5.5", 0},
      {"4.24 on a version 5 diary: straight to 5",
       {"UPDATE ConvertVer SET ConvertVersion = 4.24", "UPDATE Version SET DiaryVersion = 5"},
       false,
       "Converting Diary to grid:",
       "5",
       0},
      {"4.24 on a version 6 diary: converted",
       {"UPDATE ConvertVer SET ConvertVersion = 4.24"},
       false,
       "Converting Diary to grid:Converted Items Converted Tests",
       "6",
       2},
      {"no item rule above: the tests alone",
       {"UPDATE ItemConversions SET Version = 5.5"},
       false,
       "Converting Diary to grid: Converted Tests",
       "6",
       0},
      {"development mode, already converted: again, with the rules above",
       {"UPDATE ConvertVer SET ConvertVersion = 6"},
       true,
       "Converting Diary to grid: Converted Tests",
       "6",
       0},
  };
  for (const Case& c : cases) {
    DiaryFixture f;
    for (const char* sql : c.statements) f.Diary(sql);
    if (c.development)
      f.temp.WriteFile(QStringLiteral("public/Korimo/Common/Korimo.ini"),
                       "[START]\nFirm=Kowhai Downs Station\n[WINDOWS]\nCountry=64\n[DEBUG]\nDevelopment=Y\n");
    f.Convert();
    EXPECT_EQ(f.Line(), c.line) << c.name;
    EXPECT_EQ(f.Value("SELECT ConvertVersion FROM ConvertVer"), c.convertVersion) << c.name;
    EXPECT_EQ(f.Rows("SELECT Count(*) FROM ActivityItems").first(), QString::number(c.gridRows)) << c.name;
  }
}

// The step the data set's update calls is the conversion.
TEST(ConversionStepTest, TheStepTableRunsTheConversion) {
  DiaryFixture f;
  UpdateSteps steps = UpdateSteps::Program();
  InstallDiarySteps(steps);
  EXPECT_TRUE(steps.ConvertDiaryToGrid(f.session, f.diary, f.farm));
  EXPECT_EQ(f.Line(), "Converting Diary to grid:Converted Items Converted Tests");
}

// Without a status window nothing is shown, and the message is still made.
TEST(ConversionStepTest, WithoutAStatusWindowNothingIsShown) {
  DiaryFixture f;
  f.session.StatusWindow = nullptr;
  f.Convert();
  EXPECT_TRUE(f.status.actions.isEmpty());
  EXPECT_EQ(f.Value("SELECT ConvertVersion FROM ConvertVer"), "6");
}

}  // namespace
}  // namespace update::test
