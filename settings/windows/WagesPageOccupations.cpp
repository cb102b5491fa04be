// The wages page's occupation lists, the old occupation module's procedures as the page's members:
// they fill the occupation combo and the two lists of the chosen occupation and item kind, move
// items between them and save the selected list.
#include "settings/windows/WagesPage.h"

#include "settings/core/OccupationItems.h"
#include "settings/core/Reporting.h"
#include "settings/core/SettingsSession.h"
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

#include <algorithm>
#include <vector>

namespace settings {

namespace {

// The key and position columns are hidden; the others show their field under a caption.
GridColumnDefinition Hidden() { return {QString(), 0, false, false, QString()}; }
GridColumnDefinition Shown(const char* caption, std::int32_t width) {
  return {QString::fromLatin1(caption), width, true, false, QString()};
}

// The last row of an array that may not exist yet (-1: none).
int LastRow(const std::optional<grid::XArray>& items) { return items ? items->UpperBound(1) : -1; }
int LastCol(const std::optional<grid::XArray>& items) { return items ? items->UpperBound(2) : 0; }

// The grid over the array; the array's columns past the tab's layout (the position) stay hidden.
void ShowArray(grid::TDBGrid* grid, const grid::XArray& items, int columnCount) {
  grid->SetArray(items);
  grid->ReBind();
  for (int col = columnCount; col < grid->Columns().Count(); ++col) grid->Columns(col).SetVisible(false);
  // The rate and picture columns fit their texts, the names take the width left.
  FitGridColumns(grid, 1);
  grid->Refresh();
}

// Copies the current record into row `row` of the array (cells of Null fields stay empty) and
// advances row.
void FillSelectionRow(int& row, int count, dao::Recordset& rs, grid::XArray& arr) {
  const int fields = rs.Fields().Count();
  for (int j = 0; j <= count; ++j) {
    if (j >= fields) continue;
    try {
      const vb::Variant value = rs.Fields(j).Value();
      arr.SetValue(row, j, value.IsNull() ? vb::Variant(QString()) : vb::Variant(forms::FieldText(value)));
    } catch (const vb::VbError&) {
      // a cell that cannot be read stays empty
    }
  }
  ++row;
}

}  // namespace

void WagesPage::FillAwardCombo() {
  dao::Recordset rs = WageDatabase().OpenRecordset(
      QStringLiteral("SELECT DISTINCTROW EmployeeAwardType.[EmployeetypeID], EmployeeAwardType.[Employeetype], "
                     "EmployeeAwardType.[Unitofpay] From EmployeeAwardType ORDER BY EmployeeAwardType.[Employeetype];"),
      dao::dbOpenSnapshot);
  forms::ComboBox* combo = com_award;
  const int keep = combo->ListIndex() > -1 ? combo->ListIndex() : 0;
  combo->Clear();
  for (; !rs.EOF_(); rs.MoveNext()) {
    combo->AddItem(forms::FieldText(rs.Fields(1).Value()) + QStringLiteral(" (") + forms::FieldText(rs.Fields(2).Value()) +
                   QStringLiteral(")"));
    combo->SetItemData(combo->NewIndex(), vb::CLng(rs.Fields(0).Value()));
  }
  rs.Close();
  EnableListButtons();
  if (combo->ListCount() > 0) combo->SetListIndex(keep < combo->ListCount() ? keep : 0);
}

void WagesPage::SetSelectionCaptions(std::int32_t id, int tab) {
  const std::vector<vb::Variant> texts{vsit_settings->TabCaption(tab), com_award->Text()};
  UpdateSelections(tab, id);
  lbl_mess[0]->SetCaption(TranslateText(QStringLiteral("|0| for |1|"), texts));
  lbl_master->SetCaption(vb::CStr(texts[0]));
}

void WagesPage::UpdateSelections(int tab, std::int32_t id) {
  const OccupationLists lists = OccupationListSQL(tab, id);
  // The key and position columns are hidden; the payments show the salary flag.
  const std::vector<GridColumnDefinition> columns =
      tab == 0 ? std::vector<GridColumnDefinition>{Hidden(),
                                                   Shown("Name", 1500),
                                                   Shown("Rate", 500),
                                                   {QStringLiteral("Salary"), 500, true, true, {}},
                                                   Hidden()}
               : std::vector<GridColumnDefinition>{Hidden(), Shown("Name", 2000), Shown("Rate", 500), Hidden()};
  const int count = lists.columns;
  gSelectedSQL = lists.selected;
  gMasterSQL = lists.master;
  mColumnCount = count;
  SetGridColumns(tgrd_selected, columns, count);
  SetGridColumns(tgrd_master, columns, count);
  RefreshData(count, gSelectedSQL, true);
  forms::DoEvents();
  RefreshData(count, gMasterSQL, false);
}

void WagesPage::RefreshData(int count, const QString& sql, bool selected) {
  dao::Recordset rs;
  try {
    rs = WageDatabase().OpenRecordset(sql, dao::dbOpenSnapshot);
    int rows = 0;
    if (!rs.EOF_()) {
      rs.MoveLast();
      rows = rs.RecordCount();
      rs.MoveFirst();
    }
    grid::XArray items;
    items.ReDim(0, rows - 1, 0, count);
    int copied = 0;
    if (selected) {
      for (; !rs.EOF_(); rs.MoveNext()) FillSelectionRow(copied, count, rs, items);
      gSelectedItems = items;
      ShowArray(tgrd_selected, items, mColumnCount);
    } else {
      // Keys of the selected list, as the cells hold them.
      QHash<QString, bool> taken;
      if (gSelectedItems)
        for (int i = 0; i <= gSelectedItems->UpperBound(1); ++i)
          taken.insert(forms::FieldText(gSelectedItems->Value(i, 0)), true);
      for (; !rs.EOF_(); rs.MoveNext()) {
        if (taken.contains(forms::FieldText(rs.Fields(0).Value()))) continue;
        FillSelectionRow(copied, count, rs, items);
      }
      grid::XArray master;
      master.ReDim(0, copied - 1, 0, count);
      for (int i = 0; i < copied; ++i)
        for (int j = 0; j <= count; ++j) master.SetValue(i, j, items.Value(i, j));
      gMasterItems = master;
      ShowArray(tgrd_master, master, mColumnCount);
    }
  } catch (const vb::VbError& e) {
    if (e.Number() != vb::kErrSubscriptOutOfRange) ReportError(e, QStringLiteral("RefreshData"));
  }
  try {
    if (!rs.IsNothing()) rs.Close();
  } catch (const vb::VbError&) {
    // closing is passed over
  }
}

void WagesPage::MoveSelectedItem(bool up) {
  const vb::Variant bookmark = tgrd_selected->Bookmark();
  if (bookmark.IsNull()) {
    MsgBoxStub(QStringLiteral("Invalid selection"), vbOKOnly, GetFirmName(), QStringLiteral("Action Required"),
               QString(), kMsgStyleInformation, frm_.Session().TrueSwitch);
    return;
  }
  if (LastRow(gSelectedItems) < 0) return;
  grid::XArray& items = *gSelectedItems;
  const int cur = vb::CLng(bookmark);
  if ((up && cur == 0) || (!up && cur == items.UpperBound(1))) return;
  const int other = up ? cur - 1 : cur + 1;
  // The last column, the stored position, stays with its row.
  for (int j = 0; j < items.UpperBound(2); ++j) {
    const vb::Variant held = items.Value(cur, j);
    items.SetValue(cur, j, items.Value(other, j));
    items.SetValue(other, j, held);
  }
  tgrd_selected->Refresh();
  tgrd_selected->ReBind();
  tgrd_selected->SetBookmark(other);
}

void WagesPage::SaveSelections(int tab, std::int32_t id) {
  if (!gSelectedItems) return;
  // Without an occupation there is nothing to assign the list to.
  if (id == 0) return;
  if (!RunReported(QStringLiteral("SaveSelections"), [&] { tgrd_selected->Update(); })) return;
  RunReported(QStringLiteral("SaveSelections"), [&] { WriteSelections(WageDatabase(), tab, id, *gSelectedItems); });
}

void WagesPage::SelectAllItems(std::int32_t id, int tab, grid::TDBGrid* grid, int masterRow) {
  if (LastRow(gMasterItems) < 0 || id == 0) return;
  // Every item of the kind in name order becomes the selection, written in one transaction.
  const int lastCol = LastCol(gMasterItems);
  grid::XArray none;
  none.ReDim(0, -1, 0, lastCol);
  gSelectedItems = none;
  RefreshMaster();
  const grid::XArray& master = *gMasterItems;
  const int count = master.UpperBound(1) + 1 - masterRow;
  grid::XArray items;
  items.ReDim(0, count - 1, 0, lastCol + 1);
  for (int i = 0; i < count; ++i)
    for (int j = 0; j <= lastCol; ++j) items.SetValue(i, j, master.Value(masterRow + i, j));
  gSelectedItems = items;
  RunReported(QStringLiteral("AddToSelected"), [&] { WriteSelections(WageDatabase(), tab, id, *gSelectedItems); });
  ShowArray(grid, *gSelectedItems, mColumnCount);
  RefreshSelected();
  RefreshMaster();
}

void WagesPage::ClearSelections(int tab, std::int32_t id) {
  if (id == 0) return;
  if (!RunReported(QStringLiteral("DeleteAll"), [&] { DeleteAll(WageDatabase(), tab, id); })) return;
  if (gSelectedItems) {
    RefreshSelected();
    RefreshMaster();
  }
}

void WagesPage::AddToSelected(std::int32_t id, int tab, grid::TDBGrid* grid, int masterRow, int count) {
  if (id == 0) return;
  RunReported(QStringLiteral("AddToSelected"), [&] {
    if (LastRow(gMasterItems) < 0) return;
    const grid::XArray& master = *gMasterItems;
    const int cols = master.UpperBound(2);
    int pos = 0;
    if (LastRow(gSelectedItems) < 0) {
      grid::XArray items;
      items.ReDim(0, count - 1, 0, cols + 1);
      gSelectedItems = items;
    } else {
      pos = gSelectedItems->UpperBound(1) + 1;
      gSelectedItems->Insert(1, pos);
    }
    for (int i = 0; i < count; ++i)
      for (int j = 0; j <= cols; ++j) gSelectedItems->SetValue(pos + i, j, master.Value(masterRow + i, j));
    ShowArray(grid, *gSelectedItems, mColumnCount);
    SaveSelections(tab, id);
    RefreshSelected();
    RefreshMaster();
  });
}

void WagesPage::RemoveFromSelected(grid::TDBGrid* grid, int /*tab*/, std::int32_t /*id*/) {
  RunReported(QStringLiteral("RemoveFromSelected"), [&] {
    const vb::Variant bookmark = grid->Bookmark();
    if (!bookmark.IsNull() && LastRow(gSelectedItems) >= 0) {
      const int row = grid->Row();
      // The item leaves the list the grid shows; an edit of its row not yet taken goes with it.
      grid->SetDataChanged(false);
      gSelectedItems->Delete(1, vb::CLng(bookmark));
      grid->SetArray(*gSelectedItems);
      grid->ReBind();
      // The item after it is current, after the last the one before.
      if (grid->RowCount() > 0) grid->SetRow(std::min(row, grid->RowCount() - 1));
    }
    if (grid->Bookmark().IsNull() && grid->RowCount() > 0) grid->SetRow(grid->RowCount() - 1);
    RefreshMaster();
  });
}

void WagesPage::RefreshMaster() { RefreshData(LastCol(gMasterItems), gMasterSQL, false); }

void WagesPage::RefreshSelected() { RefreshData(LastCol(gSelectedItems), gSelectedSQL, true); }

void WagesPage::ReleaseOccupationArrays() {
  gSelectedItems.reset();
  gMasterItems.reset();
}

}  // namespace settings
