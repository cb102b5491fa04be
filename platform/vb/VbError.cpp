#include "platform/vb/VbError.h"

#include "platform/vb/ObjectRef.h"

#include <new>

namespace vb {

VbError::VbError(int number, QString description, QString source)
    : number_(number), description_(std::move(description)), source_(std::move(source)) {
  what_ = QStringLiteral("%1: %2").arg(number_).arg(description_).toStdString();
}

QString ErrorDescription(int number) {
  // A table with nothing to destroy: an error raised while the program's statics go at its end (a
  // file the engine closes then) still finds its words.
  struct Text {
    int number;
    const char* text;
  };
  static constexpr Text kTexts[] = {
      {3, "Return without GoSub"},
      {5, "Invalid procedure call or argument"},
      {6, "Overflow"},
      {7, "Out of memory"},
      {9, "Subscript out of range"},
      {10, "This array is fixed or temporarily locked"},
      {11, "Division by zero"},
      {13, "Type mismatch"},
      {14, "Out of string space"},
      {28, "Out of stack space"},
      {35, "Sub or Function not defined"},
      {48, "Error in loading DLL"},
      {51, "Internal error"},
      {52, "Bad file name or number"},
      {53, "File not found"},
      {54, "Bad file mode"},
      {55, "File already open"},
      {57, "Device I/O error"},
      {58, "File already exists"},
      {61, "Disk full"},
      {62, "Input past end of file"},
      {67, "Too many files"},
      {68, "Device unavailable"},
      {70, "Permission denied"},
      {71, "Disk not ready"},
      {75, "Path/File access error"},
      {76, "Path not found"},
      {91, "Object variable or With block variable not set"},
      {92, "For loop not initialized"},
      {93, "Invalid pattern string"},
      {94, "Invalid use of Null"},
      {380, "Invalid property value"},
      {424, "Object required"},
      {438, "Object doesn't support this property or method"},
      {440, "Automation error"},
      {450, "Wrong number of arguments or invalid property assignment"},
      {457, "This key is already associated with an element of this collection"},
  };
  for (const Text& each : kTexts)
    if (each.number == number) return QString::fromLatin1(each.text);
  return QStringLiteral("Application-defined or object-defined error");
}

void Raise(int number, const QString& description, const QString& source) {
  throw VbError(number, description.isEmpty() ? ErrorDescription(number) : description, source);
}

VbError ToVbError(const std::exception& error) {
  if (const auto* vbError = dynamic_cast<const VbError*>(&error)) return *vbError;
  if (dynamic_cast<const std::bad_alloc*>(&error) != nullptr) return VbError(kErrOutOfMemory, ErrorDescription(kErrOutOfMemory));
  return VbError(kErrInternal, QString::fromUtf8(error.what()));
}

VbError CurrentError() {
  try {
    throw;
  } catch (const std::exception& e) {
    return ToVbError(e);
  } catch (...) {
    return VbError(kErrInternal, ErrorDescription(kErrInternal));
  }
}

void RaiseObjectNotSet() { Raise(kErrObjectVariableNotSet); }

}  // namespace vb
