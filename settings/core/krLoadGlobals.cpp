/*
 * Reads the launch option and module key from the suite's menu provider, and writes the farm's
 * name or GST number into the farm's row of Partners. UpdatePartnerTable joins WritePartnerField
 * and the tax entity notice. The notice is sent only when a field actually changed, and database
 * errors are collected as notices instead of escaping.
 */
#include "settings/core/krLoadGlobals.h"

#include "settings/core/SettingsSession.h"

#include "CommonCode/krDaoHelpers.h"
#include "platform/dao/ScopedClose.h"
#include "platform/suite/MenuProvider.h"
#include "platform/suite/TaxEntities.h"
#include "platform/vb/Conversions.h"
#include "platform/vb/VbError.h"

namespace settings {

void ReadmenuOptions(SettingsSession& session) {
  try {
    const auto provider = suite::CreateMenuProvider();
    session.gLaunchOption = provider->LaunchOption();
    switch (session.gLaunchOption) {
      case 11:
      case 14: session.gModuleKey = provider->ModuleName(); break;
      case 16: session.gModuleKey = QStringLiteral("CB_WAGE_PAY"); break;
      case 18: session.gModuleKey = QStringLiteral("DIARY"); break;
      default: break;
    }
  } catch (const vb::VbError& e) {
    // Re-raised with the same number and source, the description prefixed with where it failed.
    vb::Raise(e.Number(), QStringLiteral("krLoadGlobals - ReadmenuOptions\r\n") + e.Description(), e.Source());
  }
}

bool WritePartnerField(dao::Database& db, const QString& value, const QString& fieldName) {
  // The farm's own entity is the default one; the lowest PartnerID decides among several.
  dao::Recordset rs =
      db.OpenRecordset(QStringLiteral("SELECT * FROM Partners WHERE PartnerDefault = True ORDER BY PartnerID;"),
                       dao::dbOpenDynaset);
  dao::ScopedClose closing(rs);
  // No default row: fall back to the first of all Partners; if the table is empty too, a new
  // default row is added below.
  if (rs.BOF() && rs.EOF_()) {
    rs.Close();
    rs = db.OpenRecordset(QStringLiteral("SELECT * FROM Partners ORDER BY PartnerID;"), dao::dbOpenDynaset);
  }
  const vb::Variant stored(ReplaceQuotes(value));
  if (rs.BOF() && rs.EOF_()) {
    rs.AddNew();
    rs.Fields(QStringLiteral("PartnerDefault")).SetValue(vb::Variant(true));
  } else {
    rs.MoveFirst();
    // A page saved with nothing changed writes nothing (a read-only file refuses even that).
    const vb::Variant held = rs.Fields(fieldName).Value();
    // Compared as text after the apostrophe replacement, so a held value already carrying grave
    // accents counts as unchanged.
    if (!held.IsNull() && vb::CStr(held) == vb::CStr(stored)) return false;
    rs.Edit();
  }
  // A refused write's pending edit is dropped with the recordset.
  rs.Fields(fieldName).SetValue(stored);
  rs.Update();
  return true;
}

void TellTaxEntitiesChanged() {
  if (const auto notice = suite::CreateTaxEntityNotice()) {
    // The notice takes its flag by reference; its value afterwards is not used.
    bool flag = false;
    notice->EntitiesChanged(flag);
  }
}

void UpdatePartnerTable(dao::Database& db, const QString& value, const QString& fieldName, SaveNotices& told) {
  try {
    if (WritePartnerField(db, value, fieldName)) TellTaxEntitiesChanged();
  } catch (const vb::VbError& e) {
    told.Failure(e, QStringLiteral("UpdatePartnerTable"));
  }
}

QString ReplaceQuotes(const QString& text) {
  QString replaced = text;
  replaced.replace(QLatin1Char('\''), QLatin1Char('`'));
  return replaced;
}

}  // namespace settings
