#pragma once
// A small SQLite database with the dialect's functions and a catalogue of its own, for the
// dialect tests: tables created with the storage conventions, statements translated and run,
// rows rendered as text ("a,b|c,d").
#include <QString>
#include <QStringList>

#include <sqlite3.h>

#include <map>
#include <stdexcept>
#include <vector>

#include "platform/jet/JetSql.h"

namespace dao::jet::test {

// A table of statements and what each must give: its rows ("a,b|c,d"), or its error.
struct RowCase {
  const char* what;
  const char* sql;
  const char* rows;
};
struct ErrorCase {
  const char* what;
  const char* sql;
  int number;
  const char* text;  // the whole message, or nullptr (or empty) to check the number only
};

class TestCatalog : public CatalogView {
 public:
  const CatalogTable* FindTable(const QString& name) const override {
    auto it = tables_.find(name.toLower());
    return it == tables_.end() ? nullptr : &it->second;
  }
  quint64 Version() const override { return version_; }
  void Put(const CatalogTable& t) {
    tables_[t.name.toLower()] = t;
    ++version_;
  }
  void Remove(const QString& name) {
    tables_.erase(name.toLower());
    ++version_;
  }

 private:
  std::map<QString, CatalogTable> tables_;
  quint64 version_ = 1;
};

inline QString Q(const QString& name) { return QStringLiteral("\"") + QString(name).replace(u'"', QStringLiteral("\"\"")) + u'"'; }

inline QString DeclaredType(int type) {
  switch (type) {
    case dbText:
    case dbMemo: return QStringLiteral("TEXT COLLATE NOCASE");
    case dbBoolean:
    case dbByte:
    case dbInteger:
    case dbLong: return QStringLiteral("INTEGER");
    case dbSingle:
    case dbDouble:
    case dbDate: return QStringLiteral("REAL");
    default: return QStringLiteral("BLOB");
  }
}

class TestDb {
 public:
  TestDb() {
    if (sqlite3_open(":memory:", &db_) != SQLITE_OK) throw std::runtime_error("open");
    RegisterFunctions(db_);
  }
  ~TestDb() { sqlite3_close(db_); }
  TestDb(const TestDb&) = delete;
  TestDb& operator=(const TestDb&) = delete;

  sqlite3* Handle() const { return db_; }
  TestCatalog& Catalog() { return catalog_; }

  // Money columns of tables made from now on: ten-thousandths as the layer stores them, or
  // (the default, for fixtures that write amounts as SQL decimals) the REAL decimal form of a
  // file not yet converted.
  bool scaledMoney = false;

  // Fields as {name, type, size}; an AutoNumber is {name, dbLong, 0, dbAutoIncrField}.
  void CreateTable(const QString& name, std::vector<CatalogField> fields) {
    CatalogTable t;
    t.name = name;
    QStringList cols;
    for (CatalogField& f : fields) {
      f.realMoney = f.type == dbCurrency && !scaledMoney;
      if (f.attributes & dbAutoIncrField) cols << Q(f.name) + QStringLiteral(" INTEGER PRIMARY KEY AUTOINCREMENT");
      else if (f.type == dbCurrency) cols << Q(f.name) + (scaledMoney ? QStringLiteral(" INTEGER") : QStringLiteral(" REAL"));
      else cols << Q(f.name) + u' ' + DeclaredType(f.type);
    }
    t.fields = fields;
    Exec(QStringLiteral("CREATE TABLE ") + Q(name) + u'(' + cols.join(u',') + u')');
    catalog_.Put(t);
  }

  void CreateQuery(const QString& name, const QString& sql) {
    CatalogTable t;
    t.name = name;
    t.isQuery = true;
    t.querySql = sql;
    catalog_.Put(t);
  }

  void Exec(const QString& sql) {
    char* err = nullptr;
    if (sqlite3_exec(db_, sql.toUtf8().constData(), nullptr, nullptr, &err) != SQLITE_OK) {
      const std::string msg = std::string(err ? err : "?") + " in: " + sql.toStdString();
      sqlite3_free(err);
      throw std::runtime_error(msg);
    }
  }

  // Runs translated SQL; returns the visible columns of each row, or the number of changed rows
  // for an action ("changes=N").
  QString RunSql(const Translation& tr, const std::vector<QString>& binds = {}) {
    sqlite3_stmt* stmt = nullptr;
    const QByteArray utf8 = tr.sql.toUtf8();
    if (sqlite3_prepare_v2(db_, utf8.constData(), -1, &stmt, nullptr) != SQLITE_OK)
      throw std::runtime_error(std::string(sqlite3_errmsg(db_)) + " in: " + tr.sql.toStdString());
    for (size_t i = 0; i < binds.size(); ++i) {
      const QByteArray b = binds[i].toUtf8();
      sqlite3_bind_text(stmt, static_cast<int>(i + 1), b.constData(), static_cast<int>(b.size()), SQLITE_TRANSIENT);
    }
    BindStatementLiterals(stmt, tr.literals);
    const bool isSelect = tr.kind == StatementKind::Select || tr.kind == StatementKind::SelectInto;
    const int visible = isSelect ? static_cast<int>(tr.columns.size()) : 0;
    QStringList rows;
    int rc;
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
      QStringList cells;
      for (int c = 0; c < visible; ++c)
        cells << (tr.columns[c].type == dbCurrency ? MoneyCell(stmt, c) : Cell(stmt, c));
      rows << cells.join(u',');
    }
    if (rc != SQLITE_DONE) {
      const std::string msg = sqlite3_errmsg(db_);
      sqlite3_finalize(stmt);
      throw std::runtime_error(msg + " in: " + tr.sql.toStdString());
    }
    sqlite3_finalize(stmt);
    if (!isSelect) return QStringLiteral("changes=%1").arg(sqlite3_changes(db_));
    return rows.join(u'|');
  }

  QString Run(const QString& jetSql, const TranslateOptions& options = {}) {
    return RunSql(Translate(jetSql, catalog_, options));
  }

  // Raw rows of a plain SQLite query (to look at what an action did).
  QString Raw(const QString& sql) {
    Translation tr;
    tr.kind = StatementKind::Select;
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(db_, sql.toUtf8().constData(), -1, &stmt, nullptr) != SQLITE_OK)
      throw std::runtime_error(sqlite3_errmsg(db_));
    tr.columns.resize(static_cast<size_t>(sqlite3_column_count(stmt)));
    sqlite3_finalize(stmt);
    tr.sql = sql;
    return RunSql(tr);
  }

  // A Currency column's value (ten-thousandths) as its exact decimal: 150.5, -0.0001.
  static QString MoneyCell(sqlite3_stmt* stmt, int c) {
    const int storage = sqlite3_column_type(stmt, c);
    if (storage == SQLITE_NULL) return QStringLiteral("Null");
    if (storage != SQLITE_INTEGER) return Cell(stmt, c) + QStringLiteral("(not ten-thousandths)");
    const qint64 raw = sqlite3_column_int64(stmt, c);
    const quint64 magnitude = raw < 0 ? 0 - static_cast<quint64>(raw) : static_cast<quint64>(raw);
    QString text = QString::number(magnitude / 10000);
    QString fraction = QStringLiteral("%1").arg(magnitude % 10000, 4, 10, QLatin1Char('0'));
    while (fraction.endsWith(u'0')) fraction.chop(1);
    if (!fraction.isEmpty()) text += u'.' + fraction;
    return raw < 0 ? u'-' + text : text;
  }

  static QString Cell(sqlite3_stmt* stmt, int c) {
    switch (sqlite3_column_type(stmt, c)) {
      case SQLITE_NULL: return QStringLiteral("Null");
      case SQLITE_INTEGER: return QString::number(sqlite3_column_int64(stmt, c));
      case SQLITE_FLOAT: return QString::number(sqlite3_column_double(stmt, c), 'g', 15);
      default: return QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(stmt, c)));
    }
  }

 private:
  sqlite3* db_ = nullptr;
  TestCatalog catalog_;
};

}  // namespace dao::jet::test
