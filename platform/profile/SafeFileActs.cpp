#include "platform/profile/SafeFileActs.h"

#include "platform/profile/Owners.h"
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

namespace profile {

namespace {

constexpr int kMostLinks = 40;

QString Absolute(const QString& path) { return QDir::cleanPath(QFileInfo(path).absoluteFilePath()); }

int OpenRoot() {
  const int fd = ::open("/", O_PATH | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) RaiseFileActError(errno);
  return fd;
}

// One name still to walk; `shown` is the path as given up to it, "" for a name a link led to.
// `ownFrom` names the link that this step ends (the last name it leads to) when that link is
// followed only to what the running user owns: the folder reached must then be his.
struct Step {
  QByteArray name;
  QString shown;
  QString ownFrom;
  // The name of a held folder (HeldFolder) whose identity the folder this step reaches must have;
  // a link's last step carries it for the link's name.
  QString held;
};

std::deque<Step> StepsOf(const QByteArray& path, bool shown) {
  std::deque<Step> steps;
  QString walked;
  for (const QByteArray& part : path.split('/')) {
    if (part.isEmpty() || part == ".") continue;
    walked += QLatin1Char('/') + QFile::decodeName(part);
    steps.push_back({part, shown ? walked : QString(), QString(), QString()});
  }
  return steps;
}

// What a link open by itself says it leads to (`name` "" for the open link itself).
QByteArray ReadLinkAt(int folder, const QByteArray& name) {
  QByteArray target(4096, '\0');
  const ssize_t n = ::readlinkat(folder, name.constData(), target.data(), static_cast<size_t>(target.size()));
  if (n < 0) RaiseFileActError(errno);
  if (n >= target.size()) RaiseFileActError(ENAMETOOLONG);
  target.truncate(n);
  return target;
}

// How a link may be followed: not at all, or to anything, or only to a file or folder of the
// running user's.
enum class Follow { No, Yes, ToOwn };

// The decision on a link, taken on the link's own status (from its descriptor) and on the open
// folder that holds it: a link that only the administrator or the running user can have put there,
// in a folder no one else may write (the system's own links, /lib or /var/run), leads anywhere; the
// running user's own link leads only to what is his, which is checked on what it reaches.
Follow DecideLink(int folder, const struct stat& link) {
  const uid_t self = ::geteuid();
  struct stat holder {};
  if (::fstat(folder, &holder) != 0) return Follow::No;
  const bool trustedLink = (link.st_uid == 0 || link.st_uid == self) && link.st_nlink == 1;
  const bool trustedFolder =
      (holder.st_uid == 0 || holder.st_uid == self) && (holder.st_mode & (S_IWGRP | S_IWOTH)) == 0;
  if (trustedLink && trustedFolder) return Follow::Yes;
  return link.st_uid == self ? Follow::ToOwn : Follow::No;
}

LinkFollowPause& Pause() {
  static LinkFollowPause pause;
  return pause;
}

// An entry of an open folder opened as itself (O_PATH|O_NOFOLLOW, a link as the link) with its
// status read from that descriptor; no descriptor when nothing is there (errno tells why).
OpenFile OpenEntry(int folder, const char* name, struct stat& st) {
  OpenFile entry(::openat(folder, name, O_PATH | O_NOFOLLOW | O_CLOEXEC));
  if (entry && ::fstat(entry.Fd(), &st) != 0) RaiseFileActError(errno);
  return entry;
}

// The link open as `link` (whose status is `st`), in the open folder `folder`, decided on and read
// through that one descriptor: what it leads to, or a refusal (Follow::No).
Follow FollowLink(int folder, const OpenFile& link, const struct stat& st, const QString& shown, QByteArray& target) {
  const Follow follow = DecideLink(folder, st);
  if (follow == Follow::No) return follow;
  if (Pause()) Pause()(shown);
  target = ReadLinkAt(link.Fd(), QByteArray());
  return follow;
}

// The folders held by identity (HeldFolder), by the path the walk names them by. Never destroyed:
// the engine may still reach a file while the program's statics go at its end.
struct HeldName {
  QString path;
  dev_t device;
  ino_t inode;
  int holders;
};

std::vector<HeldName>& HeldNames() {
  static auto* names = new std::vector<HeldName>;
  return *names;
}

// Whether the folder open as `fd`, reached at the name `shown`, is the folder held there (or no
// folder is held there).
bool IsHeldThere(const QString& shown, int fd) {
  const std::vector<HeldName>& names = HeldNames();
  if (names.empty() || shown.isEmpty()) return true;
  for (const HeldName& held : names) {
    if (held.path != shown) continue;
    struct stat st {};
    return ::fstat(fd, &st) == 0 && st.st_dev == held.device && st.st_ino == held.inode;
  }
  return true;
}

// Walks from the root through the steps, each name opened O_PATH by descriptor and looked at
// through that descriptor; a link is followed only where DecideLink allows it, and read through the
// descriptor it was decided on. A link refused raises LinkText, or with `refused` given is named
// there and the walk ends with no folder. A held folder's name that leads to another folder raises
// FolderExchanged; `reached` (when given) gets each name walked and the folder it led to.
OpenFile Walk(std::deque<Step> steps, QString* refused = nullptr,
              std::vector<std::pair<QString, struct stat>>* reached = nullptr) {
  OpenFile current(OpenRoot());
  const uid_t self = ::geteuid();
  int links = 0;
  QString shown = QStringLiteral("/");
  // A link refused: named, or raised.
  const auto refuse = [&refused](const QString& link) {
    if (refused == nullptr) vb::Raise(vb::kErrPathFileAccess, LinkText(link));
    *refused = link;
  };
  // Where a link followed only to what is the running user's ends: the folder reached is his.
  const auto ownReached = [self](const OpenFile& folder, const QString& ownFrom) {
    struct stat st {};
    return ownFrom.isEmpty() || (::fstat(folder.Fd(), &st) == 0 && st.st_uid == self);
  };
  // Where a step ends in a folder: the folder held at its name, when one is, and noted.
  const auto arrived = [reached](const OpenFile& folder, const QString& held) {
    if (!IsHeldThere(held, folder.Fd())) throw FolderExchanged(held);
    if (reached == nullptr || held.isEmpty()) return;
    struct stat st {};
    if (::fstat(folder.Fd(), &st) != 0) RaiseFileActError(errno);
    reached->emplace_back(held, st);
  };
  while (!steps.empty()) {
    const Step step = steps.front();
    steps.pop_front();
    if (!step.shown.isEmpty()) shown = step.shown;
    if (step.name == "..") {
      const int up = ::openat(current.Fd(), "..", O_PATH | O_DIRECTORY | O_CLOEXEC);
      if (up < 0) RaiseFileActError(errno);
      current = OpenFile(up);
      if (!ownReached(current, step.ownFrom)) {
        refuse(step.ownFrom);
        return OpenFile();
      }
      arrived(current, step.held);
      continue;
    }
    struct stat st {};
    OpenFile entry = OpenEntry(current.Fd(), step.name.constData(), st);
    if (!entry) RaiseFileActError(errno);
    if (S_ISLNK(st.st_mode)) {
      QByteArray target;
      const Follow follow = FollowLink(current.Fd(), entry, st, shown, target);
      if (follow == Follow::No) {
        refuse(shown);
        return OpenFile();
      }
      if (++links > kMostLinks) RaiseFileActError(ELOOP);
      // What the link leads to is told by the link's own name; where it ends is checked as the
      // step it takes the place of was.
      const QString ownFrom = !step.ownFrom.isEmpty() ? step.ownFrom : follow == Follow::ToOwn ? shown : QString();
      // Where the link ends is the folder reached at its name (or at the name it stands for).
      const QString held = !step.held.isEmpty() ? step.held : step.shown;
      std::deque<Step> more = StepsOf(target, false);
      if (target.startsWith('/')) current = OpenFile(OpenRoot());
      if (more.empty()) {
        if (!ownReached(current, ownFrom)) {
          refuse(ownFrom);
          return OpenFile();
        }
        arrived(current, held);
        continue;
      }
      more.back().ownFrom = ownFrom;
      more.back().held = held;
      steps.insert(steps.begin(), more.begin(), more.end());
      continue;
    }
    if (!S_ISDIR(st.st_mode)) RaiseFileActError(ENOTDIR);
    if (!ownReached(entry, step.ownFrom)) {
      refuse(step.ownFrom);
      return OpenFile();
    }
    arrived(entry, !step.held.isEmpty() ? step.held : step.shown);
    current = std::move(entry);
  }
  return current;
}

// The path the kernel knows an open folder by.
QString PathOf(const OpenFile& folder) {
  const QByteArray proc = "/proc/self/fd/" + QByteArray::number(folder.Fd());
  QByteArray target(4096, '\0');
  const ssize_t n = ::readlink(proc.constData(), target.data(), static_cast<size_t>(target.size()));
  if (n < 0 || n >= target.size()) RaiseFileActError(n < 0 ? errno : ENAMETOOLONG);
  target.truncate(n);
  return QFile::decodeName(target);
}

OpenFile Duplicate(const OpenFile& file) {
  const int fd = ::fcntl(file.Fd(), F_DUPFD_CLOEXEC, 0);
  if (fd < 0) RaiseFileActError(errno);
  return OpenFile(fd);
}

bool IsLinkAt(int folder, const QByteArray& name) {
  struct stat st {};
  return ::fstatat(folder, name.constData(), &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISLNK(st.st_mode);
}

// An open at a place that refuses a link in the last name: a link raises LinkText.
int OpenAt(const Place& place, int flags, mode_t mode = 0) {
  const int fd = ::openat(place.folder.Fd(), place.name.constData(), flags | O_NOFOLLOW | O_CLOEXEC, mode);
  if (fd >= 0) return fd;
  const int error = errno;
  if ((error == ELOOP || error == EEXIST || error == ENOTDIR) && IsLinkAt(place.folder.Fd(), place.name))
    vb::Raise(vb::kErrPathFileAccess, LinkText(place.path));
  RaiseFileActError(error);
}

QString NotPlainText(const QString& path) {
  return QStringLiteral("%1 is not a plain file").arg(QDir::toNativeSeparators(path));
}

void CheckPlainFile(int fd, const QString& path) {
  struct stat st {};
  if (::fstat(fd, &st) != 0) RaiseFileActError(errno);
  if (!S_ISREG(st.st_mode)) vb::Raise(vb::kErrPathFileAccess, NotPlainText(path));
}

// The process's umask. Read by setting it, for a moment, to one that lets no one but the owner in:
// a file another thread makes meanwhile is made more private, never less (reading it from /proc
// would cost a file's open and read at every file made).
mode_t CurrentUmask() {
  const mode_t mask = ::umask(077);
  ::umask(mask);
  return mask;
}

// A file made now as its maker's alone (0600) given the mode it was asked for, the umask applying,
// on its descriptor; -1 and errno when it cannot be.
int WidenMade(int fd, mode_t mode) {
  const mode_t wanted = mode & 07777 & ~CurrentUmask();
  return wanted == 0600 ? 0 : ::fchmod(fd, wanted);
}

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

}  // namespace

OpenFile::~OpenFile() {
  if (fd_ >= 0) ::close(fd_);
}

OpenFile::OpenFile(OpenFile&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}

OpenFile& OpenFile::operator=(OpenFile&& other) noexcept {
  if (this != &other) {
    if (fd_ >= 0) ::close(fd_);
    fd_ = std::exchange(other.fd_, -1);
  }
  return *this;
}

void OpenFile::Close() {
  const int fd = std::exchange(fd_, -1);
  if (fd >= 0 && ::close(fd) != 0 && errno != EINTR) RaiseFileActError(errno);
}

void RaiseFileActError(int error, const QString& path) {
  switch (error) {
    case ENOSPC:
    case EDQUOT: vb::Raise(vb::kErrDiskFull);
    case ENOENT:
    case ENOTDIR: vb::Raise(vb::kErrPathNotFound);
    case EACCES:
    case EPERM:
    case EROFS: vb::Raise(vb::kErrPermissionDenied);
    case ELOOP:
      if (!path.isEmpty()) vb::Raise(vb::kErrPathFileAccess, LinkText(path));
      vb::Raise(vb::kErrPathFileAccess);
    default: vb::Raise(vb::kErrPathFileAccess);
  }
}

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

QString LinkText(const QString& path) {
  return QStringLiteral(
             "%1 is a link, which the programs do not follow in a folder another user may write. Put the file or "
             "folder it leads to in its place (or remove the link) and try again.")
      .arg(QDir::toNativeSeparators(path));
}

bool MayFollowLink(int folder, const char* name, const struct stat& link) {
  // Decided on the link itself: the one open now, which must be the link described.
  struct stat st {};
  const OpenFile entry = OpenEntry(folder, name, st);
  if (!entry || !S_ISLNK(st.st_mode) || st.st_dev != link.st_dev || st.st_ino != link.st_ino) return false;
  QByteArray target;
  const Follow follow = FollowLink(folder, entry, st, QFile::decodeName(name), target);
  if (follow != Follow::ToOwn) return follow == Follow::Yes;
  // What it leads to, reached as every act reaches it, is the running user's.
  try {
    const QString path = target.startsWith('/') ? QFile::decodeName(target)
                                                : PathOf(OpenFile(::fcntl(folder, F_DUPFD_CLOEXEC, 0))) +
                                                      QLatin1Char('/') + QFile::decodeName(target);
    const Place place = OpenFollowedPlace(path);
    struct stat reached {};
    return ::fstatat(place.folder.Fd(), place.name.constData(), &reached, AT_SYMLINK_NOFOLLOW) == 0 &&
           reached.st_uid == ::geteuid();
  } catch (const vb::VbError&) {
    return false;
  }
}

LinkFollowPause SetLinkFollowPause(LinkFollowPause pause) { return std::exchange(Pause(), std::move(pause)); }

Place OpenPlace(const QString& path) {
  const QString absolute = Absolute(path);
  const qsizetype slash = absolute.lastIndexOf(QLatin1Char('/'));
  const QString name = absolute.mid(slash + 1);
  if (name.isEmpty()) RaiseFileActError(EISDIR);
  const QString folder = slash <= 0 ? QStringLiteral("/") : absolute.left(slash);
  Place place;
  place.folder = Walk(StepsOf(QFile::encodeName(folder), true));
  place.name = QFile::encodeName(name);
  place.path = path;
  return place;
}

QString RefusedLinkOnTheWay(const QString& path) {
  const QString absolute = Absolute(path);
  const qsizetype slash = absolute.lastIndexOf(QLatin1Char('/'));
  return RefusedLinkToFolder(slash <= 0 ? QStringLiteral("/") : absolute.left(slash));
}

QString RefusedLinkToFolder(const QString& folder) {
  QString refused;
  try {
    Walk(StepsOf(QFile::encodeName(Absolute(folder)), true), &refused);
  } catch (const FolderExchanged&) {
    throw;
  } catch (const vb::VbError&) {
    // A folder missing or closed on the way is the opener's to tell; only a link is named here.
    return QString();
  }
  return refused;
}

Place OpenFollowedPlace(const QString& path) {
  QString current = path;
  // The first link followed only to what is the running user's, whose end must be his.
  QString ownFrom;
  for (int links = 0;; ++links) {
    Place place = OpenPlace(current);
    struct stat st {};
    const OpenFile entry = OpenEntry(place.folder.Fd(), place.name.constData(), st);
    if (!entry || !S_ISLNK(st.st_mode)) {
      // Where it ends is the user's own file, or (nothing there yet) no end a link of his may make.
      if (!ownFrom.isEmpty() && (!entry || st.st_uid != ::geteuid()))
        vb::Raise(vb::kErrPathFileAccess, LinkText(ownFrom));
      place.path = path;
      return place;
    }
    QByteArray target;
    const Follow follow = FollowLink(place.folder.Fd(), entry, st, current, target);
    if (follow == Follow::No) vb::Raise(vb::kErrPathFileAccess, LinkText(current));
    if (follow == Follow::ToOwn && ownFrom.isEmpty()) ownFrom = current;
    if (links >= kMostLinks) RaiseFileActError(ELOOP);
    const QString decoded = QFile::decodeName(target);
    current = decoded.startsWith(QLatin1Char('/')) ? decoded : PathOf(place.folder) + QLatin1Char('/') + decoded;
  }
}

QString FollowedPath(const QString& path) {
  const Place place = OpenFollowedPlace(path);
  return PathOf(place.folder) + QLatin1Char('/') + QFile::decodeName(place.name);
}

OpenFile OpenFolder(const QString& path) {
  // Every name of the path is walked as a folder, the last too: a link there is followed as any
  // link on the way (a data root the user keeps behind a link of his own), or refused by name.
  const OpenFile walked = Walk(StepsOf(QFile::encodeName(Absolute(path)), true));
  const int fd = ::openat(walked.Fd(), ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) RaiseFileActError(errno);
  return OpenFile(fd);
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

OpenFile CreateNewFile(const QString& path, mode_t mode) {
  const Place place = OpenPlace(path);
  OpenFile file(OpenAt(place, O_WRONLY | O_CREAT | O_EXCL, 0600));
  if (WidenMade(file.Fd(), mode) != 0) RaiseFileActError(errno);
  return file;
}

QString WhyNotToWrite(const struct stat& st, const QString& path) {
  if (!S_ISREG(st.st_mode)) return NotPlainText(path);
  if (st.st_nlink == 1) return QString();
  return QStringLiteral(
             "%1 has another name too (a hard link), so the programs do not write to it: what they wrote would "
             "reach the file of that other name. Put a copy of the file in its place (or remove it) and try again.")
      .arg(QDir::toNativeSeparators(path));
}

void CheckFileToWrite(int fd, const QString& path, struct stat* read) {
  struct stat st {};
  if (::fstat(fd, &st) != 0) RaiseFileActError(errno);
  const QString why = WhyNotToWrite(st, path);
  if (!why.isEmpty()) vb::Raise(vb::kErrPathFileAccess, why);
  if (read != nullptr) *read = st;
}

OpenFile OpenFileToRead(const QString& path, LastLink last) {
  const Place place = last == LastLink::FollowOwn ? OpenFollowedPlace(path) : OpenPlace(path);
  OpenFile file(OpenAt(place, O_RDONLY | O_NONBLOCK));
  CheckPlainFile(file.Fd(), path);
  return file;
}

OpenFile OpenFileToAppend(const QString& path, mode_t mode, LastLink last, bool* made) {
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
      if (WidenMade(file.Fd(), mode) != 0) RaiseFileActError(errno);
      if (made != nullptr) *made = true;
      return file;
    }
    // Another program made it meanwhile: opened as it is.
    if (errno != EEXIST) RaiseFileActError(errno);
  }
}

OpenFile OpenOwnFile(const QString& path) {
  const Place place = OpenPlace(path);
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

namespace {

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

}  // namespace

mode_t ModeOf(const QString& path) {
  const OpenFile file = OpenFileToRead(path);
  struct stat st {};
  if (::fstat(file.Fd(), &st) != 0) RaiseFileActError(errno);
  return st.st_mode & 07777;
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

// The place of a path, or none where its folder is missing (nothing there to act on).
std::optional<Place> PlaceIfThere(const QString& path) {
  try {
    return OpenPlace(path);
  } catch (const vb::VbError& e) {
    if (e.Number() == vb::kErrPathNotFound) return std::nullopt;
    throw;
  }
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

bool MakeFolder(const QString& path, mode_t mode) {
  const Place place = OpenPlace(path);
  if (::mkdirat(place.folder.Fd(), place.name.constData(), mode) == 0) return true;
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

void MakeFolders(const QString& path, mode_t mode) {
  const QString absolute = Absolute(path);
  if (absolute == QLatin1String("/")) return;
  if (KindOf(QFileInfo(absolute).absolutePath()) == EntryKind::None)
    MakeFolders(QFileInfo(absolute).absolutePath(), mode);
  MakeFolder(absolute, mode);
}

namespace {

QString NotTheFolderText(const QString& path) {
  return QStringLiteral(
             "%1 is not the folder the program made there (another was put in its place), so it is not used. Remove "
             "it and try again.")
      .arg(QDir::toNativeSeparators(path));
}

}  // namespace

OpenFile MakeOwnFolder(const QString& path) {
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
  OpenFile made(::openat(place.folder.Fd(), place.name.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
  if (!made) RaiseFileActError(errno);
  // What it opened is the folder it made (no other user makes a folder of this program's), or one
  // another laid there meanwhile.
  struct stat st {};
  if (::fstat(made.Fd(), &st) != 0) RaiseFileActError(errno);
  if (st.st_uid != ::geteuid()) vb::Raise(vb::kErrPathFileAccess, NotTheFolderText(path));
  return made;
}

void GiveMadeMode(int fd, mode_t mode) {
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

bool InsideWithoutLink(const QString& root, const QString& path, QString* link) {
  if (link != nullptr) link->clear();
  const QString base = Absolute(root);
  const QString full = Absolute(path);
  if (full == base || !full.startsWith(base == QLatin1String("/") ? base : base + QLatin1Char('/'))) return false;
  QString walked = base;
  for (const QString& part : full.mid(base.size()).split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
    walked += QLatin1Char('/') + part;
    struct stat st {};
    if (::lstat(QFile::encodeName(walked).constData(), &st) != 0) return true;  // nothing there yet
    if (S_ISLNK(st.st_mode)) {
      if (link != nullptr) *link = walked;
      return false;
    }
  }
  return true;
}

QString PlacePath(const Place& place) {
  return PathOf(place.folder) + QLatin1Char('/') + QFile::decodeName(place.name);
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

void ReplaceFileContentAt(const Place& place, const QByteArray& bytes, const struct stat* keep) {
  const QByteArray workingName = "." + place.name + ".new";
  const Place working{Duplicate(place.folder), workingName,
                      PathOf(place.folder) + QLatin1Char('/') + QFile::decodeName(workingName)};
  // What a write stopped before its rename left.
  if (::unlinkat(working.folder.Fd(), workingName.constData(), 0) != 0 && errno != ENOENT) RaiseFileActError(errno);
  try {
    // Its maker's alone until it is written: its access is given on its descriptor.
    OpenFile out(OpenAt(working, O_WRONLY | O_CREAT | O_EXCL, 0600));
    WriteWhole(out.Fd(), bytes.constData(), bytes.size());
    if (keep != nullptr) KeepAccess(out.Fd(), *keep);
    else if (WidenMade(out.Fd(), 0666) != 0) RaiseFileActError(errno);
    if (::fsync(out.Fd()) != 0 && errno != EINVAL) RaiseFileActError(errno);
    out.Close();
    if (::renameat(place.folder.Fd(), workingName.constData(), place.folder.Fd(), place.name.constData()) != 0)
      RaiseFileActError(errno);
  } catch (...) {
    ::unlinkat(place.folder.Fd(), workingName.constData(), 0);
    throw;
  }
}

namespace {

// A folder walked to while a KeepWalkedFolder lives, by the path it was asked by and the one the
// kernel names it by.
struct KeptFolder {
  QByteArray given;
  QByteArray known;
  OpenFile folder;
};

// The folders one act keeps at most: a database's, its copy's and its lock's, and a few more.
constexpr std::size_t kMostKept = 8;

// What the acts by path below keep on their thread.
struct WalkedState {
  // Why the last act was refused (as the user is told it), and the name a file was refused by,
  // which stays refused until the refusal is taken.
  QString refusal;
  QByteArray refusedName;
  int keepScopes = 0;
  std::deque<KeptFolder> kept;
};

// Made at a thread's first act and never destroyed: the engine may still close a file, and so
// remove its log and lock, while the main thread's other objects are going at the program's end.
WalkedState& Walked() {
  thread_local WalkedState* state = new WalkedState;
  return *state;
}

int ErrnoOf(const vb::VbError& error) {
  switch (error.Number()) {
    case vb::kErrDiskFull: return ENOSPC;
    case vb::kErrPathNotFound: return ENOENT;
    case vb::kErrPermissionDenied: return EACCES;
    default: return EIO;
  }
}

// An act refused (`why` the error's description): told by TakeRefusal, ELOOP for the caller.
int Refuse(const QString& why) {
  Walked().refusal = why;
  errno = ELOOP;
  return -1;
}

int RefuseLink(const QString& path) { return Refuse(LinkText(path)); }

// A file refused at `path` for `why`: told by TakeRefusal, EACCES for the caller.
int RefuseFile(const char* path, const QString& why) {
  WalkedState& state = Walked();
  state.refusal = why;
  state.refusedName = path;
  errno = EACCES;
  return -1;
}

// The database a side file belongs to ("" for any other name): <database>-wal, -shm or -journal.
QByteArray DatabaseOfSide(const QByteArray& name) {
  for (const char* suffix : {"-wal", "-shm", "-journal"})
    if (name.endsWith(suffix) && name.size() > qsizetype(std::strlen(suffix)))
      return name.left(name.size() - qsizetype(std::strlen(suffix)));
  return QByteArray();
}

// Whether `gid` is the user `uid`'s own group (his first group, with no other member listed), as a
// system with a group for each user gives every file he makes: its bits are his alone.
bool OwnGroupOf(uid_t uid, gid_t gid) {
  passwd entry{};
  passwd* user = nullptr;
  std::vector<char> buffer(16384);
  if (::getpwuid_r(uid, &entry, buffer.data(), buffer.size(), &user) != 0 || user == nullptr) return false;
  if (user->pw_gid != gid) return false;
  const QByteArray name(user->pw_name);
  group groupEntry{};
  group* found = nullptr;
  std::vector<char> groupBuffer(16384);
  if (::getgrgid_r(gid, &groupEntry, groupBuffer.data(), groupBuffer.size(), &found) != 0 || found == nullptr)
    return false;
  for (char** member = found->gr_mem; member != nullptr && *member != nullptr; ++member)
    if (name != *member) return false;
  return true;
}

// Whether the user `uid` may read a file of status `st` (the administrator does).
bool UserMayRead(uid_t uid, const struct stat& st) {
  if (uid == 0 || uid == st.st_uid || (st.st_mode & S_IROTH) != 0) return true;
  if ((st.st_mode & S_IRGRP) == 0) return false;
  // A member of the file's group: its first group, or one it is listed in.
  passwd entry{};
  passwd* user = nullptr;
  std::vector<char> buffer(16384);
  if (::getpwuid_r(uid, &entry, buffer.data(), buffer.size(), &user) != 0 || user == nullptr) return false;
  if (user->pw_gid == st.st_gid) return true;
  int count = 64;
  std::vector<gid_t> groups(static_cast<std::size_t>(count));
  if (::getgrouplist(user->pw_name, user->pw_gid, groups.data(), &count) < 0) {
    groups.resize(static_cast<std::size_t>(count));
    if (::getgrouplist(user->pw_name, user->pw_gid, groups.data(), &count) < 0) return false;
  }
  groups.resize(static_cast<std::size_t>(count));
  return std::find(groups.begin(), groups.end(), st.st_gid) != groups.end();
}

// The folder that holds a path's last name, reached by the walk (or kept from the last one), and
// that name.
struct WalkedPlace {
  OpenFile own;
  const OpenFile* folder = nullptr;
  QByteArray name;
};

bool PlaceByWalk(const char* given, WalkedPlace* place) {
  QByteArray path(given);
  // The engine's paths come absolute and clean; any other is made so first.
  if (!path.startsWith('/') || path.contains("//") || path.contains("/./") || path.contains("/../") ||
      path.endsWith("/.") || path.endsWith("/.."))
    path = QFile::encodeName(Absolute(QFile::decodeName(path)));
  const qsizetype slash = path.lastIndexOf('/');
  place->name = path.mid(slash + 1);
  if (place->name.isEmpty()) {
    errno = EISDIR;
    return false;
  }
  const QByteArray folder = slash <= 0 ? QByteArray("/") : path.left(slash);
  WalkedState& state = Walked();
  if (state.keepScopes > 0) {
    for (KeptFolder& kept : state.kept) {
      if (folder == kept.given || folder == kept.known) {
        place->folder = &kept.folder;
        return true;
      }
    }
  }
  try {
    QString refused;
    OpenFile reached = Walk(StepsOf(folder, true), &refused);
    if (!reached) {
      RefuseLink(refused);
      return false;
    }
    if (state.keepScopes > 0) {
      // The oldest goes first: a deque keeps the others where their callers point.
      if (state.kept.size() == kMostKept) state.kept.pop_front();
      state.kept.push_back({folder, QByteArray(), std::move(reached)});
      place->folder = &state.kept.back().folder;
    } else {
      place->own = std::move(reached);
      place->folder = &place->own;
    }
    return true;
  } catch (const FolderExchanged& exchanged) {
    Refuse(exchanged.Description());
    return false;
  } catch (const vb::VbError& error) {
    errno = ErrnoOf(error);
    return false;
  } catch (const std::bad_alloc&) {
    errno = ENOMEM;
    return false;
  }
}

}  // namespace

QString SideFileRefused(const struct stat& side, const struct stat& db, const QString& sidePath) {
  const QString plain = WhyNotToWrite(side, sidePath);
  if (!plain.isEmpty()) return plain;
  const uid_t self = ::geteuid();
  const bool ownerReads = side.st_uid == self || UserMayRead(side.st_uid, db);
  // What the side file lets its group and everyone do, within what the database lets them.
  const mode_t others = side.st_mode & S_IRWXO;
  const mode_t group = (side.st_mode & S_IRWXG) >> 3;
  const mode_t groupMay = side.st_gid == db.st_gid ? (db.st_mode & S_IRWXG) >> 3 : db.st_mode & S_IRWXO;
  // A side file SQLite made for a user who is no administrator has his first group and the
  // database's bits: where that group is his alone, its bits give no one else anything.
  const bool groupFits = (group & ~groupMay) == 0 || (side.st_gid != db.st_gid && OwnGroupOf(side.st_uid, side.st_gid));
  if (ownerReads && (others & ~db.st_mode & S_IRWXO) == 0 && groupFits) return QString();
  return QStringLiteral(
             "%1 belongs to a user who may not read the database beside it, or lets others read or write it who may "
             "not, so the programs do not use it: the database's pages would reach that user. Close every program "
             "that uses the database, remove %1 and try again.")
      .arg(QDir::toNativeSeparators(sidePath));
}

int OpenWalked(const char* path, int flags, mode_t mode) {
  WalkedPlace place;
  if (!PlaceByWalk(path, &place)) return -1;
  WalkedState& state = Walked();
  // A name refused stays so for the engine's second try (read-only) until the refusal is told.
  if (!state.refusedName.isEmpty() && state.refusedName == path) {
    errno = EACCES;
    return -1;
  }
  const int folder = place.folder->Fd();
  const char* name = place.name.constData();
  int fd = -1;
  bool made = false;
  // A file already there is emptied (O_TRUNC) only once it is judged below.
  const int existing = (flags & ~(O_CREAT | O_EXCL | O_TRUNC)) | O_NOFOLLOW;
  if ((flags & O_CREAT) == 0) {
    fd = ::openat(folder, name, existing);
  } else {
    // Made its maker's alone: a file already there is opened as it is (unless O_EXCL), one made
    // now is told apart from it, and given the mode asked for once it is made.
    for (int tries = 0; fd < 0 && tries < 8; ++tries) {
      if ((flags & O_EXCL) == 0) {
        fd = ::openat(folder, name, existing);
        if (fd >= 0 || errno != ENOENT) break;
      }
      fd = ::openat(folder, name, flags | O_EXCL | O_NOFOLLOW, 0600);
      made = fd >= 0;
      if (fd < 0 && (errno != EEXIST || (flags & O_EXCL) != 0)) break;
    }
  }
  if (fd < 0) {
    const int error = errno;
    if ((error == ELOOP || error == EEXIST) && IsLinkAt(folder, place.name)) return RefuseLink(QFile::decodeName(path));
    errno = error;
    return -1;
  }
  if (made) {
    if (WidenMade(fd, mode) == 0) return fd;
    const int error = errno;
    ::unlinkat(folder, name, 0);
    ::close(fd);
    errno = error;
    return -1;
  }
  // A file already there, judged on what was opened: written only where it is a plain file of one
  // name; a side file of a database used only where no user who may not read the database can
  // read what the engine writes into it.
  const bool writes = (flags & O_ACCMODE) != O_RDONLY;
  const QByteArray database = DatabaseOfSide(place.name);
  const auto emptied = [fd, flags, writes] {
    if ((flags & O_TRUNC) == 0 || !writes || ::ftruncate(fd, 0) == 0) return fd;
    const int error = errno;
    ::close(fd);
    errno = error;
    return -1;
  };
  if (!writes && database.isEmpty()) return fd;
  struct stat st {};
  if (::fstat(fd, &st) != 0) {
    const int error = errno;
    ::close(fd);
    errno = error;
    return -1;
  }
  if (S_ISDIR(st.st_mode) && !writes) return fd;
  QString why = writes ? WhyNotToWrite(st, QFile::decodeName(path)) : QString();
  if (why.isEmpty() && !database.isEmpty()) {
    struct stat db {};
    // A side file without its database is judged as the running user's private one.
    if (::fstatat(folder, database.constData(), &db, AT_SYMLINK_NOFOLLOW) != 0) {
      db = st;
      db.st_uid = ::geteuid();
      db.st_mode = S_IFREG | 0600;
    }
    why = SideFileRefused(st, db, QFile::decodeName(path));
  }
  if (why.isEmpty()) return emptied();
  ::close(fd);
  return RefuseFile(path, why);
}

int UnlinkWalked(const char* path) {
  WalkedPlace place;
  if (!PlaceByWalk(path, &place)) return -1;
  return ::unlinkat(place.folder->Fd(), place.name.constData(), 0);
}

int StatWalked(const char* path, struct stat* st) {
  WalkedPlace place;
  if (!PlaceByWalk(path, &place)) return -1;
  return ::fstatat(place.folder->Fd(), place.name.constData(), st, AT_SYMLINK_NOFOLLOW);
}

int AccessWalked(const char* path, int mode) {
  WalkedPlace place;
  if (!PlaceByWalk(path, &place)) return -1;
  struct stat st {};
  if (::fstatat(place.folder->Fd(), place.name.constData(), &st, AT_SYMLINK_NOFOLLOW) != 0) return -1;
  if (S_ISLNK(st.st_mode)) {
    if (mode == F_OK) return 0;
    errno = EACCES;
    return -1;
  }
  return ::faccessat(place.folder->Fd(), place.name.constData(), mode, 0);
}

int WalkedPath(const char* path, QByteArray* walked) {
  WalkedPlace place;
  if (!PlaceByWalk(path, &place)) return -1;
  struct stat st {};
  if (::fstatat(place.folder->Fd(), place.name.constData(), &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISLNK(st.st_mode))
    return RefuseLink(QFile::decodeName(path));
  QByteArray known;
  try {
    known = QFile::encodeName(PathOf(*place.folder));
  } catch (const vb::VbError& error) {
    errno = ErrnoOf(error);
    return -1;
  }
  for (KeptFolder& kept : Walked().kept)
    if (place.folder == &kept.folder) kept.known = known;
  *walked = (known == "/" ? QByteArray() : known) + '/' + place.name;
  return 0;
}

QString TakeRefusal() {
  WalkedState& state = Walked();
  state.refusedName.clear();
  return std::exchange(state.refusal, QString());
}

KeepWalkedFolder::KeepWalkedFolder() { ++Walked().keepScopes; }

KeepWalkedFolder::~KeepWalkedFolder() {
  WalkedState& state = Walked();
  if (--state.keepScopes > 0) return;
  state.kept.clear();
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
    out.Close();
  } catch (...) {
    ::unlinkat(place.folder.Fd(), place.name.constData(), 0);
    throw;
  }
}

QString ExchangedFolderText(const QString& path) {
  return QStringLiteral(
             "%1 is no longer the folder the program looked at: another folder has been put in its place (by whoever "
             "may write the folder above it), so the program has done nothing in it. See who put it there, put the "
             "folder back in its place and try again.")
      .arg(QDir::toNativeSeparators(path));
}

FolderExchanged::FolderExchanged(const QString& path)
    : vb::VbError(vb::kErrPathFileAccess, ExchangedFolderText(path)) {}

HeldFolder::HeldFolder(const QString& path) : path_(Absolute(path)) {
  // Each name on the way as the path names it, and as the kernel names the folder reached (the
  // path the engine names its files by), so that both lead to the folders held.
  std::vector<std::pair<QString, struct stat>> reached;
  const OpenFile folder = Walk(StepsOf(QFile::encodeName(Absolute(path)), true), nullptr, &reached);
  if (::fstat(folder.Fd(), &status_) != 0) RaiseFileActError(errno);
  const QString known = PathOf(folder);
  if (known != Absolute(path)) {
    std::vector<std::pair<QString, struct stat>> knownWay;
    const OpenFile same = Walk(StepsOf(QFile::encodeName(known), true), nullptr, &knownWay);
    struct stat st {};
    if (::fstat(same.Fd(), &st) != 0) RaiseFileActError(errno);
    if (st.st_dev != status_.st_dev || st.st_ino != status_.st_ino) throw FolderExchanged(path);
    reached.insert(reached.end(), knownWay.begin(), knownWay.end());
  }
  // A name held already was checked on the way: it leads to the folder first held there.
  std::vector<HeldName>& names = HeldNames();
  for (const auto& [name, st] : reached) {
    const auto same =
        std::find_if(names.begin(), names.end(), [&name](const HeldName& held) { return held.path == name; });
    if (same != names.end()) {
      ++same->holders;
    } else {
      names.push_back({name, st.st_dev, st.st_ino, 1});
    }
    names_.push_back(name);
  }
}

bool HeldFolder::Exchanged() const {
  try {
    (void)Walk(StepsOf(QFile::encodeName(path_), true));
  } catch (const FolderExchanged&) {
    return true;
  } catch (const vb::VbError&) {
    // Gone or closed: no other folder stands in its place.
  }
  return false;
}

HeldFolder::~HeldFolder() {
  std::vector<HeldName>& names = HeldNames();
  for (const QString& name : names_) {
    const auto held = std::find_if(names.begin(), names.end(), [&name](const HeldName& h) { return h.path == name; });
    if (held != names.end() && --held->holders == 0) names.erase(held);
  }
}

}  // namespace profile
