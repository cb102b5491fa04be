#include "wagebook/core/modFarmDetails.h"

#include "CommonCode/krFunctions.h"
#include "platform/dao/Dao.h"
#include "platform/dao/ScopedClose.h"
#include "platform/vb/Conversions.h"
#include "platform/vb/DateTime.h"

namespace wagebook {

namespace {

const QString kFarmDetails = QStringLiteral("Farm Details");

// The farm database and its "Farm Details" rows for one reader; closed when the reader ends,
// also by an error, and a failing close never hides the reader's own result or error.
class FarmDetailsRow {
 public:
  explicit FarmDetailsRow(int type) {
    db_ = dao::DBEngine().OpenDatabase(GetDataFileName());
    rs_ = db_.OpenRecordset(kFarmDetails, type, dao::dbReadOnly);
  }
  ~FarmDetailsRow() {
    dao::CloseHandle(rs_);
    dao::CloseHandle(db_);
  }
  FarmDetailsRow(const FarmDetailsRow&) = delete;
  FarmDetailsRow& operator=(const FarmDetailsRow&) = delete;

  bool HasRow() const { return !(rs_.BOF() && rs_.EOF_()); }
  vb::Variant Value(const QString& field) const { return rs_.Fields(field).Value(); }

 private:
  dao::Database db_;
  dao::Recordset rs_;
};

bool HasText(const vb::Variant& v) { return !v.IsNull() && !v.IsEmpty() && vb::CStr(v) != QString(); }

vb::Variant FinancialYearValue() {
  // The first row is read without looking whether there is one: no row raises.
  FarmDetailsRow farm(dao::dbOpenSnapshot);
  vb::Variant value = farm.Value(QStringLiteral("Financial Year"));
  if (HasText(value)) return value;
  return vb::Variant(vb::DateSerial(1995, 7, 1));
}

}  // namespace

QString GetFarmName() {
  FarmDetailsRow farm(dao::dbOpenSnapshot);
  const vb::Variant name = farm.Value(QStringLiteral("Farm Name"));
  return HasText(name) ? vb::CStr(name) : QStringLiteral("Your Farm Name");
}

QString GetFinancialYear() { return vb::CStr(FinancialYearValue()); }

vb::Date GetFinancialYearDate() { return vb::CDate(FinancialYearValue()); }

void GetEmployerAddress(QString& line1, QString& line2, QString& line3) {
  FarmDetailsRow farm(dao::dbOpenTable);
  if (!farm.HasRow()) return;
  QString* lines[] = {&line1, &line2, &line3};
  const QString fields[] = {QStringLiteral("Address1"), QStringLiteral("Address2"), QStringLiteral("Address3")};
  for (int i = 0; i < 3; ++i) {
    const vb::Variant v = farm.Value(fields[i]);
    if (!v.IsNull()) *lines[i] = vb::CStr(v);
  }
}

QString GetIRDNumber() {
  QString result;
  {
    FarmDetailsRow farm(dao::dbOpenTable);
    if (farm.HasRow()) {
      const vb::Variant v = farm.Value(QStringLiteral("GST Reg Number"));
      if (!v.IsNull()) result = vb::CStr(v);
    }
  }
  if (result.isEmpty()) result = QStringLiteral("Unknown");
  return result;
}

}  // namespace wagebook
