// The settings window's help: the Help menu's items chosen from the title bar's pop-up, the box
// for an item without a file, a provider that fails, the help windows shut at the close, and F1.
#include "SetupFixture.h"

#include "settings/windows/frm_setup.h"

#include "CommonCode/Messages.h"
#include "CommonCode/krFunctions.h"
#include "platform/forms/Menu.h"
#include "platform/vb/VbError.h"

#include <QAction>
#include <QMenu>
#include <QTimer>

namespace settings::test {
namespace {

// The built-in provider, except that finding a Help item fails.
class FailingFind : public suite::MenuProviderComponent {
 public:
  // Every member except FindItem forwards to a provider built from the built-in menu data, so the
  // window's menus, captions and help ids match the normal ones and only the Help lookup differs.
  FailingFind() : inner_(suite::MakeMenuProvider(suite::BuiltinMenuData(), 14)) {}
  int LaunchOption() override { return inner_->LaunchOption(); }
  QString ModuleName() override { return inner_->ModuleName(); }
  QString ModuleKey() override { return inner_->ModuleKey(); }
  std::vector<suite::MenuItem> Items() override { return inner_->Items(); }
  QString ClosingCaption() override { return inner_->ClosingCaption(); }
  // Raises instead of returning. Any caller that looks up a Help item gets this error number,
  // which the test below expects in the menu click's report.
  bool FindItem(const QString&, suite::MenuItem&) override { vb::Raise(vb::kErrObjectVariableNotSet); }
  int WindowHelpContext(int window) override { return inner_->WindowHelpContext(window); }
  int WindowHelpTopic(int window) override { return inner_->WindowHelpTopic(window); }

 private:
  // Owns the wrapped provider that supplies everything FindItem does not.
  std::unique_ptr<suite::MenuProviderComponent> inner_;
};

class HelpTest : public SetupTest {
 protected:
  void SetUp() override {
    SetupTest::SetUp();
    // Pins the session clock to one fixed day, so anything the window derives from the date is the
    // same on every run.
    session.Clock = [] { return vb::DateSerial(2026, 5, 20); };
    // The window's second help id: the topic of "Help Topics".
    Configure("[HELPCONTEXTIDS]\r\nSetupHowDoI=8100");
  }

  // Presses the title bar's Help button and chooses the item of that caption from its pop-up.
  void ChooseHelpItem(const QString& caption) {
    bool chosen = false;
    // The timer is armed before the click because the choice must be made while the pop-up is
    // showing. The flag is read after the click returns, so the pop-up has been handled by then.
    QTimer::singleShot(100, [&] {
      auto* popup = qobject_cast<QMenu*>(QApplication::activePopupWidget());
      // If no pop-up is open when the timer fires, nothing is chosen and the expectation after the
      // click fails.
      if (popup == nullptr) return;
      for (QAction* action : popup->actions()) {
        if (action->text() != caption) continue;
        // Making the action active and pressing Return triggers it through the menu's own key
        // handling, as a user would.
        popup->setActiveAction(action);
        QTest::keyClick(popup, Qt::Key_Return);
        chosen = true;
        return;
      }
      // No item has that caption. Closing the pop-up lets the click return, and chosen stays false
      // for the failure message.
      popup->close();
    });
    QTest::mouseClick(C().els_TitleButton[3], Qt::LeftButton);
    EXPECT_TRUE(chosen) << caption.toStdString();
  }
  // Help items open this file in the help folder. F1 instead uses the program directory, as the
  // last test shows.
  QString HelpFile() const { return GetHelpFolder() + QStringLiteral("/Korimo.chm"); }
  // Every request the fake help component received, in order. Tests compare the size before and
  // after to isolate one action.
  const std::vector<suite::HelpCall>& HelpCalls() const { return components.help.Calls(); }
};

TEST_F(HelpTest, EachHelpItemOpensTheHelpFolderFileAsItsTypeSays) {
  Open(14);
  // The context id 8000 is set once the window is open. The topic id 8100 is the one configured in
  // SetUp.
  ASSERT_EQ(session.gHelpContextID, 8000);
  ASSERT_EQ(session.gHelpTopicID, 8100);
  struct Case {
    const char* caption;
    suite::HelpCall::Kind kind;
    int contextId;
    int windowId;  // the window's help id afterwards
  };
  for (const Case& c : {Case{"How Do I", suite::HelpCall::kContext, 8000, 8000},
                        Case{"Help Topics", suite::HelpCall::kContext, 8000, 8100},
                        Case{"Contents", suite::HelpCall::kContents, 0, 8100}}) {
    SCOPED_TRACE(c.caption);
    // Counting from the size before each choice checks that exactly one request is made per item.
    const std::size_t before = HelpCalls().size();
    ChooseHelpItem(QString::fromLatin1(c.caption));
    ASSERT_EQ(HelpCalls().size(), before + 1);
    EXPECT_EQ(HelpCalls().back().kind, c.kind);
    EXPECT_EQ(HelpCalls().back().helpFile, HelpFile());
    EXPECT_EQ(HelpCalls().back().contextId, c.contextId);
    EXPECT_EQ(window->HelpContextID(), c.windowId);
    EXPECT_TRUE(session.gHelpShown);
  }
  // None of the three items raised a box or an error report.
  EXPECT_TRUE(Boxes().empty());
  EXPECT_TRUE(Reports().empty());
}

TEST_F(HelpTest, AnItemWithoutAHelpFileGetsThePlainBoxAndOpensNothing) {
  // Appends a Help item to the built-in items that has a group and a caption but no help file.
  suite::MenuData menus = suite::BuiltinMenuData();
  suite::MenuItem tutorial;
  tutorial.group = QStringLiteral("Help");
  tutorial.caption = QStringLiteral("Tutorial");
  menus.items.push_back(tutorial);
  // Installs the changed menu data before the window is shown.
  components.UseMenus(menus, 14);
  Show();
  // A help item opened first: the next choice without a file says no help is shown.
  ChooseHelpItem(QStringLiteral("Contents"));
  ASSERT_EQ(HelpCalls().size(), 1u);
  ASSERT_TRUE(session.gHelpShown);

  // The item the provider gives without a file, and a caption it does not know at all.
  window->Control<forms::Menu>("mnu_help", 0)->SetCaption(QStringLiteral("Nowhere"));
  for (const char* caption : {"Tutorial", "Nowhere"}) {
    SCOPED_TRACE(caption);
    const std::size_t boxes = Boxes().size();
    ChooseHelpItem(QString::fromLatin1(caption));
    ASSERT_EQ(Boxes().size(), boxes + 1);
    const suite::MessageBoxCall& box = Boxes().back();
    EXPECT_TRUE(box.plain);
    // The prompt ends with the chosen caption. The box has a buttons value of 0 and the
    // application's name as its title.
    EXPECT_EQ(box.prompt, QStringLiteral("Didn't find the helpfile name for ") + caption);
    EXPECT_EQ(box.buttons, 0);
    EXPECT_EQ(box.title, QCoreApplication::applicationName());
    // Both fallbacks clear gHelpShown, which the Contents choice above had set.
    EXPECT_FALSE(session.gHelpShown);
  }
  // Neither fallback reached the help component. Only the Contents request is recorded.
  EXPECT_EQ(HelpCalls().size(), 1u);
  EXPECT_TRUE(Reports().empty());
}

TEST_F(HelpTest, AProviderThatFailsToFindTheItemIsReportedByTheMenuChoice) {
  Open(14);
  // Installed after Open, so only a provider the factory makes later, at the Help choice, is a
  // FailingFind.
  suite::SetMenuProviderFactory([] { return std::make_unique<FailingFind>(); });
  ChooseHelpItem(QStringLiteral("How Do I"));
  ASSERT_EQ(Reports().size(), 1u);
  // Only the last space-separated word is compared, so any prefix before the procedure name is
  // ignored.
  EXPECT_EQ(Reports()[0].sourceAndProcedure.section(' ', -1), "frm_setup.mnu_Help_Click");
  // The description opens with the handler's own label line, ahead of the error text.
  EXPECT_TRUE(Reports()[0].description.startsWith("SetUpFormRs - HelpMenu\r\n")) << Reports()[0].description.toStdString();
  EXPECT_EQ(Reports()[0].number, vb::kErrObjectVariableNotSet);
  // The failed lookup stops the choice before any help request is made.
  EXPECT_TRUE(HelpCalls().empty());
}

TEST_F(HelpTest, ClosingShutsTheHelpWindowsAfterAHelpItemOpenedOne) {
  // Runs once without and once with a help item chosen. gHelpShown is reset at the end so the
  // second pass starts like the first.
  for (const bool chooseItem : {false, true}) {
    SCOPED_TRACE(chooseItem);
    Open(14);
    if (chooseItem) ChooseHelpItem(QStringLiteral("How Do I"));
    const std::size_t before = HelpCalls().size();
    // Unloading through the control-menu path must succeed. The window is then destroyed so
    // nothing of it carries into the next pass.
    EXPECT_TRUE(window->Unload(forms::vbFormControlMenu));
    window.reset();
    // Closing adds a request only when a help item was opened, and that request is the close-all
    // one.
    ASSERT_EQ(HelpCalls().size(), before + (chooseItem ? 1 : 0));
    if (chooseItem) {
      EXPECT_EQ(HelpCalls().back().kind, suite::HelpCall::kCloseAll);
    }
    session.gHelpShown = false;
  }
}

TEST_F(HelpTest, FOneOpensTheProgramDirectorysHelpFileAtTheWindowsContext) {
  // The program is started before Open, and the F1 file is then expected under
  // GetProgramDirectory() rather than the help folder.
  StartProgram(QString());
  Open(14);
  // Activating the window and processing events lets the key click reach a focused field in the
  // active window.
  window->activateWindow();
  QApplication::processEvents();
  C().txt_FarmName[0]->setFocus();
  // F1 on a text box opens the help at the window's context 8000, not at a topic.
  QTest::keyClick(C().txt_FarmName[0], Qt::Key_F1);
  ASSERT_EQ(HelpCalls().size(), 1u);
  EXPECT_EQ(HelpCalls()[0].kind, suite::HelpCall::kContext);
  EXPECT_EQ(HelpCalls()[0].contextId, 8000);
  EXPECT_EQ(HelpCalls()[0].helpFile, GetProgramDirectory() + QStringLiteral("/Korimo.chm"));
  EXPECT_TRUE(Reports().empty());
}

}  // namespace
}  // namespace settings::test
