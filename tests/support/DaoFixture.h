#pragma once
// Small builders for database tests: a fresh file in a temporary folder and tables made field by
// field through the object model.
#include <QFile>
#include <QString>

#include <sqlite3.h>

#include <initializer_list>
#include <utility>

#include <gtest/gtest.h>

#include "platform/dao/Dao.h"
#include "tests/support/ErrorOf.h"
#include "tests/support/TempFolder.h"

namespace dao::test {

struct FieldSpec {
  const char* name;
  int type;
  int size = 0;
  int attributes = -1;  // -1: as CreateField leaves them
  bool required = false;
  bool allowZeroLength = true;
  const char* defaultValue = nullptr;
};

inline void AddTable(Database& db, const QString& name, std::initializer_list<FieldSpec> fields) {
  TableDef td = db.CreateTableDef(name);
  for (const FieldSpec& f : fields) {
    Field fld = td.CreateField(QString::fromUtf8(f.name), f.type, f.size);
    if (f.attributes >= 0) fld.SetAttributes(f.attributes);
    fld.SetRequired(f.required);
    fld.SetAllowZeroLength(f.allowZeroLength);
    if (f.defaultValue) fld.SetDefaultValue(QString::fromUtf8(f.defaultValue));
    td.Fields().Append(fld);
  }
  db.TableDefs().Append(td);
}

using korimo::test::ErrorOf;

// Another program's change to a file, made by plain SQLite beside the engine.
inline void RunElsewhere(const QString& path, const char* sql) {
  sqlite3* other = nullptr;
  ASSERT_EQ(sqlite3_open_v2(QFile::encodeName(path).constData(), &other, SQLITE_OPEN_READWRITE, nullptr), SQLITE_OK);
  sqlite3_busy_timeout(other, 10000);
  char* error = nullptr;
  const int rc = sqlite3_exec(other, sql, nullptr, nullptr, &error);
  EXPECT_EQ(rc, SQLITE_OK) << (error ? error : "");
  sqlite3_free(error);
  sqlite3_close(other);
}

class DaoTest : public korimo::test::TempFolderTest {
 protected:
  QString PathOf(const QString& file) const { return temp.Path(file); }
  Database NewDatabase(const QString& file = QStringLiteral("Test.mdb")) {
    return DBEngine().CreateDatabase(PathOf(file));
  }
  // A cashbook-like table: AutoNumber key, money, text, dates, Single, Yes/No, memo.
  Database CashbookDatabase() {
    Database db = NewDatabase();
    AddTable(db, QStringLiteral("Transactions"),
             {{"TransactionsID", dbLong, 0, dbFixedField | dbAutoIncrField},
              {"Date", dbDate},
              {"Reference", dbText, 20, -1, false, false},
              {"Amount", dbCurrency, 0, -1, true},
              {"Quantity", dbSingle},
              {"Paid", dbBoolean, 0, -1, false, true, "No"},
              {"Count", dbLong, 0, -1, false, true, "0"},
              {"Memo", dbMemo}});
    return db;
  }
  void AddTransaction(Database& db, const QString& reference, double amount) {
    Recordset rs = db.OpenRecordset(QStringLiteral("Transactions"), dbOpenDynaset);
    rs.AddNew();
    rs["Reference"] = reference;
    rs["Amount"] = amount;
    rs.Update();
    rs.Close();
  }
};

}  // namespace dao::test
