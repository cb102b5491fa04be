// What the administrator writes into a user's folder stays the user's: the file of settings
// written in its old one's place keeps that one's owner, group and permissions, and a file of
// settings or a log made anew gets the folder's owner and group; a file in a folder of the
// administrator's own stays his.
#include "platform/profile/Owners.h"
#include "platform/profile/PrivateProfile.h"
#include "platform/profile/SafeFileActs.h"
#include "platform/profile/TextFile.h"
#include "platform/profile/internal/Seams.h"
#include "platform/vb/VbError.h"

#include "tests/support/OtherUser.h"
#include "tests/support/TempFolder.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <functional>

namespace {

using korimo::test::kNobody;

struct Owner {
  uid_t uid = 0;
  gid_t gid = 0;
  mode_t mode = 0;
  bool operator==(const Owner&) const = default;
};

Owner OwnerOf(const QString& path) {
  struct stat st {};
  if (::lstat(QFile::encodeName(path).constData(), &st) != 0) return {};
  return {st.st_uid, st.st_gid, static_cast<mode_t>(st.st_mode & 07777)};
}

void GiveTo(const QString& path, uid_t uid, gid_t gid, mode_t mode) {
  ASSERT_EQ(::chown(QFile::encodeName(path).constData(), uid, gid), 0);
  ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), mode), 0);
}

class OwnersTest : public korimo::test::TempFolderTest {
 protected:
  void SetUp() override {
    if (::geteuid() != 0) GTEST_SKIP() << "needs to run as the administrator to give files away";
    const passwd* user = ::getpwuid(kNobody);
    ASSERT_NE(user, nullptr);
    group = user->pw_gid;
    ASSERT_EQ(::chmod(QFile::encodeName(temp.Root()).constData(), 0755), 0);
  }
  gid_t group = 0;
};

TEST_F(OwnersTest, WhatTheAdministratorWritesInAUsersFolderIsTheUsers) {
  const QString folder = temp.Path("user");
  ASSERT_TRUE(QDir().mkpath(folder));
  GiveTo(folder, kNobody, group, 0755);
  const QString ini = temp.WriteFile("user/Korimo.ini", "[START]\nFirm=Green Acres\n");
  GiveTo(ini, kNobody, group, 0664);
  const QString log = temp.WriteFile("user/KRErrors.log", "a line\n");
  GiveTo(log, kNobody, group, 0640);
  const struct {
    const char* what;
    std::function<bool()> write;
    QString path;
    Owner owner;
  } cases[] = {
      {"settings written in the old file's place",
       [&] { return profile::WritePrivateProfileString("START", "Firm", "Kowhai Downs", ini); }, ini,
       {kNobody, group, 0664}},
      {"a file of settings made anew",
       [&] { return profile::WritePrivateProfileString("START", "Firm", "Kowhai Downs", folder + "/New.ini"); },
       folder + "/New.ini", {kNobody, group, 0644}},
      {"a line added to a log", [&] { return profile::AppendToLogFile(log, "another line\n"); }, log,
       {kNobody, group, 0640}},
      {"a log made anew", [&] { return profile::AppendToLogFile(folder + "/KRErrorLog.log", "a line\n"); },
       folder + "/KRErrorLog.log", {kNobody, group, 0644}},
  };
  const mode_t mask = ::umask(022);
  for (const auto& k : cases) {
    EXPECT_TRUE(k.write()) << k.what;
    EXPECT_EQ(OwnerOf(k.path), k.owner) << k.what;
  }
  // The user goes on writing them.
  EXPECT_EQ(korimo::test::RunAsNobody([&] {
              return profile::WritePrivateProfileString("START", "Firm", "Totara Flats", ini) &&
                             profile::AppendToLogFile(folder + "/KRErrorLog.log", "his line\n")
                         ? 0
                         : 1;
            }),
            0);
  ::umask(mask);
}

// A folder made for the user takes his owner, and so does each folder and file made in it, as it
// is made; in a folder of the administrator's own nothing is given away.
TEST_F(OwnersTest, WhatIsMadeInAUsersFolderIsHisAsItIsMade) {
  const QString folder = temp.Path("user");
  ASSERT_TRUE(QDir().mkpath(folder));
  GiveTo(folder, kNobody, group, 0755);
  profile::MakeFolders(folder + "/backup/run/map", 0777, profile::MadeFor::FolderOwner);
  profile::CreateNewFile(folder + "/backup/run/map/Notes.txt", 0666, profile::MadeFor::FolderOwner).Close();
  for (const char* name : {"backup", "backup/run", "backup/run/map", "backup/run/map/Notes.txt"})
    EXPECT_EQ(OwnerOf(folder + "/" + name).uid, kNobody) << name;
  const QString own = temp.Path("mine");
  ASSERT_TRUE(profile::MakeFolder(own, 0777, profile::MadeFor::FolderOwner));
  EXPECT_EQ(OwnerOf(own).uid, 0u);
}

// In the administrator's folder that a group may write, a member of the group made a folder
// himself: what the administrator makes in it is the administrator's, with his folder's group, and
// a folder keeps the group bit that passes the group on.
TEST_F(OwnersTest, WhatIsMadeInAFolderAGroupMemberMadeIsNotHis) {
  const QString shared = temp.Path("shared");
  ASSERT_TRUE(QDir().mkpath(shared + "/backup"));
  GiveTo(shared, 0, group, 02775);
  GiveTo(shared + "/backup", kNobody, group, 02775);
  const mode_t mask = ::umask(002);
  ASSERT_TRUE(profile::MakeFolder(shared + "/backup/run", 0777, profile::MadeFor::FolderOwner));
  profile::CreateNewFile(shared + "/backup/run/Notes.txt", 0666, profile::MadeFor::FolderOwner).Close();
  ::umask(mask);
  for (const char* name : {"backup/run", "backup/run/Notes.txt"}) {
    EXPECT_EQ(OwnerOf(shared + "/" + name).uid, 0u) << name;
    EXPECT_EQ(OwnerOf(shared + "/" + name).gid, group) << name;
  }
  EXPECT_EQ(OwnerOf(shared + "/backup/run").mode, static_cast<mode_t>(02775));
}

// Where the administrator's shared set sits in a folder a member owns, the member renames a private
// file (or folder) of the administrator's over the name of what the administrator makes there, the
// moment it is made: the private one keeps its owner and mode, and what was in it too.
TEST_F(OwnersTest, ARenameOverANewFilesNameHandsNoOwnerOver) {
  const struct {
    const char* what;
    bool folder;  // the decoy is a folder (a backup's)
    std::function<void(const QString& set)> act;
  } cases[] = {
      {"a new log", false,
       [](const QString& set) { EXPECT_TRUE(profile::AppendToLogFile(set + "/KRErrors.log", "a line\n")); }},
      {"a new file of settings", false,
       [](const QString& set) {
         profile::WritePrivateProfileString("START", "Firm", "Kowhai Downs", set + "/Korimo.ini");
       }},
      {"a backup's notes", false,
       [](const QString& set) {
         profile::CreateNewFile(set + "/Notes.txt", 0666, profile::MadeFor::FolderOwner).Close();
       }},
      {"a backup's folder", true,
       [](const QString& set) { profile::MakeFolder(set + "/backup", 0777, profile::MadeFor::FolderOwner); }},
  };
  int n = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const QString set = temp.Path(QStringLiteral("set%1").arg(n++));
    ASSERT_TRUE(QDir().mkpath(set + "/private"));
    GiveTo(set, kNobody, group, 0755);
    // The administrator's private file, in his private folder for a folder's case.
    const QString decoy = c.folder ? set + "/private" : set + "/Wage32.mdb";
    const QString wages = temp.WriteFile(QDir(temp.Root()).relativeFilePath(decoy) + (c.folder ? "/Wage32.mdb" : ""),
                                         "root's pays");
    GiveTo(wages, 0, 0, 0600);
    GiveTo(set + "/private", 0, 0, 0700);
    // Held open to be looked at wherever the member puts it.
    const int held = ::open(QFile::encodeName(decoy).constData(), O_RDONLY | O_CLOEXEC);
    const int inside = ::open(QFile::encodeName(wages).constData(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(held, 0);
    ASSERT_GE(inside, 0);
    bool renamed = false;
    const auto previous = profile::testing::SetMadeHook([&](const QString& made) {
      if (renamed) return;
      const korimo::test::ScopedNobody member;
      ASSERT_TRUE(member.Ok());
      renamed = ::rename(QFile::encodeName(decoy).constData(), QFile::encodeName(made).constData()) == 0;
    });
    try {
      c.act(set);
    } catch (const vb::VbError&) {
      // A refusal is no fault here: what counts is whose the private file is.
    }
    profile::testing::SetMadeHook(previous);
    EXPECT_TRUE(renamed);
    struct stat st {};
    for (const int fd : {held, inside}) {
      ASSERT_EQ(::fstat(fd, &st), 0);
      EXPECT_EQ(st.st_uid, 0u);
      EXPECT_EQ(st.st_mode & 07777, S_ISDIR(st.st_mode) ? 0700u : 0600u);
      ::close(fd);
    }
  }
}

}  // namespace
