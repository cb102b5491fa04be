// The dump of a small database, exactly; the command line's output and failures.
#include <QFile>
#include <QFileInfo>
#include <QProcess>

#include "tests/support/DaoFixture.h"
#include "tools/dbdump/DbDump.h"

namespace {

using namespace dao;

class DbDumpTest : public dao::test::DaoTest {
 protected:
  QString Build() {
    Database db = NewDatabase(QStringLiteral("Farm.mdb"));
    dao::test::AddTable(db, QStringLiteral("Stock"),
                        {{"ID", dbLong, 0, 17},
                         {"Name", dbText, 20, -1, true, false, "\"none\""},
                         {"Price", dbCurrency},
                         {"Born", dbDate},
                         {"Rate", dbSingle},
                         {"Sold", dbBoolean, 0, -1, false, true, "No"}});
    TableDef td = db.TableDefs(QStringLiteral("Stock"));
    Index pk = td.CreateIndex(QStringLiteral("PrimaryKey"));
    pk.SetFields(QStringLiteral("+ID"));
    pk.SetPrimary(true);
    td.Indexes().Append(pk);
    dao::test::AddTable(db, QStringLiteral("audit"), {{"StockID", dbLong}, {"Note", dbMemo}});
    Relation r = db.CreateRelation(QStringLiteral("StockAudit"), QStringLiteral("Stock"), QStringLiteral("audit"), 4096);
    Field f = r.CreateField(QStringLiteral("ID"));
    f.SetForeignName(QStringLiteral("StockID"));
    r.Fields().Append(f);
    db.Relations().Append(r);
    db.CreateQueryDef(QStringLiteral("qryDear"), QStringLiteral("SELECT *\r\nFROM Stock WHERE Price > 100;"));
    db.Properties().Append(db.CreateProperty(QStringLiteral("DBUpdated"), dbBoolean, true));
    db.Execute(QStringLiteral("INSERT INTO Stock (Name, Price, Born, Rate, Sold) VALUES ('Ewe \"A\"', 85.125, #7/1/2026#, 0.1, True)"),
               dbFailOnError);
    db.Execute(QStringLiteral("INSERT INTO Stock (Name, Price, Born) VALUES ('Ram', -400, #7/1/2026 13:30:00#)"), dbFailOnError);
    db.Execute(QStringLiteral("INSERT INTO audit VALUES (2, 'line one' & Chr(13) & Chr(10) & 'line two')"), dbFailOnError);
    db.Close();
    return PathOf("Farm.mdb");
  }
};

const char* const kExpected =
    "database Farm.mdb\n"
    "table \"audit\" attributes=0\n"
    "  field \"StockID\" type=4 size=4 attributes=1 required=false allowzerolength=true default=null ordinal=0\n"
    "  field \"Note\" type=12 size=0 attributes=2 required=false allowzerolength=true default=null ordinal=1\n"
    "table \"Stock\" attributes=0\n"
    "  field \"ID\" type=4 size=4 attributes=17 required=false allowzerolength=true default=null ordinal=0\n"
    "  field \"Name\" type=10 size=20 attributes=2 required=true allowzerolength=false default=\"\\\"none\\\"\" ordinal=1\n"
    "  field \"Price\" type=5 size=8 attributes=1 required=false allowzerolength=true default=null ordinal=2\n"
    "  field \"Born\" type=8 size=8 attributes=1 required=false allowzerolength=true default=null ordinal=3\n"
    "  field \"Rate\" type=6 size=4 attributes=1 required=false allowzerolength=true default=null ordinal=4\n"
    "  field \"Sold\" type=1 size=1 attributes=1 required=false allowzerolength=true default=\"No\" ordinal=5\n"
    "  index \"PrimaryKey\" fields=\"+ID\" primary=true unique=true ignorenulls=false required=true foreign=false\n"
    "relation \"StockAudit\" table=\"Stock\" foreigntable=\"audit\" attributes=4096 fields=\"ID=StockID\"\n"
    "query \"qryDear\" sql=\"SELECT *\\r\\nFROM Stock WHERE Price > 100;\"\n"
    "property database \"DBUpdated\" type=1 value=true\n";

const char* const kRows =
    "rows \"audit\" 1\n"
    "  (2, \"line one\\r\\nline two\")\n"
    "rows \"Stock\" 2\n"
    "  (1, \"Ewe \\\"A\\\"\", 85.125, #2026-07-01#, 0.1, true)\n"
    "  (2, \"Ram\", -400, #2026-07-01 13:30:00#, null, false)\n";

// The catalogue's text followed by the rows'.
std::string ExpectedWithRows() {
  std::string text(kExpected);
  text += kRows;
  return text;
}

TEST_F(DbDumpTest, CatalogueAndRowsInTheirStableForm) {
  const QString path = Build();
  EXPECT_EQ(dbdump::DumpFile(path).toStdString(), kExpected);
  EXPECT_EQ(dbdump::DumpFile(path, {true}).toStdString(), ExpectedWithRows());
}

TEST_F(DbDumpTest, CommandLine) {
  const QString path = Build();
  QProcess p;
  p.start(QStringLiteral(DBDUMP_EXECUTABLE), {QStringLiteral("--rows"), path});
  ASSERT_TRUE(p.waitForFinished(30000));
  EXPECT_EQ(p.exitCode(), 0);
  EXPECT_EQ(QString::fromUtf8(p.readAllStandardOutput()).toStdString(), ExpectedWithRows());
  p.start(QStringLiteral(DBDUMP_EXECUTABLE), {PathOf("Missing.mdb")});
  ASSERT_TRUE(p.waitForFinished(30000));
  EXPECT_EQ(p.exitCode(), 1);
  EXPECT_TRUE(p.readAllStandardError().contains("3024"));
  p.start(QStringLiteral(DBDUMP_EXECUTABLE), {});
  ASSERT_TRUE(p.waitForFinished(30000));
  EXPECT_EQ(p.exitCode(), 2);
}

// A dump only reads: the file keeps its bytes, no side file stays beside it, and a write through
// a reader is refused.
TEST_F(DbDumpTest, ReadingLeavesTheFileAloneAndNoSideFiles) {
  const QString path = Build();
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  const QByteArray before = file.readAll();
  file.close();
  EXPECT_EQ(dbdump::DumpFile(path, {true}).toStdString(), ExpectedWithRows());
  QProcess p;
  p.start(QStringLiteral(DBDUMP_EXECUTABLE), {path});
  ASSERT_TRUE(p.waitForFinished(30000));
  EXPECT_EQ(p.exitCode(), 0);
  for (const char* side : {"-wal", "-shm", "-journal"}) EXPECT_FALSE(QFileInfo::exists(path + side)) << side;
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  EXPECT_EQ(file.readAll(), before);
  file.close();
  Database reader = DBEngine().OpenDatabase(path, false, true);
  EXPECT_EQ(dao::test::ErrorOf([&] { reader.Execute(QStringLiteral("DELETE FROM audit"), dbFailOnError); }), kErrReadOnly);
  reader.Close();
  for (const char* side : {"-wal", "-shm"}) EXPECT_FALSE(QFileInfo::exists(path + side)) << side;
}

// Days before 30 December 1899 count their time forward from the start of the day (-1.25 is 29 December, 06:00).
TEST(DbDumpDates, PrintedAsTheRuntimeReadsThem) {
  const struct {
    double days;
    const char* text;
  } kCases[] = {
      {0.0, "#1899-12-30#"},
      {-1.25, "#1899-12-29 06:00:00#"},
      {-0.5, "#1899-12-30 12:00:00#"},
      {-2.0, "#1899-12-28#"},
      {46204.5625, "#2026-07-01 13:30:00#"},
      {46204.99999999, "#2026-07-02#"},
  };
  for (const auto& c : kCases)
    EXPECT_EQ(dbdump::FormatValue(vb::Variant(vb::Date{c.days})).toStdString(), c.text) << c.days;
}

}  // namespace
