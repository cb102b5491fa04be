// The translation run: the list of database files it builds, from a data-set folder or from
// the configuration file, the translation window and its messages.
#include "update/language/LanguageQueries.h"
#include "update/language/TranslationFiles.h"
#include "update/windows/KorimoUpdateWindows.h"

#include "CommonCode/krFunctions.h"
#include "platform/dao/Dao.h"
#include "platform/forms/Controls.h"
#include "platform/suite/testing/ScopedComponents.h"
#include "platform/vb/Conversions.h"
#include "platform/vb/VbError.h"
#include "tests/support/DataSets.h"
#include "tests/support/TempFolder.h"
#include "tools/mkdata/Builder.h"

#include <QApplication>
#include <QFile>
#include <QStringList>
#include <QWidget>

#include <gtest/gtest.h>

namespace update::test {
namespace {

// A database definition with one Version table whose single row holds Language "English". The
// tests build it under several file names so that the run has something to translate, and
// Language() reads that row back to see whether the run rewrote it.
const char* const kTranslated = R"(database "Any.mdb"
table Version
  field Version long
  field Language text(50) allowzerolength
rows Version columns (Version, Language)
  (5, "English")
)";

// Each test gets a temporary folder, a session wired to its own windows, and a configuration file
// in the common folder. The data-set folder is only named here and does not exist until a test
// writes into it.
class TranslationTest : public korimo::test::TempFolderTest {
 protected:
  void SetUp() override {
    session.SetWindows(windows);
    folder = temp.Path(QStringLiteral("Data/Set1"));
    // The common folder's configuration file starts with one [START] entry. Tests that need more
    // keys add them with WriteIni, and the windows-folder test deletes this file to reach its
    // fallback.
    WriteIni(QStringLiteral("START"), QStringLiteral("Firm"), QStringLiteral("Kowhai Downs Station"), Ini());
  }
  QString Ini() const { return temp.CommonFolder() + QStringLiteral("/Korimo.ini"); }
  void Translatable(const QString& path) {
    mkdata::BuildDatabase(mkdata::ParseDefinition(QString::fromUtf8(kTranslated), QStringLiteral("Any.def"), temp.Root()),
                          path);
  }
  // Writes 2048 bytes of 'x' under a database's file name, so that opening it as a database fails.
  // QFile::open makes no missing folders, which is why the debug test calls mkpath first.
  void Noise(const QString& path) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(QByteArray(2048, 'x'));
  }
  // Reads the first Language value of the Version table and closes the database before returning
  // the text.
  static QString Language(const QString& path) {
    dao::Database db = dao::DBEngine().OpenDatabase(path);
    const vb::Variant value = korimo::test::FirstValue(db, QStringLiteral("SELECT Language FROM Version"));
    db.Close();
    return vb::CStr(value);
  }
  // The list TranslationFiles builds for the session as it stands, from LanguageDataPath when that
  // is set and from the configuration file otherwise.
  QStringList Listed() { return TranslationFiles(session); }

  // Records the message boxes and error reports raised during a test; messageBox.Answer sets the
  // reply the next box gets.
  suite::ScopedComponents components;
  KorimoUpdateWindows windows;
  UpdateSession session;
  QString folder;
};

// The list's paths are shown on the translation window: written as this system writes paths.
TEST_F(TranslationTest, ADataSetFolderListsItsTenStandardFilesInSmallLetters) {
  // With a folder set, the list is that folder joined to ten fixed names, with map.mdb under map/.
  // The whole path is lower-cased, folder included.
  session.LanguageDataPath = folder;
  // For example, ".../Data/Set1" is compared as ".../data/set1".
  const QString f = folder.toLower();
  EXPECT_EQ(Listed(), QStringList({f + "/farm32.mdb", f + "/diary.mdb", f + "/wizards.mdb", f + "/modules.mdb",
                                   f + "/internet.mdb", f + "/export.mdb", f + "/import.mdb", f + "/wage32.mdb",
                                   f + "/map/map.mdb", f + "/cashbook.mdb"}));
}

TEST_F(TranslationTest, WithoutAFolderTheConfigurationsKorimoAndMapSectionsAreListed) {
  // Only [KORIMO] and [MAP] are read. Lines starting with ';' or an apostrophe are skipped, and so
  // is Colour=Blue. [OTHER] is left out, and so is " [KORIMO]", because the blank before it makes
  // it no header.
  temp.WriteFile(QStringLiteral("public/Korimo/Common/Korimo.ini"),
                 "[KORIMO]\r\nWageFileName=/Data/Set1/WAGE32.MDB\r\n; DataFileName=/x.mdb\r\n'Old=/z.mdb\r\n"
                 "Colour=Blue\r\n[MAP]\r\nMapFileName=/Data/Set1/map/farm.gds\r\n[OTHER]\r\nX=/y.mdb\r\n"
                 " [KORIMO]\r\nInSection=/w.mdb\r\n");
  // The expected list: the KORIMO path lower-cased, and the MAP entry's farm.gds under map/ listed
  // as map.mdb in that same folder.
  EXPECT_EQ(Listed(), QStringList({"/data/set1/wage32.mdb", "/data/set1/map/map.mdb"}));
  // Two keys naming one file list it twice; a header with a blank before it is an ordinary line.
  temp.WriteFile(QStringLiteral("public/Korimo/Common/Korimo.ini"),
                 "[MAP]\r\n [OTHER]\r\nA=C:\\Data\\Farm32.MDB\r\nB=C:\\Data\\Farm32.MDB\r\n[START]\r\nFirm=X\r\n");
  // Here " [OTHER]" leaves the lines under [MAP], and "C:\Data\Farm32.MDB" is listed as
  // "/data/farm32.mdb", without the drive and with forward slashes.
  EXPECT_EQ(Listed(), QStringList({"/data/farm32.mdb", "/data/farm32.mdb"}));
}

TEST_F(TranslationTest, WithoutTheCommonFoldersFileTheWindowsFoldersCopyIsRead) {
  QFile::remove(Ini());
  // The windows-folder copy uses bare "\n" line ends and is still read.
  temp.WriteFile(QStringLiteral("windows/Korimo.ini"), "[KORIMO]\nDataFileName=/Farms/Farm32.mdb\n");
  EXPECT_EQ(Listed(), QStringList({"/farms/farm32.mdb"}));
  // No configuration file at all: the run cannot list its files and says so to its caller.
  QFile::remove(temp.WindowsDir() + QStringLiteral("/Korimo.ini"));
  EXPECT_THROW(Listed(), vb::VbError);
}

// Two of the ten standard files exist. The eight missing ones must cause neither a message box nor
// an error report, as the checks at the end show.
TEST_F(TranslationTest, TheRunTranslatesTheFilesThereAndPassesOverTheMissingOnes) {
  WriteIni(QStringLiteral("WINDOWS"), QStringLiteral("Language"), QStringLiteral("Spanish"), Ini());
  Translatable(folder + QStringLiteral("/Farm32.mdb"));
  Translatable(folder + QStringLiteral("/map/Map.mdb"));
  QString heading;
  int progressWindows = 0;
  // The run calls FaultPoint at named points. At "LanguageQueries Version" this records the
  // caption of each visible Progress window and counts them; two counts match one visible window
  // at that point for each of the two files.
  session.FaultPoint = [&](const QString& point) {
    if (point != QLatin1String("LanguageQueries Version")) return;
    for (QWidget* window : QApplication::topLevelWidgets()) {
      if (window->windowTitle() != QLatin1String("Progress") || !window->isVisible()) continue;
      ++progressWindows;
      heading = window->findChild<forms::Label*>(QStringLiteral("lbl_translate"))->Caption();
    }
  };
  RefreshLanguage(session, folder);
  // The configuration says "Spanish", but the table stores the language in capitals.
  EXPECT_EQ(Language(folder + "/Farm32.mdb"), "SPANISH");
  EXPECT_EQ(Language(folder + "/map/Map.mdb"), "SPANISH");
  EXPECT_EQ(heading, "Translating to Spanish");
  EXPECT_EQ(progressWindows, 2);
  // Once the run ends, no Progress window may be left visible.
  for (QWidget* window : QApplication::topLevelWidgets()) {
    EXPECT_FALSE(window->windowTitle() == QLatin1String("Progress") && window->isVisible());
  }
  // A run given a folder leaves LanguageDataPath set to it; the hidden-file test shows that an
  // empty folder leaves it empty.
  EXPECT_EQ(session.LanguageDataPath, folder);
  EXPECT_TRUE(components.messageBox.Calls().empty());
  EXPECT_TRUE(components.errorLog.Reports().empty());
}

// With no folder given, the files come from the [KORIMO] keys. With no Language key set, Farm32
// comes out as "ENGLISH", while the dot-named file, though listed, is left as built.
TEST_F(TranslationTest, TheConfiguredFilesAreTranslatedButAHiddenOne) {
  Translatable(folder + QStringLiteral("/Farm32.mdb"));
  Translatable(folder + QStringLiteral("/.Hidden.mdb"));
  WriteIni(QStringLiteral("KORIMO"), QStringLiteral("DataFileName"), folder + QStringLiteral("/Farm32.mdb"), Ini());
  WriteIni(QStringLiteral("KORIMO"), QStringLiteral("OldFileName"), folder + QStringLiteral("/.Hidden.mdb"), Ini());
  RefreshLanguage(session, QString());
  EXPECT_EQ(Language(folder + "/Farm32.mdb"), "ENGLISH");
  EXPECT_EQ(Language(folder + "/.Hidden.mdb"), "English");
  EXPECT_TRUE(session.LanguageDataPath.isEmpty());
}

// Country 27 keeps the English heading on the Progress window but stores "ENSA" as the language.
TEST_F(TranslationTest, CountryTwentySevenTranslatesToEnsaUnderItsLanguagesHeading) {
  WriteIni(QStringLiteral("WINDOWS"), QStringLiteral("Country"), QStringLiteral("27"), Ini());
  WriteIni(QStringLiteral("WINDOWS"), QStringLiteral("Language"), QStringLiteral("English"), Ini());
  Translatable(folder + QStringLiteral("/Wage32.mdb"));
  QString heading;
  // This hook ignores the point's name and keeps the last heading seen at any point.
  session.FaultPoint = [&](const QString&) {
    for (QWidget* window : QApplication::topLevelWidgets()) {
      if (window->windowTitle() == QLatin1String("Progress") && window->isVisible())
        heading = window->findChild<forms::Label*>(QStringLiteral("lbl_translate"))->Caption();
    }
  };
  RefreshLanguage(session, folder);
  EXPECT_EQ(heading, "Translating to English");
  EXPECT_EQ(Language(folder + "/Wage32.mdb"), "ENSA");
}

TEST_F(TranslationTest, InDebugModeOneBoxNamesTheLastFileThatFailed) {
  QDir().mkpath(folder);
  Noise(folder + QStringLiteral("/Farm32.mdb"));
  Noise(folder + QStringLiteral("/Diary.mdb"));
  Translatable(folder + QStringLiteral("/Wage32.mdb"));
  // Debug unset: the failures are only reported.
  RefreshLanguage(session, folder);
  EXPECT_TRUE(components.messageBox.Calls().empty());
  // Without Debug, each of the two unreadable files gives one error report and no box.
  EXPECT_EQ(components.errorLog.Reports().size(), 2u);

  WriteIni(QStringLiteral("DEBUG"), QStringLiteral("Debug"), QStringLiteral("y"), Ini());
  // Debug is now "y", and the single box gets 1 as its reply.
  components.messageBox.Answer(1);
  RefreshLanguage(session, folder);
  ASSERT_EQ(components.messageBox.Calls().size(), 1u);
  const suite::MessageBoxCall& box = components.messageBox.Calls()[0];
  EXPECT_TRUE(box.plain);
  // Both files fail, but only one box appears. It names diary.mdb, which comes after farm32.mdb in
  // the list, with the path lower-cased.
  EXPECT_EQ(box.prompt, "Couldn't translate " + (folder + "/diary.mdb").toLower());
  EXPECT_EQ(box.buttons, 64);
  EXPECT_EQ(box.title, "Update Data");
  // Wage32 is still translated in the debug run, although the two failing files come before it.
  EXPECT_EQ(Language(folder + "/Wage32.mdb"), "ENGLISH");
}

}  // namespace
}  // namespace update::test
