// What the engine and the file acts make, and the files they write into, in a data folder another
// user may write: a copy is its maker's alone from its first byte, whatever its folder passes to
// what is made in it; a file with a second name is not written through; a log or shared memory
// another user laid beside a database, and holds open, receives none of its pages. The other user
// is "nobody" (the set's group is his) and the user 4242 of his group; the administrator runs.
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <functional>
#include <vector>

#include "platform/dao/internal/FileLayer.h"
#include "platform/profile/TextFile.h"
#include "tests/support/DaoFixture.h"
#include "tests/support/OtherUser.h"
#include "tests/support/PlantedLinks.h"

namespace dao::test::made_private {
namespace {

using korimo::test::kNobody;
using testing::EngineStep;

using korimo::test::kOtherUser;

using korimo::test::NobodysGroup;

QByteArray Native(const QString& path) { return QFile::encodeName(path); }

// A descriptor the other user opened and holds.
struct Held {
  QString path;
  int fd = -1;
};

// What the other user reads through the descriptors he holds.
QByteArray ReadThrough(const std::vector<Held>& held) {
  QByteArray bytes;
  for (const Held& each : held) {
    char buffer[4096];
    off_t at = 0;
    for (ssize_t n; (n = ::pread(each.fd, buffer, sizeof buffer, at)) > 0; at += n) bytes.append(buffer, n);
  }
  return bytes;
}

class EnginePrivateTest : public korimo::test::PlantedLinksTest {
 protected:
  void SetUpLinks() override {
    ASSERT_TRUE(QDir().mkpath(Set()));
    MakeDatabase(In("Farm32.mdb"));
    // The set's folder: the administrator's, which nobody's group may write.
    ASSERT_EQ(::chown(Native(Set()).constData(), 0, NobodysGroup()), 0);
    ASSERT_EQ(::chmod(Native(Set()).constData(), 0775), 0);
    ASSERT_EQ(::chmod(Native(In("Farm32.mdb")).constData(), 0600), 0);
  }
  void TearDown() override {
    testing::SetEngineStepHook(nullptr);
    for (const Held& each : held) ::close(each.fd);
  }

  QString Set() const { return temp.Path("set"); }
  QString In(const QString& name) const { return Set() + QLatin1Char('/') + name; }

  static void MakeDatabase(const QString& path) {
    Database db = DBEngine().CreateDatabase(path);
    AddTable(db, QStringLiteral("Pay"), {{"ID", dbLong}, {"Amount", dbCurrency}});
    db.Execute(QStringLiteral("INSERT INTO Pay (ID, Amount) VALUES (1, 1234.5)"));
    db.Close();
  }

  // A pay row written to the set's database: what cannot be done, as told ("" when it was done).
  static QString WritePayRow(const QString& path) {
    try {
      Database db = DBEngine().OpenDatabase(path);
      db.Execute(QStringLiteral("INSERT INTO Pay (ID, Amount) VALUES (2, 999.25)"));
      db.Close();
    } catch (const vb::VbError& e) {
      return e.Description();
    }
    return QString();
  }

  // The other user opens `path` for reading as himself, and keeps what he could open.
  void OpenAsOtherUser(const QString& path) {
    const korimo::test::ScopedNobody nobody;
    ASSERT_TRUE(nobody.Ok());
    const int fd = ::open(Native(path).constData(), O_RDONLY | O_CLOEXEC);
    if (fd >= 0) held.push_back({path, fd});
  }

  std::vector<Held> held;
};

// The copies the update makes of a private database: the engine's compaction (its copy, and the
// journal and log its edits of the copy make) and a plain copy into a folder whose group passes to
// what is made in it (setgid, nobody's group). The other user tries to open each file as it is made
// and once the act is done: he opens none, wherever the copy's bytes are.
TEST_F(EnginePrivateTest, ACopyIsItsMakersAloneFromItsFirstByte) {
  ASSERT_TRUE(QDir().mkpath(In("shared")));
  ASSERT_EQ(::chown(Native(In("shared")).constData(), 0, NobodysGroup()), 0);
  ASSERT_EQ(::chmod(Native(In("shared")).constData(), 02775), 0);
  struct Case {
    const char* name;
    mode_t source;  // the mode of the file copied, the administrator's (group root)
    const char* copy;
    std::function<void(const QString& from, const QString& to)> act;
  };
  const Case cases[] = {
      {"the compaction's copy", 0600, "Farm32Back.mdb",
       [](const QString& from, const QString& to) { DBEngine().CompactDatabase(from, to, dbLangGeneral); }},
      {"a plain copy into a setgid folder", 0640, "shared/Farm32.mdb",
       [](const QString& from, const QString& to) { DBEngine().CopyDatabase(from, to); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const QString to = In(QString::fromUtf8(c.copy));
    ASSERT_EQ(::chmod(Native(In("Farm32.mdb")).constData(), c.source), 0);
    QStringList made;
    testing::SetEngineStepHook([&](EngineStep step, const QString& path) {
      if (step != EngineStep::Made || !path.startsWith(to)) return;
      made << QFileInfo(path).fileName();
      OpenAsOtherUser(path);
    });
    c.act(In("Farm32.mdb"), to);
    testing::SetEngineStepHook(nullptr);
    for (const QString& each : QDir(QFileInfo(to).path()).entryList({QFileInfo(to).fileName() + "*"}, QDir::Files))
      OpenAsOtherUser(QFileInfo(to).path() + QLatin1Char('/') + each);
    EXPECT_TRUE(QFileInfo(to).isFile());
    QStringList opened;
    for (const Held& each : held) opened << each.path;
    EXPECT_TRUE(held.empty()) << "the other user opened " << opened.join(", ").toStdString() << " and read "
                              << ReadThrough(held).size() << " bytes; made: " << made.join(", ").toStdString();
    for (const Held& each : held) ::close(each.fd);
    held.clear();
  }
}

// A file the administrator owns outside the set, with a second name (a hard link) in the set at
// a database's name or the error log's: the act is refused (the name told where the act tells
// anything) and the file outside is as it was.
TEST_F(EnginePrivateTest, AFileWithASecondNameIsNotWrittenThrough) {
  korimo::test::Victim victim(temp.Path("victim"));
  MakeDatabase(victim.Folder() + "/Outside.mdb");
  ASSERT_EQ(::chmod(Native(victim.Folder() + "/Outside.mdb").constData(), 0600), 0);
  victim.Retake();
  struct Case {
    const char* name;
    const char* at;
    const char* to;  // in the victim's folder
    // The act; what it told ("" for nothing) and whether it was done.
    std::function<bool(const QString& at, QString& told)> act;
  };
  const Case cases[] = {
      {"a database's name, a pay row written", "Wage32.mdb", "Outside.mdb",
       [](const QString& at, QString& told) {
         told = WritePayRow(at);
         return told.isEmpty();
       }},
      {"the error log, a line added", "KRErrors.log", "secret",
       [](const QString& at, QString&) { return profile::AppendToLogFile(at, "a line of the log\n"); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const QString at = In(QString::fromUtf8(c.at));
    ASSERT_TRUE(korimo::test::PlantHardLink(at, victim.Folder() + "/" + c.to));
    QString told;
    EXPECT_FALSE(c.act(at, told)) << "written through the second name";
    if (!told.isNull()) EXPECT_TRUE(told.contains(at)) << told.toStdString();
    EXPECT_TRUE(victim.Unchanged()) << "the file outside the set was written";
    QFile::remove(at);
  }
}

// Another user's plain file at the database's log or shared-memory name, which he holds open: the
// pay row written is refused with his file named, and nothing reaches his file.
TEST_F(EnginePrivateTest, AnotherUsersSideFileGetsNothingOfTheDatabase) {
  for (const char* side : {"-wal", "-shm"}) {
    SCOPED_TRACE(side);
    const QString path = In("Farm32.mdb") + QLatin1String(side);
    {
      QFile file(path);
      ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    ASSERT_EQ(::chown(Native(path).constData(), kOtherUser, NobodysGroup()), 0);
    ASSERT_EQ(::chmod(Native(path).constData(), 0600), 0);
    const int his = ::open(Native(path).constData(), O_RDWR | O_CLOEXEC);
    ASSERT_GE(his, 0);
    held.push_back({path, his});
    const QString told = WritePayRow(In("Farm32.mdb"));
    EXPECT_TRUE(told.contains(path)) << told.toStdString();
    EXPECT_EQ(ReadThrough(held).size(), 0) << "the database's pages reached his file";
    struct stat st {};
    ASSERT_EQ(::fstat(his, &st), 0);
    EXPECT_EQ(st.st_uid, kOtherUser);
    ::close(his);
    held.clear();
    QFile::remove(path);
  }
  // Without his files the row is written.
  EXPECT_EQ(WritePayRow(In("Farm32.mdb")), QString());
}

}  // namespace
}  // namespace dao::test::made_private
