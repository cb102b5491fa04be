#pragma once
// What every control of a form shares: its old name and array index, Move and the other
// properties in twips and old colour values, and the hooks through which the runtime raises its
// focus and key events in the old order (see Runtime.h).
#include "platform/forms/Colours.h"
#include "platform/forms/Geometry.h"

#include <QFont>
#include <QString>
#include <QVariant>
#include <QWidget>

#include <cstdint>

namespace forms {

// Names a control (its objectName) and, for an element of a control array, its index.
void NameControl(QObject* control, const QString& name, int index);
// The array index of a control; -1 when it is not in an array.
int ArrayIndex(const QObject* control);
// A typeface as a form's design names it (family and point size); the system's sans serif stands
// in where that family is not installed.
QFont DesignFont(const QString& family, double points);

class Control {
 public:
  virtual ~Control() = default;
  virtual QWidget* ControlWidget() = 0;

  // Whether moving the focus to this control first validates the control being left.
  bool CausesValidation() const { return causesValidation_; }
  void SetCausesValidation(bool value) { causesValidation_ = value; }

  // Raised by the runtime. Each emits the control's signal of the event's name and arguments
  // ("GotFocus()", "LostFocus()", "Validate(bool&)", "KeyDown(int&,int)", "KeyPress(int&)",
  // "KeyUp(int&,int)") when the control declares it.
  virtual void RaiseGotFocus();
  virtual void RaiseLostFocus();
  virtual void RaiseValidate(bool& cancel);
  virtual void RaiseKeyDown(int& keyCode, int shift);
  virtual void RaiseKeyPress(int& keyAscii);
  virtual void RaiseKeyUp(int& keyCode, int shift);
  // True when the control acts on Enter itself (a command button), so the form's default
  // button does not take it.
  virtual bool TakesReturn() const { return false; }

 private:
  bool causesValidation_ = true;
};

// The control that a widget belongs to (the widget itself, or the nearest control above it
// within its window); nullptr when there is none.
Control* ControlOf(QObject* object);

// The old properties every control has, on top of a Qt widget. Concrete controls derive from
// this and declare their events as signals.
template <class W>
class ControlT : public W, public Control {
 public:
  explicit ControlT(QWidget* parent, const QString& name = QString(), int index = -1) : W(parent) {
    NameControl(this, name, index);
  }

  QWidget* ControlWidget() override { return this; }
  QString Name() const { return this->objectName(); }
  int Index() const { return ArrayIndex(this); }

  void Move(double left, double top, double width = -1, double height = -1) { MoveTwips(this, left, top, width, height); }
  int Left() const { return LeftTwips(this); }
  int Top() const { return TopTwips(this); }
  int Width() const { return WidthTwips(this); }
  int Height() const { return HeightTwips(this); }
  void SetLeft(double v) { Move(v, Top()); }
  void SetTop(double v) { Move(Left(), v); }
  void SetWidth(double v) { Move(Left(), Top(), v, -1); }
  void SetHeight(double v) { Move(Left(), Top(), -1, v); }

  // The control's own flags, whatever its containers' state.
  bool Enabled() const { return !this->testAttribute(Qt::WA_ForceDisabled); }
  void SetEnabled(bool value) { this->setEnabled(value); }
  bool Visible() const {
    return !(this->testAttribute(Qt::WA_WState_ExplicitShowHide) && this->testAttribute(Qt::WA_WState_Hidden));
  }
  void SetVisible(bool value) { this->setVisible(value); }

  // Position in the tab order of the form (applied when the form is shown).
  int TabIndex() const { return this->property("TabIndex").isValid() ? this->property("TabIndex").toInt() : -1; }
  void SetTabIndex(int value) { this->setProperty("TabIndex", value); }
  bool TabStop() const { return (this->focusPolicy() & Qt::TabFocus) != 0; }
  void SetTabStop(bool value) { this->setFocusPolicy(value ? Qt::StrongFocus : Qt::ClickFocus); }

  std::int64_t BackColor() const { return colour("BackColor", QPalette::Window); }
  void SetBackColor(std::int64_t value) { this->setProperty("BackColor", QVariant::fromValue<qint64>(value)); ApplyBackColor(this, value); }
  std::int64_t ForeColor() const { return colour("ForeColor", QPalette::WindowText); }
  void SetForeColor(std::int64_t value) { this->setProperty("ForeColor", QVariant::fromValue<qint64>(value)); ApplyForeColor(this, value); }

  bool FontBold() const { return this->font().bold(); }
  void SetFontBold(bool value) { QFont f = this->font(); f.setBold(value); this->setFont(f); }
  double FontSize() const { return this->font().pointSizeF(); }
  void SetFontSize(double points) { QFont f = this->font(); f.setPointSizeF(points); this->setFont(f); }
  QString FontName() const { return this->font().family(); }
  void SetFontName(const QString& family) { QFont f = this->font(); f.setFamily(family); this->setFont(f); }

  QString ToolTipText() const { return this->toolTip(); }
  void SetToolTipText(const QString& text) { this->setToolTip(text); }
  QString Tag() const { return this->property("Tag").toString(); }
  void SetTag(const QString& tag) { this->setProperty("Tag", tag); }

  // 0 brings the control in front of its siblings, 1 sends it behind them.
  void ZOrder(int position = 0) {
    if (position == 0) this->raise(); else this->lower();
  }
  // Gives the control the focus; raises 5 when it is hidden or disabled, as the runtime did.
  void SetFocus();

 private:
  std::int64_t colour(const char* name, QPalette::ColorRole role) const {
    const QVariant v = this->property(name);
    return v.isValid() ? v.toLongLong() : ToVbColor(this->palette().color(role));
  }
};

// Raises 5 (invalid procedure call) when the widget cannot take the focus; else focuses it.
void FocusControl(QWidget* widget);

template <class W>
void ControlT<W>::SetFocus() {
  FocusControl(this);
}

}  // namespace forms
