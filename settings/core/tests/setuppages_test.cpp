// The settings window's page list on a Modules database built from its definition: the module
// key's Setup rows in their order, the GST frame that does not fit left out, the rows of every
// module when the key has none, and one GST page kept where both are listed.
#include "settings/core/SetupPages.h"
#include "settings/core/tests/SettingsFixture.h"

#include "platform/vb/VbError.h"

#include <QList>
#include <QStringList>

namespace settings::test {
namespace {

class SetupPagesTest : public SettingsTest {
 protected:
  void SetUp() override {
    SettingsTest::SetUp();
    const QString path = DataFolder(temp) + QStringLiteral("/Modules.mdb");
    mkdata::BuildDatabase(Definition(QStringLiteral("Modules.mdb")), path);
    modules = dao::DBEngine().OpenDatabase(path);
  }
  void TearDown() override {
    if (!modules.IsNothing()) modules.Close();
    SettingsTest::TearDown();
  }
  void Modules(const QString& sql) { modules.Execute(sql, dao::dbFailOnError); }
  bool Read(const QString& key, bool valueAddedTax, bool gstTypes) {
    session.gModuleKey = key;
    session.gGSTTrans = gstTypes;
    return ReadSetupPages(session, modules, valueAddedTax);
  }
  QList<int> Frames() const {
    QList<int> frames;
    for (const SetupPage& page : session.SetupPages) frames << page.Frame;
    return frames;
  }
  // "name|key" of every page, the name as kept (padded).
  QStringList NamesAndKeys() const {
    QStringList pages;
    for (const SetupPage& page : session.SetupPages) pages << page.Name + QLatin1Char('|') + page.Key;
    return pages;
  }
  const std::vector<suite::ErrorReport>& Reports() const { return components.errorLog.Reports(); }

  dao::Database modules;
};

TEST_F(SetupPagesTest, TheModulesRowsGiveThePagesWithOneGSTPageThatFitsTheFarmDatabase) {
  struct Case {
    const char* key;
    bool valueAddedTax;
    bool gstTypes;  // the farm database holds TaxTypes
    QList<int> frames;
    bool allPages;
  };
  const Case cases[] = {
      // Without value-added tax the query leaves out 9 where the farm has its GST types, else 3.
      {"FARM", false, true, {0, 1, 2, 3, 4, 5, 6, 8, 7}, false},
      {"FARM", false, false, {0, 1, 2, 9, 4, 5, 6, 8, 7}, false},
      // With it both are read and the one that does not fit goes: 3 with GST types, else 9.
      {"FARM", true, true, {0, 1, 2, 9, 4, 5, 6, 8, 7}, false},
      {"FARM", true, false, {0, 1, 2, 3, 4, 5, 6, 8, 7}, false},
      {"CASHBOOK", false, true, {0, 10, 3, 5, 8, 7}, false},
      {"CB_WAGE_PAY", false, true, {0, 10, 5, 8, 7}, false},
      {"CB_WAGE_PAY", true, false, {0, 10, 5, 9, 8, 7}, false},
      {"DIARY", true, true, {0, 6, 7}, false},
      // A key without rows: every module's pages, one GST page among them.
      {"MAP", false, true, {0, 1, 2, 3, 4, 5, 6, 7, 8, 10}, true},
      {"MAP", false, false, {0, 1, 2, 4, 5, 6, 7, 8, 9, 10}, true},
      {"MAP", true, true, {0, 1, 2, 4, 5, 6, 7, 8, 9, 10}, true},
      {"MAP", true, false, {0, 1, 2, 3, 4, 5, 6, 7, 8, 10}, true},
      {"", false, true, {0, 1, 2, 3, 4, 5, 6, 7, 8, 10}, true},
      {"farm'", false, true, {0, 1, 2, 3, 4, 5, 6, 7, 8, 10}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.key) + (c.valueAddedTax ? " tax" : " no tax") + (c.gstTypes ? " types" : " no types"));
    session.SetupPages.clear();
    EXPECT_EQ(Read(QString::fromLatin1(c.key), c.valueAddedTax, c.gstTypes), c.allPages);
    EXPECT_EQ(Frames(), c.frames);
  }
  EXPECT_TRUE(Reports().empty());
}

TEST_F(SetupPagesTest, APageKeepsItsNameInTwentyFiveCharactersAndOneKey) {
  Modules("INSERT INTO Setup (modules, [Order], Name, [Key], Frame) VALUES ('O''HARA', 1, 'Stock', 'S', 6)");
  Modules(
      "INSERT INTO Setup (modules, [Order], Name, [Key], Frame) VALUES ('O''HARA', 0, "
      "'A page name of thirty letters.', '', 0)");
  EXPECT_FALSE(Read(QStringLiteral("O'HARA"), false, true));
  EXPECT_EQ(NamesAndKeys(),
            (QStringList{"A page name of thirty let| ", "Stock" + QString(20, QLatin1Char(' ')) + "|S"}));
  EXPECT_EQ(FitSetupName(QString(30, QLatin1Char('x'))), QString(25, QLatin1Char('x')));
  EXPECT_EQ(FitSetupName(QString()), QString(25, QLatin1Char(' ')));
}

// A Setup table without its order column: the module's rows are read in the table's order.
TEST_F(SetupPagesTest, RowsThatCannotBeOrderedAreReadAsTheTableHoldsThem) {
  Modules("DROP TABLE Setup");
  Modules("CREATE TABLE Setup (modules TEXT(50), Name TEXT(50), [Key] TEXT(1), Frame SHORT)");
  for (const char* row : {"'FARM', 'Stock', 'S', 6", "'FARM', 'GST', 'G', 9", "'FARM', 'Farm', 'F', 0",
                          "'FARM', 'GST', 'G', 3", "'ALL', 'About', 'A', 7"})
    Modules(QStringLiteral("INSERT INTO Setup (modules, Name, [Key], Frame) VALUES (%1)").arg(QLatin1String(row)));
  EXPECT_FALSE(Read(QStringLiteral("FARM"), false, true));
  EXPECT_EQ(Frames(), (QList<int>{6, 0, 3}));
  EXPECT_TRUE(Reports().empty());
}

TEST_F(SetupPagesTest, WithoutAnyRowThePagesStayAsTheyWere) {
  Modules("DELETE FROM Setup WHERE modules = 'ALL'");
  session.SetupPages = {SetupPage{FitSetupName(QStringLiteral("Farm")), QStringLiteral("F"), 0}};
  EXPECT_TRUE(Read(QStringLiteral("MAP"), true, true));
  EXPECT_EQ(Frames(), QList<int>{0});
}

// The module's rows that cannot be read are reported under the window's set-up and the pages of
// every module are read instead; when those cannot be read either, that reaches the caller.
TEST_F(SetupPagesTest, AModulesDatabaseWithoutSetupIsReportedAndItsFallbackFailsToTheCaller) {
  Modules("DROP TABLE Setup");
  components.messageBox.Answer(suite::kAnswerOk);
  EXPECT_THROW(Read(QStringLiteral("FARM"), false, true), vb::VbError);
  ASSERT_EQ(Reports().size(), 1u);
  EXPECT_EQ(Reports()[0].number, 3078);
  EXPECT_TRUE(Reports()[0].sourceAndProcedure.endsWith("gSetupSetup")) << Reports()[0].sourceAndProcedure.toStdString();
  ASSERT_EQ(components.messageBox.Calls().size(), 1u);
  EXPECT_EQ(components.messageBox.Calls()[0].heading, "An Error has Occurred");
  EXPECT_TRUE(session.SetupPages.empty());
}

}  // namespace
}  // namespace settings::test
