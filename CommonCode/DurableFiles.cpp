#include "CommonCode/DurableFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <mutex>
#include <utility>

#include "platform/profile/Owners.h"
#include "platform/profile/SafeFileActs.h"
#include "platform/vb/VbError.h"

namespace {

FileStepWatch& Watch() {
  static FileStepWatch watch;
  return watch;
}

void Watched(FileStep step, const QString& path, const QString& to = QString()) {
  if (Watch()) Watch()(step, path, to);
}

// The copies CopyBytes made that still have their working names, by path, with the identity
// (device and inode) the descriptor that made them gave: the copy given its access is the copy
// made, not a file another user of the folder renamed to its name meanwhile.
struct MadeCopies {
  std::mutex mutex;
  QHash<QString, std::pair<dev_t, ino_t>> made;
};

MadeCopies& Copies() {
  static auto* copies = new MadeCopies;
  return *copies;
}

QString KeyOf(const QString& path) { return QDir::cleanPath(QFileInfo(path).absoluteFilePath()); }

void ForgetCopy(const QString& path) {
  MadeCopies& copies = Copies();
  const std::lock_guard<std::mutex> lock(copies.mutex);
  copies.made.remove(KeyOf(path));
}

// A file this program made, open to be given its access (profile::OpenOwnFile); a copy CopyBytes
// made must be that copy, else 75 naming it and nothing is given.
profile::OpenFile CheckedMade(profile::OpenFile file, const QString& path) {
  MadeCopies& copies = Copies();
  const std::lock_guard<std::mutex> lock(copies.mutex);
  const auto made = copies.made.constFind(KeyOf(path));
  if (made == copies.made.cend()) return file;
  struct stat st {};
  if (::fstat(file.Fd(), &st) != 0) profile::RaiseFileActError(errno);
  if (st.st_dev != made->first || st.st_ino != made->second) {
    vb::Raise(vb::kErrPathFileAccess,
              QStringLiteral("%1 is no longer the copy the program made: another file has been put at its name "
                             "(by whoever may rename files in its folder), so it has been given nothing. See who put "
                             "it there, remove it and try again.")
                  .arg(QDir::toNativeSeparators(path)));
  }
  return file;
}

profile::OpenFile OpenMadeFile(const QString& path) { return CheckedMade(profile::OpenOwnFile(path), path); }

}  // namespace

FileStepWatch SetFileStepWatch(FileStepWatch watch) { return std::exchange(Watch(), std::move(watch)); }

void RaiseFileError(int error) { profile::RaiseFileActError(error); }

void SyncPath(const QString& path) {
  Watched(FileStep::Flush, path);
  profile::SyncEntry(path);
}

void WriteAll(int fd, const char* data, qint64 size) { profile::WriteWhole(fd, data, size); }

void KeepAccessOf(const struct stat* file, const QString& replacement) {
  // A file made anew is the data folder's owner's, as the rest of the set.
  if (file == nullptr) {
    const profile::Place place = profile::OpenPlace(replacement);
    profile::OwnLikeFolder(CheckedMade(profile::OpenOwnFile(place), replacement).Fd(), place.folder.Fd());
    return;
  }
  if (!S_ISREG(file->st_mode)) return;
  // Set on the file this program made, never through a link or on a file of another name too.
  profile::KeepAccess(OpenMadeFile(replacement).Fd(), *file);
}

ReplacedFile LookAtReplaced(const QString& file) {
  ReplacedFile replaced;
  try {
    // Looked at on the file's own descriptor, a link not followed.
    const profile::OpenFile open = profile::OpenFileToRead(file);
    if (::fstat(open.Fd(), &replaced.status) == 0) replaced.found = ReplacedFile::Found::PlainFile;
  } catch (const vb::VbError& e) {
    // Anything but a missing file (a link, a folder) keeps its access to itself.
    if (e.Number() != vb::kErrPathNotFound) replaced.found = ReplacedFile::Found::Other;
  }
  return replaced;
}

void KeepAccessOf(const ReplacedFile& replaced, const QString& replacement) {
  if (replaced.found == ReplacedFile::Found::Other) return;
  KeepAccessOf(replaced.found == ReplacedFile::Found::PlainFile ? &replaced.status : nullptr, replacement);
}

void KeepAccessOf(const QString& file, const QString& replacement) { KeepAccessOf(LookAtReplaced(file), replacement); }

void CopyBytes(const QString& from, const QString& to, struct stat* read) {
  struct stat made {};
  profile::CopyPlainFile(from, to, {profile::LastLink::FollowOwn, profile::CopyAccess::Private, 0, read, &made});
  {
    MadeCopies& copies = Copies();
    const std::lock_guard<std::mutex> lock(copies.mutex);
    copies.made.insert(KeyOf(to), {made.st_dev, made.st_ino});
  }
  Watched(FileStep::Copy, from, to);
}

void TakePermissionsOf(const struct stat& source, const QString& to, mode_t added) {
  if (!S_ISREG(source.st_mode)) return;
  profile::KeepAccess(OpenMadeFile(to).Fd(), source, added);
}

void TakePermissionsOf(const QString& from, const QString& to, mode_t added) {
  struct stat source {};
  try {
    // Looked at on the file's own descriptor, a link not followed.
    const profile::OpenFile file = profile::OpenFileToRead(from);
    if (::fstat(file.Fd(), &source) != 0) return;
  } catch (const vb::VbError&) {
    return;
  }
  TakePermissionsOf(source, to, added);
}

void RenameFile(const QString& from, const QString& to) {
  Watched(FileStep::Rename, from, to);
  profile::RenameEntry(from, to);
  ForgetCopy(from);
}

void RemoveFile(const QString& path) {
  Watched(FileStep::Remove, path);
  profile::RemoveEntry(path);
  ForgetCopy(path);
}

void DiscardFile(const QString& path) noexcept {
  try {
    profile::RemoveEntry(path);
    ForgetCopy(path);
  } catch (...) {
    // What cannot be removed now goes at a later run.
  }
}
