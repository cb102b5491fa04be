#pragma once
// Adding and deleting rows of the wage lists through their data controls (asking the user, then
// the core's rules on the control's rows), writing a grid's pending edit, and whether a tax rate
// may be deleted.
#include "settings/core/WageListRows.h"

#include "platform/dao/Dao.h"
#include "platform/vb/Variant.h"

#include <QString>

#include <cstdint>
#include <functional>
#include <vector>

namespace forms {
class DataControl;
}
namespace grid {
class TDBGrid;
}

namespace settings {

// Ask for the name of a new tax rate, deduction or contribution and add its row; the focus goes
// to the list's grid. Errors are reported ("bas_Deductions.AddTaxRate", ...).
void AddTaxRate(forms::DataControl* data, grid::TDBGrid* grid);
void AddDeduct(forms::DataControl* data, grid::TDBGrid* grid);
void AddContribution(forms::DataControl* data, grid::TDBGrid* grid);

// Adds one row: the first entry that names a field is filled (an empty answer abandons the add);
// kind "Deductions" and "Contributions" rows belong to every country with Order 0 and no empty
// amounts. The list ends on its last row either way. Errors are reported ("AddRecordsetRecord").
void AddRecordsetRecord(forms::DataControl* data, std::vector<NewRecordField>& fields, const QString& kind);

// Deletes the current row after "Delete <name>?" (asked only when the field names it); never the
// last row of a list. A row other rows refer to (3200) is refused with "<name> can't be deleted
// as it is being used in a wage calculation". Other errors are reported ("DeleteRecordsetRecord").
void DeleteRecordsetRecord(forms::DataControl* data, const QString& fieldName, const QString& kind);

// Writes the grid's pending edit of its current row, an entry still open in a cell included. Errors
// are reported ("SaveGridRecordset").
void SaveGridRecordset(grid::TDBGrid* grid, forms::DataControl* data);

// Whether the tax rate may be deleted (the core's TaxRateDeletable on the wage database the page
// holds open, asked for here). Errors, opening that database's among them, are reported
// ("bNotCountryRate") and give False.
bool bNotCountryRate(const std::function<dao::Database&()>& wageDatabase, std::int32_t TaxTypeID);

}  // namespace settings
