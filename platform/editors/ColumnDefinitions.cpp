#include "platform/editors/ColumnDefinitions.h"

#include "platform/profile/Paths.h"
#include "platform/profile/SafeFileActs.h"
#include "platform/vb/VbError.h"

#include <QFileInfo>

#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>

namespace editors {

namespace {

[[noreturn]] void Malformed(const QString& name, int line, const QString& why) {
  vb::Raise(vb::kErrTypeMismatch,
            QStringLiteral("The column definitions %1 cannot be read: line %2 %3.").arg(name).arg(line).arg(why));
}

// The items of one line: a text item ends at the quote before a comma or the line's end, so a
// quote inside a caption is read as written.
QStringList Items(const QString& line, const QString& name, int number) {
  QStringList items;
  int at = 0;
  while (at <= line.size()) {
    if (at < line.size() && line[at] == QLatin1Char('"')) {
      int end = -1;
      for (int q = at + 1; q < line.size(); ++q) {
        if (line[q] == QLatin1Char('"') && (q + 1 == line.size() || line[q + 1] == QLatin1Char(','))) {
          end = q;
          break;
        }
      }
      if (end < 0) Malformed(name, number, QStringLiteral("has a text without its closing quote"));
      items << line.mid(at, end - at + 1);
      at = end + 2;
    } else {
      const int comma = line.indexOf(QLatin1Char(','), at);
      const int end = comma < 0 ? line.size() : comma;
      items << line.mid(at, end - at);
      at = end + 1;
    }
  }
  return items;
}

QString Text(const QString& item, const QString& name, int line) {
  if (item.size() < 2 || !item.startsWith(QLatin1Char('"')) || !item.endsWith(QLatin1Char('"')))
    Malformed(name, line, QStringLiteral("has %1 where a text belongs").arg(item));
  return item.mid(1, item.size() - 2);
}

std::int32_t Number(const QString& item, const QString& name, int line) {
  bool ok = false;
  const long long value = item.toLongLong(&ok);
  if (!ok || item.startsWith(QLatin1Char('+')) || value < INT32_MIN || value > INT32_MAX)
    Malformed(name, line, QStringLiteral("has %1 where a number belongs").arg(item));
  return static_cast<std::int32_t>(value);
}

// What the file acts told beyond the error's number (a link they refused, by name), as a sentence
// to add; "" when they told nothing more.
QString Told(const vb::VbError& error) {
  if (error.Description() == vb::ErrorDescription(error.Number())) return QString();
  return QLatin1Char(' ') + error.Description();
}

bool Boolean(const QString& item, const QString& name, int line) {
  if (item == QLatin1String("#TRUE#")) return true;
  if (item == QLatin1String("#FALSE#")) return false;
  Malformed(name, line, QStringLiteral("has %1 where #TRUE# or #FALSE# belongs").arg(item));
}

}  // namespace

QString ColumnDefinitionPath(const QString& dataFolder, const QString& table) {
  return profile::NativePath(dataFolder + QLatin1Char('\\') + table);
}

QByteArray FormatColumnDefinitions(const std::vector<ColumnDefinition>& lines) {
  QByteArray out;
  for (const ColumnDefinition& line : lines) {
    QString text = QLatin1Char('"') + line.Caption + QStringLiteral("\",\"") + line.Field + QStringLiteral("\",");
    text += QStringLiteral("%1,%2,%3,%4").arg(line.Length).arg(line.Type).arg(line.Width).arg(line.Flag);
    for (bool option : line.Options) text += option ? QStringLiteral(",#TRUE#") : QStringLiteral(",#FALSE#");
    out += text.toUtf8();
    out += "\r\n";
  }
  return out;
}

void WriteColumnDefinitions(const QString& path, const std::vector<ColumnDefinition>& lines) {
  // Written whole or not at all (a sheet never reads half a file): under a new name beside the
  // file, renamed over it, with the permissions and owner of the file it replaces. The data folder
  // may be shared: a link at the name is followed only where it is the running user's own to a
  // file of his own, and refused by name otherwise.
  try {
    const profile::Place place = profile::OpenFollowedPlace(path);
    // The access kept is read from the file's own descriptor in the folder the new file is written
    // in (a link at the name not followed, nothing opened for reading): the file the rename
    // replaces, never a second look at its name.
    struct stat replaced {};
    bool replacing = false;
    const profile::OpenFile file(
        ::openat(place.folder.Fd(), place.name.constData(), O_PATH | O_NOFOLLOW | O_CLOEXEC));
    if (file) {
      replacing = ::fstat(file.Fd(), &replaced) == 0 && S_ISREG(replaced.st_mode);
    } else if (errno != ENOENT) {
      profile::RaiseFileActError(errno, path);
    }
    profile::ReplaceFileContentAt(place, FormatColumnDefinitions(lines), replacing ? &replaced : nullptr);
  } catch (const vb::VbError& e) {
    vb::Raise(vb::kErrPathFileAccess,
              QStringLiteral("Path/File access error: %1 cannot be written.").arg(path) + Told(e));
  }
}

std::vector<ColumnDefinition> ReadColumnDefinitions(const QString& path) {
  if (!QFileInfo(path).isFile())
    vb::Raise(vb::kErrFileNotFound, QStringLiteral("File not found: the column definitions %1.").arg(path));
  QByteArray text;
  try {
    // As the write: the user's own link followed, no other.
    const profile::OpenFile file = profile::OpenFileToRead(path, profile::LastLink::FollowOwn);
    text = profile::ReadWhole(file.Fd());
  } catch (const vb::VbError& e) {
    vb::Raise(vb::kErrPathFileAccess, QStringLiteral("Path/File access error: %1 cannot be read.").arg(path) + Told(e));
  }
  return ParseColumnDefinitions(text, path);
}

std::vector<ColumnDefinition> ParseColumnDefinitions(const QByteArray& text, const QString& name) {
  std::vector<ColumnDefinition> lines;
  const QStringList rows = QString::fromUtf8(text).split(QLatin1Char('\n'));
  for (int i = 0; i < rows.size(); ++i) {
    QString row = rows[i];
    if (row.endsWith(QLatin1Char('\r'))) row.chop(1);
    if (row.isEmpty()) {
      if (i == rows.size() - 1) break;  // after the last line's end
      Malformed(name, i + 1, QStringLiteral("is empty"));
    }
    const QStringList items = Items(row, name, i + 1);
    if (items.size() != 6 && items.size() != 8)
      Malformed(name, i + 1, QStringLiteral("has %1 items instead of six or eight").arg(items.size()));
    ColumnDefinition line;
    line.Caption = Text(items[0], name, i + 1);
    line.Field = Text(items[1], name, i + 1);
    line.Length = Number(items[2], name, i + 1);
    line.Type = Number(items[3], name, i + 1);
    line.Width = Number(items[4], name, i + 1);
    line.Flag = Number(items[5], name, i + 1);
    for (int j = 6; j < items.size(); ++j) line.Options.push_back(Boolean(items[j], name, i + 1));
    lines.push_back(line);
  }
  if (lines.empty()) Malformed(name, 1, QStringLiteral("is missing: the file has no columns"));
  return lines;
}

}  // namespace editors
