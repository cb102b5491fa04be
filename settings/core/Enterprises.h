#pragma once
// The enterprises' data rules: the farm's own enterprises ([tbl no Enterprises] of the farm
// database: Code and Name), which the enterprises page shows in a grid over its data control, and
// the season enterprises beside them. Row 1, "--- none ---", stands for no enterprise; codes are
// given here (the highest so far plus 1, gLastEnterpriseCode) and never typed, as other tables
// refer to them.
#include "settings/core/SettingsSession.h"

#include "platform/dao/Dao.h"

#include <QString>
#include <QStringList>

#include <cstdint>

namespace settings {

// The row that stands for no enterprise, and the longest name.
inline constexpr std::int32_t kNoEnterpriseCode = 1;
inline constexpr int kEnterpriseNameLength = 28;

// The farm's own enterprises as the page's data control and these rules read them.
inline const QString kEnterpriseRows =
    QStringLiteral("SELECT DISTINCTROW [tbl no Enterprises].* ") + QStringLiteral("From [tbl no Enterprises];");

// Makes sure of the "--- none ---" row (Code 1, added when no row has that code) and raises
// gLastEnterpriseCode to the highest code of every row. Errors reach the caller.
void EnsureEnterpriseRows(SettingsSession& session, dao::Database& db);

// The names of the season enterprises (Enterprises rows with a name and a code above 96000), by
// name. Errors reach the caller.
QStringList SeasonEnterprises(dao::Database& db);

// A new enterprise under the next code, the name cut to 28 characters. A farm file that takes no
// writes refuses it: nothing is written and no code is used (`added` false). Other errors reach
// the caller.
struct EnterpriseAdded {
  bool added = false;
  std::int32_t code = 0;
};
EnterpriseAdded AddEnterprise(SettingsSession& session, dao::Database& db, const QString& name);

// Completes the current row of `row` (the list's rows as the data control holds them) before the
// control leaves or saves it: a row without a code gets the next one, a row without a name is
// named "NULL"; true when the name was missing, for the caller to tell. A row just deleted has
// nothing to complete. Errors reach the caller.
bool CompleteEnterpriseRow(SettingsSession& session, dao::Recordset& row);

}  // namespace settings
