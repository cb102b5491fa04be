// A common folder that cannot be written: the user hears of it once a run, whatever fails later.
// A test program of its own, since the run is the unit that remembers.
#include "CommonCode/Messages.h"
#include "CommonCode/krAppGlobals.h"
#include "CommonCode/krFunctions.h"
#include "CommonCode/tests/config_support.h"
#include "platform/suite/testing/ScopedComponents.h"
#include "platform/vb/VbError.h"

#include <QFile>

#include <gtest/gtest.h>

namespace {

class SettingsNotSavedTest : public korimo::test::ConfigTest {};

TEST_F(SettingsNotSavedTest, AReadOnlyFileOfSettingsIsToldOncePerRunAndTheWritesStillFail) {
  suite::ScopedComponents components;
  StartProgram(QString());
  const QByteArray ini = "[START]\r\nFirm=Kowhai Downs Station\r\n";
  SetIni(ini);
  // A value the file cannot hold is refused without a word about the folder.
  EXPECT_THROW(WriteSetting("WAGE", "AllLeave", "N\r\n[EVIL]"), vb::VbError);
  EXPECT_TRUE(components.messageBox.Calls().empty());

  QFile::setPermissions(IniPath(), QFile::ReadOwner | QFile::ReadGroup);
  components.messageBox.Answer(suite::kAnswerOk);
  EXPECT_THROW(WriteSetting("WAGE", "AllLeave", "N"), vb::VbError);
  EXPECT_THROW(WriteSetting("WAGE", "AllLeave", "Y"), vb::VbError);
  temp.WriteFile("public/Korimo/Common/KRErrors.log", "");
  QFile::setPermissions(temp.CommonFolder() + "/KRErrors.log", QFile::ReadOwner | QFile::ReadGroup);
  LogError("Error 3021 in cmdAddPay_Click");
  ASSERT_EQ(components.messageBox.Calls().size(), 1u);
  const suite::MessageBoxCall& call = components.messageBox.Calls()[0];
  EXPECT_EQ(call.prompt, "Settings cannot be saved: " + IniPath() +
                             " cannot be written.\r\n\r\nChanges to settings and lines of the error log are lost until "
                             "it can be written.");
  EXPECT_EQ(call.title, "Kowhai Downs Station");
  EXPECT_EQ(call.heading, "Settings Not Saved");
  EXPECT_EQ(call.buttons, vbOKOnly);
  QFile::setPermissions(IniPath(), QFile::ReadOwner | QFile::WriteOwner);
  EXPECT_EQ(Ini(), ini);
}

}  // namespace
