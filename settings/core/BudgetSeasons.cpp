/*
 * Works out the budget season range: the current season as a four-digit year, widened by the
 * earliest and latest seasons of the [Map Layers] rows in current use ('C'). Stored seasons are
 * offsets that 1900 turns into years.
 */
#include "settings/core/BudgetSeasons.h"

#include "settings/core/krReadGlobals.h"

#include "platform/vb/Conversions.h"

namespace settings {

SeasonRange ReadBudgetSeasons(dao::Database& db) {
  const int year = GetCurrentSeason(db) + 1900;
  SeasonRange range{static_cast<std::int16_t>(year), static_cast<std::int16_t>(year)};
  dao::Recordset rs = db.OpenRecordset(
      QStringLiteral("SELECT DISTINCTROW [Map Layers].Season ") + QStringLiteral("FROM [Map Layers] ") +
          QStringLiteral("WHERE ([Map Layers].Use='C') ") + QStringLiteral("ORDER BY [Map Layers].Season;"),
      dao::dbOpenDynaset);
  if (!(rs.BOF() && rs.EOF_())) {
    // The query is ordered by season, so the first and last rows alone bound the range. For
    // example, a stored season of 124 becomes 2024 and lowers `first` when it lies before the
    // current year.
    const auto take = [&] {
      const int season = static_cast<int>(vb::Val(vb::CStr(rs.Fields(QStringLiteral("Season")).Value()))) + 1900;
      if (season < range.first) {
        range.first = static_cast<std::int16_t>(season);
      } else if (season > range.last) {
        range.last = static_cast<std::int16_t>(season);
      }
    };
    rs.MoveFirst();
    take();
    rs.MoveLast();
    take();
  }
  rs.Close();
  return range;
}

}  // namespace settings
