#pragma once
// The baseline of the update program's benchmarks: SQLite's own VACUUM INTO of a file, the copy
// flushed to disk, as plain SQLite would copy the file whole.
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <QFile>
#include <QString>

#include <fcntl.h>
#include <unistd.h>

#include <chrono>

namespace korimo::bench {

inline void Flush(const QString& path) {
  const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY);
  ::fsync(fd);
  ::close(fd);
}

inline void RunSql(sqlite3* db, const char* sql, benchmark::State& state) {
  char* error = nullptr;
  if (sqlite3_exec(db, sql, nullptr, nullptr, &error) != SQLITE_OK) {
    state.SkipWithError(error);
    sqlite3_free(error);
  }
}

// One VACUUM INTO of the file, the copy flushed and removed again; seconds.
inline double VacuumIntoSeconds(const QString& path, benchmark::State& state) {
  const QString copy = path + QStringLiteral(".vacuum");
  const auto start = std::chrono::steady_clock::now();
  sqlite3* db = nullptr;
  sqlite3_open_v2(QFile::encodeName(path).constData(), &db, SQLITE_OPEN_READWRITE, nullptr);
  RunSql(db, QStringLiteral("VACUUM INTO '%1'").arg(copy).toUtf8().constData(), state);
  sqlite3_close(db);
  Flush(copy);
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  QFile::remove(copy);
  return seconds;
}

}  // namespace korimo::bench
