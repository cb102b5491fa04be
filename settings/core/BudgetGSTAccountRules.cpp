/*
 * Two queries on the farm database for the budget GST account: one deletes the account's [Budget
 * Details] rows, and the other reads an account code's [Account Name] from a read-only snapshot.
 */
#include "settings/core/BudgetGSTAccountRules.h"

namespace settings {

void RemoveBudgetLines(dao::Database& db, std::int32_t account) {
  db.Execute(QStringLiteral("DELETE DISTINCTROW [Budget Details].[Account Code] ") +
                 QStringLiteral(" FROM [Budget Details] ") + QStringLiteral(" WHERE (([Budget Details].[Account Code]=") +
                 QString::number(account) + QStringLiteral("));"),
             dao::dbFailOnError);
}

std::optional<vb::Variant> BudgetGSTAccountName(dao::Database& db, std::int16_t code) {
  dao::Recordset rs = db.OpenRecordset(
      QStringLiteral("SELECT DISTINCTROW [Account Codes].[Account Name] ") + QStringLiteral("From [Account Codes] ") +
          QStringLiteral("WHERE [Account Codes].[Account Code] = ") + QString::number(code) + QStringLiteral(";"),
      dao::dbOpenSnapshot);
  std::optional<vb::Variant> name;
  // BOF and EOF are both true only on an empty result; otherwise the first row's name is kept,
  // even when it is Null.
  if (!(rs.BOF() && rs.EOF_())) name = rs.Fields(0).Value();
  rs.Close();
  return name;
}

}  // namespace settings
