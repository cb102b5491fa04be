#pragma once
// The Planner page's budget GST account: what a change of account does to the budget.
#include "platform/dao/Dao.h"

#include <cstdint>

namespace settings {

// The old account's budget lines ([Budget Details] rows of the account) removed; errors reach the
// caller, and the budget keeps its lines then.
void RemoveBudgetLines(dao::Database& db, std::int32_t account);

}  // namespace settings
