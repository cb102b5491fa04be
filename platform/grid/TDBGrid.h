#pragma once
// The grid control: a table of rows and columns, unbound over a grid array (SetArray + ReBind)
// or bound to a data control (its recordset's rows and fields). Cells keep their values; only
// what is shown is formatted (NumberFormat, value lists).
//
// Editing follows the old grid. A cell edit starts with BeforeColEdit (and BeforeInsert on the
// new-row line); its end raises BeforeColUpdate with the old value while Column::Value already
// gives the new one; a cancel there puts the old value back and keeps the cell in edit. Taken
// cell values wait in the row's buffer until the row is written (the current row changes,
// Update(), or the grid is told so): BeforeUpdate, the write, AfterUpdate, and AfterInsert for
// a new row. A refused or failed write raised by the user keeps the user on the row and raises
// Error(kDataErrorRowWrite, response), during which (and the message after it) Row is the row
// refused, not the one the user was moving to; called from code it raises the error to the
// caller.
#include "platform/forms/Control.h"
#include "platform/forms/DataControl.h"
#include "platform/grid/Column.h"
#include "platform/grid/XArray.h"

#include <QPointer>
#include <QTableView>

#include <map>
#include <memory>
#include <vector>

namespace grid {

namespace detail {
class GridModel;
class GridDelegate;
}  // namespace detail

// Marquee styles.
inline constexpr int dbgDottedCellBorder = 0;
inline constexpr int dbgSolidCellBorder = 1;
inline constexpr int dbgHighlightCell = 2;
inline constexpr int dbgHighlightRow = 3;
inline constexpr int dbgHighlightRowRaiseCell = 4;
inline constexpr int dbgNoMarquee = 5;
inline constexpr int dbgFloatingEditor = 6;

// FetchCellStyle conditions (bits).
inline constexpr int dbgNormalCell = 0;
inline constexpr int dbgCurrentCell = 1;
inline constexpr int dbgMarqueeRow = 2;
inline constexpr int dbgUpdatedCell = 4;
inline constexpr int dbgSelectedRow = 8;

// The grid's data error for a row that could not be written (refused or failed).
inline constexpr int kDataErrorRowWrite = 16389;

class TDBGrid : public forms::ControlT<QTableView> {
  Q_OBJECT

 public:
  explicit TDBGrid(QWidget* parent, const QString& name = QString(), int index = -1);
  ~TDBGrid() override;

  // --- data ---------------------------------------------------------------------------------
  // Unbound: the array to show (shared with the caller). ReBind shows its rows and columns
  // (adding grid columns up to the array's column count); Refresh repaints the cells.
  void SetArray(const XArray& array);
  XArray Array() const { return array_; }
  void ReBind();
  void Refresh();
  // Bound: the data control whose rows the grid shows. Columns without a data field are made
  // from the recordset's fields when the grid has none with one.
  void SetDataSource(forms::DataControl* source);
  forms::DataControl* DataSource() const { return dataSource_; }

  grid::Columns Columns() { return grid::Columns(this); }
  Column& Columns(int index) { return Columns().Item(index); }
  Column& Columns(const QString& name) { return Columns().Item(name); }

  // Data rows (without the new-row line).
  int RowCount() const;

  // --- position -----------------------------------------------------------------------------
  // The current row counted from the first row (-1 without one; the new-row line counts).
  int Row() const;
  void SetRow(int row);
  int Col() const;
  void SetCol(int col);
  // The current row's bookmark: the array row index (unbound) or the recordset's bookmark
  // (bound); Null on the new-row line or without a current row.
  vb::Variant Bookmark() const;
  void SetBookmark(const vb::Variant& bookmark);
  // The bookmark of a row counted from the first; Null outside.
  vb::Variant RowBookmark(int row) const;

  // --- editing ------------------------------------------------------------------------------
  bool AllowAddNew() const { return allowAddNew_; }
  void SetAllowAddNew(bool value);
  bool AllowUpdate() const { return allowUpdate_; }
  void SetAllowUpdate(bool value) { allowUpdate_ = value; }
  bool AllowDelete() const { return allowDelete_; }
  void SetAllowDelete(bool value) { allowDelete_ = value; }
  // Whether a cell is being edited; setting true starts an edit of the current cell, false
  // ends it (taking the value).
  bool EditActive() const;
  void SetEditActive(bool value);
  // Whether the current row has edits not yet written; setting false drops them.
  bool DataChanged() const { return rowDirty_; }
  void SetDataChanged(bool value);
  // Writes the current row's edits (errors reach the caller).
  void Update();
  // Deletes the current row (BeforeDelete, AfterDelete); errors reach the caller.
  void Delete();

  // --- look ---------------------------------------------------------------------------------
  int MarqueeStyle() const { return marqueeStyle_; }
  void SetMarqueeStyle(int style);
  int HeadLines() const { return headLines_; }
  void SetHeadLines(int lines);
  double RowHeight() const;  // twips
  void SetRowHeight(double twips);
  std::int64_t GridBackColor() const { return backColor_; }
  void SetGridBackColor(std::int64_t colour);
  std::int64_t HeadBackColor() const { return headingStyle_.BackColor; }
  void SetHeadBackColor(std::int64_t colour);
  Style& HeadingStyle() { return headingStyle_; }
  Style& EvenRowStyle() { return evenRowStyle_; }
  Style& OddRowStyle() { return oddRowStyle_; }
  Style& SelectedStyle() { return selectedStyle_; }
  bool AlternatingRowStyle() const { return alternatingRowStyle_; }
  void SetAlternatingRowStyle(bool value);
  // Applies changes made to the styles above.
  void ApplyStyles();

  // What a cell of a row (from the first row) and column shows / holds; for tests and helpers.
  QString CellText(int row, int col) const;
  vb::Variant CellValue(int row, int col) const;

  void RaiseGotFocus() override { emit GotFocus(); }
  void RaiseLostFocus() override { emit LostFocus(); }
  void RaiseValidate(bool& cancel) override { emit Validate(cancel); }
  void RaiseKeyDown(int& keyCode, int shift) override { emit KeyDown(keyCode, shift); }
  void RaiseKeyPress(int& keyAscii) override { emit KeyPress(keyAscii); }
  void RaiseKeyUp(int& keyCode, int shift) override { emit KeyUp(keyCode, shift); }

 signals:
  void BeforeColEdit(int colIndex, int keyAscii, bool& cancel);
  void BeforeColUpdate(int colIndex, const vb::Variant& oldValue, bool& cancel);
  void AfterColUpdate(int colIndex);
  void AfterColEdit(int colIndex);
  void BeforeInsert(bool& cancel);
  void BeforeUpdate(bool& cancel);
  void BeforeDelete(bool& cancel);
  void AfterInsert();
  void AfterUpdate();
  void AfterDelete();
  void RowColChange(const vb::Variant& lastRow, int lastCol);
  void ButtonClick(int colIndex);
  void HeadClick(int colIndex);
  void FetchCellStyle(int condition, int split, const vb::Variant& bookmark, int col, Style& cellStyle);
  void Error(int dataError, int& response);
  void Click();
  void DblClick();
  void GotFocus();
  void LostFocus();
  void Validate(bool& cancel);
  void KeyDown(int& keyCode, int shift);
  void KeyPress(int& keyAscii);
  void KeyUp(int& keyCode, int shift);

 protected:
  bool event(QEvent* event) override;
  void updateGeometries() override;
  void keyPressEvent(QKeyEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;
  void commitData(QWidget* editor) override;
  void closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint) override;

 private:
  friend class Column;
  friend class grid::Columns;
  friend class detail::GridModel;
  friend class detail::GridDelegate;

  struct BoundRow {
    QByteArray bookmark;
    std::vector<vb::Variant> values;
  };

  // Where a grid column's values come from: the array column or the recordset field; -1 none.
  int SourceColumn(int col) const;
  bool IsNewRow(int row) const { return allowAddNew_ && row == RowCount(); }
  vb::Variant StoredValue(int row, int col) const;  // without the row's edits
  QString ShownText(const Column& column, const vb::Variant& value) const;
  QString EditText(int row, int col) const;
  Style CellStyle(int row, int col) const;
  int RowOfBookmark(const vb::Variant& bookmark) const;

  // The columns were replaced or rearranged: the model starts over (no current cell).
  void ColumnsChanged();
  // Inserts the columns at `position`; a grid without rows keeps its header's other sections.
  void InsertColumns(int position, std::vector<std::unique_ptr<Column>> columns);
  // A column's width and visibility to the header.
  void ApplyColumnLook(int col);
  // The same, then the headings and cells repainted: for one column, or for all at once. A
  // change of a column's heading only, or of how its cells are drawn only, repaints just that.
  void ColumnLookChanged(int col, Column::Change change = Column::Change::Look);
  void AllColumnsLookChanged();
  void Reset();
  void ReloadBound();
  void SyncToDataControl(const QModelIndex& previous);
  void SyncFromDataControl();
  void SetCurrentQuietly(const QModelIndex& index);
  // Puts the grid's delegate in place of the view's default one (once).
  void UseGridDelegate();
  vb::Variant EditorValue(QWidget* editor, bool* refused) const;

  // Editing steps. `byUser`: raised by the user (errors go to the Error event).
  bool CanStartEdit(int keyAscii);
  bool BeginEdit(int keyAscii, const QString& initialText);
  // Takes the edited value and ends the edit; false when the value was refused (the edit stays).
  bool FinishEdit();
  // Ends the edit without taking its value.
  void DiscardEditor();
  bool TakeCellValue(int col, const vb::Variant& newValue);
  bool WriteRow(bool byUser);
  void WriteRowToSource();
  bool DeleteRow(bool byUser);
  void StepValue(int row, int col);
  void ReportUserError(int number, const QString& description);
  void SetPending(int col, const vb::Variant& value);
  void DropPending();
  QModelIndex CurrentIndex() const { return currentIndex(); }
  QWidget* OpenEditor() const;
  QRect ButtonRect(const QModelIndex& index) const;

  detail::GridModel* model_ = nullptr;
  detail::GridDelegate* delegate_ = nullptr;  // made when first needed
  std::vector<std::unique_ptr<Column>> columns_;
  XArray array_;
  bool hasArray_ = false;
  int arrayRows_ = 0;  // the rows shown since the last ReBind / Refresh
  QPointer<forms::DataControl> dataSource_;
  std::vector<QString> fieldNames_;
  std::vector<BoundRow> boundRows_;

  bool allowAddNew_ = false;
  bool allowUpdate_ = true;
  bool allowDelete_ = false;
  int marqueeStyle_ = dbgFloatingEditor;
  int headLines_ = 1;
  std::int64_t backColor_ = kNoColour;
  Style headingStyle_;
  Style evenRowStyle_;
  Style oddRowStyle_;
  Style selectedStyle_;
  bool alternatingRowStyle_ = false;

  // The row being edited and its taken cell values (by grid column).
  int pendingRow_ = -1;
  bool pendingNew_ = false;
  bool rowDirty_ = false;
  std::map<int, vb::Variant> pending_;
  // The cell being committed: BeforeColUpdate handlers read and change its new value here.
  int editingCol_ = -1;
  bool keepEditor_ = false;
  // True while a cell's value is being taken: a modal box shown by its events takes the focus
  // from the editor, and the delegate's close and commit that follow must leave it alone.
  bool takingCell_ = false;
  bool reverting_ = false;
  QPointer<QWidget> editor_;
  QPersistentModelIndex editIndex_;
  bool writing_ = false;
  int rowInWrite_ = -1;  // the row BeforeUpdate is raised for (Row() while it runs)
  bool inRowChange_ = false;  // the user moves to another row; the grid moves the data control after
  int lastCol_ = -1;
  bool geometriesDue_ = false;  // the headers and scroll bars are placed when the grid is shown
};

}  // namespace grid
