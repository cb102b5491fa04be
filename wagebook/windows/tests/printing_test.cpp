// Printing from the wage book on the demo data: the payslip's formula slots and its PDF, values
// printed as typed, the customised headings, the report window's failures by number and its
// keyboard and timer.
#include "wagebook/core/WageControls.h"
#include "wagebook/core/WageSession.h"
#include "wagebook/core/modEmployees.h"
#include "wagebook/core/modMain.h"
#include "wagebook/core/tests/WageFixture.h"
#include "wagebook/windows/basQuickV.h"
#include "wagebook/windows/frm_crystal.h"
#include "wagebook/windows/krReportHead.h"
#include "wagebook/windows/ReportInf.h"
#include "wagebook/windows/basWagePAy.h"
#include "wagebook/windows/frmQuickView.h"

#include "CommonCode/krFunctions.h"
#include "CommonCode/krTranslation.h"
#include "platform/dao/Dao.h"
#include "platform/forms/Controls.h"
#include "platform/forms/DataControl.h"
#include "platform/forms/Form.h"
#include "platform/forms/Lists.h"
#include "platform/forms/Runtime.h"
#include "platform/forms/Timer.h"
#include "platform/report/CrystalReport.h"
#include "platform/suite/testing/ScopedComponents.h"
#include "platform/vb/Conversions.h"
#include "platform/vb/DateTime.h"
#include "platform/vb/Format.h"
#include "tests/support/TempFolder.h"
#include "wagebook/core/tests/ChooseEmployee.h"
#include "wagebook/core/tests/WindowsDouble.h"
#include "tests/support/QtPrint.h"
#include "tests/support/ErrorBoxes.h"

#include <QDir>
#include <QFile>
#include <QElapsedTimer>
#include <QProcess>
#include <QStandardPaths>
#include <QTest>
#include <QTimer>

#include <functional>

#include <gtest/gtest.h>

namespace report {
// Google Test finds this overload through the `report` namespace and uses it in failure messages,
// so a mismatched slot list prints as readable ("Name", "Value") pairs rather than raw bytes.
inline void PrintTo(const Formula& f, std::ostream* os) {
  *os << "(\"" << f.Name.toStdString() << "\", \"" << f.Value.toStdString() << "\")";
}
}  // namespace report

namespace wagebook::test {
namespace {

using report::Formula;

// Each test gets a temporary folder holding the demo data, an open wage database in `session`, a
// main window with its controls filled, and an output folder that collects every report run's PDF.
// Tests read the report window's formula slots back through `WhileShown`, and count runs by
// counting PDFs.
class PrintingTest : public korimo::test::TempFolderTest {
 protected:
  void SetUp() override {
    // The quit action is swapped for one that does nothing, and the previous one is kept so
    // TearDown can put it back.
    previousQuit_ = forms::SetQuitAction([] {});
    // The demo files go into the temporary folder before the ini is written over them and before
    // the database below is opened.
    CopyDemo(temp);
    // The layouts of the source tree; the output folder takes every run's PDF.
    temp.WriteFile(QStringLiteral("public/Korimo/Common/Korimo.ini"),
                   QStringLiteral("[START]\r\nFirm=Korimo\r\n[KORIMO]\r\nReportDirectory=%1\r\n")
                       .arg(QStringLiteral(KORIMO_REPORT_LAYOUTS))
                       .toUtf8());
    // Every run writes its PDF into this folder through the environment variable. `Pdfs()` lists
    // the folder, so a test counts report runs by counting files. TearDown clears the variable
    // again.
    out = temp.Path(QStringLiteral("out"));
    qputenv("KORIMO_REPORT_OUTPUT", out.toUtf8());
    // The order matters here. The database is open before the window is built. The combo's Click
    // handler is connected before the combo is filled. `MainWindow` is set before the employee
    // array, the data and the combo are filled.
    OpenWageDatabase(session);
    window = std::make_unique<forms::Form>(nullptr, QStringLiteral("frmWage"));
    controls = BuildWageControls(window.get());
    QObject::connect(controls.cboEmployee, &forms::ComboBox::Click, [this] { SelectEmployee(session, controls); });
    session.MainWindow = window.get();
    FillEmployeeArray(session);
    InitData(session, controls);
    FillEmployeeCombo(session, controls);
    // The double counts each payslip refresh and then does the real refresh. The first test
    // expects exactly one refresh for one printed payslip.
    windows.onRefreshPaySlip = [this](WageSession& s, WageControls& c) {
      ++refreshes;
      RefreshPaySlip(s, c);
    };
  }
  // This undoes SetUp roughly in reverse: the window goes before the database closes. The database
  // is closed only if it is still set, because one test replaces it with an empty one.
  void TearDown() override {
    qunsetenv("KORIMO_REPORT_OUTPUT");
    window.reset();
    if (!session.WageDB.IsNothing()) CloseWageDatabase(session);
    forms::SetQuitAction(previousQuit_);
  }

  // Shows the employee's last pay as the main window does.
  void Choose(const QString& listName) {
    // When the name is not in the list, nothing else is set, and the session keeps its previous
    // pay.
    if (!ChooseEmployee(*controls.cboEmployee, listName)) return;
    // `MoveLast` selects the most recent pay. Its WageID becomes `CurrentWageID`, which the
    // payslip prints and the tests' SQL looks up.
    dao::Recordset pays = controls.datPays->Recordset();
    pays.MoveLast();
    // `AbsolutePosition` counts from zero, so the third of three pays gives "3 of 3". That is the
    // text the PayNumber slot expects.
    session.CurrentWageID = vb::CLng(pays.Fields("WageID").Value());
    // The navigator's caption as the main window shows it.
    controls.datPays->SetCaption(QStringLiteral("%1 of %2").arg(pays.AbsolutePosition() + 1).arg(pays.RecordCount()));
  }

  // This throws when no report window is open, or when it is not a `frm_crystal`. A callback that
  // fires at the wrong moment then fails loudly instead of dereferencing null.
  frm_crystal& ReportForm() {
    auto* form = qobject_cast<frm_crystal*>(session.CurrentReportForm.data());
    if (form == nullptr) throw std::runtime_error("no report window");
    return *form;
  }

  // Runs `inside` while the report window is shown modally, then closes it with "Close".
  void WhileShown(std::function<void(frm_crystal&)> inside) {
    // A zero-delay single shot runs only once the event loop turns. That happens inside the modal
    // show started by the print call that follows. So `WhileShown` must come before that call. The
    // slots are captured before `inside` runs, that is, as printing set them. The "Close" click at
    // the end lets the modal call return.
    QTimer::singleShot(0, [this, inside] {
      frm_crystal& form = ReportForm();
      shownSlots = form.cry_report->FormulaList();
      if (inside) inside(form);
      form.cmd_goback->click();
    });
  }

  // "&Screen" and the run it starts a second later.
  static void RunScreen(frm_crystal& form) {
    // The click only arms `cry_timer`. The loop pumps events in 20 ms steps until the timer
    // disarms after its run, giving up after 10 s.
    form.cmdCry0->click();
    QElapsedTimer t;
    t.start();
    while (form.cry_timer->Enabled() && t.elapsed() < 10000) QTest::qWait(20);
  }

  // With `dbFailOnError`, a failing statement raises instead of passing unnoticed.
  void Run(const QString& sql) { session.WageDB.Execute(sql, dao::dbFailOnError); }
  vb::Variant Scalar(const QString& sql) { return test::FirstValue(session.WageDB, sql); }

  // The list is sorted by name, so it compares stably with an expected list.
  QStringList Pdfs() const { return QDir(out).entryList({QStringLiteral("*.pdf")}, QDir::Files, QDir::Name); }

  // `-layout` keeps the report's columns side by side on one text line, which the `\s+` patterns
  // in the tests rely on. "-" sends the text to standard output. Callers check for the tool first;
  // without it the result would be empty.
  QString PdfText(const QString& name) const {
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), QDir(out).filePath(name), QStringLiteral("-")});
    p.waitForFinished(30000);
    return QString::fromUtf8(p.readAllStandardOutput());
  }

  // This prints the last pay of the demo employee with a fixed date line, reference and pay date.
  // The first test's expected slots assume these values.
  void PrintJamesPayslip(bool withMemo = true) {
    Choose(QStringLiteral("McKenzie, James"));
    PrintPayslip(session, *window, QStringLiteral("Weekly up to 27/11/2026"), QStringLiteral("PAY0006"),
                 vb::DateSerial(2026, 11, 27), withMemo);
  }

  // The heading row goes into the ReportHeadings table of the module file. The values are put into
  // the SQL text as they stand, so the headings used here contain no single quotes.
  void SetModulesHeading(int reportID, const QString& name, const QString& heading) {
    Exec(GetModuleFileName(), QStringLiteral("INSERT INTO ReportHeadings (ReportID, HeadingName, Heading) VALUES (%1, '%2', '%3')")
                                  .arg(reportID)
                                  .arg(name, heading));
  }

  WageSession session;

  // `session` is declared first, so it is already constructed when the double is given a reference
  // to it.
  WindowsDouble windows{session};
  std::unique_ptr<forms::Form> window;
  WageControls controls;
  QString out;
  int refreshes = 0;
  // This holds the formula slots as they were when the report window first showed. `WhileShown`
  // fills it.
  std::vector<Formula> shownSlots;
  std::function<void()> previousQuit_;
};

// This checks every payslip slot, by name and in order, then the text of the single PDF.
TEST_F(PrintingTest, PayslipSlotsInOrderAndItsPdf) {
  suite::ScopedComponents components;
  WhileShown(RunScreen);
  PrintJamesPayslip();
  // Printing refreshes the payslip exactly once.
  EXPECT_EQ(refreshes, 1);
  const QString user = ReportUserName();
  ASSERT_FALSE(user.isEmpty());
  // The Address2 value is copied from what was shown, so only its name and its position (the
  // twelfth slot) are checked.
  const std::vector<Formula> expected = {
      {"UserName", user + " - Kowhai Downs Station"},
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
      {"Address2", shownSlots.size() > 11 ? shownSlots[11].Value : QString()},
      {"Address3", "Waipukurau 4283"},
      {"Memo", ""},
      {"page", "Page "},
      {"of", " of "},
  };
  EXPECT_EQ(shownSlots, expected);
  // After the window closes, the report ID is still the payslip's, but the report form pointer has
  // been cleared.
  EXPECT_EQ(session.CurrentReportID, kPayslipReportID);
  EXPECT_TRUE(session.CurrentReportForm.isNull());
  // The PDF is named after the layout with a run number, so the first run gives "-1".
  ASSERT_EQ(Pdfs(), QStringList{"wg_payslip-1.pdf"});
  // The checks on slots and files above have already run when a machine without pdftotext skips
  // the rest.
  if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty()) GTEST_SKIP() << "pdftotext missing";
  const QString text = PdfText(QStringLiteral("wg_payslip-1.pdf"));
  for (const char* wanted : {"Kowhai Downs Station", "111-222-333", "111-222-302", "Weekly up to 27/11/2026",
                             "Payslip For James McKenzie", "PAY0006", "27/11/2026", "3 of 3", "Page 1 of 1"})
    EXPECT_TRUE(text.contains(QString::fromUtf8(wanted))) << wanted << "\n" << text.toStdString();
  // The lines of the pay printed, rebuilt before printing; the take-home pay and the employer's
  // contribution as the pay stores them.
  auto fixed = [this](const QString& sql) {
    // The stored value is formatted as Fixed and escaped, so its decimal point matches literally.
    // For example, 1305 becomes "1305.00" and then "1305\.00".
    return QRegularExpression::escape(vb::Format(Scalar(sql.arg(session.CurrentWageID)), QStringLiteral("Fixed")));
  };
  // The lines are worked from the pay. Ordinary time is 45 hours at 29.00, giving 1305.00.
  // KiwiSaver at 4% of 1305.00 gives 52.20. The employer's 3.5% line ends with the stored
  // contribution.
  const QStringList lines = {
      QStringLiteral("Ordinary Time \\(x1\\)\\s+45\\.00\\s+29\\.00\\s+1305\\.00"),
      QStringLiteral("KiwiSaver 4%\\s+1305\\.00\\s+4\\.00\\s+52\\.20"),
      QStringLiteral("Take Home Pay\\s+") + fixed(QStringLiteral("SELECT TakeHome FROM Wages WHERE WageID = %1")),
      QStringLiteral("KiwiSaver Employer 3\\.5%\\s+1305\\.00\\s+3\\.50\\s+") +
          fixed(QStringLiteral("SELECT Contributions FROM ContributionDetails WHERE WageID = %1"))};
  for (const QString& line : lines)
    EXPECT_TRUE(text.contains(QRegularExpression(line))) << line.toStdString() << "\n" << text.toStdString();
  // A successful print shows no message box.
  EXPECT_TRUE(components.messageBox.Calls().empty());
}

// This test checks that apostrophes, an ampersand, a hash, a line break and braces pass unchanged
// into the slots and the PDF.
TEST_F(PrintingTest, ValuesPrintAsTyped) {
  suite::ScopedComponents components;
  // In the SQL literal, the doubled quote stands for one apostrophe.
  Exec(FarmPath(temp), QStringLiteral("UPDATE [Farm Details] SET [Farm Name] = 'Smith & Co''s Station'"));
  Choose(QStringLiteral("McKenzie, James"));
  // Only the in-memory employee array changes, not the database. The slots below show that the
  // payslip takes the name from this array.
  session.EmpArray[session.CurrentEmpIndex].FullName = QStringLiteral("Aroha O'Brien");
  // `Chr(13) & Chr(10)` builds a CR LF pair, so the memo holds two lines.
  session.WageDB.Execute(QStringLiteral("UPDATE Wages SET Details = 'First line' & Chr(13) & Chr(10) & "
                                        "'Second {page} line' WHERE WageID = %1")
                             .arg(session.CurrentWageID),
                         dao::dbFailOnError);
  WhileShown(RunScreen);
  PrintPayslip(session, *window, QStringLiteral("Weekly up to 27/11/2026"), QStringLiteral("Jo's #1"),
               vb::DateSerial(2026, 11, 27), true);
  // The slot indices below are: 0 UserName, 2 ReportName, 3 Reference, 9 Employee, 10 Employer, 13
  // Memo.
  ASSERT_EQ(shownSlots.size(), 16u);
  EXPECT_EQ(shownSlots[0].Value, ReportUserName() + QStringLiteral(" - Smith & Co's Station"));
  EXPECT_EQ(shownSlots[2].Value, QStringLiteral("Payslip For Aroha O'Brien"));
  EXPECT_EQ(shownSlots[3].Value, QStringLiteral("Jo's #1"));
  EXPECT_EQ(shownSlots[9].Value, QStringLiteral("Aroha O'Brien"));
  EXPECT_EQ(shownSlots[10].Value, QStringLiteral("Smith & Co's Station"));
  // The braces stay literal text in the Memo slot and are not treated as a placeholder.
  EXPECT_EQ(shownSlots[13], (Formula{"Memo", "First line\r\nSecond {page} line"}));
  ASSERT_EQ(Pdfs().size(), 1);
  if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty()) GTEST_SKIP() << "pdftotext missing";
  const QString text = PdfText(Pdfs().front());
  for (const char* wanted : {"Smith & Co's Station", "Aroha O'Brien", "Jo's #1"})
    EXPECT_TRUE(text.contains(QString::fromUtf8(wanted))) << wanted << "\n" << text.toStdString();
  // Two lines, the second as typed (braces are text).
  EXPECT_TRUE(text.contains(QRegularExpression(QStringLiteral("First line\\s*\\n\\s*Second \\{page\\} line"))))
      << text.toStdString();
}

// Customised headings are looked up by the session's current report ID. They are appended after
// the slots already in use.
TEST_F(PrintingTest, CustomisedHeadingsOfTheReportOnly) {
  suite::ScopedComponents components;
  SetModulesHeading(126, QStringLiteral("ReportName"), QStringLiteral("Staff pay history"));
  report::CrystalReport control;
  // The history's headings come after the slots already set.
  session.CurrentReportID = 126;
  control.SetFormulas(0, QStringLiteral("ReportName"), QStringLiteral("Wage History For Ngata, Aroha"));
  control.SetFormulas(1, QStringLiteral("page"), QStringLiteral("Page "));
  // With slots 0 and 1 already taken, the heading for report 126 lands in slot 2. The next free
  // slot is then 3.
  UseCustomizedHeadings(session, control);
  ASSERT_EQ(control.FormulaList().size(), 3u);
  EXPECT_EQ(control.Formulas(2), (Formula{"ReportName", "Staff pay history"}));
  EXPECT_EQ(NextFormula(control), 3);
  // A payslip printed next has none: it looks up its own report.
  WhileShown(nullptr);
  PrintJamesPayslip();
  ASSERT_EQ(shownSlots.size(), 16u);
  // The heading row for report 126 still exists, but the payslip uses its own report ID, so no
  // slot carries it.
  for (const Formula& f : shownSlots) EXPECT_NE(f.Value, QStringLiteral("Staff pay history"));
  report::CrystalReport after;
  // After the payslip, the session holds the payslip's report ID, which has no heading rows, so
  // nothing is added.
  UseCustomizedHeadings(session, after);
  EXPECT_EQ(after.FormulaList().size(), 0u);
  // A heading with placeholders goes through TranslateText with no values.
  SetModulesHeading(127, QStringLiteral("ReportName"), QStringLiteral("Slip |0|"));
  UseCustomizedHeadings(session, after);
  EXPECT_EQ(after.Formulas(0).Value, TranslateText(QStringLiteral("Slip |0|"), {}));
  EXPECT_TRUE(components.errorLog.Reports().empty());
}

// Without a ReportHeadings table, the control keeps its one slot, and nothing is logged or shown.
TEST_F(PrintingTest, NoHeadingsTableAddsNothingAndReportsNothing) {
  suite::ScopedComponents components;
  Exec(GetModuleFileName(), QStringLiteral("DROP TABLE ReportHeadings"));
  report::CrystalReport control;
  control.SetFormulas(0, QStringLiteral("a"), QStringLiteral("b"));
  session.CurrentReportID = 126;
  UseCustomizedHeadings(session, control);
  EXPECT_EQ(control.FormulaList().size(), 1u);
  EXPECT_TRUE(components.errorLog.Reports().empty());
  EXPECT_TRUE(components.messageBox.Calls().empty());
}

// The first data file points at a path that does not exist. The layout name is read before the
// run, so the prompt can be compared against it.
TEST_F(PrintingTest, MissingDataFileIsToldWithTheLayoutsPath) {
  suite::ScopedComponents components;
  components.messageBox.Answer(suite::kAnswerOk);
  const QString missing = temp.Path(QStringLiteral("gone/Wage32.mdb"));
  QString layout;
  WhileShown([&](frm_crystal& form) {
    form.cry_report->SetDataFiles(0, missing);
    layout = form.cry_report->ReportFileName();
    RunScreen(form);
  });
  PrintJamesPayslip();
  ASSERT_EQ(components.messageBox.Calls().size(), 1u);
  const auto& call = components.messageBox.Calls()[0];
  EXPECT_TRUE(call.prompt.startsWith(QStringLiteral("Error '"))) << call.prompt.toStdString();
  EXPECT_TRUE(call.prompt.contains(missing));
  // The prompt is built from three parts: the error text, which contains the missing path, the
  // layout file name, and a fixed closing sentence.
  EXPECT_TRUE(call.prompt.endsWith(QStringLiteral("' while viewing ") + layout +
                                   QStringLiteral(".  Database may need to be verified.")))
      << call.prompt.toStdString();
  EXPECT_EQ(call.heading, QStringLiteral("An Error has Occurred"));
  EXPECT_EQ(call.buttons, 0);
  EXPECT_EQ(call.style, 6);
  // No PDF is written when the data file is missing.
  EXPECT_TRUE(Pdfs().isEmpty());
}

// A layout file that does not exist is logged once under "Crystal PrintIt". The same description
// is then shown as the box's prompt.
TEST_F(PrintingTest, MissingLayoutIsReportedAndShown) {
  suite::ScopedComponents components;
  components.messageBox.Answer(suite::kAnswerOk);
  WhileShown([&](frm_crystal& form) {
    form.cry_report->SetReportFileName(temp.Path(QStringLiteral("none/wg_payslip.rpt")));
    RunScreen(form);
  });
  PrintJamesPayslip();
  ASSERT_EQ(components.errorLog.Reports().size(), 1u);
  const auto& report = components.errorLog.Reports()[0];
  EXPECT_TRUE(report.description.contains(QStringLiteral("none/wg_payslip.rpt")));
  EXPECT_EQ(report.sourceAndProcedure, QStringLiteral("Crystal PrintIt"));
  ASSERT_EQ(components.messageBox.Calls().size(), 1u);
  EXPECT_EQ(components.messageBox.Calls()[0].prompt, report.description);
  EXPECT_EQ(components.messageBox.Calls()[0].heading, QStringLiteral("An Error has Occurred"));
  EXPECT_EQ(components.messageBox.Calls()[0].style, 6);
}

// A wage file held open exclusively by another connection while the report runs.
class BusyTest : public PrintingTest {
 protected:
  // `onQuestion` runs as each question is about to show.
  void RunWhileHeld(std::function<void(int asked)> onQuestion) {
    // Holding a copy rather than the session's file keeps the session's own database usable during
    // the test.
    const QString copy = temp.Path(QStringLiteral("busy/Wage32.mdb"));
    QDir().mkpath(temp.Path(QStringLiteral("busy")));
    ASSERT_TRUE(QFile::copy(WagePath(temp), copy));
    // The report form is built and loaded directly rather than through a print call, so `PrintIt`
    // runs without the modal show.
    frm_crystal form(session);
    form.Load();
    SetReportFile(QStringLiteral("wg_payslip.rpt"), *form.cry_report);
    form.cry_report->SetDataFiles(0, copy);
    // Opening the copy exclusively makes the report's connection to it fail while `holder` stays
    // open.
    holder = dao::DBEngine().OpenDatabase(copy, true);
    // Each box now first reports how many questions have been asked so far, then defers to the
    // scripted factory, so the scripted answers still apply. The factory is restored straight
    // after `PrintIt`.
    const auto scripted = suite::CurrentMessageBoxFactory();
    suite::SetMessageBoxFactory([this, scripted, onQuestion] {
      onQuestion(++asked);
      return scripted();
    });
    form.PrintIt();
    suite::SetMessageBoxFactory(scripted);
    form.Unload();
  }
  int asked = 0;
  dao::Database holder;
};

// The holder closes while the question is showing. After "Yes" the report runs again and succeeds:
// one question, one PDF.
TEST_F(BusyTest, YesAfterTheHolderClosesRunsAgain) {
  suite::ScopedComponents components;
  components.messageBox.Answer(suite::kAnswerYes);
  RunWhileHeld([this](int) { holder.Close(); });
  ASSERT_EQ(components.messageBox.Calls().size(), 1u);
  const auto& call = components.messageBox.Calls()[0];
  EXPECT_EQ(call.prompt, QStringLiteral("Access Database problem.  Try report again"));
  EXPECT_EQ(call.heading, QStringLiteral("Database error"));
  EXPECT_EQ(call.buttons, 4);
  EXPECT_EQ(call.style, 9);
  EXPECT_EQ(Pdfs(), QStringList{"wg_payslip-1.pdf"});
}

// After "No" the report is not retried: one question, no PDF. The holder is closed afterwards to
// free the copy.
TEST_F(BusyTest, NoGivesUp) {
  suite::ScopedComponents components;
  components.messageBox.Answer(suite::kAnswerNo);
  RunWhileHeld([](int) {});
  holder.Close();
  EXPECT_EQ(asked, 1);
  EXPECT_EQ(components.messageBox.Calls().size(), 1u);
  EXPECT_TRUE(Pdfs().isEmpty());
}

// Timeline: first click at 0 ms, second click at 500 ms. At 1200 ms there is still no PDF, so the
// second click restarted the one-second wait. At 1900 ms there is one PDF, from the run at about
// 1500 ms.
TEST_F(PrintingTest, ScreenRunsOnceASecondLaterAndKeysWork) {
  suite::ScopedComponents components;
  Choose(QStringLiteral("McKenzie, James"));
  int runs = -1;
  WhileShown([&](frm_crystal& form) {
    EXPECT_EQ(form.Caption(), QStringLiteral("Reports"));
    // This payslip is printed with withMemo false, and the memo box stays hidden.
    EXPECT_FALSE(form.chkMemo->isVisible());
    EXPECT_FALSE(form.cry_timer->Enabled());
    form.cmdCry0->click();
    QTest::qWait(500);
    form.cmdCry0->click();  // within the second: still one run, a second after this click
    QTest::qWait(700);
    EXPECT_TRUE(Pdfs().isEmpty()) << "ran before its second";
    QTest::qWait(700);
    EXPECT_EQ(Pdfs().size(), 1);
    // Alt+P chooses the printer; the run waits its second again.
    QTest::keyClick(&form, Qt::Key_P, Qt::AltModifier);
    QTest::qWait(300);  // an accelerator clicks its button a moment later
    EXPECT_EQ(form.cry_report->Destination(), 1);
    EXPECT_TRUE(form.cry_timer->Enabled());
    QTest::qWait(1400);
    QTest::keyClick(&form, Qt::Key_S, Qt::AltModifier);
    QTest::qWait(300);
    EXPECT_EQ(form.cry_report->Destination(), 0);
    QTest::qWait(1400);
    runs = Pdfs().size();
    EXPECT_EQ(form.cry_report->WindowState(), report::crptMaximized);
  });
  // The date line and reference are placeholders. This test checks only runs, keys and window
  // state.
  PrintPayslip(session, *window, QStringLiteral("x"), QStringLiteral("y"), vb::DateSerial(2026, 11, 27), false);
  EXPECT_EQ(runs, 3);
  EXPECT_TRUE(session.CurrentReportForm.isNull());
}

// Escape alone should unload the report window. If it does not, the fallback click closes the
// window, so the test fails on its expectation rather than hanging in the modal call.
TEST_F(PrintingTest, EscapeClosesTheWindow) {
  suite::ScopedComponents components;
  Choose(QStringLiteral("McKenzie, James"));
  bool closedByEscape = false;
  QTimer::singleShot(0, [&] {
    frm_crystal& form = ReportForm();
    QTest::keyClick(&form, Qt::Key_Escape);
    closedByEscape = !form.Loaded();
    if (!closedByEscape) form.cmd_goback->click();
  });
  PrintPayslip(session, *window, QStringLiteral("x"), QStringLiteral("y"), vb::DateSerial(2026, 11, 27), false);
  EXPECT_TRUE(closedByEscape);
  EXPECT_TRUE(session.CurrentReportForm.isNull());
}

// With the memo box made visible and ticked, a run appends one lowercase "memo" slot with "1"
// after the 16 payslip slots, giving 17.
TEST_F(PrintingTest, MemoSwitchWhenTheBoxIsVisible) {
  suite::ScopedComponents components;
  Choose(QStringLiteral("McKenzie, James"));
  std::vector<Formula> run;
  WhileShown([&](frm_crystal& form) {
    form.chkMemo->SetVisible(true);
    form.chkMemo->SetValue(1);
    form.PrintIt();
    run = form.cry_report->FormulaList();
  });
  PrintPayslip(session, *window, QStringLiteral("x"), QStringLiteral("y"), vb::DateSerial(2026, 11, 27), false);
  ASSERT_EQ(run.size(), 17u);
  EXPECT_EQ(run[16], (Formula{"memo", "1"}));
}

// Slot 2 is left empty on purpose. Clearing stops at the first empty slot, so slot 3 survives.
TEST_F(PrintingTest, ClearReportAndSetReportFile) {
  report::CrystalReport control;
  control.SetFormulas(0, QStringLiteral("a"), QStringLiteral("1"));
  control.SetFormulas(1, QStringLiteral("b"), QStringLiteral("2"));
  control.SetFormulas(3, QStringLiteral("beyond"), QStringLiteral("gap"));
  control.SetSelectionFormula(report::Selection{QStringLiteral("Wages.EmployeeID"), vb::Variant(1)});
  control.SetSortFields(0, report::SortField{QStringLiteral("Wages.Date")});
  ClearReport(control);
  EXPECT_TRUE(control.Formulas(0).IsEmpty());
  EXPECT_TRUE(control.Formulas(1).IsEmpty());
  // Each list is emptied up to its first empty slot only.
  EXPECT_EQ(control.Formulas(3).Name, QStringLiteral("beyond"));
  EXPECT_TRUE(control.SelectionFormula().IsEmpty());
  EXPECT_TRUE(control.SortFields(0).IsEmpty());

  // The layouts folder is given with and without a trailing slash. Both must give exactly one
  // separator before the file name.
  for (const char* folder : {"reports", "reports/"}) {
    temp.WriteFile(QStringLiteral("public/Korimo/Common/Korimo.ini"),
                   QStringLiteral("[KORIMO]\r\nReportDirectory=%1\r\n").arg(temp.Path(QString::fromLatin1(folder))).toUtf8());
    SetReportFile(QStringLiteral("wg_payslip.rpt"), control);
    EXPECT_EQ(control.ReportFileName(), temp.Path(QStringLiteral("reports/wg_payslip.rpt")));
  }
  std::int32_t index = 3;
  // The index is passed by reference. "page" and "of" are written at 3 and 4, and the index moves
  // on to the next free slot, 5.
  SetPageFormulas(control, index);
  EXPECT_EQ(index, 5);
  EXPECT_EQ(control.Formulas(3), (Formula{"page", "Page "}));
  EXPECT_EQ(control.Formulas(4), (Formula{"of", " of "}));
}

// The second `SetId` leaves the first id in place. The five-letter table name comes back 50
// characters long, so it is held at that fixed length.
TEST_F(PrintingTest, ReportInfKeepsItsFirstId) {
  ReportInf info;
  info.SetId(QStringLiteral("first"));
  info.SetId(QStringLiteral("second"));
  EXPECT_EQ(info.Id(), QStringLiteral("first"));
  info.SetDatatable(QStringLiteral("Wages"));
  EXPECT_EQ(info.Datatable().size(), 50);
}

// The history window of the chosen employee, as its button opens it.
class HistoryTest : public PrintingTest {
 protected:
  // This selects the employee in the main window first, then opens the history window for that
  // choice. It may return null, and callers assert on that.
  frmQuickView* OpenHistory(const QString& listName) {
    Choose(listName);
    return ShowQuickView(session);
  }
  // The report window's state while shown: its control's file, data files and selection.
  void WhileHistoryShown(std::function<void(frm_crystal&)> inside = RunScreen) {
    WhileShown([this, inside](frm_crystal& form) {
      file = form.cry_report->ReportFileName();
      for (int i = 0; i < 3; ++i) files << form.cry_report->DataFiles(i);
      selection = form.cry_report->SelectionFormula();
      info = form.lbl_ReportInfo->Caption();
      if (inside) inside(form);
    });
  }
  QString file;
  QStringList files;
  report::Selection selection;
  QString info;
};

// Date order picks `wg_quickview.rpt`. The history fills five slots and selects by EmployeeID 1.
TEST_F(HistoryTest, AronasHistoryInDateOrder) {
  suite::ScopedComponents components;
  frmQuickView* history = OpenHistory(QStringLiteral("Ngata, Aroha"));
  ASSERT_NE(history, nullptr);
  session.QVDateOrder = true;
  WhileHistoryShown();
  PrintQView(session, *history);
  const QString range = GetWageHistoryRange(session, history->EmployeeID);
  EXPECT_EQ(range, QStringLiteral("27/09/2026 to 27/11/2026"));
  const std::vector<Formula> expected = {{"UserName", ReportUserName() + " - Kowhai Downs Station"},
                                         {"Dateline", range},
                                         {"ReportName", "Wage History For Ngata, Aroha"},
                                         {"page", "Page "},
                                         {"of", " of "}};
  EXPECT_EQ(shownSlots, expected);
  EXPECT_EQ(selection.Field, QStringLiteral("Wages.EmployeeID"));
  EXPECT_EQ(vb::CLng(selection.Value), 1);
  EXPECT_EQ(file, QStringLiteral(KORIMO_REPORT_LAYOUTS) + QStringLiteral("/wg_quickview.rpt"));
  // The first data file is the data file; the next two are both the wage file.
  EXPECT_EQ(files, (QStringList{GetDataFileName(), GetWageFileName(), GetWageFileName()}));
  // The info caption is the report name, a blank line, then the date range, joined with CR LF.
  EXPECT_EQ(info, QStringLiteral("Wage History For Ngata, Aroha\r\n\r\n") + range);
  EXPECT_EQ(session.CurrentReportID, kWageHistoryReportID);
  EXPECT_TRUE(session.CurrentReportForm.isNull());
  ASSERT_EQ(Pdfs(), QStringList{"wg_quickview-1.pdf"});
  if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty()) GTEST_SKIP() << "pdftotext missing";
  const QString text = PdfText(Pdfs().front());
  EXPECT_TRUE(text.contains(QStringLiteral("Wage History For Ngata, Aroha")));
  EXPECT_TRUE(text.contains(range));
  EXPECT_TRUE(text.contains(QStringLiteral("Page 1 of 1")));
  // The totals row holds the column sums of her pays.
  for (const char* column : {"Gross", "PAYE", "takehome"}) {
    const QString sum = vb::Format(Scalar(QStringLiteral("SELECT Sum(%1) FROM Wages WHERE EmployeeID = 1").arg(column)),
                                   QStringLiteral("Currency"));
    // Only the text after the first "Totals" is searched. Each sum is formatted as Currency, as
    // the report prints it.
    EXPECT_TRUE(text.section(QStringLiteral("Totals"), 1).contains(sum)) << column << " " << sum.toStdString();
  }
  history->Unload();
}

// Entry order picks the unsorted layout. The report follows the history window's own employee even
// after the main window has moved on to another.
TEST_F(HistoryTest, EntryOrderAndTheWindowsOwnEmployee) {
  suite::ScopedComponents components;
  frmQuickView* history = OpenHistory(QStringLiteral("Ngata, Aroha"));
  session.QVDateOrder = false;
  // The main window moves on to another employee while the history stays open.
  Choose(QStringLiteral("McKenzie, James"));
  ASSERT_NE(session.CurrentEmployeeID, history->EmployeeID);
  WhileHistoryShown(nullptr);
  PrintQView(session, *history);
  EXPECT_TRUE(file.endsWith(QStringLiteral("/wg_QViewUnsort.rpt")));
  EXPECT_EQ(vb::CLng(selection.Value), history->EmployeeID);
  EXPECT_EQ(shownSlots.at(1).Value, GetWageHistoryRange(session, history->EmployeeID));
  EXPECT_EQ(shownSlots.at(2).Value, QStringLiteral("Wage History For Ngata, Aroha"));
  history->Unload();
}

// Employee 999 has no pays. The message appears once in a box and is also used as the Dateline
// slot and at the end of the info caption.
TEST_F(HistoryTest, AnEmployeeWithoutPaysIsToldOnce) {
  suite::ScopedComponents components;
  components.messageBox.Answer(suite::kAnswerOk);
  frmQuickView* history = OpenHistory(QStringLiteral("Ngata, Aroha"));
  history->EmployeeID = 999;
  WhileHistoryShown(nullptr);
  PrintQView(session, *history);
  ASSERT_EQ(components.messageBox.Calls().size(), 1u);
  EXPECT_EQ(components.messageBox.Calls()[0].prompt, QStringLiteral("No entries for this employee!"));
  EXPECT_EQ(shownSlots.at(1), (Formula{"Dateline", "No entries for this employee!"}));
  EXPECT_TRUE(info.endsWith(QStringLiteral("No entries for this employee!")));
  history->Unload();
}

// The history gets the report-126 heading as a sixth slot. The payslip printed afterwards stays at
// 16 slots and its PDF lacks the heading.
TEST_F(HistoryTest, CustomisedTitleForTheHistoryNotForTheNextPayslip) {
  suite::ScopedComponents components;
  SetModulesHeading(126, QStringLiteral("ReportName"), QStringLiteral("Staff pay history"));
  frmQuickView* history = OpenHistory(QStringLiteral("Ngata, Aroha"));
  std::vector<Formula> run;
  WhileHistoryShown([&](frm_crystal& form) {
    RunScreen(form);
    run = form.cry_report->FormulaList();
  });
  PrintQView(session, *history);
  ASSERT_EQ(run.size(), 6u);
  EXPECT_EQ(run[5], (Formula{"ReportName", "Staff pay history"}));
  ASSERT_EQ(Pdfs().size(), 1);
  history->Unload();
  WhileShown([&](frm_crystal& form) {
    RunScreen(form);
    run = form.cry_report->FormulaList();
  });
  PrintJamesPayslip();
  EXPECT_EQ(run.size(), 16u);
  // Each layout numbers its own runs, so the two PDFs are both "-1" under different layout names.
  ASSERT_EQ(Pdfs().size(), 2);
  if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty()) GTEST_SKIP() << "pdftotext missing";
  EXPECT_TRUE(PdfText(QStringLiteral("wg_QViewUnsort-1.pdf")).contains(QStringLiteral("Staff pay history")))
      << PdfText(QStringLiteral("wg_QViewUnsort-1.pdf")).toStdString() << Pdfs().join(" ").toStdString();
  EXPECT_FALSE(PdfText(QStringLiteral("wg_payslip-1.pdf")).contains(QStringLiteral("Staff pay history")));
}

// With the wage database closed, `PrintQView` logs and shows one error naming itself, clears the
// report form and writes no PDF.
TEST_F(HistoryTest, AFailureIsReportedAndTheReportFormCleared) {
  suite::ScopedComponents components;
  frmQuickView* history = OpenHistory(QStringLiteral("Ngata, Aroha"));
  session.WageDB.Close();  // the date range cannot be read
  components.messageBox.Answer(suite::kAnswerOk);
  PrintQView(session, *history);
  ASSERT_EQ(components.messageBox.Calls().size(), 1u);
  EXPECT_TRUE(
      korimo::test::IsErrorBox(components.messageBox.Calls()[0], "Object invalid or no longer set.", "PrintQView"));
  ASSERT_EQ(components.errorLog.Reports().size(), 1u);
  EXPECT_TRUE(components.errorLog.Reports()[0].sourceAndProcedure.endsWith(QStringLiteral("PrintQView")));
  EXPECT_TRUE(session.CurrentReportForm.isNull());
  EXPECT_TRUE(Pdfs().isEmpty());
  // An empty database makes TearDown skip closing it again.
  session.WageDB = dao::Database();
  history->Unload();
}

// This adds 100 pays a week apart for employee 1. Gross rises by 3.17 per pay: the first is 1000,
// the second 1003.17, the last 1313.83.
TEST_F(HistoryTest, AHundredPaysMakePagesEachWithItsHeaderAndTotalsThatAreTheSums) {
  suite::ScopedComponents components;
  for (int i = 0; i < 100; ++i)
    Run(QStringLiteral("INSERT INTO Wages (EmployeeID, [Date], Hours, Gross, TaxAllow, PAYE, TotalTaxable, NonTaxAllow, "
                       "Deductions, TakeHome, KiwiSaverContribution) VALUES (1, #01/02/2024# + %1, 40, %2, 0, 150.25, "
                       "%2, 10, 30, 700.33, 31.1)")
            .arg(i * 7)
            .arg(1000 + i * 3.17));
  frmQuickView* history = OpenHistory(QStringLiteral("Ngata, Aroha"));
  session.QVDateOrder = true;
  WhileHistoryShown();
  PrintQView(session, *history);
  history->Unload();
  ASSERT_EQ(Pdfs().size(), 1);
  if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty()) GTEST_SKIP() << "pdftotext missing";
  // pdftotext ends each page with a form feed, so the text after the last one is empty and is
  // dropped.
  QStringList pages = PdfText(Pdfs().front()).split(QLatin1Char('\f'));
  if (!pages.isEmpty() && pages.back().trimmed().isEmpty()) pages.removeLast();
  ASSERT_GE(pages.size(), 3);
  int rows = 0;
  for (int p = 0; p < pages.size(); ++p) {
    EXPECT_TRUE(pages[p].contains(QRegularExpression(QStringLiteral("Date\\s+Hours\\s+Gross")))) << "page " << p + 1;
    EXPECT_TRUE(pages[p].contains(QStringLiteral("Page %1 of %2").arg(p + 1).arg(pages.size()))) << "page " << p + 1;
    // A row is counted when a line starts with a date followed by a number with two decimals.
    // Header and totals lines do not match.
    rows += pages[p].count(QRegularExpression(QStringLiteral("(?m)^ *\\d{1,2}/\\d{2}/\\d{4} +\\d+\\.\\d{2} ")));
  }
  EXPECT_EQ(rows, vb::CLng(Scalar(QStringLiteral("SELECT Count(*) FROM Wages WHERE EmployeeID = 1"))));
  // The totals are read from the first line after "Totals" on the last page only.
  const QString totals = pages.back().section(QStringLiteral("Totals"), 1).section(QLatin1Char('\n'), 0, 0);
  // One total is an expression, `TotalTaxable-PAYE`. It is summed by SQL in the same way as the
  // plain columns.
  for (const char* column : {"Gross", "PAYE", "TotalTaxable-PAYE", "takehome", "KiwiSaverContribution"}) {
    const QString sum = vb::Format(Scalar(QStringLiteral("SELECT Sum(%1) FROM Wages WHERE EmployeeID = 1").arg(column)),
                                   QStringLiteral("Currency"));
    EXPECT_TRUE(totals.contains(sum)) << column << " " << sum.toStdString() << " in " << totals.toStdString();
  }
}

}  // namespace
}  // namespace wagebook::test
