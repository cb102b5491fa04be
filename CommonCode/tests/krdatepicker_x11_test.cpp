// The date picker's pop-ups on a real X server: separate windows placed in screen coordinates
// that never take the activation from the host window. The test starts its own Xvfb before
// the application object exists (a free display chosen by the server itself), so it runs the
// same on a desktop and on a build machine without a display.
//
// With KRDATEPICKER_SCREENSHOT=<file.png> set, one test also saves the screen with the
// calendar dropped down and its OK button holding the focus.
#include <QDateTime>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QPixmap>
#include <QScreen>
#include <QTimer>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string>

#include <poll.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include "CommonCode/tests/krdatepicker_support.h"

using krdatepicker_test::Host;
using krdatepicker_test::Ymd;

namespace {

// An Xvfb server for the life of the test program.
class XServer {
 public:
  XServer() {
    int fds[2];
    if (pipe(fds) != 0) return;
    pid_ = fork();
    if (pid_ == 0) {
      close(fds[0]);
      const std::string fd = std::to_string(fds[1]);
      execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1024x768x24", "-nolisten", "tcp",
             static_cast<char*>(nullptr));
      _exit(127);
    }
    close(fds[1]);
    if (pid_ < 0) {
      close(fds[0]);
      return;
    }
    // The server writes its display number once it accepts connections.
    std::string number;
    pollfd p{fds[0], POLLIN, 0};
    char c = 0;
    while (poll(&p, 1, 10000) > 0 && read(fds[0], &c, 1) == 1 && c != '\n') number += c;
    close(fds[0]);
    if (number.empty()) return;
    setenv("DISPLAY", (":" + number).c_str(), 1);
    setenv("QT_QPA_PLATFORM", "xcb", 1);
    ready_ = true;
  }
  ~XServer() {
    if (pid_ > 0) {
      kill(pid_, SIGTERM);
      waitpid(pid_, nullptr, 0);
    }
  }
  bool Ready() const { return ready_; }

 private:
  pid_t pid_ = -1;
  bool ready_ = false;
};

XServer& Server() {
  static XServer server;
  return server;
}
// Started before main creates the application object.
const bool kServerStarted = Server().Ready();

class KRDatePickerX11 : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(kServerStarted) << "Xvfb could not be started";
    ASSERT_EQ(QGuiApplication::platformName(), QStringLiteral("xcb"));
    ASSERT_TRUE(host.Show());
  }
  void Open(vb::Date d) {
    host.picker->SetDateSelected(d);
    host.picker->DropDown();
    ASSERT_TRUE(host.picker->DroppedDown());
    ASSERT_TRUE(QTest::qWaitForWindowExposed(host.Canvas()));
  }
  void Settle() {
    QApplication::processEvents();
    QTest::qWait(50);
  }

  Host host;
};

TEST_F(KRDatePickerX11, CalendarOpensAsItsOwnWindowUnderTheControlAndLeavesTheHostActive) {
  Open(Ymd(2009, 3, 31));
  Settle();
  QWidget* canvas = host.Canvas();
  EXPECT_TRUE(canvas->isWindow());
  EXPECT_EQ(canvas->geometry(), QRect(host.picker->mapToGlobal(QPoint(0, 19)), QSize(183, 173)));
  EXPECT_TRUE(host.window->isActiveWindow());
  EXPECT_TRUE(host.Drop()->hasFocus());
  // It reaches beyond the host window's bottom edge.
  host.window->setGeometry(100, 100, 320, 80);
  Settle();
  host.picker->DropDown();
  Settle();
  EXPECT_GT(canvas->geometry().bottom(), host.window->geometry().bottom());
  EXPECT_TRUE(host.window->isActiveWindow());
}

TEST_F(KRDatePickerX11, ClickOnTheHostResizeAndEscapeClose) {
  QWindow* native = host.window->windowHandle();
  Open(Ymd(2009, 3, 31));
  QTest::mouseClick(native, Qt::LeftButton, {}, QPoint(250, 150));
  Settle();
  EXPECT_FALSE(host.picker->DroppedDown());
  EXPECT_FALSE(host.Canvas()->isVisible());

  Open(Ymd(2009, 3, 31));
  host.window->resize(host.window->width() + 40, host.window->height() + 30);
  Settle();
  EXPECT_FALSE(host.picker->DroppedDown());

  Open(Ymd(2009, 3, 31));
  QTest::keyClick(host.Drop(), Qt::Key_PageDown);
  QTest::keyClick(host.Drop(), Qt::Key_Escape);
  Settle();
  EXPECT_FALSE(host.picker->DroppedDown());
  EXPECT_FALSE(host.Canvas()->isVisible());
  EXPECT_TRUE(host.Text()->hasFocus());
  EXPECT_EQ(host.picker->DateSelected(), Ymd(2009, 3, 31));
  EXPECT_TRUE(host.window->isVisible()) << "Esc closed the calendar, not the window";
}

TEST_F(KRDatePickerX11, MovingTheHostTakesTheCalendarAlong) {
  Open(Ymd(2009, 3, 31));
  const QPoint before = host.Canvas()->pos();
  host.window->move(host.window->pos() + QPoint(60, 40));
  EXPECT_TRUE(QTest::qWaitFor([&] { return host.Canvas()->pos() == before + QPoint(60, 40); }, 2000));
  EXPECT_TRUE(host.picker->DroppedDown());
  EXPECT_EQ(host.Canvas()->pos(), host.picker->mapToGlobal(QPoint(0, 19)));
}

TEST_F(KRDatePickerX11, MonthListCentresOnTheTitleAndScrollsWhileHeldAbove) {
  Open(Ymd(2009, 3, 31));
  QLabel* title = host.Title();
  QTest::mousePress(title, Qt::LeftButton, {}, QPoint(5, 8));
  ASSERT_TRUE(host.picker->MonthListShown());
  ASSERT_TRUE(QTest::qWaitForWindowExposed(host.List()));
  QStringList rows;
  for (int k = 0; k < 7; ++k) rows << host.MonthRow(k)->text();
  EXPECT_EQ(rows, (QStringList{"December 2008", "January 2009", "February 2009", "March 2009", "April 2009",
                               "May 2009", "June 2009"}));
  // The centre row, the shown month, lies over the title.
  const QRect centre(host.MonthRow(3)->mapToGlobal(QPoint(0, 0)), host.MonthRow(3)->size());
  const QRect titleOnScreen(title->mapToGlobal(QPoint(0, 0)), title->size());
  EXPECT_EQ(centre.left(), titleOnScreen.left());
  EXPECT_LE(std::abs(centre.center().y() - titleOnScreen.center().y()), 2);
  EXPECT_TRUE(host.window->isActiveWindow());

  // Hold the pointer above the list: one month back every 400 ms.
  const QPoint above = host.List()->geometry().topLeft() + QPoint(50, -15);
  QElapsedTimer clock;
  clock.start();
  QTest::mouseMove(title, title->mapFromGlobal(above));
  const bool moved = QTest::qWaitFor([&] { return host.MonthRow(3)->text() == QStringLiteral("October 2008"); }, 4000);
  const qint64 elapsed = clock.elapsed();
  EXPECT_TRUE(moved);
  EXPECT_GE(elapsed, 1800);
  QTest::mouseMove(title, title->mapFromGlobal(host.List()->geometry().topLeft() + QPoint(50, 16 * 3 + 8)));
  QTest::mouseRelease(title, Qt::LeftButton, {}, title->mapFromGlobal(host.List()->geometry().topLeft() + QPoint(50, 56)));
  EXPECT_FALSE(host.picker->MonthListShown());
  EXPECT_EQ(title->text(), QStringLiteral("October 2008"));
}

// Keys typed into the host window reach the calendar button that holds the focus, while the host
// window stays the active one and the calendar never takes the keyboard.
TEST_F(KRDatePickerX11, KeysTypedIntoTheHostReachTheFocusedCalendarButton) {
  Open(Ymd(2009, 3, 31));
  QWindow* native = host.window->windowHandle();
  auto* today = host.Part<KRDatePickerButton>(QStringLiteral("picToday"));
  auto* ok = host.Part<KRDatePickerButton>(QStringLiteral("picOK"));
  QTest::keyClick(native, Qt::Key_Right);
  QTest::keyClick(native, Qt::Key_Tab);
  EXPECT_TRUE(today->Focused());
  QTest::keyClick(native, Qt::Key_Down);
  Settle();
  EXPECT_FALSE(today->Focused());
  EXPECT_TRUE(ok->Focused());
  EXPECT_TRUE(host.window->isActiveWindow());
  EXPECT_FALSE(host.Canvas()->isActiveWindow());
  QTest::keyClick(native, Qt::Key_Return);
  EXPECT_FALSE(host.picker->DroppedDown());
  EXPECT_EQ(host.picker->DateSelected(), Ymd(2009, 4, 1));
  EXPECT_TRUE(host.Text()->hasFocus());
}

TEST_F(KRDatePickerX11, WatchingEndsWithTheControl) {
  EXPECT_EQ(host.HookCount(), 2);
  Open(Ymd(2009, 3, 31));
  delete host.picker;
  host.picker = nullptr;
  EXPECT_EQ(host.HookCount(), 0);
  host.window->resize(300, 200);
  host.window->move(130, 120);
  QTest::mouseClick(host.window->windowHandle(), Qt::LeftButton, {}, QPoint(100, 100));
  Settle();
  EXPECT_TRUE(host.window->isVisible());
}

TEST_F(KRDatePickerX11, Screenshot) {
  const QByteArray file = qgetenv("KRDATEPICKER_SCREENSHOT");
  if (file.isEmpty()) GTEST_SKIP() << "set KRDATEPICKER_SCREENSHOT=<file.png> to save the screen";
  host.picker->SetFirstDayOfWeek(2);
  Open(Ymd(2009, 3, 17));
  QTest::keyClick(host.Drop(), Qt::Key_Right);
  // The OK button holds the focus: its focus rectangle shows.
  QTest::keyClick(host.Drop(), Qt::Key_Tab);
  QTest::keyClick(host.Drop(), Qt::Key_Tab);
  QTest::qWait(300);
  const QPixmap screen = QGuiApplication::primaryScreen()->grabWindow(0, 80, 80, 360, 280);
  ASSERT_TRUE(screen.save(QString::fromLocal8Bit(file)));
}

}  // namespace
