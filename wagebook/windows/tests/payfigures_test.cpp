// The main wage window on the demo data set with the program's own routines: what the window
// shows of a pay is what its row holds, is posted and kept, whichever way the user leaves it; a
// typed letter in a number cell, a one-off pay's tax, a typed PAYE, and errors of events.
#include "WageWindowFixture.h"

#include "wagebook/commit/frmCommit.h"
#include "wagebook/commit/tests/commit_support.h"
#include "wagebook/windows/basLeave.h"
#include "wagebook/windows/frmOneOff.h"

#include "CommonCode/krAppGlobals.h"
#include "CommonCode/krFunctions.h"
#include "platform/suite/Components.h"
#include "platform/vb/DateTime.h"
#include "platform/vb/Format.h"
#include "platform/vb/Regional.h"
#include "tools/dbdump/DbDump.h"
#include "tests/support/Money.h"
#include "tests/support/ErrorBoxes.h"

#include <QComboBox>
#include <QFile>
#include <QMessageBox>
#include <QRegularExpression>
#include <QTimer>

namespace wagebook {
namespace {

using test::ModalDriver;

// A message box the user sees: a real modal box over the window, closed by OK a moment after.
class ShownMessageBox : public suite::MessageBoxComponent {
 public:
  explicit ShownMessageBox(QStringList* prompts) : prompts_(prompts) {}
  int Show(const QString& prompt, int, const QString& title, const QString&, const QString&, int, std::uint8_t,
           bool) override {
    *prompts_ << prompt;
    QMessageBox box(QMessageBox::Information, title, prompt, QMessageBox::Ok, QApplication::activeWindow());
    QTimer::singleShot(50, &box, [&box] { box.accept(); });
    box.exec();
    return suite::kAnswerOk;
  }

 private:
  QStringList* prompts_;
};

class PayFiguresTest : public test::WageWindowTest {
 protected:
  // The window with the program's own routines, the employee shown on a new pay added by Add.
  void StartOnNewPay(const QString& employee) {
    Start();
    windows.UseFallbackOnly();
    windows.onPrintPayslip = [this](WageSession&, forms::Form&, const QString&, const QString&, vb::Date, bool) {
      calls << QStringLiteral("PrintPayslip");
    };
    Choose(employee);
    QTest::mouseClick(c->cmdAddPay, Qt::LeftButton);
    added = ShownWageID();
    ASSERT_TRUE(WageValue(QStringLiteral("SELECT Reference FROM Wages WHERE WageID = %1").arg(added)).IsNull());
  }
  // The window's totals, and the pay's row as stored, in the same words.
  QString Shown() {
    return QStringList{c->lblGross->Caption(), c->lblTotalTaxable->Caption(), c->lblPaye->Caption(),
                       c->lblDeduct->Caption(), c->lblTakehome->Caption(), c->lblKiwiSaver->Caption()}
        .join(QLatin1Char('|'));
  }
  QString Stored(dao::Database& db, int wageID) {
    dao::Recordset rs = db.OpenRecordset(
        QStringLiteral("SELECT Gross, TotalTaxable, PAYE, Deductions, TakeHome, KiwiSaverContribution FROM Wages "
                       "WHERE WageID = %1")
            .arg(wageID),
        dao::dbOpenSnapshot);
    QStringList figures;
    for (int i = 0; i < 6; ++i) figures << Money(vb::CDbl(NullToZero(rs.Fields(i).Value())));
    rs.Close();
    return figures.join(QLatin1Char('|'));
  }
  QString Stored(int wageID) { return Stored(session.WageDB, wageID); }
  // After the window has gone: the file read anew.
  QString StoredInFile(int wageID) {
    dao::Database db = dao::DBEngine().OpenDatabase(test::WagePath(temp), false, true);
    const QString figures = Stored(db, wageID);
    db.Close();
    return figures;
  }

  int added = 0;
};

TEST_F(PayFiguresTest, LettersInANumberCellAreRefusedInARealBoxAndTheEditGoesOn) {
  StartOnNewPay(QStringLiteral("Sharma, Priya"));
  QStringList prompts;
  suite::SetMessageBoxFactory([&prompts] { return std::make_unique<ShownMessageBox>(&prompts); });
  TypeInPayment(0, 2, QStringLiteral("abc"));
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  ASSERT_EQ(prompts.size(), 1);
  EXPECT_EQ(prompts[0], "Invalid entry in column 3\r\n\r\nThe previous value has been restored");
  ASSERT_NE(CellEditor(), nullptr) << "the cell stays in edit";
  EXPECT_EQ(CellEditor()->text(), "80.00");
  // The user goes on in the same cell: the pay follows the number.
  CellEditor()->setText(QStringLiteral("60"));
  PressInCell(Qt::Key_Return);
  EXPECT_EQ(prompts.size(), 1);
  EXPECT_EQ(c->lblGross->Caption(), Money(1590));
}

TEST_F(PayFiguresTest, CommitRightAfterALineEditStoresAndPostsWhatTheWindowShows) {
  StartOnNewPay(QStringLiteral("Sharma, Priya"));
  TypeInPayment(0, 2, QStringLiteral("60"));
  const QString shown = Shown();
  EXPECT_EQ(c->lblGross->Caption(), Money(1590));
  EXPECT_EQ(c->lblPaye->Caption(), Money(264.06));
  EXPECT_EQ(c->lblTakehome->Caption(), Money(1325.94));

  ModalDriver<frmCommit> dialog{QStringLiteral("frmCommit")};
  QString reference;
  dialog.Then([&reference](frmCommit& d) {
    d.chkCashbook->SetValue(1);
    reference = d.txtReference->Text();
    d.cmdCommit->SetValue(true);
  });
  QTest::mouseClick(c->cmdPrintPay, Qt::LeftButton);
  ASSERT_EQ(dialog.Shown(), 1);
  EXPECT_EQ(calls.count("PrintPayslip"), 1);
  EXPECT_EQ(vb::CStr(WageValue(QStringLiteral("SELECT Reference FROM Wages WHERE WageID = %1").arg(added))), reference);
  EXPECT_EQ(Stored(added), shown);
  EXPECT_EQ(vb::CCur(WageValue(QStringLiteral("SELECT PAYE FROM TaxDetails WHERE WageID = %1").arg(added))),
            Cur(264.06));
  // The posting takes the row: take-home out of the bank.
  dao::Database farm = dao::DBEngine().OpenDatabase(GetDataFileName(), false, true);
  dao::Recordset posted = farm.OpenRecordset(
      QStringLiteral("SELECT Amount FROM Transactions WHERE Reference = '%1' AND BanksID = 1").arg(reference),
      dao::dbOpenSnapshot);
  ASSERT_FALSE(posted.EOF_());
  EXPECT_EQ(vb::CCur(posted.Fields(0).Value()), Cur(-1325.94));
  posted.Close();
  farm.Close();
}

TEST_F(PayFiguresTest, EveryWayOutOfAnEditedPayWritesItsTotals) {
  const struct {
    const char* way;
    std::function<void()> leave;
  } ways[] = {
      {"close", [this] { QTest::mouseClick(c->cmdClose, Qt::LeftButton); }},
      {"another employee", [this] { Choose(QStringLiteral("Sharma, Priya")); }},
      {"the leave tab", [this] { c->tabMain->SetCurrTab(1); }},
      {"history",
       [this] {
         QTest::mouseClick(c->cmdQuick, Qt::LeftButton);
         for (auto* w : QApplication::topLevelWidgets())
           if (w->objectName() == "frmQuickView") static_cast<forms::Form*>(w)->Unload();
       }},
  };
  for (const auto& way : ways) {
    SCOPED_TRACE(way.way);
    StartOnNewPay(QStringLiteral("McKenzie, James"));
    TypeInPayment(1, 2, QStringLiteral("6"));
    const QString shown = Shown();
    EXPECT_EQ(c->lblGross->Caption(), Money(1566));
    EXPECT_EQ(c->lblPaye->Caption(), Money(349.52));
    ASSERT_NE(Stored(added), shown) << "not yet written";
    way.leave();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(StoredInFile(added), shown);
    if (!session.MainWindow.isNull()) session.MainWindow->Unload();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // The next pay is added after the same pays again, not copied from this one.
    for (const char* table : {"Wages", "PaymentDetails", "TaxAllowDetails", "NonTaxAllowDetails", "DeductionDetails",
                              "ContributionDetails", "TaxDetails"})
      test::Exec(test::WagePath(temp), QStringLiteral("DELETE FROM %1 WHERE WageID = %2").arg(table).arg(added));
  }
}

TEST_F(PayFiguresTest, AddingAPayKeepsTheTaxChosenForALaterOneOff) {
  Start();
  windows.UseFallbackOnly();
  Choose(QStringLiteral("McKenzie, James"));
  ModalDriver<frmOneOff> oneOff{QStringLiteral("frmOneOff")};
  oneOff.Then([](frmOneOff& d) {
    d.Text1[0]->SetText(vb::Format(vb::Variant(vb::DateSerial(2026, 12, 10)), QStringLiteral("Short Date")));
    d.Text1[1]->setFocus();
    d.Text1[1]->SetText(QStringLiteral("2000"));
    d.cmbTaxType->setFocus();
    d.cmbTaxType->SetListIndex(d.cmbTaxType->findText(QStringLiteral("Secondary Bottom - SB")));
    d.cmdOK->SetValue(true);
  });
  QTest::mouseClick(c->cmdOneOff, Qt::LeftButton);
  ASSERT_EQ(oneOff.Shown(), 1);
  const int oneOffID = vb::CLng(WageValue(QStringLiteral("SELECT Max(WageID) FROM Wages WHERE OneOff = True")));
  ASSERT_GT(oneOffID, 0);
  const auto tax = [this, oneOffID] {
    return QStringLiteral("%1 %2 %3 %4")
        .arg(Money(vb::CDbl(WageValue(QStringLiteral("SELECT PAYE FROM Wages WHERE WageID = %1").arg(oneOffID)))),
             Money(vb::CDbl(WageValue(QStringLiteral("SELECT PAYE FROM TaxDetails WHERE WageID = %1").arg(oneOffID)))))
        .arg(vb::CLng(WageValue(QStringLiteral("SELECT TaxTypeID FROM TaxDetails WHERE WageID = %1").arg(oneOffID))))
        .arg(vb::CLng(WageValue(QStringLiteral("SELECT PayIntervalID FROM TaxDetails WHERE WageID = %1").arg(oneOffID))));
  };
  const QString chosen = tax();
  EXPECT_TRUE(chosen.startsWith(Money(245) + " " + Money(245) + " 2 ")) << chosen.toStdString();

  // Add shows the pay it added, before the one-off, which keeps its own tax; shown again, the
  // one-off is worked out with that tax.
  QTest::mouseClick(c->cmdAddPay, Qt::LeftButton);
  EXPECT_NE(ShownWageID(), oneOffID);
  EXPECT_EQ(tax(), chosen);
  c->datPays->Recordset().MoveLast();
  ASSERT_EQ(ShownWageID(), oneOffID);
  EXPECT_EQ(c->lblPaye->Caption(), Money(245));
  EXPECT_EQ(tax(), chosen);
  // Its line changed, it is taxed again the same way.
  TypeInPayment(0, 3, QStringLiteral("1000"));
  EXPECT_EQ(c->lblPaye->Caption(), Money(122.5));
}

TEST_F(PayFiguresTest, AConfirmedPayeStandsUntilALineOfThePayChanges) {
  StartOnNewPay(QStringLiteral("McKenzie, James"));
  const QString calculated = c->lblPaye->Caption();
  window->lblPaye_Click();
  c->txtPAYE->SetText(QStringLiteral("350"));
  components.messageBox.Answer(suite::kAnswerYes);
  QTest::keyClick(c->txtPAYE, Qt::Key_Return);
  ASSERT_EQ(components.messageBox.Calls().size(), 1u);
  EXPECT_EQ(components.messageBox.Calls()[0].prompt, "Are you sure you want to overwrite the calculated PAYE?");
  EXPECT_EQ(c->lblPaye->Caption(), Money(350));

  // Into the grid and out again (to the memo button) changes nothing.
  window->lblGross_Click();
  c->tgrdwages->setFocus();
  QApplication::processEvents();
  c->cmdMemo->setFocus();
  QApplication::processEvents();
  EXPECT_EQ(c->lblPaye->Caption(), Money(350));
  EXPECT_EQ(vb::CCur(WageValue(QStringLiteral("SELECT PAYE FROM TaxDetails WHERE WageID = %1").arg(added))), Cur(350));
  // Another pay and back again: it still stands.
  c->datPays->Recordset().MovePrevious();
  c->datPays->Recordset().MoveLast();
  window->lblGross_Click();
  c->tgrdwages->setFocus();
  QApplication::processEvents();
  c->cmdMemo->setFocus();
  QApplication::processEvents();
  EXPECT_EQ(c->lblPaye->Caption(), Money(350));

  // A line changes: the PAYE is worked out again.
  TypeInPayment(0, 2, QStringLiteral("45"));
  EXPECT_EQ(c->lblPaye->Caption(), calculated);
}

TEST_F(PayFiguresTest, AnErrorInAnEventWithoutAHandlerIsLoggedAndShown) {
  Start();
  windows.onSaveLeaveXArray = [](WageSession&, WageControls&) {
    vb::Raise(3022, QStringLiteral("The leave could not be saved."));
  };
  components.messageBox.Answer(suite::kAnswerOk);
  Choose(QStringLiteral("Sharma, Priya"));
  ASSERT_FALSE(components.errorLog.Reports().empty());
  EXPECT_TRUE(components.errorLog.Reports().back().sourceAndProcedure.endsWith("cboEmployee_Click"));
  ASSERT_EQ(components.messageBox.Calls().size(), 1u);
  EXPECT_TRUE(
      korimo::test::IsErrorBox(components.messageBox.Calls()[0], "The leave could not be saved.", "cboEmployee_Click"));
}

// --- a region that writes numbers with a decimal comma ------------------------------------------------

class RegionalCycleTest : public PayFiguresTest {
 protected:
  // A cell of the leave grid entered as the user does.
  void EnterLeave(int row, int col, const QString& text) {
    grid::TDBGrid* g = c->tgrdLeave;
    g->SetRow(row);
    g->SetCol(col);
    g->SetEditActive(true);
    for (auto* combo : g->viewport()->findChildren<QComboBox*>())
      if (combo->isVisible()) combo->setEditText(text);
    for (auto* line : g->viewport()->findChildren<QLineEdit*>())
      if (line->isVisible() && !qobject_cast<QComboBox*>(line->parentWidget())) line->setText(text);
    g->SetEditActive(false);
    QApplication::processEvents();
  }

  // The pay cycle through the window: a pay added, a line changed to a fraction of an hour, a
  // one-off pay, the pay committed with its posting, a leave booking saved. Returns both files'
  // rows as stored (the payslip's scratch table, text made for printing, left out).
  QString Cycle(const QString& region) {
    vb::ScopedRegional regional{region};
    const QString decimal = region == QLatin1String("de_DE") ? QStringLiteral(",") : QStringLiteral(".");
    session.Clock = [] { return vb::DateSerial(2026, 12, 13); };
    StartOnNewPay(QStringLiteral("Sharma, Priya"));
    TypeInPayment(0, 2, QStringLiteral("60") + decimal + QStringLiteral("5"));

    ModalDriver<frmOneOff> oneOff{QStringLiteral("frmOneOff")};
    oneOff.Then([decimal](frmOneOff& d) {
      d.Text1[0]->SetText(vb::Format(vb::Variant(vb::DateSerial(2026, 12, 1)), QStringLiteral("Short Date")));
      d.Text1[1]->setFocus();
      d.Text1[1]->SetText(QStringLiteral("1234") + decimal + QStringLiteral("56"));
      d.cmbTaxType->setFocus();
      d.cmbTaxType->SetListIndex(d.cmbTaxType->findText(QStringLiteral("Secondary Bottom - SB")));
      d.cmdOK->SetValue(true);
    });
    QTest::mouseClick(c->cmdOneOff, Qt::LeftButton);
    EXPECT_EQ(oneOff.Shown(), 1);
    EXPECT_EQ(ShownWageID(), added) << "the later regular pay is shown";

    ModalDriver<frmCommit> commit{QStringLiteral("frmCommit")};
    commit.Then([](frmCommit& d) {
      d.chkCashbook->SetValue(1);
      d.cmdCommit->SetValue(true);
    });
    QTest::mouseClick(c->cmdPrintPay, Qt::LeftButton);
    EXPECT_EQ(commit.Shown(), 1);

    c->tabMain->SetCurrTab(1);
    const int row = c->tgrdLeave->RowCount();
    EnterLeave(row, kLeaveDescriptionColumn, QStringLiteral("Leave Taken"));
    EnterLeave(row, kLeaveDaysColumn, QStringLiteral("1") + decimal + QStringLiteral("5"));
    EnterLeave(row, kLeaveDateFromColumn, vb::Format(vb::Variant(vb::DateSerial(2026, 12, 7)), QStringLiteral("Short Date")));
    c->tgrdLeave->Update();
    c->tabMain->SetCurrTab(0);
    EXPECT_TRUE(components.messageBox.Calls().empty());
    EXPECT_TRUE(components.errorLog.Reports().empty());
    session.MainWindow->Unload();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    QString rows;
    for (const QString& file : {test::WagePath(temp), GetDataFileName()}) {
      QString dump = dbdump::DumpFile(file, {true});
      const qsizetype slip = dump.indexOf(QStringLiteral("rows \"PaySlip\""));
      if (slip >= 0) dump.remove(slip, dump.indexOf(QStringLiteral("\nrows "), slip + 1) - slip);
      rows += dump;
    }
    // What differs by nature: the wage file's own identity, made anew for each run, and the
    // posting's description, which names the pay's date as the user reads it.
    rows.replace(QRegularExpression(QStringLiteral("\\{[0-9A-F-]{36}\\}")), QStringLiteral("{file id}"));
    rows.replace(vb::Format(vb::Variant(vb::DateSerial(2026, 12, 11)), QStringLiteral("Short Date")),
                 QStringLiteral("<pay date>"));
    return rows;
  }
};

TEST_F(RegionalCycleTest, APayCycleStoresTheSameRowsUnderADecimalComma) {
  // Both runs start from the same files.
  const QStringList files = {test::WagePath(temp), GetDataFileName()};
  for (const QString& file : files) ASSERT_TRUE(QFile::copy(file, file + QStringLiteral(".start")));
  const QString nz = Cycle(QStringLiteral("en_NZ"));
  for (const QString& file : files) {
    for (const char* suffix : {"", "-wal", "-shm"}) QFile::remove(file + QLatin1String(suffix));
    ASSERT_TRUE(QFile::copy(file + QStringLiteral(".start"), file));
  }
  const QString de = Cycle(QStringLiteral("de_DE"));
  ASSERT_FALSE(nz.isEmpty());
  EXPECT_TRUE(nz.contains(QStringLiteral("60.5"))) << "the fraction of an hour is stored";
  const QStringList nzLines = nz.split(QLatin1Char('\n'));
  const QStringList deLines = de.split(QLatin1Char('\n'));
  ASSERT_EQ(nzLines.size(), deLines.size());
  for (qsizetype i = 0; i < nzLines.size(); ++i) EXPECT_EQ(deLines[i], nzLines[i]) << "line " << i;
}

}  // namespace
}  // namespace wagebook
