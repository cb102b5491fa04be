// PAYE of one pay: the steps, the tax-code credits, the stored equations of the shipped data,
// the TaxDetails row, and what a failure leaves behind.
#include "wagebook/core/modPAYE.h"

#include "CommonCode/krAppGlobals.h"
#include "CommonCode/krFunctions.h"
#include "platform/dao/Transaction.h"
#include "platform/vb/Conversions.h"
#include "platform/vb/Format.h"
#include "platform/vb/VbError.h"
#include "wagebook/core/modReCalc.h"
#include "wagebook/core/tests/PayeFixture.h"
#include "tests/support/Money.h"

#include <QFile>

#include <gtest/gtest.h>

namespace {

using wagebook::CalcPAYE;
using wagebook::NotCalculatedPart;
using wagebook::SavePAYE;
using wagebook::TaxCodeCredits;

// Pay intervals of the shipped skeleton.
constexpr int kWeekly = 1, kTwoWeekly = 2, kFourWeekly = 3, kMonthly = 4, kOneOff = 5;
// Tax types of the shipped skeleton.
constexpr int kMain = 1, kSecondaryBottom = 2, kSecondary = 3, kNoDeclaration = 8, kCasualAgricultural = 10;

class PayeCalcTest : public wagebook::test::PayeTest {
 protected:
  float Pays(int interval) {
    return vb::CSng(Value(QStringLiteral("SELECT PaysPerYear FROM PayInterval WHERE PayIntervalID = %1").arg(interval)));
  }
  std::optional<QString> Calc(double taxable, int interval) {
    return CalcPAYE(session, 1, 1, Cur(taxable), Pays(interval));
  }
  vb::Variant StoredPaye() { return Value(QStringLiteral("SELECT PAYE FROM TaxDetails WHERE WageID = 1")); }
  int Reports() const { return static_cast<int>(components.errorLog.Reports().size()); }
  void OldRow(double paye) {
    Wage(QStringLiteral("INSERT INTO TaxDetails (WageID, PayIntervalID, TaxableAmount, TaxTypeID, PAYE) "
                        "VALUES (1, 1, 999, 1, %1)")
             .arg(paye));
  }
};

TEST_F(PayeCalcTest, StepsWithoutPaysPerYearTaxTheAmountItself) {
  Wage(QStringLiteral("INSERT INTO TaxTypes (TaxTypeID, Taxname, CountryPhone) VALUES (20, 'Old scale', 64)"));
  for (const char* step : {"14000, 10.5", "48000, 17.5", "70000, 30", "1000000, 33"})
    Wage(QStringLiteral("INSERT INTO TaxSteps (taxtypeID, upperlimit, taxrate) VALUES (20, %1)").arg(QLatin1String(step)));
  Employee(20, kOneOff, QStringLiteral("M"));
  // 17.5% is applied as the single 0.17499999701...: 5,949.9999 on the second band.
  EXPECT_EQ(Calc(50000, kOneOff), vb::Format(Cur(8020), QStringLiteral("Currency")));
  EXPECT_EQ(vb::CCur(StoredPaye()), Cur(8019.9999));
  EXPECT_EQ(vb::CCur(Value(QStringLiteral("SELECT TaxableAmount FROM TaxDetails WHERE WageID = 1"))), Cur(50000));
  EXPECT_EQ(vb::CLng(Value(QStringLiteral("SELECT TaxTypeID FROM TaxDetails WHERE WageID = 1"))), 20);
  EXPECT_EQ(vb::CLng(Value(QStringLiteral("SELECT PayIntervalID FROM TaxDetails WHERE WageID = 1"))), kOneOff);
  // Above the last limit the last rate goes on; exactly at a limit nothing lies above it.
  EXPECT_EQ(Calc(1000100, kOneOff), vb::Format(Cur(320953.01), QStringLiteral("Currency")));
  EXPECT_EQ(vb::CCur(StoredPaye()), Cur(320953.0124));
  EXPECT_EQ(Calc(14000, kOneOff), vb::Format(Cur(1470), QStringLiteral("Currency")));
}

TEST_F(PayeCalcTest, ShippedRowsGiveInlandRevenuesFigures) {
  const struct {
    int taxType;
    int interval;
    const char* code;
    double gross;
    double paye;
  } cases[] = {
      {kMain, kWeekly, "M", 1000, 171.50},
      {kMain, kMonthly, "M", 1500, 197.73},  // through the weekly figure, not the annual one / 12
      {kMain, kWeekly, "ME", 1300, 257.14},
      {kMain, kWeekly, "me sl", 1300, 257.14},  // upper-cased first
      {kMain, kWeekly, "M E", 1300, 263.14},    // no such code: no credit
      {kMain, kWeekly, "M SL", 1305, 264.73},
      {kMain, kTwoWeekly, "M", 2120, 373.88},
      {kMain, kFourWeekly, "M", 1846.15, 271.36},
      {kMain, kMonthly, "M", 6250, 1336.05},
      {kMain, kWeekly, "M", 300.01, 36.75},  // cents dropped before annualising: 15,600 stays in 10.5%
      {kMain, kWeekly, "M", 3012.33, 852.12},  // levy at its maximum from $156,641 a year
      {kMain, kWeekly, "M", 5000, 1600.36},
      // Flat rates: whole dollars times rate and levy, cut to cents.
      {kSecondary, kWeekly, "S", 926.28, 178.25},
      {kSecondary, kWeekly, "S", 500.99, 96.25},
      {kSecondaryBottom, kWeekly, "SB", 620, 75.95},
      {kNoDeclaration, kFourWeekly, "ND", 1000.50, 467.50},
      {kCasualAgricultural, kWeekly, "CAE", 1000.99, 192.50},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(QStringLiteral("%1 %2 %3").arg(QString::fromLatin1(c.code)).arg(c.interval).arg(c.gross).toStdString());
    Wage(QStringLiteral("DELETE FROM Employees"));
    Wage(QStringLiteral("DELETE FROM Wages"));
    session.EmpArray.resize(1);
    Employee(c.taxType, c.interval, QString::fromLatin1(c.code), c.gross);
    const auto text = Calc(c.gross, c.interval);
    ASSERT_TRUE(text.has_value());
    EXPECT_EQ(*text, vb::Format(Cur(c.paye), QStringLiteral("Currency")));
    EXPECT_EQ(vb::CCur(StoredPaye()), Cur(c.paye));
  }
  EXPECT_EQ(Reports(), 0);
}

TEST_F(PayeCalcTest, IndependentEarnerCreditGoesToProcessFour) {
  // Process 4 made to show the credit it receives.
  Modules(QStringLiteral("UPDATE TaxEquations SET Equation = 'METAXCODE(x)' WHERE TaxProcessID = 4"));
  Employee(kMain, kOneOff, QStringLiteral("ME"));
  for (double annual : {24000.0, 66000.0}) {
    wagebook::TaxDetailsRec details;
    vb::Currency paye{};
    std::int32_t process = 2;
    wagebook::CalcPAYEBySteps(session, QStringLiteral("SELECT upperlimit, taxrate FROM TaxSteps WHERE taxtypeID = 1 ORDER BY upperlimit"),
                              Cur(annual), 52.14f, details, paye, process);
    EXPECT_EQ(process, 4) << annual;
    EXPECT_EQ(paye, Cur(520)) << annual;
    EXPECT_EQ(details.PAYE, Cur(520)) << annual;
  }
}

TEST_F(PayeCalcTest, TaxCodeCredits) {
  const struct {
    const char* code;
    double x;
    double credit;
    double adjustment;
    int process;
  } cases[] = {
      {"ME", 23999, 0, 0, 2},       {"ME", 24000, 520, 0, 4},     {"ME", 66000, 520, 0, 4},
      {"ME", 66000.5, 0, 0, 2},     {"ME", 66001, 519.87, 0, 4},  {"ME", 68000, 260, 0, 4},
      {"ME SL", 69999, 0.13, 0, 4}, {"MESL", 70000, 0, 0, 2},     {"M E", 30000, 0, 0, 2},
      {"ML", 5824, 0, 611.52 / 52, 2}, {"M L", 6000, 0, 611.52 / 52, 5}, {"ML", 9880, 0, 0, 2},
      {"ML", 0, 0, 0, 2},           {"M", 30000, 0, 0, 2},
  };
  for (const auto& c : cases) {
    const auto r = TaxCodeCredits(QString::fromLatin1(c.code), Cur(c.x), 52, 2);
    EXPECT_EQ(r.Credit, Cur(c.credit)) << c.code << " " << c.x;
    EXPECT_EQ(r.Adjustment, Cur(c.adjustment)) << c.code << " " << c.x;
    EXPECT_EQ(r.Process, c.process) << c.code << " " << c.x;
  }
}

TEST_F(PayeCalcTest, OtherCountriesGetNoCredit) {
  WriteSetting(QStringLiteral("WINDOWS"), QStringLiteral("Country"), QStringLiteral("61"));
  // Process 2 gives the annual tax back, process 4 nothing: a credit would show as 0.
  Modules(QStringLiteral("INSERT INTO TaxEquations (TaxProcessID, CountryPhone, Equation) VALUES (2, 61, 't')"));
  Modules(QStringLiteral("INSERT INTO TaxEquations (TaxProcessID, CountryPhone, Equation) VALUES (4, 61, '0')"));
  Employee(kMain, kOneOff, QStringLiteral("ME"));
  wagebook::TaxDetailsRec details;
  vb::Currency paye{};
  std::int32_t process = 2;
  wagebook::CalcPAYEBySteps(session, QStringLiteral("SELECT upperlimit, taxrate FROM TaxSteps WHERE taxtypeID = 1 ORDER BY upperlimit"),
                            Cur(30000), 1, details, paye, process);
  EXPECT_EQ(process, 2);
  // The annual tax itself, rounded to cents by the equation's lookup.
  EXPECT_EQ(paye, RoundCents(wagebook::TaxBySteps({{Cur(15600), 12.25}, {Cur(53500), 19.25}}, Cur(30000)).ToDouble()));
  EXPECT_EQ(paye, Cur(4683.00));  // 15,600 at 12.25% and 14,400 at 19.25%
}

TEST_F(PayeCalcTest, TaxableZeroDeletesTheRowAndWritesNone) {
  Employee(kMain, kWeekly, QStringLiteral("M"));
  OldRow(12.34);
  EXPECT_EQ(Calc(0, kWeekly), vb::Format(Cur(0), QStringLiteral("Currency")));
  EXPECT_EQ(Count(QStringLiteral("SELECT Count(*) FROM TaxDetails")), 0);
}

TEST_F(PayeCalcTest, FailureKeepsTheOldRowMarksThePayAndSuccessClearsIt) {
  Employee(kMain, kWeekly, QStringLiteral("M"), 1000);
  OldRow(12.34);
  const QString modules = wagebook::test::ModulesPath(temp);

  // The modules database missing.
  ASSERT_TRUE(QFile::rename(modules, modules + QStringLiteral(".away")));
  EXPECT_FALSE(Calc(1000, kWeekly).has_value());
  EXPECT_EQ(Reports(), 1);
  EXPECT_EQ(vb::CCur(StoredPaye()), Cur(12.34));
  EXPECT_EQ(Count(QStringLiteral("SELECT Count(*) FROM TaxDetails")), 1);
  EXPECT_EQ(NotCalculatedPart(session, 1), "PAYE");
  ASSERT_TRUE(QFile::rename(modules + QStringLiteral(".away"), modules));

  // A second equation the evaluator rejects.
  Modules(QStringLiteral("UPDATE TaxEquations SET Equation = '2*3+FOO(1)+4' WHERE TaxProcessID = 2 AND CountryPhone = 64"));
  EXPECT_FALSE(Calc(1000, kWeekly).has_value());
  EXPECT_EQ(Reports(), 2);
  EXPECT_EQ(vb::CCur(StoredPaye()), Cur(12.34));
  EXPECT_EQ(NotCalculatedPart(session, 1), "PAYE");
  EXPECT_TRUE(components.messageBox.Calls().empty());  // nothing shown

  // A step without a rate: reported under the calculation itself, once.
  Modules(QStringLiteral("UPDATE TaxEquations SET Equation = 'PAYE(PAYE(t/52+0.00004)*52/INT(p)+0.00004)' WHERE TaxProcessID = 2"));
  Wage(QStringLiteral("UPDATE TaxSteps SET taxrate = Null WHERE TaxStepsID = 3"));
  EXPECT_FALSE(Calc(1000, kWeekly).has_value());
  ASSERT_EQ(Reports(), 3);
  EXPECT_TRUE(components.errorLog.Reports().back().sourceAndProcedure.endsWith(QStringLiteral("CalcPAYE")));
  Wage(QStringLiteral("UPDATE TaxSteps SET taxrate = 31.75 WHERE TaxStepsID = 3"));

  // The next calculation that works clears the mark (the pay stored with the PAYE the window
  // shows).
  EXPECT_EQ(Calc(1000, kWeekly), vb::Format(Cur(171.5), QStringLiteral("Currency")));
  Wage(QStringLiteral("UPDATE Wages SET PAYE = 171.5 WHERE WageID = 1"));
  EXPECT_EQ(NotCalculatedPart(session, 1), "");
  EXPECT_EQ(vb::CCur(StoredPaye()), Cur(171.5));
  EXPECT_EQ(Reports(), 3);
}

// A tax type that cannot tax a pay with a taxable amount is no PAYE of 0: the PAYE is not worked
// out, the pay keeps its former tax details and is marked, and the reason names the type and what
// it lacks, with what to do. A pay with nothing taxable needs no steps: its PAYE is 0.
TEST_F(PayeCalcTest, ATypeThatCannotTaxThePayIsToldAsWhatItLacks) {
  const QString orType = QStringLiteral(", or type this pay's PAYE in the PAYE box.");
  const struct {
    const char* name;
    int taxType;
    const char* spoil;
    bool lacksSteps;
    QString reason;
  } cases[] = {
      {"no steps", kSecondaryBottom, "DELETE FROM TaxSteps WHERE taxtypeID = 2", true,
       "Secondary Bottom - SB has no tax steps. Add its steps in the settings program (Wages, Tax Rates)" + orType},
      {"a step without its rate", kMain, "UPDATE TaxSteps SET taxrate = Null WHERE TaxStepsID = 2", false,
       "Main - M has a step with no rate. Give the step its rate in the settings program (Wages, Tax Rates)" + orType},
      {"a step without its upper limit", kSecondary, "UPDATE TaxSteps SET upperlimit = Null WHERE taxtypeID = 3", false,
       "Secondary - S has a step with no upper limit. Give the step its upper limit in the settings program (Wages, "
       "Tax Rates)" +
           orType},
      {"no tax type", 77, nullptr, true,
       "This employee has no tax type. Choose the employee's tax type in the address book" + orType},
  };
  Employee(kMain, kWeekly, QStringLiteral("M"), 620);
  OldRow(12.34);
  for (const auto& k : cases) {
    SCOPED_TRACE(k.name);
    dao::Transaction undo(session.WageDB);
    Wage(QStringLiteral("UPDATE Employees SET TaxTypeID = %1 WHERE EmployeeID = 1").arg(k.taxType));
    if (k.spoil) Wage(QString::fromLatin1(k.spoil));
    QString failure;
    EXPECT_FALSE(CalcPAYE(session, 1, 1, Cur(620), Pays(kWeekly), nullptr, &failure).has_value());
    EXPECT_EQ(failure, k.reason);
    EXPECT_EQ(NotCalculatedPart(session, 1), "PAYE");
    EXPECT_EQ(vb::CCur(StoredPaye()), Cur(12.34));
    // With nothing taxable, no steps are needed: no PAYE, no tax details, no mark.
    if (k.lacksSteps) {
      EXPECT_EQ(CalcPAYE(session, 1, 1, Cur(0), Pays(kWeekly)), vb::Format(Cur(0), QStringLiteral("Currency")));
      EXPECT_EQ(Count(QStringLiteral("SELECT Count(*) FROM TaxDetails")), 0);
      EXPECT_FALSE(vb::CBool(Value(QStringLiteral("SELECT PayeNotCalculated FROM Wages WHERE WageID = 1"))));
    }
    // A one-off at the type: the payment is not taxed at nothing either.
    if (k.taxType != 77) {
      wagebook::TaxDetailsRec details;
      try {
        wagebook::CalcOneOffPAYE(session, k.taxType, Cur(100), details);
        ADD_FAILURE() << "a one-off taxed by a type that cannot tax it";
      } catch (const wagebook::TaxStepsError& e) {
        EXPECT_TRUE(k.reason.startsWith(e.Lack() + QLatin1Char(' ') + e.SettingsStep())) << e.Lack().toStdString();
      }
    }
  }
  EXPECT_TRUE(components.messageBox.Calls().empty());
}

TEST_F(PayeCalcTest, NestsInTheCallersTransaction) {
  Employee(kMain, kWeekly, QStringLiteral("M"), 1000);
  OldRow(12.34);
  dao::Workspace ws = dao::DBEngine().Workspaces(0);
  // The caller's rollback takes the calculation back with its own work.
  {
    dao::Transaction caller(ws);
    ASSERT_TRUE(Calc(1000, kWeekly).has_value());
  }
  EXPECT_EQ(vb::CCur(StoredPaye()), Cur(12.34));
  // A failed calculation takes back only its own part: the caller's work stays.
  Modules(QStringLiteral("UPDATE TaxEquations SET Equation = 'FOO(t)' WHERE TaxProcessID = 2"));
  {
    dao::Transaction caller(ws);
    Wage(QStringLiteral("INSERT INTO Wages (WageID, EmployeeID) VALUES (2, 1)"));
    EXPECT_FALSE(Calc(1000, kWeekly).has_value());
    caller.Commit();
  }
  EXPECT_EQ(Count(QStringLiteral("SELECT Count(*) FROM Wages WHERE WageID = 2")), 1);
  EXPECT_EQ(vb::CCur(StoredPaye()), Cur(12.34));
  EXPECT_EQ(NotCalculatedPart(session, 1), "PAYE");
}

TEST_F(PayeCalcTest, SavePayeAddsTheMissingRowAndClearsTheMark) {
  Employee(kMain, kTwoWeekly, QStringLiteral("M"), 1500);
  Wage(QStringLiteral("UPDATE Wages SET PayeNotCalculated = True WHERE WageID = 1"));
  SavePAYE(session, Cur(0));
  EXPECT_EQ(Count(QStringLiteral("SELECT Count(*) FROM TaxDetails WHERE WageID = 1")), 1);
  EXPECT_EQ(vb::CCur(StoredPaye()), Cur(0));
  EXPECT_EQ(vb::CCur(Value(QStringLiteral("SELECT TaxableAmount FROM TaxDetails WHERE WageID = 1"))), Cur(1500));
  EXPECT_EQ(vb::CLng(Value(QStringLiteral("SELECT TaxTypeID FROM TaxDetails WHERE WageID = 1"))), kMain);
  EXPECT_EQ(vb::CLng(Value(QStringLiteral("SELECT PayIntervalID FROM TaxDetails WHERE WageID = 1"))), kTwoWeekly);
  EXPECT_EQ(NotCalculatedPart(session, 1), "");
  // A row that exists is edited, not doubled; a negative PAYE changes nothing.
  SavePAYE(session, Cur(250.5));
  SavePAYE(session, Cur(-1));
  EXPECT_EQ(Count(QStringLiteral("SELECT Count(*) FROM TaxDetails WHERE WageID = 1")), 1);
  EXPECT_EQ(vb::CCur(StoredPaye()), Cur(250.5));
  // A pay that does not exist gets no row.
  session.CurrentWageID = 9;
  EXPECT_THROW(SavePAYE(session, Cur(1)), vb::VbError);
  EXPECT_EQ(Count(QStringLiteral("SELECT Count(*) FROM TaxDetails")), 1);
}

// A PAYE typed for a pay is the pay's as it stands: its row moves onto the pay's total taxable,
// so that the commit finds it worked out on what the pay holds.
TEST_F(PayeCalcTest, ATypedPayeStandsOnThePaysTotalTaxable) {
  Employee(kMain, kTwoWeekly, QStringLiteral("M"), 1858.42);
  Wage(QStringLiteral("INSERT INTO TaxDetails (WageID, PayIntervalID, TaxableAmount, TaxTypeID, PAYE) "
                      "VALUES (1, 2, 1858.41, 1, 315.72)"));
  Wage(QStringLiteral("UPDATE Wages SET PAYE = 350 WHERE WageID = 1"));
  EXPECT_EQ(NotCalculatedPart(session, 1), "PAYE");
  SavePAYE(session, Cur(350));
  EXPECT_EQ(vb::CCur(Value(QStringLiteral("SELECT TaxableAmount FROM TaxDetails WHERE WageID = 1"))), Cur(1858.42));
  EXPECT_EQ(vb::CCur(StoredPaye()), Cur(350));
  EXPECT_EQ(NotCalculatedPart(session, 1), "");
}

// The PAYE of a pay stands worked out when its tax details are on its total taxable with its
// PAYE; a one-off payment given no flat-rate tax type has none and keeps the PAYE it was given.
TEST_F(PayeCalcTest, WhenAPayeStandsWorkedOut) {
  Employee(kMain, kTwoWeekly, QStringLiteral("M"), 1234.56);
  const struct {
    const char* name;
    bool oneOff;
    const char* details;  // the row's TaxableAmount and PAYE; no row without
    bool stands;
  } cases[] = {
      {"regular without details", false, nullptr, false},
      {"regular on its total", false, "1234.56, 0", true},
      {"regular on another total", false, "1234.55, 0", false},
      {"regular with another PAYE", false, "1234.56, 151.16", false},
      {"one-off without a tax type", true, nullptr, true},
      {"one-off on its total", true, "1234.56, 0", true},
      {"one-off on another total", true, "1000, 0", false},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.name);
    Wage(QStringLiteral("DELETE FROM TaxDetails"));
    Wage(QStringLiteral("UPDATE Wages SET PAYE = 0, OneOff = %1").arg(k.oneOff ? "True" : "False"));
    if (k.details)
      Wage(QStringLiteral("INSERT INTO TaxDetails (WageID, PayIntervalID, TaxTypeID, TaxableAmount, PAYE) "
                          "VALUES (1, 5, 2, %1)")
               .arg(QString::fromLatin1(k.details)));
    EXPECT_EQ(wagebook::PayeStandsWorkedOut(session, 1), k.stands);
  }
}

// A one-off payment is extra pay: taxed with its cents, the rate and the earners' levy (1.75 %,
// held in the step rate of the types that carry it) applied to the payment itself and only the
// sum cut to cents. A regular pay at the same flat rate would drop the cents first (the last
// column, which the one-off must not give).
TEST_F(PayeCalcTest, AOneOffIsTaxedWithItsCents) {
  Employee(kMain, kTwoWeekly, QStringLiteral("M"), 1234.56);
  constexpr int kLumpSum = 9;
  const struct {
    int taxType;
    double amount;
    double paye;         // tax + levy on the amount with its cents, cut to cents
    double wholeDollar;  // the same on the whole dollars
  } cases[] = {
      // SB: 1,234.56 x 10.5 % = 129.6288, x 1.75 % = 21.6048; 151.2336 -> 151.23
      // (whole dollars: 1,234 x 12.25 % = 151.165 -> 151.16).
      {kSecondaryBottom, 1234.56, 151.23, 151.16},
      // SB: 1,234.58 x 10.5 % = 129.6309, x 1.75 % = 21.60515; 151.23605 -> 151.23, cut, not
      // rounded up to 151.24.
      {kSecondaryBottom, 1234.58, 151.23, 151.16},
      // S: 1,500.75 x 17.5 % = 262.63125, x 1.75 % = 26.263125; 288.894375 -> 288.89
      // (1,500 x 19.25 % = 288.75).
      {kSecondary, 1500.75, 288.89, 288.75},
      // ND: 100.99 x 45 % = 45.4455, x 1.75 % = 1.767325; 47.212825 -> 47.21 (100 x 46.75 % = 46.75).
      {kNoDeclaration, 100.99, 47.21, 46.75},
      // CAE: 0.99 x 17.5 % = 0.17325, x 1.75 % = 0.017325; 0.190575 -> 0.19 (nothing on $0).
      {kCasualAgricultural, 0.99, 0.19, 0},
      // Lump Sum at the 12.54 % its name states, levy included: 999.99 x 12.54 % = 125.398746
      // -> 125.39 (999 x 12.54 % = 125.2746 -> 125.27).
      {kLumpSum, 999.99, 125.39, 125.27},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(testing::Message() << "type " << k.taxType << " on " << k.amount);
    wagebook::TaxDetailsRec details;
    const vb::Currency paye = wagebook::CalcOneOffPAYE(session, k.taxType, Cur(k.amount), details);
    EXPECT_EQ(paye, Cur(k.paye));
    EXPECT_NE(paye, Cur(k.wholeDollar));
    EXPECT_EQ(details.PAYE, Cur(k.paye));
    EXPECT_EQ(details.TaxableAmount, Cur(k.amount));
    EXPECT_EQ(details.TaxTypeID, k.taxType);
    EXPECT_EQ(details.PayIntervalID, kOneOff);
  }
}

// A one-off's PAYE worked out again (after its amount was changed in the grid) takes the cents
// too: SB on 1,500.75 is 157.57875 tax and 26.263125 levy, 183.841875 -> 183.84 (on 1,500 it was
// 183.75). The tax details move onto the new amount.
TEST_F(PayeCalcTest, AOneOffWorkedOutAgainKeepsItsCents) {
  Employee(kMain, kTwoWeekly, QStringLiteral("M"), 1500);
  Wage(QStringLiteral("UPDATE Wages SET OneOff = True, Gross = 1500, PAYE = 183.75 WHERE WageID = 1"));
  Wage(
      QStringLiteral("INSERT INTO TaxDetails (WageID, PayIntervalID, TaxableAmount, TaxTypeID, PAYE) "
                     "VALUES (1, 5, 1500, 2, 183.75)"));
  const std::optional<QString> paye = wagebook::ReCalcOneOffPAYE(session, 1, Cur(1500.75));
  ASSERT_TRUE(paye.has_value());
  EXPECT_EQ(*paye, vb::Format(Cur(183.84), QStringLiteral("Currency")));
  EXPECT_EQ(vb::CCur(Value(QStringLiteral("SELECT TaxableAmount FROM TaxDetails WHERE WageID = 1"))), Cur(1500.75));
  EXPECT_EQ(vb::CCur(StoredPaye()), Cur(183.84));
  EXPECT_EQ(vb::CLng(Value(QStringLiteral("SELECT TaxTypeID FROM TaxDetails WHERE WageID = 1"))), kSecondaryBottom);
}

// A one-off whose tax type lost what its steps need, worked out again after its amount changed, is
// marked as a regular pay is and its reason handed to the caller to tell, in plain words; once the
// type can tax it again, working it out clears the mark.
TEST_F(PayeCalcTest, AOneOffWhoseTypeCannotTaxItAnyMoreIsMarked) {
  Employee(kMain, kTwoWeekly, QStringLiteral("M"), 1500);
  Wage(QStringLiteral("UPDATE Wages SET OneOff = True, Gross = 1500, PAYE = 183.75 WHERE WageID = 1"));
  Wage(
      QStringLiteral("INSERT INTO TaxDetails (WageID, PayIntervalID, TaxableAmount, TaxTypeID, PAYE) "
                     "VALUES (1, 5, 1500, 2, 183.75)"));
  Wage(QStringLiteral("UPDATE TaxSteps SET taxrate = Null WHERE taxtypeID = 2"));
  QString failure;
  EXPECT_FALSE(wagebook::ReCalcOneOffPAYE(session, 1, Cur(1500.75), &failure).has_value());
  EXPECT_EQ(failure,
            "Secondary Bottom - SB has a step with no rate. Give the step its rate in the settings program "
            "(Wages, Tax Rates), or type this pay's PAYE in the PAYE box.");
  EXPECT_TRUE(vb::CBool(Value(QStringLiteral("SELECT PayeNotCalculated FROM Wages WHERE WageID = 1"))));
  EXPECT_EQ(vb::CCur(StoredPaye()), Cur(183.75));
  EXPECT_TRUE(components.messageBox.Calls().empty());

  Wage(QStringLiteral("UPDATE TaxSteps SET taxrate = 12.25 WHERE taxtypeID = 2"));
  ASSERT_TRUE(wagebook::ReCalcOneOffPAYE(session, 1, Cur(1500.75)).has_value());
  EXPECT_FALSE(vb::CBool(Value(QStringLiteral("SELECT PayeNotCalculated FROM Wages WHERE WageID = 1"))));
}

TEST_F(PayeCalcTest, DebugTraceIsShownOrHandedBack) {
  WriteSetting(QStringLiteral("DEBUG"), QStringLiteral("Debug"), QStringLiteral("Y"));
  Employee(kMain, kWeekly, QStringLiteral("M"), 1000);
  components.messageBox.Answer(1);
  ASSERT_TRUE(Calc(1000, kWeekly).has_value());
  ASSERT_EQ(components.messageBox.Calls().size(), 1u);
  const auto& call = components.messageBox.Calls().front();
  EXPECT_EQ(call.heading, QStringLiteral("An Error has Occurred"));
  EXPECT_EQ(call.style, 6);
  EXPECT_TRUE(call.prompt.startsWith(QStringLiteral("lowerlimit=300 amount=300 rate=0.1225PAYE=36.75 Payetotal=36.75\r\n")))
      << call.prompt.toStdString();
  EXPECT_EQ(call.prompt.count(QStringLiteral("\r\n")), 6);  // one line per step row

  QString trace;
  ASSERT_TRUE(CalcPAYE(session, 1, 1, Cur(1000), 52.14f, &trace).has_value());
  EXPECT_EQ(components.messageBox.Calls().size(), 1u);  // handed back, not shown
  EXPECT_EQ(trace, call.prompt);
}

}  // namespace
