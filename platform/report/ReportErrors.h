#pragma once
// The report engine's error numbers, raised as vb::VbError with source "Crystal". The numbers
// are the old report control's, so the programs' handlers that test them keep working.
#include <QString>

namespace report {

enum ReportErrorNumber : int {
  // The layout file does not exist or cannot be read. Names the file.
  kErrReportFileNotFound = 20507,
  // The selection names a field the layout does not offer for selection. Names the field.
  kErrUnknownSelectionField = 20515,
  // A sort field the layout does not offer for sorting. Names the field.
  kErrUnknownSortField = 20516,
  // The pages could not be written (the PDF file or the printer refused). Names the target.
  kErrCannotWriteOutput = 20520,
  // The layout file is not a valid layout. Names the file and what is wrong.
  kErrInvalidReportFile = 20525,
  // A data file that cannot be opened or read, or a table or field the layout names that is not
  // in it. Names the file and the table or field.
  kErrCannotOpenDataFile = 20533,
  // A data file held exclusively by another program, or busy past the engine's wait.
  kErrDataFileInUse = 20534,
};

[[noreturn]] void RaiseReport(int number, const QString& description);

}  // namespace report
