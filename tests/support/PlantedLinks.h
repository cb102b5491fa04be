#pragma once
// A victim of the test's own outside a folder another user writes, and links planted in that
// folder by that user: the tests of the file acts check that the victim keeps its content, owner
// and mode whatever the act meets at its names. The victim is the administrator's (a folder, 0700,
// with a file, 0600, and a folder with a file in it) and the planted links are "nobody"'s; the
// tests that plant them run as the administrator, as in CI.
#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>

#include <sys/stat.h>
#include <unistd.h>

#include <map>

#include <gtest/gtest.h>

#include "tests/support/OtherUser.h"
#include "tests/support/TempFolder.h"

namespace korimo::test {

struct EntryState {
  QByteArray content;
  uid_t uid = 0;
  gid_t gid = 0;
  mode_t mode = 0;
  bool operator==(const EntryState&) const = default;
};

inline EntryState StateOf(const QString& path) {
  struct stat st {};
  if (::lstat(QFile::encodeName(path).constData(), &st) != 0) return {"<gone>", 0, 0, 0};
  EntryState state{QByteArray(), st.st_uid, st.st_gid, static_cast<mode_t>(st.st_mode & 07777)};
  if (S_ISREG(st.st_mode)) {
    QFile file(path);
    if (file.open(QIODevice::ReadOnly)) state.content = file.readAll();
  }
  return state;
}

// The victim: <folder>/ (0700), <folder>/secret (0600), <folder>/sub/ (0700), <folder>/sub/inner
// (0600), each the administrator's.
class Victim {
 public:
  explicit Victim(const QString& folder) : folder_(folder) {
    QDir().mkpath(folder + QStringLiteral("/sub"));
    Write(File(), "the victim's own bytes");
    Write(folder + QStringLiteral("/sub/inner"), "more of them");
    for (const QString& each : {folder_, folder_ + QStringLiteral("/sub")})
      ::chmod(QFile::encodeName(each).constData(), 0700);
    before_ = Snapshot();
  }
  QString Folder() const { return folder_; }
  QString File() const { return folder_ + QStringLiteral("/secret"); }
  // Every entry of the victim as it is now: the folders, what they hold and each one's state.
  std::map<QString, EntryState> Snapshot() const {
    std::map<QString, EntryState> states;
    for (const QString& each : {folder_, folder_ + QStringLiteral("/sub")}) {
      states[each] = StateOf(each);
      const QStringList names =
          QDir(each).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
      states[each + QStringLiteral("/*")] = {names.join(QLatin1Char(',')).toUtf8()};
      for (const QString& name : names)
        states[each + QLatin1Char('/') + name] = StateOf(each + QLatin1Char('/') + name);
    }
    return states;
  }
  // The victim as it is now is the one to keep (after a test added to it).
  void Retake() { before_ = Snapshot(); }
  bool Unchanged() const { return Snapshot() == before_; }

 private:
  static void Write(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    if (file.open(QIODevice::WriteOnly)) file.write(bytes);
    file.close();
    ::chmod(QFile::encodeName(path).constData(), 0600);
  }
  QString folder_;
  std::map<QString, EntryState> before_;
};

// A symbolic link at `at` to `target`, owned by `owner` (nobody: another user planted it).
inline bool PlantLink(const QString& at, const QString& target, uid_t owner = kNobody) {
  const QByteArray name = QFile::encodeName(at);
  return ::symlink(QFile::encodeName(target).constData(), name.constData()) == 0 &&
         ::lchown(name.constData(), owner, static_cast<gid_t>(-1)) == 0;
}

// A hard link at `at` to the file `target` (where protected_hardlinks would let its planter make
// it).
inline bool PlantHardLink(const QString& at, const QString& target) {
  return ::link(QFile::encodeName(target).constData(), QFile::encodeName(at).constData()) == 0;
}

// A folder another user ("nobody") owns and writes, as a data set of his.
inline bool MakeOthersFolder(const QString& path) {
  return QDir().mkpath(path) && ::chown(QFile::encodeName(path).constData(), kNobody, static_cast<gid_t>(-1)) == 0 &&
         ::chmod(QFile::encodeName(path).constData(), 0755) == 0;
}

// A test that plants another user's links: run by the administrator alone (skipped otherwise), its
// temporary folder open to that user; the test's own set-up (SetUpLinks) follows.
class PlantedLinksTest : public TempFolderTest {
 public:
  void SetUp() override {
    if (::geteuid() != 0) GTEST_SKIP() << "plants another user's links: needs the administrator";
    ASSERT_EQ(::chmod(QFile::encodeName(temp.Root()).constData(), 0755), 0);
    SetUpLinks();
  }

 protected:
  virtual void SetUpLinks() = 0;
};

}  // namespace korimo::test
