// Compaction into a new file, and the file locks that keep exclusive opens, compaction and file
// operations away from a file another program has open.
#include <QFile>
#include <QFileInfo>

#include <sys/wait.h>
#include <unistd.h>

#include "platform/dao/internal/Connection.h"
#include "platform/dao/internal/FileLock.h"
#include "tests/support/DaoFixture.h"
#include "platform/vb/Conversions.h"

namespace dao::test {
namespace {

using SchemaCompactTest = DaoTest;

// Everything the catalogue and the rows say of a database, as text.
QString Describe(Database& db) {
  // Builds one line per catalogue entry and per row, so two databases describe alike only when
  // their tables, field attributes, indexes, row values in snapshot order, relations, queries and
  // DBUpdated value all match in the same order.
  QStringList out;
  for (int t = 0; t < db.TableDefs().Count(); ++t) {
    TableDef td = db.TableDefs(t);
    out << QStringLiteral("table %1").arg(td.Name());
    for (int f = 0; f < td.Fields().Count(); ++f) {
      Field fld = td.Fields(f);
      // Every field attribute is put into the line, so a copy that drops a default value, a
      // Required flag or an ordinal position fails the comparison.
      out << QStringLiteral(" field %1 %2 %3 %4 %5 %6 %7 %8")
                 .arg(fld.Name())
                 .arg(fld.Type())
                 .arg(fld.Size())
                 .arg(fld.Attributes())
                 .arg(fld.Required())
                 .arg(fld.AllowZeroLength())
                 .arg(fld.DefaultValue())
                 .arg(fld.OrdinalPosition());
    }
    for (int i = 0; i < td.Indexes().Count(); ++i) {
      Index idx = td.Indexes(i);
      out << QStringLiteral(" index %1 %2 %3 %4").arg(idx.Name(), idx.Fields().Text()).arg(idx.Primary()).arg(idx.Unique());
    }
    Recordset rs = db.OpenRecordset(td.Name(), dbOpenSnapshot);
    while (!rs.EOF_()) {
      QStringList row;
      for (int f = 0; f < rs.Fields().Count(); ++f)
        row << (rs.Fields(f).Value().IsNull() ? QStringLiteral("Null") : vb::CStr(rs.Fields(f).Value()));
      out << QStringLiteral(" row ") + row.join(QLatin1Char('|'));
      rs.MoveNext();
    }
  }
  for (int r = 0; r < db.Relations().Count(); ++r)
    out << QStringLiteral("relation %1 %2 %3").arg(db.Relations(r).Name(), db.Relations(r).Table(), db.Relations(r).ForeignTable());
  for (int q = 0; q < db.QueryDefs().Count(); ++q)
    out << QStringLiteral("query %1 %2").arg(db.QueryDefs(q).Name(), db.QueryDefs(q).SQL());
  // A missing property raises an error, so every database given to Describe must already hold
  // DBUpdated; the compaction test appends it before describing.
  out << QStringLiteral("DBUpdated %1").arg(vb::CStr(db.Properties(QStringLiteral("DBUpdated")).Value()));
  return out.join(QLatin1Char('\n'));
}

TEST_F(SchemaCompactTest, CompactionWritesASmallerFileWithTheSameContent) {
  QString before;
  {
    Database db = CashbookDatabase();
    for (int i = 0; i < 400; ++i) AddTransaction(db, QStringLiteral("line %1 ").arg(i).repeated(4).left(20), i);
    // Only amounts 0 to 9 remain, so 390 deleted rows leave dead space in the source file; that
    // space is what lets the compacted file come out smaller.
    db.Execute(QStringLiteral("DELETE FROM Transactions WHERE Amount >= 10"), dbFailOnError);
    TableDef td = db.TableDefs(QStringLiteral("Transactions"));
    // The index, stored query and made property give Describe one of each catalogue kind to carry
    // through the compaction.
    Index idx = td.CreateIndex(QStringLiteral("Reference"));
    idx.SetFields(QStringLiteral("+Reference"));
    td.Indexes().Append(idx);
    db.CreateQueryDef(QStringLiteral("qryLines"), QStringLiteral("SELECT * FROM Transactions WHERE Amount > 2"));
    db.Properties().Append(db.CreateProperty(QStringLiteral("DBUpdated"), dbBoolean, true));
    before = Describe(db);
    // The file is closed before compacting because an open file is refused with kErrFileInUse, as
    // checked further down.
    db.Close();
  }
  const QString source = PathOf("Test.mdb");
  const QString target = PathOf("TestBack.mdb");
  const qint64 sourceSize = QFileInfo(source).size();
  DBEngine().CompactDatabase(source, target, dbLangGeneral, 32);
  EXPECT_LT(QFileInfo(target).size(), sourceSize);
  // The source keeps its size: compaction writes the target and leaves the source as it was.
  EXPECT_EQ(QFileInfo(source).size(), sourceSize);
  Database copy = DBEngine().OpenDatabase(target);
  EXPECT_EQ(Describe(copy), before);
  copy.Close();
  Database original = DBEngine().OpenDatabase(source);
  EXPECT_EQ(Describe(original), before);
  original.Close();

  // Both refusal cases are reused for CopyDatabase below. TestBack.mdb already exists from the
  // compaction above, so it gives kErrDatabaseExists, and Missing.mdb gives kErrFileNotFound.
  struct Refusal {
    QString from, to;
    int error;
  } refusals[] = {
      {source, target, kErrDatabaseExists},
      {PathOf("Missing.mdb"), PathOf("Other.mdb"), kErrFileNotFound},
  };
  for (const Refusal& r : refusals) EXPECT_EQ(ErrorOf([&] { DBEngine().CompactDatabase(r.from, r.to); }), r.error);
  // A file open anywhere is not compacted.
  Database open = DBEngine().OpenDatabase(source);
  EXPECT_EQ(ErrorOf([&] { DBEngine().CompactDatabase(source, PathOf("Other.mdb")); }), kErrFileInUse);
  // A refused compaction leaves no partial target behind.
  EXPECT_FALSE(QFile::exists(PathOf("Other.mdb")));
  open.Close();

  // A plain copy holds the same, refused in the same cases.
  DBEngine().CopyDatabase(source, PathOf("Copy.mdb"));
  Database plain = DBEngine().OpenDatabase(PathOf("Copy.mdb"));
  EXPECT_EQ(Describe(plain), before);
  plain.Close();
  // The same refusals hold for a plain copy, with the same error for each case.
  for (const Refusal& r : refusals) EXPECT_EQ(ErrorOf([&] { DBEngine().CopyDatabase(r.from, r.to); }), r.error);
  open = DBEngine().OpenDatabase(source);
  EXPECT_EQ(ErrorOf([&] { DBEngine().CopyDatabase(source, PathOf("Other.mdb")); }), kErrFileInUse);
  EXPECT_FALSE(QFile::exists(PathOf("Other.mdb")));
}

TEST_F(SchemaCompactTest, ExclusiveOpensAndFileOperationsWaitForOtherProcesses) {
  NewDatabase().Close();
  const QString path = PathOf("Test.mdb");
  // ready carries one byte from the child once it has the file open; release carries one byte back
  // to tell it to close. Index 0 of each pipe is the read end and index 1 the write end.
  int ready[2], release[2];
  ASSERT_EQ(pipe(ready), 0);
  ASSERT_EQ(pipe(release), 0);
  // The database is closed before forking, so the child opens the file itself and the two
  // processes share no Database object.
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // Another program: opens the file, holds it until told, closes it.
    int status = 0;
    try {
      Database db = DBEngine().OpenDatabase(path);
      char c = 'r';
      if (write(ready[1], &c, 1) != 1) status = 2;
      if (read(release[0], &c, 1) != 1) status = 3;
      db.Close();
    } catch (...) {
      status = 1;
    }
    // _exit ends the child without running the test framework's teardown in the forked copy.
    // Status 1 means the open threw, 2 that the ready write failed and 3 that the release read
    // failed.
    _exit(status);
  }
  char c = 0;
  // This blocks until the child has written, so every check below runs while the child holds the
  // file open.
  ASSERT_EQ(read(ready[0], &c, 1), 1);
  EXPECT_TRUE(IsFileInUse(path));
  EXPECT_EQ(ErrorOf([&] { DBEngine().OpenDatabase(path, true); }), kErrFileInUse);
  // Delete and Copy are refused with permission denied, while Rename gets the path/file access
  // error instead.
  EXPECT_EQ(ErrorOf([&] { CheckFileNotInUse(path, FileOperation::Delete); }), vb::kErrPermissionDenied);
  EXPECT_EQ(ErrorOf([&] { CheckFileNotInUse(path, FileOperation::Copy); }), vb::kErrPermissionDenied);
  EXPECT_EQ(ErrorOf([&] { CheckFileNotInUse(path, FileOperation::Rename); }), vb::kErrPathFileAccess);
  // A shared open goes along with the other program's.
  DBEngine().OpenDatabase(path).Close();
  // Lets the child close and exit; waitpid reaps it, and an exit status of 0 means each of the
  // child's steps succeeded.
  ASSERT_EQ(write(release[1], "x", 1), 1);
  int status = -1;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  // Once the other process has closed the file, it no longer counts as in use and deleting it
  // would pass the check.
  EXPECT_FALSE(IsFileInUse(path));
  EXPECT_EQ(ErrorOf([&] { CheckFileNotInUse(path, FileOperation::Delete); }), 0);
  // Now exclusive: every other open is kept out until it closes.
  Database exclusive = DBEngine().OpenDatabase(path, true);
  // An exclusive open shuts out even a shared open, which is allowed only after the exclusive one
  // closes.
  EXPECT_EQ(ErrorOf([&] { DBEngine().OpenDatabase(path); }), kErrFileInUse);
  exclusive.Close();
  DBEngine().OpenDatabase(path).Close();
  // Closes all four pipe ends in this process; the child's copies went away when it exited.
  for (int fd : {ready[0], ready[1], release[0], release[1]}) close(fd);
}

}  // namespace
}  // namespace dao::test
