#include "CommonCode/KRDatePickerButton.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPen>
#include <QStyle>
#include <QStyleOptionButton>

KRDatePickerButton::KRDatePickerButton(Kind kind, const QString& caption, QWidget* parent)
    : QWidget(parent), kind_(kind), caption_(caption) {
  setMouseTracking(true);
  setAttribute(Qt::WA_Hover);
}

void KRDatePickerButton::SetState(int state) {
  if (state == 0) state = kNormal;
  if (state == state_) return;
  state_ = state;
  update();
}

void KRDatePickerButton::SetInteractive(bool interactive) {
  interactive_ = interactive;
  SetState(interactive ? kNormal : kDisabled);
}

void KRDatePickerButton::FollowPointer(Qt::MouseButtons buttons) {
  if (!interactive_) return;
  SetState(buttons == Qt::LeftButton ? kPressed : kHot);
}

void KRDatePickerButton::mousePressEvent(QMouseEvent* e) { FollowPointer(e->buttons()); }

void KRDatePickerButton::mouseMoveEvent(QMouseEvent* e) {
  // While the button is held the pointer may leave: outside the button it is drawn raised.
  if (!rect().contains(e->position().toPoint())) {
    if (interactive_) SetState(kNormal);
    return;
  }
  FollowPointer(e->buttons());
}

void KRDatePickerButton::mouseReleaseEvent(QMouseEvent* e) {
  const bool inside = rect().contains(e->position().toPoint());
  if (!interactive_) return;
  SetState(inside ? kHot : kNormal);
  if (inside && e->button() == Qt::LeftButton) emit Clicked();
}

void KRDatePickerButton::leaveEvent(QEvent*) {
  if (interactive_) SetState(kNormal);
}

void KRDatePickerButton::paintEvent(QPaintEvent*) {
  QPainter p(this);
  // What shows around the button is its parent's background.
  p.fillRect(rect(), parentWidget() ? parentWidget()->palette().color(parentWidget()->backgroundRole())
                                    : palette().color(QPalette::Base));
  QStyle* s = style();
  QStyleOptionButton opt;
  opt.initFrom(this);
  opt.rect = rect();
  opt.state &= ~(QStyle::State_MouseOver | QStyle::State_Sunken | QStyle::State_Enabled | QStyle::State_HasFocus);
  opt.state |= QStyle::State_Raised;
  switch (state_) {
    case kHot: opt.state |= QStyle::State_Enabled | QStyle::State_MouseOver; break;
    case kPressed: opt.state |= QStyle::State_Enabled | QStyle::State_Sunken | QStyle::State_MouseOver; break;
    case kDisabled: break;
    default: opt.state |= QStyle::State_Enabled; break;
  }
  if (kind_ == Kind::Push) {
    opt.text = caption_;
    s->drawControl(QStyle::CE_PushButton, &opt, &p, this);
    if (focused_) {
      // The focus rectangle: dotted, 3 pixels in from every edge.
      QPen dotted(palette().color(QPalette::ButtonText), 0);
      dotted.setDashPattern({1, 1});
      p.setPen(dotted);
      p.setBrush(Qt::NoBrush);
      p.drawRect(rect().adjusted(3, 3, -4, -4));
    }
    return;
  }
  s->drawPrimitive(QStyle::PE_PanelButtonCommand, &opt, &p, this);
  QStyleOption arrow = opt;
  arrow.rect = rect().adjusted(3, 3, -3, -3);
  if (state_ == kPressed) arrow.rect.translate(1, 1);
  s->drawPrimitive(QStyle::PE_IndicatorArrowDown, &arrow, &p, this);
}
