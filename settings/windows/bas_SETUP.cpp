#include "settings/windows/bas_SETUP.h"

#include "settings/core/GSTTypes.h"
#include "settings/core/Reporting.h"
#include "settings/core/krLoadGlobals.h"
#include "settings/core/krReadGlobals.h"
#include "settings/windows/frm_setup.h"

#include "CommonCode/KRDatePicker.h"
#include "CommonCode/Messages.h"
#include "CommonCode/krAppGlobals.h"
#include "CommonCode/krDaoHelpers.h"
#include "CommonCode/krFunctions.h"
#include "CommonCode/krTranslation.h"
#include "platform/dao/DaoErrors.h"
#include "platform/dao/ScopedClose.h"
#include "platform/dao/Transaction.h"
#include "platform/forms/CommonControls.h"
#include "platform/forms/Controls.h"
#include "platform/forms/DataControl.h"
#include "platform/forms/Lists.h"
#include "platform/grid/TDBGrid.h"
#include "platform/jet/JetLiteral.h"
#include "platform/suite/Components.h"
#include "platform/vb/Conversions.h"
#include "platform/vb/DateTime.h"
#include "platform/vb/Strings.h"
#include "platform/vb/VbError.h"

#include <QCoreApplication>
#include <QWidget>

#include <algorithm>
#include <exception>
#include <optional>

namespace settings {

namespace {

const QString kAllPages = QStringLiteral(
    "SELECT DISTINCTROW Setup.* From Setup WHERE (([Setup].[modules] = 'ALL')) ORDER BY [Setup].[Order];");
const QString kFarmDetailsSource = QStringLiteral("SELECT DISTINCTROW [Farm Details].* FROM [Farm Details];");

// The page rows of the module key: the rows without the GST page that does not fit the farm
// database unless value-added tax is on. The key is written as a text literal.
QString PageQuery(const QString& moduleKey, bool valueAddedTax, int excludedFrame, bool ordered) {
  QString sql = QStringLiteral("SELECT DISTINCTROW Setup.* From Setup WHERE (([Setup].[modules] = ") +
                dao::JetTextLiteral(moduleKey) + QStringLiteral("))");
  const QString excluded = QStringLiteral(" AND (Setup.frame<>%1)").arg(excludedFrame);
  if (ordered)
    return sql + (valueAddedTax ? QStringLiteral(" ") : excluded + QLatin1Char(' ')) +
           QStringLiteral("ORDER BY [Setup].[Order];");
  return sql + (valueAddedTax ? QString() : excluded) + QLatin1Char(';');
}

dao::Recordset OpenPageRows(dao::Database& modules, const QString& moduleKey, bool valueAddedTax, int excludedFrame) {
  try {
    return modules.OpenRecordset(PageQuery(moduleKey, valueAddedTax, excludedFrame, true), dao::dbOpenSnapshot);
  } catch (const vb::VbError&) {
    // Once more without the order; a second failure falls back to the pages of every module.
  }
  try {
    return modules.OpenRecordset(PageQuery(moduleKey, valueAddedTax, excludedFrame, false), dao::dbOpenSnapshot);
  } catch (const vb::VbError& e) {
    ReportError(e, QStringLiteral("gSetupSetup"));
  }
  return dao::Recordset();
}

void ReadPages(SettingsSession& s, dao::Recordset& rs) {
  if (rs.BOF() && rs.EOF_()) return;
  rs.MoveLast();
  const int count = rs.RecordCount();
  s.SetupPages.assign(static_cast<std::size_t>(count), SetupPage{FitSetupName(QString()), QStringLiteral(" "), 0});
  rs.MoveFirst();
  for (std::size_t i = 0; !rs.EOF_() && i < s.SetupPages.size(); ++i, rs.MoveNext()) {
    SetupPage& page = s.SetupPages[i];
    page.Name = FitSetupName(vb::CStr(rs.Fields(QStringLiteral("Name")).Value()));
    const QString key = vb::CStr(rs.Fields(QStringLiteral("Key")).Value());
    page.Key = key.isEmpty() ? QStringLiteral(" ") : key.left(1);
    page.Frame = vb::CInt(rs.Fields(QStringLiteral("Frame")).Value());
  }
}

// One GST page: where the list holds both GST frames (value-added tax on, or the pages of every
// module), the one that does not fit goes, so that no second tab saves boxes the user never saw.
// With value-added tax on that is the short page when the farm database has its GST types, else
// the full one; without it, the frame the module's list would have left out.
void KeepOneGSTPage(SettingsSession& s, bool valueAddedTax, int excludedFrame) {
  const auto listed = [&](int frame) {
    return std::any_of(s.SetupPages.begin(), s.SetupPages.end(), [&](const SetupPage& p) { return p.Frame == frame; });
  };
  if (!listed(3) || !listed(9)) return;
  const int dropped = valueAddedTax ? (s.gGSTTrans ? 3 : 9) : excludedFrame;
  std::erase_if(s.SetupPages, [&](const SetupPage& p) { return p.Frame == dropped; });
}

void SetColumnVisible(grid::TDBGrid* grid, int column, bool visible) {
  // tgrd_Codes has no column 8; its absence leaves the rest of the set-up to run.
  if (column < grid->Columns().Count()) grid->Columns(column).SetVisible(visible);
}

QString TabName(frm_setup& frm, int page) {
  forms::IndexTab* tab = frm.C().tab_Setup;
  if (page >= 0 && page < tab->NumTabs()) return tab->TabCaption(page);
  return QString();
}

}  // namespace

void gSetupSetup(frm_setup& frm) {
  SettingsSession& s = frm.Session();
  SetupControls& c = frm.C();
  const int excludedFrame = s.gGSTTrans ? 9 : 3;
  const bool valueAddedTax = GetValueAddedTax();
  dao::Database modules = dao::DBEngine().OpenDatabase(GetModuleFileName());
  dao::Database farm;
  dao::ScopedClose closing(farm, modules);
  RunReported(QStringLiteral("gSetupSetup"), [&] {
    dao::Recordset rs = OpenPageRows(modules, s.gModuleKey, valueAddedTax, excludedFrame);
    if (rs.IsNothing() || (rs.BOF() && rs.EOF_())) {
      if (!rs.IsNothing()) rs.Close();
      rs = modules.OpenRecordset(kAllPages, dao::dbOpenSnapshot);
      if (IsDebugMode())
        suite::MsgBox(QStringLiteral("Modules/setup has no entries for ") + s.gModuleKey,
                      suite::kIconInformation | suite::kButtonsOk, QCoreApplication::applicationName());
    }
    ReadPages(s, rs);
    rs.Close();
    modules.Close();
    KeepOneGSTPage(s, valueAddedTax, excludedFrame);

    // The farm page's data sources read and write through the window's farm database.
    c.dat_BgtStart->SetDatabase(s.gFarmDatabase);
    c.dat_FarmDetails->SetDatabase(s.gFarmDatabase);
    c.dat_FarmDetails->SetRecordSource(kFarmDetailsSource);
    c.dat_FarmDetails->Refresh();
    farm = dao::DBEngine().OpenDatabase(GetDataFileName());
    grid::TDBGrid* codes = s.gGSTTrans ? c.tgrd_codes2 : c.tgrd_Codes;

    if (IsFarmEdition(s.gLaunchOption)) {
      c.cboUnits->SetText(IsDiaryMetric(farm) ? QStringLiteral("hectares") : QStringLiteral("acres"));
    } else if (s.gLaunchOption == 11 || s.gLaunchOption == 16) {
      c.cboUnits->SetVisible(false);
    }

    if (valueAddedTax) {
      const std::vector<vb::Variant> names{vb::Variant(GetTaxName())};
      codes->Columns(2).SetVisible(true);
      codes->Columns(2).SetCaption(GetTaxName());
      c.vse_PlannerGST->SetVisible(true);
      c.lbl_plannerGSt->SetCaption(TranslateText(QStringLiteral("Budget |0|"), names));
      c.chk_PlannerGST->SetCaption(TranslateText(QStringLiteral("Calculate |0| in Budget"), names));
      c.lbl_GSTHeading->SetCaption(TranslateText(QStringLiteral("|0| Heading"), names));
    } else {
      c.vse_PlannerGST->SetVisible(false);
      codes->Columns(2).SetVisible(false);
    }

    c.lbl_name->SetCaption(s.gLaunchOption == 16 ? QStringLiteral("Club Name") : PageName(PageOfTab(s, 0)));

    if (s.gLaunchOption == 14) {
      SetColumnVisible(codes, 6, true);
      SetColumnVisible(codes, 7, true);
    } else {
      SetColumnVisible(codes, 8, false);
      SetColumnVisible(codes, 6, false);
      SetColumnVisible(codes, 7, false);
    }
    SetColumnVisible(codes, 0, false);
    codes->SetAlternatingRowStyle(true);

    SetSetupTabCaptions(frm);
  });
}

void SetSetupTabCaptions(frm_setup& frm) {
  SettingsSession& s = frm.Session();
  try {
    if (GetValueAddedTax() && s.gLaunchOption != 2 && s.SetupPages.size() > 3) {
      SetupPage& fourth = s.SetupPages[3];
      fourth.Name = FitSetupName(GetTaxName());
      fourth.Key = GetTaxName().left(1);
      if (fourth.Key.isEmpty()) fourth.Key = QStringLiteral(" ");
    }
  } catch (const std::exception&) {
    // the fourth tab keeps its Setup name
  }
  if (s.SetupPages.empty()) return;
  QStringList captions;
  captions << (s.gLaunchOption == 16 ? QStringLiteral("Club") : PageName(s.SetupPages[0]));
  for (std::size_t i = 1; i < s.SetupPages.size(); ++i) captions << PageName(s.SetupPages[i]);
  try {
    frm.C().tab_Setup->SetCaption(captions.join(QLatin1Char('|')));
  } catch (const std::exception&) {
    // the tabs stay as they were
  }
}

QString CurrentPageName(frm_setup& frm) {
  const SettingsSession& s = frm.Session();
  const int tab = frm.C().tab_Setup->CurrTab();
  if (tab < 0 || tab >= static_cast<int>(s.SetupPages.size())) return QString();
  return PageName(s.SetupPages[static_cast<std::size_t>(tab)]);
}

namespace {

// A required value missing: told in a box, or raised to a caller that asked for it.
bool RefuseMissing(SettingsSession& s, const QString& missing, bool raise) {
  const QString message = TranslateText(QStringLiteral("You must fill |0|."), {vb::Variant(missing)});
  if (raise) vb::Raise(kErrRequiredValueMissing, message, QStringLiteral("ResetVars"));
  MsgBoxStub(message, vbOKOnly, GetFirmName(), QStringLiteral("Input Required"), QString(), kMsgStyleInformation,
             s.TrueSwitch);
  return false;
}

// The required value the page's boxes lack ("" when none): the page is then refused before any of
// it is written.
QString MissingFromBoxes(frm_setup& frm, int page) {
  const SettingsSession& s = frm.Session();
  if (page < 0 || page >= static_cast<int>(s.SetupPages.size())) return QString();
  const int frame = s.SetupPages[static_cast<std::size_t>(page)].Frame;
  if (frame < 0 || frame >= kPageFrameCount) return QString();
  const auto& check = frm.Pages()[static_cast<std::size_t>(frame)].Missing;
  return check ? check(frm) : QString();
}

// What the page refuses in its boxes (PageFrame::Refused), told before anything is written.
QString RefusedFromBoxes(frm_setup& frm, int page) {
  const SettingsSession& s = frm.Session();
  if (page < 0 || page >= static_cast<int>(s.SetupPages.size())) return QString();
  const int frame = s.SetupPages[static_cast<std::size_t>(page)].Frame;
  if (frame < 0 || frame >= kPageFrameCount) return QString();
  const auto& check = frm.Pages()[static_cast<std::size_t>(frame)].Refused;
  return check ? check(frm) : QString();
}

// The entry of the tab's frame in the table of pages; none for a tab outside the list or a frame
// outside the table.
const PageFrame* FrameOfTab(frm_setup& frm, int page) {
  const SettingsSession& s = frm.Session();
  if (page < 0 || page >= static_cast<int>(s.SetupPages.size())) return nullptr;
  const int frame = s.SetupPages[static_cast<std::size_t>(page)].Frame;
  if (frame < 0 || frame >= kPageFrameCount) return nullptr;
  return &frm.Pages()[static_cast<std::size_t>(frame)];
}

}  // namespace

bool cmd_OK_Click(frm_setup& frm, int page, bool raise) {
  SettingsSession& s = frm.Session();
  SetupControls& c = frm.C();
  if (const QString missing = MissingFromBoxes(frm, page); !missing.isEmpty()) return RefuseMissing(s, missing, raise);
  if (const QString refused = RefusedFromBoxes(frm, page); !refused.isEmpty()) {
    MsgBoxStub(refused, vbOKOnly, GetFirmName(), QStringLiteral("Invalid Entry"), QString(), kMsgStyleInvalidEntry,
               s.TrueSwitch);
    return false;
  }
  // The window collects its boxes, the core saves them in one transaction, the window tells what
  // the save has to tell once it has ended. Any other error is not one of the page's data: rolled
  // back and passed on.
  const PageFrame* frame = FrameOfTab(frm, page);
  PageSaveResult result;
  try {
    const PageValues values = frame != nullptr && frame->Values ? frame->Values(frm) : PageValues{};
    result = SavePage(s, s.gFarmDatabase, values, [&](PageSaveData& data) {
      c.dat_FarmDetails->UpdateRecord();
      c.dat_FarmDetails->UpdateControls();
      PageOfTab(s, page);  // a tab outside the list fails the save here
      if (frame != nullptr && frame->Save) {
        PageSave save{data, frm};
        frame->Save(save);
      }
    });
  } catch (const vb::VbError& e) {
    result.failure = e;
  }
  result.told.Tell(s);
  const std::optional<vb::VbError>& failure = result.failure;
  const bool saved = result.saved;
  const QString& missing = result.missing;

  if (failure) {
    const QString firm = GetFirmName();
    const QString detail = QStringLiteral("Error %1").arg(failure->Number());
    const QString heading = QStringLiteral("An Error has Occurred");
    if (failure->Number() == forms::kErrBoundValueInvalid) {
      MsgBoxStub(QStringLiteral("Invalid entry caused error while updating the database"), vbOKOnly, firm, heading,
                 detail, kMsgStyleInformation, s.TrueSwitch);
      return false;
    }
    // The boxes show what is stored again.
    try {
      if (c.dat_FarmDetails->HasRecordset()) c.dat_FarmDetails->Refresh();
    } catch (const std::exception&) {
      // they keep what they showed
    }
    if (failure->Number() == dao::kErrInputTableNotFound) {
      MsgBoxStub(QStringLiteral("Query Missing!  Need to update your database"), vbOKOnly, firm, heading, detail,
                 kMsgStyleInformation, s.TrueSwitch);
      return true;
    }
    LogError(failure->Description(), QStringLiteral("SETUP"), QStringLiteral("cmd_OK_Click_Error"));
    const std::vector<vb::Variant> name{vb::Variant(TabName(frm, page))};
    MsgBoxStub(TranslateText(QStringLiteral("The |0| page could not be saved. Nothing of it was changed."), name) +
                   QStringLiteral("\r\n\r\n") + failure->Description(),
               vbOKOnly, firm, heading, detail, kMsgStyleInformation, s.TrueSwitch);
    return true;
  }

  if (frame != nullptr && frame->Saved) frame->Saved(frm, result);
  if (!saved) return RefuseMissing(s, missing, raise);
  return true;
}

vb::Variant FarmDetail(frm_setup& frm, const QString& field) {
  return frm.C().dat_FarmDetails->Recordset().Fields(field).Value();
}

void WriteFarmDetail(frm_setup& frm, const QString& field, const vb::Variant& value) {
  forms::DataRecordset rs = frm.C().dat_FarmDetails->Recordset();
  // A list or option set to the stored value as the page is set up raises its Click too: the
  // same value is not written again.
  if (SameStoredValue(rs.Fields(field).Value(), value)) return;
  rs.Edit();
  rs.Fields(field).SetValue(value);
  rs.Update();
}

void SetGSTPeriods(frm_setup& frm, int index) {
  RunReported(QStringLiteral("SetGSTPeriods"), [&] {
    forms::ListBox* list = frm.C().lst_ReturnPeriod.at(static_cast<std::size_t>(index));
    const vb::Variant stored = FarmDetail(frm, QStringLiteral("GST Period"));
    const std::int32_t period = vb::IsNumeric(stored) ? vb::CLng(stored) : 2;
    dao::Recordset rs = frm.Session().gFarmDatabase.OpenRecordset(
        QStringLiteral("SELECT DISTINCTROW [Tax Periods].Prompt, [Tax Periods].Months ") +
            QStringLiteral("From [Tax Periods] ") + QStringLiteral("ORDER BY [Tax Periods].Months;"),
        dao::dbOpenSnapshot);
    list->Clear();
    for (; !rs.EOF_(); rs.MoveNext()) {
      list->AddItem(forms::FieldText(rs.Fields(0).Value()));
      list->SetItemData(list->NewIndex(), vb::CLng(rs.Fields(1).Value()));
    }
    rs.Close();
    for (int i = 0; i < list->ListCount(); ++i) {
      if (list->ItemData(i) == period) {
        list->SetListIndex(i);
        break;
      }
    }
  });
}

void lst_GST_Click(frm_setup& frm, int index) {
  try {
    forms::ListBox* list = frm.C().lst_ReturnPeriod.at(static_cast<std::size_t>(index));
    WriteFarmDetail(frm, QStringLiteral("GST Period"), vb::Variant(list->ItemData(list->ListIndex())));
  } catch (const std::exception& e) {
    ReportError(vb::ToVbError(e).Description(), QStringLiteral("SETUP"), QStringLiteral("lst_GST_Click_Error"));
  }
}

void optDiaryChange(frm_setup& frm) {
  RunReported(QStringLiteral("optDiaryChange"), [&] {
    const bool metric = frm.Control<forms::OptionButton>(QStringLiteral("opt_diary"), 0)->Value();
    WriteFarmDetail(frm, QStringLiteral("Diary Units"), vb::Variant(metric ? QStringLiteral("M") : QStringLiteral("I")));
  });
}

}  // namespace settings
