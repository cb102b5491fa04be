#include "settings/core/OccupationItems.h"

#include "CommonCode/PayItemKinds.h"
#include "platform/dao/Dao.h"
#include "platform/dao/Transaction.h"
#include "platform/vb/Conversions.h"
#include "platform/vb/Strings.h"
#include "platform/vb/VbError.h"

#include <QHash>
#include <QList>

#include <algorithm>
#include <utility>

namespace settings {

namespace {

// The payments' save carries Standardhours as a fourth field, so that an item that stays
// assigned gets its hours back in the same write as its row.
QString SaveQuery(int tab) {
  const PayItemKind& kind = PayItemKindOf(tab);
  return QStringLiteral("SELECT DISTINCTROW ") + kind.AssignedField(kind.key) + QStringLiteral(", ") +
         kind.Assignments() + QLatin1Char('.') + kind.Order() + QStringLiteral(", ") +
         kind.AssignedField("EmployeetypeID") +
         (tab == kPayItemPayments ? QStringLiteral(", ") + kind.Assignments() + QStringLiteral(".Standardhours")
                                  : QString()) +
         QStringLiteral(" FROM ") + kind.Assignments() + QLatin1Char(';');
}

// The keys the list writes, in its order: a key that is not a number above 0 is passed over.
QList<std::int32_t> ListedKeys(const grid::XArray& items) {
  QList<std::int32_t> keys;
  for (int i = 0; i <= items.UpperBound(1); ++i) {
    const vb::Variant key = items.Value(i, 0);
    if (vb::IsNumeric(key) && vb::Val(vb::CStr(key)) > 0) keys << vb::CLng(key);
  }
  return keys;
}

// Whether the occupation's rows of the kind hold the list already, in its order: then nothing is
// written (the window's unload saves the list shown, changed or not).
bool SameSelections(dao::Database& db, int tab, std::int32_t id, const grid::XArray& items) {
  const QString table = PayItemKindOf(tab).Assignments();
  const QString sql = SaveQuery(tab);
  // The key and position fields of the save query's table, by their place in it.
  dao::Recordset rs = db.OpenRecordset(sql.left(sql.size() - 1) + QStringLiteral(" WHERE [") + table +
                                           QStringLiteral("].[EmployeetypeID] = ") + vb::Str(id) + QStringLiteral(";"),
                                       dao::dbOpenSnapshot);
  QList<std::pair<std::int32_t, std::int32_t>> stored;  // position, key
  for (; !rs.EOF_(); rs.MoveNext()) {
    const vb::Variant key = rs.Fields(0).Value();
    const vb::Variant position = rs.Fields(1).Value();
    if (key.IsNull() || position.IsNull()) return false;
    stored.append({vb::CLng(position), vb::CLng(key)});
  }
  rs.Close();
  std::sort(stored.begin(), stored.end());
  const QList<std::int32_t> keys = ListedKeys(items);
  if (stored.size() != keys.size()) return false;
  for (int i = 0; i < keys.size(); ++i) {
    if (stored[i].first != i || stored[i].second != keys[i]) return false;
  }
  return true;
}

}  // namespace

OccupationLists OccupationListSQL(int tab, std::int32_t id) {
  const PayItemKind& kind = PayItemKindOf(tab);
  // The payments show whether an item is a salary beside its rate.
  const QString salary = tab == kPayItemPayments ? kind.Items() + QStringLiteral(".Salary, ") : QString();
  const QString columns = QStringLiteral("SELECT DISTINCTROW ") + kind.ItemField(kind.key) + QStringLiteral(", ") +
                          kind.ItemField(kind.name) + QStringLiteral(", ") + kind.ItemField(kind.rate);
  OccupationLists lists;
  lists.columns = tab == kPayItemPayments ? 4 : 3;
  lists.selected = columns + QStringLiteral(", ") + salary + kind.Assignments() + QLatin1Char('.') + kind.Order() +
                   kind.AssignedItemsFrom(id);
  lists.master = columns + (salary.isEmpty() ? QString() : QStringLiteral(", ") + salary.chopped(2)) +
                 QStringLiteral(" FROM ") + kind.Items() + QStringLiteral(" ORDER BY ") + kind.ItemField(kind.name) +
                 QLatin1Char(';');
  return lists;
}

namespace {

void DeleteRows(dao::Database& db, int tab, std::int32_t id) {
  const QString table = PayItemKindOf(tab).Assignments();
  db.Execute(QStringLiteral("Delete * FROM [") + table + QStringLiteral("] ") + QStringLiteral("WHERE [") + table +
                 QStringLiteral("].[EmployeetypeID] = ") + vb::Str(id) + QStringLiteral(";"),
             dao::dbFailOnError);
}

}  // namespace

void DeleteAll(dao::Database& db, int tab, std::int32_t id) {
  dao::Transaction transaction(db);
  DeleteRows(db, tab, id);
  transaction.Commit();
}

void WriteSelections(dao::Database& db, int tab, std::int32_t id, const grid::XArray& items) {
  dao::Transaction transaction(db);
  if (SameSelections(db, tab, id, items)) return;
  // An item that stays assigned keeps its payment's standard hours, which the wage book's pay uses.
  QHash<std::int32_t, vb::Variant> hours;
  const QString own = QStringLiteral(" WHERE EmployeetypeID = ") + vb::Str(id);
  if (tab == kPayItemPayments) {
    dao::Recordset old = db.OpenRecordset(QStringLiteral("SELECT PaymentNameID, Standardhours FROM PaymentTypes") + own,
                                          dao::dbOpenSnapshot);
    for (; !old.EOF_(); old.MoveNext()) {
      const vb::Variant key = old.Fields(0).Value();
      if (!key.IsNull()) hours.insert(vb::CLng(key), old.Fields(1).Value());
    }
    old.Close();
  }
  DeleteRows(db, tab, id);
  dao::Recordset rs = db.OpenRecordset(SaveQuery(tab), dao::dbOpenDynaset);
  std::int16_t n = 0;
  for (int i = 0; i <= items.UpperBound(1); ++i) {
    const vb::Variant key = items.Value(i, 0);
    if (!vb::IsNumeric(key) || vb::Val(vb::CStr(key)) <= 0) continue;
    rs.AddNew();
    rs.Fields(0).SetValue(vb::CLng(key));
    rs.Fields(1).SetValue(n);
    rs.Fields(2).SetValue(id);
    if (tab == kPayItemPayments) {
      const auto kept = hours.constFind(vb::CLng(key));
      if (kept != hours.constEnd() && !kept->IsNull()) rs.Fields(3).SetValue(*kept);
    }
    rs.Update();
    ++n;
  }
  rs.Close();
  transaction.Commit();
}

}  // namespace settings
