#pragma once
// An employee's standing deductions and KiwiSaver rows in the wage database: the deductions grid
// of the pay editor (its array, query and rate list live in the book's state, one set for both
// editors, the last fill wins), the recalculation of a grid row, and the three writers the pay
// editor's save runs inside its transaction (their errors reach that save).
#include "platform/vb/Variant.h"

#include <QString>

#include <cstdint>
#include <vector>

namespace dao {
class Database;
}

namespace grid {
class TDBGrid;
}

namespace addressbook {

struct BookState;

// The grid query's head (without its WHERE), kept in DeductGridSQL.
QString DeductGridHead();
// The deductions the "Deduction" column offers: every deduction but the KiwiSaver ones, of the
// country or of all countries, by name.
QString DeductValueListSql(std::int32_t country);

// Fills the grid with the employee's deductions other than KiwiSaver (one empty row when there
// are none), its captions, the "Deduction" value list and the rate list. Errors are reported.
void FillDeductGrid(BookState& book, dao::Database& db, std::int32_t EmployeeID, grid::TDBGrid* grid);
// The rate list from the SQL's first two columns (id, percentage); a query without rows keeps
// the list as it was. Errors are reported.
void FillpayInfoArray(BookState& book, const QString& SQL, dao::Database& db);
// The rate of the deduction in the rate list; 0 when it is not there.
float GetDeductRate(const BookState& book, std::int32_t DeductNameID);
// The stored percentage of a deduction or contribution; 0 when there is no such row.
float GetDeductNamePercentage(dao::Database& db, std::int32_t DeductNameID);
float GetContributionPercentage(dao::Database& db, std::int32_t ContributionNameID);

// Replaces the employee's ordinary deduction rows with the grid array's rows that name a
// deduction (empty amounts stored as 0). Errors reach the caller.
void SaveDeductXArray(const BookState& book, grid::TDBGrid* grid, dao::Database& db, std::int32_t EmployeeID);
// The deductions array's bounds and cells as they stand once the grid's pending edit is taken
// in: a save compares them with those shown when the employee was loaded.
struct DeductCells {
  int rowLow = 0;
  int rowCount = 0;
  int colLow = 0;
  int colCount = 0;
  std::vector<vb::Variant::Storage> cells;  // row after row
  friend bool operator==(const DeductCells&, const DeductCells&) = default;
};
DeductCells ShownDeductions(const BookState& book, grid::TDBGrid* grid);

// Deletes the employee's KiwiSaver row and, unless RemoveOnly, adds the one for this rate.
// Errors reach the caller.
void SaveKiwiSaverDeductions(dao::Database& db, std::int32_t EmployeeID, std::int32_t DeductID, bool RemoveOnly);
void SaveKiwiSaverContributions(dao::Database& db, std::int32_t EmployeeID, std::int32_t ContributionID,
                                bool RemoveOnly);

// After a cell of the grid's current row changed: a deduction chosen (column 1) takes its
// default rate as Percent; a fixed amount above 0 clears Percent and a percentage above 0 clears
// the fixed amount. Errors reach the caller.
void UpdateDeductRow(const BookState& book, grid::TDBGrid* grid, std::int16_t ColIndex);

}  // namespace addressbook
