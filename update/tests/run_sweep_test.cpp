// The update of the administrator's shared data set (a setgid folder of nobody's group, which its
// members may write; the wage database his alone, 0600) run once for each act by name at the
// set's files, at which a member exchanges the name with a decoy of his (a plain file open to
// all, or a database of his) and back: the run ends whole or refused, no file holding the wage
// database's bytes becomes his or readable beyond it, and nothing of his decoy enters the set.
// The run fails late once (its record of the renames cannot be removed), so that the backup is
// put back, and that put-back is swept too.
#include "tests/support/LookSweep.h"
#include "tests/support/TestPart.h"
#include "update/tests/RunFixture.h"
#include "update/windows/KorimoUpdateWindows.h"

#include <QRegularExpression>

#include <sqlite3.h>
#include <unistd.h>

namespace update::test {
namespace {

using korimo::test::DecoyKind;
using korimo::test::Look;
using korimo::test::LookSweep;

// The bytes only the wage database holds: its pays' details.
const QByteArray kPrivateMarker = QByteArrayLiteral("KRSWEEP-PRIVATE-WAGE");

// What one run came to.
struct Outcome {
  bool done = false;
  // What the run told of its failure: its line's reports, logged errors, boxes.
  QStringList told;
  // Whether its record of the renames stands, for the next start to finish or put back.
  bool recordStands = false;
};

class SweepTest : public RunTest {
 protected:
  void SetUp() override {
    RunTest::SetUp();
    if (::geteuid() != 0) GTEST_SKIP() << "the shared set is the administrator's";
    group = korimo::test::NobodysGroup();
    dao::Database wage = dao::DBEngine().OpenDatabase(folder + "/Wage32.mdb");
    wage.Execute(QStringLiteral("UPDATE Wages SET Details = '%1-' & WageID").arg(QString::fromLatin1(kPrivateMarker)),
                 dao::dbFailOnError);
    wage.Close();
    markers = Markers();
    ASSERT_GT(markers.size(), 0);
    Save();
    his = temp.Path("his");
    QDir().mkpath(his);
    ASSERT_EQ(::chown(QFile::encodeName(his).constData(), korimo::test::kNobody, group), 0);
    // His decoys: a plain file, and a database with content of his.
    decoys = korimo::test::MakeDecoys(temp);
    canonical = QFileInfo(folder).canonicalFilePath();
  }

  // The data set as saved, made the administrator's shared set again: the folder his and the
  // group's (setgid), which members may write; every file his in that group, 0660, the wage
  // database 0600.
  void MakeShared() {
    Restore();
    const auto give = [this](const QString& path, mode_t mode) {
      EXPECT_EQ(::chown(QFile::encodeName(path).constData(), 0, group), 0) << path.toStdString();
      EXPECT_EQ(::chmod(QFile::encodeName(path).constData(), mode), 0) << path.toStdString();
    };
    give(folder, 02770);
    for (QDirIterator it(folder, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDirIterator::Subdirectories);
         it.hasNext();) {
      const QString path = it.next();
      give(path, QFileInfo(path).isDir() ? 02770 : 0660);
    }
    give(folder + "/Wage32.mdb", 0600);
  }

  // His decoy of the kind laid in his folder, his (0666 for the file, 0644 for the database).
  QString LayDecoy(DecoyKind kind) { return korimo::test::LayDecoy(decoys, kind, his, group); }

  // The looks at the set's files: the farm and wage databases, their copies and logs, the
  // backup's folders, copies and description, the record of the renames, the databases' locks.
  QString KindOf(const Look& look) const {
    QString in;
    if (korimo::test::Within(look.folder, folder)) {
      in = look.folder.mid(folder.size());
    } else if (korimo::test::Within(look.folder, canonical)) {
      in = look.folder.mid(canonical.size());
    } else {
      return QString();
    }
    const QString name = QFile::decodeName(look.name);
    static const QRegularExpression digits(QStringLiteral("[0-9]+"));
    const bool inBackup = in.startsWith(QLatin1String("/backup"));
    if (!inBackup && !name.startsWith(QLatin1String("Farm32")) && !name.startsWith(QLatin1String("Wage32")) &&
        name != QLatin1String("KorimoUpdate.renames") && name != QLatin1String("backup") &&
        !name.startsWith(QLatin1String(".korimo-")))
      return QString();
    // A backup's folders and the locks by the pattern of their names.
    if (name.startsWith(QLatin1String(".korimo-hold-"))) return in + QStringLiteral("/.korimo-hold-<name>.lck");
    // The backup's copies of the set's other databases are one kind.
    if (inBackup && name.endsWith(QLatin1String(".mdb")) && !name.startsWith(QLatin1String("Farm32")) &&
        !name.startsWith(QLatin1String("Wage32"))) {
      QString kind = in + QStringLiteral("/<another database>");
      return kind.replace(digits, QStringLiteral("#"));
    }
    QString kind = in + QLatin1Char('/') + name;
    return kind.replace(digits, QStringLiteral("#"));
  }

  // The wage database's details rows that hold the marker ("unreadable: ..." when it cannot be
  // read).
  QStringList Markers() const {
    try {
      return Rows("Wage32.mdb", QStringLiteral("SELECT WageID, Details FROM Wages WHERE Details LIKE '%1*' ORDER BY 1")
                                    .arg(QString::fromLatin1(kPrivateMarker)));
    } catch (const vb::VbError& e) {
      return {"unreadable: " + e.Description()};
    }
  }
  // "ok", or what SQLite's integrity check finds in the database.
  QString Integrity(const QString& name) const {
    sqlite3* db = nullptr;
    QString result;
    if (sqlite3_open_v2(QFile::encodeName(folder + "/" + name).constData(), &db, SQLITE_OPEN_READWRITE, nullptr) !=
        SQLITE_OK) {
      result = QStringLiteral("cannot open: ") + QString::fromUtf8(sqlite3_errmsg(db));
    } else {
      sqlite3_stmt* st = nullptr;
      if (sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &st, nullptr) != SQLITE_OK) {
        result = QString::fromUtf8(sqlite3_errmsg(db));
      } else {
        while (sqlite3_step(st) == SQLITE_ROW)
          result += QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
        sqlite3_finalize(st);
      }
    }
    sqlite3_close(db);
    return result;
  }

  // One run of the update over the set in this process; with `failLate`, the removal of its
  // record of the renames fails, so that the run puts the backup back. `faultAt` gets the number of
  // looks the sweep had taken when that failure came.
  Outcome Update(bool failLate, const LookSweep* sweep = nullptr, int* faultAt = nullptr) {
    KorimoUpdateWindows windows;
    UpdateSession session;
    session.SetWindows(windows);
    InstallProgramSteps(session.Steps);
    session.EditionCode = edition;
    session.TranslationPauseMs = 1;
    session.FaultPoint = [&](const QString& point) {
      if (!failLate || point != QLatin1String("remove KorimoUpdate.renames")) return;
      if (faultAt != nullptr && sweep != nullptr) *faultAt = static_cast<int>(sweep->Looks().size());
      vb::Raise(vb::kErrDiskFull);
    };
    Outcome outcome;
    suite::ScopedComponents components;
    components.requireAllAnswersUsed = false;
    components.messageBox.SetUnexpectedHandler([](const QString&) {});
    try {
      outcome.done = UpdateDataSet(session, folder, 0) && session.DataSetDone;
    } catch (const std::exception& e) {
      outcome.told << QString::fromLocal8Bit(e.what());
    }
    outcome.told << session.DataSetReports;
    if (!session.DataSetToldCause.isEmpty()) outcome.told << session.DataSetToldCause;
    for (const suite::ErrorReport& report : components.errorLog.Reports()) outcome.told << report.description;
    for (const suite::MessageBoxCall& call : components.messageBox.Calls()) outcome.told << call.prompt;
    outcome.recordStands = QFileInfo::exists(folder + "/KorimoUpdate.renames");
    return outcome;
  }

  // What is wrong with the set after a run: the sweep's faults, and a run that ended Done on a
  // set that is not whole, or ended otherwise without a word of why.
  QStringList Faults(const Outcome& outcome, ino_t decoy) {
    QStringList faults =
        korimo::test::SweepFaults({folder, his}, folder, kPrivateMarker, wageAccess, korimo::test::kNobody, decoy);
    if (!outcome.done && outcome.told.isEmpty()) faults << "the run failed and told no one why";
    // Whole: each of the two databases reads, holds its rows, and passes the integrity check. A
    // run that failed with its record standing leaves the set to the next start.
    if (outcome.done || !outcome.recordStands) {
      const QString how = outcome.done ? QStringLiteral("done over a set") : QStringLiteral("refused, the set left");
      const QStringList now = Markers();
      if (now != markers)
        faults << how + (now.size() == 1 && now[0].startsWith(QLatin1String("unreadable"))
                             ? " whose wage database does not open (" + now[0] + ")"
                             : QStringLiteral(" whose wage database lost its rows (%1 of %2 left)")
                                   .arg(now.size())
                                   .arg(markers.size()));
      for (const QString& name : {QStringLiteral("Farm32.mdb"), QStringLiteral("Wage32.mdb")}) {
        const QString integrity = Integrity(name);
        if (integrity != QLatin1String("ok"))
          faults << how + " whose " + name + " does not open or check whole: " + integrity;
      }
    }
    return faults;
  }

  void Sweep(const char* name, bool failLate, int most);

  gid_t group = 0;
  QString his;
  korimo::test::Decoys decoys;
  QString canonical;
  QStringList markers;
  korimo::test::DatabaseAccess wageAccess;
};

// The sweep of one path: a run counted, then run again for each look chosen (of a run that fails
// late, from its failure on) with each decoy exchanged at it: in the CI form every n-th of them (n
// giving at most `most`), the first of each kind, and the looks at the two databases and their
// copies named below.
void SweepTest::Sweep(const char* name, bool failLate, int most) {
  wageAccess = {0, group, 0600};
  const auto takes = [this](const Look& look) { return !KindOf(look).isEmpty(); };
  MakeShared();
  int faultAt = 0;
  Outcome outcome;
  std::vector<Look> all;
  {
    LookSweep count(takes);
    outcome = Update(failLate, &count, &faultAt);
    all = count.Looks();
  }
  ASSERT_EQ(outcome.done, !failLate) << name << ": " << outcome.told.join('\n').toStdString();
  if (failLate) {
    ASSERT_GT(faultAt, 0);
  }
  const QStringList clean = Faults(outcome, 0);
  ASSERT_TRUE(clean.isEmpty()) << name << " with no exchange: " << clean.join('\n').toStdString();
  // Of the run that fails late, the looks from its failure on: the others are the whole run's.
  const std::vector<Look> swept(all.begin() + faultAt, all.end());
  int every = 1;
  // Every look at the set's two databases by their own names; of their copies' the first dozen
  // (the copy made, and its first opens by the run's steps); and a sample of the others.
  std::vector<bool> always;
  QMap<QString, int> seen;
  for (const Look& look : swept) {
    const QString kind = KindOf(look);
    const int ordinal = seen[kind]++;
    always.push_back(kind == "/Farm#.mdb" || kind == "/Wage#.mdb" ||
                     ((kind == "/Farm#Staged.mdb" || kind == "/Wage#Staged.mdb") && ordinal < 12));
  }
  const std::vector<int> chosen = korimo::test::SweptLooks(
      swept, most, [this](const Look& look) { return KindOf(look); }, &every,
      [&always](int k) { return always[static_cast<size_t>(k)]; });
  QMap<QString, int> kinds;
  for (const Look& look : swept) ++kinds[KindOf(look)];
  std::printf(
      "%s: %zu looks at the set's files (%lld kinds); swept every %d-th, each kind's first and those always taken: "
      "%zu\n",
      name, swept.size(), static_cast<long long>(kinds.size()), every, chosen.size());
  for (auto it = kinds.begin(); it != kinds.end(); ++it) std::printf("  %s %d\n", qPrintable(it.key()), it.value());
  // This run's part of the looks (the test runs in parts side by side).
  const korimo::test::TestPart part = korimo::test::TestPart::FromEnvironment();
  int runs = 0;
  int failed = 0;
  for (size_t i = 0; i < chosen.size(); ++i) {
    if (!part.Takes(static_cast<int>(i))) continue;
    const int at = chosen[i] + faultAt;
    for (const DecoyKind kind : {DecoyKind::PlainFile, DecoyKind::Database}) {
      MakeShared();
      const QString slot = LayDecoy(kind);
      QString done;
      ino_t decoy = 0;
      {
        LookSweep sweep(takes, at, slot);
        outcome = Update(failLate);
        done = sweep.Done();
        decoy = sweep.DecoyInode();
      }
      const QStringList left = korimo::test::Listing({folder, his}, folder);
      const QStringList faults = Faults(outcome, decoy);
      ++runs;
      if (faults.isEmpty()) continue;
      ++failed;
      korimo::test::KeepLeft(folder, QStringLiteral("%1-%2-%3").arg(name).arg(at).arg(static_cast<int>(kind)));
      ADD_FAILURE() << name << ", look " << at << " (" << all[at].Path().toStdString() << ") " << done.toStdString()
                    << " with " << korimo::test::DecoyKindName(kind) << (outcome.done ? ", done" : ", refused")
                    << ":\n  " << faults.join("\n  ").toStdString()
                    << "\n  told: " << outcome.told.join(" | ").left(600).toStdString() << "\n  left:\n    "
                    << left.join("\n    ").toStdString();
    }
  }
  std::printf("%s: %d of %d runs left a fault\n", name, failed, runs);
}

// The whole update, every act by name at the set's files until it ends Done.
TEST_F(SweepTest, TheUpdateWithEachLookExchangedForAMembersDecoy) { Sweep("update", false, 8); }

// The update failing as it removes its record of the renames, so that it puts the backup back:
// every act by name of that put-back.
TEST_F(SweepTest, ThePutBackAfterAFailedRunWithEachLookExchangedForAMembersDecoy) { Sweep("put-back", true, 12); }

}  // namespace
}  // namespace update::test
