// The range of the budget season box on a farm file built from its definition: the current season
// widened to the map's seasons in use, whatever the region.
#include "settings/core/BudgetSeasons.h"
#include "settings/core/tests/SettingsFixture.h"

#include "platform/vb/Regional.h"
#include "platform/vb/VbError.h"

#include <vector>

namespace settings::test {
namespace {

class BudgetSeasonsTest : public SettingsTest {
 protected:
  // The map's layers as "season:use", replacing those of the file.
  void PlantLayers(const std::vector<const char*>& layers) {
    Farm("DELETE FROM [Map Layers]");
    for (const char* layer : layers) {
      const QStringList parts = QString::fromLatin1(layer).split(QLatin1Char(':'));
      Farm(QStringLiteral("INSERT INTO [Map Layers] (Season, Use) VALUES (%1, '%2')").arg(parts[0], parts[1]));
    }
  }
};

TEST_F(BudgetSeasonsTest, TheCurrentSeasonWidenedToTheMapsSeasonsInUse) {
  struct Case {
    const char* name;
    const char* current;  // [Current Season] as the row holds it
    std::vector<const char*> layers;
    int first;
    int last;
  };
  const Case cases[] = {
      {"no layers", "126", {}, 2026, 2026},
      {"only layers not in use", "126", {"120:X", "130:"}, 2026, 2026},
      {"around the current season", "126", {"123:C", "128:C", "130:X", "125:C"}, 2023, 2028},
      {"all before it", "126", {"121:C", "124:C"}, 2021, 2026},
      {"all after it", "126", {"129:C", "127:C"}, 2026, 2029},
      {"one layer after it", "126", {"128:C"}, 2026, 2028},
      {"one layer before it", "126", {"122:C"}, 2022, 2026},
      {"no current season: 1995", "Null", {"100:C"}, 1995, 2000},
  };
  for (const char* region : {"en_NZ", "de_DE"}) {
    vb::ScopedRegional regional{QString::fromLatin1(region)};
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(region) + " " + c.name);
      SetFarmDetails(QStringLiteral("[Current Season] = ") + QString::fromLatin1(c.current));
      PlantLayers(c.layers);
      const SeasonRange range = ReadBudgetSeasons(session.gFarmDatabase);
      EXPECT_EQ(range.first, c.first);
      EXPECT_EQ(range.last, c.last);
    }
  }
}

TEST_F(BudgetSeasonsTest, AMapThatCannotBeReadIsTheCallersError) {
  Farm("DROP TABLE [Map Layers]");
  EXPECT_THROW(ReadBudgetSeasons(session.gFarmDatabase), vb::VbError);
}

}  // namespace
}  // namespace settings::test
