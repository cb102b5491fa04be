/*
 * Shows one table's rows as a modal grid sheet built from the column definitions in its
 * SheetOptions, bound to a hidden data control. The constructor builds the widgets, opens the rows
 * and then wires the grid's events; Run blocks until CloseSheet ends the dialog. Cell edits are
 * checked against each column's type and length before the grid accepts them. Row write and delete
 * failures reach the user through a message action this sheet installs and later restores. When a
 * yes/no column is marked single-choice, ticking it in one row clears the tick in every other row
 * after the write.
 */
#include "platform/editors/internal/GridSheet.h"

#include "platform/dao/Dao.h"
#include "platform/forms/DataControl.h"
#include "platform/forms/Geometry.h"
#include "platform/grid/TDBGrid.h"
#include "platform/suite/Components.h"
#include "platform/suite/Pictures.h"
#include "platform/vb/Conversions.h"
#include "platform/vb/VbError.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <cfloat>
#include <cmath>

namespace editors {

namespace {

// The message box's style for a refusal.
constexpr int kStyleExclamation = 6;
// Used for every box that is not a plain OK.
constexpr int kStyleQuestion = 9;

QString Bracketed(const QString& name) { return QLatin1Char('[') + name + QLatin1Char(']'); }

}  // namespace

GridSheet::GridSheet(const SheetOptions& options, QWidget* parent) : QDialog(parent), options_(options) {
  setObjectName(QStringLiteral("frm_GridSheet"));
  setWindowTitle(options_.Caption);
  setModal(true);
  Build();
  // Opening the rows is the last step: a query the database refuses raises before any window.
  data_->SetDatabaseName(options_.DatabasePath);
  data_->SetRecordSource(options_.Sql);
  data_->SetRecordsetType(forms::vbRSTypeDynaset);
  data_->Refresh();
  Connect();
  // A row the database refuses is told in the sheet's own box, naming the row; the sheets nest,
  // and each puts back what it found.
  previousMessage_ = forms::DataControl::SetMessageAction([this](const QString& text) { ShowRowError(text); });
}

// Puts back the action found at construction, so with nested sheets the outer sheet's box is used
// again once the inner one is gone.
GridSheet::~GridSheet() { forms::DataControl::SetMessageAction(previousMessage_); }

void GridSheet::Build() {
  auto* layout = new QVBoxLayout(this);
  prompt_ = new QLabel(options_.Prompt, this);
  prompt_->setObjectName(QStringLiteral("lbl_Prompt"));
  prompt_->setWordWrap(true);
  prompt_->setVisible(!options_.Prompt.isEmpty());
  layout->addWidget(prompt_);

  data_ = new forms::DataControl(this, QStringLiteral("dat_Sheet"));
  data_->SetVisible(false);
  grid_ = new grid::TDBGrid(this, QStringLiteral("tgrd_Sheet"));
  // A HeadLines value of 0 or less still gives one heading line.
  grid_->SetHeadLines(options_.HeadLines > 0 ? options_.HeadLines : 1);
  double width = 0;
  int startColumn = -1;
  for (int i = 0; i < static_cast<int>(options_.Columns.size()); ++i) {
    const ColumnDefinition& line = options_.Columns[static_cast<std::size_t>(i)];
    grid::Column& column = grid_->Columns().Add(i);
    column.SetCaption(line.Caption);
    column.SetDataField(line.Field);
    // A width of 0 or a parent line hides the column and locks it, so the user can neither see nor
    // edit it.
    const bool shown = line.Width > 0 && line.Type != kColumnParent;
    if (!shown) {
      column.SetVisible(false);
      column.SetLocked(true);
      // On a parent line the width item holds the parent's key, which every new row takes as this
      // column's default.
      if (line.Type == kColumnParent) column.SetDefaultValue(vb::Variant(line.Width));
      // The first hidden text column with length 0 becomes the row key that ClearOtherTicks
      // matches rows by.
      if (keyColumn_ < 0 && line.Type == kColumnText && line.Length == 0) keyColumn_ = i;
      continue;
    }
    // At least as wide as its caption, so every heading reads whole.
    const double captionWidth = forms::PixelsToTwips(grid_->fontMetrics().horizontalAdvance(line.Caption) + 16);
    column.SetWidth(std::max(static_cast<double>(line.Width), captionWidth));
    width += column.Width();
    if (line.Type == kColumnCurrency) column.SetNumberFormat(QStringLiteral("Currency"));
    if (line.Type == kColumnYesNo) {
      grid::ValueItems& items = column.ValueItems();
      items.SetTranslate(true);
      items.SetCycleOnClick(options_.Editable);
      items.Add(grid::ValueItem(vb::Variant(true), suite::ResourcePicture(suite::kPictureTrue)));
      items.Add(grid::ValueItem(vb::Variant(false), suite::ResourcePicture(suite::kPictureFalse)));
      // Only the first yes/no column whose first option is true becomes the radio column, and only
      // when RadioField is set.
      if (options_.RadioField && !line.Options.empty() && line.Options[0] && radioColumn_ < 0) radioColumn_ = i;
    }
    // The first column flagged 1 gets the cursor; later flags are ignored.
    if (line.Flag == 1 && startColumn < 0) startColumn = i;
  }
  grid_->SetAllowUpdate(options_.Editable);
  grid_->SetAllowAddNew(options_.Editable);
  // Deleting needs both an editable sheet and NoDelete off.
  grid_->SetAllowDelete(options_.Editable && !options_.NoDelete);
  grid_->SetDataSource(data_);
  if (startColumn >= 0) grid_->SetCol(startColumn);
  layout->addWidget(grid_, 1);

  auto* buttons = new QHBoxLayout;
  delete_ = new QPushButton(QStringLiteral("&Delete"), this);
  delete_->setObjectName(QStringLiteral("cmd_Delete"));
  // Shown only when deletion is allowed.
  delete_->setVisible(grid_->AllowDelete());
  close_ = new QPushButton(QStringLiteral("&Close"), this);
  close_->setObjectName(QStringLiteral("cmd_Close"));
  // Enter belongs to the grid's cells, never to a button.
  delete_->setAutoDefault(false);
  close_->setAutoDefault(false);
  buttons->addWidget(delete_);
  buttons->addStretch(1);
  buttons->addWidget(close_);
  layout->addLayout(buttons);
  // Room for every shown column and the row selectors, within the screen's usual width.
  const int wide = forms::TwipsToPixels(width) + 80;
  resize(std::clamp(wide, 360, 1000), 420);
}

void GridSheet::Connect() {
  connect(close_, &QPushButton::clicked, this, [this] { CloseSheet(); });
  connect(delete_, &QPushButton::clicked, this, [this] { DeleteRow(); });
  connect(grid_, &grid::TDBGrid::BeforeColUpdate, this,
          [this](int col, const vb::Variant&, bool& cancel) { CheckCell(col, cancel); });
  connect(grid_, &grid::TDBGrid::BeforeDelete, this, [this](bool& cancel) {
    // Row() counts from 0, so the prompt shows the row number from 1.
    const int row = grid_->Row() + 1;
    cancel = Ask(QStringLiteral("Delete row %1?").arg(row), suite::kButtonsYesNo, QStringLiteral("Please Confirm")) !=
             suite::kAnswerYes;
  });
  // Only the data error's code is kept; ShowRowError reads it to choose between the store and
  // delete wording.
  connect(grid_, &grid::TDBGrid::Error, this, [this](int dataError, int&) { lastError_ = dataError; });
  connect(grid_, &grid::TDBGrid::AfterColUpdate, this, [this](int col) {
    // ticked_ is set only when the radio column is set to true, so unticking a row clears nothing
    // elsewhere.
    if (col == radioColumn_ && vb::CBool(grid_->Columns(col).Value())) ticked_ = true;
  });
  // The key of the row being written (Null for a new one): the user may be moving to another.
  connect(grid_, &grid::TDBGrid::BeforeUpdate, this, [this](bool&) {
    if (keyColumn_ >= 0) writtenKey_ = grid_->Columns(keyColumn_).Value();
  });
  connect(grid_, &grid::TDBGrid::AfterUpdate, this, [this] {
    if (!ticked_) return;
    ticked_ = false;
    // The other rows' ticks go once this row is stored; the grid reads the rows again after
    // its write has finished.
    const vb::Variant key = writtenKey_;
    // A zero timer defers the UPDATE and Refresh until the grid's write has returned. The key is
    // copied now because writtenKey_ can change before the timer fires.
    QTimer::singleShot(0, this, [this, key] { ClearOtherTicks(key); });
  });
}

void GridSheet::Run() { exec(); }

int GridSheet::Ask(const QString& prompt, int buttons, const QString& heading) const {
  std::unique_ptr<suite::MessageBoxComponent> box = suite::CreateMessageBox();
  // With no message box component, DismissAnswer supplies the answer, so the sheet still proceeds
  // without one.
  if (!box) return suite::DismissAnswer(buttons);
  return box->Show(prompt, buttons, options_.Caption, heading, QString(),
                   buttons == suite::kButtonsOk ? kStyleExclamation : kStyleQuestion, 0, false);
}

void GridSheet::ShowRowError(const QString& description) {
  const int row = grid_->Row() + 1;
  // Any code other than the row-write one, including 0, gives the delete wording; the code is
  // cleared afterwards so it does not affect the next message.
  const QString prompt = lastError_ == grid::kDataErrorRowWrite
                             ? QStringLiteral("Row %1 could not be stored: %2").arg(row).arg(description)
                             : QStringLiteral("Row %1 could not be deleted: %2").arg(row).arg(description);
  lastError_ = 0;
  Ask(prompt, suite::kButtonsOk, QStringLiteral("Action Required"));
}

void GridSheet::CheckCell(int col, bool& cancel) {
  const ColumnDefinition& line = options_.Columns.at(static_cast<std::size_t>(col));
  const vb::Variant value = grid_->Columns(col).Value();
  // An empty or Null cell is never refused, whatever the column type.
  if (value.IsNullOrEmpty()) return;
  QString refusal;
  if (line.Type == kColumnText) {
    const QString text = vb::CStr(value);
    if (line.Length > 0 && text.size() > line.Length)
      refusal = QStringLiteral("%1 takes at most %2 characters.").arg(line.Caption).arg(line.Length);
  } else if (line.Type == kColumnSingle || line.Type == kColumnCurrency) {
    // A number column left as blank text passes, like an empty cell.
    if (value.IsString() && vb::CStr(value).trimmed().isEmpty()) return;
    if (!vb::IsNumeric(value)) {
      refusal = QStringLiteral("%1 takes a number, not \"%2\".").arg(line.Caption, vb::CStr(value));
    } else if (line.Type == kColumnSingle && std::abs(vb::CDbl(value)) > FLT_MAX) {
      refusal = QStringLiteral("%1 is too large.").arg(line.Caption);
    }
  }
  if (refusal.isEmpty()) return;
  cancel = true;
  Ask(refusal, suite::kButtonsOk, QStringLiteral("Invalid Entry"));
}

void GridSheet::ClearOtherTicks(const vb::Variant& writtenKey) {
  // Without both a radio and a key column there is nothing to match rows by.
  if (radioColumn_ < 0 || keyColumn_ < 0) return;
  const QString field = Bracketed(options_.Columns[static_cast<std::size_t>(radioColumn_)].Field);
  const QString key = Bracketed(options_.Columns[static_cast<std::size_t>(keyColumn_)].Field);
  dao::Database db = data_->Database();
  const QString table = Bracketed(options_.Table);
  // The row just stored, or the newest for a row that had no key yet.
  vb::Variant id = writtenKey;
  // A row that had no key when written is taken to be the one with the largest key; an empty table
  // gives Null, and the method returns.
  if (id.IsNullOrEmpty()) {
    dao::Recordset newest =
        db.OpenRecordset(QStringLiteral("SELECT Max(%1) FROM %2").arg(key, table), dao::dbOpenSnapshot);
    id = newest.Fields(0).Value();
    newest.Close();
  }
  if (id.IsNull()) return;
  const QString digits = QString::number(vb::CLng(id));
  // With key field ID, radio field Default, table T and key 7, this runs UPDATE [T] SET [Default]
  // = False WHERE [Default] = True AND [ID] <> 7, clearing every other tick in one statement.
  db.Execute(QStringLiteral("UPDATE %1 SET %2 = False WHERE %2 = True AND %3 <> %4").arg(table, field, key, digits),
             dao::dbFailOnError);
  // The rows read again, the cursor where the user left it.
  const vb::Variant at = grid_->Columns(keyColumn_).Value();
  const int col = grid_->Col();
  data_->Refresh();
  if (!at.IsNull() && !at.IsEmpty())
    data_->Recordset().FindFirst(key + QStringLiteral(" = ") + QString::number(vb::CLng(at)));
  grid_->SetCol(col);
}

void GridSheet::DeleteRow() {
  if (!grid_->AllowDelete()) return;
  if (grid_->Bookmark().IsNull()) return;  // the new-row line or no row
  try {
    grid_->Delete();
  } catch (const vb::VbError& e) {
    // The raised description goes through ShowRowError, whose wording follows lastError_ as the
    // grid's Error event left it.
    ShowRowError(e.Description());
  }
}

bool GridSheet::CloseSheet() {
  // Once closing has begun, later calls from reject or closeEvent return at once instead of
  // running the checks again.
  if (closing_) return true;
  try {
    // Ending the cell edit runs BeforeColUpdate, where CheckCell may cancel it and leave the edit
    // active.
    if (grid_->EditActive()) grid_->SetEditActive(false);
    if (grid_->EditActive()) return false;  // the cell's value was refused: it stays for correction
    // A changed row is written now; a write that raises lands in the catch below.
    if (grid_->DataChanged()) grid_->Update();
  } catch (const vb::VbError& e) {
    const int answer = Ask(QStringLiteral("Row %1 could not be stored: %2\r\nDrop the changes of this row and close?")
                               .arg(grid_->Row() + 1)
                               .arg(e.Description()),
                           suite::kButtonsYesNo, QStringLiteral("Please Confirm"));
    if (answer != suite::kAnswerYes) return false;
    // Answering yes discards the row's changes so the close goes ahead.
    grid_->SetDataChanged(false);
  }
  // Set before the data is closed, so every CloseSheet call from here on returns true at once.
  closing_ = true;
  try {
    data_->Close();
  } catch (const vb::VbError&) {
    // the rows are written; closing the recordset is passed over
  }
  done(QDialog::Accepted);
  return true;
}

// Escape reaches reject; routing it through CloseSheet keeps the pending-row handling, and the
// dialog ends as Accepted.
void GridSheet::reject() { CloseSheet(); }

void GridSheet::closeEvent(QCloseEvent* event) {
  // A close the checks refused is ignored, so the window stays open for correction.
  if (closing_ || CloseSheet()) {
    event->accept();
  } else {
    event->ignore();
  }
}

}  // namespace editors
