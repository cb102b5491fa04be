#pragma once
// The baselines' own SQLite connections: a failed call ends the run with its message, and a file
// is opened as the database layer opens its files.
#include <QString>

#include <sqlite3.h>

#include <cstdio>
#include <cstdlib>

namespace bench {

inline void Check(sqlite3* raw, int rc, const char* what) {
  if (rc == SQLITE_OK || rc == SQLITE_DONE || rc == SQLITE_ROW) return;
  std::fprintf(stderr, "%s: %s\n", what, sqlite3_errmsg(raw));
  std::abort();
}

inline sqlite3* OpenRaw(const QString& path) {
  sqlite3* raw = nullptr;
  Check(raw, sqlite3_open_v2(path.toUtf8().constData(), &raw, SQLITE_OPEN_READWRITE, nullptr), "open");
  sqlite3_busy_timeout(raw, 10000);
  Check(raw, sqlite3_exec(raw, "PRAGMA synchronous=FULL", nullptr, nullptr, nullptr), "pragma");
  Check(raw, sqlite3_exec(raw, "PRAGMA foreign_keys=ON", nullptr, nullptr, nullptr), "pragma");
  return raw;
}

}  // namespace bench
