#include "platform/forms/Control.h"

#include "platform/vb/VbError.h"

#include <QMetaMethod>

namespace forms {

namespace {
constexpr const char* kIndexProperty = "vbIndex";
}

void NameControl(QObject* control, const QString& name, int index) {
  if (!name.isEmpty()) control->setObjectName(name);
  if (index >= 0) control->setProperty(kIndexProperty, index);
}

QFont DesignFont(const QString& family, double points) {
  QFont font(family);
  font.setStyleHint(QFont::SansSerif);
  font.setPointSizeF(points);
  return font;
}

int ArrayIndex(const QObject* control) {
  const QVariant v = control->property(kIndexProperty);
  return v.isValid() ? v.toInt() : -1;
}

Control* ControlOf(QObject* object) {
  for (QObject* o = object; o != nullptr; o = o->parent()) {
    if (auto* control = dynamic_cast<Control*>(o)) return control;
    auto* widget = qobject_cast<QWidget*>(o);
    if (widget != nullptr && widget->isWindow()) break;
  }
  return nullptr;
}

namespace {
// Emits a control's signal by its signature when the control has one.
template <class... Args>
void EmitEvent(QObject* control, const char* signature, Args... args) {
  const QMetaObject* meta = control->metaObject();
  const int index = meta->indexOfSignal(signature);
  if (index >= 0) meta->method(index).invoke(control, Qt::DirectConnection, args...);
}
}  // namespace

void Control::RaiseGotFocus() { EmitEvent(ControlWidget(), "GotFocus()"); }
void Control::RaiseLostFocus() { EmitEvent(ControlWidget(), "LostFocus()"); }
void Control::RaiseValidate(bool& cancel) { EmitEvent(ControlWidget(), "Validate(bool&)", Q_ARG(bool&, cancel)); }
void Control::RaiseKeyDown(int& keyCode, int shift) {
  EmitEvent(ControlWidget(), "KeyDown(int&,int)", Q_ARG(int&, keyCode), Q_ARG(int, shift));
}
void Control::RaiseKeyPress(int& keyAscii) { EmitEvent(ControlWidget(), "KeyPress(int&)", Q_ARG(int&, keyAscii)); }
void Control::RaiseKeyUp(int& keyCode, int shift) {
  EmitEvent(ControlWidget(), "KeyUp(int&,int)", Q_ARG(int&, keyCode), Q_ARG(int, shift));
}

void FocusControl(QWidget* widget) {
  if (!widget->isVisible() || !widget->isEnabled()) vb::Raise(vb::kErrInvalidProcedureCall);
  widget->setFocus(Qt::OtherFocusReason);
}

}  // namespace forms
