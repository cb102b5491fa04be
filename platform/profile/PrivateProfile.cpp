#include "platform/profile/PrivateProfile.h"

#include "platform/profile/Folders.h"
#include "platform/profile/Paths.h"
#include "platform/profile/SafeFileActs.h"
#include "platform/profile/TextFile.h"
#include "platform/profile/internal/Seams.h"
#include "platform/profile/internal/Walk.h"
#include "platform/vb/VbError.h"

#include <QDir>
#include <QSet>
#include <QFile>
#include <QFileInfo>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <thread>
#include <utility>

namespace profile {
namespace {

bool IsBlank(QChar c) { return c == QLatin1Char(' ') || c == QLatin1Char('\t'); }

QStringView TrimBlanks(QStringView text) {
  qsizetype begin = 0;
  qsizetype end = text.size();
  while (begin < end && IsBlank(text.at(begin))) ++begin;
  while (end > begin && IsBlank(text.at(end - 1))) --end;
  return text.mid(begin, end - begin);
}

// "[name]" after optional blanks: the name lies between the "[" and the last "]" of the line.
// A line that starts with "[" but has no "]" is no header (and no entry either).
enum class LineKind { Other, Header, Entry };

struct ParsedLine {
  LineKind kind = LineKind::Other;
  QStringView name;
  QStringView value;
};

ParsedLine Parse(const QString& line) {
  ParsedLine parsed;
  QStringView text = TrimBlanks(line);
  if (text.startsWith(QLatin1Char('['))) {
    const qsizetype close = text.lastIndexOf(QLatin1Char(']'));
    if (close > 0) {
      parsed.kind = LineKind::Header;
      parsed.name = text.mid(1, close - 1);
    }
    return parsed;
  }
  const qsizetype equals = text.indexOf(QLatin1Char('='));
  if (equals < 0) return parsed;
  parsed.kind = LineKind::Entry;
  parsed.name = TrimBlanks(text.left(equals));
  parsed.value = TrimBlanks(text.mid(equals + 1));
  return parsed;
}

bool SameName(QStringView a, QStringView b) { return a.compare(b, Qt::CaseInsensitive) == 0; }

QStringView StripQuotes(QStringView value) {
  if (value.size() >= 2) {
    const QChar first = value.front();
    if ((first == QLatin1Char('"') || first == QLatin1Char('\'')) && value.back() == first) {
      return value.mid(1, value.size() - 2);
    }
  }
  return value;
}

// Index of the first header line of `section`, or -1.
qsizetype FindSection(const TextDocument& doc, QStringView section) {
  for (std::size_t i = 0; i < doc.lines.size(); ++i) {
    const ParsedLine parsed = Parse(doc.lines[i].text);
    if (parsed.kind == LineKind::Header && SameName(parsed.name, section)) return static_cast<qsizetype>(i);
  }
  return -1;
}

bool HasLineBreak(const QString& text) {
  return text.contains(QLatin1Char('\r')) || text.contains(QLatin1Char('\n'));
}

// The routine SetProfileWriteLockedHook set.
std::function<void()>& LockedHook() {
  static std::function<void()> hook;
  return hook;
}

std::chrono::milliseconds& LockWait() {
  static std::chrono::milliseconds wait = kProfileLockWait;
  return wait;
}

// The lock files this program waited on past LockWait: a later write there takes the lock only when
// it is free at once, until one takes it, so that a program holding it without end costs this
// program one wait, not one for each write.
QSet<QString>& HeldPastTheWait() {
  static QSet<QString> held;
  return held;
}

// Why the lock file open as `fd` is not used for the settings file `file`: "" when it is a plain
// file with one name. Anything else at its name (a pipe, a second name of another's file) was laid
// there by another program or user: the write changes nothing and names it.
QString WhyNotTheLock(int fd, const QString& lock, const QString& file) {
  struct stat st {};
  if (::fstat(fd, &st) != 0) RaiseFileActError(errno, lock);
  QString what;
  if (!S_ISREG(st.st_mode)) what = QStringLiteral("is not a plain file");
  else if (st.st_nlink > 1) what = QStringLiteral("has another name too (a hard link)");
  else return QString();
  return QStringLiteral(
             "%1 %2, so it is not taken as the lock of %3, which has not been written: nothing in it has been "
             "changed. Remove %1 (the programs make it again) and try again.")
      .arg(QDir::toNativeSeparators(lock), what, QDir::toNativeSeparators(file));
}

// The lock file "<file>.lock" in the open folder, opened without following a link and without
// waiting (a pipe laid at its name holds no open), and judged before it is used; made new its
// maker's alone and then given the access a file of settings is made with, on its descriptor.
// No file when the name went before it was judged (a holder letting go removed it).
OpenFile OpenLockFile(int folder, const QByteArray& name, const QString& lock, const QString& file) {
  // A lock needs no write permission: one who may read another user's lock file takes it too.
  const int flags = O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC;
  int fd = ::openat(folder, name.constData(), flags);
  bool made = false;
  if (fd < 0 && errno == ENOENT) {
    fd = ::openat(folder, name.constData(), flags | O_CREAT | O_EXCL, 0600);
    made = fd >= 0;
    if (fd < 0 && errno == EEXIST) return OpenFile();
  }
  if (fd < 0) {
    const int error = errno;
    if (error == ELOOP && detail::IsLinkAt(folder, name)) vb::Raise(vb::kErrPathFileAccess, LinkText(lock));
    RaiseFileActError(error, lock);
  }
  OpenFile open(fd);
  if (made) {
    if (detail::WidenMade(fd, 0666) != 0) RaiseFileActError(errno, lock);
    return open;
  }
  struct stat st {};
  if (::fstat(fd, &st) != 0) RaiseFileActError(errno, lock);
  if (S_ISREG(st.st_mode) && st.st_nlink == 0) return OpenFile();
  if (const QString why = WhyNotTheLock(fd, lock, file); !why.isEmpty()) vb::Raise(vb::kErrPathFileAccess, why);
  return open;
}

// An exclusive advisory lock on "<file>.lock" beside the file, for the life of the object: opened
// in the folder the file was reached in, by descriptor, never through a link and never waiting on
// a pipe (raises as the file acts do; anything but a plain file with one name there is refused by
// name). The holder removes the lock file before it lets go, so none is left beside the file; a
// writer that waited on a lock file already removed takes the new one instead. A lock held longer
// than LockWait (by a program stopped, or another user's that holds it on purpose) ends the write
// with 75, naming the lock file, nothing written.
class WriteLock {
 public:
  explicit WriteLock(const Place& place) : folder_(place.folder.Fd()), name_(place.name + ".lock") {
    const QString lockPath = PlacePath(place) + QStringLiteral(".lock");
    const auto until = std::chrono::steady_clock::now() +
                       (HeldPastTheWait().contains(lockPath) ? std::chrono::milliseconds(0) : LockWait());
    for (;;) {
      file_ = OpenLockFile(folder_, name_, lockPath, PlacePath(place));
      if (!file_) continue;
      const int fd = file_.Fd();
      struct stat held {};
      if (::fstat(fd, &held) != 0) RaiseFileActError(errno);
      while (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        if (errno == EINTR) continue;
        if (errno != EWOULDBLOCK) RaiseFileActError(errno);
        if (std::chrono::steady_clock::now() >= until) {
          const QString& lock = lockPath;
          HeldPastTheWait().insert(lockPath);
          vb::Raise(vb::kErrPathFileAccess,
                    QStringLiteral("Another program has held %1 for longer than %2 seconds, so %3 has not been "
                                   "written: nothing in it has been changed. Close the program that holds it (the "
                                   "programs of the suite, or one of another user's) and try again.")
                        .arg(QDir::toNativeSeparators(lock))
                        .arg(std::chrono::duration_cast<std::chrono::seconds>(LockWait()).count())
                        .arg(QDir::toNativeSeparators(PlacePath(place))));
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
      }
      struct stat named {};
      if (::fstatat(folder_, name_.constData(), &named, AT_SYMLINK_NOFOLLOW) == 0 && held.st_dev == named.st_dev &&
          held.st_ino == named.st_ino) {
        HeldPastTheWait().remove(lockPath);
        return;
      }
      file_ = OpenFile();
    }
  }
  ~WriteLock() {
    ::unlinkat(folder_, name_.constData(), 0);
    // Closing the file (file_ goes after this) releases the lock.
  }
  WriteLock(const WriteLock&) = delete;
  WriteLock& operator=(const WriteLock&) = delete;

 private:
  int folder_;  // the place's, which outlives the lock
  QByteArray name_;
  OpenFile file_;
};

// Whether an open file is marked read-only: no write permission bit, or none for this program.
bool ReadOnly(const OpenFile& file, const struct stat& st) {
  const QByteArray self = "/proc/self/fd/" + QByteArray::number(file.Fd());
  return (st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0 || ::access(self.constData(), W_OK) != 0;
}

// Changes the file under its lock. The file is reached once (the running user's own links
// followed, no other), then read through one descriptor, and its replacement is written beside it
// in the same folder and renamed there, with the owner and permissions of the file read. A link
// found at its name once the lock is held (put there after the file was reached) is followed
// again where it is the user's own and refused by name otherwise.
void ChangeUnderLock(const QString& path, const std::function<void(TextDocument&)>& change) {
  constexpr int kMostTries = 8;
  for (int tries = 1;; ++tries) {
    const Place place = OpenFollowedPlace(path);
    const WriteLock lock(place);
    if (LockedHook()) LockedHook()();
    const int fd = ::openat(place.folder.Fd(), place.name.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    const int error = fd < 0 ? errno : 0;
    OpenFile file(fd);
    if (error == ELOOP) {
      struct stat link {};
      if (tries < kMostTries && ::fstatat(place.folder.Fd(), place.name.constData(), &link, AT_SYMLINK_NOFOLLOW) == 0 &&
          S_ISLNK(link.st_mode) && MayFollowLink(place.folder.Fd(), place.name.constData(), link))
        continue;
      vb::Raise(vb::kErrPathFileAccess, LinkText(PlacePath(place)));
    }
    if (error != 0 && error != ENOENT) RaiseFileActError(error);
    TextDocument doc;
    struct stat read {};
    if (file) {
      if (::fstat(file.Fd(), &read) != 0) RaiseFileActError(errno);
      // A folder, a pipe or a device is no configuration file; a file marked read-only is kept.
      if (!S_ISREG(read.st_mode) || ReadOnly(file, read)) vb::Raise(vb::kErrPathFileAccess);
      // A file with a second name may be another's, whose owner and mode the new one would take.
      if (const QString why = WhyNotToWrite(read, PlacePath(place)); !why.isEmpty())
        vb::Raise(vb::kErrPathFileAccess, why);
      doc = ParseText(ReadWhole(file.Fd()));
    }
    change(doc);
    // The file written in its place is whoever's the old one was, with its permissions, also when
    // the administrator writes it; a new one is the folder's owner's.
    ReplaceFileContentAt(place, SerializeText(doc), file ? &read : nullptr, MadeFor::FolderOwner);
    return;
  }
}

// Applies one write to the document; the names are already trimmed and checked.
void SetEntry(TextDocument& doc, const QString& section, const QString& key, const QString& value) {
  const auto endLastLine = [&doc] {
    if (!doc.lines.empty() && doc.lines.back().ending.isEmpty()) doc.lines.back().ending = doc.newLine;
  };
  const qsizetype header = FindSection(doc, section);
  if (header < 0) {
    endLastLine();
    doc.lines.push_back(TextLine{QLatin1Char('[') + section + QLatin1Char(']'), doc.newLine});
    doc.lines.push_back(TextLine{key + QLatin1Char('=') + value, doc.newLine});
    return;
  }
  std::size_t insertAfter = static_cast<std::size_t>(header);
  for (std::size_t i = insertAfter + 1; i < doc.lines.size(); ++i) {
    const ParsedLine parsed = Parse(doc.lines[i].text);
    if (parsed.kind == LineKind::Header) break;
    if (parsed.kind != LineKind::Entry) continue;
    if (SameName(parsed.name, key)) {
      doc.lines[i].text = parsed.name.toString() + QLatin1Char('=') + value;
      return;
    }
    insertAfter = i;
  }
  TextLine& before = doc.lines[insertAfter];
  if (before.ending.isEmpty()) before.ending = doc.newLine;
  doc.lines.insert(doc.lines.begin() + static_cast<std::ptrdiff_t>(insertAfter) + 1,
                   TextLine{key + QLatin1Char('=') + value, doc.newLine});
}

QString CutToBuffer(QString value, int size) {
  if (size > 0 && value.size() > size - 1) value.truncate(size - 1);
  return value;
}

// The default as the profile functions give it: without trailing blanks.
QString Default(const QString& defaultValue, int size) {
  qsizetype end = defaultValue.size();
  while (end > 0 && defaultValue.at(end - 1) == QLatin1Char(' ')) --end;
  return CutToBuffer(defaultValue.left(end), size);
}

}  // namespace

QString ProfileFilePath(const QString& file) {
  const QString spelled = NativeSpelling(file);
  if (spelled.isEmpty()) return spelled;
  if (QDir::isAbsolutePath(spelled)) return ResolveCase(spelled);
  return ResolveCase(JoinPath(WindowsFolder(), spelled));
}

std::shared_ptr<const TextDocument> ReadProfileFile(const QString& file) {
  try {
    return ReadTextFileIfExists(ProfileFilePath(file));
  } catch (const vb::VbError&) {
    // A file that cannot be read gives the default, as the profile functions did.
    return nullptr;
  }
}

QString ProfileString(const TextDocument* doc, const QString& section, const QString& key,
                      const QString& defaultValue, int size) {
  if (!doc) return Default(defaultValue, size);
  const QStringView wantedKey = TrimBlanks(key);
  const qsizetype header = FindSection(*doc, TrimBlanks(section));
  for (std::size_t i = static_cast<std::size_t>(header) + 1; header >= 0 && i < doc->lines.size(); ++i) {
    const ParsedLine parsed = Parse(doc->lines[i].text);
    if (parsed.kind == LineKind::Header) break;
    if (parsed.kind == LineKind::Entry && SameName(parsed.name, wantedKey))
      return CutToBuffer(StripQuotes(parsed.value).toString(), size);
  }
  return Default(defaultValue, size);
}

QString GetPrivateProfileString(const QString& section, const QString& key, const QString& defaultValue,
                                const QString& file, int size) {
  return ProfileString(ReadProfileFile(file).get(), section, key, defaultValue, size);
}

bool WritePrivateProfileString(const QString& section, const QString& key, const QString& value,
                               const QString& file, QString* refusal) {
  if (refusal != nullptr) refusal->clear();
  const QString sectionName = TrimBlanks(section).toString();
  const QString keyName = TrimBlanks(key).toString();
  if (sectionName.isEmpty() || keyName.isEmpty() || HasLineBreak(section) || HasLineBreak(key) ||
      HasLineBreak(value) || keyName.contains(QLatin1Char('=')) || keyName.startsWith(QLatin1Char('['))) {
    return false;
  }
  const QString path = ProfileFilePath(file);
  if (path.isEmpty()) return false;
  try {
    // The Windows folder always existed on the old system; its stand-in is made on first use.
    const QString folder = QFileInfo(path).absolutePath();
    if (folder == WindowsFolder() && KindOf(folder) == EntryKind::None) MakeFolders(folder);
    // A file the user keeps as a link of his own is written where it leads, the link kept; no
    // other link is followed (another user's link in a shared folder would lead the write to a
    // file of the one who runs the program).
    ChangeUnderLock(path, [&](TextDocument& doc) { SetEntry(doc, sectionName, keyName, value); });
    return true;
  } catch (const vb::VbError& e) {
    // Told where the file acts named what refused it (a link); a plain failure is only false.
    if (refusal != nullptr && e.Description() != vb::ErrorDescription(e.Number())) *refusal = e.Description();
    return false;
  }
}

namespace testing {

std::chrono::milliseconds SetProfileLockWait(std::chrono::milliseconds wait) { return std::exchange(LockWait(), wait); }

std::function<void()> SetProfileWriteLockedHook(std::function<void()> hook) {
  return std::exchange(LockedHook(), std::move(hook));
}

}  // namespace testing

}  // namespace profile
