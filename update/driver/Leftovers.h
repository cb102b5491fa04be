#pragma once
// The working files a data file's compaction and structure step write beside it, and what an
// interrupted run left of them: a file that exists only as its compacted copy takes its name
// again, and working files beside a file go into the run's backup, where nothing reads them but
// nothing of them is lost either.
#include <QString>
#include <QStringList>

namespace update {

// The path with "Back" before its last four characters (Farm32.mdb: Farm32Back.mdb); error 5
// for a path shorter than four characters.
QString BackPath(const QString& FilePath);
// The path with "Work" before its last four characters: the copy the structure step works on.
QString WorkCopyPath(const QString& filePath);

// For each data file (native paths): present only as its Back file, that file takes its name
// again (reported). Returns the working files lying beside files that exist, with their logs,
// for StoreLeftovers. Failures arrive as vb::VbError.
QStringList RecoverLeftovers(const QStringList& dataFiles);

// Moves the working files into the run's backup folder (reported); nothing without a folder.
void StoreLeftovers(const QStringList& leftovers, const QString& backupFolder);

}  // namespace update
