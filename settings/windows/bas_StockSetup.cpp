/*
 * Builds and drives the stock page of the settings window. SetUpStock reads the stock types in
 * Type ID order into the tab captions and into the session's per-tab arrays gStockIcons and
 * gStockTypeIDs. SetUpStockTab, UpdateStockNames and SetStockRecordSource then point dat_Stock at
 * one tab's classes and give an empty tab its default class. gNewStockType, ShowStockNumbers and
 * EditStockClass work on the tab and on the current row of dat_Stock, and MapToMob runs the
 * chooser. SetUpStock has to fill the per-tab arrays before StockTypeOfTab or SetUpStockTab reads
 * them for a tab, since the tab index is the array index.
 */
#include "settings/windows/bas_StockSetup.h"

#include "settings/core/SettingsSession.h"
#include "settings/core/krReadGlobals.h"
#include "settings/windows/StockPictures.h"
#include "settings/windows/frm_StockNumbers.h"
#include "settings/windows/frm_addStock.h"
#include "settings/windows/frm_chooseMob.h"
#include "settings/windows/frm_setup.h"

#include "CommonCode/Messages.h"
#include "CommonCode/krDaoHelpers.h"
#include "CommonCode/krFunctions.h"
#include "CommonCode/krGrid.h"
#include "CommonCode/krTranslation.h"
#include "platform/dao/Dao.h"
#include "platform/editors/StockClass.h"
#include "platform/forms/CommonControls.h"
#include "platform/forms/Controls.h"
#include "platform/forms/DataControl.h"
#include "platform/grid/TDBGrid.h"
#include "platform/jet/JetLiteral.h"
#include "platform/suite/Components.h"
#include "platform/vb/Conversions.h"
#include "platform/vb/VbError.h"

#include <QStringList>

#include <map>
#include <set>
#include <utility>

namespace settings {

namespace {

// Opens the farm data file anew on each call; the caller closes it.
dao::Database OpenFarm() { return dao::DBEngine().OpenDatabase(GetDataFileName()); }

}  // namespace

// --- the page and its tabs ------------------------------------------------------------------------

std::int32_t StockTypeOfTab(const SettingsSession& session, int tab) {
  const auto& ids = session.gStockTypeIDs;
  // A tab outside the array reads 0, the same as a tab no row filled. For example, tab -1 gives 0,
  // so no class is ever stored under it.
  return tab >= 0 && tab < static_cast<int>(ids.size()) ? ids[static_cast<std::size_t>(tab)] : 0;
}

void SetUpStock(frm_setup& frm, const StockPageControls& page) {
  SettingsSession& s = frm.Session();
  dao::Database db = OpenFarm();
  // In Type ID order, so that each tab keeps the row it was built from.
  dao::Recordset rs = db.OpenRecordset(
      QStringLiteral("SELECT DISTINCTROW [Account Codes].[Account Level], [Stock Types].Icon, [Stock Types].[Type ID] "
                     "FROM [Account Codes] INNER JOIN [Stock Types] ON [Account Codes].[Account Code] = "
                     "[Stock Types].[Account Code] ORDER BY [Stock Types].[Type ID];"),
      dao::dbOpenSnapshot);
  // Rebuilt at every showing: a tab stands for no stock type until a row gives it one.
  std::array<QString, kStockTabs> icons;
  // Value-initialised, so every tab no row reaches keeps Type ID 0.
  std::array<std::int32_t, kStockTabs> ids{};
  // Stored empty before the rows are read, so a farm with no stock types keeps no icon or id from
  // an earlier showing.
  s.gStockIcons = icons;
  s.gStockTypeIDs = ids;
  if (!rs.EOF_()) {
    QStringList captions;
    // The limit counts captions, not rows, so skipped rows use up no tab. With levels Null, A, B
    // the captions are "A|B", and tab 0 takes the second row's icon and id.
    for (; !rs.EOF_() && captions.size() < kStockTabs; rs.MoveNext()) {
      const vb::Variant level = rs.Fields(0).Value();
      if (level.IsNull()) continue;  // a type without a level has no tab
      // The index of the caption about to be added, which keeps the icon and id of each tab at
      // that tab's index.
      const auto at = static_cast<std::size_t>(captions.size());
      captions << vb::CStr(level);
      const vb::Variant icon = rs.Fields(1).Value();
      icons[at] = icon.IsNull() ? QString() : vb::CStr(icon);
      const vb::Variant id = rs.Fields(2).Value();
      ids[at] = id.IsNull() ? 0 : vb::CLng(id);
    }
    s.gStockIcons = icons;
    s.gStockTypeIDs = ids;
    // All tab captions go to the strip as one '|'-separated text. With no captions the strip keeps
    // what it had.
    if (!captions.isEmpty()) page.tab_Stock->SetCaption(captions.join(QLatin1Char('|')));
    // The answer of SetUpStockTab is not used here. A tab other than 0 is set up at the next
    // switch.
    if (page.tab_Stock->CurrTab() == 0) SetUpStockTab(0, frm, page);
  }
  rs.Close();
  db.Close();
  // Runs whether or not any stock type was read.
  SetStockColumns(page);
}

bool SetUpStockTab(int tab, frm_setup& frm, const StockPageControls& page) {
  try {
    SettingsSession& s = frm.Session();
    // The tab's caption is the Account Level that the class query filters on.
    const QString caption = page.tab_Stock->TabCaption(tab);
    UpdateStockNames(caption, tab, frm, page);
    // The caption fills the |0| place, so a tab captioned "Sheep" gives "&Add Sheep".
    page.cmd_AddStock->SetCaption(TranslateText(QStringLiteral("&Add |0|"), {vb::Variant(caption)}));
    page.cmd_DeleteStock->SetCaption(TranslateText(QStringLiteral("&Delete |0|"), {vb::Variant(caption)}));
    CheckStockTab(tab);
    // A type without a picture shows none, never the picture of the tab shown before.
    const QString& icon = s.gStockIcons[static_cast<std::size_t>(tab)];
    // An empty path clears the picture box.
    page.img_stock->LoadPicture(icon.isEmpty() ? QString() : StockPicturePath(icon));
    // false lets the tab switch go on.
    return false;
  } catch (const std::exception& e) {
    const vb::VbError error = vb::ToVbError(e);
    // When no message box can be made, nothing is shown, but the switch is still refused.
    if (auto box = suite::CreateMessageBox()) box->ShowPlain(error.Description(), 0, ProgramSource());
    return true;
  }
}

void UpdateStockNames(const QString& caption, int tab, frm_setup& frm, const StockPageControls& page) {
  try {
    SettingsSession& s = frm.Session();
    // The database name is set before the record source, so the refresh opens the current data
    // file.
    page.dat_Stock->SetDatabaseName(GetDataFileName());
    SetStockRecordSource(caption, frm, page);
    forms::DataRecordset rs = page.dat_Stock->Recordset();
    // BOF and EOF are both true only for an empty list; any listed class ends the step here.
    if (!(rs.BOF() && rs.EOF_())) return;
    // Only a tab that stands for a stock type gets a class: one stored under no type would
    // never be listed, and the next showing would add another.
    const std::int32_t typeId = StockTypeOfTab(s, tab);
    if (typeId == 0) return;
    std::int32_t classId = 0;
    // The list follows the new class, as a row the control added itself.
    if (!page.dat_Stock->Act(
            forms::vbDataActionAddNew,
            [&](dao::Recordset& rows) {
              // The class is written into the control's own recordset, and its id is kept for the
              // season rows.
              classId = AddDefaultStockClass(rows, typeId);
              return true;
            },
            forms::ActionEnd::WriteAndMove))
      return;
    // The default class starts with no animals, whatever the class dialog last kept.
    AddStockSeasons(classId, 0);
  } catch (const std::exception& e) {
    ReportError(vb::ToVbError(e).Description(), QStringLiteral("SETUP"), QStringLiteral("UpdateStockNames"));
  }
}

void SetStockRecordSource(const QString& caption, frm_setup& frm, const StockPageControls& page) {
  // Without the sort the list keeps the table's own order, the classes as they were added.
  page.dat_Stock->SetRecordSource(
      QStringLiteral("SELECT DISTINCTROW [Stock Class Names].* ") +
      QStringLiteral("FROM [Account Codes] INNER JOIN ([Stock Class Names] INNER JOIN [Stock Types] ON [Stock Class "
                     "Names].[Stock Type ID] = [Stock Types].[Type ID]) ON [Account Codes].[Account Code] = [Stock "
                     "Types].[Account Code] ") +
      QStringLiteral("WHERE ([Account Codes].[Account Level]=") + dao::JetTextLiteral(caption) + QStringLiteral(") ") +
      (frm.Session().gSortStock ? QStringLiteral("ORDER BY [Stock Class Names].[Class Name];")
                                : QStringLiteral("ORDER BY [Stock Class Names].[Class ID];")));
  // Reloads the list, so the grid shows the new query at once.
  page.dat_Stock->Refresh();
}

void SetStockColumns(const StockPageControls& page) {
  // The third column's caption is an empty Variant.
  SetGridColumnCaptions(page.tgrd_StockNames, {vb::Variant(QStringLiteral("Stock Name")),
                                               vb::Variant(QStringLiteral("Individual")), vb::Variant()});
  // Individual as wide as its caption, the names the rest.
  FitGridColumns(page.tgrd_StockNames, 0);
}
void ShowStockNumbers(frm_setup& frm, const StockPageControls& page) {
  SettingsSession& s = frm.Session();
  forms::DataRecordset rs = page.dat_Stock->Recordset();
  // Read from the current row of the list before the dialog is built.
  const std::int32_t id = vb::CLng(rs.Fields(QStringLiteral("Class ID")).Value());
  const QString name = vb::CStr(rs.Fields(QStringLiteral("Class Name")).Value());
  const QString query = QStringLiteral(
                            "SELECT DISTINCTROW [Stock Details].Season, [Stock Details].[Number in mob] "
                            "From [Stock Details] WHERE [Stock Details].[Class ID]=%1;")
                            .arg(id);
  // Tells the dialog which tab it was opened from.
  s.gStockTab = page.tab_Stock->CurrTab();
  frm_StockNumbers dialog(s, &frm);
  // Loaded before its label and data control are set.
  dialog.Load();
  dialog.lbl_Stockname->SetCaption(name);
  dialog.dat_StockDetails->SetDatabaseName(GetDataFileName());
  dialog.dat_StockDetails->SetRecordSource(query);
  dialog.dat_StockDetails->Refresh();
  // Modal: the call returns once the dialog closes, and the dialog is destroyed when this function
  // ends.
  dialog.Show(forms::vbModal, &frm);
}
std::int32_t gNewStockType(frm_setup& frm, const StockPageControls& page) {
  SettingsSession& s = frm.Session();
  try {
    // A refused name opens the dialog anew, until a name is taken or the user cancels.
    for (;;) {
      // Read again on each round, in case the tab changed while the dialog was open.
      const int tab = page.tab_Stock->CurrTab();
      const QString caption = page.tab_Stock->TabCaption(tab);
      s.gStockTab = tab;
      {
        // Scoped, so the dialog is destroyed before the session values it set are read.
        frm_addStock dialog(s, &frm);
        dialog.Show(forms::vbModal, &frm);
      }
      // An empty name is the user's cancel.
      if (s.gStockName.isEmpty()) return 0;
      std::int32_t id = GetStockClassID(s);
      // -1 from GetStockClassID is the case of a name no class has yet.
      if (id == -1) {
        const std::int32_t typeId = StockTypeOfTab(s, page.tab_Stock->CurrTab());
        // The raised error reaches the handler below, which reports it and gives 0.
        if (typeId == 0) vb::Raise(vb::kErrInvalidProcedureCall, QStringLiteral("The tab has no stock type."));
        // The list follows the new class, as a row the control added itself.
        if (!page.dat_Stock->Act(
                forms::vbDataActionAddNew,
                [&](dao::Recordset& rows) {
                  id = AddStockClass(rows, typeId, s.gStockName, s.gSex, s.gIndividual);
                  return true;
                },
                forms::ActionEnd::WriteAndMove))
          return 0;
      } else if (StockSeasonExists(id)) {
        dao::Database db = OpenFarm();
        // GetCurrentSeason counts the season from 1900, hence the added 1900.
        const int year = GetCurrentSeason(db) + 1900;
        db.Close();
        MsgBoxStub(
            TranslateText(QStringLiteral("The stock name |0| has already been used in the |1| season.  Please "
                                         "try again."),
                          {vb::Variant(s.gStockName.toUpper()), vb::Variant(QLatin1Char(' ') + QString::number(year))}),
            vbOKOnly, GetFirmName(), QStringLiteral("Invalid Entry"), QString(), kMsgStyleInformation, s.TrueSwitch);
        continue;
      }
      // Reached for a new class and for a known class without a current-season row, each given
      // rows at the dialog's number.
      AddStockSeasons(id, s.gNumberInMob);
      // Reloads the list so that it shows the class.
      SetStockRecordSource(caption, frm, page);
      return id;
    }
  } catch (const std::exception& e) {
    ReportError(vb::ToVbError(e).Description(), QStringLiteral("SETUP"), QStringLiteral("gNewStockType"));
    return 0;
  }
}

void EditStockClass(forms::DataControl* data, std::int32_t stockTypeId, bool launchFlag) {
  forms::DataRecordset rs = data->Recordset();
  // Taken before the editor runs, so the class can be found again after the list is reloaded.
  const std::int32_t classId = vb::CLng(rs.Fields(QStringLiteral("Class ID")).Value());
  std::unique_ptr<editors::StockClassEditor> editor = editors::CreateStockClassEditor(GetDataFileName());
  if (editor == nullptr) vb::Raise(vb::kErrObjectVariableNotSet);
  editor->Edit(classId, stockTypeId, launchFlag);
  // The list is read anew (the editor may have renamed the class) and the class made current.
  data->Refresh();
  rs = data->Recordset();
  if (!(rs.BOF() && rs.EOF_())) {
    // MoveLast first, so that RecordCount counts every row.
    rs.MoveLast();
    const int count = rs.RecordCount();
    rs.MoveFirst();
    // Stops on the class with the kept id, which leaves that row current. When the class is not in
    // the list, the loop ends at the end of the list.
    for (int i = 0; i < count && !rs.EOF_(); ++i) {
      if (vb::CLng(rs.Fields(QStringLiteral("Class ID")).Value()) == classId) break;
      rs.MoveNext();
    }
  }
  // The editor is released only after the list has been searched.
  editor.reset();
}
bool MapToMob(std::int32_t classId, const QString& className, SettingsSession& session, QWidget* owner,
              std::int32_t& chosenId, QString& chosenName) {
  // Cleared first, so any failure leaves 0 and "".
  chosenId = 0;
  chosenName.clear();
  try {
    frm_chooseMob chooser(session, owner);
    chooser.Load();
    // The chooser is told the class being deleted before it shows.
    chooser.DeleteMobName(className);
    chooser.DelMobID(classId);
    chooser.Show(forms::vbModal, owner);
    // Read after the modal chooser has closed.
    const bool goOn = !chooser.CancelDelete();
    chosenId = chooser.ChosenClassID();
    chosenName = chooser.ChosenClassName();
    // Unloaded only if the chooser is still loaded.
    if (chooser.Loaded()) chooser.Unload();
    return goOn;
  } catch (const std::exception& e) {
    ReportError(e, QStringLiteral("MapToMob"));
    // A failure counts as the deletion being called off.
    return false;
  }
}

}  // namespace settings
