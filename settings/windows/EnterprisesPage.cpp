/*
 * Builds and runs the enterprises page. An EnterprisesPage object, created by the page's Build
 * step as a direct child of the window, makes the hidden data control and the two buttons, binds
 * the grid's columns to it and connects the events. EnterprisesPageOf finds that object again by
 * its object name. The handlers pass the work to the free functions inside RunReported.
 * SetUpEnterprises fills the page once per window, AddEnterprise writes a new row through the data
 * control's add action, and the page's save step only hands the farm file to the component again.
 */
#include "settings/windows/EnterprisesPage.h"

#include "settings/core/Enterprises.h"
#include "settings/core/Reporting.h"
#include "settings/windows/frm_setup.h"

#include "CommonCode/KRValidation.h"
#include "CommonCode/Messages.h"
#include "CommonCode/krDaoHelpers.h"
#include "CommonCode/krFunctions.h"
#include "CommonCode/krGrid.h"
#include "CommonCode/krTranslation.h"
#include "platform/dao/Dao.h"
#include "platform/dao/DaoErrors.h"
#include "platform/dao/ScopedClose.h"
#include "platform/editors/FarmDatabase.h"
#include "platform/forms/Controls.h"
#include "platform/forms/DataControl.h"
#include "platform/forms/Lists.h"
#include "platform/grid/TDBGrid.h"
#include "platform/vb/Conversions.h"
#include "platform/vb/VbError.h"

namespace settings {

namespace {

// True only for a code that is present and equal to kNoEnterpriseCode; a Null or Empty code, such
// as a new row's, is never the none row.
bool IsNoneRow(const vb::Variant& code) {
  return !code.IsNull() && !code.IsEmpty() && vb::CLng(code) == kNoEnterpriseCode;
}

}  // namespace

// The window is the QObject parent, so the page lives as long as the window and EnterprisesPageOf
// can find it among the window's direct children.
EnterprisesPage::EnterprisesPage(frm_setup& frm, forms::Frame& frame) : QObject(&frm), frm_(frm) {
  setObjectName(QStringLiteral("EnterprisesPage"));
  grid::TDBGrid* grid = frm.C().tgrd_enterprises;
  dat_enterprises = new forms::DataControl(&frame, QStringLiteral("dat_enterprises"));
  dat_enterprises->Move(120, 6120, 2400, 330);
  // The control only feeds the grid; it is never shown.
  dat_enterprises->SetVisible(false);
  grid->Columns(0).SetDataField(QStringLiteral("Code"));
  grid->Columns(0).SetLocked(true);
  grid->Columns(1).SetDataField(QStringLiteral("Name"));
  grid->SetDataSource(dat_enterprises);
  const char* const captions[2] = {"&Add Enterprise", "&Delete Enterprise"};
  double left = 120;
  // Both buttons share the name cmd_AddEnt and differ by index. Each sits 2280 units right of the
  // one before (left 120, then 2400) and 180 below the grid's bottom.
  for (int i = 0; i < 2; ++i) {
    auto* button = new forms::CommandButton(&frame, QStringLiteral("cmd_AddEnt"), i);
    button->SetCaption(QString::fromLatin1(captions[i]));
    button->Move(left, grid->Top() + grid->Height() + 180, 2160, 375);
    left += 2280;
    cmd_AddEnt[static_cast<std::size_t>(i)] = button;
    // The index is captured, so the single handler tells add (0) from delete (1).
    connect(button, &forms::CommandButton::Click, this, [this, i] { cmd_AddEnt_Click(i); });
  }
  connect(dat_enterprises, &forms::DataControl::Validate, this,
          [this](int& action, int& save) { dat_enterprises_Validate(action, save); });
  connect(grid, &grid::TDBGrid::BeforeColEdit, this,
          [this](int col, int key, bool& cancel) { tgrd_enterprises_BeforeColEdit(col, key, cancel); });
  connect(grid, &grid::TDBGrid::BeforeColUpdate, this, [this](int col, const vb::Variant& old, bool& cancel) {
    tgrd_enterprises_BeforeColUpdate(col, old, cancel);
  });
}

EnterprisesPage& EnterprisesPageOf(frm_setup& frm) {
  // Only direct children are searched, which is where the constructor puts the page.
  auto* page = frm.findChild<EnterprisesPage*>(QStringLiteral("EnterprisesPage"), Qt::FindDirectChildrenOnly);
  if (page == nullptr) vb::Raise(vb::kErrObjectVariableNotSet);
  return *page;
}

void EnterprisesPage::cmd_AddEnt_Click(int Index) {
  RunReported(FormPlace("frm_setup", "cmd_AddEnt_Click"), [&] {
    // Any index other than 0 or 1 does nothing.
    if (Index == 0) {
      AddEnterprise(frm_);
    } else if (Index == 1) {
      DeleteEnterprise(frm_);
    }
  });
}

void EnterprisesPage::dat_enterprises_Validate(int& Action, int& Save) {
  RunReported(FormPlace("frm_setup", "dat_enterprises_Validate"), [&] { ValidateEnterpriseRow(frm_, Action, Save); });
}

void EnterprisesPage::tgrd_enterprises_BeforeColEdit(int ColIndex, int KeyAscii, bool& Cancel) {
  (void)ColIndex;
  (void)KeyAscii;
  RunReported(FormPlace("frm_setup", "tgrd_enterprises_BeforeColEdit"), [&] {
    // By its code, not its text: the row keeps its meaning whatever it is called.
    if (IsNoneRow(frm_.C().tgrd_enterprises->Columns(0).Value())) Cancel = true;
  });
}

void EnterprisesPage::tgrd_enterprises_BeforeColUpdate(int ColIndex, const vb::Variant& OldValue, bool& Cancel) {
  RunReported(FormPlace("frm_setup", "tgrd_enterprises_BeforeColUpdate"), [&] {
    grid::Column& column = frm_.C().tgrd_enterprises->Columns(ColIndex);
    vb::Variant text(vb::CStr(column.Value()));
    // Cancel takes CheckEntryLength's answer; an entry it accepts ends the check here.
    Cancel = CheckEntryLength(text, kEnterpriseNameLength, true, true);
    if (!Cancel) return;
    // Only an empty name gets a message here; any other refusal just puts the old value back.
    if (vb::CStr(text).isEmpty()) {
      MsgBoxStub(QStringLiteral("Need to enter an Enterprise name"), vbOKOnly, GetFirmName(),
                 QStringLiteral("Required Field"), QStringLiteral("This field must be filled in"),
                 kMsgStyleInvalidEntry, true);
    }
    // The refused text is replaced in the cell by the value it had before the edit.
    column.SetValue(OldValue);
  });
}

void SetUpEnterprises(frm_setup& frm) {
  SettingsSession& s = frm.Session();
  // Once per window: later switches to the page keep the grid and list as they are.
  if (s.gEnterprisesPageReady) return;
  SetupControls& c = frm.C();
  forms::DataControl* dat = EnterprisesPageOf(frm).dat_enterprises;
  PassFarmDbToComponent();

  // The control is bound before the rows are ensured but refreshed only afterwards, so a "--- none
  // ---" row that EnsureEnterpriseRows adds shows in the grid.
  dat->SetDatabaseName(GetDataFileName());
  dat->SetRecordSource(kEnterpriseRows);
  {
    dao::Database farm = dao::DBEngine().OpenDatabase(GetDataFileName());
    dao::ScopedClose closing(farm);
    EnsureEnterpriseRows(s, farm);
    // Cleared first, so the list holds only the season enterprises read now.
    c.lst_enterprise->Clear();
    for (const QString& name : SeasonEnterprises(farm)) c.lst_enterprise->AddItem(name);
  }
  dat->Refresh();

  SetGridColumnCaptions(c.tgrd_enterprises, {QStringLiteral("Enterprise Codes"), QStringLiteral("Enterprise Names"),
                                             vb::Variant()});
  // The codes as wide as their caption, the names the rest.
  FitGridColumns(c.tgrd_enterprises, 1);
  // Set last: an error above leaves the flag clear, and the page is filled again on the next
  // switch to it.
  s.gEnterprisesPageReady = true;
}

void AddEnterprise(frm_setup& frm) {
  try {
    SettingsSession& s = frm.Session();
    const QString name =
        InputBx(QStringLiteral("Enter Enterprise Name"), QStringLiteral("Add New Enterprise"), QString(), -1, -1,
                QString(), 0, kEnterpriseNameLength, false, QString(), s.TrueSwitch);
    // An empty answer adds nothing.
    if (name.isEmpty()) return;
    forms::DataControl* dat = EnterprisesPageOf(frm).dat_enterprises;
    // The row being left is completed first, as a new row of the control's own would have it.
    bool refused = false;
    // Act runs the add-new action with the callback writing the row itself through the control's
    // database. A write that AddEnterprise refuses is recorded in refused, and the callback's
    // false stops the action.
    const bool added = dat->Act(
        forms::vbDataActionAddNew,
        [&](dao::Recordset&) {
          dao::Database farm = dat->Database();
          refused = !AddEnterprise(s, farm, name).added;
          return !refused;
        },
        forms::ActionEnd::None);
    // A refused write names the file and the enterprise, and the grid is left as it was.
    if (refused) {
      MsgBoxStub(TranslateText(QStringLiteral("|0| cannot be written: the enterprise |1| was not added."),
                               {vb::Variant(dat->DatabaseName()), vb::Variant(name)}),
                 vbOKOnly, GetFirmName(), QStringLiteral("Read-only File"), QString(), kMsgStyleInformation,
                 s.TrueSwitch);
      return;
    }
    // Not added for any other reason: nothing more is shown.
    if (!added) return;
    dat->Refresh();
    // Rows come in the order they were added: the new one is the last.
    dat->Recordset().MoveLast();
    grid::TDBGrid* grid = frm.C().tgrd_enterprises;
    // Column 1 is the name; editing opens there on the new row.
    grid->SetCol(1);
    grid->SetEditActive(true);
  } catch (const std::exception& e) {
    ReportError(e, QStringLiteral("AddEnterprise"));
  }
}

void DeleteEnterprise(frm_setup& frm) {
  forms::DataControl* dat = EnterprisesPageOf(frm).dat_enterprises;
  forms::DataRecordset rs = dat->Recordset();
  // No current row (empty recordset or past either end): nothing to delete.
  if (rs.BOF() || rs.EOF_()) return;
  if (IsNoneRow(rs.Fields(QStringLiteral("Code")).Value())) {
    MsgBoxStub(QStringLiteral("You need to SELECT an Enterprise first!"), vbOKOnly, GetFirmName(),
               QStringLiteral("Select an Enterprise"), QString(), kMsgStyleInformation, frm.Session().TrueSwitch);
    return;
  }
  // The field Name and the word "Enterprise" go to the shared delete of the window's page
  // services.
  frm.Services().DeleteRecordsetRecord(frm, dat, QStringLiteral("Name"), QStringLiteral("Enterprise"));
}

void ValidateEnterpriseRow(frm_setup& frm, int Action, int& Save) {
  (void)Save;  // the data control goes on with its action
  // A row being deleted is not completed.
  if (Action == forms::vbDataActionDelete) return;
  forms::DataControl* dat = EnterprisesPageOf(frm).dat_enterprises;
  // Without a recordset there is no row to complete.
  if (!dat->HasRecordset()) return;
  // The row as stored, written directly: the control is in the middle of its own action.
  dao::Recordset rs = dat->Recordset();
  // A true result means the row had no name, which is the case that gets a message.
  if (CompleteEnterpriseRow(frm.Session(), rs)) {
    MsgBoxStub(QStringLiteral("Need to enter an Enterprise name"), vbOKOnly, GetFirmName(),
               QStringLiteral("Information Required"), QString(), kMsgStyleInformation, frm.Session().TrueSwitch);
  }
}

void PassFarmDbToComponent() {
  dao::Database db = dao::DBEngine().OpenDatabase(GetDataFileName());
  dao::ScopedClose closing(db);
  std::unique_ptr<editors::FarmDatabaseComponent> component = editors::CreateFarmDatabaseComponent();
  // A component that cannot be made raises 91 before the database is handed to anything.
  if (component == nullptr) vb::Raise(vb::kErrObjectVariableNotSet);
  component->SetDatabase(db);
  db.Close();
}

void AddEnterprisesPage(PageTable& pages) {
  // Frame 2. Build keeps no pointer to the page, because the window owns it as the page's QObject
  // parent.
  PageFrame& page = pages[2];
  page.Build = [](frm_setup& frm, forms::Frame& frame) { new EnterprisesPage(frm, frame); };
  page.SetUp = [](frm_setup& frm, int&) { SetUpEnterprises(frm); };
  // Saving the page writes no rows of its own; it only hands the farm file to a new component
  // again.
  page.Save = [](PageSave&) { PassFarmDbToComponent(); };
}

}  // namespace settings
