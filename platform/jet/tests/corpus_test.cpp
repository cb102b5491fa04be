// Every statement the programs send, translated and run on fixtures built from the suite's
// tables; the statements that fail on purpose (a missing table, column or query; a value that
// breaks the text) raise the engine's error.
#include <gtest/gtest.h>

#include <QRegularExpression>

#include <cstdio>
#include <map>

#include "platform/jet/JetSql.h"
#include "tests/support/JetCorpus.h"
#include "platform/vb/Regional.h"
#include "platform/vb/VbError.h"

namespace dao::jet::test {
namespace {

class JetCorpus : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    schema_ = new std::vector<SchemaField>(LoadSchema());
    corpus_ = new std::vector<CorpusEntry>(LoadCorpus());
  }
  static void TearDownTestSuite() {
    delete schema_;
    delete corpus_;
  }

  TestDb& Fixture(const QString& file) {
    auto& slot = fixtures_[file];
    if (!slot) slot = BuildFixture(*schema_, file);
    return *slot;
  }

  static bool FailOnError(const CorpusEntry& e) {
    return e.features.contains(QStringLiteral("dbFailOnError")) && !e.features.contains(QStringLiteral("Execute without options"));
  }

  // Runs one statement as the object model would: a select is read to the end, a make-table
  // creates its table, DROP TABLE drops it (and the structure pass that follows in the programs
  // puts the described table back), an action runs; a criteria text is applied to the rows of
  // the first table whose columns it names.
  void RunEntry(TestDb& db, const QString& file, const CorpusEntry& e) {
    if (e.kind.startsWith(QStringLiteral("criteria"))) return RunCriteria(db, e);
    // the structure pass parks a field it rebuilds as <field>_x and copies it back
    if (e.features.contains(QStringLiteral("parked column")) && file == u"Wage32" && !db.Catalog().FindTable(QStringLiteral("Wages"))->fields.back().name.endsWith(QStringLiteral("_x"))) {
      db.Exec(QStringLiteral("ALTER TABLE Wages ADD COLUMN PAYE_x REAL"));
      CatalogTable t = *db.Catalog().FindTable(QStringLiteral("Wages"));
      t.fields.push_back({QStringLiteral("PAYE_x"), dbCurrency, 8, 0});
      db.Catalog().Put(t);
    }
    TranslateOptions opt;
    opt.failOnError = FailOnError(e);
    opt.connection = db.Handle();
    const Translation tr = Translate(e.sql, db.Catalog(), opt);
    switch (tr.kind) {
      case StatementKind::Select:
        db.RunSql(tr);
        break;
      case StatementKind::SelectInto: {
        QStringList cols;
        std::vector<CatalogField> fields;
        for (const OutputColumn& c : tr.columns) {
          cols << Q(c.name) + u' ' + DeclaredType(c.type);
          fields.push_back({c.name, c.type, c.size, 0});
        }
        db.Exec(QStringLiteral("DROP TABLE IF EXISTS ") + Q(tr.intoTable));
        db.Exec(QStringLiteral("CREATE TABLE ") + Q(tr.intoTable) + u'(' + cols.join(u',') + u')');
        db.Exec(QStringLiteral("INSERT INTO ") + Q(tr.intoTable) + u' ' + tr.sql);
        CatalogTable t;
        t.name = tr.intoTable;
        t.fields = fields;
        db.Catalog().Put(t);
        break;
      }
      case StatementKind::DropTable: {
        db.Exec(tr.sql);
        db.Catalog().Remove(tr.targetTable);
        bool described = false;
        for (const SchemaField& s : *schema_)
          if (s.file == file && s.table == tr.targetTable) described = true;
        if (described) CreateTableFromSchema(db, *schema_, file, tr.targetTable, {}, 0);
        break;
      }
      default:
        db.RunSql(tr);
        break;
    }
  }

  void RunCriteria(TestDb& db, const CorpusEntry& e) {
    QString lastError;
    for (const QString& table : TablesOf(db)) {
      const Translation tr = Translate(QStringLiteral("SELECT * FROM [") + table + u']', db.Catalog());
      CriteriaTranslation ct;
      try {
        ct = TranslateCriteria(e.sql, tr.columns);
      } catch (const vb::VbError& err) {
        if (err.Number() != 3070) throw;  // not a field of this table: try the next
        lastError = err.Description();
        continue;
      }
      sqlite3_stmt* rows = nullptr;
      sqlite3_stmt* test = nullptr;
      if (sqlite3_prepare_v2(db.Handle(), tr.sql.toUtf8().constData(), -1, &rows, nullptr) != SQLITE_OK ||
          sqlite3_prepare_v2(db.Handle(), (QStringLiteral("SELECT ") + ct.sqlExpr).toUtf8().constData(), -1, &test, nullptr) != SQLITE_OK) {
        const std::string msg = sqlite3_errmsg(db.Handle());
        sqlite3_finalize(rows);
        sqlite3_finalize(test);
        throw std::runtime_error(msg + " in: " + ct.sqlExpr.toStdString());
      }
      while (sqlite3_step(rows) == SQLITE_ROW) {
        sqlite3_reset(test);
        for (size_t k = 0; k < ct.columnRefs.size(); ++k)
          sqlite3_bind_value(test, static_cast<int>(k + 1), sqlite3_column_value(rows, ct.columnRefs[k]));
        if (sqlite3_step(test) == SQLITE_ERROR) {
          const std::string msg = sqlite3_errmsg(db.Handle());
          sqlite3_finalize(rows);
          sqlite3_finalize(test);
          throw std::runtime_error(msg);
        }
      }
      sqlite3_finalize(rows);
      sqlite3_finalize(test);
      return;
    }
    throw std::runtime_error("no table takes the criteria: " + lastError.toStdString());
  }

  static QStringList TablesOf(TestDb& db) {
    QStringList out;
    sqlite3_stmt* stmt = nullptr;
    sqlite3_prepare_v2(db.Handle(), "SELECT name FROM sqlite_master WHERE type='table' AND name NOT LIKE 'sqlite%' ORDER BY rowid", -1,
                       &stmt, nullptr);
    while (sqlite3_step(stmt) == SQLITE_ROW) out << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0)));
    sqlite3_finalize(stmt);
    return out;
  }

  // Runs the entry on each file it names until one holds its tables.
  QString RunOnFiles(const CorpusEntry& e) {
    const QStringList files = FixtureFiles(e.database);
    if (files.isEmpty()) return QStringLiteral("no fixture for ") + e.database;
    QString error;
    for (const QString& file : files) {
      try {
        RunEntry(Fixture(file), file, e);
        return QString();
      } catch (const vb::VbError& err) {
        error = QStringLiteral("%1 %2").arg(err.Number()).arg(err.Description());
        if (err.Number() != 3078) break;
      } catch (const std::exception& err) {
        error = QString::fromStdString(err.what());
        break;
      }
    }
    return error;
  }

  static std::vector<SchemaField>* schema_;
  static std::vector<CorpusEntry>* corpus_;
  std::map<QString, std::unique_ptr<TestDb>> fixtures_;
  vb::ScopedRegional nz_{QStringLiteral("en_NZ")};
};

std::vector<SchemaField>* JetCorpus::schema_ = nullptr;
std::vector<CorpusEntry>* JetCorpus::corpus_ = nullptr;

// The statements that fail on purpose, each with what breaks it and the error it must raise.
struct Breaking {
  const char* id;
  const char* file;
  FixtureCut cut;       // what the file lacks
  const char* from;     // or: the text written another way
  const char* to;
  int error;
};

const Breaking kBreaking[] = {
    {"Q163", "Farm32", {QString(), QString(), QStringLiteral("qry cb collect Changed AccCodes")}, nullptr, nullptr, 3078},
    {"Q335", "Farm32", {QStringLiteral("TaxTypes"), QString(), QString()}, nullptr, nullptr, 3078},
    {"Q349", "Diary", {QStringLiteral("Item"), QStringLiteral("Country"), QString()}, nullptr, nullptr, 3061},
    {"Q371", "FarmTemplate", {QStringLiteral("LanguageTables"), QStringLiteral("SystemTable"), QString()}, nullptr, nullptr, 3061},
    // a number written with the region's decimal comma
    {"Q342", "Diary", {}, "4.24", "4,24", 3075},
    {"Q358", "Diary", {}, "4.24", "4,24", 3075},
    {"Q252", "Farm32", {}, "12.5", "12,5", 3144},
    // a table name with a blank inserted without brackets
    {"Q347", "Diary", {}, "FertiliserMaster", "Fertiliser Master", 3078},
    // a quote inside a value inserted unescaped
    {"Q134", "Wage32", {}, "Opted In Voluntarily", "Opted \"In\" Voluntarily", 3075},
    {"Q192", "Farm32", {}, "'Ewes'", "'Ewe's'", 3075},
    {"Q351", "Diary", {}, "'Urea 46%'", "'Farmer's Urea'", 3075},
};

TEST_F(JetCorpus, EveryStatementTranslatesAndRuns) {
  ASSERT_EQ(corpus_->size(), 374u);
  int passed = 0;
  QStringList failures;
  for (const CorpusEntry& e : *corpus_) {
    const QString error = RunOnFiles(e);
    if (error.isEmpty()) ++passed;
    else failures << e.id + QStringLiteral(": ") + error + QStringLiteral("\n    ") + e.sql;
  }

  int expected = 0;
  for (const Breaking& b : kBreaking) {
    const CorpusEntry* entry = nullptr;
    for (const CorpusEntry& e : *corpus_)
      if (e.id == QLatin1String(b.id)) entry = &e;
    ASSERT_NE(entry, nullptr) << b.id;
    CorpusEntry e = *entry;
    if (b.from) {
      ASSERT_TRUE(e.sql.contains(QString::fromUtf8(b.from))) << b.id;
      e.sql.replace(QString::fromUtf8(b.from), QString::fromUtf8(b.to));
    }
    auto db = BuildFixture(*schema_, QString::fromLatin1(b.file), b.cut);
    int got = 0;
    try {
      RunEntry(*db, QString::fromLatin1(b.file), e);
    } catch (const vb::VbError& err) {
      got = err.Number();
    } catch (const std::exception& err) {
      ADD_FAILURE() << b.id << ": " << err.what();
    }
    EXPECT_EQ(got, b.error) << b.id << ": " << e.sql.toStdString();
    if (got == b.error) ++expected;
  }

  // every entry that names an error of its own has its breaking case above
  static const QRegularExpression kNamedError(QStringLiteral("(?<!after )error (3\\d\\d\\d)"));
  for (const CorpusEntry& e : *corpus_) {
    const auto m = kNamedError.match(e.features);
    if (!m.hasMatch()) continue;
    bool covered = false;
    for (const Breaking& b : kBreaking)
      if (e.id == QLatin1String(b.id) && b.error == m.captured(1).toInt()) covered = true;
    EXPECT_TRUE(covered) << e.id.toStdString() << " names error " << m.captured(1).toStdString() << " but has no breaking case";
  }

  std::printf("%d statements: %d passed, %d expected failures\n", static_cast<int>(corpus_->size()), passed, expected);
  for (const QString& f : failures) ADD_FAILURE() << f.toStdString();
  EXPECT_EQ(passed, static_cast<int>(corpus_->size()));
}

// Entries whose text carries a feature the engine handled in a way of its own, checked by rows.
TEST_F(JetCorpus, SelectedEntriesReturnTheExpectedRows) {
  TestDb& wage = Fixture(QStringLiteral("Wage32"));
  wage.Exec(QStringLiteral("UPDATE PaymentNames SET Calculation = 1.5 WHERE PaymentNameID = 1"));
  wage.Exec(QStringLiteral("UPDATE PaymentNames SET Calculation = 0 WHERE PaymentNameID = 2"));
  wage.Exec(QStringLiteral("UPDATE DeductNames SET TaxName = 'KiwiSaver' WHERE DeductNameID = 2"));
  auto rows = [&](const char* id) {
    for (const CorpusEntry& e : *corpus_)
      if (e.id == QLatin1String(id)) return Fixture(FixtureFiles(e.database).first()).Run(e.sql).toStdString();
    return std::string("missing");
  };
  // IIf with & of a Single: " (x1.5)"
  EXPECT_EQ(rows("Q64"), "1,Ewes (x1.5)|2,Text 2|3,Text 3 (x3.5)");
  // "kiwisaver" = "KiwiSaver"
  EXPECT_EQ(rows("Q129"), "2,Text 2,2.5,2.5,2.5,2.5,KiwiSaver,2,2");
  // a boolean comparison as a column, compared with True
  wage.Exec(QStringLiteral("UPDATE Wages SET TaxCreditKiwiSaver = 9 WHERE WageID = 2"));
  EXPECT_EQ(rows("Q293"), "9,2.5,-1");
}

}  // namespace
}  // namespace dao::jet::test
