#include "update/driver/Staging.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include "CommonCode/UpdateRenames.h"
#include "CommonCode/krTranslation.h"
#include "platform/dao/Dao.h"
#include "platform/dao/FileUse.h"
#include "platform/vb/IgnoreError.h"
#include "platform/vb/VbError.h"
#include "update/driver/DataSetBackup.h"
#include "update/driver/FileOps.h"
#include "update/driver/Leftovers.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace update {

QString StagedPath(const QString& file) {
  const QString copy = StagedCopyPath(file);
  if (copy.isEmpty()) vb::Raise(vb::kErrInvalidProcedureCall);
  return copy;
}

DataSetStaging::~DataSetStaging() {
  // What a failed removal leaves under the copies' names goes with the next run's start.
  vb::TryIgnoring(vb::IgnoredErrors::AnyError(), [this] { Discard(); });
}

void DataSetStaging::Stage(UpdateSession& session, const QStringList& files) {
  for (const QString& file : files) {
    const QString copy = StagedPath(file);
    RemoveStagedLeftovers(file);
    struct stat read {};
    if (QFileInfo(file).isFile()) {
      // Copied before the stand-in stands: the engine reads the file itself.
      FaultPoint(session, QStringLiteral("copy ") + QFileInfo(copy).fileName());
      try {
        // The file is held: no other program writes it while it is copied.
        CopyHeldFile(file, copy, &read);
        holds_.emplace_back(copy);
      } catch (...) {
        DiscardFile(copy);
        throw;
      }
    }
    read_.emplace_back(QDir::cleanPath(file), QDir::cleanPath(copy), read);
    standIns_.Add(file, copy);
    families_.emplace_back(QDir::cleanPath(QFileInfo(file).absolutePath()), StagedFamily(file));
  }
}

const struct stat* DataSetStaging::AsRead(const QString& nativePath) const {
  const QString path = QDir::cleanPath(nativePath);
  for (const auto& [file, copy, read] : read_)
    if (path == file || path == copy) return S_ISREG(read.st_mode) ? &read : nullptr;
  return nullptr;
}

bool DataSetStaging::IsRunFile(const QString& nativePath) const {
  const QString path = QDir::cleanPath(nativePath);
  for (const auto& [file, copy, read] : read_)
    if (path == file || path == copy) return true;
  return false;
}

bool DataSetStaging::IsStaged(const QString& nativePath) const {
  const QFileInfo info(nativePath);
  for (const auto& [folder, family] : families_)
    if (family.match(info.fileName()).hasMatch() && QDir::cleanPath(info.absolutePath()) == folder) return true;
  return false;
}

void DataSetStaging::Commit(UpdateSession& session, const QString& dataSetFolder, const QString& backupFolder,
                            const QStringList& backedUp) {
  const auto pairs = standIns_.Pairs();
  standIns_.End();
  for (const auto& [file, copy] : pairs) {
    if (QFileInfo(copy).isFile() && dao::IsFileInUse(copy)) {
      for (const auto& [f, c] : pairs) RemoveStagedLeftovers(f);
      dao::RaiseDao(dao::kErrFileInUse, QStringLiteral("DAO.DBEngine"), {file});
    }
  }
  // The copies made, folder by folder (each folder's in the run's order): the record names them in
  // this order and they take their files' names in it, each folder going to the disk after its
  // last rename, so that the renames reach the disk in the record's order (made ones first, then
  // those still to make, which is what the next start finishes).
  std::vector<std::pair<QString, QString>> made;
  QStringList folders;
  for (const auto& [file, copy] : pairs) {
    if (!QFileInfo(copy).isFile()) continue;
    made.emplace_back(file, copy);
    folders << QFileInfo(copy).absolutePath();
  }
  folders.removeDuplicates();
  const auto folderOf = [](const std::pair<QString, QString>& move) { return QFileInfo(move.second).absolutePath(); };
  std::stable_sort(made.begin(), made.end(), [&](const auto& a, const auto& b) {
    return folders.indexOf(folderOf(a)) < folders.indexOf(folderOf(b));
  });
  std::vector<UpdateRename> renames;
  try {
    // Every copy, and the folder that holds its name, is on the disk before the record of the
    // renames takes its name: a record that stands never names a copy a power cut has torn.
    for (const auto& [file, copy] : made) {
      NamingTheFile(TranslateText(QStringLiteral("writing the updated copy of |0| to the disk"), {file}), [&] {
        FaultPoint(session, QStringLiteral("sync ") + QFileInfo(copy).fileName());
        // Whatever made the copy (an install from the common folder, a rebuild from a template),
        // it takes the file's permissions and group with its name: as the run read the file,
        // whatever has its name now.
        KeepAccessOf(AsRead(file), copy);
        SyncPath(copy);
      });
    }
    for (const QString& folder : folders) {
      NamingTheFile(TranslateText(QStringLiteral("writing the names in |0| to the disk"), {folder}),
                    [&] { SyncPath(folder); });
    }
    for (const auto& [file, copy] : made) {
      const QString backup = backedUp.contains(file) ? BackupCopyOf(backupFolder, dataSetFolder, file) : QString();
      renames.push_back(DescribeUpdateRename(dataSetFolder, copy, file, backup));
    }
    // A run that made no copy has nothing to rename.
    if (renames.empty()) return;
    FaultPoint(session, QStringLiteral("write ") + QFileInfo(UpdateRenamesPath(dataSetFolder)).fileName());
    WriteUpdateRenames(dataSetFolder, renames);
  } catch (...) {
    for (const auto& [file, copy] : pairs) RemoveStagedLeftovers(file);
    throw;
  }
  // From here on the record stands for the renames: a failed one puts the backup back through it
  // (a file the run made goes too), and what cannot be put back now is left to the next start.
  try {
    // Each folder goes to the disk once, after its last rename and before the record goes: until
    // then the record stands for every rename, made or lost.
    for (size_t i = 0; i < made.size(); ++i) {
      NamingTheFile(TranslateText(QStringLiteral("putting the updated copy of |0| in its place"), {made[i].first}),
                    [&] { ReplaceDataFile(session, made[i].second, made[i].first, /*callerFlushes=*/true); });
      if (i + 1 == made.size() || folderOf(made[i + 1]) != folderOf(made[i])) {
        NamingTheFile(TranslateText(QStringLiteral("writing the names in |0| to the disk"), {folderOf(made[i])}),
                      [&] { SyncPath(folderOf(made[i])); });
      }
    }
    FaultPoint(session, QStringLiteral("remove ") + QFileInfo(UpdateRenamesPath(dataSetFolder)).fileName());
    RemoveUpdateRenames(dataSetFolder);
  } catch (...) {
    try {
      PutBackUpdateRenames(dataSetFolder);
    } catch (const std::exception&) {
      // The record stays: the next start of a program puts the set back.
    }
    throw;
  }
  for (const auto& [file, copy] : pairs) RemoveStagedLeftovers(file);
}

void DataSetStaging::Discard() {
  const auto pairs = standIns_.Pairs();
  standIns_.End();
  holds_.clear();
  families_.clear();
  read_.clear();
  for (const auto& [file, copy] : pairs) RemoveStagedLeftovers(file);
}

}  // namespace update
