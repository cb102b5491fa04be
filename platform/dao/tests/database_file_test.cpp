// What the database layer does with the path and the file it is given: the suite's one path
// policy (old drive paths, any letter case), files that are not databases, read-only folders and files,
// lock files, and values other tools stored that no field can hold.
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <sqlite3.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <functional>

#include "platform/dao/internal/Connection.h"
#include "platform/dao/internal/FileLock.h"
#include "tests/support/OtherUser.h"
#include "tests/support/DaoFixture.h"
#include "platform/profile/Paths.h"

namespace dao::test {
namespace {

class DatabaseFileTest : public DaoTest {
 protected:
  // A database holding one table named `table`, closed.
  QString MakeDatabase(const QString& path, const char* table) {
    Database db = DBEngine().CreateDatabase(path);
    AddTable(db, QString::fromUtf8(table), {{"ID", dbLong}});
    db.Close();
    return path;
  }
  static bool HasTable(const Database& db, const char* table) {
    return ErrorOf([&] { db.TableDefs(QString::fromUtf8(table)); }) == 0;
  }
  static QStringList LockFilesIn(const QString& folder) {
    return QDir(folder).entryList({QStringLiteral(".korimo-*.lck")}, QDir::Files | QDir::Hidden);
  }
};

TEST_F(DatabaseFileTest, TheEngineSpeaksOfItselfAsTheDatabaseEngineUnderTheOldNumbers) {
  EXPECT_EQ(DaoErrorText(kErrCannotOpenFile, {"Farm32.mdb"}),
            "The database engine cannot open the file 'Farm32.mdb'.  It is already opened exclusively by another user, "
            "or you need permission to view its data.");
  EXPECT_EQ(DaoErrorText(kErrInputTableNotFound, {"Nosuch"}),
            "The database engine cannot find the input table or query 'Nosuch'.  Make sure it exists and that its name "
            "is spelled correctly.");
  for (int number = 3000; number < 3700; ++number) {
    const QString text = DaoErrorText(number, {"x", "y"});
    EXPECT_FALSE(text.contains("Microsoft") || text.contains("Jet")) << number << ": " << text.toStdString();
  }
}

TEST_F(DatabaseFileTest, NamesDifferingInCaseResolveToOneFileThroughEveryEntryPoint) {
  const QString folder = temp.Path("data");
  QDir().mkpath(folder);
  MakeDatabase(folder + "/farm32.mdb", "Lower");
  // One name for one file: a twin differing in case only is not made through the layer ...
  EXPECT_EQ(ErrorOf([&] { DBEngine().CreateDatabase(folder + "/Farm32.MDB"); }), kErrDatabaseExists);
  // ... but another tool (or a copy from a case-sensitive disk) can leave one.
  ASSERT_TRUE(QFile::rename(MakeDatabase(folder + "/Twin.mdb", "Upper"), folder + "/Farm32.MDB"));
  const QString asked = folder + "/FARM32.Mdb";
  const QString chosen = profile::NativePath(asked);
  ASSERT_TRUE(chosen == folder + "/farm32.mdb" || chosen == folder + "/Farm32.MDB");
  const char* chosenTable = chosen.endsWith("farm32.mdb") ? "Lower" : "Upper";
  const QString other = chosen.endsWith("farm32.mdb") ? folder + "/Farm32.MDB" : folder + "/farm32.mdb";

  {  // open
    Database db = DBEngine().OpenDatabase(asked);
    EXPECT_TRUE(HasTable(db, chosenTable));
    // in use: the file the name stands for, not its twin
    EXPECT_TRUE(IsFileInUse(asked));
    EXPECT_EQ(ErrorOf([&] { CheckFileNotInUse(asked, FileOperation::Delete); }), vb::kErrPermissionDenied);
    EXPECT_FALSE(IsFileInUse(other));
    // locked: an exclusive open by the other spelling is refused
    EXPECT_EQ(ErrorOf([&] { DBEngine().OpenDatabase(chosen.toUpper().replace(folder.toUpper(), folder), true); }),
              kErrFileInUse);
  }
  {  // the twin open: the asked-for name is free
    Database twin = DBEngine().OpenDatabase(other);
    EXPECT_FALSE(IsFileInUse(asked));
  }
  // compact: source and destination as the programs spell them
  DBEngine().CompactDatabase(asked, folder + "/COPY.mdb");
  ASSERT_TRUE(QFileInfo(folder + "/COPY.mdb").isFile());
  Database copy = DBEngine().OpenDatabase(folder + "/copy.MDB");
  EXPECT_TRUE(HasTable(copy, chosenTable));
}

TEST_F(DatabaseFileTest, OldDrivePathsOpenAndCreateTheNativeFile) {
  QDir().mkpath(temp.PublicDocuments() + "/data/Farm2");
  Database made = DBEngine().CreateDatabase("C:\\Users\\Public\\Documents\\data\\Farm2\\Wage32.mdb");
  AddTable(made, "Employees", {{"ID", dbLong}});
  made.Close();
  const QString native = temp.PublicDocuments() + "/data/Farm2/Wage32.mdb";
  ASSERT_TRUE(QFileInfo(native).isFile());
  Database db = DBEngine().OpenDatabase("C:\\USERS\\Public\\Documents\\DATA\\farm2\\WAGE32.MDB");
  EXPECT_TRUE(HasTable(db, "Employees"));
}

TEST_F(DatabaseFileTest, FilesThatAreNotDatabasesAreRefusedUntouched) {
  struct Case {
    const char* name;
    QByteArray content;
  } cases[] = {
      {"Empty.mdb", QByteArray()},
      {"Cut.mdb", QByteArray("SQLite form")},
      {"Text.mdb", QByteArray("Name,Amount\nSmith,12.50\n")},
      {"Jet.mdb", QByteArray("\x00\x01\x00\x00Standard Jet DB\x00", 20) + QByteArray(200, '\0')},
  };
  for (const Case& c : cases) {
    const QString path = temp.WriteFile(QString::fromUtf8(c.name), c.content);
    EXPECT_EQ(ErrorOf([&] { DBEngine().OpenDatabase(path); }), kErrUnrecognizedFormat) << c.name;
    EXPECT_EQ(ErrorOf([&] { DBEngine().OpenDatabase(path, false, true); }), kErrUnrecognizedFormat) << c.name;
    EXPECT_EQ(ErrorOf([&] { DBEngine().CompactDatabase(path, temp.Path("Out.mdb")); }), kErrUnrecognizedFormat) << c.name;
    EXPECT_EQ(temp.ReadFile(QString::fromUtf8(c.name)), c.content) << c.name;
    EXPECT_FALSE(QFileInfo::exists(path + "-wal")) << c.name;
    EXPECT_FALSE(QFileInfo::exists(temp.Path("Out.mdb"))) << c.name;
  }
  EXPECT_TRUE(LockFilesIn(temp.Root()).isEmpty());
}

// The system's file layer, made the default for the object's life, except that a database's
// shared-memory index (which a logged file needs before its first read) cannot be made: SQLite
// meets the I/O error it meets on a full disk, and the system error is the one given.
class FailingLogIndex {
 public:
  explicit FailingLogIndex(int systemError) : base_(sqlite3_vfs_find(nullptr)), vfs_(*base_) {
    Current() = this;
    systemError_ = systemError;
    vfs_.zName = "korimo-failing-log-index";
    vfs_.xOpen = [](sqlite3_vfs*, const char* name, sqlite3_file* file, int flags, int* outFlags) {
      FailingLogIndex& self = *Current();
      const int rc = self.base_->xOpen(self.base_, name, file, flags, outFlags);
      if (rc != SQLITE_OK || file->pMethods == nullptr || (flags & SQLITE_OPEN_MAIN_DB) == 0) return rc;
      self.methods_ = *file->pMethods;
      self.methods_.xShmMap = [](sqlite3_file*, int, int, int, void volatile**) { return SQLITE_IOERR_SHMSIZE; };
      file->pMethods = &self.methods_;
      return rc;
    };
    vfs_.xGetLastError = [](sqlite3_vfs*, int, char*) { return Current()->systemError_; };
    sqlite3_vfs_register(&vfs_, 1);
  }
  ~FailingLogIndex() {
    sqlite3_vfs_unregister(&vfs_);
    sqlite3_vfs_register(base_, 1);
    Current() = nullptr;
  }
  FailingLogIndex(const FailingLogIndex&) = delete;
  FailingLogIndex& operator=(const FailingLogIndex&) = delete;

 private:
  static FailingLogIndex*& Current() {
    static FailingLogIndex* current = nullptr;
    return current;
  }
  sqlite3_vfs* base_;
  sqlite3_vfs vfs_;
  sqlite3_io_methods methods_{};
  int systemError_ = 0;
};

// A database that cannot be opened is told by its cause, naming the file: a full disk (or a full
// quota) as that, not as a file opened exclusively by another user or a missing permission.
TEST_F(DatabaseFileTest, AFileThatCannotBeOpenedOnAFullDiskIsToldAsAFullDisk) {
  const QString path = MakeDatabase(temp.Path("Farm32.mdb"), "Stock");
  const struct Case {
    const char* name;
    int systemError;
    int number;
  } cases[] = {
      {"disk full", ENOSPC, kErrDiskFull},
      {"quota full", EDQUOT, kErrDiskFull},
      {"another I/O error", EIO, kErrCannotOpenFile},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    QString description;
    int number = 0;
    {
      FailingLogIndex failing(c.systemError);
      try {
        DBEngine().OpenDatabase(path);
      } catch (const vb::VbError& e) {
        number = e.Number();
        description = e.Description();
      }
    }
    EXPECT_EQ(number, c.number);
    EXPECT_TRUE(description.contains(path)) << description.toStdString();
    EXPECT_EQ(description.contains("opened exclusively"), c.number == kErrCannotOpenFile) << description.toStdString();
    EXPECT_EQ(description.startsWith("Not enough space on disk."), c.number == kErrDiskFull) << description.toStdString();
  }
  // The disk with room again: the file opens as it was.
  Database db = DBEngine().OpenDatabase(path);
  EXPECT_TRUE(HasTable(db, "Stock"));
}

// A write that meets a full disk as an I/O error is told as a full disk too.
TEST_F(DatabaseFileTest, AnIOErrorOfAFullDiskIsAFullDisk) {
  const struct Case {
    int rc, systemError;
    bool full;
  } cases[] = {
      {SQLITE_FULL, 0, true},
      {SQLITE_IOERR_WRITE, ENOSPC, true},
      {SQLITE_IOERR_SHMSIZE, EDQUOT, true},
      {SQLITE_IOERR_WRITE, EIO, false},
      {SQLITE_CANTOPEN, ENOSPC, false},
      {SQLITE_READONLY, ENOSPC, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.rc);
    EXPECT_EQ(IsDiskFull(c.rc, c.systemError), c.full);
  }
}

// A copy's name in a folder another user may write can be a link laid there, one that leads
// nowhere yet too: the copy is never written where it leads.
TEST_F(DatabaseFileTest, ACopyIsNeverWrittenThroughALinkAtItsName) {
  const QString source = MakeDatabase(PathOf("Farm32.mdb"), "T");
  QDir().mkpath(temp.Path("outside"));
  const QString victim = temp.Path("outside/victim.mdb");
  const QString link = temp.Path("Farm32Back.mdb");
  ASSERT_EQ(::symlink(QFile::encodeName(victim).constData(), QFile::encodeName(link).constData()), 0);
  const std::function<void()> copies[] = {[&] { DBEngine().CompactDatabase(source, link); },
                                          [&] { DBEngine().CopyDatabase(source, link); }};
  for (const auto& copy : copies) {
    EXPECT_EQ(ErrorOf(copy), kErrCannotOpenFile);
    EXPECT_FALSE(QFileInfo::exists(victim)) << "the copy went where the link leads";
    EXPECT_TRUE(QFileInfo(link).isSymLink());
  }
}

TEST_F(DatabaseFileTest, PipesAndDevicesAreRefusedWithoutWaiting) {
  const QString fifo = temp.Path("Pipe.mdb");
  ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
  // Opening a pipe for reading waits for a writer: the refusal must come first.
  EXPECT_EQ(ErrorOf([&] { DBEngine().OpenDatabase(fifo); }), kErrUnrecognizedFormat);
  EXPECT_EQ(ErrorOf([&] { DBEngine().CompactDatabase(fifo, temp.Path("Out.mdb")); }), kErrUnrecognizedFormat);
  EXPECT_FALSE(IsFileInUse(fifo));
  EXPECT_EQ(ErrorOf([&] { DBEngine().OpenDatabase("/dev/null"); }), kErrUnrecognizedFormat);
  EXPECT_EQ(ErrorOf([&] { DBEngine().OpenDatabase(temp.Root()); }), kErrFileNotFound);
  EXPECT_EQ(ErrorOf([&] { DBEngine().OpenDatabase(temp.Path("Missing.mdb")); }), kErrFileNotFound);
}

TEST_F(DatabaseFileTest, LockFilesSitBesideTheDatabaseWithItsPermissionsAndGoWithTheLastHolder) {
  const QString path = MakeDatabase(PathOf("Farm32.mdb"), "T");
  ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), 0640), 0);
  EXPECT_TRUE(LockFilesIn(temp.Root()).isEmpty());
  {
    Database first = DBEngine().OpenDatabase(path);
    Database second = DBEngine().OpenDatabase(path);
    const QStringList locks = LockFilesIn(temp.Root());
    ASSERT_EQ(locks.size(), 1);
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(temp.Path(locks.front())).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0640u);
    first.Close();
    EXPECT_EQ(LockFilesIn(temp.Root()).size(), 1) << "still held by the second open";
  }
  EXPECT_TRUE(LockFilesIn(temp.Root()).isEmpty());
  // What the shared lock folder of the temporary folder holds no longer matters: a lock file
  // planted there by anyone stands in nobody's way.
  struct stat st {};
  ASSERT_EQ(::stat(QFile::encodeName(path).constData(), &st), 0);
  const QString shared = QDir::tempPath() + "/korimo-locks";
  QDir().mkpath(shared);
  const QString planted =
      shared + QStringLiteral("/%1-%2.lck").arg(static_cast<qulonglong>(st.st_dev)).arg(static_cast<qulonglong>(st.st_ino));
  const int fd = ::open(QFile::encodeName(planted).constData(), O_RDWR | O_CREAT, 0666);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(::flock(fd, LOCK_EX | LOCK_NB), 0);
  EXPECT_EQ(ErrorOf([&] { DBEngine().OpenDatabase(path, true).Close(); }), 0);
  ::close(fd);
  ::unlink(QFile::encodeName(planted).constData());
}

// True when another program asking to write anywhere in the file would find it locked (asked
// from a child process: a program never conflicts with its own locks).
bool LockedForOthers(const QString& path) {
  const pid_t child = ::fork();
  if (child == 0) {
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDWR);
    struct flock probe {};
    probe.l_type = F_WRLCK;
    probe.l_whence = SEEK_SET;  // from the start to beyond the end
    ::_exit(fd >= 0 && ::fcntl(fd, F_GETLK, &probe) == 0 && probe.l_type != F_UNLCK ? 0 : 1);
  }
  int status = -1;
  return child > 0 && ::waitpid(child, &status, 0) == child && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

TEST_F(DatabaseFileTest, OpeningTheFileAgainKeepsTheLocksOfTheConnectionsAlreadyOpen) {
  // An open connection keeps the file locked, so no other program takes it for unused and removes
  // its write-ahead log (with the writes still in it) when it closes the file itself.
  const QString path = MakeDatabase(PathOf("Wage32.mdb"), "Pays");
  Database first = DBEngine().OpenDatabase(path);
  first.Execute("INSERT INTO Pays (ID) VALUES (1)");
  ASSERT_TRUE(LockedForOthers(path));
  Database second = DBEngine().OpenDatabase(path);
  EXPECT_TRUE(LockedForOthers(path));
  Database readOnly = DBEngine().OpenDatabase(path, false, true);
  EXPECT_TRUE(LockedForOthers(path));
  first.Execute("INSERT INTO Pays (ID) VALUES (2)");
  EXPECT_TRUE(QFileInfo::exists(path + "-wal"));
}

TEST_F(DatabaseFileTest, OpeningAFileThatStaysOpenAgainAndAgainUsesNoMoreDescriptors) {
  // The descriptors the engine keeps while the file is locked are taken up by later openings.
  const QString path = MakeDatabase(PathOf("Wage32.mdb"), "Pays");
  Database kept = DBEngine().OpenDatabase(path);
  kept.Execute("INSERT INTO Pays (ID) VALUES (1)");
  auto descriptors = [] {
    return QDir("/proc/self/fd").entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot).size();
  };
  DBEngine().OpenDatabase(path).Close();
  DBEngine().OpenDatabase(path, false, true).Close();
  const qsizetype before = descriptors();
  for (int i = 0; i < 40; ++i) DBEngine().OpenDatabase(path).Close();
  for (int i = 0; i < 40; ++i) DBEngine().OpenDatabase(path, false, true).Close();
  EXPECT_EQ(descriptors(), before);
}

// A database with the row Stock.ID 7, alone in a new folder of the system's temporary folder
// (a test's own folder may sit where "nobody" cannot reach), the folder and the file given the
// modes, then `check` run on its path as the user "nobody", whose file permissions apply
// (RunAsNobody): 0 as the check expects, 1x which step did not, 2x an error of the engine, -1
// when the check could not be run.
int AsNobody(mode_t folderMode, mode_t fileMode, const std::function<int(const QString& path)>& check) {
  char made[] = "/tmp/korimo-nobody-XXXXXX";
  if (::mkdtemp(made) == nullptr) return -1;
  const QString folder = QString::fromUtf8(made);
  const QString path = folder + "/Farm32.mdb";
  {
    Database db = DBEngine().CreateDatabase(path);
    AddTable(db, "Stock", {{"ID", dbLong}});
    db.Execute("INSERT INTO Stock (ID) VALUES (7)");
  }
  EXPECT_FALSE(QFileInfo::exists(path + "-wal"));
  int status = -1;
  if (::chmod(QFile::encodeName(path).constData(), fileMode) == 0 && ::chmod(made, folderMode) == 0)
    status = korimo::test::RunAsNobody([&] { return check(path); });
  ::chmod(made, 0700);
  QDir(folder).removeRecursively();
  return status;
}

TEST_F(DatabaseFileTest, ADatabaseInAReadOnlyFolderIsReadAndRefusesWrites) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs to run as the administrator to switch users";
  EXPECT_EQ(AsNobody(0555, 0644,
                     [](const QString& path) {
                       // Read; a write refused as read-only.
                       Database db = DBEngine().OpenDatabase(path);
                       Recordset rs = db.OpenRecordset("SELECT ID FROM Stock", dbOpenSnapshot);
                       if (rs.EOF_() || rs["ID"].Value().Get<std::int32_t>() != 7) return 11;
                       if (ErrorOf([&] { db.Execute("INSERT INTO Stock (ID) VALUES (8)"); }) != kErrReadOnly) return 12;
                       rs.Close();
                       db.Close();
                       return 0;
                     }),
            0);
}

TEST_F(DatabaseFileTest, AWriteProtectedFileInAWritableFolderIsNotUpdatableAnywhere) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs to run as the administrator to switch users";
  EXPECT_EQ(AsNobody(0777, 0444,
                     [](const QString& path) {
                       // The database, a recordset on its table and the database's property all say
                       // not updatable, and a write is refused as read-only.
                       Database db = DBEngine().OpenDatabase(path);
                       Recordset rs = db.OpenRecordset("Stock", dbOpenDynaset);
                       if (db.Updatable()) return 11;
                       if (rs.Updatable()) return 12;
                       if (db.Properties("Updatable").Value().Get<bool>()) return 13;
                       if (ErrorOf([&] { db.Execute("INSERT INTO Stock (ID) VALUES (8)"); }) != kErrReadOnly) return 14;
                       rs.Close();
                       db.Close();
                       return 0;
                     }),
            0);
}

TEST_F(DatabaseFileTest, MoneyNoFieldCanHoldIsAnErrorNotANumber) {
  const QString path = PathOf("Money.mdb");
  {
    Database db = DBEngine().CreateDatabase(path);
    AddTable(db, "Pays", {{"ID", dbLong}, {"Gross", dbCurrency}, {"Hours", dbLong}});
  }
  struct Case {
    const char* stored;  // SQL for the value another tool wrote
    const char* field;
  } cases[] = {
      {"9e999", "Gross"}, {"-9e999", "Gross"}, {"1e300", "Gross"}, {"-1e300", "Gross"},
      {"9e999", "Hours"}, {"-1e30", "Hours"},
  };
  for (const Case& c : cases) {
    sqlite3* raw = nullptr;
    ASSERT_EQ(sqlite3_open(QFile::encodeName(path).constData(), &raw), SQLITE_OK);
    const QByteArray sql = QByteArray("DELETE FROM Pays; INSERT INTO Pays (ID, ") + c.field + ") VALUES (1, " + c.stored + ")";
    ASSERT_EQ(sqlite3_exec(raw, sql.constData(), nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(raw);
    sqlite3_close(raw);
    Database db = DBEngine().OpenDatabase(path);
    EXPECT_EQ(ErrorOf([&] { db.OpenRecordset("Pays", dbOpenSnapshot); }), kErrNumericOverflow) << c.stored;
    EXPECT_EQ(ErrorOf([&] {
                Recordset rs = db.OpenRecordset("Pays", dbOpenDynaset);
                rs[c.field].Value();
              }),
              kErrNumericOverflow)
        << c.stored;
  }
  // Amounts it can hold still read.
  Database db = DBEngine().OpenDatabase(path);
  db.Execute("UPDATE Pays SET Gross = 1234.5678, Hours = 5");
  EXPECT_EQ(db.OpenRecordset("Pays", dbOpenSnapshot)["Gross"].Value().Get<vb::Currency>(), vb::Currency::FromRaw(12345678));
}

}  // namespace
}  // namespace dao::test
