// The definition format's reader and checks, and the shipped definitions themselves.
#include "tools/mkdata/DataDefinition.h"

#include "tests/support/TempFolder.h"
#include "tests/support/QtPrint.h"

#include <QDir>
#include <QFileInfo>
#include <QSet>

#include <algorithm>
#include <map>
#include <ostream>

#include <gtest/gtest.h>


namespace {

using namespace mkdata;

// The definitions folder is the environment variable's value when it is set and non-empty.
// Otherwise it is the relative path data/db, which resolves against the working directory the
// tests run in.
QString DefinitionFolder() {
  const QString fromEnv = qEnvironmentVariable("KORIMO_DATA_DEFINITIONS");
  return fromEnv.isEmpty() ? QStringLiteral("data/db") : fromEnv;
}

// Loads one shipped definition by file name from DefinitionFolder(). A read or parse failure
// propagates as DefinitionError, which the first test turns into a failure carrying its message.
DatabaseDef LoadShipped(const char* name) {
  return LoadDefinitionFile(QDir(DefinitionFolder()).filePath(QString::fromLatin1(name)));
}

// Parses text as if it came from a file named test.def, so fault messages start "test.def:<line>:
// ", as FaultsNameTheirFileAndLine checks. The system temp folder is passed as the third argument.
DatabaseDef Parse(const QString& text) { return ParseDefinition(text, QStringLiteral("test.def"), QDir::tempPath()); }

// ---- the shipped definitions -----------------------------------------------------------------

struct Shipped {
  // File name relative to DefinitionFolder().
  const char* file;
  // The name the file's database statement must declare, compared exactly with db.name.
  const char* database;
  int tables;  // as the data dictionary lists them
};

// One entry per shipped definition. The first test also requires the set of *.def files in the
// folder to equal this list, so adding or removing a definition file means adding or removing its
// entry here.
const Shipped kShipped[] = {
    {"Wage32.def", "Wage32.mdb", 32},
    {"Farm32.def", "Farm32.mdb", 33},
    {"Cashbook.def", "Cashbook.mdb", 33},
    {"Modules.def", "Modules.mdb", 6},
    {"Diary.def", "Diary.mdb", 17},
    {"Map.def", "Map.mdb", 1},
    {"Internet.def", "Internet.mdb", 2},
    {"Export.def", "Export.mdb", 1},
    {"Import.def", "Import.mdb", 1},
    {"Wizards.def", "Wizards.mdb", 2},
    {"KRDBFarm32.def", "KRDBFarm32.mdb", 3},
    {"KRDBWage32.def", "KRDBWage32.mdb", 3},
    {"FarmTemplate.def", "FarmTemplate.mdb", 34},      // the farm tables and LanguageTables
    {"CashbookTemplate.def", "CashbookTemplate.mdb", 34},
    {"WageTemplate.def", "WageTemplate.mdb", 32},
    {"DiaryTemplate.def", "DiaryTemplate.mdb", 17},
    {"MapTemplate.def", "MapTemplate.mdb", 1},
};

// Each listed file must load, declare its database name, have the listed number of tables and draw
// no fault from CheckDefinition. Afterwards the folder's *.def files must be exactly the listed
// ones.
TEST(ShippedDefinitionsTest, EveryFileParsesAndPassesItsChecks) {
  QSet<QString> listed;
  for (const auto& s : kShipped) {
    // Tags every failure in this iteration with the file, since one test covers all seventeen
    // definitions.
    SCOPED_TRACE(s.file);
    listed.insert(QString::fromLatin1(s.file));
    DatabaseDef db;
    // FAIL() returns from the whole test, so a file that does not load stops the loop rather than
    // checking an empty DatabaseDef.
    try {
      db = LoadShipped(s.file);
    } catch (const DefinitionError& e) {
      FAIL() << e.what();
    }
    EXPECT_EQ(db.name, QString::fromLatin1(s.database));
    EXPECT_EQ(static_cast<int>(db.tables.size()), s.tables);
    // CheckDefinition returns fault messages. Comparing with an empty list prints every fault when
    // the check fails.
    EXPECT_EQ(CheckDefinition(db), QStringList());
  }
  // Every definition in the folder is one of the shipped databases above.
  const QStringList present = QDir(DefinitionFolder()).entryList({QStringLiteral("*.def")}, QDir::Files);
  // A set comparison ignores order and catches both an unlisted file in the folder and a listed
  // file that is absent.
  EXPECT_EQ(QSet<QString>(present.begin(), present.end()), listed);
}

// Checks the wage definition's field counts, field positions, case-insensitive lookup, defaults
// and relations against what the pay programs depend on.
TEST(ShippedDefinitionsTest, WageTablesMatchTheDictionary) {
  const DatabaseDef db = LoadShipped("Wage32.def");
  // Wages: the dictionary's 22 fields and the marks of a PAYE, deductions and contributions not
  // worked out.
  const struct {
    const char* table;
    int fields;
  } counts[] = {{"Wages", 25},          {"PaymentDetails", 5},   {"TaxAllowDetails", 5},
                {"NonTaxAllowDetails", 5}, {"DeductionDetails", 5}, {"ContributionDetails", 6},
                {"TaxDetails", 5},      {"PaySlip", 5},          {"LeaveDetails", 8},
                {"Employees", 22},      {"TaxTypes", 7},         {"TaxSteps", 4},
                {"PayInterval", 6},     {"DeductNames", 9},      {"ContributionNames", 10},
                {"KiwiSaverEnrollType", 3}, {"Reference", 1},    {"WageInfo", 1}};
  // ASSERT_NE ends the test on a missing table, so the size check below never dereferences null.
  for (const auto& c : counts) {
    const TableDef* t = db.FindTable(QString::fromLatin1(c.table));
    ASSERT_NE(t, nullptr) << c.table;
    EXPECT_EQ(static_cast<int>(t->fields.size()), c.fields) << c.table;
  }
  // Positional readers: the key first, the name second.
  const TableDef* enrol = db.FindTable(QStringLiteral("KiwiSaverEnrollType"));
  // FieldPosition is the zero-based place of a field in its table's field list. Readers that take
  // columns by index depend on these places.
  EXPECT_EQ(enrol->FieldPosition(QStringLiteral("KSEnrollTypeID")), 0);
  EXPECT_EQ(enrol->FieldPosition(QStringLiteral("KSEnrollType")), 1);
  const TableDef* tax = db.FindTable(QStringLiteral("TaxDetails"));
  // PAYE is the fifth field of TaxDetails, so its position is 4.
  EXPECT_EQ(tax->FieldPosition(QStringLiteral("PAYE")), 4);
  // Names are found without regard to case, as the engine finds them.
  EXPECT_NE(db.FindTable(QStringLiteral("taxtypes")), nullptr);
  // The lower-case t in "EmployeetypeID" also exercises case-insensitive field lookup.
  EXPECT_NE(db.FindTable(QStringLiteral("Employees"))->FindField(QStringLiteral("EmployeetypeID")), nullptr);
  // Defaults the programs rely on for fields they do not write.
  const TableDef* emp = db.FindTable(QStringLiteral("Employees"));
  // The default is compared with a QString, so it is held as the text the definition writes.
  EXPECT_EQ(emp->FindField(QStringLiteral("BankID"))->defaultValue, QStringLiteral("1"));
  EXPECT_EQ(emp->FindField(QStringLiteral("KiwiSaverEnrolID"))->defaultValue, QStringLiteral("6"));
  // TaxDetails.TaxTypeID holds 0 for a type without steps: no enforced relation may reach it.
  for (const auto& r : db.relations) EXPECT_NE(r.foreignTable.toLower(), QStringLiteral("taxdetails")) << r.name.toStdString();
}

// Checks the wage definition's starting rows: which ids and how many rows exist, the tax-type
// names, and that steps and ESCT bands come in order.
TEST(ShippedDefinitionsTest, WageStartingRows) {
  const DatabaseDef db = LoadShipped("Wage32.def");
  // ContributionNames keeps IDs 1-4 and 6 ("<Please Select>"); 5 is never shipped.
  QSet<int> ids;
  for (const auto& row : db.RowsOf(QStringLiteral("ContributionNames"))) ids.insert(static_cast<int>(row[0].second.ToDouble()));
  for (int id : {1, 2, 3, 4, 6}) EXPECT_TRUE(ids.contains(id)) << id;
  EXPECT_FALSE(ids.contains(5));
  // These tables start with a fixed number of rows. Reference and WageInfo must start empty.
  EXPECT_EQ(db.RowsOf(QStringLiteral("KiwiSaverEnrollType")).size(), 6u);
  EXPECT_EQ(db.RowsOf(QStringLiteral("KiwiSaverContributionRates")).size(), 5u);
  EXPECT_EQ(db.RowsOf(QStringLiteral("TransType")).size(), 4u);
  EXPECT_TRUE(db.RowsOf(QStringLiteral("Reference")).empty());
  EXPECT_TRUE(db.RowsOf(QStringLiteral("WageInfo")).empty());

  // The update program's three New Zealand types exist under their exact names.
  QSet<QString> names;
  // Column 1 of a TaxTypes row is read as text. A quoted value's text is held without its quotes.
  for (const auto& row : db.RowsOf(QStringLiteral("TaxTypes"))) names.insert(row[1].second.text);
  for (const char* n : {"Secondary Bottom - SB", "Lump Sum @ 12.54%", "Schedular Payment @ 10.5%"})
    EXPECT_TRUE(names.contains(QString::fromLatin1(n))) << n;

  // Every tax type has steps, and a type's steps rise.
  std::map<int, std::vector<double>> steps;
  // Groups the column-2 values of TaxSteps under the type id in column 1, in the order the rows
  // are written. is_sorted below therefore checks the written order, not a sorted copy.
  for (const auto& row : db.RowsOf(QStringLiteral("TaxSteps")))
    steps[static_cast<int>(row[1].second.ToDouble())].push_back(row[2].second.ToDouble());
  for (const auto& row : db.RowsOf(QStringLiteral("TaxTypes"))) {
    const int id = static_cast<int>(row[0].second.ToDouble());
    // The ASSERT stops before steps[id] would insert an empty vector for a type that has no steps.
    ASSERT_TRUE(steps.count(id)) << row[1].second.text.toStdString();
    // is_sorted accepts equal neighbours, so only a step lower than the one before it fails.
    EXPECT_TRUE(std::is_sorted(steps[id].begin(), steps[id].end())) << id;
  }

  // The ESCT bands start at 0 (the calculation needs a band below every annual amount) and the
  // rate rises with the bound.
  const auto esct = db.RowsOf(QStringLiteral("ESCT"));
  // Guards front() against an empty row list.
  ASSERT_FALSE(esct.empty());
  // Column 1 is the band's lower bound, and the first band written must start at exactly 0.
  EXPECT_EQ(esct.front()[1].second.ToDouble(), 0.0);
  // From the second band on, both the bound (column 1) and the rate (column 2) must be strictly
  // greater than the previous band's. Unlike the step check, equal neighbours fail here.
  for (std::size_t i = 1; i < esct.size(); ++i) {
    EXPECT_GT(esct[i][1].second.ToDouble(), esct[i - 1][1].second.ToDouble());
    EXPECT_GT(esct[i][2].second.ToDouble(), esct[i - 1][2].second.ToDouble());
  }
}

// Checks the farm definition's GST types table (field order and index order), some starting-row
// counts, which queries exist and the PAYE accounts. It then checks the Modules definition's
// equations and settings frames.
TEST(ShippedDefinitionsTest, FarmAndModulesMatchTheDictionary) {
  const DatabaseDef farm = LoadShipped("Farm32.def");
  // The GST types table: field order and index order as the update program creates them.
  const TableDef* gst = farm.FindTable(QStringLiteral("TaxTypes"));
  ASSERT_NE(gst, nullptr);
  QStringList fields;
  // Names are compared as an ordered list, so a definition that reorders the same fields fails.
  for (const auto& f : gst->fields) fields << f.name;
  EXPECT_EQ(fields, (QStringList{"TaxTypeID", "TaxTypeName", "TaxNumber", "TaxRateNumber", "Multiplier", "IsExpense",
                                 "DisplayOrder", "Hidden", "Country"}));
  QStringList indexes;
  for (const auto& x : gst->indexes) indexes << x.name;
  // Index order is compared the same way, with the primary key first.
  EXPECT_EQ(indexes, (QStringList{"PrimaryKey", "TaxRateNumber", "TaxNumber", "DisplayOrder"}));
  EXPECT_TRUE(gst->FindIndex(QStringLiteral("TaxNumber"))->unique);
  // BudgetStart's index named BudgetID must be its primary index.
  EXPECT_EQ(farm.FindTable(QStringLiteral("BudgetStart"))->FindIndex(QStringLiteral("BudgetID"))->primary, true);
  EXPECT_EQ(farm.RowsOf(QStringLiteral("BudgetStart")).size(), 41u);
  EXPECT_EQ(farm.RowsOf(QStringLiteral("Farm Details")).size(), 1u);
  EXPECT_EQ(farm.RowsOf(QStringLiteral("BirthRank")).size(), 4u);
  // Queries the settings program runs by name; the one the update program deletes is absent.
  EXPECT_NE(farm.FindQuery(QStringLiteral("qry cb collect Changed AccCodes")), nullptr);
  EXPECT_NE(farm.FindQuery(QStringLiteral("qry_UpdateAccountantsCode")), nullptr);
  // FindQuery returns nullptr for a query the definition does not hold.
  EXPECT_EQ(farm.FindQuery(QStringLiteral("qry_transbank")), nullptr);
  // The PAYE accounts the configuration defaults name exist under the PAYE main account.
  QSet<double> secondary;
  // Column 0 of each Secondary Codes row is read as a number. The four codes are checked for
  // presence only.
  for (const auto& row : farm.RowsOf(QStringLiteral("Secondary Codes"))) secondary.insert(row[0].second.ToDouble());
  for (double code : {401001.0, 401002.0, 401005.0, 401008.0}) EXPECT_TRUE(secondary.contains(code)) << code;

  const DatabaseDef modules = LoadShipped("Modules.def");
  // New Zealand's five equations of the pay calculation, one per process.
  std::map<int, QString> equations;
  // Every TaxEquations row must hold 64 in column 1. Column 0 is the process number used as the
  // map key, and column 2 is the equation text.
  for (const auto& row : modules.RowsOf(QStringLiteral("TaxEquations"))) {
    EXPECT_EQ(row[1].second.ToDouble(), 64.0);
    equations[static_cast<int>(row[0].second.ToDouble())] = row[2].second.text;
  }
  // Map equality needs exactly these five keys with exactly these texts. A later row with the same
  // process number would replace the earlier one in the map.
  EXPECT_EQ(equations, (std::map<int, QString>{{1, "SALARY(x*INT(p))"},
                                               {2, "PAYE(PAYE(t/52+0.00004)*52/INT(p)+0.00004)"},
                                               {3, "PAYE(t+0.00004)"},
                                               {4, "METAXCODE(METAXCODE((t-x)/52+0.00004)*52/INT(p)+0.00004)"},
                                               {5, "MLTAXCODE(MLTAXCODE(t/52+0.00004)*52/INT(p)+0.00004)"}}));
  // The set collapses duplicates, so the size counts distinct frame numbers.
  QSet<double> frames;
  // Only Setup rows whose first column is exactly "ALL" are counted. Their column 4 is the frame
  // number.
  for (const auto& row : modules.RowsOf(QStringLiteral("Setup")))
    if (row[0].second.text == u"ALL") frames.insert(row[4].second.ToDouble());
  EXPECT_EQ(frames.size(), 11u);  // the fallback list shows frames 0 to 10
}

// For each pair, the description database's myTABLE, myINDEX and myQUERY rows must match in number
// the fields, indexes and queries summed over the described definition.
TEST(ShippedDefinitionsTest, DescriptionsFollowTheirTargets) {
  for (const char* pair : {"Wage32", "Farm32"}) {
    SCOPED_TRACE(pair);
    // Builds the file names "Wage32.def" and "KRDBWage32.def" from the pair name. constData stays
    // valid until the end of the full expression.
    const DatabaseDef target = LoadShipped((QByteArray(pair) + ".def").constData());
    const DatabaseDef description = LoadShipped((QByteArray("KRDB") + pair + ".def").constData());
    std::size_t fieldCount = 0, indexCount = 0;
    for (const auto& t : target.tables) {
      fieldCount += t.fields.size();
      indexCount += t.indexes.size();
    }
    // myTABLE holds one row per field of every table, not one per table.
    EXPECT_EQ(description.RowsOf(QStringLiteral("myTABLE")).size(), fieldCount);
    EXPECT_EQ(description.RowsOf(QStringLiteral("myINDEX")).size(), indexCount);
    EXPECT_EQ(description.RowsOf(QStringLiteral("myQUERY")).size(), target.queries.size());
  }
}

// DescriptionRows turns a definition into three row sets: fields, indexes and queries, in that
// order, with values as the engine would report them.
TEST(DescriptionRowsTest, DescribeEachFieldAsTheEngineReportsIt) {
  const DatabaseDef db = Parse(QStringLiteral(
      "database \"X.mdb\"\n"
      "table T\n"
      "  field ID autonumber\n"
      "  field Name text(30) allowzerolength default \"\"\"none\"\"\"\n"
      "  field Amount currency required default 0\n"
      "  field Flag yesno\n"
      "  field Notes memo\n"
      "  index PrimaryKey primary unique fields \"+ID\"\n"
      "query Q sql \"SELECT * FROM T;\"\n"));
  // sets[0] describes fields, sets[1] indexes and sets[2] queries.
  const auto sets = DescriptionRows(db);
  ASSERT_EQ(sets.size(), 3u);
  const auto& fields = sets[0];
  ASSERT_EQ(fields.rows.size(), 5u);
  // The expected values for each field, in definition order, are: type code, attribute code, size,
  // sequence number, zero-length flag and default text (nullptr when there is none). text(30)
  // gives size 30 and memo gives 0.
  const struct {
    int type, attributes, size, seq;
    bool zeroLength;
    const char* defaultValue;
  } expected[] = {{4, 17, 4, 0, false, nullptr},   {10, 2, 30, 1, true, "\"none\""}, {5, 1, 8, 2, false, "0"},
                  {1, 1, 1, 3, false, nullptr},    {12, 2, 0, 4, false, nullptr}};
  for (std::size_t i = 0; i < 5; ++i) {
    const auto& row = fields.rows[i];
    SCOPED_TRACE(row[1].text.toStdString());
    // In a field row, columns 2, 3, 5, 6, 7 and 8 hold type, attributes, size, allow-zero-length,
    // sequence and default. Column 4 is Required.
    EXPECT_EQ(row[2].ToDouble(), expected[i].type);
    EXPECT_EQ(row[3].ToDouble(), expected[i].attributes);
    EXPECT_EQ(row[4], Value::MakeBoolean(false));  // Required is never described True
    EXPECT_EQ(row[5].ToDouble(), expected[i].size);
    EXPECT_EQ(row[6], Value::MakeBoolean(expected[i].zeroLength));
    EXPECT_EQ(row[7].ToDouble(), expected[i].seq);
    // Name's default is written """none""" in the definition. The outer quotes delimit the string
    // and each doubled quote reads as one, so the stored default is "none" with its quotes.
    if (expected[i].defaultValue) {
      EXPECT_EQ(row[8].text, QString::fromLatin1(expected[i].defaultValue));
    }
    else EXPECT_TRUE(row[8].IsNull());
    // Every field row carries "NEW" in column 11.
    EXPECT_EQ(row[11].text, QStringLiteral("NEW"));
  }
  ASSERT_EQ(sets[1].rows.size(), 1u);
  // In the index row, column 2 is the field list as written and column 3 is true for this primary
  // unique index.
  EXPECT_EQ(sets[1].rows[0][2].text, QStringLiteral("+ID"));
  EXPECT_EQ(sets[1].rows[0][3], Value::MakeBoolean(true));
  ASSERT_EQ(sets[2].rows.size(), 1u);
  // The query row's column 1 is the SQL text unchanged.
  EXPECT_EQ(sets[2].rows[0][1].text, QStringLiteral("SELECT * FROM T;"));
}

// ---- the reader ------------------------------------------------------------------------------

TEST(DefinitionReaderTest, ReadsEveryKindOfStatement) {
  // One text that uses each statement: whole-line and trailing comments, quoted names with spaces
  // and '%', field options, an index list with + and -, a relation with two field pairs, a query
  // built from adjacent strings, and rows holding doubled quotes, a negative number, a date and
  // null.
  const DatabaseDef db = Parse(QStringLiteral(
      "# a comment\n"
      "database \"Test.mdb\"   # trailing comment\n"
      "table \"Farm Details\"\n"
      "  field \"Farm Name\" text(50) allowzerolength\n"
      "  field \"Rate %\" single required\n"
      "\n"
      "  field Started datetime\n"
      "  index Name unique ignorenulls fields \"+Farm Name;-Rate %\"\n"
      "table Other\n"
      "  field ID long\n"
      "  index PrimaryKey primary unique required fields \"+ID\"\n"
      "relation R table Other foreigntable \"Farm Details\" attributes 2 fields ID = \"Rate %\", ID = Started\n"
      "query \"q one\" sql \"SELECT \"\"a\"\" \" \"FROM Other;\"\n"
      "rows \"Farm Details\" columns (\"Farm Name\", \"Rate %\", Started)\n"
      "  (\"Say \"\"hi\"\"\", -12.5, #2026-04-01#)\n"
      "  (null, 0, null)\n"));
  EXPECT_EQ(db.name, QStringLiteral("Test.mdb"));
  ASSERT_EQ(db.tables.size(), 2u);
  const TableDef& t = db.tables[0];
  ASSERT_EQ(t.fields.size(), 3u);
  EXPECT_EQ(t.fields[1].name, QStringLiteral("Rate %"));
  EXPECT_TRUE(t.fields[1].required);
  EXPECT_TRUE(t.fields[0].allowZeroLength);
  EXPECT_EQ(t.fields[0].size, 50);
  // FieldList splits "+Farm Name;-Rate %" at ';' and reads a leading '-' as descending.
  const auto list = t.indexes[0].FieldList();
  ASSERT_EQ(list.size(), 2u);
  EXPECT_EQ(list[1].name, QStringLiteral("Rate %"));
  EXPECT_TRUE(list[1].descending);
  EXPECT_TRUE(t.indexes[0].ignoreNulls);
  ASSERT_EQ(db.relations.size(), 1u);
  EXPECT_EQ(db.relations[0].attributes, 2);
  ASSERT_EQ(db.relations[0].fields.size(), 2u);
  // Each relation pair is (table's field, foreign table's field), so .second names the field in
  // "Farm Details".
  EXPECT_EQ(db.relations[0].fields[1].second, QStringLiteral("Started"));
  ASSERT_EQ(db.queries.size(), 1u);
  // The doubled "" inside the first piece becomes one quote, and the pieces join with nothing
  // between them, so the first piece's trailing space is kept.
  EXPECT_EQ(db.queries[0].sql, QStringLiteral("SELECT \"a\" FROM Other;"));  // adjacent strings joined
  ASSERT_EQ(db.rowSets.size(), 1u);
  const auto& rows = db.rowSets[0].rows;
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[0][0], Value::MakeText(QStringLiteral("Say \"hi\"")));
  // A number keeps its written text, "-12.5", rather than a parsed double.
  EXPECT_EQ(rows[0][1].text, QStringLiteral("-12.5"));
  EXPECT_EQ(rows[0][2], Value::MakeDate(QDate(2026, 4, 1)));
  // The null literal becomes a Null value, not text.
  EXPECT_TRUE(rows[1][0].IsNull());
}

TEST(DefinitionReaderTest, RejectsMalformedLinesWithTheirLineNumber) {
  const struct {
    const char* text;
    int line;
    const char* message;
  } cases[] = {
      {"table T\n", 1, "must come first"},
      {"database X\nfield A long\n", 2, "outside a table"},
      {"database X\ntable T\n  field A number\n", 3, "unknown field type"},
      {"database X\ntable T\n  field A text\n", 3, "expected \"(\""},
      {"database X\ntable T\n  field A text(300)\n", 3, "between 1 and 255"},
      {"database X\ntable T\n  field A long allowzerolength\n", 3, "text and memo fields only"},
      {"database X\ntable T\n  field A long bogus\n", 3, "unknown field option"},
      {"database X\ntable T\n  field A long\n  index I primary\n", 4, "names no fields"},
      {"database X\ntable T\n  field A text(5) default\n", 3, "default value"},
      {"database X\nrows T columns (A)\n  (\"unterminated)\n", 3, "unterminated string"},
      {"database X\nrows T columns (A)\n  (abc)\n", 3, "is not a value"},
      {"database X\nrows T columns (A)\n  (1, 2\n", 3, "expected \")\""},
      {"database X\nrows T columns (A)\n  (#2026-13-01#)\n", 3, "bad date"},
      {"database X\n  (1)\n", 2, "outside a rows block"},
      {"database X\nrelation R table A fields B = C\n", 2, "expected \"foreigntable\""},
      {"database X\nquery Q sql unquoted\n", 2, "quoted string"},
      {"database X\ninclude \"missing-file.def\"\n", 2, "cannot read"},
      {"database X\nwhatever\n", 2, "unknown keyword"},
      {"database X\ndatabase Y\n", 2, "named twice"},
      {"# only a comment\n", 1, "does not name its database"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    try {
      Parse(QString::fromUtf8(c.text));
      // ADD_FAILURE rather than FAIL, so the remaining cases still run.
      ADD_FAILURE() << "accepted";
    } catch (const DefinitionError& e) {
      EXPECT_EQ(e.Line(), c.line);
      EXPECT_TRUE(e.Message().contains(QString::fromUtf8(c.message))) << e.what();
    }
  }
}

// Writes files under a temporary db folder and checks three things. An include is found beside the
// including file by bare name. An include cycle is refused. describe fills myTABLE rows from
// another definition.
TEST(DefinitionReaderTest, IncludesAndDescribesOtherFiles) {
  korimo::test::TempFolder temp;
  // Base brings a primary key and one starting row, and both must arrive in Top.
  temp.WriteFile(QStringLiteral("db/Base.def"),
                 "database \"Base.mdb\"\ntable T\n  field ID long\n  index PrimaryKey primary unique fields \"+ID\"\n"
                 "rows T columns (ID)\n  (1)\n");
  // Top's own table U follows the included table T, so Top has two tables. Base's database
  // statement in the included file does not count as naming the database twice.
  temp.WriteFile(QStringLiteral("db/Top.def"), "database \"Top.mdb\"\ninclude \"Base.def\"\ntable U\n  field X long\n");
  // Loop and Loop2 include each other. Loading either must fail with "includes itself" rather than
  // recurse without end.
  temp.WriteFile(QStringLiteral("db/Loop.def"), "database \"Loop.mdb\"\ninclude \"Loop2.def\"\n");
  temp.WriteFile(QStringLiteral("db/Loop2.def"), "database \"Loop2.mdb\"\ninclude \"Loop.def\"\n");
  // Desc declares only tablename in its myTABLE, then describes Top.def, which carries T.ID and
  // U.X.
  temp.WriteFile(QStringLiteral("db/Desc.def"),
                 "database \"Desc.mdb\"\ntable myTABLE\n  field tablename text(64)\n"
                 "describe \"Top.def\"\n");

  const DatabaseDef top = LoadDefinitionFile(temp.Path(QStringLiteral("db/Top.def")));
  EXPECT_EQ(top.name, QStringLiteral("Top.mdb"));
  ASSERT_EQ(top.tables.size(), 2u);
  // The included file's starting rows come along with its tables.
  EXPECT_EQ(top.RowsOf(QStringLiteral("T")).size(), 1u);
  EXPECT_EQ(CheckDefinition(top), QStringList());

  try {
    LoadDefinitionFile(temp.Path(QStringLiteral("db/Loop.def")));
    ADD_FAILURE() << "an include cycle was accepted";
  } catch (const DefinitionError& e) {
    EXPECT_TRUE(e.Message().contains(QStringLiteral("includes itself"))) << e.what();
  }

  const DatabaseDef desc = LoadDefinitionFile(temp.Path(QStringLiteral("db/Desc.def")));
  // Two rows: one per field of the described definition, including the field of the included
  // table.
  EXPECT_EQ(desc.RowsOf(QStringLiteral("myTABLE")).size(), 2u);  // T.ID and U.X
  // The description's own myTABLE lacks most described columns: the checks say so.
  EXPECT_FALSE(CheckDefinition(desc).isEmpty());
}

// ---- the checks ------------------------------------------------------------------------------

TEST(DefinitionChecksTest, FindsEachKindOfFault) {
  // Parent has one field of each type the cases need, a required field Must, a primary key on ID
  // and a unique index on Name. Child supplies ParentID and Label for relations. Each case appends
  // its text to this base.
  const QString base = QStringLiteral(
      "database X\n"
      "table Parent\n"
      "  field ID long\n"
      "  field Name text(5)\n"
      "  field Flag yesno\n"
      "  field Small integer\n"
      "  field Money currency\n"
      "  field When datetime\n"
      "  field Must long required\n"
      "  index PrimaryKey primary unique fields \"+ID\"\n"
      "  index Name unique fields \"+Name\"\n"
      "table Child\n"
      "  field ParentID long\n"
      "  field Label text(10)\n");
  const struct {
    const char* extra;
    // Each case pins a limit. "table parent" and "query child" clash without regard to case.
    // Currency accepts ±922337203685477.5807/.5808, the 64-bit range divided by 10 000, and
    // refuses one step beyond. Integer accepts -32768 but refuses 40000. "ab" and "AB" in separate
    // row sets still collide in the unique Name index.
    const char* fault;  // empty: no fault
  } cases[] = {
      {"", ""},
      {"table parent\n  field A long\n", "defined twice"},
      {"table T\n  field A long\n  field a long\n", "appears twice"},
      {"table T\n  field A long\n  index I fields \"+B\"\n", "not a field of"},
      {"table T\n  field A long\n  index I fields \"+A\"\n  index i fields \"+A\"\n", "index \"i\" of \"T\" appears twice"},
      {"table T\n  field A long\n  field B long\n  index P1 primary unique fields \"+A\"\n  index P2 primary unique fields \"+B\"\n",
       "more than one primary index"},
      {"table T\n  field A long\n  index P primary fields \"+A\"\n", "must be unique"},
      {"table T\n  field M memo\n  index I fields \"+M\"\n", "memo or binary"},
      {"table T\n  field A autonumber\n  field B autonumber\n", "more than one AutoNumber"},
      {"query child sql \"SELECT 1;\"\n", "clashes"},
      {"relation R table Parent foreigntable Nobody fields ID = ParentID\n", "no table \"Nobody\""},
      {"relation R table Parent foreigntable Child fields ID = Missing\n", "not a field of \"Child\""},
      {"relation R table Parent foreigntable Child fields Name = Label\n", "differ in type"},
      {"relation R table Child foreigntable Parent fields ParentID = ID\n", "no unique index"},
      {"relation R table Parent foreigntable Child fields ID = ParentID\n", ""},
      {"rows Nobody columns (A)\n", "not a table"},
      {"rows Parent columns (ID, Missing)\n  (1, 2)\n", "\"Missing\" is not a field"},
      {"rows Parent columns (ID, Must, id)\n", "appears twice"},
      {"rows Parent columns (ID, Must)\n  (1)\n", "1 values for 2 columns"},
      {"rows Parent columns (ID, Must, Name)\n  (1, 1, \"toolong\")\n", "longer than 5"},
      {"rows Parent columns (ID, Must, Name)\n  (1, 1, \"\")\n", "does not allow an empty text"},
      {"rows Parent columns (ID, Must, Name)\n  (1, 1, 7)\n", "takes a quoted text"},
      {"rows Parent columns (ID, Must, Flag)\n  (1, 1, 2)\n", "takes true or false"},
      {"rows Parent columns (ID, Must, Small)\n  (1, 1, 40000)\n", "out of the field's range"},
      {"rows Parent columns (ID, Must, Small)\n  (1, 1, 1.5)\n", "takes a whole number"},
      {"rows Parent columns (ID, Must, Money)\n  (1, 1, 0.12345)\n", "more than four decimals"},
      {"rows Parent columns (ID, Must, When)\n  (1, 1, \"2026-04-01\")\n", "takes a #yyyy-mm-dd# date"},
      {"rows Parent columns (ID, Must, Money)\n  (1, 1, 922337203685477.5808)\n", "out of the currency range"},
      {"rows Parent columns (ID, Must, Money)\n  (1, 1, -922337203685478)\n", "out of the currency range"},
      {"rows Parent columns (ID, Must)\n  (1, null)\n", "is required"},
      {"rows Parent columns (ID)\n  (1)\n", "leave out the required field \"Must\""},
      {"rows Parent columns (ID, Must)\n  (1, 1)\n  (1, 2)\n", "repeat (1) in unique index \"PrimaryKey\""},
      {"rows Parent columns (ID, Must, Name)\n  (1, 1, \"ab\")\nrows Parent columns (ID, Must, Name)\n  (2, 1, \"AB\")\n",
       "unique index \"Name\""},  // across row sets, without regard to case
      {"rows Parent columns (Must)\n  (1)\n", "no value for index \"PrimaryKey\""},
      {"rows Parent columns (ID, Must, Flag, Small, Money, When, Name)\n  (1, 1, true, -32768, 922337203685477.5807, #1899-12-30#, null)\n"
       "rows Parent columns (ID, Must, Money)\n  (2, 1, -922337203685477.5808)\n", ""},
  };
  // Each case either draws no fault, or draws exactly one fault containing its phrase. Unrelated
  // faults are allowed, but a second fault with the same phrase fails.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.extra);
    const QStringList faults = CheckDefinition(Parse(base + QString::fromUtf8(c.extra)));
    // An empty phrase marks a case that must draw no fault at all.
    if (*c.fault == '\0') {
      EXPECT_EQ(faults, QStringList());
    } else {
      EXPECT_EQ(faults.filter(QString::fromUtf8(c.fault)).size(), 1) << faults.join(u'\n').toStdString();
    }
  }
}

TEST(DefinitionChecksTest, FaultsNameTheirFileAndLine) {
  const QStringList faults = CheckDefinition(Parse(QStringLiteral("database X\ntable T\n  field A long\n\nrows T columns (A)\n  (1)\n  (\"x\")\n")));
  // Only the second row is faulty; the first, (1), is valid.
  ASSERT_EQ(faults.size(), 1);
  EXPECT_TRUE(faults[0].startsWith(QStringLiteral("test.def:7: "))) << faults[0].toStdString();
}

}  // namespace
