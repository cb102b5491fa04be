// The wage book's stand-in for a hosting menu program: the shipped menus' programs are started
// (the tests' stand-in address book in their place), raised, or the notice shown.
#include "wagebook/windows/MenuHost.h"

#include "wagebook/core/WageSession.h"
#include "wagebook/windows/basWageRS.h"

#include "platform/forms/Form.h"
#include "platform/forms/Runtime.h"
#include "platform/link/Link.h"
#include "platform/suite/testing/ScopedComponents.h"
#include "platform/vb/VbError.h"
#include "tests/support/StandIns.h"
#include "tests/support/TempFolder.h"

#include <QDeadlineTimer>
#include <QTest>

#include <gtest/gtest.h>

namespace wagebook {
namespace {

class MenuHostTest : public korimo::test::TempFolderTest {
 protected:
  // Each test gets its own KORIMO_LINK_DIR inside its temporary folder. SetUp runs after the
  // members below are built but before the test body hands over any choice.
  void SetUp() override { temp.SetEnv("KORIMO_LINK_DIR", temp.Path("link").toUtf8()); }

  WageSession session;
  suite::ScopedComponents components;
  // Built from the temporary folder and KORIMO_STANDIN_DIR; the tests read what was started or
  // activated through its WaitFor and Starts.
  korimo::test::StandIns standIns{temp, KORIMO_STANDIN_DIR};
};

TEST_F(MenuHostTest, AddressBookStartsWithItsArgumentsAndASecondChoiceRaisesIt) {
  HandOverMenuChoice(session, 0, "Address Book");
  EXPECT_EQ(forms::Screen::MousePointer(), forms::vbDefault);
  ASSERT_TRUE(standIns.WaitFor("start ", 1));
  // section(' ', 2) takes the third space-separated field of the first recorded start, which is
  // the argument text the address book was given.
  EXPECT_EQ(standIns.Starts()[0].section(' ', 2), "0,0,False,False");
  // Once its window shows, the next choice brings it forward instead of starting another.
  const std::int64_t pid = session.StartedPrograms.at("kraddressbook");
  // Polls every 20 ms for up to ten seconds until the started process has a window; without one
  // the second choice would have nothing to raise.
  QDeadlineTimer deadline(10000);
  while (krlink::FindProcessWindow(pid) == 0 && !deadline.hasExpired()) QTest::qWait(20);
  HandOverMenuChoice(session, 0, "Address Book");
  EXPECT_TRUE(standIns.WaitFor("activate", 1));
  // There is still a single start, so the second choice activated the running program instead of
  // launching another.
  EXPECT_EQ(standIns.Starts().size(), 1);
}

TEST_F(MenuHostTest, TheWageBookItselfDoesNothingAndAMissingProgramIsToldPlainly) {
  HandOverMenuChoice(session, 0, "Wages");
  // Choosing the wage book's own caption starts nothing.
  EXPECT_TRUE(session.StartedPrograms.empty());
  // Sets the reply for the message box that the missing Settings program brings up.
  components.messageBox.Answer(1);
  HandOverMenuChoice(session, 0, "Settings");  // no settings program beside the tests
  EXPECT_TRUE(session.StartedPrograms.empty());
  ASSERT_EQ(components.messageBox.Calls().size(), 1u);
  const suite::MessageBoxCall& call = components.messageBox.Calls()[0];
  EXPECT_EQ(call.heading, "Program Not Found");
  // Only the start of the prompt is checked: it names the caption and the program, then the
  // searched folders beginning with KORIMO_STANDIN_DIR. Whatever follows that first folder is left
  // unchecked.
  EXPECT_TRUE(
      call.prompt.startsWith("Settings needs the program KRSettings, which was not found. It was looked for in: " +
                             QString(KORIMO_STANDIN_DIR) + ", "))
      << call.prompt.toStdString();
  EXPECT_EQ(call.detail, "");
  EXPECT_EQ(forms::Screen::MousePointer(), forms::vbDefault);
}

TEST_F(MenuHostTest, ChoicesWithoutAProgramNeedTheMenuProgram) {
  // Each caption gets its own reply and raises its own message box, which is why four calls are
  // expected.
  for (const char* caption : {"Backup", "Cashbook", "Wage Reports", "demo"}) {
    components.messageBox.Answer(1);
    HandOverMenuChoice(session, 1, caption);
  }
  ASSERT_EQ(components.messageBox.Calls().size(), 4u);
  const suite::MessageBoxCall& call = components.messageBox.Calls()[0];
  EXPECT_EQ(call.prompt, "That choice needs the Korimo menu program, which is not running.");
  EXPECT_EQ(call.heading, "Information Required");
  EXPECT_EQ(call.buttons, 0);
  EXPECT_EQ(call.style, 3);
  EXPECT_TRUE(call.launchFlag);
}

// A main window that records how it was asked to close.
class ClosingWindow : public forms::Form {
 public:
  int unloadMode = -1;

 protected:
  // Records the close mode and leaves cancel as given, so the unload goes ahead and Loaded() turns
  // false.
  void Form_QueryUnload(int& cancel, int mode) override {
    (void)cancel;
    unloadMode = mode;
  }
};

TEST_F(MenuHostTest, TheClosingCaptionClosesTheWageBookAsItsCloseBoxDoes) {
  auto* window = new ClosingWindow;
  window->Show();
  session.MainWindow = window;
  HandOverMenuChoice(session, 0, "Close Korimo");
  // vbFormControlMenu is the mode a click on the window's close box gives, so the caption closes
  // the window the same way.
  EXPECT_EQ(window->unloadMode, forms::vbFormControlMenu);
  EXPECT_FALSE(window->Loaded());
  // The test created the window with new, so it deletes it once the choice has unloaded it.
  delete window;
}

}  // namespace
}  // namespace wagebook
