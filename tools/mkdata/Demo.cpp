// The demo data set's own rows: a Hawke's Bay sheep and beef station with five staff on
// different pay intervals, tax codes and KiwiSaver settings, their last pays and their leave.
// Figures follow the rates the skeleton carries (tax year 2026/27).
#include <QDate>

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "platform/dao/Dao.h"
#include "platform/dao/Transaction.h"
#include "platform/jet/JetLiteral.h"
#include "tools/mkdata/Builder.h"

namespace mkdata {

namespace {

QString Money(double v) { return QString::number(v, 'f', 2); }
double Cents(double v) { return std::round(v * 100.0) / 100.0; }

struct Person {
  const char* title;
  const char* first;
  const char* last;
  const char* address;
  const char* city;
  const char* postCode;
  const char* phone;
  const char* ird;
};

struct Staff {
  Person person;
  int awardType;
  int payInterval;      // PayInterval row
  const char* intervalName;
  int daysBetweenPays;  // 0: monthly
  double paysPerYear;
  int taxType;
  const char* taxCode;
  double rate;          // per hour, or the salary per pay
  double hours;         // per pay; 0 for a salary
  int paymentName;
  QDate hired;
  int kiwiSaverEnrol;   // KiwiSaverEnrollType row
  int kiwiSaverDeduct;  // DeductNames row; 0 when not a member
  bool studentLoan;
};

// Inland Revenue's method for payroll software, in whole cents (every rounding cuts down). The
// wage book's own PAYE, from the shipped tax steps and equations, is held against these figures
// by its demo test: a change of rates made in one place and not the other fails there.
// The annual amount is the pay times 52, 26, 13 or 12 in whole dollars; the annual tax and levy
// over 52 give the weekly figure, and the other intervals come from the weekly figure.
std::int64_t GrossCents(double gross) { return std::llround(gross * 100.0); }

double MainScalePaye(double gross, double paysPerYear) {
  const std::int64_t pays = static_cast<std::int64_t>(paysPerYear);  // 52.14 -> 52, 13.035 -> 13
  const std::int64_t annual = GrossCents(gross) * pays / 100;        // whole dollars
  // Tax and levy in 1/10,000 of a dollar: every rate is a whole number of basis points.
  const std::int64_t brackets[][2] = {{15600, 1050}, {53500, 1750}, {78100, 3000}, {180000, 3300}, {INT64_MAX, 3900}};
  std::int64_t total = 0, lower = 0;
  for (const auto& b : brackets) {
    if (annual <= lower) break;
    total += (std::min(annual, b[0]) - lower) * b[1];
    lower = b[0];
  }
  total += annual >= 156641 ? 27412200 : annual * 175;  // ACC earners' levy, at most $2,741.22
  const std::int64_t weekly = total / 100 / 52;          // cents
  return static_cast<double>(weekly * 52 / pays) / 100.0;
}

// A flat rate in basis points on the whole-dollar pay.
double FlatPaye(double gross, std::int64_t basisPoints) {
  return static_cast<double>(GrossCents(gross) / 100 * basisPoints / 100) / 100.0;
}

double Paye(const Staff& s, double gross) {
  switch (s.taxType) {
    case 2: return FlatPaye(gross, 1225);  // SB
    case 3: return FlatPaye(gross, 1925);  // S
    default: return MainScalePaye(gross, s.paysPerYear);
  }
}

// A percentage of the pay with its cents, cut to cents.
double PercentCut(double gross, double percent) {
  return static_cast<double>(GrossCents(gross) * std::llround(percent * 100.0) / 10000) / 100.0;
}

// ESCT: the employer contribution in whole dollars at the rate of the band the pay times the
// pays per year falls in (the bands of the ESCT table), cut to cents.
double Esct(double contribution, double annual) {
  const std::int64_t bands[][2] = {{0, 1050}, {18720, 1750}, {64200, 3000}, {93720, 3300}, {216000, 3900}};
  std::int64_t rate = 0;
  for (const auto& b : bands)
    if (b[0] < annual) rate = b[1];
  return static_cast<double>(static_cast<std::int64_t>(contribution) * rate / 100) / 100.0;
}

const Staff kStaff[] = {
    {{"Ms", "Aroha", "Ngata", "1482 Waipawa Road, RD 3", "Waipukurau", "4283", "027 415 2290", "111-222-301"},
     1, 4, "Monthly", 0, 12, 1, "M", 6250.00, 0, 3, QDate(2019, 3, 4), 1, 5, false},
    {{"Mr", "James", "McKenzie", "22 Ruataniwha Street", "Waipukurau", "4200", "021 388 4107", "111-222-302"},
     2, 1, "Weekly", 7, 52.14, 1, "M SL", 29.00, 45, 1, QDate(2023, 8, 14), 2, 1, true},
    {{"Ms", "Priya", "Sharma", "9 Takapau Road", "Waipukurau", "4200", "022 651 9034", "111-222-303"},
     3, 2, "Two Weekly", 14, 26.07, 1, "M", 26.50, 80, 1, QDate(2024, 11, 4), 6, 0, false},
    {{"Mr", "Tom", "Whitaker", "315 State Highway 2", "Otane", "4202", "027 904 6618", "111-222-304"},
     4, 1, "Weekly", 7, 52.14, 2, "SB", 31.00, 20, 1, QDate(2025, 10, 6), 4, 0, false},
    {{"Mrs", "Mere", "Tipene", "47 Porangahau Road", "Waipukurau", "4200", "021 227 5840", "111-222-305"},
     5, 3, "Four Weekly", 28, 13.035, 3, "S", 34.00, 60, 1, QDate(2022, 2, 21), 2, 6, false},
};

constexpr int kPaysEach = 3;

}  // namespace

void AddDemoRows(const QString& farmPath, const QString& wagePath) {
  {
    dao::Database farm = dao::DBEngine().OpenDatabase(farmPath);
    // One transaction over the rows: added a statement at a time, each would wait for the disk.
    dao::Transaction farmRows(farm);
    farm.Execute(QStringLiteral(
                     "UPDATE [Farm Details] SET [Farm Name] = \"Kowhai Downs Station\", Address1 = \"1482 Waipawa Road\", "
                     "Address2 = \"RD 3\", Address3 = \"Waipukurau 4283\", Phone = \"06 858 7214\", "
                     "Email = \"office@kowhaidowns.example.nz\", [GST Reg Number] = \"111-222-333\", [Effective Area] = 640"),
                 dao::dbFailOnError);
    // The map's seasons in use, 2024/25 to 2027/28: the Planner's range of budget seasons.
    for (int season = 124; season <= 127; ++season)
      farm.Execute(QStringLiteral("INSERT INTO [Map Layers] (Season, Use) VALUES (%1, 'C')").arg(season),
                   dao::dbFailOnError);
    int id = 0;
    for (const Staff& s : kStaff) {
      const Person& p = s.person;
      // The address book lists an address by its business name: staff go by "<first> <last>".
      const QString busName = QString::fromUtf8(p.first) + QLatin1Char(' ') + QString::fromUtf8(p.last);
      farm.Execute(QStringLiteral("INSERT INTO Addresses (AddressID, BusName, ContactTitle, ContactFirstName, ContactLastName, "
                                  "BusAddress1, BusCity, BusCountry, BusPostCode, BusCellular, TaxNumber, WageFlag, "
                                  "BusinessFlag) VALUES (%1, %10, %2, %3, %4, %5, %6, \"New Zealand\", %7, %8, %9, True, False)")
                       .arg(++id)
                       .arg(dao::JetTextLiteral(QString::fromUtf8(p.title)), dao::JetTextLiteral(QString::fromUtf8(p.first)), dao::JetTextLiteral(QString::fromUtf8(p.last)),
                            dao::JetTextLiteral(QString::fromUtf8(p.address)), dao::JetTextLiteral(QString::fromUtf8(p.city)),
                            dao::JetTextLiteral(QString::fromUtf8(p.postCode)), dao::JetTextLiteral(QString::fromUtf8(p.phone)), dao::JetTextLiteral(QString::fromUtf8(p.ird)))
                       .arg(dao::JetTextLiteral(busName)),
                   dao::dbFailOnError);
    }
    const char* const kBusinesses[][4] = {
        {"Inland Revenue", "PO Box 39010", "Wellington", "5045"},
        {"Waipukurau Farm Supplies Ltd", "18 Ruataniwha Street", "Waipukurau", "4200"},
        {"Central Hawke's Bay Accountants", "5 Russell Street", "Waipukurau", "4200"},
    };
    for (const auto& b : kBusinesses) {
      farm.Execute(QStringLiteral("INSERT INTO Addresses (AddressID, BusName, BusAddress1, BusCity, BusCountry, BusPostCode, "
                                  "WageFlag, BusinessFlag) VALUES (%1, %2, %3, %4, \"New Zealand\", %5, False, True)")
                       .arg(++id)
                       .arg(dao::JetTextLiteral(QString::fromUtf8(b[0])), dao::JetTextLiteral(QString::fromUtf8(b[1])), dao::JetTextLiteral(QString::fromUtf8(b[2])),
                            dao::JetTextLiteral(QString::fromUtf8(b[3]))),
                   dao::dbFailOnError);
    }
    farmRows.Commit();
    farm.Close();
  }

  dao::Database wage = dao::DBEngine().OpenDatabase(wagePath);
  dao::Transaction wageRows(wage);
  auto run = [&](const QString& sql) { wage.Execute(sql, dao::dbFailOnError); };
  const char* const kAwards[][2] = {{"Farm Manager", "Month"}, {"Shepherd", "Hour"}, {"Farm Hand", "Hour"},
                                    {"Tractor Driver", "Hour"}, {"Office", "Hour"}};
  for (int i = 0; i < 5; ++i)
    run(QStringLiteral("INSERT INTO EmployeeAwardType (EmployeeTypeID, EmployeeType, UnitOfPay) VALUES (%1, %2, %3)")
            .arg(i + 1)
            .arg(dao::JetTextLiteral(QString::fromUtf8(kAwards[i][0])), dao::JetTextLiteral(QString::fromUtf8(kAwards[i][1]))));
  const struct {
    const char* name;
    double calculation;
    bool salary;
  } kPayments[] = {{"Ordinary Time", 1, false}, {"Time and a Half", 1.5, false}, {"Salary", 1, true},
                   {"Public Holiday", 1.5, false}};
  for (int i = 0; i < 4; ++i)
    run(QStringLiteral("INSERT INTO PaymentNames (PaymentNameID, PayUnitname, Calculation, Salary) VALUES (%1, %2, %3, %4)")
            .arg(i + 1)
            .arg(dao::JetTextLiteral(QString::fromUtf8(kPayments[i].name)))
            .arg(kPayments[i].calculation)
            .arg(kPayments[i].salary ? QStringLiteral("True") : QStringLiteral("False")));
  // Positions from 0, as the settings program stores an occupation's list.
  run(QStringLiteral("INSERT INTO PaymentTypes (EmployeeTypeID, PaymentNameID, Standardhours, [Order]) VALUES (1, 3, 0, 0)"));
  for (int award = 2; award <= 5; ++award) {
    run(QStringLiteral("INSERT INTO PaymentTypes (EmployeeTypeID, PaymentNameID, Standardhours, [Order]) VALUES (%1, 1, %2, 0)")
            .arg(award)
            .arg(kStaff[award - 1].hours));
    run(QStringLiteral("INSERT INTO PaymentTypes (EmployeeTypeID, PaymentNameID, Standardhours, [Order]) VALUES (%1, 2, 0, 1)")
            .arg(award));
  }

  // One ordinary deduction, so the address book's deductions grid has something to offer.
  run(QStringLiteral("INSERT INTO DeductNames (DeductNameID, Deductionname, Percentage, TaxName, CountryPhone) "
                     "VALUES (8, \"Union Fees\", 1, Null, 64)"));

  int employee = 0;
  int wageId = 0;
  int leaveId = 0;
  const QDate lastPay(2026, 11, 27);
  for (const Staff& s : kStaff) {
    ++employee;
    const double perPay = s.hours > 0 ? Cents(s.rate * s.hours) : s.rate;
    const bool member = s.kiwiSaverDeduct != 0;
    run(QStringLiteral("INSERT INTO Employees (EmployeeID, AddressID, EmployeeTypeID, TaxTypeID, PayIntervalID, BankID, "
                       "HeadingID, EnterpriseID, IRDNumber, PayRate, YearlyTotal, DateHired, TaxCode, KiwiSaverStartDate, "
                       "KiwiSaverEnrolID, KiwiSaverEnrolled, KiwiSaverEmployerRateID, ExcludeIR348, IncludeESCT, "
                       "WageAccount) VALUES (%1, %1, %2, %3, %4, 1, 0, 0, %5, %6, %7, %8, %9, %10, %11, %12, %13, False, "
                       "True, 401001)")
            .arg(employee)
            .arg(s.awardType)
            .arg(s.taxType)
            .arg(s.payInterval)
            .arg(dao::JetTextLiteral(QString::fromUtf8(s.person.ird)), Money(s.rate), Money(perPay * s.paysPerYear), dao::JetDateLiteral(s.hired),
                 dao::JetTextLiteral(QString::fromUtf8(s.taxCode)), member ? dao::JetDateLiteral(s.hired) : QStringLiteral("Null"))
            .arg(s.kiwiSaverEnrol)
            .arg(member ? QStringLiteral("True") : QStringLiteral("False"))
            .arg(member ? 7 : 6));
    if (member) {
      run(QStringLiteral("INSERT INTO EmployeeDeductions (EmployeeID, DeductID, FixedAmount, SpecialRate, TaxName) "
                         "VALUES (%1, %2, 0, 0, \"KiwiSaver\")")
              .arg(employee)
              .arg(s.kiwiSaverDeduct));
      run(QStringLiteral("INSERT INTO EmployerContributions (EmployeeID, ContributionID, FixedAmount, SpecialRate, TaxName) "
                         "VALUES (%1, 7, 0, 0, \"KIWISAVER\")")
              .arg(employee));
    }
    static const double kDeductRates[] = {0, 4, 8, 2, 3, 3.5, 6, 10};
    for (int n = kPaysEach - 1; n >= 0; --n) {
      const QDate date = s.daysBetweenPays ? lastPay.addDays(-s.daysBetweenPays * n) : lastPay.addMonths(-n);
      const double paye = Paye(s, perPay);
      const double employeeKs = member ? PercentCut(perPay, kDeductRates[s.kiwiSaverDeduct]) : 0;
      const double employerKs = member ? PercentCut(perPay, 3.5) : 0;
      const double esct = member ? Esct(employerKs, perPay * s.paysPerYear) : 0;
      const double takeHome = Cents(perPay - paye - employeeKs);
      ++wageId;
      run(QStringLiteral("INSERT INTO Wages (WageID, EmployeeID, [Date], Rate, TaxCode, PayInterval, OneOff, Hours, Gross, "
                         "TaxAllow, TotalTaxable, PAYE, NonTaxAllow, Deductions, TakeHome, KiwiSaverContribution, "
                         "ESCTDeductions, Details, Reference, PaymentDate) VALUES (%1, %2, %3, %4, %5, %6, False, %7, %8, 0, "
                         "%8, %9, 0, %10, %11, %12, %13, Null, %14, %3)")
              .arg(wageId)
              .arg(employee)
              .arg(dao::JetDateLiteral(date), Money(s.rate), dao::JetTextLiteral(QString::fromUtf8(s.taxCode)), dao::JetTextLiteral(QString::fromUtf8(s.intervalName)))
              .arg(s.hours)
              .arg(Money(perPay), Money(paye), Money(employeeKs), Money(takeHome), Money(employerKs), Money(esct),
                   dao::JetTextLiteral(QString::number(wageId))));
      run(QStringLiteral("INSERT INTO PaymentDetails (WageID, PaymentNameID, DetailHours, EquivPayRate, Payment) "
                         "VALUES (%1, %2, %3, %4, %5)")
              .arg(wageId)
              .arg(s.paymentName)
              .arg(s.hours)
              .arg(Money(s.rate), Money(perPay)));
      run(QStringLiteral("INSERT INTO TaxDetails (WageID, PayIntervalID, TaxableAmount, TaxTypeID, PAYE) "
                         "VALUES (%1, %2, %3, %4, %5)")
              .arg(wageId)
              .arg(s.payInterval)
              .arg(Money(perPay))
              .arg(s.taxType)
              .arg(Money(paye)));
      if (member) {
        run(QStringLiteral("INSERT INTO DeductionDetails (WageID, DeductNameID, AmountCalcOn, Percentage, Deductions) "
                           "VALUES (%1, %2, %3, %4, %5)")
                .arg(wageId)
                .arg(s.kiwiSaverDeduct)
                .arg(Money(perPay))
                .arg(kDeductRates[s.kiwiSaverDeduct])
                .arg(Money(employeeKs)));
        run(QStringLiteral("INSERT INTO ContributionDetails (WageID, ContributionNameID, AmountCalcOn, Percentage, ESCT, "
                           "Contributions) VALUES (%1, 7, %2, 3.5, %3, %4)")
                .arg(wageId)
                .arg(Money(perPay), Money(esct), Money(employerKs)));
      }
    }
    // Leave: the balance brought in, this year's allocation, and a week taken in spring.
    const struct {
      int transType;
      double days;
      QDate from, to;
      const char* comment;
    } leave[] = {{1, 6, s.hired, s.hired, "Balance brought forward"},
                 {4, 20, QDate(2026, 7, 1), QDate(2026, 7, 1), "Annual leave 2026/27"},
                 {2, 5, QDate(2026, 10, 19), QDate(2026, 10, 23), "School holidays"}};
    for (const auto& l : leave) {
      run(QStringLiteral("INSERT INTO LeaveDetails (LeaveID, EmployeeID, LeaveTypeID, TransTypeID, NumberofDays, DateFrom, "
                         "DateTo, Comments) VALUES (%1, %2, 1, %3, %4, %5, %6, %7)")
              .arg(++leaveId)
              .arg(employee)
              .arg(l.transType)
              .arg(l.days)
              .arg(dao::JetDateLiteral(l.from), dao::JetDateLiteral(l.to), dao::JetTextLiteral(QString::fromUtf8(l.comment))));
    }
  }
  // Plain numbers, so that the commit dialog proposes the next one.
  run(QStringLiteral("INSERT INTO Reference (LastReference) VALUES (%1)").arg(dao::JetTextLiteral(QString::number(wageId))));
  wageRows.Commit();
  wage.Close();
}

}  // namespace mkdata
