/*
 * Tests the profile path helpers inside a temporary folder supplied by the fixture, which the
 * expectations show standing in for the public documents and Windows folders. Each expectation
 * traces the same chain: NativeSpelling turns an old drive-letter path into a native one,
 * ResolveCase matches it to existing entries whatever their letter case, and NativePath combines
 * both and then applies any live StandIns mapping. WithFileNames works on free text rather than
 * paths: while StandIns are live it swaps their paths back to the user's file names. The last
 * tests show StandIns objects nest, and that End or leaving the scope undoes their mappings.
 */
#include "platform/profile/Folders.h"
#include "platform/profile/Paths.h"

#include "tests/support/TempFolder.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

namespace {

using korimo::test::TempFolderTest;

class PathsTest : public TempFolderTest {};

// With the fixture's environment in place, the public documents and Windows folders come from it,
// the common and data folders are built under public documents, and the current folder is the
// cleaned working directory.
TEST_F(PathsTest, FoldersFollowTheEnvironment) {
  EXPECT_EQ(profile::PublicDocumentsFolder(), temp.PublicDocuments());
  EXPECT_EQ(profile::CommonFolder(), temp.PublicDocuments() + "/Korimo/Common");
  EXPECT_EQ(profile::DataRootFolder(), temp.PublicDocuments() + "/data");
  EXPECT_EQ(profile::WindowsFolder(), temp.WindowsDir());
  EXPECT_EQ(profile::CurrentFolder(), QDir::cleanPath(QDir::currentPath()));
  // Only that the program folder is non-empty and exists is checked, since it depends on where the
  // test binary runs.
  EXPECT_FALSE(profile::ProgramFolder().isEmpty());
  EXPECT_TRUE(QDir(profile::ProgramFolder()).exists());
}

TEST_F(PathsTest, FoldersFallBackToXdgPlaces) {
  // With both variables unset the folders fall back to places under the home folder, taken from
  // the XDG variables or their usual defaults.
  qunsetenv("KORIMO_PUBLIC_DOCUMENTS");
  qunsetenv("KORIMO_WINDOWS_DIR");
  EXPECT_EQ(profile::PublicDocumentsFolder(), temp.Path("home/.local/share/korimo"));
  EXPECT_EQ(profile::WindowsFolder(), temp.Path("home/.config/korimo"));
  // An empty XDG_DATA_HOME and a relative XDG_CONFIG_HOME are both ignored, so the defaults under
  // the home folder are used again.
  qputenv("XDG_DATA_HOME", "");
  qputenv("XDG_CONFIG_HOME", "relative/not/allowed");
  EXPECT_EQ(profile::PublicDocumentsFolder(), temp.Home() + "/.local/share/korimo");
  EXPECT_EQ(profile::WindowsFolder(), temp.Home() + "/.config/korimo");
}

// Each case shows one rule: the drive letter and any "C:" prefix are dropped, backslashes become
// slashes, doubled and trailing separators and "." components go, and the old public documents and
// Windows roots are mapped whatever their case, but only as whole components, so "PublicX" and
// "Windowsill" stay as they are. Relative input stays relative, and empty stays empty.
TEST_F(PathsTest, NativeSpellingMapsOldPaths) {
  const QString pub = temp.PublicDocuments();
  const QString win = temp.WindowsDir();
  struct Case {
    QString in;
    QString out;
  } cases[] = {
      {"", ""},
      {R"(C:\Data\Farm2\Farm32.mdb)", "/Data/Farm2/Farm32.mdb"},
      {R"(d:\Data\\Farm2\)", "/Data/Farm2"},
      {R"(C:Farm32.mdb)", "/Farm32.mdb"},
      {R"(C:\)", "/"},
      {R"(C:\Users\Public\Documents\Korimo\Common\Korimo.ini)", pub + "/Korimo/Common/Korimo.ini"},
      {R"(c:\users\public\documents)", pub},
      {R"(C:\Users\PublicX\Documents\a)", "/Users/PublicX/Documents/a"},
      {R"(C:\Documents and Settings\All Users\Documents\data\Farm32.mdb)", pub + "/data/Farm32.mdb"},
      {R"(C:\WINDOWS\Korimo.ini)", win + "/Korimo.ini"},
      {R"(C:\Windowsill\x)", "/Windowsill/x"},
      {R"(\Korimo\Common)", "/Korimo/Common"},
      {"/already/native/./file", "/already/native/file"},
      {R"(data\Farm32.mdb)", "data/Farm32.mdb"},
      {R"(.\Korimo.ini)", "Korimo.ini"},
  };
  // The input is streamed into the failure message so a failing row can be identified.
  for (const Case& c : cases) EXPECT_EQ(profile::NativeSpelling(c.in), c.out) << c.in.toStdString();
}

// Each existing component is matched whatever its letter case and is returned as it is spelled on
// disk; from the first missing component on, the spelling asked for is kept.
TEST_F(PathsTest, ResolveCaseFindsExistingFilesWhateverTheirLetterCase) {
  temp.WriteFile("public/Data/Farm2/FARM32.MDB", "x");
  temp.WriteFile("public/Data/Farm2/wage32.mdb", "x");
  const QString pub = temp.PublicDocuments();
  struct Case {
    QString in;
    QString out;
  } cases[] = {
      {pub + "/data/farm2/Farm32.mdb", pub + "/Data/Farm2/FARM32.MDB"},
      {pub + "/DATA/FARM2/Wage32.mdb", pub + "/Data/Farm2/wage32.mdb"},
      // Missing components keep the spelling asked for, from the first one that is missing.
      {pub + "/data/farm2/New/Farm32.mdb", pub + "/Data/Farm2/New/Farm32.mdb"},
      {pub + "/data/Other/farm2", pub + "/Data/Other/farm2"},
      {pub + "/Data/Farm2/FARM32.MDB", pub + "/Data/Farm2/FARM32.MDB"},
  };
  for (const Case& c : cases) EXPECT_EQ(profile::ResolveCase(c.in), c.out) << c.in.toStdString();
  // NativePath maps the old public documents root first and then resolves case, so the old drive
  // path ends at the file as spelled on disk.
  EXPECT_EQ(profile::NativePath(R"(C:\Users\Public\Documents\DATA\farm2\farm32.mdb)"),
            pub + "/Data/Farm2/FARM32.MDB");
}

// The three files differ only in letter case. An exact match wins; otherwise the choice is the
// first in sorted order, where upper case sorts before lower, so repeated calls give the same
// answer.
TEST_F(PathsTest, ResolveCasePrefersTheExactNameAndIsStableAmongVariants) {
  temp.WriteFile("public/x/Korimo.ini", "exact");
  temp.WriteFile("public/x/KORIMO.INI", "upper");
  temp.WriteFile("public/x/korimo.INI", "lower");
  const QString x = temp.PublicDocuments() + "/x/";
  EXPECT_EQ(profile::ResolveCase(x + "Korimo.ini"), x + "Korimo.ini");
  // No exact match: the first in sorted order.
  EXPECT_EQ(profile::ResolveCase(x + "korimo.ini"), x + "KORIMO.INI");
}

// A relative path is resolved against the current folder and comes back still relative; a path
// that matches nothing comes back unchanged.
TEST_F(PathsTest, ResolveCaseOfRelativePathsUsesTheCurrentFolder) {
  temp.WriteFile("public/Work/Korimo.INI", "x");
  const QString saved = QDir::currentPath();
  ASSERT_TRUE(QDir::setCurrent(temp.PublicDocuments()));
  EXPECT_EQ(profile::NativePath(R"(work\korimo.ini)"), "Work/Korimo.INI");
  EXPECT_EQ(profile::NativePath("missing/korimo.ini"), "missing/korimo.ini");
  // Restores the working directory so later tests are not affected; if the ASSERT above fails the
  // test returns before anything was changed.
  QDir::setCurrent(saved);
}

// Only an existing regular file counts, so a folder, a missing path and an empty path all give
// false.
TEST_F(PathsTest, IsOrdinaryFileTellsFilesFromFolders) {
  const QString file = temp.WriteFile("public/a.txt", "x");
  EXPECT_TRUE(profile::IsOrdinaryFile(file));
  EXPECT_FALSE(profile::IsOrdinaryFile(temp.PublicDocuments()));
  EXPECT_FALSE(profile::IsOrdinaryFile(temp.PublicDocuments() + "/missing.txt"));
  EXPECT_FALSE(profile::IsOrdinaryFile(""));
}

// Read-only means no write bit is set; a write bit for the owner alone is enough to make the file
// writable.
TEST_F(PathsTest, IsReadOnlyFileGoesByTheWriteBitsForEveryUser) {
  const QString file = temp.WriteFile("public/a.txt", "x");
  struct Case {
    QFile::Permissions permissions;
    bool readOnly;
  } cases[] = {
      {QFile::ReadOwner | QFile::WriteOwner, false},
      // True for the administrator too, who could open the file for writing.
      {QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther, true},
      {QFile::ReadOwner, true},
  };
  for (const Case& c : cases) {
    ASSERT_TRUE(QFile::setPermissions(file, c.permissions));
    EXPECT_EQ(profile::IsReadOnlyFile(file), c.readOnly) << int(c.permissions);
  }
  // Makes the file writable again, then checks that a missing path and an empty path are not
  // reported as read-only.
  QFile::setPermissions(file, QFile::ReadOwner | QFile::WriteOwner);
  EXPECT_FALSE(profile::IsReadOnlyFile(temp.PublicDocuments() + "/missing.txt"));
  EXPECT_FALSE(profile::IsReadOnlyFile(""));
}

// FolderOf takes the text before the last separator of either kind, keeps a lone root "/", and
// gives "" when there is none. InsertBeforeExtension inserts at the last dot of the file name
// only, so "data.v2" is passed over and "archive.tar.gz" becomes "archive.tarOld.gz".
TEST(PathStrings, OldStringOperations) {
  struct Case {
    QString path;
    QString folder;
    QString name;
    QString withOld;
  } cases[] = {
      {R"(C:\Data\Farm32.mdb)", R"(C:\Data)", "Farm32.mdb", R"(C:\Data\Farm32Old.mdb)"},
      {"/data/Farm32.mdb", "/data", "Farm32.mdb", "/data/Farm32Old.mdb"},
      {"/Farm32.mdb", "/", "Farm32.mdb", "/Farm32Old.mdb"},
      {"Farm32.mdb", "", "Farm32.mdb", "Farm32Old.mdb"},
      {R"(C:\Farm32)", "C:", "Farm32", R"(C:\Farm32Old)"},
      {R"(C:\data.v2\Farm32)", R"(C:\data.v2)", "Farm32", R"(C:\data.v2\Farm32Old)"},
      {"/a/b/archive.tar.gz", "/a/b", "archive.tar.gz", "/a/b/archive.tarOld.gz"},
      {"/mixed\\sep/x.ini", "/mixed\\sep", "x.ini", "/mixed\\sep/xOld.ini"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path.toStdString());
    EXPECT_EQ(profile::FolderOf(c.path), c.folder);
    EXPECT_EQ(profile::FileNameOf(c.path), c.name);
    EXPECT_EQ(profile::InsertBeforeExtension(c.path, "Old"), c.withOld);
  }
  // JoinPath adds exactly one slash between the parts, and with an empty folder the name is
  // returned alone.
  EXPECT_EQ(profile::JoinPath("/a", "b"), "/a/b");
  EXPECT_EQ(profile::JoinPath("/a/", "b"), "/a/b");
  EXPECT_EQ(profile::JoinPath("", "b"), "b");
}

// Wage32.mdb does not exist, which shows that a mapping holds even for a file not yet on disk.
TEST_F(PathsTest, AStandInTakesTheFilesPlaceUntilItsScopeEnds) {
  temp.WriteFile("public/Data/Farm2/Farm32.mdb", "x");
  const QString pub = temp.PublicDocuments();
  const QString farm = pub + "/Data/Farm2/Farm32.mdb";
  const QString wage = pub + "/Data/Farm2/Wage32.mdb";  // not there yet
  const QString farmCopy = pub + "/Data/Farm2/Farm32Staged.mdb";
  const QString wageCopy = pub + "/Data/Farm2/Wage32Staged.mdb";
  {
    // While this object lives, NativePath sends any spelling that resolves to either file to its
    // copy.
    profile::StandIns standIns;
    standIns.Add(farm, farmCopy);
    standIns.Add(wage, wageCopy);
    struct Case {
      QString in;
      QString out;
    } cases[] = {
        {R"(C:\Users\Public\Documents\DATA\farm2\FARM32.MDB)", farmCopy},
        {farm, farmCopy},
        {pub + "/data/farm2/wage32.mdb", wageCopy},
        {wage, wageCopy},
        // Other files of the folder, the folder itself and a stand-in's own path are as ever.
        {pub + "/Data/Farm2/Farm32.mdb-wal", pub + "/Data/Farm2/Farm32.mdb-wal"},
        {pub + "/Data/Farm2/Diary.mdb", pub + "/Data/Farm2/Diary.mdb"},
        {pub + "/Data/Farm2", pub + "/Data/Farm2"},
        {farmCopy, farmCopy},
    };
    // The copies' own paths, the folder, and names that only begin like a mapped file (such as the
    // "-wal" file) are returned unchanged.
    for (const Case& c : cases) EXPECT_EQ(profile::NativePath(c.in), c.out) << c.in.toStdString();
    {
      // A nested scope's stand-in wins while it stands; the outer one holds again after.
      profile::StandIns inner;
      // The inner mapping of the same file takes over until the inner object is destroyed.
      inner.Add(farm, pub + "/other.mdb");
      EXPECT_EQ(profile::NativePath(farm), pub + "/other.mdb");
    }
    EXPECT_EQ(profile::NativePath(farm), farmCopy);
    // End drops the mappings at once, before the scope ends, and leaves Pairs empty, yet the
    // object can still take new mappings.
    standIns.End();
    EXPECT_EQ(profile::NativePath(farm), farm);
    EXPECT_TRUE(standIns.Pairs().empty());
    standIns.Add(wage, wageCopy);
    EXPECT_EQ(profile::NativePath(wage), wageCopy);
  }
  // Destroying the object undoes the mapping added after End as well.
  EXPECT_EQ(profile::NativePath(wage), wage);
  EXPECT_EQ(profile::NativePath(farm), farm);
}

// What is shown or logged names the file, not the stand-in a program works on, nor what is built
// beside the stand-in from its name.
TEST_F(PathsTest, TextsNameTheFilesOfTheStandIns) {
  // The text mixes a full copy path, a bare name built from a copy's name, and a copy in a
  // subfolder.
  const QString data = temp.PublicDocuments() + "/data";
  const QString text = "Unrecognized database format '" + data + "/Farm32Staged.mdb'. Farm32StagedWork.mdb, " +
                       data + "/map/MapStaged.mdb";
  // With no StandIns live, the text passes through unchanged.
  EXPECT_EQ(profile::WithFileNames(text), text);
  profile::StandIns standIns;
  standIns.Add(data + "/Farm32.mdb", data + "/Farm32Staged.mdb");
  standIns.Add(data + "/map/Map.mdb", data + "/map/MapStaged.mdb");
  // Full copy paths become the file's path, while a name built from a copy's name is kept and
  // labelled as a working copy of that file.
  EXPECT_EQ(profile::WithFileNames(text), "Unrecognized database format '" + data +
                                              "/Farm32.mdb'. Farm32StagedWork.mdb (a working copy of Farm32.mdb), " +
                                              data + "/map/Map.mdb");
  // After End the same text again passes through unchanged.
  standIns.End();
  EXPECT_EQ(profile::WithFileNames(text), text);
}

// A file built from a stand-in's name (a compaction's copy, a log) is the file the act was on: it
// keeps its name, told as the user's file's working copy, never taken for another file of his.
TEST_F(PathsTest, ANameBuiltFromAStandInsNamesThatFile) {
  const QString data = temp.PublicDocuments() + "/data";
  profile::StandIns standIns;
  standIns.Add(data + "/Farm32.mdb", data + "/Farm32Staged.mdb");
  const struct {
    QString text, shown;
  } cases[] = {
      {data + "/Farm32StagedBack.mdb is a link to another file.",
       data + "/Farm32StagedBack.mdb (a working copy of Farm32.mdb) is a link to another file."},
      {"'" + data + "/Farm32StagedWorkBack.mdb'",
       "'" + data + "/Farm32StagedWorkBack.mdb (a working copy of Farm32.mdb)'"},
      {data + "/Farm32Staged.mdb-wal", data + "/Farm32Staged.mdb-wal (a working copy of Farm32.mdb)"},
      {data + "/Farm32Staged.mdb.", data + "/Farm32.mdb."},
      {"Farm32Staged.mdb, Farm32StagedBack.mdb", "Farm32.mdb, Farm32StagedBack.mdb (a working copy of Farm32.mdb)"},
      {data + "/Farm32Back.mdb", data + "/Farm32Back.mdb"},
      {data + "/OldFarm32Staged.mdb", data + "/OldFarm32Staged.mdb"},
  };
  // A copy's exact name, even followed by a full stop, is swapped for the file's name. Names that
  // extend the copy's name, including "-wal", keep their spelling and get the label.
  // "Farm32Back.mdb" does not begin with the copy's name and "OldFarm32Staged.mdb" does not begin
  // at it, so both are left alone.
  for (const auto& c : cases) EXPECT_EQ(profile::WithFileNames(c.text), c.shown) << c.text.toStdString();
}

}  // namespace
