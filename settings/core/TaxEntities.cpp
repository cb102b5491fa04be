/*
 * Tidies the Partners table of the farm database after editing and copies the kept default's tax
 * number into [Farm Details]. UpdatePartnerTable does all of it inside RunReported, in one
 * transaction of the given database, which it does not close.
 */
#include "settings/core/TaxEntities.h"

#include "settings/core/PageSaves.h"
#include "settings/core/Reporting.h"

#include "platform/dao/ScopedClose.h"
#include "platform/dao/Transaction.h"
#include "platform/vb/Conversions.h"

namespace settings {

void UpdatePartnerTable(dao::Database& db) {
  RunReported(QStringLiteral("UpdatePartnerTable"), [&] {
    dao::Transaction transaction(db);
    dao::Recordset rs;
    dao::ScopedClose closing(rs);
    rs = db.OpenRecordset(
        QStringLiteral("SELECT PartnerName, PartnerGSTNum, PartnerDefault FROM Partners ORDER BY PartnerID;"),
        dao::dbOpenDynaset);
    // The kept default: the first default row with a tax number, else the first default row.
    QByteArray kept;
    bool keptHasNumber = false;
    QString number;
    for (; !rs.EOF_(); rs.MoveNext()) {
      if (rs.Fields(QStringLiteral("PartnerName")).Value().IsNull()) continue;
      if (!vb::CBool(rs.Fields(QStringLiteral("PartnerDefault")).Value())) continue;
      const vb::Variant taxNumber = rs.Fields(QStringLiteral("PartnerGSTNum")).Value();
      const bool hasNumber = !taxNumber.IsNull() && !vb::CStr(taxNumber).isEmpty();
      // The first default replaces an empty kept, and the first default with a number replaces a
      // numberless one: defaults A (no number), B (number) and C (number) keep B.
      if (kept.isEmpty() || (hasNumber && !keptHasNumber)) {
        kept = rs.Bookmark();
        keptHasNumber = hasNumber;
        if (hasNumber) number = vb::CStr(taxNumber);
      }
    }
    // A second pass from the top applies the choice; a set with no rows is not moved.
    if (!(rs.BOF() && rs.EOF_())) rs.MoveFirst();
    for (; !rs.EOF_(); rs.MoveNext()) {
      if (rs.Fields(QStringLiteral("PartnerName")).Value().IsNull()) {
        // A row without a name is deleted even when it is marked as a default; the first pass
        // never chose such a row.
        rs.Delete();
        continue;
      }
      if (vb::CBool(rs.Fields(QStringLiteral("PartnerDefault")).Value()) && rs.Bookmark() != kept) {
        rs.Edit();
        rs.Fields(QStringLiteral("PartnerDefault")).SetValue(vb::Variant(false));
        rs.Update();
      }
    }
    rs.Close();
    // Only a kept default with a number changes [Farm Details], and only its first row.
    if (keptHasNumber) {
      dao::Recordset farm =
          db.OpenRecordset(QStringLiteral("SELECT [GST Reg Number] FROM [Farm Details];"), dao::dbOpenDynaset);
      dao::ScopedClose closingFarm(farm);
      // An editor closed with nothing changed writes nothing (a read-only file refuses even that).
      if (!farm.EOF_() &&
          !SameStoredValue(farm.Fields(QStringLiteral("GST Reg Number")).Value(), vb::Variant(number))) {
        farm.Edit();
        farm.Fields(QStringLiteral("GST Reg Number")).SetValue(vb::Variant(number));
        farm.Update();
      }
    }
    transaction.Commit();
  });
}

}  // namespace settings
