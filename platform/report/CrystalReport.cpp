/*
 * Composes a report from a layout file, its data files, a selection formula, sort fields and
 * formulas, then sends it to a PDF, a printer or an on-screen preview. The indexed properties are
 * kept in vectors that grow on write and read as empty values past their end. Run writes a
 * numbered PDF when KORIMO_REPORT_OUTPUT names a folder; otherwise it prints or previews according
 * to the destination. RunToPdf writes to a path the caller gives. Every run records the page
 * count.
 */
#include "platform/report/CrystalReport.h"

#include "platform/report/internal/Layout.h"
#include "platform/vb/VbError.h"

#include <QDir>
#include <QFileInfo>
#include <QPdfWriter>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QScreen>
#include <QPrinter>
#include <QToolBar>

namespace report {

namespace {

// A negative index raises, while an index past the end reads as a default value: DataFiles(5) on a
// two-entry list returns an empty string.
template <class T>
T At(const std::vector<T>& list, int i) {
  if (i < 0) vb::Raise(vb::kErrInvalidPropertyArrayIndex, {}, QStringLiteral("Crystal"));
  return i < static_cast<int>(list.size()) ? list[i] : T{};
}

// Writing past the end grows the list: index 3 on a list of one entry resizes it to four, and
// entries 1 and 2 hold default values.
template <class T>
void Put(std::vector<T>& list, int i, const T& value) {
  if (i < 0) vb::Raise(vb::kErrInvalidPropertyArrayIndex, {}, QStringLiteral("Crystal"));
  if (i >= static_cast<int>(list.size())) list.resize(i + 1);
  list[i] = value;
}

// The first <folder>/<base>-<n>.pdf not yet there.
QString NextOutputFile(const QString& folder, const QString& layoutPath) {
  QDir().mkpath(folder);
  const QString base = QFileInfo(layoutPath).completeBaseName();
  for (int n = 1;; ++n) {
    const QString path = QDir(folder).filePath(QStringLiteral("%1-%2.pdf").arg(base).arg(n));
    if (!QFileInfo::exists(path)) return path;
  }
}

}  // namespace

CrystalReport::CrystalReport(QObject* parent, const QString& name) : QObject(parent) { setObjectName(name); }

QString CrystalReport::DataFiles(int i) const { return At(dataFiles_, i); }
void CrystalReport::SetDataFiles(int i, const QString& path) { Put(dataFiles_, i, path); }

Formula CrystalReport::Formulas(int i) const { return At(formulas_, i); }
void CrystalReport::SetFormulas(int i, const Formula& formula) { Put(formulas_, i, formula); }

// Stops at the first empty formula, so with formulas set at 0 and 2 and none at 1, only formula 0
// reaches the layout.
std::vector<Formula> CrystalReport::FormulaList() const {
  std::vector<Formula> list;
  for (const Formula& f : formulas_) {
    if (f.IsEmpty()) break;
    list.push_back(f);
  }
  return list;
}

SortField CrystalReport::SortFields(int i) const { return At(sortFields_, i); }
void CrystalReport::SetSortFields(int i, const SortField& field) { Put(sortFields_, i, field); }

void CrystalReport::SetDestination(int destination) {
  if (destination != crptToWindow && destination != crptToPrinter)
    vb::Raise(vb::kErrInvalidPropertyValue, {}, QStringLiteral("Crystal"));
  destination_ = destination;
}

void CrystalReport::SetWindowState(int state) {
  if (state < crptNormal || state > crptMaximized) vb::Raise(vb::kErrInvalidPropertyValue, {}, QStringLiteral("Crystal"));
  windowState_ = state;
}

// Only the value 1 runs the report; every other value is ignored.
void CrystalReport::SetAction(int action) {
  if (action == 1) Run();
}

namespace {

// Fields are bound to the tables read before rows are selected and sorted, and rows are taken from
// the first table only.
detail::Document Compose(const CrystalReport& control, const QString& layoutPath, const std::vector<QString>& files,
                         const std::vector<SortField>& sortFields) {
  detail::Layout layout = detail::LoadLayout(layoutPath);
  const std::vector<detail::Table> tables = detail::ReadSources(layout, files);
  detail::BindFields(layout, tables);
  const std::vector<int> rows = detail::SelectAndSort(layout, tables.front(), control.SelectionFormula(), sortFields);
  return detail::LayOut(layout, tables, rows, control.FormulaList());
}

void WritePdf(const detail::Document& doc, const QString& path) {
  QPdfWriter writer(path);
  writer.setResolution(600);
  writer.setCreator(QStringLiteral("Korimo"));
  detail::Paint(doc, writer);
  // Success is judged after painting, by whether a non-empty file stands at the path.
  if (!QFileInfo(path).isFile() || QFileInfo(path).size() == 0)
    RaiseReport(kErrCannotWriteOutput, QStringLiteral("Cannot write the report to '%1'.").arg(path));
}

}  // namespace

void CrystalReport::RunToPdf(const QString& pdfPath) {
  const detail::Document doc = Compose(*this, reportFileName_, dataFiles_, sortFields_);
  lastPageCount_ = static_cast<int>(doc.pages.size());
  QFileInfo target(pdfPath);
  // Raises before any painting when the parent folder is missing or an existing file cannot be
  // written.
  if (!target.absoluteDir().exists() || (target.exists() && !target.isWritable()))
    RaiseReport(kErrCannotWriteOutput, QStringLiteral("Cannot write the report to '%1'.").arg(pdfPath));
  WritePdf(doc, pdfPath);
}

void CrystalReport::Run() {
  // Cleared first, so after a print or preview it stays empty and only a PDF run sets it.
  lastOutputFile_.clear();
  const QString folder = qEnvironmentVariable("KORIMO_REPORT_OUTPUT");
  if (!folder.isEmpty()) {
    const detail::Document doc = Compose(*this, reportFileName_, dataFiles_, sortFields_);
    lastPageCount_ = static_cast<int>(doc.pages.size());
    const QString path = NextOutputFile(folder, reportFileName_);
    WritePdf(doc, path);
    lastOutputFile_ = path;
    return;
  }
  const detail::Document doc = Compose(*this, reportFileName_, dataFiles_, sortFields_);
  lastPageCount_ = static_cast<int>(doc.pages.size());
  QPrinter printer(QPrinter::HighResolution);
  printer.setFullPage(true);
  printer.setPageLayout(QPageLayout(doc.pageSize, doc.orientation, QMarginsF(0, 0, 0, 0)));
  printer.setDocName(QFileInfo(reportFileName_).completeBaseName());
  if (destination_ == crptToPrinter) {
    QPrintDialog dialog(&printer);
    // A cancelled dialog returns without printing, though the page count is already updated.
    if (dialog.exec() != QDialog::Accepted) return;
    detail::Paint(doc, printer);
    return;
  }
  QPrintPreviewDialog preview(&printer);
  preview.setWindowTitle(QFileInfo(reportFileName_).completeBaseName());
  // Actions are matched by a case-insensitive "Print" in their text on every tool bar of the
  // preview.
  if (!showPrintButton_) {
    // The preview's own print actions are the last ones on its tool bar.
    for (QToolBar* bar : preview.findChildren<QToolBar*>()) {
      const QList<QAction*> actions = bar->actions();
      for (QAction* a : actions)
        if (a->text().contains(QLatin1String("Print"), Qt::CaseInsensitive)) a->setVisible(false);
    }
  }
  // The lambda holds doc by reference; this works because exec below returns before doc goes out
  // of scope.
  QObject::connect(&preview, &QPrintPreviewDialog::paintRequested, &preview,
                   [&doc](QPrinter* p) { detail::Paint(doc, *p); });
  if (windowState_ == crptMaximized) {
    // Sized to the screen first: where no window manager maximises it, or once it is restored,
    // it still fills the screen instead of its default of a tool bar over a few lines.
    preview.setGeometry(preview.screen()->availableGeometry());
    preview.setWindowState(Qt::WindowMaximized);
  }
  else if (windowState_ == crptMinimized) preview.setWindowState(Qt::WindowMinimized);
  preview.exec();
}

}  // namespace report
