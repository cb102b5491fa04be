/*
 * Corrects the KiwiSaver parts of a wage database: deduction names, enrolment types, contribution
 * rates, and Null amounts left in wages, deductions and employees. Each public procedure builds a
 * WageCorrection under its own name, with a leading blank, and makes its changes in one
 * transaction, so a failure leaves the file as it was. The deduction names are treated in a fixed
 * order: the old two-percent row is merged before the two-percent name is applied, and then the
 * skeleton's other KiwiSaver rates are added. CheckKiwiSaverEnrollType and
 * CheckKiwiSaverContributionRates fill their tables only when those are empty, and they report an
 * open failure instead of passing it on.
 */
#include "update/migrations/basKiwiSaver.h"

#include "update/migrations/WageCorrection.h"

#include "platform/dao/Dao.h"
#include "platform/jet/JetLiteral.h"
#include "platform/vb/Conversions.h"
#include "platform/vb/DateTime.h"

#include <optional>

namespace update {

namespace {

using OpenFailure = WageCorrection::OpenFailure;

// The four KiwiSaver deductions in the order they are treated, each with the query that finds
// the forms of its name.
struct KiwiSaverDeduction {
  const char* name;
  const char* query;
  // Written only when the row is added; an existing row keeps its own percentage.
  std::int16_t percentage;
  // Written to Order: 1 to 4 for the 2, 3, 4 and 8 percent deductions, independent of the order in
  // which they are treated.
  std::int16_t order;
};

const KiwiSaverDeduction k4Percent = {
    "KiwiSaver 4%",
    "SELECT * FROM DeductNames WHERE (((DeductNames.Deductionname)=\"kiwi saver 4%\")) OR "
    "(((DeductNames.Deductionname)=\"kiwisaver 4%\"));",
    4, 3};
const KiwiSaverDeduction k8Percent = {
    "KiwiSaver 8%",
    "SELECT * FROM DeductNames WHERE (((DeductNames.Deductionname)= \"kiwi saver 8%\")) OR "
    "(((DeductNames.Deductionname)= \"kiwisaver 8%\"));",
    8, 4};
const KiwiSaverDeduction k2Percent = {
    "KiwiSaver 2%",
    "SELECT * FROM DeductNames WHERE (((DeductNames.Deductionname)= \"kiwi saver 2%\")) OR "
    "(((DeductNames.Deductionname)= \"kiwisaver 2%\"));",
    2, 1};
const KiwiSaverDeduction k3Percent = {
    "KiwiSaver 3%",
    "SELECT * FROM DeductNames WHERE (((DeductNames.Deductionname)= \"kiwi saver 3%\")) OR "
    "(((DeductNames.Deductionname)= \"kiwisaver 3%\"));",
    3, 2};

// Adds the deduction when no form of its name is there, else gives every row found the exact
// name and the KiwiSaver values; adds and edits that fail are passed over.
void KiwiSaverName(WageCorrection& work, const KiwiSaverDeduction& d) {
  // Jet compares text without regard to case, so these queries also find forms such as "Kiwi Saver
  // 4%" or "KIWISAVER 4%".
  dao::Recordset rs = work.Db().OpenRecordset(QString::fromUtf8(d.query), dao::dbOpenDynaset);
  const auto set = [&rs](const char* field, const vb::Variant& value) {
    // A field the table lacks, or a value it cannot take, is passed over, and the remaining fields
    // are still set.
    vb::TryIgnoring(kRefusedValue, [&] { rs[field] = value; });
  };
  if (rs.EOF_()) {
    // If AddNew itself fails, the sets below fail too and are passed over, and SaveIgnoring is
    // left with nothing to save.
    vb::TryIgnoring(kRefusedRow, [&] { rs.AddNew(); });
    set("Deductionname", QString::fromUtf8(d.name));
    set("Percentage", d.percentage);
    set("CountryPhone", std::int16_t{64});
    set("TaxName", "KiwiSaver");
    set("Order", d.order);
    work.SaveIgnoring(rs);
  } else {
    vb::TryIgnoring(kRefusedRow, [&] { rs.MoveFirst(); });
    while (!rs.EOF_()) {
      vb::TryIgnoring(kRefusedRow, [&] { rs.Edit(); });
      set("Deductionname", QString::fromUtf8(d.name));
      set("CountryPhone", std::int16_t{64});
      set("TaxName", "KiwiSaver");
      set("Order", d.order);
      // A refused row is cancelled and the loop moves on to the next one.
      work.SaveIgnoring(rs);
      bool moved = false;
      vb::TryIgnoring(kRefusedRow, [&] {
        rs.MoveNext();
        moved = true;
      });
      if (!moved) break;  // a row that cannot be passed would be edited for ever
    }
  }
  rs.Close();
}

// The old "Kiwi Saver 2%" (first row of that name) merged into "KiwiSaver 2%": its pay lines and
// employees' deductions repointed, then the row deleted; all three or, with the transaction,
// none.
void MergeOldTwoPercent(WageCorrection& work) {
  dao::Database& db = work.Db();
  dao::Recordset old = db.OpenRecordset(
      QStringLiteral("SELECT * FROM DeductNames WHERE (((DeductNames.Deductionname) = \"Kiwi Saver 2%\"));"),
      dao::dbOpenDynaset);
  if (old.EOF_()) {
    old.Close();
    return;
  }
  const std::int32_t oldKey = vb::CLng(old[QStringLiteral("DeductNameID")].Value());
  old.Close();
  dao::Recordset current = db.OpenRecordset(
      QStringLiteral("SELECT * FROM DeductNames WHERE (((DeductNames.Deductionname) = \"KiwiSaver 2%\"));"),
      dao::dbOpenDynaset);
  std::optional<std::int32_t> newKey;
  // Without a current "KiwiSaver 2%" row the old row is kept; KiwiSaverName then renames it,
  // because its query matches "Kiwi Saver 2%" without regard to case.
  if (!current.EOF_()) newKey = vb::CLng(current[QStringLiteral("DeductNameID")].Value());
  current.Close();
  if (!newKey) return;
  const QString from = QString::number(oldKey);
  const QString to = QString::number(*newKey);
  // Example: with old key 12 and new key 30, the pay lines and employee deductions holding 12 get
  // 30, and then row 12 is deleted. The repointing comes first so no row is left pointing at the
  // deleted key.
  work.Execute(QStringLiteral("UPDATE DeductionDetails SET DeductionDetails.DeductNameID = ") + to +
                   QStringLiteral(" WHERE (((DeductionDetails.DeductNameID)=") + from + QStringLiteral("));"),
               dao::dbFailOnError);
  work.Execute(QStringLiteral("UPDATE EmployeeDeductions SET EmployeeDeductions.DeductID = ") + to +
                   QStringLiteral(" WHERE (((EmployeeDeductions.DeductID)=") + from + QStringLiteral("));"),
               dao::dbFailOnError);
  work.Execute(QStringLiteral("DELETE * FROM DeductNames WHERE DeductNames.DeductNameID=") + from + QLatin1Char(';'),
               dao::dbFailOnError);
}

void RunStatements(UpdateSession& session, const QString& WageFile, const QString& procedure,
                   std::initializer_list<const char*> statements) {
  // PassesOn: a wage file that cannot be opened is passed to the caller rather than logged.
  // dbFailOnError makes a failing statement throw, so the statements before it roll back with it.
  WageCorrection(session, procedure).Run(WageFile, OpenFailure::PassesOn, [&](WageCorrection& work) {
    for (const char* sql : statements) work.Execute(QString::fromUtf8(sql), dao::dbFailOnError);
  });
}

}  // namespace

// The skeleton copy runs after the renames and matches on Deductionname without regard to case, so
// the four names just set are not added again. Rows the file refuses are passed over, and
// DeductNameID is left for the engine to number.
void UpdateKiwiSaverDeductNames(UpdateSession& session, const QString& WageFile) {
  WageCorrection(session, QStringLiteral(" UpdateKiwiSaverDeductNames"))
      .Run(WageFile, OpenFailure::PassesOn, [](WageCorrection& work) {
        KiwiSaverName(work, k4Percent);
        KiwiSaverName(work, k8Percent);
        // The merge has to come before the two-percent name. The k2Percent query also matches
        // "Kiwi Saver 2%", so applying the name first would give the old row the same name as the
        // current one, leaving two such rows.
        MergeOldTwoPercent(work);
        KiwiSaverName(work, k2Percent);
        KiwiSaverName(work, k3Percent);
        // The rates the skeleton offers besides the four.
        work.AddMissingFromSkeleton(QStringLiteral("DeductNames"),
                                    QStringLiteral("SELECT * FROM DeductNames WHERE TaxName = \"KiwiSaver\" "
                                                   "ORDER BY DeductNameID"),
                                    QStringLiteral("Deductionname"), QStringLiteral("DeductNameID"), true);
      });
}

void FillWageNulls(UpdateSession& session, const QString& WageFile) {
  // The enrolment ID 6 is the key CheckKiwiSaverEnrollType gives "Not Enrolled".
  RunStatements(
      session, WageFile, QStringLiteral(" FillWageNulls"),
      {"UPDATE Wages SET Wages.ESCTDeductions = 0 WHERE (((Wages.ESCTDeductions) Is Null));",
       "UPDATE Wages SET Wages.TaxCreditComplying = 0 WHERE (((Wages.TaxCreditComplying) Is Null));",
       "UPDATE Employees SET Employees.KiwiSaverEnrolID = 6 WHERE (((Employees.KiwiSaverEnrolID) Is Null));"});
}

void FixKiwiSaverTaxCredit(UpdateSession& session, const QString& WageFile) {
  WageCorrection(session, QStringLiteral(" FixKiwiSaverTaxCredit"))
      .Run(WageFile, OpenFailure::PassesOn, [](WageCorrection& work) {
        const QString sql = QStringLiteral(
                                "SELECT [TaxCreditkiwisaver], [KiwiSaverContribution], "
                                "[TaxCreditkiwisaver]>[KiwiSaverContribution] AS Issue ") +
                            QStringLiteral("From Wages ") +
                            QStringLiteral("WHERE ((([TaxCreditkiwisaver]>[KiwiSaverContribution])=True));");
        // A row where either amount is Null gives a Null comparison, not True, so the query leaves
        // it out.
        dao::Recordset rs = work.Db().OpenRecordset(sql, dao::dbOpenDynaset);
        // RecordCount is zero when nothing was found, so MoveFirst is never called on an empty
        // set.
        if (rs.RecordCount() != 0) {
          rs.MoveFirst();
          while (!rs.EOF_()) {
            rs.Edit();
            // Example: a tax credit of 521.43 against a contribution of 400.00 becomes 400.00.
            rs[QStringLiteral("TaxCreditKiwiSaver")] = rs[QStringLiteral("KiwiSaverContribution")].Value();
            work.Save(rs);
            rs.MoveNext();
          }
        }
        rs.Close();
      });
}

void FixDeductNames(UpdateSession& session, const QString& WageFile) {
  // Only rows carrying 64 with no TaxName lose it; rows that have a TaxName keep 64.
  RunStatements(
      session, WageFile, QStringLiteral(" FixDeductNames"),
      {"UPDATE DeductNames SET DeductNames.CountryPhone = 0 WHERE (((DeductNames.CountryPhone)=64) AND "
       "((DeductNames.TaxName) Is Null));",
       "UPDATE DeductNames SET DeductNames.[Order] = 0 WHERE (((DeductNames.Order) Is Null));",
       "UPDATE DeductNames SET DeductNames.LowerThreshold = 0 WHERE (((DeductNames.LowerThreshold) Is Null));",
       "UPDATE DeductNames SET DeductNames.UpperThreshold = 0 WHERE (((DeductNames.UpperThreshold) Is Null));",
       "UPDATE DeductNames SET DeductNames.MaxPercent = 0 WHERE (((DeductNames.MaxPercent) Is Null));"});
}

void FixEmployeeDeductions(UpdateSession& session, const QString& WageFile) {
  RunStatements(session, WageFile, QStringLiteral(" FixEmployeeDeductions"),
                {"UPDATE EmployeeDeductions SET EmployeeDeductions.FixedAmount = 0 WHERE "
                 "(((EmployeeDeductions.FixedAmount) Is Null));",
                 "UPDATE EmployeeDeductions SET EmployeeDeductions.SpecialRate = 0 WHERE "
                 "(((EmployeeDeductions.SpecialRate) Is Null));"});
}

void CheckKiwiSaverEnrollType(UpdateSession& session, const QString& WageFile) {
  WageCorrection(session, QStringLiteral(" CheckKiwiSaverEnrollType"))
      .Run(WageFile, OpenFailure::Reported, [](WageCorrection& work) {
        dao::Recordset rs =
            work.Db().OpenRecordset(QStringLiteral("SELECT * FROM KiwiSaverEnrollType"), dao::dbOpenDynaset);
        // Only an empty table is filled; a table with any row, even fewer than the six, is left as
        // it is.
        const bool empty = rs.EOF_();
        rs.Close();
        if (!empty) return;
        static const struct {
          const char* name;
          bool member;
        } kTypes[] = {
            {"Automatically Enrolled", true},   {"Opted In Voluntarily", true}, {"Exempt", false}, {"Opted Out", false},
            {"On Contribution Holiday", false}, {"Not Enrolled", false}};
        // The rest of the suite takes 6 for "Not Enrolled": the keys are given, not left to a
        // counter that an emptied table has moved past 1.
        const QString key = KeyFieldOf(work.Db(), QStringLiteral("KiwiSaverEnrollType"));
        int n = 0;
        for (const auto& type : kTypes) {
          ++n;
          const QString values = dao::JetTextLiteral(QString::fromUtf8(type.name)) + QLatin1Char(',') +
                                 QString::number(type.member ? -1 : 0);
          // Without a key field, the engine numbers the rows itself.
          if (key.isEmpty()) {
            work.Execute(QStringLiteral("INSERT INTO KiwiSaverEnrollType (KSEnrollType, KSMember) VALUES (") + values +
                             QLatin1Char(')'),
                         dao::dbFailOnError);
          } else {
            // Example: the sixth type, "Not Enrolled", is inserted with key 6 and KSMember 0.
            work.Execute(QStringLiteral("INSERT INTO KiwiSaverEnrollType ([%1], KSEnrollType, KSMember) VALUES (%2,")
                                 .arg(key)
                                 .arg(n) +
                             values + QLatin1Char(')'),
                         dao::dbFailOnError);
          }
        }
      });
}

void CheckKiwiSaverContributionRates(UpdateSession& session, const QString& WageFile) {
  WageCorrection(session, QStringLiteral(" CheckKiwiSaverContributionRates"))
      .Run(WageFile, OpenFailure::Reported, [](WageCorrection& work) {
        dao::Recordset rs =
            work.Db().OpenRecordset(QStringLiteral("SELECT * FROM KiwiSaverContributionRates"), dao::dbOpenDynaset);
        // Only an empty table is filled; a table with any row is left as it is.
        if (rs.EOF_()) {
          static const struct {
            int year, month, day;  // the start; each period ends the day before the next starts
            std::int16_t rate;
          } kPeriods[] = {{2007, 7, 1, 0}, {2008, 4, 1, 1}, {2009, 4, 1, 2}, {2010, 4, 1, 3}, {2011, 4, 1, 4}};
          const int count = static_cast<int>(std::size(kPeriods));
          // Example: the first period runs from 1 July 2007 to 31 March 2008 at 0, and the second
          // from 1 April 2008 to 31 March 2009 at 1. The last period, from 1 April 2011 at 4, gets
          // no EndPeriod.
          for (int i = 0; i < count; ++i) {
            rs.AddNew();
            rs[QStringLiteral("StartPeriod")] = vb::DateSerial(kPeriods[i].year, kPeriods[i].month, kPeriods[i].day);
            // 31 March of the next period's start year is the day before that start, because every
            // later period starts on 1 April.
            if (i + 1 < count) rs[QStringLiteral("EndPeriod")] = vb::DateSerial(kPeriods[i + 1].year, 3, 31);
            rs[QStringLiteral("EmployerContribution")] = kPeriods[i].rate;
            work.Save(rs);
          }
        }
        rs.Close();
      });
}

}  // namespace update
