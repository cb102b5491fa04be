#include "platform/profile/SafeFileActs.h"
#include "platform/profile/internal/Look.h"
#include "platform/profile/internal/Walk.h"
#include "platform/vb/VbError.h"

#include <QDir>
#include <QFile>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <deque>
#include <new>
#include <utility>

// The acts by path that the database engine's file layer makes in place of the system's calls:
// they answer as the system does (-1 and errno) and tell why through TakeRefusal.
namespace profile {

using namespace detail;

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
  AtLook(folder, place->name);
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

int OpenWalked(const char* path, int flags, mode_t mode, const struct stat* database) {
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
  // Another user may lay a pipe at any of these names: nothing waits in the open (O_NONBLOCK)
  // before what was opened is judged. A file already there is emptied (O_TRUNC) only once it is
  // judged below.
  const int existing = (flags & ~(O_CREAT | O_EXCL | O_TRUNC)) | O_NOFOLLOW | O_NONBLOCK;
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
      fd = ::openat(folder, name, flags | O_EXCL | O_NOFOLLOW | O_NONBLOCK, 0600);
      made = fd >= 0;
      if (fd < 0 && (errno != EEXIST || (flags & O_EXCL) != 0)) break;
    }
  }
  if (fd < 0) {
    const int error = errno;
    if ((error == ELOOP || error == EEXIST) && IsLinkAt(folder, place.name)) return RefuseLink(QFile::decodeName(path));
    // A pipe no one reads, opened to be written.
    if (error == ENXIO) return RefuseFile(path, NotPlainText(QFile::decodeName(path)));
    errno = error;
    return -1;
  }
  const QByteArray side = DatabaseOfSide(place.name);
  // The descriptor kept, blocking again as it was asked for.
  const auto kept = [fd, flags] {
    if ((flags & O_NONBLOCK) != 0) return fd;
    const int status = ::fcntl(fd, F_GETFL);
    if (status >= 0 && ::fcntl(fd, F_SETFL, status & ~O_NONBLOCK) == 0) return fd;
    const int error = errno;
    ::close(fd);
    errno = error;
    return -1;
  };
  const auto failed = [fd] {
    const int error = errno;
    ::close(fd);
    errno = error;
    return -1;
  };
  if (made) {
    // A database's side file made now: the database's group where this program may give it, then
    // no more than the database allows that group and everyone.
    if (database != nullptr && !side.isEmpty()) {
      struct stat st {};
      if (::fstat(fd, &st) != 0) return failed();
      if (st.st_gid != database->st_gid && ::fchown(fd, static_cast<uid_t>(-1), database->st_gid) == 0)
        st.st_gid = database->st_gid;
      mode &= SideFileMayHave(st, *database);
    }
    if (WidenMade(fd, mode) == 0) return kept();
    const int error = errno;
    ::unlinkat(folder, name, 0);
    ::close(fd);
    errno = error;
    return -1;
  }
  // A file already there, judged on what was opened: never a pipe; written only where it is a
  // plain file of one name; a side file of a database used only where its owner may write the
  // database and no user who may not read the database can read what the engine writes into it.
  const bool writes = (flags & O_ACCMODE) != O_RDONLY;
  struct stat st {};
  if (::fstat(fd, &st) != 0) return failed();
  if (S_ISFIFO(st.st_mode) || S_ISSOCK(st.st_mode)) {
    ::close(fd);
    return RefuseFile(path, NotPlainText(QFile::decodeName(path)));
  }
  if (!writes && side.isEmpty()) return kept();
  if (S_ISDIR(st.st_mode) && !writes) return kept();
  QString why = writes ? WhyNotToWrite(st, QFile::decodeName(path)) : QString();
  if (why.isEmpty() && !side.isEmpty()) {
    // A side file of no database open is judged as the running user's private one's.
    struct stat db {};
    if (database != nullptr) {
      db = *database;
    } else {
      db = st;
      db.st_uid = ::geteuid();
      db.st_mode = S_IFREG | 0600;
    }
    why = SideFileRefused(st, db, QFile::decodeName(path));
  }
  if (!why.isEmpty()) {
    ::close(fd);
    return RefuseFile(path, why);
  }
  if ((flags & O_TRUNC) != 0 && writes && ::ftruncate(fd, 0) != 0) return failed();
  return kept();
}

int UnlinkWalked(const char* path) {
  WalkedPlace place;
  if (!PlaceByWalk(path, &place)) return -1;
  return ::unlinkat(place.folder->Fd(), place.name.constData(), 0);
}

int StatWalked(const char* path, struct stat* st, const struct stat* open, std::size_t count) {
  WalkedPlace place;
  if (!PlaceByWalk(path, &place)) return -1;
  const int looked = ::fstatat(place.folder->Fd(), place.name.constData(), st, AT_SYMLINK_NOFOLLOW);
  if (count == 0) return looked;
  if (looked != 0) return errno == ENOENT ? Refuse(ExchangedFileText(QFile::decodeName(path))) : -1;
  for (std::size_t i = 0; i < count; ++i) {
    if (open[i].st_dev == st->st_dev && open[i].st_ino == st->st_ino) {
      *st = open[i];
      return 0;
    }
  }
  return Refuse(ExchangedFileText(QFile::decodeName(path)));
}

QString ExchangedFileText(const QString& path) {
  return QStringLiteral(
             "%1 is no longer the file the program opened: another file has been put at its name (or it was moved) "
             "while the program had it open, so nothing more has been written for it. Close the programs that use "
             "it, check that no other user may rename files in its folder, and open it again.")
      .arg(QDir::toNativeSeparators(path));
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

}  // namespace profile
