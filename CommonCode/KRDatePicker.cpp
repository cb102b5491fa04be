#include "CommonCode/KRDatePicker.h"

#include "platform/forms/Runtime.h"

#include <QApplication>
#include <QEvent>
#include <QFocusEvent>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QSet>
#include <QStyle>
#include <QTimer>
#include <QWindow>

#include <cmath>

#include "CommonCode/KRDatePickerButton.h"
#include "CommonCode/KRDatePickerDates.h"
#include "CommonCode/KRDatePickerPropertyBag.h"
#include "CommonCode/krWindowHelpers.h"

namespace D = KRDatePickerDates;
namespace L = KRDatePickerLayout;
namespace C = KRDatePickerCalendar;

namespace {

const QString kDefaultDescriptionFormat = QStringLiteral("d mmm yyyy");
const QString kMonthTitleFormat = QStringLiteral("mmmm yyyy");
const QColor kHighlightedDay(251, 230, 148);
const QColor kSelectionFrame(187, 85, 3);
const QColor kWhite(255, 255, 255);
const QColor kBlack(0, 0, 0);

// The pop-ups reach beyond the host window but must never take the activation from it: the
// host's text area or drop-down button keeps the keyboard while the calendar is open.
constexpr Qt::WindowFlags kPopupFlags = Qt::Tool | Qt::FramelessWindowHint | Qt::WindowDoesNotAcceptFocus |
                                        Qt::X11BypassWindowManagerHint | Qt::NoDropShadowWindowHint;

QLabel* MakeLabel(QWidget* parent, const QString& name) {
  auto* label = new QLabel(parent);
  label->setObjectName(name);
  label->setAlignment(Qt::AlignCenter);
  label->setAutoFillBackground(true);
  return label;
}

void SetColours(QWidget* w, const QColor& back, const QColor& text = QColor()) {
  QPalette p = w->palette();
  p.setColor(QPalette::Window, back);
  if (text.isValid()) p.setColor(QPalette::WindowText, text);
  w->setPalette(p);
  w->setAutoFillBackground(true);
}

QWidget* MakePopup(QWidget* owner, const QString& name) {
  auto* popup = new QWidget(owner, kPopupFlags);
  popup->setObjectName(name);
  popup->setAttribute(Qt::WA_ShowWithoutActivating);
  popup->setFocusPolicy(Qt::NoFocus);
  return popup;
}

// 11 × 13 pixels: a solid black triangle 5 wide and 9 high on a transparent ground.
QPixmap ArrowPicture(bool pointsLeft) {
  QPixmap pixmap(11, 13);
  pixmap.fill(Qt::transparent);
  QPainter p(&pixmap);
  p.setPen(kBlack);
  for (int col = 0; col < 5; ++col) {
    const int x = pointsLeft ? 3 + col : 7 - col;
    p.drawLine(x, 2 + 4 - col, x, 2 + 4 + col);
  }
  return pixmap;
}

bool IsLeftOrRight(const QMouseEvent* e) {
  return e->button() == Qt::LeftButton || e->button() == Qt::RightButton;
}

}  // namespace

// Watches one window of the host for the events the control registered and passes them on;
// it never takes an event from the window. It lives as a child of the window it watches.
class KRDatePickerHook : public QObject {
 public:
  KRDatePickerHook(QObject* window, KRDatePicker* owner) : QObject(window), owner_(owner) {
    setObjectName(QStringLiteral("KRDatePickerHook"));
    window->installEventFilter(this);
  }
  ~KRDatePickerHook() override {
    if (parent()) parent()->removeEventFilter(this);
  }
  void HookMessage(QEvent::Type type) { types_.insert(type); }

  bool eventFilter(QObject* window, QEvent* event) override {
    if (owner_ && types_.contains(event->type())) owner_->zSubclass_Proc(window, event);
    return false;
  }

 private:
  QPointer<KRDatePicker> owner_;
  QSet<QEvent::Type> types_;
};

KRDatePicker::KRDatePicker(QWidget* parent) : QWidget(parent) {
  setFixedHeight(kHeight);
  BuildParts();
  InitProperties();
  LayoutPopup();
  SizeMonthList();
  ArrangeDropButton();
}

KRDatePicker::~KRDatePicker() {
  CloseDropDown();
  StopAllSubclasses();
  // The parts go after this object; their last focus events must not reach it.
  for (QObject* part : findChildren<QObject*>()) part->removeEventFilter(this);
}

// ---- parts -------------------------------------------------------------------------------

void KRDatePicker::BuildParts() {
  Text1 = new QLineEdit(this);
  Text1->setObjectName(QStringLiteral("Text1"));
  Text1->setFrame(false);
  Text1->installEventFilter(this);
  setFocusProxy(Text1);

  picDrop = new KRDatePickerButton(KRDatePickerButton::Kind::DropDown, QString(), this);
  picDrop->setObjectName(QStringLiteral("picDrop"));
  // Tabbing passes over the button to the next control; a click or the keys give it the focus.
  picDrop->setFocusPolicy(Qt::ClickFocus);
  picDrop->installEventFilter(this);
  connect(picDrop, &KRDatePickerButton::Clicked, this, [this] { picDrop_Click(); });

  TimerMonthTicker = new QTimer(this);
  TimerMonthTicker->setObjectName(QStringLiteral("TimerMonthTicker"));
  TimerMonthTicker->setInterval(400);
  connect(TimerMonthTicker, &QTimer::timeout, this, [this] { TimerMonthTicker_Timer(); });

  BuildCalendar();
  BuildMonthList();
}

void KRDatePicker::BuildCalendar() {
  picCanvas = MakePopup(this, QStringLiteral("picCanvas"));
  picCanvas->installEventFilter(this);

  picMonthHeaderBackground = new QWidget(picCanvas);
  picMonthHeaderBackground->setObjectName(QStringLiteral("picMonthHeaderBackground"));
  picMonthHeaderBackground->setGeometry(L::ToPixels(L::kMonthHeader));
  picMonthHeaderBackground->setMouseTracking(true);
  picMonthHeaderBackground->installEventFilter(this);

  imgLeft = MakeLabel(picMonthHeaderBackground, QStringLiteral("imgLeft"));
  imgLeft->setAutoFillBackground(false);
  imgLeft->setPixmap(ArrowPicture(true));
  imgLeft->setGeometry(L::ToPixels(L::kLeftArrow));
  imgRight = MakeLabel(picMonthHeaderBackground, QStringLiteral("imgRight"));
  imgRight->setAutoFillBackground(false);
  imgRight->setPixmap(ArrowPicture(false));
  imgRight->setGeometry(L::ToPixels(L::kRightArrow));
  lblDateTitle = MakeLabel(picMonthHeaderBackground, QStringLiteral("lblDateTitle"));

  picDaysHeaderBackground = new QWidget(picCanvas);
  picDaysHeaderBackground->setObjectName(QStringLiteral("picDaysHeaderBackground"));
  picDaysHeaderBackground->setGeometry(L::ToPixels(L::kDayNameBand));
  for (int i = 0; i < 7; ++i) {
    lblDOW[i] = MakeLabel(picDaysHeaderBackground, QStringLiteral("lblDOW(%1)").arg(i));
  }
  for (int i = 0; i < C::kCells; ++i) {
    lblDay[i] = MakeLabel(picCanvas, QStringLiteral("lblDay(%1)").arg(i));
  }

  ShapeSelection = new QWidget(picCanvas);
  ShapeSelection->setObjectName(QStringLiteral("ShapeSelection"));
  ShapeSelection->setAttribute(Qt::WA_TransparentForMouseEvents);
  ShapeSelection->installEventFilter(this);

  lblDateDescription = MakeLabel(picCanvas, QStringLiteral("lblDateDescription"));
  lblDateDescription->setGeometry(L::ToPixels(L::kDescription));
  lblDateDescription->setToolTip(
      QStringLiteral("The currently highlighted date. Press OK to select this date."));

  picToday = new KRDatePickerButton(KRDatePickerButton::Kind::Push, QStringLiteral("Today"), picCanvas);
  picToday->setObjectName(QStringLiteral("picToday"));
  picToday->setToolTip(QStringLiteral("Show today"));
  picToday->setGeometry(L::ToPixels(L::TodayButton()));
  connect(picToday, &KRDatePickerButton::Clicked, this, [this] { TodayAction(); });
  picOK = new KRDatePickerButton(KRDatePickerButton::Kind::Push, QStringLiteral("OK"), picCanvas);
  picOK->setObjectName(QStringLiteral("picOK"));
  picOK->setToolTip(QStringLiteral("Confirm your selection"));
  picOK->setGeometry(L::ToPixels(L::OkButton()));
  connect(picOK, &KRDatePickerButton::Clicked, this, [this] { OkAction(); });

  // The calendar's window never takes the keyboard from the host window, so none of its parts
  // takes Qt's focus: the OK and Today buttons take the control's own (SetButtonFocus).
  for (QWidget* w : picCanvas->findChildren<QWidget*>()) {
    w->setFocusPolicy(Qt::NoFocus);
    w->installEventFilter(this);
  }
}

void KRDatePicker::BuildMonthList() {
  picListBox = MakePopup(this, QStringLiteral("picListBox"));
  picListBox->installEventFilter(this);
  for (int k = 0; k < L::kMonthListRows; ++k) {
    lblSelDate[k] = MakeLabel(picListBox, QStringLiteral("lblSelDate(%1)").arg(k));
  }
}

// ---- settings ----------------------------------------------------------------------------

void KRDatePicker::SetDateSelected(vb::Date value) {
  if (value == dateSelected_) return;
  // A date the runtime cannot hold is refused; the control keeps its date.
  if (!D::InRange(value)) return;
  if (value.days == 0) value = D::Today();
  if (!D::SameDay(value, dateSelected_)) {
    const vb::Date previous = dateSelected_;
    emit DateChanged(previous, value);
    dateSelected_ = value;
  }
  SetPendingDate(value);
  SetViewDate(value);
  RefreshCalendar();
  Text1->setText(FormattedDate());
}

int KRDatePicker::SetFirstDayOfWeek(int n) {
  if (n == firstDayOfWeek_) return n;
  if (n < 1 || n > 7) {
    n %= 7;
    // The weekday functions take only 0..7: a negative remainder counts back from Saturday.
    if (n < 0) n += 7;
  }
  firstDayOfWeek_ = n;
  LayoutPopup();
  int month = 0;
  int year = 0;
  FillDays(month, year);
  HighlightDays();
  return n;
}

void KRDatePicker::SetShortDayNames(bool value) {
  if (value == shortDayNames_) return;
  shortDayNames_ = value;
  ShowDayNames();
}

QString KRDatePicker::DescriptionFormat() const {
  if (descriptionFormat_.isEmpty()) descriptionFormat_ = kDefaultDescriptionFormat;
  return descriptionFormat_;
}

void KRDatePicker::SetDescriptionFormat(const QString& pattern) {
  if (pattern == descriptionFormat_) return;
  descriptionFormat_ = pattern;
  ShowDescription();
  Text1->setText(FormattedDate());
}

void KRDatePicker::SetUseHandCursor(bool value) {
  if (value == useHandCursor_) return;
  useHandCursor_ = value;
  for (QWidget* w : {static_cast<QWidget*>(imgLeft), static_cast<QWidget*>(imgRight),
                     static_cast<QWidget*>(lblDateTitle), static_cast<QWidget*>(lblDateDescription),
                     static_cast<QWidget*>(picOK), static_cast<QWidget*>(picToday)}) {
    SetHandCursor(w, true);
  }
  for (int i = 0; i < C::kCells; ++i) SetHandCursor(lblDay[i], cells_[i].hasDate);
  SetHandCursor(picMonthHeaderBackground, false);
}

void KRDatePicker::SetShowNonMonthDays(bool value) {
  if (value == showNonMonthDays_) return;
  showNonMonthDays_ = value;
  int month = 0;
  int year = 0;
  FillDays(month, year);
  HighlightDays();
}

void KRDatePicker::SetEnabled(bool value) {
  if (value == enabled_) return;
  enabled_ = value;
  if (value) {
    picDrop->SetInteractive(true);
    frameColour_ = schemeColour_;
  } else {
    picDrop->SetInteractive(false);
    CloseDropDown();
    frameColour_ = palette().color(QPalette::Button);
  }
  Text1->setEnabled(value);
  update();
}

void KRDatePicker::SetFont(const QFont& f) {
  setFont(f);
  picCanvas->setFont(f);
  picListBox->setFont(f);
  QFont title = f;
  title.setBold(true);
  lblDateTitle->setFont(title);
  ShowMonthTitle();
  ShowDayNames();
}

QString KRDatePicker::FormattedDate() const { return D::Format(dateSelected_, DescriptionFormat()); }

void KRDatePicker::CommitText() {
  // Untouched text stands for the selected date as it is: read back through a pattern such as
  // "mmmm yyyy" or "dd/mm/yy" it would give another day, and merely passing through the
  // control must not change the date.
  if (Text1->text() != FormattedDate()) {
    if (const auto typed = D::ReadDate(Text1->text())) SetDateSelected(*typed);
    else SetDateSelected(pendingDate_);
  }
  Text1->setText(FormattedDate());
}

namespace {
QFont HostFont(const QWidget* control) {
  return control->parentWidget() ? control->parentWidget()->font() : QApplication::font();
}
}  // namespace

void KRDatePicker::InitProperties() {
  Text1->setText(objectName());
  descriptionFormat_ = kDefaultDescriptionFormat;
  showNonMonthDays_ = true;
  SetFirstDayOfWeek(1);
  SetDateSelected(D::Today());
  SetEnabled(true);
  ChooseButtonStyle();
  ApplyThemeColours();
  SetFont(HostFont(this));
}

void KRDatePicker::ReadProperties(const KRPropertyBag& bag) {
  ChooseButtonStyle();
  ApplyThemeColours();
  SetFirstDayOfWeek(bag.ReadProperty(QStringLiteral("FirstDayOfWeek"), 0).toInt());
  SetShortDayNames(bag.ReadProperty(QStringLiteral("ShortDayNames"), false).toBool());
  SetDescriptionFormat(bag.ReadProperty(QStringLiteral("DescriptionFormat"), QString()).toString());
  SetUseHandCursor(bag.ReadProperty(QStringLiteral("UseHandCursor"), true).toBool());
  // A loaded control starts with no date, so the host hears of the loaded one.
  dateSelected_ = vb::Date{};
  SetDateSelected(vb::Date{bag.ReadProperty(QStringLiteral("DateSelected"), D::Today().days).toDouble()});
  SetShowNonMonthDays(bag.ReadProperty(QStringLiteral("ShowNonMonthDays"), false).toBool());
  SetEnabled(bag.ReadProperty(QStringLiteral("Enabled"), true).toBool());
  SetFont(bag.ReadProperty(QStringLiteral("Font"), HostFont(this)).value<QFont>());
  LayoutPopup();
  SizeMonthList();
  ArrangeDropButton();
}

void KRDatePicker::WriteProperties(KRPropertyBag& bag) const {
  bag.WriteProperty(QStringLiteral("FirstDayOfWeek"), firstDayOfWeek_, 0);
  bag.WriteProperty(QStringLiteral("ShortDayNames"), shortDayNames_, false);
  bag.WriteProperty(QStringLiteral("DescriptionFormat"), DescriptionFormat(), QString());
  bag.WriteProperty(QStringLiteral("UseHandCursor"), useHandCursor_, true);
  bag.WriteProperty(QStringLiteral("DateSelected"), dateSelected_.days, D::Today().days);
  bag.WriteProperty(QStringLiteral("ShowNonMonthDays"), showNonMonthDays_, false);
  bag.WriteProperty(QStringLiteral("Enabled"), enabled_, true);
  bag.WriteProperty(QStringLiteral("Font"), font(), HostFont(this));
}

// ---- calendar content --------------------------------------------------------------------

vb::Date KRDatePicker::ViewDate() const {
  if (viewDate_.days == 0) viewDate_ = D::Today();
  return viewDate_;
}

void KRDatePicker::SetPendingDate(vb::Date d) {
  if (d == pendingDate_) return;
  pendingDate_ = d;
  SetViewDate(d);
  RefreshCalendar();
}

void KRDatePicker::SetViewDate(vb::Date d) {
  if (d == viewDate_) return;
  viewDate_ = d;
  RefreshCalendar();
}

int KRDatePicker::EffectiveFirstDayOfWeek() const {
  return firstDayOfWeek_ == 0 ? D::SystemFirstDayOfWeek() : firstDayOfWeek_;
}

void KRDatePicker::FillDays(int& month, int& year) {
  if (month == 0) month = D::Month(ViewDate());
  if (year == 0) year = D::Year(ViewDate());
  if (month < 1 || month > 12) return;
  cells_ = C::FillMonth(month, year, EffectiveFirstDayOfWeek(), showNonMonthDays_);
  const QColor grey = palette().color(QPalette::Disabled, QPalette::WindowText);
  for (int i = 0; i < C::kCells; ++i) {
    const C::DayCell& cell = cells_[i];
    lblDay[i]->setText(cell.hasDate ? QString::number(D::Day(cell.date)) : QString());
    lblDay[i]->setToolTip(cell.hasDate ? D::ShortDate(cell.date) : QString());
    QPalette p = lblDay[i]->palette();
    p.setColor(QPalette::WindowText, cell.inMonth ? kBlack : grey);
    lblDay[i]->setPalette(p);
    SetHandCursor(lblDay[i], cell.hasDate);
  }
}

void KRDatePicker::ShowDayNames() {
  const int first = EffectiveFirstDayOfWeek();
  QStringList names;
  for (int i = 0; i < 7; ++i) {
    const QString name = D::ShortDayName((first - 1 + i) % 7 + 1);
    names << (shortDayNames_ ? name.left(1) : name);
  }
  // The cells are 22 pixels wide: a large host font is made smaller until every name fits.
  QFont f = picCanvas->font();
  const int room = lblDOW[0]->width() - 2;
  auto widest = [&names](const QFont& font) {
    int w = 0;
    for (const QString& n : names) w = qMax(w, QFontMetrics(font).horizontalAdvance(n));
    return w;
  };
  while (widest(f) > room && f.pointSizeF() > 6) f.setPointSizeF(f.pointSizeF() - 0.5);
  for (int i = 0; i < 7; ++i) {
    lblDOW[i]->setFont(f);
    lblDOW[i]->setText(names[i]);
  }
}

void KRDatePicker::ShowMonthTitle() {
  lblDateTitle->setText(D::Format(ViewDate(), kMonthTitleFormat));
  const int width = lblDateTitle->sizeHint().width();
  lblDateTitle->setGeometry(L::ToPixels(L::Title(width * L::kTwipsPerPixel)));
}

void KRDatePicker::ShowDescription() { lblDateDescription->setText(D::Format(pendingDate_, DescriptionFormat())); }

void KRDatePicker::HighlightDays() {
  ShapeSelection->move(-1000, -1000);
  const vb::Date today = D::Today();
  const QColor window = palette().color(QPalette::Base);
  for (int i = 0; i < C::kCells; ++i) {
    QColor back = window;
    const C::DayCell& cell = cells_[i];
    if (cell.hasDate) {
      if (D::SameDay(cell.date, today)) back = schemeColour_;
      if (D::SameDay(cell.date, pendingDate_)) {
        back = selectedDayColour_;
        ShapeSelection->setGeometry(lblDay[i]->geometry());
        ShapeSelection->raise();
      }
    }
    SetColours(lblDay[i], back);
  }
}

void KRDatePicker::RefreshCalendar() {
  int month = 0;
  int year = 0;
  FillDays(month, year);
  ShowMonthTitle();
  ShowDescription();
  HighlightDays();
}

void KRDatePicker::ArrangeDayLabels() {
  for (int i = 0; i < 7; ++i) lblDOW[i]->setGeometry(L::ToPixels(L::DayName(i)));
  for (int i = 0; i < C::kCells; ++i) lblDay[i]->setGeometry(L::ToPixels(L::DayCell(i)));
}

void KRDatePicker::LayoutPopup() {
  ArrangeDayLabels();
  SetColours(lblDateTitle, picMonthHeaderBackground->palette().color(QPalette::Window), kBlack);
  SetColours(lblDateDescription, picCanvas->palette().color(QPalette::Window), kBlack);
  ShowDayNames();
  HighlightDays();
  picCanvas->setFixedSize(L::ToPixels(L::kPopup).size());
}

// ---- actions and handlers ----------------------------------------------------------------

void KRDatePicker::OkAction() {
  SetDateSelected(pendingDate_);
  CloseDropDown();
  Text1->setFocus();
}

void KRDatePicker::TodayAction() {
  SetDateSelected(D::Today());
  OkAction();
}

bool KRDatePicker::picOK_KeyDown(int key) { return CalendarButtonKeyDown(key, &KRDatePicker::OkAction); }

bool KRDatePicker::picToday_KeyDown(int key) { return CalendarButtonKeyDown(key, &KRDatePicker::TodayAction); }

bool KRDatePicker::CalendarButtonKeyDown(int key, void (KRDatePicker::*action)()) {
  if (!enabled_ || !droppedDown_) return false;
  switch (key) {
    case Qt::Key_Return: case Qt::Key_Enter: case Qt::Key_Space: (this->*action)(); return true;
    case Qt::Key_Escape: CloseDropDown(); return true;
    // On as a Tab would: a Tab key-down, typed once this key is done.
    case Qt::Key_Right: case Qt::Key_Down: SendKey(9, true); return true;
    // Left and Up leave the focus where it is.
    default: return false;
  }
}

bool KRDatePicker::TabThroughCalendar(bool forward) {
  if (forward) {
    if (focusedButton_ == picOK) {
      // On to the host's next control: the focus leaves the control, which closes the calendar.
      SetButtonFocus(nullptr);
      return false;
    }
    SetButtonFocus(focusedButton_ == picToday ? picOK : picToday);
    return true;
  }
  if (focusedButton_ == nullptr) return false;  // back from the drop-down button to the text area
  SetButtonFocus(focusedButton_ == picOK ? picToday : nullptr);
  return true;
}

void KRDatePicker::SetButtonFocus(KRDatePickerButton* button) {
  if (button != nullptr && !picDrop->hasFocus()) picDrop->setFocus(Qt::OtherFocusReason);
  if (button == focusedButton_) return;
  if (focusedButton_ != nullptr) focusedButton_->SetFocused(false);
  focusedButton_ = button;
  if (button != nullptr) button->SetFocused(true);
  DrawButtons();
}

void KRDatePicker::StepViewMonth(int months) { SetViewDate(D::AddMonths(ViewDate(), months)); }

bool KRDatePicker::Text1_KeyDown(int key) {
  if (!enabled_) return false;
  switch (key) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
      if (droppedDown_) {
        if (const auto typed = D::ReadDate(Text1->text())) {
          if (D::SameDay(*typed, pendingDate_)) OkAction();
          else SetPendingDate(*typed);
        } else {
          CommitText();
        }
      } else {
        CommitText();
      }
      // Enter is not consumed. A form's Default button took it before the control saw it, while the
      // calendar was closed; an open calendar keeps it from the form.
      return false;
    case Qt::Key_Up:
      if (droppedDown_) CloseDropDown();
      return true;
    case Qt::Key_Down:
      if (droppedDown_) picDrop->setFocus();
      else DropDown();
      return true;
    default:
      return false;
  }
}

bool KRDatePicker::picDrop_KeyDown(int key) {
  if (!enabled_) return false;
  if (!droppedDown_) {
    // Any key opens the calendar, but Tab must still leave and a lone modifier is no key.
    switch (key) {
      case Qt::Key_Tab: case Qt::Key_Backtab: case Qt::Key_Shift: case Qt::Key_Control:
      case Qt::Key_Alt: case Qt::Key_Meta: case Qt::Key_AltGr:
        return false;
      default:
        DropDown();
        return true;
    }
  }
  switch (key) {
    case Qt::Key_Return: case Qt::Key_Enter: case Qt::Key_Space: OkAction(); break;
    case Qt::Key_Escape:
      CloseDropDown();
      Text1->setFocus();
      break;
    case Qt::Key_PageUp: SetPendingDate(D::AddMonths(pendingDate_, -1)); break;
    case Qt::Key_PageDown: SetPendingDate(D::AddMonths(pendingDate_, 1)); break;
    case Qt::Key_Home:
      SetPendingDate(D::Today());
      TodayAction();
      break;
    case Qt::Key_Left: SetPendingDate(D::AddDays(pendingDate_, -1)); break;
    case Qt::Key_Right: SetPendingDate(D::AddDays(pendingDate_, 1)); break;
    case Qt::Key_Up: SetPendingDate(D::AddDays(pendingDate_, -7)); break;
    case Qt::Key_Down: SetPendingDate(D::AddDays(pendingDate_, 7)); break;
    default: return false;
  }
  // Keys the open calendar acted on stop here: Esc and Enter must not also close a host dialog.
  return true;
}

void KRDatePicker::picDrop_Click() {
  if (!enabled_) return;
  if (droppedDown_) {
    CloseDropDown();
    Text1->setFocus();
  } else {
    DropDown();
  }
}

bool KRDatePicker::CalendarMouse(QObject* watched, QEvent* event) {
  const QEvent::Type type = event->type();
  if (type != QEvent::MouseButtonPress && type != QEvent::MouseButtonRelease &&
      type != QEvent::MouseButtonDblClick && type != QEvent::MouseMove) {
    return false;
  }
  const auto* me = static_cast<QMouseEvent*>(event);
  const QPoint pos = me->position().toPoint();
  const bool press = type == QEvent::MouseButtonPress;
  const bool click = type == QEvent::MouseButtonRelease && me->button() == Qt::LeftButton &&
                     static_cast<QWidget*>(watched)->rect().contains(pos);

  if (watched == imgLeft || watched == imgRight) {
    if (press) StepViewMonth(watched == imgLeft ? -1 : 1);
    return true;
  }
  if (watched == picMonthHeaderBackground) {
    const int arrowZone = imgLeft->geometry().right() + 1 + 10;
    SetHandCursor(picMonthHeaderBackground, pos.x() <= arrowZone || pos.x() > imgRight->x() - 10);
    if (press) {
      if (pos.x() < lblDateTitle->x()) StepViewMonth(-1);
      else if (pos.x() > lblDateTitle->x() + lblDateTitle->width()) StepViewMonth(1);
    }
    return true;
  }
  if (watched == lblDateTitle) {
    if (press) lblDateTitle_MouseDown();
    else if (type == QEvent::MouseMove) lblDateTitle_MouseMove(me->globalPosition().toPoint());
    else if (type == QEvent::MouseButtonRelease) lblDateTitle_MouseUp();
    return true;
  }
  if (watched == lblDateDescription) {
    if (click) SetViewDate(pendingDate_);
    return true;
  }
  for (int i = 0; i < C::kCells; ++i) {
    if (watched != lblDay[i]) continue;
    if (type == QEvent::MouseButtonDblClick) {
      OkAction();
    } else if (click && cells_[i].hasDate) {
      SetPendingDate(cells_[i].date);
      HighlightDays();
      ShowDescription();
    }
    return true;
  }
  return false;
}

void KRDatePicker::lblDateTitle_MouseDown() {
  FillMonthList(ViewDate());
  ShowMonthList();
}

void KRDatePicker::lblDateTitle_MouseMove(const QPoint& globalPos) {
  if (!monthListShown_) return;
  const QRect list = picListBox->geometry();
  if (list.contains(globalPos)) {
    TimerMonthTicker->stop();
    const int row = C::MonthListRow(globalPos.y() - list.top());
    if (row >= 0 && row < L::kMonthListRows) {
      rememberedRow_ = row;
      HighlightMonthRow(row);
    } else {
      HighlightMonthRow(std::nullopt);
    }
  } else if (globalPos.x() < list.left() || globalPos.x() > list.right()) {
    TimerMonthTicker->stop();
  } else {
    scrollDirection_ = globalPos.y() < list.top() ? ScrollDirection::Earlier : ScrollDirection::Later;
    // Moving on above or below the list must not hold back the next tick.
    if (!TimerMonthTicker->isActive()) TimerMonthTicker->start();
  }
}

void KRDatePicker::lblDateTitle_MouseUp() {
  if (rememberedRow_) SetViewDate(monthRows_[*rememberedRow_]);
  HideMonthList();
}

void KRDatePicker::TimerMonthTicker_Timer() { ScrollMonthList(); }

void KRDatePicker::ScrollMonthList() {
  FillMonthList(monthRows_[scrollDirection_ == ScrollDirection::Earlier ? L::kMonthListCentreRow - 1
                                                                        : L::kMonthListCentreRow + 1]);
}

// ---- pop-ups -----------------------------------------------------------------------------

void KRDatePicker::DropDown() {
  SetPendingDate(dateSelected_);
  LayoutPopup();
  RefreshCalendar();
  ShowPopup();
}

void KRDatePicker::ShowPopup() {
  droppedDown_ = true;
  // Enter and Escape act on the open calendar, not on the window's key preview or its buttons.
  forms::SetPopupOpen(this, true);
  PositionPopup();
  picDrop->setFocus();
}

void KRDatePicker::PositionPopup() {
  if (!droppedDown_) return;
  // The calendar's top line covers the control's bottom line.
  picCanvas->move(mapToGlobal(QPoint(0, height() - 1)));
  picCanvas->show();
  picCanvas->raise();
}

void KRDatePicker::HidePopup() {
  if (!droppedDown_) return;
  SetButtonFocus(nullptr);
  picCanvas->hide();
  droppedDown_ = false;
  forms::SetPopupOpen(this, false);
}

void KRDatePicker::CloseDropDown() {
  HideMonthList();
  HidePopup();
}

bool KRDatePicker::FocusIsInside() const {
  const QWidget* f = QApplication::focusWidget();
  // A window system that activates a pop-up anyway leaves no focus widget; that is still inside.
  if (!f) return QApplication::activeWindow() == picCanvas || QApplication::activeWindow() == picListBox;
  return f == Text1 || f == picDrop || f == picListBox || f == picCanvas || picCanvas->isAncestorOf(f);
}

void KRDatePicker::CloseIfFocusLeft() {
  if (!FocusIsInside()) CloseDropDown();
}

void KRDatePicker::FillMonthList(vb::Date centre) {
  monthRows_ = C::MonthList(centre);
  for (int k = 0; k < L::kMonthListRows; ++k) lblSelDate[k]->setText(D::Format(monthRows_[k], kMonthTitleFormat));
}

void KRDatePicker::SizeMonthList() {
  const QRect row = L::ToPixels(L::TwipRect{0, 0, L::kMonthRowWidth, L::kMonthRowHeight});
  for (int k = 0; k < L::kMonthListRows; ++k) lblSelDate[k]->setGeometry(0, k * row.height(), row.width(), row.height());
  picListBox->setFixedSize(row.width(), row.height() * L::kMonthListRows);
  picListBox->hide();
  HighlightMonthRow(std::nullopt);
  FillMonthList(ViewDate());
}

void KRDatePicker::ShowMonthList() {
  // The centre row, the shown month, comes over the bottom of the header band, where the title is.
  const QPoint band = picMonthHeaderBackground->mapToGlobal(QPoint(0, 0));
  const int rowHeight = lblSelDate[0]->height();
  const int x = band.x() + lblDateTitle->x();
  const int y = band.y() + picMonthHeaderBackground->height() -
                static_cast<int>(std::nearbyint((picListBox->height() + rowHeight) / 2.0)) - 2;
  picListBox->move(x, y);
  picListBox->show();
  picListBox->raise();
  monthListShown_ = true;
}

void KRDatePicker::HideMonthList() {
  if (!monthListShown_) return;
  TimerMonthTicker->stop();
  picListBox->hide();
  monthListShown_ = false;
  // A row remembered from this showing must not choose a month at the next plain click on the title.
  rememberedRow_.reset();
  HighlightMonthRow(std::nullopt);
  if (droppedDown_) {
    SetButtonFocus(nullptr);
    picDrop->setFocus();
  }
}

void KRDatePicker::HighlightMonthRow(std::optional<int> row) {
  const QColor window = palette().color(QPalette::Base);
  for (int k = 0; k < L::kMonthListRows; ++k) {
    if (row == k) SetColours(lblSelDate[k], kBlack, kWhite);
    else SetColours(lblSelDate[k], window, kBlack);
  }
}

// ---- drawing -----------------------------------------------------------------------------

void KRDatePicker::ChooseButtonStyle() {
  // The desktop's style always draws buttons here, so the drawn buttons are always used.
  themed_ = style() != nullptr;
  picOK->SetState(KRDatePickerButton::kNormal);
  picToday->SetState(KRDatePickerButton::kNormal);
  picOK->setVisible(themed_);
  picToday->setVisible(themed_);
}

void KRDatePicker::ApplyThemeColours() {
  const QPalette pal = palette();
  // No named colour schemes on this platform (CurrentTheme 0): the scheme colour is the
  // button colour.
  schemeColour_ = pal.color(QPalette::Button);
  selectedDayColour_ = kHighlightedDay;
  frameColour_ = enabled_ ? schemeColour_ : pal.color(QPalette::Button);
  const QColor window = pal.color(QPalette::Base);
  SetColours(picCanvas, window);
  SetColours(picMonthHeaderBackground, kWhite);
  SetColours(picDaysHeaderBackground, schemeColour_);
  // White day names need a dark band; on a light button colour they take the button text colour.
  const QColor dayNameText = qGray(schemeColour_.rgb()) < 160 ? kWhite : pal.color(QPalette::ButtonText);
  for (QLabel* dow : lblDOW) SetColours(dow, schemeColour_, dayNameText);
  SetColours(lblDateTitle, kWhite, kBlack);
  SetColours(lblDateDescription, window, kBlack);
  SetColours(picListBox, window);
  QPalette text = Text1->palette();
  text.setColor(QPalette::Base, kWhite);
  Text1->setPalette(text);
  picCanvas->update();
  update();
}

void KRDatePicker::DrawButtons() {
  if (!droppedDown_ || !themed_) return;
  picOK->update();
  picToday->update();
}

void KRDatePicker::Restyle() {
  ApplyThemeColours();
  ChooseButtonStyle();
  ArrangeDropButton();
  HighlightDays();
}

void KRDatePicker::ArrangeDropButton() {
  const int side = height() - 4;
  const QRect place(width() - side - 2, (height() - side) / 2, side, side);
  if (picDrop->geometry() != place) picDrop->setGeometry(place);
  picDrop->raise();
  Text1->setTextMargins(0, 0, side, 0);
  picDrop->update();
}

void KRDatePicker::SetHandCursor(QWidget* w, bool hand) {
  if (hand && useHandCursor_) w->setCursor(Qt::PointingHandCursor);
  else w->unsetCursor();
}

void KRDatePicker::resizeEvent(QResizeEvent* e) {
  QWidget::resizeEvent(e);
  const int textHeight = qMin(Text1->sizeHint().height(), height() - 2);
  Text1->setGeometry(3, (height() - textHeight) / 2, width() - 6, textHeight);
  ArrangeDropButton();
}

void KRDatePicker::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.fillRect(rect(), kWhite);
  p.setPen(frameColour_);
  p.drawRect(rect().adjusted(0, 0, -1, -1));
}

// ---- events ------------------------------------------------------------------------------

bool KRDatePicker::eventFilter(QObject* watched, QEvent* event) {
  if (watched == Text1) {
    if (event->type() == QEvent::KeyPress) return Text1_KeyDown(static_cast<QKeyEvent*>(event)->key());
    if (event->type() == QEvent::FocusOut) {
      const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
      // Leaving for another control validates the entry; switching programs does not.
      if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason) CommitText();
      CloseIfFocusLeft();
    }
    return false;
  }
  if (watched == picDrop) {
    if (event->type() == QEvent::KeyPress) {
      const int key = static_cast<QKeyEvent*>(event)->key();
      if (enabled_ && droppedDown_ && (key == Qt::Key_Tab || key == Qt::Key_Backtab))
        return TabThroughCalendar(key == Qt::Key_Tab);
      if (focusedButton_ == picOK) return picOK_KeyDown(key);
      if (focusedButton_ == picToday) return picToday_KeyDown(key);
      return picDrop_KeyDown(key);
    }
    if (event->type() == QEvent::FocusOut) {
      // A calendar button loses the focus with the drop-down button that holds it for it, unless
      // the focus went nowhere but the calendar itself, activated by the window system (it gives
      // the activation back to the host window at once).
      if (QApplication::focusWidget() != nullptr || !FocusIsInside()) SetButtonFocus(nullptr);
      CloseIfFocusLeft();
    }
    return false;
  }
  if ((watched == picOK || watched == picToday) && event->type() == QEvent::MouseButtonPress &&
      static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton && enabled_ && droppedDown_) {
    // Pressed, a button takes the focus, as a click on a button gives it.
    SetButtonFocus(static_cast<KRDatePickerButton*>(watched));
    return false;
  }
  if ((watched == picCanvas || watched == picListBox) && event->type() == QEvent::WindowActivate) {
    // The pop-ups never keep the activation: the host window keeps the keyboard.
    if (window() != this) window()->activateWindow();
    return false;
  }
  if (watched == picCanvas && event->type() == QEvent::Paint) {
    QPainter p(picCanvas);
    p.setPen(schemeColour_);
    p.drawRect(L::ToPixels(L::kPopup).adjusted(0, 0, -1, -1));
    p.drawRect(L::ToPixels(L::kDayArea).adjusted(0, 0, -1, -1));
    return false;
  }
  if (watched == ShapeSelection && event->type() == QEvent::Paint) {
    QPainter p(ShapeSelection);
    p.setPen(kSelectionFrame);
    p.drawRect(ShapeSelection->rect().adjusted(0, 0, -1, -1));
    return true;
  }
  return CalendarMouse(watched, event);
}

void KRDatePicker::showEvent(QShowEvent* e) {
  QWidget::showEvent(e);
  StartHooks();
}

void KRDatePicker::hideEvent(QHideEvent* e) {
  QWidget::hideEvent(e);
  if (droppedDown_) CloseDropDown();
}

void KRDatePicker::changeEvent(QEvent* e) {
  QWidget::changeEvent(e);
  if (e->type() == QEvent::EnabledChange && !isEnabled()) CloseDropDown();
}

// ---- hooks on the host window --------------------------------------------------------------

void KRDatePicker::StartHooks() {
  QWidget* top = window();
  if (top == this) return;
  // The form the control sits on: its top-level window, or a child window of a multiple-document
  // area, which moves and resizes inside the main window without the main window moving.
  QWidget* form = parentWidget();
  while (!form->isWindow() && !form->inherits("QMdiSubWindow")) form = form->parentWidget();
  struct Want { QObject* window; QList<QEvent::Type> types; };
  QList<Want> wanted{{form, {QEvent::Resize, QEvent::Move, QEvent::Hide, QEvent::PaletteChange, QEvent::StyleChange}}};
  if (form != top) wanted.append({top, {QEvent::Move, QEvent::Hide}});
  // Presses are watched where they enter the window, before any control of the host sees them.
  if (QWindow* native = top->windowHandle()) wanted.append({native, {QEvent::MouseButtonPress}});

  bool current = Subclasses.size() == wanted.size();
  for (qsizetype i = 0; current && i < wanted.size(); ++i) {
    current = Subclasses[i] && Subclasses[i]->parent() == wanted[i].window;
  }
  if (current) return;
  StopAllSubclasses();
  for (const Want& w : wanted) {
    auto* hook = new KRDatePickerHook(w.window, this);
    for (QEvent::Type type : w.types) hook->HookMessage(type);
    Subclasses.append(hook);
  }
}

void KRDatePicker::StopAllSubclasses() {
  for (auto i = Subclasses.size() - 1; i >= 0; --i) delete Subclasses[i].data();
  Subclasses.clear();
}

void KRDatePicker::zSubclass_Proc(QObject*, QEvent* event) {
  switch (event->type()) {
    case QEvent::Resize:
    case QEvent::Hide:
      CloseDropDown();
      break;
    case QEvent::Move:
      HideMonthList();
      PositionPopup();
      break;
    case QEvent::PaletteChange:
    case QEvent::StyleChange:
      // After the host has passed the change on to its controls, this one included.
      QMetaObject::invokeMethod(this, [this] { Restyle(); }, Qt::QueuedConnection);
      break;
    case QEvent::MouseButtonPress: {
      const auto* me = static_cast<QMouseEvent*>(event);
      const QRect control(mapTo(window(), QPoint(0, 0)), size());
      if (droppedDown_ && IsLeftOrRight(me) && !control.contains(me->position().toPoint())) CloseDropDown();
      break;
    }
    default:
      break;
  }
}
