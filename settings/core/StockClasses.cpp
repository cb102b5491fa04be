/*
 * Keeps the stock classes of the farm database: season rows in [Stock Details], class rows in
 * [Stock Class Names], and the deletion of a class. Each public procedure opens its own farm
 * database, and the diary where needed, through OpenFarm or GetDiaryFileName, and closes it before
 * returning, so no connection is shared between calls. A deletion runs DeleteStockMob,
 * CheckMobUsed, a choice in the session's windows, RenameMobEntries (which ends in
 * RemapDiaryMobs), then DeleteTheMob. Each write step first calls Step, so the session's
 * DeletionStep can see it or stop it. Texts are bound through Bound; integer IDs are formatted
 * into the SQL.
 */
#include "settings/core/StockClasses.h"

#include "settings/core/SettingsSession.h"
#include "settings/core/SettingsWindows.h"
#include "settings/core/krReadGlobals.h"

#include "CommonCode/Messages.h"
#include "CommonCode/krDaoHelpers.h"
#include "CommonCode/krFunctions.h"
#include "platform/dao/Dao.h"
#include "platform/dao/ScopedClose.h"
#include "platform/dao/Transaction.h"
#include "platform/vb/Conversions.h"
#include "platform/vb/VbError.h"

#include <QStringList>

#include <algorithm>
#include <map>
#include <set>
#include <utility>
#include <vector>

namespace settings {

namespace {

// Opens the file named by GetDataFileName anew on each call; every caller closes the handle
// itself, directly or through ScopedClose.
dao::Database OpenFarm() { return dao::DBEngine().OpenDatabase(GetDataFileName()); }

// A statement with its values bound: a name typed by the user is data, never SQL.
dao::QueryDef Bound(dao::Database& db, const QString& sql,
                    std::initializer_list<std::pair<const char*, vb::Variant>> values) {
  // Created without a name; each pair fills the parameter that the SQL names in brackets, such as
  // [pClassID].
  dao::QueryDef query = db.CreateQueryDef(QString(), sql);
  for (const auto& [name, value] : values) query.SetParameterValue(QString::fromLatin1(name), value);
  return query;
}

// True when the query gives at least one row; only the first position is read before the set is
// closed.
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
// The tables that refer to a class by its name text rather than by Class ID; CheckMobUsed searches
// them and DeleteTheMob renames in them, both in this order.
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
    // A Null Season is kept as 0 in the pair; the second value is the Mob Details ID that the
    // diary uses as MobID.
    rows.emplace_back(season.IsNull() ? 0 : vb::CLng(season), vb::CLng(rs.Fields(1).Value()));
  }
  rs.Close();
  return rows;
}

// The session's test seam, run before each write step of a deletion.
void Step(SettingsSession& session, const QString& step) {
  // With no DeletionStep set this does nothing; a DeletionStep that throws stops the step before
  // its write, and the caller's open transaction then ends without Commit.
  if (session.DeletionStep) session.DeletionStep(step);
}

}  // namespace

QString DefaultStockClassName(std::int32_t typeId) {
  switch (typeId) {
    case 1: return QStringLiteral("Ewes");
    case 2: return QStringLiteral("Bulls");
    case 3: return QStringLiteral("Stags");
    case 4: return QStringLiteral("Cows");
    case 5: return QStringLiteral("Other Stock");
    // Type IDs outside 1 to 5 give an empty name, which AddDefaultStockClass stores as the class
    // name as it is.
    default: return QString();
  }
}

void SaveStockSortOption(const SettingsSession& s) {
  WriteIni(QStringLiteral("Sort"), QStringLiteral("UnsortedStock"),
           s.gSortStock ? QStringLiteral("N") : QStringLiteral("Y"), GetIniPath());
}

// --- season rows ----------------------------------------------------------------------------------

void AddStockSeasons(std::int32_t classId, std::int32_t numberInMob) {
  dao::Database db = OpenFarm();
  dao::Recordset latest = db.OpenRecordset(
      QStringLiteral("SELECT top 1 [Map Layers].Season From [Map Layers] ORDER BY [Map Layers].Season DESC;"),
      dao::dbOpenSnapshot);
  // No map season, or a Null one, gives no upper end, so nothing is added.
  if (latest.EOF_() || latest.Fields(0).Value().IsNull()) {
    latest.Close();
    db.Close();
    return;
  }
  // Both ends are the stored value plus 1900, the form in which [Stock Details].Season is searched
  // and written: a current season of 118 and a latest map season of 120 check 2018, 2019 and 2020.
  // A current season above the latest runs the loop zero times.
  const int last = vb::CLng(latest.Fields(0).Value()) + 1900;
  latest.Close();
  const int first = GetCurrentSeason(db) + 1900;
  // A dynaset, so FindFirst can search it and AddNew can append to it; classId is an integer and
  // goes into the SQL as text.
  dao::Recordset rs = db.OpenRecordset(QStringLiteral("SELECT DISTINCTROW [Stock Details].* From [Stock Details] "
                                                      "Where((([Stock Details].[Class ID]) = %1)) "
                                                      "ORDER BY [Stock Details].Season;")
                                           .arg(classId),
                                       dao::dbOpenDynaset);
  for (int season = first; season <= last; ++season) {
    // Each search starts from the first row; a row found is left untouched, so numberInMob reaches
    // only the new rows.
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

namespace {

// The Class ID the table gave the row just added, which becomes the current row.
std::int32_t AddedClassID(dao::Recordset& rows) {
  // LastModified is the bookmark of the row that Update just stored; moving there makes the new
  // row current, so the Class ID that the table gave it can be read.
  rows.SetBookmark(rows.LastModified());
  return vb::CLng(rows.Fields(QStringLiteral("Class ID")).Value());
}

}  // namespace

std::int32_t AddDefaultStockClass(dao::Recordset& rows, std::int32_t typeId) {
  rows.AddNew();
  rows.Fields(QStringLiteral("Class Name")).SetValue(vb::Variant(DefaultStockClassName(typeId)));
  rows.Fields(QStringLiteral("Stock Type ID")).SetValue(vb::Variant(typeId));
  rows.Update();
  return AddedClassID(rows);
}

std::int32_t AddStockClass(dao::Recordset& rows, std::int32_t typeId, const QString& name, const QString& sex,
                           bool individual) {
  rows.AddNew();
  rows.Fields(QStringLiteral("Class Name")).SetValue(vb::Variant(name));
  rows.Fields(QStringLiteral("Stock Type ID")).SetValue(vb::Variant(typeId));
  rows.Fields(QStringLiteral("Sex")).SetValue(vb::Variant(sex));
  rows.Fields(QStringLiteral("Individual")).SetValue(vb::Variant(individual));
  rows.Update();
  return AddedClassID(rows);
}

bool GiveClassStockType(dao::Recordset& rows, std::int32_t typeId) {
  // No current row (EOF or BOF), or a class whose Stock Type ID is not Null, answers false without
  // an Edit.
  if (rows.EOF_() || rows.BOF() || !rows.Fields(QStringLiteral("Stock Type ID")).Value().IsNull()) return false;
  rows.Edit();
  rows.Fields(QStringLiteral("Stock Type ID")).SetValue(vb::Variant(typeId));
  rows.Update();
  return true;
}

bool StockSeasonExists(std::int32_t classId) {
  dao::Database db = OpenFarm();
  // Searched in the stored form: a current season of 118 is looked up as 2018.
  const int season = GetCurrentSeason(db) + 1900;
  dao::Recordset rs = db.OpenRecordset(QStringLiteral("SELECT DISTINCTROW [Stock Details].Season From [Stock Details] "
                                                      "WHERE ((([Stock Details].Season)=%1) AND "
                                                      "(([Stock Details].[Class ID])=%2));")
                                           .arg(season)
                                           .arg(classId),
                                       dao::dbOpenSnapshot);
  // Any row found means the season exists; the set is not read further.
  const bool exists = !(rs.BOF() || rs.EOF_());
  rs.Close();
  db.Close();
  return exists;
}
// --- adding and editing classes ------------------------------------------------------------------

std::int32_t GetStockClassID(const SettingsSession& s) {
  dao::Database db = OpenFarm();
  // The name is bound, so one with an apostrophe matches as typed; when several classes share the
  // name, the first row's ID is given.
  dao::Recordset rs =
      Bound(db,
            QStringLiteral("SELECT DISTINCTROW [Stock Class Names].[Class Name],[Stock Class Names].[Class "
                           "ID] From [Stock Class Names] WHERE [Stock Class Names].[Class Name] = [pName];"),
            {{"pName", vb::Variant(s.gStockName)}})
          .OpenRecordset(dao::dbOpenSnapshot);
  // -1 marks that no class has the name.
  const std::int32_t id = rs.EOF_() ? -1 : vb::CLng(rs.Fields(1).Value());
  rs.Close();
  db.Close();
  return id;
}

// --- deleting a class -----------------------------------------------------------------------------

bool CheckMobUsed(std::int32_t classId, const QString& className, bool& used) {
  // used starts false; the answer, not used, tells whether the check got to the end.
  used = false;
  try {
    dao::Database farm = OpenFarm();
    // The first name table with a matching row sets used and ends the loop.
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
    // The season rows are read even when a name table matched, and the farm file is closed before
    // the diary opens.
    const auto rows = SeasonRowsOf(farm, classId);
    farm.Close();
    // The diary names a class by the Mob Details IDs of its season rows; it must be there even
    // when the farm's tables settle the answer, since the moves need it.
    dao::Database diary = dao::DBEngine().OpenDatabase(GetDiaryFileName());
    // The diary is searched only when no name table matched and the class has season rows; the
    // integer IDs join into one IN list, so rows 14 and 15 give IN (14,15).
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
    // Any failure in either file is reported under this name and gives false, and DeleteStockMob
    // then stops without asking.
    ReportError(e, QStringLiteral("CheckMobUsed"));
    return false;
  }
}

bool RenameMobEntries(SettingsSession& session, std::int32_t newId, std::int32_t oldId, const QString& newName,
                      const QString& oldName) {
  try {
    // Seasons in which the deleted class's row has diary entries and the chosen class no row:
    // the chosen class gets the row, so the entries have a row to move to.
    dao::Database farm = OpenFarm();
    const auto oldRows = SeasonRowsOf(farm, oldId);
    // Seasons in which the chosen class already has a row need no new one.
    std::set<int> newSeasons;
    for (const auto& row : SeasonRowsOf(farm, newId)) newSeasons.insert(row.first);
    std::vector<int> missing;
    {
      dao::Database diary = dao::DBEngine().OpenDatabase(GetDiaryFileName());
      for (const auto& [season, mobId] : oldRows) {
        // A season is skipped when the chosen class has it or it is listed already: old rows for
        // 2018 and 2019, a chosen class with 2019 only, and diary entries under the 2018 row give
        // missing = {2018}.
        if (newSeasons.count(season) != 0 || std::count(missing.begin(), missing.end(), season) != 0) continue;
        if (HasRows(Bound(diary, QStringLiteral("SELECT TOP 1 MobID FROM AnimalMultipleList WHERE MobID = [pMobID]"),
                          {{"pMobID", vb::Variant(mobId)}})))
          missing.push_back(season);
      }
      diary.Close();
    }
    if (!missing.empty()) {
      // The inserts share one farm transaction: if any insert fails, none is committed, and the
      // exception reaches the handler below.
      dao::Transaction transaction(farm);
      Step(session, QStringLiteral("seasons"));
      for (int season : missing)
        Bound(farm,
              QStringLiteral("INSERT INTO [Stock Details] ([Class ID], Season, [Number In Mob]) "
                             "VALUES ([pClassID], [pSeason], 0)"),
              {{"pClassID", vb::Variant(newId)}, {"pSeason", vb::Variant(static_cast<std::int16_t>(season))}})
            .Execute(dao::dbFailOnError);
      transaction.Commit();
    }
    farm.Close();
  } catch (const std::exception& e) {
    ReportError(e, QStringLiteral("Unable to complete mapping ") + oldName + QStringLiteral(" to ") + newName);
    return false;
  }
  // The diary move runs only after the farm transaction has committed, in its own handler: its
  // failure gives false, while the new season rows stay.
  try {
    RemapDiaryMobs(session, oldId, newId);
  } catch (const std::exception& e) {
    ReportError(e, QStringLiteral(" Problems updating the diary mobs"));
    return false;
  }
  return true;
}

void RemapDiaryMobs(SettingsSession& session, std::int32_t oldId, std::int32_t newId) {
  dao::Database farm = OpenFarm();
  // The two classes' rows of the same season, paired.
  dao::Recordset pairs = Bound(farm,
                               QStringLiteral("SELECT o.[Mob Details ID], n.[Mob Details ID] FROM [Stock Details] AS o "
                                              "INNER JOIN [Stock Details] AS n ON o.Season = n.Season "
                                              "WHERE o.[Class ID] = [pOld] AND n.[Class ID] = [pNew]"),
                               {{"pOld", vb::Variant(oldId)}, {"pNew", vb::Variant(newId)}})
                             .OpenRecordset(dao::dbOpenSnapshot);
  // Keyed by the old Mob Details ID; emplace keeps the first pair when an old ID pairs twice, as
  // when the new class has two rows of one season. Old rows whose season the new class lacks have
  // no pair, so their entries stay where they are.
  std::map<std::int32_t, std::int32_t> moves;
  for (; !pairs.EOF_(); pairs.MoveNext())
    moves.emplace(vb::CLng(pairs.Fields(0).Value()), vb::CLng(pairs.Fields(1).Value()));
  pairs.Close();
  // The farm file closes before the diary opens; the moves are already held in memory.
  farm.Close();
  dao::Database diary = dao::DBEngine().OpenDatabase(GetDiaryFileName());
  // The procedure has no handler of its own, so errors reach RenameMobEntries and ScopedClose
  // handles the diary.
  dao::ScopedClose closing(diary);
  dao::Transaction transaction(diary);
  Step(session, QStringLiteral("diary"));
  // One UPDATE per old ID moves all its entries; every update runs in the one diary transaction.
  for (const auto& [from, to] : moves)
    Bound(diary, QStringLiteral("UPDATE AnimalMultipleList SET MobID = [pNew] WHERE MobID = [pOld]"),
          {{"pNew", vb::Variant(to)}, {"pOld", vb::Variant(from)}})
        .Execute(dao::dbFailOnError);
  transaction.Commit();
}

bool DeleteTheMob(SettingsSession& session, std::int32_t classId, const QString& className, const QString& newName) {
  // True only while the name tables are updated, so the handler can report a rename failure apart
  // from a delete failure.
  bool renaming = false;
  try {
    dao::Database farm = OpenFarm();
    dao::ScopedClose closing(farm);
    dao::Transaction transaction(farm);
    // An empty newName means no class takes over, so the entries keep the old name and are deleted
    // with nothing renamed.
    if (!newName.isEmpty()) {
      renaming = true;
      for (const NameTable& t : kNameTables) {
        const QString table = QString::fromLatin1(t.table);
        Step(session, QStringLiteral("rename ") + table);
        // Every name table gets its update even when no row matches; dbFailOnError makes a refused
        // update throw.
        Bound(farm,
              QStringLiteral("UPDATE [%1] SET [%2] = [pNew] WHERE [%2] = [pOld]")
                  .arg(table, QString::fromLatin1(t.field)),
              {{"pNew", vb::Variant(newName)}, {"pOld", vb::Variant(className)}})
            .Execute(dao::dbFailOnError);
      }
      renaming = false;
    }
    // Season rows first, then the class row, then the reconciliations, which name the class by
    // text; all three run before the one Commit.
    const std::pair<const char*, const char*> deletes[] = {
        {"Stock Details", "DELETE FROM [Stock Details] WHERE [Class ID] = [pClassID]"},
        {"Stock Class Names", "DELETE FROM [Stock Class Names] WHERE [Class ID] = [pClassID]"},
        {"Stock Reconciliations", "DELETE FROM [Stock Reconciliations] WHERE [Class Name] = [pName]"}};
    for (const auto& [table, sql] : deletes) {
      Step(session, QStringLiteral("delete ") + QString::fromLatin1(table));
      Bound(farm, QString::fromLatin1(sql), {{"pClassID", vb::Variant(classId)}, {"pName", vb::Variant(className)}})
          .Execute(dao::dbFailOnError);
    }
    transaction.Commit();
  } catch (const std::exception& e) {
    if (renaming) {
      ReportError(e, QStringLiteral("Unable to complete mapping ") + className + QStringLiteral(" to ") + newName);
    } else {
      // Other failures are reported with their VB error description, under "SETUP" and
      // "DeleteTheMob".
      ReportError(vb::ToVbError(e).Description(), QStringLiteral("SETUP"), QStringLiteral("DeleteTheMob"));
    }
    return false;
  }
  // Reached only after Commit, so the windows hear of no deletion that failed.
  session.Windows().TellStockClassDeleted(session, className);
  return true;
}

void DeleteStockMob(SettingsSession& session, std::int32_t classId, const QString& className) {
  try {
    bool used = false;
    // A failed check has been reported already, so this returns without asking the user.
    if (!CheckMobUsed(classId, className, used)) return;
    std::int32_t chosenId = 0;
    QString chosenName;
    // A used class needs a successor chosen, an unused one only a yes; either refusal ends the
    // deletion with nothing written.
    if (used) {
      if (!session.Windows().ChooseStockClass(session, classId, className, chosenId, chosenName)) return;
    } else if (!session.Windows().ConfirmStockClassDeletion(session, className)) {
      return;
    }
    // chosenId stays 0 for an unused class, so only a chosen successor starts the moves; if they
    // fail, the class is not deleted.
    if (chosenId != 0 && !RenameMobEntries(session, chosenId, classId, chosenName, className)) return;
    // chosenName is empty for an unused class, so DeleteTheMob deletes without renaming; it
    // reports its own failures.
    DeleteTheMob(session, classId, className, chosenName);
  } catch (const std::exception& e) {
    // Errors not handled further down, such as from the windows, are reported here under
    // "DeleteStockMob".
    ReportError(e, QStringLiteral("DeleteStockMob"));
  }
}

}  // namespace settings
