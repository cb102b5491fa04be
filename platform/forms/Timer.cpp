#include "platform/forms/Timer.h"

#include "platform/forms/Control.h"
#include "platform/forms/Runtime.h"
#include "platform/vb/VbError.h"

#include <QScopedValueRollback>
#include <QtDebug>

namespace forms {

TimerControl::TimerControl(QObject* parent, const QString& name, int index) : QObject(parent) {
  NameControl(this, name, index);
  connect(&timer_, &QTimer::timeout, this, &TimerControl::Tick);
}

void TimerControl::SetInterval(int milliseconds) {
  if (milliseconds < 0) vb::Raise(vb::kErrInvalidPropertyValue);
  interval_ = milliseconds;
  Restart();
}

void TimerControl::SetEnabled(bool value) {
  if (value == enabled_) return;
  enabled_ = value;
  Restart();
}

void TimerControl::Restart() {
  if (enabled_ && interval_ > 0) {
    timer_.start(interval_);
  } else {
    timer_.stop();
  }
}

void TimerControl::Tick() {
  if (inHandler_ || !enabled_ || interval_ <= 0) return;
  const QScopedValueRollback<bool> running(inHandler_, true);
  try {
    emit Timer();
  } catch (...) {
    // An event handler reports its own errors; one that escapes must not unwind through Qt.
    HandleEscapedError("Timer");
  }
}

}  // namespace forms
