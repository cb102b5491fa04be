// The stock classes' rules on a farm file built from its definition, its current season 2007
// (stored 107) and its map's seasons 2005 to 2009: a class's season rows, whether it has the
// current season, the classes the stock page adds on its list's rows, finding a class by name,
// and the sort option.
#include "settings/core/StockClasses.h"
#include "settings/core/tests/SettingsFixture.h"
#include "settings/core/tests/StockClassRows.h"

#include "CommonCode/krFunctions.h"
#include "platform/jet/JetLiteral.h"
#include "platform/vb/Conversions.h"
#include "platform/vb/VbError.h"

#include <QStringList>

namespace settings::test {
namespace {

class StockClassesTest : public SettingsTest, public StockClassRows {
 protected:
  void SetUp() override {
    SettingsTest::SetUp();
    Farm("UPDATE [Farm Details] SET [Current Season] = 107");
    for (int season = 105; season <= 109; ++season)
      Farm(QStringLiteral("INSERT INTO [Map Layers] (Season, Use) VALUES (%1, 'C')").arg(season));
  }
  QStringList Rows(const QString& sql) { return korimo::test::Rows(session.gFarmDatabase, sql); }
  QString StockFarmFile() const override { return FarmPath(temp); }
  QString StockDiaryFile() const override { return GetDiaryFileName(); }
  QStringList Class(std::int32_t classId) {
    return Rows(QStringLiteral("SELECT [Class Name], [Stock Type ID], Sex, Individual FROM [Stock Class Names] "
                               "WHERE [Class ID] = %1")
                    .arg(classId));
  }
  // The stock list's rows of a level as the page's data control holds them.
  dao::Recordset ListRows(const QString& level) {
    return session.gFarmDatabase.OpenRecordset(
        QStringLiteral("SELECT DISTINCTROW [Stock Class Names].* FROM [Account Codes] INNER JOIN ([Stock Class Names] "
                       "INNER JOIN [Stock Types] ON [Stock Class Names].[Stock Type ID] = [Stock Types].[Type ID]) ON "
                       "[Account Codes].[Account Code] = [Stock Types].[Account Code] WHERE ([Account Codes].[Account "
                       "Level]=") +
            dao::JetTextLiteral(level) + QStringLiteral(") ORDER BY [Stock Class Names].[Class Name];"),
        dao::dbOpenDynaset);
  }
};

TEST_F(StockClassesTest, AClassGetsTheSeasonsItLacksFromTheCurrentOneToTheLatestMapSeason) {
  struct Case {
    const char* name;
    const char* arrange;   // run on the farm file first
    QStringList existing;  // "season|number" rows the class has before
    QStringList after;
  };
  const Case cases[] = {
      {"2007 to 2009", "", {}, {"2007|5", "2008|5", "2009|5"}},
      {"2008 kept", "", {"2008|77"}, {"2007|5", "2008|77", "2009|5"}},
      {"no map seasons", "DELETE FROM [Map Layers]", {}, {}},
      {"current season after the latest", "UPDATE [Farm Details] SET [Current Season] = 110", {}, {}},
      {"current season the latest",
       "UPDATE [Farm Details] SET [Current Season] = 109",
       {"2008|77"},
       {"2008|77", "2009|5"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TearDown();
    SetUp();
    if (*c.arrange != '\0') Farm(QString::fromLatin1(c.arrange));
    const std::int32_t id = AddClass("Hoggets", 1);
    for (const QString& row : c.existing)
      Farm(QStringLiteral("INSERT INTO [Stock Details] ([Class ID], Season, [Number In Mob]) VALUES (%1, %2, %3)")
               .arg(id)
               .arg(row.section('|', 0, 0), row.section('|', 1, 1)));
    AddStockSeasons(id, 5);
    EXPECT_EQ(SeasonRows(id), c.after);
  }
}

TEST_F(StockClassesTest, AClassHasTheCurrentSeasonOnlyWithARowFor2007) {
  const struct {
    QStringList seasons;
    bool exists;
  } cases[] = {{{}, false}, {{"2008", "2006"}, false}, {{"2007"}, true}};
  const std::int32_t other = AddClass("Ewes", 1);
  Farm(QStringLiteral("INSERT INTO [Stock Details] ([Class ID], Season, [Number In Mob]) VALUES (%1, 2007, 0)")
           .arg(other));
  for (const auto& c : cases) {
    Farm("DELETE FROM [Stock Details] WHERE [Class ID] <> " + QString::number(other));
    Farm("DELETE FROM [Stock Class Names] WHERE [Class Name] = 'Hoggets'");
    const std::int32_t id = AddClass("Hoggets", 1);
    for (const QString& season : c.seasons)
      Farm(QStringLiteral("INSERT INTO [Stock Details] ([Class ID], Season, [Number In Mob]) VALUES (%1, %2, 0)")
               .arg(id)
               .arg(season));
    EXPECT_EQ(StockSeasonExists(id), c.exists) << c.seasons.join(',').toStdString();
  }
}

// The default class of an empty tab is named by the tab's stock type, carries that type, no sex
// and not one animal, and becomes the list's current row; it gets no season rows of its own.
TEST_F(StockClassesTest, TheDefaultClassIsNamedByItsStockTypeAndBecomesTheCurrentRow) {
  const struct {
    std::int32_t typeId;
    const char* level;
    const char* name;
  } cases[] = {{1, "Sheep", "Ewes"},
               {2, "Cattle", "Bulls"},
               {3, "Deer", "Stags"},
               {4, "Dairy", "Cows"},
               {5, "Other", "Other Stock"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(DefaultStockClassName(c.typeId), c.name);
    dao::Recordset rows = ListRows(QString::fromLatin1(c.level));
    ASSERT_TRUE(rows.EOF_());
    const std::int32_t id = AddDefaultStockClass(rows, c.typeId);
    EXPECT_EQ(vb::CLng(rows.Fields(QStringLiteral("Class ID")).Value()), id);
    EXPECT_EQ(vb::CStr(rows.Fields(QStringLiteral("Class Name")).Value()), c.name);
    rows.Close();
    EXPECT_EQ(Class(id), QStringList{QStringLiteral("%1|%2|Null|False").arg(QLatin1String(c.name)).arg(c.typeId)});
    EXPECT_TRUE(SeasonRows(id).isEmpty());
  }
  EXPECT_EQ(DefaultStockClassName(0), "");
  EXPECT_EQ(DefaultStockClassName(6), "");
}

// A class the dialog named is stored with its type, sex and whether it is one animal, the name as
// typed (an apostrophe only data), and becomes the current row; a name another class has is
// refused by the table, and the error reaches the caller.
TEST_F(StockClassesTest, ANamedClassIsStoredAsGivenAndBecomesTheCurrentRow) {
  AddClass("Ewes", 1);
  const struct {
    const char* name;
    const char* sex;
    bool individual;
    const char* stored;
  } cases[] = {{"Ram O'Neil", "M", true, "Ram O'Neil|1|M|True"}, {"Hoggets", "F", false, "Hoggets|1|F|False"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    dao::Recordset rows = ListRows(QStringLiteral("Sheep"));
    const std::int32_t id =
        AddStockClass(rows, 1, QString::fromLatin1(c.name), QString::fromLatin1(c.sex), c.individual);
    EXPECT_EQ(vb::CLng(rows.Fields(QStringLiteral("Class ID")).Value()), id);
    rows.Close();
    EXPECT_EQ(Class(id), QStringList{QString::fromLatin1(c.stored)});
  }

  dao::Recordset rows = ListRows(QStringLiteral("Sheep"));
  EXPECT_THROW(AddStockClass(rows, 2, QStringLiteral("Ewes"), QStringLiteral("F"), false), vb::VbError);
  rows.Close();
  EXPECT_EQ(Rows("SELECT [Class Name] FROM [Stock Class Names] ORDER BY [Class ID]"),
            (QStringList{"Ewes", "Ram O'Neil", "Hoggets"}));
}

// A listed class that lost its stock type (another program cleared it after the list was read)
// takes the one it is given when its name is edited; a class with a type keeps it, and a list
// without a current row writes nothing.
TEST_F(StockClassesTest, AListedClassWithoutAStockTypeTakesTheOneGiven) {
  const std::int32_t ewes = AddClass("Ewes", 1);
  const std::int32_t hoggets = AddClass("Hoggets", 1);
  dao::Recordset rows = ListRows(QStringLiteral("Sheep"));
  ASSERT_EQ(vb::CLng(rows.Fields(QStringLiteral("Class ID")).Value()), ewes);
  Farm(QStringLiteral("UPDATE [Stock Class Names] SET [Stock Type ID] = Null WHERE [Class ID] = %1").arg(ewes));
  EXPECT_TRUE(GiveClassStockType(rows, 1));
  EXPECT_EQ(Class(ewes), QStringList{"Ewes|1|F|False"});
  EXPECT_FALSE(GiveClassStockType(rows, 4)) << "the class has a type now";
  rows.MoveNext();
  EXPECT_FALSE(GiveClassStockType(rows, 4));
  EXPECT_EQ(Class(hoggets), QStringList{"Hoggets|1|F|False"});
  rows.MoveNext();
  ASSERT_TRUE(rows.EOF_());
  EXPECT_FALSE(GiveClassStockType(rows, 4));
  rows.Close();
}

// A name finds its class whatever its stock type and letter case; a name that reads as SQL is
// only a name.
TEST_F(StockClassesTest, ANameFindsItsClassOfAnyTypeInAnyCase) {
  const std::int32_t ewes = AddClass("Ewes", 1);
  const std::int32_t steers = AddClass("Steers", 2);
  const std::int32_t brien = AddClass("O'Brien", 3);
  const struct {
    const char* name;
    std::int32_t id;
  } cases[] = {{"Ewes", ewes},  {"ewes", ewes}, {"Steers", steers}, {"O'Brien", brien},
               {"Hoggets", -1}, {"", -1},       {"x' OR ''='", -1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    session.gStockName = QString::fromLatin1(c.name);
    EXPECT_EQ(GetStockClassID(session), c.id);
  }
}

TEST_F(StockClassesTest, TheSortOptionIsWrittenAsUnsortedStock) {
  for (const bool sorted : {false, true}) {
    session.gSortStock = sorted;
    SaveStockSortOption(session);
    EXPECT_EQ(ReadIni(QStringLiteral("SORT"), QStringLiteral("UnsortedStock"), GetIniPath()), sorted ? "N" : "Y");
  }
}

}  // namespace
}  // namespace settings::test
