#include "settings/windows/EnterprisesPage.h"

#include "settings/core/Reporting.h"
#include "settings/windows/frm_setup.h"

#include "CommonCode/KRValidation.h"
#include "CommonCode/Messages.h"
#include "CommonCode/krDaoHelpers.h"
#include "CommonCode/krFunctions.h"
#include "CommonCode/krGrid.h"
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

constexpr int kNameLength = 28;
// The row that stands for no enterprise.
constexpr std::int32_t kNoneCode = 1;

bool IsNoneRow(const vb::Variant& code) { return !code.IsNull() && !code.IsEmpty() && vb::CLng(code) == kNoneCode; }

}  // namespace

EnterprisesPage::EnterprisesPage(frm_setup& frm, forms::Frame& frame) : QObject(&frm), frm_(frm) {
  setObjectName(QStringLiteral("EnterprisesPage"));
  grid::TDBGrid* grid = frm.C().tgrd_enterprises;
  dat_enterprises = new forms::DataControl(&frame, QStringLiteral("dat_enterprises"));
  dat_enterprises->Move(120, 6120, 2400, 330);
  dat_enterprises->SetVisible(false);
  grid->Columns(0).SetDataField(QStringLiteral("Code"));
  grid->Columns(0).SetLocked(true);
  grid->Columns(1).SetDataField(QStringLiteral("Name"));
  grid->SetDataSource(dat_enterprises);
  const char* const captions[2] = {"&Add Enterprise", "&Delete Enterprise"};
  double left = 120;
  for (int i = 0; i < 2; ++i) {
    auto* button = new forms::CommandButton(&frame, QStringLiteral("cmd_AddEnt"), i);
    button->SetCaption(QString::fromLatin1(captions[i]));
    button->Move(left, grid->Top() + grid->Height() + 180, 2160, 375);
    left += 2280;
    cmd_AddEnt[static_cast<std::size_t>(i)] = button;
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
  auto* page = frm.findChild<EnterprisesPage*>(QStringLiteral("EnterprisesPage"), Qt::FindDirectChildrenOnly);
  if (page == nullptr) vb::Raise(vb::kErrObjectVariableNotSet);
  return *page;
}

void EnterprisesPage::cmd_AddEnt_Click(int Index) {
  RunReported(FormPlace("frm_setup", "cmd_AddEnt_Click"), [&] {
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
    Cancel = CheckEntryLength(text, kNameLength, true, true);
    if (!Cancel) return;
    if (vb::CStr(text).isEmpty()) {
      MsgBoxStub(QStringLiteral("Need to enter an Enterprise name"), vbOKOnly, GetFirmName(),
                 QStringLiteral("Required Field"), QStringLiteral("This field must be filled in"),
                 kMsgStyleInvalidEntry, true);
    }
    column.SetValue(OldValue);
  });
}

void SetUpEnterprises(frm_setup& frm) {
  SettingsSession& s = frm.Session();
  if (s.gEnterprisesPageReady) return;
  SetupControls& c = frm.C();
  forms::DataControl* dat = EnterprisesPageOf(frm).dat_enterprises;
  PassFarmDbToComponent();

  dat->SetDatabaseName(GetDataFileName());
  dat->SetRecordSource(QStringLiteral("SELECT DISTINCTROW [tbl no Enterprises].* ") +
                       QStringLiteral("From [tbl no Enterprises];"));
  dat->Refresh();
  forms::DataRecordset rs = dat->Recordset();
  bool addNone = rs.BOF();
  if (!addNone) {
    rs.FindFirst(QStringLiteral("code=1"));
    addNone = rs.NoMatch();
  }
  if (addNone) {
    rs.AddNew();
    rs.Fields(QStringLiteral("Code")).SetValue(vb::Variant(kNoneCode));
    rs.Fields(QStringLiteral("Name")).SetValue(vb::Variant(QStringLiteral("--- none ---")));
    rs.Update();
  }
  // The highest code so far: every row, whichever the control shows.
  dao::Recordset all = rs.Clone();
  if (!all.BOF() || !all.EOF_()) {
    for (all.MoveFirst(); !all.EOF_(); all.MoveNext()) {
      const vb::Variant code = all.Fields(QStringLiteral("Code")).Value();
      if (!code.IsNull() && vb::CLng(code) > s.gLastEnterpriseCode) s.gLastEnterpriseCode = vb::CLng(code);
    }
  }
  all.Close();
  rs.MoveFirst();

  c.lst_enterprise->Clear();
  dao::Database farm = dao::DBEngine().OpenDatabase(GetDataFileName());
  dao::ScopedClose closing(farm);
  dao::Recordset list = farm.OpenRecordset(
      QStringLiteral("SELECT DISTINCTROW Enterprises.[Enterprise Name] ") + QStringLiteral("From Enterprises ") +
          QStringLiteral("Where (((Enterprises.[Enterprise Name]) <> '') And ((Enterprises.[Enterprise Codes]) > "
                         "96000)) ") +
          QStringLiteral("ORDER BY Enterprises.[Enterprise Name];"),
      dao::dbOpenSnapshot);
  for (; !list.EOF_(); list.MoveNext())
    c.lst_enterprise->AddItem(vb::CStr(list.Fields(QStringLiteral("Enterprise name")).Value()));
  list.Close();
  farm.Close();

  SetGridColumnCaptions(c.tgrd_enterprises, {QStringLiteral("Enterprise Codes"), QStringLiteral("Enterprise Names"),
                                             vb::Variant()});
  // The codes as wide as their caption, the names the rest.
  FitGridColumns(c.tgrd_enterprises, 1);
  s.gEnterprisesPageReady = true;
}

void AddEnterprise(frm_setup& frm) {
  try {
    SettingsSession& s = frm.Session();
    QString name = InputBx(QStringLiteral("Enter Enterprise Name"), QStringLiteral("Add New Enterprise"), QString(), -1,
                           -1, QString(), 0, kNameLength, false, QString(), s.TrueSwitch);
    if (name.isEmpty()) return;
    name = name.left(kNameLength);
    ++s.gLastEnterpriseCode;
    forms::DataRecordset rs = EnterprisesPageOf(frm).dat_enterprises->Recordset();
    rs.AddNew();
    rs.Fields(QStringLiteral("Code")).SetValue(vb::Variant(s.gLastEnterpriseCode));
    rs.Fields(QStringLiteral("Name")).SetValue(vb::Variant(name));
    rs.Update();
    rs.MoveLast();
    grid::TDBGrid* grid = frm.C().tgrd_enterprises;
    grid->SetCol(1);
    grid->SetEditActive(true);
  } catch (const std::exception& e) {
    ReportError(e, QStringLiteral("AddEnterprise"));
  }
}

void DeleteEnterprise(frm_setup& frm) {
  forms::DataControl* dat = EnterprisesPageOf(frm).dat_enterprises;
  forms::DataRecordset rs = dat->Recordset();
  if (rs.BOF() || rs.EOF_()) return;
  if (IsNoneRow(rs.Fields(QStringLiteral("Code")).Value())) {
    MsgBoxStub(QStringLiteral("You need to SELECT an Enterprise first!"), vbOKOnly, GetFirmName(),
               QStringLiteral("Select an Enterprise"), QString(), kMsgStyleInformation, frm.Session().TrueSwitch);
    return;
  }
  frm.Session().Windows().DeleteRecordsetRecord(frm.Session(), dat, QStringLiteral("Name"), QStringLiteral("Enterprise"));
}

void ValidateEnterpriseRow(frm_setup& frm, int Action, int& Save) {
  (void)Save;  // the data control goes on with its action
  if (Action == forms::vbDataActionDelete) return;
  SettingsSession& s = frm.Session();
  forms::DataControl* dat = EnterprisesPageOf(frm).dat_enterprises;
  if (!dat->HasRecordset()) return;
  // The row as stored, written directly: the control is in the middle of its own action.
  dao::Recordset rs = dat->Recordset();
  if (rs.BOF() || rs.EOF_()) return;
  vb::Variant code;
  try {
    code = rs.Fields(QStringLiteral("Code")).Value();
  } catch (const vb::VbError& e) {
    // Leaving a row just deleted: nothing is left to complete.
    if (e.Number() == dao::kErrRecordDeleted) return;
    throw;
  }
  if (code.IsNull()) {
    ++s.gLastEnterpriseCode;
    rs.Edit();
    rs.Fields(QStringLiteral("Code")).SetValue(vb::Variant(s.gLastEnterpriseCode));
    rs.Update();
  }
  if (rs.Fields(QStringLiteral("Name")).Value().IsNull()) {
    MsgBoxStub(QStringLiteral("Need to enter an Enterprise name"), vbOKOnly, GetFirmName(),
               QStringLiteral("Information Required"), QString(), kMsgStyleInformation, s.TrueSwitch);
    rs.Edit();
    rs.Fields(QStringLiteral("Name")).SetValue(vb::Variant(QStringLiteral("NULL")));
    rs.Update();
  }
}

void PassFarmDbToComponent() {
  dao::Database db = dao::DBEngine().OpenDatabase(GetDataFileName());
  dao::ScopedClose closing(db);
  std::unique_ptr<editors::FarmDatabaseComponent> component = editors::CreateFarmDatabaseComponent();
  if (component == nullptr) vb::Raise(vb::kErrObjectVariableNotSet);
  component->SetDatabase(db);
  db.Close();
}

void AddEnterprisesPage(PageTable& pages) {
  PageFrame& page = pages[2];
  page.Build = [](frm_setup& frm, forms::Frame& frame) { new EnterprisesPage(frm, frame); };
  page.SetUp = [](frm_setup& frm, int&) { SetUpEnterprises(frm); };
  page.Save = [](PageSave&) { PassFarmDbToComponent(); };
}

}  // namespace settings
