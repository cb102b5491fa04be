#pragma once
// Before the update changes anything of a data set, its databases are held for this program (no
// other program opens them until the data set is done) and copied into
// backup/<yyyy-MM-dd hh.mm.ss>/ of the data-set folder, so that a failed run can be undone by
// copying that backup back. The three latest backups of a data set stay.
#include <QDateTime>
#include <QString>
#include <QStringList>

#include <sys/stat.h>

#include <functional>
#include <memory>
#include <vector>

#include "CommonCode/UpdateRenames.h"
#include "platform/dao/FileHold.h"
#include "platform/profile/SafeFileActs.h"

namespace update {

// The databases a data set may have, as native paths, whether they exist or not: the main data
// file, then Farm32.mdb, Cashbook.mdb (the translation run writes either), Modules.mdb,
// Import.mdb, Diary.mdb, map\Map.mdb, Wage32.mdb, Internet.mdb, Export.mdb and Wizards.mdb of
// the folder (DataSetFileNames).
QStringList DataSetDatabasePaths(const QString& dataSetFolder, const QString& mainDataFilePath);
// Those of them that exist.
QStringList DataSetDatabases(const QString& dataSetFolder, const QString& mainDataFilePath);

// The files held, or the first file another program has open or holds (none of them held then).
struct DataSetHold {
  std::vector<dao::FileHold> files;
  QString inUse;
};
// Holds each file (dao::FileHold); other failures arrive as vb::VbError.
DataSetHold HoldDataSet(const QStringList& files);

// How one file goes into a backup: byte for byte while no log beside it holds changes, else
// through the database engine (what a program that ended without closing left in the write-ahead
// log comes along), and byte for byte when it is no database the engine can read (CopyHeldFile).
// The copy is not flushed: the backup flushes it once. `read` (when given) gets the status of the
// file copied, from the descriptor it was read through: the access the backup notes of it. Tests
// put faults in its place.
using BackupCopy = std::function<void(const QString& from, const QString& to, struct stat* read)>;
void CopyIntoBackup(const QString& from, const QString& to, struct stat* read = nullptr);

// Copies the data set's files into backup/<time>/ of the folder (a file under the folder keeps
// its place there, any other its file name), with DataSet.txt naming the folder and the time and
// noting each copy's size and checksum, its file's identity and the file's owner, group and mode
// as the copy read them (BackupDescriptionText; the backups are listed by DataSetBackups,
// UpdateRenames.h), and keeps the three latest backups.
// The backup is written in a folder of its own that takes its name only when whole (a time at or
// before the latest backup's moves on to the second after it, so that the new one is the
// latest); whatever fails is raised as vb::VbError with no part of this backup left. Returns the
// backup's folder, or "" when there are no files; `held` (when given) gets that folder held by its
// identity (profile::HeldFolder), the folder this run made, from the moment it takes its name.
QString BackUpDataSet(const QString& dataSetFolder, const QStringList& files, const QDateTime& time,
                      const BackupCopy& copy = CopyIntoBackup,
                      std::shared_ptr<profile::HeldFolder>* held = nullptr);

// Where a backup holds its copy of one of `files` (as given to BackUpDataSet).
QString BackupCopyOf(const QString& backupFolder, const QString& dataSetFolder, const QString& file);

// Why the backup holds no whole copy of a file of the data set (the file's path spelled as the
// programs spell it, whatever stands in for it now): its notes cannot be read, it has no copy of
// the file, or the copy is not as it was made. "" when it holds one.
QString WhyBackupLacks(const QString& backupFolder, const QString& dataSetFolder, const QString& file);

// Undoes a failed run: each of `files` (as given to BackUpDataSet) that is no longer as the backup
// noted it is copied back from the backup under a working name beside it, checked against the
// backup's note, and takes the file's name, what the engine kept beside the file of the run going
// with it. A backup whose DataSet.txt is not whole, or a copy not as it was made, raises with every
// file left as it is (each copy to put back is proved before the first is). Failures arrive as
// vb::VbError. The backup folder is held by its identity from its notes' read to its last copy: a
// folder put in its place meanwhile is refused (profile::FolderExchanged), nothing copied from it.
void RestoreDataSet(const QString& backupFolder, const QString& dataSetFolder, const QStringList& files);

// What keeps a data set safe while its update runs: its databases held for this program until the
// safeguard goes, and the backup that undoes a failed run.
struct DataSetSafeguard {
  QStringList files;
  DataSetHold hold;
  QString backup;
  // The set's backups' folder, and the run's backup, held by their identities from the check of
  // whose the backups' folder is until the run is done with the set (a put-back included).
  std::shared_ptr<profile::HeldFolder> backupRoot;
  std::shared_ptr<profile::HeldFolder> backupHeld;
  // Why the set was not taken on, told the user in a box: short, for the data set's line.
  QString refused;
};

// Holds and backs up the data set (main data file as the update finds it) before anything of it
// changes. False, after a box that says why, when one of its databases is a folder, a link or no
// plain file, cannot be read, is read-only, or is in use by another program, or a folder stands
// where the run makes its copy of one, or the set's backups' folder is another user's than the set
// folder's owner, the running user and the administrator (in a set where others may make names,
// she could lay a backup of her own there, which a failed run would put back over the set's
// databases); a failed backup is raised again after its box. Nothing of the data set has changed
// then, and `refused` says why.
bool SafeguardDataSet(const QString& dataSetFolder, const QString& mainDataFilePath, DataSetSafeguard& safeguard,
                      const BackupCopy& copy = CopyIntoBackup);

// Copies the safeguard's backup back once (a run that failed; RestoreDataSet); nothing without a
// backup, nor while the record of the run's renames stands (it decides).
void UndoFailedRun(DataSetSafeguard& safeguard, const QString& dataSetFolder);

}  // namespace update
