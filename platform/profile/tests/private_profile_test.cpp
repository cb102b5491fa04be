#include "platform/profile/PrivateProfile.h"
#include "platform/profile/TextFile.h"
#include "platform/profile/internal/Seams.h"

#include "tests/support/Deadline.h"
#include "tests/support/TempFolder.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <functional>
#include <thread>

namespace {

using korimo::test::TempFolderTest;
using profile::GetPrivateProfileString;
using profile::WritePrivateProfileString;

class PrivateProfileTest : public TempFolderTest {
 protected:
  // Writes the content to the given path inside the temp folder, by default the common Korimo.ini,
  // and returns that file's full path.
  QString Write(const QByteArray& content, const QString& name = "public/Korimo/Common/Korimo.ini") {
    return temp.WriteFile(name, content);
  }
};

// Each line of the sample covers one lookup rule checked below: padding, quoting, duplicates, a
// line without "=", a padded or indented header, a header without "]", and a second START section.
const QByteArray kSample =
    "; settings of the suite\r\n"
    "[START]\r\n"
    "Firm=Green Acres\r\n"
    "  Spaced Key   =   spaced value   \r\n"
    "Quoted=\"  keep inner blanks  \"\r\n"
    "Single='one'\r\n"
    "Mismatched=\"half'\r\n"
    "OneQuote=\"\r\n"
    "Equals=a=b=c\r\n"
    "Empty=\r\n"
    "NoEqualsLine\r\n"
    "Dup=first\r\n"
    "Dup=second\r\n"
    "[tax]\r\n"
    "PAYEFreq=2\r\n"
    "[ Padded ]\r\n"
    "Inner=1\r\n"
    "   [Indented]   trailing text\r\n"
    "Ind=yes\r\n"
    "[Broken\r\n"
    "AfterBroken=still in Indented\r\n"
    "[START]\r\n"
    "Later=hidden by the first START\r\n";

// Section and key names are matched case-insensitively after trimming the query. The first of
// duplicate keys and the first START section win. A value in matching quotes loses the quotes but
// keeps its inner blanks, while mismatched or lone quotes are kept. An empty value gives "" rather
// than the default, and the default itself comes back trimmed.
TEST_F(PrivateProfileTest, LookupSemantics) {
  const QString file = Write(kSample);
  struct Case {
    const char* section;
    const char* key;
    const char* def;
    QString expected;
  } cases[] = {
      {"START", "Firm", "", "Green Acres"},
      {"start", "FIRM", "", "Green Acres"},
      {"  START ", " Firm\t", "", "Green Acres"},
      {"START", "Spaced Key", "", "spaced value"},
      {"START", "Quoted", "", "  keep inner blanks  "},
      {"START", "Single", "", "one"},
      {"START", "Mismatched", "", "\"half'"},
      {"START", "OneQuote", "", "\""},
      {"START", "Equals", "", "a=b=c"},
      {"START", "Empty", "dflt", ""},
      {"START", "NoEqualsLine", "dflt", "dflt"},
      {"START", "Dup", "", "first"},
      {"START", "Later", "none", "none"},
      {"START", "Missing", "dflt  ", "dflt"},
      {"TAX", "PAYEFreq", "", "2"},
      {"Padded", "Inner", "", ""},
      {" Padded ", "Inner", "", ""},
      {"Indented", "Ind", "", "yes"},
      {"Indented", "AfterBroken", "", "still in Indented"},
      {"Nowhere", "Firm", "", ""},
  };
  for (const Case& c : cases) {
    // The section and key are streamed so a failing row can be identified.
    EXPECT_EQ(GetPrivateProfileString(c.section, c.key, c.def, file), c.expected) << c.section << "/" << c.key;
  }
}

// A missing file, and a folder given as the file, both give the default.
TEST_F(PrivateProfileTest, MissingFileGivesTheDefault) {
  EXPECT_EQ(GetPrivateProfileString("A", "B", "fallback", temp.Path("nothing.ini")), "fallback");
  EXPECT_EQ(GetPrivateProfileString("A", "B", "", temp.PublicDocuments()), "");
}

// CRLF, lone CR, LF and a mixture all end lines, and each layout must give the same lookups,
// including that z belongs only to section B.
TEST_F(PrivateProfileTest, LineEndings) {
  struct Case {
    const char* name;
    QByteArray content;
  } cases[] = {
      {"crlf", "[A]\r\nx=1\r\ny=2\r\n[B]\r\nz=3\r\n"},
      {"lone cr", "[A]\rx=1\ry=2\r[B]\rz=3"},
      {"lf", "[A]\nx=1\ny=2\n[B]\nz=3\n"},
      {"mixed", "[A]\r\nx=1\ry=2\n[B]\r\nz=3"},
  };
  for (const Case& c : cases) {
    const QString file = Write(c.content, QString("public/%1.ini").arg(c.name));
    EXPECT_EQ(GetPrivateProfileString("A", "x", "", file), "1") << c.name;
    EXPECT_EQ(GetPrivateProfileString("A", "y", "", file), "2") << c.name;
    EXPECT_EQ(GetPrivateProfileString("A", "z", "", file), "") << c.name;
    EXPECT_EQ(GetPrivateProfileString("B", "z", "", file), "3") << c.name;
  }
}

// A buffer size of n keeps n-1 characters, as 10 keeps nine and 4 cuts the default "abcdef" to
// "abc". Zero means no limit, and with no size given the value comes back cut to 1022 characters.
TEST_F(PrivateProfileTest, ValuesAreCutToTheBuffer) {
  const QString longValue(2000, QLatin1Char('v'));
  const QString file = Write("[A]\r\nLong=" + longValue.toLatin1() + "\r\n");
  EXPECT_EQ(GetPrivateProfileString("A", "Long", "", file).size(), 1022);
  EXPECT_EQ(GetPrivateProfileString("A", "Long", "", file, 10), "vvvvvvvvv");
  EXPECT_EQ(GetPrivateProfileString("A", "Long", "", file, 0), longValue);
  EXPECT_EQ(GetPrivateProfileString("A", "Missing", "abcdef", file, 4), "abc");
}

// A bare file name is looked for in the Windows folder and matched whatever its letter case; a
// write to a bare name creates the file there, with CRLF line endings.
TEST_F(PrivateProfileTest, BareNamesLiveInTheWindowsFolder) {
  temp.WriteFile("windows/WIN.INI", "[intl]\r\niCountry=61\r\n");
  EXPECT_EQ(GetPrivateProfileString("INTL", "iCountry", "", "WIN.INI"), "61");
  EXPECT_EQ(GetPrivateProfileString("INTL", "iCountry", "", "win.ini"), "61");
  EXPECT_EQ(profile::ProfileFilePath("Korimo.ini"), temp.WindowsDir() + "/Korimo.ini");
  ASSERT_TRUE(WritePrivateProfileString("KORIMO", "DataRoot", "x", "Korimo.ini"));
  EXPECT_EQ(temp.ReadFile("windows/Korimo.ini"), "[KORIMO]\r\nDataRoot=x\r\n");
}

TEST_F(PrivateProfileTest, EncodingFallbackAndRoundTrip) {
  // "Café" and a right single quote in Windows-1252, which is not valid UTF-8.
  const QByteArray ansi = "; Caf\xE9 settings\r\n[START]\r\nFirm=O\x92Neill Caf\xE9\r\n";
  const QString file = Write(ansi, "public/ansi.ini");
  // A file that is not valid UTF-8 is decoded as Windows-1252.
  EXPECT_EQ(GetPrivateProfileString("START", "Firm", "", file), QString::fromUtf8("O\u2019Neill Café"));
  ASSERT_TRUE(WritePrivateProfileString("START", "Town", QString::fromUtf8("Timaru Ñ"), file));
  // The new line is written in the file's own encoding, so the existing bytes are left exactly as
  // they were.
  EXPECT_EQ(temp.ReadFile("public/ansi.ini"), ansi + "Town=Timaru \xD1\r\n");

  // A character the code page cannot carry turns the file into UTF-8 rather than losing it.
  ASSERT_TRUE(WritePrivateProfileString("START", "Maori", QString::fromUtf8("Māori"), file));
  const QByteArray utf8 = temp.ReadFile("public/ansi.ini");
  // After switching to UTF-8, the earlier Windows-1252 lines are re-encoded as UTF-8 too, so the
  // whole file is in one encoding.
  EXPECT_EQ(utf8, QString::fromUtf8("; Café settings\r\n[START]\r\nFirm=O\u2019Neill Café\r\nTown=Timaru Ñ\r\n"
                                    "Maori=Māori\r\n")
                      .toUtf8());

  // A UTF-8 file that starts with a byte order mark keeps that mark when a line is added.
  const QByteArray withBom = "\xEF\xBB\xBF[A]\r\nx=\xC3\xA9\r\n";
  const QString bomFile = Write(withBom, "public/bom.ini");
  EXPECT_EQ(GetPrivateProfileString("A", "x", "", bomFile), QString::fromUtf8("é"));
  ASSERT_TRUE(WritePrivateProfileString("A", "y", "2", bomFile));
  EXPECT_EQ(temp.ReadFile("public/bom.ini"), withBom + "y=2\r\n");
}

// Every byte value must decode to one character and encode back to the same byte. Positions 0x80
// and 0x9F map to other code points, while 0x81 maps to itself.
TEST(Windows1252, EveryByteRoundTrips) {
  QByteArray all;
  for (int b = 0; b < 256; ++b) all.append(static_cast<char>(b));
  const QString text = profile::DecodeWindows1252(all);
  EXPECT_EQ(text.at(0x80), QChar(0x20AC));
  EXPECT_EQ(text.at(0x81), QChar(0x81));
  EXPECT_EQ(text.at(0x9F), QChar(0x178));
  QByteArray back;
  ASSERT_TRUE(profile::EncodeWindows1252(text, &back));
  EXPECT_EQ(back, all);
  // A character outside the code page makes encoding report failure.
  EXPECT_FALSE(profile::EncodeWindows1252(QString::fromUtf8("ā"), &back));
}

// Each case starts from the same file. Changing a key rewrites only its line. A new key goes after
// the section's last key line, ahead of the blank line and the comment that precede the next
// header. An empty section takes the key right after its header, a file without a final line break
// gets CRLF before the new line, and an unknown section is appended at the end. PAYEFreq's lone LF
// is kept in every case.
TEST_F(PrivateProfileTest, WritesKeepEveryOtherLine) {
  const QByteArray before =
      "; header comment\r\n"
      "[START]\r\n"
      "Firm=Old\r\n"
      "  ; comment inside START\r\n"
      "Other = spaced   \r\n"
      "\r\n"
      "; comment that belongs to TAX\r\n"
      "[TAX]\r\n"
      "PAYEFreq=2\n"
      "[Empty]\r\n"
      "[LAST]\r\n"
      "k=v";
  struct Case {
    const char* section;
    const char* key;
    const char* value;
    QByteArray after;
  } cases[] = {
      {"start", "FIRM", "New Name",
       "; header comment\r\n[START]\r\nFirm=New Name\r\n  ; comment inside START\r\nOther = spaced   \r\n\r\n"
       "; comment that belongs to TAX\r\n[TAX]\r\nPAYEFreq=2\n[Empty]\r\n[LAST]\r\nk=v"},
      {"START", "Added", "1",
       "; header comment\r\n[START]\r\nFirm=Old\r\n  ; comment inside START\r\nOther = spaced   \r\nAdded=1\r\n\r\n"
       "; comment that belongs to TAX\r\n[TAX]\r\nPAYEFreq=2\n[Empty]\r\n[LAST]\r\nk=v"},
      {"Empty", "First", "x",
       "; header comment\r\n[START]\r\nFirm=Old\r\n  ; comment inside START\r\nOther = spaced   \r\n\r\n"
       "; comment that belongs to TAX\r\n[TAX]\r\nPAYEFreq=2\n[Empty]\r\nFirst=x\r\n[LAST]\r\nk=v"},
      {"LAST", "k2", "v2",
       "; header comment\r\n[START]\r\nFirm=Old\r\n  ; comment inside START\r\nOther = spaced   \r\n\r\n"
       "; comment that belongs to TAX\r\n[TAX]\r\nPAYEFreq=2\n[Empty]\r\n[LAST]\r\nk=v\r\nk2=v2\r\n"},
      {"New", "a", "",
       "; header comment\r\n[START]\r\nFirm=Old\r\n  ; comment inside START\r\nOther = spaced   \r\n\r\n"
       "; comment that belongs to TAX\r\n[TAX]\r\nPAYEFreq=2\n[Empty]\r\n[LAST]\r\nk=v\r\n[New]\r\na=\r\n"},
  };
  for (const Case& c : cases) {
    const QString file = Write(before);
    ASSERT_TRUE(WritePrivateProfileString(c.section, c.key, c.value, file)) << c.key;
    EXPECT_EQ(temp.ReadFile("public/Korimo/Common/Korimo.ini"), c.after) << c.key;
    // Reading back checks that the written value is found where it was put.
    EXPECT_EQ(GetPrivateProfileString(c.section, c.key, "unset", file), c.value) << c.key;
  }
}

// A write to a missing file creates it. The second KORIMO key joins its existing section, ahead of
// START, rather than being appended at the end.
TEST_F(PrivateProfileTest, NewFileIsWrittenWithCrLf) {
  const QString file = temp.Path("public/Korimo/Common/Korimo.ini");
  ASSERT_TRUE(WritePrivateProfileString("KORIMO", "DataRoot", R"(C:\Data)", file));
  ASSERT_TRUE(WritePrivateProfileString("START", "Firm", "Korimo", file));
  ASSERT_TRUE(WritePrivateProfileString("KORIMO", "WageFileName", "w", file));
  EXPECT_EQ(temp.ReadFile("public/Korimo/Common/Korimo.ini"),
            "[KORIMO]\r\nDataRoot=C:\\Data\r\nWageFileName=w\r\n[START]\r\nFirm=Korimo\r\n");
}

// A CR or LF anywhere, an "=" in the key, a key that looks like a header, an empty section name
// and a blank key are all refused, and the file's bytes stay as they were.
TEST_F(PrivateProfileTest, UnsafeNamesAndValuesAreRefusedAndChangeNothing) {
  const QByteArray before = "[A]\r\nx=1\r\n";
  const QString file = Write(before);
  struct Case {
    QString section;
    QString key;
    QString value;
  } cases[] = {
      {"A", "x", "1\r\n[B]\r\ny=2"}, {"A", "x", "line\nbreak"}, {"A\r\n[B]", "x", "1"}, {"A", "x\ny", "1"},
      {"A", "a=b", "1"},             {"A", "[B]", "1"},          {"", "x", "1"},        {"A", "  ", "1"},
  };
  for (const Case& c : cases) {
    EXPECT_FALSE(WritePrivateProfileString(c.section, c.key, c.value, file)) << c.value.toStdString();
    EXPECT_EQ(temp.ReadFile("public/Korimo/Common/Korimo.ini"), before);
  }
}

TEST_F(PrivateProfileTest, ReadOnlyFileOrMissingFolderIsAFailedWrite) {
  const QByteArray before = "[A]\r\nx=1\r\n";
  const QString file = Write(before);
  // Without the owner's write bit the write must fail; the bit is restored afterwards so the file
  // can be read back and compared.
  QFile::setPermissions(file, QFile::ReadOwner);
  EXPECT_FALSE(WritePrivateProfileString("A", "x", "2", file));
  QFile::setPermissions(file, QFile::ReadOwner | QFile::WriteOwner);
  EXPECT_EQ(temp.ReadFile("public/Korimo/Common/Korimo.ini"), before);
  // A missing folder is not created, so the write fails.
  EXPECT_FALSE(WritePrivateProfileString("A", "x", "2", temp.Path("no/such/folder/x.ini")));
}

// A pipe would make a plain open wait for a reader, and a folder cannot be written as a file.
TEST_F(PrivateProfileTest, APathThatIsNoOrdinaryFileIsAFailedWriteAndNeverWaits) {
  const QString fifo = temp.Path("public/pipe.ini");
  ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0666), 0);
  const QString folder = temp.Path("public/folder.ini");
  ASSERT_TRUE(QDir().mkpath(folder));
  for (const QString& path : {fifo, folder}) {
    SCOPED_TRACE(path.toStdString());
    bool written = true;
    // FinishesWithin reports whether the write ended in time; the last callable releases what the
    // write may be waiting on, so a stuck write cannot hang the test.
    const bool finished = korimo::test::FinishesWithin(
        std::chrono::seconds(5), [&] { written = WritePrivateProfileString("A", "x", "1", path); },
        [&] { QFile(path).open(QIODevice::WriteOnly); });  // gives a waiting open its other end
    EXPECT_TRUE(finished) << "the write waits";
    EXPECT_FALSE(written);
    // Reading the pipe or the folder must give the default rather than block or fail.
    EXPECT_EQ(GetPrivateProfileString("A", "x", "dflt", path), "dflt");
  }
  // The pipe and the folder must not have been replaced by ordinary files.
  EXPECT_FALSE(QFileInfo(fifo).isFile());
  EXPECT_TRUE(QFileInfo(folder).isDir());
}

// The write goes through the symbolic link to its target: the link stays a link, and the target
// keeps its permission bits.
TEST_F(PrivateProfileTest, WritesKeepPermissionsAndFollowLinks) {
  const QString target = Write("[A]\r\nx=1\r\n", "public/real.ini");
  QFile::setPermissions(target, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup);
  const QFile::Permissions before = QFile::permissions(target);
  const QString link = temp.Path("public/link.ini");
  ASSERT_TRUE(QFile::link(target, link));
  ASSERT_TRUE(WritePrivateProfileString("A", "x", "2", link));
  EXPECT_TRUE(QFileInfo(link).isSymLink());
  EXPECT_EQ(temp.ReadFile("public/real.ini"), "[A]\r\nx=2\r\n");
  EXPECT_EQ(QFile::permissions(target), before);
}

// Another program (another user's, on purpose) holds the file's lock and never lets go: the write
// waits no longer than its wait (none here), changes nothing and names the lock; once the lock is
// let go, the next write is made.
TEST_F(PrivateProfileTest, ALockHeldWithoutEndEndsTheWriteNamingItAndChangingNothing) {
  const QByteArray content = "[START]\r\nFirm=Green Acres\r\n";
  const QString file = Write(content);
  const QString lock = file + ".lock";
  // Holds an exclusive flock on the lock file by hand, as another program would.
  const int held = ::open(QFile::encodeName(lock).constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
  ASSERT_GE(held, 0);
  ASSERT_EQ(::flock(held, LOCK_EX), 0);
  // With a wait of zero the write gives up at once; the previous wait is returned so it can be
  // restored afterwards.
  const auto previous = profile::testing::SetProfileLockWait(std::chrono::milliseconds(0));
  bool written = true;
  QString refusal;
  const bool ended = korimo::test::FinishesWithin(
      std::chrono::seconds(20), [&] { written = WritePrivateProfileString("START", "Firm", "Other", file, &refusal); },
      [held] { ::flock(held, LOCK_UN); });
  profile::testing::SetProfileLockWait(previous);
  EXPECT_TRUE(ended) << "the write waited on the lock without end";
  EXPECT_FALSE(written);
  // The refusal text must name the lock file and say that nothing was changed.
  EXPECT_TRUE(refusal.contains(lock) && refusal.contains("nothing in it has been changed")) << refusal.toStdString();
  EXPECT_EQ(temp.ReadFile("public/Korimo/Common/Korimo.ini"), content);
  ::close(held);
  // Closing the descriptor releases the flock, so the next write succeeds.
  EXPECT_TRUE(WritePrivateProfileString("START", "Firm", "Other", file));
  EXPECT_EQ(GetPrivateProfileString("START", "Firm", "", file), "Other");
}

// Something another user laid at the lock file's name: a pipe (whose open would wait for a writer
// without end) or a second name of another file. The write ends at once, changes nothing and
// names the lock file; the file of the other name is untouched.
TEST_F(PrivateProfileTest, ALockNameThatIsNoPlainFileEndsTheWriteNamingIt) {
  const QByteArray content = "[START]\r\nFirm=Green Acres\r\n";
  const QString file = Write(content);
  const QString lock = file + ".lock";
  const QString other = temp.WriteFile("public/Korimo/Common/Other.txt", "another user's file");
  const struct {
    const char* what;
    std::function<bool()> lay;
    const char* told;
  } cases[] = {
      {"a pipe", [&] { return ::mkfifo(QFile::encodeName(lock).constData(), 0666) == 0; }, "is not a plain file"},
      {"a hard link",
       [&] { return ::link(QFile::encodeName(other).constData(), QFile::encodeName(lock).constData()) == 0; },
       "has another name too"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Lays the pipe or the hard link at the lock file's name.
    ASSERT_TRUE(c.lay());
    bool written = true;
    QString refusal;
    const bool ended = korimo::test::FinishesWithin(
        std::chrono::seconds(20),
        [&] { written = WritePrivateProfileString("START", "Firm", "Other", file, &refusal); },
        [&] { ::close(::open(QFile::encodeName(lock).constData(), O_WRONLY | O_NONBLOCK)); });
    EXPECT_TRUE(ended) << "the write waited on the lock's name without end";
    EXPECT_FALSE(written);
    EXPECT_TRUE(refusal.contains(lock) && refusal.contains(c.told) &&
                refusal.contains("nothing in it has been changed"))
        << refusal.toStdString();
    EXPECT_EQ(temp.ReadFile("public/Korimo/Common/Korimo.ini"), content);
    // The hard-linked file must keep its content, so a lock file that has another name must never
    // be written.
    EXPECT_EQ(temp.ReadFile("public/Korimo/Common/Other.txt"), "another user's file");
    // Removes what was laid so the next case can lay its own thing at the same name.
    ASSERT_EQ(::unlink(QFile::encodeName(lock).constData()), 0);
  }
  EXPECT_TRUE(WritePrivateProfileString("START", "Firm", "Other", file));
  // Once the name is free, the write succeeds and removes the lock file it made.
  EXPECT_FALSE(QFileInfo::exists(lock));
}

// Once a write has waited on a lock past its wait, the program's later writes there wait no more
// while that lock stays held (a run writing several settings costs one wait, not one each); once
// the lock is let go, the next write takes it.
TEST_F(PrivateProfileTest, ALockHeldPastTheWaitIsWaitedOnOnce) {
  const QByteArray content = "[START]\r\nFirm=Green Acres\r\n";
  const QString file = Write(content);
  const int held = ::open(QFile::encodeName(file + ".lock").constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
  ASSERT_GE(held, 0);
  ASSERT_EQ(::flock(held, LOCK_EX), 0);
  const auto previous = profile::testing::SetProfileLockWait(std::chrono::milliseconds(0));
  // This first write waits zero time and fails while the lock is held.
  EXPECT_FALSE(WritePrivateProfileString("START", "Firm", "Other", file));
  // The wait is now set long, but the lock is still held, so the write must refuse at once. If it
  // waited, the release step would let it succeed, and written would catch that.
  profile::testing::SetProfileLockWait(std::chrono::minutes(10));
  bool written = true;
  const bool ended = korimo::test::FinishesWithin(
      std::chrono::seconds(20), [&] { written = WritePrivateProfileString("START", "Firm", "Other", file); },
      [held] { ::flock(held, LOCK_UN); });
  profile::testing::SetProfileLockWait(previous);
  EXPECT_TRUE(ended) << "the second write waited on the lock again";
  EXPECT_FALSE(written);
  EXPECT_EQ(temp.ReadFile("public/Korimo/Common/Korimo.ini"), content);
  ::close(held);
  // Once the lock is let go, the next write takes it and goes through.
  EXPECT_TRUE(WritePrivateProfileString("START", "Firm", "Other", file));
  EXPECT_EQ(GetPrivateProfileString("START", "Firm", "", file), "Other");
}

// Offset 7 is the value's byte in "[A]\r\nx=1\r\n", so each rewrite keeps the file's size, and
// quick rewrites may leave its times unchanged.
TEST_F(PrivateProfileTest, ChangesByOthersAreSeenAtTheNextRead) {
  const QString file = Write("[A]\r\nx=1\r\n");
  // Rewrites of the same size in quick succession, in place and by replacement, as another
  // program or an editor would make them.
  for (int round = 0; round < 20; ++round) {
    const QByteArray value = QByteArray::number(round % 10);
    {
      QFile f(file);
      ASSERT_TRUE(f.open(QIODevice::ReadWrite));
      f.seek(7);
      f.write(value);
    }
    ASSERT_EQ(GetPrivateProfileString("A", "x", "", file), QString::fromLatin1(value)) << round;
  }
  // After 150 ms the times count as settled by the rule tested below, so the next read may come
  // from memory.
  std::this_thread::sleep_for(std::chrono::milliseconds(150));
  EXPECT_EQ(GetPrivateProfileString("A", "x", "", file), "9");  // settled: may be served from memory
  {
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    f.seek(7);
    f.write("5");
  }
  // A later change gives the file a new modification time, so it must be seen despite the cached
  // copy.
  EXPECT_EQ(GetPrivateProfileString("A", "x", "", file), "5");
}

// With fractional times, settling takes more than 5 ms after the last change, and 150 ms is
// enough, but not while the change time is later than the modification time. With whole-second
// times, 2.5 s is needed, because a change inside a one- or two-second step would leave the times
// unchanged.
TEST(TextFileCache, ServedFromMemoryOnlyWhenALaterChangeWouldShowOtherTimes) {
  // Turns a count of nanoseconds into a timespec.
  const auto at = [](std::int64_t ns) { return timespec{static_cast<time_t>(ns / 1000000000), static_cast<long>(ns % 1000000000)}; };
  constexpr std::int64_t kSecond = 1000000000;
  constexpr std::int64_t kFine = 1700000000 * kSecond + 123456789;  // times with a fraction
  constexpr std::int64_t kWhole = 1700000000 * kSecond;             // whole seconds only
  struct Case {
    const char* name;
    std::int64_t modified, changed, readAt;
    bool settled;
  } cases[] = {
      {"fine, read at once", kFine, kFine, kFine + 5000000, false},
      {"fine, read later", kFine, kFine, kFine + 150000000, true},
      {"fine, changed later than modified", kFine, kFine + kSecond, kFine + kSecond + 50000000, false},
      // A file system that keeps whole (or even two) seconds: a change within the same step
      // would leave the times as they were.
      {"whole seconds, 0.5 s", kWhole, kWhole, kWhole + kSecond / 2, false},
      {"whole seconds, 1.5 s", kWhole, kWhole, kWhole + 3 * kSecond / 2, false},
      {"whole seconds, 2.5 s", kWhole, kWhole, kWhole + 5 * kSecond / 2, true},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(profile::TimesSettled(at(c.modified), at(c.changed), at(c.readAt)), c.settled) << c.name;
  }
}

// Child mode for the next test: writes its keys and ends.
TEST(PrivateProfileChild, WriteKeys) {
  // The parent test passes the file and the key prefix through the environment; when run on its
  // own, the test skips.
  const QString file = qEnvironmentVariable("KORIMO_PROFILE_CHILD_FILE");
  const QString prefix = qEnvironmentVariable("KORIMO_PROFILE_CHILD_PREFIX");
  if (file.isEmpty()) GTEST_SKIP() << "run by TwoProcessesLoseNoWrite";
  for (int i = 0; i < 200; ++i) {
    // Keys alternate between EVEN and ODD, and each write takes the lock and reads the file again,
    // so a lost update would show up as a missing key.
    ASSERT_TRUE(WritePrivateProfileString(i % 2 ? "ODD" : "EVEN", prefix + QString::number(i), QString::number(i),
                                          file));
  }
}

TEST_F(PrivateProfileTest, TwoProcessesLoseNoWrite) {
  const QString file = Write("; shared by two writers\r\n[EVEN]\r\n[ODD]\r\n");
  // Both children run this same binary at once, filtered to the child test, and each writes 200
  // keys with its own prefix.
  QProcess children[2];
  const char* prefixes[2] = {"a", "b"};
  for (int c = 0; c < 2; ++c) {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("KORIMO_PROFILE_CHILD_FILE", file);
    env.insert("KORIMO_PROFILE_CHILD_PREFIX", prefixes[c]);
    children[c].setProcessEnvironment(env);
    children[c].start(QCoreApplication::applicationFilePath(), {"--gtest_filter=PrivateProfileChild.WriteKeys"});
  }
  for (QProcess& child : children) {
    ASSERT_TRUE(child.waitForFinished(120000));
    EXPECT_EQ(child.exitStatus(), QProcess::NormalExit);
    // On a failure, the child's output is shown.
    EXPECT_EQ(child.exitCode(), 0) << child.readAllStandardOutput().toStdString();
  }
  // All 400 keys must read back with their values, and the default "lost" marks any that are
  // missing.
  for (const char* prefix : prefixes) {
    for (int i = 0; i < 200; ++i) {
      ASSERT_EQ(GetPrivateProfileString(i % 2 ? "ODD" : "EVEN", prefix + QString::number(i), "lost", file),
                QString::number(i))
          << prefix << i;
    }
  }
  // Reads the file fresh, bypassing any cached copy. Its three starting lines plus one line per
  // key, with the header comment still first, show that nothing was duplicated or dropped.
  const auto doc = profile::ReadTextFileFresh(file);
  EXPECT_EQ(doc.lines.size(), 3u + 400u);
  EXPECT_EQ(doc.lines.front().text, "; shared by two writers");
  // The writers took their lock file away with them.
  EXPECT_FALSE(QFileInfo::exists(file + ".lock"));
}

}  // namespace
