// The report engine on the shipped layouts: a payslip to PDF (goal under 200 ms) and a wage
// history of 1,000 pays to PDF (goal under 1 s), each beside a baseline in the same run that
// paints the same number of texts straight onto a PDF writer with QPainter (no layout file, no
// database, no page layout).
#include <QDir>
#include <QPainter>
#include <QPdfWriter>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include "bench/support/Smoke.h"
#include "platform/dao/Dao.h"
#include "platform/dao/Transaction.h"
#include "platform/report/CrystalReport.h"
#include "tools/mkdata/Builder.h"

namespace {

// The count of pays built into Wages, and the number of rows the history baseline paints, so both
// history benchmarks work on the same amount.
const int kHistoryPays = korimo::bench::Sized(1000, 10);

// Builds one wage database in a temporary folder, holding the payslip rows and the history pays,
// for all four benchmarks; QTemporaryDir removes the folder when this object is destroyed at exit.
struct ReportData {
  QTemporaryDir dir;
  QString wage;
  QString layouts = QStringLiteral(KORIMO_REPORT_LAYOUTS_DIR);
  // Counts the PaySlip rows inserted (22 here), so the payslip baseline can size its page from the
  // same table.
  int payslipLines = 0;

  ReportData() {
    wage = dir.path() + QStringLiteral("/Wage32.mdb");
    for (const auto& def : mkdata::LoadDefinitions(QStringLiteral(KORIMO_DATA_DEFINITIONS_DIR)))
      if (def.name == u"Wage32.mdb") mkdata::BuildDatabase(def, wage);
    dao::Database db = dao::DBEngine().OpenDatabase(wage);
    dao::Workspace ws = dao::DBEngine().Workspaces(0);
    // Every insert below runs inside this one transaction, committed only after both tables are
    // filled.
    dao::Transaction transaction(ws);
    // A payslip as the table holds one: sections, lines, totals and blank rows.
    const char* slip[][5] = {
        {"Gross", "", "", "", ""},
        {"    Ordinary Time (x1)", "45.00", "29.00", "1305.00", ""},
        {"    Time and a half (x1.5)", "4.00", "43.50", "174.00", ""},
        {"", "", "", "", "1479.00"},
        {"Taxable Allowances", "", "", "0.00", ""},
        {"", "", "", "", ""},
        {"Total Taxable", "", "", "", "1479.00"},
        {"PAYE", "", "", "", "-265.13"},
        {"Net", "", "", "", "1213.87"},
        {"", "", "", "", ""},
        {"Non Taxable Allowances", "", "", "", ""},
        {"    Dog allowance", "1.00", "20.00", "20.00", ""},
        {"", "", "", "", "20.00"},
        {"", "", "", "", ""},
        {"Deductions", "", "", "", ""},
        {"    KiwiSaver 4%", "1479.00", "4.00", "59.16", ""},
        {"", "", "", "", "-59.16"},
        {"", "", "", "", ""},
        {"Take Home Pay", "", "", "", "1174.71"},
        {"", "", "", "", ""},
        {"Employer Contributions", "", "", "", ""},
        {"    KiwiSaver Employer 3.5%", "1479.00", "3.50", "51.77", ""},
    };
    for (const auto& row : slip) {
      db.Execute(QStringLiteral("INSERT INTO PaySlip (Description, Number, Rate, Amount, Total) VALUES "
                                "('%1', '%2', '%3', '%4', '%5')")
                     .arg(QString::fromLatin1(row[0]), QString::fromLatin1(row[1]), QString::fromLatin1(row[2]),
                          QString::fromLatin1(row[3]), QString::fromLatin1(row[4])),
                 dao::dbFailOnError);
      ++payslipLines;
    }
    // One pay a week for employee 1: pay i is dated i*7 days after the start date, and
    // TotalTaxable reuses the Gross value. For i = 53, the date is 371 days on, Gross is 1305 + 3
    // = 1308, PAYE is 265.13 + 4 = 269.13 and TakeHome is 987.67 + 9 = 996.67.
    for (int i = 0; i < kHistoryPays; ++i) {
      db.Execute(QStringLiteral("INSERT INTO Wages (EmployeeID, [Date], Hours, Gross, TaxAllow, PAYE, TotalTaxable, "
                                "NonTaxAllow, Deductions, TakeHome, KiwiSaverContribution) VALUES (1, #01/05/2007# + %1, "
                                "45, %2, 0, %3, %2, 20, 52.2, %4, 45.68)")
                     .arg(i * 7)
                     .arg(1305 + i % 50)
                     .arg(265.13 + i % 7)
                     .arg(987.67 + i % 11),
                 dao::dbFailOnError);
    }
    transaction.Commit();
    db.Close();
  }

  // Points the report at the payslip layout and the wage file, and fills formula slots 0 to 15 in
  // the array's order.
  void Payslip(report::CrystalReport& c) const {
    c.SetReportFileName(layouts + QStringLiteral("/wg_payslip.rpt"));
    c.SetDataFiles(0, wage);
    const char* formulas[][2] = {{"UserName", "farmer - Kowhai Downs Station"},
                              {"DateLine", "Weekly up to 27/11/2026"},
                              {"ReportName", "Payslip For James McKenzie"},
                              {"Reference", "PAY0006"},
                              {"PayDate", "27/11/2026"},
                              {"Address1", "1482 Waipawa Road"},
                              {"PayNumber", "3 of 3"},
                              {"IRDNumber", "111-222-333"},
                              {"EIRDNum", "111-222-302"},
                              {"Employee", "James McKenzie"},
                              {"Employer", "Kowhai Downs Station"},
                              {"Address2", "RD 1"},
                              {"Address3", "Waipukurau 4283"},
                              {"Memo", ""},
                              {"page", "Page "},
                              {"of", " of "}};
    int i = 0;
    for (const auto& s : formulas) c.SetFormulas(i++, QString::fromLatin1(s[0]), QString::fromLatin1(s[1]));
  }

  void History(report::CrystalReport& c) const {
    c.SetReportFileName(layouts + QStringLiteral("/wg_quickview.rpt"));
    // The history layout is given the same wage file in data slots 0 to 2.
    for (int i = 0; i < 3; ++i) c.SetDataFiles(i, wage);
    c.SetFormulas(0, QStringLiteral("UserName"), QStringLiteral("farmer - Kowhai Downs Station"));
    c.SetFormulas(1, QStringLiteral("Dateline"), QStringLiteral("5/01/2007 to 27/11/2026"));
    c.SetFormulas(2, QStringLiteral("ReportName"), QStringLiteral("Wage History For McKenzie, James"));
    c.SetFormulas(3, QStringLiteral("page"), QStringLiteral("Page "));
    c.SetFormulas(4, QStringLiteral("of"), QStringLiteral(" of "));
    // Limits the report to EmployeeID 1, which every inserted pay has, so all kHistoryPays rows
    // are printed.
    c.SetSelectionFormula(report::Selection{QStringLiteral("Wages.EmployeeID"), vb::Variant(1)});
  }
};

// The data is built on the first call, and each benchmark calls this before its loop, so the build
// is never part of a timed iteration.
ReportData& Data() {
  static ReportData data;
  return data;
}

void BM_PayslipToPdf(benchmark::State& state) {
  ReportData& d = Data();
  // The control is set up once, outside the loop, so each iteration times only the run to PDF,
  // which rewrites the same output file.
  report::CrystalReport control;
  d.Payslip(control);
  const QString out = d.dir.path() + QStringLiteral("/payslip.pdf");
  for (auto _ : state) control.RunToPdf(out);
  // Reports the page count of the last run, so a change in layout or row count shows next to the
  // time.
  state.counters["pages"] = control.LastPageCount();
}
BENCHMARK(BM_PayslipToPdf)->Unit(benchmark::kMillisecond);

void BM_History1000ToPdf(benchmark::State& state) {
  ReportData& d = Data();
  report::CrystalReport control;
  d.History(control);
  const QString out = d.dir.path() + QStringLiteral("/history.pdf");
  for (auto _ : state) control.RunToPdf(out);
  state.counters["pages"] = control.LastPageCount();
}
BENCHMARK(BM_History1000ToPdf)->Unit(benchmark::kMillisecond);

// The baseline: `texts` short texts in rows of `perRow`, 40 rows a page, painted straight onto a
// PDF writer.
void RawPdf(const QString& path, int rows, int perRow, QPageLayout::Orientation orientation) {
  QPdfWriter writer(path);
  // At 600 dots per inch, one millimetre is 600 / 25.4, about 23.6 device units; the `mm` value
  // below uses this.
  writer.setResolution(600);
  writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), orientation, QMarginsF(0, 0, 0, 0)));
  QPainter p(&writer);
  QFont f(QStringLiteral("DejaVu Sans"));
  f.setPointSizeF(8);
  p.setFont(f);
  const double mm = 600 / 25.4;
  for (int r = 0; r < rows; ++r) {
    // Rows 0 to 39 fill page one, row 40 starts page two and so on, so 1,000 rows make 25 pages.
    if (r > 0 && r % 40 == 0) writer.newPage();
    // Column c starts at 12 + 27c mm and is 25 mm wide. Row r sits at 30 + 4.6 × (r % 40) mm,
    // which puts row 39 at 209.4 mm. Each text is r % 1000 padded to three digits, so r = 7 gives
    // "$1,007.00".
    for (int c = 0; c < perRow; ++c)
      p.drawText(QRectF((12 + c * 27) * mm, (30 + (r % 40) * 4.6) * mm, 25 * mm, 5 * mm), Qt::AlignRight,
                 QStringLiteral("$1,%1.00").arg(r % 1000, 3, 10, QLatin1Char('0')));
  }
}

void BM_RawPdfPayslipTexts(benchmark::State& state) {
  ReportData& d = Data();
  const QString out = d.dir.path() + QStringLiteral("/raw-payslip.pdf");
  // Paints 22 + 10 = 32 rows of five texts, which fits on one portrait page.
  for (auto _ : state) RawPdf(out, d.payslipLines + 10, 5, QPageLayout::Portrait);
}
BENCHMARK(BM_RawPdfPayslipTexts)->Unit(benchmark::kMillisecond);

void BM_RawPdfHistoryTexts(benchmark::State& state) {
  ReportData& d = Data();
  const QString out = d.dir.path() + QStringLiteral("/raw-history.pdf");
  // Paints one row of ten texts per history pay, on landscape pages.
  for (auto _ : state) RawPdf(out, kHistoryPays, 10, QPageLayout::Landscape);
}
BENCHMARK(BM_RawPdfHistoryTexts)->Unit(benchmark::kMillisecond);

}  // namespace
