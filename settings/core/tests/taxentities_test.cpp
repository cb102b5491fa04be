// The tax entities' tidying after their edit, on the demo farm: one default left, its number
// carried to the farm, all or nothing.
#include "settings/core/TaxEntities.h"

#include "settings/core/SettingsSession.h"
#include "settings/core/tests/SettingsFixture.h"
#include "settings/core/tests/TaxRows.h"

#include "platform/suite/testing/ScopedComponents.h"
#include "platform/vb/Conversions.h"
#include "tests/support/DataSets.h"
#include "tests/support/TempFolder.h"

#include <QFile>

#include <gtest/gtest.h>

namespace settings::test {
namespace {

// Each test works on a copy of the demo data in the temp folder with Partners emptied. The tidying
// runs through session.gFarmDatabase, which stays open until TearDown closes it.
class TaxEntitiesTest : public korimo::test::TempFolderTest {
 protected:
  void SetUp() override {
    korimo::test::CopyDemo(temp);
    components.requireAllAnswersUsed = false;
    // Message boxes are neither required nor failed on, so only the error log (Reports) decides a
    // test.
    components.messageBox.SetUnexpectedHandler([](const QString&) {});
    Exec(FarmPath(), "DELETE FROM Partners");
    session.gFarmDatabase = dao::DBEngine().OpenDatabase(FarmPath());
  }
  void TearDown() override { session.gFarmDatabase.Close(); }

  QString FarmPath() const { return temp.PublicDocuments() + QStringLiteral("/data/Farm32.mdb"); }
  static void Exec(const QString& path, const QString& sql) { korimo::test::Exec(path, sql); }
  void Partners(const QStringList& rows) { AddPartners(FarmPath(), rows); }
  QStringList Stored() { return StoredPartners(FarmPath()); }
  // Reads through its own connection, closed before returning, so each call sees what the file
  // holds.
  QString FarmNumber() {
    dao::Database db = dao::DBEngine().OpenDatabase(FarmPath());
    const QString number = vb::CStr(korimo::test::FirstValue(db, "SELECT [GST Reg Number] FROM [Farm Details]"));
    db.Close();
    return number;
  }
  const std::vector<suite::ErrorReport>& Reports() const { return components.errorLog.Reports(); }

  suite::ScopedComponents components;
  SettingsSession session;
};

TEST_F(TaxEntitiesTest, TheTidyingLeavesOneDefaultAndCarriesItsNumberToTheFarm) {
  // Rows are SQL lists of name, number and default flag; tidied entries are "name|number|"
  // followed by D for the default or - otherwise. Case one keeps the first default, which has a
  // number, and drops the row whose name is Null. Case two moves the default to the partner, the
  // only row with a number, and the farm gets 22-222. Case three has no numbers, so it keeps the
  // first default and the farm's number, and it keeps the row named ''.
  const struct {
    QStringList rows;
    QStringList tidied;
    QString farmNumber;  // "" unchanged
  } cases[] = {
      {{"'Farm', '11-111', True", "'Partner', '22-222', True", "Null, Null, False"},
       {"Farm|11-111|D", "Partner|22-222|-"},
       "11-111"},
      {{"'Farm', Null, True", "'Partner', '22-222', True"}, {"Farm||-", "Partner|22-222|D"}, "22-222"},
      {{"'Farm', Null, True", "'Partner', Null, True", "'', Null, False"}, {"Farm||D", "Partner||-", "||-"}, ""},
  };
  for (const auto& c : cases) {
    Exec(FarmPath(), "DELETE FROM Partners");
    // Resetting to 'before' makes an unchanged farm number detectable in each case.
    Exec(FarmPath(), "UPDATE [Farm Details] SET [GST Reg Number] = 'before'");
    Partners(c.rows);
    UpdatePartnerTable(session.gFarmDatabase);
    EXPECT_EQ(Stored(), c.tidied) << c.rows.join(" / ").toStdString();
    EXPECT_EQ(FarmNumber(), c.farmNumber.isEmpty() ? QString("before") : c.farmNumber);
  }
  EXPECT_TRUE(Reports().empty());
}

TEST_F(TaxEntitiesTest, AFailingTidyingChangesNothing) {
  Partners({"Null, Null, False", "'Farm', '11-111', True", "'Partner', Null, True"});
  // The trigger refuses every update of [Farm Details], so the tidying fails when it writes the
  // farm.
  PlantInFile(FarmPath(),
              "CREATE TRIGGER refuse BEFORE UPDATE ON \"Farm Details\" BEGIN SELECT RAISE(ABORT, 'refused'); END;");
  UpdatePartnerTable(session.gFarmDatabase);
  // The blank row and both defaults remain as inserted, so none of the partner changes outlive the
  // failure.
  EXPECT_EQ(Stored(), QStringList({"||-", "Farm|11-111|D", "Partner||D"}));
  ASSERT_EQ(Reports().size(), 1u);
  EXPECT_TRUE(Reports()[0].sourceAndProcedure.endsWith("UpdatePartnerTable"));
}

// The editor closed with nothing changed (one default, whose number the farm holds already) writes
// nothing: the farm file stays as it was, and a file that refuses the farm row's update reports
// nothing.
TEST_F(TaxEntitiesTest, TheEditorClosedWithNothingChangedWritesNothing) {
  Partners({"'Farm', '11-111', True", "'Partner', '22-222', False"});
  Exec(FarmPath(), "UPDATE [Farm Details] SET [GST Reg Number] = '11-111'");
  // With the trigger in place, any write to the farm row would fail and be reported.
  PlantInFile(FarmPath(),
              "CREATE TRIGGER refuse BEFORE UPDATE ON \"Farm Details\" BEGIN SELECT RAISE(ABORT, 'refused'); END;");
  // Comparing the whole file's bytes shows nothing was written at all, not only that the values
  // match.
  const auto bytes = [&] {
    QFile file(FarmPath());
    EXPECT_TRUE(file.open(QIODevice::ReadOnly));
    return file.readAll();
  };
  const QByteArray before = bytes();
  UpdatePartnerTable(session.gFarmDatabase);
  // The streamed message is evaluated only when the expectation fails, and Reports()[0] exists
  // then.
  EXPECT_TRUE(Reports().empty()) << Reports()[0].description.toStdString();
  EXPECT_EQ(Stored(), QStringList({"Farm|11-111|D", "Partner|22-222|-"}));
  EXPECT_EQ(FarmNumber(), "11-111");
  EXPECT_TRUE(bytes() == before);
}

}  // namespace
}  // namespace settings::test
