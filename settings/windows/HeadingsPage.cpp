/*
 * Lays out and runs the account-codes page, where two grids share the one data control dat_Codes.
 * tgrd_codes2, with a tax-type and an income-tax column, gets its captions when gGSTTrans is set;
 * tgrd_Codes, with a GST percentage column, gets them otherwise. DesignHeadingsGrids binds and
 * formats the columns. SetUpAccountCodes binds the data control to the farm database once per
 * session. Then, on every showing, it fills the tax-type list and lays out the grid, which resets
 * the record source from the HideLocked and code-order settings. The window's handlers check each
 * cell before it is kept, mark the codes changed, and write the secondary headings after a row
 * update or when the grid loses focus.
 */
#include "settings/windows/HeadingsPage.h"

#include "settings/core/Headings.h"
#include "settings/core/Reporting.h"
#include "settings/core/krReadGlobals.h"
#include "settings/windows/frm_setup.h"
#include "settings/windows/krTGCombo.h"

#include "CommonCode/Messages.h"
#include "CommonCode/krFunctions.h"
#include "CommonCode/krGrid.h"
#include "CommonCode/krTranslation.h"
#include "CommonCode/krWindowHelpers.h"
#include "platform/dao/Dao.h"
#include "platform/editors/CashbookHeadings.h"
#include "platform/forms/Colours.h"
#include "platform/forms/CommonControls.h"
#include "platform/forms/Controls.h"
#include "platform/forms/DataControl.h"
#include "platform/grid/TDBGrid.h"
#include "platform/vb/Conversions.h"
#include "platform/vb/VbError.h"

#include <QString>

#include <algorithm>
#include <array>
#include <cmath>

namespace settings {

namespace {

// Design of the two grids: data field and width (twips) of each column.
struct HeadingColumn {
  const char* field;
  double width;
};
// Each wide enough for its caption on one line.
constexpr std::array<HeadingColumn, 8> kCodesColumns{{{"Account Code", 1500},
                                                      {"Account Name", 2400},
                                                      {"GST Percentage", 1500},
                                                      {"Show in CashBk", 1800},
                                                      {"Accountants Code", 2000},
                                                      {"Account Level", 1600},
                                                      {"Planner Use", 1500},
                                                      {"Category Name", 1200}}};
// In tgrd_codes2's layout, TaxNumber takes column 2 and IncomeTax is inserted at 4, which moves
// every later column one to the right of kCodesColumns. SetCashbookHeadingsLayout reads the widths
// of columns 2 and 3 from here.
constexpr std::array<HeadingColumn, 9> kCodes2Columns{{{"Account Code", 1500},
                                                       {"Account Name", 2000},
                                                       {"TaxNumber", 1200},
                                                       {"Show in CashBk", 1800},
                                                       {"IncomeTax", 1200},
                                                       {"Accountants Code", 2000},
                                                       {"Account Level", 1600},
                                                       {"Planner Use", 1500},
                                                       {"Category Name", 1200}}};

// IsDefaultCashbookAccount compares against this code. Renaming that account asks first, and
// taking it out of the cashbook is refused.
constexpr std::int16_t kDefaultCashbookAccount = 6100;
// Passed to SendKey as the Down key when a typed letter should open a list column.
constexpr int kVkDown = 40;

// Pairs each stored number with the text the column shows for it.
void AddNumberItems(grid::Column& column, const std::vector<std::pair<int, const char*>>& items) {
  for (const auto& [value, text] : items)
    column.ValueItems().Add(grid::ValueItem{vb::Variant(value), QString::fromLatin1(text)});
}

// Sets each column's data field and width by position, then binds the grid to the source.
template <std::size_t N>
void DesignGrid(grid::TDBGrid* grid, forms::DataControl* source, const std::array<HeadingColumn, N>& columns) {
  for (std::size_t i = 0; i < N; ++i) {
    grid::Column& column = grid->Columns(static_cast<int>(i));
    column.SetDataField(QString::fromLatin1(columns[i].field));
    column.SetWidth(columns[i].width);
  }
  grid->SetDataSource(source);
}

// Builds the query up to its WHERE and ORDER BY: every Account Codes field plus the joined
// category and planner-use names. The right join keeps codes without a category, and the left join
// keeps codes without a planner use. The trailing space lets callers append their clauses
// directly.
QString RecordSourceHead() {
  return QStringLiteral("SELECT DISTINCTROW [Account Codes].*, ") + QStringLiteral("[Account Categories].[Category Name], ") +
         QStringLiteral("[Planner Use].[Planner Use] ") +
         QStringLiteral(
             "FROM ([Account Categories] Right JOIN [Account Codes] ON [Account Categories].[Account Category ID] = "
             "[Account Codes].[Account Category ID]) left JOIN [Planner Use] ON [Account Codes].[Planner Use ID] = "
             "[Planner Use].[Planner Use ID] ");
}

// Frame 10 is the page; its width caps the grid's width.
double PageWidth(frm_setup& frm) { return frm.C().vse_frame[10]->Width(); }

// The column whose checks a column index of the grid stands for: tgrd_codes2 has the income-tax
// column 4 more, so its gross margin is 6 where tgrd_Codes has 5.
int GrossMarginColumn(frm_setup& frm, const grid::TDBGrid* grid) { return grid == frm.C().tgrd_codes2 ? 6 : 5; }

// Whether a Yes/No cell's value compares equal to True (-1) or False (0).
bool IsTrueOrFalse(const vb::Variant& value) {
  if (value.IsNull()) return false;
  // A value that does not convert, such as letters, throws and counts as neither.
  try {
    const double number = vb::CDbl(value);
    return number == 0 || number == -1;
  } catch (const std::exception&) {
    return false;
  }
}

}  // namespace

void DesignHeadingsGrids(frm_setup& frm) {
  SetupControls& c = frm.C();
  DesignGrid(c.tgrd_Codes, c.dat_Codes, kCodesColumns);
  DesignGrid(c.tgrd_codes2, c.dat_Codes, kCodes2Columns);

  // tgrd_Codes stores GST as a percentage, so its Yes is 100 rather than -1, and new rows default
  // to it.
  grid::Column& gst = c.tgrd_Codes->Columns(2);
  AddNumberItems(gst, {{0, "No"}, {100, "Yes"}});
  gst.SetDefaultValue(vb::Variant(100));
  gst.SetNumberFormat(QStringLiteral("Yes/No"));
  for (grid::TDBGrid* grid : {c.tgrd_Codes, c.tgrd_codes2}) {
    grid::Column& show = grid->Columns(3);
    show.SetDefaultValue(vb::Variant(-1));
    show.SetNumberFormat(QStringLiteral("Yes/No"));
  }
  AddNumberItems(c.tgrd_Codes->Columns(3), {{0, "No"}, {-1, "Yes"}});
  // Column 2 of tgrd_codes2 holds a tax type number, and new rows start at 0.
  c.tgrd_codes2->Columns(2).SetDefaultValue(vb::Variant(0));
  AddNumberItems(c.tgrd_codes2->Columns(4), {{0, "No"}, {-1, "Yes"}});
  // The lookup columns show the joined texts in the menu bar's colour.
  for (int col : {6, 7}) c.tgrd_Codes->Columns(col).SetFetchStyle(true);
  for (int col : {7, 8}) c.tgrd_codes2->Columns(col).SetFetchStyle(true);
}

void SetUpAccountCodes(frm_setup& frm) {
  SettingsSession& s = frm.Session();
  SetupControls& c = frm.C();
  // The flag limits binding and captions to the first showing in a session; the tax-type list and
  // the layout below are redone every time.
  if (!s.gHeadingsPageReady) {
    // The window's farm database: the save's transaction then holds the grid's row as well.
    c.dat_Codes->SetDatabase(s.gFarmDatabase);
    // This order does not last: SetCashbookHeadingsLayout at the end replaces the record source
    // according to HideLocked and the code-order setting.
    c.dat_Codes->SetRecordSource(RecordSourceHead() + QStringLiteral("ORDER BY [Account Codes].[Account Code];"));
    c.dat_Codes->Refresh();
    SetAccountCodeColumns(frm);
    if (GetLanguage().toUpper() == QStringLiteral("SPANISH")) c.tgrd_codes2->SetHeadLines(3);
    SetYesNoValueItems(c.tgrd_codes2, 3);
    SetYesNoValueItems(c.tgrd_codes2, 4);
    s.gHeadingsPageReady = true;
  }
  // The list is filled only when tax is in use and kept as types. It takes the country's TaxTypes
  // that are not hidden, in DisplayOrder, through their TaxNumber and TaxTypeName fields.
  if (GetValueAddedTax() && s.gGSTTrans) {
    const QString sql = QStringLiteral("SELECT DISTINCTROW [TaxTypes].* From [TaxTypes] ") +
                        QStringLiteral("WHERE (((TaxTypes.Hidden)=False) AND ((TaxTypes.Country)=") +
                        QString::number(GetCountryCode()) + QStringLiteral(")) ") +
                        QStringLiteral("ORDER BY [TaxTypes].[DisplayOrder];");
    FillGridCombo(s, c.tgrd_codes2, QStringLiteral("TaxTypes"), c.tgrd_codes2->Columns(2).Caption(),
                  QStringLiteral("TaxNumber"), QStringLiteral("TaxTypeName"), GetDataFileName(), sql, true, -1, false,
                  false);
  }
  SetCashbookHeadingsLayout(c.chkDetails, c.tgrd_codes2, PageWidth(frm), c.dat_Codes);
}

void SetAccountCodeColumns(frm_setup& frm) {
  SettingsSession& s = frm.Session();
  SetupControls& c = frm.C();
  const std::vector<vb::Variant> tax{vb::Variant(GetTaxName())};
  // Column 2's caption names the tax: with a tax name of "GST" it reads "GST Type" when gGSTTrans
  // is set and "GST Percentage" otherwise.
  const QString gst = TranslateText(s.gGSTTrans ? QStringLiteral("|0| Type") : QStringLiteral("|0| Percentage"), tax);
  auto v = [](const QString& text) { return vb::Variant(text); };
  // Only the grid in use gets captions: tgrd_codes2 gets nine, including the income-tax name, and
  // tgrd_Codes gets eight.
  if (s.gGSTTrans) {
    SetGridColumnCaptions(c.tgrd_codes2,
                          {v(QStringLiteral("Account Code")), v(QStringLiteral("Heading Name")), v(gst),
                           v(QStringLiteral("Show in CashBk")), v(GetIncomeTaxName()), v(QStringLiteral("Accountants Code")),
                           v(QStringLiteral("Gross Margin")), v(QStringLiteral("Planner Use")), v(QStringLiteral("Category"))});
  } else {
    SetGridColumnCaptions(c.tgrd_Codes, {v(QStringLiteral("Account Code")), v(QStringLiteral("Heading Name")), v(gst),
                                         v(QStringLiteral("Show in CashBk")), v(QStringLiteral("Accountants Code")),
                                         v(QStringLiteral("Gross Margin")), v(QStringLiteral("Planner Use")),
                                         v(QStringLiteral("Category"))});
  }
}

void SetCashbookHeadingsLayout(forms::CheckBox* chk, grid::TDBGrid* grid, double width, forms::DataControl* dat) {
  const bool hide = GetHideLocked();
  // Commits any pending edit before columns are hidden and the record source is replaced.
  grid->Update();
  // Ticked means every column shows, so turning HideLocked on clears the box.
  chk->SetValue(hide ? 0 : 1);
  // Hiding drops Category, Planner Use and Show in CashBk, which are tgrd_codes2's columns 8, 7
  // and 3.
  for (int col : {8, 7, 3}) grid->Columns(col).SetVisible(!hide);
  grid->Columns(1).SetCaption(hide ? QStringLiteral("Cashbook Headings") : QStringLiteral("Heading Names"));
  // From the design widths every time, so that showing the page again widens nothing.
  grid->Columns(2).SetWidth(kCodes2Columns[2].width + (hide ? kCodes2Columns[3].width : 0.0));
  // With the design widths, the hidden layout shows columns 0, 1, 2, 4, 5 and 6: 1500 + 2000 +
  // 3000 + 1200 + 2000 + 1600 = 11300, so the grid asks for 11756. With every column shown, the
  // total is 14000 and the grid asks for 14456.
  float total = 0;
  for (int col = 0; col < grid->Columns().Count(); ++col)
    if (grid->Columns(col).Visible()) total += static_cast<float>(grid->Columns(col).Width());
  // Never beyond the page: with every column shown the grid scrolls instead.
  grid->SetWidth(std::min(std::round(456.0 + static_cast<double>(total)), width - 2 * 200.0));
  // The left margin of 200 matches the 2 × 200 taken off the cap, so the grid ends at least 200
  // inside the page's right edge.
  grid->SetLeft(200);
  // This comes last, so the rows fetched follow the setting just applied.
  SetAccountCodesRecordSource(dat);
}

void SetAccountCodesRecordSource(forms::DataControl* dat) {
  QString source = RecordSourceHead();
  // With HideLocked on, only rows shown in the cashbook are fetched; the head's trailing space
  // separates the WHERE.
  if (GetHideLocked()) source += QStringLiteral("Where [Show in Cashbk]= ") + vb::CStr(vb::Variant(true));
  source += GetCodeOrder() ? QStringLiteral(" ORDER BY [Account Codes].[Account Code];")
                           : QStringLiteral(" ORDER BY [Account Codes].[Account Name];");
  dat->SetRecordSource(source);
  dat->Refresh();
}

bool IsDefaultCashbookAccount(forms::DataControl* dat) {
  // Reads the data control's current row, which is the row the bound grid is on.
  return vb::CInt(dat->Recordset().Fields(QStringLiteral("Account Code")).Value()) == kDefaultCashbookAccount;
}

void UpdateSecondaryHeadings(frm_setup& frm) {
  // Commits the edited row first, so WriteSecondaryHeadings sees its new values.
  frm.C().dat_Codes->UpdateRecord();
  // On the connection the grid writes through (a save's transaction may hold its row).
  WriteSecondaryHeadings(frm.Session().gFarmDatabase);
}

// --- the window's handlers ----------------------------------------------------------------------

void frm_setup::ConnectHeadingsPage() {
  SetupControls& c = c_;
  connect(c.tgrd_Codes, &grid::TDBGrid::BeforeColUpdate, this,
          [this](int col, const vb::Variant& old, bool& cancel) { tgrd_Codes_BeforeColUpdate(col, old, cancel); });
  connect(c.tgrd_codes2, &grid::TDBGrid::BeforeColUpdate, this,
          [this](int col, const vb::Variant& old, bool& cancel) { tgrd_codes2_BeforeColUpdate(col, old, cancel); });
  connect(c.tgrd_Codes, &grid::TDBGrid::AfterColUpdate, this, [this](int col) { tgrd_Codes_AfterColUpdate(col); });
  connect(c.tgrd_codes2, &grid::TDBGrid::AfterColUpdate, this, [this](int col) { tgrd_codes2_AfterColUpdate(col); });
  connect(c.tgrd_Codes, &grid::TDBGrid::AfterUpdate, this, [this] { tgrd_Codes_AfterUpdate(); });
  connect(c.tgrd_Codes, &grid::TDBGrid::LostFocus, this, [this] { tgrd_Codes_LostFocus(); });
  connect(c.tgrd_Codes, &grid::TDBGrid::KeyPress, this, [this](int& key) { tgrd_Codes_KeyPress(key); });
  connect(c.tgrd_codes2, &grid::TDBGrid::KeyPress, this, [this](int& key) { tgrd_codes2_KeyPress(key); });
  // Both grids paint their fetch-style cells, the lookup columns set in DesignHeadingsGrids, in
  // the menu-bar colour. The grid's name is captured only to label errors.
  for (grid::TDBGrid* grid : {c.tgrd_Codes, c.tgrd_codes2}) {
    const QString name = grid->objectName();
    connect(grid, &grid::TDBGrid::FetchCellStyle, this,
            [name](int, int, const vb::Variant&, int, grid::Style& style) {
              RunReported(QStringLiteral("frm_setup.") + name + QStringLiteral("_FetchCellStyle"),
                          [&] { style.BackColor = forms::vbMenuBar; });
            });
  }
  connect(c.chkDetails, &forms::CheckBox::Click, this, [this] { chkDetails_Click(); });
  connect(c.cmd_secheads, &forms::CommandButton::Click, this, [this] { cmd_secheads_Click(); });
}

// Both grids share this check, which runs before a cell is kept; setting Cancel refuses the
// change.
void frm_setup::HeadingsBeforeColUpdate(grid::TDBGrid* grid, int ColIndex, bool& Cancel) {
  SettingsSession& s = session_;
  const QString firm = GetFirmName();
  grid::Column& column = grid->Columns(ColIndex);
  const QString text = vb::CStr(column.Value());
  // For the name, a blank is refused, and renaming account 6100 needs a Yes. The two checks
  // exclude each other, since a blank name never reaches the confirmation.
  if (ColIndex == 1) {
    if (text.isEmpty()) {
      Cancel = true;
      MsgBoxStub(QStringLiteral("Headings may not be blank"), vbOKOnly, firm,
                 grid == c_.tgrd_Codes ? QStringLiteral("Invalid Data") : QStringLiteral("Action Required"), QString(),
                 kMsgStyleInformation, s.TrueSwitch);
    } else if (IsDefaultCashbookAccount(c_.dat_Codes)) {
      const vb::Variant stored = c_.dat_Codes->Recordset().Fields(QStringLiteral("account name")).Value();
      const QString question =
          TranslateText(QStringLiteral("|0| is the default cashbbok account.") + QStringLiteral("\r\n\r\n") +
                            QStringLiteral("Do you really want to change it?"),
                        {stored});
      if (MsgBoxStub(question, vbYesNo, firm, QStringLiteral("Please Confirm"), QString(), kMsgStyleQuestion,
                     s.TrueSwitch) != vbYes)
        Cancel = true;
    }
    // The cut happens only once the checks pass; for example, a 60-character name keeps its first
    // 50.
    if (!Cancel && text.size() > 50) column.SetValue(vb::Variant(text.left(50)));
  } else if (ColIndex == 2) {
    // In tgrd_codes2, column 2 is a tax-type list, so only tgrd_Codes' GST column gets the Yes/No
    // check.
    if (grid == c_.tgrd_Codes) checkvalid(ColIndex, grid);
  } else if (ColIndex == 3) {
    checkvalid(ColIndex, grid);
    // Only turning Show in CashBk off is checked further; a Null or true value passes.
    if (column.Value().IsNull() || vb::CBool(column.Value())) return;
    Cancel = false;
    const QString name = vb::CStr(grid->Columns(1).Value());
    const std::int16_t code = vb::CInt(c_.dat_Codes->Recordset().Fields(QStringLiteral("Account Code")).Value());
    // The empty first entry fills |0|, so the heading's name lands in |1| of the messages.
    const std::vector<vb::Variant> names{vb::Variant(), vb::Variant(name)};
    // The default account must stay in the cashbook. Any other heading is refused only when the
    // cashbook already uses its code.
    if (IsDefaultCashbookAccount(c_.dat_Codes)) {
      MsgBoxStub(TranslateText(QStringLiteral("|1| need to be available for the cashbook"), names), vbOKOnly, firm,
                 QStringLiteral("Action Required"), QString(), kMsgStyleInformation, s.TrueSwitch);
      Cancel = true;
      return;
    }
    if (HeadingUsedInCashbook(s.gFarmDatabase, code)) {
      MsgBoxStub(TranslateText(QStringLiteral("|1| has already been used in the cashbook"), names), vbOKOnly, firm,
                 QStringLiteral("Action Required"), QString(), kMsgStyleInformation, s.TrueSwitch);
      Cancel = true;
    }
  } else if (ColIndex == GrossMarginColumn(*this, grid)) {
    const vb::Variant use = c_.dat_Codes->Recordset().Fields(QStringLiteral("Planner Use ID")).Value();
    const bool plannerHeading = !use.IsNull() && (vb::CLng(use) == 1 || vb::CLng(use) == 2);
    if (plannerHeading && text.isEmpty()) {
      Cancel = true;
      MsgBoxStub(QStringLiteral("Planner tabs may not be blank"), vbOKOnly, firm, QStringLiteral("Action Required"),
                 QString(), kMsgStyleInformation, s.TrueSwitch);
    }
  }
}

void frm_setup::tgrd_Codes_BeforeColUpdate(int ColIndex, const vb::Variant&, bool& Cancel) {
  RunReported(QStringLiteral("frm_setup.tgrd_Codes_BeforeColUpdate"),
              [&] { HeadingsBeforeColUpdate(c_.tgrd_Codes, ColIndex, Cancel); });
}

void frm_setup::tgrd_codes2_BeforeColUpdate(int ColIndex, const vb::Variant&, bool& Cancel) {
  RunReported(QStringLiteral("frm_setup.tgrd_codes2_BeforeColUpdate"),
              [&] { HeadingsBeforeColUpdate(c_.tgrd_codes2, ColIndex, Cancel); });
}

// Marks the codes changed for tgrd_Codes_AfterUpdate, and lets the next typed letter open a list
// again.
void frm_setup::tgrd_Codes_AfterColUpdate(int) {
  session_.gAccountCodesChanged = true;
  DownKeySent = false;
}

void frm_setup::tgrd_codes2_AfterColUpdate(int) {
  session_.gAccountCodesChanged = true;
  DownKeySent = false;
}

// Writes the secondary headings after a row update only if a cell was changed.
void frm_setup::tgrd_Codes_AfterUpdate() {
  RunReported(QStringLiteral("frm_setup.tgrd_Codes_AfterUpdate"), [&] {
    if (session_.gAccountCodesChanged) UpdateSecondaryHeadings(*this);
  });
}

// Leaving the grid writes the secondary headings whether or not a cell changed.
void frm_setup::tgrd_Codes_LostFocus() {
  RunReported(QStringLiteral("frm_setup.tgrd_Codes_LostFocus"), [&] { UpdateSecondaryHeadings(*this); });
}

void frm_setup::HeadingsKeyPress(grid::TDBGrid* grid, int KeyAscii) {
  // A typed letter in a list column opens its list once per column edit.
  if (KeyAscii >= 33 && KeyAscii <= 126 && (grid->Col() == 2 || grid->Col() == 3) && !DownKeySent) {
    SendKey(kVkDown, true);
    DownKeySent = true;
  }
}

void frm_setup::tgrd_Codes_KeyPress(int& KeyAscii) {
  RunReported(QStringLiteral("frm_setup.tgrd_Codes_KeyPress"), [&] { HeadingsKeyPress(c_.tgrd_Codes, KeyAscii); });
}

void frm_setup::tgrd_codes2_KeyPress(int& KeyAscii) {
  RunReported(QStringLiteral("frm_setup.tgrd_codes2_KeyPress"), [&] { HeadingsKeyPress(c_.tgrd_codes2, KeyAscii); });
}

void frm_setup::chkDetails_Click() {
  RunReported(QStringLiteral("frm_setup.chkDetails_Click"), [&] {
    // The setting is written before the layout, which reads HideLocked back: ticked stores "N" and
    // unticked stores "Y".
    WriteSetting(QStringLiteral("Options"), QStringLiteral("HideLocked"),
                 c_.chkDetails->Value() == 1 ? QStringLiteral("N") : QStringLiteral("Y"));
    SetCashbookHeadingsLayout(c_.chkDetails, c_.tgrd_codes2, PageWidth(*this), c_.dat_Codes);
  });
}

void OpenCashbookHeadingsEditor() {
  // When no editor is created nothing happens; otherwise its main heading is cleared.
  if (std::unique_ptr<editors::CashbookHeadingsEditor> editor = editors::CreateCashbookHeadingsEditor(GetDataFileName()))
    editor->ClearMainHeading();
}

void frm_setup::cmd_secheads_Click() {
  RunReported(QStringLiteral("frm_setup.cmd_secheads_Click"), [&] {
    const int tab = c_.tab_Setup->CurrTab();
    try {
      // Commits the grid's pending edit before the page is saved.
      c_.tgrd_codes2->Update();
    } catch (const std::exception&) {
      // the save below writes what can be written
    }
    // The page is saved first, and the editor opens only when cmd_OK_Click reports success.
    if (cmd_OK_Click(*this, tab, false)) {
      std::int32_t id = vb::CLng(c_.dat_Codes->Recordset().Fields(QStringLiteral("Account Code")).Value());
      // The main heading id is the account code times 100; for example, 6100 becomes 610000. Codes
      // above 21474836 would overflow the 32-bit id, so they raise error 6.
      if (id > 2147483647 / 100) vb::Raise(6);  // overflow
      id *= 100;
      if (std::unique_ptr<editors::CashbookHeadingsEditor> editor =
              editors::CreateCashbookHeadingsEditor(GetDataFileName())) {
        editor->SetMainHeading(id);
        editor->Launch(session_.TrueSwitch);
      }
    }
    // Runs whether or not the save went ahead, fetching the rows again.
    SetAccountCodesRecordSource(c_.dat_Codes);
  });
}

void frm_setup::cmdCashBK_Click() {
  RunReported(QStringLiteral("frm_setup.cmdCashBK_Click"), [&] { OpenCashbookHeadingsEditor(); });
}

// Keeps a cell value equal to True or False. Anything else is replaced by the opposite of the
// row's stored field, which is GST Percentage for column 2 and Show in Cashbk otherwise; for
// example, a stored True gives False.
void frm_setup::checkvalid(int ColIndex, grid::TDBGrid* grid) {
  RunReported(QStringLiteral("frm_setup.checkvalid"), [&] {
    grid::Column& column = grid->Columns(ColIndex);
    const vb::Variant value = column.Value();
    if (IsTrueOrFalse(value)) return;
    const QString field = ColIndex == 2 ? QStringLiteral("GST Percentage") : QStringLiteral("Show in Cashbk");
    column.SetValue(vb::Variant(!vb::CBool(c_.dat_Codes->Recordset().Fields(field).Value())));
  });
}

}  // namespace settings
