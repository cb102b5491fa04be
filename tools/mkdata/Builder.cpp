/*
 * Builds database files from definition files. LoadDefinitions reads every *.def in a folder in
 * name order and stops at the first one CheckDefinition faults. BuildDatabase then makes one file
 * from nothing: it adds tables with their fields and indexes, then every row inside one
 * transaction, then relations and stored queries. BuildAll places each definition by
 * RelativePathOf. BuildDemo builds the shared copies and the data-set copies, adds the demo rows
 * and writes the settings ini file that points at them.
 */
#include "tools/mkdata/Builder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <algorithm>

#include "platform/dao/Dao.h"
#include "platform/dao/Transaction.h"
#include "platform/jet/JetLiteral.h"

namespace mkdata {

namespace {

// Removes a database file with the journal files SQLite keeps beside it.
void RemoveDatabaseFile(const QString& path) {
  // The empty suffix removes the file itself. A file that is not there is passed over, because
  // QFile::remove's result is not checked.
  for (const char* suffix : {"", "-wal", "-shm", "-journal"}) QFile::remove(path + QLatin1String(suffix));
}

// Each field gets its definition index as its ordinal position. Only text fields pass their size;
// other types pass 0. The table is appended only once every field and index is on it.
void AddTable(dao::Database& db, const TableDef& t) {
  dao::TableDef td = db.CreateTableDef(t.name);
  for (std::size_t i = 0; i < t.fields.size(); ++i) {
    const FieldDef& f = t.fields[i];
    dao::Field fld = td.CreateField(f.name, static_cast<int>(f.type), f.type == dao::dbText ? f.size : 0);
    fld.SetAttributes(f.Attributes());
    fld.SetRequired(f.required);
    fld.SetAllowZeroLength(f.allowZeroLength);
    if (f.defaultValue) fld.SetDefaultValue(*f.defaultValue);
    fld.SetOrdinalPosition(static_cast<int>(i));
    td.Fields().Append(fld);
  }
  for (const IndexDef& x : t.indexes) {
    dao::Index idx = td.CreateIndex(x.name);
    idx.SetFields(x.fields);
    idx.SetPrimary(x.primary);
    idx.SetUnique(x.unique);
    idx.SetIgnoreNulls(x.ignoreNulls);
    idx.SetRequired(x.required);
    td.Indexes().Append(idx);
  }
  db.TableDefs().Append(td);
}


// Runs one INSERT per row with bracketed names and literal values. For example, columns ID and
// Budget with the row 1, Null give INSERT INTO [T] ([ID], [Budget]) VALUES (1, Null).
// dbFailOnError makes a bad row throw.
void AddRows(dao::Database& db, const RowSet& set) {
  QStringList columns;
  for (const QString& c : set.columns) columns << Bracketed(c);
  for (const auto& row : set.rows) {
    QStringList values;
    for (const Value& v : row) values << JetLiteral(v);
    db.Execute(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                   .arg(Bracketed(set.table), columns.join(QStringLiteral(", ")), values.join(QStringLiteral(", "))),
               dao::dbFailOnError);
  }
}

void AddRelation(dao::Database& db, const RelationDef& r) {
  dao::Relation rel = db.CreateRelation(r.name, r.table, r.foreignTable, r.attributes);
  // Each pair names a field of the primary table and, as its foreign name, the matching field in
  // the foreign table.
  for (const auto& [one, many] : r.fields) {
    dao::Field f = rel.CreateField(one);
    f.SetForeignName(many);
    rel.Fields().Append(f);
  }
  db.Relations().Append(rel);
}

void WriteText(const QString& path, const QString& text) {
  // QSaveFile replaces the target only on commit. A failed open, write or commit leaves any
  // earlier file as it was and throws.
  QSaveFile file(path);
  if (!file.open(QIODevice::WriteOnly) || file.write(text.toUtf8()) < 0 || !file.commit())
    throw DefinitionError(path, 0, QStringLiteral("cannot write the file"));
}

// Matches names without regard to case, and the first match wins. A name with no definition
// throws.
const DatabaseDef& Find(const std::vector<DatabaseDef>& defs, const QString& name) {
  for (const DatabaseDef& d : defs)
    if (d.name.compare(name, Qt::CaseInsensitive) == 0) return d;
  throw DefinitionError(name, 0, QStringLiteral("no definition of this database"));
}

}  // namespace

// Map.mdb and MapTemplate.mdb, in any case, go to a map subfolder: map.mdb gives map/map.mdb.
// Other names stay as they are.
QString RelativePathOf(const QString& databaseName) {
  if (databaseName.compare(QLatin1String("Map.mdb"), Qt::CaseInsensitive) == 0 ||
      databaseName.compare(QLatin1String("MapTemplate.mdb"), Qt::CaseInsensitive) == 0)
    return QStringLiteral("map/") + databaseName;
  return databaseName;
}

std::vector<DatabaseDef> LoadDefinitions(const QString& folder) {
  std::vector<DatabaseDef> out;
  const QDir dir(folder);
  const QStringList files = dir.entryList({QStringLiteral("*.def")}, QDir::Files, QDir::Name);
  // An empty folder is an error, and so is any faulty file. Its faults are joined one per line,
  // and nothing is returned.
  if (files.isEmpty()) throw DefinitionError(folder, 0, QStringLiteral("no definitions in this folder"));
  for (const QString& file : files) {
    DatabaseDef def = LoadDefinitionFile(dir.filePath(file));
    const QStringList faults = CheckDefinition(def);
    if (!faults.isEmpty()) throw DefinitionError(dir.filePath(file), 0, faults.join(QLatin1Char('\n')));
    out.push_back(std::move(def));
  }
  return out;
}

QString JetLiteral(const Value& v) {
  switch (v.kind) {
    case Value::Kind::Null: return QStringLiteral("Null");
    case Value::Kind::Boolean: return v.boolean ? QStringLiteral("True") : QStringLiteral("False");
    // Numbers are written back as the definition spelled them.
    case Value::Kind::Number: return v.text;
    case Value::Kind::Text: return dao::JetTextLiteral(v.text);
    case Value::Kind::Date: return dao::JetDateLiteral(v.date);
  }
  return QStringLiteral("Null");
}

void BuildDatabase(const DatabaseDef& def, const QString& path) {
  // The parent folder is made first. An old file and its journals are removed, so CreateDatabase
  // starts from nothing.
  QDir().mkpath(QFileInfo(path).absolutePath());
  RemoveDatabaseFile(path);
  dao::Database db = dao::DBEngine().CreateDatabase(path);
  for (const TableDef& t : def.tables) AddTable(db, t);
  // Rows before relations: a relation checks the rows already there.
  // One transaction over the rows: added a statement at a time, each would wait for the disk.
  dao::Transaction rows(db);
  for (const RowSet& set : def.rowSets) AddRows(db, set);
  rows.Commit();
  for (const RelationDef& r : def.relations) AddRelation(db, r);
  for (const QueryDef& q : def.queries) db.CreateQueryDef(q.name, q.sql);
  db.Close();
}

void BuildAll(const std::vector<DatabaseDef>& defs, const QString& folder) {
  for (const DatabaseDef& def : defs) BuildDatabase(def, QDir(folder).filePath(RelativePathOf(def.name)));
}

void BuildDemo(const std::vector<DatabaseDef>& defs, const QString& publicDocuments) {
  const QDir root(publicDocuments);
  const QString common = root.filePath(QStringLiteral("Korimo/Common"));
  const QString data = root.filePath(QStringLiteral("data"));
  // The data set's own files; everything else is the common folder's.
  static const QStringList kDataSet = {"Farm32.mdb", "Cashbook.mdb", "Wage32.mdb", "Diary.mdb", "Map.mdb",
                                       "Internet.mdb", "Export.mdb", "Import.mdb", "Wizards.mdb", "Modules.mdb"};
  static const QStringList kDataSetOnly = {"Farm32.mdb", "Cashbook.mdb", "Diary.mdb", "Map.mdb"};
  // Every definition outside kDataSetOnly is built into the common folder. So the six names that
  // are in kDataSet but not in kDataSetOnly end up in both folders.
  for (const DatabaseDef& def : defs) {
    if (!kDataSetOnly.contains(def.name, Qt::CaseInsensitive))
      BuildDatabase(def, QDir(common).filePath(RelativePathOf(def.name)));
  }
  // Find throws when a data-set name has no definition. AddDemoRows then runs on the freshly built
  // farm and wage files.
  for (const QString& name : kDataSet) BuildDatabase(Find(defs, name), QDir(data).filePath(RelativePathOf(name)));
  const QString farm = QDir(data).filePath(QStringLiteral("Farm32.mdb"));
  const QString wage = QDir(data).filePath(QStringLiteral("Wage32.mdb"));
  AddDemoRows(farm, wage);

  // The settings hold absolute paths with the platform's separators. The module file is the common
  // folder's copy; the other files are the data folder's.
  auto path = [](const QString& p) { return QDir::toNativeSeparators(QFileInfo(p).absoluteFilePath()); };
  QString ini;
  ini += QStringLiteral("[KORIMO]\n");
  ini += QStringLiteral("DataRoot=%1\n").arg(path(data));
  ini += QStringLiteral("DataFileName=%1\n").arg(path(farm));
  ini += QStringLiteral("WageFileName=%1\n").arg(path(wage));
  ini += QStringLiteral("ModuleFileName=%1\n").arg(path(QDir(common).filePath(QStringLiteral("Modules.mdb"))));
  ini += QStringLiteral("ImportWizardFileName=%1\n").arg(path(QDir(data).filePath(QStringLiteral("Import.mdb"))));
  ini += QStringLiteral("InternetFileName=%1\n").arg(path(QDir(data).filePath(QStringLiteral("Internet.mdb"))));
  ini += QStringLiteral("ExportFileName=%1\n").arg(path(QDir(data).filePath(QStringLiteral("Export.mdb"))));
  ini += QStringLiteral("\n[START]\nFirm=Kowhai Downs Station\n");
  // The demo farm is registered for GST: its [Farm Details] hold the number and the rate.
  ini += QStringLiteral("\n[TAX]\nValueAddedTax=Yes\n");
  // The colours the settings program writes on a new installation; without them every grid's
  // heading and the address window's header would be black.
  ini += QStringLiteral("\n[COLOURS]\nGridHeader=198,214,232\nGridSelectedRow=255,236,179\n");
  ini += QStringLiteral("GridEvenRow=255,255,255\nGridOddRow=240,245,250\nKRHeader=198,214,232\n");
  WriteText(QDir(common).filePath(QStringLiteral("Korimo.ini")), ini);
}

// Wraps a name for SQL text, e.g. Secondary Codes becomes [Secondary Codes].
QString Bracketed(const QString& name) { return QLatin1Char('[') + name + QLatin1Char(']'); }

}  // namespace mkdata
