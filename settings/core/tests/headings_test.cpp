// The chart of accounts' rules on a farm file built from its definition: the secondary headings
// brought in line with their main headings, all or nothing, the page save that copies the
// headings' names into the language column and runs the saved queries after an edit, and whether
// a heading is used in the cashbook.
#include "settings/core/Headings.h"
#include "settings/core/PageSaves.h"
#include "settings/core/tests/SettingsFixture.h"

#include "platform/dao/DaoErrors.h"
#include "platform/vb/Conversions.h"
#include "platform/vb/Regional.h"
#include "platform/vb/VbError.h"

#include <QStringList>

namespace settings::test {
namespace {

const QString kNamesQuery = QStringLiteral("qry Update Secondary heading names");

class HeadingsTest : public SettingsTest {
 protected:
  void SetUp() override {
    SettingsTest::SetUp();
    // The notices are recorded, not answered.
    components.requireAllAnswersUsed = false;
    components.messageBox.SetUnexpectedHandler([](const QString&) {});
  }
  // "cached name|tax number" of a secondary heading.
  QString Secondary(int id) {
    const QStringList rows = korimo::test::Rows(
        session.gFarmDatabase,
        QStringLiteral("SELECT [Cached Name], TaxNumID FROM [Secondary Codes] WHERE [Secondary Codes ID] = %1")
            .arg(id));
    return rows.value(0);
  }
  QString Stored(const QString& sql) { return vb::CStr(FirstValue(session.gFarmDatabase, sql)); }
  // The saved query's SQL, or "none".
  QString NamesQuery() {
    const dao::QueryDefs queries = session.gFarmDatabase.QueryDefs();
    for (int i = 0; i < queries.Count(); ++i)
      if (queries.Item(i).Name() == kNamesQuery) return queries.Item(i).SQL();
    return QStringLiteral("none");
  }
  // The chart of accounts page's save as the window's OK runs it.
  PageSaveResult SaveHeadings() {
    PageSaveResult result = SavePage(session, session.gFarmDatabase, HeadingsPageValues{});
    result.told.Tell(session);
    return result;
  }
};

TEST_F(HeadingsTest, EverySecondaryHeadingTakesItsMainNameAndOnlyTheMainRowItsTaxNumber) {
  Farm("UPDATE [Account Codes] SET [Account Name] = 'O''Brien''s Wages', TaxNumber = 7 WHERE [Account Code] = 2010");
  Farm("UPDATE [Account Codes] SET [Account Name] = 'Tax', TaxNumber = 9 WHERE [Account Code] = 4010");
  ASSERT_EQ(NamesQuery(), "none");

  WriteSecondaryHeadings(session.gFarmDatabase);

  EXPECT_EQ(Secondary(201000), "O'Brien's Wages : Wages|7");
  EXPECT_EQ(Secondary(401000), "Tax : PAYE|9");
  EXPECT_EQ(Secondary(401001), "Tax : Wage Account|4") << "a heading below the main row keeps its tax number";
  EXPECT_EQ(Secondary(101000), "Sheep Sales : Sheep Sales|1");
  const QString made = NamesQuery();
  EXPECT_TRUE(
      made.contains("SET [Secondary Codes].[Cached Name] = [Account Codes].[Account Name] & ' : ' & "
                    "[Secondary Codes].[Name]"))
      << made.toStdString();

  // A saved query of that name that says something else is brought back to the names' statement.
  session.gFarmDatabase.QueryDefs().Delete(kNamesQuery);
  session.gFarmDatabase.CreateQueryDef(kNamesQuery, "UPDATE [Secondary Codes] SET [Cached Name] = 'wrong'").Close();
  Farm("UPDATE [Account Codes] SET [Account Name] = 'Staff' WHERE [Account Code] = 2010");
  WriteSecondaryHeadings(session.gFarmDatabase);
  EXPECT_EQ(Secondary(201000), "Staff : Wages|7");
  EXPECT_EQ(Secondary(610000), "Cheque Account : Cheque Account|4");
  EXPECT_EQ(NamesQuery(), made);
}

TEST_F(HeadingsTest, SecondaryHeadingsThatCannotAllBeWrittenAreLeftAsTheyWere) {
  // The file refuses the second statement's write on the heading's own row: the first one's
  // names and the saved query it made must not stay behind.
  PlantInFarm(
      "CREATE TRIGGER refuse_tax BEFORE UPDATE OF TaxNumID ON \"Secondary Codes\" "
      "BEGIN SELECT RAISE(ABORT, 'tax type refused'); END;");
  Farm("UPDATE [Account Codes] SET [Account Name] = 'Staff Wages' WHERE [Account Code] = 2010");
  EXPECT_THROW(WriteSecondaryHeadings(session.gFarmDatabase), vb::VbError);
  EXPECT_EQ(Secondary(201000), "Wages : Wages|2");
  EXPECT_EQ(Secondary(401001), "PAYE : Wage Account|4");
  EXPECT_EQ(NamesQuery(), "none");
}

// After an edit the headings' names go into the language's column: the configured language's,
// else the region's; a language the table has no column for is skipped and told in a notice of
// its own, while the saved queries still run.
TEST_F(HeadingsTest, TheSaveCopiesTheNamesIntoTheLanguagesColumnOrSkipsAStrangeOneWithANotice) {
  struct Case {
    const char* name;
    const char* region;
    const char* language;  // configured; "" for none
    const char* column;    // the column that takes the name ("" for none)
    bool notice;
  };
  const Case cases[] = {
      {"region en_NZ", "en_NZ", "", "EnglishAccountName", false},
      {"region de_DE", "de_DE", "", "GermanAccountName", false},
      {"configured German", "en_NZ", "German", "GermanAccountName", false},
      {"configured Spanish", "de_DE", "Spanish", "SpanishAccountName", false},
      {"no such column", "en_NZ", "Bad]; DROP TABLE x", "", true},
  };
  const QStringList columns = {"EnglishAccountName", "SpanishAccountName", "PortugueseAccountName",
                               "GermanAccountName"};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    vb::ScopedRegional regional{QString::fromLatin1(c.region)};
    WriteIni(*c.language == '\0' ? QByteArray() : QByteArray("[WINDOWS]\r\nLanguage=") + c.language + "\r\n");
    Farm(
        "UPDATE [Account Codes] SET [Account Name] = 'Staff Wages', [Accountants Code] = 'W1', EnglishAccountName "
        "= 'Wages', SpanishAccountName = 'Sueldos', PortugueseAccountName = 'Salarios', GermanAccountName = 'Lohne' "
        "WHERE [Account Code] = 2010");
    Farm("UPDATE [Secondary Codes] SET AccountantsCode = Null WHERE [Secondary Codes ID] = 201000");
    session.gAccountCodesChanged = true;
    const std::size_t shown = components.messageBox.Calls().size();

    const PageSaveResult result = SaveHeadings();

    EXPECT_FALSE(result.failure);
    for (const QString& column : columns) {
      const QString stored = Stored("SELECT " + column + " FROM [Account Codes] WHERE [Account Code] = 2010");
      if (column == QLatin1String(c.column)) {
        EXPECT_EQ(stored, "Staff Wages") << column.toStdString();
      } else {
        EXPECT_NE(stored, "Staff Wages") << column.toStdString();
      }
    }
    const auto& boxes = components.messageBox.Calls();
    if (c.notice) {
      ASSERT_EQ(boxes.size(), shown + 1);
      EXPECT_EQ(boxes.back().prompt,
                "The headings were saved, but their names could not be copied into the language Bad]; DROP TABLE x: "
                "[Account Codes] has no column for it.");
      EXPECT_EQ(boxes.back().heading, "Headings Saved");
      EXPECT_EQ(boxes.back().style, 6);
    } else {
      EXPECT_EQ(boxes.size(), shown);
    }
    // The other statements ran: the accountants' code reached the heading's own secondary row.
    EXPECT_EQ(Stored("SELECT AccountantsCode FROM [Secondary Codes] WHERE [Secondary Codes ID] = 201000"), "W1");
    EXPECT_FALSE(session.gAccountCodesChanged);
    EXPECT_TRUE(components.errorLog.Reports().empty());
  }
}

TEST_F(HeadingsTest, WithoutAnEditNothingRunsAndAMissingQueryUndoesTheSaveAndLeavesTheFlagRaised) {
  session.gFarmDatabase.QueryDefs().Delete(QStringLiteral("qry_UpdateAccountantsCode"));
  Farm(
      "UPDATE [Account Codes] SET [Account Name] = 'Staff Wages', EnglishAccountName = 'Old' WHERE [Account Code] = "
      "2010");

  session.gAccountCodesChanged = false;
  EXPECT_FALSE(SaveHeadings().failure) << "no edit: the saved queries are not run";
  EXPECT_EQ(Stored("SELECT EnglishAccountName FROM [Account Codes] WHERE [Account Code] = 2010"), "Old");

  session.gAccountCodesChanged = true;
  const PageSaveResult result = SaveHeadings();
  ASSERT_TRUE(result.failure);
  EXPECT_EQ(result.failure->Number(), dao::kErrInputTableNotFound);
  EXPECT_TRUE(session.gAccountCodesChanged);
  EXPECT_EQ(Stored("SELECT EnglishAccountName FROM [Account Codes] WHERE [Account Code] = 2010"), "Old")
      << "the statements before the failing one are undone";
  EXPECT_TRUE(components.messageBox.Calls().empty());
}

// A heading is used in the cashbook when a transaction line carries one of its secondary codes,
// not its own main code.
TEST_F(HeadingsTest, AHeadingIsUsedInTheCashbookWhenALineCarriesOneOfItsSecondaryCodes) {
  for (int line : {101000, 101000, 401001, 1020, 999999})
    Farm(QStringLiteral("INSERT INTO TransactionDetails ([Account Code]) VALUES (%1)").arg(line));
  struct Case {
    std::int16_t code;
    bool used;
  };
  const Case cases[] = {
      {1010, true},                  // two lines of its own secondary code
      {4010, true},                  // a line of its second secondary code
      {1020, false},                 // a line of the main code itself is none of its secondary codes
      {2010, false}, {9999, false},  // no such heading
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    EXPECT_EQ(HeadingUsedInCashbook(session.gFarmDatabase, c.code), c.used);
  }
  Farm("DROP TABLE TransactionDetails");
  EXPECT_THROW(HeadingUsedInCashbook(session.gFarmDatabase, 1010), vb::VbError);
}

}  // namespace
}  // namespace settings::test
