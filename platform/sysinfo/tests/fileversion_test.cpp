// The version a file carries: the suite's note in an ELF file, and files that carry none.
#include "platform/sysinfo/FileVersion.h"

#include "tests/support/TempFolder.h"
#include "tests/support/VersionedFile.h"

#include <QCoreApplication>
#include <QFile>

#include <gtest/gtest.h>

namespace sysinfo {
namespace {

using korimo::test::TempFolderTest;
using korimo::test::WriteVersionedFile;

QString Joined(const FixedFileInfo& info) {
  return QStringLiteral("%1.%2.%3.%4")
      .arg(info.fileVersionMS >> 16)
      .arg(info.fileVersionMS & 0xFFFF)
      .arg(info.fileVersionLS >> 16)
      .arg(info.fileVersionLS & 0xFFFF);
}

class FileVersionTest : public TempFolderTest {
 protected:
  QString Path(const char* name) const { return temp.Path(QString::fromLatin1(name)); }
  // Writes a good file and returns its bytes, the base that the damaged cases alter byte by byte.
  QByteArray Versioned(std::array<std::uint16_t, 4> version) {
    const QString path = Path("versioned");
    EXPECT_TRUE(WriteVersionedFile(path, version));
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly));
    return file.readAll();
  }
  void Write(const char* name, const QByteArray& bytes) { temp.WriteFile(QString::fromLatin1(name), bytes); }
};

TEST_F(FileVersionTest, TheNoteGivesTheFourPartsOfTheVersion) {
  struct Case {
    std::array<std::uint16_t, 4> version;
    const char* joined;
  };
  // The extremes check that each part keeps all 16 bits and that no part spills into its
  // neighbour.
  for (const Case& c : {Case{{3, 2, 0, 15}, "3.2.0.15"}, Case{{1, 0, 65535, 7}, "1.0.65535.7"},
                        Case{{65535, 65535, 65535, 65535}, "65535.65535.65535.65535"}, Case{{0, 0, 0, 0}, "0.0.0.0"}}) {
    SCOPED_TRACE(c.joined);
    ASSERT_TRUE(WriteVersionedFile(Path("program"), c.version));
    EXPECT_EQ(GetFileVersionInfoSize(Path("program")), sizeof(FixedFileInfo));
    const std::optional<FixedFileInfo> info = GetFixedFileInfo(Path("program"));
    ASSERT_TRUE(info.has_value());
    EXPECT_EQ(Joined(*info), c.joined);
  }
}

TEST_F(FileVersionTest, AFileWithoutTheNoteCarriesNoVersion) {
  const QByteArray good = Versioned({3, 2, 0, 15});
  QByteArray otherName = good;
  otherName.replace("Korimo", "Kowhai");
  QByteArray otherType = good;
  // These offsets take the note header to start right after the 64-byte ELF header; its type is
  // the third 32-bit word.
  otherType[64 + 8] = 2;  // the note's type
  QByteArray hugeName = good;
  // Byte 3 of the little-endian name size is its highest, so the size becomes at least 0x7F000000.
  // The scan then gives the section up.
  hugeName[64 + 3] = char(0x7F);  // a name size far past the section
  QByteArray bigEndian = good;
  // On a little-endian machine this fails the byte-order check before any header is read.
  bigEndian[EI_DATA] = ELFDATA2MSB;
  QByteArray noSections = good;
  // 0x3C is e_shnum in the 64-bit header. Clearing its low byte leaves a count of 0 for a file of
  // fewer than 256 sections.
  noSections[0x3C] = 0;  // e_shnum
  struct Case {
    const char* name;
    QByteArray bytes;
  };
  // The cut at 20 bytes passes the 16 identification bytes but falls inside the 64-byte header,
  // which ReadAt then refuses.
  for (const Case& c : {Case{"text", "A text file, not a program.\r\n"}, Case{"empty", ""},
                        Case{"header only", good.left(20)}, Case{"cut before the sections", good.left(100)},
                        Case{"other name", otherName}, Case{"other type", otherType}, Case{"huge name", hugeName},
                        Case{"big endian", bigEndian}, Case{"no sections", noSections}}) {
    SCOPED_TRACE(c.name);
    Write("file", c.bytes);
    EXPECT_EQ(GetFileVersionInfoSize(Path("file")), 0u);
    EXPECT_FALSE(GetFixedFileInfo(Path("file")).has_value());
  }
  EXPECT_EQ(GetFileVersionInfoSize(Path("missing")), 0u);
  EXPECT_EQ(GetFileVersionInfoSize(temp.Path(QString())), 0u);  // a folder
}

TEST(ProgramVersion, AProgramOfTheBuildCarriesTheProjectsVersion) {
  // The test program is itself a program of the build, so it must carry the note with the
  // project's version.
  const std::optional<FixedFileInfo> info = GetFixedFileInfo(QCoreApplication::applicationFilePath());
  ASSERT_TRUE(info.has_value());
  EXPECT_EQ(Joined(*info), KORIMO_VERSION);
}

}  // namespace
}  // namespace sysinfo
