#pragma once
// The occupations and the pay items assigned to them: the occupation combo, the selected and
// master lists of the current occupation and item kind (payments, taxable allowances, non-taxable
// allowances), the moves between them and the save of the selected list's order.
#include "platform/dao/Dao.h"
#include "platform/grid/XArray.h"

#include <QString>

#include <cstdint>

namespace grid {
class TDBGrid;
}

namespace settings {

class frm_setup;

// Refills com_award with "Employeetype (Unitofpay)" (item data EmployeetypeID), keeping its
// position; choosing it raises com_award_Click.
void FillAwardCombo(frm_setup& frm);
// The two lists' captions ("|0| for |1|") and UpdateSelections.
void SetSelectionCaptions(frm_setup& frm, std::int32_t id, int tab);
// The tab's columns and queries; the selected list read, then the master list without it.
void UpdateSelections(frm_setup& frm, int tab, std::int32_t id);
// Reads one list with the query (columns 0 to count). The master list leaves out every key the
// selected list holds. Errors are reported ("RefreshData"), 9 passed over.
void RefreshData(frm_setup& frm, int count, const QString& sql, bool selected);
// Copies the current record into row `row` of the array (cells of Null fields stay empty) and
// advances row.
void FillSelectionRow(int& row, int count, dao::Recordset& rs, grid::XArray& arr);
// Moves the current selected item one place; nothing is written.
void MoveSelectedItem(frm_setup& frm, bool up);
// Writes the selected list as the occupation's rows of the kind, positions 0, 1, 2 ... in one
// transaction: a failure leaves the rows as they were and is reported ("SaveSelections"). The
// payments' standard hours of an item that stays assigned are kept.
void SaveSelections(frm_setup& frm, int tab, std::int32_t id);
// The list moves. "<< Add All" and "Remove All >>" write at once, in one transaction each.
void SelectAllItems(frm_setup& frm, std::int32_t id, int tab, grid::TDBGrid* grid, int masterRow);
void ClearSelections(frm_setup& frm, int tab, std::int32_t id);
void AddToSelected(frm_setup& frm, std::int32_t id, int tab, grid::TDBGrid* grid, int masterRow, int count);
void RemoveFromSelected(frm_setup& frm, grid::TDBGrid* grid, int tab, std::int32_t id);
void RefreshMaster(frm_setup& frm);
void RefreshSelected(frm_setup& frm);
void ReleaseOccupationArrays(frm_setup& frm);

}  // namespace settings
