// Pays with fractions of a cent, worked out through the main window with the program's own routines
// under the process locale the run was started in, and committed with their posting: the taxable
// amount the PAYE is worked out on is the total taxable the window shows, and what is stored and
// posted is what was shown, whichever way the pay was made (Add from each view, a date in the
// calendar, grid edits, a salary with a second line, taxable allowances, one-off payments, a typed
// PAYE, a data set left by older programs and updated). The PAYE asserted is Inland Revenue's,
// worked out by its method for payroll software (whole-dollar annual amount, weekly figure cut to
// cents; flat rates on the whole-dollar pay).
//
// A pay whose PAYE was never worked out on what it holds is worked out again at its commit: new
// figures are shown before they are committed, and a calculation that fails commits nothing.
#include "WageWindowFixture.h"

#include "wagebook/commit/frmCommit.h"
#include "wagebook/commit/tests/commit_support.h"
#include "wagebook/core/modPAYE.h"
#include "wagebook/windows/frmAddEdit.h"
#include "wagebook/windows/frmOneOff.h"

#include "CommonCode/krFunctions.h"
#include "platform/forms/Lists.h"
#include "platform/jet/JetLiteral.h"
#include "platform/vb/DateTime.h"
#include "platform/vb/Format.h"
#include "platform/vb/Regional.h"
#include "tests/support/Money.h"
#include "tests/support/Files.h"
#include "tests/support/ProcessLocale.h"
#include "tests/support/QtPrint.h"
#include "tests/support/ScriptedProgram.h"

#include <QDir>
#include <QProcess>

#include <functional>

namespace wagebook {
namespace {

using test::ModalDriver;

// An amount as plain text, for comparisons that print what they found.
QString T(vb::Currency amount) { return QString::number(amount.ToDouble(), 'f', 4); }

// What a user of the process's region types for a number written with '.' for the decimal mark.
QString Typed(const char* plain) { return korimo::test::ProcessLocaleNumbers().Written(plain); }

// Priya Sharma (two-weekly, Farm Hand) at $23.45 an hour, her last pay 75.5 hours of Ordinary Time
// and 2.5 hours of Time and a Half: Add gives her the lines 1,770.475 and 87.9375, shown as
// 1,770.48 and 87.94, so that her gross is 1,858.42.
const QStringList kPriyaAtFractions = {
    "UPDATE Employees SET PayRate = 23.45 WHERE EmployeeID = 3",
    "UPDATE PaymentDetails SET DetailHours = 75.5, EquivPayRate = 23.45, Payment = 1770.475 WHERE WageID = "
    "(SELECT Max(WageID) FROM Wages WHERE EmployeeID = 3)",
    "INSERT INTO PaymentDetails (WageID, PaymentNameID, DetailHours, EquivPayRate, Payment) SELECT Max(WageID), 2, 2.5, "
    "35.175, 87.9375 FROM Wages WHERE EmployeeID = 3"};

// Aroha Ngata (monthly, salaried at $75,000 a year) with Public Holiday in her occupation's list,
// and her last pay with a second line of 3.3 Public Holiday units at $43.27 besides the salary.
const QStringList kArohaWithASecondLine = {
    "INSERT INTO PaymentTypes (EmployeeTypeID, PaymentNameID, Standardhours, [Order]) VALUES (1, 4, 0, 1)",
    "INSERT INTO PaymentDetails (WageID, PaymentNameID, DetailHours, EquivPayRate, Payment) SELECT Max(WageID), 4, 3.3, "
    "43.27, 142.791 FROM Wages WHERE EmployeeID = 1"};

// Two taxable allowances of Priya's occupation, carried from her last pay with fractions of a cent:
// 12.345 and 7.125, shown as 12.35 and 7.13 (19.48, where their exact sum rounds to 19.47).
const QStringList kPriyaWithAllowances = {
    "INSERT INTO TaxAllowName (TaxNameID, taxAllowancename, taxallowrate, ExcludeKiwiSaver) VALUES (2, 'Dog', 1.5, "
    "False)",
    "INSERT INTO TaxAllowName (TaxNameID, taxAllowancename, taxallowrate, ExcludeKiwiSaver) VALUES (3, 'Tools', 2.5, "
    "False)",
    "INSERT INTO TaxAllowTypes (EmployeetypeID, TaxNameID, Orderinlist) VALUES (3, 2, 0)",
    "INSERT INTO TaxAllowTypes (EmployeetypeID, TaxNameID, Orderinlist) VALUES (3, 3, 1)",
    "INSERT INTO TaxAllowDetails (WageID, TaxNameID, Amountcalcon, taxallowrate, TaxableAllow) SELECT Max(WageID), 2, "
    "8.23, 1.5, 12.345 FROM Wages WHERE EmployeeID = 3",
    "INSERT INTO TaxAllowDetails (WageID, TaxNameID, Amountcalcon, taxallowrate, TaxableAllow) SELECT Max(WageID), 3, "
    "2.85, 2.5, 7.125 FROM Wages WHERE EmployeeID = 3"};

// No tax type with a single step: the one-off dialog offers no flat-rate tax type.
const QStringList kNoFlatRateType = {
    "INSERT INTO TaxSteps (taxtypeID, upperlimit, taxrate) SELECT taxtypeID, 2000000, taxrate FROM TaxSteps WHERE "
    "taxtypeID <> 1"};

class PayTotalsTest : public test::WageWindowTest {
 public:
  using test::WageWindowTest::TypeInPayment;

  // The window started on the data set (changed first by `before`), with the program's own
  // routines, the region the process's, and the employee shown.
  void StartOn(const QStringList& before, const QString& employee) {
    vb::Regional::ResetToProcessLocale();
    if (!before.isEmpty()) test::Exec(test::WagePath(temp), before);
    Start();
    windows.UseFallbackOnly();
    windows.onPrintPayslip = [this](WageSession&, forms::Form&, const QString&, const QString&, vb::Date, bool) {
      calls << QStringLiteral("PrintPayslip");
    };
    // A recalculation of the whole pay, counted: the commit of a pay worked out as it stands has
    // none.
    windows.onReCalcPAYE = [this](WageSession& s, WageControls& w) {
      ++recalculations;
      programWindows.ReCalcPAYE(s, w);
    };
    Choose(employee);
  }

  // Add, from the view chosen by its select button (0 the pay date ... 6 the take-home pay).
  void AddFromView(int view) {
    QTest::mouseClick(c->cmdSelect[view], Qt::LeftButton);
    ASSERT_EQ(session.CurrentDetailKind, view);
    QTest::mouseClick(c->cmdAddPay, Qt::LeftButton);
  }
  void Add() { QTest::mouseClick(c->cmdAddPay, Qt::LeftButton); }

  // A date chosen in the calendar, answered "Add a Regular payment".
  void AddOnADate() {
    ModalDriver<frmAddEdit> dialog{QStringLiteral("frmAddEdit")};
    dialog.Then([](frmAddEdit& d) {
      d.optAdd->SetValue(true);
      d.cmdOKAY->SetValue(true);
    });
    const vb::Date date = vb::DateSerial(2026, 12, 11);
    c->CalWage->SetValue(date);
    emit c->CalWage->DateClick(date);
    ASSERT_EQ(dialog.Shown(), 1);
  }

  // A one-off payment of `amount` dated after every regular pay, taxed at `taxType` (none: the
  // dialog's list is left as it is); the dialog shows the PAYE `shown` before OK.
  void OneOff(const char* amount, const char* taxType, double shown) {
    ModalDriver<frmOneOff> dialog{QStringLiteral("frmOneOff")};
    dialog.Then([amount, taxType, shown](frmOneOff& d) {
      d.Text1[0]->SetText(vb::Format(vb::Variant(vb::DateSerial(2026, 12, 20)), QStringLiteral("Short Date")));
      d.Text1[1]->setFocus();
      d.Text1[1]->SetText(Typed(amount));
      d.cmbTaxType->setFocus();
      if (taxType) d.cmbTaxType->SetListIndex(d.cmbTaxType->findText(QString::fromLatin1(taxType)));
      EXPECT_EQ(d.Text1[2]->Text(), Money(shown)) << "the PAYE the dialog shows";
      d.cmdOK->SetValue(true);
    });
    QTest::mouseClick(c->cmdOneOff, Qt::LeftButton);
    ASSERT_EQ(dialog.Shown(), 1);
  }

  // A PAYE typed in the PAYE view and confirmed.
  void TypePaye(const char* amount) {
    window->lblPaye_Click();
    c->txtPAYE->SetText(Typed(amount));
    components.messageBox.Answer(suite::kAnswerYes);
    QTest::keyClick(c->txtPAYE, Qt::Key_Return);
  }
  // A PAYE typed in the PAYE view for a pay that has none worked out: nothing to confirm.
  void TypeMissingPaye(const char* amount) {
    window->lblPaye_Click();
    c->txtPAYE->SetText(Typed(amount));
    QTest::keyClick(c->txtPAYE, Qt::Key_Return);
  }

  // The shown pay as its PAYE not worked out shows: the PAYE and take-home totals in words
  // (their captions keep what is stored), the status, and the payslip's rows that hang on it.
  void ExpectShownNotWorkedOut() {
    EXPECT_EQ(c->lblPaye->text(), QStringLiteral("Not worked out"));
    EXPECT_EQ(c->lblTakehome->text(), QStringLiteral("Not worked out"));
    EXPECT_EQ(c->lblpayment[8]->Caption(), QStringLiteral("Uncommitted, PAYE not worked out"));
    for (QWidget* total : {static_cast<QWidget*>(c->lblGross), static_cast<QWidget*>(c->lblTotalTaxable)})
      EXPECT_NE(static_cast<QLabel*>(total)->text(), QStringLiteral("Not worked out"));
  }
  // The PAYE panel of such a pay: what its PAYE is to be worked out on, and no PAYE.
  void ExpectPanelNotWorkedOut(double taxable, const QString& taxType) {
    window->lblPaye_Click();
    EXPECT_EQ(c->txtCalcOn->Text(), Money(taxable));
    EXPECT_EQ(c->txtpayInterval->Text(), QStringLiteral("Weekly"));
    EXPECT_EQ(c->txtTaxType->Text(), taxType);
    EXPECT_EQ(c->txtTaxCode->Text(), QStringLiteral("SB"));
    EXPECT_EQ(c->txtPAYE->Text(), QString());
    EXPECT_EQ(c->txtPAYE->placeholderText(), QStringLiteral("Not worked out"));
    EXPECT_FALSE(c->txtPAYE->Locked());
  }
  // The shown pay as any other: its figures, the status of an uncommitted pay.
  void ExpectShownAsFigures() {
    EXPECT_EQ(c->lblPaye->text(), c->lblPaye->Caption());
    EXPECT_EQ(c->lblTakehome->text(), c->lblTakehome->Caption());
    EXPECT_TRUE(vb::IsNumeric(vb::Variant(c->lblPaye->text()))) << c->lblPaye->text().toStdString();
  }

  // The shown pay as the wage book before this one left a pay with lines of fractions of a cent:
  // its totals and its tax details on the exact gross.
  void LeftByAnEarlierProgram() {
    const int pay = ShownWageID();
    Wage(QStringLiteral("UPDATE Wages SET Gross = 1858.4125, TotalTaxable = 1858.4125 WHERE WageID = %1").arg(pay));
    Wage(QStringLiteral("UPDATE TaxDetails SET TaxableAmount = 1858.41 WHERE WageID = %1").arg(pay));
    Requery();
    c->datPays->Recordset().MoveLast();
  }

  // The shown pay committed by the commit dialog with its posting (the boxes it shows answered as
  // the test set them); how many times the dialog had the pay worked out again, and whether the
  // dialog closed (else it is cancelled).
  struct Commitment {
    bool committed = false;
    int recalculations = 0;
  };
  Commitment Commit() {
    ModalDriver<frmCommit> dialog{QStringLiteral("frmCommit")};
    Commitment result;
    dialog.Then([&result, this](frmCommit& d) {
      d.chkCashbook->SetValue(1);
      reference = d.txtReference->Text();
      recalculations = 0;
      d.cmdCommit->SetValue(true);
      result.recalculations = recalculations;
      result.committed = !d.Loaded();
      if (!result.committed) d.cmdCancel->SetValue(true);
    });
    QTest::mouseClick(c->cmdPrintPay, Qt::LeftButton);
    EXPECT_EQ(dialog.Shown(), 1);
    return result;
  }

  vb::Currency Shown(forms::Label* label) { return vb::CCur(vb::Variant(label->Caption())); }
  // A figure of the shown pay as stored (the query's %1 is the pay).
  vb::Currency Stored(const char* sql) {
    return vb::CCur(NullToZero(WageValue(QString::fromLatin1(sql).arg(ShownWageID()))));
  }
  // The pay's posting: its take-home out of the bank, and its detail line of an account.
  vb::Currency Posted(const QString& sql) {
    dao::Database farm = dao::DBEngine().OpenDatabase(GetDataFileName(), false, true);
    const vb::Variant value = test::FirstValue(farm, sql);
    farm.Close();
    return vb::CCur(NullToZero(value));
  }
  vb::Currency PostedTakeHome() {
    return Posted(QStringLiteral("SELECT Amount FROM Transactions WHERE BanksID = 1 AND Reference = ") +
                  dao::JetTextLiteral(reference));
  }
  vb::Currency PostedTo(int account) {
    return Posted(QStringLiteral("SELECT [Net Amount] FROM TransactionDetails INNER JOIN Transactions ON "
                                 "TransactionDetails.TransactionsID = Transactions.TransactionsID WHERE "
                                 "Transactions.BanksID = 1 AND TransactionDetails.[Account Code] = %1 AND "
                                 "Transactions.Reference = ")
                      .arg(account) +
                  dao::JetTextLiteral(reference));
  }
  bool Posted() {
    return Posted(QStringLiteral("SELECT Count(*) FROM Transactions WHERE Reference = ") +
                  dao::JetTextLiteral(reference)) != vb::Currency{};
  }

  // Read straight from the file, before the window writes anything, the pay's row holds every
  // figure the window shows of it.
  void ExpectStoredAsShown(int pay) {
    dao::Database file = dao::DBEngine().OpenDatabase(test::WagePath(temp), false, true);
    for (const TotalLabelField& t : kTotalLabelFields) {
      if (t.label == &WageControls::lblPayDate) continue;
      const vb::Variant shown((c->*(t.label))->Caption());
      SCOPED_TRACE(t.field);
      ASSERT_TRUE(vb::IsNumeric(shown)) << (c->*(t.label))->Caption().toStdString();
      const vb::Variant stored =
          test::FirstValue(file, QStringLiteral("SELECT %1 FROM Wages WHERE WageID = %2").arg(t.field).arg(pay));
      EXPECT_EQ(T(vb::CCur(NullToZero(stored))), T(vb::CCur(shown)));
    }
    file.Close();
  }

  int recalculations = 0;
  QString reference;
};

struct Case {
  const char* name;
  QStringList before;
  const char* employee;
  std::function<void(PayTotalsTest&)> make;
  // As shown, stored and posted.
  double gross, totalTaxable, paye, takeHome;
  // Lines of the pay as stored afterwards: item, units, rate, amount.
  QStringList payments;
  // Boxes the making of the pay shows (the confirmation of a typed PAYE).
  std::size_t boxes = 0;
};

const QStringList kPriyaLines = {"1, 75.5, 23.45, 1770.475", "2, 2.5, 35.175, 87.9375"};
// The same once the payments grid has been shown and left: the grid stores its lines as it shows
// them, to the cent, which changes no total.
const QStringList kPriyaLinesAsShown = {"1, 75.5, 23.45, 1770.48", "2, 2.5, 35.18, 87.94"};

const Case kCases[] = {
    // 1,858.42 two-weekly: 48,318 a year, weekly 157.86, so 315.72.
    {"AddFromThePayDateView", kPriyaAtFractions, "Sharma, Priya", [](PayTotalsTest& t) { t.AddFromView(0); }, 1858.42,
     1858.42, 315.72, 1542.70, kPriyaLines},
    {"AddFromTheGrossView", kPriyaAtFractions, "Sharma, Priya", [](PayTotalsTest& t) { t.AddFromView(1); }, 1858.42,
     1858.42, 315.72, 1542.70, kPriyaLinesAsShown},
    {"AddFromTheTaxableAllowancesView", kPriyaAtFractions, "Sharma, Priya", [](PayTotalsTest& t) { t.AddFromView(2); },
     1858.42, 1858.42, 315.72, 1542.70, kPriyaLines},
    {"AddFromThePayeView", kPriyaAtFractions, "Sharma, Priya", [](PayTotalsTest& t) { t.AddFromView(3); }, 1858.42,
     1858.42, 315.72, 1542.70, kPriyaLines},
    {"AddFromTheNonTaxableAllowancesView", kPriyaAtFractions, "Sharma, Priya",
     [](PayTotalsTest& t) { t.AddFromView(4); }, 1858.42, 1858.42, 315.72, 1542.70, kPriyaLines},
    {"AddFromTheDeductionsView", kPriyaAtFractions, "Sharma, Priya", [](PayTotalsTest& t) { t.AddFromView(5); },
     1858.42, 1858.42, 315.72, 1542.70, kPriyaLines},
    {"AddFromTheTakeHomeView", kPriyaAtFractions, "Sharma, Priya", [](PayTotalsTest& t) { t.AddFromView(6); }, 1858.42,
     1858.42, 315.72, 1542.70, kPriyaLines},
    {"AddOnADateChosenInTheCalendar", kPriyaAtFractions, "Sharma, Priya", [](PayTotalsTest& t) { t.AddOnADate(); },
     1858.42, 1858.42, 315.72, 1542.70, kPriyaLines},
    // 60.5 hours at $23.45 are 1,418.725: the line shows, and counts, 1,418.73 (a half cent goes
    // up). 1,506.67: 39,173 a year, weekly 124.01. The grid stores its lines as it shows them.
    {"GridEditToHalfACent", kPriyaAtFractions, "Sharma, Priya",
     [](PayTotalsTest& t) {
       t.Add();
       t.TypeInPayment(0, 2, Typed("60.5"));
     },
     1506.67, 1506.67, 248.02, 1258.65, {"1, 60.5, 23.45, 1418.73", "2, 2.5, 35.18, 87.94"}},
    // The row retyped takes its rate from the cell's text, 35.18: half an hour is 17.59.
    // 1,788.07: 46,489 a year, weekly 151.09.
    {"GridEditOfTheRetypedRate", kPriyaAtFractions, "Sharma, Priya",
     [](PayTotalsTest& t) {
       t.Add();
       t.TypeInPayment(1, 2, Typed("0.5"));
     },
     1788.07, 1788.07, 302.18, 1485.89, {"1, 75.5, 23.45, 1770.48", "2, 0.5, 35.18, 17.59"}},
    // The Public Holiday line keeps its $43.27: 3.3 units are 142.791, shown 142.79. 6,392.79 a
    // month: 76,713 a year, weekly 318.78, monthly 1,381.38; her KiwiSaver at 3.5 % is 223.74.
    {"SalaryWithASecondLine", kArohaWithASecondLine, "Ngata, Aroha", [](PayTotalsTest& t) { t.Add(); }, 6392.79,
     6392.79, 1381.38, 4787.67, {"3, 1, 6250, 6250", "4, 3.3, 43.27, 142.791"}},
    // 2,120 and allowances of 19.48: 2,139.48, 55,626 a year, weekly 190.03.
    {"TaxableAllowancesWithFractions", kPriyaWithAllowances, "Sharma, Priya", [](PayTotalsTest& t) { t.Add(); }, 2120,
     2139.48, 380.06, 1759.42, {"1, 80, 26.5, 2120", "2, 0, 39.75, 0"}},
    // 79.5 hours are 2,106.75; with the allowances 2,126.23: 55,282 a year, weekly 187.92.
    {"TaxableAllowancesWithFractionsAndAGridEdit", kPriyaWithAllowances, "Sharma, Priya",
     [](PayTotalsTest& t) {
       t.Add();
       t.TypeInPayment(0, 2, Typed("79.5"));
     },
     2106.75, 2126.23, 375.84, 1750.39, {"1, 79.5, 26.5, 2106.75", "2, 0, 39.75, 0"}},
    // A one-off is extra pay, taxed with its cents at Secondary Bottom: tax 10.5 % and levy
    // 1.75 % of 1,234.56 are 129.6288 + 21.6048 = 151.2336, cut to 151.23 (not 151.16, 12.25 %
    // of the whole dollars); take-home 1,234.56 - 151.23 = 1,083.33.
    {"OneOffAtAFlatRate", {}, "Sharma, Priya",
     [](PayTotalsTest& t) { t.OneOff("1234.56", "Secondary Bottom - SB", 151.23); }, 1234.56, 1234.56, 151.23,
     1083.33, {"1, 1, 1234.56, 1234.56"}},
    // A one-off of 1,500 (183.75: 157.50 + 26.25) whose amount is changed to 1,500.75 in the grid:
    // 157.57875 + 26.263125 = 183.841875, cut to 183.84 (not 183.75 again); take-home 1,316.91.
    {"OneOffAmountChangedInTheGrid", {}, "Sharma, Priya",
     [](PayTotalsTest& t) {
       t.OneOff("1500", "Secondary Bottom - SB", 183.75);
       t.TypeInPayment(0, 3, Typed("1500.75"));
     },
     1500.75, 1500.75, 183.84, 1316.91, {"1, 1, 1500.75, 1500.75"}},
    {"OneOffWithoutAFlatRateType", kNoFlatRateType, "Sharma, Priya",
     [](PayTotalsTest& t) { t.OneOff("1234.56", nullptr, 0); }, 1234.56, 1234.56, 0, 1234.56,
     {"1, 1, 1234.56, 1234.56"}},
    {"OneOffWithoutAFlatRateTypeAndATypedPaye", kNoFlatRateType, "Sharma, Priya",
     [](PayTotalsTest& t) {
       t.OneOff("1234.56", nullptr, 0);
       t.TypePaye("200");
     },
     1234.56, 1234.56, 200, 1034.56, {"1, 1, 1234.56, 1234.56"}, 1},
    // A PAYE typed on a pay an earlier program left, its total and tax details on the exact gross:
    // the PAYE typed stands on the total shown.
    {"TypedPayeOnAPayAnEarlierProgramLeft", kPriyaAtFractions, "Sharma, Priya",
     [](PayTotalsTest& t) {
       t.Add();
       t.LeftByAnEarlierProgram();
       t.TypePaye("350");
     },
     1858.42, 1858.42, 350, 1508.42, kPriyaLines, 1},
    {"TypedPaye", kPriyaAtFractions, "Sharma, Priya",
     [](PayTotalsTest& t) {
       t.Add();
       t.TypePaye("350");
     },
     1858.42, 1858.42, 350, 1508.42, kPriyaLines, 1},
};

class PayTotalsTable : public PayTotalsTest, public ::testing::WithParamInterface<Case> {};

TEST_P(PayTotalsTable, ThePayeIsWorkedOutOnTheTotalShownAndThePayCommitsAsShown) {
  const Case& k = GetParam();
  StartOn(k.before, QString::fromLatin1(k.employee));
  k.make(*this);
  const int pay = ShownWageID();
  ASSERT_TRUE(WageValue(QStringLiteral("SELECT Reference FROM Wages WHERE WageID = %1").arg(pay)).IsNull());
  EXPECT_EQ(components.messageBox.Calls().size(), k.boxes);

  // What the window shows, and what the PAYE was worked out on.
  EXPECT_EQ(c->lblGross->Caption(), Money(k.gross));
  EXPECT_EQ(T(Shown(c->lblTotalTaxable)), T(Cur(k.totalTaxable)));
  EXPECT_EQ(c->lblPaye->Caption(), Money(k.paye));
  EXPECT_EQ(c->lblTakehome->Caption(), Money(k.takeHome));
  const vb::Variant taxedOn = WageValue(QStringLiteral("SELECT TaxableAmount FROM TaxDetails WHERE WageID = %1").arg(pay));
  if (!taxedOn.IsNull()) {
    EXPECT_EQ(T(vb::CCur(taxedOn)), T(Cur(k.totalTaxable))) << "the PAYE is worked out on the total shown";
  }

  const Commitment commit = Commit();
  ASSERT_TRUE(commit.committed) << "the commit was refused";
  EXPECT_EQ(components.messageBox.Calls().size(), k.boxes) << "the commit showed a box";
  EXPECT_EQ(commit.recalculations, 0) << "the pay had to be worked out again to be committed";
  EXPECT_EQ(calls.count(QStringLiteral("PrintPayslip")), 1);

  // Stored as shown.
  EXPECT_EQ(ShownWageID(), pay);
  EXPECT_EQ(vb::CStr(WageValue(QStringLiteral("SELECT Reference FROM Wages WHERE WageID = %1").arg(pay))), reference);
  EXPECT_EQ(T(Stored("SELECT Gross FROM Wages WHERE WageID = %1")), T(Cur(k.gross)));
  EXPECT_EQ(T(Stored("SELECT TotalTaxable FROM Wages WHERE WageID = %1")), T(Cur(k.totalTaxable)));
  EXPECT_EQ(T(Stored("SELECT PAYE FROM Wages WHERE WageID = %1")), T(Cur(k.paye)));
  EXPECT_EQ(T(Stored("SELECT TakeHome FROM Wages WHERE WageID = %1")), T(Cur(k.takeHome)));
  if (!taxedOn.IsNull()) {
    EXPECT_EQ(T(Stored("SELECT TaxableAmount FROM TaxDetails WHERE WageID = %1")), T(Cur(k.totalTaxable)));
    EXPECT_EQ(T(RoundedPaye(Stored("SELECT PAYE FROM TaxDetails WHERE WageID = %1"))), T(Cur(k.paye)));
  }
  EXPECT_EQ(DumpRows(session.WageDB, QStringLiteral("SELECT PaymentNameID, DetailHours, EquivPayRate, Payment FROM "
                                                    "PaymentDetails WHERE WageID = %1 ORDER BY PaymentNameID")
                                         .arg(pay)),
            k.payments);

  // Posted as shown: the take-home out of the bank, the total taxable to wages, the PAYE held.
  EXPECT_EQ(T(PostedTakeHome()), T(-Cur(k.takeHome)));
  EXPECT_EQ(T(PostedTo(401001)), T(-Cur(k.totalTaxable)));
  EXPECT_EQ(T(PostedTo(401002)), T(Cur(k.paye)));
  EXPECT_TRUE(components.errorLog.Reports().empty());
}

INSTANTIATE_TEST_SUITE_P(Pays, PayTotalsTable, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

// Add writes the new pay's own figures to its row in the transaction that writes its lines: read
// straight from the file, before the window writes anything, the row holds what the window shows
// and what its tax details hold, not the figures copied from the last pay.
struct AddCase {
  const char* name;
  QStringList before;
  const char* employee;
  double paye, takeHome;
};

class AddStoresTable : public PayTotalsTest, public ::testing::WithParamInterface<AddCase> {};

TEST_P(AddStoresTable, AddStoresThePaysOwnFigures) {
  const AddCase& k = GetParam();
  StartOn(k.before, QString::fromLatin1(k.employee));
  Add();
  const int pay = ShownWageID();
  EXPECT_EQ(c->lblPaye->Caption(), Money(k.paye));
  EXPECT_EQ(c->lblTakehome->Caption(), Money(k.takeHome));

  dao::Database file = dao::DBEngine().OpenDatabase(test::WagePath(temp), false, true);
  const auto stored = [&file, pay](const QString& field) {
    return T(vb::CCur(NullToZero(
        test::FirstValue(file, QStringLiteral("SELECT %1 FROM Wages WHERE WageID = %2").arg(field).arg(pay)))));
  };
  EXPECT_EQ(stored(QStringLiteral("PAYE")), T(Cur(k.paye)));
  EXPECT_EQ(stored(QStringLiteral("TakeHome")), T(Cur(k.takeHome)));
  ExpectStoredAsShown(pay);
  // And what its tax details hold.
  const auto taxed = [&file, pay](const char* field) {
    return vb::CCur(
        test::FirstValue(file, QStringLiteral("SELECT %1 FROM TaxDetails WHERE WageID = %2").arg(field).arg(pay)));
  };
  EXPECT_EQ(T(RoundedPaye(taxed("PAYE"))), T(Cur(k.paye)));
  EXPECT_EQ(T(taxed("TaxableAmount")), stored(QStringLiteral("TotalTaxable")));
  file.Close();
  EXPECT_TRUE(components.messageBox.Calls().empty());
  EXPECT_TRUE(components.errorLog.Reports().empty());
}

// The figures are those of the pay table above (Priya's 1,858.42 two-weekly: 315.72, with no
// deductions 1,542.70; Aroha's salary with its second line and her KiwiSaver; Priya's taxable
// allowances).
const AddCase kAddCases[] = {
    {"Priya", kPriyaAtFractions, "Sharma, Priya", 315.72, 1542.70},
    {"ArohaWithASecondLine", kArohaWithASecondLine, "Ngata, Aroha", 1381.38, 4787.67},
    {"PriyaWithTaxableAllowances", kPriyaWithAllowances, "Sharma, Priya", 380.06, 1759.42},
};

INSTANTIATE_TEST_SUITE_P(Pays, AddStoresTable, ::testing::ValuesIn(kAddCases),
                         [](const ::testing::TestParamInfo<AddCase>& info) { return std::string(info.param.name); });

// A pay whose PAYE cannot be worked out (a step of her tax type without its rate) is added all
// the same, marked, and the user told: the window shows no PAYE and a take-home with none off, and
// the row Add stores says the same, not the PAYE of the pay it was copied from.
TEST_F(PayTotalsTest, APayWhosePayeCannotBeWorkedOutIsStoredAsShown) {
  StartOn(kPriyaAtFractions + QStringList{"UPDATE TaxSteps SET taxrate = Null WHERE TaxStepsID = 2"},
          QStringLiteral("Sharma, Priya"));
  const int last = ShownWageID();
  ASSERT_NE(Stored("SELECT PAYE FROM Wages WHERE WageID = %1"), vb::Currency{});
  components.messageBox.Answer(suite::kAnswerOk);
  Add();
  const int pay = ShownWageID();
  ASSERT_NE(pay, last);
  // Told once, while the pay is added.
  ASSERT_EQ(components.messageBox.Calls().size(), 1u);
  EXPECT_EQ(components.messageBox.Calls()[0].prompt,
            QStringLiteral("The PAYE of this pay could not be calculated. It cannot be committed until it is.\r\n\r\n"
                           "Main - M has a step with no rate. Give the step its rate in the settings program (Wages, "
                           "Tax Rates), or type this pay's PAYE in the PAYE box."));
  EXPECT_EQ(c->lblPaye->Caption(), Money(0));
  EXPECT_EQ(c->lblTakehome->Caption(), Money(1858.42));
  ExpectStoredAsShown(pay);
  EXPECT_TRUE(vb::CBool(WageValue(QStringLiteral("SELECT PayeNotCalculated FROM Wages WHERE WageID = %1").arg(pay))));
}

// A tax type that cannot tax a pay (Tom Whitaker's Secondary Bottom with its only step deleted, or
// the step's rate cleared, in the settings program) works out no PAYE, rather than a PAYE of 0:
// Add adds the pay, marked, shows and stores no PAYE and says why in the farmer's words; Commit
// works it out again, says the same and commits and posts nothing. A PAYE typed for the pay stands
// and commits as before.
struct LackCase {
  const char* name;
  const char* spoil;
  const char* reason;
};

class PayLackTable : public PayTotalsTest, public ::testing::WithParamInterface<LackCase> {};

const LackCase kPayLacks[] = {
    {"ItsOnlyStepDeleted", "DELETE FROM TaxSteps WHERE taxtypeID = 2",
     "Secondary Bottom - SB has no tax steps. Add its steps in the settings program (Wages, Tax Rates), or type this "
     "pay's PAYE in the PAYE box."},
    {"ItsStepsRateCleared", "UPDATE TaxSteps SET taxrate = Null WHERE taxtypeID = 2",
     "Secondary Bottom - SB has a step with no rate. Give the step its rate in the settings program (Wages, Tax "
     "Rates), or type this pay's PAYE in the PAYE box."},
};

TEST_P(PayLackTable, APayItsTaxTypeCannotTaxIsMarkedToldAndNotCommitted) {
  const LackCase& k = GetParam();
  StartOn({QString::fromLatin1(k.spoil)}, QStringLiteral("Whitaker, Tom"));
  const QString told =
      QStringLiteral("The PAYE of this pay could not be calculated. It cannot be committed until it is.\r\n\r\n") +
      QString::fromLatin1(k.reason);
  components.messageBox.Answer(suite::kAnswerOk);
  Add();
  const int pay = ShownWageID();
  ASSERT_EQ(components.messageBox.Calls().size(), 1u);
  EXPECT_EQ(components.messageBox.Calls()[0].prompt, told);
  EXPECT_EQ(components.messageBox.Calls()[0].title, GetFirmName()) << "the plain box, not the error box";
  EXPECT_EQ(c->lblGross->Caption(), Money(620));
  EXPECT_EQ(c->lblPaye->Caption(), Money(0));
  EXPECT_EQ(c->lblTakehome->Caption(), Money(620));
  ExpectStoredAsShown(pay);
  EXPECT_TRUE(vb::CBool(WageValue(QStringLiteral("SELECT PayeNotCalculated FROM Wages WHERE WageID = %1").arg(pay))));
  EXPECT_EQ(vb::CLng(WageValue(QStringLiteral("SELECT Count(*) FROM TaxDetails WHERE WageID = %1").arg(pay))), 0);

  // The commit works it out again, says the same, and commits nothing.
  components.messageBox.Answer(suite::kAnswerOk);
  const Commitment refused = Commit();
  EXPECT_FALSE(refused.committed);
  EXPECT_EQ(refused.recalculations, 1);
  ASSERT_EQ(components.messageBox.Calls().size(), 2u);
  EXPECT_EQ(components.messageBox.Calls()[1].prompt, told);
  EXPECT_TRUE(WageValue(QStringLiteral("SELECT Reference FROM Wages WHERE WageID = %1").arg(pay)).IsNull());
  EXPECT_FALSE(Posted());
  EXPECT_EQ(calls.count(QStringLiteral("PrintPayslip")), 0);

  // A PAYE the farmer types stands, and the pay commits with it: no calculated PAYE is overwritten,
  // so nothing is asked.
  TypeMissingPaye("74.40");
  EXPECT_EQ(c->lblPaye->Caption(), Money(74.40));
  EXPECT_EQ(components.messageBox.Calls().size(), 2u);
  const Commitment commit = Commit();
  ASSERT_TRUE(commit.committed);
  EXPECT_EQ(commit.recalculations, 0);
  EXPECT_EQ(components.messageBox.Calls().size(), 2u);
  EXPECT_EQ(T(Stored("SELECT PAYE FROM Wages WHERE WageID = %1")), T(Cur(74.40)));
  EXPECT_EQ(T(PostedTo(401002)), T(Cur(74.40)));
  EXPECT_EQ(T(PostedTakeHome()), T(-Cur(545.60)));
}

INSTANTIATE_TEST_SUITE_P(Pays, PayLackTable, ::testing::ValuesIn(kPayLacks),
                         [](const ::testing::TestParamInfo<LackCase>& info) { return std::string(info.param.name); });

// A pay whose PAYE was not worked out shows so wherever its PAYE is shown, after Add's box and
// whenever the farmer comes back to it (another pay and back, the window closed and opened
// again): "Not worked out" for its PAYE and its take-home, not $0.00 and the pay with no tax off;
// its status says so; the PAYE panel shows what the PAYE is to be worked out on and an empty PAYE
// box. The tax type's gap is made in the settings program while the wage book is open. Typing
// its PAYE asks nothing about overwriting a calculated one, and the pay then shows as any other.
struct NotWorkedOutCase {
  const char* name;
  const char* spoil;
  const char* taxType;  // as the panel shows it
  // Whether the employee keeps his tax type: an employee without one is not listed when the
  // window opens again, and the panel of an older pay on another type shows nothing.
  bool typeKept;
};

class NotWorkedOutTable : public PayTotalsTest, public ::testing::WithParamInterface<NotWorkedOutCase> {};

const NotWorkedOutCase kNotWorkedOut[] = {
    {"ItsTaxTypeHasNoSteps", "DELETE FROM TaxSteps WHERE taxtypeID = 2", "Secondary Bottom - SB", true},
    {"ItsTaxTypesStepHasNoRate", "UPDATE TaxSteps SET taxrate = Null WHERE taxtypeID = 2", "Secondary Bottom - SB",
     true},
    {"TheEmployeeHasNoTaxType", "UPDATE Employees SET TaxTypeID = 77 WHERE EmployeeID = 4", "None", false},
};

TEST_P(NotWorkedOutTable, APayWhosePayeWasNotWorkedOutShowsSoWhereverItsPayeIsShown) {
  const NotWorkedOutCase& k = GetParam();
  StartOn({}, QStringLiteral("Whitaker, Tom"));
  const int last = ShownWageID();
  ExpectShownAsFigures();
  Wage(QString::fromLatin1(k.spoil));
  components.messageBox.Answer(suite::kAnswerOk);
  Add();
  const int pay = ShownWageID();
  ASSERT_NE(pay, last);
  ASSERT_EQ(components.messageBox.Calls().size(), 1u);
  ASSERT_TRUE(vb::CBool(WageValue(QStringLiteral("SELECT PayeNotCalculated FROM Wages WHERE WageID = %1").arg(pay))));
  {
    SCOPED_TRACE("after Add's box");
    ExpectShownNotWorkedOut();
    // The payslip shown after Add (the take-home view) says it too.
    const QStringList slip = DumpRows(session.WageDB, QStringLiteral("SELECT Description, Total FROM PaySlip"));
    EXPECT_TRUE(slip.contains(QStringLiteral("\"PAYE\", \"Not worked out\""))) << slip.join(" | ").toStdString();
    EXPECT_TRUE(slip.contains(QStringLiteral("\"Take Home Pay\", \"Not worked out\""))) << slip.join(" | ").toStdString();
    ExpectPanelNotWorkedOut(620, QString::fromLatin1(k.taxType));
  }
  {
    SCOPED_TRACE("another pay, then back");
    c->datPays->Recordset().MovePrevious();
    ASSERT_EQ(ShownWageID(), last);
    ExpectShownAsFigures();
    if (k.typeKept) {
      EXPECT_EQ(c->txtTaxType->Text(), QStringLiteral("Secondary Bottom - SB")) << "the panel of a pay worked out";
    }
    EXPECT_EQ(c->txtPAYE->placeholderText(), QString());
    c->datPays->Recordset().MoveLast();
    ASSERT_EQ(ShownWageID(), pay);
    ExpectShownNotWorkedOut();
    ExpectPanelNotWorkedOut(620, QString::fromLatin1(k.taxType));
  }
  if (k.typeKept) {
    SCOPED_TRACE("the window opened again");
    window->Unload();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    Start();
    windows.UseFallbackOnly();
    Choose(QStringLiteral("Whitaker, Tom"));
    ASSERT_EQ(ShownWageID(), pay);
    ExpectShownNotWorkedOut();
    ExpectPanelNotWorkedOut(620, QString::fromLatin1(k.taxType));
  }
  // Typed, it is the pay's PAYE; nothing is asked and the pay shows as any other.
  TypeMissingPaye("74.40");
  EXPECT_EQ(components.messageBox.Calls().size(), 1u);
  ExpectShownAsFigures();
  EXPECT_EQ(c->lblPaye->text(), Money(74.40));
  EXPECT_EQ(c->lblTakehome->text(), Money(545.60));
  EXPECT_EQ(c->lblpayment[8]->Caption(), QStringLiteral("Uncommitted"));
  window->lblPaye_Click();
  // (The panel shows a pay's tax details on the employee's own tax type, which he must have.)
  if (k.typeKept) {
    EXPECT_EQ(c->txtPAYE->Text(), Money(74.40));
  }
  EXPECT_EQ(c->txtPAYE->placeholderText(), QString());
  EXPECT_FALSE(vb::CBool(WageValue(QStringLiteral("SELECT PayeNotCalculated FROM Wages WHERE WageID = %1").arg(pay))));
  c->datPays->Recordset().MovePrevious();
  c->datPays->Recordset().MoveLast();
  ExpectShownAsFigures();
  EXPECT_EQ(c->lblPaye->text(), Money(74.40));
  // Only the calculation that failed is logged, for whoever looks after the data set.
  ASSERT_FALSE(components.errorLog.Reports().empty());
  for (const auto& report : components.errorLog.Reports())
    EXPECT_TRUE(report.sourceAndProcedure.endsWith("CalcPAYE")) << report.sourceAndProcedure.toStdString();
}

INSTANTIATE_TEST_SUITE_P(Pays, NotWorkedOutTable, ::testing::ValuesIn(kNotWorkedOut),
                         [](const ::testing::TestParamInfo<NotWorkedOutCase>& info) {
                           return std::string(info.param.name);
                         });

// The one-off dialog tells a tax type that cannot tax the payment in the same plain words, when the
// amount is left and again at OK, and saves nothing: a listed type whose step lost its rate, or one
// whose step was deleted in the settings program while the dialog was open.
struct OneOffLackCase {
  const char* name;
  const char* spoil;          // before the window starts
  const char* spoilWhenOpen;  // once the dialog shows
  const char* reason;
};

class OneOffLackTable : public PayTotalsTest, public ::testing::WithParamInterface<OneOffLackCase> {};

TEST_P(OneOffLackTable, TheOneOffDialogTellsWhatTheTaxTypeLacksAndSavesNothing) {
  const OneOffLackCase& k = GetParam();
  StartOn(k.spoil ? QStringList{QString::fromLatin1(k.spoil)} : QStringList(), QStringLiteral("Whitaker, Tom"));
  const int pays = vb::CLng(WageValue(QStringLiteral("SELECT Count(*) FROM Wages")));
  ModalDriver<frmOneOff> dialog{QStringLiteral("frmOneOff")};
  dialog.Then([this, &k](frmOneOff& d) {
    if (k.spoilWhenOpen) Wage(QString::fromLatin1(k.spoilWhenOpen));
    ASSERT_EQ(d.cmbTaxType->Text(), QStringLiteral("Secondary Bottom - SB"));
    d.Text1[0]->SetText(vb::Format(vb::Variant(vb::DateSerial(2026, 12, 20)), QStringLiteral("Short Date")));
    components.messageBox.Answer(suite::kAnswerOk);
    d.Text1[1]->setFocus();
    d.Text1[1]->SetText(Typed("1234.56"));
    d.cmbTaxType->setFocus();
    components.messageBox.Answer(suite::kAnswerOk);
    d.cmdOK->SetValue(true);
    EXPECT_TRUE(d.Loaded()) << "a PAYE not worked out is never saved";
    d.cmdCancel->SetValue(true);
  });
  QTest::mouseClick(c->cmdOneOff, Qt::LeftButton);
  ASSERT_EQ(dialog.Shown(), 1);
  const QString reason = QString::fromLatin1(k.reason);
  ASSERT_EQ(components.messageBox.Calls().size(), 2u);
  EXPECT_EQ(components.messageBox.Calls()[0].prompt,
            QStringLiteral("The PAYE of this payment could not be worked out.\r\n\r\n") + reason);
  EXPECT_EQ(
      components.messageBox.Calls()[1].prompt,
      QStringLiteral("The PAYE of this payment could not be worked out, so it has not been saved.\r\n\r\n") + reason);
  for (const auto& call : components.messageBox.Calls()) {
    EXPECT_EQ(call.title, GetFirmName()) << "the plain box, not the error box";
    EXPECT_EQ(call.heading, QStringLiteral("An Error has Occurred"));
  }
  EXPECT_EQ(vb::CLng(WageValue(QStringLiteral("SELECT Count(*) FROM Wages"))), pays);
  // Logged for whoever looks after the data set.
  ASSERT_FALSE(components.errorLog.Reports().empty());
  EXPECT_TRUE(components.errorLog.Reports().back().sourceAndProcedure.endsWith("CALCOneOffPAYE"));
}

const OneOffLackCase kOneOffLacks[] = {
    {"AStepWithoutItsRate", "UPDATE TaxSteps SET taxrate = Null WHERE taxtypeID = 2", nullptr,
     "Secondary Bottom - SB has a step with no rate. Give the step its rate in the settings program (Wages, Tax "
     "Rates), or choose another tax type."},
    {"ItsOnlyStepDeletedWhileTheDialogIsOpen", nullptr, "DELETE FROM TaxSteps WHERE taxtypeID = 2",
     "Secondary Bottom - SB has no tax steps. Add its steps in the settings program (Wages, Tax Rates), or choose "
     "another tax type."},
};

INSTANTIATE_TEST_SUITE_P(Pays, OneOffLackTable, ::testing::ValuesIn(kOneOffLacks),
                         [](const ::testing::TestParamInfo<OneOffLackCase>& info) {
                           return std::string(info.param.name);
                         });

// A one-off dated after the next regular pay (made today, the next pay's period ended before) does
// not hide the pay Add adds: the window shows the new pay where it stands among the pays by date,
// with its own figures, and the one-off stays the last.
TEST_F(PayTotalsTest, AddAfterALaterOneOffShowsThePayItAdded) {
  StartOn(kPriyaAtFractions, QStringLiteral("Sharma, Priya"));
  OneOff("1234.56", "Secondary Bottom - SB", 151.23);
  const int oneOff = ShownWageID();
  const int pays = vb::CLng(
      WageValue(QStringLiteral("SELECT Count(*) FROM Wages WHERE EmployeeID = %1").arg(session.CurrentEmployeeID)));
  Add();
  const int pay = ShownWageID();
  ASSERT_NE(pay, oneOff);
  EXPECT_EQ(pay, vb::CLng(WageValue(QStringLiteral("SELECT Max(WageID) FROM Wages"))));
  EXPECT_FALSE(vb::CBool(NullToZero(WageValue(QStringLiteral("SELECT OneOff FROM Wages WHERE WageID = %1").arg(pay)))));
  EXPECT_EQ(session.CurrentWageID, pay);
  EXPECT_EQ(c->datPays->Caption(), QStringLiteral("%1 of %2").arg(pays).arg(pays + 1));
  EXPECT_EQ(c->lblGross->Caption(), Money(1858.42));
  EXPECT_EQ(c->lblPaye->Caption(), Money(315.72));
  EXPECT_EQ(c->lblTakehome->Caption(), Money(1542.70));
  ExpectStoredAsShown(pay);
  // The pays are still in order by date, the one-off the last.
  forms::DataRecordset list = c->datPays->Recordset();
  list.MoveLast();
  EXPECT_EQ(ShownWageID(), oneOff);
  EXPECT_TRUE(components.messageBox.Calls().empty());
  EXPECT_TRUE(components.errorLog.Reports().empty());
}

// A pay whose PAYE was never worked out on what it holds (its tax details gone, or on another
// amount, as a pay an earlier program left) is worked out again by the commit: a PAYE that comes
// out the same commits with no box; new figures are shown first and committed only when the user
// says so; a calculation that fails is told in its own words and nothing is committed.
TEST_F(PayTotalsTest, APayNotWorkedOutOnWhatItHoldsIsWorkedOutAgainAtItsCommit) {
  const struct {
    const char* name;
    QStringList spoil;
    // The commit's box, if any, and its answers; then whether the commit went through.
    const char* prompt;
    int answer;
    bool committed;
  } cases[] = {
      // The window showed no PAYE (the payslip finds none): the PAYE worked out is new to the user.
      {"no tax details", {"DELETE FROM TaxDetails WHERE WageID = %1"},
       "The PAYE of this pay has been worked out again on its total taxable of <taxable>: PAYE <paye>, take-home pay "
       "<take-home>.\r\n\r\nCommit the pay with these figures?",
       suite::kAnswerYes, true},
      {"tax details on the exact gross, as an earlier program left them",
       {"UPDATE TaxDetails SET TaxableAmount = 1858.4125 WHERE WageID = %1"}, nullptr, 0, true},
      {"tax details on another amount, answered No",
       {"UPDATE TaxDetails SET TaxableAmount = 1500, PAYE = 240 WHERE WageID = %1",
        "UPDATE Wages SET PAYE = 240 WHERE WageID = %1"},
       "The PAYE of this pay has been worked out again on its total taxable of <taxable>: PAYE <paye>, take-home pay "
       "<take-home>.\r\n\r\nCommit the pay with these figures?",
       suite::kAnswerNo, false},
      {"tax details on another amount, answered Yes",
       {"UPDATE TaxDetails SET TaxableAmount = 1500, PAYE = 240 WHERE WageID = %1",
        "UPDATE Wages SET PAYE = 240 WHERE WageID = %1"},
       "The PAYE of this pay has been worked out again on its total taxable of <taxable>: PAYE <paye>, take-home pay "
       "<take-home>.\r\n\r\nCommit the pay with these figures?",
       suite::kAnswerYes, true},
      {"a calculation that fails",
       {"DELETE FROM TaxDetails WHERE WageID = %1", "UPDATE TaxSteps SET taxrate = Null WHERE TaxStepsID = 2"},
       "The PAYE of this pay could not be calculated. It cannot be committed until it is.\r\n\r\nMain - M has a step "
       "with no rate. Give the step its rate in the settings program (Wages, Tax Rates), or type this pay's PAYE in "
       "the PAYE box.",
       suite::kAnswerOk, false},
  };
  bool first = true;
  for (const auto& k : cases) {
    SCOPED_TRACE(k.name);
    StartOn(first ? kPriyaAtFractions : QStringList(), QStringLiteral("Sharma, Priya"));
    first = false;
    Add();
    const int pay = ShownWageID();
    for (const QString& sql : k.spoil) Wage(sql.contains(QLatin1String("%1")) ? sql.arg(pay) : sql);
    Requery();
    c->datPays->Recordset().MoveLast();
    const std::size_t seen = components.messageBox.Calls().size();
    if (k.prompt) components.messageBox.Answer(k.answer);
    const Commitment commit = Commit();
    EXPECT_EQ(commit.committed, k.committed);
    EXPECT_EQ(commit.recalculations, 1);
    if (k.prompt) {
      ASSERT_EQ(components.messageBox.Calls().size(), seen + 1);
      EXPECT_EQ(components.messageBox.Calls()[seen].prompt, QString::fromLatin1(k.prompt)
                                                             .replace("<taxable>", Money(1858.42))
                                                             .replace("<paye>", Money(315.72))
                                                             .replace("<take-home>", Money(1542.70)));
    } else {
      EXPECT_EQ(components.messageBox.Calls().size(), seen);
    }
    const vb::Variant committedAs = WageValue(QStringLiteral("SELECT Reference FROM Wages WHERE WageID = %1").arg(pay));
    EXPECT_EQ(!committedAs.IsNull(), k.committed);
    EXPECT_EQ(Posted(), k.committed);
    if (QLatin1String(k.name) != QLatin1String("a calculation that fails")) {
      // Worked out on the total shown, and shown: the window, the pay and its tax details agree.
      EXPECT_EQ(c->lblPaye->Caption(), Money(315.72));
      EXPECT_EQ(c->lblTakehome->Caption(), Money(1542.70));
      EXPECT_EQ(T(Stored("SELECT PAYE FROM Wages WHERE WageID = %1")), T(Cur(315.72)));
      EXPECT_EQ(T(Stored("SELECT TaxableAmount FROM TaxDetails WHERE WageID = %1")), T(Cur(1858.42)));
      EXPECT_EQ(T(Stored("SELECT PAYE FROM TaxDetails WHERE WageID = %1")), T(Cur(315.72)));
    }
    if (k.committed) {
      EXPECT_EQ(T(PostedTakeHome()), T(-Cur(1542.70)));
      EXPECT_EQ(T(PostedTo(401002)), T(Cur(315.72)));
    } else if (k.answer == suite::kAnswerNo) {
      // The figures now shown commit at the next press with no box.
      const Commitment again = Commit();
      EXPECT_TRUE(again.committed);
      EXPECT_EQ(again.recalculations, 0);
      EXPECT_EQ(components.messageBox.Calls().size(), seen + 1);
    }
    session.MainWindow->Unload();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // The next case starts from the same pays.
    for (const char* table : {"Wages", "PaymentDetails", "TaxAllowDetails", "NonTaxAllowDetails", "DeductionDetails",
                              "ContributionDetails", "TaxDetails"})
      test::Exec(test::WagePath(temp), QStringLiteral("DELETE FROM %1 WHERE WageID = %2").arg(table).arg(pay));
    test::Exec(test::WagePath(temp), QStringLiteral("UPDATE TaxSteps SET taxrate = 19.25 WHERE TaxStepsID = 2"));
  }
  // Only the failed calculation is logged.
  ASSERT_EQ(components.errorLog.Reports().size(), 1u);
  EXPECT_TRUE(components.errorLog.Reports()[0].sourceAndProcedure.endsWith("CalcPAYE"));
}

// A pay added on a data set as older programs left it, once the update program has brought the
// whole set up to date: worked out on the total shown, committed as shown, its PAYE Inland
// Revenue's.
TEST_F(PayTotalsTest, APayOnAnOlderDataSetAfterAWholeUpdateCommitsAsShown) {
  QDir(temp.PublicDocuments()).removeRecursively();
  mkdata::BuildAgedDemo(test::Definitions(), temp.PublicDocuments());
  temp.WriteFile("script.txt", "");
  // The update program's own folder as installed (its map pictures and its Modules.mdb), one for
  // this run alone.
  const QString program = temp.Path("prog");
  korimo::test::CopyTree(QStringLiteral(KORIMO_UPDATE_DIR "/Templates"), program + QStringLiteral("/Templates"));
  ASSERT_TRUE(QFile::copy(QStringLiteral(KORIMO_UPDATE_DIR "/Modules.mdb"), program + QStringLiteral("/Modules.mdb")));
  QProcess update;
  update.setProcessEnvironment(
      korimo::test::ScriptedProgramEnvironment(temp.Path("script.txt"), temp.Path("transcript.txt")));
  update.start(QStringLiteral(KORIMO_UPDATE), {QStringLiteral("EN64,") + test::DataFolder(temp) + QStringLiteral(",") + program});
  ASSERT_TRUE(update.waitForFinished(300000));
  ASSERT_EQ(update.exitStatus(), QProcess::NormalExit);
  ASSERT_EQ(update.exitCode(), 0) << temp.ReadLines("transcript.txt").join("\n").toStdString()
                                  << update.readAllStandardError().toStdString()
                                  << update.readAllStandardOutput().toStdString();
  // The cashbook entry older programs left without its running balance, as the cashbook leaves it
  // once the account has been opened there (the posting carries on from it).
  test::Exec(test::FarmPath(temp), QStringLiteral("UPDATE Transactions SET Balance = Amount, [Count] = 1 WHERE "
                                                  "Balance Is Null"));

  StartOn(kPriyaAtFractions, QStringLiteral("Sharma, Priya"));
  Add();
  const int pay = ShownWageID();
  EXPECT_EQ(c->lblGross->Caption(), Money(1858.42));
  EXPECT_EQ(T(Shown(c->lblTotalTaxable)), T(Cur(1858.42)));
  EXPECT_EQ(c->lblPaye->Caption(), Money(315.72));
  EXPECT_EQ(T(Stored("SELECT TaxableAmount FROM TaxDetails WHERE WageID = %1")), T(Cur(1858.42)));
  // Her deduction of older programs' making (2 %, kept by the update) on the same total.
  const vb::Currency deductions = Shown(c->lblDeduct);
  EXPECT_EQ(T(deductions), T(Cur(37.16)));
  EXPECT_EQ(T(Shown(c->lblTakehome)), T(Cur(1858.42) - Cur(315.72) - deductions));
  const vb::Currency takeHome = Shown(c->lblTakehome);

  const Commitment commit = Commit();
  ASSERT_TRUE(commit.committed);
  EXPECT_EQ(commit.recalculations, 0);
  EXPECT_TRUE(components.messageBox.Calls().empty());
  EXPECT_EQ(ShownWageID(), pay);
  EXPECT_EQ(T(Stored("SELECT TotalTaxable FROM Wages WHERE WageID = %1")), T(Cur(1858.42)));
  EXPECT_EQ(T(Stored("SELECT PAYE FROM Wages WHERE WageID = %1")), T(Cur(315.72)));
  EXPECT_EQ(T(Stored("SELECT Deductions FROM Wages WHERE WageID = %1")), T(deductions));
  EXPECT_EQ(T(Stored("SELECT TakeHome FROM Wages WHERE WageID = %1")), T(takeHome));
  EXPECT_EQ(T(PostedTakeHome()), T(-takeHome));
  EXPECT_EQ(T(PostedTo(401001)), T(-Cur(1858.42)));
  EXPECT_EQ(T(PostedTo(401002)), T(Cur(315.72)));
  EXPECT_TRUE(components.errorLog.Reports().empty());
}

}  // namespace
}  // namespace wagebook
