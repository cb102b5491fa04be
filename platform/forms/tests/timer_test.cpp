// The timer: ticks while enabled with an interval, and never runs its event inside itself.
#include "platform/forms/Runtime.h"
#include "platform/forms/Timer.h"
#include "platform/vb/VbError.h"

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QCursor>
#include <QGuiApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTest>

#include <gtest/gtest.h>

namespace forms {
namespace {

// Lets events run for a while, as a handler that waits on other work does.
void PumpFor(int milliseconds) {
  QElapsedTimer clock;
  clock.start();
  while (clock.elapsed() < milliseconds) {
    DoEvents();
    QTest::qSleep(1);
  }
}

TEST(TimerTest, HandlerThatPumpsEventsIsNotReentered) {
  QObject host;
  TimerControl timer(&host, "Timer1");
  int depth = 0;
  int deepest = 0;
  int ticks = 0;
  QObject::connect(&timer, &TimerControl::Timer, [&] {
    ++ticks;
    ++depth;
    deepest = std::max(deepest, depth);
    // The interval is set again while the handler runs (as an Activate handler does when a
    // dialog closes), then several intervals pass with events running.
    timer.SetInterval(5);
    PumpFor(40);
    --depth;
  });
  timer.SetInterval(5);
  // Waits on the ticks, not on the clock: a loaded machine may not run the timer for a while.
  EXPECT_TRUE(QTest::qWaitFor([&] { return ticks >= 2; }, 10000));
  timer.SetEnabled(false);
  EXPECT_GE(ticks, 2);
  EXPECT_EQ(deepest, 1);
}

TEST(TimerTest, SingleShotUseRunsOnce) {
  QObject host;
  TimerControl timer(&host, "Timer1");
  TimerControl next(&host, "Timer2");
  int ticks = 0;
  bool runningInside = false;
  QObject::connect(&timer, &TimerControl::Timer, [&] {
    ++ticks;
    runningInside = timer.Running();
    timer.SetEnabled(false);  // the handler stops its timer first, then works with events running
    PumpFor(30);
    next.SetInterval(1000);
  });
  timer.SetInterval(2);
  // The handler has run to its end; then a while more, in which a second tick would show.
  EXPECT_TRUE(QTest::qWaitFor([&] { return next.Interval() == 1000; }, 10000));
  QTest::qWait(80);
  EXPECT_EQ(ticks, 1);
  EXPECT_TRUE(runningInside);
  EXPECT_FALSE(timer.Running());
  EXPECT_EQ(next.Interval(), 1000);
}

TEST(TimerTest, IntervalAndEnabledBothNeeded) {
  QObject host;
  TimerControl timer(&host, "tmr");
  int ticks = 0;
  QObject::connect(&timer, &TimerControl::Timer, [&] { ++ticks; });
  EXPECT_TRUE(timer.Enabled());
  EXPECT_EQ(timer.Interval(), 0);
  QTest::qWait(20);
  EXPECT_EQ(ticks, 0);  // interval 0: not ticking
  timer.SetEnabled(false);
  timer.SetInterval(2);
  QTest::qWait(20);
  EXPECT_EQ(ticks, 0);  // disabled
  timer.SetEnabled(true);
  EXPECT_TRUE(QTest::qWaitFor([&] { return ticks > 0; }, 10000));
  timer.SetInterval(0);
  const int stopped = ticks;
  QTest::qWait(20);
  EXPECT_EQ(ticks, stopped);
  EXPECT_THROW(timer.SetInterval(-1), vb::VbError);
}

TEST(MousePointerTest, SetAndRestore) {
  EXPECT_EQ(Screen::MousePointer(), vbDefault);
  {
    MousePointer busy;
    EXPECT_EQ(Screen::MousePointer(), vbHourglass);
    ASSERT_NE(QGuiApplication::overrideCursor(), nullptr);
    EXPECT_EQ(QGuiApplication::overrideCursor()->shape(), Qt::WaitCursor);
    {
      MousePointer arrow(vbArrow);
      EXPECT_EQ(QGuiApplication::overrideCursor()->shape(), Qt::ArrowCursor);
    }
    EXPECT_EQ(QGuiApplication::overrideCursor()->shape(), Qt::WaitCursor);
  }
  EXPECT_EQ(Screen::MousePointer(), vbDefault);
  EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
  // Explicit set and reset, as the handlers do.
  Screen::SetMousePointer(vbHourglass);
  Screen::SetMousePointer(vbHourglass);
  Screen::SetMousePointer(vbDefault);
  EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}

// Whether a `NAME=value` list (the process's start-up environment, or `env`'s output) names
// QT_NO_GLIB.
bool NamesNoGlib(const QList<QByteArray>& entries) {
  for (const QByteArray& entry : entries)
    if (entry.startsWith("QT_NO_GLIB=")) return true;
  return false;
}

// The test programs start as the programs do: on Qt's own event loop, which a burst of posted
// events (a window's widgets each post one) wakes once, where GLib's is written to for each. The
// choice stays this process's: a program it starts gets QT_NO_GLIB only if this one was started
// with it.
TEST(EventLoopTest, TheApplicationRunsOnQtsOwnLoopAndTheProgramsItStartsChooseTheirOwn) {
  ASSERT_NE(QCoreApplication::eventDispatcher(), nullptr);
  EXPECT_FALSE(QCoreApplication::eventDispatcher()->inherits("QEventDispatcherGlib"));

  QFile atStart(QStringLiteral("/proc/self/environ"));
  ASSERT_TRUE(atStart.open(QIODevice::ReadOnly));
  const bool userChose = NamesNoGlib(atStart.readAll().split('\0'));

  QProcess child;
  child.start(QStringLiteral("/usr/bin/env"), {});
  ASSERT_TRUE(child.waitForFinished(10000));
  EXPECT_EQ(NamesNoGlib(child.readAllStandardOutput().split('\n')), userChose);
}

TEST(EventLoopTest, AChoiceOfLoopTheUserMadeIsKept) {
  const QByteArray before = qgetenv("QT_NO_GLIB");
  const bool wasSet = qEnvironmentVariableIsSet("QT_NO_GLIB");
  for (const QByteArray& chosen : {QByteArray(""), QByteArray("0"), QByteArray("1")}) {
    qputenv("QT_NO_GLIB", chosen);
    UseQtEventLoop();
    EXPECT_EQ(qgetenv("QT_NO_GLIB"), chosen);
  }
  if (wasSet) {
    qputenv("QT_NO_GLIB", before);
  } else {
    qunsetenv("QT_NO_GLIB");
  }
}

}  // namespace
}  // namespace forms
