// The internet and wizard databases' corrections on files built from definitions: each lands
// whole or leaves the file as it was, and a second run over its own result changes nothing.
#include "update/migrations/basInternet.h"

#include "CommonCode/krFunctions.h"
#include "platform/dao/Dao.h"
#include "platform/suite/testing/ScopedComponents.h"
#include "platform/vb/Regional.h"
#include "platform/vb/VbError.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/DataSets.h"
#include "tests/support/QtPrint.h"
#include "tests/support/TempFolder.h"
#include "tools/dbdump/DbDump.h"
#include "update/driver/tests/UpdateFixture.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>

#include <functional>
#include <memory>

#include <gtest/gtest.h>

namespace update::test {
namespace {

// Internet.mdb as programs before its Version table left it: links without a country.
const char* const kOldInternet = R"(database "Internet.mdb"
table URLs
  field URL text(255) allowzerolength
  field Description text(100) allowzerolength
  field Heading long
rows URLs columns (URL, Description, Heading)
  ("https://www.beeflambnz.com/", "Beef + Lamb New Zealand", 3)
  ("https://www.dairynz.co.nz/", "DairyNZ", 3)
)";

// Wizards.mdb before its Version table: the tonne/kg ratio the wrong way round.
const char* const kOldWizards = R"(database "Wizards.mdb"
table fertUnits
  field FertUnits text(20) allowzerolength
  field ElementUnits text(20) allowzerolength
  field RatioElementToFert double
rows fertUnits columns (FertUnits, ElementUnits, RatioElementToFert)
  ("kg", "kg", 1)
  ("tonne", "kg", 1000)
  ("kg", "g", 0.001)
)";

// The Description|Heading rows of the three links AddDefaultURLs is expected to add for one
// country; Rows joins each row's columns with a bar.
const QStringList kDefaultLinks = {"The Rural Network|5", "Ag Weather|1", "Weather Online|1"};

// One test's setting: a temporary folder whose common Korimo.ini says country 64, a data-set
// folder named set, and the common folder's Wizards.mdb built from its definition. The set
// folder's Internet.mdb and Wizards.mdb are only named until a test builds them. The session and
// components capture fault points, error reports and message boxes.
class InternetSet {
 public:
  explicit InternetSet(const QString& locale = QStringLiteral("en_NZ.UTF-8")) : temp(locale) {
    // Firm shows up in the error box's title (Kowhai Downs Station Error in the Wizards test), and
    // Country is the country the procedures read; SetCountry rewrites it.
    ini = temp.WriteFile(QStringLiteral("public/Korimo/Common/Korimo.ini"),
                         "[START]\nFirm=Kowhai Downs Station\n[WINDOWS]\nCountry=64\nLanguage=English\n");
    folder = temp.Path(QStringLiteral("set"));
    QDir().mkpath(folder);
    internet = folder + QStringLiteral("/Internet.mdb");
    wizards = folder + QStringLiteral("/Wizards.mdb");
    common = temp.CommonFolder() + QStringLiteral("/Wizards.mdb");
    // Always built, so UpdateWizardsDB has a common copy to install when the data set has none; a
    // case may rebuild it over this one.
    mkdata::BuildDatabase(korimo::test::Definition(QStringLiteral("Wizards.mdb")), common);
  }

  // Builds a database from definition text; Old.def is the name the parser gives the text, and the
  // definitions folder is KORIMO_DATA_DEFINITIONS.
  static void Build(const QString& definition, const QString& path) {
    mkdata::BuildDatabase(
        mkdata::ParseDefinition(definition, QStringLiteral("Old.def"), QStringLiteral(KORIMO_DATA_DEFINITIONS)), path);
  }
  static QString Dump(const QString& file) {
    // An absent file dumps as missing, so the same comparison checks that a file is still absent.
    return QFileInfo::exists(file) ? dbdump::DumpFile(file, {true}) : QStringLiteral("missing");
  }
  QStringList Rows(const QString& file, const QString& sql) const { return korimo::test::Rows(file, sql); }
  void SetCountry(int country) const {
    WriteIni(QStringLiteral("WINDOWS"), QStringLiteral("Country"), QString::number(country), ini);
  }
  QStringList Logged() const {
    QStringList names;
    for (const suite::ErrorReport& r : components.errorLog.Reports()) names << r.sourceAndProcedure;
    return names;
  }

  // Runs `call` with its first write (or file operation) failing for want of disk space, then its
  // second, and so on: each time the file is as it was and `logged` says whether the failure
  // reached the error log (once, under `procedure` after one blank). The run that meets no more writes is kept.
  // The number of writes.
  int EachWriteFailing(const std::function<void()>& call, const QString& file, bool logged, const QString& procedure) {
    const QString before = Dump(file);
    // reports moves forward after each failing run, so each check counts only the reports of its
    // own run.
    qsizetype reports = Logged().size();
    return EachWriteFailingInTurn(session, call, [&](int k) {
      EXPECT_EQ(Dump(file), before) << procedure.toStdString() << " write " << k;
      // With logged false the count must not move at all; with true it grows by exactly one
      // report, whose text ends in a blank and the procedure's name.
      EXPECT_EQ(Logged().size(), reports + (logged ? 1 : 0)) << procedure.toStdString() << " write " << k;
      if (logged && Logged().size() > reports) {
        EXPECT_TRUE(Logged().last().endsWith(u' ' + procedure));
      }
      reports = Logged().size();
    });
  }

  korimo::test::TempFolder temp;
  suite::ScopedComponents components;
  UpdateSession session;
  QString ini;
  QString folder;
  QString internet;
  QString wizards;
  QString common;
};

// --- Internet.mdb ---

TEST(InternetTest, AnOldInternetDatabaseGetsItsVersionCountriesAndDefaultLinksOnce) {
  for (const char* locale : {"en_NZ.UTF-8", "de_DE.UTF-8"}) {
    SCOPED_TRACE(locale);
    // de_DE writes numbers and dates differently from en_NZ, so every step runs under both;
    // section keeps the part before the dot, for example de_DE.
    const vb::ScopedRegional regional(QString::fromUtf8(locale).section(u'.', 0, 0));
    InternetSet set{QString::fromUtf8(locale)};
    InternetSet::Build(kOldInternet, set.internet);

    // Version 5 with the ini's Language, English.
    AddVersionTable(set.session, set.internet, 5);
    EXPECT_EQ(set.Rows(set.internet, "SELECT Version, Language FROM Version"), QStringList{"5|English"});
    {
      dao::Database db = dao::DBEngine().OpenDatabase(set.internet);
      const dao::TableDef td = db.TableDefs(QStringLiteral("Version"));
      ASSERT_EQ(td.Fields().Count(), 2);
      EXPECT_EQ(td.Fields(0).Name(), "Version");
      EXPECT_EQ(td.Fields(0).Type(), dao::dbSingle);
      EXPECT_EQ(td.Fields(1).Name(), "Language");
      EXPECT_EQ(td.Fields(1).Type(), dao::dbText);
      EXPECT_EQ(td.Fields(1).Size(), 50);
      db.Close();
    }
    const QString versioned = InternetSet::Dump(set.internet);
    // A second call with another number changes nothing: an existing Version table is left as it
    // is.
    AddVersionTable(set.session, set.internet, 6);
    EXPECT_EQ(InternetSet::Dump(set.internet), versioned);

    // The old links have no country; a long Country field is added and filled with the ini's 64.
    AddCountryCodes(set.session, set.internet);
    {
      dao::Database db = dao::DBEngine().OpenDatabase(set.internet);
      EXPECT_EQ(db.TableDefs(QStringLiteral("URLs")).Fields(QStringLiteral("Country")).Type(), dao::dbLong);
      db.Close();
    }
    EXPECT_EQ(set.Rows(set.internet, "SELECT Description, Country FROM URLs"),
              (QStringList{"Beef + Lamb New Zealand|64", "DairyNZ|64"}));
    const QString coded = InternetSet::Dump(set.internet);
    AddCountryCodes(set.session, set.internet);
    EXPECT_EQ(InternetSet::Dump(set.internet), coded);

    EXPECT_TRUE(AddDefaultURLs(set.session, set.internet));
    const char* const kLinks =
        "SELECT Description, Heading FROM URLs WHERE Country = %1 AND Description Not In ('DairyNZ', 'Beef + Lamb "
        "New Zealand')";
    EXPECT_EQ(set.Rows(set.internet, QString::fromUtf8(kLinks).arg(64)), kDefaultLinks);
    // Another country gets its own copy of the default links while 64's stay. That makes 2 old
    // links plus 3 for 64 plus 3 for 61, the 8 https addresses counted below.
    set.SetCountry(61);
    EXPECT_TRUE(AddDefaultURLs(set.session, set.internet));
    EXPECT_EQ(set.Rows(set.internet, QString::fromUtf8(kLinks).arg(64)), kDefaultLinks);
    EXPECT_EQ(set.Rows(set.internet, QString::fromUtf8(kLinks).arg(61)), kDefaultLinks);
    EXPECT_EQ(set.Rows(set.internet, "SELECT Count(*) FROM URLs WHERE URL Like 'https://*'"), QStringList{"8"});
    const QString linked = InternetSet::Dump(set.internet);
    // A third call finds both countries' links present and adds nothing.
    EXPECT_TRUE(AddDefaultURLs(set.session, set.internet));
    EXPECT_EQ(InternetSet::Dump(set.internet), linked);
    EXPECT_TRUE(set.Logged().isEmpty()) << set.Logged().join(", ").toStdString();
  }
}

// The index of one link per address and country, which went with the field.
QString LinkIndex(const QString& internet) {
  // Returns an empty text when there is no index named URL; otherwise unique or not unique
  // followed by its fields, for example unique URL Country.
  dao::Database db = dao::DBEngine().OpenDatabase(internet);
  const dao::Indexes indexes = db.TableDefs(QStringLiteral("URLs")).Indexes();
  QString found;
  for (int i = 0; i < indexes.Count(); ++i) {
    const dao::Index index = indexes.Item(i);
    if (index.Name() != QLatin1String("URL")) continue;
    const dao::IndexFields fields = index.Fields();
    found = index.Unique() ? QStringLiteral("unique") : QStringLiteral("not unique");
    for (int f = 0; f < fields.Count(); ++f) found += QLatin1Char(' ') + fields.Item(f).Name();
  }
  db.Close();
  return found;
}

TEST(InternetTest, TheLinksOfAnOldInternetDatabaseAreOneAnAddressAndCountryAgain) {
  InternetSet set;
  InternetSet::Build(kOldInternet, set.internet);
  AddCountryCodes(set.session, set.internet);
  EXPECT_EQ(LinkIndex(set.internet), "unique URL Country");
  EXPECT_TRUE(set.Logged().isEmpty()) << set.Logged().join(", ").toStdString();
  // Links that stand twice keep their countries without the index, and the log says why.
  InternetSet twice;
  QString doubled = QString::fromUtf8(kOldInternet);
  doubled += QStringLiteral("  (\"https://www.dairynz.co.nz/\", \"DairyNZ again\", 3)\n");
  InternetSet::Build(doubled, twice.internet);
  AddCountryCodes(twice.session, twice.internet);
  // The duplicate DairyNZ address stops the unique index, yet all three rows keep country 64: the
  // codes are not undone with it.
  EXPECT_EQ(LinkIndex(twice.internet), "");
  EXPECT_EQ(twice.Rows(twice.internet, "SELECT Count(*) FROM URLs WHERE Country = 64"), QStringList{"3"});
  EXPECT_EQ(twice.Logged(), QStringList{"DAO.Indexes AddCountryCodes"});
  // Exactly one report, carrying the duplicate-value error number.
  EXPECT_EQ(twice.components.errorLog.Reports()[0].number, dao::kErrDuplicateValue);
}

// Only links that stand twice keep the file without the index: a file that cannot be written
// when the index is made ends the procedure, and the country codes go with it.
TEST(InternetTest, AFileThatCannotTakeTheLinkIndexKeepsItsLinksAsTheyWere) {
  for (const int number : {int{dao::kErrReadOnly}, int{dao::kErrFileInUse}, int{dao::kErrCurrentlyLocked}}) {
    SCOPED_TRACE(number);
    InternetSet set;
    InternetSet::Build(kOldInternet, set.internet);
    const QString before = InternetSet::Dump(set.internet);
    // FaultPoint is called at each named point. Raising at write 2, the index, comes after write
    // 1, the codes, and the dump must still match the file as it was.
    set.session.FaultPoint = [number](const QString& point) {
      if (point == QLatin1String("AddCountryCodes write 2")) vb::Raise(number);
    };
    AddCountryCodes(set.session, set.internet);
    EXPECT_EQ(InternetSet::Dump(set.internet), before);
    ASSERT_EQ(set.Logged().size(), 1);
    EXPECT_TRUE(set.Logged()[0].endsWith(QLatin1String(" AddCountryCodes"))) << set.Logged()[0].toStdString();
    EXPECT_EQ(set.components.errorLog.Reports()[0].number, number);
  }
}

TEST(InternetTest, CountryCodesFillOnlyTheEmptyOnes) {
  InternetSet set;
  InternetSet::Build(R"(database "Internet.mdb"
table URLs
  field URL text(255) allowzerolength
  field Description text(100) allowzerolength
  field Heading long
  field Country long
rows URLs columns (URL, Description, Heading, Country)
  ("https://www.mla.com.au/", "Meat & Livestock Australia", 3, 61)
  ("https://www.dairynz.co.nz/", "DairyNZ", 3, null)
)",
                     set.internet);
  // Country 598 fills only DairyNZ's null; the Australian link keeps 61.
  set.SetCountry(598);
  AddCountryCodes(set.session, set.internet);
  EXPECT_EQ(set.Rows(set.internet, "SELECT Description, Country FROM URLs"),
            (QStringList{"Meat & Livestock Australia|61", "DairyNZ|598"}));
  EXPECT_TRUE(set.Logged().isEmpty());
}

TEST(InternetTest, AnAddressIsLookedUpByItsCountryAndTakenAsData) {
  InternetSet set;
  mkdata::BuildDatabase(korimo::test::Definition(QStringLiteral("Internet.mdb")), set.internet);
  const char* const kAll = "SELECT URL, Description, Heading, Country FROM URLs";
  struct Step {
    const char* url;
    const char* description;
    int heading;
    int country;
    QStringList wanted;
  };
  // Each step's wanted rows are the whole table after that call, so a step also checks that the
  // earlier links are untouched. The double quote and apostrophe must be stored as typed.
  const Step steps[] = {
      {"https://example.nz/a\"b", "Quoted", 2, 64, {"https://example.nz/a\"b|Quoted|2|64"}},
      // found again: only its description and heading change
      {"https://example.nz/a\"b", "Quoted again", 4, 64, {"https://example.nz/a\"b|Quoted again|4|64"}},
      // the same address for another country is another link
      {"https://example.nz/a\"b",
       "Quoted",
       2,
       61,
       {"https://example.nz/a\"b|Quoted again|4|64", "https://example.nz/a\"b|Quoted|2|61"}},
      {"https://example.nz/o'neill",
       "O'Neill's",
       1,
       64,
       {"https://example.nz/a\"b|Quoted again|4|64", "https://example.nz/a\"b|Quoted|2|61",
        "https://example.nz/o'neill|O'Neill's|1|64"}},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.description);
    EXPECT_TRUE(AddURL(set.session, set.internet, QString::fromUtf8(step.url), QString::fromUtf8(step.description),
                       step.heading, step.country));
    EXPECT_EQ(set.Rows(set.internet, kAll), step.wanted);
  }
  EXPECT_TRUE(set.Logged().isEmpty());
}

TEST(InternetTest, FailuresLeaveTheFileAsItWas) {
  InternetSet set;
  struct Case {
    const char* name;
    const char* definition;  // none: no file
    std::function<void(InternetSet&)> call;
    bool logged;
    const char* procedure;
    int writes;  // that the call makes on the way to its end
  };
  const auto addURL = [](InternetSet& s) {
    EXPECT_FALSE(AddURL(s.session, s.internet, "https://example.nz/", "Example", 1, 64));
  };
  // writes is how many write points a full run passes. Cases with none are run once and must leave
  // the file as it was, logging once only when logged is set. AddURL logs nothing; addURL expects
  // False from it instead.
  const Case cases[] = {
      {"the Version table's row", kOldInternet, [](InternetSet& s) { AddVersionTable(s.session, s.internet, 5); }, true,
       "AddVersionTable", 1},
      {"the country codes and the link index", kOldInternet,
       [](InternetSet& s) { AddCountryCodes(s.session, s.internet); }, true, "AddCountryCodes", 2},
      {"no file for the Version table", nullptr, [](InternetSet& s) { AddVersionTable(s.session, s.internet, 5); },
       true, "AddVersionTable", 0},
      {"no URLs table for the country codes", "database \"Internet.mdb\"\ntable Other\n  field X long\n",
       [](InternetSet& s) { AddCountryCodes(s.session, s.internet); }, true, "AddCountryCodes", 0},
      {"no URLs table for a link", "database \"Internet.mdb\"\ntable Other\n  field X long\n", addURL, false, "AddURL",
       0},
      {"no file for a link", nullptr, addURL, false, "AddURL", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case starts from no file, so a null definition means the procedure meets a missing
    // Internet.mdb.
    QFile::remove(set.internet);
    if (c.definition) InternetSet::Build(QString::fromUtf8(c.definition), set.internet);
    if (c.writes > 0) {
      EXPECT_EQ(set.EachWriteFailing([&] { c.call(set); }, set.internet, c.logged, c.procedure), c.writes);
    } else {
      const QString before = InternetSet::Dump(set.internet);
      const QStringList reports = set.Logged();
      c.call(set);
      EXPECT_EQ(InternetSet::Dump(set.internet), before);
      ASSERT_EQ(set.Logged().size(), reports.size() + (c.logged ? 1 : 0));
      if (c.logged) {
        EXPECT_TRUE(set.Logged().last().endsWith(u' ' + QString::fromUtf8(c.procedure)));
      }
    }
  }
}

TEST(InternetTest, AFailingLinkDoesNotStopTheOthers) {
  InternetSet set;
  mkdata::BuildDatabase(korimo::test::Definition(QStringLiteral("Internet.mdb")), set.internet);
  int saves = 0;
  // Each link's save passes AddURL write 1. The first save goes through with country 64 and then
  // switches the ini to 61. The second raises disk full, so Ag Weather is not added. The third is
  // saved with 61, and the call still returns True with nothing logged.
  set.session.FaultPoint = [&](const QString& point) {
    EXPECT_EQ(point, "AddURL write 1");
    if (++saves == 2) vb::Raise(vb::kErrDiskFull);
    // The country is read for each link as it is added.
    set.SetCountry(61);
  };
  EXPECT_TRUE(AddDefaultURLs(set.session, set.internet));
  EXPECT_EQ(set.Rows(set.internet, "SELECT Description, Heading, Country FROM URLs"),
            (QStringList{"The Rural Network|5|64", "Weather Online|1|61"}));
  EXPECT_TRUE(set.Logged().isEmpty());
}

// --- Wizards.mdb ---

TEST(WizardsTest, TheVersionTableAndTheFertiliserRatioAreMadeOnce) {
  const char* const kVersion = "SELECT Version FROM Version";
  const char* const kUnits = "SELECT FertUnits, ElementUnits, RatioElementToFert FROM fertUnits";
  // Only tonne/kg's ratio changes, 1000 to 0.001; kg/kg and kg/g keep theirs.
  const QStringList corrected = {"kg|kg|1", "tonne|kg|0.001", "kg|g|0.001"};
  struct Case {
    const char* name;
    const char* definition;        // the data set's Wizards.mdb; none: the data set has none
    const char* commonDefinition;  // the common folder's; none: as mkdata builds it
    bool result;
    QStringList version;  // "unchanged": the file is as it was
    QStringList units;
  };
  // An empty version list means no Version row was added. Where the file already has a Version
  // table, or one named version in other letters, its fertUnits rows also stay as they were. The
  // last case expects False.
  const Case cases[] = {
      {"no file: the common copy", nullptr, nullptr, true, {"5"}, {"tonne|kg|0.001"}},
      {"no file: an older common copy, corrected", nullptr, kOldWizards, true, {"5"}, corrected},
      {"an old file", kOldWizards, nullptr, true, {"5"}, corrected},
      {"no tonne/kg row",
       R"(database "Wizards.mdb"
table fertUnits
  field FertUnits text(20) allowzerolength
  field ElementUnits text(20) allowzerolength
  field RatioElementToFert double
rows fertUnits columns (FertUnits, ElementUnits, RatioElementToFert)
  ("kg", "g", 1000)
)",
       nullptr,
       true,
       {"5"},
       {"kg|g|1000"}},
      {"a Version table",
       R"(database "Wizards.mdb"
table Version
  field Version long
table fertUnits
  field FertUnits text(20) allowzerolength
  field ElementUnits text(20) allowzerolength
  field RatioElementToFert double
rows fertUnits columns (FertUnits, ElementUnits, RatioElementToFert)
  ("tonne", "kg", 1000)
)",
       nullptr,
       true,
       {},
       {"tonne|kg|1000"}},
      {"a table named version in other letters",
       R"(database "Wizards.mdb"
table version
  field Version long
table fertUnits
  field FertUnits text(20) allowzerolength
  field ElementUnits text(20) allowzerolength
  field RatioElementToFert double
rows fertUnits columns (FertUnits, ElementUnits, RatioElementToFert)
  ("tonne", "kg", 1000)
)",
       nullptr,
       false,
       {},
       {"tonne|kg|1000"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    InternetSet set;
    // The common copy is rebuilt, and the data set's file built, only when the case defines them.
    if (c.commonDefinition) InternetSet::Build(QString::fromUtf8(c.commonDefinition), set.common);
    if (c.definition) InternetSet::Build(QString::fromUtf8(c.definition), set.wizards);
    const QString before = InternetSet::Dump(set.wizards);
    const QString commonBefore = InternetSet::Dump(set.common);

    EXPECT_EQ(UpdateWizardsDB(set.session, set.folder), c.result);
    EXPECT_EQ(set.Rows(set.wizards, kVersion), c.version);
    EXPECT_EQ(set.Rows(set.wizards, kUnits), c.units);
    // With neither defined, the installed file must dump exactly as the common copy did before the
    // call.
    if (!c.definition && !c.commonDefinition) {
      EXPECT_EQ(InternetSet::Dump(set.wizards), commonBefore);
    }
    if (!c.result) {
      EXPECT_EQ(InternetSet::Dump(set.wizards), before);
    }
    // The common copy never changes, even when the installed copy is corrected.
    EXPECT_EQ(InternetSet::Dump(set.common), commonBefore);

    const QString once = InternetSet::Dump(set.wizards);
    // A second run gives the same result and changes nothing.
    EXPECT_EQ(UpdateWizardsDB(set.session, set.folder), c.result);
    EXPECT_EQ(InternetSet::Dump(set.wizards), once);
    EXPECT_TRUE(set.Logged().isEmpty());
    EXPECT_TRUE(set.components.messageBox.Calls().empty());
  }
}

TEST(WizardsTest, AFailingWriteLeavesTheFileAsItWas) {
  {
    SCOPED_TRACE("an old file");
    InternetSet set;
    InternetSet::Build(kOldWizards, set.wizards);
    // The fertiliser ratio and the Version row.
    EXPECT_EQ(
        set.EachWriteFailing([&] { UpdateWizardsDB(set.session, set.folder); }, set.wizards, false, "UpdateWizardsDB"),
        2);
    EXPECT_EQ(set.Rows(set.wizards, "SELECT Version FROM Version"), QStringList{"5"});
  }
  // Without a file: the common copy is installed whole or not at all, then corrected whole or not
  // at all (the next run corrects it).
  InternetSet set;
  InternetSet::Build(kOldWizards, set.common);
  const QString common = InternetSet::Dump(set.common);
  // The points a run without a file passes, in order: the copy, its rename to Wizards.mdb, the
  // ratio, then the Version row.
  const QStringList points = {"copy Wizards.mdb", "rename Wizards.mdb", "UpdateWizardsDB write 1",
                              "UpdateWizardsDB write 2"};
  for (int k = 0; k < points.size(); ++k) {
    SCOPED_TRACE(points[k].toStdString());
    QFile::remove(set.wizards);
    QStringList seen;
    set.session.FaultPoint = [&](const QString& point) {
      seen << point;
      // Fails at point k, so seen holds exactly the first k+1 points.
      if (seen.size() == k + 1) vb::Raise(vb::kErrDiskFull);
    };
    EXPECT_FALSE(UpdateWizardsDB(set.session, set.folder));
    EXPECT_EQ(seen, points.mid(0, k + 1));
    // Failing at the copy or the rename leaves no file, hidden or not. Failing at either write
    // leaves the installed copy exactly like the common one, uncorrected.
    EXPECT_EQ(InternetSet::Dump(set.wizards), k < 2 ? QStringLiteral("missing") : common);
    EXPECT_EQ(QDir(set.folder).entryList(QDir::Files | QDir::Hidden),
              k < 2 ? QStringList{} : QStringList{"Wizards.mdb"});
  }
  set.session.FaultPoint = nullptr;
  EXPECT_TRUE(set.Logged().isEmpty());
  EXPECT_TRUE(set.components.messageBox.Calls().empty());
}

TEST(WizardsTest, AFileThatCannotBeOpenedIsLeftAsItIsAfterTheBox) {
  struct Case {
    const char* name;
    bool inUse;  // else damaged: random bytes
    const char* detail;
  };
  const Case cases[] = {{"damaged", false, "Error 3343"}, {"open alone in another program", true, "Error 3045"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    InternetSet set;
    if (c.inUse) {
      InternetSet::Build(kOldWizards, set.wizards);
    } else {
      set.temp.WriteFile(QStringLiteral("set/Wizards.mdb"), QByteArray("\x13\x7f random bytes, no database \x01"));
    }
    const QByteArray bytes = set.temp.ReadFile(QStringLiteral("set/Wizards.mdb"));
    std::unique_ptr<korimo::test::ChildProcess> other;
    if (c.inUse) {
      // A child process opens the file with the second argument true and holds it until Release.
      // Ready must return 0 before the call is made.
      other = std::make_unique<korimo::test::ChildProcess>([&](const auto& keep) {
        dao::Database db = dao::DBEngine().OpenDatabase(set.wizards, true);
        keep();
      });
      ASSERT_EQ(other->Ready(), 0);
    }
    // The box's answer is set before the call that shows it.
    set.components.messageBox.Answer(suite::kAnswerOk);
    EXPECT_FALSE(UpdateWizardsDB(set.session, set.folder));
    if (other) other->Release();
    // Compared with the bytes read before the call: nothing was written.
    EXPECT_EQ(set.temp.ReadFile(QStringLiteral("set/Wizards.mdb")), bytes);
    ASSERT_EQ(set.components.messageBox.Calls().size(), 1u);
    const suite::MessageBoxCall& box = set.components.messageBox.Calls()[0];
    EXPECT_TRUE(box.prompt.startsWith(set.wizards + " could not be opened (")) << box.prompt.toStdString();
    EXPECT_EQ(box.title, "Kowhai Downs Station Error");
    EXPECT_EQ(box.heading, "An Error has Occurred");
    EXPECT_EQ(box.detail, c.detail);
    EXPECT_EQ(box.style, 6);
    // The failure reaches the user through the box alone, not the error log.
    EXPECT_TRUE(set.Logged().isEmpty());
  }
}

}  // namespace
}  // namespace update::test
