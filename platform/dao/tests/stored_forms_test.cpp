// How money and text are kept in the file: Currency as ten-thousandths, text indexes in the order
// of the regional text compare; files written before (money as REAL decimals, indexes by
// SQLite's ASCII NOCASE) are converted when opened, and read right when they cannot be.
#include <sqlite3.h>

#include "tests/support/DaoFixture.h"
#include "platform/vb/Conversions.h"

namespace dao::test {
namespace {

// Both helpers reach the file through the SQLite C API on their own connection, closed each time,
// and the tests close their Database before calling them.
class StoredForms : public DaoTest {
 protected:
  // Runs plain SQLite statements on the file, as another tool would.
  void Sqlite(const QString& sql) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(PathOf(QStringLiteral("Test.mdb")).toUtf8().constData(), &db), SQLITE_OK);
    char* err = nullptr;
    // sqlite3_exec runs each statement of a semicolon-separated script in turn, and a failure is
    // reported with SQLite's message and the script.
    const int rc = sqlite3_exec(db, sql.toUtf8().constData(), nullptr, nullptr, &err);
    EXPECT_EQ(rc, SQLITE_OK) << (err ? err : "") << " in " << sql.toStdString();
    // sqlite3_free accepts the null pointer that is left when there was no error.
    sqlite3_free(err);
    sqlite3_close(db);
  }
  // Gives the first column of the first row as text, or an empty QString when there is no row;
  // errors are not checked.
  QString SqliteValue(const QString& sql) {
    sqlite3* db = nullptr;
    sqlite3_open(PathOf(QStringLiteral("Test.mdb")).toUtf8().constData(), &db);
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db, sql.toUtf8().constData(), -1, &st, nullptr);
    QString out;
    if (sqlite3_step(st) == SQLITE_ROW) out = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
    sqlite3_finalize(st);
    sqlite3_close(db);
    return out;
  }

  // A table of ten dimes and a name index, written today, then turned into the older form.
  void MakeOldFile() {
    Database db = NewDatabase();
    AddTable(db, QStringLiteral("Pays"), {{"Amount", dbCurrency}, {"Name", dbText, 50}});
    Recordset rs = db.OpenRecordset(QStringLiteral("Pays"), dbOpenDynaset);
    // Mixed case, macrons and accents make an ASCII-only case fold order these differently from
    // the regional compare.
    const char* names[] = {"Zebra", "Ōtāhuhu", "apple", "Māori", "Mata", "Tūhoe", "b", "é", "E", "z"};
    for (const char* name : names) {
      rs.AddNew();
      // A raw 1000 in ten-thousandths is 0.1, so the ten amounts total 1.
      rs["Amount"] = vb::Variant(vb::Currency::FromRaw(1000));
      rs["Name"] = QString::fromUtf8(name);
      rs.Update();
    }
    rs.Close();
    db.Close();
    // Rebuilds Pays in the older form: Amount as REAL decimals (raw divided by 10000.0), Name
    // under NOCASE with an index on it, and the TextOrder row removed; a converted file has that
    // row set to 1.
    Sqlite(QStringLiteral(
        "ALTER TABLE Pays RENAME TO PaysNew;"
        "CREATE TABLE Pays (\"Amount\" CURRENCY REAL, \"Name\" TEXT COLLATE NOCASE);"
        "INSERT INTO Pays SELECT Amount / 10000.0, Name FROM PaysNew;"
        "DROP TABLE PaysNew;"
        "CREATE INDEX \"Pays.ByName\" ON Pays (Name);"
        "DELETE FROM MSysCatalogVersion WHERE Name = 'TextOrder';"));
  }

  // Joins the first column of every row with '|', so a whole result compares as one string.
  static QString Column(Database& db, const QString& sql) {
    Recordset rs = db.OpenRecordset(sql, dbOpenSnapshot);
    QStringList out;
    while (!rs.EOF_()) {
      out << vb::CStr(rs.Fields(0).Value());
      rs.MoveNext();
    }
    return out.join(u'|');
  }
};

TEST_F(StoredForms, MoneyIsKeptInTenThousandths) {
  Database db = NewDatabase();
  AddTable(db, QStringLiteral("Pays"), {{"Amount", dbCurrency}});
  Recordset rs = db.OpenRecordset(QStringLiteral("Pays"), dbOpenDynaset);
  rs.AddNew();
  // Uses the largest 64-bit raw value, to show that no digit is lost going in or coming out.
  rs["Amount"] = vb::Variant(vb::Currency::FromRaw(9223372036854775807LL));
  rs.Update();
  rs.Close();
  EXPECT_EQ(vb::CStr(db.OpenRecordset(QStringLiteral("SELECT Amount FROM Pays"), dbOpenSnapshot).Fields(0).Value()),
            QStringLiteral("922337203685477.5807"));
  db.Close();
  // what another tool sees: the declared type says how to read it
  EXPECT_EQ(SqliteValue(QStringLiteral("SELECT type FROM pragma_table_info('Pays') WHERE name = 'Amount'")),
            QStringLiteral("CURRENCY_X10000 INTEGER"));
  // The value is stored as the exact raw integer, and the declared type says how to scale it.
  EXPECT_EQ(SqliteValue(QStringLiteral("SELECT Amount FROM Pays")), QStringLiteral("9223372036854775807"));
}

TEST_F(StoredForms, AnOlderFileIsConvertedWhenOpened) {
  MakeOldFile();
  {
    Database db = DBEngine().OpenDatabase(PathOf(QStringLiteral("Test.mdb")));
    // HAVING makes the count appear only when the ten converted amounts sum to exactly 1.
    EXPECT_EQ(Column(db, QStringLiteral("SELECT Count(*) FROM Pays HAVING Sum(Amount) = 1")), QStringLiteral("10"));
    EXPECT_EQ(Column(db, QStringLiteral("SELECT Amount FROM Pays WHERE Name = 'apple'")), QStringLiteral("0.1"));
    // the name index, written by SQLite's ASCII NOCASE, now follows the regional order
    EXPECT_EQ(Column(db, QStringLiteral("SELECT Name FROM Pays WHERE Name >= 'M' ORDER BY Name")),
              QStringLiteral("Māori|Mata|Ōtāhuhu|Tūhoe|z|Zebra"));
    db.Close();
  }
  // This is checked after Close, so the conversion was written to the file and not only applied
  // while it was open.
  EXPECT_EQ(SqliteValue(QStringLiteral("SELECT type FROM pragma_table_info('Pays') WHERE name = 'Amount'")),
            QStringLiteral("CURRENCY_X10000 INTEGER"));
  EXPECT_EQ(SqliteValue(QStringLiteral("SELECT Sum(Amount) FROM Pays")), QStringLiteral("10000"));
  EXPECT_EQ(SqliteValue(QStringLiteral("SELECT Value FROM MSysCatalogVersion WHERE Name = 'TextOrder'")), QStringLiteral("1"));
}

TEST_F(StoredForms, AnOlderFileOpenedReadOnlyIsReadInItsForm) {
  MakeOldFile();
  Database db = DBEngine().OpenDatabase(PathOf(QStringLiteral("Test.mdb")), false, true);
  // Read in their old REAL form, the amounts still total 1, and each one compares equal to 0.1.
  EXPECT_EQ(Column(db, QStringLiteral("SELECT Sum(Amount) FROM Pays")), QStringLiteral("1"));
  EXPECT_EQ(Column(db, QStringLiteral("SELECT Count(*) FROM Pays WHERE Amount = 0.1")), QStringLiteral("10"));
  Recordset rs = db.OpenRecordset(QStringLiteral("Pays"), dbOpenSnapshot);
  EXPECT_EQ(vb::CStr(rs.Fields(0).Value()), QStringLiteral("0.1"));
  db.Close();
  // The declared type is unchanged, so opening read-only converted nothing.
  EXPECT_EQ(SqliteValue(QStringLiteral("SELECT type FROM pragma_table_info('Pays') WHERE name = 'Amount'")),
            QStringLiteral("CURRENCY REAL"));
}

TEST_F(StoredForms, AUniqueTextIndexIgnoresCaseBeyondAscii) {
  Database db = NewDatabase();
  AddTable(db, QStringLiteral("Places"), {{"Name", dbText, 50}});
  TableDef td = db.TableDefs(QStringLiteral("Places"));
  Index ix = td.CreateIndex(QStringLiteral("ByName"));
  ix.SetUnique(true);
  ix.Fields().Append(ix.CreateField(QStringLiteral("Name")));
  td.Indexes().Append(ix);
  db.Execute(QStringLiteral("INSERT INTO Places (Name) VALUES ('Tūhoe')"), dbFailOnError);
  // The unique index ignores case beyond ASCII, so upper-case Ū collides with ū.
  EXPECT_EQ(ErrorOf([&] { db.Execute(QStringLiteral("INSERT INTO Places (Name) VALUES ('TŪHOE')"), dbFailOnError); }), 3022);
  db.Execute(QStringLiteral("INSERT INTO Places (Name) VALUES ('Tuhoe')"), dbFailOnError);  // another word
  // Equality ignores the case of ū but not its macron, so only Tūhoe matches and Tuhoe does not.
  EXPECT_EQ(Column(db, QStringLiteral("SELECT Count(*) FROM Places WHERE Name = 'tūhoe'")), QStringLiteral("1"));
}

}  // namespace
}  // namespace dao::test
