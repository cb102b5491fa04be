#pragma once
// The tax rows the settings tests plant and read, for the core's rules and the pages alike: tax
// returns of each kind around the start of the 2026 GST year, the PAYE settings row and the tax
// entities.
#include "platform/dao/Dao.h"
#include "platform/vb/Conversions.h"
#include "platform/vb/DateTime.h"
#include "tests/support/DataSets.h"

#include <QString>
#include <QStringList>

#include <functional>

namespace settings::test {

// Returns of each kind before and after 1 April 2026 (a GST return numbered after the first one
// from the date but starting before it goes with it), and a line in each; `farm` runs one
// statement on the farm file.
inline void PlantTaxReturns(const std::function<void(const QString&)>& farm) {
  struct Return {
    int id;
    const char* start;
    int kind;
  };
  const Return returns[] = {{10, "#1/1/2026#", 0}, {11, "#3/1/2026#", 1}, {12, "#12/1/2025#", 2},
                            {13, "#5/1/2026#", 0}, {14, "#1/2/2026#", 0}, {15, "#4/1/2026#", 1},
                            {16, "#6/1/2026#", 2}, {17, "#7/1/2026#", 1}};
  farm(QStringLiteral("DELETE FROM TaxReturns"));
  farm(QStringLiteral("DELETE FROM TransactionDetails"));
  for (const Return& r : returns) {
    farm(QStringLiteral("INSERT INTO TaxReturns (TaxReturnID, StartDate, RtnType) VALUES (%1, %2, %3)")
             .arg(r.id)
             .arg(QString::fromLatin1(r.start))
             .arg(r.kind));
    farm(QStringLiteral("INSERT INTO TransactionDetails (TransactionsID, TaxReturnID, PAYERtnID, IncomeTaxRtnID) "
                        "VALUES (%1, %2, %2, %2)")
             .arg(r.id - 10)
             .arg(r.id));
  }
}

// The PayeInfo row as "field=value" in the table's order; Null fields as "field=Null", dates in
// ISO form; nothing without a row.
inline QStringList PayeInfoFields(dao::Database& farm) {
  QStringList fields;
  dao::Recordset rs = farm.OpenRecordset(QStringLiteral("SELECT * FROM PayeInfo"), dao::dbOpenSnapshot);
  if (!rs.EOF_()) {
    for (int i = 0; i < rs.Fields().Count(); ++i) {
      const vb::Variant value = rs.Fields(i).Value();
      QString text = value.IsNull() ? QStringLiteral("Null") : vb::CStr(value);
      if (value.Type() == vb::VarType::Date) text = vb::ToQDate(vb::CDate(value)).toString(Qt::ISODate);
      fields << rs.Fields(i).Name() + QLatin1Char('=') + text;
    }
  }
  rs.Close();
  return fields;
}

// Partners rows (the tax entities), each "name, number, default" as SQL values, in PartnerID order.
inline void AddPartners(const QString& farmPath, const QStringList& rows) {
  for (const QString& row : rows)
    korimo::test::Exec(farmPath,
                       "INSERT INTO Partners (PartnerName, PartnerGSTNum, PartnerDefault) VALUES (" + row + ")");
}

// The stored tax entities as "name|number|D" (the default) or "name|number|-", in PartnerID order.
inline QStringList StoredPartners(const QString& farmPath) {
  QStringList rows;
  dao::Database db = dao::DBEngine().OpenDatabase(farmPath);
  dao::Recordset rs = db.OpenRecordset(
      QStringLiteral("SELECT PartnerName, PartnerGSTNum, PartnerDefault FROM Partners ORDER BY PartnerID"),
      dao::dbOpenSnapshot);
  const auto text = [](const vb::Variant& v) { return v.IsNull() ? QString() : vb::CStr(v); };
  for (; !rs.EOF_(); rs.MoveNext())
    rows << text(rs.Fields(0).Value()) + QLatin1Char('|') + text(rs.Fields(1).Value()) + QLatin1Char('|') +
                (vb::CBool(rs.Fields(2).Value()) ? QLatin1Char('D') : QLatin1Char('-'));
  rs.Close();
  db.Close();
  return rows;
}

}  // namespace settings::test
