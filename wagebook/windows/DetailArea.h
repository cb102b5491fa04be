#pragma once
// The detail area of the main wage window: what is shown under the totals for the detail kind
// chosen (a grid of the pay's lines, the payslip or the PAYE panel), the PAYE panel's content and
// the lock of its PAYE box. None of these catches errors: they reach the window event that
// called them.
#include "wagebook/core/WageControls.h"
#include "wagebook/core/WageSession.h"

class QWidget;

namespace forms {
class TextBox;
}

namespace grid {
class TDBGrid;
}

namespace wagebook {

// Fills the detail area for CurrentDetailKind (0 leaves it as it is) and sets lblpayment(10) to
// the shown pay's interval and, in brackets, its tax code. Moves neither the focus nor the order.
void ShowPayDetail(WageSession& session, WageControls& window, grid::TDBGrid& grid);

// Each loads the lines of its kind of the shown pay into tgrdwages, brings the grid to the front
// and gives it the focus.
void ShowPaymentGrid(WageSession& session, WageControls& window);
void ShowTaxableGrid(WageSession& session, WageControls& window, grid::TDBGrid& grid);
void ShowNonTaxGrid(WageSession& session, WageControls& window, grid::TDBGrid& grid);
void ShowDeductionGrid(WageSession& session, WageControls& window);
void ShowContributionGrid(WageSession& session, WageControls& window);
// lblTaxCredit = the smaller of the KiwiSaver credit of the pay date and the employee's
// contribution shown (plain number text); then the grid to the front with the focus.
void ShowTaxCredit(WageSession& session, WageControls& window);
// The PAYE panel filled, brought to the front with the focus in txtPAYE, locked or not.
void ShowPayePanel(WageSession& session, WageControls& window, bool editable);
// The payslip loaded into tgrdwages and brought to the front (the focus stays).
void ShowPaySlipGrid(WageSession& session, WageControls& window);
// The PAYE panel's boxes from the pay's tax details (empty without them) and its captions. For a
// pay whose PAYE was not worked out (PayeNotWorkedOut) they show what it is to be worked out on:
// the total taxable shown, the employee's pay interval, tax type ("None" without one) and tax
// code; the PAYE box stays empty, saying "Not worked out", for the PAYE to be typed.
void ShowTaxDetails(WageSession& session, WageControls& window);

// Locked boxes are pale yellow; an editable one has the window colour.
constexpr std::int64_t kLockedBoxBackColor = 0xE0FFFF;
void SetPayeEditable(forms::TextBox& box, bool editable);

// Keeps the window's width and height (twips, whole numbers) in the session.
void StoreFormSize(WageSession& session, QWidget& window);

}  // namespace wagebook
