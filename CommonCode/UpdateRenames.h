#pragma once
// The update program's last act on a data set: the run's copies of its databases take their
// files' names, one rename each. Before the first rename the update writes a record of them in
// the data set's folder (KorimoUpdate.renames) and it removes the record after the last one. A
// program that starts while a record stands (the update was stopped between two renames)
// finishes the renames it names, or, when a copy it names is missing, puts back the run's backup,
// before it opens any database: the set is whole again, as after the update or as before it.
//
// The record is written under a working name and takes its name once it is on the disk; it is
// followed only whole (its last line is a checksum of the others), and every name in it must
// lead to a plain file inside the data set's folder: a record that fails either is not followed.
#include <QString>

#include <cstdint>
#include <exception>
#include <functional>
#include <vector>

// One rename of the record; paths relative to the data set's folder, "/" between folders.
struct UpdateRename {
  QString copy;
  QString file;
  QString backup;  // the file's copy in the run's backup; "" for a file the run made
  // The copy's identity on the disk, which its rename keeps: a file under the file's name with
  // it has taken its copy already.
  std::uint64_t device = 0;
  std::uint64_t inode = 0;
};

// The record's path in a data-set folder (a native path).
QString UpdateRenamesPath(const QString& dataSetFolder);

// The entry for a copy about to take a file's name (native paths inside the folder; backup ""
// for a file the run made). Raises 75 for a path outside the folder, 53 for a copy that is
// not there.
UpdateRename DescribeUpdateRename(const QString& dataSetFolder, const QString& copy, const QString& file,
                                  const QString& backup);

// Writes the record whole (a working name, flushed, renamed, the folder flushed). Failures
// arrive as vb::VbError with no record left.
void WriteUpdateRenames(const QString& dataSetFolder, const std::vector<UpdateRename>& renames);

// Removes the record once every rename is made, and flushes the folder.
void RemoveUpdateRenames(const QString& dataSetFolder);

// The record's renames. A record that is not whole or names a path outside the folder raises 75
// with what is wrong.
std::vector<UpdateRename> ReadUpdateRenames(const QString& dataSetFolder);

// Puts the copy in the run's backup over a file: written beside it under a working name that
// takes the file's name when whole, the file's logs going (they were the run's).
void PutBackFromBackup(const QString& backupCopy, const QString& file);

enum class UpdateRenamesResult {
  None,      // no record
  Finished,  // every rename it names is made
  PutBack,   // a copy was missing: the backup is back in place
  InUse,     // another program holds the set (an update still at work): nothing done
};

// Finishes what a record in the folder names (see above); the record goes once the set is whole.
// A record that cannot be followed, or a rename or put-back that fails, raises vb::VbError and
// leaves the record for the next start.
UpdateRenamesResult FinishUpdateRenames(const QString& dataSetFolder);

// Puts back the backup of every file the record names (a file the run made goes), removes the
// copies and then the record: what the update does when a rename fails.
void PutBackUpdateRenames(const QString& dataSetFolder);

// What every program's start does (StartProgram): FinishUpdateRenames for the data root, the
// folders of the configured data files and the listed data sets; one that cannot be finished is
// handed to `notFinished`.
void FinishInterruptedUpdates(const std::function<void(const QString& folder, const std::exception&)>& notFinished);
