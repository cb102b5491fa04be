// What the engine and the file acts make, and the files they write into, in a data folder another
// user may write: a copy is its maker's alone from its first byte, whatever its folder passes to
// what is made in it; a file with a second name is not written through; a log or shared memory
// another user laid beside a database, and holds open, receives none of its pages, and one of a
// user who may only read the database gives it none of his; a log or journal made while another
// file has the database's name gets nothing of that file's owner or mode; a pipe at a log's or
// journal's name holds nothing. The other user is "nobody" (the set's group is his) and the user
// 4242 of his group; the administrator runs.
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <fcntl.h>
#include <sqlite3.h>
#include <stdio.h>  // renameat2
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <functional>
#include <memory>
#include <vector>

#include "platform/dao/internal/FileLayer.h"
#include "platform/profile/TextFile.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/DaoFixture.h"
#include "tests/support/Deadline.h"
#include "tests/support/OtherUser.h"
#include "tests/support/PlantedLinks.h"

namespace dao::test::made_private {
namespace {

using korimo::test::kNobody;
using testing::EngineStep;

using korimo::test::kOtherUser;

using korimo::test::NobodysGroup;

QByteArray Native(const QString& path) { return QFile::encodeName(path); }

// A descriptor the other user opened and holds.
struct Held {
  QString path;
  int fd = -1;
};

// What the other user reads through the descriptors he holds.
QByteArray ReadThrough(const std::vector<Held>& held) {
  QByteArray bytes;
  for (const Held& each : held) {
    char buffer[4096];
    off_t at = 0;
    for (ssize_t n; (n = ::pread(each.fd, buffer, sizeof buffer, at)) > 0; at += n) bytes.append(buffer, n);
  }
  return bytes;
}

class EnginePrivateTest : public korimo::test::PlantedLinksTest {
 protected:
  void SetUpLinks() override {
    ASSERT_TRUE(QDir().mkpath(Set()));
    MakeDatabase(In("Farm32.mdb"));
    // The set's folder: the administrator's, which nobody's group may write.
    ASSERT_EQ(::chown(Native(Set()).constData(), 0, NobodysGroup()), 0);
    ASSERT_EQ(::chmod(Native(Set()).constData(), 0775), 0);
    ASSERT_EQ(::chmod(Native(In("Farm32.mdb")).constData(), 0600), 0);
  }
  void TearDown() override {
    testing::SetEngineStepHook(nullptr);
    for (const Held& each : held) ::close(each.fd);
  }

  QString Set() const { return temp.Path("set"); }
  QString In(const QString& name) const { return Set() + QLatin1Char('/') + name; }

  static void MakeDatabase(const QString& path) {
    Database db = DBEngine().CreateDatabase(path);
    AddTable(db, QStringLiteral("Pay"), {{"ID", dbLong}, {"Amount", dbCurrency}});
    db.Execute(QStringLiteral("INSERT INTO Pay (ID, Amount) VALUES (1, 1234.5)"));
    db.Close();
  }

  // A pay row written to the set's database: what cannot be done, as told ("" when it was done).
  static QString WritePayRow(const QString& path) {
    try {
      Database db = DBEngine().OpenDatabase(path);
      db.Execute(QStringLiteral("INSERT INTO Pay (ID, Amount) VALUES (2, 999.25)"));
      db.Close();
    } catch (const vb::VbError& e) {
      return e.Description();
    }
    return QString();
  }

  // The other user opens `path` for reading as himself, and keeps what he could open.
  void OpenAsOtherUser(const QString& path) {
    const korimo::test::ScopedNobody nobody;
    ASSERT_TRUE(nobody.Ok());
    const int fd = ::open(Native(path).constData(), O_RDONLY | O_CLOEXEC);
    if (fd >= 0) held.push_back({path, fd});
  }

  std::vector<Held> held;
};

// The copies the update makes of a private database: the engine's compaction (its copy, and the
// journal and log its edits of the copy make) and a plain copy into a folder whose group passes to
// what is made in it (setgid, nobody's group). The other user tries to open each file as it is made
// and once the act is done: he opens none, wherever the copy's bytes are.
TEST_F(EnginePrivateTest, ACopyIsItsMakersAloneFromItsFirstByte) {
  ASSERT_TRUE(QDir().mkpath(In("shared")));
  ASSERT_EQ(::chown(Native(In("shared")).constData(), 0, NobodysGroup()), 0);
  ASSERT_EQ(::chmod(Native(In("shared")).constData(), 02775), 0);
  struct Case {
    const char* name;
    mode_t source;  // the mode of the file copied, the administrator's (group root)
    const char* copy;
    std::function<void(const QString& from, const QString& to)> act;
  };
  const Case cases[] = {
      {"the compaction's copy", 0600, "Farm32Back.mdb",
       [](const QString& from, const QString& to) { DBEngine().CompactDatabase(from, to, dbLangGeneral); }},
      {"a plain copy into a setgid folder", 0640, "shared/Farm32.mdb",
       [](const QString& from, const QString& to) { DBEngine().CopyDatabase(from, to); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const QString to = In(QString::fromUtf8(c.copy));
    ASSERT_EQ(::chmod(Native(In("Farm32.mdb")).constData(), c.source), 0);
    QStringList made;
    testing::SetEngineStepHook([&](EngineStep step, const QString& path) {
      if (step != EngineStep::Made || !path.startsWith(to)) return;
      made << QFileInfo(path).fileName();
      OpenAsOtherUser(path);
    });
    c.act(In("Farm32.mdb"), to);
    testing::SetEngineStepHook(nullptr);
    for (const QString& each : QDir(QFileInfo(to).path()).entryList({QFileInfo(to).fileName() + "*"}, QDir::Files))
      OpenAsOtherUser(QFileInfo(to).path() + QLatin1Char('/') + each);
    EXPECT_TRUE(QFileInfo(to).isFile());
    QStringList opened;
    for (const Held& each : held) opened << each.path;
    EXPECT_TRUE(held.empty()) << "the other user opened " << opened.join(", ").toStdString() << " and read "
                              << ReadThrough(held).size() << " bytes; made: " << made.join(", ").toStdString();
    for (const Held& each : held) ::close(each.fd);
    held.clear();
  }
}

// A file the administrator owns outside the set, with a second name (a hard link) in the set at
// a database's name or the error log's: the act is refused (the name told where the act tells
// anything) and the file outside is as it was.
TEST_F(EnginePrivateTest, AFileWithASecondNameIsNotWrittenThrough) {
  korimo::test::Victim victim(temp.Path("victim"));
  MakeDatabase(victim.Folder() + "/Outside.mdb");
  ASSERT_EQ(::chmod(Native(victim.Folder() + "/Outside.mdb").constData(), 0600), 0);
  victim.Retake();
  struct Case {
    const char* name;
    const char* at;
    const char* to;  // in the victim's folder
    // The act; what it told ("" for nothing) and whether it was done.
    std::function<bool(const QString& at, QString& told)> act;
  };
  const Case cases[] = {
      {"a database's name, a pay row written", "Wage32.mdb", "Outside.mdb",
       [](const QString& at, QString& told) {
         told = WritePayRow(at);
         return told.isEmpty();
       }},
      {"the error log, a line added", "KRErrors.log", "secret",
       [](const QString& at, QString&) { return profile::AppendToLogFile(at, "a line of the log\n"); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const QString at = In(QString::fromUtf8(c.at));
    ASSERT_TRUE(korimo::test::PlantHardLink(at, victim.Folder() + "/" + c.to));
    QString told;
    EXPECT_FALSE(c.act(at, told)) << "written through the second name";
    if (!told.isNull()) EXPECT_TRUE(told.contains(at)) << told.toStdString();
    EXPECT_TRUE(victim.Unchanged()) << "the file outside the set was written";
    QFile::remove(at);
  }
}

// Another user's plain file at the database's log or shared-memory name, which he holds open: the
// pay row written is refused with his file named, and nothing reaches his file.
TEST_F(EnginePrivateTest, AnotherUsersSideFileGetsNothingOfTheDatabase) {
  for (const char* side : {"-wal", "-shm"}) {
    SCOPED_TRACE(side);
    const QString path = In("Farm32.mdb") + QLatin1String(side);
    {
      QFile file(path);
      ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    ASSERT_EQ(::chown(Native(path).constData(), kOtherUser, NobodysGroup()), 0);
    ASSERT_EQ(::chmod(Native(path).constData(), 0600), 0);
    const int his = ::open(Native(path).constData(), O_RDWR | O_CLOEXEC);
    ASSERT_GE(his, 0);
    held.push_back({path, his});
    const QString told = WritePayRow(In("Farm32.mdb"));
    EXPECT_TRUE(told.contains(path)) << told.toStdString();
    EXPECT_EQ(ReadThrough(held).size(), 0) << "the database's pages reached his file";
    struct stat st {};
    ASSERT_EQ(::fstat(his, &st), 0);
    EXPECT_EQ(st.st_uid, kOtherUser);
    ::close(his);
    held.clear();
    QFile::remove(path);
  }
  // Without his files the row is written.
  EXPECT_EQ(WritePayRow(In("Farm32.mdb")), QString());
}

// One value read by plain SQLite from a closed database; -1 where it cannot be read.
qint64 ReadNumber(const QString& path, const char* sql) {
  sqlite3* db = nullptr;
  qint64 value = -1;
  if (sqlite3_open_v2(Native(path).constData(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr) == SQLITE_OK && sqlite3_step(stmt) == SQLITE_ROW)
      value = sqlite3_column_int64(stmt, 0);
    sqlite3_finalize(stmt);
  }
  sqlite3_close(db);
  return value;
}

void SetJournalMode(const QString& path, const char* mode) {
  RunElsewhere(path, (QByteArray("PRAGMA journal_mode=") + mode).constData());
}

// The database's name exchanged (renameat2) with another user's file (his, 0666) at one look of
// SQLite's at the name, and back at the engine's next step: each look in turn, one a run, while the
// engine makes the database's log, its journal, or a compaction's copy and that copy's journal.
// Every log, journal or shared memory made for the database is the administrator's, as the
// database is, and no wider than it (0600); the other user's file is as it was; the act ends whole
// or refused with the database named.
TEST_F(EnginePrivateTest, ASideFileMadeWhileTheNameIsExchangedGetsNothingOfTheOtherFile) {
  struct Case {
    const char* name;
    const char* journal;  // the database's journal mode before the act
    const char* looked;   // the name exchanged
    bool compact;         // else a pay row written
  };
  const Case cases[] = {
      {"a new log", "WAL", "Farm32.mdb", false},
      {"a new journal", "DELETE", "Farm32.mdb", false},
      {"a compaction's copy and its journal", "WAL", "Farm32Back.mdb", true},
  };
  const QString decoy = In("decoy");
  const QByteArray his("his own bytes, not a database");
  for (const Case& c : cases) {
    const QString looked = In(QString::fromUtf8(c.looked));
    bool refusedByName = false;
    int look = 1;
    for (;; ++look) {
      SCOPED_TRACE(std::string(c.name) + ", exchanged at look " + std::to_string(look));
      for (const QString& name : QDir(Set()).entryList(QDir::Files))
        if (name != QLatin1String("Farm32.mdb")) QFile::remove(In(name));
      SetJournalMode(In("Farm32.mdb"), c.journal);
      ASSERT_EQ(::chmod(Native(In("Farm32.mdb")).constData(), 0600), 0);
      temp.WriteFile("set/decoy", his);
      ASSERT_EQ(::chown(Native(decoy).constData(), kOtherUser, NobodysGroup()), 0);
      ASSERT_EQ(::chmod(Native(decoy).constData(), 0666), 0);
      int looks = 0;
      bool exchanged = false;
      const auto exchange = [&] {
        ASSERT_EQ(::renameat2(AT_FDCWD, Native(looked).constData(), AT_FDCWD, Native(decoy).constData(),
                              RENAME_EXCHANGE),
                  0);
        exchanged = !exchanged;
      };
      std::vector<int> made;  // the administrator's descriptors of the side files made
      testing::SetEngineStepHook([&](EngineStep step, const QString& path) {
        if (exchanged) exchange();
        if (step == EngineStep::Made && path.startsWith(looked + QLatin1Char('-')))
          made.push_back(::open(Native(path).constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
        if (step == EngineStep::Look && path == looked && ++looks == look && QFileInfo::exists(looked)) exchange();
      });
      QString told;
      try {
        if (c.compact)
          DBEngine().CompactDatabase(In("Farm32.mdb"), looked, dbLangGeneral);
        else
          told = WritePayRow(In("Farm32.mdb"));
      } catch (const vb::VbError& e) {
        told = e.Description();
      }
      testing::SetEngineStepHook(nullptr);
      if (exchanged) exchange();
      if (looks < look) break;
      for (const int fd : made) {
        struct stat st {};
        ASSERT_EQ(::fstat(fd, &st), 0);
        EXPECT_EQ(st.st_uid, 0u) << "a side file made is the other user's";
        EXPECT_EQ(st.st_mode & 077, 0u) << "a side file made lets others in: " << std::oct << (st.st_mode & 0777);
        ::close(fd);
      }
      EXPECT_EQ(korimo::test::StateOf(decoy), (korimo::test::EntryState{his, kOtherUser, NobodysGroup(), 0666}));
      // A look refused where SQLite goes on without the file (a journal made at its next try).
      const QString refusal = told + profile::TakeRefusal();
      if (refusal.contains(QLatin1String("is no longer the file the program opened"))) {
        EXPECT_TRUE(refusal.contains(looked)) << refusal.toStdString();
        refusedByName = true;
      }
    }
    EXPECT_GT(look, 2) << c.name << ": the engine looked at the name too seldom";
    EXPECT_TRUE(refusedByName) << c.name << ": no look was refused for the exchanged name";
    QFile::remove(In("Farm32Back.mdb"));
  }
}

// Another user's log laid beside the database before the administrator's program opens it: used
// only where its owner may write the database and it lets no one else in whom the database does
// not; otherwise refused with its name, and neither his file nor his frames reach anything.
TEST_F(EnginePrivateTest, OnlyAWritersLogIsUsed) {
  // The frames of a row of his (ID 7), made by him in a copy of the database.
  const auto laidFrames = [&](const QString& at) {
    ASSERT_TRUE(QDir().mkpath(temp.Path("his")));
    const QString copy = temp.Path("his/Farm32.mdb");
    QFile::remove(copy);
    ASSERT_TRUE(QFile::copy(In("Farm32.mdb"), copy));
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open_v2(Native(copy).constData(), &db, SQLITE_OPEN_READWRITE, nullptr), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(db, "PRAGMA journal_mode=WAL; INSERT INTO Pay (ID, Amount) VALUES (7, 7)", nullptr,
                           nullptr, nullptr),
              SQLITE_OK);
    QFile::remove(at);
    ASSERT_TRUE(QFile::copy(copy + "-wal", at));
    sqlite3_close(db);
  };
  struct Case {
    const char* name;
    uid_t dbOwner;
    gid_t dbGroup;
    mode_t dbMode;
    mode_t logMode;  // his, in nobody's group (his first group, and other users' too)
    bool frames;
    bool used;
  };
  const gid_t nogroup = NobodysGroup();
  const Case cases[] = {
      {"a reader's log, with frames of his", 0, nogroup, 0640, 0640, true, false},
      {"the owner's log open to his first group, which is other users' first group too", kNobody, 0, 0660, 0660, false,
       false},
      {"a writer by his first group alone", 0, nogroup, 0660, 0660, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const QString db = In("Farm32.mdb");
    const QString log = db + "-wal";
    ASSERT_EQ(::chown(Native(db).constData(), 0, 0), 0);
    ASSERT_EQ(::chmod(Native(db).constData(), 0600), 0);
    if (c.frames) {
      laidFrames(log);
    } else {
      QFile file(log);
      ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    ASSERT_EQ(::chown(Native(db).constData(), c.dbOwner, c.dbGroup), 0);
    ASSERT_EQ(::chmod(Native(db).constData(), c.dbMode), 0);
    ASSERT_EQ(::chown(Native(log).constData(), kNobody, nogroup), 0);
    ASSERT_EQ(::chmod(Native(log).constData(), c.logMode), 0);
    const qint64 size = QFileInfo(log).size();
    const QString told = WritePayRow(db);
    if (c.used) {
      EXPECT_EQ(told, QString());
    } else {
      EXPECT_TRUE(told.contains(log)) << told.toStdString();
      EXPECT_EQ(QFileInfo(log).size(), size) << "the database's pages reached his log";
    }
    QFile::remove(log);
    QFile::remove(db + "-shm");
    EXPECT_EQ(ReadNumber(db, "SELECT count(*) FROM Pay WHERE ID = 7"), 0) << "his frames were applied";
    RunElsewhere(db, "DELETE FROM Pay WHERE ID = 2");
  }
}

// The administrator and a member of the set's group by his first group, both writing one
// database of that group (0660) at once, in the set's folder, which passes its group to what is
// made in it: each one's writes go in whoever made the log and shared memory, and these are the
// database's group's and give no one more than the database does.
TEST_F(EnginePrivateTest, TwoWritersOfTheGroupShareOneDatabase) {
  const QString db = In("Farm32.mdb");
  ASSERT_EQ(::chmod(Native(Set()).constData(), 02775), 0);
  ASSERT_EQ(::chown(Native(db).constData(), 0, NobodysGroup()), 0);
  ASSERT_EQ(::chmod(Native(db).constData(), 0660), 0);
  const auto insert = [](Database& d, int id) {
    d.Execute(QStringLiteral("INSERT INTO Pay (ID, Amount) VALUES (%1, 1)").arg(id));
  };
  // A writer in a program of his own: writes `first`, holds the database open, then writes `then`.
  const auto writer = [&](bool member, int first, int then) {
    return std::make_unique<korimo::test::ChildProcess>([=, &insert](const std::function<void()>& keep) {
      if (member && !korimo::test::BecomeNobody()) throw vb::VbError(vb::kErrPermissionDenied, "not nobody");
      Database d = DBEngine().OpenDatabase(db);
      insert(d, first);
      keep();
      insert(d, then);
      d.Close();
    });
  };
  const auto sideFilesFit = [&] {
    for (const char* side : {"-wal", "-shm"}) {
      struct stat st {};
      ASSERT_EQ(::stat(Native(db + side).constData(), &st), 0) << side;
      EXPECT_EQ(st.st_gid, NobodysGroup()) << side;
      EXPECT_EQ(st.st_mode & 0777 & ~0660u, 0u) << side << " " << std::oct << (st.st_mode & 0777);
    }
  };
  for (const bool memberFirst : {true, false}) {
    SCOPED_TRACE(memberFirst ? "the member's log first" : "the administrator's log first");
    const int base = memberFirst ? 10 : 20;
    auto first = writer(memberFirst, base, base + 2);
    ASSERT_EQ(first->Ready(), 0);
    sideFilesFit();
    auto second = writer(!memberFirst, base + 1, base + 3);
    EXPECT_EQ(second->Ready(), 0);
    sideFilesFit();
    EXPECT_EQ(first->Release(), 0);
    EXPECT_EQ(second->Release(), 0);
    EXPECT_EQ(ReadNumber(db, (QByteArray("SELECT count(*) FROM Pay WHERE ID BETWEEN ") + QByteArray::number(base) +
                              " AND " + QByteArray::number(base + 3))
                                 .constData()),
              4);
  }
}

// A pipe laid at the database's journal or log name: the open ends at once, refused with the pipe
// named, and the database is as it was.
TEST_F(EnginePrivateTest, APipeAtASideFilesNameHoldsNothing) {
  for (const char* side : {"-journal", "-wal"}) {
    SCOPED_TRACE(side);
    const QString pipe = In("Farm32.mdb") + QLatin1String(side);
    for (const char* each : {"-wal", "-shm", "-journal"}) QFile::remove(In("Farm32.mdb") + QLatin1String(each));
    ASSERT_EQ(::mkfifo(Native(pipe).constData(), 0666), 0);
    ASSERT_EQ(::chown(Native(pipe).constData(), kOtherUser, NobodysGroup()), 0);
    QString told;
    const bool ended = korimo::test::FinishesWithin(
        std::chrono::seconds(20), [&] { told = WritePayRow(In("Farm32.mdb")); },
        [&] {
          // A writer for the reader that waits, then none.
          const int fd = ::open(Native(pipe).constData(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
          if (fd >= 0) ::close(fd);
        });
    EXPECT_TRUE(ended) << "the open waited on the pipe";
    EXPECT_TRUE(told.contains(pipe)) << told.toStdString();
    ASSERT_EQ(::unlink(Native(pipe).constData()), 0);
    EXPECT_EQ(ReadNumber(In("Farm32.mdb"), "SELECT count(*) FROM Pay"), 1);
  }
}

}  // namespace
}  // namespace dao::test::made_private
