#include "settings/windows/bas_StockSetup.h"

#include "settings/windows/StockPage.h"
#include "settings/windows/frm_StockNumbers.h"
#include "settings/windows/frm_addStock.h"
#include "settings/windows/frm_chooseMob.h"
#include "settings/core/SettingsSession.h"
#include "settings/windows/frm_setup.h"
#include "settings/core/krReadGlobals.h"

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
#include "platform/profile/Paths.h"
#include "platform/suite/Components.h"
#include "platform/vb/Conversions.h"
#include "platform/vb/VbError.h"

#include <QStringList>

#include <map>
#include <set>
#include <utility>

namespace settings {

namespace {

constexpr int kStockTabs = 5;

dao::Database OpenFarm() { return dao::DBEngine().OpenDatabase(GetDataFileName()); }

// The picture of a stock type: the Icon file in Resources under the program folder.
QString StockPicturePath(const QString& icon) {
  return profile::NativePath(GetProgramDirectory() + QStringLiteral("\\Resources\\") + icon);
}

void CheckStockTab(int tab) {
  if (tab < 0 || tab >= kStockTabs) vb::Raise(vb::kErrSubscriptOutOfRange);
}

// A statement with its values bound: a name typed by the user is data, never SQL.
dao::QueryDef Bound(dao::Database& db, const QString& sql,
                    std::initializer_list<std::pair<const char*, vb::Variant>> values) {
  dao::QueryDef query = db.CreateQueryDef(QString(), sql);
  for (const auto& [name, value] : values) query.SetParameterValue(QString::fromLatin1(name), value);
  return query;
}

bool HasRows(dao::QueryDef query) {
  dao::Recordset rs = query.OpenRecordset(dao::dbOpenSnapshot);
  const bool any = !rs.EOF_();
  rs.Close();
  return any;
}

// The tables that name a class, with the field that holds the name.
struct NameTable {
  const char* table;
  const char* field;
};
constexpr NameTable kNameTables[] = {{"Feed Demand", "Stock Name"},
                                     {"Feed Demand Profile", "Class Name"},
                                     {"Feed Profile", "Class Name"},
                                     {"Budget Details", "Description"}};

// The class's season rows: Mob Details ID by season.
std::vector<std::pair<int, std::int32_t>> SeasonRowsOf(dao::Database& farm, std::int32_t classId) {
  dao::Recordset rs = Bound(farm,
                            QStringLiteral("SELECT Season, [Mob Details ID] FROM [Stock Details] "
                                           "WHERE [Class ID] = [pClassID] ORDER BY Season"),
                            {{"pClassID", vb::Variant(classId)}})
                          .OpenRecordset(dao::dbOpenSnapshot);
  std::vector<std::pair<int, std::int32_t>> rows;
  for (; !rs.EOF_(); rs.MoveNext()) {
    const vb::Variant season = rs.Fields(0).Value();
    rows.emplace_back(season.IsNull() ? 0 : vb::CLng(season), vb::CLng(rs.Fields(1).Value()));
  }
  rs.Close();
  return rows;
}

// Runs `work` in one transaction of the files opened in the default workspace: all of it is
// stored, or nothing and the error goes on.
void InTransaction(const std::function<void()>& work) {
  dao::Workspace ws = dao::DBEngine().Workspaces(0);
  ws.BeginTrans();
  try {
    work();
    ws.CommitTrans();
  } catch (...) {
    RollbackQuietly(ws);
    throw;
  }
}

void Step(frm_setup& frm, const QString& step) {
  if (const auto& seam = StockPageOf(frm).DeletionStep) seam(step);
}

}  // namespace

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
  std::array<std::int32_t, kStockTabs> ids{};
  s.gStockIcons = icons;
  s.gStockTypeIDs = ids;
  if (!rs.EOF_()) {
    QStringList captions;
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
    s.gStockIcons = icons;
    s.gStockTypeIDs = ids;
    if (!captions.isEmpty()) page.tab_Stock->SetCaption(captions.join(QLatin1Char('|')));
    if (page.tab_Stock->CurrTab() == 0) SetUpStockTab(0, frm);
  }
  rs.Close();
  db.Close();
  SetStockColumns(frm);
}

bool SetUpStockTab(int tab, frm_setup& frm) {
  try {
    SettingsSession& s = frm.Session();
    StockPage& page = StockPageOf(frm);
    const QString caption = page.tab_Stock->TabCaption(tab);
    UpdateStockNames(caption, tab, frm);
    page.cmd_AddStock->SetCaption(TranslateText(QStringLiteral("&Add |0|"), {vb::Variant(caption)}));
    page.cmd_DeleteStock->SetCaption(TranslateText(QStringLiteral("&Delete |0|"), {vb::Variant(caption)}));
    CheckStockTab(tab);
    // A type without a picture shows none, never the picture of the tab shown before.
    const QString& icon = s.gStockIcons[static_cast<std::size_t>(tab)];
    page.img_stock->LoadPicture(icon.isEmpty() ? QString() : StockPicturePath(icon));
    return false;
  } catch (const std::exception& e) {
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
    if (!(rs.BOF() && rs.EOF_())) return;
    // Only a tab that stands for a stock type gets a class: one stored under no type would
    // never be listed, and the next showing would add another.
    const std::int32_t typeId = tab >= 0 && tab < kStockTabs ? s.gStockTypeIDs[static_cast<std::size_t>(tab)] : 0;
    if (typeId == 0) return;
    rs.AddNew();
    rs.Fields(QStringLiteral("Class Name")).SetValue(vb::Variant(DefaultStockClassName(typeId)));
    rs.Fields(QStringLiteral("Stock Type ID")).SetValue(vb::Variant(typeId));
    rs.Update();
    rs.SetBookmark(rs.LastModified());
    const std::int32_t classId = vb::CLng(rs.Fields(QStringLiteral("Class ID")).Value());
    // The default class starts with no animals, whatever the class dialog last kept.
    AddStockSeasons(classId, 0);
  } catch (const std::exception& e) {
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
  page.dat_Stock->Refresh();
}

void SetStockColumns(frm_setup& frm) {
  SetGridColumnCaptions(StockPageOf(frm).tgrd_StockNames, {vb::Variant(QStringLiteral("Stock Name")),
                                                           vb::Variant(QStringLiteral("Individual")), vb::Variant()});
  // Individual as wide as its caption, the names the rest.
  FitGridColumns(StockPageOf(frm).tgrd_StockNames, 0);
}

void SaveStockSortOption(const SettingsSession& s) {
  WriteIni(QStringLiteral("Sort"), QStringLiteral("UnsortedStock"),
           s.gSortStock ? QStringLiteral("N") : QStringLiteral("Y"), GetIniPath());
}

void LoadStockPicture(const SettingsSession& s, forms::PictureBox* picture) {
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
  if (latest.EOF_() || latest.Fields(0).Value().IsNull()) {
    latest.Close();
    db.Close();
    return;
  }
  const int last = vb::CLng(latest.Fields(0).Value()) + 1900;
  latest.Close();
  const int first = GetCurrentSeason(db) + 1900;
  dao::Recordset rs = db.OpenRecordset(QStringLiteral("SELECT DISTINCTROW [Stock Details].* From [Stock Details] "
                                                      "Where((([Stock Details].[Class ID]) = %1)) "
                                                      "ORDER BY [Stock Details].Season;")
                                           .arg(classId),
                                       dao::dbOpenDynaset);
  for (int season = first; season <= last; ++season) {
    rs.FindFirst(QStringLiteral("Season = %1").arg(season));
    if (!rs.NoMatch()) continue;
    rs.AddNew();
    rs.Fields(QStringLiteral("Class ID")).SetValue(vb::Variant(classId));
    rs.Fields(QStringLiteral("Season")).SetValue(vb::Variant(static_cast<std::int16_t>(season)));
    rs.Fields(QStringLiteral("Number In Mob")).SetValue(vb::Variant(numberInMob));
    rs.Update();
  }
  rs.Close();
  db.Close();
}

bool StockSeasonExists(std::int32_t classId) {
  dao::Database db = OpenFarm();
  const int season = GetCurrentSeason(db) + 1900;
  dao::Recordset rs = db.OpenRecordset(QStringLiteral("SELECT DISTINCTROW [Stock Details].Season From [Stock Details] "
                                                      "WHERE ((([Stock Details].Season)=%1) AND "
                                                      "(([Stock Details].[Class ID])=%2));")
                                           .arg(season)
                                           .arg(classId),
                                       dao::dbOpenSnapshot);
  const bool exists = !(rs.BOF() || rs.EOF_());
  rs.Close();
  db.Close();
  return exists;
}

void ShowStockNumbers(frm_setup& frm) {
  SettingsSession& s = frm.Session();
  StockPage& page = StockPageOf(frm);
  forms::DataRecordset rs = page.dat_Stock->Recordset();
  const std::int32_t id = vb::CLng(rs.Fields(QStringLiteral("Class ID")).Value());
  const QString name = vb::CStr(rs.Fields(QStringLiteral("Class Name")).Value());
  const QString query = QStringLiteral(
                            "SELECT DISTINCTROW [Stock Details].Season, [Stock Details].[Number in mob] "
                            "From [Stock Details] WHERE [Stock Details].[Class ID]=%1;")
                            .arg(id);
  s.gStockTab = page.tab_Stock->CurrTab();
  frm_StockNumbers dialog(s, &frm);
  dialog.Load();
  dialog.lbl_Stockname->SetCaption(name);
  dialog.dat_StockDetails->SetDatabaseName(GetDataFileName());
  dialog.dat_StockDetails->SetRecordSource(query);
  dialog.dat_StockDetails->Refresh();
  dialog.Show(forms::vbModal, &frm);
}

// --- adding and editing classes ------------------------------------------------------------------

std::int32_t GetStockClassID(const SettingsSession& s) {
  dao::Database db = OpenFarm();
  dao::Recordset rs =
      Bound(db,
            QStringLiteral("SELECT DISTINCTROW [Stock Class Names].[Class Name],[Stock Class Names].[Class "
                           "ID] From [Stock Class Names] WHERE [Stock Class Names].[Class Name] = [pName];"),
            {{"pName", vb::Variant(s.gStockName)}})
          .OpenRecordset(dao::dbOpenSnapshot);
  const std::int32_t id = rs.EOF_() ? -1 : vb::CLng(rs.Fields(1).Value());
  rs.Close();
  db.Close();
  return id;
}

std::int32_t gNewStockType(frm_setup& frm) {
  SettingsSession& s = frm.Session();
  try {
    StockPage& page = StockPageOf(frm);
    // A refused name opens the dialog anew, until a name is taken or the user cancels.
    for (;;) {
      const int tab = page.tab_Stock->CurrTab();
      const QString caption = page.tab_Stock->TabCaption(tab);
      s.gStockTab = tab;
      {
        frm_addStock dialog(s, &frm);
        dialog.Show(forms::vbModal, &frm);
      }
      if (s.gStockName.isEmpty()) return 0;
      std::int32_t id = GetStockClassID(s);
      if (id == -1) {
        const std::int32_t typeId = page.CurrentTypeID();
        if (typeId == 0) vb::Raise(vb::kErrInvalidProcedureCall, QStringLiteral("The tab has no stock type."));
        forms::DataRecordset rs = page.dat_Stock->Recordset();
        rs.AddNew();
        rs.Fields(QStringLiteral("Class Name")).SetValue(vb::Variant(s.gStockName));
        rs.Fields(QStringLiteral("Stock Type ID")).SetValue(vb::Variant(typeId));
        rs.Fields(QStringLiteral("Sex")).SetValue(vb::Variant(s.gSex));
        rs.Fields(QStringLiteral("Individual")).SetValue(vb::Variant(s.gIndividual));
        rs.Update();
        rs.SetBookmark(rs.LastModified());
        id = vb::CLng(rs.Fields(QStringLiteral("Class ID")).Value());
      } else if (StockSeasonExists(id)) {
        dao::Database db = OpenFarm();
        const int year = GetCurrentSeason(db) + 1900;
        db.Close();
        MsgBoxStub(
            TranslateText(QStringLiteral("The stock name |0| has already been used in the |1| season.  Please "
                                         "try again."),
                          {vb::Variant(s.gStockName.toUpper()), vb::Variant(QLatin1Char(' ') + QString::number(year))}),
            vbOKOnly, GetFirmName(), QStringLiteral("Invalid Entry"), QString(), kMsgStyleInformation, s.TrueSwitch);
        continue;
      }
      AddStockSeasons(id, s.gNumberInMob);
      SetStockRecordSource(caption, frm);
      return id;
    }
  } catch (const std::exception& e) {
    ReportError(vb::ToVbError(e).Description(), QStringLiteral("SETUP"), QStringLiteral("gNewStockType"));
    return 0;
  }
}

void EditStockClass(forms::DataControl* data, std::int32_t stockTypeId, bool launchFlag) {
  forms::DataRecordset rs = data->Recordset();
  const std::int32_t classId = vb::CLng(rs.Fields(QStringLiteral("Class ID")).Value());
  std::unique_ptr<editors::StockClassEditor> editor = editors::CreateStockClassEditor(GetDataFileName());
  if (editor == nullptr) vb::Raise(vb::kErrObjectVariableNotSet);
  editor->Edit(classId, stockTypeId, launchFlag);
  // The list is read anew (the editor may have renamed the class) and the class made current.
  data->Refresh();
  rs = data->Recordset();
  if (!(rs.BOF() && rs.EOF_())) {
    rs.MoveLast();
    const int count = rs.RecordCount();
    rs.MoveFirst();
    for (int i = 0; i < count && !rs.EOF_(); ++i) {
      if (vb::CLng(rs.Fields(QStringLiteral("Class ID")).Value()) == classId) break;
      rs.MoveNext();
    }
  }
  editor.reset();
}

// --- deleting a class -----------------------------------------------------------------------------

bool CheckMobUsed(std::int32_t classId, const QString& className, bool& used) {
  used = false;
  try {
    dao::Database farm = OpenFarm();
    for (const NameTable& t : kNameTables) {
      const QString table = QString::fromLatin1(t.table);
      const QString field = QString::fromLatin1(t.field);
      if (HasRows(Bound(
              farm,
              QStringLiteral("SELECT DISTINCTROW [%1].[%2] From [%1] WHERE [%1].[%2] = [pName];").arg(table, field),
              {{"pName", vb::Variant(className)}}))) {
        used = true;
        break;
      }
    }
    const auto rows = SeasonRowsOf(farm, classId);
    farm.Close();
    // The diary names a class by the Mob Details IDs of its season rows; it must be there even
    // when the farm's tables settle the answer, since the moves need it.
    dao::Database diary = dao::DBEngine().OpenDatabase(GetDiaryFileName());
    if (!used && !rows.empty()) {
      QStringList ids;
      for (const auto& row : rows) ids << QString::number(row.second);
      dao::Recordset rs =
          diary.OpenRecordset(QStringLiteral("SELECT TOP 1 MobID FROM AnimalMultipleList WHERE MobID IN (%1)")
                                  .arg(ids.join(QLatin1Char(','))),
                              dao::dbOpenSnapshot);
      used = !rs.EOF_();
      rs.Close();
    }
    diary.Close();
    return true;
  } catch (const std::exception& e) {
    ReportError(e, QStringLiteral("CheckMobUsed"));
    return false;
  }
}

bool MapToMob(std::int32_t classId, const QString& className, frm_setup& frm, std::int32_t& chosenId,
              QString& chosenName) {
  chosenId = 0;
  chosenName.clear();
  try {
    frm_chooseMob chooser(frm.Session(), &frm);
    chooser.Load();
    chooser.DeleteMobName(className);
    chooser.DelMobID(classId);
    chooser.Show(forms::vbModal, &frm);
    const bool goOn = !chooser.CancelDelete();
    chosenId = chooser.ChosenClassID();
    chosenName = chooser.ChosenClassName();
    if (chooser.Loaded()) chooser.Unload();
    return goOn;
  } catch (const std::exception& e) {
    ReportError(e, QStringLiteral("MapToMob"));
    return false;
  }
}

bool RenameMobEntries(std::int32_t newId, std::int32_t oldId, const QString& newName, const QString& oldName,
                      frm_setup& frm) {
  try {
    // Seasons in which the deleted class's row has diary entries and the chosen class no row:
    // the chosen class gets the row, so the entries have a row to move to.
    dao::Database farm = OpenFarm();
    const auto oldRows = SeasonRowsOf(farm, oldId);
    std::set<int> newSeasons;
    for (const auto& row : SeasonRowsOf(farm, newId)) newSeasons.insert(row.first);
    std::vector<int> missing;
    {
      dao::Database diary = dao::DBEngine().OpenDatabase(GetDiaryFileName());
      for (const auto& [season, mobId] : oldRows) {
        if (newSeasons.count(season) != 0 || std::count(missing.begin(), missing.end(), season) != 0) continue;
        if (HasRows(Bound(diary, QStringLiteral("SELECT TOP 1 MobID FROM AnimalMultipleList WHERE MobID = [pMobID]"),
                          {{"pMobID", vb::Variant(mobId)}})))
          missing.push_back(season);
      }
      diary.Close();
    }
    if (!missing.empty()) {
      InTransaction([&] {
        Step(frm, QStringLiteral("seasons"));
        for (int season : missing)
          Bound(farm,
                QStringLiteral("INSERT INTO [Stock Details] ([Class ID], Season, [Number In Mob]) "
                               "VALUES ([pClassID], [pSeason], 0)"),
                {{"pClassID", vb::Variant(newId)}, {"pSeason", vb::Variant(static_cast<std::int16_t>(season))}})
              .Execute(dao::dbFailOnError);
      });
    }
    farm.Close();
  } catch (const std::exception& e) {
    ReportError(e, QStringLiteral("Unable to complete mapping ") + oldName + QStringLiteral(" to ") + newName);
    return false;
  }
  try {
    RemapDiaryMobs(oldId, newId, frm);
  } catch (const std::exception& e) {
    ReportError(e, QStringLiteral(" Problems updating the diary mobs"));
    return false;
  }
  return true;
}

void RemapDiaryMobs(std::int32_t oldId, std::int32_t newId, frm_setup& frm) {
  dao::Database farm = OpenFarm();
  // The two classes' rows of the same season, paired.
  dao::Recordset pairs = Bound(farm,
                               QStringLiteral("SELECT o.[Mob Details ID], n.[Mob Details ID] FROM [Stock Details] AS o "
                                              "INNER JOIN [Stock Details] AS n ON o.Season = n.Season "
                                              "WHERE o.[Class ID] = [pOld] AND n.[Class ID] = [pNew]"),
                               {{"pOld", vb::Variant(oldId)}, {"pNew", vb::Variant(newId)}})
                             .OpenRecordset(dao::dbOpenSnapshot);
  std::map<std::int32_t, std::int32_t> moves;
  for (; !pairs.EOF_(); pairs.MoveNext())
    moves.emplace(vb::CLng(pairs.Fields(0).Value()), vb::CLng(pairs.Fields(1).Value()));
  pairs.Close();
  farm.Close();
  dao::Database diary = dao::DBEngine().OpenDatabase(GetDiaryFileName());
  InTransaction([&] {
    Step(frm, QStringLiteral("diary"));
    for (const auto& [from, to] : moves)
      Bound(diary, QStringLiteral("UPDATE AnimalMultipleList SET MobID = [pNew] WHERE MobID = [pOld]"),
            {{"pNew", vb::Variant(to)}, {"pOld", vb::Variant(from)}})
          .Execute(dao::dbFailOnError);
  });
  diary.Close();
}

bool DeleteTheMob(std::int32_t classId, const QString& className, const QString& newName, frm_setup& frm) {
  SettingsSession& s = frm.Session();
  bool renaming = false;
  try {
    dao::Database farm = OpenFarm();
    InTransaction([&] {
      if (!newName.isEmpty()) {
        renaming = true;
        for (const NameTable& t : kNameTables) {
          const QString table = QString::fromLatin1(t.table);
          Step(frm, QStringLiteral("rename ") + table);
          Bound(farm,
                QStringLiteral("UPDATE [%1] SET [%2] = [pNew] WHERE [%2] = [pOld]")
                    .arg(table, QString::fromLatin1(t.field)),
                {{"pNew", vb::Variant(newName)}, {"pOld", vb::Variant(className)}})
              .Execute(dao::dbFailOnError);
        }
        renaming = false;
      }
      const std::pair<const char*, const char*> deletes[] = {
          {"Stock Details", "DELETE FROM [Stock Details] WHERE [Class ID] = [pClassID]"},
          {"Stock Class Names", "DELETE FROM [Stock Class Names] WHERE [Class ID] = [pClassID]"},
          {"Stock Reconciliations", "DELETE FROM [Stock Reconciliations] WHERE [Class Name] = [pName]"}};
      for (const auto& [table, sql] : deletes) {
        Step(frm, QStringLiteral("delete ") + QString::fromLatin1(table));
        Bound(farm, QString::fromLatin1(sql), {{"pClassID", vb::Variant(classId)}, {"pName", vb::Variant(className)}})
            .Execute(dao::dbFailOnError);
      }
    });
    farm.Close();
  } catch (const std::exception& e) {
    if (renaming) {
      ReportError(e, QStringLiteral("Unable to complete mapping ") + className + QStringLiteral(" to ") + newName);
    } else {
      ReportError(vb::ToVbError(e).Description(), QStringLiteral("SETUP"), QStringLiteral("DeleteTheMob"));
    }
    return false;
  }
  MsgBoxStub(TranslateText(QStringLiteral("|0| has been deleted from Stock Lists."), {vb::Variant(className)}) +
                 QStringLiteral("\r\r") +
                 QStringLiteral("Neither stock reconciliation in the Budget nor the generated statements in the Diary "
                                "have been adjusted."),
             vbOKOnly, GetFirmName(), QStringLiteral("Stock Deletion Confirmed"), QString(), kMsgStyleInformation,
             s.TrueSwitch);
  return true;
}

void DeleteStockMob(std::int32_t classId, const QString& className, frm_setup& frm) {
  try {
    bool used = false;
    if (!CheckMobUsed(classId, className, used)) return;
    std::int32_t chosenId = 0;
    QString chosenName;
    if (used) {
      if (!MapToMob(classId, className, frm, chosenId, chosenName)) return;
    } else if (MsgBoxStub(TranslateText(QStringLiteral("Delete |0|?"), {vb::Variant(className)}), vbYesNo,
                          GetFirmName(), QStringLiteral("Please Confirm"), QString(), kMsgStyleQuestion,
                          frm.Session().TrueSwitch) != vbYes) {
      return;
    }
    if (chosenId != 0 && !RenameMobEntries(chosenId, classId, chosenName, className, frm)) return;
    DeleteTheMob(classId, className, chosenName, frm);
  } catch (const std::exception& e) {
    ReportError(e, QStringLiteral("DeleteStockMob"));
  }
}

}  // namespace settings
