#pragma once
// The statements the programs send (platform/jet/tests/data/jet-sql-corpus.md) and the tables of
// the suite's files (dictionary-schema.txt beside it), read for the corpus test and the benchmark: each
// file becomes a SQLite fixture with every table, a few rows in each, and its stored queries.
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <stdexcept>
#include <vector>

#include "tests/support/JetTestDb.h"

namespace dao::jet::test {

// The folder is given by the build, so the path does not depend on how the compiler was called.
inline QString DataPath(const QString& name) {
  return QStringLiteral(KORIMO_JET_TEST_DATA_DIR "/") + name;
}

inline QString ReadData(const QString& name) {
  QFile f(DataPath(name));
  if (!f.open(QIODevice::ReadOnly)) throw std::runtime_error("cannot read " + name.toStdString());
  return QString::fromUtf8(f.readAll());
}

struct CorpusEntry {
  QString id;        // "Q12"
  QString database;  // as the entry names it
  QString kind;      // select, action (Execute), criteria (FindFirst), ...
  QString features;
  QString sql;       // exactly as sent, blanks included
};

inline std::vector<CorpusEntry> LoadCorpus() {
  std::vector<CorpusEntry> out;
  const QStringList lines = ReadData(QStringLiteral("jet-sql-corpus.md")).split(u'\n');
  CorpusEntry cur;
  bool inCode = false;
  QStringList code;
  for (const QString& raw : lines) {
    const QString line = raw.endsWith(u'\r') ? raw.chopped(1) : raw;
    if (inCode) {
      if (line.startsWith(QStringLiteral("```"))) {
        inCode = false;
        cur.sql = code.join(u'\n');
        out.push_back(cur);
        cur = CorpusEntry();
      } else {
        code << line;
      }
      continue;
    }
    if (line.startsWith(QStringLiteral("### Q"))) {
      cur = CorpusEntry();
      cur.id = line.mid(4).trimmed();
    } else if (line.startsWith(QStringLiteral("- database: "))) {
      cur.database = line.mid(12);
    } else if (line.startsWith(QStringLiteral("- kind: "))) {
      cur.kind = line.mid(8);
    } else if (line.startsWith(QStringLiteral("- features: "))) {
      cur.features = line.mid(12);
    } else if (line.startsWith(QStringLiteral("```sql")) && !cur.id.isEmpty()) {
      inCode = true;
      code.clear();
    }
  }
  return out;
}

struct SchemaField {
  QString file, table, field, type;
  int size = 0;
};

inline std::vector<SchemaField> LoadSchema() {
  std::vector<SchemaField> out;
  for (const QString& line : ReadData(QStringLiteral("dictionary-schema.txt")).split(u'\n')) {
    if (line.startsWith(u'#') || line.trimmed().isEmpty()) continue;
    const QStringList c = line.split(u'\t');
    if (c.size() != 5) throw std::runtime_error("bad schema line: " + line.toStdString());
    out.push_back({c[0], c[1], c[2], c[3], c[4].toInt()});
  }
  return out;
}

inline CatalogField FieldOf(const SchemaField& s) {
  static const std::pair<const char*, int> kTypes[] = {
      {"AutoNumber", dbLong}, {"Long", dbLong},     {"Integer", dbInteger}, {"Byte", dbByte},
      {"YesNo", dbBoolean},   {"Currency", dbCurrency}, {"Single", dbSingle}, {"Double", dbDouble},
      {"Date", dbDate},       {"Text", dbText},     {"Memo", dbMemo},       {"LongBinary", dbLongBinary},
      {"GUID", dbGUID}};
  CatalogField f;
  f.name = s.field;
  f.size = s.size;
  for (const auto& [name, type] : kTypes)
    if (s.type == QLatin1String(name)) f.type = type;
  if (s.type == QLatin1String("AutoNumber")) f.attributes = dbAutoIncrField | dbFixedField;
  return f;
}

// The fixture files a corpus entry's "database" names, in the order named.
inline QStringList FixtureFiles(const QString& database) {
  struct Key {
    const char* word;
    const char* file;
  };
  static const Key kKeys[] = {{"FarmTemplate", "FarmTemplate"}, {"CashbookTemplate", "FarmTemplate"}, {"KRDB", "KRDB"},
                              {"WageTemplate", "Wage32"},       {"Wage32", "Wage32"},             {"Farm32", "Farm32"},
                              {"Cashbook.mdb", "Farm32"},       {"Diary", "Diary"},                {"Map.mdb", "Map"},
                              {"Modules", "Modules"},           {"Internet", "Internet"},          {"Export", "Export"},
                              {"Wizards", "Wizards"}};
  std::vector<std::pair<int, QString>> found;
  for (const Key& k : kKeys) {
    const int at = static_cast<int>(database.indexOf(QLatin1String(k.word)));
    if (at < 0) continue;
    bool dup = false;
    for (auto& f : found)
      if (f.second == QLatin1String(k.file)) dup = true;
    if (!dup) found.emplace_back(at, QString::fromLatin1(k.file));
  }
  std::sort(found.begin(), found.end());
  QStringList out;
  for (auto& f : found) out << f.second;
  return out;
}

// What a variant fixture leaves out.
struct FixtureCut {
  QString table;  // the whole table, or
  QString field;  // one field of it
  QString query;  // a stored query
};

// Stored queries of the files (the shipped ones; their SQL is the files' own, these stand in).
inline std::vector<std::pair<QString, QString>> StoredQueries(const QString& file) {
  if (file == u"Farm32" || file == u"FarmTemplate")
    return {{QStringLiteral("qry cb collect Changed AccCodes"),
             QStringLiteral("UPDATE DISTINCTROW [Account Codes] INNER JOIN [Secondary Codes] ON [Account Codes].[Account Code] = "
                            "[Secondary Codes].[Main Code ID] SET [Secondary Codes].AccountantsCode = [Account Codes].[Accountants Code] "
                            "WHERE [Secondary Codes].[Secondary Codes ID] = [Main Code ID]*100;")},
            {QStringLiteral("qry_UpdateAccountantsCode"),
             QStringLiteral("UPDATE [Secondary Codes] SET AccountantsCode = Null WHERE AccountantsCode = '';")},
            {QStringLiteral("qry_SpanishLanguage"),
             QStringLiteral("UPDATE [Account Codes] SET [Account Name] = [SpanishAccountName] WHERE [SpanishAccountName] Is Not Null;")}};
  if (file == u"Diary")
    return {{QStringLiteral("qry_MetricFieldDef"),
             QStringLiteral("UPDATE [Field Definition] SET [Field Caption] = [MetricFieldCaption], Unit = [MetricFieldUnits], "
                            "Equation = [MetricFieldEquation];")},
            {QStringLiteral("qry_ImperialFieldDef"),
             QStringLiteral("UPDATE [Field Definition] SET [Field Caption] = [ImperialFieldCaption], Unit = [ImperialFieldUnits], "
                            "Equation = [ImperialFieldEquation];")}};
  return {};
}

// A file's tables with three rows each: numbers 1..3, texts "Ewes", "Text 2", ..., Yes/No
// alternating, dates from 1 April 2009.
inline void CreateTableFromSchema(TestDb& db, const std::vector<SchemaField>& schema, const QString& file,
                                  const QString& table, const FixtureCut& cut = {}, int rowCount = 3) {
  std::vector<CatalogField> fields;
  std::vector<SchemaField> rows;
  for (const SchemaField& s : schema) {
    if (s.file != file || s.table != table) continue;
    if (!cut.field.isEmpty() && s.table.compare(cut.table, Qt::CaseInsensitive) == 0 &&
        s.field.compare(cut.field, Qt::CaseInsensitive) == 0)
      continue;
    fields.push_back(FieldOf(s));
    rows.push_back(s);
  }
  db.CreateTable(table, fields);
  for (int k = 1; k <= rowCount; ++k) {
    QStringList names, values;
    for (const SchemaField& s : rows) {
      if (s.type == u"AutoNumber") continue;
      QString v;
      if (s.type == u"Long" || s.type == u"Integer" || s.type == u"Byte") v = QString::number(k);
      else if (s.type == u"YesNo") v = k % 2 ? QStringLiteral("-1") : QStringLiteral("0");
      else if (s.type == u"Currency") v = QString::number(k * 1.25);
      else if (s.type == u"Single") v = QString::number(k + 0.5);
      else if (s.type == u"Double") v = QString::number(k * 0.175);
      else if (s.type == u"Date") v = QString::number(39903 + k);
      else if (s.type == u"Text" || s.type == u"Memo") {
        QString t = k == 1 ? QStringLiteral("Ewes") : QStringLiteral("Text %1").arg(k);
        if (s.size > 0) t = t.left(s.size);
        v = u'\'' + t + u'\'';
      } else {
        v = QStringLiteral("NULL");
      }
      names << Q(s.field);
      values << v;
    }
    if (!names.isEmpty())
      db.Exec(QStringLiteral("INSERT INTO ") + Q(table) + u'(' + names.join(u',') + QStringLiteral(") VALUES (") +
              values.join(u',') + u')');
  }
}

inline std::unique_ptr<TestDb> BuildFixture(const std::vector<SchemaField>& schema, const QString& file,
                                            const FixtureCut& cut = {}) {
  auto db = std::make_unique<TestDb>();
  QStringList files{file};
  if (file == u"FarmTemplate") files.prepend(QStringLiteral("Farm32"));  // a template holds the whole farm file
  QStringList done;
  for (const QString& f : files)
    for (const SchemaField& s : schema) {
      if (s.file != f || done.contains(s.table, Qt::CaseInsensitive)) continue;
      done << s.table;
      if (!cut.table.isEmpty() && cut.field.isEmpty() && s.table.compare(cut.table, Qt::CaseInsensitive) == 0) continue;
      CreateTableFromSchema(*db, schema, f, s.table, cut);
    }
  for (const auto& [name, sql] : StoredQueries(file))
    if (name != cut.query) db->CreateQuery(name, sql);
  return db;
}

}  // namespace dao::jet::test
