// Corrections of the main data file on copies of the demo data set: each lands whole or leaves
// the file as it was, and a second run over its own result changes nothing.
#include "update/migrations/basMainData.h"

#include "CommonCode/krFunctions.h"
#include "platform/dao/Dao.h"
#include "platform/suite/testing/ScopedComponents.h"
#include "platform/vb/Conversions.h"
#include "platform/vb/DateTime.h"
#include "platform/vb/VbError.h"
#include "tests/support/DataSets.h"
#include "tests/support/ErrorOf.h"
#include "tests/support/TempFolder.h"
#include "tools/dbdump/DbDump.h"

#include <QDir>
#include <QStringList>

#include <gtest/gtest.h>

namespace update::test {
namespace {

using korimo::test::Exec;
using korimo::test::FirstValue;

// Every test starts from its own copy of the demo data set in the temp folder and runs the
// procedures against the farm file at farm. The ini written here is where those procedures take
// their country, language and program directory from. components collects the error log and
// message boxes that the checks read.
class MainDataTest : public korimo::test::TempFolderTest {
 protected:
  // Country 64 and Language English are the settings most tests below assume. Tests that need
  // another language, country or program directory call WriteIni again on the same ini after
  // SetUp.
  void SetUp() override {
    korimo::test::CopyDemo(temp);
    farm = temp.PublicDocuments() + QStringLiteral("/data/Farm32.mdb");
    ini = temp.CommonFolder() + QStringLiteral("/Korimo.ini");
    // Modules.mdb of the program directory: the common folder's, as mkdata built it.
    WriteIni(QStringLiteral("KORIMO"), QStringLiteral("ProgramDirectory"), temp.CommonFolder(), ini);
    // The tax-type tests expect four rows of country 64 in Modules.mdb.
    // ACountryWithoutSourceRowsChangesNothing switches this to 61 to meet a country with no such
    // rows.
    WriteIni(QStringLiteral("WINDOWS"), QStringLiteral("Country"), QStringLiteral("64"), ini);
    WriteIni(QStringLiteral("WINDOWS"), QStringLiteral("Language"), QStringLiteral("English"), ini);
  }

  // Gives the whole file as text. Comparing a dump taken before a procedure with one taken after
  // is how the tests show that nothing stayed written.
  QString Dump() const { return dbdump::DumpFile(farm, {true}); }
  // Opens and closes its own connection for every query, so no handle to the farm file stays open
  // while the next procedure runs.
  vb::Variant Value(const QString& sql) const {
    dao::Database db = dao::DBEngine().OpenDatabase(farm);
    const vb::Variant v = FirstValue(db, sql);
    db.Close();
    return v;
  }
  // Converts the first value with CLng, so the same helper serves Count(*), Min(Season) and
  // Max(Season).
  int Count(const QString& sql) const { return vb::CLng(Value(sql)); }
  // The lines of one table's definition in a dump.
  static std::string TableBlock(const QString& dump, const QString& table) {
    QStringList block;
    bool in = false;
    for (const QString& line : dump.split(QLatin1Char('\n'))) {
      // The closing quote and the trailing space stop a longer name from matching: table
      // "BudgetStartOld" does not open the block for BudgetStart.
      if (line.startsWith(QLatin1String("table "))) in = line.startsWith(QStringLiteral("table \"%1\" ").arg(table));
      else if (!line.startsWith(QLatin1Char(' '))) in = false;
      if (in) block << line;
    }
    // A table missing from the dump gives an empty block, and two empty blocks would compare
    // equal. Requiring more than three lines gives the comparison something to compare.
    EXPECT_GT(block.size(), 3) << table.toStdString();
    return block.join(QLatin1Char('\n')).toStdString();
  }
  // Builds a fresh Farm32.mdb from the definition with mkdata under built/ and dumps it with
  // default options. These are the same options the farm side of each TableBlock comparison uses,
  // so a recreated table is checked against the definition line by line.
  QString DefinitionDump() const {
    const QString built = temp.Path(QStringLiteral("built/Farm32.mdb"));
    mkdata::BuildDatabase(korimo::test::Definition(QStringLiteral("Farm32.mdb")), built);
    return dbdump::DumpFile(built);
  }
  // Returns the source-and-procedure names of the logged reports, in log order. The tests match
  // them by suffix.
  QStringList Procedures() const {
    QStringList names;
    for (const suite::ErrorReport& r : components.errorLog.Reports()) names << r.sourceAndProcedure;
    return names;
  }

  suite::ScopedComponents components;
  // Passed to every procedure. Tests set FaultPoint to throw at a named point, and
  // MainDataFilePath to name the file CheckAccountCodes works on.
  UpdateSession session;
  QString farm;
  QString ini;
};

// --- ClearEmptyBankFields ---

TEST_F(MainDataTest, EmptyBankAndTransactionTextsBecomeNull) {
  // Three empty strings and one Null among the bank fields, beside an Account with text. This
  // checks both that empty texts are cleared and that real values are kept.
  Exec(farm, "INSERT INTO Banks (BanksID, Name, BankCode, Branch, Account, Suffix, ContraCode) "
             "VALUES (90, 'Farm cheque', '', '', '12-3456', '', Null)");
  Exec(farm, "INSERT INTO Transactions (Reference, Amount) VALUES ('', 10)");
  Exec(farm, "INSERT INTO TransactionDetails (TransactionsID, Particulars) VALUES (1, '')");
  EXPECT_TRUE(ClearEmptyBankFields(session, farm));
  const char* const kNull[] = {"BankCode", "Branch", "Suffix", "ContraCode"};
  for (const char* field : kNull) {
    EXPECT_TRUE(Value(QStringLiteral("SELECT %1 FROM Banks WHERE BanksID = 90").arg(field)).IsNull()) << field;
  }
  // Only empty texts become Null; a field holding text keeps it.
  EXPECT_EQ(vb::CStr(Value("SELECT Account FROM Banks WHERE BanksID = 90")), "12-3456");
  EXPECT_EQ(Count("SELECT Count(*) FROM Transactions WHERE Reference = ''"), 0);
  EXPECT_EQ(Count("SELECT Count(*) FROM Transactions WHERE Reference Is Null"), 1);
  EXPECT_EQ(Count("SELECT Count(*) FROM TransactionDetails WHERE Particulars Is Null"), 1);
  EXPECT_TRUE(components.errorLog.Reports().empty());
}

// The Banks row gives the procedure something to write before the dropped TransactionDetails makes
// a statement fail. A dump equal to the one taken before shows that none of those writes stayed.
TEST_F(MainDataTest, AFailingStatementLeavesEveryTableAsItWas) {
  Exec(farm, "INSERT INTO Banks (BanksID, Name, BankCode) VALUES (90, 'Farm cheque', '')");
  Exec(farm, "DROP TABLE TransactionDetails");
  const QString before = Dump();
  // Once the file is open, a failure is logged and turned into false, unlike the unopenable file
  // in the next test.
  EXPECT_FALSE(ClearEmptyBankFields(session, farm));
  EXPECT_EQ(Dump(), before);
  ASSERT_EQ(components.errorLog.Reports().size(), 1u);
  EXPECT_TRUE(Procedures()[0].endsWith(" ClearEmptyBankFields")) << Procedures()[0].toStdString();
}

TEST_F(MainDataTest, AMissingFileIsNotHandledByTheBankFields) {
  // A file that cannot be opened throws VbError out to the caller instead of being logged.
  EXPECT_THROW(ClearEmptyBankFields(session, temp.Path("none/Farm32.mdb")), vb::VbError);
}

// --- AddBudgetStart ---

TEST_F(MainDataTest, AMissingBudgetStartIsMadeAsTheDefinitionHasItWithFortyOneSeasons) {
  // Without the table, the procedure creates it and seeds 41 seasons from 1992 to 2032. Season
  // 2000 runs from 1 July 2000 to 30 June 2001, so the last season, 2032, ends on 30 June 2033.
  Exec(farm, "DROP TABLE BudgetStart");
  EXPECT_TRUE(AddBudgetStart(session, "BudgetStart", farm));
  // The recreated table's fields and indexes must match the ones mkdata builds from the
  // definition.
  EXPECT_EQ(TableBlock(dbdump::DumpFile(farm), "BudgetStart"), TableBlock(DefinitionDump(), "BudgetStart"));
  EXPECT_EQ(Count("SELECT Count(*) FROM BudgetStart"), 41);
  EXPECT_EQ(Count("SELECT Min(Season) FROM BudgetStart"), 1992);
  EXPECT_EQ(Count("SELECT Max(Season) FROM BudgetStart"), 2032);
  EXPECT_EQ(vb::CDate(Value("SELECT BgtStartDate FROM BudgetStart WHERE Season = 2000")), vb::DateSerial(2000, 7, 1));
  EXPECT_EQ(vb::CDate(Value("SELECT BgtEndDate FROM BudgetStart WHERE Season = 2000")), vb::DateSerial(2001, 6, 30));
  EXPECT_EQ(vb::CDate(Value("SELECT Max(BgtEndDate) FROM BudgetStart")), vb::DateSerial(2033, 6, 30));
  EXPECT_EQ(Count("SELECT Count(*) FROM BudgetStart WHERE BudgetID Is Null"), 0);
  // Its own result is left alone.
  const QString after = Dump();
  EXPECT_TRUE(AddBudgetStart(session, "BudgetStart", farm));
  EXPECT_EQ(Dump(), after);
}

TEST_F(MainDataTest, ExistingSeasonsAreContinued) {
  struct Case {
    const char* name;
    int keep;  // rows kept of the demo's 41 (seasons from 1992)
    int rows, first, last;
  };
  // keep counts rows kept from 1992. Keeping ten leaves 1992 to 2001, and 31 more are added up to
  // 2032, 41 rows in all. With no rows left, the seeding runs from 1993 to 2033. Forty rows, 1992
  // to 2031, are left exactly as they are.
  const Case cases[] = {{"empty", 0, 41, 1993, 2033}, {"ten to 2001", 10, 41, 1992, 2032}, {"forty", 40, 40, 1992, 2031}};
  for (const Case& c : cases) {
    // Each case copies the demo anew, so seasons added by the previous case do not carry into the
    // next.
    korimo::test::CopyDemo(temp);
    // A keep of 0 gives Season >= 1992, which deletes every row.
    Exec(farm, QStringLiteral("DELETE FROM BudgetStart WHERE Season >= %1").arg(1992 + c.keep));
    const QString before = Dump();
    EXPECT_TRUE(AddBudgetStart(session, "BudgetStart", farm)) << c.name;
    EXPECT_EQ(Count("SELECT Count(*) FROM BudgetStart"), c.rows) << c.name;
    EXPECT_EQ(Count("SELECT Min(Season) FROM BudgetStart"), c.first) << c.name;
    EXPECT_EQ(Count("SELECT Max(Season) FROM BudgetStart"), c.last) << c.name;
    // Only the forty-row case is left untouched; the other cases gain rows, so their dumps differ.
    if (c.keep >= 40) {
      EXPECT_EQ(Dump(), before) << c.name;
    }
  }
}

// Ten seasons, 1996 to 2005, with their own dates. Thirty-one are added after the last (2006 to
// 2036), making 41, and the last ends on 30 June 2037.
TEST_F(MainDataTest, TenSeasonsToTwoThousandFiveGetThirtyOneMore) {
  Exec(farm, "DELETE FROM BudgetStart");
  // #7/1/1996# is a Jet date literal, read month first as 1 July 1996.
  for (int season = 1996; season <= 2005; ++season)
    Exec(farm, QStringLiteral("INSERT INTO BudgetStart (Season, BgtStartDate, BgtEndDate) VALUES (%1, #7/1/%1#, #6/30/%2#)")
                   .arg(season)
                   .arg(season + 1));
  EXPECT_TRUE(AddBudgetStart(session, "BudgetStart", farm));
  EXPECT_EQ(Count("SELECT Count(*) FROM BudgetStart"), 41);
  EXPECT_EQ(Count("SELECT Count(*) FROM BudgetStart WHERE Season > 2005"), 31);
  EXPECT_EQ(Count("SELECT Max(Season) FROM BudgetStart"), 2036);
  EXPECT_EQ(vb::CDate(Value("SELECT BgtEndDate FROM BudgetStart WHERE Season = 2036")), vb::DateSerial(2037, 6, 30));
}

// FaultPoint is called at named points of the seeding, and throwing at row 20 stops it partway.
// The dump, equal to the one taken without the table, shows that neither the table nor any seeded
// row stayed.
TEST_F(MainDataTest, AFailureWhileSeedingLeavesNoTableAndTheNextCallBuildsItWhole) {
  Exec(farm, "DROP TABLE BudgetStart");
  const QString before = Dump();
  session.FaultPoint = [](const QString& point) {
    if (point == QLatin1String("BudgetStart row 20")) throw vb::VbError(3022, "Injected", "DAO.Recordset");
  };
  EXPECT_FALSE(AddBudgetStart(session, "BudgetStart", farm));
  EXPECT_EQ(Dump(), before);
  ASSERT_EQ(components.errorLog.Reports().size(), 1u);
  // The report is matched with two spaces before the procedure's name.
  EXPECT_TRUE(Procedures()[0].endsWith("  AddBudgetStart")) << Procedures()[0].toStdString();
  // With the hook cleared, the next call starts from the file as it was and builds the whole
  // table.
  session.FaultPoint = nullptr;
  EXPECT_TRUE(AddBudgetStart(session, "BudgetStart", farm));
  EXPECT_EQ(Count("SELECT Count(*) FROM BudgetStart"), 41);
}

// A table whose name differs only in letter case. The procedure neither adds seasons to it nor
// replaces it; it returns false with one report and leaves the file as it was.
TEST_F(MainDataTest, ATableInOtherLetterCaseIsNotTakenForBudgetStart) {
  Exec(farm, "DROP TABLE BudgetStart");
  Exec(farm, "CREATE TABLE budgetstart (Season LONG)");
  const QString before = Dump();
  EXPECT_FALSE(AddBudgetStart(session, "BudgetStart", farm));
  EXPECT_EQ(Dump(), before);
  EXPECT_EQ(components.errorLog.Reports().size(), 1u);
}

// --- CheckAccountCodes ---

TEST_F(MainDataTest, LanguageColumnsAreFilledWhereEmpty) {
  WriteIni("WINDOWS", "Language", "Spanish", ini);
  Exec(farm, "UPDATE [Account Codes] SET SpanishAccountName = Null");
  Exec(farm, "UPDATE [Account Codes] SET SpanishAccountName = 'Propio' WHERE [Account Code] = "
             "(SELECT Min([Account Code]) FROM [Account Codes])");
  Exec(farm, "UPDATE [Secondary Codes] SET Englishname = Null, Spanishname = Null");
  Exec(farm, "INSERT INTO [Secondary Codes] ([Secondary Codes ID], Name) VALUES (9001, Null)");
  session.MainDataFilePath = farm;
  // With MainDataFilePath set, an empty path argument sends the procedure to the session's file.
  CheckAccountCodes(session, QString());
  EXPECT_EQ(Count("SELECT Count(*) FROM [Account Codes] WHERE SpanishAccountName Is Null"), 0);
  EXPECT_EQ(Count("SELECT Count(*) FROM [Account Codes] WHERE SpanishAccountName = 'Propio'"), 1);
  EXPECT_EQ(Count("SELECT Count(*) FROM [Account Codes] WHERE SpanishAccountName <> [Account Name] "
                  "AND SpanishAccountName <> 'Propio'"),
            0);
  EXPECT_EQ(Count("SELECT Count(*) FROM [Secondary Codes] WHERE Englishname Is Null OR Spanishname Is Null"), 1);
  // Every other row holds Name in both columns.
  EXPECT_EQ(Count("SELECT Count(*) FROM [Secondary Codes] WHERE Englishname = Name AND Spanishname = Name"),
            Count("SELECT Count(*) FROM [Secondary Codes]") - 1);
  EXPECT_TRUE(components.errorLog.Reports().empty());
}

// The language value contains a closing bracket and a second statement. No account-name column is
// filled, Banks is still there and the Account Codes definition is unchanged, while Englishname in
// Secondary Codes is filled as usual.
TEST_F(MainDataTest, ALanguageNameIsNeverPartOfTheStatement) {
  WriteIni("WINDOWS", "Language", "Span]ish; DROP TABLE Banks", ini);
  Exec(farm, "UPDATE [Account Codes] SET SpanishAccountName = Null, EnglishAccountName = Null");
  Exec(farm, "UPDATE [Secondary Codes] SET Englishname = Null");
  // Taken before the run to show that no column was added to Account Codes for the odd language.
  const std::string accounts = TableBlock(Dump(), "Account Codes");
  session.MainDataFilePath = farm;
  CheckAccountCodes(session, QString());
  EXPECT_EQ(Count("SELECT Count(*) FROM [Account Codes] WHERE SpanishAccountName Is Not Null OR "
                  "EnglishAccountName Is Not Null"),
            0);
  EXPECT_EQ(Count("SELECT Count(*) FROM [Secondary Codes] WHERE Englishname Is Null AND Name Is Not Null"), 0);
  dao::Database db = dao::DBEngine().OpenDatabase(farm);
  EXPECT_NO_THROW(db.TableDefs("Banks"));
  db.Close();
  EXPECT_EQ(TableBlock(Dump(), "Account Codes"), accounts);
}

// An empty MainDataFilePath makes the call do nothing, even with the farm path passed as the
// second argument: no write, no report and no message box.
TEST_F(MainDataTest, NoMainDataFileChangesNothing) {
  Exec(farm, "UPDATE [Secondary Codes] SET Englishname = Null");
  const QString before = Dump();
  session.MainDataFilePath.clear();
  CheckAccountCodes(session, farm);
  EXPECT_EQ(Dump(), before);
  EXPECT_TRUE(components.errorLog.Reports().empty());
  EXPECT_TRUE(components.messageBox.Calls().empty());
}

// A file without a language column, or without the account names' table, is corrected where it can be.
TEST_F(MainDataTest, MissingColumnsAndTablesArePassedOver) {
  Exec(farm, "UPDATE [Secondary Codes] SET Englishname = Null");
  Exec(farm, "ALTER TABLE [Secondary Codes] DROP COLUMN Spanishname");
  session.MainDataFilePath = farm;
  CheckAccountCodes(session, QString());
  EXPECT_EQ(Count("SELECT Count(*) FROM [Secondary Codes] WHERE Englishname Is Null AND Name Is Not Null"), 0);
  Exec(farm, "UPDATE [Secondary Codes] SET Englishname = Null");
  Exec(farm, "DROP TABLE [Account Codes]");
  CheckAccountCodes(session, QString());
  EXPECT_EQ(Count("SELECT Count(*) FROM [Secondary Codes] WHERE Englishname Is Null AND Name Is Not Null"), 0);
  EXPECT_TRUE(components.errorLog.Reports().empty());
}

// A main data file that is there but held by another program is not a file without columns: the
// caller (the data set's update) hears of it, and the file is left as it was.
TEST_F(MainDataTest, AFileInUseReachesTheCaller) {
  Exec(farm, "UPDATE [Secondary Codes] SET Englishname = Null");
  const QString before = Dump();
  session.MainDataFilePath = farm;
  {
    // While this handle is held, both procedures let the engine's file-in-use error out to the
    // caller, and ErrorOf returns its number. The handle is closed before the dump is compared.
    dao::Database held = dao::DBEngine().OpenDatabase(farm, true);
    EXPECT_EQ(korimo::test::ErrorOf([&] { CheckAccountCodes(session, QString()); }), dao::kErrFileInUse);
    EXPECT_EQ(korimo::test::ErrorOf([&] { DropTransBankQuery(session, farm); }), dao::kErrFileInUse);
    held.Close();
  }
  EXPECT_EQ(Dump(), before);
}

// --- UpdatetaxType and CreateTaxTypesTable ---

TEST_F(MainDataTest, AFarmFileWithoutTaxTypesGetsTheTableAndTheCountrysRows) {
  // Without TaxTypes in the farm file, the table is created and the configured country's rows are
  // copied in from Modules.mdb.
  Exec(farm, "DROP TABLE TaxTypes");
  EXPECT_TRUE(UpdatetaxType(session, farm));
  // As the definition has it, but for the empty names the description allows and the created
  // table, made with the engine's defaults, does not.
  std::string wanted = TableBlock(DefinitionDump(), "TaxTypes");
  // The definition's line for TaxTypeName allows zero-length text, and the created table does not.
  const std::string allowed = "\"TaxTypeName\" type=10 size=30 attributes=2 required=false allowzerolength=true";
  ASSERT_NE(wanted.find(allowed), std::string::npos);
  // find gives the start of the line; adding its length and stepping back four characters lands on
  // the trailing "true", which becomes "false".
  wanted.replace(wanted.find(allowed) + allowed.size() - 4, 4, "false");
  EXPECT_EQ(TableBlock(dbdump::DumpFile(farm), "TaxTypes"), wanted);
  // Modules.mdb holds four rows for country 64; TaxNumber 2 is "GST on Expenses" with Multiplier
  // -1.
  EXPECT_EQ(Count("SELECT Count(*) FROM TaxTypes WHERE Country = 64"), 4);
  EXPECT_EQ(vb::CStr(Value("SELECT TaxTypeName FROM TaxTypes WHERE TaxNumber = 2")), "GST on Expenses");
  EXPECT_EQ(Count("SELECT Multiplier FROM TaxTypes WHERE TaxNumber = 2"), -1);
  EXPECT_TRUE(components.errorLog.Reports().empty());
  // A second switch run changes nothing.
  const QString after = Dump();
  UpdatetaxType(session, farm);
  EXPECT_EQ(Dump(), after);
}

TEST_F(MainDataTest, RowsEqualToTheSourceAreLeftAlone) {
  // The demo's rows already match Modules.mdb, so the run writes nothing.
  const QString before = Dump();
  UpdatetaxType(session, farm);
  EXPECT_EQ(Dump(), before);
}

TEST_F(MainDataTest, ChangedRowsOfTheCountryAreReplacedAndOthersKept) {
  // A changed row makes country 64's rows differ from the source, so they are replaced, while the
  // row of country 598 is kept.
  Exec(farm, "UPDATE TaxTypes SET TaxTypeName = 'Old' WHERE TaxNumber = 3");
  Exec(farm, "INSERT INTO TaxTypes (TaxTypeName, TaxNumber, Country) VALUES ('IVA', 20, 598)");
  UpdatetaxType(session, farm);
  EXPECT_EQ(Count("SELECT Count(*) FROM TaxTypes WHERE Country = 64"), 4);
  EXPECT_EQ(vb::CStr(Value("SELECT TaxTypeName FROM TaxTypes WHERE TaxNumber = 3")), "Zero Rated");
  EXPECT_EQ(Count("SELECT Count(*) FROM TaxTypes WHERE Country = 598"), 1);
}

TEST_F(MainDataTest, ARowTheFileRefusesKeepsTheOldRows) {
  // Deleting row 4 makes the country's rows differ, so a replace is attempted. The next two
  // updates leave a row with TaxNumber 2 under country 61, which the source's own TaxNumber 2 then
  // meets. The result is false, one report and the file as it was.
  Exec(farm, "DELETE FROM TaxTypes WHERE TaxNumber = 4");
  Exec(farm, "UPDATE TaxTypes SET TaxNumber = 9, Country = 61 WHERE TaxNumber = 2");
  Exec(farm, "UPDATE TaxTypes SET TaxNumber = 2 WHERE TaxNumber = 9");
  const QString before = Dump();
  EXPECT_FALSE(UpdatetaxType(session, farm));
  EXPECT_EQ(Dump(), before);
  ASSERT_EQ(components.errorLog.Reports().size(), 1u);
  EXPECT_TRUE(Procedures()[0].endsWith(" UpdatetaxType")) << Procedures()[0].toStdString();
}

// A program directory without Modules.mdb (a program folder installed without it): reported, the
// farm file as it was, and the caller told that the GST types were not refreshed.
TEST_F(MainDataTest, AProgramDirectoryWithoutModulesIsReportedAndTheCallerTold) {
  Exec(farm, "UPDATE TaxTypes SET TaxTypeName = 'Old' WHERE TaxNumber = 3");
  // An empty folder named as ProgramDirectory. With no Modules.mdb there, the run logs
  // file-not-found, returns false and writes nothing, even though row 3 differs.
  const QString elsewhere = temp.Path(QStringLiteral("program"));
  QDir().mkpath(elsewhere);
  WriteIni(QStringLiteral("KORIMO"), QStringLiteral("ProgramDirectory"), elsewhere, ini);
  const QString before = Dump();
  EXPECT_FALSE(UpdatetaxType(session, farm));
  EXPECT_EQ(Dump(), before);
  ASSERT_EQ(components.errorLog.Reports().size(), 1u);
  EXPECT_EQ(components.errorLog.Reports()[0].number, dao::kErrFileNotFound);
  EXPECT_TRUE(Procedures()[0].endsWith(" UpdatetaxType")) << Procedures()[0].toStdString();
}

// A value the file's field is too small for is passed over like a field the file lacks: the
// country's rows are replaced all the same.
TEST_F(MainDataTest, AValueTheFileCannotHoldIsPassedOver) {
  // The index goes first, because Jet does not drop a column an index covers. The column comes
  // back as BYTE, whose range ends at 255, so the source's DisplayOrder of 300 for row 3 cannot be
  // stored.
  Exec(farm, "DROP INDEX DisplayOrder ON TaxTypes");
  Exec(farm, "ALTER TABLE TaxTypes DROP COLUMN DisplayOrder");
  Exec(farm, "ALTER TABLE TaxTypes ADD COLUMN DisplayOrder BYTE");
  Exec(farm, "UPDATE TaxTypes SET TaxTypeName = 'Old' WHERE TaxNumber = 3");
  Exec(temp.CommonFolder() + "/Modules.mdb", "UPDATE TaxTypes SET DisplayOrder = 300 WHERE TaxNumber = 3");
  // The four rows are replaced without a report. Row 3 takes its new name with DisplayOrder left
  // Null, while row 2's value fits and is stored.
  UpdatetaxType(session, farm);
  EXPECT_TRUE(components.errorLog.Reports().empty());
  EXPECT_EQ(Count("SELECT Count(*) FROM TaxTypes WHERE Country = 64"), 4);
  EXPECT_EQ(vb::CStr(Value("SELECT TaxTypeName FROM TaxTypes WHERE TaxNumber = 3")), "Zero Rated");
  EXPECT_TRUE(Value("SELECT DisplayOrder FROM TaxTypes WHERE TaxNumber = 3").IsNull());
  EXPECT_FALSE(Value("SELECT DisplayOrder FROM TaxTypes WHERE TaxNumber = 2").IsNull());
}

// A file without the unique tax numbers, whose rows another table holds on to: the rows that
// cannot go are not joined by a second set.
TEST_F(MainDataTest, ADeleteThatFailsEndsTheStepWithTheFileAsItWas) {
  {
    // Drops the TaxNumber index and adds TaxUse with a relation of attributes 0, which DAO
    // enforces. A TaxUse row then points at the lowest TaxTypeID, so that row cannot be deleted,
    // and row 3's new name makes a replace necessary.
    dao::Database db = dao::DBEngine().OpenDatabase(farm);
    db.TableDefs(QStringLiteral("TaxTypes")).Indexes().Delete(QStringLiteral("TaxNumber"));
    db.Execute(QStringLiteral("CREATE TABLE TaxUse (TaxUseID LONG, TaxTypeID LONG)"), dao::dbFailOnError);
    dao::Relation relation = db.CreateRelation(QStringLiteral("TaxTypesTaxUse"), QStringLiteral("TaxTypes"),
                                               QStringLiteral("TaxUse"), 0);
    dao::Field field = relation.CreateField(QStringLiteral("TaxTypeID"));
    field.SetForeignName(QStringLiteral("TaxTypeID"));
    relation.Fields().Append(field);
    db.Relations().Append(relation);
    db.Execute(QStringLiteral("INSERT INTO TaxUse (TaxUseID, TaxTypeID) SELECT 1, Min(TaxTypeID) FROM TaxTypes"),
               dao::dbFailOnError);
    db.Execute(QStringLiteral("UPDATE TaxTypes SET TaxTypeName = 'Old' WHERE TaxNumber = 3"), dao::dbFailOnError);
    db.Close();
  }
  const QString before = Dump();
  UpdatetaxType(session, farm);
  // There are still four rows for the country: the failed delete ends the step before a second set
  // is added, and the dump shows the whole file as it was.
  EXPECT_EQ(Count("SELECT Count(*) FROM TaxTypes WHERE Country = 64"), 4);
  EXPECT_EQ(Dump(), before);
  ASSERT_EQ(components.errorLog.Reports().size(), 1u);
  EXPECT_TRUE(Procedures()[0].endsWith(" UpdatetaxType")) << Procedures()[0].toStdString();
}

TEST_F(MainDataTest, ModulesWithoutTaxTypesIsReportedOnceAndTheFarmFileStays) {
  // Neither file has TaxTypes: the run returns false with one report, and no table is created in
  // the farm file.
  Exec(farm, "DROP TABLE TaxTypes");
  Exec(temp.CommonFolder() + "/Modules.mdb", "DROP TABLE TaxTypes");
  const QString before = Dump();
  EXPECT_FALSE(UpdatetaxType(session, farm));
  EXPECT_EQ(Dump(), before);
  ASSERT_EQ(components.errorLog.Reports().size(), 1u);
  EXPECT_EQ(components.errorLog.Reports()[0].number, 3078);
}

TEST_F(MainDataTest, ACountryWithoutSourceRowsChangesNothing) {
  // Country 61 has no rows in Modules.mdb, so the run returns true with nothing written and
  // nothing reported.
  WriteIni("WINDOWS", "Country", "61", ini);
  const QString before = Dump();
  EXPECT_TRUE(UpdatetaxType(session, farm));
  EXPECT_EQ(Dump(), before);
  EXPECT_TRUE(components.errorLog.Reports().empty());
}

TEST_F(MainDataTest, AnEmptyPathMeansTheConfiguredDataFile) {
  // With an empty path the farm file is still found; row 3 getting back "Zero Rated" shows the run
  // wrote there.
  Exec(farm, "UPDATE TaxTypes SET TaxTypeName = 'Old' WHERE TaxNumber = 3");
  UpdatetaxType(session, QString());
  EXPECT_EQ(vb::CStr(Value("SELECT TaxTypeName FROM TaxTypes WHERE TaxNumber = 3")), "Zero Rated");
}

// --- DropTransBankQuery ---

TEST_F(MainDataTest, TheTransBankQueryGoesAndOthersStay) {
  {
    // The demo's farm file holds "qry cb collect Changed AccCodes" already.
    dao::Database db = dao::DBEngine().OpenDatabase(farm);
    // Added so that there is a query to drop beside the one that must stay.
    db.CreateQueryDef("qry_transbank", "SELECT * FROM Transactions");
    db.Close();
  }
  // Removes qry_transbank only. A second run over the result changes nothing and logs nothing, so
  // a query that is already gone is not an error.
  DropTransBankQuery(session, farm);
  dao::Database db = dao::DBEngine().OpenDatabase(farm);
  QStringList names;
  // Collects every query name so the checks go by name, not by position.
  for (int i = 0; i < db.QueryDefs().Count(); ++i) names << db.QueryDefs(i).Name();
  db.Close();
  EXPECT_FALSE(names.contains("qry_transbank"));
  EXPECT_TRUE(names.contains("qry cb collect Changed AccCodes"));
  const QString after = Dump();
  DropTransBankQuery(session, farm);
  EXPECT_EQ(Dump(), after);
  EXPECT_TRUE(components.errorLog.Reports().empty());
}

}  // namespace
}  // namespace update::test

namespace update::test {
namespace {

// Under German regional settings the seasons' dates are still 1 July and 30 June.
TEST(MainDataRegionalTest, BudgetSeasonsUnderGermanSettings) {
  // A temp folder under German regional settings, with its own components and session instead of
  // the fixture's.
  korimo::test::TempFolder temp(QStringLiteral("de_DE.UTF-8"));
  suite::ScopedComponents components;
  korimo::test::CopyDemo(temp);
  const QString farm = temp.PublicDocuments() + QStringLiteral("/data/Farm32.mdb");
  // Leaves ten seasons, 1992 to 2001, so 31 are added up to 2032. Season 2013 is one the procedure
  // adds itself, so its dates show how the procedure writes them under these settings.
  Exec(farm, "DELETE FROM BudgetStart WHERE Season > 2001");
  UpdateSession session;
  EXPECT_TRUE(AddBudgetStart(session, "BudgetStart", farm));
  dao::Database db = dao::DBEngine().OpenDatabase(farm);
  EXPECT_EQ(vb::CDate(FirstValue(db, "SELECT BgtStartDate FROM BudgetStart WHERE Season = 2013")), vb::DateSerial(2013, 7, 1));
  EXPECT_EQ(vb::CDate(FirstValue(db, "SELECT BgtEndDate FROM BudgetStart WHERE Season = 2013")), vb::DateSerial(2014, 6, 30));
  db.Close();
}

}  // namespace
}  // namespace update::test
