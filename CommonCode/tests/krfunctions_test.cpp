#include "CommonCode/krFunctions.h"

#include "CommonCode/KRAPIUtils.h"
#include "CommonCode/Messages.h"
#include "CommonCode/krAppGlobals.h"
#include "CommonCode/tests/config_support.h"
#include "tests/support/Deadline.h"
#include "platform/profile/Folders.h"
#include "platform/profile/Paths.h"
#include "platform/profile/WriteRefused.h"
#include "platform/suite/ErrorLog.h"
#include "platform/suite/testing/ScopedComponents.h"
#include "platform/vb/DateTime.h"
#include "platform/vb/VbError.h"

#include <QCoreApplication>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QThread>

#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <functional>

#include <gtest/gtest.h>

namespace {

using korimo::test::ConfigTest;

class ReadIniTest : public ConfigTest {};

const QByteArray kIni =
    "; Korimo settings\r\n"
    "[TAX]\r\n"
    "PAYEFreq=2\r\n"
    "Blank=\r\n"
    "; a comment line does not end the section\r\n"
    "AfterComment=yes\r\n"
    "[START]\r\n"
    "FirmName=X\r\n"
    "[KORIMO]\r\n"
    "DataRoot=somewhere\r\n"
    "[Tax]\r\n"
    "Lower=1\r\n";

TEST_F(ReadIniTest, ValuesAndLogLines) {
  SetIni(kIni);
  const QString path = GetIniPath();
  ASSERT_EQ(path, IniPath());
  struct Case {
    const char* section;
    const char* key;
    const char* value;
    QString logged;  // "" for nothing
  } cases[] = {
      {"tax", "PAYEFreq", "2", ""},
      {"TAX", "payefreq", "2", "A key from " + path + " is missing.Section=TAX, Key=payefreq"},
      {"TAX", "Blank", "", ""},
      {"TAX", "AfterComment", "yes", ""},
      {"TAX", "Missing", "", "A key from " + path + " is missing.Section=TAX, Key=Missing"},
      {"TAX", "Invalid Index", "", ""},
      {"START", "Firm", "", ""},  // found by its prefix in FirmName=X
      {"START", "DataRoot", "", "A key from " + path + " is missing.Section=START, Key=DataRoot"},
      {"Nowhere", "x", "", "A section from " + path + " is missing.Section=Nowhere, Key=x"},
      {"Nowhere", "Invalid Index", "", "A section from " + path + " is missing.Section=Nowhere, Key=Invalid Index"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.section) + "/" + c.key);
    QFile::remove(temp.CommonFolder() + "/KRErrors.log");
    EXPECT_EQ(ReadIni(c.section, c.key, path), c.value);
    const QStringList logged = LoggedMessages();
    if (c.logged.isEmpty()) {
      EXPECT_TRUE(logged.isEmpty()) << logged.join("|").toStdString();
    } else {
      EXPECT_EQ(logged, QStringList{c.logged});
    }
  }
}

TEST_F(ReadIniTest, SectionWrittenInSmallLettersIsReadAndLoggedOncePerRun) {
  SetIni("[Tax]\r\nPAYEFreq=2\r\n");
  const QString path = GetIniPath();
  EXPECT_EQ(ReadIni("tax", "PAYEFreq", path), "2");
  EXPECT_EQ(LoggedMessages(), QStringList{"A section from " + path + " is missing.Section=tax, Key=PAYEFreq"});
  const QByteArray log = Log();
  EXPECT_TRUE(log.endsWith("\tA section from " + path.toUtf8() + " is missing.Section=tax, Key=PAYEFreq\r\n"));
  // The date and time before the TAB is the region's general date: this year is in it.
  EXPECT_TRUE(log.left(log.indexOf('\t')).contains(QByteArray::number(QDate::currentDate().year())));
  EXPECT_EQ(ReadIni("tax", "PAYEFreq", path), "2");
  EXPECT_EQ(LoggedMessages().size(), 1);
}

TEST_F(ReadIniTest, EachMissingKeyIsLoggedOncePerRunAndARealErrorEveryTime) {
  SetIni("[TAX]\r\nPAYEFreq=2\r\n");
  const QString path = GetIniPath();
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(ReadIni("TAX", "PayAsYouEarn", path), "");
    EXPECT_EQ(ReadIni("WINDOWS", "Country", path), "");
    LogError("Error 3021 in cmdAddPay_Click: No current record.");
  }
  EXPECT_EQ(LoggedMessages(), (QStringList{"A key from " + path + " is missing.Section=TAX, Key=PayAsYouEarn",
                                           "A section from " + path + " is missing.Section=WINDOWS, Key=Country",
                                           "Error 3021 in cmdAddPay_Click: No current record.",
                                           "Error 3021 in cmdAddPay_Click: No current record.",
                                           "Error 3021 in cmdAddPay_Click: No current record."}));
  // Read through the program's own getters, the same key is still the one line.
  EXPECT_EQ(GetPayeName(), "PAYE");
  EXPECT_EQ(LoggedMessages().size(), 5);
}

TEST_F(ReadIniTest, LaterHeaderEndsTheKeySearch) {
  SetIni("[A]\r\na=1\r\n[B]\r\nb=2\r\n");
  EXPECT_EQ(ReadIni("A", "b", GetIniPath()), "");
  EXPECT_EQ(LoggedMessages(), QStringList{"A key from " + IniPath() + " is missing.Section=A, Key=b"});
}

TEST_F(ReadIniTest, LongValueIsCutTo1022Characters) {
  const QByteArray value(2000, 'v');
  SetIni("[KORIMO]\r\nLong=" + value + "\r\n");
  EXPECT_EQ(ReadIni("KORIMO", "Long", GetIniPath()), QString(1022, 'v'));
  EXPECT_TRUE(Log().isEmpty());
}

TEST_F(ReadIniTest, ThreeMissingKeysGiveThreeLinesInCallOrder) {
  SetIni("[TAX]\r\n");
  const QString path = GetIniPath();
  for (const char* key : {"One", "Two", "Three"}) EXPECT_EQ(ReadIni("TAX", key, path), "");
  EXPECT_EQ(LoggedMessages(), (QStringList{"A key from " + path + " is missing.Section=TAX, Key=One",
                                           "A key from " + path + " is missing.Section=TAX, Key=Two",
                                           "A key from " + path + " is missing.Section=TAX, Key=Three"}));
  EXPECT_EQ(Log().count("\r\n"), 3);
}

TEST_F(ReadIniTest, WithinSettingsReadOnceEachKeyIsReadOnce) {
  SetIni("[TAX]\r\nPAYEFreq=2\r\n");
  const QString path = GetIniPath();
  {
    const SettingsReadOnce outer;
    EXPECT_EQ(ReadIni("TAX", "PAYEFreq", GetIniPath()), "2");
    EXPECT_EQ(ReadIni("TAX", "Missing", GetIniPath()), "");
    // The file changed behind the work's back, and the common file gone: the work goes on with
    // what it read.
    SetIni("[TAX]\r\nPAYEFreq=4\r\nMissing=now\r\n");
    {
      const SettingsReadOnce inner;
      EXPECT_EQ(ReadIni("TAX", "PAYEFreq", path), "2");
      EXPECT_EQ(ReadIni("TAX", "Missing", path), "");
    }
    EXPECT_EQ(ReadIni("TAX", "PAYEFreq", path), "2");
    EXPECT_EQ(LoggedMessages(), QStringList{"A key from " + path + " is missing.Section=TAX, Key=Missing"});
    QFile::remove(path);
    EXPECT_EQ(GetIniPath(), path);
    // What the work writes itself it reads back.
    SetIni("[TAX]\r\nPAYEFreq=4\r\n");
    WriteIni("TAX", "PAYEFreq", "6", path);
    EXPECT_EQ(ReadIni("TAX", "PAYEFreq", path), "6");
    WriteIni("TAX", "PAYEFreq", "4", path);
  }
  // The work done, the file is read as it is now.
  EXPECT_EQ(ReadIni("TAX", "PAYEFreq", path), "4");
  QFile::remove(path);
  EXPECT_EQ(GetIniPath(), "Korimo.ini");
}

// Keys are answered from what was read of the file until it changes: each change, by another
// program or by this one, is seen at the next read, also once the file stood long enough to be
// served from memory (the second read of each step).
TEST_F(ReadIniTest, EachChangeOfTheFileIsSeenAtTheNextRead) {
  SetIni("[TAX]\r\nPAYEFreq=2\r\nPAYEDay=3\r\n");
  const QString path = GetIniPath();
  const auto writeInPlace = [&](const QByteArray& content) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));  // the same file, truncated
    ASSERT_EQ(file.write(content), content.size());
  };
  const auto replace = [&](const QByteArray& content) {
    const QString written = path + ".new";
    QFile file(written);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    ASSERT_EQ(file.write(content), content.size());
    file.close();
    ASSERT_EQ(::rename(QFile::encodeName(written).constData(), QFile::encodeName(path).constData()), 0);
  };
  const struct {
    const char* step;
    std::function<void()> change;
    QString freq;
    QString day;
  } steps[] = {
      {"nothing changed", [] {}, "2", "3"},
      {"another program writes a value of the same size", [&] { writeInPlace("[TAX]\r\nPAYEFreq=7\r\nPAYEDay=3\r\n"); },
       "7", "3"},
      {"another program puts a new file in its place", [&] { replace("[TAX]\r\nPAYEFreq=8\r\nPAYEDay=4\r\n"); }, "8",
       "4"},
      {"the file is deleted", [&] { QFile::remove(path); }, "", ""},
      {"another program writes it again", [&] { writeInPlace("[TAX]\r\nPAYEFreq=9\r\nPAYEDay=5\r\n"); }, "9", "5"},
      {"this program writes a key", [&] { WriteIni("TAX", "PAYEFreq", "1", path); }, "1", "5"},
      {"this program writes the key back", [&] { WriteIni("TAX", "PAYEFreq", "9", path); }, "9", "5"},
  };
  for (const auto& s : steps) {
    SCOPED_TRACE(s.step);
    s.change();
    for (int read = 0; read < 2; ++read) {
      EXPECT_EQ(ReadIni("TAX", "PAYEFreq", path), s.freq);
      EXPECT_EQ(ReadIni("TAX", "PAYEDay", path), s.day);
      EXPECT_EQ(GetPayeFrequency(), s.freq.isEmpty() ? 1 : s.freq.toInt());
      // Past the file times' step: the next read may serve the file from memory.
      QThread::msleep(120);
    }
  }
}

TEST_F(ReadIniTest, WithinSettingsReadOnceEachFileIsReadOnce) {
  SetIni("[TAX]\r\nPAYEFreq=2\r\nPAYEDay=3\r\n");
  const QString path = GetIniPath();
  {
    const SettingsReadOnce once;
    EXPECT_EQ(ReadIni("TAX", "PAYEFreq", path), "2");
    // A key first asked for after the file changed answers from the file as the work read it.
    SetIni("[TAX]\r\nPAYEFreq=4\r\nPAYEDay=15\r\n");
    EXPECT_EQ(ReadIni("TAX", "PAYEDay", path), "3");
  }
  EXPECT_EQ(ReadIni("TAX", "PAYEDay", path), "15");
  EXPECT_TRUE(Log().isEmpty());
}

TEST_F(ReadIniTest, OverridesAnswerForTheConfigurationFileOfThisProcessOnly) {
  SetIni("[WINDOWS]\r\nLanguage=German\r\n[KORIMO]\r\nProgramDirectory=/opt/korimo\r\n");
  const QByteArray before = Ini();
  temp.WriteFile("windows/WIN.INI", "[windows]\r\nLanguage=Maori\r\n");
  {
    SettingOverrides overrides;
    overrides.Set("Windows", "language", "English");
    overrides.Set("WINDOWS", "Country", "61");
    EXPECT_EQ(ReadIni("WINDOWS", "Language", GetIniPath()), "English");
    EXPECT_EQ(ReadIni("windows", "LANGUAGE", IniPath()), "English");
    EXPECT_EQ(ReadIni("WINDOWS", "Country", GetIniPath()), "61");  // a key the file does not hold
    EXPECT_EQ(ReadIni("KORIMO", "ProgramDirectory", GetIniPath()), "/opt/korimo");
    EXPECT_EQ(ReadIni("WINDOWS", "Language", "WIN.INI"), "Maori");  // another file
    {
      const SettingsReadOnce once;
      EXPECT_EQ(ReadIni("WINDOWS", "Language", GetIniPath()), "English");
    }
    overrides.Set("WINDOWS", "Language", "Spanish");
    EXPECT_EQ(ReadIni("WINDOWS", "Language", GetIniPath()), "Spanish");
    EXPECT_EQ(Ini(), before);
    EXPECT_THROW(SettingOverrides second, vb::VbError);
  }
  EXPECT_EQ(ReadIni("WINDOWS", "Language", GetIniPath()), "German");
  EXPECT_EQ(ReadIni("WINDOWS", "Country", GetIniPath()), "");
  EXPECT_EQ(Ini(), before);
}

TEST_F(ReadIniTest, WindowsFileLogsNoMissingSection) {
  temp.WriteFile("windows/WIN.INI", "[intl]\r\niCountry=61\r\n");
  EXPECT_EQ(ReadIni("INTL", "iCountry", "WIN.INI"), "61");
  EXPECT_EQ(ReadIni("Other", "x", "WIN.INI"), "");
  EXPECT_TRUE(Log().isEmpty());
}

TEST_F(ReadIniTest, ScansLookInTheCurrentFolderForABareName) {
  temp.WriteFile("windows/WIN.INI", "[INTL]\r\niCountry=61\r\n");
  temp.WriteFile("public/cwd/WIN.INI", "[INTL]\r\nsLanguage=enz\r\n");
  const QString saved = QDir::currentPath();
  ASSERT_TRUE(QDir::setCurrent(temp.Path("public/cwd")));
  // The value comes from the Windows folder; the scan finds the current folder's file, whose
  // INTL section lacks the key.
  EXPECT_EQ(ReadIni("INTL", "iCountry", "WIN.INI"), "61");
  QDir::setCurrent(saved);
  EXPECT_EQ(LoggedMessages(), QStringList{"A key from WIN.INI is missing.Section=INTL, Key=iCountry"});
}

TEST_F(ReadIniTest, WithoutACommonFileTheWindowsFolderServes) {
  EXPECT_EQ(GetIniPath(), "Korimo.ini");
  WriteSetting("START", "Firm", "Green Acres");
  EXPECT_EQ(temp.ReadFile("windows/Korimo.ini"), "[START]\r\nFirm=Green Acres\r\n");
  EXPECT_EQ(GetFirmName(), "Green Acres");
  // The scans look for the bare name in the current folder and do not find it.
  EXPECT_EQ(LoggedMessages(), QStringList{"A section from Korimo.ini is missing.Section=START, Key=Firm"});
}

TEST_F(ReadIniTest, FileIsFoundWhateverItsLetterCase) {
  temp.WriteFile("public/korimo/common/KORIMO.INI", "[START]\r\nFirm=Upper\r\n");
  QDir(temp.PublicDocuments() + "/Korimo").removeRecursively();
  EXPECT_EQ(GetIniPath(), temp.PublicDocuments() + "/korimo/common/KORIMO.INI");
  EXPECT_EQ(GetFirmName(), "Upper");
}

TEST_F(ReadIniTest, WritesKeepTheOtherLinesAndComments) {
  SetIni(kIni);
  WriteSetting("WAGE", "AllLeave", "N");
  WriteIni("TAX", "PAYEFreq", "4", GetIniPath());
  WriteIni("Korimo", "DataFileName", R"(C:\Data\Farm32.mdb)", GetIniPath());
  QByteArray expected = kIni;
  expected.replace("PAYEFreq=2", "PAYEFreq=4");
  expected += "[WAGE]\r\nAllLeave=N\r\n";
  expected.replace("DataRoot=somewhere\r\n", "DataRoot=somewhere\r\nDataFileName=C:\\Data\\Farm32.mdb\r\n");
  EXPECT_EQ(Ini(), expected);
  EXPECT_FALSE(GetAllLeave());
  EXPECT_EQ(GetPayeFrequency(), 4);
}

TEST_F(ReadIniTest, FailedWriteRaisesAndChangesNothing) {
  SetIni(kIni);
  suite::ScopedComponents components;
  components.messageBox.Answer(suite::kAnswerOk);  // told once that settings cannot be saved
  profile::SetWriteRefusedHandler(TellSettingsNotSaved);
  QFile::setPermissions(IniPath(), QFile::ReadOwner);
  try {
    WriteSetting("TAX", "PAYEFreq", "4");
    ADD_FAILURE() << "no error raised";
  } catch (const vb::VbError& e) {
    EXPECT_EQ(e.Number(), 75);
  }
  QFile::setPermissions(IniPath(), QFile::ReadOwner | QFile::WriteOwner);
  EXPECT_EQ(Ini(), kIni);
  EXPECT_THROW(WriteSetting("TAX", "PAYEFreq", "4\r\n[EVIL]"), vb::VbError);
  EXPECT_EQ(Ini(), kIni);
}

TEST_F(ReadIniTest, ExistenceScans) {
  SetIni("[TAX]\r\nPAYEFreq=2\r\n; note\r\n[START]\r\nFirmName=X\r\n");
  const QString path = IniPath();
  EXPECT_EQ(IniSectionExists(path, "TAX"), std::optional<bool>(true));
  EXPECT_EQ(IniSectionExists(path, "Tax"), std::optional<bool>(false));
  EXPECT_EQ(IniSectionExists(temp.Path("none.ini"), "TAX"), std::nullopt);
  EXPECT_TRUE(IniKeyExists(path, "TAX", "PAYE"));
  EXPECT_FALSE(IniKeyExists(path, "TAX", "payefreq"));
  EXPECT_FALSE(IniKeyExists(path, "TAX", "FirmName"));
  EXPECT_TRUE(IniKeyExists(path, "START", "Firm"));
  EXPECT_FALSE(IniKeyExists(temp.Path("none.ini"), "TAX", "PAYEFreq"));
  struct Line {
    const char* text;
    bool equals;
    bool section;
  } lines[] = {{"[TAX]", false, true}, {" [TAX]", false, false}, {"[TAX] ", false, false}, {"[]", false, true},
               {"[", false, false},    {"", false, false},       {"a=b", true, false},    {"[a=b]", true, true}};
  for (const Line& l : lines) {
    EXPECT_EQ(LineHasEquals(l.text), l.equals) << l.text;
    EXPECT_EQ(IsSectionLine(l.text), l.section) << l.text;
  }
}

TEST_F(ReadIniTest, ReadOnlyLogLosesTheLineAndTheCallerGoesOn) {
  SetIni("[TAX]\r\n");
  temp.WriteFile("public/Korimo/Common/KRErrors.log", "");
  // Read-only for every user, the administrator included, as the read-only attribute was.
  QFile::setPermissions(temp.CommonFolder() + "/KRErrors.log", QFile::ReadOwner | QFile::ReadGroup);
  suite::ScopedComponents components;
  components.messageBox.Answer(suite::kAnswerOk);  // told once that the log cannot be written
  profile::SetWriteRefusedHandler(TellSettingsNotSaved);
  EXPECT_EQ(ReadIni("TAX", "Missing", GetIniPath()), "");
  EXPECT_EQ(components.messageBox.Calls().size(), 1u);
  EXPECT_TRUE(Log().isEmpty());
  LogError("still fine");
  EXPECT_TRUE(Log().isEmpty());
}

TEST_F(ReadIniTest, ScansEndALineAtALoneCrAsTheProfileFunctionsDo) {
  struct Case {
    const char* name;
    QByteArray ini;
  } cases[] = {
      {"CR LF", "[TAX]\r\nPAYEFreq=2\r\n[START]\r\nFirm=F\r\n"},
      {"lone CR", "[TAX]\rPAYEFreq=2\r[START]\rFirm=F\r"},
      {"mixed, no last ending", "[TAX]\rPAYEFreq=2\r\n[START]\rFirm=F"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    QFile::remove(temp.CommonFolder() + "/KRErrors.log");
    SetIni(c.ini);
    EXPECT_EQ(ReadIni("TAX", "PAYEFreq", GetIniPath()), "2");
    EXPECT_EQ(ReadIni("START", "Firm", GetIniPath()), "F");
    // The START header ends the TAX section in every form (the missing key is logged once a run).
    EXPECT_EQ(ReadIni("TAX", "Firm", GetIniPath()), "");
    EXPECT_FALSE(IniKeyExists(GetIniPath(), "TAX", "Firm"));
    EXPECT_TRUE(IniKeyExists(GetIniPath(), "START", "Firm"));
    if (&c == &cases[0]) {
      EXPECT_EQ(LoggedMessages(), QStringList{"A key from " + IniPath() + " is missing.Section=TAX, Key=Firm"});
    }
  }
}

TEST_F(ReadIniTest, OnlyAnOrdinaryFileInTheCommonFolderIsTheConfigurationFile) {
  const QString candidate = IniPath();
  temp.WriteFile("public/target.ini", "[START]\r\nFirm=Linked\r\n");
  struct Case {
    const char* name;
    std::function<void()> make;
    QString expected;
  } cases[] = {
      {"read-only file", [&] { SetIni("[START]\r\n"); QFile::setPermissions(candidate, QFile::ReadOwner); }, candidate},
      {"folder", [&] { QDir().mkpath(candidate); }, "Korimo.ini"},
      {"link to a file", [&] { QFile::link(temp.Path("public/target.ini"), candidate); }, candidate},
      {"dangling link", [&] { QFile::link(temp.Path("public/none.ini"), candidate); }, "Korimo.ini"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    QFile::setPermissions(candidate, QFile::ReadOwner | QFile::WriteOwner);
    QFile::remove(candidate);
    QDir().rmdir(candidate);
    c.make();
    EXPECT_EQ(GetIniPath(), c.expected);
    EXPECT_EQ(IniSectionExists(candidate, "START"),
              c.expected == candidate ? std::optional<bool>(true) : std::nullopt);
  }
  QFile::setPermissions(candidate, QFile::ReadOwner | QFile::WriteOwner);
}

TEST_F(ReadIniTest, ALogThatIsNoFileNeverHoldsTheCallerUp) {
  SetIni("[TAX]\r\n");
  const QString log = temp.CommonFolder() + "/KRErrors.log";
  ASSERT_EQ(::mkfifo(QFile::encodeName(log).constData(), 0666), 0);
  QString value = "unset";
  int reader = -1;  // the other end a waiting open needs, kept open while the write ends
  EXPECT_TRUE(korimo::test::FinishesWithin(
      std::chrono::seconds(5), [&] { value = ReadIni("TAX", "Missing", GetIniPath()); },
      [&] { reader = ::open(QFile::encodeName(log).constData(), O_RDONLY | O_NONBLOCK); }))
      << "the log waits for a reader";
  if (reader >= 0) ::close(reader);
  EXPECT_EQ(value, "");
}

TEST(Folders, SpecialFoldersAndCommonFolder) {
  korimo::test::TempFolder temp;
  EXPECT_EQ(GetCommonDocumentsFolder(), temp.PublicDocuments());
  EXPECT_EQ(GetSpecialFolder(CSIDL_COMMON_DOCUMENTS, 0), temp.PublicDocuments());
  EXPECT_EQ(GetSpecialFolder(CSIDL_WINDOWS, 0), temp.WindowsDir());
  EXPECT_EQ(GetSpecialFolder(12345, 0), "");
  EXPECT_EQ(GetCommonFolder(), temp.CommonFolder());
  EXPECT_EQ(TrimAtNull(QString("abc") + QChar(0) + "def"), "abc");
  EXPECT_EQ(TrimAtNull("abc"), "abc");
  EXPECT_EQ(TrimAtNull(QString(QChar(0))), "");
}

// A common folder spelt differently on disk is still the one folder: the configuration file,
// the error log of the configuration access and the error-log component all land in it.
TEST(Folders, OneCommonFolderWhateverItsLetterCase) {
  korimo::test::TempFolder temp;
  ASSERT_TRUE(QDir(temp.PublicDocuments() + "/Korimo").removeRecursively());
  const QString onDisk = temp.PublicDocuments() + "/KORIMO/common";
  ASSERT_TRUE(QDir().mkpath(onDisk));
  EXPECT_EQ(profile::CommonFolder(), onDisk);
  EXPECT_EQ(GetCommonFolder(), onDisk);
  temp.WriteFile("public/KORIMO/common/Korimo.ini", "[KORIMO]\r\n");
  EXPECT_EQ(GetIniPath(), onDisk + "/Korimo.ini");
  WriteIni("KORIMO", "FirmName", "Kahu Station", GetIniPath());
  suite::FileErrorLog().Report("Disk full", 61, "modTest.Save", "", "Test", 0, false);
  EXPECT_EQ(QDir(temp.PublicDocuments()).entryList(QDir::Dirs | QDir::NoDotAndDotDot), QStringList{"KORIMO"});
  EXPECT_EQ(QDir(temp.PublicDocuments() + "/KORIMO").entryList(QDir::Dirs | QDir::NoDotAndDotDot), QStringList{"common"});
  EXPECT_TRUE(QFileInfo(onDisk + "/KRErrorLog.log").isFile());
  EXPECT_EQ(ReadIni("KORIMO", "FirmName", onDisk + "/Korimo.ini"), "Kahu Station");
}

class GettersTest : public ConfigTest {};

TEST_F(GettersTest, EmptyFileGivesTheDefaults) {
  SetIni("");
  const QString pub = temp.PublicDocuments();
  EXPECT_EQ(GetDataRoot(), pub + "/data");
  EXPECT_EQ(GetDataFileName(), pub + "/data/Farm32.mdb");
  EXPECT_EQ(GetWageFileName(), pub + "/data/Wage32.mdb");
  EXPECT_EQ(GetModuleFileName(), temp.CommonFolder() + "/Modules.mdb");
  EXPECT_EQ(GetProgramDirectory(), QDir::cleanPath(QCoreApplication::applicationDirPath()));
  EXPECT_EQ(GetHelpFolder(), GetProgramDirectory() + "/Help");
  EXPECT_EQ(GetCheckOffBitmap(), GetProgramDirectory() + "/Resources/chkoff95.bmp");
  EXPECT_EQ(GetCheckOnBitmap(), GetProgramDirectory() + "/Resources/chkon95.bmp");
  EXPECT_EQ(GetFirmName(), "Korimo");
  EXPECT_EQ(GetFirmName(0), "Korimo");
  EXPECT_EQ(GetTaxName(), "GST");
  EXPECT_EQ(GetTaxNumberName(), "GST");
  EXPECT_EQ(GetIncomeTaxName(), "Income Tax");
  EXPECT_EQ(GetPayeName(), "PAYE");
  EXPECT_EQ(GetPayeAccount(), 401002);
  EXPECT_EQ(GetWageAccount(), 401001);
  EXPECT_EQ(GetPaymentAccount(), 401005);
  EXPECT_EQ(GetAdjustAccount(), 401008);
  EXPECT_EQ(GetPayeFrequency(), 1);
  EXPECT_EQ(GetPayeAddressID(), 0);
  EXPECT_EQ(GetPayeStart(), vb::Date{});
  EXPECT_FALSE(GetPayeNonCash());
  EXPECT_TRUE(GetCodeOrder());
  EXPECT_TRUE(GetAllLeave());
  EXPECT_FALSE(IsDebugMode());
  EXPECT_EQ(GetColourSetting("GridHeader"), "");
}

TEST_F(GettersTest, DefaultsThatNameOtherGettersReadThemOnlyWhenNeeded) {
  SetIni("[KORIMO]\r\nDataFileName=/x/Farm32.mdb\r\n");
  EXPECT_EQ(GetDataFileName(), "/x/Farm32.mdb");
  EXPECT_TRUE(Log().isEmpty());  // DataRoot was not read
  EXPECT_EQ(GetWageFileName(), temp.PublicDocuments() + "/data/Wage32.mdb");
  EXPECT_EQ(LoggedMessages(), (QStringList{"A key from " + IniPath() + " is missing.Section=KORIMO, Key=WageFileName",
                                           "A key from " + IniPath() + " is missing.Section=KORIMO, Key=DataRoot"}));
}

TEST_F(GettersTest, NumbersFlagsAndTexts) {
  struct Case {
    QByteArray ini;
    std::function<QString()> get;
    QString expected;
  } cases[] = {
      {"[TAX]\r\nPAYEAccount=abc", [] { return QString::number(GetPayeAccount()); }, "401002"},
      {"[TAX]\r\nPAYEAccount=401002.5", [] { return QString::number(GetPayeAccount()); }, "401002"},
      {"[TAX]\r\nPAYEAccount=401003.5", [] { return QString::number(GetPayeAccount()); }, "401004"},
      {"[TAX]\r\nPAYEAccount=99999999999", [] { return QString::number(GetPayeAccount()); }, "0"},
      {"[TAX]\r\nPAYEAccount= 123 ", [] { return QString::number(GetPayeAccount()); }, "123"},
      {"[TAX]\r\nWageAccount=-5", [] { return QString::number(GetWageAccount()); }, "-5"},
      {"[TAX]\r\nPAYEFreq=2", [] { return QString::number(GetPayeFrequency()); }, "2"},
      {"[TAX]\r\nPAYEAddressID=x", [] { return QString::number(GetPayeAddressID()); }, "0"},
      {"[WAGE]\r\nAllLeave=n", [] { return QString::number(GetAllLeave()); }, "0"},
      {"[WAGE]\r\nAllLeave=No", [] { return QString::number(GetAllLeave()); }, "1"},
      {"[DEBUG]\r\nDebug=yes", [] { return QString::number(IsDebugMode()); }, "1"},
      {"[DEBUG]\r\nDebug=N", [] { return QString::number(IsDebugMode()); }, "0"},
      {"[OPTIONS]\r\nCodeOrder=false", [] { return QString::number(GetCodeOrder()); }, "0"},
      {"[OPTIONS]\r\nCodeOrder=0", [] { return QString::number(GetCodeOrder()); }, "1"},
      {"[TAX]\r\nPAYENonCash=y", [] { return QString::number(GetPayeNonCash()); }, "1"},
      {"[TAX]\r\nPAYENonCash=Yes", [] { return QString::number(GetPayeNonCash()); }, "0"},
      {"[TAX]\r\nTaxName=VAT", [] { return GetTaxNumberName(); }, "VAT"},
      {"[TAX]\r\nTaxName=VAT\r\nTaxNumberName=VAT Reg", [] { return GetTaxNumberName(); }, "VAT Reg"},
      {"[WINDOWS]\r\nCountry=61", [] { return GetIncomeTaxName(); }, "PAYG Instalment"},
      {"[WINDOWS]\r\nCountry=64", [] { return GetIncomeTaxName(); }, "Income Tax"},
      {"[WINDOWS]\r\nCountry=61\r\n[TAX]\r\nIncomeTaxName=Company Tax", [] { return GetIncomeTaxName(); },
       "Company Tax"},
      {"[TAX]\r\nPayAsYouEarn=PAYG", [] { return GetPayeName(); }, "PAYG"},
      {"[HELPCONTEXTIDS]\r\nAddressBook=4100", [] { return GetHelpContextID("AddressBook"); }, "4100"},
      {"[HELPCONTEXTIDS]\r\nAddressBook=abc", [] { return GetHelpContextID("AddressBook"); }, "abc"},
      {"[HELPCONTEXTIDS]\r\nSettings=7", [] { return GetHelpContextID("AddressBook"); }, ""},
      {"[TAX]\r\nPayAsYouEarn=PAYG", [] { return GetHelpContextID("AddressBook"); }, ""},
      {"[START]\r\nFirm=Green & Co", [] { return GetFirmName(); }, "Green & Co"},
      {"[COLOURS]\r\nGridHeader=1,2,3", [] { return GetColourSetting("GridHeader"); }, "1,2,3"},
      {"[TAX]\r\nPAYEStart=nonsense", [] { return QString::number(GetPayeStart().days); }, "0"},
      {"[TAX]\r\nPAYEStart=1/04/2024", [] { return QString::number(GetPayeStart().days); }, "45383"},
  };
  for (const Case& c : cases) {
    SetIni(c.ini);
    EXPECT_EQ(c.get(), c.expected) << c.ini.toStdString();
  }
}

TEST_F(GettersTest, NumbersReadAsTheUsersLocaleWritesThem) {
  struct Case {
    const char* value;
    std::int32_t expected;
  } cases[] = {
      {"1e3", 1000},          {"1,000", 1000},       {"$5", 5},
      {"(5)", -5},            {"&H10", 16},          {"2.5", 2},
      {"3.5", 4},             {"-0.5", 0},           {"2147483647.4", 2147483647},
      {"2147483647.5", 0},    {"-2147483648.5", -2147483648},  {"\"42\"", 42},
      {"", 401008},           {"12abc", 401008},     {"1.2.3", 401008},
  };
  for (const Case& c : cases) {
    SetIni(QByteArray("[TAX]\r\nAdjustAccount=") + c.value + "\r\n");
    EXPECT_EQ(GetAdjustAccount(), c.expected) << c.value;
  }
}

TEST_F(GettersTest, ConfiguredPathsBecomeNativePaths) {
  temp.WriteFile("public/Data/Farm2/FARM32.MDB", "x");
  SetIni("[KORIMO]\r\nDataFileName=C:\\Users\\Public\\Documents\\data\\farm2\\Farm32.mdb\r\n"
           "DataRoot=D:\\Korimo Data\\\r\n"
           "ProgramDirectory=" + temp.Path("prog").toUtf8() + "/\r\n");
  temp.WriteFile("prog/help/x.chm", "x");
  EXPECT_EQ(GetDataFileName(), temp.PublicDocuments() + "/Data/Farm2/FARM32.MDB");
  EXPECT_EQ(GetDataRoot(), "/Korimo Data");
  EXPECT_EQ(GetWageFileName(), "/Korimo Data/Wage32.mdb");
  EXPECT_EQ(GetProgramDirectory(), temp.Path("prog"));
  EXPECT_EQ(GetHelpFolder(), temp.Path("prog/help"));
}

// Each window asks for the Help folder on opening; the program folder is looked through once per
// process, so a Help folder made later is not seen until the next start.
TEST_F(GettersTest, TheHelpFolderIsLookedUpOncePerProcessAndProgramFolder) {
  SetIni("[KORIMO]\r\nProgramDirectory=" + temp.Path("nohelp").toUtf8() + "\r\n");
  temp.WriteFile("nohelp/x.txt", "x");
  EXPECT_EQ(GetHelpFolder(), temp.Path("nohelp/Help"));
  temp.WriteFile("nohelp/HELP/x.chm", "x");
  EXPECT_EQ(GetHelpFolder(), temp.Path("nohelp/Help"));
  // Another program folder is looked through on its own.
  SetIni("[KORIMO]\r\nProgramDirectory=" + temp.Path("other").toUtf8() + "\r\n");
  temp.WriteFile("other/HELP/x.chm", "x");
  EXPECT_EQ(GetHelpFolder(), temp.Path("other/HELP"));
}

// Each commit of a pay asks for the farm's file, and each picture of a window's skin for the
// program's folder: each is found on disk once per process for what its name is made from (the
// file's setting, else the data folder's, else the common documents folder; the folder's
// setting), so a folder renamed later is not seen; a change of any of those settings is seen at
// once, and so is a stand-in while it is in force.
TEST_F(GettersTest, TheFarmFileAndProgramFolderAreFoundOncePerProcessForWhatTheyAreMadeFrom) {
  temp.WriteFile("first/DATA/farm32.mdb", "x");
  temp.WriteFile("second/Data/FARM32.MDB", "x");
  temp.WriteFile("public/DATA/Farm32.mdb", "x");
  temp.WriteFile("Prog/x.txt", "x");
  const std::function<QString()> farm = [] { return GetDataFileName(); };
  const std::function<QString()> program = [] { return GetProgramDirectory(); };
  struct Step {
    QByteArray ini;
    QString renameFrom, renameTo;  // a folder renamed before the step
    std::function<QString()> get;
    QString expected;
  } steps[] = {
      {"[KORIMO]\r\nDataRoot=" + temp.Path("first/data").toUtf8(), "", "", farm, temp.Path("first/DATA/farm32.mdb")},
      {"[KORIMO]\r\nDataRoot=" + temp.Path("first/data").toUtf8(), temp.Path("first/DATA"), temp.Path("first/Data"),
       farm, temp.Path("first/DATA/farm32.mdb")},
      {"[KORIMO]\r\nDataRoot=" + temp.Path("second/data").toUtf8(), "", "", farm, temp.Path("second/Data/FARM32.MDB")},
      {"[KORIMO]\r\nDataFileName=" + temp.Path("second/data/farm32.mdb").toUtf8(), "", "", farm,
       temp.Path("second/Data/FARM32.MDB")},
      {"[KORIMO]\r\nDataFileName=" + temp.Path("second/data/farm32.mdb").toUtf8(), temp.Path("second/Data"),
       temp.Path("second/DATA"), farm, temp.Path("second/Data/FARM32.MDB")},
      {"[KORIMO]\r\nDataFileName=" + temp.Path("first/data/farm32.mdb").toUtf8(), "", "", farm,
       temp.Path("first/Data/farm32.mdb")},
      {"", "", "", farm, temp.PublicDocuments() + "/DATA/Farm32.mdb"},
      {"", temp.PublicDocuments() + "/DATA", temp.PublicDocuments() + "/data", farm,
       temp.PublicDocuments() + "/DATA/Farm32.mdb"},
      {"[KORIMO]\r\nProgramDirectory=" + temp.Path("prog").toUtf8(), "", "", program, temp.Path("Prog")},
      {"[KORIMO]\r\nProgramDirectory=" + temp.Path("prog").toUtf8(), temp.Path("Prog"), temp.Path("PROG"), program,
       temp.Path("Prog")},
      {"[KORIMO]\r\nProgramDirectory=" + temp.Path("first").toUtf8(), "", "", program, temp.Path("first")},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.ini.toStdString() + " " + step.renameTo.toStdString());
    if (!step.renameFrom.isEmpty()) {
      ASSERT_TRUE(QDir().rename(step.renameFrom, step.renameTo));
    }
    SetIni(step.ini);
    EXPECT_EQ(step.get(), step.expected);
  }
  // A stand-in for the configured file is given while it is in force, and the file after.
  SetIni("[KORIMO]\r\nDataFileName=" + temp.Path("second/data/farm32.mdb").toUtf8());
  {
    profile::StandIns standIns;
    standIns.Add(temp.Path("second/Data/FARM32.MDB"), temp.Path("copy.mdb"));
    EXPECT_EQ(GetDataFileName(), temp.Path("copy.mdb"));
  }
  EXPECT_EQ(GetDataFileName(), temp.Path("second/Data/FARM32.MDB"));
}

TEST_F(GettersTest, LoadColourKeepsPartsThatDoNotConvert) {
  SetIni("[COLOURS]\r\nGridHeader=10,20,30\r\nTwoParts=200,100\r\nBad=x,,99999999999\r\nMiddle=1,abc,3\r\n");
  struct Step {
    const char* key;
    LoadedColourParts expected;
  } steps[] = {
      {"GridHeader", {10, 20, 30}}, {"TwoParts", {200, 100, 30}}, {"Missing", {200, 100, 30}},
      {"Bad", {200, 100, 30}},      {"Middle", {1, 100, 3}},
  };
  for (const Step& s : steps) {
    LoadColour(s.key);
    EXPECT_EQ(LoadedColour().red, s.expected.red) << s.key;
    EXPECT_EQ(LoadedColour().green, s.expected.green) << s.key;
    EXPECT_EQ(LoadedColour().blue, s.expected.blue) << s.key;
  }
}

TEST_F(GettersTest, SettingsProgramKeysWithTheirRulesAndCountryDefaults) {
  const auto text = [](bool b) { return QString::number(b); };
  struct Case {
    QByteArray ini;
    std::function<QString()> get;
    QString expected;
  } cases[] = {
      {"", [&] { return text(GetCashBasis()); }, "1"},
      {"[TAX]\r\nCashBasis=n", [&] { return text(GetCashBasis()); }, "1"},
      {"[TAX]\r\nCashBasis=N", [&] { return text(GetCashBasis()); }, "0"},
      {"", [] { return GetGSTRate(); }, "15"},
      {"[WINDOWS]\r\nCountry=64", [] { return GetGSTRate(); }, "15"},
      {"[WINDOWS]\r\nCountry=61", [] { return GetGSTRate(); }, "10"},
      {"[WINDOWS]\r\nCountry=598", [] { return GetGSTRate(); }, "23"},
      {"[WINDOWS]\r\nCountry=64\r\n[TAX]\r\nGSTRate=abc", [] { return GetGSTRate(); }, "15"},
      {"[TAX]\r\nGSTRate=12.50", [] { return GetGSTRate(); }, "12.5"},
      {"[SORT]\r\nUnsortedStock=y", [&] { return text(GetUnsortedStock()); }, "0"},
      {"[SORT]\r\nUnsortedStock=Yes", [&] { return text(GetUnsortedStock()); }, "1"},
      {"", [&] { return text(GetUnsortedStock()); }, "1"},
      {"[START]\r\nCatchPhrase=Grow more grass", [] { return GetCatchPhrase(); }, "Grow more grass"},
      {"", [] { return GetCatchPhrase(); }, ""},
      {"[DEBUG]\r\nDevelopment=y", [&] { return text(IsDevelopmentMode()); }, "1"},
      {"[DEBUG]\r\nDevelopment=Yes", [&] { return text(IsDevelopmentMode()); }, "0"},
      {"", [&] { return text(IsDevelopmentMode()); }, "0"},
      {"[TAX]\r\nValueAddedTax=yes", [&] { return text(GetValueAddedTax()); }, "1"},
      {"[TAX]\r\nValueAddedTax=N", [&] { return text(GetValueAddedTax()); }, "0"},
      {"[TAX]\r\nValueAddedTax=", [&] { return text(GetValueAddedTax()); }, "0"},
      {"", [&] { return text(GetValueAddedTax()); }, "0"},
      {"[OPTIONS]\r\nHideLocked=n", [&] { return text(GetHideLocked()); }, "0"},
      {"[OPTIONS]\r\nHideLocked=No", [&] { return text(GetHideLocked()); }, "1"},
      {"", [&] { return text(GetHideLocked()); }, "1"},
      {"[WINDOWS]\r\nCountry=61", [] { return GetInvoiceBasisName(); }, "Accural Basis"},
      {"[WINDOWS]\r\nCountry=64", [] { return GetInvoiceBasisName(); }, "Invoice Basis"},
      {"[WINDOWS]\r\nCountry=61\r\n[TAX]\r\nInvoiceBasis=Accruals", [] { return GetInvoiceBasisName(); }, "Accruals"},
      {"[WINDOWS]\r\nCountry=61", [] { return GetPaymentBasisName(); }, "Cash Basis"},
      {"[WINDOWS]\r\nCountry=598", [] { return GetPaymentBasisName(); }, "Payments Basis"},
      {"[TAX]\r\nPaymentBasis=Receipts", [] { return GetPaymentBasisName(); }, "Receipts"},
      {"[TAX]\r\nITaxStart=nonsense", [] { return QString::number(GetITaxStart().days); }, "0"},
      {"[TAX]\r\nITaxStart=1/04/2024", [] { return QString::number(GetITaxStart().days); }, "45383"},
      {"[WINDOWS]\r\nCountry=64\r\n[TAX]\r\nIncomeTaxFreq=x", [] { return QString::number(GetIncomeTaxFreq()); }, "12"},
      {"[WINDOWS]\r\nCountry=61", [] { return QString::number(GetIncomeTaxFreq()); }, "3"},
      {"[WINDOWS]\r\nCountry=61\r\n[TAX]\r\nIncomeTaxFreq=4", [] { return QString::number(GetIncomeTaxFreq()); }, "4"},
  };
  for (const Case& c : cases) {
    SetIni(c.ini);
    EXPECT_EQ(c.get(), c.expected) << c.ini.toStdString();
  }
}

TEST_F(GettersTest, ValueAddedTaxPassesOverBlanksOnly) {
  // The profile functions trim what the file holds; a value written with blanks and a tab
  // inside the quotes reaches the reader as written.
  struct Case {
    const char* value;
    bool expected;
  } cases[] = {{"\"  yes\"", true}, {"\"  Y\"", true}, {"\"\tY\"", false}, {"\" n\"", false}};
  for (const Case& c : cases) {
    SetIni(QByteArray("[TAX]\r\nValueAddedTax=") + c.value + "\r\n");
    EXPECT_EQ(GetValueAddedTax(), c.expected) << c.value;
  }
}

TEST_F(GettersTest, SettingsProgramFileNames) {
  SetIni("[KORIMO]\r\nDataRoot=C:\\Data\r\n");
  EXPECT_EQ(GetDiaryFileName(), "/Data/Diary.mdb");
  EXPECT_EQ(GetImportWizardFileName(), "/Data/Import.mdb");
  EXPECT_EQ(GetInternetFileName(), "/Data/Internet.mdb");
  EXPECT_EQ(GetMapFileName(), "/Data/map/farmmap.gds");
  EXPECT_EQ(GetExportFileName(), temp.CommonFolder() + "/Export.mdb");
  EXPECT_EQ(GetWizardFileName(), temp.CommonFolder() + "/Wizards.mdb");
  SetIni("[KORIMO]\r\nDiaryFileName=D:\\Books\\Diary2.mdb\r\nExportFileName=D:\\x.mdb\r\n"
         "ImportWizardFileName=D:\\i.mdb\r\nInternetFileName=D:\\n.mdb\r\nWizardFileName=D:\\w.mdb\r\n"
         "[MAP]\r\nMapFileName=D:\\maps\\home.gds\r\n");
  EXPECT_EQ(GetDiaryFileName(), "/Books/Diary2.mdb");
  EXPECT_EQ(GetExportFileName(), "/x.mdb");
  EXPECT_EQ(GetImportWizardFileName(), "/i.mdb");
  EXPECT_EQ(GetInternetFileName(), "/n.mdb");
  EXPECT_EQ(GetWizardFileName(), "/w.mdb");
  EXPECT_EQ(GetMapFileName(), "/maps/home.gds");
}

}  // namespace
