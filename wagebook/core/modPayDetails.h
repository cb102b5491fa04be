#pragma once
// The detail kinds of a pay and the routines behind the detail grid that do not depend on the
// window's layout: the item defaults of the list the grid's rows are chosen from, the current
// employee by id, the one-off pay interval and the confirmation of a typed PAYE.
#include "platform/vb/Variant.h"
#include "wagebook/core/WageSession.h"

#include <QString>

#include <cstdint>

namespace forms {
class ComboBox;
class Label;
}  // namespace forms

namespace grid {
class TDBGrid;
}

namespace wagebook {

// The part of a pay shown in the detail area (CurrentDetailKind).
enum PayDetailKind : std::int16_t {
  kDetailPayDate = 0,
  kDetailPayments = 1,
  kDetailTaxableAllowances = 2,
  kDetailPaye = 3,
  kDetailNonTaxAllowances = 4,
  kDetailDeductions = 5,
  kDetailTakeHome = 6,
  kDetailContributions = 7,
};

// A pay is committed once its Reference holds at least one character; Null and "" are not.
// The one rule for the status line, the commit button, the PAYE lock, the grid refusals and the
// deletion's prompt.
bool IsCommittedReference(const vb::Variant& reference);
// Whether the pay shown by datPays is committed; false without a shown pay.
bool ShownPayCommitted(const WageControls& window);

// Whether the shown pay may still be changed (it is not committed).
bool PayeEditable(const WageSession& session);
void SetPayeEditable(WageSession& session, bool value);

// Rebuilds PayInfoArray from an item list: field 0 the item's id, field 1 its default rate and,
// with HasSalary, the field "Salary"; one element more than the list has rows. A list without
// rows leaves a single empty element, so no item of an earlier list is answered for. Failures
// are reported under "FillpayInfoArray".
void FillpayInfoArray(WageSession& session, const QString& ItemListSQL, bool HasSalary, bool unused = false);

// The Salary flag of an item of PayInfoArray; Empty when the item is not there.
vb::Variant IsSalaryItem(const WageSession& session, std::int32_t ItemID);
// The default rate of an item of PayInfoArray; 0 when the item is not there.
float GetItemRate(const WageSession& session, std::int32_t ItemID);

// Whether an edited cell's text is a number as the runtime reads one.
bool IsNumericCell(const QString& Value);

// Asks whether a typed PAYE replaces the calculated one; on Yes stores it and answers True.
bool ConfirmPayeOverwrite(WageSession& session, vb::Currency PAYE);

// The pay interval of one-off pays (no days, no pays per year); 0 without one or on any error.
std::int32_t GetOneOffInterval(WageSession& session);

// Makes the listed employee with the given EmployeeID (Mode "employee") or AddressID (Mode
// "address") the current one; an id not listed or another mode changes nothing. Failures are
// reported under "SetEmpArray".
void SetEmpArray(WageSession& session, std::int32_t ID, const QString& Mode);

// Selects the combo box entry of the current employee. Failures are reported under
// " SelectCurrentEmp".
void SelectCurrentEmp(WageSession& session, forms::ComboBox& Combo);

// The grid of the detail shown written into its table (payments, allowances, deductions,
// contributions), the PAYE worked out again and the payslip rebuilt; for the pay date, PAYE and
// take-home views only the payslip.
void SaveWageGrid(WageSession& session, WageControls& Form);

// After the user changed a cell of the detail grid: a numeric text recalculates the row and the
// total of the detail shown; any other text changes nothing.
void AfterDetailEdit(WageSession& session, WageControls& Form, std::int16_t ColIndex, const QString& CellText,
                     grid::TDBGrid& Grid);

// The totals of the detail grid (WageXArray), each line counted at its cents (LineCents).
void ShowDeductionTotal(WageSession& session, WageControls& Form);
void ShowContributionTotal(WageSession& session, WageControls& Form);
void ShowNonTaxTotal(WageSession& session, WageControls& Form);
// The taxable allowances' total; the grid is saved when the pay is not committed (its Reference
// is Null or empty).
void UpdateTaxable(WageSession& session, WageControls& Form);
// The pay's Hours and Gross written from the payments grid; the PAYE worked out again when the
// gross is above 0.
void UpdateGross(WageSession& session, WageControls& Form);

// A deduction (contribution) row whose item was just chosen (column 1): calculated-on amount,
// percentage and amount from the employee's settings and the item, on the taxable total. The
// amount goes into column 4 (contributions: 5; their ESCT column is left).
void SetDeductionRowDefaults(WageSession& session, std::int16_t ColIndex, vb::Currency TaxableTotal, grid::TDBGrid& Grid);
void SetContributionRowDefaults(WageSession& session, std::int16_t ColIndex, vb::Currency TaxableTotal,
                                grid::TDBGrid& Grid);

// Marks the clicked total label as the one whose detail is shown, saving the grid first while
// the pay may be changed.
void HighlightTotalLabel(WageSession& session, WageControls& Form, forms::Label& Label, grid::TDBGrid& Grid);

constexpr std::int64_t kHighlightBackColor = 0x808000;
constexpr std::int64_t kHighlightForeColor = 0xFFFFFF;
constexpr std::int64_t kTotalLabelBackColor = 0xC0FFFF;
constexpr std::int64_t kTotalLabelForeColor = 0;

}  // namespace wagebook
