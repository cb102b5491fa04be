#pragma once
// The rules of the Planner page's budget GST account (the page's box and picker are the window's,
// settings/windows/BudgetGSTAccount.h): the account's name as stored, and what a change of account
// does to the budget.
#include "platform/dao/Dao.h"
#include "platform/vb/Variant.h"

#include <cstdint>
#include <optional>

namespace settings {

// The old account's budget lines ([Budget Details] rows of the account) removed; errors reach the
// caller, and the budget keeps its lines then.
void RemoveBudgetLines(dao::Database& db, std::int32_t account);

// The [Account Name] of the account code, as stored (Null too); nothing when no heading has the
// code. Errors reach the caller.
std::optional<vb::Variant> BudgetGSTAccountName(dao::Database& db, std::int16_t code);

}  // namespace settings
