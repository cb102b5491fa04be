// The main window's suite menus, title buttons, keys and help, on a window with the main
// window's menu and button names, with the menu provider, message box and help viewer doubled.
#include "wagebook/windows/basWageRS.h"

#include "wagebook/core/WageSession.h"
#include "wagebook/windows/PHWage.h"

#include "CommonCode/Messages.h"
#include "CommonCode/krFunctions.h"
#include "CommonCode/krWindowHelpers.h"
#include "platform/forms/Controls.h"
#include "platform/forms/Form.h"
#include "platform/forms/Geometry.h"
#include "platform/forms/Menu.h"
#include "platform/forms/Runtime.h"
#include "platform/suite/testing/ScopedComponents.h"
#include "platform/vb/VbError.h"

#include <QApplication>
#include <QMenu>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

namespace wagebook {
namespace {

// The main window's menus (top-level ones hidden, element 0 of each array with its placeholder)
// and its title buttons, with the key preview passing keys on as the main window does.
class MenuWindow : public forms::Form {
 public:
  // For each of the four groups, builds a hidden top-level menu and element 0 of its array with a
  // placeholder caption ("test", "tools", "reports", "help"). LoadMenus later recaptions element 0
  // and adds elements 1 onward.
  explicit MenuWindow(WageSession& session) : forms::Form(nullptr, QStringLiteral("frmWage")), session_(session) {
    const char* const names[][3] = {{"mnu_modulesmain", "mnu_modules", "test"},
                                    {"mnu_toolsmain", "mnu_tools", "tools"},
                                    {"mnu_reportsmain", "mnu_reports", "reports"},
                                    {"mnu_helpmain", "mnu_help", "help"}};
    for (const auto& n : names) {
      auto* top = new forms::Menu(this, QString::fromLatin1(n[0]), QString::fromLatin1(n[0]));
      new forms::Menu(this, QString::fromLatin1(n[1]), QString::fromLatin1(n[2]), top, 0);
      top->SetVisible(false);
    }
    auto* buttons = new QWidget(this);
    buttons->setObjectName(QStringLiteral("els_Buttons"));
    // Measured in twips: the strip starts 3000 from the window's left and holds four 1200-wide
    // slots, and each button sits 30 down at 1100 by 330. The Ctrl-key test derives the pop-up
    // corner from these; for example, button 0 gives 3000 + 0 + 10 = 3010 across and 330 + 30 + 10
    // = 370 down.
    forms::MoveTwips(buttons, 3000, 0, 4 * 1200, 400);
    for (int i = 0; i < 4; ++i) {
      auto* b = new forms::CommandButton(buttons, QStringLiteral("els_TitleButton"), i);
      forms::MoveTwips(b, i * 1200, 30, 1100, 330);
    }
    // With key preview on, keys reach Form_KeyDown ahead of the focused control, so the Ctrl keys
    // go through FormKeyDown as they do on the main window.
    SetKeyPreview(true);
    resize(800, 500);
  }

 protected:
  void Form_KeyDown(int& keyCode, int shift) override {
    // The key code and shift state are narrowed to the 16-bit values FormKeyDown takes. The casts
    // make temporaries, so keyCode itself is never changed by the call.
    FormKeyDown(session_, static_cast<std::int16_t>(keyCode), static_cast<std::int16_t>(shift), *this);
  }

 private:
  WageSession& session_;
};

// Builds one provider item; by default it is visible, with no help file and help type 0.
suite::MenuItem Item(const char* group, const char* caption, bool visible = true, const char* helpFile = "",
                     int helpType = 0) {
  suite::MenuItem item;
  item.group = QString::fromLatin1(group);
  item.caption = QString::fromLatin1(caption);
  item.visible = visible;
  item.helpFile = QString::fromLatin1(helpFile);
  item.helpType = helpType;
  return item;
}

QString Caption(const forms::Form& w, const char* array, int index) {
  return w.Control<forms::Menu>(QString::fromLatin1(array), index)->Caption();
}

class MenusTest : public ::testing::Test {
 protected:
  void SetUp() override { window.Show(); }
  // Unloads the window and clears the application help file, which SetWindowHelp and the F1 test
  // set, so no later test starts with it.
  void TearDown() override {
    window.Unload();
    forms::SetAppHelpFile(QString());
  }
  // Runs `action`; the pop-up it opens is recorded (its top-left corner and first caption) and closed.
  struct Popup {
    bool shown = false;
    QPoint at;
    QString firstCaption;
  };
  // The timer is armed before the action runs, so a pop-up the action opens, whether it blocks or
  // not, is found by the timer inside the event loop, recorded and closed. The 100 ms wait lets
  // the timer fire even when nothing opened, and in that case shown stays false.
  Popup Capture(const std::function<void()>& action) {
    Popup popup;
    QTimer::singleShot(50, [&popup] {
      if (auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())) {
        popup.shown = true;
        popup.at = menu->pos();
        if (!menu->actions().isEmpty()) popup.firstCaption = menu->actions().first()->text();
        menu->close();
      }
    });
    action();
    QTest::qWait(100);
    return popup;
  }

  // Declared in this order so that session exists before window, which keeps a reference to it,
  // and window is destroyed first.
  suite::ScopedComponents components;
  WageSession session;
  MenuWindow window{session};
};

TEST_F(MenusTest, ShippedMenusFillTheFourArraysWithTheClosingCaptionLast) {
  LoadMenus(session, window);
  // Indexes 0 to 4 hold the four shipped Modules items, then the closing caption appended as the
  // last element.
  EXPECT_EQ(window.ArrayIndexes("mnu_modules"), (QList<int>{0, 1, 2, 3, 4}));
  const QStringList modules = {"Cashbook", "Wages", "Address Book", "Settings", "Close Korimo"};
  for (int i = 0; i < modules.size(); ++i) EXPECT_EQ(Caption(window, "mnu_modules", i), modules[i]);
  EXPECT_EQ(Caption(window, "mnu_tools", 0), "Update Databases");
  EXPECT_EQ(Caption(window, "mnu_tools", 1), "Backup");
  EXPECT_EQ(Caption(window, "mnu_reports", 0), "Wage Reports");
  EXPECT_EQ(Caption(window, "mnu_reports", 1), "Cashbook Reports");
  EXPECT_EQ(Caption(window, "mnu_help", 0), "How Do I");
  EXPECT_EQ(Caption(window, "mnu_help", 2), "Contents");
  // Built on the help folder, where the help is opened.
  EXPECT_EQ(session.MenuHelpFile, GetHelpFolder() + "/Korimo.chm");
}

// Only items of group "Help", matched case for case, fill mnu_help, so the "help" and "Misc" items
// are left out and three elements result.
TEST_F(MenusTest, ElementZeroKeepsItsVisibilityOthersTakeTheItemsAndCaptionsLoseTrailingBlanks) {
  suite::MenuData data;
  data.closingCaption = "Bye";
  data.items = {Item("Help", "  First  ", false, "a.chm", 1), Item("Help", "Second", false),
                Item("Help", "Third", true, "b.chm ", 1), Item("help", "Other case"), Item("Misc", "Other group")};
  components.UseMenus(data);
  // Element 0 is made visible beforehand. Its item says invisible, yet it stays visible, while
  // elements 1 and 2 take their items' visibility.
  window.Control<forms::Menu>("mnu_help", 0)->SetVisible(true);
  LoadMenus(session, window);
  EXPECT_EQ(window.ArrayIndexes("mnu_help"), (QList<int>{0, 1, 2}));
  // Trailing blanks are cut and leading ones kept, so "  First  " becomes "  First".
  EXPECT_EQ(Caption(window, "mnu_help", 0), "  First");
  EXPECT_TRUE(window.Control<forms::Menu>("mnu_help", 0)->Visible());
  EXPECT_FALSE(window.Control<forms::Menu>("mnu_help", 1)->Visible());
  EXPECT_TRUE(window.Control<forms::Menu>("mnu_help", 2)->Visible());
  // The later help file of type 1, without its trailing blank.
  EXPECT_EQ(session.MenuHelpFile, GetHelpFolder() + "/b.chm");
  // No Modules item: nothing takes the closing caption.
  EXPECT_EQ(Caption(window, "mnu_modules", 0), "test");
  EXPECT_EQ(window.ArrayIndexes("mnu_modules"), (QList<int>{0}));
}

TEST_F(MenusTest, CtrlKeysPopTheMenusUnderTheirButtons) {
  LoadMenus(session, window);
  const auto* buttons = window.Control<QWidget>("els_Buttons");
  const auto* modules = window.Control<QWidget>("els_TitleButton", 0);
  // The expected corner is the strip's left plus the button's left plus 10 twips across, and the
  // button's height plus its top plus 10 twips down. Both are converted to pixels and mapped to
  // the screen.
  const QPoint expected = window.mapToGlobal(
      QPoint(forms::TwipsToPixels(forms::LeftTwips(buttons) + forms::LeftTwips(modules) + 10),
             forms::TwipsToPixels(forms::HeightTwips(modules) + forms::TopTwips(modules) + 10)));

  Popup ctrlM = Capture([&] { QTest::keyClick(&window, Qt::Key_M, Qt::ControlModifier); });
  ASSERT_TRUE(ctrlM.shown);
  EXPECT_EQ(ctrlM.firstCaption, "Cashbook");
  // Up to 2 pixels off is allowed for the rounding of twips to pixels.
  EXPECT_LE((ctrlM.at - expected).manhattanLength(), 2);

  // Shift with Ctrl still opens the menu; M alone opens none.
  EXPECT_TRUE(Capture([&] { QTest::keyClick(&window, Qt::Key_M, Qt::ControlModifier | Qt::ShiftModifier); }).shown);
  EXPECT_FALSE(Capture([&] { QTest::keyClick(&window, Qt::Key_M); }).shown);
  Popup ctrlH = Capture([&] { QTest::keyClick(&window, Qt::Key_H, Qt::ControlModifier); });
  EXPECT_EQ(ctrlH.firstCaption, "How Do I");
  // Title button 1 pops the Tools menu; index 4 is past the four buttons built and pops nothing.
  Popup tools = Capture([&] { elsTitleBarClick(session, 1, window); });
  EXPECT_EQ(tools.firstCaption, "Update Databases");
  EXPECT_FALSE(Capture([&] { elsTitleBarClick(session, 4, window); }).shown);
}

TEST_F(MenusTest, ReportsButtonAndCtrlRHandOverTheCommandText) {
  session.CommandText = "demo";
  // The connector reaches the session's shared PHWage object through RoveVudo, and the handler
  // collects every caption handed to it.
  wgConnector connector(session);
  std::vector<QString> captions;
  connector.RoveVudo()->OnMenuSelect([&](std::int32_t&, std::int32_t&, QString& caption) { captions.push_back(caption); });
  // Reports button 2 pops no menu. It and Ctrl+R each hand session.CommandText over, so two "demo"
  // captions arrive and StartMenu reads 1.
  EXPECT_FALSE(Capture([&] { elsTitleBarClick(session, 2, window); }).shown);
  QTest::keyClick(&window, Qt::Key_R, Qt::ControlModifier);
  EXPECT_EQ(captions, (std::vector<QString>{"demo", "demo"}));
  EXPECT_EQ(connector.RoveVudo()->StartMenu(), 1);

  LoadMenus(session, window);
  ToolsMenuClick(session, 1, window);
  // A Tools item hands over its caption with StartMenu 3; a Modules item, below, gives StartMenu
  // 0.
  EXPECT_EQ(captions.back(), "Backup");
  EXPECT_EQ(connector.RoveVudo()->StartMenu(), 3);
  ModulesMenuClick(session, 3, window);
  EXPECT_EQ(captions.back(), "Settings");
  EXPECT_EQ(connector.RoveVudo()->StartMenu(), 0);
  // The module already running is not handed over.
  session.CurrentModuleName = "Cashbook";
  // Choosing the current module again hands nothing over, so the count stays at the four captions
  // collected so far.
  ModulesMenuClick(session, 0, window);
  EXPECT_EQ(captions.size(), 4u);
}

TEST_F(MenusTest, HelpMenuOpensTheHelpFileAtTheWindowsIds) {
  LoadMenus(session, window);
  // For window number 7, SetWindowHelp gives context 7000 and topic 7001. It also makes the menu
  // help file the application's and sets the window's HelpContextID to the context.
  SetWindowHelp(session, window, 7);
  EXPECT_EQ(session.WindowHelpContext, 7000);
  EXPECT_EQ(session.WindowHelpTopic, 7001);
  EXPECT_EQ(forms::AppHelpFile(), session.MenuHelpFile);
  EXPECT_EQ(window.HelpContextID(), 7000);

  const QString file = GetHelpFolder() + "/Korimo.chm";
  HelpMenu(session, "How Do I", window);
  HelpMenu(session, "Help Topics", window);
  EXPECT_EQ(window.HelpContextID(), 7001);
  HelpMenu(session, "Contents", window);
  EXPECT_EQ(window.HelpContextID(), 7001);  // an other type leaves the window's id alone
  // calls is a reference, so it also shows every call made after this line.
  const auto& calls = components.help.Calls();
  ASSERT_EQ(calls.size(), 3u);
  EXPECT_EQ(calls[0].kind, suite::HelpCall::kContext);
  EXPECT_EQ(calls[0].helpFile, file);
  EXPECT_EQ(calls[0].contextId, 7000);
  EXPECT_EQ(calls[1].kind, suite::HelpCall::kContents);
  EXPECT_EQ(calls[2].kind, suite::HelpCall::kContents);

  components.messageBox.Answer(1);
  // A caption with no help item only raises the message box; the three help calls stay three.
  HelpMenu(session, "Foo", window);
  ASSERT_EQ(components.messageBox.Calls().size(), 1u);
  EXPECT_EQ(components.messageBox.Calls()[0].prompt, "Didn't find the helpfile name for Foo");
  EXPECT_EQ(components.messageBox.Calls()[0].heading, "Help File Missing");
  EXPECT_EQ(components.messageBox.Calls()[0].style, 6);
  EXPECT_EQ(calls.size(), 3u);
}

TEST_F(MenusTest, FOneOpensTheProgramsHelpFileAtTheWindowsContext) {
  StartProgram(QString());
  LoadMenus(session, window);
  SetWindowHelp(session, window, 7);
  // Activated so the F1 key event goes to this window.
  window.activateWindow();
  QTest::keyClick(&window, Qt::Key_F1);
  ASSERT_EQ(components.help.Calls().size(), 1u);
  EXPECT_EQ(components.help.Calls()[0].kind, suite::HelpCall::kContext);
  EXPECT_EQ(components.help.Calls()[0].contextId, 7000);
  EXPECT_EQ(components.help.Calls()[0].helpFile, session.MenuHelpFile);
  // No help file: F1 opens nothing.
  forms::SetAppHelpFile(QString());
  // With the application help file cleared, F1 opens nothing even though session.MenuHelpFile
  // still holds the name, so F1 goes by the application's file.
  QTest::keyClick(&window, Qt::Key_F1);
  EXPECT_EQ(components.help.Calls().size(), 1u);
}

TEST_F(MenusTest, FindHelpItemLeavesBothOutputsAloneWithoutAnItem) {
  std::int16_t type = 9;
  QString file = "kept";
  // No item has the caption "Nothing", so both outputs keep the values they came in with.
  FindHelpItem("Nothing", type, file);
  EXPECT_EQ(type, 9);
  EXPECT_EQ(file, "kept");
  suite::MenuData data;
  data.items = {Item("Help", "Guide", true, "guide.chm  ", 2)};
  components.UseMenus(data);
  // The trailing blanks of the caption asked for don't stop the match with "Guide"; the type and
  // file come back as the item holds them.
  FindHelpItem("Guide  ", type, file);
  EXPECT_EQ(type, 2);
  EXPECT_EQ(file, "guide.chm  ");  // as the provider gives it
}

TEST(HandOff, ConnectorsShareOneObjectAndAHandlersErrorComesBackNamed) {
  WageSession session;
  // Two connectors on one session both hand out the same PHWage, which is kept in
  // session.PHWageInstance.
  auto first = std::make_unique<wgConnector>(session);
  auto second = std::make_unique<wgConnector>(session);
  const std::shared_ptr<PHWage> shared = first->RoveVudo();
  EXPECT_EQ(shared, second->RoveVudo());
  EXPECT_EQ(shared->StartMenu(), 0);
  // With the first connector gone, the second still keeps the object in the session.
  first.reset();
  EXPECT_EQ(session.PHWageInstance, shared);

  session.WindowHelpContext = 7000;
  session.WindowHelpTopic = 7001;
  std::int32_t seenTopic = 0, seenContext = 0;
  QString seenCaption;
  // The handler sees the session's topic and context and changes the context; SwitchModules writes
  // that change back to session.WindowHelpContext.
  shared->OnMenuSelect([&](std::int32_t& topic, std::int32_t& context, QString& caption) {
    seenTopic = topic, seenContext = context, seenCaption = caption;
    context = 500;
  });
  shared->SwitchModules("Settings");
  EXPECT_EQ(seenTopic, 7001);
  EXPECT_EQ(seenContext, 7000);
  EXPECT_EQ(seenCaption, "Settings");
  EXPECT_EQ(session.WindowHelpContext, 500);
  EXPECT_EQ(forms::Screen::MousePointer(), forms::vbDefault);

  // When a handler raises error 5, it comes back out of SwitchModules with the same number and
  // with the description prefixed by a line naming SwitchModules. The mouse pointer is reset
  // either way.
  shared->OnMenuSelect([](std::int32_t&, std::int32_t&, QString&) { vb::Raise(5, "boom"); });
  try {
    shared->SwitchModules("Settings");
    ADD_FAILURE() << "the handler's error was lost";
  } catch (const vb::VbError& e) {
    EXPECT_EQ(e.Number(), 5);
    EXPECT_EQ(e.Description(), "Rovevudo - SwitchModules\r\nboom");
  }
  EXPECT_EQ(forms::Screen::MousePointer(), forms::vbDefault);

  // Once the last connector goes, the session's object is released and its connector count is
  // zero.
  second.reset();
  EXPECT_EQ(session.PHWageInstance, nullptr);
  EXPECT_EQ(session.ConnectorCount, 0);
}

}  // namespace
}  // namespace wagebook
