#include "platform/suite/ErrorLog.h"

#include "tests/support/PlantedLinks.h"
#include "tests/support/TempFolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

namespace {

class ErrorLogTest : public korimo::test::TempFolderTest {};

TEST_F(ErrorLogTest, DefaultLogAppendsOneLinePerReportInTheCommonFolder) {
  EXPECT_EQ(suite::ErrorLogPath(), temp.CommonFolder() + "/KRErrorLog.log");
  auto log = suite::CreateErrorLog();
  ASSERT_NE(log, nullptr);
  log->Report("krLoadGlobals - ReadmenuOptions\r\nObject required", 424, "Setup ReadmenuOptions", "", "KRSettings", 3,
              false);
  suite::CreateErrorLog()->Report("Overflow", 6, "KRWageBook\tCalcPAYE", "extra", "KRWageBook", 3, true);

  QStringList lines = QString::fromUtf8(temp.ReadFile("public/Korimo/Common/KRErrorLog.log")).split('\n');
  ASSERT_EQ(lines.size(), 3);
  EXPECT_EQ(lines[2], "");
  const QStringList first = lines[0].split('\t');
  ASSERT_EQ(first.size(), 8);
  EXPECT_TRUE(QDateTime::fromString(first[0], "yyyy-MM-dd hh:mm:ss").isValid()) << first[0].toStdString();
  EXPECT_EQ(first.mid(1), (QStringList{"KRSettings", "424", "krLoadGlobals - ReadmenuOptions\\r\\nObject required",
                                       "Setup ReadmenuOptions", "", "3", "False"}));
  EXPECT_EQ(lines[1].split('\t').mid(1),
            (QStringList{"KRWageBook", "6", "Overflow", "KRWageBook\\tCalcPAYE", "extra", "3", "True"}));
  EXPECT_FALSE(QFile::exists(temp.CommonFolder() + "/KRErrors.log"));
}

TEST_F(ErrorLogTest, MissingCommonFolderIsCreated) {
  qputenv("KORIMO_PUBLIC_DOCUMENTS", temp.Path("fresh").toUtf8());
  suite::CreateErrorLog()->Report("d", 5, "s", "", "p", 3, false);
  EXPECT_FALSE(temp.ReadFile("fresh/Korimo/Common/KRErrorLog.log").isEmpty());
}

TEST_F(ErrorLogTest, UnwritableLogLosesTheLineQuietly) {
  // The log path is a folder: opening it fails, nothing is thrown.
  QDir().mkpath(temp.Path("blocked/log.log"));
  suite::FileErrorLog log(temp.Path("blocked/log.log"));
  EXPECT_NO_THROW(log.Report("d", 1, "s", "", "p", 3, false));
  // Nothing was written in its place.
  EXPECT_TRUE(QFileInfo(temp.Path("blocked/log.log")).isDir());
  EXPECT_TRUE(QDir(temp.Path("blocked/log.log")).isEmpty());
}

// The log's folders are made by descriptor: where another user laid a link on the way (the
// common folder's parent in a public folder his group writes), nothing is made where it leads.
TEST_F(ErrorLogTest, NoFolderIsMadeThroughALinkAnotherUserLaidOnTheWay) {
  if (::geteuid() != 0) GTEST_SKIP() << "lays another user's link: needs the administrator";
  ASSERT_EQ(::chmod(QFile::encodeName(temp.Root()).constData(), 0755), 0);
  korimo::test::Victim victim(temp.Path("victim"));
  const QString shared = temp.Path("shared");
  ASSERT_TRUE(QDir().mkpath(shared));
  ASSERT_EQ(::chmod(QFile::encodeName(shared).constData(), 0777), 0);
  ASSERT_TRUE(korimo::test::PlantLink(shared + "/Korimo", victim.Folder()));
  suite::FileErrorLog log(shared + "/Korimo/Common/KRErrorLog.log");
  EXPECT_NO_THROW(log.Report("d", 1, "s", "", "p", 3, false));
  EXPECT_TRUE(victim.Unchanged());
}

}  // namespace
