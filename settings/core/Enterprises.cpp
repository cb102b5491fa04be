/*
 * Keeps the farm's enterprise list in order and hands out enterprise codes. EnsureEnterpriseRows
 * adds the "--- none ---" row when it is missing and raises the session's gLastEnterpriseCode to
 * the highest stored code. AddEnterprise and CompleteEnterpriseRow then advance that counter one
 * step per new code, so running EnsureEnterpriseRows first keeps new codes above every stored one.
 * SeasonEnterprises only reads names from the Enterprises table.
 */
#include "settings/core/Enterprises.h"

#include "platform/dao/DaoErrors.h"
#include "platform/dao/ScopedClose.h"
#include "platform/vb/Conversions.h"
#include "platform/vb/VbError.h"

namespace settings {

void EnsureEnterpriseRows(SettingsSession& session, dao::Database& db) {
  dao::Recordset rs = db.OpenRecordset(kEnterpriseRows, dao::dbOpenDynaset);
  dao::ScopedClose closing(rs);
  // BOF right after opening means the table has no rows at all; otherwise the "none" row is looked
  // for by its code.
  bool addNone = rs.BOF();
  if (!addNone) {
    rs.FindFirst(QStringLiteral("code=1"));
    addNone = rs.NoMatch();
  }
  if (addNone) {
    rs.AddNew();
    rs.Fields(QStringLiteral("Code")).SetValue(vb::Variant(kNoEnterpriseCode));
    rs.Fields(QStringLiteral("Name")).SetValue(vb::Variant(QStringLiteral("--- none ---")));
    rs.Update();
  }
  // The highest code so far: every row.
  if (!rs.BOF() || !rs.EOF_()) {
    for (rs.MoveFirst(); !rs.EOF_(); rs.MoveNext()) {
      const vb::Variant code = rs.Fields(QStringLiteral("Code")).Value();
      if (!code.IsNull() && vb::CLng(code) > session.gLastEnterpriseCode) session.gLastEnterpriseCode = vb::CLng(code);
    }
  }
}

QStringList SeasonEnterprises(dao::Database& db) {
  QStringList names;
  dao::Recordset list = db.OpenRecordset(
      QStringLiteral("SELECT DISTINCTROW Enterprises.[Enterprise Name] ") + QStringLiteral("From Enterprises ") +
          QStringLiteral("Where (((Enterprises.[Enterprise Name]) <> '') And ((Enterprises.[Enterprise Codes]) > "
                         "96000)) ") +
          QStringLiteral("ORDER BY Enterprises.[Enterprise Name];"),
      dao::dbOpenSnapshot);
  dao::ScopedClose closing(list);
  // An empty result is at EOF at once, which gives an empty list.
  for (; !list.EOF_(); list.MoveNext()) names << vb::CStr(list.Fields(QStringLiteral("Enterprise name")).Value());
  return names;
}

EnterpriseAdded AddEnterprise(SettingsSession& session, dao::Database& db, const QString& name) {
  // A file opened for reading only would take the name and lose it: refused before a code is used.
  if (!db.Updatable()) return {};
  // For example, a counter of 12 gives code 13. The counter moves only after Update succeeds, so a
  // refused or failed write leaves that code free for the next call.
  const std::int32_t code = session.gLastEnterpriseCode + 1;
  try {
    dao::Recordset rs = db.OpenRecordset(kEnterpriseRows, dao::dbOpenDynaset);
    dao::ScopedClose closing(rs);
    rs.AddNew();
    rs.Fields(QStringLiteral("Code")).SetValue(vb::Variant(code));
    rs.Fields(QStringLiteral("Name")).SetValue(vb::Variant(name.left(kEnterpriseNameLength)));
    rs.Update();
  } catch (const vb::VbError& e) {
    // A file the system lets this program read but not write.
    if (e.Number() == dao::kErrReadOnly) return {};
    throw;
  }
  session.gLastEnterpriseCode = code;
  return {true, code};
}

bool CompleteEnterpriseRow(SettingsSession& session, dao::Recordset& row) {
  // With no current row (an empty list, or a position past either end), nothing is changed.
  if (row.BOF() || row.EOF_()) return false;
  vb::Variant code;
  try {
    code = row.Fields(QStringLiteral("Code")).Value();
  } catch (const vb::VbError& e) {
    // Leaving a row just deleted: nothing is left to complete.
    if (e.Number() == dao::kErrRecordDeleted) return false;
    throw;
  }
  // A missing code takes the next counter value and is written at once, in its own edit.
  if (code.IsNull()) {
    ++session.gLastEnterpriseCode;
    row.Edit();
    row.Fields(QStringLiteral("Code")).SetValue(vb::Variant(session.gLastEnterpriseCode));
    row.Update();
  }
  // The result reports only a missing name: a code filled in above still gives false when the name
  // was there.
  if (!row.Fields(QStringLiteral("Name")).Value().IsNull()) return false;
  row.Edit();
  row.Fields(QStringLiteral("Name")).SetValue(vb::Variant(QStringLiteral("NULL")));
  row.Update();
  return true;
}

}  // namespace settings
