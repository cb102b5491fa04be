// The grid control: a table view over the grid's columns, bound to a data control's recordset
// or filled from an XArray, editing one cell at a time as the old grid did.
//
// Divisions, in order:
//   detail ........ the error guard at Qt's edge, the combo editor, the model over the columns,
//                   the delegate that opens and commits the cell editor
//   construction
//   data .......... an array or a data control as the source, rebinding, row count, a cell's
//                   stored value, its shown and edited text, its style
//   position ...... current row and column, bookmarks, following the data control and back
//   editing ....... opening, committing and discarding the cell editor, pending values, writing
//                   a row to its source, Update and Delete, errors shown to the user
//   input ......... keys and mouse (the cell button, double click)
//   look .......... columns changed, marquee style, head lines, row heights, colours
#include "platform/grid/TDBGrid.h"

#include "platform/dao/DaoErrors.h"
#include "platform/forms/Colours.h"
#include "platform/forms/DataControl.h"
#include "platform/forms/Geometry.h"
#include "platform/forms/Runtime.h"
#include "platform/vb/Conversions.h"
#include "platform/vb/Format.h"
#include "platform/vb/VbError.h"

#include <QAbstractTableModel>
#include <QApplication>
#include <QComboBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QScopedValueRollback>
#include <QStyledItemDelegate>

#include <functional>

namespace grid {

namespace {

constexpr int kErrNoCurrentRecord = 3021;
constexpr int kButtonWidthPixels = 16;

// Runs an event-facing step; an error escaping it is logged, never passed into Qt.
void Guard(const char* what, const std::function<void()>& step) {
  try {
    step();
  } catch (...) {
    forms::HandleEscapedError(what);
  }
}


// The drop-down editor of a value-list column. Down opens the list, as the old grid's combo did
// when the key arrived while the cell was being edited.
class ComboEditor : public QComboBox {
 public:
  using QComboBox::QComboBox;

 protected:
  void keyPressEvent(QKeyEvent* event) override {
    if (event->key() == Qt::Key_Down && event->modifiers() == Qt::NoModifier && count() > 0) {
      const int next = currentIndex() < 0 ? 0 : std::min(currentIndex() + 1, count() - 1);
      if (!view()->isVisible()) {
        // The list opens on the entry that matches the cell, or its first entry.
        const int match = findText(currentText(), Qt::MatchFixedString);
        setCurrentIndex(match >= 0 ? match : 0);
        showPopup();
      } else {
        setCurrentIndex(next);
      }
      return;
    }
    QComboBox::keyPressEvent(event);
  }
};

}  // namespace

namespace detail {

class GridModel : public QAbstractTableModel {
 public:
  explicit GridModel(TDBGrid* grid) : QAbstractTableModel(grid), g_(grid) {}

  int rowCount(const QModelIndex& parent = QModelIndex()) const override {
    if (parent.isValid()) return 0;
    return g_->RowCount() + (g_->allowAddNew_ ? 1 : 0);
  }
  int columnCount(const QModelIndex& parent = QModelIndex()) const override {
    return parent.isValid() ? 0 : static_cast<int>(g_->columns_.size());
  }

  QVariant data(const QModelIndex& index, int role) const override {
    if (!index.isValid()) return QVariant();
    const int row = index.row();
    const int col = index.column();
    const Column& column = *g_->columns_[static_cast<size_t>(col)];
    const ValueItems& items = column.ValueItems();
    switch (role) {
      case Qt::DisplayRole:
        if (items.Presentation() == dbgCheckBox && items.Count() == 0) return QVariant();
        return g_->CellText(row, col);
      case Qt::EditRole:
        return g_->EditText(row, col);
      case Qt::DecorationRole: {
        if (!items.Translate()) return QVariant();
        const int i = items.Find(g_->CellValue(row, col));
        if (i >= 0 && !items.Item(i).DisplayPicture.isNull()) return items.Item(i).DisplayPicture;
        return QVariant();
      }
      case Qt::CheckStateRole: {
        if (items.Presentation() != dbgCheckBox || items.Count() > 0) return QVariant();
        const vb::Variant v = g_->CellValue(row, col);
        bool on = false;
        try {
          on = !v.IsNullOrEmpty() && vb::CBool(v);
        } catch (const vb::VbError&) {
          on = false;
        }
        return on ? Qt::Checked : Qt::Unchecked;
      }
      case Qt::TextAlignmentRole: {
        int alignment = column.Alignment();
        if (alignment == dbgGeneral) alignment = g_->CellValue(row, col).IsNumeric() ? dbgRight : dbgLeft;
        const Qt::Alignment h = alignment == dbgRight ? Qt::AlignRight : alignment == dbgCenter ? Qt::AlignHCenter : Qt::AlignLeft;
        return QVariant::fromValue(h | Qt::AlignVCenter);
      }
      case Qt::BackgroundRole:
      case Qt::ForegroundRole:
      case Qt::FontRole: {
        const Style style = g_->CellStyle(row, col);
        if (role == Qt::FontRole) {
          if (!style.FontBold) return QVariant();
          QFont f = g_->font();
          f.setBold(true);
          return f;
        }
        const std::int64_t colour = role == Qt::BackgroundRole ? style.BackColor : style.ForeColor;
        if (colour == kNoColour) return QVariant();
        return QBrush(forms::VbColor(colour));
      }
      default:
        return QVariant();
    }
  }

  QVariant headerData(int section, Qt::Orientation orientation, int role) const override {
    if (orientation != Qt::Horizontal || section < 0 || section >= columnCount()) return QVariant();
    const Column& column = *g_->columns_[static_cast<size_t>(section)];
    switch (role) {
      case Qt::DisplayRole: return column.Caption();
      case Qt::BackgroundRole:
        return g_->headingStyle_.BackColor == kNoColour ? QVariant() : QVariant(QBrush(forms::VbColor(g_->headingStyle_.BackColor)));
      case Qt::ForegroundRole:
        return g_->headingStyle_.ForeColor == kNoColour ? QVariant() : QVariant(QBrush(forms::VbColor(g_->headingStyle_.ForeColor)));
      case Qt::DecorationRole:
        return g_->headingStyle_.ForegroundPicture.isNull() ? QVariant() : QVariant(g_->headingStyle_.ForegroundPicture);
      default: return QVariant();
    }
  }

  Qt::ItemFlags flags(const QModelIndex& index) const override {
    if (!index.isValid()) return Qt::NoItemFlags;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsEditable;
  }

  void ResetAll() {
    beginResetModel();
    endResetModel();
  }
  void RowsChanged(int first, int last) {
    if (columnCount() == 0 || last < first) return;
    emit dataChanged(index(first, 0), index(last, columnCount() - 1));
  }
  void AllChanged() { RowsChanged(0, rowCount() - 1); }
  // Runs `change`, which adds or removes rows, between the model's notices. Rows come and go
  // at the end (after the new-row line), so that the rows the view shows keep their indexes.
  void Resize(int oldRows, int newRows, const std::function<void()>& change) {
    if (newRows > oldRows) {
      beginInsertRows(QModelIndex(), oldRows, newRows - 1);
      change();
      endInsertRows();
    } else if (newRows < oldRows) {
      beginRemoveRows(QModelIndex(), newRows, oldRows - 1);
      change();
      endRemoveRows();
    } else {
      change();
    }
    AllChanged();
  }
  // Removes one row in the middle.
  void Remove(int row, const std::function<void()>& change) {
    beginRemoveRows(QModelIndex(), row, row);
    change();
    endRemoveRows();
  }
  void HeadersChanged() {
    if (columnCount() > 0) emit headerDataChanged(Qt::Horizontal, 0, columnCount() - 1);
  }
  // Runs `change`, which inserts `count` columns at `col`, between the model's notices.
  void InsertColumns(int col, int count, const std::function<void()>& change) {
    beginInsertColumns(QModelIndex(), col, col + count - 1);
    change();
    endInsertColumns();
  }

 private:
  TDBGrid* g_;
};

class GridDelegate : public QStyledItemDelegate {
 public:
  explicit GridDelegate(TDBGrid* grid) : QStyledItemDelegate(grid), g_(grid) {}

  QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem&, const QModelIndex& index) const override {
    const Column& column = *g_->columns_[static_cast<size_t>(index.column())];
    const ValueItems& items = column.ValueItems();
    QWidget* editor = nullptr;
    if ((items.Presentation() == dbgComboBox || items.Presentation() == dbgSortedComboBox) && items.Count() > 0) {
      auto* combo = new ComboEditor(parent);
      combo->setEditable(true);
      combo->setInsertPolicy(QComboBox::NoInsert);
      combo->setMaxVisibleItems(items.MaxComboItems());
      for (int i : items.ListOrder()) {
        const ValueItem& item = items.Item(i);
        const QString text = items.Translate() ? item.Shown() : forms::FieldText(item.Value);
        if (!item.DisplayPicture.isNull() && items.Translate()) {
          combo->addItem(QIcon(item.DisplayPicture), text, i);
        } else {
          combo->addItem(text, i);
        }
      }
      editor = combo;
    } else {
      auto* line = new QLineEdit(parent);
      line->setFrame(false);
      editor = line;
    }
    // Enter and Escape end or drop the cell's entry, not the dialog the grid stands in.
    forms::SetKeepsDialogKeys(editor, true);
    g_->editor_ = editor;
    return editor;
  }

  void setEditorData(QWidget* editor, const QModelIndex& index) const override {
    // Only when the editor opens: later repaints of the cell must not undo what is typed.
    if (editor->property("korimoPrimed").toBool()) return;
    editor->setProperty("korimoPrimed", true);
    const QString text = g_->EditText(index.row(), index.column());
    if (auto* combo = qobject_cast<QComboBox*>(editor)) {
      const int at = combo->findText(text, Qt::MatchFixedString);
      combo->setCurrentIndex(at);
      combo->setEditText(text);
    } else if (auto* line = qobject_cast<QLineEdit*>(editor)) {
      line->setText(text);
      line->selectAll();
    }
  }

  // Values are taken by the grid itself (TDBGrid::commitData), with its events.
  void setModelData(QWidget*, QAbstractItemModel*, const QModelIndex&) const override {}

  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    QStyledItemDelegate::paint(painter, option, index);
    const Column& column = *g_->columns_[static_cast<size_t>(index.column())];
    if (column.Button() && index == g_->currentIndex()) {
      QStyleOptionButton button;
      button.rect = g_->ButtonRect(index).translated(-g_->visualRect(index).topLeft() + option.rect.topLeft());
      button.text = QStringLiteral("...");
      button.state = QStyle::State_Enabled | QStyle::State_Raised;
      QApplication::style()->drawControl(QStyle::CE_PushButton, &button, painter);
    }
  }

 private:
  TDBGrid* g_;
};

}  // namespace detail

// ---------------------------------------------------------------------------------------------
TDBGrid::TDBGrid(QWidget* parent, const QString& name, int index) : forms::ControlT<QTableView>(parent, name, index) {
  forms::InstallRuntime();
  model_ = new detail::GridModel(this);
  // The grid's own delegate opens the cell editors and draws the cell buttons; until a cell is
  // edited or a column shows a button, the view's default delegate draws the cells the same way,
  // and the swap of delegates (its signals disconnected and connected again) is not paid.
  setModel(model_);
  setEditTriggers(QAbstractItemView::NoEditTriggers);
  setTabKeyNavigation(false);
  setSelectionMode(QAbstractItemView::SingleSelection);
  verticalHeader()->setVisible(false);
  verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  horizontalHeader()->setSectionsClickable(true);
  horizontalHeader()->setHighlightSections(false);
  connect(horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int col) { emit HeadClick(col); });
  SetMarqueeStyle(dbgFloatingEditor);
}

TDBGrid::~TDBGrid() {
  // The editor and model go with the view; nothing may call back into the columns meanwhile.
  editor_ = nullptr;
}

void TDBGrid::UseGridDelegate() {
  if (delegate_ != nullptr) return;
  delegate_ = new detail::GridDelegate(this);
  setItemDelegate(delegate_);
}

// --- data ------------------------------------------------------------------------------------
void TDBGrid::SetArray(const XArray& array) {
  if (dataSource_) SetDataSource(nullptr);
  array_ = array;
  hasArray_ = true;
}

void TDBGrid::ReBind() {
  if (dataSource_) {
    ReloadBound();
    return;
  }
  DiscardEditor();
  DropPending();
  arrayRows_ = hasArray_ ? array_.Count(1) : 0;
  const int arrayCols = hasArray_ ? array_.Count(2) : 0;
  while (static_cast<int>(columns_.size()) < arrayCols) columns_.push_back(std::unique_ptr<Column>(new Column(this)));
  ColumnsChanged();
  if (RowCount() > 0) {
    int col = 0;
    while (col < static_cast<int>(columns_.size()) && !columns_[static_cast<size_t>(col)]->Visible()) ++col;
    if (col < static_cast<int>(columns_.size())) SetCurrentQuietly(model_->index(0, col));
  }
}

void TDBGrid::Refresh() {
  if (dataSource_) {
    ReloadBound();
    return;
  }
  const int rows = hasArray_ ? array_.Count(1) : 0;
  if (rows != arrayRows_) {
    const QModelIndex at = currentIndex();
    arrayRows_ = rows;
    if (pendingRow_ >= arrayRows_ && !pendingNew_) DropPending();
    model_->ResetAll();
    if (at.isValid()) SetCurrentQuietly(model_->index(std::min(at.row(), model_->rowCount() - 1), at.column()));
  } else {
    model_->AllChanged();
  }
  viewport()->update();
}

void TDBGrid::SetDataSource(forms::DataControl* source) {
  if (dataSource_) {
    disconnect(dataSource_, nullptr, this, nullptr);
    dataSource_->RemoveRowWriter(this);
  }
  dataSource_ = source;
  boundRows_.clear();
  fieldNames_.clear();
  if (source == nullptr) {
    model_->ResetAll();
    return;
  }
  hasArray_ = false;
  connect(source, &forms::DataControl::RowsReloaded, this, [this] {
    if (!writing_) Guard("reload", [this] { ReloadBound(); });
  });
  source->AddRowWriter(this, [this] {
    if (rowDirty_ || EditActive()) Update();
  });
  connect(source, &forms::DataControl::PositionMoved, this, [this] { Guard("move", [this] { SyncFromDataControl(); }); });
  connect(source, &QObject::destroyed, this, [this] {
    // The control is half destroyed here and the guarded pointer not yet cleared: let go of it
    // before the model asks how many rows there are.
    dataSource_ = nullptr;
    boundRows_.clear();
    model_->ResetAll();
  });
  if (source->HasRecordset()) ReloadBound();
}

void TDBGrid::ReloadBound() {
  if (!dataSource_ || !dataSource_->HasRecordset()) {
    boundRows_.clear();
    model_->ResetAll();
    return;
  }
  const vb::Variant keep = Bookmark();
  const int keepCol = std::max(currentIndex().column(), 0);
  const dao::Recordset live = dataSource_->Recordset();
  const dao::Fields fields = live.Fields();
  std::vector<QString> names;
  names.reserve(static_cast<size_t>(fields.Count()));
  for (int i = 0; i < fields.Count(); ++i) names.push_back(fields.Item(i).Name());

  bool anyField = false;
  for (const auto& c : columns_) anyField = anyField || !c->dataField_.isEmpty();
  const bool remake = !anyField;
  fieldNames_ = std::move(names);
  if (remake) {
    columns_.clear();
    for (const QString& name : fieldNames_) {
      auto column = std::unique_ptr<Column>(new Column(this));
      column->caption_ = name;
      column->dataField_ = name;
      columns_.push_back(std::move(column));
    }
  }

  std::vector<BoundRow> rows;
  const int fieldCount = static_cast<int>(fieldNames_.size());
  // A set whose rows were all deleted is neither at BOF and EOF at once nor has a first row.
  dao::Recordset walk;
  if (!(live.BOF() && live.EOF_())) {
    walk = live.Clone();
    try {
      walk.MoveFirst();
    } catch (const vb::VbError& e) {
      if (e.Number() != dao::kErrNoCurrentRecord) throw;
      walk = dao::Recordset();
    }
  }
  if (!walk.IsNothing()) {
    std::vector<dao::Field> handles;
    handles.reserve(static_cast<size_t>(fieldCount));
    for (int i = 0; i < fieldCount; ++i) handles.push_back(walk.Fields(i));
    while (!walk.EOF_()) {
      BoundRow row;
      row.bookmark = walk.Bookmark();
      row.values.reserve(static_cast<size_t>(fieldCount));
      for (const dao::Field& f : handles) row.values.push_back(f.Value());
      rows.push_back(std::move(row));
      walk.MoveNext();
    }
  }

  DiscardEditor();
  if (remake) {
    boundRows_ = std::move(rows);
    DropPending();
    ColumnsChanged();
    SyncFromDataControl();
    if (!currentIndex().isValid() && model_->rowCount() > 0 && model_->columnCount() > 0) {
      SetCurrentQuietly(model_->index(0, 0));
    }
    return;
  }
  const int extra = allowAddNew_ ? 1 : 0;
  const int oldRows = RowCount() + extra;
  const int newRows = static_cast<int>(rows.size()) + extra;
  {
    // The view moves its current row off rows that go; that is no move of the user's, and the
    // data control's row may be one just deleted: the grid follows the control below instead.
    const bool wasWriting = writing_;
    writing_ = true;
    try {
      model_->Resize(oldRows, newRows, [&] { boundRows_ = std::move(rows); });
    } catch (...) {
      writing_ = wasWriting;
      throw;
    }
    writing_ = wasWriting;
  }
  if (pendingRow_ >= 0 && !pendingNew_ && pendingRow_ >= RowCount()) DropPending();
  // The rows may have moved: keep the same row current when it is still there.
  const int row = RowOfBookmark(keep);
  if (row >= 0 && row != currentIndex().row()) {
    SetCurrentQuietly(model_->index(row, std::min(keepCol, model_->columnCount() - 1)));
  } else if (row < 0 && !keep.IsNull()) {
    SyncFromDataControl();
  }
}

int TDBGrid::RowCount() const {
  if (dataSource_) return static_cast<int>(boundRows_.size());
  return hasArray_ ? arrayRows_ : 0;
}

int TDBGrid::SourceColumn(int col) const {
  if (col < 0 || col >= static_cast<int>(columns_.size())) return -1;
  if (dataSource_) {
    const QString& field = columns_[static_cast<size_t>(col)]->dataField_;
    if (field.isEmpty()) return -1;
    for (size_t i = 0; i < fieldNames_.size(); ++i) {
      if (fieldNames_[i].compare(field, Qt::CaseInsensitive) == 0) return static_cast<int>(i);
    }
    return -1;
  }
  if (!hasArray_) return -1;
  const int c = array_.LowerBound(2) + col;
  return c <= array_.UpperBound(2) ? c : -1;
}

vb::Variant TDBGrid::StoredValue(int row, int col) const {
  if (row < 0 || row >= RowCount()) return vb::Variant::Null();
  const int src = SourceColumn(col);
  if (src < 0) return vb::Variant();
  if (dataSource_) return boundRows_[static_cast<size_t>(row)].values[static_cast<size_t>(src)];
  return array_.At(array_.LowerBound(1) + row, src);
}

vb::Variant TDBGrid::CellValue(int row, int col) const {
  if (row == pendingRow_) {
    const auto it = pending_.find(col);
    if (it != pending_.end()) return it->second;
  }
  return StoredValue(row, col);
}

QString TDBGrid::ShownText(const Column& column, const vb::Variant& value) const {
  const ValueItems& items = column.ValueItems();
  if (items.Translate()) {
    const int i = items.Find(value);
    if (i >= 0) return items.Item(i).DisplayPicture.isNull() ? items.Item(i).Shown() : QString();
  }
  if (value.IsNullOrEmpty()) return QString();
  if (!column.NumberFormat().isEmpty()) {
    try {
      return vb::Format(value, column.NumberFormat());
    } catch (const vb::VbError&) {
      // a value the format cannot take shows as it is
    }
  }
  return forms::FieldText(value);
}

QString TDBGrid::CellText(int row, int col) const {
  if (col < 0 || col >= static_cast<int>(columns_.size())) return QString();
  return ShownText(*columns_[static_cast<size_t>(col)], CellValue(row, col));
}

QString TDBGrid::EditText(int row, int col) const {
  const Column& column = *columns_[static_cast<size_t>(col)];
  const vb::Variant value = CellValue(row, col);
  const ValueItems& items = column.ValueItems();
  if (items.Translate() && items.Find(value) >= 0) return items.Item(items.Find(value)).Shown();
  return forms::FieldText(value);
}

Style TDBGrid::CellStyle(int row, int col) const {
  Style style;
  style.BackColor = backColor_;
  if (alternatingRowStyle_) style.Merge(row % 2 == 0 ? evenRowStyle_ : oddRowStyle_);
  const Column& column = *columns_[static_cast<size_t>(col)];
  if (column.FetchStyle()) {
    const QModelIndex cur = currentIndex();
    int condition = dbgNormalCell;
    if (cur.isValid() && cur.row() == row) {
      condition |= dbgMarqueeRow;
      if (cur.column() == col) condition |= dbgCurrentCell;
    }
    if (row == pendingRow_ && pending_.count(col) != 0) condition |= dbgUpdatedCell;
    auto* self = const_cast<TDBGrid*>(this);
    Guard("FetchCellStyle", [&] { emit self->FetchCellStyle(condition, 0, RowBookmark(row), col, style); });
  }
  return style;
}

// --- position --------------------------------------------------------------------------------
int TDBGrid::Row() const {
  if (rowInWrite_ >= 0) return rowInWrite_;
  return currentIndex().isValid() ? currentIndex().row() : -1;
}

void TDBGrid::SetRow(int row) {
  if (row < 0 || row >= model_->rowCount()) vb::Raise(vb::kErrSubscriptOutOfRange);
  setCurrentIndex(model_->index(row, std::max(Col(), 0)));
}

int TDBGrid::Col() const { return currentIndex().isValid() ? currentIndex().column() : lastCol_; }

void TDBGrid::SetCol(int col) {
  if (col < 0 || col >= static_cast<int>(columns_.size())) vb::Raise(vb::kErrSubscriptOutOfRange);
  const int row = Row();
  if (row < 0) {
    lastCol_ = col;
    return;
  }
  setCurrentIndex(model_->index(row, col));
}

vb::Variant TDBGrid::RowBookmark(int row) const {
  if (row < 0 || row >= RowCount()) return vb::Variant::Null();
  if (dataSource_) return vb::Variant(boundRows_[static_cast<size_t>(row)].bookmark);
  return vb::Variant(static_cast<std::int32_t>(array_.LowerBound(1) + row));
}

vb::Variant TDBGrid::Bookmark() const { return RowBookmark(Row()); }

int TDBGrid::RowOfBookmark(const vb::Variant& bookmark) const {
  if (bookmark.IsNullOrEmpty()) return -1;
  if (dataSource_) {
    if (!bookmark.Holds<QByteArray>()) return -1;
    const QByteArray& bm = bookmark.Get<QByteArray>();
    for (size_t i = 0; i < boundRows_.size(); ++i) {
      if (boundRows_[i].bookmark == bm) return static_cast<int>(i);
    }
    return -1;
  }
  int row = 0;
  try {
    row = vb::CLng(bookmark) - array_.LowerBound(1);
  } catch (const vb::VbError&) {
    return -1;
  }
  return row >= 0 && row < RowCount() ? row : -1;
}

void TDBGrid::SetBookmark(const vb::Variant& bookmark) {
  const int row = RowOfBookmark(bookmark);
  if (row < 0) vb::Raise(vb::kErrSubscriptOutOfRange);
  SetRow(row);
}

void TDBGrid::SetCurrentQuietly(const QModelIndex& index) {
  const bool was = reverting_;
  reverting_ = true;
  selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect |
                                               (marqueeStyle_ == dbgHighlightRow || marqueeStyle_ == dbgHighlightRowRaiseCell
                                                    ? QItemSelectionModel::Rows
                                                    : QItemSelectionModel::NoUpdate));
  reverting_ = was;
}

void TDBGrid::currentChanged(const QModelIndex& current, const QModelIndex& previous) {
  if (reverting_) {
    QTableView::currentChanged(current, previous);
    return;
  }
  // The cell being edited is taken first; a refusal keeps the user in it.
  if (editor_ && editIndex_.isValid() && editIndex_ == previous && !FinishEdit()) {
    SetCurrentQuietly(previous);
    return;
  }
  const bool rowChanged = previous.isValid() && (!current.isValid() || current.row() != previous.row());
  const bool wasInRowChange = inRowChange_;
  inRowChange_ = true;
  struct Restore {
    bool& flag;
    bool value;
    ~Restore() { flag = value; }
  } restore{inRowChange_, wasInRowChange};
  if (rowChanged && pendingRow_ == previous.row()) {
    if (rowDirty_) {
      if (!WriteRow(true)) {
        SetCurrentQuietly(model_->index(std::min(previous.row(), model_->rowCount() - 1), previous.column()));
        return;
      }
    } else {
      DropPending();
    }
  }
  QTableView::currentChanged(current, previous);
  if (current.isValid()) lastCol_ = current.column();
  if (rowChanged && dataSource_) SyncToDataControl(previous);
  const vb::Variant lastRow = previous.isValid() ? RowBookmark(previous.row()) : vb::Variant::Null();
  Guard("RowColChange", [&] { emit RowColChange(lastRow, previous.isValid() ? previous.column() : -1); });
  viewport()->update();
}

void TDBGrid::SyncToDataControl(const QModelIndex& previous) {
  if (writing_) return;  // a delete under way places the data control itself
  const QModelIndex cur = currentIndex();
  if (!cur.isValid() || cur.row() >= RowCount() || !dataSource_->HasRecordset()) return;
  const QByteArray wanted = boundRows_[static_cast<size_t>(cur.row())].bookmark;
  try {
    forms::DataRecordset rs = dataSource_->Recordset();
    QByteArray at;
    if (!rs.BOF() && !rs.EOF_()) at = rs.Bookmark();
    if (at != wanted) rs.SetBookmark(wanted);
    if (rs.BOF() || rs.EOF_() || rs.Bookmark() != wanted) {
      // The data control refused to leave its row (Validate cancelled): stay with it.
      const int row = at.isEmpty() ? -1 : RowOfBookmark(vb::Variant(at));
      SetCurrentQuietly(row >= 0 ? model_->index(row, cur.column()) : previous);
    }
  } catch (const vb::VbError& e) {
    ReportUserError(e.Number(), e.Description());
    SetCurrentQuietly(previous);
  }
}

void TDBGrid::SyncFromDataControl() {
  if (inRowChange_ || !dataSource_ || !dataSource_->HasRecordset()) return;
  const dao::Recordset rs = dataSource_->Recordset();
  if (rs.BOF() || rs.EOF_()) return;
  if (rs.EditMode() == dao::dbEditAdd) return;
  QByteArray bookmark;
  try {
    bookmark = rs.Bookmark();
  } catch (const vb::VbError& e) {
    // The current row was deleted: there is nothing to follow until the recordset moves.
    if (e.Number() == dao::kErrRecordDeleted) return;
    throw;
  }
  const int row = RowOfBookmark(vb::Variant(bookmark));
  if (row < 0 || row == Row()) return;
  SetCurrentQuietly(model_->index(row, std::max(Col(), 0)));
}

// --- editing ---------------------------------------------------------------------------------
void TDBGrid::SetAllowAddNew(bool value) {
  if (value == allowAddNew_) return;
  if (pendingNew_) DropPending();
  allowAddNew_ = value;
  model_->ResetAll();
}

QWidget* TDBGrid::OpenEditor() const { return editor_.data(); }

bool TDBGrid::EditActive() const { return editor_ != nullptr; }

void TDBGrid::SetEditActive(bool value) {
  if (value) {
    if (!editor_) BeginEdit(0, QString());
    return;
  }
  FinishEdit();
}

bool TDBGrid::FinishEdit() {
  if (!editor_) return true;
  const QPointer<QWidget> editor = editor_;
  commitData(editor);
  if (keepEditor_) {
    keepEditor_ = false;
    return false;
  }
  if (editor.isNull() || editor != editor_) return true;  // closed by the events meanwhile
  closeEditor(editor, QAbstractItemDelegate::NoHint);
  return true;
}

void TDBGrid::DiscardEditor() {
  if (!editor_) return;
  QWidget* editor = editor_;
  editor_ = nullptr;
  editIndex_ = QPersistentModelIndex();
  QTableView::closeEditor(editor, QAbstractItemDelegate::RevertModelCache);
}

bool TDBGrid::CanStartEdit(int keyAscii) {
  const QModelIndex cur = currentIndex();
  if (!cur.isValid()) return false;
  const int row = cur.row();
  const int col = cur.column();
  if (columns_[static_cast<size_t>(col)]->Locked()) return false;
  const bool isNew = IsNewRow(row);
  if (isNew ? !allowAddNew_ : !allowUpdate_) return false;
  bool cancel = false;
  if (isNew && !(pendingNew_ && pendingRow_ == row)) {
    emit BeforeInsert(cancel);
    if (cancel) return false;
  }
  emit BeforeColEdit(col, keyAscii, cancel);
  if (cancel) return false;
  if (pendingRow_ != row) {
    pending_.clear();
    rowDirty_ = false;
    pendingRow_ = row;
    pendingNew_ = isNew;
    if (isNew) {
      for (size_t c = 0; c < columns_.size(); ++c) {
        if (!columns_[c]->DefaultValue().IsEmpty()) pending_[static_cast<int>(c)] = columns_[c]->DefaultValue();
      }
    }
  }
  return true;
}

bool TDBGrid::BeginEdit(int keyAscii, const QString& initialText) {
  if (editor_ || !CanStartEdit(keyAscii)) return false;
  const QModelIndex cur = currentIndex();
  editIndex_ = cur;
  UseGridDelegate();
  edit(cur);
  if (!editor_) return false;
  if (!initialText.isNull()) {
    if (auto* combo = qobject_cast<QComboBox*>(editor_.data())) {
      combo->setEditText(initialText);
    } else if (auto* line = qobject_cast<QLineEdit*>(editor_.data())) {
      line->setText(initialText);
    }
  }
  editor_->setFocus(Qt::OtherFocusReason);
  return true;
}

vb::Variant TDBGrid::EditorValue(QWidget* editor, bool* refused) const {
  *refused = false;
  const int col = editIndex_.column();
  const ValueItems& items = columns_[static_cast<size_t>(col)]->ValueItems();
  if (auto* combo = qobject_cast<QComboBox*>(editor)) {
    const QString text = combo->currentText();
    for (int i : items.ListOrder()) {
      const ValueItem& item = items.Item(i);
      const QString listed = items.Translate() ? item.Shown() : forms::FieldText(item.Value);
      if (listed.compare(text, Qt::CaseInsensitive) == 0) return item.Value;
    }
    // A value typed as it is stored.
    const int byValue = items.Find(vb::Variant(text));
    if (byValue >= 0 && !text.isEmpty() && items.Item(byValue).Listed) return items.Item(byValue).Value;
    if (items.Validate()) {
      *refused = true;
      return vb::Variant();
    }
    return vb::Variant(text);
  }
  const QString text = qobject_cast<QLineEdit*>(editor) ? static_cast<QLineEdit*>(editor)->text() : QString();
  if (items.Validate() && items.Count() > 0) {
    const int at = items.Translate() ? items.FindShown(text) : items.Find(vb::Variant(text));
    if (at < 0 || !items.Item(at).Listed) {
      *refused = true;
      return vb::Variant();
    }
    return items.Item(at).Value;
  }
  return vb::Variant(text);
}

void TDBGrid::commitData(QWidget* editor) {
  if (editor != editor_ || !editIndex_.isValid() || takingCell_) return;
  const int row = editIndex_.row();
  const int col = editIndex_.column();
  bool refused = false;
  const vb::Variant newValue = EditorValue(editor, &refused);
  // The events may show a box or rebind the grid; the editor is used afterwards only if it is
  // still this grid's open one.
  const QPointer<QWidget> guard(editor);
  auto restore = [&] {
    if (guard.isNull() || editor_ != guard) return;
    const QString old = EditText(row, col);
    if (auto* combo = qobject_cast<QComboBox*>(editor)) combo->setEditText(old);
    if (auto* line = qobject_cast<QLineEdit*>(editor)) line->setText(old);
    keepEditor_ = true;
  };
  if (refused) {
    restore();
    return;
  }
  const vb::Variant old = CellValue(row, col);
  if (forms::FieldText(old) == forms::FieldText(newValue)) return;  // nothing changed
  bool accepted = false;
  takingCell_ = true;
  Guard("BeforeColUpdate", [&] { accepted = TakeCellValue(col, newValue); });
  takingCell_ = false;
  if (!accepted) restore();
}

bool TDBGrid::TakeCellValue(int col, const vb::Variant& newValue) {
  const int row = pendingRow_ >= 0 ? pendingRow_ : Row();
  if (row < 0) return false;
  if (pendingRow_ != row) {
    pendingRow_ = row;
    pendingNew_ = IsNewRow(row);
    pending_.clear();
  }
  const vb::Variant old = CellValue(row, col);
  const auto had = pending_.find(col);
  const bool hadPending = had != pending_.end();
  const vb::Variant previousPending = hadPending ? had->second : vb::Variant();
  pending_[col] = newValue;
  editingCol_ = col;
  bool cancel = false;
  try {
    emit BeforeColUpdate(col, old, cancel);
  } catch (...) {
    editingCol_ = -1;
    throw;
  }
  editingCol_ = -1;
  if (cancel) {
    if (hadPending) {
      pending_[col] = previousPending;
    } else {
      pending_.erase(col);
    }
    model_->RowsChanged(row, row);
    return false;
  }
  rowDirty_ = true;
  model_->RowsChanged(row, row);
  emit AfterColUpdate(col);
  return true;
}

void TDBGrid::SetPending(int col, const vb::Variant& value) {
  if (col < 0) vb::Raise(vb::kErrSubscriptOutOfRange);
  const int row = Row();
  if (row < 0) vb::Raise(kErrNoCurrentRecord);
  if (editingCol_ == col && pendingRow_ == row) {
    pending_[col] = value;
  } else {
    if (pendingRow_ != row) {
      pending_.clear();
      pendingRow_ = row;
      pendingNew_ = IsNewRow(row);
    }
    pending_[col] = value;
    rowDirty_ = true;
  }
  // An open editor of that cell shows the new value.
  if (editor_ && editIndex_.row() == row && editIndex_.column() == col && editingCol_ != col) {
    const QString text = EditText(row, col);
    if (auto* combo = qobject_cast<QComboBox*>(editor_.data())) combo->setEditText(text);
    if (auto* line = qobject_cast<QLineEdit*>(editor_.data())) line->setText(text);
  }
  model_->RowsChanged(row, row);
}

void TDBGrid::DropPending() {
  const int row = pendingRow_;
  pending_.clear();
  rowDirty_ = false;
  pendingRow_ = -1;
  pendingNew_ = false;
  if (row >= 0 && row < model_->rowCount()) model_->RowsChanged(row, row);
}

void TDBGrid::SetDataChanged(bool value) {
  if (value) {
    if (pendingRow_ >= 0) rowDirty_ = true;
    return;
  }
  DropPending();
}

void TDBGrid::closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint) {
  if (takingCell_ && editor == editor_) return;
  if (keepEditor_) {
    keepEditor_ = false;
    if (hasFocus() || (QApplication::focusWidget() && isAncestorOf(QApplication::focusWidget()))) editor->setFocus();
    return;
  }
  const int col = editIndex_.isValid() ? editIndex_.column() : -1;
  // Tab leaves the grid as it left the old one; it does not open the next cell.
  if (hint == QAbstractItemDelegate::EditNextItem || hint == QAbstractItemDelegate::EditPreviousItem) {
    hint = QAbstractItemDelegate::NoHint;
  }
  editor_ = nullptr;
  editIndex_ = QPersistentModelIndex();
  QTableView::closeEditor(editor, hint);
  if (col >= 0) Guard("AfterColEdit", [&] { emit AfterColEdit(col); });
}

bool TDBGrid::WriteRow(bool byUser) {
  if (!rowDirty_) {
    if (pendingNew_) DropPending();
    return true;
  }
  if (writing_) return false;
  bool cancel = false;
  {
    // While the user moves on, the view's current row is already the next one: the handlers
    // check and complete the row being written.
    struct Restore {
      int& row;
      int value;
      ~Restore() { row = value; }
    } restore{rowInWrite_, rowInWrite_};
    rowInWrite_ = pendingRow_;
    emit BeforeUpdate(cancel);
  }
  // A refusal is told while Row is still the row refused, not the one the user moved to.
  const auto refuse = [this](const QString& text) {
    const QScopedValueRollback<int> refused(rowInWrite_, pendingRow_);
    ReportUserError(kDataErrorRowWrite, text);
  };
  if (cancel) {
    const QString text = QStringLiteral("The row was not saved.");
    if (!byUser) vb::Raise(kDataErrorRowWrite, text, QStringLiteral("TDBGrid"));
    refuse(text);
    return false;
  }
  const bool wasNew = pendingNew_;
  try {
    writing_ = true;
    WriteRowToSource();
    writing_ = false;
  } catch (const vb::VbError& e) {
    writing_ = false;
    if (!byUser) throw;
    refuse(e.Description());
    return false;
  }
  DropPending();
  emit AfterUpdate();
  if (wasNew) emit AfterInsert();
  // A new row becomes the data control's current one; when the user is moving on, the move
  // to the next row follows instead.
  if (wasNew && dataSource_ && !inRowChange_) dataSource_->AfterMove();
  return true;
}

void TDBGrid::WriteRowToSource() {
  const int row = pendingRow_;
  if (dataSource_) {
    if (!dataSource_->BeforeAction(pendingNew_ ? forms::vbDataActionAddNew : forms::vbDataActionUpdate)) {
      vb::Raise(kDataErrorRowWrite, QStringLiteral("The row was not saved."), QStringLiteral("TDBGrid"));
    }
    dao::Recordset rs = dataSource_->Recordset();
    if (pendingNew_) {
      rs.AddNew();
    } else {
      const QByteArray& bm = boundRows_[static_cast<size_t>(row)].bookmark;
      if (rs.BOF() || rs.EOF_() || rs.Bookmark() != bm) rs.SetBookmark(bm);
      rs.Edit();
    }
    try {
      for (const auto& [col, value] : pending_) {
        const int src = SourceColumn(col);
        if (src < 0) continue;
        dao::Field field = rs.Fields(src);
        field.SetValue(forms::ValueForField(value, field.Type()));
      }
      rs.Update();
    } catch (...) {
      rs.CancelUpdate();
      throw;
    }
    if (pendingNew_) rs.SetBookmark(rs.LastModified());
    // Rows added to a dynaset come at its end, where the new-row line was: the current index
    // stays right.
    ReloadBound();
    dataSource_->AfterWrite();
    return;
  }
  if (!hasArray_) vb::Raise(vb::kErrSubscriptOutOfRange);
  int arrayRow = array_.LowerBound(1) + row;
  if (pendingNew_) {
    if (array_.Count(2) == 0 && array_.Count(1) == 0) {
      array_.ReDim(array_.LowerBound(1), array_.LowerBound(1) - 1, 0, static_cast<int>(columns_.size()) - 1);
    }
    arrayRow = array_.UpperBound(1) + 1;
    const int extra = allowAddNew_ ? 1 : 0;
    model_->Resize(arrayRows_ + extra, array_.Count(1) + 1 + extra, [&] {
      array_.Insert(1, arrayRow);
      arrayRows_ = array_.Count(1);
    });
  }
  for (const auto& [col, value] : pending_) {
    const int src = SourceColumn(col);
    if (src >= 0) array_.SetValue(arrayRow, src, value);
  }
}

void TDBGrid::Update() {
  FinishEdit();
  WriteRow(false);
}

void TDBGrid::Delete() { DeleteRow(false); }

bool TDBGrid::DeleteRow(bool byUser) {
  const int row = Row();
  if (row < 0 || row >= RowCount()) {
    if (pendingNew_) DropPending();
    return false;
  }
  if (byUser && !allowDelete_) return false;
  bool cancel = false;
  emit BeforeDelete(cancel);
  if (cancel) return false;
  try {
    DiscardEditor();
    DropPending();
    if (dataSource_) {
      if (!dataSource_->BeforeAction(forms::vbDataActionDelete)) return false;
      dao::Recordset rs = dataSource_->Recordset();
      const QByteArray& bm = boundRows_[static_cast<size_t>(row)].bookmark;
      if (rs.BOF() || rs.EOF_() || rs.Bookmark() != bm) rs.SetBookmark(bm);
      writing_ = true;
      try {
        rs.Delete();
      } catch (...) {
        writing_ = false;
        throw;
      }
      // The view moves its current row while the deleted one goes; the recordset still stands on
      // the deleted record, which must not be read, and is moved on below.
      model_->Remove(row, [&] { boundRows_.erase(boundRows_.begin() + row); });
      writing_ = false;
      // The data control moves on to the row shown in the deleted one's place (after the last
      // row the one before it; none when no row is left), so that nothing reads the deleted row.
      const int next = std::min(row, RowCount() - 1);
      if (next >= 0) {
        rs.SetBookmark(boundRows_[static_cast<size_t>(next)].bookmark);
        SetCurrentQuietly(model_->index(next, std::max(Col(), 0)));
      } else {
        rs.MoveNext();
      }
      dataSource_->AfterWrite();
      dataSource_->AfterMove();
    } else {
      array_.Delete(1, array_.LowerBound(1) + row);
      model_->Remove(row, [&] { arrayRows_ = std::min(arrayRows_ - 1, array_.Count(1)); });
    }
  } catch (const vb::VbError& e) {
    if (!byUser) throw;
    ReportUserError(e.Number(), e.Description());
    return false;
  }
  emit AfterDelete();
  return true;
}

void TDBGrid::StepValue(int row, int col) {
  if (!CanStartEdit(0)) return;
  const ValueItems& items = columns_[static_cast<size_t>(col)]->ValueItems();
  const vb::Variant current = CellValue(row, col);
  vb::Variant next;
  if (items.Count() > 0) {
    // The next listed item after the current one.
    int at = items.Find(current);
    for (int step = 0; step < items.Count(); ++step) {
      at = (at + 1) % items.Count();
      if (items.Item(at).Listed) break;
    }
    next = items.Item(at).Value;
  } else {
    bool on = false;
    try {
      on = !current.IsNullOrEmpty() && vb::CBool(current);
    } catch (const vb::VbError&) {
      on = false;
    }
    next = vb::Variant(!on);
  }
  TakeCellValue(col, next);
  emit AfterColEdit(col);
}

void TDBGrid::ReportUserError(int number, const QString& description) {
  int response = 1;
  Guard("Error", [&] { emit Error(number, response); });
  if (response != 0) forms::DataControl::ShowMessage(description);
}

// --- input -----------------------------------------------------------------------------------
void TDBGrid::keyPressEvent(QKeyEvent* event) {
  if (editor_) {
    // A key sent to the grid while a cell is edited (a posted Down) acts in the editor.
    if (event->key() == Qt::Key_Down && qobject_cast<QComboBox*>(editor_.data())) {
      QKeyEvent copy(QEvent::KeyPress, event->key(), event->modifiers(), event->text());
      QApplication::sendEvent(editor_, &copy);
      return;
    }
    QTableView::keyPressEvent(event);
    return;
  }
  bool handled = false;
  Guard("key", [&] {
    const int key = event->key();
    const Qt::KeyboardModifiers mods = event->modifiers() & ~Qt::KeypadModifier;
    if (key == Qt::Key_Delete && mods == Qt::NoModifier) {
      DeleteRow(true);
      handled = true;
    } else if (key == Qt::Key_F2 && mods == Qt::NoModifier) {
      BeginEdit(0, QString());
      handled = true;
    } else if (key == Qt::Key_Escape && mods == Qt::NoModifier) {
      if (rowDirty_ || pendingNew_) DropPending();
      handled = true;
    } else if (!event->text().isEmpty() && event->text().at(0).unicode() >= 32 &&
               !(mods & (Qt::ControlModifier | Qt::AltModifier))) {
      const QModelIndex cur = currentIndex();
      const ValueItems* items = cur.isValid() ? &columns_[static_cast<size_t>(cur.column())]->ValueItems() : nullptr;
      if (items && event->text() == QStringLiteral(" ") &&
          (items->CycleOnClick() || items->Presentation() == dbgCheckBox)) {
        StepValue(cur.row(), cur.column());
      } else {
        BeginEdit(event->text().at(0).unicode(), event->text());
      }
      handled = true;
    }
  });
  if (!handled) QTableView::keyPressEvent(event);
}

QRect TDBGrid::ButtonRect(const QModelIndex& index) const {
  const QRect cell = visualRect(index);
  return QRect(cell.right() - kButtonWidthPixels + 1, cell.top(), kButtonWidthPixels, cell.height());
}

void TDBGrid::mousePressEvent(QMouseEvent* event) {
  const QModelIndex at = indexAt(event->position().toPoint());
  if (event->button() == Qt::LeftButton && at.isValid() && at == currentIndex() &&
      columns_[static_cast<size_t>(at.column())]->Button() && ButtonRect(at).contains(event->position().toPoint())) {
    Guard("ButtonClick", [&] { emit ButtonClick(at.column()); });
    return;
  }
  QTableView::mousePressEvent(event);
  if (event->button() != Qt::LeftButton || !at.isValid() || currentIndex() != at) return;
  const ValueItems& items = columns_[static_cast<size_t>(at.column())]->ValueItems();
  if (items.CycleOnClick() || items.Presentation() == dbgCheckBox) {
    Guard("cycle", [&] { StepValue(at.row(), at.column()); });
  }
}

void TDBGrid::mouseReleaseEvent(QMouseEvent* event) {
  QTableView::mouseReleaseEvent(event);
  if (event->button() == Qt::LeftButton) Guard("Click", [&] { emit Click(); });
}

void TDBGrid::mouseDoubleClickEvent(QMouseEvent* event) {
  const QModelIndex at = indexAt(event->position().toPoint());
  Guard("DblClick", [&] { emit DblClick(); });
  if (at.isValid() && at == currentIndex() && !editor_) {
    const ValueItems& items = columns_[static_cast<size_t>(at.column())]->ValueItems();
    if (!items.CycleOnClick() && items.Presentation() != dbgCheckBox) Guard("edit", [&] { BeginEdit(0, QString()); });
  }
}

// --- look ------------------------------------------------------------------------------------
bool TDBGrid::event(QEvent* event) {
  // A grid changed while hidden is placed as it is shown, before the view handles its showing
  // (which scrolls to the current cell).
  if (event->type() == QEvent::Show && geometriesDue_) updateGeometries();
  return QTableView::event(event);
}

void TDBGrid::updateGeometries() {
  // Placing the headers and scroll bars asks the heading for its size, which measures every
  // caption. A grid built in a window not yet shown would do it at every change of its columns
  // and rows, for a place nothing sees; it is done once, when the grid is shown.
  if (!isVisible()) {
    geometriesDue_ = true;
    return;
  }
  geometriesDue_ = false;
  QTableView::updateGeometries();
}

void TDBGrid::ColumnsChanged() {
  DiscardEditor();
  DropPending();
  model_->ResetAll();
  AllColumnsLookChanged();
}

void TDBGrid::InsertColumns(int position, std::vector<std::unique_ptr<Column>> columns) {
  if (columns.empty()) return;
  DiscardEditor();
  DropPending();
  const auto insert = [&] {
    columns_.insert(columns_.begin() + position, std::make_move_iterator(columns.begin()),
                    std::make_move_iterator(columns.end()));
  };
  if (model_->rowCount() > 0) {
    // A grid showing rows starts over, without a current cell, as a changed set of columns did.
    insert();
    ColumnsChanged();
    return;
  }
  // Without rows there is no cell to lose: the header takes the new columns in one step, and the
  // other columns keep their sections, set again to their widths and visibility below.
  model_->InsertColumns(position, static_cast<int>(columns.size()), insert);
  AllColumnsLookChanged();
}

void TDBGrid::ApplyColumnLook(int col) {
  const Column& column = *columns_[static_cast<size_t>(col)];
  if (col < model_->columnCount()) {
    setColumnWidth(col, forms::TwipsToPixels(column.Width()));
    setColumnHidden(col, !column.Visible());
  }
}

void TDBGrid::ColumnLookChanged(int col, Column::Change change) {
  if (columns_[static_cast<size_t>(col)]->Button()) UseGridDelegate();
  switch (change) {
    case Column::Change::Heading: model_->HeadersChanged(); return;
    case Column::Change::Cells: viewport()->update(); return;
    case Column::Change::Look: break;
  }
  ApplyColumnLook(col);
  model_->HeadersChanged();
  viewport()->update();
}

void TDBGrid::AllColumnsLookChanged() {
  for (size_t i = 0; i < columns_.size(); ++i) ApplyColumnLook(static_cast<int>(i));
  model_->HeadersChanged();
  viewport()->update();
}

void TDBGrid::SetMarqueeStyle(int style) {
  if (style < dbgDottedCellBorder || style > dbgFloatingEditor) vb::Raise(vb::kErrInvalidPropertyValue);
  marqueeStyle_ = style;
  switch (style) {
    case dbgHighlightRow:
    case dbgHighlightRowRaiseCell: setSelectionBehavior(QAbstractItemView::SelectRows); setSelectionMode(SingleSelection); break;
    case dbgNoMarquee: setSelectionMode(QAbstractItemView::NoSelection); break;
    default: setSelectionBehavior(QAbstractItemView::SelectItems); setSelectionMode(SingleSelection); break;
  }
}

void TDBGrid::SetHeadLines(int lines) {
  if (lines < 0) vb::Raise(vb::kErrInvalidPropertyValue);
  headLines_ = lines;
  // Shown again only when hidden by the grid: a heading not yet placed that is shown is sized to
  // its captions, each measured, a size its placing replaces.
  QHeaderView* heading = horizontalHeader();
  const bool hidden = heading->testAttribute(Qt::WA_WState_ExplicitShowHide) && heading->testAttribute(Qt::WA_WState_Hidden);
  if (hidden == (lines > 0)) heading->setVisible(lines > 0);
  if (lines > 0) horizontalHeader()->setFixedHeight(lines * fontMetrics().height() + 8);
}

double TDBGrid::RowHeight() const { return forms::PixelsToTwips(verticalHeader()->defaultSectionSize()); }

void TDBGrid::SetRowHeight(double twips) {
  if (twips <= 0) vb::Raise(vb::kErrInvalidPropertyValue);
  verticalHeader()->setMinimumSectionSize(1);
  verticalHeader()->setDefaultSectionSize(std::max(1, forms::TwipsToPixels(twips)));
}

void TDBGrid::SetGridBackColor(std::int64_t colour) {
  backColor_ = colour;
  ApplyStyles();
}

void TDBGrid::SetHeadBackColor(std::int64_t colour) {
  headingStyle_.BackColor = colour;
  ApplyStyles();
}

void TDBGrid::SetAlternatingRowStyle(bool value) {
  alternatingRowStyle_ = value;
  ApplyStyles();
}

void TDBGrid::ApplyStyles() {
  QPalette p = palette();
  if (backColor_ != kNoColour) p.setColor(QPalette::Base, forms::VbColor(backColor_));
  if (selectedStyle_.BackColor != kNoColour) {
    const QColor back = forms::VbColor(selectedStyle_.BackColor);
    p.setColor(QPalette::Highlight, back);
    // A chosen highlight without its own text colour keeps the current cell readable.
    if (selectedStyle_.ForeColor == kNoColour) p.setColor(QPalette::HighlightedText, forms::VbColor(forms::ReadableTextOn(back)));
  }
  if (selectedStyle_.ForeColor != kNoColour) p.setColor(QPalette::HighlightedText, forms::VbColor(selectedStyle_.ForeColor));
  setPalette(p);
  if (headingStyle_.BackColor != kNoColour) {
    horizontalHeader()->setStyleSheet(
        QStringLiteral("QHeaderView::section { background-color: %1; }").arg(forms::VbColor(headingStyle_.BackColor).name()));
  }
  model_->HeadersChanged();
  model_->AllChanged();
  viewport()->update();
}

}  // namespace grid
