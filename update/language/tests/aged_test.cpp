// A data set as older programs left it, updated with the program's steps: every correction of the
// main data file and of the wage, internet and wizard databases is made, the data set ends
// "Done", and a second update changes nothing more.
#include "update/driver/UpdateSequence.h"
#include "update/driver/tests/UpdateFixture.h"
#include "update/language/LanguageSteps.h"
#include "update/migrations/MigrationSteps.h"
#include "update/schema/UpdateDBSchema.h"

#include "CommonCode/krFunctions.h"
#include "platform/dao/Dao.h"
#include "platform/suite/testing/ScopedComponents.h"
#include "platform/vb/Conversions.h"
#include "platform/vb/VbError.h"
#include "tests/support/DataSets.h"
#include "tests/support/TempFolder.h"
#include "tools/dbdump/DbDump.h"
#include "tools/mkdata/Builder.h"

#include <QDir>
#include <QDirIterator>

#include <map>

#include <gtest/gtest.h>

namespace update::test {
namespace {

class AgedDataSetTest : public korimo::test::TempFolderTest {
 protected:
  void SetUp() override {
    mkdata::BuildAgedDemo(korimo::test::Definitions(), temp.PublicDocuments());
    data = temp.PublicDocuments() + QStringLiteral("/data");
    farm = data + QStringLiteral("/Farm32.mdb");
    // A program directory with the (here empty) map pictures' folder that the update copies from.
    QDir().mkpath(temp.Path(QStringLiteral("program/Templates/map")));
    WriteIni(QStringLiteral("KORIMO"), QStringLiteral("ProgramDirectory"), temp.Path(QStringLiteral("program")),
             temp.CommonFolder() + QStringLiteral("/Korimo.ini"));
    session.EditionCode = 14;
    session.SetWindows(windows);
    InstallStructureSteps(session.Steps);
    InstallMainDataSteps(session.Steps);
    InstallWageSteps(session.Steps);
    InstallInternetSteps(session.Steps);
    InstallLanguageSteps(session.Steps);
    // The template rebuilds and the diary conversion have tests of their own.
    session.Steps.UpdateData = [](UpdateSession&, const QString&, const QString&, const QString&, const QString&,
                                  QString&, bool, bool, const QString&) { return true; };
    session.Steps.ConvertDiaryToGrid = [](UpdateSession&, const QString&, const QString&) { return true; };
  }
  int Count(const char* sql) const {
    dao::Database db = dao::DBEngine().OpenDatabase(farm);
    const int n = vb::CLng(korimo::test::FirstValue(db, QString::fromUtf8(sql)));
    db.Close();
    return n;
  }
  std::map<QString, QString> Dumps() const {
    std::map<QString, QString> dumps;
    QDirIterator it(data, {QStringLiteral("*.mdb")}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
      const QString path = it.next();
      dumps[path] = dbdump::DumpFile(path, {true});
    }
    return dumps;
  }

  suite::ScopedComponents components;
  WindowsDouble windows;
  UpdateSession session;
  QString data;
  QString farm;
};

TEST_F(AgedDataSetTest, TheUpdateMakesEveryCorrectionOnceAndThenChangesNothing) {
  ASSERT_TRUE(UpdateDataSet(session, data, 0));
  EXPECT_TRUE(session.DataSetDone);
  EXPECT_EQ(Count("SELECT Count(*) FROM Banks WHERE BankCode = '' OR Branch = '' OR Suffix = ''"), 0);
  EXPECT_EQ(Count("SELECT Count(*) FROM Transactions WHERE Reference Is Null"), 1);
  EXPECT_EQ(Count("SELECT Count(*) FROM TransactionDetails WHERE Particulars Is Null"), 1);
  // Ten seasons to 2005, then 31 more.
  EXPECT_EQ(Count("SELECT Count(*) FROM BudgetStart"), 41);
  EXPECT_EQ(Count("SELECT Max(Season) FROM BudgetStart"), 2036);
  EXPECT_EQ(Count("SELECT Count(*) FROM [Account Codes] WHERE EnglishAccountName Is Null"), 0);
  EXPECT_EQ(Count("SELECT Count(*) FROM [Secondary Codes] WHERE Englishname Is Null OR Spanishname Is Null"), 0);
  EXPECT_EQ(Count("SELECT Count(*) FROM BirthRank WHERE EnglishRank Is Null"), 0);
  EXPECT_EQ(Count("SELECT Count(*) FROM Version WHERE Version = 2 AND Language = 'ENGLISH'"), 1);
  dao::Database db = dao::DBEngine().OpenDatabase(farm);
  EXPECT_THROW(db.QueryDefs(QStringLiteral("qry_transbank")), vb::VbError);
  db.Close();
  // The wage database's corrections: among them the employee without an enrolment type.
  {
    dao::Database wage = dao::DBEngine().OpenDatabase(data + QStringLiteral("/Wage32.mdb"));
    EXPECT_EQ(vb::CStr(korimo::test::FirstValue(
                  wage, QStringLiteral("SELECT KSEnrollType FROM Employees INNER JOIN KiwiSaverEnrollType ON "
                                       "Employees.KiwiSaverEnrolID = KiwiSaverEnrollType.KSEnrollTypeID WHERE "
                                       "EmployeeID = 4"))),
              "Not Enrolled");
    EXPECT_EQ(vb::CLng(korimo::test::FirstValue(
                  wage, QStringLiteral("SELECT Count(*) FROM TaxTypes WHERE Taxname = 'Lump Sum @ 12.54%'"))),
              1);
    wage.Close();
  }
  // The internet database's Version (its language upper-cased by the translation run), country
  // codes and default links; the wizards' Version and fertiliser ratio.
  const auto rows = [&](const char* file, const char* sql) {
    return korimo::test::Rows(data + u'/' + QString::fromUtf8(file), QString::fromUtf8(sql));
  };
  EXPECT_EQ(rows("Internet.mdb", "SELECT Version, Language FROM Version"), QStringList{"5|ENGLISH"});
  EXPECT_EQ(rows("Internet.mdb", "SELECT Description, Heading, Country FROM URLs"),
            (QStringList{"Beef + Lamb New Zealand|3|64", "DairyNZ|3|64", "The Rural Network|5|64", "Ag Weather|1|64",
                         "Weather Online|1|64"}));
  {
    // One link per address and country again, as the internet database's definition has it.
    dao::Database internet = dao::DBEngine().OpenDatabase(data + QStringLiteral("/Internet.mdb"));
    const dao::Index index = internet.TableDefs(QStringLiteral("URLs")).Indexes().Item(QStringLiteral("URL"));
    EXPECT_TRUE(index.Unique());
    EXPECT_EQ(index.Fields().Count(), 2);
    internet.Close();
  }
  EXPECT_EQ(rows("Wizards.mdb", "SELECT Version FROM Version"), QStringList{"5"});
  EXPECT_EQ(rows("Wizards.mdb", "SELECT FertUnits, ElementUnits, RatioElementToFert FROM fertUnits"),
            QStringList{"tonne|kg|0.001"});
  EXPECT_TRUE(components.errorLog.Reports().empty());

  const auto once = Dumps();
  ASSERT_TRUE(UpdateDataSet(session, data, 0));
  const auto twice = Dumps();
  for (const auto& [path, dump] : once) EXPECT_EQ(twice.at(path), dump) << path.toStdString();
}

}  // namespace
}  // namespace update::test
