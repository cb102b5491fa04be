// The language queries of one database file: which stored queries run, in which order, what is
// recorded in its Version row, and what a file that cannot be translated does.
#include "update/language/LanguageQueries.h"

#include "CommonCode/krFunctions.h"
#include "platform/dao/Dao.h"
#include "platform/suite/testing/ScopedComponents.h"
#include "platform/vb/Conversions.h"
#include "platform/vb/VbError.h"
#include "tests/support/DataSets.h"
#include "tests/support/TempFolder.h"
#include "tools/dbdump/DbDump.h"
#include "tools/mkdata/Builder.h"

#include <QFile>
#include <QStringList>

#include <gtest/gtest.h>

namespace update::test {
namespace {

using korimo::test::Exec;

// A file whose action queries each note their own name in Log; the select query cannot run.
// The queries are made out of name order, and one name is in small letters.
const char* const kTexts = R"(database "Texts.mdb"
table Version
  field Version long
  field Language text(50) allowzerolength
table Log
  field LogID autonumber
  field Name text(50) allowzerolength
  index PrimaryKey primary unique required fields "+LogID"
rows Version columns (Version, Language)
  (5, "English")
query "qry Spanish Texts" sql "INSERT INTO Log (Name) VALUES ('Spanish Texts');"
query "qry Language Fix" sql "INSERT INTO Log (Name) VALUES ('Language Fix');"
query "qry German Texts" sql "INSERT INTO Log (Name) VALUES ('German Texts');"
query "qry german Addresses" sql "INSERT INTO Log (Name) VALUES ('german Addresses');"
query "qry German List" sql "SELECT * FROM Log;"
)";

class QueriesTest : public korimo::test::TempFolderTest {
 protected:
  void SetUp() override {
    // Each test builds its file in the temp folder's set directory; Build overwrites that same
    // path, so the looped tests can start each case from kTexts again.
    file = temp.Path(QStringLiteral("set/Texts.mdb"));
    Build(kTexts);
    // The firm name written here is the one the error box's title carries in the Version test
    // below ("Kowhai Downs Station Error").
    temp.WriteFile(QStringLiteral("public/Korimo/Common/Korimo.ini"), "[START]\nFirm=Kowhai Downs Station\n");
  }
  // Parses the definition text relative to the temp root and writes the database to file,
  // replacing what was there.
  void Build(const char* definition) {
    mkdata::BuildDatabase(mkdata::ParseDefinition(QString::fromUtf8(definition), QStringLiteral("Texts.def"), temp.Root()),
                          file);
  }
  // Because LogID is an autonumber, reading in LogID order gives the order in which the action
  // queries ran; the select query never adds a row.
  QStringList Log() const {
    QStringList names;
    dao::Database db = dao::DBEngine().OpenDatabase(file);
    dao::Recordset rs = db.OpenRecordset(QStringLiteral("SELECT Name FROM Log ORDER BY LogID"), dao::dbOpenSnapshot);
    for (; !rs.EOF_(); rs.MoveNext()) names << vb::CStr(rs.Fields(0).Value());
    db.Close();
    return names;
  }
  // Reads the first Version row's Language, where LanguageQueries records the language it ran for,
  // upper-cased.
  QString Language() const {
    dao::Database db = dao::DBEngine().OpenDatabase(file);
    const vb::Variant value = korimo::test::FirstValue(db, QStringLiteral("SELECT Language FROM Version"));
    db.Close();
    return vb::CStr(value);
  }
  // A text dump of the whole file, compared before and after a run to prove that nothing was
  // written.
  QString Dump() const { return dbdump::DumpFile(file, {true}); }

  suite::ScopedComponents components;
  UpdateSession session;
  QString file;
};

// For German, the queries whose names hold German in either letter case run first, in name order
// that ignores case ("german Addresses" before "German Texts"). The Language query runs after
// them, the Spanish one not at all, and the select query neither logs nor reports.
TEST_F(QueriesTest, TheLanguagesQueriesRunInNameOrderThenTheCommonOnes) {
  EXPECT_TRUE(LanguageQueries(session, file, QStringLiteral("German")));
  EXPECT_EQ(Log(), QStringList({"german Addresses", "German Texts", "Language Fix"}));
  EXPECT_EQ(Language(), "GERMAN");
  EXPECT_TRUE(components.errorLog.Reports().empty());
}

TEST_F(QueriesTest, AQueryNamedForTheLanguageAndLanguageRunsInBothPasses) {
  struct Case {
    const char* drop;  // a query taken out first, or ""
    QStringList log;
  };
  // With both passes, "qry Spanish Language" runs in the Spanish pass and again in the Language
  // pass, after "qry Language Fix" by name. Once that query is dropped, the expected log holds it
  // only once.
  const Case cases[] = {
      {"", {"Spanish Texts", "Language Fix", "Spanish Texts"}},
      {"qry Language Fix", {"Spanish Texts"}},
  };
  for (const Case& c : cases) {
    // Rebuilding per case undoes the previous case's renamed and dropped queries and its Log rows.
    Build(kTexts);
    {
      dao::Database db = dao::DBEngine().OpenDatabase(file);
      // The Spanish query's name holds LANGUAGE too.
      db.QueryDefs().Delete(QStringLiteral("qry Spanish Texts"));
      db.CreateQueryDef(QStringLiteral("qry Spanish Language"),
                        QStringLiteral("INSERT INTO Log (Name) VALUES ('Spanish Texts');"));
      // An empty drop string means no query is taken out; only its first character is tested.
      if (*c.drop) db.QueryDefs().Delete(QString::fromUtf8(c.drop));
      db.Close();
    }
    EXPECT_TRUE(LanguageQueries(session, file, QStringLiteral("Spanish"))) << c.drop;
    EXPECT_EQ(Log(), c.log) << c.drop;
    EXPECT_EQ(Language(), "SPANISH");
  }
}

// A missing table, an empty table and a missing Language column each count as no Version row: the
// call still returns true, reports nothing and changes no byte of the dump.
TEST_F(QueriesTest, AFileWithoutAVersionRowRunsNothingAndWritesNothing) {
  const char* const kShapes[] = {
      "DROP TABLE Version",
      "DELETE FROM Version",
      "ALTER TABLE Version DROP COLUMN Language",
  };
  for (const char* shape : kShapes) {
    Build(kTexts);
    Exec(file, QString::fromUtf8(shape));
    // The dump is taken after reshaping, so the comparison covers only the LanguageQueries run.
    const QString before = Dump();
    EXPECT_TRUE(LanguageQueries(session, file, QStringLiteral("German"))) << shape;
    EXPECT_EQ(Dump(), before) << shape;
  }
  EXPECT_TRUE(components.errorLog.Reports().empty());
}

TEST_F(QueriesTest, AFileThatCannotBeOpenedIsReported) {
  QFile bytes(file);
  ASSERT_TRUE(bytes.open(QIODevice::WriteOnly));
  QByteArray noise(4096, '\0');
  // Writes a repeatable run of bytes, so the file exists but cannot be opened as a database.
  for (int i = 0; i < noise.size(); ++i) noise[i] = static_cast<char>((i * 7919 + 13) % 251);
  bytes.write(noise);
  bytes.close();
  // An unopenable file returns false with exactly one error-log report, from LanguageQueries, and
  // no message box.
  EXPECT_FALSE(LanguageQueries(session, file, QStringLiteral("German")));
  ASSERT_EQ(components.errorLog.Reports().size(), 1u);
  EXPECT_TRUE(components.errorLog.Reports()[0].sourceAndProcedure.endsWith(" LanguageQueries"));
  EXPECT_TRUE(components.messageBox.Calls().empty());
}

// The fault point throws DAO's item-not-found where the Version row is read. Instead of logging,
// the run shows one box asking for a newer copy of the file and returns false, leaving the file as
// it was.
TEST_F(QueriesTest, AVersionRowThatCannotBeFoundAsksForANewerCopyAndLeavesTheFileAsItWas) {
  const QString before = Dump();
  session.FaultPoint = [](const QString& point) {
    if (point == QLatin1String("LanguageQueries Version"))
      throw vb::VbError(dao::kErrItemNotFound, QStringLiteral("Item not found in this collection."), "DAO.Fields");
  };
  components.messageBox.Answer(1);
  EXPECT_FALSE(LanguageQueries(session, file, QStringLiteral("German")));
  ASSERT_EQ(components.messageBox.Calls().size(), 1u);
  const suite::MessageBoxCall& box = components.messageBox.Calls()[0];
  // The prompt joins the error description, its code and the procedure, then after a blank line
  // names the file that needs a Version table with a language field.
  EXPECT_EQ(box.prompt, "Description - Item not found in this collection.(3265) was generated in LanguageQueries\r\n\r\n"
                        "Need a more recent copy of " + file + " with a version table containing the field language");
  EXPECT_EQ(box.buttons, 0);
  EXPECT_EQ(box.title, "Kowhai Downs Station Error");
  EXPECT_EQ(box.heading, "An Error has Occurred");
  EXPECT_EQ(box.detail, "Error 3265");
  EXPECT_EQ(box.style, 6);
  EXPECT_FALSE(box.launchFlag);
  EXPECT_TRUE(components.errorLog.Reports().empty());
  EXPECT_EQ(Dump(), before);
}

// The installation's language is read from the WINDOWS section of the ini at GetIniPath, so
// CheckLanguage translates the file for German without being told the language.
TEST_F(QueriesTest, CheckLanguageTranslatesForTheInstallationsLanguage) {
  WriteIni(QStringLiteral("WINDOWS"), QStringLiteral("Language"), QStringLiteral("German"), GetIniPath());
  EXPECT_EQ(LanguageName(), "German");
  EXPECT_TRUE(CheckLanguage(session, file));
  EXPECT_EQ(Language(), "GERMAN");
  // A second run over its own result records the same language.
  EXPECT_TRUE(CheckLanguage(session, file));
  EXPECT_EQ(Language(), "GERMAN");
}

}  // namespace
}  // namespace update::test
