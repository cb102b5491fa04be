#pragma once
// A control made at its design place, as the form designer lays a window out.
#include <QString>
#include <QWidget>

namespace forms {

// Makes the control `name` (member `index` of a control array, -1 for none) in `parent`, at its
// design place in twips.
template <class T>
T* PlaceControl(QWidget* parent, const char* name, int index, double left, double top, double width, double height) {
  auto* control = new T(parent, QString::fromLatin1(name), index);
  control->Move(left, top, width, height);
  return control;
}

template <class T>
T* PlaceControl(QWidget* parent, const char* name, double left, double top, double width, double height) {
  return PlaceControl<T>(parent, name, -1, left, top, width, height);
}

}  // namespace forms
