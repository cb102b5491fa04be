// The controls bound to a data control: how each shows a field value, what it gives back, and
// the writing of their edits into the current row.
#include "platform/forms/Controls.h"
#include "platform/forms/DataControl.h"
#include "platform/forms/Runtime.h"
#include "platform/vb/Conversions.h"
#include "platform/vb/VbError.h"

#include <QStringList>

#include <algorithm>
#include <optional>

namespace forms {

namespace {

bool IsConversionError(int number) {
  return number == dao::kErrConversion || number == dao::kErrNumericOverflow || number == vb::kErrTypeMismatch ||
         number == vb::kErrOverflow;
}

int CheckValueOf(const vb::Variant& value) {
  if (value.IsNullOrEmpty()) return vbUnchecked;
  try {
    return vb::CBool(value) ? vbChecked : vbUnchecked;
  } catch (const vb::VbError&) {
    return vbUnchecked;
  }
}

}  // namespace

void DataControl::Bind(TextBox* box, const QString& dataField) {
  AddBinding(Binding{box, dataField, [box] { return vb::Variant(box->Text()); },
                     [box](const vb::Variant& v) { box->SetText(FieldText(v)); }, vb::Variant()});
}

void DataControl::Bind(Label* label, const QString& dataField) {
  AddBinding(Binding{label, dataField, [label] { return vb::Variant(label->Caption()); },
                     [label](const vb::Variant& v) { label->SetCaption(FieldText(v)); }, vb::Variant()});
}

void DataControl::Bind(CheckBox* box, const QString& dataField) {
  AddBinding(Binding{box, dataField,
                     [box] {
                       // A grayed box stands for no value.
                       const int v = box->Value();
                       return v == vbGrayed ? vb::Variant::Null() : vb::Variant(v == vbChecked);
                     },
                     [box](const vb::Variant& v) { box->SetValue(CheckValueOf(v)); }, vb::Variant()});
}

void DataControl::AddBinding(Binding binding) {
  Unbind(binding.control);
  bindings_.push_back(std::move(binding));
  Binding& added = bindings_.back();
  OpenAsked();
  if (!HasRecordset()) {
    added.loaded = added.read();
    return;
  }
  LoadBoundControls();
}

void DataControl::Unbind(QWidget* control) {
  bindings_.erase(std::remove_if(bindings_.begin(), bindings_.end(),
                                 [control](const Binding& b) { return !b.control || b.control == control; }),
                  bindings_.end());
}

bool DataControl::DataChanged(QWidget* control) const {
  for (const Binding& b : bindings_) {
    if (b.control == control) return FieldText(b.read()) != FieldText(b.loaded);
  }
  return false;
}

bool DataControl::AnyBoundChange() const {
  return std::any_of(bindings_.begin(), bindings_.end(),
                     [](const Binding& b) { return b.control && FieldText(b.read()) != FieldText(b.loaded); });
}

void DataControl::LoadBoundControls() {
  OpenAsked();
  const bool hasRow = !recordset_.IsNothing() &&
                      (recordset_.EditMode() == dao::dbEditAdd || (!recordset_.BOF() && !recordset_.EOF_()));
  std::optional<vb::VbError> failed;
  QStringList unread;
  for (size_t i = 0; i < bindings_.size(); ++i) {
    Binding& b = bindings_[i];
    if (!b.control) continue;
    vb::Variant value = vb::Variant::Null();
    if (hasRow) {
      try {
        value = recordset_.Fields(b.dataField).Value();
      } catch (const vb::VbError& e) {
        // A deleted row or a field the source does not have shows nothing.
        if (!failed) failed = e;
        unread << b.dataField;
      }
    }
    QPointer<QWidget> control = b.control;
    b.write(value);
    if (control) emit BoundValueLoaded(control);
    // A handler may have bound or unbound controls meanwhile.
    if (i < bindings_.size() && bindings_[i].control == control && control) bindings_[i].loaded = bindings_[i].read();
  }
  // The user is told once, as of any error no handler takes.
  if (failed) {
    try {
      throw *failed;
    } catch (...) {
      HandleEscapedError((objectName() + QLatin1Char(' ') + unread.join(QLatin1Char(','))).toUtf8().constData());
    }
  }
}

void DataControl::WriteBoundValues(bool onlyChanged) {
  OpenAsked();
  if (recordset_.IsNothing()) return;
  const bool adding = recordset_.EditMode() != dao::dbEditNone;
  if (!adding && (recordset_.BOF() || recordset_.EOF_())) return;  // no row to write to
  std::vector<size_t> changed;
  for (size_t i = 0; i < bindings_.size(); ++i) {
    const Binding& b = bindings_[i];
    if (b.control && (!onlyChanged || FieldText(b.read()) != FieldText(b.loaded))) changed.push_back(i);
  }
  if (changed.empty()) return;
  const bool started = !adding;
  if (started) recordset_.Edit();
  try {
    for (size_t i : changed) {
      const Binding& b = bindings_[i];
      dao::Field field = recordset_.Fields(b.dataField);
      try {
        field.SetValue(ValueForField(b.read(), field.Type()));
      } catch (const vb::VbError& e) {
        if (!IsConversionError(e.Number())) throw;
        vb::Raise(kErrBoundValueInvalid,
                  QStringLiteral("Invalid value for field '%1': %2").arg(b.dataField, FieldText(b.read())),
                  objectName());
      }
    }
    if (started) recordset_.Update();
  } catch (...) {
    if (started) recordset_.CancelUpdate();
    throw;
  }
  for (size_t i : changed) bindings_[i].loaded = bindings_[i].read();
}

}  // namespace forms
