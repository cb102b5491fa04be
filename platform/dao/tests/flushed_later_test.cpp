// Files written without waiting for the disk while a FlushedLater names them: their connections
// commit without a flush whatever the handle asks, others and later opens as before; and a file
// opened read-only holds one read for a transaction whose lock it takes.
#include <QFile>

#include <sqlite3.h>

#include "platform/dao/FlushedLater.h"
#include "platform/dao/Transaction.h"
#include "platform/dao/internal/Connection.h"
#include "platform/vb/Conversions.h"
#include "tests/support/DaoFixture.h"

namespace dao::test {
namespace {

// Each test starts from two fresh files, Copy.mdb and File.mdb, each with an empty Rows table, so
// one can be named to a FlushedLater while the other stays as it was.
class FlushedLaterTest : public DaoTest {
 protected:
  void SetUp() override {
    // The base fixture's SetUp runs first, so PathOf and NewDatabase are ready before the files
    // are made.
    DaoTest::SetUp();
    for (const char* name : {"Copy.mdb", "File.mdb"}) {
      Database db = NewDatabase(QString::fromLatin1(name));
      AddTable(db, QStringLiteral("Rows"), {{"Line", dbText, 20}});
      db.Close();
    }
  }
  // The file's connection's PRAGMA value, opened for writing.
  static QString Pragma(Connection& connection, const char* sql) {
    sqlite3_stmt* s = nullptr;
    EXPECT_EQ(sqlite3_prepare_v2(connection.Handle(), sql, -1, &s, nullptr), SQLITE_OK);
    EXPECT_EQ(sqlite3_step(s), SQLITE_ROW);
    const QString value = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(s, 0)));
    sqlite3_finalize(s);
    return value;
  }
  QString Synchronous(const QString& file, bool flushEachCommit) {
    // A new connection each call, so the value shows what an open does under the FlushedLater in
    // force at that moment, not what an older connection kept.
    const auto connection = Connection::Open(PathOf(file), false, QStringLiteral("test"));
    // The handle's wish is set before synchronous is read, so the check shows whether the
    // FlushedLater overrides it.
    connection->SetFlushEachCommit(flushEachCommit);
    EXPECT_EQ(Pragma(*connection, "PRAGMA journal_mode"), QStringLiteral("wal"));
    return Pragma(*connection, "PRAGMA synchronous");
  }
};

TEST_F(FlushedLaterTest, ANamedFileCommitsWithoutWaitingForTheDiskOthersAsBefore) {
  const QString copy = PathOf(QStringLiteral("Copy.mdb"));
  // synchronous: 0 OFF, 1 NORMAL, 2 FULL.
  struct Case {
    const char* file;
    bool flushEachCommit;
    const char* whileNamed;
    const char* afterwards;
  };
  // While Copy.mdb is named, its synchronous is 0 whatever the handle asks; once the FlushedLater
  // is gone it is 2 with a flush on each commit and 1 without. File.mdb is never named and gets 2
  // or 1 both times.
  for (const Case& c : {Case{"Copy.mdb", true, "0", "2"}, Case{"Copy.mdb", false, "0", "1"},
                        Case{"File.mdb", true, "2", "2"}, Case{"File.mdb", false, "1", "1"}}) {
    {
      // The predicate names Copy.mdb by its full path, so only a path equal to that string counts
      // as named.
      const FlushedLater named([&](const QString& path) { return path == copy; });
      EXPECT_TRUE(IsFlushedLater(copy));
      EXPECT_EQ(Synchronous(QString::fromLatin1(c.file), c.flushEachCommit), QString::fromLatin1(c.whileNamed))
          << c.file << " " << c.flushEachCommit;
    }
    // Leaving the block destroys the FlushedLater, and the file is no longer named.
    EXPECT_FALSE(IsFlushedLater(copy));
    EXPECT_EQ(Synchronous(QString::fromLatin1(c.file), c.flushEachCommit), QString::fromLatin1(c.afterwards))
        << c.file << " " << c.flushEachCommit;
  }
}

TEST_F(FlushedLaterTest, AReadOnlyFileLockedInATransactionShowsOneRead) {
  // The third argument opens the file read-only.
  Database reader = DBEngine().OpenDatabase(PathOf(QStringLiteral("File.mdb")), false, true);
  const auto count = [&] {
    Recordset rs = reader.OpenRecordset(QStringLiteral("SELECT Count(*) FROM Rows"), dbOpenSnapshot);
    const int n = vb::CLng(rs.Fields(0).Value());
    rs.Close();
    return n;
  };
  const auto addElsewhere = [&] {
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open_v2(QFile::encodeName(PathOf(QStringLiteral("File.mdb"))).constData(), &other,
                              SQLITE_OPEN_READWRITE, nullptr),
              SQLITE_OK);
    EXPECT_EQ(sqlite3_exec(other, "INSERT INTO Rows (Line) VALUES ('x')", nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(other);
  };
  {
    // LockForWrite inside the transaction takes its lock even on a read-only file, so every read
    // until the block ends comes from one read of the file.
    Transaction reading(reader);
    reader.LockForWrite();
    EXPECT_EQ(count(), 0);
    addElsewhere();
    // The row just written by the other connection is not seen while the transaction lasts.
    EXPECT_EQ(count(), 0);
  }
  // Once the transaction ends, the next read sees the row added elsewhere.
  EXPECT_EQ(count(), 1);
  reader.Close();
}

}  // namespace
}  // namespace dao::test
