// What the administrator writes into a user's folder stays the user's: the file of settings
// written in its old one's place keeps that one's owner, group and permissions, and a file of
// settings or a log made anew gets the folder's owner and group; a file in a folder of the
// administrator's own stays his.
#include "platform/profile/Owners.h"
#include "platform/profile/PrivateProfile.h"
#include "platform/profile/TextFile.h"

#include "tests/support/OtherUser.h"
#include "tests/support/TempFolder.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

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

// A folder made for the user takes his owner with all that is in it; in a folder of the
// administrator's own nothing is given away.
TEST_F(OwnersTest, AFolderMadeInAUsersFolderIsHisWithAllInIt) {
  const QString folder = temp.Path("user");
  ASSERT_TRUE(QDir().mkpath(folder + "/backup/run/map"));
  temp.WriteFile("user/backup/run/map/Map.mdb", "map");
  GiveTo(folder, kNobody, group, 0755);
  profile::OwnLikeFolder(folder + "/backup");
  for (const char* name : {"backup", "backup/run", "backup/run/map", "backup/run/map/Map.mdb"})
    EXPECT_EQ(OwnerOf(folder + "/" + name).uid, kNobody) << name;
  const QString own = temp.WriteFile("mine.txt", "mine");
  profile::OwnLikeFolder(own);
  EXPECT_EQ(OwnerOf(own).uid, 0u);
}

// In the administrator's folder that a group may write, a member of the group made a folder
// himself: what the administrator makes in it is the administrator's, with his folder's group.
TEST_F(OwnersTest, WhatIsMadeInAFolderAGroupMemberMadeIsNotHis) {
  const QString shared = temp.Path("shared");
  ASSERT_TRUE(QDir().mkpath(shared + "/backup/run"));
  temp.WriteFile("shared/backup/run/Wage32.mdb", "pay");
  GiveTo(shared, 0, group, 02775);
  GiveTo(shared + "/backup", kNobody, group, 02775);
  profile::OwnLikeFolder(shared + "/backup/run");
  for (const char* name : {"backup/run", "backup/run/Wage32.mdb"}) {
    EXPECT_EQ(OwnerOf(shared + "/" + name).uid, 0u) << name;
    EXPECT_EQ(OwnerOf(shared + "/" + name).gid, group) << name;
  }
}

}  // namespace
