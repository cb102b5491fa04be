#include "platform/profile/PrivateProfile.h"

#include "platform/profile/Folders.h"
#include "platform/profile/Owners.h"
#include "platform/profile/Paths.h"
#include "platform/profile/SafeFileActs.h"
#include "platform/profile/TextFile.h"
#include "platform/vb/VbError.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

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

// An exclusive advisory lock on "<file>.lock" for the life of the object. The holder removes
// the lock file before it lets go, so none is left beside the file; a writer that waited on a
// lock file already removed takes the new one instead.
class WriteLock {
 public:
  explicit WriteLock(const QString& path) : name_(QFile::encodeName(path + QStringLiteral(".lock"))) {
    for (;;) {
      fd_ = ::open(name_.constData(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0666);
      if (fd_ < 0) return;
      while (::flock(fd_, LOCK_EX) != 0) {
        if (errno != EINTR) {
          ::close(fd_);
          fd_ = -1;
          return;
        }
      }
      struct stat held {};
      struct stat named {};
      if (::fstat(fd_, &held) == 0 && ::stat(name_.constData(), &named) == 0 && held.st_dev == named.st_dev &&
          held.st_ino == named.st_ino)
        return;
      ::close(fd_);
    }
  }
  ~WriteLock() {
    if (fd_ < 0) return;
    ::unlink(name_.constData());
    ::close(fd_);  // closing releases the lock
  }
  WriteLock(const WriteLock&) = delete;
  WriteLock& operator=(const WriteLock&) = delete;
  bool Held() const { return fd_ >= 0; }

 private:
  QByteArray name_;
  int fd_ = -1;
};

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
                               const QString& file) {
  const QString sectionName = TrimBlanks(section).toString();
  const QString keyName = TrimBlanks(key).toString();
  if (sectionName.isEmpty() || keyName.isEmpty() || HasLineBreak(section) || HasLineBreak(key) ||
      HasLineBreak(value) || keyName.contains(QLatin1Char('=')) || keyName.startsWith(QLatin1Char('['))) {
    return false;
  }
  QString path = ProfileFilePath(file);
  if (path.isEmpty()) return false;
  const QString folder = QFileInfo(path).absolutePath();
  // The Windows folder always existed on the old system; its stand-in is made on first use.
  if (!QFileInfo::exists(folder) && folder == WindowsFolder() && !QDir().mkpath(folder)) return false;
  try {
    // A file the user keeps as a link of his own is written where it leads, the link kept; no
    // other link is followed (another user's link in a shared folder would lead the write to a
    // file of the one who runs the program).
    path = FollowedPath(path);
  } catch (const vb::VbError&) {
    return false;
  }

  WriteLock lock(path);
  if (!lock.Held()) return false;
  TextDocument doc;
  if (QFileInfo::exists(path)) {
    // A folder, a pipe or a device is no configuration file.
    if (!IsOrdinaryFile(path) || IsReadOnlyFile(path)) return false;
    try {
      doc = ReadTextFileFresh(path);
    } catch (const vb::VbError&) {
      return false;
    }
  }
  SetEntry(doc, sectionName, keyName, value);
  struct stat replaced {};
  const bool replacing = ::lstat(QFile::encodeName(path).constData(), &replaced) == 0;
  try {
    // Written under a new name beside it and renamed; the file written in its place is whoever's
    // the old one was, with its permissions, also when the administrator writes it.
    ReplaceFileContent(path, SerializeText(doc), replacing ? &replaced : nullptr);
  } catch (const vb::VbError&) {
    return false;
  }
  if (!replacing) OwnLikeFolder(path);
  return true;
}

}  // namespace profile
