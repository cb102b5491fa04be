// The wage lists' rules on a wage file built from its definition: an ESCT band deleted by its key,
// that row only, and whether a tax rate may be deleted.
#include "settings/core/WageListRows.h"

#include "SettingsFixture.h"

#include "platform/vb/Conversions.h"

namespace settings::test {
namespace {

class WageListRowsTest : public SettingsTest {
 protected:
  void SetUp() override {
    SettingsTest::SetUp();
    mkdata::BuildDatabase(Definition(QStringLiteral("Wage32.mdb")), WagePath());
    wages = dao::DBEngine().OpenDatabase(WagePath());
    for (const char* table : {"ESCT", "TaxSteps", "TaxTypes"})
      Wage(QStringLiteral("DELETE FROM ") + QString::fromLatin1(table));
  }
  void TearDown() override {
    if (!wages.IsNothing()) wages.Close();
    SettingsTest::TearDown();
  }
  QString WagePath() const { return DataFolder(temp) + QStringLiteral("/Wage32.mdb"); }
  void Wage(const QString& sql) { wages.Execute(sql, dao::dbFailOnError); }
  std::int32_t Key(const QString& sql) { return vb::CLng(FirstValue(wages, sql)); }
  QStringList Bands() {
    return korimo::test::Rows(wages, QStringLiteral("SELECT ESCTID, Salary, Rate FROM ESCT ORDER BY ESCTID"));
  }

  dao::Database wages;
};

TEST_F(WageListRowsTest, AnEsctBandIsDeletedByItsKeyAndNoOtherRowWithIt) {
  // Two bands alike in every value but the key.
  for (const char* band : {"(0, 0.105)", "(18720, 0.175)", "(18720, 0.175)", "(64200, 0.3)"})
    Wage(QStringLiteral("INSERT INTO ESCT (Salary, Rate) VALUES ") + QString::fromLatin1(band));
  const QStringList before = Bands();
  const std::int32_t second = Key(QStringLiteral("SELECT MIN(ESCTID) FROM ESCT WHERE Salary = 18720"));
  DeleteESCTBand(wages, second);
  EXPECT_EQ(Bands(), QStringList({before[0], before[2], before[3]}));
  // A band no longer there (another program deleted it) leaves the others.
  DeleteESCTBand(wages, second);
  EXPECT_EQ(Bands().size(), 3);
  DeleteESCTBand(wages, Key(QStringLiteral("SELECT MAX(ESCTID) FROM ESCT")));
  EXPECT_EQ(Bands(), QStringList({before[0], before[2]}));
}

TEST_F(WageListRowsTest, AnEsctBandAFileRefusesStaysAndTheErrorReachesTheCaller) {
  Wage(QStringLiteral("INSERT INTO ESCT (Salary, Rate) VALUES (0, 0.105)"));
  const std::int32_t key = Key(QStringLiteral("SELECT ESCTID FROM ESCT"));
  dao::Database readOnly = dao::DBEngine().OpenDatabase(WagePath(), false, true);
  EXPECT_THROW(DeleteESCTBand(readOnly, key), vb::VbError);
  readOnly.Close();
  EXPECT_EQ(Bands().size(), 1);
}

TEST_F(WageListRowsTest, ATaxRateMayBeDeletedOnlyWithoutACountryUnlessInDevelopment) {
  Wage(QStringLiteral("INSERT INTO TaxTypes (Taxname, CountryPhone) VALUES ('Local', 64)"));
  Wage(QStringLiteral("INSERT INTO TaxTypes (Taxname, CountryPhone) VALUES ('Every country', 0)"));
  Wage(QStringLiteral("INSERT INTO TaxTypes (Taxname, CountryPhone) VALUES ('None', Null)"));
  const auto id = [this](const char* name) {
    return Key(QStringLiteral("SELECT TaxTypeID FROM TaxTypes WHERE Taxname = '%1'").arg(QString::fromLatin1(name)));
  };
  const std::int32_t missing = Key(QStringLiteral("SELECT MAX(TaxTypeID) + 1 FROM TaxTypes"));
  struct Case {
    std::int32_t taxTypeId;
    const char* ini;
    bool deletable;
  };
  const Case cases[] = {
      {id("Local"), "", false},
      {id("Every country"), "", false},
      {id("None"), "", true},
      {missing, "", true},
      {id("Local"), "[DEBUG]\r\nDevelopment=Y", true},
      {id("Every country"), "[DEBUG]\r\nDevelopment=y", true},
      {id("Local"), "[DEBUG]\r\nDevelopment=Yes", false},
  };
  for (const Case& c : cases) {
    WriteIni(c.ini);
    EXPECT_EQ(TaxRateDeletable(wages, c.taxTypeId), c.deletable) << c.taxTypeId << " " << c.ini;
  }
}

}  // namespace
}  // namespace settings::test
