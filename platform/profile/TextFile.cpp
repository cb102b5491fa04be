#include "platform/profile/TextFile.h"

#include "platform/profile/Paths.h"
#include "platform/profile/SafeFileActs.h"
#include "platform/vb/VbError.h"

#include <QFile>
#include <QStringDecoder>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <ctime>
#include <map>

namespace profile {
namespace {

// Bytes 0x80..0x9F of Windows-1252; 0 marks the unassigned ones, which map to U+0080 + n.
constexpr char16_t kHighControls[32] = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

QString DecodeUtf8(const QByteArray& bytes, bool* valid) {
  QStringDecoder decoder(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
  QString text = decoder.decode(bytes);
  *valid = !decoder.hasError();
  return text;
}

struct FileKey {
  dev_t device = 0;
  ino_t inode = 0;
  off_t size = 0;
  timespec modified{};
  timespec changed{};

  bool operator==(const FileKey& o) const {
    return device == o.device && inode == o.inode && size == o.size && modified.tv_sec == o.modified.tv_sec &&
           modified.tv_nsec == o.modified.tv_nsec && changed.tv_sec == o.changed.tv_sec &&
           changed.tv_nsec == o.changed.tv_nsec;
  }
};

FileKey KeyOf(const struct stat& st) {
  return FileKey{st.st_dev, st.st_ino, st.st_size, st.st_mtim, st.st_ctim};
}

std::int64_t Nanoseconds(const timespec& t) { return std::int64_t(t.tv_sec) * 1000000000 + t.tv_nsec; }

// File times advance in steps of the kernel's clock tick (a few milliseconds), or of whole
// seconds (two on FAT) on file systems that keep no fraction; a file whose times lie closer than
// one step to the moment it was read could change again without its times changing, so it is
// not served from memory.
constexpr std::int64_t kSettledNs = 100'000'000;
constexpr std::int64_t kCoarseSettledNs = 2'000'000'000;

struct CacheEntry {
  FileKey key;
  timespec readAt{};
  std::shared_ptr<const TextDocument> document;
};

std::map<QString, CacheEntry> gCache;
constexpr std::size_t kCacheLimit = 32;

bool Settled(const CacheEntry& entry) { return TimesSettled(entry.key.modified, entry.key.changed, entry.readAt); }

[[noreturn]] void RaiseFor(int error, const QString& path) {
  if (error == ENOENT || error == ENOTDIR) vb::Raise(vb::kErrFileNotFound, QString(), path);
  vb::Raise(vb::kErrPathFileAccess, QString(), path);
}

// Reads the whole file and the status of what was read.
QByteArray ReadBytes(const QString& nativePath, FileKey* key, timespec* readAt) {
  clock_gettime(CLOCK_REALTIME, readAt);
  const QByteArray name = QFile::encodeName(nativePath);
  // Not blocking, so that a pipe met in place of a file is refused instead of waited for. A link at
  // the file's name is read only where the file acts would follow it (the user's own link to his
  // own file): a link another user laid in a shared folder leads no read to a file of the reader's.
  OpenFile file(::open(name.constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOFOLLOW));
  if (!file && errno == ELOOP) file = OpenFileToRead(nativePath, LastLink::FollowOwn);
  if (!file) RaiseFor(errno, nativePath);
  struct stat st;
  if (::fstat(file.Fd(), &st) != 0) RaiseFor(errno, nativePath);
  if (!S_ISREG(st.st_mode)) RaiseFor(EISDIR, nativePath);
  *key = KeyOf(st);
  try {
    return ReadWhole(file.Fd());
  } catch (const vb::VbError&) {
    RaiseFor(EIO, nativePath);
  }
}

}  // namespace

bool TimesSettled(const timespec& modified, const timespec& changed, const timespec& readAt) {
  // Times without a fraction come from a file system that keeps whole seconds, or two.
  const bool coarse = modified.tv_nsec == 0 && changed.tv_nsec == 0;
  const std::int64_t step = coarse ? kCoarseSettledNs : kSettledNs;
  const std::int64_t read = Nanoseconds(readAt);
  return read - Nanoseconds(modified) > step && read - Nanoseconds(changed) > step;
}

QString DecodeWindows1252(const QByteArray& bytes) {
  QString text(bytes.size(), Qt::Uninitialized);
  QChar* out = text.data();
  for (const char c : bytes) {
    const auto b = static_cast<unsigned char>(c);
    char16_t u = b;
    if (b >= 0x80 && b < 0xA0 && kHighControls[b - 0x80] != 0) u = kHighControls[b - 0x80];
    *out++ = QChar(u);
  }
  return text;
}

bool EncodeWindows1252(const QString& text, QByteArray* out) {
  out->clear();
  out->reserve(text.size());
  for (const QChar c : text) {
    const char16_t u = c.unicode();
    if (u < 0x80 || (u >= 0xA0 && u <= 0xFF)) {
      out->append(static_cast<char>(u));
      continue;
    }
    int found = -1;
    for (int i = 0; i < 32; ++i) {
      const char16_t mapped = kHighControls[i] != 0 ? kHighControls[i] : char16_t(0x80 + i);
      if (mapped == u) {
        found = i;
        break;
      }
    }
    if (found < 0) return false;
    out->append(static_cast<char>(0x80 + found));
  }
  return true;
}

TextDocument ParseText(const QByteArray& bytes) {
  TextDocument doc;
  QByteArray body = bytes;
  if (body.startsWith("\xEF\xBB\xBF")) {
    doc.byteOrderMark = true;
    body.remove(0, 3);
  }
  bool valid = false;
  QString text = DecodeUtf8(body, &valid);
  if (!valid) {
    text = DecodeWindows1252(body);
    doc.encoding = TextEncoding::Windows1252;
  }
  bool newLineSeen = false;
  qsizetype start = 0;
  const qsizetype size = text.size();
  for (qsizetype i = 0; i < size; ++i) {
    const QChar c = text.at(i);
    if (c != QLatin1Char('\r') && c != QLatin1Char('\n')) continue;
    const bool pair = c == QLatin1Char('\r') && i + 1 < size && text.at(i + 1) == QLatin1Char('\n');
    TextLine line{text.mid(start, i - start), pair ? QStringLiteral("\r\n") : QString(c)};
    if (!newLineSeen) {
      doc.newLine = line.ending;
      newLineSeen = true;
    }
    doc.lines.push_back(std::move(line));
    if (pair) ++i;
    start = i + 1;
  }
  if (start < size) doc.lines.push_back(TextLine{text.mid(start), QString()});
  return doc;
}

QByteArray SerializeText(TextDocument& document) {
  QString text;
  for (const TextLine& line : document.lines) text += line.text + line.ending;
  QByteArray bytes;
  if (document.encoding == TextEncoding::Windows1252 && EncodeWindows1252(text, &bytes)) return bytes;
  document.encoding = TextEncoding::Utf8;
  bytes = text.toUtf8();
  if (document.byteOrderMark) bytes.prepend("\xEF\xBB\xBF");
  return bytes;
}

TextDocument ReadTextFileFresh(const QString& nativePath) {
  FileKey key;
  timespec readAt{};
  return ParseText(ReadBytes(nativePath, &key, &readAt));
}

namespace {

std::shared_ptr<const TextDocument> ReadCached(const QString& nativePath, const struct stat& st) {
  auto it = gCache.find(nativePath);
  if (it != gCache.end() && it->second.key == KeyOf(st) && Settled(it->second)) return it->second.document;
  CacheEntry entry;
  const QByteArray bytes = ReadBytes(nativePath, &entry.key, &entry.readAt);
  entry.document = std::make_shared<const TextDocument>(ParseText(bytes));
  if (gCache.size() >= kCacheLimit && !gCache.count(nativePath)) gCache.clear();
  gCache[nativePath] = entry;
  return entry.document;
}

}  // namespace

std::shared_ptr<const TextDocument> ReadTextFile(const QString& nativePath) {
  struct stat st;
  if (::stat(QFile::encodeName(nativePath).constData(), &st) != 0) RaiseFor(errno, nativePath);
  return ReadCached(nativePath, st);
}

std::shared_ptr<const TextDocument> ReadTextFileIfExists(const QString& nativePath) {
  struct stat st;
  if (nativePath.isEmpty() || ::stat(QFile::encodeName(nativePath).constData(), &st) != 0) {
    if (nativePath.isEmpty() || errno == ENOENT || errno == ENOTDIR) return nullptr;
    RaiseFor(errno, nativePath);
  }
  if (!S_ISREG(st.st_mode)) return nullptr;
  return ReadCached(nativePath, st);
}

bool AppendToLogFile(const QString& nativePath, const QByteArray& bytes) noexcept {
  try {
    if (IsReadOnlyFile(nativePath)) return false;
    // A log the user keeps as a link of his own is written where it leads; no other link is
    // followed, and a pipe or device in its place is refused.
    // A log the administrator starts in a user's folder is that user's, as the folder, given as
    // it is made.
    OpenFile file = OpenFileToAppend(nativePath, 0666, LastLink::FollowOwn, nullptr, MadeFor::FolderOwner);
    qsizetype done = 0;
    while (done < bytes.size()) {
      const ssize_t wrote = ::write(file.Fd(), bytes.constData() + done, static_cast<size_t>(bytes.size() - done));
      if (wrote < 0 && errno == EINTR) continue;
      if (wrote <= 0) break;
      done += wrote;
    }
    return done == bytes.size();
  } catch (...) {
    return false;
  }
}

}  // namespace profile
