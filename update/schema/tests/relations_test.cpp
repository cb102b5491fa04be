// The relation copy: the template's relations go into the target in the template's order with
// their tables, attributes and field pairs; one the target cannot take is left out and told; a
// template that cannot be opened passes its error on with the target untouched.
#include <gtest/gtest.h>

#include "tests/support/DataSets.h"
#include "tests/support/ErrorOf.h"
#include "update/schema/QueriesRelations.h"
#include "update/schema/tests/SchemaFixture.h"

namespace update::test {
namespace {

const QString kTables = QStringLiteral(R"(
table Farms
  field FarmID long
  field Block long
  index PrimaryKey primary unique fields "+FarmID;+Block"
table Paddocks
  field PaddockID long
  field FarmID long
  field Block long
table Stock
  field StockID long
  field PaddockID long
)");

const QString kTarget = kTables + QStringLiteral(R"(
rows Farms columns (FarmID, Block)
  (1, 1)
rows Paddocks columns (PaddockID, FarmID, Block)
  (10, 1, 1)
  (11, 1, 1)
rows Stock columns (StockID, PaddockID)
  (100, 99)
)");

// Two field pairs with cascades; one over a table the target lacks; one its rows break.
const QString kTemplate = kTables + QStringLiteral(R"(
table Sheds
  field ShedID long
  field FarmID long
relation FarmsPaddocks table Farms foreigntable Paddocks attributes 4352 fields FarmID = FarmID, Block = Block
relation FarmsSheds table Farms foreigntable Sheds attributes 0 fields FarmID = FarmID
relation PaddocksStock table Paddocks foreigntable Stock attributes 0 fields PaddockID = PaddockID
relation PaddocksLoose table Paddocks foreigntable Stock attributes 2 fields PaddockID = PaddockID
)");

class RelationsTest : public SchemaTest {
 protected:
  void SetUp() override {
    SchemaTest::SetUp();
    farm = Build(kTarget, kTemplate);
  }
  QString Template() const { return temp.CommonFolder() + QStringLiteral("/FarmTemplate.mdb"); }
  QString farm;
};

TEST_F(RelationsTest, TheTemplatesRelationsGoInWithTheirPartsAndTheRefusedOnesAreTold) {
  EXPECT_EQ(CopyRelations(farm, Template()), 2);

  dao::Database db = dao::DBEngine().OpenDatabase(farm);
  dao::Relations relations = db.Relations();
  ASSERT_EQ(relations.Count(), 2);
  const dao::Relation pair = relations.Item(0);
  EXPECT_EQ(pair.Name(), "FarmsPaddocks");
  EXPECT_EQ(pair.Table(), "Farms");
  EXPECT_EQ(pair.ForeignTable(), "Paddocks");
  EXPECT_EQ(pair.Attributes(), dao::dbRelationUpdateCascade | dao::dbRelationDeleteCascade);
  ASSERT_EQ(pair.Fields().Count(), 2);
  EXPECT_EQ(pair.Fields().Item(1).Name(), "Block");
  EXPECT_EQ(pair.Fields().Item(1).ForeignName(), "Block");
  EXPECT_EQ(relations.Item(1).Name(), "PaddocksLoose");
  // Enforced as the template has it: the cascade reaches the paddocks.
  db.Execute(QStringLiteral("UPDATE Farms SET Block = 2"), dao::dbFailOnError);
  EXPECT_EQ(vb::CStr(korimo::test::FirstValue(db, QStringLiteral("SELECT Max(Block) FROM Paddocks"))), "2");
  db.Close();

  QStringList told;
  for (const auto& r : components.errorLog.Reports()) {
    EXPECT_TRUE(r.sourceAndProcedure.endsWith(QLatin1String(" CopyRelations"))) << qPrintable(r.sourceAndProcedure);
    told << r.extra;
  }
  EXPECT_EQ(told, QStringList({"FarmsSheds", "PaddocksStock"}));
}

TEST_F(RelationsTest, ATemplateThatCannotBeOpenedLeavesTheTargetUntouched) {
  const QString before = dbdump::DumpFile(farm, {true});
  QFile::remove(Template());
  EXPECT_NE(korimo::test::ErrorOf([&] { CopyRelations(farm, Template()); }), 0);
  EXPECT_EQ(dbdump::DumpFile(farm, {true}), before);
  EXPECT_TRUE(components.errorLog.Reports().empty());
}

TEST_F(RelationsTest, EveryRelationOfTheTargetIsDeleted) {
  CopyRelations(farm, Template());
  session.TargetDB = dao::DBEngine().OpenDatabase(farm);
  DeleteRelations(session);
  EXPECT_EQ(session.TargetDB.Relations().Count(), 0);
  // The rows the relation held are free again.
  session.TargetDB.Execute(QStringLiteral("DELETE FROM Farms"), dao::dbFailOnError);
  EXPECT_EQ(Rows(farm, QStringLiteral("SELECT Count(*) FROM Paddocks")), "2");
}

}  // namespace
}  // namespace update::test
