// A pay committed on the administrator's shared data set (a setgid folder of nobody's group,
// which its members may write; the wage database his alone, 0600), once for each act by name at
// the set's files, at which a member exchanges the name with a decoy of his (a plain file open to
// all, or a database of his) and back: the commit ends whole or refused, no file holding the wage
// database's bytes becomes his or readable beyond it, and nothing of his decoy enters the set.
#include "wagebook/commit/basCashbook.h"

#include "platform/suite/testing/ScopedComponents.h"
#include "platform/vb/VbError.h"
#include "tests/support/Files.h"
#include "tests/support/LookSweep.h"
#include "tests/support/OtherUser.h"
#include "wagebook/commit/tests/CashbookFixture.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QMap>
#include <QRegularExpression>

#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>

namespace wagebook {
namespace {

using korimo::test::DecoyKind;
using korimo::test::Look;
using korimo::test::LookSweep;

// The bytes only the wage database holds: the details of pays not committed.
const QByteArray kPrivateMarker = QByteArrayLiteral("KRSWEEP-PRIVATE-WAGE");

class CommitSweepTest : public test::CashbookTest {
 protected:
  void SetUp() override {
    CashbookTest::SetUp();
    if (::geteuid() != 0) GTEST_SKIP() << "the shared set is the administrator's";
    group = korimo::test::NobodysGroup();
    Payee(true);
    for (int id = 2; id <= 12; ++id) {
      Wage(QStringLiteral("INSERT INTO Wages (WageID, EmployeeID, [Date], Hours, TakeHome, TotalTaxable, Deductions, "
                          "NonTaxAllow, PAYE) VALUES (%1, 1, #3/14/2010#, 40, 500, 620, 20, 30, 130)")
               .arg(id));
    }
    // The pays beside the one committed, on its page: their details never reach the farm's posting.
    Wage(QStringLiteral("UPDATE Wages SET Details = '%1-' & WageID WHERE WageID > 1")
             .arg(QString::fromLatin1(kPrivateMarker)));
    WageFileID(session, true);
    dao::Database farm = dao::DBEngine().OpenDatabase(test::FarmPath(temp));
    EnsureWagePostings(farm);
    farm.Close();
    session.WageDB.Close();
    session.WageDB = dao::Database();
    folder = test::DataFolder(temp);
    canonical = QFileInfo(folder).canonicalFilePath();
    markers = Markers();
    ASSERT_GT(markers.size(), 0);
    saved = temp.Path("saved");
    korimo::test::CopyTree(folder, saved);
    his = temp.Path("his");
    decoys = korimo::test::MakeDecoys(temp);
  }

  // The set as saved, made the administrator's shared set: the folder his and the group's
  // (setgid), which members may write; the farm database 0660 in that group, the wage database his
  // alone (0600).
  void MakeShared() {
    korimo::test::CopyTree(saved, folder);
    const auto give = [this](const QString& path, mode_t mode) {
      EXPECT_EQ(::chown(QFile::encodeName(path).constData(), 0, group), 0) << path.toStdString();
      EXPECT_EQ(::chmod(QFile::encodeName(path).constData(), mode), 0) << path.toStdString();
    };
    give(folder, 02770);
    for (QDirIterator it(folder, QDir::Files | QDir::Hidden); it.hasNext();) give(it.next(), 0660);
    give(folder + "/Wage32.mdb", 0600);
  }

  // His decoy of the kind laid in his folder, his (0666 for the file, 0644 for the database).
  QString LayDecoy(DecoyKind kind) { return korimo::test::LayDecoy(decoys, kind, his, group); }

  // The looks at the set's files (every name in its folder), by the pattern of their names.
  QString KindOf(const Look& look) const {
    if (look.folder != folder && look.folder != canonical) return QString();
    static const QRegularExpression digits(QStringLiteral("[0-9]+"));
    return QFile::decodeName(look.name).replace(digits, QStringLiteral("#"));
  }

  QStringList Markers() const {
    try {
      return korimo::test::Rows(test::WagePath(temp),
                                QStringLiteral("SELECT WageID, Details FROM Wages WHERE Details LIKE '%1*' ORDER BY 1")
                                    .arg(QString::fromLatin1(kPrivateMarker)));
    } catch (const vb::VbError& e) {
      return {"unreadable: " + e.Description()};
    }
  }
  QString Integrity(const QString& path) const {
    sqlite3* db = nullptr;
    QString result;
    if (sqlite3_open_v2(QFile::encodeName(path).constData(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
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

  // The wage book's commit of pay 1: the wage database opened, the pay committed to both files,
  // the database closed. "" when it was committed, else the error that refused it.
  QString Commit() {
    suite::ScopedComponents components;
    components.requireAllAnswersUsed = false;
    components.messageBox.SetUnexpectedHandler([](const QString&) {});
    QString refused;
    try {
      session.WageDB = dao::DBEngine().OpenDatabase(test::WagePath(temp));
      dao::Recordset pay = Pay();
      CommitPay(session, pay,
                CommitRequest{QStringLiteral("PAY-9"), QStringLiteral("42"), QStringLiteral("Weekly up to 14/03/2010"),
                              payDate, true});
      pay.Close();
    } catch (const vb::VbError& e) {
      refused = QStringLiteral("Error %1: %2").arg(e.Number()).arg(e.Description());
    }
    try {
      if (!session.WageDB.IsNothing()) session.WageDB.Close();
    } catch (const vb::VbError& e) {
      if (refused.isEmpty()) refused = QStringLiteral("Error %1: %2").arg(e.Number()).arg(e.Description());
    }
    session.WageDB = dao::Database();
    return refused;
  }

  // What is wrong after a commit: the sweep's faults, and a commit that ended on a set that is
  // not whole (a refused one too: it changes nothing).
  QStringList Faults(const QString& refused, ino_t decoy) {
    QStringList faults = korimo::test::SweepFaults({folder, his}, folder, kPrivateMarker, {0, group, 0600},
                                                   korimo::test::kNobody, decoy);
    const QString how =
        refused.isEmpty() ? QStringLiteral("committed on a set") : QStringLiteral("refused, the set left");
    const QStringList now = Markers();
    if (now != markers)
      faults << how + (now.size() == 1 && now[0].startsWith(QLatin1String("unreadable"))
                           ? " whose wage database does not open (" + now[0] + ")"
                           : QStringLiteral(" whose wage database lost its rows (%1 of %2 left)")
                                 .arg(now.size())
                                 .arg(markers.size()));
    for (const QString& path : {test::FarmPath(temp), test::WagePath(temp)}) {
      const QString integrity = Integrity(path);
      if (integrity != QLatin1String("ok"))
        faults << how + " whose " + QFileInfo(path).fileName() + " does not open or check whole: " + integrity;
    }
    if (refused.isEmpty()) {
      const QStringList pay = korimo::test::Rows(test::WagePath(temp), "SELECT Reference FROM Wages WHERE WageID = 1");
      if (pay != QStringList{"PAY-9"}) faults << "committed, but the pay holds no reference: " + pay.join(',');
      if (Rows("WagePostings", {"WageID"}) != QStringList{"1"}) faults << "committed, but the farm holds no posting";
    }
    return faults;
  }

  gid_t group = 0;
  QString folder;
  QString canonical;
  QString saved;
  QString his;
  korimo::test::Decoys decoys;
  QStringList markers;
};

TEST_F(CommitSweepTest, EveryLookAtTheSetsFilesExchangedWithAMembersDecoy) {
  const auto takes = [this](const Look& look) { return !KindOf(look).isEmpty(); };
  MakeShared();
  std::vector<Look> looks;
  QString refused;
  {
    LookSweep count(takes);
    refused = Commit();
    looks = count.Looks();
  }
  ASSERT_EQ(refused, QString());
  const QStringList clean = Faults(refused, 0);
  ASSERT_TRUE(clean.isEmpty()) << clean.join('\n').toStdString();
  int every = 1;
  const std::vector<int> chosen = korimo::test::SweptLooks(
      looks, 1000, [this](const Look& look) { return KindOf(look); }, &every);
  QMap<QString, int> kinds;
  for (const Look& look : looks) ++kinds[KindOf(look)];
  std::printf("commit: %zu looks at the set's files (%lld kinds), every %d-th swept and each kind's first: %zu\n",
              looks.size(), static_cast<long long>(kinds.size()), every, chosen.size());
  for (auto it = kinds.begin(); it != kinds.end(); ++it) std::printf("  %s %d\n", qPrintable(it.key()), it.value());
  int failed = 0;
  for (const int at : chosen) {
    for (const DecoyKind kind : {DecoyKind::PlainFile, DecoyKind::Database}) {
      MakeShared();
      const QString slot = LayDecoy(kind);
      QString done;
      ino_t decoy = 0;
      {
        LookSweep sweep(takes, at, slot);
        refused = Commit();
        done = sweep.Done();
        decoy = sweep.DecoyInode();
      }
      const QStringList left = korimo::test::Listing({folder, his}, folder);
      const QStringList faults = Faults(refused, decoy);
      EXPECT_TRUE(faults.isEmpty()) << "look " << at << " (" << looks[at].Path().toStdString() << ") "
                                    << done.toStdString() << " with " << korimo::test::DecoyKindName(kind)
                                    << (refused.isEmpty() ? ", committed" : ", refused") << ":\n  "
                                    << faults.join("\n  ").toStdString() << "\n  told: " << refused.toStdString()
                                    << "\n  left:\n    " << left.join("\n    ").toStdString();
      if (faults.isEmpty()) continue;
      ++failed;
      korimo::test::KeepLeft(folder, QStringLiteral("commit-%1-%2").arg(at).arg(static_cast<int>(kind)));
    }
  }
  std::printf("commit: %d of %zu runs left a fault\n", failed, 2 * chosen.size());
}

}  // namespace
}  // namespace wagebook
