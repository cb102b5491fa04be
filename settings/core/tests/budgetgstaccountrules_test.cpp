// The budget GST account's rules on a farm file built from its definition: the account's name by
// its code, and a change of account that removes the old account's budget lines and no other,
// whatever the region, or none when the file refuses one of them.
#include "settings/core/BudgetGSTAccountRules.h"
#include "settings/core/tests/SettingsFixture.h"

#include "platform/vb/Conversions.h"
#include "platform/vb/Regional.h"
#include "platform/vb/VbError.h"

#include <optional>

namespace settings::test {
namespace {

class BudgetGSTAccountTest : public SettingsTest {
 protected:
  void SetUp() override {
    SettingsTest::SetUp();
    PlantLines();
  }
  // Two lines of the GST account 4670, one of 2010 and one of 1010.
  void PlantLines() {
    Farm("DELETE FROM [Budget Details]");
    for (int code : {4670, 4670, 2010, 1010})
      Farm(QStringLiteral("INSERT INTO [Budget Details] ([Account Code], Description) VALUES (%1, 'line')").arg(code));
  }
  // The budget's lines as "account:count", by account.
  QStringList Lines() {
    return korimo::test::Rows(session.gFarmDatabase,
                              "SELECT [Account Code] & ':' & Count(*) FROM [Budget Details] GROUP BY [Account Code] "
                              "ORDER BY [Account Code]");
  }
};

TEST_F(BudgetGSTAccountTest, TheOldAccountsLinesGoAndEveryOtherLineStays) {
  struct Case {
    const char* region;
    std::int32_t account;
    QStringList left;
  };
  const Case cases[] = {
      {"en_NZ", 4670, {"1010:1", "2010:1"}},
      {"de_DE", 4670, {"1010:1", "2010:1"}},
      {"de_DE", 2010, {"1010:1", "4670:2"}},
      {"en_NZ", 4999, {"1010:1", "2010:1", "4670:2"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.region) + " " + std::to_string(c.account));
    PlantLines();
    vb::ScopedRegional regional{QString::fromLatin1(c.region)};
    RemoveBudgetLines(session.gFarmDatabase, c.account);
    EXPECT_EQ(Lines(), c.left);
  }
}

TEST_F(BudgetGSTAccountTest, LinesThatCannotAllBeDeletedAreAllKept) {
  PlantInFarm(
      "CREATE TRIGGER keep_budget BEFORE DELETE ON \"Budget Details\" WHEN OLD.Description = "
      "'kept' BEGIN SELECT RAISE(ABORT, 'budget line kept'); END;");
  Farm("INSERT INTO [Budget Details] ([Account Code], Description) VALUES (4670, 'kept')");
  EXPECT_THROW(RemoveBudgetLines(session.gFarmDatabase, 4670), vb::VbError);
  EXPECT_EQ(Lines(), (QStringList{"1010:1", "2010:1", "4670:3"})) << "no line of the old account is gone";
}

TEST_F(BudgetGSTAccountTest, TheAccountsNameIsTheHeadingsOfThatCodeAsStored) {
  Farm("UPDATE [Account Codes] SET [Account Name] = 'Wages & Salaries' WHERE [Account Code] = 2010");
  Farm("UPDATE [Account Codes] SET [Account Name] = Null WHERE [Account Code] = 1020");
  struct Case {
    std::int16_t code;
    std::optional<QString> name;  // "Null" for a Null name
  };
  const Case cases[] = {
      {4670, "GST"},  {2010, "Wages & Salaries"},  // as stored: the label escapes its &
      {1020, "Null"}, {4999, std::nullopt},       {-1, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    const std::optional<vb::Variant> name = BudgetGSTAccountName(session.gFarmDatabase, c.code);
    ASSERT_EQ(name.has_value(), c.name.has_value());
    if (name) {
      EXPECT_EQ(name->IsNull() ? QStringLiteral("Null") : vb::CStr(*name), *c.name);
    }
  }
}

TEST_F(BudgetGSTAccountTest, AChartOfAccountsThatCannotBeReadIsTheCallersError) {
  Farm("DROP TABLE [Account Codes]");
  EXPECT_THROW(BudgetGSTAccountName(session.gFarmDatabase, 4670), vb::VbError);
}

}  // namespace
}  // namespace settings::test
