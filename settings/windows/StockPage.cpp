/*
 * Builds and wires the settings window's stock page. The constructor lays out the tab strip, a
 * hidden data control that feeds the class grid, the picture, the sort box and a column of
 * buttons, then connects each control's event to a handler. The grid, the sort box and the delete
 * button belong to the window's SetupControls; this file only moves them and sets their captions.
 * Each handler runs its work inside RunReported or a try/catch that reports the error, and several
 * hand Controls() to the stock module so it works on these same controls. AddStockPage registers
 * building and per-showing set-up in slot 6 of the page table, and StockPageOf finds the page
 * again by its object name.
 */
#include "settings/windows/StockPage.h"

#include "settings/core/Reporting.h"
#include "settings/core/SettingsSession.h"
#include "settings/core/StockClasses.h"
#include "settings/windows/bas_StockSetup.h"
#include "settings/windows/frm_setup.h"

#include "CommonCode/KRAPIWindows.h"
#include "CommonCode/Messages.h"
#include "CommonCode/krFunctions.h"
#include "platform/forms/CommonControls.h"
#include "platform/forms/Controls.h"
#include "platform/forms/DataControl.h"
#include "platform/forms/Geometry.h"
#include "platform/forms/Placing.h"
#include "platform/forms/Runtime.h"
#include "platform/grid/TDBGrid.h"
#include "platform/link/Programs.h"
#include "platform/profile/Paths.h"
#include "platform/vb/Conversions.h"
#include "platform/vb/VbError.h"

#include <QFileInfo>

#include <algorithm>

namespace settings {

namespace {

// The page in twips: the tabs across the top, the list under them, the picture, the sort box and
// the buttons in a column on the right.
constexpr double kListLeft = 120;
constexpr double kListTop = 720;
constexpr double kListWidth = 5880;
constexpr double kListHeight = 5700;
constexpr double kSideLeft = 6240;
constexpr double kSideWidth = 2880;

}  // namespace

// The window is the QObject parent, so it owns and deletes the page. The object name must match
// the one StockPageOf searches for. Build must run before Connect, because Connect uses the
// control pointers that Build fills.
StockPage::StockPage(frm_setup& frm, forms::Frame& frame) : QObject(&frm), frm_(frm) {
  setObjectName(QStringLiteral("StockPage"));
  Build(frame);
  Connect();
}

// Searches only the window's direct children, by the name set in the constructor. If the page was
// never built, this raises the object-not-set error rather than returning null.
StockPage& StockPageOf(frm_setup& frm) {
  auto* page = frm.findChild<StockPage*>(QStringLiteral("StockPage"), Qt::FindDirectChildrenOnly);
  if (page == nullptr) vb::Raise(vb::kErrObjectVariableNotSet);
  return *page;
}

void StockPage::Build(forms::Frame& frame) {
  SetupControls& c = frm_.C();
  tab_Stock = forms::PlaceControl<forms::IndexTab>(&frame, "tab_Stock", -1, 120, 240, 9090, 405);
  // The pipe-separated caption makes five tabs, matching kStockTabs. CurrentTypeID maps the tab
  // position to a stock type.
  tab_Stock->SetCaption(QStringLiteral("Sheep|Cattle|Deer|Dairy|Other"));

  // Placed just under the list and hidden: it only serves as the grid's record source and as the
  // recordset the handlers read.
  dat_Stock =
      forms::PlaceControl<forms::DataControl>(&frame, "dat_Stock", -1, kListLeft, kListTop + kListHeight, 2400, 330);
  dat_Stock->SetVisible(false);
  tgrd_StockNames = c.tgrd_StockNames;
  tgrd_StockNames->Move(kListLeft, kListTop, kListWidth, kListHeight);
  grid::Column& name = tgrd_StockNames->Columns().Add(0);
  name.SetCaption(QStringLiteral("Stock Name"));
  name.SetDataField(QStringLiteral("Class Name"));
  grid::Column& individual = tgrd_StockNames->Columns().Add(1);
  individual.SetCaption(QStringLiteral("Individual"));
  individual.SetDataField(QStringLiteral("Individual"));
  // The Individual column shows its field as Yes/No rather than as a raw value.
  individual.SetNumberFormat(QStringLiteral("Yes/No"));
  individual.SetWidth(1200);
  // The name column takes the list width less the 1200-twip Individual column and 420 more: 5880 −
  // 1200 − 420 = 4260.
  name.SetWidth(kListWidth - 1200 - 420);
  tgrd_StockNames->SetDataSource(dat_Stock);

  img_stock = forms::PlaceControl<forms::PictureBox>(&frame, "img_stock", -1, kSideLeft, kListTop, kSideWidth, 1920);
  img_stock->SetStretch(true);
  chk_StockSort = c.chk_StockSort;
  chk_StockSort->SetCaption(QStringLiteral("&Sorted"));
  chk_StockSort->Move(kSideLeft, kListTop + 2040, kSideWidth, 330);

  // The first button sits 2520 twips under the list's top, 150 below the sort box, which ends at
  // 2040 + 330. The lambda captures top by reference and moves it down 495 for each button: 375 of
  // button plus a 120 gap.
  double top = kListTop + 2520;
  auto button = [&](const char* name, const char* caption) {
    auto* b = forms::PlaceControl<forms::CommandButton>(&frame, name, -1, kSideLeft, top, kSideWidth, 375);
    b->SetCaption(QString::fromLatin1(caption));
    top += 495;
    return b;
  };
  cmd_AddStock = button("cmd_AddStock", "&Add Sheep");
  cmd_EditStock = button("cmd_EditStock", "&Edit Details");
  cmd_Number = button("cmd_Number", "&Number in Mob");
  // The delete button is the window's own, so it is moved into the fourth slot by hand and top is
  // advanced the same 495 to keep the spacing even.
  cmd_DeleteStock = c.cmd_DeleteStock;
  cmd_DeleteStock->SetCaption(QStringLiteral("&Delete Sheep"));
  cmd_DeleteStock->Move(kSideLeft, top, kSideWidth, 375);
  top += 495;
  cmd_AddBulk = button("cmd_AddBulk", "&Generate Tag Numbers");
  // The buttons are as wide as the longest caption needs, at least the column's width.
  double width = kSideWidth;
  // The first pass finds the widest size hint in twips, starting from the column width, so no
  // button gets narrower than 2880. The second pass gives every button that one width.
  for (forms::CommandButton* b : {cmd_AddStock, cmd_EditStock, cmd_Number, cmd_DeleteStock, cmd_AddBulk})
    width = std::max(width, static_cast<double>(forms::PixelsToTwips(b->sizeHint().width())));
  for (forms::CommandButton* b : {cmd_AddStock, cmd_EditStock, cmd_Number, cmd_DeleteStock, cmd_AddBulk})
    b->SetWidth(width);
}

void StockPage::Connect() {
  using forms::CommandButton;
  // Each connection uses the page as its context object, so it is dropped when the page is
  // destroyed.
  connect(chk_StockSort, &forms::CheckBox::Click, this, [this] { chk_StockSort_Click(); });
  // The new tab and the cancel flag travel by reference, so the handler's writes reach the
  // signal's sender.
  connect(tab_Stock, &forms::IndexTab::Switch, this,
          [this](int oldTab, int& newTab, int& cancel) { tab_Stock_Switch(oldTab, newTab, cancel); });
  connect(tgrd_StockNames, &grid::TDBGrid::BeforeColUpdate, this,
          [this](int col, const vb::Variant& old, bool& cancel) { tgrd_StockNames_BeforeColUpdate(col, old, cancel); });
  connect(tgrd_StockNames, &grid::TDBGrid::Error, this,
          [this](int dataError, int& response) { tgrd_StockNames_Error(dataError, response); });
  connect(cmd_AddBulk, &CommandButton::Click, this, [this] { cmd_AddBulk_Click(); });
  connect(cmd_Number, &CommandButton::Click, this, [this] { cmd_Number_Click(); });
  connect(cmd_AddStock, &CommandButton::Click, this, [this] { cmd_AddStock_Click(); });
  connect(cmd_EditStock, &CommandButton::Click, this, [this] { cmd_EditStock_Click(); });
  connect(cmd_DeleteStock, &CommandButton::Click, this, [this] { cmd_DeleteStock_Click(); });
}

// Reads the tab position on every call, so the type always follows the tab now shown.
std::int32_t StockPage::CurrentTypeID() const { return StockTypeOfTab(frm_.Session(), tab_Stock->CurrTab()); }

// --- handlers -------------------------------------------------------------------------------------

void StockPage::chk_StockSort_Click() {
  RunReported(FormPlace("frm_setup", "chk_StockSort_Click"), [&] {
    SettingsSession& s = frm_.Session();
    // The window's load sets the box to the stored option, which raises Click too: nothing to
    // write then.
    const bool sorted = chk_StockSort->Value() == forms::vbChecked;
    if (sorted == s.gSortStock) return;
    s.gSortStock = sorted;
    SaveStockSortOption(s);
    // The window's load ticks the box before the page has a list to reload.
    if (!dat_Stock->HasRecordset()) return;
    // Reloads the list for the current tab's caption so the new sort order shows at once.
    SetStockRecordSource(tab_Stock->TabCaption(tab_Stock->CurrTab()), frm_, Controls());
  });
}

void StockPage::tab_Stock_Switch(int /*OldTab*/, int& NewTab, int& Cancel) {
  // Cancel becomes 1 when SetUpStockTab returns true and 0 otherwise. If it throws, Cancel keeps
  // the value it was passed.
  RunReported(FormPlace("frm_setup", "tab_Stock_Switch"), [&] { Cancel = SetUpStockTab(NewTab, frm_, Controls()) ? 1 : 0; });
}

void StockPage::tgrd_StockNames_BeforeColUpdate(int ColIndex, const vb::Variant& OldValue, bool& Cancel) {
  try {
    grid::Column& column = tgrd_StockNames->Columns(ColIndex);
    // Only an empty name is refused here; uniqueness is left to the row write, which
    // tgrd_StockNames_Error answers.
    if (column.Text().isEmpty()) {
      MsgBoxStub(QStringLiteral("Need to enter a Stock name"), vbOKOnly, GetFirmName(),
                 QStringLiteral("Required Field"), QString(), kMsgStyleInformation, frm_.Session().TrueSwitch);
      // Setting Cancel and putting OldValue back both restore the cell, so the empty name never
      // reaches the row.
      Cancel = true;
      column.SetValue(OldValue);
      return;
    }
    // A class without a stock type takes its tab's, written as the control writes its row.
    const std::int32_t typeId = CurrentTypeID();
    // Hands GiveClassStockType to the data control's update action, which calls it with the
    // recordset. typeId is fixed before that, so the action does not read the tab itself.
    dat_Stock->Act(
        forms::vbDataActionUpdate, [&](dao::Recordset& rows) { return GiveClassStockType(rows, typeId); },
        forms::ActionEnd::Write);
  } catch (const std::exception& e) {
    const vb::VbError error = vb::ToVbError(e);
    ReportError(error.Description(), QStringLiteral("SETUP"), QStringLiteral("BeforeColUpdate"));
  }
}

void StockPage::tgrd_StockNames_Error(int DataError, int& Response) {
  RunReported(FormPlace("frm_setup", "tgrd_StockNames_Error"), [&] {
    // Only row-write failures are answered, and they are taken as a duplicate name. Other data
    // errors return with Response untouched.
    if (DataError != grid::kDataErrorRowWrite) return;
    MsgBoxStub(QStringLiteral("Stock names must be unique"), vbOKOnly, GetFirmName(), QStringLiteral("Duplicate Value"),
               QString(), kMsgStyleInformation, frm_.Session().TrueSwitch);
    // Response is set to 0 once the page's own message has been shown.
    Response = 0;
  });
}

void StockPage::cmd_AddBulk_Click() {
  RunReported(FormPlace("frm_setup", "cmd_AddBulk_Click"), [&] {
    // A scoped object: it restores the pointer when the lambda leaves, whether by return or by
    // exception.
    forms::MousePointer hourglass(forms::vbHourglass);
    const QString path =
        profile::NativePath(GetProgramDirectory() + QLatin1Char('\\') + QString::fromLatin1(kStockImportProgram));
    // A missing program file ends the click silently, with no message.
    if (!QFileInfo(path).isFile()) return;
    // The program started before still runs: it is brought forward (when its window shows) and
    // no second copy starts, whether or not its window had shown at the start.
    krlink::ProgramProcess running(frm_.StockImportProcessId);
    // The id is checked first: 0 means this window has started no copy yet.
    if (frm_.StockImportProcessId != 0 && running.IsRunning()) {
      const krlink::WindowHandle window = running.Window();
      // A zero handle means the window has not shown yet; the stored handle is then left
      // unchanged.
      if (window != 0) {
        frm_.lngStockImportHandle = static_cast<std::int64_t>(window);
        ActivateAppWindow(QString(), window);
      }
      return;
    }
    krlink::ProgramProcess started;
    const QString argument = frm_.Session().TrueSwitch ? QStringLiteral("/true") : QStringLiteral("/false");
    QString why;
    // A failed start raises file-not-found with the reason Start gave, and RunReported reports it.
    if (!started.Start(path, {argument}, &why)) vb::Raise(vb::kErrFileNotFound, why);
    // The id is kept so the next click finds this copy instead of starting another one.
    frm_.StockImportProcessId = started.ProcessId();
    // The window is looked up right after the start, so the handle may be 0. A later click while
    // the program runs stores it.
    frm_.lngStockImportHandle = static_cast<std::int64_t>(FindProcessWindow(started.ProcessId()));
  });
}

void StockPage::cmd_Number_Click() {
  RunReported(FormPlace("frm_setup", "cmd_Number_Click"), [&] { ShowStockNumbers(frm_, Controls()); });
}

void StockPage::cmd_AddStock_Click() {
  try {
    // Anything 0 or below means no class was added, and the click ends there.
    const std::int32_t id = gNewStockType(frm_, Controls());
    if (id <= 0) return;
    forms::DataRecordset rs = dat_Stock->Recordset();
    // Moves the recordset's current row to the new class so the editor opens on it. With no match,
    // the editor is not opened.
    rs.FindFirst(QStringLiteral("[Class ID] = %1").arg(id));
    // Calls the edit handler directly. It has its own RunReported, so its errors are reported
    // there rather than in the catch below.
    if (!rs.NoMatch()) cmd_EditStock_Click();
  } catch (const std::exception& e) {
    ReportError(vb::ToVbError(e).Description(), QStringLiteral("SETUP"), QStringLiteral("cmd_AddStock_Click_Error"));
  }
}

void StockPage::cmd_EditStock_Click() {
  RunReported(FormPlace("frm_setup", "cmd_EditStock_Click"),
              [&] { EditStockClass(dat_Stock, CurrentTypeID(), frm_.Session().TrueSwitch); });
}

void StockPage::cmd_DeleteStock_Click() {
  RunReported(FormPlace("frm_setup", "cmd_DeleteStock_Click"), [&] {
    forms::DataRecordset rs = dat_Stock->Recordset();
    // Id and name are both read from the grid's current row before DeleteStockMob runs.
    const std::int32_t id = vb::CLng(rs.Fields(QStringLiteral("Class ID")).Value());
    const QString name = vb::CStr(rs.Fields(QStringLiteral("Class Name")).Value());
    DeleteStockMob(frm_.Session(), id, name);
    // Re-reads the data control so the grid matches the table after the delete.
    dat_Stock->Refresh();
  });
}

// --- registration ---------------------------------------------------------------------------------

void AddStockPage(PageTable& pages) {
  PageFrame& stock = pages[6];
  // The pointer is not kept: the window, as QObject parent, owns the page.
  stock.Build = [](frm_setup& frm, forms::Frame& frame) { new StockPage(frm, frame); };
  // Runs at every showing and finds the page by name, so it raises if Build never ran for this
  // window.
  stock.SetUp = [](frm_setup& frm, int& /*frame*/) { SetUpStock(frm, StockPageOf(frm).Controls()); };
}

}  // namespace settings
