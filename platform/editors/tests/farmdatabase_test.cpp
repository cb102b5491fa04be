// The farm database component: the stand-in takes an open database and refuses none; the
// factory can be replaced and put back.
#include "platform/editors/FarmDatabase.h"
#include "platform/editors/testing/RecordingFarmDatabase.h"

#include "platform/dao/Dao.h"
#include "platform/vb/VbError.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

namespace {

// The factory's component must take an open database and refuse one that is not open with
// object-variable-not-set; the open database is closed only after the component has finished with
// it.
TEST(FarmDatabaseTest, TheStandInTakesAnOpenDatabaseAndRefusesNone) {
  korimo::test::TempFolder temp;
  dao::Database db = dao::DBEngine().CreateDatabase(temp.Path("Farm32.mdb"), dao::dbLangGeneral);
  auto component = editors::CreateFarmDatabaseComponent();
  ASSERT_NE(component, nullptr);
  component->SetDatabase(db);
  // A default-constructed database is never opened, so it stands for one that is not open.
  dao::Database none;
  try {
    component->SetDatabase(none);
    ADD_FAILURE() << "no error for a database that is not open";
  } catch (const vb::VbError& e) {
    EXPECT_EQ(e.Number(), vb::kErrObjectVariableNotSet);
  }
  db.Close();
}

// While the recording double is in scope it replaces the factory: the temporary component counts
// one creation and one release, and each database name handed to it is recorded. Once the double
// leaves scope, no factory is current.
TEST(FarmDatabaseTest, TheRecordingDoubleStandsInUntilItGoes) {
  korimo::test::TempFolder temp;
  dao::Database db = dao::DBEngine().CreateDatabase(temp.Path("Farm32.mdb"), dao::dbLangGeneral);
  {
    editors::testing::RecordingFarmDatabase record;
    editors::CreateFarmDatabaseComponent()->SetDatabase(db);
    EXPECT_EQ(record.created, 1);
    EXPECT_EQ(record.released, 1);
    EXPECT_EQ(record.handed, QStringList{db.Name()});
  }
  EXPECT_FALSE(editors::CurrentFarmDatabaseFactory());
  db.Close();
}

}  // namespace
