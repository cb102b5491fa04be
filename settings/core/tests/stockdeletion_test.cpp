// The deletion of a stock class as the core runs it, without a window: the chooser is asked
// through the session's windows for a used class, and the answer decides what is moved and
// deleted; an unused class is deleted after one question, asked through the windows too, which
// also tell the deletion: the core shows no box of its own. A session that was given no windows
// fails loudly and changes nothing. The moves and deletes run in three transactions, each write
// step failing in turn through the session's seam.
#include "settings/core/SettingsWindows.h"
#include "settings/core/StockClasses.h"
#include "settings/core/tests/SettingsFixture.h"
#include "settings/core/tests/StockClassRows.h"

#include "CommonCode/krFunctions.h"
#include "platform/jet/JetLiteral.h"
#include "platform/vb/Conversions.h"
#include "platform/vb/VbError.h"
#include "tools/mkdata/Builder.h"

#include <QFile>
#include <QStringList>

namespace settings::test {
namespace {

// The windows' answers, given by the test: the classes the chooser was asked about, the classes
// whose deletion was asked (answered `deleteIt`) and those told as deleted.
class ChooserDouble : public SettingsWindows {
 public:
  bool goOn = true;
  std::int32_t chosenId = 0;
  QString chosenName;
  bool deleteIt = true;
  QStringList asked;
  QStringList confirmed;
  QStringList toldDeleted;

  bool ChooseStockClass(SettingsSession&, std::int32_t classId, const QString& className, std::int32_t& id,
                        QString& name) override {
    asked << QStringLiteral("%1 %2").arg(classId).arg(className);
    id = chosenId;
    name = chosenName;
    return goOn;
  }
  bool ConfirmStockClassDeletion(const SettingsSession&, const QString& className) override {
    confirmed << className;
    return deleteIt;
  }
  void TellStockClassDeleted(const SettingsSession&, const QString& className) override { toldDeleted << className; }
};

class StockDeletionTest : public SettingsTest {
 protected:
  void SetUp() override {
    SettingsTest::SetUp();
    mkdata::BuildDatabase(Definition(QStringLiteral("Diary.mdb")), DataFolder(temp) + QStringLiteral("/Diary.mdb"));
    // The confirmation and the reports' messages are recorded, not answered.
    components.requireAllAnswersUsed = false;
    components.messageBox.SetUnexpectedHandler([](const QString&) {});
  }
  // Ewes and Hoggets, the Hoggets named by a feed demand row.
  void Plant() {
    Farm("DELETE FROM [Stock Class Names]");
    Farm("DELETE FROM [Feed Demand]");
    Farm("INSERT INTO [Stock Class Names] ([Class ID], [Class Name], [Stock Type ID]) VALUES (1, 'Ewes', 1)");
    Farm("INSERT INTO [Stock Class Names] ([Class ID], [Class Name], [Stock Type ID]) VALUES (2, 'Hoggets', 1)");
    Farm("INSERT INTO [Feed Demand] ([Stock Name]) VALUES ('Hoggets')");
  }
  QStringList Rows(const char* sql) { return korimo::test::Rows(session.gFarmDatabase, QString::fromLatin1(sql)); }
};

TEST_F(StockDeletionTest, TheChoosersAnswerDecidesWhatIsMovedAndDeleted) {
  struct Case {
    const char* name;
    bool windows;
    bool goOn;
    std::int32_t chosenId;
    const char* chosenName;
    QStringList classes;
    QStringList feedNames;
    const char* reported;  // the description of the one report, or none
  };
  const Case cases[] = {
      {"no windows", false, true, 0, "", {"Ewes", "Hoggets"}, {"Hoggets"}, "ChooseStockClass is not available"},
      {"called off", true, false, 0, "", {"Ewes", "Hoggets"}, {"Hoggets"}, nullptr},
      {"taken over by Ewes", true, true, 1, "Ewes", {"Ewes"}, {"Ewes"}, nullptr},
      {"given up", true, true, 0, "", {"Ewes"}, {"Hoggets"}, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Plant();
    ChooserDouble chooser;
    chooser.goOn = c.goOn;
    chooser.chosenId = c.chosenId;
    chooser.chosenName = QString::fromLatin1(c.chosenName);
    session.SetWindows(c.windows ? static_cast<SettingsWindows&>(chooser) : SettingsWindows::None());
    const std::size_t reportsBefore = components.errorLog.Reports().size();

    DeleteStockMob(session, 2, QStringLiteral("Hoggets"));

    EXPECT_EQ(chooser.asked, c.windows ? QStringList{"2 Hoggets"} : QStringList{});
    EXPECT_EQ(Rows("SELECT [Class Name] FROM [Stock Class Names] ORDER BY [Class ID]"), c.classes);
    EXPECT_EQ(Rows("SELECT [Stock Name] FROM [Feed Demand]"), c.feedNames);
    const auto& reports = components.errorLog.Reports();
    if (c.reported != nullptr) {
      ASSERT_EQ(reports.size(), reportsBefore + 1);
      EXPECT_EQ(reports.back().description, c.reported);
    } else {
      EXPECT_EQ(reports.size(), reportsBefore);
    }
  }
}

// --- the moves and the deletion -------------------------------------------------------------------

// The farm file's current season 2007 with the map's seasons 2005 to 2009, the name tables and the
// diary's entries emptied; the chooser answered by the double.
class StockMovesTest : public StockDeletionTest, public StockClassRows {
 protected:
  void SetUp() override {
    StockDeletionTest::SetUp();
    Farm("UPDATE [Farm Details] SET [Current Season] = 107");
    for (int season = 105; season <= 109; ++season)
      Farm(QStringLiteral("INSERT INTO [Map Layers] (Season, Use) VALUES (%1, 'C')").arg(season));
    session.SetWindows(chooser);
  }
  QStringList FarmRows(const QString& sql) { return korimo::test::Rows(session.gFarmDatabase, sql); }
  QString StockFarmFile() const override { return FarmPath(temp); }
  QString StockDiaryFile() const override { return GetDiaryFileName(); }

  // The chooser takes over the entries with `name`'s class, or gives them up (id 0).
  void Choose(std::int32_t id, const QString& name) {
    chooser.goOn = true;
    chooser.chosenId = id;
    chooser.chosenName = name;
  }
  const std::vector<suite::MessageBoxCall>& Boxes() const { return components.messageBox.Calls(); }
  suite::MessageBoxCall LastBox() const { return Boxes().empty() ? suite::MessageBoxCall{} : Boxes().back(); }
  const std::vector<suite::ErrorReport>& Reports() const { return components.errorLog.Reports(); }

  ChooserDouble chooser;
};

TEST_F(StockMovesTest, TheChosenClassTakesOverEveryEntryAndTheClassIsDeleted) {
  UsedHoggets();
  Choose(ewes, QStringLiteral("Ewes"));
  DeleteStockMob(session, hoggets, QStringLiteral("Hoggets"));
  EXPECT_EQ(chooser.asked, QStringList{QStringLiteral("%1 Hoggets").arg(hoggets)});
  EXPECT_EQ(NameRows(), (QStringList{"Ewes", "Ewes", "Ewes", "Ewes"}));
  EXPECT_EQ(DiaryEntries(), (QStringList{"1 Ewes 2007", "2 Ewes 2007", "3 Ewes 2008", "4 Ewes 2008"}));
  EXPECT_EQ(SeasonRows(ewes), (QStringList{"2007|10", "2008|0"}));
  EXPECT_EQ(ClassNames(), (QStringList{"Ewes", "Steers"}));
  EXPECT_EQ(SeasonRows(hoggets), QStringList{});
  EXPECT_EQ(FarmRows("SELECT Count(*) FROM [Stock Reconciliations]"), QStringList{"0"});
  EXPECT_TRUE(chooser.confirmed.isEmpty());
  EXPECT_EQ(chooser.toldDeleted, QStringList{"Hoggets"});
  EXPECT_TRUE(Boxes().empty());
  EXPECT_TRUE(Reports().empty());
}

// The question and the confirmation go through the windows (ProgramWindows words them): the core
// shows no box of its own.
TEST_F(StockMovesTest, AnUnusedClassIsDeletedAfterOneQuestion) {
  for (const bool yes : {false, true}) {
    SCOPED_TRACE(yes);
    Farm("DELETE FROM [Stock Details]");
    Farm("DELETE FROM [Stock Class Names]");
    AddClass("Ewes", 1);
    const std::int32_t unused = AddClass("Hoggets", 1);
    AddSeason(unused, 2007);
    chooser.deleteIt = yes;
    chooser.confirmed.clear();
    chooser.toldDeleted.clear();
    DeleteStockMob(session, unused, QStringLiteral("Hoggets"));
    EXPECT_TRUE(chooser.asked.isEmpty());
    EXPECT_EQ(chooser.confirmed, QStringList{"Hoggets"});
    EXPECT_EQ(chooser.toldDeleted, yes ? QStringList{"Hoggets"} : QStringList{});
    EXPECT_TRUE(Boxes().empty()) << Boxes().front().prompt.toStdString();
    EXPECT_EQ(ClassNames(), yes ? QStringList{"Ewes"} : (QStringList{"Ewes", "Hoggets"}));
    EXPECT_EQ(SeasonRows(unused).size(), yes ? 0 : 1);
    EXPECT_TRUE(Reports().empty());
  }
}

TEST_F(StockMovesTest, AClassUsedOnlyInTheDiaryGoesToTheChooser) {
  AddClass("Ewes", 1);
  const std::int32_t id = AddClass("Hoggets", 1);
  AddDiaryEntry(1, AddSeason(id, 2008));
  chooser.goOn = false;
  DeleteStockMob(session, id, QStringLiteral("Hoggets"));
  EXPECT_EQ(chooser.asked, QStringList{QStringLiteral("%1 Hoggets").arg(id)});
  EXPECT_EQ(ClassNames(), (QStringList{"Ewes", "Hoggets"}));
  EXPECT_TRUE(Boxes().empty());
}

// Given up (nothing chosen), the entries keep their names; a name that reads as SQL touches only
// its own rows.
TEST_F(StockMovesTest, ANameThatReadsAsSqlTouchesOnlyItsOwnRows) {
  AddClass("Ewes", 1);
  const std::int32_t odd = AddClass("x' OR ''='", 1);
  AddSeason(odd, 2007);
  AddNameRows("Ewes");
  AddNameRows("x' OR ''='");
  Farm("INSERT INTO [Stock Reconciliations] ([Class Name], Season) VALUES ('Ewes', 2007)");
  Choose(0, QString());
  DeleteStockMob(session, odd, QStringLiteral("x' OR ''='"));
  EXPECT_EQ(ClassNames(), QStringList{"Ewes"});
  EXPECT_EQ(NameRows(), (QStringList{"Ewes,x' OR ''='", "Ewes,x' OR ''='", "Ewes,x' OR ''='", "Ewes,x' OR ''='"}));
  EXPECT_EQ(FarmRows("SELECT [Class Name] FROM [Stock Reconciliations]"), QStringList{"Ewes"});
}

TEST_F(StockMovesTest, WithoutTheDiaryTheCheckIsReportedAndNothingChanges) {
  UsedHoggets();
  QFile::remove(GetDiaryFileName());
  Choose(ewes, QStringLiteral("Ewes"));
  DeleteStockMob(session, hoggets, QStringLiteral("Hoggets"));
  EXPECT_TRUE(chooser.asked.isEmpty());
  ASSERT_EQ(Reports().size(), 1u);
  EXPECT_EQ(Reports()[0].sourceAndProcedure.section(' ', -1), "CheckMobUsed");
  EXPECT_EQ(ClassNames(), (QStringList{"Ewes", "Hoggets", "Steers"}));
  EXPECT_EQ(NameRows(), (QStringList{"Hoggets", "Hoggets", "Hoggets", "Hoggets"}));
}

TEST_F(StockMovesTest, AFailureAtAnyWriteStepLeavesTheClassWhollyThereOrGoneAndASecondDeletionCompletes) {
  const QStringList steps = {"seasons",
                             "diary",
                             "rename Feed Demand",
                             "rename Feed Demand Profile",
                             "rename Feed Profile",
                             "rename Budget Details",
                             "delete Stock Details",
                             "delete Stock Class Names",
                             "delete Stock Reconciliations"};
  const QStringList texts = {"Unable to complete mapping Hoggets to Ewes",
                             " Problems updating the diary mobs",
                             "Unable to complete mapping Hoggets to Ewes",
                             "Unable to complete mapping Hoggets to Ewes",
                             "Unable to complete mapping Hoggets to Ewes",
                             "Unable to complete mapping Hoggets to Ewes",
                             "DeleteTheMob",
                             "DeleteTheMob",
                             "DeleteTheMob"};
  for (int i = 0; i < steps.size(); ++i) {
    SCOPED_TRACE(steps[i].toStdString());
    TearDown();
    session = SettingsSession();
    SetUp();
    UsedHoggets();
    Choose(ewes, QStringLiteral("Ewes"));
    // Each step's failure its own, as each deletion is a user action of its own in the window.
    const QString injected = QStringLiteral("injected at ") + steps[i];
    session.DeletionStep = [&](const QString& step) {
      if (step == steps[i]) vb::Raise(vb::kErrInvalidProcedureCall, injected);
    };
    const std::size_t reportsBefore = Reports().size();
    const std::size_t boxesBefore = Boxes().size();
    chooser.toldDeleted.clear();
    DeleteStockMob(session, hoggets, QStringLiteral("Hoggets"));
    ASSERT_EQ(Reports().size(), reportsBefore + 1);
    EXPECT_TRUE(Reports().back().sourceAndProcedure.endsWith(texts[i]))
        << Reports().back().sourceAndProcedure.toStdString();
    EXPECT_EQ(Reports().back().description, injected);
    for (const QString& entry : DiaryEntries()) EXPECT_FALSE(entry.endsWith("missing")) << entry.toStdString();
    // The failure is shown, and no confirmation follows it.
    ASSERT_EQ(Boxes().size(), boxesBefore + 1);
    EXPECT_EQ(LastBox().heading, "An Error has Occurred");
    EXPECT_EQ(LastBox().prompt, "Description - " + injected + "(5) was generated in " + texts[i].trimmed());
    EXPECT_TRUE(chooser.toldDeleted.isEmpty());
    // Still there with every name, and its reconciliation.
    EXPECT_EQ(ClassNames(), (QStringList{"Ewes", "Hoggets", "Steers"}));
    EXPECT_EQ(NameRows(), (QStringList{"Hoggets", "Hoggets", "Hoggets", "Hoggets"}));
    EXPECT_EQ(FarmRows("SELECT Count(*) FROM [Stock Reconciliations]"), QStringList{"1"});

    session.DeletionStep = nullptr;
    DeleteStockMob(session, hoggets, QStringLiteral("Hoggets"));
    EXPECT_EQ(ClassNames(), (QStringList{"Ewes", "Steers"}));
    EXPECT_EQ(NameRows(), (QStringList{"Ewes", "Ewes", "Ewes", "Ewes"}));
    EXPECT_EQ(DiaryEntries(), (QStringList{"1 Ewes 2007", "2 Ewes 2007", "3 Ewes 2008", "4 Ewes 2008"}));
    EXPECT_EQ(chooser.toldDeleted, QStringList{"Hoggets"});
  }
}

}  // namespace
}  // namespace settings::test
