/*
 * Builds the GST page's rates grid, types grid and add button on frame 9, and routes both GST
 * frames' list and grid events to the session's GST code. Each handler runs under RunReported, so
 * its errors are reported against the window. The page is a QObject child of the window named
 * "GSTPage", and GSTPageOf finds it again by that name. The set-up of frames 3 and 9 reaches the
 * controls only through that lookup. The rates grid's rows come from the hidden data control and
 * are written back on Validate.
 */
#include "settings/windows/GSTPage.h"

#include "settings/core/Reporting.h"
#include "settings/core/SettingsSession.h"
#include "settings/windows/bas_Deductions.h"
#include "settings/windows/bas_GSTsettings.h"
#include "settings/windows/bas_SETUP.h"
#include "settings/windows/frm_setup.h"
#include "settings/windows/krTGCombo.h"

#include "CommonCode/KRValidation.h"
#include "CommonCode/Messages.h"
#include "CommonCode/krFunctions.h"
#include "platform/dao/Dao.h"
#include "platform/forms/Controls.h"
#include "platform/forms/DataControl.h"
#include "platform/forms/Lists.h"
#include "platform/grid/TDBGrid.h"
#include "platform/vb/Conversions.h"
#include "platform/vb/VbError.h"

namespace settings {

namespace {

// Column indices of the types grid. The name column is length-checked, the Expense column is
// toggled after an edit, and the Expense and Hidden columns escape the integer range check.
constexpr int kNameColumn = 1;
constexpr int kExpenseColumn = 4;
constexpr int kHiddenColumn = 6;

}  // namespace

// The object name must stay "GSTPage" because GSTPageOf searches the window's direct children by
// it. Connect comes after Build because it wires signals of the controls Build creates.
GSTPage::GSTPage(frm_setup& frm, forms::Frame& frame) : QObject(&frm), frm_(frm) {
  setObjectName(QStringLiteral("GSTPage"));
  Build(frame);
  Connect();
}

GSTPage& GSTPageOf(frm_setup& frm) {
  auto* page = frm.findChild<GSTPage*>(QStringLiteral("GSTPage"), Qt::FindDirectChildrenOnly);
  if (page == nullptr) vb::Raise(vb::kErrObjectVariableNotSet);
  return *page;
}

void GSTPage::Build(forms::Frame& frame) {
  // The rates beside the boxes, the types below them; the tax entities' button takes the place of
  // the registration number, which this frame keeps in the entities.
  frm_.C().cmdPartners->Move(2760, 330, 1800, 375);
  // This control is never shown; it feeds the rates grid its rows.
  dat_GSTRates = new forms::DataControl(&frame, QStringLiteral("dat_GSTRates"));
  dat_GSTRates->Move(5520, 2460, 2400, 330);
  dat_GSTRates->SetVisible(false);
  tgrd_GSTRates = new grid::TDBGrid(&frame, QStringLiteral("tgrd_GSTRates"));
  tgrd_GSTRates->Move(5520, 810, 3570, 1980);
  // Each row gives one column's caption, data field and number format. Row 0 is the rate's number
  // and row 1 its percentage.
  const char* const rateFields[2][3] = {{"Rate", "TaxRateNumber", "General Number"}, {"Percent", "Rate %", "Fixed"}};
  for (int i = 0; i < 2; ++i) {
    grid::Column& column = tgrd_GSTRates->Columns().Add(i);
    column.SetCaption(QString::fromLatin1(rateFields[i][0]));
    column.SetDataField(QString::fromLatin1(rateFields[i][1]));
    column.SetNumberFormat(QString::fromLatin1(rateFields[i][2]));
    column.SetWidth(1500);
  }
  tgrd_GSTRates->SetAllowAddNew(false);
  tgrd_GSTRates->SetAllowDelete(false);
  tgrd_GSTRates->SetDataSource(dat_GSTRates);

  // This grid is not bound here; the page's set-up fills it.
  tgrd_GSTTypes = new grid::TDBGrid(&frame, QStringLiteral("tgrd_GSTTypes"));
  tgrd_GSTTypes->Move(240, 3060, 8850, 3000);
  tgrd_GSTTypes->SetAllowAddNew(false);
  tgrd_GSTTypes->SetAllowDelete(false);
  cmd_AddGSTType = new forms::CommandButton(&frame, QStringLiteral("cmd_AddGSTType"));
  cmd_AddGSTType->SetCaption(QStringLiteral("&Add GST Type"));
  cmd_AddGSTType->Move(7290, 6180, 1800, 375);
  cmd_AddGSTType->SetVisible(false);
}

void GSTPage::Connect() {
  connect(cmd_AddGSTType, &forms::CommandButton::Click, this, [this] { cmd_AddGSTType_Click(); });
  // Each return-period list captures its own control-array index, so lst_GST_Click knows which
  // list was clicked.
  for (forms::ListBox* list : frm_.C().lst_ReturnPeriod) {
    const int index = list->Index();
    connect(list, &forms::ListBox::Click, this, [this, index] { lst_ReturnPeriod_Click(index); });
  }
  connect(tgrd_GSTRates, &grid::TDBGrid::AfterUpdate, this, [this] { tgrd_GSTRates_AfterUpdate(); });
  connect(tgrd_GSTRates, &grid::TDBGrid::BeforeColUpdate, this,
          [this](int col, const vb::Variant& old, bool& cancel) { tgrd_GSTRates_BeforeColUpdate(col, old, cancel); });
  connect(tgrd_GSTRates, &grid::TDBGrid::Validate, this, [this](bool& cancel) { tgrd_GSTRates_Validate(cancel); });
  connect(tgrd_GSTTypes, &grid::TDBGrid::BeforeColEdit, this,
          [this](int col, int key, bool& cancel) { tgrd_GSTTypes_BeforeColEdit(col, key, cancel); });
  connect(tgrd_GSTTypes, &grid::TDBGrid::AfterColEdit, this, [this](int col) { tgrd_GSTTypes_AfterColEdit(col); });
  connect(tgrd_GSTTypes, &grid::TDBGrid::BeforeColUpdate, this,
          [this](int col, const vb::Variant& old, bool& cancel) { tgrd_GSTTypes_BeforeColUpdate(col, old, cancel); });
}

void GSTPage::cmd_AddGSTType_Click() {
  RunReported(FormPlace("frm_setup", "cmd_AddGSTType_Click"), [&] { AddGSTType(frm_.Session(), tgrd_GSTTypes); });
}

void GSTPage::lst_ReturnPeriod_Click(int Index) {
  RunReported(FormPlace("frm_setup", "lst_ReturnPeriod_Click"), [&] { lst_GST_Click(frm_, Index); });
}

void GSTPage::tgrd_GSTRates_AfterUpdate() {
  RunReported(FormPlace("frm_setup", "tgrd_GSTRates_AfterUpdate"),
              [&] { FillGSTRateList(frm_.Session(), tgrd_GSTTypes); });
}

void GSTPage::tgrd_GSTRates_BeforeColUpdate(int ColIndex, const vb::Variant& OldValue, bool& Cancel) {
  RunReported(FormPlace("frm_setup", "tgrd_GSTRates_BeforeColUpdate"), [&] {
    grid::Column& column = tgrd_GSTRates->Columns(ColIndex);
    const vb::Variant typed(column.Text());
    if (!vb::IsNumeric(typed)) {
      column.SetValue(OldValue);
      Cancel = true;
      return;
    }
    // Only column 0, the rate number, must be unique. The percentage column passes once it is
    // numeric.
    if (ColIndex != 0) return;
    // The number as the criteria read it, whatever the region wrote.
    dao::Recordset rows = dat_GSTRates->Recordset().Clone();
    // The number is written with up to 15 significant digits; for example, a typed "5.50" gives
    // "[TaxRateNumber] = 5.5".
    rows.FindFirst(QStringLiteral("[TaxRateNumber] = ") + QString::number(vb::CDbl(typed), 'g', 15));
    const bool used = !rows.NoMatch();
    rows.Close();
    if (used) {
      MsgBoxStub(QStringLiteral("Rate can only be used once"), vbOKOnly, GetFirmName(),
                 QStringLiteral("Duplicate Tax Rate"), QStringLiteral("Tax Rates"), kMsgStyleInformation, true);
      column.SetValue(OldValue);
      Cancel = true;
    }
  });
}

void GSTPage::tgrd_GSTRates_Validate(bool& /*Cancel*/) {
  // Cancel is never set here, so a failed write is only reported.
  RunReported(QStringLiteral("tgrd_GSTRates_Validate"), [&] { SaveGridRecordset(tgrd_GSTRates, dat_GSTRates); });
}

void GSTPage::tgrd_GSTTypes_BeforeColEdit(int ColIndex, int /*KeyAscii*/, bool& /*Cancel*/) {
  RunReported(FormPlace("frm_setup", "tgrd_GSTTypes_BeforeColEdit"), [&] {
    // Only the Expense column's starting text is kept, for AfterColEdit to toggle from.
    if (ColIndex == kExpenseColumn) expenseText_ = forms::FieldText(tgrd_GSTTypes->Columns(ColIndex).Value());
  });
}

void GSTPage::tgrd_GSTTypes_AfterColEdit(int ColIndex) {
  RunReported(FormPlace("frm_setup", "tgrd_GSTTypes_AfterColEdit"), [&] {
    if (ColIndex != kExpenseColumn) return;
    // A click on the picture switches the value itself; what it switched to stays.
    const QString now = forms::FieldText(tgrd_GSTTypes->Columns(ColIndex).Value());
    if (now == QLatin1String("True") || now == QLatin1String("False")) return;
    // For any other text, ToggleBooleanCell is given the text the edit began with.
    ToggleBooleanCell(tgrd_GSTTypes, static_cast<std::int16_t>(ColIndex), expenseText_);
  });
}

void GSTPage::tgrd_GSTTypes_BeforeColUpdate(int ColIndex, const vb::Variant& /*OldValue*/, bool& Cancel) {
  RunReported(FormPlace("frm_setup", "tgrd_GSTTypes_BeforeColUpdate"), [&] {
    grid::Column& column = tgrd_GSTTypes->Columns(ColIndex);
    if (ColIndex == kNameColumn) {
      vb::Variant text(column.Text());
      // A refused name cancels the update; 20 characters is the longest name checked for.
      Cancel = CheckEntryLength(text, 20, true, true);
    } else if (ColIndex != kExpenseColumn && ColIndex != kHiddenColumn) {
      // Every other column except Expense and Hidden must hold a number in the integer range.
      Cancel = IsOutOfRange(vb::Variant(column.Text()), kRangeInteger, false);
    }
  });
}

void AddGSTPage(PageTable& pages) {
  // Only frame 9 builds the page here, and the window owns it as its QObject parent.
  pages[9].Build = [](frm_setup& frm, forms::Frame& frame) {
    new GSTPage(frm, frame);
  };
  for (int frame : {3, 9})
    pages[static_cast<std::size_t>(frame)].SetUp = [](frm_setup& frm, int& shown) {
      SetUpGST(frm, shown, [&frm] { return GSTPageOf(frm).Controls(); });
    };
  // Frees the session's GST types when frame 9 unloads.
  pages[9].Unload = [](frm_setup& frm) { ReleaseGSTTypesArray(frm.Session()); };
}

}  // namespace settings
