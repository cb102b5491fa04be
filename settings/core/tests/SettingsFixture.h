#pragma once
// Test data for the settings program: the shipped skeleton of Farm32.mdb built in the test's
// temporary public-documents folder (where the configuration looks by default), a fresh session
// on it, the user's region New Zealand and the suite's components scripted.
#include "settings/core/SettingsSession.h"

#include "platform/dao/Dao.h"
#include "platform/suite/testing/ScopedComponents.h"
#include "platform/vb/Regional.h"
#include "tests/support/DataSets.h"
#include "tests/support/QtPrint.h"
#include "tests/support/TempFolder.h"

#include <QString>

#include <gtest/gtest.h>
#include <sqlite3.h>

namespace settings::test {

using korimo::test::DataFolder;
using korimo::test::Definition;
using korimo::test::FirstValue;

// SQL straight on a file by plain SQLite beside the engine: a trigger or an index, a rule of the
// database that refuses a write, as another program or a damaged file leaves it.
inline void PlantInFile(const QString& path, const char* sql) {
  sqlite3* raw = nullptr;
  ASSERT_EQ(sqlite3_open(path.toUtf8().constData(), &raw), SQLITE_OK);
  EXPECT_EQ(sqlite3_exec(raw, sql, nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(raw);
  sqlite3_close(raw);
}

inline QString FarmPath(const korimo::test::TempFolder& temp) {
  return DataFolder(temp) + QStringLiteral("/Farm32.mdb");
}

class SettingsTest : public korimo::test::TempFolderTest {
 protected:
  void SetUp() override {
    mkdata::BuildDatabase(Definition(QStringLiteral("Farm32.mdb")), FarmPath(temp));
    session.gFarmDatabase = dao::DBEngine().OpenDatabase(FarmPath(temp));
  }
  void TearDown() override {
    if (!session.gFarmDatabase.IsNothing()) session.gFarmDatabase.Close();
  }
  void WriteIni(const QByteArray& text) { temp.WriteFile("public/Korimo/Common/Korimo.ini", text); }
  // Runs one statement on the farm database, failing whole.
  void Farm(const QString& sql) { session.gFarmDatabase.Execute(sql, dao::dbFailOnError); }
  // Sets fields of the one [Farm Details] row ("[Farm Name] = Null, ...").
  void SetFarmDetails(const QString& assignments) { Farm(QStringLiteral("UPDATE [Farm Details] SET ") + assignments); }
  // PlantInFile on the farm file; the session's connection is opened again after it.
  void PlantInFarm(const char* sql) {
    session.gFarmDatabase.Close();
    PlantInFile(FarmPath(temp), sql);
    session.gFarmDatabase = dao::DBEngine().OpenDatabase(FarmPath(temp));
  }

  vb::ScopedRegional region{QStringLiteral("en_NZ")};
  suite::ScopedComponents components;
  SettingsSession session;
};

}  // namespace settings::test
