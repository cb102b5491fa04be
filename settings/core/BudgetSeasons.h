#pragma once
// The range of seasons the Planner page's budget season box offers.
#include "platform/dao/Dao.h"

#include <cstdint>

namespace settings {

// Four-digit years, first to last.
struct SeasonRange {
  std::int16_t first = 0;
  std::int16_t last = 0;
};

// The farm's current season (GetCurrentSeason), widened to the first and the last season of
// [Map Layers] in use ('C'). Errors reach the caller.
SeasonRange ReadBudgetSeasons(dao::Database& db);

}  // namespace settings
