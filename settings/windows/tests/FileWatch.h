#pragma once
// What a test that opens and closes a window with nothing changed compares: the files of a data
// set under a folder, before and after.
#include "tools/dbdump/DbDump.h"

#include <QDateTime>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QString>
#include <QStringList>

#include <map>

#include <sqlite3.h>

namespace settings::test {

// The files of a data set under a folder: each database as dbdump prints it, with what another
// connection learns of commits made meanwhile (SQLite's data version, which a commit of the same
// values moves too), and each configuration file as it is, with its time of writing.
class FileWatch {
 public:
  explicit FileWatch(const QString& root) {
    QDirIterator it(root, {QStringLiteral("*.mdb"), QStringLiteral("*.ini"), QStringLiteral("*.INI")}, QDir::Files,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
      const QString path = it.next();
      if (path.endsWith(QLatin1String(".mdb"), Qt::CaseInsensitive)) {
        sqlite3* raw = nullptr;
        sqlite3_open_v2(path.toUtf8().constData(), &raw, SQLITE_OPEN_READONLY, nullptr);
        databases_[path] = raw;
      }
      before_[path] = State(path);
    }
  }
  ~FileWatch() {
    for (auto& [path, raw] : databases_) sqlite3_close(raw);
  }
  FileWatch(const FileWatch&) = delete;
  FileWatch& operator=(const FileWatch&) = delete;

  // The files whose state is no longer what it was, each with its first changed line.
  QStringList Changed() {
    QStringList changed;
    for (const auto& [path, was] : before_) {
      const QString now = State(path);
      if (now == was) continue;
      const QStringList a = was.split(QLatin1Char('\n'));
      const QStringList b = now.split(QLatin1Char('\n'));
      qsizetype line = 0;
      while (line < a.size() && line < b.size() && a[line] == b[line]) ++line;
      changed << QFileInfo(path).fileName() + QStringLiteral(": ") + a.value(line) + QStringLiteral(" -> ") +
                     b.value(line);
    }
    return changed;
  }

 private:
  QString State(const QString& path) {
    if (!path.endsWith(QLatin1String(".mdb"), Qt::CaseInsensitive)) {
      QFile file(path);
      file.open(QIODevice::ReadOnly);
      return QString::number(QFileInfo(path).lastModified().toMSecsSinceEpoch()) + QLatin1Char('\n') +
             QString::fromUtf8(file.readAll());
    }
    sqlite3_stmt* stmt = nullptr;
    sqlite3_prepare_v2(databases_[path], "PRAGMA data_version", -1, &stmt, nullptr);
    const int version = sqlite3_step(stmt) == SQLITE_ROW ? sqlite3_column_int(stmt, 0) : -1;
    sqlite3_finalize(stmt);
    return QStringLiteral("data version %1\n").arg(version) + dbdump::DumpFile(path, dbdump::Options{true});
  }

  std::map<QString, sqlite3*> databases_;
  std::map<QString, QString> before_;
};

}  // namespace settings::test
