#include "settings/core/WageListRows.h"

#include "CommonCode/krAppGlobals.h"
#include "CommonCode/krFunctions.h"
#include "platform/dao/DaoErrors.h"
#include "platform/dao/ScopedClose.h"
#include "platform/vb/Conversions.h"
#include "platform/vb/IgnoreError.h"
#include "platform/vb/VbError.h"

namespace settings {

void AddListRow(dao::Recordset& rows, const NewRecordField& field, const vb::Variant& value, const QString& kind,
                const std::function<void()>& writeRow) {
  rows.AddNew();
  try {
    if (field.FieldType == kNewRecordLong) {
      rows.Fields(field.FieldName).SetValue(vb::CLng(value));
    } else if (field.FieldType == kNewRecordText) {
      rows.Fields(field.FieldName).SetValue(value);
    }
    // Rows of these lists serve every country and sort first until given an order; a
    // contribution made like a deduction stays in its list (which shows country 0 and local rows).
    if (kind == QLatin1String("Deductions") || kind == QLatin1String("Contributions")) {
      rows.Fields(QStringLiteral("CountryPhone")).SetValue(0);
      rows.Fields(QStringLiteral("Order")).SetValue(0);
      const char* const deduction[] = {"Percentage", "LowerThreshold", "UpperThreshold", "MaxPercent"};
      const char* const contribution[] = {"Percentage", "LowerThreshold", "UpperThreshold", "MaxPercent", "Amount"};
      const bool isDeduction = kind == QLatin1String("Deductions");
      const int count = isDeduction ? 4 : 5;
      for (int i = 0; i < count; ++i) {
        dao::Field& f = rows.Fields(QString::fromLatin1(isDeduction ? deduction[i] : contribution[i]));
        f.SetValue(NullToZero(f.Value()));
      }
    }
    writeRow();
  } catch (...) {
    // A row that could not be written is not left pending; the failure that stopped it is the
    // one reported.
    vb::TryIgnoring(vb::IgnoredErrors::AnyError(), [&] { rows.CancelUpdate(); });
    vb::TryIgnoring(vb::IgnoredErrors::AnyError(), [&] { rows.MoveLast(); });
    throw;
  }
}

ListRowDeletion RowToDelete(dao::Recordset& rows, const QString& fieldName) {
  ListRowDeletion row;
  // The whole list counts, not only the rows visited so far.
  dao::Recordset all = rows.Clone();
  if (all.EOF_() && all.BOF()) return row;
  all.MoveLast();
  if (all.RecordCount() < 2) return row;
  row.deletable = true;
  if (!fieldName.isEmpty()) {
    const vb::Variant value = rows.Fields(fieldName).Value();
    if (!value.IsNull()) {
      row.named = true;
      row.name = vb::CStr(value);
    }
  }
  return row;
}

bool DeleteListRow(dao::Recordset& rows) {
  try {
    rows.Delete();
  } catch (const vb::VbError& e) {
    if (e.Number() == dao::kErrRelatedRecordsExist) return false;
    throw;
  }
  return true;
}

void DeleteESCTBand(dao::Database& db, std::int32_t key) {
  db.Execute(QStringLiteral("DELETE FROM ESCT WHERE ESCTID = ") + QString::number(key), dao::dbFailOnError);
}

bool TaxRateDeletable(dao::Database& db, std::int32_t taxTypeId) {
  dao::Recordset rs;
  dao::ScopedClose closing(rs);
  rs = db.OpenRecordset(
      QStringLiteral("Select distinctrow CountryPhone from TaxTypes where TaxTypeID = ") + QString::number(taxTypeId),
      dao::dbOpenSnapshot);
  bool country = !rs.EOF_() && !rs.Fields(0).Value().IsNull();
  if (IsDevelopmentMode()) country = false;
  return !country;
}

}  // namespace settings
