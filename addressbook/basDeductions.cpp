/*
 * Loads, edits and saves an employee's deductions in the wage database. FillDeductGrid keeps its
 * grid query in book.DeductGridSQL, fills book.DeductXArray and the grid from it, sets the
 * Deduction column's list, and loads book.DeductRateArray with each deduction name's percentage.
 * UpdateDeductRow, ShownDeductions and SaveDeductXArray first commit the grid's pending edits into
 * that array through CommitGridEdit. SaveDeductXArray replaces the employee's EmployeeDeductions
 * rows with a Null TaxName. The KiwiSaver procedures delete and rewrite the single KiwiSaver
 * deduction or employer contribution row on their own.
 */
#include "addressbook/basDeductions.h"

#include "CommonCode/Messages.h"
#include "CommonCode/krGrid.h"
#include "CommonCode/krTranslation.h"
#include "addressbook/AddressGlobals.h"
#include "platform/dao/Database.h"
#include "platform/dao/DaoTypes.h"
#include "platform/dao/Recordset.h"
#include "platform/dao/ScopedClose.h"
#include "platform/grid/TDBGrid.h"
#include "platform/vb/Conversions.h"

#include <exception>

namespace addressbook {

namespace {

// Appended to SaveKiwiSaverRow's delete, so only rows with that TaxName are removed.
const QString kKiwiSaverCondition = QStringLiteral(" AND TaxName=\"kiwisaver\"");

// A cell's text as the grid holds it: nothing for Empty and Null.
QString CellText(const vb::Variant& cell) {
  if (cell.IsNullOrEmpty()) return QString();
  return vb::CStr(cell);
}

// A cell that is no number counts as not above zero, so UpdateDeductRow leaves that row alone.
bool AboveZero(const vb::Variant& cell) { return vb::IsNumeric(cell) && vb::CDbl(cell) > 0; }

// The percentage field of the first row of the query; 0 when there is no row or it is Null.
float FirstPercentage(dao::Database& db, const QString& sql) {
  dao::Recordset rs = db.OpenRecordset(sql, dao::dbOpenSnapshot);
  float rate = 0;
  dao::ScopedClose closing(rs);
  if (!rs.EOF_()) {
    const vb::Variant value = rs.Fields(QStringLiteral("percentage")).Value();
    // A Null percentage keeps the rate at 0.
    if (!value.IsNull()) rate = vb::CSng(value);
  }
  rs.Close();
  return rate;
}

// Takes the grid's pending cell and row edits into its array.
void CommitGridEdit(grid::TDBGrid* grid) {
  if (grid == nullptr) return;
  // An open cell edit is ended first, so the cell being typed is included in the Update.
  if (grid->EditActive()) grid->SetEditActive(false);
  grid->Update();
}

// The delete of the employee's KiwiSaver row, then at most one new row.
void SaveKiwiSaverRow(dao::Database& db, const QString& table, const QString& idField, std::int32_t EmployeeID,
                      std::int32_t id, bool RemoveOnly, float rate) {
  // The delete always runs, so RemoveOnly just clears the row and otherwise the result is exactly
  // one new row. dbFailOnError failures are raised to the caller because nothing here catches
  // them.
  db.Execute(QStringLiteral("Delete * FROM ") + table + QStringLiteral(" Where EmployeeID=") +
                 QString::number(EmployeeID) + kKiwiSaverCondition,
             dao::dbFailOnError);
  if (RemoveOnly) return;
  dao::Recordset rs = db.OpenRecordset(table, dao::dbOpenDynaset);
  dao::ScopedClose closing(rs);
  rs.AddNew();
  rs.Fields(QStringLiteral("EmployeeID")).SetValue(vb::Variant(EmployeeID));
  rs.Fields(idField).SetValue(vb::Variant(id));
  // The new row uses a percentage only: FixedAmount 0 and SpecialRate the name's rate.
  rs.Fields(QStringLiteral("FixedAmount")).SetValue(vb::Variant(std::int32_t{0}));
  rs.Fields(QStringLiteral("SpecialRate")).SetValue(vb::Variant(rate));
  rs.Fields(QStringLiteral("TaxName")).SetValue(vb::Variant("KiwiSaver"));
  rs.Update();
}

}  // namespace

QString DeductGridHead() {
  return QStringLiteral(
             "SELECT DISTINCTROW EmployeeDeductions.EmployeeID, EmployeeDeductions.DeductID, "
             "EmployeeDeductions.FixedAmount, EmployeeDeductions.SpecialRate, DeductNames.TaxName ") +
         QStringLiteral("From EmployeeDeductions ") +
         QStringLiteral("INNER JOIN DeductNames ON EmployeeDeductions.DeductID = DeductNames.DeductNameID ");
}

// Example: country 44 lists the names with CountryPhone 0 or 44.
QString DeductValueListSql(std::int32_t country) {
  // Every deduction whose TaxName is not KiwiSaver (Null included), of this country or of all.
  return QStringLiteral(
             "select DeductNameID, DeductionName from DeductNames where (DeductNames.TaxName Is Null Or "
             "DeductNames.TaxName <> \"KiwiSaver\") And (DeductNames.CountryPhone = 0 Or "
             "DeductNames.CountryPhone = ") +
         QString::number(country) + QStringLiteral(") ORDER BY DeductNames.Deductionname");
}

void FillDeductGrid(BookState& book, dao::Database& db, std::int32_t EmployeeID, grid::TDBGrid* grid) {
  try {
    const QString path = BookSettings(book).WageDataBase();
    book.DeductGridSQL = DeductGridHead();
    const QString id = QString::number(EmployeeID);
    // AND binds tighter than OR, so the clauses are the employee's positive DeductIDs whose
    // TaxName is not KiwiSaver, or whose TaxName is Null. The Null branch is needed because <>
    // against Null is never true.
    const QString sql = book.DeductGridSQL + QStringLiteral("WHERE EmployeeID=") + id +
                        QStringLiteral(" AND DeductID > 0 AND DeductNames.TaxName <> \"KiwiSaver\" OR ") +
                        QStringLiteral("EmployeeID=") + id +
                        QStringLiteral(" AND DeductID > 0 AND DeductNames.TaxName is Null");
    // Starts from an empty array, so the rows of a previous employee are not reused.
    book.DeductXArray = grid::XArray();
    std::int32_t width = 0;
    fillgridarray(db, sql, book.DeductXArray, grid, width, true, 4, 1);
    // Columns 1 to 3 (deduction, fixed amount, percent) are the indexes UpdateDeductRow uses.
    SetGridColumnValues(grid, {vb::Variant("EmployeeDeductID"), vb::Variant("Deduction"), vb::Variant("Fixed Amount"),
                               vb::Variant("Percent"), vb::Variant("")});
    FillGridCombo(grid, QStringLiteral("DeductNames"), QStringLiteral("Deduction"), QStringLiteral("DeductNameID"),
                  QStringLiteral("DeductionName"), path, DeductValueListSql(GetCountryCode()), true, 10, false,
                  QString(), false, false);
    // Every deduction name's rate is loaded, unfiltered, for GetDeductRate.
    FillpayInfoArray(book, QStringLiteral("Select distinctrow DeductNameID, Percentage from DeductNames"), db);
  } catch (const std::exception& e) {
    ReportError(e, QStringLiteral("FillDeductGrid"));
  }
}

void FillpayInfoArray(BookState& book, const QString& SQL, dao::Database& db) {
  dao::Recordset rs;
  dao::ScopedClose closing(rs);
  try {
    rs = db.OpenRecordset(SQL, dao::dbOpenSnapshot);
    if (!rs.EOF_()) {
      // RecordCount reports every row only after the last row has been reached, hence MoveLast and
      // then MoveFirst.
      rs.MoveLast();
      const int n = rs.RecordCount();
      // Entries 0 to n: the last one is never filled.
      std::vector<DeductRateRec> rates(static_cast<size_t>(n) + 1);
      rs.MoveFirst();
      for (size_t i = 0; !rs.EOF_(); rs.MoveNext(), ++i) {
        rates[i].DeductNameID = vb::CLng(rs.Fields(0).Value());
        const vb::Variant rate = rs.Fields(1).Value();
        rates[i].Rate = rate.IsNull() ? 0.0f : vb::CSng(rate);
      }
      // An empty result leaves the earlier rates in place.
      book.DeductRateArray = std::move(rates);
    }
  } catch (const std::exception& e) {
    ReportError(e, QStringLiteral("FillpayInfoArray"));
  }
}

float GetDeductRate(const BookState& book, std::int32_t DeductNameID) {
  for (const DeductRateRec& entry : book.DeductRateArray) {
    // The first matching entry wins; an unknown id gives 0.
    if (entry.DeductNameID == DeductNameID) return entry.Rate;
  }
  return 0;
}

float GetDeductNamePercentage(dao::Database& db, std::int32_t DeductNameID) {
  return FirstPercentage(db, QStringLiteral("SELECT DeductNames.* From DeductNames ") +
                                 QStringLiteral("WHERE DeductNames.DeductNameID=") + QString::number(DeductNameID));
}

float GetContributionPercentage(dao::Database& db, std::int32_t ContributionNameID) {
  return FirstPercentage(db, QStringLiteral("SELECT ContributionNames.* From ContributionNames ") +
                                 QStringLiteral("WHERE ContributionNames.ContributionNameID=") +
                                 QString::number(ContributionNameID));
}

void SaveDeductXArray(const BookState& book, grid::TDBGrid* grid, dao::Database& db, std::int32_t EmployeeID) {
  CommitGridEdit(grid);
  // Works on a copy; the session's array is not changed by the save.
  const grid::XArray array = book.DeductXArray;
  const int upperRow = array.UpperBound(1);
  const int upperCol = array.UpperBound(2);
  // Only rows with a Null TaxName are deleted, so rows that carry a TaxName, such as the KiwiSaver
  // row, stay.
  db.Execute(QStringLiteral("Delete * FROM EmployeeDeductions Where EmployeeID=") + QString::number(EmployeeID) +
                 QStringLiteral(" AND TaxName is null"),
             dao::dbFailOnError);
  // Opened through the grid's own query, so field c lines up with array column c.
  dao::Recordset rs = db.OpenRecordset(book.DeductGridSQL, dao::dbOpenDynaset);
  dao::ScopedClose closing(rs);
  for (int r = array.LowerBound(1); r <= upperRow; ++r) {
    if (CellText(array.Value(r, 1)).isEmpty()) continue;  // no deduction: the row is dropped
    rs.AddNew();
    rs.Fields(QStringLiteral("EmployeeID")).SetValue(vb::Variant(EmployeeID));
    // Column 0 is skipped; EmployeeID comes from the parameter instead.
    for (int c = 1; c <= upperCol; ++c) {
      dao::Field& field = rs.Fields(c);
      const vb::Variant& cell = array.Value(r, c);
      const bool empty = CellText(cell).isEmpty();
      const QString name = field.Name();
      if (name.compare(QStringLiteral("FixedAmount"), Qt::CaseInsensitive) == 0 ||
          name.compare(QStringLiteral("SpecialRate"), Qt::CaseInsensitive) == 0) {
        // An empty amount or rate is written as 0, and other empty cells are left unset. Example:
        // a fixed amount of 25 with no percent saves SpecialRate 0.
        field.SetValue(empty ? vb::Variant(std::int32_t{0}) : cell);
      } else if (!empty) {
        field.SetValue(cell);
      }
    }
    rs.Update();
  }
}

DeductCells ShownDeductions(const BookState& book, grid::TDBGrid* grid) {
  CommitGridEdit(grid);
  const grid::XArray& array = book.DeductXArray;
  DeductCells shown;
  // Cells are stored row by row: cell (r, c) sits at (r − rowLow) × colCount + (c − colLow).
  // Example: with five columns and both lows 0, cell (1, 3) is at index 8.
  shown.rowCount = array.Count(1);
  shown.colCount = array.Count(2);
  // An empty array returns zero counts and no cells, with the lower bounds left as constructed.
  if (shown.rowCount == 0 || shown.colCount == 0) return shown;
  shown.rowLow = array.LowerBound(1);
  shown.colLow = array.LowerBound(2);
  shown.cells.reserve(static_cast<size_t>(shown.rowCount) * static_cast<size_t>(shown.colCount));
  for (int r = shown.rowLow; r < shown.rowLow + shown.rowCount; ++r) {
    for (int c = shown.colLow; c < shown.colLow + shown.colCount; ++c) shown.cells.push_back(array.Value(r, c).Raw());
  }
  return shown;
}

void SaveKiwiSaverDeductions(dao::Database& db, std::int32_t EmployeeID, std::int32_t DeductID, bool RemoveOnly) {
  // The percentage is looked up only when a row will be added.
  SaveKiwiSaverRow(db, QStringLiteral("EmployeeDeductions"), QStringLiteral("DeductID"), EmployeeID, DeductID,
                   RemoveOnly, RemoveOnly ? 0.0f : GetDeductNamePercentage(db, DeductID));
}

void SaveKiwiSaverContributions(dao::Database& db, std::int32_t EmployeeID, std::int32_t ContributionID,
                                bool RemoveOnly) {
  SaveKiwiSaverRow(db, QStringLiteral("EmployerContributions"), QStringLiteral("ContributionID"), EmployeeID,
                   ContributionID, RemoveOnly, RemoveOnly ? 0.0f : GetContributionPercentage(db, ContributionID));
}

void UpdateDeductRow(const BookState& book, grid::TDBGrid* grid, std::int16_t ColIndex) {
  CommitGridEdit(grid);
  // The grid's bookmark is used as the array row number.
  const int row = vb::CLng(grid->Bookmark());
  grid::XArray array = book.DeductXArray;
  // A deduction id above 0 in column 1 puts its default rate in column 3. A fixed amount above 0
  // sets the percent to 0, and a percent above 0 sets the fixed amount to 0. Example: typing 25 in
  // column 2 sets column 3 to 0.
  if (AboveZero(array.Value(row, ColIndex))) {
    switch (ColIndex) {
      case 1: array.SetValue(row, 3, vb::Variant(GetDeductRate(book, vb::CLng(array.Value(row, 1))))); break;
      case 2: array.SetValue(row, 3, vb::Variant(std::int32_t{0})); break;
      case 3: array.SetValue(row, 2, vb::Variant(std::int32_t{0})); break;
      default: break;
    }
  }
  // Redraws the grid after the array changes.
  grid->Refresh();
}

}  // namespace addressbook
