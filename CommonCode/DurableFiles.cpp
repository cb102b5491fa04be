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


void KeepAccessOf(const QString& file, const QString& replacement) {
  struct stat old {};
  if (::lstat(QFile::encodeName(file).constData(), &old) != 0) {
    // A file made anew is the data folder's owner's, as the rest of the set.
    if (errno == ENOENT) profile::OwnLikeFolder(replacement);
    return;
  }
  if (!S_ISREG(old.st_mode)) return;
  // Set on the file this program made, never through a link or on a file of another name too.
  const profile::OpenFile made = profile::OpenOwnFile(replacement);
  // The owner first: giving a file away clears bits the permissions then set again.
  profile::KeepOwner(made.Fd(), old);
  profile::SetMode(made.Fd(), old.st_mode & 0777);
}

void TakePermissionsOf(const struct stat& source, const QString& to, mode_t added) {
  if (!S_ISREG(source.st_mode)) return;
  const profile::OpenFile made = profile::OpenOwnFile(to);
  profile::GiveAccessOf(made.Fd(), source, added);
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
