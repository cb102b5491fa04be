// The enterprises' data rules on a farm file built from its definition: the "--- none ---" row
// made sure of once, the season enterprises listed, the codes given by the program, a file that
// takes no writes refusing a new name without using a code, and a row without a name completed
// before the list leaves it.
#include "settings/core/Enterprises.h"

#include "SettingsFixture.h"

#include "platform/vb/Conversions.h"

namespace settings::test {
namespace {

class EnterprisesTest : public SettingsTest {
 protected:
  void SetUp() override {
    SettingsTest::SetUp();
    Farm("DELETE FROM [tbl no Enterprises]");
  }
  QStringList Stored() {
    QStringList rows;
    dao::Recordset rs = session.gFarmDatabase.OpenRecordset("SELECT Code, Name FROM [tbl no Enterprises] ORDER BY Code",
                                                            dao::dbOpenSnapshot);
    const auto text = [](const vb::Variant& v) { return v.IsNull() ? QStringLiteral("Null") : vb::CStr(v); };
    for (; !rs.EOF_(); rs.MoveNext()) rows << text(rs.Fields(0).Value()) + ":" + text(rs.Fields(1).Value());
    rs.Close();
    return rows;
  }
};

TEST_F(EnterprisesTest, TheNoneRowIsAddedOnceAndTheLastCodeOnlyGrows) {
  EnsureEnterpriseRows(session, session.gFarmDatabase);
  EnsureEnterpriseRows(session, session.gFarmDatabase);
  EXPECT_EQ(Stored(), QStringList{"1:--- none ---"});
  EXPECT_EQ(session.gLastEnterpriseCode, 1);

  Farm("INSERT INTO [tbl no Enterprises] (Code, Name) VALUES (9, 'Deer')");
  EnsureEnterpriseRows(session, session.gFarmDatabase);
  EXPECT_EQ(session.gLastEnterpriseCode, 9);
  // A code known to the run stays, though the row with it is gone.
  Farm("DELETE FROM [tbl no Enterprises] WHERE Code = 9");
  EnsureEnterpriseRows(session, session.gFarmDatabase);
  EXPECT_EQ(session.gLastEnterpriseCode, 9);
  EXPECT_EQ(Stored(), QStringList{"1:--- none ---"});
}

// The season enterprises: a name and a code above 96000, by name.
TEST_F(EnterprisesTest, TheSeasonEnterprisesAreTheNamedOnesAbove96000ByName) {
  for (const char* row : {"96001, 'Sheep'", "96000, 'Cropping'", "96500, ''", "96600, Null", "97000, 'Beef'",
                          "120, 'Dairy'", "98000, 'O''Brien''s Block'"})
    Farm(QStringLiteral("INSERT INTO Enterprises ([Enterprise Codes], [Enterprise Name]) VALUES (%1)").arg(row));
  EXPECT_EQ(SeasonEnterprises(session.gFarmDatabase), QStringList({"Beef", "O'Brien's Block", "Sheep"}));
  Farm("DELETE FROM Enterprises");
  EXPECT_TRUE(SeasonEnterprises(session.gFarmDatabase).isEmpty());
}

TEST_F(EnterprisesTest, ANewEnterpriseTakesTheNextCodeAndANameOfAtMost28Characters) {
  session.gLastEnterpriseCode = 5;
  const EnterpriseAdded first = AddEnterprise(session, session.gFarmDatabase, "Dairy Unit");
  const EnterpriseAdded second = AddEnterprise(session, session.gFarmDatabase, "Beef Unit and the long names past it");
  EXPECT_TRUE(first.added);
  EXPECT_EQ(first.code, 6);
  EXPECT_EQ(second.code, 7);
  EXPECT_EQ(session.gLastEnterpriseCode, 7);
  EXPECT_EQ(Stored(), QStringList({"6:Dairy Unit", "7:Beef Unit and the long names"}));
}

TEST_F(EnterprisesTest, AFarmFileThatTakesNoWritesRefusesTheNameAndUsesNoCode) {
  session.gLastEnterpriseCode = 5;
  dao::Database readOnly = dao::DBEngine().OpenDatabase(FarmPath(temp), false, true);
  const EnterpriseAdded refused = AddEnterprise(session, readOnly, "Dairy Unit");
  readOnly.Close();
  EXPECT_FALSE(refused.added);
  EXPECT_EQ(session.gLastEnterpriseCode, 5);
  EXPECT_TRUE(Stored().isEmpty());
  EXPECT_EQ(AddEnterprise(session, session.gFarmDatabase, "Dairy Unit").code, 6);
}

TEST_F(EnterprisesTest, ARowWithoutANameIsNamedNullAndSaidSo) {
  session.gLastEnterpriseCode = 5;
  Farm("INSERT INTO [tbl no Enterprises] (Code, Name) VALUES (5, 'Sheep')");
  Farm("INSERT INTO [tbl no Enterprises] (Code, Name) VALUES (3, Null)");
  Farm("INSERT INTO [tbl no Enterprises] (Code, Name) VALUES (2, 'Deer')");
  dao::Recordset rows = session.gFarmDatabase.OpenRecordset(
      "SELECT DISTINCTROW [tbl no Enterprises].* From [tbl no Enterprises];", dao::dbOpenDynaset);
  const struct { bool nameMissing; } expected[] = {{false}, {true}, {false}};
  for (const auto& row : expected) {
    EXPECT_EQ(CompleteEnterpriseRow(session, rows), row.nameMissing);
    rows.MoveNext();
  }
  EXPECT_FALSE(CompleteEnterpriseRow(session, rows));  // past the last row: nothing
  rows.Close();
  EXPECT_EQ(Stored(), QStringList({"2:Deer", "3:NULL", "5:Sheep"}));
  EXPECT_EQ(session.gLastEnterpriseCode, 5);
}

}  // namespace
}  // namespace settings::test
