/*
 * Drives the wages page's two lists for the chosen occupation and item kind: the selected items,
 * and the master items not yet assigned. UpdateSelections takes the tab's queries and columns.
 * RefreshData then reads the selected list into gSelectedItems before the master list, which it
 * filters against those keys into gMasterItems. The move functions edit the arrays, write through
 * WriteSelections or DeleteAll inside RunReported, and read both lists back. Each array holds one
 * column past the tab's layout, the stored position, which ShowArray keeps hidden. SaveSelections,
 * SelectAllItems, ClearSelections and AddToSelected do nothing when id is 0.
 */
#include "settings/windows/bas_Occupations.h"

#include "settings/core/Reporting.h"
#include "settings/core/OccupationItems.h"
#include "settings/core/SettingsSession.h"
#include "settings/windows/WagesPage.h"
#include "settings/windows/frm_setup.h"
#include "settings/windows/krTGCombo.h"

#include "CommonCode/Messages.h"
#include "CommonCode/krDaoHelpers.h"
#include "CommonCode/krFunctions.h"
#include "CommonCode/krGrid.h"
#include "CommonCode/krTranslation.h"
#include "platform/dao/Dao.h"
#include "platform/forms/CommonControls.h"
#include "platform/forms/Lists.h"
#include "platform/forms/Controls.h"
#include "platform/forms/Runtime.h"
#include "platform/grid/TDBGrid.h"
#include "platform/vb/Conversions.h"
#include "platform/vb/VbError.h"

#include <QHash>

#include <vector>

namespace settings {

namespace {

// The key and position columns are hidden; the others show their field under a caption.
GridColumnDefinition Hidden() { return {QString(), 0, false, false, QString()}; }
// A shown column carries its caption and width, and its field name is left empty.
GridColumnDefinition Shown(const char* caption, std::int32_t width) {
  return {QString::fromLatin1(caption), width, true, false, QString()};
}

// The last row of an array that may not exist yet (-1: none).
int LastRow(const std::optional<grid::XArray>& items) { return items ? items->UpperBound(1) : -1; }
// LastCol gives 0 when there is no array, so a refresh before the first read fills only column 0.
int LastCol(const std::optional<grid::XArray>& items) { return items ? items->UpperBound(2) : 0; }

// The grid over the array; the array's columns past the tab's layout (the position) stay hidden.
void ShowArray(WagesPage& page, grid::TDBGrid* grid, const grid::XArray& items) {
  grid->SetArray(items);
  grid->ReBind();
  // Columns from mColumnCount on are hidden. For example, with mColumnCount 4 the array has
  // columns 0 to 4, and only column 4 is hidden.
  for (int col = page.mColumnCount; col < grid->Columns().Count(); ++col) grid->Columns(col).SetVisible(false);
  // The rate and picture columns fit their texts, the names take the width left.
  FitGridColumns(grid, 1);
  grid->Refresh();
}

}  // namespace

void FillAwardCombo(frm_setup& frm) {
  WagesPage& page = WagesPageOf(frm);
  dao::Recordset rs = page.WageDatabase().OpenRecordset(
      QStringLiteral("SELECT DISTINCTROW EmployeeAwardType.[EmployeetypeID], EmployeeAwardType.[Employeetype], "
                     "EmployeeAwardType.[Unitofpay] From EmployeeAwardType ORDER BY EmployeeAwardType.[Employeetype];"),
      dao::dbOpenSnapshot);
  forms::ComboBox* combo = page.com_award;
  // The old position is kept, or 0 when nothing was chosen.
  const int keep = combo->ListIndex() > -1 ? combo->ListIndex() : 0;
  combo->Clear();
  for (; !rs.EOF_(); rs.MoveNext()) {
    combo->AddItem(forms::FieldText(rs.Fields(1).Value()) + QStringLiteral(" (") + forms::FieldText(rs.Fields(2).Value()) +
                   QStringLiteral(")"));
    // Each item's data is its EmployeetypeID.
    combo->SetItemData(combo->NewIndex(), vb::CLng(rs.Fields(0).Value()));
  }
  rs.Close();
  page.EnableListButtons();
  // After the refill the kept position falls back to 0 when the list got shorter. For example,
  // index 7 in a five-item list becomes 0.
  if (combo->ListCount() > 0) combo->SetListIndex(keep < combo->ListCount() ? keep : 0);
}

void SetSelectionCaptions(frm_setup& frm, std::int32_t id, int tab) {
  WagesPage& page = WagesPageOf(frm);
  // The captions use the tab's caption and the combo's text, both read before UpdateSelections
  // runs.
  const std::vector<vb::Variant> texts{page.vsit_settings->TabCaption(tab), page.com_award->Text()};
  UpdateSelections(frm, tab, id);
  page.lbl_mess[0]->SetCaption(TranslateText(QStringLiteral("|0| for |1|"), texts));
  page.lbl_master->SetCaption(vb::CStr(texts[0]));
}

void UpdateSelections(frm_setup& frm, int tab, std::int32_t id) {
  WagesPage& page = WagesPageOf(frm);
  const OccupationLists lists = OccupationListSQL(tab, id);
  // The key and position columns are hidden; the payments show the salary flag.
  const std::vector<GridColumnDefinition> columns =
      tab == 0 ? std::vector<GridColumnDefinition>{Hidden(),
                                                   Shown("Name", 1500),
                                                   Shown("Rate", 500),
                                                   {QStringLiteral("Salary"), 500, true, true, {}},
                                                   Hidden()}
               : std::vector<GridColumnDefinition>{Hidden(), Shown("Name", 2000), Shown("Rate", 500), Hidden()};
  // lists.columns, not the size of the layout, decides how many fields are read: columns 0 to
  // count, the last being the position.
  const int count = lists.columns;
  page.gSelectedSQL = lists.selected;
  page.gMasterSQL = lists.master;
  page.mColumnCount = count;
  SetGridColumns(page.tgrd_selected, columns, count);
  SetGridColumns(page.tgrd_master, columns, count);
  // The selected list is read first because the master read filters against gSelectedItems. In the
  // other order the filter would use the previous occupation's selection.
  RefreshData(frm, count, page.gSelectedSQL, true);
  // Lets pending window events run between the two reads.
  forms::DoEvents();
  RefreshData(frm, count, page.gMasterSQL, false);
}

void RefreshData(frm_setup& frm, int count, const QString& sql, bool selected) {
  WagesPage& page = WagesPageOf(frm);
  dao::Recordset rs;
  try {
    rs = page.WageDatabase().OpenRecordset(sql, dao::dbOpenSnapshot);
    int rows = 0;
    // Moving to the last record makes RecordCount cover the whole snapshot.
    if (!rs.EOF_()) {
      rs.MoveLast();
      rows = rs.RecordCount();
      rs.MoveFirst();
    }
    grid::XArray items;
    // The array is sized for every record, even for the master list, where some records will be
    // skipped.
    items.ReDim(0, rows - 1, 0, count);
    int copied = 0;
    if (selected) {
      for (; !rs.EOF_(); rs.MoveNext()) FillSelectionRow(copied, count, rs, items);
      page.gSelectedItems = items;
      ShowArray(page, page.tgrd_selected, items);
    } else {
      // Keys of the selected list, as the cells hold them.
      QHash<QString, bool> taken;
      // Keys are compared as text, the form in which FillSelectionRow stores them, so a field's
      // key matches the same key held in a cell.
      if (page.gSelectedItems)
        for (int i = 0; i <= page.gSelectedItems->UpperBound(1); ++i)
          taken.insert(forms::FieldText(page.gSelectedItems->Value(i, 0)), true);
      for (; !rs.EOF_(); rs.MoveNext()) {
        if (taken.contains(forms::FieldText(rs.Fields(0).Value()))) continue;
        FillSelectionRow(copied, count, rs, items);
      }
      grid::XArray master;
      // Only the copied rows go into the master array. For example, 6 records of which 2 are
      // selected leave rows 0 to 3.
      master.ReDim(0, copied - 1, 0, count);
      for (int i = 0; i < copied; ++i)
        for (int j = 0; j <= count; ++j) master.SetValue(i, j, items.Value(i, j));
      page.gMasterItems = master;
      ShowArray(page, page.tgrd_master, master);
    }
  } catch (const vb::VbError& e) {
    // Subscript errors are passed over without a report. Any other VB error is reported, and the
    // list it was reading keeps its previous array.
    if (e.Number() != vb::kErrSubscriptOutOfRange) ReportError(e, QStringLiteral("RefreshData"));
  }
  try {
    // The close runs outside the first try so that a failed read still closes its recordset; a
    // recordset that was never opened is skipped.
    if (!rs.IsNothing()) rs.Close();
  } catch (const vb::VbError&) {
    // closing is passed over
  }
}

void FillSelectionRow(int& row, int count, dao::Recordset& rs, grid::XArray& arr) {
  const int fields = rs.Fields().Count();
  // Columns past the recordset's fields are skipped and their cells stay unset. For example, count
  // 4 on a query of four fields leaves column 4 empty.
  for (int j = 0; j <= count; ++j) {
    if (j >= fields) continue;
    try {
      const vb::Variant value = rs.Fields(j).Value();
      arr.SetValue(row, j, value.IsNull() ? vb::Variant(QString()) : vb::Variant(forms::FieldText(value)));
    } catch (const vb::VbError&) {
      // a cell that cannot be read stays empty
    }
  }
  // row advances even when some cells failed, so each record takes exactly one row.
  ++row;
}

void MoveSelectedItem(frm_setup& frm, bool up) {
  WagesPage& page = WagesPageOf(frm);
  const vb::Variant bookmark = page.tgrd_selected->Bookmark();
  if (bookmark.IsNull()) {
    MsgBoxStub(QStringLiteral("Invalid selection"), vbOKOnly, GetFirmName(), QStringLiteral("Action Required"),
               QString(), kMsgStyleInformation, frm.Session().TrueSwitch);
    return;
  }
  // With no selected array, or an empty one, there is nothing to move.
  if (LastRow(page.gSelectedItems) < 0) return;
  grid::XArray& items = *page.gSelectedItems;
  // The bookmark is taken as the row index in gSelectedItems.
  const int cur = vb::CLng(bookmark);
  // The first row cannot move up and the last cannot move down. For example, with rows 0 to 3,
  // moving row 3 down returns at once.
  if ((up && cur == 0) || (!up && cur == items.UpperBound(1))) return;
  const int other = up ? cur - 1 : cur + 1;
  // The last column, the stored position, stays with its row.
  for (int j = 0; j < items.UpperBound(2); ++j) {
    const vb::Variant held = items.Value(cur, j);
    items.SetValue(cur, j, items.Value(other, j));
    items.SetValue(other, j, held);
  }
  page.tgrd_selected->Refresh();
  page.tgrd_selected->ReBind();
  // The bookmark follows the moved item, so repeated presses keep moving the same item.
  page.tgrd_selected->SetBookmark(other);
}

void SaveSelections(frm_setup& frm, int tab, std::int32_t id) {
  WagesPage& page = WagesPageOf(frm);
  if (!page.gSelectedItems) return;
  // Without an occupation there is nothing to assign the list to.
  if (id == 0) return;
  // The grid's Update runs first so a pending edit reaches the array; if it fails, nothing is
  // written.
  if (!RunReported(QStringLiteral("SaveSelections"), [&] { page.tgrd_selected->Update(); })) return;
  RunReported(QStringLiteral("SaveSelections"),
              [&] { WriteSelections(page.WageDatabase(), CheckedTab(tab), id, *page.gSelectedItems); });
}

void SelectAllItems(frm_setup& frm, std::int32_t id, int tab, grid::TDBGrid* grid, int masterRow) {
  WagesPage& page = WagesPageOf(frm);
  if (LastRow(page.gMasterItems) < 0 || id == 0) return;
  // Every item of the kind in name order becomes the selection, written in one transaction.
  const int lastCol = LastCol(page.gMasterItems);
  // An empty selection with the master's columns makes RefreshMaster filter nothing, so
  // gMasterItems becomes the whole list.
  grid::XArray none;
  none.ReDim(0, -1, 0, lastCol);
  page.gSelectedItems = none;
  RefreshMaster(frm);
  const grid::XArray& master = *page.gMasterItems;
  // Rows from masterRow to the end are taken. For example, masterRow 0 with master rows 0 to 9
  // gives 10 items.
  const int count = master.UpperBound(1) + 1 - masterRow;
  grid::XArray items;
  // The new array has one more column than the master's, and that last column stays unset here.
  items.ReDim(0, count - 1, 0, lastCol + 1);
  for (int i = 0; i < count; ++i)
    for (int j = 0; j <= lastCol; ++j) items.SetValue(i, j, master.Value(masterRow + i, j));
  page.gSelectedItems = items;
  RunReported(QStringLiteral("AddToSelected"),
              [&] { WriteSelections(page.WageDatabase(), CheckedTab(tab), id, *page.gSelectedItems); });
  // The written list is shown, then both lists are read back from the database.
  ShowArray(page, grid, *page.gSelectedItems);
  RefreshSelected(frm);
  RefreshMaster(frm);
}

void ClearSelections(frm_setup& frm, int tab, std::int32_t id) {
  WagesPage& page = WagesPageOf(frm);
  if (id == 0) return;
  if (!RunReported(QStringLiteral("DeleteAll"), [&] { DeleteAll(page.WageDatabase(), tab, id); })) return;
  // Both lists are read again only when a selected array exists.
  if (page.gSelectedItems) {
    RefreshSelected(frm);
    RefreshMaster(frm);
  }
}

void AddToSelected(frm_setup& frm, std::int32_t id, int tab, grid::TDBGrid* grid, int masterRow, int count) {
  WagesPage& page = WagesPageOf(frm);
  if (id == 0) return;
  RunReported(QStringLiteral("AddToSelected"), [&] {
    // Without master rows the lambda returns and nothing is written.
    if (LastRow(page.gMasterItems) < 0) return;
    const grid::XArray& master = *page.gMasterItems;
    const int cols = master.UpperBound(2);
    int pos = 0;
    // An empty selection gets a new array of count rows starting at position 0. Otherwise copying
    // starts at pos, the row after the current last one.
    if (LastRow(page.gSelectedItems) < 0) {
      grid::XArray items;
      items.ReDim(0, count - 1, 0, cols + 1);
      page.gSelectedItems = items;
    } else {
      pos = page.gSelectedItems->UpperBound(1) + 1;
      page.gSelectedItems->Insert(1, pos);
    }
    // Master rows masterRow to masterRow + count - 1 are copied. For example, masterRow 2 and
    // count 3 copy rows 2, 3 and 4.
    for (int i = 0; i < count; ++i)
      for (int j = 0; j <= cols; ++j) page.gSelectedItems->SetValue(pos + i, j, master.Value(masterRow + i, j));
    ShowArray(page, grid, *page.gSelectedItems);
    // SaveSelections writes the extended list at once, then both lists are read back.
    SaveSelections(frm, tab, id);
    RefreshSelected(frm);
    RefreshMaster(frm);
  });
}

void RemoveFromSelected(frm_setup& frm, grid::TDBGrid* grid, int /*tab*/, std::int32_t /*id*/) {
  RunReported(QStringLiteral("RemoveFromSelected"), [&] {
    WagesPage& page = WagesPageOf(frm);
    try {
      grid->Delete();
    } catch (const vb::VbError&) {
      // no row to remove
    }
    // Update runs even when Delete failed. The array is then taken back from the grid, so
    // gSelectedItems matches what the grid holds.
    grid->Update();
    page.gSelectedItems = grid->Array();
    // When the deletion leaves no current row, the grid moves to its new last row.
    if (grid->Bookmark().IsNull() && grid->RowCount() > 0) grid->SetRow(grid->RowCount() - 1);
    // Only the master list is read again, so the removed item reappears there. The database is not
    // written here.
    RefreshMaster(frm);
  });
}

void RefreshMaster(frm_setup& frm) {
  WagesPage& page = WagesPageOf(frm);
  // The column count comes from the array already held, so the read covers the same columns; with
  // no array, only column 0 is read.
  RefreshData(frm, LastCol(page.gMasterItems), page.gMasterSQL, false);
}

void RefreshSelected(frm_setup& frm) {
  WagesPage& page = WagesPageOf(frm);
  RefreshData(frm, LastCol(page.gSelectedItems), page.gSelectedSQL, true);
}

void ReleaseOccupationArrays(frm_setup& frm) {
  WagesPage& page = WagesPageOf(frm);
  // After the reset LastRow reports -1 and SaveSelections returns at once, until the next read.
  page.gSelectedItems.reset();
  page.gMasterItems.reset();
}

}  // namespace settings
