#pragma once
// The shape control, as the windows use it: a rectangle's outline drawn over the area it covers,
// in BorderColor and BorderWidth pixels, inside transparent. It takes no focus and no mouse
// (clicks reach what lies beneath) and raises no events.
#include "platform/forms/Control.h"

#include <QWidget>

#include <cstdint>

class QPaintEvent;

namespace forms {

class Shape : public ControlT<QWidget> {
  Q_OBJECT

 public:
  explicit Shape(QWidget* parent, const QString& name = QString(), int index = -1);

  std::int64_t BorderColor() const { return borderColor_; }
  void SetBorderColor(std::int64_t value);
  int BorderWidth() const { return borderWidth_; }
  // A width below 1 raises 380 and leaves the width as it was.
  void SetBorderWidth(int pixels);

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  std::int64_t borderColor_ = 0x80000008;  // the window text colour
  int borderWidth_ = 1;
};

}  // namespace forms
