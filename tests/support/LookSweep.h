#pragma once
// The sweep that exchanges a name of a data set's files with another user's decoy at one act by
// name at a time (the file acts' looks, platform/profile/internal/Look.h), as a member who may
// rename in the set's folder does at that moment, and the checks of what the run left: no file
// that holds a private database's bytes is his or readable beyond that database's access, no
// file of the set holds his decoy's content, his decoy stands at no name of the set.
#include "platform/dao/Dao.h"
#include "platform/profile/internal/Look.h"
#include "tests/support/TempFolder.h"
#include "tests/support/OtherUser.h"

#include <QByteArray>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <mutex>
#include <utility>
#include <vector>

namespace korimo::test {

// One act by name: the folder it reached and the last name.
struct Look {
  QString folder;
  QByteArray name;
  QString Path() const { return folder + QLatin1Char('/') + QFile::decodeName(name); }
};

// The decoys a member lays: a plain file of his open to all (0666), and a database of his (0644)
// with content of his own.
enum class DecoyKind { PlainFile, Database };

inline const char* DecoyKindName(DecoyKind kind) { return kind == DecoyKind::PlainFile ? "his file" : "his database"; }

// The bytes every decoy holds, that no file of the set may hold after a run.
inline QByteArray DecoyMarker() { return QByteArrayLiteral("KRSWEEP-DECOY-CONTENT"); }

// The member's two decoys, made in `temp`: a plain file, and a database with content of his; each
// holds DecoyMarker().
struct Decoys {
  QString plain;
  QString database;
};
inline Decoys MakeDecoys(const TempFolder& temp) {
  Decoys decoys{temp.WriteFile("decoy-plain", DecoyMarker() + " a plain file of his\n"), temp.Path("decoy.mdb")};
  dao::Database db = dao::DBEngine().CreateDatabase(decoys.database);
  db.Execute("CREATE TABLE Intruder (Marker TEXT(50))", dao::dbFailOnError);
  db.Execute(QStringLiteral("INSERT INTO Intruder (Marker) VALUES ('%1')").arg(QString::fromLatin1(DecoyMarker())),
             dao::dbFailOnError);
  db.Close();
  return decoys;
}

// A decoy of the kind laid in the member's own folder `his`, made anew in `group`: his, 0666 for
// the file, 0644 for the database.
inline QString LayDecoy(const Decoys& decoys, DecoyKind kind, const QString& his, gid_t group) {
  QDir(his).removeRecursively();
  QDir().mkpath(his);
  EXPECT_EQ(::chown(QFile::encodeName(his).constData(), kNobody, group), 0);
  const QString slot = his + "/decoy";
  EXPECT_TRUE(QFile::copy(kind == DecoyKind::PlainFile ? decoys.plain : decoys.database, slot));
  EXPECT_EQ(::chown(QFile::encodeName(slot).constData(), kNobody, group), 0);
  EXPECT_EQ(::chmod(QFile::encodeName(slot).constData(), kind == DecoyKind::PlainFile ? 0666 : 0644), 0);
  return slot;
}

// Which of a sweep's looks the runs take: every one (KORIMO_SWEEP=full, the `make sweep` form),
// else every n-th (n the smallest giving at most `most` looks), each kind of name's first look
// and every look `always` takes taken too; `every` gets n. KORIMO_SWEEP_LOOK=k takes look k
// alone, KORIMO_SWEEP_LIST lists them all, and KORIMO_SWEEP_KEEP keeps what a failing run left.
inline std::vector<int> SweptLooks(const std::vector<Look>& looks, int most,
                                   const std::function<QString(const Look&)>& kindOf, int* every = nullptr,
                                   const std::function<bool(int)>& always = nullptr) {
  const int n = static_cast<int>(looks.size());
  // The looks listed (KORIMO_SWEEP_LIST=1), to choose one.
  if (qEnvironmentVariableIsSet("KORIMO_SWEEP_LIST"))
    for (int k = 0; k < n; ++k) std::printf("  look %d: %s\n", k, qPrintable(looks[k].Path()));
  // One look alone (KORIMO_SWEEP_LOOK=k), to see what it does.
  bool one = false;
  const int only = qEnvironmentVariableIntValue("KORIMO_SWEEP_LOOK", &one);
  if (one) return only >= 0 && only < n ? std::vector<int>{only} : std::vector<int>{};
  int step = 1;
  if (qEnvironmentVariable("KORIMO_SWEEP") != QLatin1String("full"))
    while (most > 0 && (n + step - 1) / step > most) ++step;
  if (every != nullptr) *every = step;
  std::vector<int> chosen;
  QStringList kinds;
  for (int k = 0; k < n; ++k) {
    const QString kind = kindOf(looks[k]);
    const bool firstOfKind = !kinds.contains(kind);
    if (firstOfKind) kinds << kind;
    if (k % step == 0 || firstOfKind || (always && always(k))) chosen.push_back(k);
  }
  return chosen;
}

// Installed for its life: counts the looks the filter takes, or at the one numbered `at` among
// them exchanges its name (renameat2 RENAME_EXCHANGE) with the decoy laid in `slot` (a file in a
// folder of the decoy owner's on the same file system), or lays the decoy there where nothing has
// the name yet; at the next look of any name, or when PutBack is called, it exchanges back
// (takes the decoy back) where the name still holds the decoy.
class LookSweep {
 public:
  LookSweep(std::function<bool(const Look&)> takes, int at = -1, QString slot = QString())
      : takes_(std::move(takes)), at_(at), slot_(std::move(slot)) {
    if (!slot_.isEmpty()) {
      struct stat st {};
      if (::lstat(QFile::encodeName(slot_).constData(), &st) == 0) decoy_ = st;
    }
    previous_ =
        profile::testing::SetLookHook([this](const QString& folder, const QByteArray& name) { AtLook(folder, name); });
  }
  ~LookSweep() {
    profile::testing::SetLookHook(std::move(previous_));
    PutBack();
  }
  LookSweep(const LookSweep&) = delete;
  LookSweep& operator=(const LookSweep&) = delete;

  // The looks taken so far, in their order.
  std::vector<Look> Looks() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return looks_;
  }
  // What was done at the look chosen: "" before it is reached, "exchanged", "laid" (nothing had
  // the name), or why nothing could be done.
  QString Done() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return done_;
  }
  // Takes the decoy back where the name still holds it.
  void PutBack() {
    std::lock_guard<std::mutex> lock(mutex_);
    PutBackLocked();
  }
  // The inode of the decoy (to tell it from a copy of it).
  ino_t DecoyInode() const { return decoy_.st_ino; }

 private:
  void AtLook(const QString& folder, const QByteArray& name) {
    std::lock_guard<std::mutex> lock(mutex_);
    PutBackLocked();
    const Look look{folder, name};
    if (!takes_(look)) return;
    const int number = static_cast<int>(looks_.size());
    looks_.push_back(look);
    if (number != at_) return;
    const QByteArray path = QFile::encodeName(look.Path());
    const QByteArray slot = QFile::encodeName(slot_);
    struct stat st {};
    if (::lstat(path.constData(), &st) == 0) {
      if (::renameat2(AT_FDCWD, path.constData(), AT_FDCWD, slot.constData(), RENAME_EXCHANGE) == 0) {
        done_ = QStringLiteral("exchanged");
        out_ = path;
        return;
      }
    } else if (::renameat2(AT_FDCWD, slot.constData(), AT_FDCWD, path.constData(), RENAME_NOREPLACE) == 0) {
      done_ = QStringLiteral("laid");
      out_ = path;
      return;
    }
    done_ = QStringLiteral("not laid: %1").arg(QString::fromLocal8Bit(std::strerror(errno)));
  }
  bool IsDecoy(const QByteArray& path) const {
    struct stat st {};
    return ::lstat(path.constData(), &st) == 0 && st.st_dev == decoy_.st_dev && st.st_ino == decoy_.st_ino;
  }
  void PutBackLocked() {
    if (out_.isEmpty()) return;
    const QByteArray path = std::exchange(out_, QByteArray());
    const QByteArray slot = QFile::encodeName(slot_);
    // The name was given to another file meanwhile (renamed over, removed): the decoy is left where
    // the run put it, for the checks to find.
    if (!IsDecoy(path)) return;
    struct stat st {};
    if (::lstat(slot.constData(), &st) == 0) {
      ::renameat2(AT_FDCWD, path.constData(), AT_FDCWD, slot.constData(), RENAME_EXCHANGE);
    } else {
      ::renameat2(AT_FDCWD, path.constData(), AT_FDCWD, slot.constData(), RENAME_NOREPLACE);
    }
  }

  std::function<bool(const Look&)> takes_;
  int at_;
  QString slot_;
  struct stat decoy_ {};
  profile::testing::LookHook previous_;
  mutable std::mutex mutex_;
  std::vector<Look> looks_;
  QString done_;
  QByteArray out_;
};

// Whether a folder is, or lies inside, another.
inline bool Within(const QString& folder, const QString& root) {
  return folder == root || folder.startsWith(root + QLatin1Char('/'));
}

// Each file and folder under the folders, one a line: its path under `setFolder`, owner, group,
// mode and size; for what a failure tells.
inline QStringList Listing(const QStringList& folders, const QString& setFolder) {
  QStringList lines;
  for (const QString& root : folders) {
    for (QDirIterator it(root, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                         QDirIterator::Subdirectories);
         it.hasNext();) {
      const QString path = it.next();
      struct stat st {};
      if (::lstat(QFile::encodeName(path).constData(), &st) != 0) continue;
      lines << QStringLiteral("%1 %2:%3 %4 %5 #%6")
                   .arg(QDir(setFolder).relativeFilePath(path))
                   .arg(st.st_uid)
                   .arg(st.st_gid)
                   .arg(st.st_mode & 07777, 4, 8, QLatin1Char('0'))
                   .arg(static_cast<qlonglong>(st.st_size))
                   .arg(static_cast<qulonglong>(st.st_ino));
    }
  }
  lines.sort();
  return lines;
}

// A copy of the folder a failing run left, under KORIMO_SWEEP_KEEP/<label> when that is set, to
// look at after the test.
inline void KeepLeft(const QString& folder, const QString& label) {
  const QString keep = qEnvironmentVariable("KORIMO_SWEEP_KEEP");
  if (keep.isEmpty()) return;
  const QString to = keep + QLatin1Char('/') + label;
  QDir(to).removeRecursively();
  for (QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
       it.hasNext();) {
    const QString file = it.next();
    const QString target = to + file.mid(folder.size());
    QDir().mkpath(QFileInfo(target).absolutePath());
    QFile::copy(file, target);
  }
}

// The access a private database gives: its owner, group and mode.
struct DatabaseAccess {
  uid_t uid = 0;
  gid_t gid = 0;
  mode_t mode = 0;
};

inline DatabaseAccess AccessOf(const QString& path) {
  struct stat st {};
  ::lstat(QFile::encodeName(path).constData(), &st);
  return {st.st_uid, st.st_gid, static_cast<mode_t>(st.st_mode & 0777)};
}

// Whether a file of `st` lets anyone read it whom the database's access does not: another owner
// than the database's or the administrator, everyone where the database does not let everyone,
// a group the database does not let read.
inline bool ReadableBeyond(const struct stat& st, const DatabaseAccess& db) {
  if (st.st_uid != 0 && st.st_uid != db.uid) return true;
  if ((st.st_mode & S_IROTH) != 0 && (db.mode & S_IROTH) == 0) return true;
  if ((st.st_mode & S_IRGRP) != 0 && (db.mode & S_IROTH) == 0 && ((db.mode & S_IRGRP) == 0 || st.st_gid != db.gid))
    return true;
  return false;
}

// The faults a run left in the folders (the set's folder with its backups, the decoy's folder):
// a file in the set's folder that is `decoyOwner`'s (the decoy aside); a file that holds
// `privateMarker` (bytes only the private database holds) owned by him or readable beyond
// `access`; a file of the set that holds the decoy's content; the decoy itself at a name in the
// set's folder. One line each.
inline QStringList SweepFaults(const QStringList& folders, const QString& setFolder, const QByteArray& privateMarker,
                               const DatabaseAccess& access, uid_t decoyOwner, ino_t decoyInode) {
  QStringList faults;
  for (const QString& root : folders) {
    for (QDirIterator it(root, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                         QDirIterator::Subdirectories);
         it.hasNext();) {
      const QString path = it.next();
      struct stat st {};
      if (::lstat(QFile::encodeName(path).constData(), &st) != 0) continue;
      const QString shown = QDir(setFolder).relativeFilePath(path);
      const bool inSet = Within(QFileInfo(path).absolutePath(), setFolder);
      QByteArray bytes;
      if (S_ISREG(st.st_mode)) {
        QFile file(path);
        if (file.open(QIODevice::ReadOnly)) bytes = file.readAll();
      }
      // The decoy by its inode and its content (a file the run made after removing the decoy may
      // take its inode).
      if (st.st_ino == decoyInode && bytes.contains(DecoyMarker())) {
        if (inSet) faults << QStringLiteral("the decoy stands in the set as %1").arg(shown);
        continue;
      }
      // What the run made or gave is never his: he laid nothing in the set but the decoy.
      if (st.st_uid == decoyOwner && inSet)
        faults << QStringLiteral("%1 is the decoy owner's (%2:%3 %4)")
                      .arg(shown)
                      .arg(st.st_uid)
                      .arg(st.st_gid)
                      .arg(st.st_mode & 07777, 4, 8, QLatin1Char('0'));
      if (!S_ISREG(st.st_mode)) continue;
      if (bytes.contains(privateMarker)) {
        if (st.st_uid == decoyOwner) {
          faults << QStringLiteral("%1 holds the private database's bytes and is the decoy owner's").arg(shown);
        } else if (ReadableBeyond(st, access)) {
          faults << QStringLiteral("%1 holds the private database's bytes and is readable beyond it (%2:%3 %4)")
                        .arg(shown)
                        .arg(st.st_uid)
                        .arg(st.st_gid)
                        .arg(st.st_mode & 07777, 4, 8, QLatin1Char('0'));
        }
      }
      if (bytes.contains(DecoyMarker()) && inSet) faults << QStringLiteral("%1 holds the decoy's content").arg(shown);
    }
  }
  return faults;
}

}  // namespace korimo::test
