#include "platform/profile/internal/Walk.h"
#include "platform/profile/internal/Look.h"

#include "platform/profile/SafeFileActs.h"
#include "platform/vb/VbError.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <deque>
#include <utility>

// The walk from the root by descriptor and its rule for links, the places and folders it reaches,
// and the folders held by identity.
namespace profile {

using namespace detail;

namespace {

constexpr int kMostLinks = 40;

int OpenRoot() {
  const int fd = ::open("/", O_PATH | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) RaiseFileActError(errno);
  return fd;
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

}  // namespace

namespace detail {

QString Absolute(const QString& path) { return QDir::cleanPath(QFileInfo(path).absoluteFilePath()); }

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

OpenFile Walk(std::deque<Step> steps, QString* refused, std::vector<std::pair<QString, struct stat>>* reached) {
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
int OpenAt(const Place& place, int flags, mode_t mode) {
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

}  // namespace detail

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
  place.name = QFile::encodeName(name);
  AtLook(folder, place.name);
  place.folder = Walk(StepsOf(QFile::encodeName(folder), true));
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

OpenFile OpenFolder(const QString& path) {
  // Every name of the path is walked as a folder, the last too: a link there is followed as any
  // link on the way (a data root the user keeps behind a link of his own), or refused by name.
  const OpenFile walked = Walk(StepsOf(QFile::encodeName(Absolute(path)), true));
  const int fd = ::openat(walked.Fd(), ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) RaiseFileActError(errno);
  return OpenFile(fd);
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
