#include "platform/forms/CommonControls.h"

#include "platform/forms/Controls.h"
#include "platform/forms/internal/RuntimeInternal.h"
#include "platform/forms/Runtime.h"
#include "platform/vb/DateTime.h"
#include "platform/vb/Regional.h"
#include "platform/vb/VbError.h"

#include <QKeyEvent>
#include <QScopedValueRollback>
#include <QSignalBlocker>
#include <QStackedWidget>
#include <QTabBar>
#include <QToolButton>

#include <algorithm>
#include <cmath>

namespace forms {

// ---------------------------------------------------------------------------------------------
IndexTab::IndexTab(QWidget* parent, const QString& name, int index)
    : ControlT<QWidget>(parent, name, index), bar_(new QTabBar(this)), body_(new QWidget(this)),
      pages_(new QStackedWidget(body_)) {
  bar_->setObjectName(QStringLiteral("tabs"));
  bar_->setExpanding(false);
  body_->setObjectName(QStringLiteral("body"));
  connect(bar_, &QTabBar::currentChanged, this, [this](int chosen) {
    if (switching_) return;
    // The bar moved on its own; it goes back until the Switch event has agreed.
    ShowTab(current_);
    RequestSwitch(chosen);
  });
  connect(bar_, &QTabBar::tabBarClicked, this, detail::Guarded("Click", [this] { emit Click(); }));
  Layout();
}

void IndexTab::SetCaption(const QString& captions) {
  captions_ = captions.isEmpty() ? QStringList() : captions.split(QLatin1Char('|'));
  const int n = NumTabs();
  {
    const QScopedValueRollback<bool> quiet(switching_, true);
    while (bar_->count() > n) bar_->removeTab(bar_->count() - 1);
    while (bar_->count() < n) bar_->addTab(QString());
    for (int i = 0; i < n; ++i) bar_->setTabText(i, captions_[i]);
  }
  while (pages_->count() < n) {
    auto* page = new QWidget(pages_);
    page->setObjectName(QStringLiteral("page%1").arg(pages_->count()));
    pages_->addWidget(page);
  }
  // A new set of tabs starts on the first one without a Switch.
  if (n == 0) {
    current_ = -1;
  } else if (current_ < 0 || current_ >= n) {
    current_ = current_ < 0 ? 0 : n - 1;
  }
  ShowTab(current_);
  Layout();
}

QString IndexTab::TabCaption(int tab) const {
  if (tab < 0 || tab >= NumTabs()) vb::Raise(vb::kErrInvalidPropertyArrayIndex);
  return captions_[tab];
}

void IndexTab::SetTabCaption(int tab, const QString& caption) {
  if (tab < 0 || tab >= NumTabs()) vb::Raise(vb::kErrInvalidPropertyArrayIndex);
  captions_[tab] = caption;
  bar_->setTabText(tab, caption);
}

void IndexTab::SetCurrTab(int tab) {
  if (tab < 0 || tab >= NumTabs()) vb::Raise(vb::kErrInvalidPropertyValue);
  RequestSwitch(tab);
}

QWidget* IndexTab::Page(int tab) const {
  if (tab < 0 || tab >= pages_->count()) vb::Raise(vb::kErrInvalidPropertyArrayIndex);
  return pages_->widget(tab);
}

void IndexTab::RequestSwitch(int newTab) {
  const int oldTab = current_;
  int target = newTab;
  int cancel = 0;
  detail::Engine::Guard("Switch", [&] { emit Switch(oldTab, target, cancel); });
  if (cancel == 0 && target >= 0 && target < NumTabs()) current_ = target;
  ShowTab(current_);
}

void IndexTab::ShowTab(int tab) {
  const QScopedValueRollback<bool> quiet(switching_, true);
  bar_->setCurrentIndex(tab);
  if (tab >= 0 && tab < pages_->count()) pages_->setCurrentIndex(tab);
}

void IndexTab::Layout() {
  const int barHeight = bar_->sizeHint().height();
  bar_->setGeometry(0, 0, width(), barHeight);
  body_->setGeometry(0, barHeight, width(), std::max(0, height() - barHeight));
  pages_->setGeometry(0, 0, body_->width(), body_->height());
  pages_->lower();
}

void IndexTab::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  Layout();
}

void IndexTab::keyPressEvent(QKeyEvent* event) {
  // Ctrl+Tab and Ctrl+Shift+Tab cycle through the tabs.
  const bool ctrl = event->modifiers().testFlag(Qt::ControlModifier);
  if (ctrl && NumTabs() > 0 && (event->key() == Qt::Key_Tab || event->key() == Qt::Key_Backtab)) {
    const bool back = event->key() == Qt::Key_Backtab || event->modifiers().testFlag(Qt::ShiftModifier);
    RequestSwitch((current_ + (back ? NumTabs() - 1 : 1)) % NumTabs());
    return;
  }
  QWidget::keyPressEvent(event);
}

// ---------------------------------------------------------------------------------------------
namespace {
// The runtime before the calendar's own parts are made: they ask the style for its arrows.
QWidget* AfterRuntime(QWidget* parent) {
  InstallRuntime();
  return parent;
}
}  // namespace

MonthCalendar::MonthCalendar(QWidget* parent, const QString& name, int index)
    : ControlT<QCalendarWidget>(AfterRuntime(parent), name, index) {
  setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
  setDateRange(QDate(100, 1, 1), QDate(9999, 12, 31));  // the dates the old values can hold
  // Weeks start on the region's first day, as every other calendar of the programs does.
  const int first = vb::Regional::Current().firstDayOfWeek;  // 1 Sunday .. 7 Saturday
  setFirstDayOfWeek(first == 1 ? Qt::Sunday : static_cast<Qt::DayOfWeek>(first - 1));
  connect(this, &QCalendarWidget::clicked, this, [this](QDate date) {
    detail::Engine::Guard("DateClick", [&] { emit DateClick(vb::FromQDate(date)); });
  });
  connect(this, &QCalendarWidget::activated, this, detail::Guarded("DblClick", [this] { emit DblClick(); }));
}

vb::Date MonthCalendar::Value() const { return vb::FromQDate(selectedDate()); }

void MonthCalendar::SetValue(vb::Date value) {
  const QDate date = vb::ToQDate(value);
  if (!date.isValid() || date < minimumDate() || date > maximumDate()) vb::Raise(vb::kErrInvalidPropertyValue);
  const QSignalBlocker block(this);
  setSelectedDate(date);
}

// ---------------------------------------------------------------------------------------------
UpDown::UpDown(QWidget* parent, const QString& name, int index)
    : ControlT<QWidget>(parent, name, index), up_(new QToolButton(this)), down_(new QToolButton(this)) {
  up_->setArrowType(Qt::UpArrow);
  down_->setArrowType(Qt::DownArrow);
  up_->setObjectName(QStringLiteral("up"));
  down_->setObjectName(QStringLiteral("down"));
  connect(up_, &QToolButton::clicked, this, [this] {
    detail::Engine::Guard("UpClick", [this] {
      Step(1);
      emit UpClick();
    });
  });
  connect(down_, &QToolButton::clicked, this, [this] {
    detail::Engine::Guard("DownClick", [this] {
      Step(-1);
      emit DownClick();
    });
  });
  resize(17, 25);
}

int UpDown::Bounded(int value) const {
  const int lo = std::min(min_, max_);
  const int hi = std::max(min_, max_);
  if (value > hi) return wrap_ ? lo : hi;
  if (value < lo) return wrap_ ? hi : lo;
  return value;
}

void UpDown::Step(int direction) {
  int current = value_;
  bool buddyShows = false;
  if (buddy_ != nullptr && syncBuddy_) {
    bool ok = false;
    const int typed = buddy_->Text().trimmed().toInt(&ok);
    if (ok) current = typed;
    buddyShows = ok;
  }
  const int next = Bounded(current + direction * increment_);
  const bool changed = next != value_ || (buddyShows && next != current) || (buddy_ != nullptr && syncBuddy_ && !buddyShows);
  value_ = next;
  if (buddy_ != nullptr && syncBuddy_) buddy_->SetText(QString::number(next));
  if (changed) emit Change();
}

void UpDown::SetValue(int value) {
  const int next = Bounded(value);
  if (next == value_) return;
  value_ = next;
  if (buddy_ != nullptr && syncBuddy_) buddy_->SetText(QString::number(next));
  emit Change();
}

void UpDown::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  const int half = height() / 2;
  up_->setGeometry(0, 0, width(), half);
  down_->setGeometry(0, half, width(), height() - half);
}

// ---------------------------------------------------------------------------------------------
namespace {
constexpr int kBarSteps = 10000;
}

ProgressBar::ProgressBar(QWidget* parent, const QString& name, int index) : ControlT<QProgressBar>(parent, name, index) {
  setRange(0, kBarSteps);
  setTextVisible(false);
  Redraw();
}

void ProgressBar::SetMin(double value) {
  if (value >= max_) vb::Raise(vb::kErrInvalidPropertyValue);
  min_ = value;
  value_ = std::max(value_, min_);
  Redraw();
}

void ProgressBar::SetMax(double value) {
  if (value <= min_) vb::Raise(vb::kErrInvalidPropertyValue);
  max_ = value;
  value_ = std::min(value_, max_);
  Redraw();
}

void ProgressBar::SetValue(double value) {
  if (value < min_ || value > max_) vb::Raise(vb::kErrInvalidPropertyValue);
  value_ = value;
  Redraw();
}

void ProgressBar::Redraw() {
  setValue(static_cast<int>(std::lround((value_ - min_) / (max_ - min_) * kBarSteps)));
}

}  // namespace forms
