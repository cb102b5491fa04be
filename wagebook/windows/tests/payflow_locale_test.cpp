// A pay of each demo employee through the main window with the program's own routines, under the
// process locale the run was started in: added (its PAYE, KiwiSaver and ESCT worked out),
// committed and posted to the cashbook. What is stored and posted is the same whatever the
// region's decimal mark; only what the window shows is written the region's way.
#include "WageWindowFixture.h"

#include "wagebook/commit/frmCommit.h"
#include "wagebook/commit/tests/commit_support.h"

#include "CommonCode/krFunctions.h"
#include "platform/jet/JetLiteral.h"
#include "platform/vb/DateTime.h"
#include "platform/vb/Regional.h"
#include "tests/support/Money.h"
#include "tools/dbdump/DbDump.h"

namespace wagebook {
namespace {

using test::ModalDriver;

class PayFlowTest : public test::WageWindowTest {
 protected:
  // Rows as one text, a row a line, for a failure that shows them.
  static std::string Text(const QStringList& rows) { return rows.join(QLatin1Char('\n')).toStdString(); }
};

struct Expected {
  const char* employee;
  double takeHome;  // as the window shows it once the pay is added
  // The pay's rows: Wages, PaymentDetails, TaxDetails, DeductionDetails, ContributionDetails.
  QStringList wage, payments, tax, deductions, contributions;
  // The posting: its Transactions row and its TransactionDetails lines.
  QStringList transactions, details;
};

TEST_F(PayFlowTest, EachEmployeesPayIsStoredAndPostedAlikeInEveryRegion) {
  // The region is the process locale's, as the program takes it.
  vb::Regional::ResetToProcessLocale();
  Start();
  windows.UseFallbackOnly();
  windows.onPrintPayslip = [](WageSession&, forms::Form&, const QString&, const QString&, vb::Date, bool) {};

  // Monthly on a salary, weekly and two-weekly by the hour, secondary tax, four-weekly; three
  // KiwiSaver members at 3.5, 4 and 6 %.
  const Expected cases[] = {
      {"Ngata, Aroha",
       4695.20,
       {R"(6250, 0, 6250, 1336.05, 0, 218.75, 4695.2, 218.75, 65.4, false, "16", #2026-12-27#)"},
       {"3, 1, 6250, 6250"},
       {"4, 6250, 1, 1336.05"},
       {"5, 6250, 3.5, 218.75"},
       {"7, 6250, 3.5, 65.4, 218.75"},
       {"#2026-12-27#, 1, -4695.2, 1, null, -4695.2"},
       {"401001, -6250, -6250, 0, 0", "401002, 1336.05, 1336.05, 0, 0", "401008, 218.75, 218.75, 0, 0"}},
      {"McKenzie, James",
       988.07,
       {R"(1305, 0, 1305, 264.73, 0, 52.2, 988.07, 45.67, 13.5, false, "17", #2026-12-04#)"},
       {"1, 45, 29, 1305", "2, 0, 43.5, 0"},
       {"1, 1305, 1, 264.73"},
       {"1, 1305, 4, 52.2"},
       {"7, 1305, 3.5, 13.5, 45.67"},
       {"#2026-12-04#, 2, -988.07, 1, null, -5683.27"},
       {"401001, -1305, -1305, 0, 0", "401002, 264.73, 264.73, 0, 0", "401008, 52.2, 52.2, 0, 0"}},
      {"Sharma, Priya",
       1746.12,
       {R"(2120, 0, 2120, 373.88, 0, 0, 1746.12, 0, 0, false, "18", #2026-12-11#)"},
       {"1, 80, 26.5, 2120", "2, 0, 39.75, 0"},
       {"2, 2120, 1, 373.88"},
       {},
       {},
       {"#2026-12-11#, 3, -1746.12, 1, null, -7429.39"},
       {"401001, -2120, -2120, 0, 0", "401002, 373.88, 373.88, 0, 0"}},
      {"Whitaker, Tom",
       544.05,
       {R"(620, 0, 620, 75.95, 0, 0, 544.05, 0, 0, false, "19", #2026-12-04#)"},
       {"1, 20, 31, 620", "2, 0, 46.5, 0"},
       {"1, 620, 2, 75.95"},
       {},
       {},
       {"#2026-12-04#, 4, -544.05, 1, null, -7973.44"},
       {"401001, -620, -620, 0, 0", "401002, 75.95, 75.95, 0, 0"}},
      {"Tipene, Mere",
       1524.90,
       {R"(2040, 0, 2040, 392.7, 0, 122.4, 1524.9, 71.4, 12.42, false, "20", #2026-12-25#)"},
       {"1, 60, 34, 2040", "2, 0, 51, 0"},
       {"3, 2040, 3, 392.7"},
       {"6, 2040, 6, 122.4"},
       {"7, 2040, 3.5, 12.42, 71.4"},
       {"#2026-12-25#, 5, -1524.9, 1, null, -9498.34"},
       {"401001, -2040, -2040, 0, 0", "401002, 392.7, 392.7, 0, 0", "401008, 122.4, 122.4, 0, 0"}},
  };
  for (const Expected& e : cases) {
    SCOPED_TRACE(e.employee);
    Choose(QString::fromUtf8(e.employee));
    QTest::mouseClick(c->cmdAddPay, Qt::LeftButton);
    const int added = ShownWageID();
    EXPECT_EQ(c->lblTakehome->Caption().toStdString(), Money(e.takeHome).toStdString());

    ModalDriver<frmCommit> dialog{QStringLiteral("frmCommit")};
    QString reference;
    dialog.Then([&reference](frmCommit& d) {
      d.chkCashbook->SetValue(1);
      reference = d.txtReference->Text();
      d.cmdCommit->SetValue(true);
      // A commit refused keeps the dialog: it is left, so that the run goes on.
      if (d.Loaded()) d.cmdCancel->SetValue(true);
    });
    QTest::mouseClick(c->cmdPrintPay, Qt::LeftButton);
    ASSERT_EQ(dialog.Shown(), 1);

    const QString pay = QString::number(added);
    const auto lines = [this, &pay](const char* fields, const char* table) {
      return Text(DumpRows(session.WageDB, QStringLiteral("SELECT %1 FROM %2 WHERE WageID = %3")
                                           .arg(QString::fromLatin1(fields), QString::fromLatin1(table), pay)));
    };
    EXPECT_EQ(lines("Gross, TaxAllow, TotalTaxable, PAYE, NonTaxAllow, Deductions, TakeHome, KiwiSaverContribution, "
                    "ESCTDeductions, PayeNotCalculated, Reference, PaymentDate",
                    "Wages"),
              Text(e.wage));
    EXPECT_EQ(lines("PaymentNameID, DetailHours, EquivPayRate, Payment", "PaymentDetails"), Text(e.payments));
    EXPECT_EQ(lines("PayIntervalID, TaxableAmount, TaxTypeID, PAYE", "TaxDetails"), Text(e.tax));
    EXPECT_EQ(lines("DeductNameID, AmountCalcOn, Percentage, Deductions", "DeductionDetails"), Text(e.deductions));
    EXPECT_EQ(lines("ContributionNameID, AmountCalcOn, Percentage, ESCT, Contributions", "ContributionDetails"),
              Text(e.contributions));
    dao::Database farm = dao::DBEngine().OpenDatabase(GetDataFileName(), false, true);
    const QString posted =
        QStringLiteral("SELECT TransactionsID FROM Transactions WHERE Reference = ") + dao::JetTextLiteral(reference);
    EXPECT_EQ(
        Text(DumpRows(farm, QStringLiteral("SELECT [Date], AddressID, Amount, BanksID, PayDate, Balance FROM Transactions "
                                       "WHERE TransactionsID IN (%1) ORDER BY TransactionsID")
                            .arg(posted))),
        Text(e.transactions));
    EXPECT_EQ(Text(DumpRows(farm, QStringLiteral("SELECT [Account Code], [Net Amount], [Gross Amount], [GST Amount], "
                                             "[Enterprise Code] FROM TransactionDetails WHERE TransactionsID IN (%1) "
                                             "ORDER BY TransactionsID, [Account Code]")
                                  .arg(posted))),
              Text(e.details));
    farm.Close();
  }
  EXPECT_TRUE(components.messageBox.Calls().empty());
  EXPECT_TRUE(components.errorLog.Reports().empty());
}

}  // namespace
}  // namespace wagebook
