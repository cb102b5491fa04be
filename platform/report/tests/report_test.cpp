// The report engine: formula slots, selection and order on typed values, the errors by number,
// page layout with headers and "Page n of m", sums, growing text, PDF output.
#include "platform/dao/Dao.h"
#include "platform/report/CrystalReport.h"
#include "platform/report/internal/Layout.h"
#include "platform/vb/Conversions.h"
#include "platform/vb/DateTime.h"
#include "platform/vb/Format.h"
#include "tests/support/DaoFixture.h"
#include "tests/support/ErrorOf.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QApplication>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QStandardPaths>
#include <QScreen>
#include <QTimer>

#include <gtest/gtest.h>

namespace report::test {
namespace {

using dao::test::AddTable;
using korimo::test::ErrorOf;

// A list of pays with a header, one line per pay, a totals line and a page footer.
constexpr const char* kPayLayout = R"({
  "page": {"size": "A4", "orientation": "portrait", "margins": {"left": 15, "top": 15, "right": 15, "bottom": 15}},
  "font": {"family": "DejaVu Sans", "size": 9},
  "dataFiles": ["wage database"],
  "sources": [{"name": "Wages", "file": 0, "table": "Wages", "order": [{"field": "Wages.WageID"}]}],
  "selectable": ["Wages.EmployeeID"],
  "sortable": ["Wages.Date", "Wages.Gross"],
  "formulas": {"ReportName": "Untitled", "Memo": "", "page": "Page ", "of": " of "},
  "reportHeader": {"height": 12, "items": [{"text": "{@ReportName}", "x": 0, "y": 0, "w": 180, "h": 8, "size": 14, "bold": true}]},
  "pageHeader": {"height": 8, "items": [{"text": "Date", "x": 0, "y": 0, "w": 40, "bold": true},
                                         {"text": "Gross", "x": 100, "y": 0, "w": 40, "align": "right", "bold": true}]},
  "detail": {"height": 6, "items": [{"text": "{Wages.Date:short date}", "x": 0, "y": 0, "w": 40},
                                     {"text": "{Wages.Name}", "x": 45, "y": 0, "w": 50},
                                     {"text": "{Wages.Gross:currency}", "x": 100, "y": 0, "w": 40, "align": "right"}],
             "styles": [{"when": [{"field": "Wages.Name", "op": "startsWith", "value": "*"}], "bold": true}]},
  "reportFooter": {"height": 8, "items": [{"text": "Total {sum(Wages.Gross):currency}", "x": 60, "y": 1, "w": 80, "align": "right"},
                                           {"text": "{@Memo}", "x": 0, "y": 8, "w": 120, "wrap": true, "grow": true,
                                            "when": [{"formula": "Memo", "op": "notEmpty"}]}]},
  "pageFooter": {"height": 8, "items": [{"text": "{@page}{page}{@of}{pages}", "x": 120, "y": 2, "w": 60, "align": "right"}]}
})";

class ReportTest : public dao::test::DaoTest {
 protected:
  void SetUp() override {
    dao::Database db = NewDatabase(QStringLiteral("Wage32.mdb"));
    AddTable(db, QStringLiteral("Wages"),
             {{"WageID", dao::dbLong, 0, dao::dbFixedField | dao::dbAutoIncrField},
              {"EmployeeID", dao::dbLong},
              {"Date", dao::dbDate},
              {"Gross", dao::dbCurrency},
              {"Name", dao::dbText, 50}});
    db.Close();
    layout = temp.WriteFile(QStringLiteral("reports/pays.rpt"), kPayLayout);
  }

  void AddPay(int employee, int day, const char* gross, const QString& name) {
    dao::Database db = dao::DBEngine().OpenDatabase(PathOf(QStringLiteral("Wage32.mdb")));
    dao::Recordset rs = db.OpenRecordset(QStringLiteral("Wages"), dao::dbOpenTable);
    rs.AddNew();
    rs[QStringLiteral("EmployeeID")] = vb::Variant(employee);
    rs[QStringLiteral("Date")] = vb::Variant(vb::DateSerial(2026, 11, day));
    rs[QStringLiteral("Gross")] = vb::Variant(vb::CCur(vb::Variant(QString::fromLatin1(gross))));
    rs[QStringLiteral("Name")] = vb::Variant(name);
    rs.Update();
    rs.Close();
    db.Close();
  }

  // Runs the control as set and returns the text of each page.
  QStringList Pages(CrystalReport& control) {
    detail::Layout l = detail::LoadLayout(control.ReportFileName());
    std::vector<QString> files;
    for (int i = 0; !control.DataFiles(i).isEmpty(); ++i) files.push_back(control.DataFiles(i));
    const auto tables = detail::ReadSources(l, files);
    detail::BindFields(l, tables);
    std::vector<SortField> sorts;
    for (int i = 0; !control.SortFields(i).IsEmpty(); ++i) sorts.push_back(control.SortFields(i));
    const auto rows = detail::SelectAndSort(l, tables.front(), control.SelectionFormula(), sorts);
    return detail::PageTexts(detail::LayOut(l, tables, rows, control.FormulaList()));
  }

  void Point(CrystalReport& control) {
    control.SetReportFileName(layout);
    control.SetDataFiles(0, PathOf(QStringLiteral("Wage32.mdb")));
  }

  QString layout;
};

TEST_F(ReportTest, FormulaSlotsAreNamesAndValuesPrintedAsGiven) {
  AddPay(1, 3, "100", QStringLiteral("Aroha O'Brien"));
  CrystalReport control;
  Point(control);
  control.SetFormulas(0, QStringLiteral("reportname"), QStringLiteral("Smith & Co's {Wages.Name} Station"));
  control.SetFormulas(1, QStringLiteral("Memo"), QStringLiteral("First line\r\nSecond line"));
  control.SetFormulas(2, QStringLiteral("page"), QStringLiteral("Page "));
  control.SetFormulas(3, QStringLiteral("of"), QStringLiteral(" of "));
  const QStringList pages = Pages(control);
  ASSERT_EQ(pages.size(), 1);
  // The value is printed as typed: braces, apostrophes and ampersands are text, not placeholders.
  EXPECT_TRUE(pages[0].startsWith(QStringLiteral("Smith & Co's {Wages.Name} Station\n"))) << pages[0].toStdString();
  EXPECT_TRUE(pages[0].contains(QStringLiteral("Aroha O'Brien")));
  EXPECT_TRUE(pages[0].contains(QStringLiteral("First line\nSecond line")));
  EXPECT_TRUE(pages[0].endsWith(QStringLiteral("Page 1 of 1")));
}

TEST_F(ReportTest, SlotListEndsAtTheFirstEmptySlotAndTheLaterNameWins) {
  AddPay(1, 3, "100", QStringLiteral("Ana"));
  CrystalReport control;
  Point(control);
  control.SetFormulas(0, QStringLiteral("ReportName"), QStringLiteral("First"));
  control.SetFormulas(1, QStringLiteral("REPORTNAME"), QStringLiteral("Second"));
  control.SetFormulas(3, QStringLiteral("ReportName"), QStringLiteral("Beyond the gap"));
  ASSERT_EQ(control.FormulaList().size(), 2u);
  EXPECT_TRUE(Pages(control)[0].startsWith(QStringLiteral("Second\n")));
  // Without slots the layout's defaults print; a name the layout does not know changes nothing.
  CrystalReport bare;
  Point(bare);
  bare.SetFormulas(0, QStringLiteral("Unknown"), QStringLiteral("x"));
  EXPECT_TRUE(Pages(bare)[0].startsWith(QStringLiteral("Untitled\n")));
  EXPECT_EQ(ErrorOf([&] { (void)control.Formulas(-1); }), 381);
}

TEST_F(ReportTest, SelectionAndSortWorkOnTypedValues) {
  AddPay(1, 20, "300", QStringLiteral("c"));
  AddPay(2, 5, "999", QStringLiteral("other"));
  AddPay(1, 2, "1000", QStringLiteral("a"));
  AddPay(1, 11, "20", QStringLiteral("b"));
  CrystalReport control;
  Point(control);
  control.SetSelectionFormula(Selection{QStringLiteral("Wages.EmployeeID"), vb::Variant(1)});
  auto names = [&] {
    QStringList lines = Pages(control)[0].split(QLatin1Char('\n'));
    QStringList out;
    for (const QString& l : lines)
      if (l.startsWith(QStringLiteral("2/")) || l.startsWith(QStringLiteral("11/")) || l.startsWith(QStringLiteral("20/")) ||
          l.startsWith(QStringLiteral("5/")))
        out << l.section(QLatin1Char(' '), 1, 1);
    return out;
  };
  // The layout's own order (WageID) without sort fields.
  EXPECT_EQ(names(), (QStringList{"c", "a", "b"}));
  control.SetSortFields(0, SortField{QStringLiteral("Wages.Date"), false});
  EXPECT_EQ(names(), (QStringList{"a", "b", "c"}));
  // Money compares as money: 1000 > 300 > 20 (as text "20" would come after "1000").
  control.SetSortFields(0, SortField{QStringLiteral("wages.gross"), true});
  EXPECT_EQ(names(), (QStringList{"a", "c", "b"}));
  // The total is the sum of the selected rows.
  EXPECT_TRUE(Pages(control)[0].contains(QStringLiteral("Total $1,320.00")));
  // A typed text never selects a number.
  control.SetSelectionFormula(Selection{QStringLiteral("Wages.EmployeeID"), vb::Variant(QStringLiteral("1 OR 1=1"))});
  EXPECT_EQ(names(), QStringList{});
}

TEST_F(ReportTest, ErrorsByNumber) {
  AddPay(1, 3, "100", QStringLiteral("Ana"));
  struct Case {
    const char* what;
    std::function<void(CrystalReport&)> set;
    int number;
    QString named;
  };
  const QString wage = PathOf(QStringLiteral("Wage32.mdb"));
  const QString missing = PathOf(QStringLiteral("nowhere/Wage32.mdb"));
  const QString bad = temp.WriteFile(QStringLiteral("reports/bad.rpt"), "{ \"sources\": [ }");
  const QString noTable = temp.WriteFile(
      QStringLiteral("reports/notable.rpt"),
      R"({"dataFiles": ["w"], "sources": [{"name": "Pays", "table": "Pays"}], "detail": {"height": 5}})");
  const QString noField = temp.WriteFile(
      QStringLiteral("reports/nofield.rpt"),
      R"({"dataFiles": ["w"], "sources": [{"name": "Wages", "table": "Wages"}],
          "detail": {"height": 5, "items": [{"text": "{Wages.Bonus}"}]}})");
  const QString undeclared = temp.WriteFile(
      QStringLiteral("reports/undeclared.rpt"),
      R"({"dataFiles": ["w"], "sources": [{"name": "Wages", "table": "Wages"}],
          "detail": {"height": 5, "items": [{"text": "{@Nobody}"}]}})");
  const std::vector<Case> cases = {
      {"missing layout", [&](CrystalReport& c) { c.SetReportFileName(PathOf(QStringLiteral("reports/none.rpt"))); },
       20507, QStringLiteral("none.rpt")},
      {"invalid layout", [&](CrystalReport& c) { c.SetReportFileName(bad); }, 20525, QStringLiteral("bad.rpt")},
      {"undeclared formula", [&](CrystalReport& c) { c.SetReportFileName(undeclared); }, 20525, QStringLiteral("Nobody")},
      {"missing data file", [&](CrystalReport& c) { c.SetDataFiles(0, missing); }, 20533, missing},
      {"no data file given", [&](CrystalReport& c) { c.SetDataFiles(0, QString()); }, 20533, QStringLiteral("data file 0")},
      {"missing table", [&](CrystalReport& c) { c.SetReportFileName(noTable); }, 20533, QStringLiteral("Pays")},
      {"missing field", [&](CrystalReport& c) { c.SetReportFileName(noField); }, 20533, QStringLiteral("Wages.Bonus")},
      {"unknown selection field",
       [&](CrystalReport& c) { c.SetSelectionFormula(Selection{QStringLiteral("Wages.Name"), vb::Variant(1)}); }, 20515,
       QStringLiteral("Wages.Name")},
      {"unknown sort field", [&](CrystalReport& c) { c.SetSortFields(0, SortField{QStringLiteral("Wages.Pay")}); },
       20516, QStringLiteral("Wages.Pay")},
  };
  const QString out = PathOf(QStringLiteral("out"));
  qputenv("KORIMO_REPORT_OUTPUT", out.toUtf8());
  for (const Case& c : cases) {
    CrystalReport control;
    Point(control);
    c.set(control);
    try {
      control.SetAction(1);
      ADD_FAILURE() << c.what << ": no error";
    } catch (const vb::VbError& e) {
      EXPECT_EQ(e.Number(), c.number) << c.what << ": " << e.Description().toStdString();
      EXPECT_TRUE(e.Description().contains(c.named)) << c.what << ": " << e.Description().toStdString();
      EXPECT_EQ(e.Source(), QStringLiteral("Crystal"));
    }
  }
  qunsetenv("KORIMO_REPORT_OUTPUT");
  EXPECT_TRUE(QDir(out).entryList(QDir::Files).isEmpty());
}

TEST_F(ReportTest, FileHeldExclusivelyElsewhereIsInUse) {
  AddPay(1, 3, "100", QStringLiteral("Ana"));
  dao::Database holder = dao::DBEngine().OpenDatabase(PathOf(QStringLiteral("Wage32.mdb")), true);
  CrystalReport control;
  Point(control);
  qputenv("KORIMO_REPORT_OUTPUT", PathOf(QStringLiteral("out")).toUtf8());
  EXPECT_EQ(ErrorOf([&] { control.SetAction(1); }), 20534);
  holder.Close();
  EXPECT_EQ(ErrorOf([&] { control.SetAction(1); }), 0);
  qunsetenv("KORIMO_REPORT_OUTPUT");
  EXPECT_EQ(control.LastOutputFile(), QDir(PathOf(QStringLiteral("out"))).filePath(QStringLiteral("pays-1.pdf")));
}

TEST_F(ReportTest, ManyRowsMakePagesEachWithItsHeaderAndPageNumbers) {
  // 100 rows of 6 mm on a 267 mm body: several pages.
  dao::Database db = dao::DBEngine().OpenDatabase(PathOf(QStringLiteral("Wage32.mdb")));
  dao::Recordset rs = db.OpenRecordset(QStringLiteral("Wages"), dao::dbOpenTable);
  vb::Currency expected{};
  for (int i = 0; i < 100; ++i) {
    rs.AddNew();
    rs[QStringLiteral("EmployeeID")] = vb::Variant(1);
    rs[QStringLiteral("Date")] = vb::Variant(vb::DateAdd(QStringLiteral("ww"), i, vb::DateSerial(2025, 1, 3)));
    const vb::Currency gross = vb::CCur(vb::Variant(1000.0 + i * 13.37));
    expected = expected + gross;
    rs[QStringLiteral("Gross")] = vb::Variant(gross);
    rs[QStringLiteral("Name")] = vb::Variant(QStringLiteral("row%1").arg(i));
    rs.Update();
  }
  rs.Close();
  db.Close();
  CrystalReport control;
  Point(control);
  const QStringList pages = Pages(control);
  ASSERT_GE(pages.size(), 3);
  int rows = 0;
  for (int p = 0; p < pages.size(); ++p) {
    const QStringList lines = pages[p].split(QLatin1Char('\n'));
    const int headerAt = p == 0 ? 1 : 0;
    EXPECT_EQ(lines[headerAt], QStringLiteral("Date Gross")) << "page " << p + 1;
    EXPECT_EQ(lines.back(), QStringLiteral("Page %1 of %2").arg(p + 1).arg(pages.size()));
    for (const QString& l : lines) rows += l.contains(QStringLiteral(" row")) ? 1 : 0;
  }
  EXPECT_EQ(rows, 100);
  EXPECT_TRUE(pages.back().contains(QStringLiteral("Total ") + vb::Format(vb::Variant(expected), QStringLiteral("Currency"))))
      << pages.back().toStdString();
}

TEST_F(ReportTest, GrowingTextMakesItsBandTaller) {
  AddPay(1, 3, "100", QStringLiteral("Ana"));
  detail::Layout l = detail::LoadLayout(layout);
  const auto tables = detail::ReadSources(l, {PathOf(QStringLiteral("Wage32.mdb"))});
  detail::BindFields(l, tables);
  auto footerLineTop = [&](const QString& memo) {
    const detail::Document doc = detail::LayOut(l, tables, {0}, {Formula{QStringLiteral("Memo"), memo}});
    double bottom = 0;
    for (const detail::PaintOp& op : doc.pages[0].ops)
      if (op.text == memo.left(5) || op.text.startsWith(memo.left(5))) bottom = op.rect.bottom();
    return bottom;
  };
  const double one = footerLineTop(QStringLiteral("Line1"));
  const double three = footerLineTop(QStringLiteral("Line1\r\nLine2\r\nLine3"));
  EXPECT_GT(three - one, 5.0);
}

TEST_F(ReportTest, RowStylesFollowTheRowsFields) {
  AddPay(1, 3, "100", QStringLiteral("*Heading"));
  AddPay(1, 4, "100", QStringLiteral("plain"));
  detail::Layout l = detail::LoadLayout(layout);
  const auto tables = detail::ReadSources(l, {PathOf(QStringLiteral("Wage32.mdb"))});
  detail::BindFields(l, tables);
  const detail::Document doc = detail::LayOut(l, tables, {0, 1}, {});
  std::map<QString, bool> bold;
  for (const detail::PaintOp& op : doc.pages[0].ops) bold[op.text] = op.bold;
  EXPECT_TRUE(bold.at(QStringLiteral("*Heading")));
  EXPECT_FALSE(bold.at(QStringLiteral("plain")));
}

TEST_F(ReportTest, OutputFolderGetsOnePdfPerRunWithTheText) {
  AddPay(1, 3, "1305", QStringLiteral("O'Brien & Sons, staff office"));
  CrystalReport control;
  Point(control);
  control.SetFormulas(0, QStringLiteral("page"), QStringLiteral("Page "));
  control.SetFormulas(1, QStringLiteral("of"), QStringLiteral(" of "));
  const QString out = PathOf(QStringLiteral("out"));
  qputenv("KORIMO_REPORT_OUTPUT", out.toUtf8());
  control.SetAction(1);
  control.SetAction(0);  // not a run
  control.SetAction(1);
  qunsetenv("KORIMO_REPORT_OUTPUT");
  EXPECT_EQ(QDir(out).entryList(QDir::Files, QDir::Name), (QStringList{"pays-1.pdf", "pays-2.pdf"}));
  if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty()) GTEST_SKIP() << "pdftotext missing";
  QProcess p;
  p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), QDir(out).filePath(QStringLiteral("pays-1.pdf")),
                                        QStringLiteral("-")});
  ASSERT_TRUE(p.waitForFinished(30000));
  const QString text = QString::fromUtf8(p.readAllStandardOutput());
  EXPECT_TRUE(text.contains(QStringLiteral("O'Brien & Sons, staff office"))) << text.toStdString();
  EXPECT_TRUE(text.contains(QStringLiteral("$1,305.00")));
  EXPECT_TRUE(text.contains(QStringLiteral("Page 1 of 1")));
}

TEST_F(ReportTest, ScreenShowsTheMaximisedPreviewAndPrinterTheDialog) {
  AddPay(1, 3, "100", QStringLiteral("Ana"));
  qunsetenv("KORIMO_REPORT_OUTPUT");
  CrystalReport control;
  Point(control);
  control.SetWindowState(crptMaximized);
  bool previewMaximised = false;
  int previewPages = 0;
  QRect restored, screenArea;
  QTimer::singleShot(0, [&] {
    auto* preview = qobject_cast<QPrintPreviewDialog*>(QApplication::activeModalWidget());
    ASSERT_NE(preview, nullptr);
    previewMaximised = preview->windowState() & Qt::WindowMaximized;
    // Where no window manager maximises it, or once the user restores it, the preview still
    // fills the screen rather than keeping its default of a tool bar and a few lines.
    restored = preview->normalGeometry();
    screenArea = preview->screen()->availableGeometry();
    previewPages = preview->findChildren<QWidget*>().isEmpty() ? 0 : control.LastPageCount();
    preview->reject();
  });
  control.SetAction(1);
  EXPECT_TRUE(previewMaximised);
  EXPECT_EQ(previewPages, 1);
  EXPECT_EQ(restored, screenArea);
  control.SetDestination(crptToPrinter);
  bool printDialog = false;
  QTimer::singleShot(0, [&] {
    auto* dialog = qobject_cast<QPrintDialog*>(QApplication::activeModalWidget());
    printDialog = dialog != nullptr;
    if (dialog) dialog->reject();
  });
  control.SetAction(1);
  EXPECT_TRUE(printDialog);
  EXPECT_EQ(ErrorOf([&] { control.SetDestination(2); }), 380);
}

}  // namespace
}  // namespace report::test
