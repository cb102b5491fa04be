#include "settings/core/bas_Occupations.h"

#include "platform/dao/Dao.h"
#include "platform/vb/Conversions.h"
#include "platform/vb/Strings.h"
#include "platform/vb/VbError.h"

#include <QHash>

namespace settings {

namespace {

// The assignment table of each item kind, by vsit_settings tab.
const char* const kAssignmentTables[3] = {"PaymentTypes", "TaxAllowTypes", "NonTaxAllowTypes"};

// The payments' save carries Standardhours as a fourth field, so that an item that stays
// assigned gets its hours back in the same write as its row.
const char* const kSaveQueries[3] = {
    "SELECT DISTINCTROW PaymentTypes.[PaymentNameID],  PaymentTypes.Order, PaymentTypes.[EmployeetypeID], "
    "PaymentTypes.Standardhours FROM PaymentTypes; ",
    "SELECT DISTINCTROW TaxAllowTypes.[TaxNameID], TaxAllowTypes.[Orderinlist], TaxAllowTypes.[EmployeetypeID] "
    "FROM TaxAllowTypes;",
    "SELECT DISTINCTROW NonTaxAllowTypes.[NonTaxNameID], NonTaxAllowTypes.Order, NonTaxAllowTypes.[EmployeetypeID] "
    "FROM NonTaxAllowTypes;"};

}  // namespace

int CheckedTab(int tab) {
  if (tab < 0 || tab > 2) vb::Raise(vb::kErrSubscriptOutOfRange);
  return tab;
}

void DeleteAll(dao::Database& db, int tab, std::int32_t id) {
  const QString table = QString::fromLatin1(kAssignmentTables[CheckedTab(tab)]);
  db.Execute(QStringLiteral("Delete * FROM [") + table + QStringLiteral("] ") + QStringLiteral("WHERE [") + table +
                 QStringLiteral("].[EmployeetypeID] = ") + vb::Str(id) + QStringLiteral(";"),
             dao::dbFailOnError);
}

void WriteSelections(dao::Database& db, int tab, std::int32_t id, const grid::XArray& items) {
  // An item that stays assigned keeps its payment's standard hours, which the wage book's pay uses.
  QHash<std::int32_t, vb::Variant> hours;
  const QString own = QStringLiteral(" WHERE EmployeetypeID = ") + vb::Str(id);
  if (tab == 0) {
    dao::Recordset old = db.OpenRecordset(QStringLiteral("SELECT PaymentNameID, Standardhours FROM PaymentTypes") + own,
                                          dao::dbOpenSnapshot);
    for (; !old.EOF_(); old.MoveNext()) {
      const vb::Variant key = old.Fields(0).Value();
      if (!key.IsNull()) hours.insert(vb::CLng(key), old.Fields(1).Value());
    }
    old.Close();
  }
  DeleteAll(db, tab, id);
  dao::Recordset rs = db.OpenRecordset(QString::fromLatin1(kSaveQueries[tab]), dao::dbOpenDynaset);
  std::int16_t n = 0;
  for (int i = 0; i <= items.UpperBound(1); ++i) {
    const vb::Variant key = items.Value(i, 0);
    if (!vb::IsNumeric(key) || vb::Val(vb::CStr(key)) <= 0) continue;
    rs.AddNew();
    rs.Fields(0).SetValue(vb::CLng(key));
    rs.Fields(1).SetValue(n);
    rs.Fields(2).SetValue(id);
    if (tab == 0) {
      const auto kept = hours.constFind(vb::CLng(key));
      if (kept != hours.constEnd() && !kept->IsNull()) rs.Fields(3).SetValue(*kept);
    }
    rs.Update();
    ++n;
  }
  rs.Close();
}

}  // namespace settings
