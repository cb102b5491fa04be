#include "platform/profile/SafeFileActs.h"

#include "platform/profile/Owners.h"
#include "platform/profile/internal/Seams.h"
#include "platform/profile/internal/Walk.h"
#include "platform/vb/VbError.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <dirent.h>
#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <deque>
#include <new>
#include <optional>
#include <utility>


// The plain acts: make, read, append, copy, replace, rename and remove; folders made and listed.
namespace profile {

using namespace detail;

namespace {

// Removes everything in the open folder, never following a link.
void EmptyFolder(int folder) {
  for (const QByteArray& name : NamesIn(folder)) {
    struct stat st {};
    if (::fstatat(folder, name.constData(), &st, AT_SYMLINK_NOFOLLOW) != 0) {
      if (errno == ENOENT) continue;
      RaiseFileActError(errno);
    }
    if (S_ISDIR(st.st_mode)) {
      const int sub = ::openat(folder, name.constData(), O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
      if (sub < 0) RaiseFileActError(errno);
      OpenFile held(sub);
      EmptyFolder(held.Fd());
      if (::unlinkat(folder, name.constData(), AT_REMOVEDIR) != 0 && errno != ENOENT) RaiseFileActError(errno);
    } else if (::unlinkat(folder, name.constData(), 0) != 0 && errno != ENOENT) {
      RaiseFileActError(errno);
    }
  }
}

// Copies what is left to read of one open file into another.
void CopyBytes(int in, int out) {
  char buffer[65536];
  for (;;) {
    const ssize_t n = ::read(in, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) RaiseFileActError(errno);
    if (n == 0) break;
    WriteWhole(out, buffer, n);
  }
}

// The place of a path, or none where its folder is missing (nothing there to act on).
std::optional<Place> PlaceIfThere(const QString& path) {
  try {
    return OpenPlace(path);
  } catch (const vb::VbError& e) {
    if (e.Number() == vb::kErrPathNotFound) return std::nullopt;
    throw;
  }
}

QString NotTheFolderText(const QString& path) {
  return QStringLiteral(
             "%1 is not the folder the program made there (another was put in its place), so it is not used. Remove "
             "it and try again.")
      .arg(QDir::toNativeSeparators(path));
}

testing::MadeHook& MadeNow() {
  static testing::MadeHook hook;
  return hook;
}

// Gives what an act made now, open as `fd` in the open folder `folder`, its owner.
void GiveMadeOwner(int fd, int folder, MadeFor made) {
  if (made == MadeFor::FolderOwner) OwnLikeFolder(fd, folder);
}

// The folder made now at the place's name, opened by descriptor (a link there refused): the
// running user's, empty and its maker's alone as made, else one another laid at the name
// meanwhile, refused by name.
OpenFile OpenMadeFolder(const Place& place, const QString& path) {
  OpenFile made(::openat(place.folder.Fd(), place.name.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
  if (!made) {
    const int error = errno;
    if (error == ELOOP || error == ENOTDIR) vb::Raise(vb::kErrPathFileAccess, NotTheFolderText(path));
    RaiseFileActError(error);
  }
  // No other user makes a folder of this program's; a folder of its own put there meanwhile (by one
  // who may rename in the folder) holds something, or was widened.
  struct stat st {};
  if (::fstat(made.Fd(), &st) != 0) RaiseFileActError(errno);
  if (st.st_uid != ::geteuid() || (st.st_mode & 0777) != (0700 & ~CurrentUmask()) || !NamesIn(made.Fd()).empty())
    vb::Raise(vb::kErrPathFileAccess, NotTheFolderText(path));
  return made;
}

}  // namespace

namespace testing {

MadeHook SetMadeHook(MadeHook hook) { return std::exchange(MadeNow(), std::move(hook)); }

}  // namespace testing

namespace detail {

void AtMade(const QString& path) {
  if (MadeNow()) MadeNow()(path);
}

}  // namespace detail

void WriteWhole(int fd, const char* data, qint64 size) {
  while (size > 0) {
    const ssize_t n = ::write(fd, data, static_cast<size_t>(size));
    if (n < 0) {
      if (errno == EINTR) continue;
      RaiseFileActError(errno);
    }
    data += n;
    size -= n;
  }
}

std::vector<QByteArray> NamesIn(int folder) {
  const int listed = ::openat(folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (listed < 0) RaiseFileActError(errno);
  DIR* dir = ::fdopendir(listed);
  if (dir == nullptr) {
    const int error = errno;
    ::close(listed);
    RaiseFileActError(error);
  }
  std::vector<QByteArray> names;
  while (const dirent* entry = ::readdir(dir)) {
    const QByteArray name(entry->d_name);
    if (name != "." && name != "..") names.push_back(name);
  }
  ::closedir(dir);
  return names;
}

EntryKind KindOf(const QString& path) {
  try {
    const Place place = OpenPlace(path);
    struct stat st {};
    if (::fstatat(place.folder.Fd(), place.name.constData(), &st, AT_SYMLINK_NOFOLLOW) != 0) return EntryKind::None;
    if (S_ISLNK(st.st_mode)) return EntryKind::Link;
    if (S_ISDIR(st.st_mode)) return EntryKind::Folder;
    if (S_ISREG(st.st_mode)) return EntryKind::File;
    return EntryKind::Other;
  } catch (const vb::VbError& e) {
    if (e.Number() == vb::kErrPathNotFound) return EntryKind::None;
    throw;
  }
}

OpenFile CreateNewFile(const QString& path, mode_t mode, MadeFor made) {
  const Place place = OpenPlace(path);
  OpenFile file(OpenAt(place, O_WRONLY | O_CREAT | O_EXCL, 0600));
  AtMade(path);
  GiveMadeOwner(file.Fd(), place.folder.Fd(), made);
  if (WidenMade(file.Fd(), mode) != 0) RaiseFileActError(errno);
  return file;
}

OpenFile OpenFileToRead(const QString& path, LastLink last) {
  const Place place = last == LastLink::FollowOwn ? OpenFollowedPlace(path) : OpenPlace(path);
  OpenFile file(OpenAt(place, O_RDONLY | O_NONBLOCK));
  CheckPlainFile(file.Fd(), path);
  return file;
}

OpenFile OpenFileToAppend(const QString& path, mode_t mode, LastLink last, bool* made, MadeFor madeFor) {
  if (made != nullptr) *made = false;
  const Place place = last == LastLink::FollowOwn ? OpenFollowedPlace(path) : OpenPlace(path);
  for (int tries = 0;; ++tries) {
    const int fd =
        ::openat(place.folder.Fd(), place.name.constData(), O_WRONLY | O_APPEND | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC);
    if (fd >= 0) {
      OpenFile file(fd);
      CheckFileToWrite(file.Fd(), path);
      return file;
    }
    if (errno != ENOENT || tries > 3) {
      const int error = errno;
      if (error == ELOOP && IsLinkAt(place.folder.Fd(), place.name)) vb::Raise(vb::kErrPathFileAccess, LinkText(path));
      RaiseFileActError(error);
    }
    const int created = ::openat(place.folder.Fd(), place.name.constData(),
                                 O_WRONLY | O_APPEND | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (created >= 0) {
      OpenFile file(created);
      AtMade(path);
      GiveMadeOwner(file.Fd(), place.folder.Fd(), madeFor);
      if (WidenMade(file.Fd(), mode) != 0) RaiseFileActError(errno);
      if (made != nullptr) *made = true;
      return file;
    }
    // Another program made it meanwhile: opened as it is.
    if (errno != EEXIST) RaiseFileActError(errno);
  }
}

OpenFile OpenOwnFile(const QString& path) { return OpenOwnFile(OpenPlace(path)); }

OpenFile OpenOwnFile(const Place& place) {
  const QString& path = place.path;
  OpenFile file(OpenAt(place, O_RDONLY | O_NONBLOCK));
  struct stat st {};
  if (::fstat(file.Fd(), &st) != 0) RaiseFileActError(errno);
  if (!S_ISREG(st.st_mode))
    vb::Raise(vb::kErrPathFileAccess, QStringLiteral("%1 is not a plain file").arg(QDir::toNativeSeparators(path)));
  if (st.st_nlink != 1) {
    vb::Raise(vb::kErrPathFileAccess,
              QStringLiteral("%1 has another name too (a hard link), so it is not the file the program made. Remove "
                             "it and try again.")
                  .arg(QDir::toNativeSeparators(path)));
  }
  return file;
}

void SetMode(int fd, mode_t mode) {
  if (::fchmod(fd, mode & 07777) != 0) RaiseFileActError(errno);
}

void ReplaceFileContent(const QString& path, const QByteArray& bytes, const struct stat* keep) {
  ReplaceFileContentAt(OpenPlace(path), bytes, keep);
}

void RenameEntry(const QString& from, const QString& to) {
  const Place source = OpenPlace(from);
  const Place target = OpenPlace(to);
  if (::renameat(source.folder.Fd(), source.name.constData(), target.folder.Fd(), target.name.constData()) != 0)
    RaiseFileActError(errno);
}

void RemoveEntry(const QString& path) {
  // No folder, no file.
  const std::optional<Place> place = PlaceIfThere(path);
  if (!place) return;
  if (::unlinkat(place->folder.Fd(), place->name.constData(), 0) != 0 && errno != ENOENT) RaiseFileActError(errno);
}

void RemoveTree(const QString& path) {
  const std::optional<Place> there = PlaceIfThere(path);
  if (!there) return;
  const Place& place = *there;
  struct stat st {};
  if (::fstatat(place.folder.Fd(), place.name.constData(), &st, AT_SYMLINK_NOFOLLOW) != 0) {
    if (errno == ENOENT) return;
    RaiseFileActError(errno);
  }
  if (S_ISDIR(st.st_mode)) {
    const int fd = ::openat(place.folder.Fd(), place.name.constData(), O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) RaiseFileActError(errno);
    OpenFile folder(fd);
    EmptyFolder(folder.Fd());
    if (::unlinkat(place.folder.Fd(), place.name.constData(), AT_REMOVEDIR) != 0 && errno != ENOENT)
      RaiseFileActError(errno);
    return;
  }
  if (::unlinkat(place.folder.Fd(), place.name.constData(), 0) != 0 && errno != ENOENT) RaiseFileActError(errno);
}

bool MakeFolder(const QString& path, mode_t mode, MadeFor made) {
  const Place place = OpenPlace(path);
  if (::mkdirat(place.folder.Fd(), place.name.constData(), 0700) == 0) {
    const OpenFile folder = OpenMadeFolder(place, path);
    AtMade(path);
    GiveMadeOwner(folder.Fd(), place.folder.Fd(), made);
    GiveMadeMode(folder.Fd(), mode);
    return true;
  }
  const int error = errno;
  struct stat st {};
  if (error == EEXIST && ::fstatat(place.folder.Fd(), place.name.constData(), &st, AT_SYMLINK_NOFOLLOW) == 0) {
    if (S_ISDIR(st.st_mode)) return false;
    // A folder the user keeps behind a link of his own (a bigger disk) is there, reached as every
    // act reaches it; any other link is refused.
    if (S_ISLNK(st.st_mode)) {
      try {
        (void)OpenFolder(path);
        return false;
      } catch (const vb::VbError&) {
        vb::Raise(vb::kErrPathFileAccess, LinkText(path));
      }
    }
  }
  RaiseFileActError(error);
}

void MakeFolders(const QString& path, mode_t mode, MadeFor made) {
  const QString absolute = Absolute(path);
  if (absolute == QLatin1String("/")) return;
  if (KindOf(QFileInfo(absolute).absolutePath()) == EntryKind::None)
    MakeFolders(QFileInfo(absolute).absolutePath(), mode, made);
  MakeFolder(absolute, mode, made);
}

OpenFile MakeOwnFolder(const QString& path, MadeFor madeFor) {
  const Place place = OpenPlace(path);
  if (::mkdirat(place.folder.Fd(), place.name.constData(), 0700) != 0) {
    const int error = errno;
    if (error == EEXIST && IsLinkAt(place.folder.Fd(), place.name)) vb::Raise(vb::kErrPathFileAccess, LinkText(path));
    if (error == EEXIST) {
      vb::Raise(vb::kErrPathFileAccess,
                QStringLiteral("%1 was there before the program made it, so it is not used. Remove it and try again.")
                    .arg(QDir::toNativeSeparators(path)));
    }
    RaiseFileActError(error);
  }
  OpenFile made = OpenMadeFolder(place, path);
  AtMade(path);
  GiveMadeOwner(made.Fd(), place.folder.Fd(), madeFor);
  return made;
}

void GiveMadeMode(int fd, mode_t mode) {
  struct stat st {};
  if (::fstat(fd, &st) != 0) RaiseFileActError(errno);
  // A folder made in one whose group passes to what is made in it carries that on.
  if (S_ISDIR(st.st_mode)) {
    const mode_t wanted = (mode & 07777 & ~CurrentUmask()) | (st.st_mode & S_ISGID);
    if ((st.st_mode & 07777) != wanted && ::fchmod(fd, wanted) != 0) RaiseFileActError(errno);
    return;
  }
  if (WidenMade(fd, mode) != 0) RaiseFileActError(errno);
}

void CheckSameFolder(const OpenFile& folder, const QString& path) {
  struct stat held {};
  struct stat there {};
  bool same = false;
  try {
    const Place place = OpenPlace(path);
    same = folder && ::fstat(folder.Fd(), &held) == 0 &&
           ::fstatat(place.folder.Fd(), place.name.constData(), &there, AT_SYMLINK_NOFOLLOW) == 0 &&
           S_ISDIR(there.st_mode) && held.st_dev == there.st_dev && held.st_ino == there.st_ino;
  } catch (const vb::VbError&) {
    // A way to it that is gone or refused leads to no folder of this program's.
  }
  if (!same) vb::Raise(vb::kErrPathFileAccess, NotTheFolderText(path));
}

QStringList FolderEntries(const QString& folder, EntryKind kind) {
  const OpenFile open = OpenFolder(folder);
  QStringList names;
  for (const QByteArray& name : NamesIn(open.Fd())) {
    struct stat st {};
    if (::fstatat(open.Fd(), name.constData(), &st, AT_SYMLINK_NOFOLLOW) != 0) continue;
    const EntryKind is = S_ISLNK(st.st_mode)   ? EntryKind::Link
                         : S_ISDIR(st.st_mode) ? EntryKind::Folder
                         : S_ISREG(st.st_mode) ? EntryKind::File
                                               : EntryKind::Other;
    if (is == kind) names << QFile::decodeName(name);
  }
  std::sort(names.begin(), names.end());
  return names;
}

void SyncEntry(const QString& path) {
  const QString absolute = Absolute(path);
  OpenFile file;
  if (absolute == QLatin1String("/")) {
    file = OpenFolder(absolute);
  } else {
    // A flush writes nothing new; a folder the user keeps as a link of his own is flushed where it
    // leads, any other link is refused.
    const Place place = OpenFollowedPlace(absolute);
    file = OpenFile(OpenAt(place, O_RDONLY | O_NONBLOCK));
  }
  if (::fsync(file.Fd()) != 0 && errno != EINVAL) RaiseFileActError(errno);
}

QByteArray ReadWhole(int fd) {
  QByteArray bytes;
  char buffer[65536];
  for (;;) {
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) RaiseFileActError(errno);
    if (n == 0) return bytes;
    bytes.append(buffer, n);
  }
}

void ReplaceFileContentAt(const Place& place, const QByteArray& bytes, const struct stat* keep, MadeFor made) {
  const QByteArray workingName = "." + place.name + ".new";
  const Place working{Duplicate(place.folder), workingName,
                      PathOf(place.folder) + QLatin1Char('/') + QFile::decodeName(workingName)};
  // What a write stopped before its rename left.
  if (::unlinkat(working.folder.Fd(), workingName.constData(), 0) != 0 && errno != ENOENT) RaiseFileActError(errno);
  try {
    // Its maker's alone until it is written: its access is given on its descriptor.
    OpenFile out(OpenAt(working, O_WRONLY | O_CREAT | O_EXCL, 0600));
    AtMade(working.path);
    WriteWhole(out.Fd(), bytes.constData(), bytes.size());
    if (keep != nullptr) {
      KeepAccess(out.Fd(), *keep);
    } else {
      GiveMadeOwner(out.Fd(), place.folder.Fd(), made);
      if (WidenMade(out.Fd(), 0666) != 0) RaiseFileActError(errno);
    }
    if (::fsync(out.Fd()) != 0 && errno != EINVAL) RaiseFileActError(errno);
    out.Close();
    if (::renameat(place.folder.Fd(), workingName.constData(), place.folder.Fd(), place.name.constData()) != 0)
      RaiseFileActError(errno);
  } catch (...) {
    ::unlinkat(place.folder.Fd(), workingName.constData(), 0);
    throw;
  }
}

void CopyPlainFile(const QString& from, const QString& to, const CopyRule& rule) {
  // A skeleton the administrator keeps as a link of his own to a file of his own is read where it
  // leads (LastLink::FollowOwn); a link another user planted is refused.
  OpenFile in = OpenFileToRead(from, rule.last);
  struct stat st {};
  if (::fstat(in.Fd(), &st) != 0) RaiseFileActError(errno);
  if (rule.read != nullptr) *rule.read = st;
  const Place place = OpenPlace(to);
  // Its maker's alone while its bytes are written: no one else opens it before it has its access.
  OpenFile out(OpenAt(place, O_WRONLY | O_CREAT | O_EXCL, 0600));
  try {
    CopyBytes(in.Fd(), out.Fd());
    if (rule.access == CopyAccess::OfFile) KeepAccess(out.Fd(), st, rule.added);
    else SetMode(out.Fd(), 0600);
    if (rule.made != nullptr && ::fstat(out.Fd(), rule.made) != 0) RaiseFileActError(errno);
    out.Close();
  } catch (...) {
    ::unlinkat(place.folder.Fd(), place.name.constData(), 0);
    throw;
  }
}

}  // namespace profile
