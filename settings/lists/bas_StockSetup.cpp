/*
 * Builds the stock page of the setup form. SetUpStock reads the stock types joined to their
 * account codes in Type ID order, captions at most five tabs with each type's Account Level, and
 * stores each tab's Icon and Type ID in the session, where later tab setups and LoadStockPicture
 * read them by tab index. SetUpStockTab points dat_Stock at the classes of the tab's level through
 * UpdateStockNames and SetStockRecordSource, sets the button captions and shows the type's
 * picture. UpdateStockNames gives an empty tab's type a default class, and AddStockSeasons gives
 * that class a [Stock Details] row for each season. Seasons read from the database are offsets
 * that gain 1900 to become the years stored in [Stock Details].
 */
#include "settings/lists/bas_StockSetup.h"

#include "settings/lists/StockPage.h"
#include "settings/lists/frm_StockNumbers.h"
#include "settings/setup/SettingsSession.h"
#include "settings/setup/frm_setup.h"
#include "settings/setup/krReadGlobals.h"

#include "CommonCode/Messages.h"
#include "CommonCode/krDaoHelpers.h"
#include "CommonCode/krFunctions.h"
#include "CommonCode/krGrid.h"
#include "CommonCode/krTranslation.h"
#include "platform/dao/Dao.h"
#include "platform/forms/CommonControls.h"
#include "platform/forms/Controls.h"
#include "platform/forms/DataControl.h"
#include "platform/grid/TDBGrid.h"
#include "platform/jet/JetLiteral.h"
#include "platform/profile/Paths.h"
#include "platform/suite/Components.h"
#include "platform/vb/Conversions.h"
#include "platform/vb/VbError.h"

#include <QStringList>

namespace settings {

namespace {

// The size of the session's icon and Type ID arrays; CheckStockTab and UpdateStockNames bound tab
// indexes by it.
constexpr int kStockTabs = 5;

// Each caller opens its own connection to the data file and closes it before returning.
dao::Database OpenFarm() { return dao::DBEngine().OpenDatabase(GetDataFileName()); }

// The picture of a stock type: the Icon file in Resources under the program folder.
QString StockPicturePath(const QString& icon) {
  return profile::NativePath(GetProgramDirectory() + QStringLiteral("\\Resources\\") + icon);
}

// Raises subscript out of range for a tab outside 0 to 4 before any array is indexed with it.
void CheckStockTab(int tab) {
  if (tab < 0 || tab >= kStockTabs) vb::Raise(vb::kErrSubscriptOutOfRange);
}

}  // namespace

// Used as the Class Name of the class UpdateStockNames adds. A Type ID outside 1 to 5 gives an
// empty name.
QString DefaultStockClassName(std::int32_t typeId) {
  switch (typeId) {
    case 1: return QStringLiteral("Ewes");
    case 2: return QStringLiteral("Bulls");
    case 3: return QStringLiteral("Stags");
    case 4: return QStringLiteral("Cows");
    case 5: return QStringLiteral("Other Stock");
    default: return QString();
  }
}

// --- the page and its tabs ------------------------------------------------------------------------

void SetUpStock(frm_setup& frm) {
  SettingsSession& s = frm.Session();
  StockPage& page = StockPageOf(frm);
  dao::Database db = OpenFarm();
  // In Type ID order, so that each tab keeps the row it was built from.
  dao::Recordset rs = db.OpenRecordset(
      QStringLiteral("SELECT DISTINCTROW [Account Codes].[Account Level], [Stock Types].Icon, [Stock Types].[Type ID] "
                     "FROM [Account Codes] INNER JOIN [Stock Types] ON [Account Codes].[Account Code] = "
                     "[Stock Types].[Account Code] ORDER BY [Stock Types].[Type ID];"),
      dao::dbOpenSnapshot);
  // Rebuilt at every showing: a tab stands for no stock type until a row gives it one.
  std::array<QString, kStockTabs> icons;
  // Zero-initialised; a Type ID of 0 marks a tab with no stock type, and UpdateStockNames adds no
  // class for it.
  std::array<std::int32_t, kStockTabs> ids{};
  // The session is reset before the query is read, so a farm without stock types keeps no icons or
  // Type IDs from an earlier showing.
  s.gStockIcons = icons;
  s.gStockTypeIDs = ids;
  if (!rs.EOF_()) {
    QStringList captions;
    // A skipped row takes no slot because the index is the count of captions so far. For example,
    // types 1 (level A), 2 (Null level) and 3 (level B) give tab 0 type 1 and tab 1 type 3. Rows
    // after the fifth caption get no tab.
    for (; !rs.EOF_() && captions.size() < kStockTabs; rs.MoveNext()) {
      const vb::Variant level = rs.Fields(0).Value();
      if (level.IsNull()) continue;  // a type without a level has no tab
      const auto at = static_cast<std::size_t>(captions.size());
      captions << vb::CStr(level);
      const vb::Variant icon = rs.Fields(1).Value();
      icons[at] = icon.IsNull() ? QString() : vb::CStr(icon);
      const vb::Variant id = rs.Fields(2).Value();
      ids[at] = id.IsNull() ? 0 : vb::CLng(id);
    }
    // The local arrays are filled during the loop and only then copied to the session.
    s.gStockIcons = icons;
    s.gStockTypeIDs = ids;
    // The strip takes its captions as one '|'-separated text. With no levels found it keeps the
    // captions it had.
    if (!captions.isEmpty()) page.tab_Stock->SetCaption(captions.join(QLatin1Char('|')));
    // Only tab 0 is set up here, and the result of SetUpStockTab is ignored.
    if (page.tab_Stock->CurrTab() == 0) SetUpStockTab(0, frm);
  }
  rs.Close();
  db.Close();
  // Runs even when the farm has no stock types.
  SetStockColumns(frm);
}

bool SetUpStockTab(int tab, frm_setup& frm) {
  try {
    SettingsSession& s = frm.Session();
    StockPage& page = StockPageOf(frm);
    const QString caption = page.tab_Stock->TabCaption(tab);
    // UpdateStockNames reports its own errors, so a failure there does not refuse the tab switch.
    UpdateStockNames(caption, tab, frm);
    page.cmd_AddStock->SetCaption(TranslateText(QStringLiteral("&Add |0|"), {vb::Variant(caption)}));
    page.cmd_DeleteStock->SetCaption(TranslateText(QStringLiteral("&Delete |0|"), {vb::Variant(caption)}));
    // Checked after the list and the captions are set, so for an out-of-range tab those steps stay
    // done and the catch returns true.
    CheckStockTab(tab);
    // A type without a picture shows none, never the picture of the tab shown before.
    const QString& icon = s.gStockIcons[static_cast<std::size_t>(tab)];
    // An empty path is loaded rather than the picture being skipped, which clears the previous
    // tab's picture.
    page.img_stock->LoadPicture(icon.isEmpty() ? QString() : StockPicturePath(icon));
    return false;
  } catch (const std::exception& e) {
    // Any std::exception is converted for its description. When no message box can be created,
    // nothing is shown, but the switch is still refused.
    const vb::VbError error = vb::ToVbError(e);
    if (auto box = suite::CreateMessageBox()) box->ShowPlain(error.Description(), 0, ProgramSource());
    return true;
  }
}

void UpdateStockNames(const QString& caption, int tab, frm_setup& frm) {
  try {
    SettingsSession& s = frm.Session();
    StockPage& page = StockPageOf(frm);
    page.dat_Stock->SetDatabaseName(GetDataFileName());
    SetStockRecordSource(caption, frm);
    forms::DataRecordset rs = page.dat_Stock->Recordset();
    // BOF and EOF are both true only on an empty list, so a tab that already has classes gets
    // nothing added.
    if (!(rs.BOF() && rs.EOF_())) return;
    // Only a tab that stands for a stock type gets a class: one stored under no type would
    // never be listed, and the next showing would add another.
    const std::int32_t typeId = tab >= 0 && tab < kStockTabs ? s.gStockTypeIDs[static_cast<std::size_t>(tab)] : 0;
    if (typeId == 0) return;
    rs.AddNew();
    rs.Fields(QStringLiteral("Class Name")).SetValue(vb::Variant(DefaultStockClassName(typeId)));
    rs.Fields(QStringLiteral("Stock Type ID")).SetValue(vb::Variant(typeId));
    rs.Update();
    // Moving to LastModified makes the new row current, so the Class ID read next is the one the
    // database assigned it.
    rs.SetBookmark(rs.LastModified());
    const std::int32_t classId = vb::CLng(rs.Fields(QStringLiteral("Class ID")).Value());
    // The default class starts with no animals, whatever the class dialog last kept.
    AddStockSeasons(classId, 0);
  } catch (const std::exception& e) {
    // Reported instead of thrown, so SetUpStockTab goes on to its captions and picture.
    ReportError(vb::ToVbError(e).Description(), QStringLiteral("SETUP"), QStringLiteral("UpdateStockNames"));
  }
}

void SetStockRecordSource(const QString& caption, frm_setup& frm) {
  StockPage& page = StockPageOf(frm);
  // Without the sort the list keeps the table's own order, the classes as they were added.
  page.dat_Stock->SetRecordSource(
      QStringLiteral("SELECT DISTINCTROW [Stock Class Names].* ") +
      QStringLiteral("FROM [Account Codes] INNER JOIN ([Stock Class Names] INNER JOIN [Stock Types] ON [Stock Class "
                     "Names].[Stock Type ID] = [Stock Types].[Type ID]) ON [Account Codes].[Account Code] = [Stock "
                     "Types].[Account Code] ") +
      QStringLiteral("WHERE ([Account Codes].[Account Level]=") + dao::JetTextLiteral(caption) + QStringLiteral(") ") +
      (frm.Session().gSortStock ? QStringLiteral("ORDER BY [Stock Class Names].[Class Name];")
                                : QStringLiteral("ORDER BY [Stock Class Names].[Class ID];")));
  // Reloads the control so the new record source takes effect.
  page.dat_Stock->Refresh();
}

void SetStockColumns(frm_setup& frm) {
  // The third column's caption is set to an empty Variant.
  SetGridColumnCaptions(StockPageOf(frm).tgrd_StockNames, {vb::Variant(QStringLiteral("Stock Name")),
                                                           vb::Variant(QStringLiteral("Individual")), vb::Variant()});
  // Individual as wide as its caption, the names the rest.
  FitGridColumns(StockPageOf(frm).tgrd_StockNames, 0);
}

void SaveStockSortOption(const SettingsSession& s) {
  // The key records the opposite of gSortStock: sorting on writes "N" and sorting off writes "Y".
  WriteIni(QStringLiteral("Sort"), QStringLiteral("UnsortedStock"),
           s.gSortStock ? QStringLiteral("N") : QStringLiteral("Y"), GetIniPath());
}

void LoadStockPicture(const SettingsSession& s, forms::PictureBox* picture) {
  // There is no handler here, so an out-of-range gStockTab raises to the caller. A type with no
  // icon leaves the control's picture as it was.
  CheckStockTab(s.gStockTab);
  const QString& icon = s.gStockIcons[static_cast<std::size_t>(s.gStockTab)];
  if (!icon.isEmpty()) picture->LoadPicture(StockPicturePath(icon));
}

// --- season rows ----------------------------------------------------------------------------------

void AddStockSeasons(std::int32_t classId, std::int32_t numberInMob) {
  dao::Database db = OpenFarm();
  dao::Recordset latest = db.OpenRecordset(
      QStringLiteral("SELECT top 1 [Map Layers].Season From [Map Layers] ORDER BY [Map Layers].Season DESC;"),
      dao::dbOpenSnapshot);
  // With no map season there is no last season, so no rows are added.
  if (latest.EOF_() || latest.Fields(0).Value().IsNull()) {
    latest.Close();
    db.Close();
    return;
  }
  // Map seasons are stored as offsets from 1900. For example, a latest of 125 with a current
  // season of 123 gives years 2023 to 2025, and a row is added for each one the class lacks. If
  // the current season is later than the latest, nothing is added.
  const int last = vb::CLng(latest.Fields(0).Value()) + 1900;
  latest.Close();
  const int first = GetCurrentSeason(db) + 1900;
  dao::Recordset rs = db.OpenRecordset(QStringLiteral("SELECT DISTINCTROW [Stock Details].* From [Stock Details] "
                                                      "Where((([Stock Details].[Class ID]) = %1)) "
                                                      "ORDER BY [Stock Details].Season;")
                                           .arg(classId),
                                       dao::dbOpenDynaset);
  for (int season = first; season <= last; ++season) {
    // Searches only this class's rows, since the recordset is filtered by Class ID. A season
    // already present keeps its Number In Mob.
    rs.FindFirst(QStringLiteral("Season = %1").arg(season));
    if (!rs.NoMatch()) continue;
    rs.AddNew();
    rs.Fields(QStringLiteral("Class ID")).SetValue(vb::Variant(classId));
    // Stored as the full year in a 16-bit integer.
    rs.Fields(QStringLiteral("Season")).SetValue(vb::Variant(static_cast<std::int16_t>(season)));
    rs.Fields(QStringLiteral("Number In Mob")).SetValue(vb::Variant(numberInMob));
    rs.Update();
  }
  rs.Close();
  db.Close();
}

bool StockSeasonExists(std::int32_t classId) {
  dao::Database db = OpenFarm();
  // The same offset plus 1900 as AddStockSeasons, so it matches the years stored there.
  const int season = GetCurrentSeason(db) + 1900;
  dao::Recordset rs = db.OpenRecordset(QStringLiteral("SELECT DISTINCTROW [Stock Details].Season From [Stock Details] "
                                                      "WHERE ((([Stock Details].Season)=%1) AND "
                                                      "(([Stock Details].[Class ID])=%2));")
                                           .arg(season)
                                           .arg(classId),
                                       dao::dbOpenSnapshot);
  // BOF or EOF means the query returned no row for the class in that season.
  const bool exists = !(rs.BOF() || rs.EOF_());
  rs.Close();
  db.Close();
  return exists;
}

void ShowStockNumbers(frm_setup& frm) {
  SettingsSession& s = frm.Session();
  StockPage& page = StockPageOf(frm);
  forms::DataRecordset rs = page.dat_Stock->Recordset();
  // Reads the list's current row, so this is the class selected in the grid.
  const std::int32_t id = vb::CLng(rs.Fields(QStringLiteral("Class ID")).Value());
  const QString name = vb::CStr(rs.Fields(QStringLiteral("Class Name")).Value());
  const QString query = QStringLiteral(
                            "SELECT DISTINCTROW [Stock Details].Season, [Stock Details].[Number in mob] "
                            "From [Stock Details] WHERE [Stock Details].[Class ID]=%1 "
                            "ORDER BY [Stock Details].Season;")
                            .arg(id);
  // Stored before the dialog is built on the session; LoadStockPicture reads this index.
  s.gStockTab = page.tab_Stock->CurrTab();
  frm_StockNumbers dialog(s, &frm);
  // The dialog is loaded before its label and data control are set, and its records are refreshed
  // before it is shown modally.
  dialog.Load();
  dialog.lbl_Stockname->SetCaption(name);
  dialog.dat_StockDetails->SetDatabaseName(GetDataFileName());
  dialog.dat_StockDetails->SetRecordSource(query);
  dialog.dat_StockDetails->Refresh();
  dialog.Show(forms::vbModal, &frm);
}

}  // namespace settings
