#include "CommonCode/krGrid.h"

#include "CommonCode/Messages.h"
#include "CommonCode/krFunctions.h"
#include "platform/dao/DBEngine.h"
#include "platform/dao/DaoErrors.h"
#include "platform/dao/DaoTypes.h"
#include "platform/dao/Recordset.h"
#include "platform/dao/ScopedClose.h"
#include "platform/forms/Colours.h"
#include "platform/forms/Geometry.h"
#include "platform/grid/Fill.h"
#include "platform/profile/Paths.h"
#include "platform/suite/Components.h"
#include "platform/vb/Conversions.h"
#include "platform/vb/Format.h"
#include "platform/vb/IgnoreError.h"
#include "platform/vb/VbError.h"

#include <QHeaderView>
#include <QFontMetrics>
#include <QPainter>
#include <QPixmap>
#include <QScrollBar>
#include <QStyle>

#include <algorithm>
#include <cmath>
#include <exception>

namespace {

// Runs `work`; an exception goes to `onError` as the runtime's error object, called inside the
// catch block so that a reporter can take the error being handled.
template <class Work, class OnError>
void Guarded(Work work, OnError onError) {
  try {
    work();
  } catch (const std::exception& e) {
    onError(vb::ToVbError(e));
  }
}


// ---- sums ----

// Money held exactly plus everything else in double precision.
class ExactSum {
 public:
  void Add(const vb::Variant& cell) {
    // The cells of a column read from a table come first, each by its type without a
    // conversion: money, the gaps (Null is skipped, Empty counts as nothing), numbers.
    if (cell.Holds<vb::Currency>()) [[likely]] {
      AddMoney(cell.Get<vb::Currency>());
      return;
    }
    if (cell.IsNullOrEmpty()) return;
    if (cell.Holds<double>()) {
      AddNumber(cell.Get<double>());
      return;
    }
    if (cell.Holds<float>()) {
      AddNumber(cell.Get<float>());
      return;
    }
    if (!vb::IsNumeric(cell)) return;
    AddNumber(vb::CDbl(cell));
  }
  double Total() const { return money_.ToDouble() + other_; }

 private:
  void AddMoney(vb::Currency amount) {
    std::int64_t total;
    if (__builtin_add_overflow(money_.raw, amount.raw, &total)) [[unlikely]]
      money_ += amount;  // beyond the currency range: raises 6, as the checked sum does
    else
      money_.raw = total;
  }
  void AddNumber(double value) {
    if (std::fabs(value) < 9e14) {
      // An amount of at most four decimals (whole numbers, money texts) is exactly a Currency.
      const vb::Currency asMoney = vb::Currency::FromDouble(value);
      if (asMoney.ToDouble() == value) {
        AddMoney(asMoney);
        return;
      }
    }
    other_ += value;
  }

  vb::Currency money_;
  double other_ = 0;
};

// Whether a key cell holds that number (Null and texts that are no number never do).
bool KeyMatches(const vb::Variant& cell, std::int32_t key) {
  if (cell.IsNull() || !vb::IsNumeric(cell)) return false;
  return vb::CDbl(cell) == static_cast<double>(key);
}

// ---- fillgridarray ----

// The cell a field's value becomes: money in the regional currency form, Single and any other
// numeric value (a number held in a text field too) as "Fixed" text, the rest as it is.
vb::Variant GridCell(const dao::Field& field, const vb::Variant& value) {
  if (value.IsNull()) return value;
  switch (field.Type()) {
    case dao::dbCurrency: return vb::Format(value, QStringLiteral("Currency"));
    case dao::dbSingle: return vb::Format(value, QStringLiteral("Fixed"));
    case dao::dbLong: return value;
    default: return vb::IsNumeric(value) ? vb::Variant(vb::Format(value, QStringLiteral("Fixed"))) : value;
  }
}

// Formatted numbers right, everything else left; a column of another type takes the alignment
// of its last row's cell.
int GridAlignment(int fieldType, const vb::Variant& lastCell) {
  switch (fieldType) {
    case dao::dbCurrency:
    case dao::dbSingle: return grid::dbgRight;
    case dao::dbLong: return grid::dbgLeft;
    default: return !lastCell.IsNull() && !lastCell.IsEmpty() && vb::IsNumeric(lastCell) ? grid::dbgRight : grid::dbgLeft;
  }
}

void SetEditing(grid::TDBGrid* grid, bool editable) {
  grid->SetAllowUpdate(editable);
  grid->SetAllowAddNew(editable);
  grid->SetAllowDelete(editable);
}

// ---- FormatGrid ----

// The heading's marker when the program has no Selected.bmp: a small triangle pointing right.
QPixmap DrawnSelectedMarker() {
  QPixmap marker(9, 9);
  marker.fill(Qt::transparent);
  QPainter painter(&marker);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(Qt::NoPen);
  painter.setBrush(QColor(0, 0, 0));
  painter.drawPolygon(QPolygonF({QPointF(2, 1), QPointF(7, 4.5), QPointF(2, 8)}));
  return marker;
}

QPixmap SelectedPicture() {
  const QString path =
      profile::ResolveCase(profile::JoinPath(GetProgramDirectory(), QStringLiteral("Resources/Selected.bmp")));
  QPixmap picture;
  if (!profile::IsOrdinaryFile(path) || !picture.load(path)) picture = DrawnSelectedMarker();
  return picture;
}

std::int64_t LoadedColourValue(const QString& key) {
  LoadColour(key);
  const LoadedColourParts& parts = LoadedColour();
  return forms::RGB(parts.red, parts.green, parts.blue);
}

// The runtime's own message box: the text and an OK button, nothing else.
void PlainMessage(const QString& text) {
  if (std::unique_ptr<suite::MessageBoxComponent> box = suite::CreateMessageBox()) {
    box->Show(text, vbOKOnly, QString(), QString(), QString(), 0, 0, false);
  }
}

}  // namespace

std::int64_t EditableGridBackColor() { return forms::RGB(255, 255, 192); }
std::int64_t ReadOnlyGridBackColor() { return forms::RGB(255, 255, 224); }

std::int32_t GridColumnWidth(std::int32_t gridWidth, std::int32_t n, std::int32_t h) {
  if (n == h) vb::Raise(vb::kErrDivisionByZero);
  return vb::CLng(vb::Variant(static_cast<double>(gridWidth - 500) / static_cast<double>(n - h)));
}

void fillgridarray(dao::Database& db, const QString& sql, grid::XArray& array, grid::TDBGrid* grid,
                   std::int32_t& gridWidth, bool editable, std::int32_t n, std::int32_t h) {
  dao::Recordset rs;
  dao::ScopedClose closing(rs);
  Guarded(
      [&] {
        if (grid == nullptr) vb::Raise(vb::kErrObjectVariableNotSet);
        gridWidth = grid->Width();
        const std::int32_t columnWidth = GridColumnWidth(gridWidth, n, h);

        rs = db.OpenRecordset(sql, dao::dbOpenSnapshot);
        const int rows = grid::FillXArray(array, rs, n, 1, GridCell);

        grid::Columns columns = grid->Columns();
        while (columns.Count() < n) columns.Add(columns.Count());
        for (int c = 0; c < n; ++c) {
          grid::Column& column = columns.Item(c);
          column.SetVisible(true);
          column.SetWidth(columnWidth);
          column.ValueItems().SetPresentation(grid::dbgNormal);
          if (rows > 0) column.SetAlignment(GridAlignment(rs.Fields(c).Type(), array.Value(rows - 1, c)));
        }

        grid->SetArray(array);
        grid->ReBind();

        for (int c = n; c < columns.Count(); ++c) columns.Item(c).SetVisible(false);
        for (int c = 0; c < h; ++c) columns.Item(c).SetVisible(false);

        SetEditing(grid, editable);
        grid->SetGridBackColor(editable ? EditableGridBackColor() : ReadOnlyGridBackColor());
      },
      [](const vb::VbError& e) { ReportError(e, QStringLiteral("fillgridarray")); });
}

void FitTextColumn(grid::TDBGrid* grid, std::int32_t column) {
  grid::Columns columns = grid->Columns();
  if (column < 0 || column >= columns.Count() || !columns.Item(column).Visible()) return;
  const double want = TextColumnWidth(grid, column) - columns.Item(column).Width();
  if (want <= 0) return;
  std::vector<std::pair<int, double>> spares;  // column, width it can give
  double spare = 0;
  for (int c = 0; c < columns.Count(); ++c) {
    if (c == column || !columns.Item(c).Visible()) continue;
    const double give = columns.Item(c).Width() - TextColumnWidth(grid, c);
    if (give > 0) {
      spares.emplace_back(c, give);
      spare += give;
    }
  }
  if (spare <= 0) return;
  const double take = std::min(want, spare);
  double taken = 0;
  for (const auto& [c, give] : spares) {
    const double part = std::floor(give * take / spare);
    columns.Item(c).SetWidth(columns.Item(c).Width() - part);
    taken += part;
  }
  columns.Item(column).SetWidth(columns.Item(column).Width() + taken);
}

std::vector<double> SumXArrayColumns(const grid::XArray& array, std::int32_t firstColumn, std::int32_t lastColumn) {
  const int count = std::max(0, lastColumn - firstColumn + 1);
  std::vector<ExactSum> sums(static_cast<size_t>(count));
  const int last = array.UpperBound(1);
  if (last >= 0 && count > 0) {
    // Row after row, the row's cells side by side: the array is read once, not once a column.
    const vb::Variant* row = array.ColumnCells(0, firstColumn);
    array.ColumnCells(0, lastColumn);  // raises 9 for a last column outside the bounds
    const std::ptrdiff_t width = array.Count(2);
    for (int r = 0; r <= last; ++r, row += width)
      for (int c = 0; c < count; ++c) sums[static_cast<size_t>(c)].Add(row[c]);
  }
  std::vector<double> totals;
  totals.reserve(sums.size());
  for (const ExactSum& sum : sums) totals.push_back(sum.Total());
  return totals;
}

double SumXArrayColumn(const grid::XArray& array, std::int32_t column) {
  return SumXArrayColumns(array, column, column).front();
}

double SumXArrayColumnWhere(const grid::XArray& array, std::int32_t sumColumn, std::int32_t keyColumn,
                            std::int32_t key) {
  ExactSum sum;
  const int last = array.UpperBound(1);
  for (int row = 0; row <= last; ++row) {
    if (KeyMatches(array.Value(row, keyColumn), key)) sum.Add(array.Value(row, sumColumn));
  }
  return sum.Total();
}

void FillGridCombo(grid::TDBGrid* grid, const QString& tableName, const QString& column, const QString& valueField,
                   const QString& displayField, const QString& databasePath, const QString& sql, bool validate,
                   std::int16_t maxRows, bool unsorted, const QString& extraField, bool cycleOnClick, bool blankItem,
                   const QString& noRowsItem, bool launchFlag) {
  (void)extraField;
  dao::Database db;
  dao::Recordset rs;
  dao::ScopedClose closing(rs, db);
  Guarded(
      [&] {
        if (grid == nullptr) vb::Raise(vb::kErrObjectVariableNotSet);
        grid::ValueItems& items = grid->Columns(column).ValueItems();
        db = dao::DBEngine().OpenDatabase(databasePath);
        rs = db.OpenRecordset(sql, dao::dbOpenDynaset);

        items.Clear();
        items.SetPresentation(unsorted ? grid::dbgComboBox : grid::dbgSortedComboBox);
        items.SetValidate(validate);
        items.SetCycleOnClick(cycleOnClick);
        if (maxRows > 0) items.SetMaxComboItems(maxRows);
        items.SetTranslate(!valueField.isEmpty());
        if (blankItem) items.Add(grid::ValueItem(QString()));
        if (rs.EOF_()) {
          if (!blankItem || !noRowsItem.isEmpty()) items.Add(grid::ValueItem(noRowsItem));
        } else {
          for (; !rs.EOF_(); rs.MoveNext()) {
            const vb::Variant display = rs.Fields(displayField).Value();
            if (valueField.isEmpty()) {
              if (!display.IsNull()) items.Add(grid::ValueItem(display));
            } else {
              const vb::Variant value = rs.Fields(valueField).Value();
              if (!value.IsNull() && !display.IsNull()) items.Add(grid::ValueItem(value, vb::CStr(display)));
            }
          }
        }
        grid->Refresh();
      },
      [&](const vb::VbError& e) {
        const QString names = valueField + QStringLiteral(", ") + displayField;
        const QString prompt =
            e.Number() == dao::kErrInputTableNotFound
                ? QStringLiteral("Database out of date, problem reading ") + tableName + QStringLiteral(", ") + names
                : e.Description() + QStringLiteral(" ") + QString::number(e.Number()) + QStringLiteral(" - ") + column +
                      QStringLiteral(", ") + names;
        MsgBoxStub(prompt, vbOKOnly, GetFirmName(), QStringLiteral("An Error has Occurred"), QString(),
                   kMsgStyleInformation, launchFlag);
      });
}

void FillGridComboFromTable(grid::TDBGrid* grid, const QString& table, const QString& column,
                            const QString& valueField, const QString& displayField, const QString& databasePath,
                            bool validate, std::int16_t maxRows, bool unsorted, bool cycleOnClick,
                            const QString& noRowsItem, bool launchFlag) {
  const QString sql = QStringLiteral("SELECT DISTINCTROW [") + table + QStringLiteral("].* From [") + table +
                      QStringLiteral("] ORDER BY [") + table + QStringLiteral("].[") + displayField +
                      QStringLiteral("];");
  FillGridCombo(grid, table, column, valueField, displayField, databasePath, sql, validate, maxRows, unsorted,
                QString(), cycleOnClick, false, noRowsItem, launchFlag);
}

void SetGridColumnValues(grid::TDBGrid* grid, const std::vector<vb::Variant>& captions) {
  if (grid == nullptr) return;
  // A caption for a column the grid does not have, or one that is no text, ends the captions.
  vb::TryIgnoring(vb::IgnoredErrors::AnyRuntimeError(), [&] {
    for (int i = 0; i + 1 < static_cast<int>(captions.size()); ++i) {
      if (captions[i].IsNull()) continue;
      grid->Columns(i).SetCaption(vb::CStr(captions[i]));
    }
  });
}

void SetGridColumnCaptions(grid::TDBGrid* grid, const std::vector<vb::Variant>& captions) {
  SetGridColumnValues(grid, captions);
}

void FormatGrid(grid::TDBGrid* grid, bool editable) {
  Guarded(
      [&] {
        if (grid == nullptr) vb::Raise(vb::kErrObjectVariableNotSet);
        if (!editable) SetEditing(grid, false);
        grid->HeadingStyle().ForegroundPicture = SelectedPicture();

        const std::int64_t heading = LoadedColourValue(QStringLiteral("GridHeader"));
        grid->HeadingStyle().BackColor = heading;
        grid->SetHeadBackColor(heading);
        grid->SelectedStyle().BackColor = LoadedColourValue(QStringLiteral("GridSelectedRow"));
        grid->EvenRowStyle().BackColor = LoadedColourValue(QStringLiteral("GridEvenRow"));
        grid->OddRowStyle().BackColor = LoadedColourValue(QStringLiteral("GridOddRow"));
        grid->ApplyStyles();
      },
      [](const vb::VbError& e) { PlainMessage(e.Description()); });
}

double TextColumnWidth(grid::TDBGrid* grid, int col) {
  const grid::Column& column = grid->Columns(col);
  QHeaderView* header = grid->horizontalHeader();
  // The heading's margins on both sides and the cells' focus frame, as the style draws them.
  const int headMargin = 2 * header->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, header) + 4;
  const int cellMargin = 2 * (grid->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, grid) + 1) + 4;
  int pixels = header->fontMetrics().horizontalAdvance(column.Caption()) + headMargin;
  const QFontMetrics cells = grid->fontMetrics();
  // A list column's entries may be chosen later, and its button takes room beside the text.
  const grid::ValueItems& items = column.ValueItems();
  const int cellRoom = cellMargin + (items.Presentation() == grid::dbgNormal ? 0 : cells.height());
  for (int row = 0; row < grid->RowCount(); ++row)
    pixels = std::max(pixels, cells.horizontalAdvance(grid->CellText(row, col)) + cellRoom);
  for (int i = 0; i < items.Count(); ++i) pixels = std::max(pixels, cells.horizontalAdvance(items.Item(i).Shown()) + cellRoom);
  return forms::PixelsToTwips(pixels);
}

void FitColumnToText(grid::TDBGrid* grid, int col) { grid->Columns(col).SetWidth(TextColumnWidth(grid, col)); }

void FillGridColumn(grid::TDBGrid* grid, int col) {
  // The scroll bar's room is kept whether it shows or not, so that rows added later leave the
  // columns where they are.
  int free = grid->width() - 2 * grid->frameWidth() - grid->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr,
                                                                                  grid->verticalScrollBar());
  if (grid->verticalHeader()->isVisible()) free -= grid->verticalHeader()->width();
  for (int i = 0; i < grid->Columns().Count(); ++i) {
    const grid::Column& other = grid->Columns(i);
    if (i != col && other.Visible()) free -= forms::TwipsToPixels(other.Width());
  }
  grid->Columns(col).SetWidth(std::max(TextColumnWidth(grid, col), static_cast<double>(forms::PixelsToTwips(free))));
}

void FitGridColumns(grid::TDBGrid* grid, int fillColumn) {
  for (int i = 0; i < grid->Columns().Count(); ++i)
    if (i != fillColumn && grid->Columns(i).Visible()) FitColumnToText(grid, i);
  if (fillColumn >= 0) FillGridColumn(grid, fillColumn);
}
