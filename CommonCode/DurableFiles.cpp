#include "CommonCode/DurableFiles.h"

#include <QFile>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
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
    profile::OwnLikeFolder(profile::OpenOwnFile(place).Fd(), place.folder.Fd());
    return;
  }
  if (!S_ISREG(file->st_mode)) return;
  // Set on the file this program made, never through a link or on a file of another name too.
  profile::KeepAccess(profile::OpenOwnFile(replacement).Fd(), *file);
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
  profile::CopyPlainFile(from, to, {profile::LastLink::FollowOwn, profile::CopyAccess::Private, 0, read});
  Watched(FileStep::Copy, from, to);
}

void TakePermissionsOf(const struct stat& source, const QString& to, mode_t added) {
  if (!S_ISREG(source.st_mode)) return;
  profile::KeepAccess(profile::OpenOwnFile(to).Fd(), source, added);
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
}

void RemoveFile(const QString& path) {
  Watched(FileStep::Remove, path);
  profile::RemoveEntry(path);
}

void DiscardFile(const QString& path) noexcept {
  try {
    profile::RemoveEntry(path);
  } catch (...) {
    // What cannot be removed now goes at a later run.
  }
}
