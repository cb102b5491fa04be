/*
 * Edits rebate rows in a grid bound to the in-memory array rows_. The owner sets DBName, DefSQL,
 * NumColumns, IDColumn and IDColName (through RebatesEditor) before showing the window.
 * Form_Activate loads the query's rows once. Inserts, edits and deletions change only rows_ and
 * the set of deleted keys. Form_Unload then writes everything through SaveRebates, and a refused
 * or failed save cancels the close. The Quantity column holds the texts "True" and "False", which
 * the grid shows as pictures.
 */
#include "settings/windows/frm_Rebates.h"

#include "settings/core/ArrayCells.h"
#include "settings/core/Reporting.h"
#include "settings/core/SettingsSession.h"
#include "settings/core/RebateRows.h"
#include "settings/windows/SetupConventions.h"
#include "settings/windows/krTGCombo.h"

#include "CommonCode/ErrorBox.h"
#include "CommonCode/KRValidation.h"
#include "CommonCode/Messages.h"
#include "CommonCode/krDaoHelpers.h"
#include "CommonCode/krFunctions.h"
#include "CommonCode/krGrid.h"
#include "CommonCode/krTranslation.h"
#include "CommonCode/krWindowHelpers.h"
#include "platform/dao/Dao.h"
#include "platform/dao/DaoErrors.h"
#include "platform/forms/Controls.h"
#include "platform/forms/Geometry.h"
#include "platform/grid/TDBGrid.h"
#include "platform/suite/Pictures.h"
#include "platform/vb/Conversions.h"
#include "platform/vb/VbError.h"

#include <QHeaderView>
#include <QStyle>
#include <QTimer>

#include <algorithm>
#include <vector>

namespace settings {

namespace {

// The Quantity column of the query's rows, held as "True" or "False".
constexpr int kQuantityColumn = 4;

}  // namespace

frm_Rebates::frm_Rebates(SettingsSession& session, QWidget* owner)
    : forms::Form(owner, QStringLiteral("frm_Rebates")), session_(session) {
  SetCaption(QStringLiteral("Rebates"));
  Build();
  Connect();
}

frm_Rebates::~frm_Rebates() = default;

void frm_Rebates::Build() {
  Move(0, 0, 6000, 4200);
  lbl_Prompt = new forms::Label(this, QStringLiteral("lbl_Prompt"));
  lbl_Prompt->Move(120, 60, 5640, 255);
  tgrd_data = new grid::TDBGrid(this, QStringLiteral("tgrd_data"));
  tgrd_data->Move(120, 360, 5640, 2940);
  tgrd_data->SetAllowAddNew(true);
  tgrd_data->SetAllowDelete(false);  // rows go through cmd_delete, after the question
  cmd_Add = new forms::CommandButton(this, QStringLiteral("cmd_Add"));
  cmd_Add->SetCaption(QStringLiteral("&Insert"));
  cmd_Add->Move(120, 3420, 1200, 375);
  cmd_delete = new forms::CommandButton(this, QStringLiteral("cmd_delete"));
  cmd_delete->SetCaption(QStringLiteral("&Delete"));
  cmd_delete->Move(1440, 3420, 1200, 375);
  cmd_Okay = new forms::CommandButton(this, QStringLiteral("cmd_Okay"));
  cmd_Okay->SetCaption(QStringLiteral("&OK"));
  cmd_Okay->Move(4560, 3420, 1200, 375);
  // Escape closes the editor as OK and the close box do (each saves).
  cmd_Okay->SetCancel(true);
}

void frm_Rebates::Connect() {
  using forms::CommandButton;
  connect(cmd_Add, &CommandButton::Click, this, [this] { cmd_Add_Click(); });
  connect(cmd_delete, &CommandButton::Click, this, [this] { cmd_delete_Click(); });
  connect(cmd_Okay, &CommandButton::Click, this, [this] { cmd_Okay_Click(); });
  // A row the grid adds on its own new-row line gets its quantity there.
  connect(tgrd_data, &grid::TDBGrid::AfterInsert, this, [this] { tgrd_data_ClassicAdd(); });
  connect(tgrd_data, &grid::TDBGrid::BeforeColEdit, this,
          [this](int col, int key, bool& cancel) { tgrd_data_BeforeColEdit(col, key, cancel); });
  connect(tgrd_data, &grid::TDBGrid::AfterColEdit, this, [this](int col) { tgrd_data_AfterColEdit(col); });
  connect(tgrd_data, &grid::TDBGrid::BeforeColUpdate, this,
          [this](int col, const vb::Variant& old, bool& cancel) { tgrd_data_BeforeColUpdate(col, old, cancel); });
}

void frm_Rebates::ShowError(const vb::VbError& error, const QString& place) const {
  ShowErrorBox(error.Number(), error.Description(), place, session_.TrueSwitch);
}

// --- life cycle -----------------------------------------------------------------------------------

void frm_Rebates::Form_Load() {
  RunReported(FormPlace("frm_Rebates", "Form_Load"), [&] {
    // Kept as text and handed to the save as the table's country.
    country_ = QString::number(GetCountryCode());
    if (!session_.TrueSwitch) {
      CentreFormOnScreen(this);
    } else {
      CentreForm(this);
    }
    ApplySkin(this);
  });
}

void frm_Rebates::Form_Activate() {
  // Loaded once per opening: a later activation (after a message box or another window) keeps
  // the user's edits.
  if (loaded_) return;
  // Set before loading, so a failed load is never tried again by a later activation.
  loaded_ = true;
  try {
    LoadRows();
  } catch (const vb::VbError& e) {
    // Nothing was loaded, so nothing may be saved: the window closes as it is.
    ShowError(e, FormPlace("frm_Rebates", "Form_Activate"));
    loadFailed_ = true;
    // Posted, so the window closes after Activate has returned rather than from inside it.
    QTimer::singleShot(0, this, [this] { Unload(); });
  }
}

void frm_Rebates::LoadRows() {
  // Emptied first, so a load that fails part way leaves no rows from an earlier load.
  rows_ = grid::XArray();
  // Left open for the save at unload.
  db_ = dao::DBEngine().OpenDatabase(DBName);
  dao::Recordset rs = db_.OpenRecordset(DefSQL, dao::dbOpenSnapshot);
  // With no rows, the columns are taken from NumColumns and the array is ReDim'ed to rows 0..-1,
  // which gives it no rows but its columns.
  int lastColumn = NumColumns;
  int rows = 0;
  if (!rs.EOF_()) {
    rs.MoveLast();
    rows = rs.RecordCount();
    // With rows, the last column comes from the query's own field count.
    lastColumn = rs.Fields().Count() - 1;
    rs.MoveFirst();
  }
  rows_.ReDim(0, rows - 1, 0, lastColumn);
  for (int r = 0; r < rows && !rs.EOF_(); ++r, rs.MoveNext()) {
    for (int c = 0; c <= lastColumn; ++c) {
      try {
        const vb::Variant value = rs.Fields(c).Value();
        // Only a non-null false value gives "False"; Null, like any true value, gives "True". For
        // example, 0 gives "False", and Null or 1 gives "True".
        if (c == kQuantityColumn) {
          rows_.SetValue(
              r, c,
              vb::Variant(!value.IsNull() && !vb::CBool(value) ? QStringLiteral("False") : QStringLiteral("True")));
        } else {
          rows_.SetValue(r, c, value);
        }
      } catch (const vb::VbError&) {
        // a cell that cannot be read stays empty
      }
    }
  }
  rs.Close();
  rowsLoaded_ = rows;
  NameRebateCols(tgrd_data);
  tgrd_data->SetArray(rows_);
  tgrd_data->ReBind();
}

void frm_Rebates::Form_Unload(int& cancel) {
  if (!loadFailed_) {
    try {
      // Writes a pending grid edit into rows_ before the save reads the array.
      tgrd_data->Update();
    } catch (const vb::VbError&) {
      // the pending edit that cannot be written stays out
    }
    // A save that failed keeps the window with the user's rows.
    if (loaded_ && !db_.IsNothing() && !SaveData()) {
      // A non-zero cancel keeps the window open.
      cancel = 1;
      return;
    }
  }
  try {
    // Reached also after a failed load, so the database is closed in every case.
    if (!db_.IsNothing()) db_.Close();
  } catch (const vb::VbError&) {
    // skipped
  }
  db_ = dao::Database();
  rows_ = grid::XArray();
}

void frm_Rebates::cmd_Okay_Click() {
  // Unload runs Form_Unload, which saves the rows.
  RunReported(QStringLiteral("frm_Rebates.cmd_okay_Click"), [&] { Unload(); });
}

// --- columns --------------------------------------------------------------------------------------

void frm_Rebates::NameRebateCols(grid::TDBGrid* grid) {
  RunReported(FormPlace("frm_Rebates", "NameRebateCols"), [&] {
    // Bound first, so the grid has its columns before they are captioned.
    grid->SetArray(rows_);
    grid->ReBind();
    // Seven captions, the last one empty.
    SetGridColumnCaptions(
        grid, {QStringLiteral("RebateID"), QStringLiteral("Rebate"), QStringLiteral("Heading"), QStringLiteral("Rate"),
               QStringLiteral("Quantity"), QStringLiteral("Country"), QString()});
    // The id column is hidden and locked, so the key is never edited.
    grid->Columns(0).SetVisible(false);
    grid->Columns(0).SetLocked(true);
    // Rebate, Heading, Rate and Quantity are editable.
    for (int c = 1; c <= 4; ++c) grid->Columns(c).SetLocked(false);
    // The heading column holds codes but shows names: it reads as text does.
    grid->Columns(2).SetAlignment(grid::dbgLeft);
    grid::Column& quantity = grid->Columns(kQuantityColumn);
    // New rows start with "False".
    quantity.SetDefaultValue(vb::Variant(QStringLiteral("False")));
    // Cleared first, so a second call adds no duplicate items.
    quantity.ValueItems().Clear();
    BooleanValueItems(quantity);
    // Country is hidden and locked; its value comes from the save.
    grid->Columns(5).SetVisible(false);
    grid->Columns(5).SetLocked(true);
    const QString sql =
        QStringLiteral("SELECT DISTINCTROW [Secondary Codes ID], [Cached Name] ") +
        QStringLiteral("FROM [Secondary Codes] ") +
        (GetCodeOrder() ? QStringLiteral("Order by [Secondary Codes ID];") : QStringLiteral("Order by [Cached Name];"));
    // The Heading column's list stores the Secondary Codes ID and shows the Cached Name.
    FillGridCombo(session_, grid, QStringLiteral("Secondary Codes"), QStringLiteral("Heading"),
                  QStringLiteral("Secondary Codes ID"), QStringLiteral("Cached Name"), GetDataFileName(), sql, true, -1,
                  false, false);
    // The rate and the quantity as wide as their texts, the rebate's name as designed (or wider for
    // its texts), the heading taking the rest of the grid; a window too narrow for them grows until
    // they fit.
    FitColumnToText(grid, 3);
    FitColumnToText(grid, kQuantityColumn);
    grid->Columns(1).SetWidth(std::max(1500.0, TextColumnWidth(grid, 1)));
    FillGridColumn(grid, 2);
    // The pixels by which the columns, the frame on each side and a scroll bar exceed the grid's
    // width. For example, columns of 500, a frame of 2, a bar of 17 and a width of 510 give 11.
    const int over = grid->horizontalHeader()->length() + 2 * grid->frameWidth() +
                     grid->style()->pixelMetric(QStyle::PM_ScrollBarExtent) - grid->width();
    if (over > 0) {
      const double more = forms::PixelsToTwips(over);
      // The window moves left by half of its growth, so that it stays centred where it was.
      Move(Left() - more / 2, Top(), Width() + more, Height());
      grid->Move(grid->Left(), grid->Top(), grid->Width() + more, grid->Height());
      lbl_Prompt->Move(lbl_Prompt->Left(), lbl_Prompt->Top(), lbl_Prompt->Width() + more);
      // Only OK moves right with the growth; Insert and Delete keep their places at the left.
      cmd_Okay->Move(cmd_Okay->Left() + more, cmd_Okay->Top());
      // Refilled so that the Heading column takes the new width.
      FillGridColumn(grid, 2);
    }
  });
}

void frm_Rebates::BooleanValueItems(grid::Column& column) {
  RunReported(FormPlace("frm_Rebates", "BooleanValueItems"), [&] { SetBooleanValueItems(column); });
}

// Adds the True and False pictures to the given value items.
void frm_Rebates::AddBooleanPictures(grid::ValueItems& valueItems) {
  RunReported(FormPlace("frm_Rebates", "AddBooleanPictures"), [&] {
    valueItems.Add(grid::ValueItem(vb::Variant(QStringLiteral("True")), suite::ResourcePicture(suite::kPictureTrue)));
    valueItems.Add(grid::ValueItem(vb::Variant(QStringLiteral("False")), suite::ResourcePicture(suite::kPictureFalse)));
  });
}

void frm_Rebates::SetBoolean(grid::TDBGrid* grid, int colIndex, const QString& keptText) {
  RunReported(FormPlace("frm_Rebates", "SetBoolean"), [&] {
    // The grid switches the pictures itself on a click or Space: a switched value stays.
    const vb::Variant value = grid->Columns(colIndex).Value();
    // A value that is already "True" or "False" was switched by the grid itself and is left alone.
    if (value.IsString()) {
      const QString text = value.Get<QString>();
      if (text == QLatin1String("True") || text == QLatin1String("False")) return;
    }
    // Otherwise the cell is toggled, given the text it held before the edit.
    ToggleBooleanCell(grid, static_cast<std::int16_t>(colIndex), keptText);
  });
}

// --- rows -----------------------------------------------------------------------------------------

void frm_Rebates::cmd_Add_Click() {
  RunReported(FormPlace("frm_Rebates", "cmd_Add_Click"), [&] {
    // Writes a pending edit first, so that it stays with its row after the insert.
    tgrd_data->Update();
    const int row = tgrd_data->Row();
    // A null bookmark means the grid stands on its new-row line, not on a row of the array.
    const bool current = !tgrd_data->Bookmark().IsNull();
    int added = 0;
    // An empty array is given one row, and that row 0 is the one added.
    if (rows_.Count(1) == 0) {
      rows_.ReDim(0, 0, 0, NumColumns);
    } else if (current) {
      // Inserted at the current row, which moves that row and those after it down by one.
      rows_.Insert(1, row);
      added = row;
    } else {
      // Appended after the last row.
      added = rows_.UpperBound(1) + 1;
      rows_.Insert(1, added);
    }
    tgrd_data->SetArray(rows_);
    tgrd_data->ReBind();
    // Set after the rebind, then shown by the refresh.
    rows_.SetValue(added, kQuantityColumn, vb::Variant(QStringLiteral("False")));
    tgrd_data->SetRow(added);
    tgrd_data->Refresh();
    tgrd_data->SetFocus();
  });
}

void frm_Rebates::tgrd_data_ClassicAdd() {
  RunReported(FormPlace("frm_Rebates", "tgrd_data_ClassicAdd"), [&] {
    const int last = rows_.UpperBound(1);
    // An empty array has nothing to default.
    if (last < 0) return;
    if (CellText(rows_, last, kQuantityColumn).isEmpty())
      rows_.SetValue(last, kQuantityColumn, vb::Variant(QStringLiteral("False")));
    tgrd_data->Refresh();
  });
}

void frm_Rebates::cmd_delete_Click() {
  if (NumColumns < 1) return;
  try {
    // On the new-row line, the last row becomes the one to delete.
    if (tgrd_data->Bookmark().IsNull() && tgrd_data->RowCount() > 0) tgrd_data->SetRow(tgrd_data->RowCount() - 1);
    if (tgrd_data->Bookmark().IsNull()) return;
    // The bookmark is the row's index in rows_.
    const int row = vb::CLng(tgrd_data->Bookmark());
    const std::vector<vb::Variant> name{vb::Variant(CellText(rows_, row, 1))};
    if (MsgBoxStub(TranslateText(QStringLiteral("Delete |0|?"), name), vbYesNo, GetFirmName(),
                   QStringLiteral("Please Confirm"),
                   TranslateText(QStringLiteral("Delete |1|"), {vb::Variant(), QString()}), kMsgStyleQuestion,
                   session_.TrueSwitch) != vbYes)
      return;
    // Read before the row leaves the array. Only a positive key is kept for the save; any other
    // row is only dropped from the array.
    const std::int32_t key = RebateRowKey(rows_, row, IDColumn);
    // The row leaves the array with an edit of it not yet written; the table loses the record at
    // the save.
    tgrd_data->SetDataChanged(false);
    rows_.Delete(1, row);
    if (key > 0) deletedKeys_.insert(key);
    tgrd_data->SetArray(rows_);
    tgrd_data->ReBind();
  } catch (const vb::VbError&) {
    // skipped, as the delete always was
  }
}

void frm_Rebates::tgrd_data_BeforeColEdit(int ColIndex, int /*KeyAscii*/, bool& /*Cancel*/) {
  RunReported(FormPlace("frm_Rebates", "tgrd_data_BeforeColEdit"), [&] {
    // Keeps the cell's text before the edit for SetBoolean.
    if (ColIndex == kQuantityColumn) quantityText_ = tgrd_data->Columns(ColIndex).Text();
  });
}

void frm_Rebates::tgrd_data_AfterColEdit(int ColIndex) {
  RunReported(FormPlace("frm_Rebates", "tgrd_data_AfterColEdit"), [&] {
    if (ColIndex == kQuantityColumn) SetBoolean(tgrd_data, ColIndex, quantityText_);
  });
}

void frm_Rebates::tgrd_data_BeforeColUpdate(int ColIndex, const vb::Variant& /*OldValue*/, bool& Cancel) {
  RunReported(FormPlace("frm_Rebates", "tgrd_data_BeforeColUpdate"), [&] {
    grid::Column& column = tgrd_data->Columns(ColIndex);
    if (ColIndex == 1) {
      const QString text = column.Text();
      if (text.isEmpty()) {
        // An empty rebate name is refused, and the cell keeps its edit.
        Cancel = true;
      } else if (text.size() > 30) {
        // A longer name is cut to its first 30 characters; 35 characters keep 30.
        column.SetValue(vb::Variant(text.left(30)));
      }
    } else if (ColIndex == 2) {
      // The heading's code must fit a Long, and the rate's text must fit a Single.
      Cancel = IsOutOfRange(column.Value(), kRangeLong, false);
    } else if (ColIndex == 3) {
      Cancel = IsOutOfRange(column.Text(), kRangeSingle, false);
    }
  });
}

// --- the save -------------------------------------------------------------------------------------

bool frm_Rebates::SaveData() {
  // Handed the deleted keys and BeforeRowWrite along with the rows.
  RebatesSaved saved = SaveRebates(db_, RebateTable{DefSQL, IDColName, IDColumn, NumColumns, country_}, rows_,
                                   deletedKeys_, BeforeRowWrite);
  // Told once the save's transaction has ended, in the order of the rows.
  saved.told.Tell(session_);
  if (saved.refused) {
    // The window stays with the user's rows, to put the cell right.
    MsgBoxStub(*saved.refused, vbOKOnly, GetFirmName(), QStringLiteral("Invalid Entry"), QString(),
               kMsgStyleInvalidEntry, session_.TrueSwitch);
    // Refreshed so the grid shows the rows as the save left them.
    tgrd_data->Refresh();
    return false;
  }
  if (saved.failure) {
    ShowError(*saved.failure, FormPlace("frm_Rebates", "SaveData"));
    tgrd_data->Refresh();
    return false;
  }
  return true;
}

namespace {

// frm_Rebates behind the taxation page's editor: made and loaded, its fields set, shown modally.
class RebatesEditor : public TableEditor {
 public:
  // Loaded when made, so Form_Load has run before the setters set the fields that Form_Activate
  // reads at the showing.
  explicit RebatesEditor(SettingsSession& session) : form_(std::make_unique<frm_Rebates>(session)) { form_->Load(); }
  void SetDBName(const QString& value) override { form_->DBName = value; }
  void SetDBTablename(const QString& value) override { form_->DBTablename = value; }
  void SetDefSQL(const QString& value) override { form_->DefSQL = value; }
  void SetNumColumns(std::int32_t value) override { form_->NumColumns = value; }
  void SetIDColumn(std::int32_t value) override { form_->IDColumn = value; }
  void SetIDColName(const QString& value) override { form_->IDColName = value; }
  // Modal: the call returns once the window has closed.
  void ShowModal(QWidget* owner) override { form_->Show(forms::vbModal, owner); }

 private:
  std::unique_ptr<frm_Rebates> form_;
};

}  // namespace

// The caller owns the editor, and the window lives as long as the editor does.
std::unique_ptr<TableEditor> NewRebatesTableEditor(SettingsSession& session) {
  return std::make_unique<RebatesEditor>(session);
}

}  // namespace settings
