// The built databases against their definitions: every table, field, index, relation, query
// and starting row as the layer reports it; the structure descriptions against the skeletons
// they describe; the demo data set and its configuration file.
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QFile>
#include <QProcess>

#include "platform/vb/Conversions.h"
#include "tests/support/DaoFixture.h"
#include "tools/dbdump/DbDump.h"
#include "tools/mkdata/Builder.h"

namespace mkdata {
namespace {

// The folder comes only from the environment here. An unset variable gives an empty folder to
// LoadDefinitions.
QString Definitions() { return qEnvironmentVariable("KORIMO_DATA_DEFINITIONS"); }

// Spells a bool the way the catalogue lines print it.
QString Bool(bool b) { return b ? QStringLiteral("true") : QStringLiteral("false"); }

// Turns a definition value into the Variant the engine would receive. Numbers pass as their text,
// so AsStored parses them by field type. Dates become whole days counted from the Date serial's
// day zero, so a date two days after it gives 2.0.
vb::Variant ToVariant(const Value& v) {
  switch (v.kind) {
    case Value::Kind::Null: return vb::Variant::Null();
    case Value::Kind::Boolean: return v.boolean;
    case Value::Kind::Number: return v.text;
    case Value::Kind::Text: return v.text;
    case Value::Kind::Date: return vb::Date{static_cast<double>(QDate(1899, 12, 30).daysTo(v.date))};
  }
  // Reached only if kind holds a value outside the enumeration.
  return vb::Variant::Null();
}

// A starting value as a field of `type` holds it, converted as an assignment converts it.
vb::Variant AsStored(const vb::Variant& value, int type) {
  // Mirrors assignment to a field of each type. For example, a value with text "12.5" stored in a
  // long field goes through CLng before formatting.
  switch (type) {
    case dao::dbBoolean: return vb::Variant(vb::CBool(value));
    case dao::dbByte: return vb::Variant(vb::CByte(value));
    case dao::dbInteger: return vb::Variant(vb::CInt(value));
    case dao::dbLong: return vb::Variant(vb::CLng(value));
    case dao::dbCurrency: return vb::Variant(vb::CCur(value));
    case dao::dbSingle: return vb::Variant(vb::CSng(value));
    case dao::dbDouble: return vb::Variant(vb::CDbl(value));
    case dao::dbDate: return vb::Variant(vb::CDate(value));
    // Binary values pass through unconverted.
    case dao::dbBinary:
    case dao::dbLongBinary: return value;
    // Text, memo and any other type keep a string as it is and convert anything else with CStr.
    default: return value.IsString() ? value : vb::Variant(vb::CStr(value));
  }
}

// What dbdump should print of a definition's catalogue, written from the definition alone.
QString ExpectedCatalogue(const DatabaseDef& def) {
  // Lines follow the order dbdump prints: tables sorted by name without regard to case, then
  // relations and queries in definition order.
  QStringList out{QStringLiteral("database ") + def.name};
  std::vector<const TableDef*> tables;
  for (const TableDef& t : def.tables) tables.push_back(&t);
  // stable_sort keeps definition order for names that are equal without regard to case.
  std::stable_sort(tables.begin(), tables.end(),
                   [](const TableDef* a, const TableDef* b) { return a->name.compare(b->name, Qt::CaseInsensitive) < 0; });
  for (const TableDef* t : tables) {
    out << QStringLiteral("table %1 attributes=0").arg(dbdump::Quoted(t->name));
    for (size_t i = 0; i < t->fields.size(); ++i) {
      const FieldDef& f = t->fields[i];
      // A text field of size 0 is expected with size 50, and every other field with DaoSize(). The
      // ordinal is the field's zero-based place in the definition.
      out << QStringLiteral("  field %1 type=%2 size=%3 attributes=%4 required=%5 allowzerolength=%6 default=%7 ordinal=%8")
                 .arg(dbdump::Quoted(f.name))
                 .arg(static_cast<int>(f.type))
                 .arg(f.type == dao::dbText && f.size == 0 ? 50 : f.DaoSize())
                 .arg(f.Attributes())
                 .arg(Bool(f.required), Bool(f.allowZeroLength),
                      f.defaultValue ? dbdump::Quoted(*f.defaultValue) : QStringLiteral("null"))
                 .arg(i);
    }
    for (const IndexDef& x : t->indexes) {
      QStringList fields;
      for (const IndexField& f : x.FieldList()) fields << (f.descending ? QStringLiteral("-") : QStringLiteral("+")) + f.name;
      // A primary index is expected to print unique=true and required=true even when the
      // definition omits those flags.
      out << QStringLiteral("  index %1 fields=%2 primary=%3 unique=%4 ignorenulls=%5 required=%6 foreign=%7")
                 .arg(dbdump::Quoted(x.name), dbdump::Quoted(fields.join(QLatin1Char(';'))), Bool(x.primary),
                      Bool(x.unique || x.primary), Bool(x.ignoreNulls), Bool(x.required || x.primary), Bool(x.foreign));
    }
  }
  for (const RelationDef& r : def.relations) {
    QStringList pairs;
    // Each pair prints as one=many, and the pairs are joined by ';'.
    for (const auto& [one, many] : r.fields) pairs << one + QLatin1Char('=') + many;
    out << QStringLiteral("relation %1 table=%2 foreigntable=%3 attributes=%4 fields=%5")
               .arg(dbdump::Quoted(r.name), dbdump::Quoted(r.table), dbdump::Quoted(r.foreignTable))
               .arg(r.attributes)
               .arg(dbdump::Quoted(pairs.join(QLatin1Char(';'))));
  }
  for (const QueryDef& q : def.queries)
    out << QStringLiteral("query %1 sql=%2").arg(dbdump::Quoted(q.name), dbdump::Quoted(q.sql));
  // The text ends with a newline after its last line.
  return out.join(QLatin1Char('\n')) + QLatin1Char('\n');
}

// Loads every definition once per suite into a static vector shared by all tests. TempFolderTest
// supplies each test's temp folder.
class MkdataTest : public korimo::test::TempFolderTest {
 protected:
  // The vector is created here and deleted in TearDownTestSuite. Defs() called outside the suite
  // would dereference null.
  static void SetUpTestSuite() { defs_ = new std::vector<DatabaseDef>(LoadDefinitions(Definitions())); }
  static void TearDownTestSuite() {
    delete defs_;
    defs_ = nullptr;
  }
  static const std::vector<DatabaseDef>& Defs() { return *defs_; }
  // Finds a definition by exact, case-sensitive name and throws when none matches, which fails the
  // calling test.
  static const DatabaseDef& Def(const QString& name) {
    for (const DatabaseDef& d : Defs())
      if (d.name == name) return d;
    throw std::runtime_error("no definition");
  }
  static std::vector<DatabaseDef>* defs_;
};

std::vector<DatabaseDef>* MkdataTest::defs_ = nullptr;

TEST_F(MkdataTest, EveryDatabaseIsBuiltAsItsDefinitionSays) {
  // BuildAll writes every definition under this folder. Each file's path within it comes from
  // RelativePathOf.
  const QString out = temp.Path("built");
  BuildAll(Defs(), out);
  ASSERT_GE(Defs().size(), 17u);
  for (const DatabaseDef& def : Defs()) {
    SCOPED_TRACE(def.name.toStdString());
    const QString path = QDir(out).filePath(RelativePathOf(def.name));
    ASSERT_TRUE(QFile::exists(path));
    // Compared as std::string so that a mismatch prints both whole catalogues.
    EXPECT_EQ(dbdump::DumpFile(path).toStdString(), ExpectedCatalogue(def).toStdString());
    // Every starting row, value by value, in the order written.
    dao::Database db = dao::DBEngine().OpenDatabase(path, false, true);
    for (const TableDef& t : def.tables) {
      const auto rows = def.RowsOf(t.name);
      // Reads the table's rows in order and compares them value by value with the starting rows in
      // the order written.
      dao::Recordset rs = db.OpenRecordset(t.name, dao::dbOpenSnapshot);
      int n = 0;
      // Stops at whichever list ends first. A shortfall or surplus of rows shows up in the count
      // check below.
      for (; !rs.EOF_() && n < static_cast<int>(rows.size()); rs.MoveNext(), ++n) {
        for (const auto& [column, value] : rows[n]) {
          const FieldDef* f = t.FindField(column);
          ASSERT_NE(f, nullptr);
          // Null stays Null. Any other value is converted as the field's type stores it, and both
          // sides are formatted by dbdump before comparison.
          const vb::Variant expected = value.IsNull() ? vb::Variant::Null()
                                                      : AsStored(ToVariant(value), static_cast<int>(f->type));
          ASSERT_EQ(dbdump::FormatValue(rs[column].Value()), dbdump::FormatValue(expected))
              << t.name.toStdString() << " row " << n << " " << column.toStdString();
        }
      }
      // A recordset's RecordCount counts only the rows reached so far, so it is moved to its last
      // row before counting.
      if (!rs.EOF_()) rs.MoveLast();
      EXPECT_EQ(rs.RecordCount(), static_cast<int>(rows.size())) << t.name.toStdString();
    }
  }
}

// The structure descriptions name, for every table, field and index of the skeleton, exactly
// what the layer reports for it.
TEST_F(MkdataTest, DescriptionsDescribeTheSkeletonsExactly) {
  const QString out = temp.Path("built");
  const struct {
    const char* description;
    const char* skeleton;
  } pairs[] = {{"KRDBFarm32.mdb", "Farm32.mdb"}, {"KRDBFarm32.mdb", "Cashbook.mdb"}, {"KRDBWage32.mdb", "Wage32.mdb"}};
  for (const auto& p : pairs) {
    const QString description = QString::fromUtf8(p.description), skeleton = QString::fromUtf8(p.skeleton);
    SCOPED_TRACE(skeleton.toStdString());
    // Each pair rebuilds both databases into the same folder, so the farm description is built
    // again for the Cashbook pair.
    BuildDatabase(Def(description), QDir(out).filePath(description));
    BuildDatabase(Def(skeleton), QDir(out).filePath(skeleton));
    dao::Database desc = dao::DBEngine().OpenDatabase(QDir(out).filePath(description));
    dao::Database target = dao::DBEngine().OpenDatabase(QDir(out).filePath(skeleton));
    int fields = 0, indexes = 0;
    // Each myTABLE row names a table and field of the skeleton. The field is looked up there and
    // every described property is compared with what the layer reports.
    dao::Recordset t = desc.OpenRecordset(QStringLiteral("select * from myTABLE"), dao::dbOpenDynaset);
    for (; !t.EOF_(); t.MoveNext(), ++fields) {
      const QString table = vb::CStr(t["tablename"].Value()), name = vb::CStr(t["Fieldname"].Value());
      dao::Field f = target.TableDefs(table).Fields(name);
      EXPECT_EQ(f.Name(), name);  // exactly, with case
      EXPECT_EQ(vb::CLng(t["FieldType"].Value()), f.Type()) << name.toStdString();
      EXPECT_EQ(vb::CLng(t["Attributes"].Value()), f.Attributes()) << name.toStdString();
      EXPECT_EQ(vb::CBool(t["Required"].Value()), f.Required()) << name.toStdString();
      EXPECT_EQ(vb::CLng(t["Size"].Value()), f.Size()) << name.toStdString();
      // Allow-zero-length is compared only for text and memo fields.
      if (f.Type() == dao::dbText || f.Type() == dao::dbMemo) {
        EXPECT_EQ(vb::CBool(t["AllowZeroLength"].Value()), f.AllowZeroLength()) << name.toStdString();
      }
      EXPECT_EQ(vb::CLng(t["SeqNum"].Value()), f.OrdinalPosition()) << name.toStdString();
    }
    dao::Recordset x = desc.OpenRecordset(QStringLiteral("select * from myINDEX"), dao::dbOpenDynaset);
    for (; !x.EOF_(); x.MoveNext(), ++indexes) {
      dao::Index idx = target.TableDefs(vb::CStr(x["tablename"].Value())).Indexes(vb::CStr(x["Indexname"].Value()));
      // Index field lists are compared without regard to case.
      EXPECT_EQ(vb::CStr(x["Fields"].Value()).toUpper(), idx.Fields().Text().toUpper());
      EXPECT_EQ(vb::CBool(x["Primary"].Value()), idx.Primary());
      EXPECT_EQ(vb::CBool(x["Unique"].Value()), idx.Unique());
    }
    // Every field and index of the skeleton has its row, and every query its text.
    int targetFields = 0, targetIndexes = 0;
    // Sums fields and indexes over every skeleton table. Equal totals, together with every row
    // matching, mean no field or index lacks its row.
    for (int i = 0; i < target.TableDefs().Count(); ++i) {
      targetFields += target.TableDefs(i).Fields().Count();
      targetIndexes += target.TableDefs(i).Indexes().Count();
    }
    EXPECT_EQ(fields, targetFields);
    EXPECT_EQ(indexes, targetIndexes);
    dao::Recordset q = desc.OpenRecordset(QStringLiteral("select * from myQUERY"), dao::dbOpenSnapshot);
    int queries = 0;
    for (; !q.EOF_(); q.MoveNext(), ++queries)
      EXPECT_EQ(vb::CStr(q["QueryDef"].Value()), target.QueryDefs(vb::CStr(q["QueryName"].Value())).SQL());
    EXPECT_EQ(queries, target.QueryDefs().Count());
    // Both databases are closed before the next pair rebuilds the same files.
    desc.Close();
    target.Close();
  }
}

// Every module key the menu's launch options give has its own settings pages.
TEST_F(MkdataTest, SetupRowsCoverEveryLaunchOptionOfTheMenu) {
  // menus.json is read from the menus folder beside the definitions folder.
  QFile menus(QDir(Definitions()).filePath(QStringLiteral("../menus/menus.json")));
  ASSERT_TRUE(menus.open(QIODevice::ReadOnly));
  const QJsonObject options = QJsonDocument::fromJson(menus.readAll()).object().value(QStringLiteral("launchOptions")).toObject();
  ASSERT_FALSE(options.isEmpty());
  QSet<QString> keys;
  for (const auto& row : Def(QStringLiteral("Modules.mdb")).RowsOf(QStringLiteral("Setup"))) keys.insert(row[0].second.text);
  for (auto it = options.begin(); it != options.end(); ++it) {
    const QJsonObject o = it.value().toObject();
    // Uses moduleKey when present and moduleName otherwise; toString's argument is the default for
    // a missing key.
    const QString key = o.value(QStringLiteral("moduleKey")).toString(o.value(QStringLiteral("moduleName")).toString());
    EXPECT_TRUE(keys.contains(key)) << "launch option " << it.key().toStdString() << " key " << key.toStdString();
  }
}

// Runs the built mkdata program as a separate process on a fresh folder. It then checks the files
// laid out in the common and data folders, the configuration file, and the demo rows.
TEST_F(MkdataTest, DemoDataSetAndItsConfiguration) {
  const QString publicDocs = temp.Path("public");
  QProcess p;
  p.start(QStringLiteral(MKDATA_EXECUTABLE), {QStringLiteral("--demo"), publicDocs});
  // Building every database may take a while, so the run gets two minutes before the test gives
  // up.
  ASSERT_TRUE(p.waitForFinished(120000));
  ASSERT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
  const QDir common(publicDocs + QStringLiteral("/Korimo/Common"));
  for (const char* file : {"Korimo.ini", "Modules.mdb", "KRDBFarm32.mdb", "KRDBWage32.mdb", "FarmTemplate.mdb",
                           "CashbookTemplate.mdb", "WageTemplate.mdb", "DiaryTemplate.mdb", "map/MapTemplate.mdb",
                           "Wage32.mdb", "Import.mdb", "Export.mdb", "Internet.mdb", "Wizards.mdb"})
    EXPECT_TRUE(common.exists(QString::fromUtf8(file))) << file;
  const QDir data(publicDocs + QStringLiteral("/data"));
  for (const char* file : {"Farm32.mdb", "Cashbook.mdb", "Wage32.mdb", "Diary.mdb", "map/Map.mdb", "Internet.mdb",
                           "Export.mdb", "Import.mdb", "Wizards.mdb", "Modules.mdb"})
    EXPECT_TRUE(data.exists(QString::fromUtf8(file))) << file;
  QFile ini(common.filePath(QStringLiteral("Korimo.ini")));
  ASSERT_TRUE(ini.open(QIODevice::ReadOnly));
  const QString text = QString::fromUtf8(ini.readAll());
  // The configuration names the data folder's databases by full path.
  EXPECT_TRUE(text.contains(QStringLiteral("DataFileName=") + data.filePath(QStringLiteral("Farm32.mdb"))));
  EXPECT_TRUE(text.contains(QStringLiteral("WageFileName=") + data.filePath(QStringLiteral("Wage32.mdb"))));
  // Grid headings in a light colour, so that their black captions read.
  EXPECT_TRUE(text.contains(QStringLiteral("[COLOURS]\nGridHeader=198,214,232\n")));
  // The demo farm is registered for GST, with its number and rate in [Farm Details].
  EXPECT_TRUE(text.contains(QStringLiteral("[TAX]\nValueAddedTax=Yes\n")));
  {
    dao::Database farm = dao::DBEngine().OpenDatabase(data.filePath(QStringLiteral("Farm32.mdb")));
    dao::Recordset rs =
        farm.OpenRecordset(QStringLiteral("SELECT [GST Reg Number], [GST Rate] FROM [Farm Details]"), dao::dbOpenSnapshot);
    EXPECT_EQ(vb::CStr(rs.Fields(0).Value()), "111-222-333");
    EXPECT_EQ(vb::CDbl(rs.Fields(1).Value()), 15);
  }

  dao::Database wage = dao::DBEngine().OpenDatabase(data.filePath(QStringLiteral("Wage32.mdb")));
  auto value = [&](const char* sql) {
    dao::Recordset rs = wage.OpenRecordset(QString::fromUtf8(sql), dao::dbOpenSnapshot);
    return rs.Fields(0).Value();
  };
  // Checks five active employees (hired and not finished), four distinct pay intervals, tax codes
  // and enrolment ids, and fifteen pays where gross minus PAYE minus deductions equals take-home
  // within 0.001.
  EXPECT_EQ(vb::CLng(value("SELECT Count(*) FROM Employees WHERE DateFinished Is Null AND DateHired Is Not Null")), 5);
  EXPECT_EQ(vb::CLng(value("SELECT Count(*) FROM (SELECT DISTINCT PayIntervalID FROM Employees)")), 4);
  EXPECT_EQ(vb::CLng(value("SELECT Count(*) FROM (SELECT DISTINCT TaxCode FROM Employees)")), 4);
  EXPECT_EQ(vb::CLng(value("SELECT Count(*) FROM (SELECT DISTINCT KiwiSaverEnrolID FROM Employees)")), 4);
  EXPECT_EQ(vb::CLng(value("SELECT Count(*) FROM Wages")), 15);
  EXPECT_EQ(vb::CLng(value("SELECT Count(*) FROM Wages WHERE Abs(Gross - PAYE - Deductions - TakeHome) > 0.001")), 0);
  EXPECT_GT(vb::CLng(value("SELECT Count(*) FROM LeaveDetails")), 0);
  // No pay has a memo, and the references are plain numbers with the last one kept.
  EXPECT_EQ(vb::CLng(value("SELECT Count(*) FROM Wages WHERE Details Is Not Null")), 0);
  // Reference is text, so Min gives "1" in text order. Max(Val(...)) gives the numeric largest,
  // which must equal LastReference.
  EXPECT_EQ(vb::CStr(value("SELECT Min(Reference) FROM Wages")), "1");
  EXPECT_EQ(vb::CStr(value("SELECT Max(Val(Reference)) FROM Wages")), "15");
  EXPECT_EQ(vb::CStr(value("SELECT LastReference FROM Reference")), "15");
  // The relations hold over the demo's rows: a used deduction cannot be deleted.
  EXPECT_EQ(dao::test::ErrorOf([&] { wage.Execute(QStringLiteral("DELETE FROM DeductNames"), dao::dbFailOnError); }),
            dao::kErrRelatedRecordsExist);
  wage.Close();
  dao::Database farm = dao::DBEngine().OpenDatabase(data.filePath(QStringLiteral("Farm32.mdb")));
  dao::Recordset details = farm.OpenRecordset(QStringLiteral("Farm Details"), dao::dbOpenSnapshot);
  EXPECT_EQ(vb::CStr(details["Farm Name"].Value()), "Kowhai Downs Station");
  dao::Recordset staff = farm.OpenRecordset(QStringLiteral("SELECT Count(*) FROM Addresses WHERE WageFlag"), dao::dbOpenSnapshot);
  EXPECT_EQ(vb::CLng(staff.Fields(0).Value()), 5);
  farm.Close();

  // Built again over itself: refused without --force, the files untouched; with it, the same data set.
  const QString before = dbdump::DumpFile(data.filePath(QStringLiteral("Wage32.mdb")), {true});
  // The modification time shows the refused run left the file untouched.
  const QDateTime written = QFileInfo(data.filePath(QStringLiteral("Wage32.mdb"))).lastModified();
  p.start(QStringLiteral(MKDATA_EXECUTABLE), {QStringLiteral("--demo"), publicDocs});
  ASSERT_TRUE(p.waitForFinished(120000));
  // main exits 1 when it finds existing data without --force, and its message names --force.
  EXPECT_EQ(p.exitCode(), 1);
  EXPECT_TRUE(p.readAllStandardError().contains("--force"));
  EXPECT_EQ(QFileInfo(data.filePath(QStringLiteral("Wage32.mdb"))).lastModified(), written);
  p.start(QStringLiteral(MKDATA_EXECUTABLE), {QStringLiteral("--force"), QStringLiteral("--demo"), publicDocs});
  ASSERT_TRUE(p.waitForFinished(120000));
  ASSERT_EQ(p.exitCode(), 0);
  EXPECT_EQ(dbdump::DumpFile(data.filePath(QStringLiteral("Wage32.mdb")), {true}), before);
  // An unknown option clears both targets in main's argument loop, so main prints the usage and
  // exits 2.
  p.start(QStringLiteral(MKDATA_EXECUTABLE), {QStringLiteral("--bogus")});
  ASSERT_TRUE(p.waitForFinished(30000));
  EXPECT_EQ(p.exitCode(), 2);
}

// The aged demo: the demo data set with what older programs left in it for the update to mend.
TEST_F(MkdataTest, AgedDemoHoldsWhatTheUpdateCorrects) {
  // Builds the aged data set in a separate process, then checks the defects older programs left
  // for the update to correct.
  const QString publicDocs = temp.Path("public");
  QProcess p;
  p.start(QStringLiteral(MKDATA_EXECUTABLE), {QStringLiteral("--aged-demo"), publicDocs});
  ASSERT_TRUE(p.waitForFinished(120000));
  ASSERT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
  const QDir data(publicDocs + QStringLiteral("/data"));
  EXPECT_TRUE(QFileInfo::exists(publicDocs + QStringLiteral("/Korimo/Common/Korimo.ini")));
  dao::Database farm = dao::DBEngine().OpenDatabase(data.filePath(QStringLiteral("Farm32.mdb")));
  auto count = [&](const char* sql) {
    dao::Recordset rs = farm.OpenRecordset(QString::fromUtf8(sql), dao::dbOpenSnapshot);
    return vb::CLng(rs.Fields(0).Value());
  };
  // Each count checks one left-over defect: a bank with blank codes, a blank reference and a blank
  // particulars, only ten budget seasons up to 2005, and account, secondary-code and birth-rank
  // rows without their language names.
  EXPECT_EQ(count("SELECT Count(*) FROM Banks WHERE BankCode = '' AND Branch = '' AND Suffix = ''"), 1);
  EXPECT_EQ(count("SELECT Count(*) FROM Transactions WHERE Reference = ''"), 1);
  EXPECT_EQ(count("SELECT Count(*) FROM TransactionDetails WHERE Particulars = ''"), 1);
  EXPECT_EQ(count("SELECT Count(*) FROM BudgetStart"), 10);
  EXPECT_EQ(count("SELECT Max(Season) FROM BudgetStart"), 2005);
  EXPECT_GT(count("SELECT Count(*) FROM [Account Codes]"), 0);
  EXPECT_EQ(count("SELECT Count(*) FROM [Account Codes] WHERE EnglishAccountName Is Not Null"), 0);
  EXPECT_EQ(count("SELECT Count(*) FROM [Secondary Codes] WHERE Englishname Is Not Null OR Spanishname Is Not Null"), 0);
  EXPECT_EQ(count("SELECT Count(*) FROM BirthRank"), 4);
  EXPECT_EQ(count("SELECT Count(*) FROM BirthRank WHERE EnglishRank Is Not Null"), 0);
  // The aged farm database has no Version table but still holds a query the update deletes.
  EXPECT_EQ(dao::test::ErrorOf([&] { farm.TableDefs(QStringLiteral("Version")); }), dao::kErrItemNotFound);
  EXPECT_NO_THROW(farm.QueryDefs(QStringLiteral("qry_transbank")));
  // The demo's own rows are there.
  EXPECT_EQ(count("SELECT Count(*) FROM Addresses WHERE WageFlag"), 5);
  farm.Close();

  dao::Database wage = dao::DBEngine().OpenDatabase(data.filePath(QStringLiteral("Wage32.mdb")));
  auto wageCount = [&](const char* sql) {
    dao::Recordset rs = wage.OpenRecordset(QString::fromUtf8(sql), dao::dbOpenSnapshot);
    return vb::CLng(rs.Fields(0).Value());
  };
  {
    dao::Recordset rs =
        wage.OpenRecordset(QStringLiteral("SELECT Deductionname FROM DeductNames WHERE DeductNameID < 3 "
                                          "ORDER BY DeductNameID"),
                           dao::dbOpenSnapshot);
    QStringList names;
    for (; !rs.EOF_(); rs.MoveNext()) names << vb::CStr(rs.Fields(0).Value());
    // The first two deduction names keep their old, inconsistent casing.
    EXPECT_EQ(names, QStringList({"kiwi saver 4%", "KIWISAVER 8%"}));
  }
  EXPECT_EQ(wageCount("SELECT Count(*) FROM DeductionDetails INNER JOIN DeductNames ON DeductionDetails.DeductNameID = "
                      "DeductNames.DeductNameID WHERE Deductionname = 'Kiwi Saver 2%'"),
            3);
  EXPECT_EQ(wageCount("SELECT Count(*) FROM EmployeeDeductions WHERE DeductID = 9"), 1);
  // These counts look for pays, an employee and tax types still in the state older programs wrote
  // them: missing ESCT and credit values, a missing enrolment, a credit above the contribution,
  // and the older tax-type names and order.
  EXPECT_EQ(wageCount("SELECT Count(*) FROM Wages WHERE ESCTDeductions Is Null AND TaxCreditComplying Is Null"), 3);
  EXPECT_EQ(wageCount("SELECT Count(*) FROM Employees WHERE KiwiSaverEnrolID Is Null"), 1);
  EXPECT_EQ(wageCount("SELECT Count(*) FROM Wages WHERE TaxCreditKiwiSaver > KiwiSaverContribution"), 1);
  EXPECT_EQ(wageCount("SELECT Count(*) FROM TaxTypes WHERE Taxname IN ('Lump Sum @ 14.5%', 'Withholding @ 10.5%')"), 2);
  EXPECT_EQ(wageCount("SELECT [Order] FROM TaxTypes WHERE Taxname = 'Secondary Bottom - SB'"), 5);
  wage.Close();

  // Links without a country in an internet database without Version; a wizards' database without
  // Version whose tonne/kg ratio is 1000.
  const auto rows = [&](const char* name, const char* sql) {
    dao::Database db = dao::DBEngine().OpenDatabase(data.filePath(QString::fromUtf8(name)));
    EXPECT_EQ(dao::test::ErrorOf([&] { db.TableDefs(QStringLiteral("Version")); }), dao::kErrItemNotFound) << name;
    QStringList found;
    dao::Recordset rs = db.OpenRecordset(QString::fromUtf8(sql), dao::dbOpenSnapshot);
    for (; !rs.EOF_(); rs.MoveNext()) {
      QStringList fields;
      for (int i = 0; i < rs.Fields().Count(); ++i) fields << vb::CStr(rs.Fields(i).Value());
      found << fields.join(u'|');
    }
    rs.Close();
    db.Close();
    return found;
  };
  EXPECT_EQ(rows("Internet.mdb", "SELECT * FROM URLs"),
            (QStringList{"https://www.beeflambnz.com/|Beef + Lamb New Zealand|3", "https://www.dairynz.co.nz/|DairyNZ|3"}));
  EXPECT_EQ(rows("Wizards.mdb", "SELECT RatioElementToFert FROM fertUnits WHERE FertUnits = 'tonne'"),
            QStringList{"1000"});
}

// A folder with someone's databases or configuration is not written over by accident.
TEST_F(MkdataTest, ExistingDataIsRefusedWithoutForce) {
  // Each case plants one file, holding "keep me", in its own folder, then runs mkdata on that
  // folder without --force.
  struct Case {
    const char* option;
    const char* file;  // already there, under the folder given
  } cases[] = {
      {"--out", "Wage32.mdb"},
      {"--out", "map/OldMap.MDB"},
      {"--demo", "Korimo/Common/Korimo.ini"},
      {"--demo", "data/Farm32.mdb"},
  };
  int n = 0;
  for (const Case& c : cases) {
    const QString folder = temp.Path(QStringLiteral("case%1").arg(n++));
    // WriteFile returns the planted path. n was already advanced above, so n - 1 names this case's
    // folder.
    const QString existing = temp.WriteFile(QStringLiteral("case%1/").arg(n - 1) + QString::fromUtf8(c.file), "keep me");
    QProcess p;
    p.start(QStringLiteral(MKDATA_EXECUTABLE), {QString::fromUtf8(c.option), folder});
    ASSERT_TRUE(p.waitForFinished(120000));
    EXPECT_EQ(p.exitCode(), 1) << c.file;
    EXPECT_TRUE(p.readAllStandardError().contains("nothing was changed")) << c.file;
    QFile kept(existing);
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), "keep me") << c.file;
    // Exactly one top-level entry must remain: the planted file or the folder holding it, so
    // mkdata created nothing beside it.
    EXPECT_EQ(QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).size(), 1) << c.file;
  }
}

}  // namespace
}  // namespace mkdata
