// What a program's start decides of the folders it works in holds for the acts that follow: the
// administrator's program finds the current data set his on the folder it then holds, and a folder
// another user puts in its place afterwards is refused at the next act there, by the set's name.
#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <stdio.h>

#include "CommonCode/DataSetOwner.h"
#include "CommonCode/krFunctions.h"
#include "platform/dao/Dao.h"
#include "platform/profile/PrivateProfile.h"
#include "platform/vb/VbError.h"
#include "tests/support/ErrorOf.h"
#include "tests/support/PlantedLinks.h"

namespace {

using korimo::test::MakeOthersFolder;

class DataSetOwnerTest : public korimo::test::PlantedLinksTest {
 public:
  void SetUpLinks() override {}
};


bool Exchange(const QString& a, const QString& b) {
  return ::renameat2(AT_FDCWD, QFile::encodeName(a).constData(), AT_FDCWD, QFile::encodeName(b).constData(),
                     RENAME_EXCHANGE) == 0;
}

// The administrator's set in a folder the user "nobody" owns, who may so put his own folder in the
// set's place at any moment: put there after the start's check, the engine's next open there is
// refused naming the set's folder, and nothing of his is opened; back in its place, the set opens.
TEST_F(DataSetOwnerTest, ASetFolderExchangedAfterTheStartsCheckIsRefusedAtTheNextOpen) {
  const QString shared = temp.Path("shared");
  ASSERT_TRUE(MakeOthersFolder(shared));
  const QString set = shared + "/data";
  const QString his = shared + "/his";
  ASSERT_TRUE(QDir().mkpath(set));
  ASSERT_TRUE(MakeOthersFolder(his));
  for (const QString& folder : {set, his}) dao::DBEngine().CreateDatabase(folder + "/Farm32.mdb").Close();
  ASSERT_TRUE(profile::WritePrivateProfileString("KORIMO", "DataRoot", set, GetIniPath()));
  ASSERT_TRUE(profile::WritePrivateProfileString("KORIMO", "DataFileName", set + "/Farm32.mdb", GetIniPath()));
  const auto open = [&] { dao::DBEngine().OpenDatabase(set + "/Farm32.mdb").Close(); };

  ASSERT_TRUE(CommonFolderOfAnotherUser().folder.isEmpty());
  ASSERT_TRUE(CurrentDataSetOfAnotherUser().folder.isEmpty());
  ASSERT_TRUE(Exchange(set, his));
  const vb::VbError refused = korimo::test::ErrorRaisedBy(open);
  ASSERT_TRUE(Exchange(set, his));
  EXPECT_NE(refused.Number(), 0);
  EXPECT_TRUE(refused.Description().contains(set + " is no longer the folder the program looked at"))
      << refused.Description().toStdString();
  EXPECT_EQ(korimo::test::ErrorRaisedBy(open).Number(), 0);
}

}  // namespace
