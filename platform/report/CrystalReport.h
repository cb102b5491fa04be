#pragma once
// The report control of the report window: a layout file, the databases it reads, named values
// it prints, a selection and a sort order, and where the pages go. Setting the action to 1 runs
// the report with everything set before.
//
// Every value handed in is data: a formula slot is a name and the text printed for it, the
// selection a field and the value its rows must hold, a sort field a field and a direction.
// Nothing given here is ever read as formula or query source, so a name such as "O'Brien & Sons"
// prints as it is.
//
// The environment variable KORIMO_REPORT_OUTPUT=<folder> sends every run to
// <folder>/<layout file's base name>-<n>.pdf (n = 1, 2, … the first number not yet used) and
// shows nothing, whatever the destination.
#include "platform/report/ReportErrors.h"
#include "platform/vb/Variant.h"

#include <QObject>
#include <QString>

#include <vector>

class QPagedPaintDevice;

namespace report {

// A named value the layout prints where it writes {@Name}. An empty name is an empty slot,
// which ends the list.
struct Formula {
  QString Name;
  QString Value;
  bool IsEmpty() const { return Name.isEmpty(); }
  bool operator==(const Formula&) const = default;
};

// The rows printed: those whose field (written "Table.Field") equals the value. An empty field
// selects every row.
struct Selection {
  QString Field;
  vb::Variant Value;
  bool IsEmpty() const { return Field.isEmpty(); }
};

// A field the rows are ordered by, before the layout's own order. An empty field ends the list.
struct SortField {
  QString Field;
  bool Descending = false;
  bool IsEmpty() const { return Field.isEmpty(); }
  bool operator==(const SortField&) const = default;
};

// Destinations.
inline constexpr int crptToWindow = 0;
inline constexpr int crptToPrinter = 1;
// Preview window states.
inline constexpr int crptNormal = 0;
inline constexpr int crptMinimized = 1;
inline constexpr int crptMaximized = 2;

class CrystalReport : public QObject {
  Q_OBJECT

 public:
  explicit CrystalReport(QObject* parent = nullptr, const QString& name = QString());

  QString Name() const { return objectName(); }

  // The layout file's full path.
  QString ReportFileName() const { return reportFileName_; }
  void SetReportFileName(const QString& path) { reportFileName_ = path; }

  // The database file of the layout's i-th data file; "" when not set. A negative index raises
  // 381.
  QString DataFiles(int i) const;
  void SetDataFiles(int i, const QString& path);

  // The i-th formula slot; an empty slot when never set.
  Formula Formulas(int i) const;
  void SetFormulas(int i, const Formula& formula);
  void SetFormulas(int i, const QString& name, const QString& value) { SetFormulas(i, Formula{name, value}); }
  // The slots up to (not including) the first empty one.
  std::vector<Formula> FormulaList() const;

  Selection SelectionFormula() const { return selection_; }
  void SetSelectionFormula(const Selection& selection) { selection_ = selection; }

  SortField SortFields(int i) const;
  void SetSortFields(int i, const SortField& field);

  // 0 a preview window, 1 the printer (after the print dialog).
  int Destination() const { return destination_; }
  void SetDestination(int destination);
  // The preview window's state: 0 normal, 1 minimised, 2 maximised.
  int WindowState() const { return windowState_; }
  void SetWindowState(int state);
  // Whether the preview window offers printing from its tool bar.
  bool WindowShowPrintBtn() const { return showPrintButton_; }
  void SetWindowShowPrintBtn(bool value) { showPrintButton_ = value; }

  // Action 1 runs the report; other values do nothing. Errors of the run raise VbError with the
  // numbers of ReportErrors.h.
  void SetAction(int action);
  // The number of pages of the last run (0 before the first).
  int LastPageCount() const { return lastPageCount_; }
  // The file the last run wrote under KORIMO_REPORT_OUTPUT ("" otherwise).
  QString LastOutputFile() const { return lastOutputFile_; }

  // Runs the report straight into a PDF file (used for the output folder, and by tools).
  void RunToPdf(const QString& pdfPath);

 private:
  void Run();

  QString reportFileName_;
  std::vector<QString> dataFiles_;
  std::vector<Formula> formulas_;
  Selection selection_;
  std::vector<SortField> sortFields_;
  int destination_ = crptToWindow;
  int windowState_ = crptNormal;
  bool showPrintButton_ = true;
  int lastPageCount_ = 0;
  QString lastOutputFile_;
};

}  // namespace report
