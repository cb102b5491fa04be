#pragma once
// How the engine reaches its files (internal). Every file SQLite opens, makes, looks at or removes
// by its path (a database, its logs and journal, a compaction's copy, the temporary files) goes
// through the file acts' walk (profile::OpenWalked and the others), which SQLite's unix layer calls
// in place of the system's open, unlink, stat and access; SQLite's default layer is then
// UseFileLayer's, the unix one whose full path names the walk makes too. So each folder is
// reached by descriptor, a link on the way followed only where the file acts' rule allows it, and
// the database's own name, its logs' and its copy's are never links, whatever is laid there
// between a check and an open; nothing waits in an open on a pipe laid at a name.
//
// The layer keeps a record of each main database open (the name it gave SQLite, SQLite's
// descriptor and that descriptor's status, from the open to the close, for every connection and
// thread): SQLite's look at a database's mode and owner for a log or journal it makes is answered
// from it, and refused (TakeRefusal names it) where the name leads to another file meanwhile; an
// existing log, journal or shared memory is judged against it (profile::SideFileRefused); and one
// made is given the database's group where it may be, and never more than the database allows
// (profile::SideFileMayHave), whatever mode SQLite gives it.
#include <QByteArray>
#include <QString>

#include <sys/stat.h>

#include <functional>

namespace dao {

namespace testing {

// The moments a test may act in: after the engine's checks of a file and before it takes the
// file's lock (Lock), opens it (Open), or writes a copy of it (Copy, given the copy's path); as
// soon as SQLite has opened a file to make it where it is missing (Made, given its path: a
// database, its log, journal or shared memory, a copy), before SQLite writes into it or gives it
// its mode; and just before SQLite looks at a name (Look, given the path: its stat, such as its
// look at a database's mode and owner for a log or journal it makes).
enum class EngineStep { Lock, Open, Copy, Made, Look };
using EngineStepHook = std::function<void(EngineStep, const QString& path)>;
// Installs the hook (none by default); gives the one it replaces.
EngineStepHook SetEngineStepHook(EngineStepHook hook);

// While one lives, SQLite's unix layer makes the system's own calls again, and a connection
// opened with the layer named "unix" reaches its files as plain SQLite does: the baseline the
// benchmarks compare the engine with. Only where no file of the engine's is open or opened.
class PlainSqliteFiles {
 public:
  PlainSqliteFiles();
  ~PlainSqliteFiles();
  PlainSqliteFiles(const PlainSqliteFiles&) = delete;
  PlainSqliteFiles& operator=(const PlainSqliteFiles&) = delete;
};

}  // namespace testing

namespace detail {

// Makes the engine's file layer SQLite's default (once per process): every connection opened
// after it, the engine's and any other in the process, reaches its files through the walk.
void UseFileLayer();

// Raises 3051 with the file acts' words (profile::TakeRefusal: a link, a held folder exchanged, a file
// with a second name, another user's side file, a pipe, an open database's name exchanged)
// when the file layer refused an act since the last call; the refusal is forgotten either way.
void RaiseIfRefused(const QString& source);

// While one lives on the thread, the status of the main database the engine opens next, from the
// descriptor it opened (one fstat, on that open only; where SQLite takes a descriptor it kept for
// the file, the look by which it found that descriptor): the file the engine reads, whatever has
// its name before or after.
class RecordOpened {
 public:
  RecordOpened();
  ~RecordOpened();
  RecordOpened(const RecordOpened&) = delete;
  RecordOpened& operator=(const RecordOpened&) = delete;
  // The status recorded; st_mode 0 where none was.
  const struct stat& Status() const;
};

// While one lives on the thread, every file the engine makes stays its maker's alone (0600), its
// log and journal too, whatever mode SQLite gives them: a copy of another file, whose access its
// caller gives it once it is made (a compaction's, given the file's at its rename).
class MadePrivate {
 public:
  MadePrivate();
  ~MadePrivate();
  MadePrivate(const MadePrivate&) = delete;
  MadePrivate& operator=(const MadePrivate&) = delete;
};

// While one lives on the thread, the database made at `path` (a native path) is made new: anything
// at that name when SQLite makes it, a file laid there too, refuses the open.
class MadeNew {
 public:
  explicit MadeNew(const QString& path);
  ~MadeNew();
  MadeNew(const MadeNew&) = delete;
  MadeNew& operator=(const MadeNew&) = delete;
};

void AtEngineStep(testing::EngineStep step, const QString& path);

}  // namespace detail
}  // namespace dao
