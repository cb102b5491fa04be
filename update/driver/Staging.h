#pragma once
// The run's copies of a data set's databases. Several steps of an update write to the same file
// one after another; they all write to a copy of it beside the file (<name>Staged.mdb), which
// takes the file's name by one rename when the whole data set came through, so that a run
// stopped at any moment leaves each file as before the run or as after it, never between two
// of its steps. Every path of the programs goes through profile::NativePath, which gives the
// copy for the file while the staging stands; the texts, the configuration and the reports keep
// the file's own path.
#include <QRegularExpression>
#include <QString>
#include <QStringList>

#include "platform/dao/FileHold.h"
#include "platform/dao/FlushedLater.h"
#include "platform/profile/Paths.h"

#include <sys/stat.h>

#include <tuple>
#include <utility>
#include <vector>

namespace update {

class UpdateSession;

// The copy the run works on for a data file (Farm32.mdb: Farm32Staged.mdb; StagedCopyPath of
// UpdateRenames.h, which every program's start finds it by). A path shorter than an extension
// raises 5.
QString StagedPath(const QString& file);

class DataSetStaging {
 public:
  DataSetStaging() = default;
  // A staging that was not committed is discarded.
  ~DataSetStaging();
  DataSetStaging(const DataSetStaging&) = delete;
  DataSetStaging& operator=(const DataSetStaging&) = delete;

  // Each of `files` (native paths, closed, existing or not) gets its copy: what an earlier run
  // left under the copy's names goes first, an existing file is copied with what its log holds
  // (a file the engine cannot read byte for byte) and held for this program, and from then on the programs' paths of the
  // file lead to the copy. The session's fault point comes before each copy. Failures arrive as
  // vb::VbError, the copies made so far staying staged.
  void Stage(UpdateSession& session, const QStringList& files);

  // Puts each copy in its file's place by one rename once it is on the disk (a copy that was
  // never made leaves the file as it is). Before the first rename every copy must be closed:
  // one still open raises 3045 with every file as before. The renames to make are recorded in
  // the data set's folder first (UpdateRenames.h, with where `backupFolder` holds each of the
  // `backedUp` files), so that a run stopped between two of them is finished or undone by the
  // next start of a program; the record goes after the last. A failure part-way leaves each file
  // whole, the ones renamed as after, the others as before, and the record for the next start.
  void Commit(UpdateSession& session, const QString& dataSetFolder, const QString& backupFolder,
              const QStringList& backedUp);

  // Ends the redirection and removes the copies: every file is as before the run.
  void Discard();

  // The status of the file a native path names (a data file, or its copy) as the run read it when
  // it made the copy, from the descriptor it was read through: the owner, group and mode the copy
  // and what replaces it keep. Null for a file the run did not find (what replaces it is the
  // folder's owner's) and for a path that is none of the run's.
  const struct stat* AsRead(const QString& nativePath) const;
  // Whether the path is one of the run's files or copies (AsRead tells of it).
  bool IsRunFile(const QString& nativePath) const;

 private:
  profile::StandIns standIns_;
  // Each file's status as read for its copy (st_mode 0 for a file not there), by the file's and
  // the copy's clean native paths.
  std::vector<std::tuple<QString, QString, struct stat>> read_;
  // The copies are held as their files are (DataSetSafeguard): no other program opens them.
  std::vector<dao::FileHold> holds_;
  // The copies and what the steps make of them beside them (folder, names).
  std::vector<std::pair<QString, QRegularExpression>> families_;
  // A run stopped before the end throws its copies away, so nothing written to them waits for
  // the disk: each copy is flushed once, whole, before it takes its file's name.
  dao::FlushedLater flushedLater_{[this](const QString& path) { return IsStaged(path); }};

 public:
  // Whether a native path is one of the run's copies or what a step makes of one beside it.
  bool IsStaged(const QString& nativePath) const;
};

}  // namespace update
