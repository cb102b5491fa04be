#pragma once
// Installation from the common folder's skeleton files: a data set's missing database installed,
// and the modules, import, outdated export and versionless wage databases replaced, with the
// disk-space check and a backup of the old file; the configuration keys that name the data set's
// files; the map pictures copied into a data set.
//
// Every replacement lands whole: the new file is written beside the target under a working name
// (<name>Install.mdb), translated there, and takes the target's name by one rename once the old
// file is in the backup folder. At every moment the data set holds the old file or the new one.
#include "update/driver/UpdateSession.h"

#include <QString>

#include <cstdint>
#include <stdexcept>

namespace update {

// Raised when a data-set file cannot be opened to look at its Version table: the user has been
// told (the box below), the file stays as it is, and the data set's update ends "Incomplete".
class DataSetLeftAsIs : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Tells the user that a data-set file could not be opened (the engine's number and description)
// and has been left as it is, so the data set is not brought up to date (its line says so, and
// the loop's summary does not tell it again).
void TellLeftAsIs(UpdateSession& session, const QString& path, std::int32_t number, const QString& description);

// The common folder, "\" and the name, as a native path (a name with a folder, "map\x.mdb",
// too).
QString CommonFilePath(const QString& fileName);

// Why a template of the common folder cannot serve: it cannot be opened, or it lacks some of
// `tables` (names compared without regard to case). "" for one that can.
QString TemplateFault(const QString& templatePath, const QStringList& tables);

// Copies the skeleton (the file name when skeletonName is empty) from the common folder into the
// data set with the disk-space check and a backup of the old target, fills the key when empty
// and runs the language step on the new file. True when the language step returned True.
// Failures are reported under the step's text and give False; a skeleton that is no database is
// not installed (reported).
bool InstallFromSkeleton(UpdateSession& session, const QString& DataSetFolder, const QString& fileName,
                         const QString& IniKey, const QString& skeletonName);

// True when the target's Version is lower than the skeleton's, or either file has no Version
// table. A target that cannot be opened raises DataSetLeftAsIs after the box; so does a skeleton
// that cannot be opened, after a report.
bool IsOlderThanSkeleton(UpdateSession& session, const QString& DataSetFolder, const QString& fileName);

// True when the target has no table Version; a target that cannot be opened raises DataSetLeftAsIs
// after the box "|0| could not be opened (|1|). ...".
bool LacksVersionTable(UpdateSession& session, const QString& DataSetFolder, const QString& fileName);

// Installs the export database when it is missing, replaces it when it is older than its skeleton.
bool UpdateExportDB(UpdateSession& session, const QString& DataSetFolder, const QString& fileName,
                    const QString& IniKey, const QString& Action, const QString& FilePath);

// Copies every plain *.bmp (not hidden, not read-only) and the first *.vsr (read-only included)
// of the program directory's Templates/map into the data set's map folder; names are matched
// without regard to letter case. A failed picture copy is reported under " EnsureMapFiles".
void EnsureMapFiles(UpdateSession& session, const QString& DataSetFolder);

// True when the update may replace FilePath: more free megabytes than the file's, or the user's
// Yes to the question.
bool CheckEnoughDiskSpace(UpdateSession& session, const QString& FilePath, const QString& DataSetFolder);

// Copies FilePath into the program directory's backup folder under fileName (a name with a
// folder, such as "map\MapOld.mdb", keeps it), replacing the earlier backup of that name; the
// folder is made when missing. The file itself stays: the new one replaces it by a rename.
// Where the running user may not write that folder (programs the administrator installed), the
// backup the data set got at the start of this run (session.RunBackup) keeps the earlier copy
// instead, when it holds the file whole, and nothing is written.
// Failures pass on with " backing up " and the backup path after the description.
void BackupFile(UpdateSession& session, const QString& fileName, const QString& FilePath);

// Free megabytes (1,000,000 bytes, rounded) of the file system that holds the folder; 0 when it
// cannot be asked.
std::int32_t GetFreeSpace(const QString& folder);

// The file's size in megabytes (rounded); -1 when it cannot be read, is in use or rounds to 0.
std::int32_t GetFileLength(const QString& FilePath);

}  // namespace update
