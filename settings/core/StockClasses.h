#pragma once
// The stock module's data rules: the season rows of a class ([Stock Details], one per season from
// the current one to the latest map season), the default class of an empty stock type, the stock
// type a listed class lacks, the sort option, finding a class by name, and the deletion of a class
// with the moves of its entries.
// Texts reach SQL as bound values, so a name with an apostrophe is only data. The deletion asks
// the user and tells him through the session's windows (SettingsWindows): which class takes over a
// used class's entries (ChooseStockClass), whether to delete an unused one
// (ConfirmStockClassDeletion), and that the class is deleted (TellStockClassDeleted).
//
// The procedures without a handler of their own let errors reach the calling handler.
#include "platform/dao/Dao.h"

#include <QString>

#include <cstdint>

namespace settings {

struct SettingsSession;

// The name a new empty stock type's tab gets: 1 "Ewes", 2 "Bulls", 3 "Stags", 4 "Cows",
// 5 "Other Stock", any other type "".
QString DefaultStockClassName(std::int32_t typeId);
// [SORT] UnsortedStock: "N" sorted, "Y" not.
void SaveStockSortOption(const SettingsSession& s);

// Gives the class a [Stock Details] row with `numberInMob` for each season from the current one
// to the latest of [Map Layers] that it lacks; rows it has are never changed.
void AddStockSeasons(std::int32_t classId, std::int32_t numberInMob);
// A new class of the stock type in `rows` (the stock list's [Stock Class Names] rows as its data
// control holds them): the default class of an empty type, or one the class dialog named with its
// sex and whether it is one animal. Gives its Class ID; `rows` is then on the new class. Errors
// reach the caller.
std::int32_t AddDefaultStockClass(dao::Recordset& rows, std::int32_t typeId);
std::int32_t AddStockClass(dao::Recordset& rows, std::int32_t typeId, const QString& name, const QString& sex,
                           bool individual);
// The class `rows` stands on (the stock list's rows as its data control holds them) takes the
// stock type of the list's tab when it has none; false when there is no current row or the class
// has a type, and nothing is written. Errors reach the caller.
bool GiveClassStockType(dao::Recordset& rows, std::int32_t typeId);
// Whether the class has a row for the current season.
bool StockSeasonExists(std::int32_t classId);
// The Class ID of the class named gStockName, -1 when there is none.
std::int32_t GetStockClassID(const SettingsSession& s);

// --- deleting a class -----------------------------------------------------------------------------
//
// Each write step runs the session's DeletionStep first (a test's seam).

// Whether entries refer to the class: a [Feed Demand], [Feed Demand Profile], [Feed Profile] or
// [Budget Details] row by its name, or an AnimalMultipleList row of the diary by the Mob Details
// ID of one of its season rows. False when the check failed (reported as "CheckMobUsed").
bool CheckMobUsed(std::int32_t classId, const QString& className, bool& used);
// Before a deletion that hands the class's entries to another: the chosen class gets a season row
// (0 animals) for each season in which the deleted class's row has diary entries and it has
// none (one transaction of the farm file), then the diary's entries move (RemapDiaryMobs, one
// transaction of the diary). A failure is reported ("Unable to complete mapping <old> to <new>",
// " Problems updating the diary mobs") and gives false; what the earlier step stored stays, and
// none of it points at a missing row.
bool RenameMobEntries(SettingsSession& session, std::int32_t newId, std::int32_t oldId, const QString& newName,
                      const QString& oldName);
// Moves the diary's entries season by season from the old class's rows to the new one's.
void RemapDiaryMobs(SettingsSession& session, std::int32_t oldId, std::int32_t newId);
// In one transaction of the farm file: the name tables' entries renamed to `newName` (none when
// it is empty), then the class's season rows, its row and its reconciliations deleted; then the
// confirmation. A failure is reported (a rename as "Unable to complete mapping <old> to <new>",
// a delete as "SETUP", "DeleteTheMob"), nothing of the transaction stays and the answer is false;
// once committed, the deletion is told through the windows (TellStockClassDeleted).
bool DeleteTheMob(SettingsSession& session, std::int32_t classId, const QString& className, const QString& newName);
// The whole deletion of a class: the usage check, then the chooser (a used class) or one question
// (an unused one), both through the windows, then the moves and the delete.
void DeleteStockMob(SettingsSession& session, std::int32_t classId, const QString& className);

}  // namespace settings
