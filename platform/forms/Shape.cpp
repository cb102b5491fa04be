#include "platform/forms/Shape.h"

#include "platform/forms/Colours.h"
#include "platform/vb/VbError.h"

#include <QPainter>
#include <QPen>

namespace forms {

Shape::Shape(QWidget* parent, const QString& name, int index) : ControlT<QWidget>(parent, name, index) {
  setAttribute(Qt::WA_TransparentForMouseEvents);
  setAttribute(Qt::WA_NoSystemBackground);
  setFocusPolicy(Qt::NoFocus);
}

void Shape::SetBorderColor(std::int64_t value) {
  borderColor_ = value;
  update();
}

void Shape::SetBorderWidth(int pixels) {
  if (pixels < 1) vb::Raise(vb::kErrInvalidPropertyValue);
  borderWidth_ = pixels;
  update();
}

void Shape::paintEvent(QPaintEvent* /*event*/) {
  QPainter painter(this);
  // The outline lies inside the control's area, as wide lines did in the old runtime.
  const int w = borderWidth_;
  const QColor colour = VbColor(borderColor_);
  painter.fillRect(0, 0, width(), w, colour);
  painter.fillRect(0, height() - w, width(), w, colour);
  painter.fillRect(0, 0, w, height(), colour);
  painter.fillRect(width() - w, 0, w, height(), colour);
}

}  // namespace forms
