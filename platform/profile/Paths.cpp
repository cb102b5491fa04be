#include "platform/profile/Paths.h"

#include "platform/profile/Folders.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStringList>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <mutex>

namespace profile {
namespace {

bool IsSeparator(QChar c) { return c == QLatin1Char('/') || c == QLatin1Char('\\'); }

int LastSeparator(const QString& path) {
  // Returns -1 when there is no separator, so FileNameOf's +1 starts at 0 and gives the whole
  // text.
  for (qsizetype i = path.size() - 1; i >= 0; --i) {
    if (IsSeparator(path.at(i))) return static_cast<int>(i);
  }
  return -1;
}

bool Exists(const QString& path) {
  struct stat st;
  // lstat does not follow links, so a link whose target is gone still counts as existing.
  return ::lstat(QFile::encodeName(path).constData(), &st) == 0;
}

// When `rest` (a "/"-separated path from a drive root) starts with `prefix` on a component
// boundary, ignoring case, gives the part after the prefix ("" or "/...").
bool StripPrefix(const QString& rest, QLatin1String prefix, QString* tail) {
  if (!rest.startsWith(prefix, Qt::CaseInsensitive)) return false;
  // The boundary test keeps "/WindowsApps" from matching "/Windows", while "/windows/x" gives the
  // tail "/x".
  if (rest.size() > prefix.size() && rest.at(prefix.size()) != QLatin1Char('/')) return false;
  *tail = rest.mid(prefix.size());
  return true;
}

// `rest` arrives cleaned and starting with "/"; anything unmapped is taken from the root as it
// stands.
QString MapDrivePath(const QString& rest) {
  static const std::array<QLatin1String, 3> kPublicDocuments = {
      QLatin1String("/Users/Public/Documents"),
      QLatin1String("/Documents and Settings/All Users/Documents"),
      QLatin1String("/Documents and Settings/All Users/Shared Documents"),
  };
  static const std::array<QLatin1String, 2> kWindows = {QLatin1String("/Windows"), QLatin1String("/WINNT")};
  QString tail;
  for (QLatin1String prefix : kPublicDocuments) {
    if (StripPrefix(rest, prefix, &tail)) return PublicDocumentsFolder() + tail;
  }
  for (QLatin1String prefix : kWindows) {
    if (StripPrefix(rest, prefix, &tail)) return WindowsFolder() + tail;
  }
  return rest;
}

// The stand-ins of every scope, newest last.
struct StandInTable {
  std::mutex mutex;
  std::vector<std::pair<QString, QString>> pairs;
  // Mirrors whether `pairs` is non-empty; it is written only under the mutex but read without it.
  std::atomic<bool> any{false};
};

StandInTable& Table() {
  static StandInTable table;
  return table;
}

QString WithStandIn(const QString& path) {
  StandInTable& table = Table();
  // Exact matches are tried before case-insensitive ones, each newest first, so an exact pair wins
  // over a newer one that differs only in case.
  if (!table.any.load(std::memory_order_acquire) || path.isEmpty()) return path;
  const std::lock_guard<std::mutex> guard(table.mutex);
  for (auto it = table.pairs.rbegin(); it != table.pairs.rend(); ++it)
    if (it->first == path) return it->second;
  for (auto it = table.pairs.rbegin(); it != table.pairs.rend(); ++it)
    if (it->first.compare(path, Qt::CaseInsensitive) == 0) return it->second;
  return path;
}

}  // namespace

void StandIns::Add(const QString& file, const QString& standIn) {
  StandInTable& table = Table();
  const std::lock_guard<std::mutex> guard(table.mutex);
  table.pairs.emplace_back(file, standIn);
  pairs_.emplace_back(file, standIn);
  table.any.store(true, std::memory_order_release);
}

void StandIns::End() {
  if (pairs_.empty()) return;
  StandInTable& table = Table();
  const std::lock_guard<std::mutex> guard(table.mutex);
  for (const auto& pair : pairs_) {
    // std::find removes the first equal pair, so when two scopes added the same pair, each End
    // takes away one copy.
    const auto it = std::find(table.pairs.begin(), table.pairs.end(), pair);
    if (it != table.pairs.end()) table.pairs.erase(it);
  }
  pairs_.clear();
  // Recomputed rather than cleared, because other scopes may still hold pairs.
  table.any.store(!table.pairs.empty(), std::memory_order_release);
}

bool StandInsInForce() { return Table().any.load(std::memory_order_acquire); }

QString WithFileNames(const QString& text) {
  StandInTable& table = Table();
  if (!table.any.load(std::memory_order_acquire) || text.isEmpty()) return text;
  const std::lock_guard<std::mutex> guard(table.mutex);
  QString named = text;
  for (const auto& [file, standIn] : table.pairs) {
    const QFileInfo fileInfo(file), standInInfo(standIn);
    const QString fileStem = fileInfo.completeBaseName(), standInStem = standInInfo.completeBaseName();
    if (fileInfo.absolutePath() != standInInfo.absolutePath() || standInStem.isEmpty() || standInStem == fileStem) {
      named.replace(standIn, file);
      continue;
    }
    // Each name that begins with the stand-in's: the stand-in's own takes the file's; one built
    // from it beside the stand-in ("<stand-in>Back.mdb", its log) is another file, which keeps
    // its name (the one to look for) and is told as the file's working copy.
    const QRegularExpression built(QStringLiteral("(?<![\\w.-])") + QRegularExpression::escape(standInStem) +
                                   QStringLiteral("[\\w.-]*"));
    QString out;
    qsizetype from = 0;
    for (auto it = built.globalMatch(named); it.hasNext();) {
      const QRegularExpressionMatch match = it.next();
      QString name = match.captured();
      while (name.endsWith(QLatin1Char('.')) || name.endsWith(QLatin1Char('-'))) name.chop(1);
      out += QStringView(named).mid(from, match.capturedStart() - from);
      if (name == standInInfo.fileName()) {
        out += fileInfo.fileName();
      } else {
        out += name + QStringLiteral(" (a working copy of %1)").arg(fileInfo.fileName());
      }
      // The position advances only past the chopped name, so the dropped punctuation is copied
      // with the next gap.
      from = match.capturedStart() + name.size();
    }
    out += QStringView(named).mid(from);
    named = out;
  }
  return named;
}

QString NativeSpelling(const QString& oldPath) {
  if (oldPath.isEmpty()) return oldPath;
  QString path = oldPath;
  path.replace(QLatin1Char('\\'), QLatin1Char('/'));
  // A drive needs an ASCII letter and a colon; "C:Data" is taken as "/Data".
  if (path.size() >= 2 && path.at(1) == QLatin1Char(':') && path.at(0).isLetter() && path.at(0).unicode() < 128) {
    QString rest = path.mid(2);
    if (!rest.startsWith(QLatin1Char('/'))) rest.prepend(QLatin1Char('/'));
    // The path is cleaned before mapping so that "C:\Windows\..\x" is seen as "/x" and is not
    // mapped into the Windows folder.
    path = MapDrivePath(QDir::cleanPath(rest));
  }
  return QDir::cleanPath(path);
}

QString ResolveCase(const QString& nativePath) {
  // A path that already exists as spelled needs no directory listing.
  if (nativePath.isEmpty() || Exists(nativePath)) return nativePath;
  const bool absolute = nativePath.startsWith(QLatin1Char('/'));
  const QStringList parts = nativePath.split(QLatin1Char('/'), Qt::SkipEmptyParts);
  QString onDisk = absolute ? QStringLiteral("/") : QDir::currentPath();
  QStringList out;
  out.reserve(parts.size());
  qsizetype i = 0;
  for (; i < parts.size(); ++i) {
    const QString& part = parts.at(i);
    const QString candidate = JoinPath(onDisk, part);
    if (part == QLatin1String(".") || part == QLatin1String("..") || Exists(candidate)) {
      out << part;
      onDisk = candidate;
      continue;
    }
    const QStringList entries =
        QDir(onDisk).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::NoSort);
    const QString* match = nullptr;
    for (const QString& name : entries) {
      // Among several names that match without regard to case, the smallest by code-unit order
      // wins, so the result does not depend on listing order.
      if (name.compare(part, Qt::CaseInsensitive) == 0 && (!match || name < *match)) match = &name;
    }
    if (!match) break;
    out << *match;
    onDisk = JoinPath(onDisk, *match);
  }
  // From the first component not found, the rest is copied as given.
  for (; i < parts.size(); ++i) out << parts.at(i);
  const QString joined = out.join(QLatin1Char('/'));
  return absolute ? QLatin1Char('/') + joined : joined;
}

QString NativePath(const QString& oldPath) { return WithStandIn(ResolveCase(NativeSpelling(oldPath))); }

bool IsOrdinaryFile(const QString& nativePath) {
  struct stat st;
  return !nativePath.isEmpty() && ::stat(QFile::encodeName(nativePath).constData(), &st) == 0 &&
         S_ISREG(st.st_mode);
}

bool IsReadOnlyFile(const QString& nativePath) {
  const QByteArray name = QFile::encodeName(nativePath);
  struct stat st;
  if (nativePath.isEmpty() || ::stat(name.constData(), &st) != 0) return false;
  // access() also refuses files that have some write bit set but not one this user may use.
  return (st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0 || ::access(name.constData(), W_OK) != 0;
}

QString FolderOf(const QString& path) {
  const int at = LastSeparator(path);
  if (at < 0) return QString();
  // "/x" gives "/" and "C:\Data\Farm32.mdb" gives "C:\Data".
  return at == 0 ? path.left(1) : path.left(at);
}

QString FileNameOf(const QString& path) { return path.mid(LastSeparator(path) + 1); }

QString InsertBeforeExtension(const QString& path, const QString& word) {
  const int nameStart = LastSeparator(path) + 1;
  const qsizetype dot = path.lastIndexOf(QLatin1Char('.'));
  // A dot before the name's start belongs to a folder: "/a.b/c" gives "/a.b/cOld".
  if (dot < nameStart) return path + word;
  QString result = path;
  result.insert(dot, word);
  return result;
}

QString JoinPath(const QString& folder, const QString& name) {
  if (folder.isEmpty()) return name;
  // A folder ending in a separator takes no second one: "/" and "x" give "/x".
  if (IsSeparator(folder.back())) return folder + name;
  return folder + QLatin1Char('/') + name;
}

}  // namespace profile
