// The structure step of a data file lands whole: whatever fails or stops it at any of its
// operations, or at any moment, the file after the next data set's leftovers holds what it held
// before or what an uninterrupted step makes of it, and no working file stays beside it.
#include <QElapsedTimer>
#include <QFileInfo>
#include <QRandomGenerator>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <iostream>
#include <thread>

#include <gtest/gtest.h>

#include "tests/support/ChildProcess.h"
#include "tests/support/ErrorOf.h"
#include "tests/support/TestPart.h"
#include "update/driver/Leftovers.h"
#include "update/driver/Staging.h"
#include "update/driver/UpdateSequence.h"
#include "update/schema/tests/SchemaFixture.h"

namespace update::test {
namespace {

class StepTest : public SchemaTest {
 protected:
  void SetUp() override {
    SchemaTest::SetUp();
    CopyOfDemo(temp);
    file = data + QStringLiteral("/Wage32.mdb");
    pristine = temp.Path(QStringLiteral("pristine.mdb"));
    ASSERT_TRUE(QFile::copy(file, pristine));
    stored = temp.Path(QStringLiteral("stored"));
    QDir().mkpath(stored);
    BuildFixtureDescription();
    before = dbdump::DumpFile(file, {true});
  }

  // The demo wage database's description with TransType's text wider and a field more, a new
  // table and a stored query on it, and PayInterval rebuilt through its copy.
  void BuildFixtureDescription() {
    mkdata::DatabaseDef wanted;
    wanted.name = QStringLiteral("Wage32.mdb");
    for (const auto& def : Definitions()) {
      if (def.name != QLatin1String("Wage32.mdb")) continue;
      for (const char* name : {"TransType", "PayInterval"}) wanted.tables.push_back(*def.FindTable(name));
    }
    mkdata::FieldDef nickname;
    nickname.name = QStringLiteral("Nickname");
    nickname.type = dao::dbText;
    nickname.size = 10;
    nickname.allowZeroLength = true;
    wanted.tables[0].fields[1].size = 60;
    wanted.tables[0].fields.push_back(nickname);
    mkdata::TableDef fresh;
    fresh.name = QStringLiteral("Fresh");
    mkdata::FieldDef id;
    id.name = QStringLiteral("FreshID");
    id.type = dao::dbLong;
    fresh.fields = {id, nickname};
    wanted.tables.push_back(fresh);
    wanted.queries.push_back({QStringLiteral("qryFresh"), QStringLiteral("SELECT * FROM Fresh;"), {}, 0});

    QString header = ReadText(QStringLiteral(KORIMO_DATA_DEFINITIONS) + QStringLiteral("/KRDBWage32.def"));
    header.replace(QStringLiteral("describe \"Wage32.def\""), QString());
    mkdata::DatabaseDef description = mkdata::ParseDefinition(header, QStringLiteral("KRDBWage32.def"), definitions);
    for (mkdata::RowSet& rows : mkdata::DescriptionRows(wanted)) {
      rows.rowLines.assign(rows.rows.size(), 1);
      description.rowSets.push_back(rows);
    }
    QFile::remove(Description(QStringLiteral("KRDBWage32.mdb")));
    mkdata::BuildDatabase(description, Description(QStringLiteral("KRDBWage32.mdb")));
    Exec(Description(QStringLiteral("KRDBWage32.mdb")),
         {QStringLiteral("UPDATE myTABLE SET AutoNumber = 'Y', TableOrder = 1 WHERE tablename = 'PayInterval'")});
  }

  // The data file as it was before the step.
  void Reset() {
    for (const char* side : {"", "-wal", "-shm", "-journal"}) QFile::remove(file + QLatin1String(side));
    ASSERT_TRUE(QFile::copy(pristine, file));
  }

  // The structure step on the data file in a session of its own, as the sequence runs it.
  bool RunStep(const std::function<void(const QString&)>& fault) {
    UpdateSession step;
    step.Steps = UpdateSteps::Program();
    InstallStructureSteps(step.Steps);
    step.FaultPoint = fault;
    const auto close = [&] {
      for (dao::Database* db : {&step.TargetDB, &step.DescriptionDB}) {
        dao::CloseHandle(*db);
      }
    };
    try {
      const bool result = StructurePasses(step, QStringLiteral("Wage32.mdb"), file);
      close();
      return result;
    } catch (...) {
      close();
      throw;
    }
  }

  // What the next data set's update finds: its leftovers set right, then the file.
  QString AfterLeftovers() {
    StoreLeftovers(RecoverLeftovers({file}), stored);
    for (const QString& work : {WorkCopyPath(file), BackPath(WorkCopyPath(file)), BackPath(file)})
      EXPECT_FALSE(QFileInfo::exists(work)) << qPrintable(work);
    return dbdump::DumpFile(file, {true});
  }

  QString file, pristine, stored, before;
};

TEST_F(StepTest, TheFileHoldsItsStateBeforeOrAfterTheStepWhateverStopsIt) {
  // The uninterrupted step, with every point at which a failure or a stop is tried.
  QStringList points;
  QElapsedTimer clock;
  clock.start();
  EXPECT_TRUE(RunStep([&](const QString& point) { points << point; }));
  const qint64 duration = clock.elapsed();
  const QString after = AfterLeftovers();
  ASSERT_NE(after, before);
  EXPECT_TRUE(after.contains(QLatin1String("Nickname")));
  EXPECT_TRUE(after.contains(QLatin1String("Fresh")));
  EXPECT_TRUE(after.contains(QLatin1String("query \"qryFresh\"")));
  EXPECT_TRUE(after.contains(QLatin1String("relation \"TaxTypesTaxSteps\"")));
  for (const char* point :
       {"work copy Wage32.mdb", "delete relations", "park TransType.TransType", "index TransType.PrimaryKey",
        "query qryFresh", "copy relations", "copy PayInterval", "refill PayInterval",
        "compact Wage32Work.mdb", "rename Wage32WorkBack.mdb", "rename Wage32Work.mdb"})
    EXPECT_TRUE(points.contains(QString::fromLatin1(point))) << point;
  EXPECT_TRUE(components.errorLog.Reports().empty()) << qPrintable(Reports());

  // This run's part of the points and moments (the test runs in parts side by side).
  const korimo::test::TestPart part = korimo::test::TestPart::FromEnvironment();

  // A full disk at each point in turn ends the step with the file as it was.
  for (int i = 0; i < points.size(); ++i) {
    if (!part.Takes(i)) continue;
    SCOPED_TRACE(points[i].toStdString());
    Reset();
    int calls = 0;
    try {
      RunStep([&](const QString&) {
        if (calls++ == i) vb::Raise(vb::kErrDiskFull);
      });
    } catch (const vb::VbError& e) {
      EXPECT_EQ(e.Number(), vb::kErrDiskFull);
    }
    const QString now = AfterLeftovers();
    EXPECT_TRUE(now == before || now == after);
    // Only the compaction inside the step reports its own failure and lets the step finish.
    if (!points[i].startsWith(QLatin1String("compact")) && !points[i].contains(QLatin1String("WorkBack"))) {
      EXPECT_EQ(now, before);
    }
  }

  // The program killed at each point in turn.
  int killedBefore = 0, killedAfter = 0;
  for (int i = 0; i < points.size(); ++i) {
    if (!part.Takes(i)) continue;
    SCOPED_TRACE(points[i].toStdString());
    Reset();
    int calls = 0;
    EXPECT_EQ(korimo::test::ErrorInChildProcess([&] {
                RunStep([&](const QString&) {
                  if (calls++ == i) ::raise(SIGKILL);
                });
              }),
              -1);
    const QString now = AfterLeftovers();
    EXPECT_EQ(now, before);
    ++(now == before ? killedBefore : killedAfter);
  }

  // And at moments that fall anywhere in the step, drawn in turn from a fixed seed.
  QRandomGenerator random(20261214);
  for (int i = 0; i < 40; ++i) {
    const auto delay = random.bounded(static_cast<int>(duration * 2) + 1);
    if (!part.Takes(i)) continue;
    Reset();
    const pid_t child = ::fork();
    if (child == 0) {
      try {
        RunStep({});
      } catch (...) {
        // The child's end is all the test looks at: how the step ended shows in the files.
      }
      ::_exit(0);
    }
    ASSERT_GT(child, 0);
    std::this_thread::sleep_for(std::chrono::milliseconds(delay));
    ::kill(child, SIGKILL);
    ::waitpid(child, nullptr, 0);
    const QString now = AfterLeftovers();
    EXPECT_TRUE(now == before || now == after) << "killed after " << delay << " ms";
    ++(now == before ? killedBefore : killedAfter);
  }
  std::cout << "Kills before the rename: " << killedBefore << ", after it: " << killedAfter << std::endl;
}

TEST_F(StepTest, AnEarlyEndLeavesTheFileWithItsRelationsAndTables) {
  // The pass stops right after the relations are deleted: nothing of the pass so far stays.
  Reset();
  UpdateSession step;
  step.Steps = UpdateSteps::Program();
  InstallStructureSteps(step.Steps);
  bool deleted = false;
  step.FaultPoint = [&](const QString& point) {
    if (deleted) vb::Raise(dao::kErrFileInUse);
    deleted = point == QLatin1String("delete relations");
  };
  EXPECT_EQ(korimo::test::ErrorOf([&] { StructurePasses(step, QStringLiteral("Wage32.mdb"), file); }),
            dao::kErrFileInUse);
  // The step has closed the description, its marks put back.
  EXPECT_TRUE(step.DescriptionDB.IsNothing());
  EXPECT_EQ(AfterLeftovers(), before);
}

// However the step ends, the description in the common folder keeps its shipped marks.
TEST_F(StepTest, TheDescriptionKeepsItsShippedMarks) {
  const QString description = Description(QStringLiteral("KRDBWage32.mdb"));
  const QString marks = QStringLiteral("SELECT DISTINCT Status FROM %1");
  for (const bool fails : {false, true}) {
    Reset();
    const auto fault = [&](const QString& point) {
      if (fails && point == QLatin1String("query phase")) vb::Raise(vb::kErrDiskFull);
    };
    EXPECT_EQ(korimo::test::ErrorOf([&] { RunStep(fault); }), fails ? vb::kErrDiskFull : 0);
    for (const char* table : {"myTABLE", "myINDEX", "myQUERY"})
      EXPECT_EQ(Rows(description, marks.arg(QLatin1String(table))), "NEW") << table << (fails ? " after a failure" : "");
  }
}

// A relations template without the tables the file's relations join cannot give them back: the
// file keeps its relations and the step says why.
TEST_F(StepTest, ATemplateThatIsNotTheTemplateKeepsTheFileAsItWas) {
  Reset();
  const QString relationsTemplate = temp.CommonFolder() + QStringLiteral("/WageTemplate.mdb");
  QFile::remove(relationsTemplate);
  BuildFromText(relationsTemplate, QStringLiteral("table Notes\n  field NoteID long\n"));
  EXPECT_FALSE(RunStep(nullptr));
  EXPECT_EQ(AfterLeftovers(), before);
  ASSERT_EQ(components.errorLog.Reports().size(), 1u);
  const suite::ErrorReport& report = components.errorLog.Reports()[0];
  EXPECT_EQ(report.description,
            relationsTemplate + QStringLiteral(" is not the template it should be: it lacks the tables "
                                               "DeductNames, DeductionDetails, ContributionNames, ContributionDetails, "
                                               "TaxTypes and 1 more, so the structure of Wage32.mdb has been left as it "
                                               "was."));
  EXPECT_TRUE(report.sourceAndProcedure.endsWith(QLatin1String(" UpdateDBSchema")));
}

// The data set's update runs both data files' passes on the run's copies themselves, which land
// whole or not at all already: no work copy is made beside them and the file name still chooses
// the description. Kept, their work lands on the files with nothing left beside them; a pass
// that asks to keep nothing ends the data set with the file as it was.
TEST_F(StepTest, TheDataSetsUpdateRunsThePassesOnTheRunsCopies) {
  const QString farm = QDir(data).filePath(QStringLiteral("Farm32.mdb"));
  for (const bool unfinished : {false, true}) {
    Reset();
    StepRecorder steps;
    UpdateSession update;
    update.Steps = steps.Steps();
    update.Steps.OnWorkCopy = RunOnWorkCopy;
    update.EditionCode = 14;
    update.StatusWindow = &display;
    QStringList points;
    update.FaultPoint = [&](const QString& point) { points << point; };
    QStringList workCopies;
    steps.during["UpdateDBSchema"] = [&](UpdateSession& session) {
      for (const QString& each : {farm, file})
        if (QFileInfo::exists(WorkCopyPath(StagedPath(each)))) workCopies << each;
      if (!steps.calls.last().contains(QLatin1String("Wage32.mdb"))) return;
      // The pass writes through the file's path, which leads to the run's copy.
      Exec(file, {QStringLiteral("DELETE FROM PayInterval")});
      session.StructureUnfinished = unfinished;
    };
    EXPECT_EQ(UpdateDataSet(update, data, 0), !unfinished);
    EXPECT_EQ(workCopies, QStringList());
    for (const QString& point : points) EXPECT_FALSE(point.startsWith(QLatin1String("work copy"))) << qPrintable(point);
    EXPECT_EQ(steps.CallsOf("UpdateDBSchema"), QStringList({"UpdateDBSchema(Farm32.mdb, " + farm + ")",
                                                            "UpdateDBSchema(Wage32.mdb, " + file + ")"}));
    // The index pass runs only on work that is kept.
    EXPECT_EQ(steps.CallsOf("UpdateDBIndexes").size(), unfinished ? 1 : 2);
    for (const QString& each : {farm, file}) {
      EXPECT_FALSE(QFileInfo::exists(WorkCopyPath(StagedPath(each)))) << qPrintable(each);
      EXPECT_FALSE(QFileInfo::exists(StagedPath(each))) << qPrintable(each);
    }
    EXPECT_EQ(dbdump::DumpFile(file, {true}) == before, unfinished);
  }
}

}  // namespace
}  // namespace update::test
