// The cashbook headings editor's database work on the demo farm: adding under the next free id,
// renaming with the cached name, and the deletions it refuses.
#include "platform/editors/CashbookHeadings.h"
#include "platform/editors/testing/RecordingHeadingsEditor.h"

#include "platform/vb/Conversions.h"
#include "platform/vb/VbError.h"
#include "tests/support/DataSets.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

namespace editors::test {
namespace {

// Each test opens the farm database of a fresh demo copy and closes it afterwards.
class SecondaryHeadingsTest : public korimo::test::TempFolderTest {
 protected:
  void SetUp() override {
    korimo::test::CopyDemo(temp);
    db = dao::DBEngine().OpenDatabase(temp.PublicDocuments() + QStringLiteral("/data/Farm32.mdb"));
  }
  void TearDown() override { db.Close(); }
  // Lists a main heading's rows as "id cached-name", so whole listings can be compared as strings.
  QStringList Listed(std::int32_t main) {
    QStringList list;
    for (const SecondaryHeading& h : SecondaryHeadings(db, main).List())
      list << QStringLiteral("%1 %2").arg(h.Id).arg(h.CachedName);
    return list;
  }
  dao::Database db;
};

// Add returns the id it assigned: 401009 under 401000 and 201001 under 201000 in the demo data.
// After a rename, the listing shows the new name with the main heading's prefix, "Wages : Casual
// Staff".
TEST_F(SecondaryHeadingsTest, AddingTakesTheNextFreeIdAndRenamingKeepsTheCachedName) {
  SecondaryHeadings paye(db, 401000);
  EXPECT_EQ(paye.Add(QStringLiteral("Student Loan")), 401009);
  SecondaryHeadings wages(db, 201000);
  EXPECT_EQ(wages.Add(QStringLiteral("Casual")), 201001);
  wages.Rename(201001, QStringLiteral("Casual Staff"));
  EXPECT_EQ(Listed(201000), (QStringList{"201000 Wages : Wages", "201001 Wages : Casual Staff"}));
  EXPECT_EQ(Listed(401000).last(), "401009 PAYE : Student Loan");
}

// A cashbook row using 401001 puts that heading in use. Deleting the main row 401000 or 401001
// raises kErrHeadingInUse, while 401002 is deleted; the listing shows the remaining four.
TEST_F(SecondaryHeadingsTest, TheMainRowAndAHeadingUsedInTheCashbookAreNotDeleted) {
  db.Execute(QStringLiteral("INSERT INTO TransactionDetails ([Account Code]) VALUES (401001)"), dao::dbFailOnError);
  SecondaryHeadings paye(db, 401000);
  for (std::int32_t id : {401000, 401001}) {
    try {
      paye.Delete(id);
      ADD_FAILURE() << id << " was deleted";
    } catch (const vb::VbError& e) {
      EXPECT_EQ(e.Number(), kErrHeadingInUse);
    }
  }
  paye.Delete(401002);
  EXPECT_EQ(Listed(401000).join(','),
            "401000 PAYE : PAYE,401001 PAYE : Wage Account,401005 PAYE : PAYE Payment Account,401008 PAYE : Adjust "
            "Account");
}

// While the double is in scope, each editor the factory makes records its calls with their
// arguments (true as 1) and the farm path. After the scope ends, no factory is current.
TEST(RecordingHeadingsEditorsTest, RecordsEveryCallAndPutsThePreviousFactoryBack) {
  {
    testing::RecordingHeadingsEditors record;
    std::unique_ptr<CashbookHeadingsEditor> editor = CreateCashbookHeadingsEditor(QStringLiteral("farm.mdb"));
    std::int32_t id = 401000;
    editor->SetMainHeading(id);
    editor->Launch(true);
    EXPECT_EQ(record.calls, (QStringList{"SetMainHeading 401000", "Launch 1"}));
    EXPECT_EQ(record.farmPath, "farm.mdb");
  }
  EXPECT_FALSE(CurrentCashbookHeadingsEditorFactory());
}

}  // namespace
}  // namespace editors::test
