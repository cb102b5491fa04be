// The demo data set grown to the size of a large station's wage book, for the benchmarks of the
// wage book: the demo's five staff copied to as many employees as asked (each with an address of
// its own that the wage book lists), and each employee's three pays copied back in time to as
// many pays as asked, with their lines and tax details. The copies are made by the database
// itself (INSERT ... SELECT over a table of copy numbers), so a large set builds in seconds.
#include <QDir>

#include <stdexcept>

#include "platform/dao/Dao.h"
#include "tools/mkdata/Builder.h"

namespace mkdata {

namespace {

constexpr int kDemoStaff = 5;
constexpr int kDemoPaysEach = 3;

const TableDef& TableOf(const std::vector<DatabaseDef>& defs, const QString& database, const QString& table) {
  for (const DatabaseDef& d : defs) {
    if (d.name.compare(database, Qt::CaseInsensitive) != 0) continue;
    if (const TableDef* t = d.FindTable(table)) return *t;
  }
  throw std::runtime_error(("no table " + table).toStdString());
}

// Copies the rows that `where` picks once for every copy number 1..copies - 1, each field taken
// as it is unless `changed` gives it an expression (over the row and Copies.k); an AutoNumber
// field not given gets a fresh number.
void CopyRows(dao::Database& db, const TableDef& table, const std::vector<std::pair<QString, QString>>& changed,
              const QString& where) {
  QStringList columns, values;
  for (const FieldDef& f : table.fields) {
    QString value = Bracketed(table.name) + QLatin1Char('.') + Bracketed(f.name);
    bool given = false;
    for (const auto& [field, expression] : changed) {
      if (field.compare(f.name, Qt::CaseInsensitive) == 0) {
        value = expression;
        given = true;
      }
    }
    if (f.autoIncrement && !given) continue;  // a fresh number for the copy
    columns << Bracketed(f.name);
    values << value;
  }
  db.Execute(QStringLiteral("INSERT INTO %1 (%2) SELECT %3 FROM %1, Copies WHERE Copies.k > 0%4")
                 .arg(Bracketed(table.name), columns.join(QStringLiteral(", ")), values.join(QStringLiteral(", ")),
                      where.isEmpty() ? QString() : QStringLiteral(" AND ") + where),
             dao::dbFailOnError);
}

void MakeCopies(dao::Database& db, int copies) {
  dao::TableDef copiesTable = db.CreateTableDef(QStringLiteral("Copies"));
  copiesTable.Fields().Append(copiesTable.CreateField(QStringLiteral("k"), dao::dbLong));
  db.TableDefs().Append(copiesTable);
  for (int k = 0; k < copies; ++k) db.Execute(QStringLiteral("INSERT INTO Copies (k) VALUES (%1)").arg(k), dao::dbFailOnError);
}

void DropCopies(dao::Database& db) { db.TableDefs().Delete(QStringLiteral("Copies")); }

// The pay lines and tax details: every table keyed by WageID.
const char* const kPayTables[] = {"PaymentDetails", "TaxAllowDetails", "NonTaxAllowDetails", "DeductionDetails",
                                  "ContributionDetails", "TaxDetails"};

}  // namespace

void BuildScaledDemo(const std::vector<DatabaseDef>& defs, const QString& publicDocuments, int employees, int paysEach) {
  if (employees < kDemoStaff || employees % kDemoStaff != 0 || paysEach < kDemoPaysEach || paysEach % kDemoPaysEach != 0)
    throw std::invalid_argument("employees must be a multiple of 5, pays a multiple of 3");
  BuildDemo(defs, publicDocuments);
  const QDir data(QDir(publicDocuments).filePath(QStringLiteral("data")));
  const int staffCopies = employees / kDemoStaff;
  const int payCopies = paysEach / kDemoPaysEach;
  const int demoPays = kDemoStaff * kDemoPaysEach;
  const int paysOfFive = demoPays * payCopies;
  // New staff addresses come after the demo's own rows.
  const int addressBase = 100;

  {
    dao::Database farm = dao::DBEngine().OpenDatabase(data.filePath(QStringLiteral("Farm32.mdb")));
    MakeCopies(farm, staffCopies);
    CopyRows(farm, TableOf(defs, QStringLiteral("Farm32.mdb"), QStringLiteral("Addresses")),
             {{QStringLiteral("AddressID"), QStringLiteral("Addresses.AddressID + %1 + Copies.k * %2").arg(addressBase).arg(kDemoStaff)},
              {QStringLiteral("ContactLastName"), QStringLiteral("Addresses.ContactLastName & ' ' & Copies.k")},
              {QStringLiteral("BusName"), QStringLiteral("Addresses.BusName & ' ' & Copies.k")}},
             QStringLiteral("Addresses.AddressID <= %1").arg(kDemoStaff));
    DropCopies(farm);
    farm.Close();
  }

  dao::Database wage = dao::DBEngine().OpenDatabase(data.filePath(QStringLiteral("Wage32.mdb")));
  const auto table = [&](const char* name) -> const TableDef& {
    return TableOf(defs, QStringLiteral("Wage32.mdb"), QString::fromLatin1(name));
  };
  MakeCopies(wage, std::max(staffCopies, payCopies));
  // Each demo pay copied back in time by whole rounds of the three pays (a round of a monthly
  // pay counted as 30 days a pay).
  CopyRows(wage, table("Wages"),
           {{QStringLiteral("WageID"), QStringLiteral("Wages.WageID + Copies.k * %1").arg(demoPays)},
            {QStringLiteral("Date"),
             QStringLiteral("Wages.[Date] - Copies.k * %1 * IIf(Wages.PayInterval = 'Monthly', 30, "
                            "IIf(Wages.PayInterval = 'Weekly', 7, IIf(Wages.PayInterval = 'Two Weekly', 14, 28)))")
                 .arg(kDemoPaysEach)},
            {QStringLiteral("PaymentDate"), QStringLiteral("Null")},
            {QStringLiteral("Reference"), QStringLiteral("'PAY' & (Wages.WageID + Copies.k * %1)").arg(demoPays)}},
           QStringLiteral("Copies.k < %1").arg(payCopies));
  for (const char* name : kPayTables) {
    CopyRows(wage, table(name), {{QStringLiteral("WageID"), QStringLiteral("%1.WageID + Copies.k * %2").arg(QString::fromLatin1(name)).arg(demoPays)}},
             QStringLiteral("Copies.k < %1").arg(payCopies));
  }
  // Then every employee, with his pays, copied to the further staff.
  CopyRows(wage, table("Employees"),
           {{QStringLiteral("EmployeeID"), QStringLiteral("Employees.EmployeeID + Copies.k * %1").arg(kDemoStaff)},
            {QStringLiteral("AddressID"), QStringLiteral("Employees.AddressID + %1 + Copies.k * %2").arg(addressBase).arg(kDemoStaff)}},
           QStringLiteral("Copies.k < %1").arg(staffCopies));
  for (const char* name : {"EmployeeDeductions", "EmployerContributions"}) {
    CopyRows(wage, table(name), {{QStringLiteral("EmployeeID"), QStringLiteral("%1.EmployeeID + Copies.k * %2").arg(QString::fromLatin1(name)).arg(kDemoStaff)}},
             QStringLiteral("Copies.k < %1").arg(staffCopies));
  }
  CopyRows(wage, table("Wages"),
           {{QStringLiteral("WageID"), QStringLiteral("Wages.WageID + Copies.k * %1").arg(paysOfFive)},
            {QStringLiteral("EmployeeID"), QStringLiteral("Wages.EmployeeID + Copies.k * %1").arg(kDemoStaff)},
            {QStringLiteral("Reference"), QStringLiteral("'PAY' & (Wages.WageID + Copies.k * %1)").arg(paysOfFive)}},
           QStringLiteral("Copies.k < %1").arg(staffCopies));
  for (const char* name : kPayTables) {
    CopyRows(wage, table(name), {{QStringLiteral("WageID"), QStringLiteral("%1.WageID + Copies.k * %2").arg(QString::fromLatin1(name)).arg(paysOfFive)}},
             QStringLiteral("Copies.k < %1").arg(staffCopies));
  }
  DropCopies(wage);
  wage.Close();
}

}  // namespace mkdata
