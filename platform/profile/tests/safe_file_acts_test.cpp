// No file act of the programs is led out of a folder another user writes by a link he planted
// there: a link is removed as a link, refused as a file or folder to write, copy, chmod or chown
// (told by name), and a victim outside the folder keeps its content, owner and mode. A link of the
// running user's own to his own file is still followed where the user keeps his settings or log
// that way.
#include "platform/profile/PrivateProfile.h"
#include "platform/profile/SafeFileActs.h"
#include "platform/profile/TextFile.h"
#include "platform/profile/internal/Seams.h"
#include "platform/vb/VbError.h"

#include "tests/support/OtherUser.h"
#include "tests/support/PlantedLinks.h"
#include "tests/support/TempFolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <functional>
#include <memory>

namespace {

using korimo::test::kNobody;
using korimo::test::PlantHardLink;
using korimo::test::PlantLink;
using korimo::test::Victim;

class SafeFileActsTest : public korimo::test::PlantedLinksTest {
 public:
  void SetUpLinks() override { Fresh(0); }
  // A set of nobody's and a victim of the administrator's, new for case `n`.
  void Fresh(int n) {
    set = temp.Path(QStringLiteral("set%1").arg(n));
    ASSERT_TRUE(korimo::test::MakeOthersFolder(set));
    victim = std::make_unique<Victim>(temp.Path(QStringLiteral("victim%1").arg(n)));
    plain = set + QStringLiteral("/plain.mdb");
    QFile file(plain);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("the set's own bytes");
  }
  QString In(const char* name) const { return set + QLatin1Char('/') + QLatin1String(name); }
  QString set;
  QString plain;
  std::unique_ptr<Victim> victim;
};

// What an act meets: the error it raised ("" for none).
QString ErrorOf(const std::function<void()>& act) {
  try {
    act();
  } catch (const vb::VbError& e) {
    return e.Description().isEmpty() ? QStringLiteral("error %1").arg(e.Number()) : e.Description();
  }
  return QString();
}

struct LinkCase {
  const char* name;
  // Plants the link(s) in the set; false when it could not.
  std::function<bool(SafeFileActsTest&)> plant;
  std::function<void(SafeFileActsTest&)> act;
  // The error names the link ("" : the act goes on, treating the link as a link).
  const char* told;
  // What stands afterwards (checked when given).
  std::function<bool(SafeFileActsTest&)> after;
};

bool Gone(const QString& path) {
  struct stat st {};
  return ::lstat(QFile::encodeName(path).constData(), &st) != 0;
}

TEST_F(SafeFileActsTest, ALinkPlantedByAnotherUserLeadsNoActOutOfTheFolder) {
  const LinkCase cases[] = {
      {"a tree removed whose name is a link to a folder",
       [](auto& t) { return PlantLink(t.In(".incomplete-x"), t.victim->Folder()); },
       [](auto& t) { profile::RemoveTree(t.In(".incomplete-x")); }, "",
       [](auto& t) { return Gone(t.In(".incomplete-x")); }},
      {"a tree removed that holds a link to a folder",
       [](auto& t) { return QDir().mkdir(t.In("old")) && PlantLink(t.In("old/inner"), t.victim->Folder()); },
       [](auto& t) { profile::RemoveTree(t.In("old")); }, "", [](auto& t) { return Gone(t.In("old")); }},
      {"a file removed that is a link", [](auto& t) { return PlantLink(t.In("gone.mdb"), t.victim->File()); },
       [](auto& t) { profile::RemoveEntry(t.In("gone.mdb")); }, "", [](auto& t) { return Gone(t.In("gone.mdb")); }},
      {"a file copied from a link", [](auto& t) { return PlantLink(t.In("from.mdb"), t.victim->File()); },
       [](auto& t) {
         profile::CopyPlainFile(t.In("from.mdb"), t.In("copy.mdb"),
                                {profile::LastLink::FollowOwn, profile::CopyAccess::Private});
       },
       "from.mdb is a link", [](auto& t) { return Gone(t.In("copy.mdb")); }},
      {"a file copied onto a link", [](auto& t) { return PlantLink(t.In("to.mdb"), t.victim->File()); },
       [](auto& t) {
         profile::CopyPlainFile(t.plain, t.In("to.mdb"), {profile::LastLink::FollowOwn, profile::CopyAccess::Private});
       },
       "to.mdb is a link", nullptr},
      {"a file copied onto a link to a name not there yet",
       [](auto& t) { return PlantLink(t.In("to.mdb"), t.victim->Folder() + QStringLiteral("/made")); },
       [](auto& t) {
         profile::CopyPlainFile(t.plain, t.In("to.mdb"), {profile::LastLink::FollowOwn, profile::CopyAccess::Private});
       },
       "to.mdb is a link", nullptr},
      {"a file made in a folder that is a link", [](auto& t) { return PlantLink(t.In("map"), t.victim->Folder()); },
       [](auto& t) { profile::CreateNewFile(t.In("map/MapImage.vsr")); }, "map is a link", nullptr},
      {"a folder made in a folder that is a link",
       [](auto& t) { return PlantLink(t.In("backup"), t.victim->Folder()); },
       [](auto& t) { profile::MakeFolders(t.In("backup/2024/map")); }, "backup is a link", nullptr},
      {"a folder made where a link stands", [](auto& t) { return PlantLink(t.In("backup"), t.victim->Folder()); },
       [](auto& t) { profile::MakeFolder(t.In("backup")); }, "backup is a link", nullptr},
      {"a file renamed into a folder that is a link",
       [](auto& t) { return PlantLink(t.In("map"), t.victim->Folder()); },
       [](auto& t) { profile::RenameEntry(t.plain, t.In("map/secret")); }, "map is a link",
       [](auto& t) { return !Gone(t.plain); }},
      {"a file whose mode and owner are set, a link",
       [](auto& t) { return PlantLink(t.In("made.mdb"), t.victim->File()); },
       [](auto& t) {
         const profile::OpenFile file = profile::OpenOwnFile(t.In("made.mdb"));
         profile::SetMode(file.Fd(), 0666);
       },
       "made.mdb is a link", nullptr},
      {"a file whose mode and owner are set, a hard link",
       [](auto& t) { return PlantHardLink(t.In("made.mdb"), t.victim->File()); },
       [](auto& t) {
         const profile::OpenFile file = profile::OpenOwnFile(t.In("made.mdb"));
         profile::SetMode(file.Fd(), 0666);
       },
       "made.mdb has another name too", nullptr},
      {"a file replaced in a folder that is a link", [](auto& t) { return PlantLink(t.In("sub"), t.victim->Folder()); },
       [](auto& t) { profile::ReplaceFileContent(t.In("sub/secret"), "the set's bytes", nullptr); }, "sub is a link",
       nullptr},
      {"a file flushed that is a link", [](auto& t) { return PlantLink(t.In("flushed.mdb"), t.victim->File()); },
       [](auto& t) { profile::SyncEntry(t.In("flushed.mdb")); }, "flushed.mdb is a link", nullptr},
      {"a log appended to that is another's link",
       [](auto& t) { return PlantLink(t.In("KRErrors.log"), t.victim->File()); },
       [](auto& t) { profile::OpenFileToAppend(t.In("KRErrors.log"), 0666, profile::LastLink::FollowOwn); },
       "KRErrors.log is a link", nullptr},
      {"a folder listed that is a link", [](auto& t) { return PlantLink(t.In("map"), t.victim->Folder()); },
       [](auto& t) { profile::FolderEntries(t.In("map"), profile::EntryKind::File); }, "map is a link", nullptr},
      {"a folder's backups listed, one a link",
       [](auto& t) { return PlantLink(t.In("2024-01-01 00.00.00"), t.victim->Folder()); },
       [](auto& t) {
         if (!profile::FolderEntries(t.set, profile::EntryKind::Folder).isEmpty())
           vb::Raise(vb::kErrInternal, "listed");
       },
       "", nullptr},
  };
  int n = 0;
  for (const LinkCase& c : cases) {
    SCOPED_TRACE(c.name);
    Fresh(++n);
    ASSERT_TRUE(c.plant(*this));
    const QString error = ErrorOf([&] { c.act(*this); });
    if (*c.told == '\0') {
      EXPECT_EQ(error, QString());
    } else {
      EXPECT_TRUE(error.contains(QLatin1String(c.told))) << error.toStdString();
    }
    if (c.after) {
      EXPECT_TRUE(c.after(*this));
    }
    EXPECT_TRUE(victim->Unchanged());
  }
}

TEST_F(SafeFileActsTest, TheRunningUsersOwnLinkToHisOwnFileIsFollowedAndNoOtherIs) {
  struct Case {
    const char* name;
    uid_t linkOwner;
    bool targetIsOthers;
    bool followed;
  };
  const Case cases[] = {
      {"his own link to his own file", 0, false, true},
      {"another's link to his file", kNobody, false, false},
      {"his own link to another's file", 0, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const QString own = temp.Path(QStringLiteral("own"));
    ASSERT_TRUE(QDir().mkpath(own));
    const QString target = own + QStringLiteral("/Korimo.ini");
    QFile::remove(target);
    QFile file(target);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("[KORIMO]\r\n");
    file.close();
    if (c.targetIsOthers) {
      ASSERT_EQ(::chown(QFile::encodeName(target).constData(), kNobody, kNobody), 0);
    }
    const QString link = In("Korimo.ini");
    QFile::remove(link);
    ASSERT_TRUE(PlantLink(link, target, c.linkOwner));
    const auto before = korimo::test::StateOf(target);
    EXPECT_EQ(
        profile::WritePrivateProfileString(QStringLiteral("KORIMO"), QStringLiteral("Key"), QStringLiteral("1"), link),
        c.followed);
    EXPECT_EQ(profile::AppendToLogFile(link, "a line\n"), c.followed);
    // The link stays a link either way.
    EXPECT_EQ(profile::KindOf(link), profile::EntryKind::Link);
    if (!c.followed) {
      EXPECT_EQ(korimo::test::StateOf(target), before);
    }
    if (c.followed) {
      EXPECT_TRUE(korimo::test::StateOf(target).content.contains("Key=1"));
    }
  }
}

TEST_F(SafeFileActsTest, TheSettingsAndTheLogAreNotWrittenThroughAnotherUsersLink) {
  // As the administrator, over a folder of nobody's: each act fails and the victim stays as it was.
  const QString ini = In("Korimo.ini");
  const QString log = In("KRErrors.log");
  ASSERT_TRUE(PlantLink(ini, victim->File()));
  ASSERT_TRUE(PlantLink(log, victim->File()));
  EXPECT_FALSE(
      profile::WritePrivateProfileString(QStringLiteral("KORIMO"), QStringLiteral("Key"), QStringLiteral("1"), ini));
  EXPECT_FALSE(profile::AppendToLogFile(log, "a line\n"));
  EXPECT_TRUE(victim->Unchanged());
}

// A member of the group that shares a common folder takes the settings file's lock as a writer
// would and, while the writer waits on it, swaps the file for a link to a secret of the writer's
// (a file only he may read, in a folder only he may enter): the write refuses the link by name,
// the secret stays as it was and what stands at the settings file's name is still that link.
// The writer is the administrator on his own folder, then a user on his own folder that another
// member of his group writes too.
TEST_F(SafeFileActsTest, TheSettingsFileSwappedForALinkWhileItsLockIsAwaitedIsRefused) {
  constexpr uid_t kOtherUser = 4242;  // a member of the group with no name on the system
  struct Case {
    const char* name;
    uid_t writer;
    uid_t other;
  };
  const Case cases[] = {{"the administrator", 0, kNobody}, {"a user", kNobody, kOtherUser}};
  int n = 100;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Fresh(++n);
    const gid_t group = kNobody;
    const QString common = temp.Path(QStringLiteral("common%1").arg(n));
    ASSERT_TRUE(QDir().mkpath(common));
    ASSERT_EQ(::chown(QFile::encodeName(common).constData(), c.writer, group), 0);
    ASSERT_EQ(::chmod(QFile::encodeName(common).constData(), 0775), 0);
    const QString ini = common + QStringLiteral("/Korimo.ini");
    {
      QFile file(ini);
      ASSERT_TRUE(file.open(QIODevice::WriteOnly));
      file.write("[KORIMO]\r\nFirm=Green Acres\r\n");
    }
    ASSERT_EQ(::chown(QFile::encodeName(ini).constData(), c.writer, group), 0);
    ASSERT_EQ(::chmod(QFile::encodeName(ini).constData(), 0664), 0);
    // The secret is the writer's own.
    for (const QString& each : {victim->Folder(), victim->File(), victim->Folder() + QStringLiteral("/sub"),
                                victim->Folder() + QStringLiteral("/sub/inner")})
      ASSERT_EQ(::chown(QFile::encodeName(each).constData(), c.writer, c.writer == 0 ? 0 : group), 0);
    victim->Retake();
    // The other member's link, laid ready beside the file and put in its place under the lock.
    const QString laid = common + QStringLiteral("/laid");
    ASSERT_TRUE(PlantLink(laid, victim->File(), c.other));
    const auto swap = [&] {
      EXPECT_EQ(::rename(QFile::encodeName(laid).constData(), QFile::encodeName(ini).constData()), 0);
    };
    bool written = true;
    QString refusal;
    {
      std::unique_ptr<korimo::test::ScopedNobody> asUser;
      if (c.writer == kNobody) {
        asUser = std::make_unique<korimo::test::ScopedNobody>();
        ASSERT_TRUE(asUser->Ok());
      }
      const auto previous = profile::testing::SetProfileWriteLockedHook(swap);
      written = profile::WritePrivateProfileString(QStringLiteral("KORIMO"), QStringLiteral("Firm"),
                                                   QStringLiteral("Blue Hills"), ini, &refusal);
      profile::testing::SetProfileWriteLockedHook(previous);
    }
    EXPECT_FALSE(written);
    EXPECT_TRUE(refusal.contains(QStringLiteral("Korimo.ini is a link"))) << refusal.toStdString();
    EXPECT_TRUE(victim->Unchanged());
    struct stat at {};
    ASSERT_EQ(::lstat(QFile::encodeName(ini).constData(), &at), 0);
    EXPECT_TRUE(S_ISLNK(at.st_mode));
    EXPECT_EQ(at.st_uid, c.other);
    // No lock file is left behind.
    EXPECT_FALSE(QFileInfo::exists(ini + QStringLiteral(".lock")));
  }
}

// The settings file read through another user's link in the set he writes gives nothing of what
// the link leads to (a file of the reader's that the other user may not read): the key's default.
// The reader's own link to his own file is read where it leads.
TEST_F(SafeFileActsTest, ASettingsFileIsReadThroughNoLinkAnotherUserLaid) {
  {
    QFile secret(victim->File());
    ASSERT_TRUE(secret.open(QIODevice::WriteOnly));
    secret.write("[KORIMO]\r\nDataPath=the victim's own path\r\n");
  }
  victim->Retake();
  const auto read = [](const QString& ini) {
    return profile::GetPrivateProfileString(QStringLiteral("KORIMO"), QStringLiteral("DataPath"),
                                            QStringLiteral("none"), ini);
  };
  ASSERT_TRUE(korimo::test::PlantLink(In("Korimo.ini"), victim->File()));
  EXPECT_EQ(read(In("Korimo.ini")), QStringLiteral("none"));
  EXPECT_THROW(profile::ReadTextFile(In("Korimo.ini")), vb::VbError);
  EXPECT_TRUE(victim->Unchanged());
  // The administrator's own link, in a folder of his, to his own file.
  const QString own = temp.Path(QStringLiteral("own.ini"));
  ASSERT_TRUE(korimo::test::PlantLink(own, victim->File(), 0));
  EXPECT_EQ(read(own), QStringLiteral("the victim's own path"));
}

TEST_F(SafeFileActsTest, WhatTheAdministratorMakesInAUsersFolderIsGivenWithoutFollowingALink) {
  // A folder made by the administrator in nobody's set, then files made in it, one through a link
  // planted in it that leads to the victim's folder: the folder and what is made in it become
  // nobody's, the victim stays the administrator's.
  const QString made = In("backup");
  ASSERT_TRUE(profile::MakeFolder(made, 0777, profile::MadeFor::FolderOwner));
  EXPECT_EQ(korimo::test::StateOf(made).uid, kNobody);
  ASSERT_TRUE(PlantLink(made + QStringLiteral("/inside"), victim->Folder()));
  EXPECT_THROW(profile::CreateNewFile(made + QStringLiteral("/inside/notes"), 0666, profile::MadeFor::FolderOwner),
               vb::VbError);
  profile::CreateNewFile(made + QStringLiteral("/notes"), 0666, profile::MadeFor::FolderOwner).Close();
  EXPECT_EQ(korimo::test::StateOf(made + QStringLiteral("/notes")).uid, kNobody);
  EXPECT_TRUE(victim->Unchanged());
}

// A folder the acts make is its maker's alone until it is widened on its descriptor: at the moment
// it is made another user neither lists nor enters it; then it has the mode asked for.
TEST_F(SafeFileActsTest, AFolderMadeIsPrivateUntilWidened) {
  const struct {
    const char* what;
    std::function<void()> make;
    const char* made;  // the folder looked at as it is made
  } cases[] = {
      {"a folder", [this] { profile::MakeFolder(In("backup")); }, "backup"},
      {"folders down a path", [this] { profile::MakeFolders(In("map/2024/run")); }, "map/2024/run"},
      {"a folder for the folder's owner",
       [this] { profile::MakeFolder(In("notes"), 0777, profile::MadeFor::FolderOwner); }, "notes"},
  };
  const mode_t mask = ::umask(022);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    mode_t atMade = 0;
    int entered = -1;
    const auto previous = profile::testing::SetMadeHook([&](const QString& path) {
      if (path != In(c.made)) return;
      atMade = korimo::test::StateOf(path).mode & 07777;
      entered = korimo::test::RunAsNobody([&] {
        const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_DIRECTORY);
        return fd >= 0 ? 1 : 0;
      });
    });
    c.make();
    profile::testing::SetMadeHook(previous);
    EXPECT_EQ(atMade, 0700u);
    EXPECT_EQ(entered, 0) << "another user entered the folder as it was made";
    EXPECT_EQ(korimo::test::StateOf(In(c.made)).mode & 07777, 0755u);
    EXPECT_EQ(korimo::test::RunAsNobody([&] {
                const int fd = ::open(QFile::encodeName(In(c.made)).constData(), O_RDONLY | O_DIRECTORY);
                return fd >= 0 ? 0 : 1;
              }),
              0);
  }
  ::umask(mask);
}

TEST_F(SafeFileActsTest, TheNamesInsideAFolderAreToldWithTheFirstLinkOnTheirWay) {
  ASSERT_TRUE(PlantLink(In("map"), victim->Folder()));
  ASSERT_TRUE(QDir().mkdir(In("real")));
  QString link;
  EXPECT_FALSE(profile::InsideWithoutLink(set, In("map/Map.mdb"), &link));
  EXPECT_EQ(link, In("map"));
  EXPECT_TRUE(profile::InsideWithoutLink(set, In("real/Map.mdb"), &link));
  EXPECT_EQ(link, QString());
  EXPECT_FALSE(profile::InsideWithoutLink(set, temp.Path(QStringLiteral("elsewhere/Map.mdb")), &link));
  EXPECT_EQ(link, QString());
}

// The administrator's own link in nobody's set, to a folder and to a file of his own, is swapped for
// nobody's link to the victim between its decision and its reading: the act goes where the link
// decided on leads, through the folder on the way and at the settings file's and log's own name.
TEST_F(SafeFileActsTest, ALinkSwappedAfterItWasDecidedOnIsNotFollowed) {
  const QString mine = temp.Path(QStringLiteral("mine"));
  ASSERT_TRUE(QDir().mkdir(mine));
  const struct {
    const char* what;
    const char* link;
    QString own;     // what the administrator's link leads to
    QString swapped;  // what nobody's link laid in its place leads to
    std::function<void()> act;
    QString made;  // what the act makes or writes where the decided link leads
  } cases[] = {
      {"a folder on the way", "folder", mine, victim->Folder(),
       [this] { profile::CreateNewFile(In("folder/made")).Close(); }, mine + QStringLiteral("/made")},
      {"the log's own name", "KRErrors.log", mine + QStringLiteral("/KRErrors.log"), victim->File(),
       [this] { ASSERT_TRUE(profile::AppendToLogFile(In("KRErrors.log"), "a line\n")); },
       mine + QStringLiteral("/KRErrors.log")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    QFile own(c.made);
    if (c.made == c.own) {
      ASSERT_TRUE(own.open(QIODevice::WriteOnly));
      own.close();
    }
    ASSERT_TRUE(PlantLink(In(c.link), c.own, 0));
    ASSERT_TRUE(PlantLink(In("laid"), c.swapped));
    int paused = 0;
    profile::SetLinkFollowPause([&](const QString& link) {
      if (QFileInfo(link).fileName() != QLatin1String(c.link) || paused++ > 0) return;
      ::rename(QFile::encodeName(In("laid")).constData(), QFile::encodeName(In(c.link)).constData());
    });
    const QString error = ErrorOf(c.act);
    profile::SetLinkFollowPause({});
    EXPECT_EQ(paused, 1);
    EXPECT_EQ(error, QString());
    EXPECT_TRUE(QFileInfo(c.made).isFile());
    EXPECT_TRUE(victim->Unchanged());
  }
}

}  // namespace
