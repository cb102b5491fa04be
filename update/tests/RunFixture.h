#pragma once
// The whole update of a data set on copies of the demo data set, run by a child program
// (update_run_child) as the program runs it: the data set saved and put back, its databases
// dumped, and copies of the test's folders on which several children run side by side.
#include <QCryptographicHash>
#include <QDeadlineTimer>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRandomGenerator>
#include <QSet>
#include <QThread>

#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "CommonCode/krFunctions.h"
#include "platform/dao/Dao.h"
#include "platform/suite/testing/ScopedComponents.h"
#include "platform/vb/Conversions.h"
#include "platform/vb/VbError.h"
#include "tests/support/DataSets.h"
#include "tests/support/Files.h"
#include "tests/support/QtPrint.h"
#include "tests/support/ScriptedProgram.h"
#include "tests/support/TempFolder.h"
#include "tools/dbdump/DbDump.h"
#include "update/ProgramSteps.h"
#include "update/driver/UpdateSequence.h"
#include "update/driver/UpdateSession.h"

namespace update::test {

// The databases of a data set, as the update takes them.
inline const QStringList kDatabases = {"Farm32.mdb",  "Cashbook.mdb", "Modules.mdb",  "Import.mdb", "Diary.mdb",
                                       "map/Map.mdb", "Wage32.mdb",   "Internet.mdb", "Export.mdb", "Wizards.mdb"};

using Dumps = std::map<QString, QString>;

// Children run side by side, each on a copy of the test's folders.
constexpr int kLanes = 4;
// Everything in the folder and below it, the folder itself included; links are not followed.
inline QStringList Tree(const QString& root) {
  QStringList paths{root};
  for (QDirIterator it(root, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                       QDirIterator::Subdirectories);
       it.hasNext();)
    paths << it.next();
  paths.sort();
  return paths;
}

// Each path's kind, permissions, owner, group and contents (a link's target), one a line.
inline QStringList Described(const QStringList& paths) {
  QStringList lines;
  for (const QString& path : paths) {
    struct stat st {};
    if (::lstat(QFile::encodeName(path).constData(), &st) != 0) {
      lines << path + " missing";
      continue;
    }
    QString what;
    if (S_ISLNK(st.st_mode)) {
      what = "-> " + QFileInfo(path).symLinkTarget();
    } else if (S_ISREG(st.st_mode)) {
      QFile file(path);
      what = file.open(QIODevice::ReadOnly)
                 ? QString::fromLatin1(QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha256).toHex())
                 : QStringLiteral("unreadable");
    }
    lines << QStringLiteral("%1 %2 %3:%4 %5").arg(path).arg(st.st_mode, 0, 8).arg(st.st_uid).arg(st.st_gid).arg(what);
  }
  return lines;
}

// Whether the process is stopped (by a signal), looked at until it is, it has ended, or five
// minutes have passed: on a busy machine the run takes minutes to come to its step.
inline bool WaitUntilStopped(qint64 pid) {
  QDeadlineTimer deadline(300000);
  while (!deadline.hasExpired()) {
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly)) return false;
    const QByteArray text = stat.readAll();
    // The state follows the program's name in parentheses.
    const qsizetype close = text.lastIndexOf(')');
    if (close > 0 && text.mid(close + 2, 1) == "T") return true;
    QThread::msleep(20);
  }
  return false;
}

class RunTest : public korimo::test::TempFolderTest {
 protected:
  void SetUp() override {
    korimo::test::CopyDemo(temp);
    folder = temp.PublicDocuments() + "/data";
    const QString program = temp.Path("prog");
    QDir().mkpath(program + "/Templates/map");
    for (const QString& name : QDir(MAP_PICTURES).entryList(QDir::Files))
      QFile::copy(QStringLiteral(MAP_PICTURES "/") + name, program + "/Templates/map/" + name);
    WriteIni("KORIMO", "ProgramDirectory", program, Ini());
    // The user's diary: rows with gaps in their numbers, and the lists that hang on them.
    dao::Database diary = dao::DBEngine().OpenDatabase(folder + "/Diary.mdb");
    for (int n = 0, id = 1; n < 40; ++n, id += (n % 6 == 0 ? 4 : 1)) {
      diary.Execute(QStringLiteral("INSERT INTO PaddockDiary (PaddockDiaryID, ActivityTypeID, RptStatement) VALUES "
                                   "(%1, %2, 'Topdressed paddock %1')")
                        .arg(id)
                        .arg(n % 4),
                    dao::dbFailOnError);
      diary.Execute(QStringLiteral("INSERT INTO PaddockMultipleList (PaddockMultipleListID, PaddockDiaryID, PaddockID) "
                                   "VALUES (%1, %2, %3)")
                        .arg(n + 1)
                        .arg(id)
                        .arg(n % 9 + 1),
                    dao::dbFailOnError);
    }
    diary.Execute("INSERT INTO Tests (TestID, TestName, ActivityTypeID) VALUES (3, 'Soil', 1)", dao::dbFailOnError);
    diary.Close();
    temp.WriteFile("script.txt", "");
  }
  QString Ini() const { return temp.CommonFolder() + "/Korimo.ini"; }

  // Every database of the set as dbdump --rows shows it; "missing" for one that is not there.
  // A dump is a matter of the file's name and bytes alone while no log of the engine's stands
  // beside it: a file with the name and bytes of one dumped before takes that dump (most files a
  // killed or finished run leaves are byte for byte as before or as the whole run left them).
  Dumps DumpSet(const QString& root = QString()) const {
    Dumps dumps;
    for (const QString& name : kDatabases) {
      const QString path = (root.isEmpty() ? folder : root) + "/" + name;
      if (!QFileInfo::exists(path)) {
        dumps[name] = "missing";
        continue;
      }
      QByteArray key;
      if (!QFileInfo::exists(path + "-wal") && !QFileInfo::exists(path + "-journal")) {
        QFile file(path);
        QCryptographicHash hash(QCryptographicHash::Sha256);
        if (file.open(QIODevice::ReadOnly) && hash.addData(&file)) key = name.toUtf8() + '\t' + hash.result();
      }
      if (const auto known = dumpsByContent_.find(key); !key.isEmpty() && known != dumpsByContent_.end()) {
        dumps[name] = known->second;
        continue;
      }
      try {
        dumps[name] = dbdump::DumpFile(path, {true});
        if (!key.isEmpty()) dumpsByContent_[key] = dumps[name];
      } catch (const vb::VbError& e) {
        dumps[name] = "unreadable: " + e.Description();
      }
    }
    return dumps;
  }
  // The run's copies of the set's databases (and what was made of them) left in the folder.
  QStringList CopiesLeft(const QString& root = QString()) const {
    QStringList left;
    for (QDirIterator it(root.isEmpty() ? folder : root, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories); it.hasNext();) {
      const QString path = it.next();
      if (QFileInfo(path).fileName().contains("Staged") && !path.contains("/backup/")) left << path;
    }
    return left;
  }
  QStringList Rows(const QString& file, const QString& sql) const {
    return korimo::test::Rows(folder + "/" + file, sql);
  }

  // The data-set folder saved and put back whole.
  void Save() {
    saved = temp.Path("saved");
    korimo::test::CopyTree(folder, saved);
  }
  void Restore() { korimo::test::CopyTree(saved, folder); }
  // Runs the child on the data set: its exit status, -1 when killed (by itself or after
  // `killAfterMs`). `out` gets what it printed.
  int RunChild(const QStringList& extra, int killAfterMs = -1, QString* out = nullptr) {
    QProcess child;
    QProcessEnvironment env =
        korimo::test::ScriptedProgramEnvironment(temp.Path("script.txt"), temp.Path("transcript.txt"));
    child.setProcessEnvironment(env);
    child.setProcessChannelMode(QProcess::SeparateChannels);
    child.start(RUN_CHILD, QStringList{folder, QString::number(edition)} + extra);
    EXPECT_TRUE(child.waitForStarted());
    if (killAfterMs >= 0 && !child.waitForFinished(killAfterMs)) child.kill();
    if (child.state() != QProcess::NotRunning) {
      EXPECT_TRUE(child.waitForFinished(120000));
    }
    if (out != nullptr) *out = QString::fromUtf8(child.readAllStandardOutput());
    return child.exitStatus() == QProcess::CrashExit ? -1 : child.exitCode();
  }

  // The other programs of the suite, as the suite's menu starts them.
  struct OtherProgram {
    const char* name;
    const char* program;
    QStringList arguments;
  };
  static const std::vector<OtherProgram>& OtherPrograms() {
    static const std::vector<OtherProgram> programs = {
        {"wage book", KORIMO_WAGEBOOK, {"demo"}},
        {"address book", KORIMO_ADDRESS_BOOK, {"0,0,False,False"}},
        {"settings", KORIMO_SETTINGS, {"/TRUE"}},
    };
    return programs;
  }
  // Starts a program of the suite on the configured data set, its first window closed once drawn:
  // its exit status (-1 when it had to be killed), what it printed, on its standard error too, and
  // its boxes.
  struct Started {
    int status = -1;
    QString printed;
    QString errors;
    QStringList boxes;
  };
  Started Start(const QString& program, const QStringList& arguments, const QString& name) {
    const QString transcript = temp.Path(name + "-boxes.txt");
    QFile::remove(transcript);
    QProcessEnvironment env = korimo::test::ScriptedProgramEnvironment(temp.WriteFile("script.txt", ""), transcript);
    env.insert("KORIMO_FIRST_PAINT", "quit");
    QProcess process;
    process.setProcessEnvironment(env);
    process.start(program, arguments);
    Started started;
    if (!process.waitForFinished(30000)) {
      process.kill();
      process.waitForFinished();
    } else if (process.exitStatus() == QProcess::NormalExit) {
      started.status = process.exitCode();
    }
    started.printed = QString::fromUtf8(process.readAllStandardOutput());
    started.errors = QString::fromLocal8Bit(process.readAllStandardError());
    started.boxes = temp.ReadLines(name + "-boxes.txt");
    return started;
  }

  // Starts the program on a data set it refuses: it ends by itself with a failure, draws no window
  // and shows one box, whose line of the transcript this gives ("" for any other number of boxes).
  QString RefusedBox(const OtherProgram& p) {
    const Started started = Start(p.program, p.arguments, p.name);
    EXPECT_NE(started.status, 0) << p.name;
    EXPECT_NE(started.status, -1) << p.name;
    EXPECT_FALSE(started.printed.contains("first paint")) << p.name;
    EXPECT_EQ(started.boxes.size(), 1) << p.name << ": " << started.boxes.join('\n').toStdString();
    return started.boxes.size() == 1 ? started.boxes[0] : QString();
  }

  // Copies of the test's folders (public documents with the data set and the common folder, the
  // Windows folder and the program directory) whose configuration names their own folders, so
  // that several children run side by side.
  struct Lane {
    QString publicDocs;
    QString windows;
    QString folder;
  };
  std::vector<Lane> MakeLanes(int count) {
    std::vector<Lane> lanes;
    for (int i = 0; i < count; ++i) {
      const QString root = temp.Path(QStringLiteral("lane%1").arg(i));
      Lane lane{root + "/public", root + "/windows", root + "/public/data"};
      korimo::test::CopyTree(temp.PublicDocuments(), lane.publicDocs);
      korimo::test::CopyTree(temp.WindowsDir(), lane.windows);
      korimo::test::CopyTree(temp.Path("prog"), root + "/prog");
      const QString ini = lane.publicDocs + "/Korimo/Common/Korimo.ini";
      QFile file(ini);
      EXPECT_TRUE(file.open(QIODevice::ReadOnly));
      QString text = QString::fromUtf8(file.readAll());
      file.close();
      text.replace(temp.Path("prog"), root + "/prog").replace(temp.PublicDocuments(), lane.publicDocs);
      EXPECT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
      file.write(text.toUtf8());
      file.close();
      lanes.push_back(lane);
    }
    return lanes;
  }
  // Runs one child in each of the first lanes at once, on its data set with its arguments, each
  // killed after its time (< 0: never): their exit statuses, -1 for a kill.
  std::vector<int> RunInLanes(const std::vector<Lane>& lanes, const std::vector<QStringList>& extra,
                              const std::vector<int>& killAfterMs) {
    std::vector<std::unique_ptr<QProcess>> children;
    for (size_t i = 0; i < extra.size(); ++i) {
      auto child = std::make_unique<QProcess>();
      QProcessEnvironment env = korimo::test::ScriptedProgramEnvironment(
          temp.Path("script.txt"), temp.Path(QStringLiteral("transcript%1.txt").arg(i)));
      env.insert("KORIMO_PUBLIC_DOCUMENTS", lanes[i].publicDocs);
      env.insert("KORIMO_WINDOWS_DIR", lanes[i].windows);
      child->setProcessEnvironment(env);
      child->setProcessChannelMode(QProcess::ForwardedErrorChannel);
      child->start(RUN_CHILD, QStringList{lanes[i].folder, QString::number(edition)} + extra[i]);
      EXPECT_TRUE(child->waitForStarted());
      children.push_back(std::move(child));
    }
    QElapsedTimer clock;
    clock.start();
    for (bool running = true; running && clock.elapsed() < 180000;) {
      running = false;
      for (size_t i = 0; i < children.size(); ++i) {
        QProcess& child = *children[i];
        if (child.state() == QProcess::NotRunning) continue;
        if (killAfterMs[i] >= 0 && clock.elapsed() >= killAfterMs[i]) {
          child.kill();
          child.waitForFinished();
          continue;
        }
        if (!child.waitForFinished(2)) running = true;
      }
    }
    std::vector<int> statuses;
    for (const auto& child : children) {
      EXPECT_EQ(child->state(), QProcess::NotRunning);
      statuses.push_back(child->exitStatus() == QProcess::CrashExit ? -1 : child->exitCode());
    }
    return statuses;
  }
  // Each lane's next run ends "Done" with every database as the uninterrupted run left it.
  void ExpectFinishedInLanes(const std::vector<Lane>& lanes, size_t count, const Dumps& after,
                             const QStringList& where) {
    const std::vector<int> statuses = RunInLanes(lanes, std::vector<QStringList>(count), std::vector<int>(count, -1));
    for (size_t i = 0; i < count; ++i) {
      EXPECT_EQ(statuses[i], 0) << where[i].toStdString();
      const Dumps finished = DumpSet(lanes[i].folder);
      EXPECT_EQ(CopiesLeft(lanes[i].folder), QStringList()) << where[i].toStdString();
      for (const QString& name : kDatabases) {
        EXPECT_EQ(finished.at(name), after.at(name)) << where[i].toStdString() << ": " << name.toStdString();
      }
    }
  }

  // What every program does first, in each of the first lanes: an interrupted run's renames
  // finished or put back. Its exit statuses: 1 where it would open nothing (a record of renames
  // left for the update program to decide).
  std::vector<int> StartInLanes(const std::vector<Lane>& lanes, size_t count) {
    return RunInLanes(lanes, std::vector<QStringList>(count, QStringList{"start"}), std::vector<int>(count, -1));
  }
  // The same where every lane's start sets its data set right.
  void StartInLanesWhole(const std::vector<Lane>& lanes, size_t count) {
    for (const int status : StartInLanes(lanes, count)) EXPECT_EQ(status, 0);
  }

  // The whole set as it was before the run, or as the uninterrupted run left it.
  void ExpectSetBeforeOrAfter(const Dumps& now, const Dumps& before, const Dumps& after, const QString& where) {
    bool asBefore = true, asAfter = true;
    QStringList mixed;
    for (const QString& name : kDatabases) {
      asBefore = asBefore && now.at(name) == before.at(name);
      asAfter = asAfter && now.at(name) == after.at(name);
      mixed << name + (now.at(name) == before.at(name) ? " before" : now.at(name) == after.at(name) ? " after" : " neither");
    }
    EXPECT_TRUE(asBefore || asAfter) << where.toStdString() << ": " << mixed.join(", ").toStdString();
  }

  // Each database as it was before the run or as the uninterrupted run left it.
  void ExpectBeforeOrAfter(const Dumps& now, const Dumps& before, const Dumps& after, const QString& where) {
    for (const QString& name : kDatabases) {
      const QString& dump = now.at(name);
      EXPECT_TRUE(dump == before.at(name) || dump == after.at(name))
          << where.toStdString() << ": " << name.toStdString() << " is neither as before nor as after"
          << (dump == "missing" ? " (missing)" : "");
    }
  }

  QString folder;
  QString saved;
  int edition = 14;

 private:
  // The dumps made, by file name and SHA-256 of the bytes.
  mutable std::map<QByteArray, QString> dumpsByContent_;
};

}  // namespace update::test
