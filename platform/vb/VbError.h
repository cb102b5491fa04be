#pragma once
// The old runtime's error object as an exception: number, source and description.
#include <QString>

#include <exception>
#include <string>

namespace vb {

class VbError : public std::exception {
 public:
  VbError(int number, QString description, QString source = QString());
  int Number() const noexcept { return number_; }
  const QString& Description() const noexcept { return description_; }
  const QString& Source() const noexcept { return source_; }
  void SetSource(const QString& source) { source_ = source; }
  const char* what() const noexcept override { return what_.c_str(); }

 private:
  int number_;
  QString description_;
  QString source_;
  std::string what_;
};

// The runtime's usual description for a standard error number ("Overflow" for 6, ...);
// "Application-defined or object-defined error" for numbers it does not know.
QString ErrorDescription(int number);

// An exception as the runtime's error object: a VbError as it is, running out of memory as
// kErrOutOfMemory, any other exception as kErrInternal with its text (UTF-8) and an empty source.
VbError ToVbError(const std::exception& error);
// The same for the exception being handled by the enclosing catch block; one that is not a
// std::exception is an "Internal error". Call only inside a catch block.
VbError CurrentError();

// Raises the error with its usual description unless one is given.
[[noreturn]] void Raise(int number, const QString& description = QString(), const QString& source = QString());

// Standard runtime error numbers: the ones the programs test and the ones the platform raises.
// Raise them by name, never as a bare number.
enum ErrorNumber : int {
  kErrInvalidProcedureCall = 5,
  kErrOverflow = 6,
  kErrOutOfMemory = 7,
  kErrSubscriptOutOfRange = 9,
  kErrDivisionByZero = 11,
  kErrTypeMismatch = 13,
  kErrInternal = 51,
  kErrBadFileNameOrNumber = 52,
  kErrFileNotFound = 53,
  kErrFileAlreadyOpen = 55,
  kErrFileAlreadyExists = 58,
  kErrDiskFull = 61,
  kErrPermissionDenied = 70,
  kErrPathFileAccess = 75,
  kErrPathNotFound = 76,
  kErrObjectVariableNotSet = 91,
  kErrInvalidPatternString = 93,
  kErrInvalidUseOfNull = 94,
  kErrControlArrayElementMissing = 340,
  kErrObjectAlreadyLoaded = 360,
  kErrInvalidPropertyValue = 380,
  kErrInvalidPropertyArrayIndex = 381,
  kErrPropertyReadOnly = 383,
  kErrFormAlreadyShown = 400,
  kErrObjectRequired = 424,
  kErrInvalidPicture = 481,
  kErrControlNotFound = 730,
};

}  // namespace vb
