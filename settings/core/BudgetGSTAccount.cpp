/*
 * Deletes every [Budget Details] row of one account code in a single statement run with
 * dbFailOnError, so a failed delete raises to the caller.
 */
#include "settings/core/BudgetGSTAccount.h"

namespace settings {

void RemoveBudgetLines(dao::Database& db, std::int32_t account) {
  db.Execute(QStringLiteral("DELETE DISTINCTROW [Budget Details].[Account Code] ") +
                 QStringLiteral(" FROM [Budget Details] ") + QStringLiteral(" WHERE (([Budget Details].[Account Code]=") +
                 QString::number(account) + QStringLiteral("));"),
             dao::dbFailOnError);
}

}  // namespace settings
