// The deletion of a used stock class as the core runs it, without a window: the chooser is asked
// through the session's windows, and the answer decides what is moved and deleted. A session
// that was given no windows fails loudly and changes nothing.
#include "settings/core/SettingsWindows.h"
#include "settings/core/StockClasses.h"
#include "settings/core/tests/SettingsFixture.h"

#include "tools/mkdata/Builder.h"

#include <QStringList>

namespace settings::test {
namespace {

// The chooser's answer, given by the test, and the classes it was asked about.
class ChooserDouble : public SettingsWindows {
 public:
  bool goOn = true;
  std::int32_t chosenId = 0;
  QString chosenName;
  QStringList asked;

  bool ChooseStockClass(SettingsSession&, std::int32_t classId, const QString& className, std::int32_t& id,
                        QString& name) override {
    asked << QStringLiteral("%1 %2").arg(classId).arg(className);
    id = chosenId;
    name = chosenName;
    return goOn;
  }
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

}  // namespace
}  // namespace settings::test
