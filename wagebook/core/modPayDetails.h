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

}  // namespace wagebook
