#pragma once
// The wage window's detail grid: loading each kind of pay line into tgrdwages with its item list
// and item defaults, writing the grid back over the pay's lines, recalculating an edited row, and
// the payslip table with the summary labels set on the way. The module state (WageXArray,
// DetailGridSQL, DetailGridWidth, PayInfoArray) lives in the session; the current pay, employee
// and detail kind are read from it and never set here.
#include "platform/dao/Dao.h"
#include "platform/vb/Variant.h"
#include "wagebook/core/WageSession.h"

#include <QString>

#include <cstdint>

namespace grid {
class TDBGrid;
}

namespace wagebook {

struct WageControls;

// ---- the detail grids ----
// Each loader makes a new grid array, sets DetailGridSQL to the kind's base query, fills
// tgrdwages from the current pay's lines (column 0, the WageID, hidden; an empty row when the pay
// has none), attaches the item list to column 1 and refills PayInfoArray. None catches errors:
// a database error reaches the window event that started the load.
void LoadPaymentGrid(WageSession& session, WageControls& Form);
void LoadTaxableGrid(WageSession& session, grid::TDBGrid& Grid, std::int32_t& DetailGridWidth);
void LoadNonTaxGrid(WageSession& session, grid::TDBGrid& Grid, std::int32_t& DetailGridWidth);
// The deduction and contribution lists leave out the current country's KiwiSaver items for an
// employee who is not a member (items of country 0 are always listed).
void LoadDeductionGrid(WageSession& session, WageControls& Form);
void LoadContributionGrid(WageSession& session, WageControls& Form);

// The grid array written over the current pay's lines of the table ("PaymentDetails",
// "TaxAllowDetails", "NonTaxAllowDetails", "DeductionDetails", "ContributionDetails"), in one
// transaction: on any error the pay keeps its previous lines, the error is reported and the user
// told once. A cell that its field cannot take is left out of that line.
void SaveWageXArray(WageSession& session, const QString& table);

// ---- recalculating an edited row ----
// The current row of the grid after its column ColIndex took CellText: the cells that depend on
// the edited one worked out again, every amount cell written back in its display format (a cell
// that is no number reads as 0), and the row committed to the grid array so that the totals see
// it. A contribution row's ESCT is always worked out again, on the pay's taxable total.
void RecalcPaymentRow(WageSession& session, grid::TDBGrid& Grid, std::int16_t ColIndex, const QString& CellText);
void RecalcAllowanceRow(WageSession& session, grid::TDBGrid& Grid, std::int16_t ColIndex, const QString& CellText);
void RecalcDeductionRow(WageSession& session, grid::TDBGrid& Grid, std::int16_t ColIndex, const QString& CellText,
                        vb::Currency TaxableTotal);
void RecalcContributionRow(WageSession& session, grid::TDBGrid& Grid, std::int16_t ColIndex, const QString& CellText,
                           vb::Currency TaxableTotal);

// ---- the payslip ----
// Rebuilds table PaySlip from the current pay's figures (WorkOutPayFigures: its lines and tax
// details) in one transaction and sets the summary labels (gross, taxable allowances, total
// taxable, PAYE, non-taxable allowances, deductions, take-home pay and, for KiwiSaver members,
// contributions and tax credit). On an error the table is left empty, the labels not yet reached
// keep their captions and the error is reported.
void RefreshPaySlip(WageSession& session, WageControls& Form);
// RefreshPaySlip, then the payslip shown read-only in tgrdwages.
void LoadPaySlipGrid(WageSession& session, WageControls& Form);
// Appends one section (heading, the lines of SQL with an amount as ReadPayLines reads them, and
// the total rows the flags ask for) to the open PaySlip recordset and returns the section total.
vb::Currency FillPaySlip(WageSession& session, const QString& Heading, const QString& SQL, dao::Recordset& rs,
                         bool TotalLine, bool PlainTotalLine, bool NegativeTotal);
// Appends one row of the payslip.
void AddPaySlipRec(dao::Recordset& rs, const QString& Description, const QString& Number, const QString& Rate,
                   const QString& Amount, const QString& Total);

}  // namespace wagebook
