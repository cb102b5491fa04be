#pragma once
// A log of the events a test's controls and forms raised, in order.
#include "platform/forms/Runtime.h"
#include "tests/support/QtPrint.h"

#include <QApplication>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <functional>
#include <ostream>

namespace forms::test {

struct Recorder {
  QStringList events;
  void operator()(const QString& e) { events << e; }
  QString Joined() const { return events.join(QLatin1Char(',')); }
  void Clear() { events.clear(); }
};

// Counts the quit requests while it lives instead of ending the test program.
class QuitCounter {
 public:
  QuitCounter() { previous_ = SetQuitAction([this] { ++count; }); }
  ~QuitCounter() { SetQuitAction(previous_); }
  int count = 0;

 private:
  std::function<void()> previous_;
};

// Shows a window and makes it the active one (the offscreen platform activates on request only).
inline void ShowActive(QWidget* window) {
  window->show();
  QApplication::setActiveWindow(window);
}

}  // namespace forms::test
