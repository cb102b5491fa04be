// The whole update of a data set on copies of the demo data set: it ends "Done" with the diary's
// rows and numbers kept, a second run changes no database, and a full disk at any copy or rename
// leaves every database of the set whole, as it was or as the uninterrupted run leaves it.
#include <sys/stat.h>
#include <unistd.h>

#include "tests/support/TestPart.h"
#include "update/tests/RunFixture.h"

namespace update::test {
namespace {

TEST_F(RunTest, TheDemoIsBroughtUpToDateAndASecondRunChangesNothing) {
  for (const int code : {14, 11}) {
    edition = code;
    if (code == 11) {
      Restore();
      WriteIni("KORIMO", "DataFileName", folder + "/Cashbook.mdb", Ini());
    }
    Save();
    const QStringList diaryRows = Rows("Diary.mdb", "SELECT PaddockDiaryID, RptStatement FROM PaddockDiary ORDER BY 1");
    const QStringList lists = Rows("Diary.mdb", "SELECT PaddockMultipleListID, PaddockDiaryID FROM PaddockMultipleList");
    EXPECT_EQ(RunChild({}), 0) << code;
    EXPECT_TRUE(temp.ReadLines("transcript.txt").isEmpty()) << temp.ReadLines("transcript.txt").join("\n").toStdString();
    EXPECT_EQ(Rows("Diary.mdb", "SELECT PaddockDiaryID, RptStatement FROM PaddockDiary ORDER BY 1"), diaryRows);
    EXPECT_EQ(Rows("Diary.mdb", "SELECT PaddockMultipleListID, PaddockDiaryID FROM PaddockMultipleList"), lists);
    EXPECT_EQ(QFileInfo::exists(folder + "/map/tree1.bmp"), code == 14) << code;
    EXPECT_EQ(CopiesLeft(), QStringList()) << code;
    const Dumps first = DumpSet();
    EXPECT_EQ(RunChild({}), 0) << code;
    const Dumps second = DumpSet();
    for (const QString& name : kDatabases) {
      EXPECT_EQ(second.at(name), first.at(name)) << code << " " << name.toStdString();
    }
  }
}

// Every database the update replaces (copied, rebuilt from its template or installed anew from the
// common folder) keeps the permissions and group it had, as another login or a shared group
// reads it.
TEST_F(RunTest, AnAgedSetKeepsEveryDatabasesModeAndGroup) {
  QDir(temp.PublicDocuments()).removeRecursively();
  mkdata::BuildAgedDemo(korimo::test::Definitions(), temp.PublicDocuments());
  WriteIni("KORIMO", "ProgramDirectory", temp.Path("prog"), Ini());
  // A group other than the process's own, where it may give one.
  gid_t group = getegid();
  if (geteuid() == 0) {
    group = group == 1 ? 2 : 1;
  } else {
    gid_t groups[64];
    const int n = getgroups(64, groups);
    for (int i = 0; i < n; ++i)
      if (groups[i] != getegid()) group = groups[i];
  }
  const mode_t modes[] = {0640, 0644, 0660, 0604, 0664, 0620};
  std::map<QString, std::pair<mode_t, gid_t>> before;
  int k = 0;
  for (const QString& name : kDatabases) {
    const QByteArray path = QFile::encodeName(folder + "/" + name);
    struct stat st {};
    if (stat(path.constData(), &st) != 0) continue;
    const mode_t mode = modes[k % 6];
    const gid_t gid = k % 2 == 0 ? group : getegid();
    ++k;
    ASSERT_EQ(chmod(path.constData(), mode), 0);
    ASSERT_EQ(chown(path.constData(), static_cast<uid_t>(-1), gid), 0);
    before[name] = {mode, gid};
  }
  ASSERT_GE(before.size(), 9U);
  ASSERT_EQ(RunChild({}), 0);
  for (const auto& [name, was] : before) {
    struct stat st {};
    ASSERT_EQ(stat(QFile::encodeName(folder + "/" + name).constData(), &st), 0) << name.toStdString();
    EXPECT_EQ(st.st_mode & 07777, was.first) << name.toStdString();
    EXPECT_EQ(st.st_gid, was.second) << name.toStdString();
  }
}

TEST_F(RunTest, AFullDiskAtAnyCopyOrRenameLeavesTheSetWholeAndIncomplete) {
  Save();
  const Dumps before = DumpSet();
  QString printed;
  ASSERT_EQ(RunChild({"count"}, -1, &printed), 0);
  const Dumps after = DumpSet();
  QStringList points;
  for (const QString& point : printed.split('\n', Qt::SkipEmptyParts)) {
    if (point.startsWith("copy ") || point.startsWith("rename ") || point.startsWith("backup ") ||
        point.startsWith("work copy ") || point.startsWith("compact "))
      points << point;
  }
  ASSERT_FALSE(points.isEmpty());
  // This run's part of the points (the test runs in parts side by side).
  const korimo::test::TestPart part = korimo::test::TestPart::FromEnvironment();
  int taken = 0;
  int goneOn = 0;
  for (int k = 0; k < points.size(); ++k) {
    if (!part.Takes(k)) continue;
    ++taken;
    Restore();
    UpdateSession session;
    InstallProgramSteps(session.Steps);
    session.EditionCode = edition;
    int seen = 0;
    session.FaultPoint = [&](const QString& point) {
      if (point == points[k] && seen++ == points.mid(0, k).count(points[k])) vb::Raise(vb::kErrDiskFull);
    };
    {
      suite::ScopedComponents components;
      components.requireAllAnswersUsed = false;
      components.messageBox.SetUnexpectedHandler([](const QString&) {});
      const bool result = UpdateDataSet(session, folder, 0);
      // A data set put back is never counted as done, even when its line said so already.
      if (!result) {
        EXPECT_FALSE(session.DataSetDone) << points[k].toStdString();
      }
      if (result && session.DataSetDone) {
        // A compaction or a map picture that cannot be written is reported and the data set goes
        // on (the map module's own .vsr file without a word); nothing else lets it end "Done".
        ++goneOn;
        EXPECT_TRUE(points[k].startsWith("compact") || points[k].contains("WorkBack.mdb") ||
                    points[k].endsWith(".bmp") || points[k].endsWith(".vsr"))
            << points[k].toStdString();
        if (!points[k].endsWith(".vsr")) {
          EXPECT_FALSE(components.errorLog.Reports().empty()) << points[k].toStdString();
        }
      }
    }
    ExpectBeforeOrAfter(DumpSet(), before, after, "disk full at " + points[k]);
    EXPECT_EQ(CopiesLeft(), QStringList()) << "disk full at " << points[k].toStdString();
  }
  std::printf("a full disk at %lld copies and renames: %d data sets ended Incomplete, %d went on after a report\n",
              static_cast<long long>(taken), taken - goneOn, goneOn);
}

}  // namespace
}  // namespace update::test
