// The suite menus, help and hand-off on the real main window over the demo data set: F1 opening
// the wage book's help page in the help window, the modules menu popping up under its title
// button, and a host starting the wage book under its module name and closing it.
#include "WageWindowFixture.h"

#include "wagebook/windows/PHWage.h"

#include "CommonCode/Messages.h"
#include "CommonCode/krFunctions.h"
#include "platform/forms/Geometry.h"
#include "platform/forms/Menu.h"
#include "platform/suite/Help.h"

#include <QDir>
#include <QFileInfo>
#include <QMenu>
#include <QTimer>

namespace wagebook {
namespace {

using test::WageWindowTest;

class WageMenusTest : public WageWindowTest {
 protected:
  void SetUp() override {
    WageWindowTest::SetUp();
    // The program's folder, where the build puts the help files beside the wage book.
    WriteSetting(QStringLiteral("KORIMO"), QStringLiteral("ProgramDirectory"), QStringLiteral(KORIMO_PROGRAM_DIR));
  }

  // The key, sent where the keyboard's input goes.
  void Press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QWidget* target = QApplication::focusWidget() ? QApplication::focusWidget() : static_cast<QWidget*>(window);
    QTest::keyClick(target, key, modifiers);
  }
};

TEST_F(WageMenusTest, FOneInTheWageWindowShowsTheWageBooksHelpPage) {
  StartProgram(QString());
  suite::SetHelpViewerFactory({});  // the program's own help window (the fixture's double is put back after)
  Start();
  ASSERT_EQ(window->HelpContextID(), 7000);
  const QString helpFile = GetHelpFolder() + "/Korimo.chm";
  EXPECT_EQ(session.MenuHelpFile, helpFile);
  EXPECT_EQ(forms::AppHelpFile(), helpFile);
  const QString page = QFileInfo(QStringLiteral(KORIMO_PROGRAM_DIR "/Help/Korimo/wages.html")).canonicalFilePath();
  ASSERT_FALSE(page.isEmpty()) << "the build copies the help files beside the wage book";

  Press(Qt::Key_F1);
  EXPECT_EQ(suite::ShownHelpPage(), page);

  // "How Do I" opens the same page; after "Help Topics" (the contents) F1 opens the window's topic.
  suite::CreateHelpViewer()->CloseAll();
  EXPECT_EQ(suite::ShownHelpPage(), "");
  window->Control<forms::Menu>("mnu_help", 0)->Click();
  EXPECT_EQ(window->Control<forms::Menu>("mnu_help", 0)->Caption(), "How Do I");
  EXPECT_EQ(suite::ShownHelpPage(), page);
  window->Control<forms::Menu>("mnu_help", 1)->Click();
  EXPECT_TRUE(suite::ShownHelpPage().endsWith("/Help/Korimo/index.html"));
  EXPECT_EQ(window->HelpContextID(), 7001);
  Press(Qt::Key_F1);
  EXPECT_EQ(suite::ShownHelpPage(), page);
  suite::CreateHelpViewer()->CloseAll();
}

TEST_F(WageMenusTest, CtrlMPopsTheModulesMenuUnderItsTitleButton) {
  Start();
  struct Popup {
    bool shown = false;
    QRect at;
    QStringList captions;
  } popup;
  QTimer::singleShot(50, [&popup] {
    if (auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())) {
      popup.shown = true;
      popup.at = menu->geometry();
      for (QAction* a : menu->actions())
        if (a->isVisible()) popup.captions << a->text();
      menu->close();
    }
  });
  Press(Qt::Key_M, Qt::ControlModifier);
  QTest::qWait(100);
  ASSERT_TRUE(popup.shown);
  EXPECT_EQ(popup.captions, (QStringList{"Cashbook", "Wages", "Address Book", "Settings", "Close Korimo"}));
  // Its corner just inside the button's left edge, just below the button.
  const QWidget* button = c->els_TitleButton[0];
  const QRect buttonAt(button->mapToGlobal(QPoint(0, 0)), button->size());
  EXPECT_GE(popup.at.left(), buttonAt.left());
  EXPECT_LE(popup.at.left(), buttonAt.left() + 4);
  EXPECT_GE(popup.at.top(), buttonAt.bottom() - 4);
  EXPECT_LE(popup.at.top(), buttonAt.bottom() + 4);
}

TEST_F(WageMenusTest, AHostStartsTheWageBookUnderItsModuleNameAndFinishClosesEveryWindow) {
  wgConnector connector(session);
  connector.RoveVudo()->ReadySetGo("FARM");
  ASSERT_FALSE(session.MainWindow.isNull());
  auto* wage = dynamic_cast<frmWage*>(session.MainWindow.data());
  ASSERT_NE(wage, nullptr);
  EXPECT_TRUE(wage->isVisible());
  EXPECT_EQ(wage->Caption(), "Rovevudo");
  EXPECT_EQ(session.CurrentModuleName, "FARM");
  EXPECT_EQ(session.CommandText, "FARM");
  EXPECT_EQ(wage->Controls().cboEmployee->Text(), "Ngata, Aroha");
  EXPECT_EQ(connector.RoveVudo()->CheckEmployees(), "");

  // Another window of the program open beside it.
  auto* other = new forms::Form(nullptr, QStringLiteral("frmOther"));
  other->SetDeleteOnUnload(true);
  other->Show();
  ASSERT_EQ(forms::Forms().size(), 2);

  connector.RoveVudo()->Finish();
  EXPECT_TRUE(forms::Forms().isEmpty());
  EXPECT_TRUE(session.MainWindow.isNull());
  EXPECT_TRUE(session.WageDB.IsNothing());
  EXPECT_FALSE(wage->isVisible());
  EXPECT_EQ(krlink::FindWindow(QStringLiteral("Rovevudo")), 0u);
}

}  // namespace
}  // namespace wagebook
