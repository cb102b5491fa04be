/*
 * Five checks of a wage file, each a lambda handed to WageCorrection::Run together with the file
 * and how a failure to open it is treated. Inside the lambda, reads go through work.Db() or
 * work.Common(), and every write goes through work's Save, SaveIgnoring, Execute or
 * AddMissingFromSkeleton. Each lambda first looks for the rows it would write and writes only what
 * is absent, so a table that already holds them is left alone. CheckESCTRates returns Run's
 * result; the other four drop it.
 */
#include "update/migrations/basWageLists.h"

#include "update/migrations/WageCorrection.h"

#include "platform/dao/Dao.h"
#include "platform/jet/JetLiteral.h"
#include "platform/vb/Conversions.h"
#include "platform/vb/DateTime.h"

namespace update {

namespace {

using OpenFailure = WageCorrection::OpenFailure;

// The earner premium of a year, added when the file has no row for its last day.
void AddEarnerPremium(WageCorrection& work, const char* query, int year, double rate) {
  // The query names the year's end as a Jet #m/d/yyyy# literal, so EOF means the file has no row
  // for that year. For year 2009 the added row holds 31 March 2009, rate 1.4 and country 64.
  dao::Recordset rs = work.Db().OpenRecordset(QString::fromUtf8(query), dao::dbOpenDynaset);
  if (rs.EOF_()) {
    rs.AddNew();
    rs[QStringLiteral("EndOfYear")] = vb::DateSerial(year, 3, 31);
    rs[QStringLiteral("Rate")] = rate;
    rs[QStringLiteral("CountryPhone")] = std::int16_t{64};
    work.Save(rs);
  }
  rs.Close();
}

}  // namespace

// OpenFailure::PassesOn lets an error opening the wage file or the template reach the caller,
// where the other four checks use Reported.
bool CheckESCTRates(UpdateSession& session, const QString& WageFile) {
  WageCorrection correction(session, QStringLiteral(" CheckESCTRates"));
  const QString templateName = QStringLiteral("WageTemplate.mdb");
  // The template's open, like the file's, is not the procedure's to handle.
  return correction.Run(WageFile, OpenFailure::PassesOn,
                        [&templateName](WageCorrection& work) {
                          dao::Recordset held = work.Db().OpenRecordset(QStringLiteral("SELECT * FROM ESCT"));
                          dao::Recordset source =
                              work.Common(templateName).OpenRecordset(QStringLiteral("SELECT * FROM ESCT"));
                          // Only an empty ESCT is filled; one holding any band keeps its rows even
                          // where they differ from the template's.
                          if (held.EOF_()) {
                            // On an empty template MoveFirst raises, so the run ends as a failure
                            // and False is returned.
                            source.MoveFirst();
                            for (; !source.EOF_(); source.MoveNext()) {
                              // A kRefusedRow error while the new row is filled is passed over, so
                              // one band the file refuses does not end the loop.
                              vb::TryIgnoring(kRefusedRow, [&] {
                                held.AddNew();
                                held[QStringLiteral("Salary")] = source[QStringLiteral("Salary")].Value();
                                held[QStringLiteral("Rate")] = source[QStringLiteral("Rate")].Value();
                              });
                              // The row is saved only if it is still being added after the fill.
                              if (held.EditMode() == dao::dbEditAdd) work.SaveIgnoring(held);
                            }
                          }
                          held.Close();
                          source.Close();
                        },
                        {templateName});
}

void CheckPayInterval(UpdateSession& session, const QString& WageFile) {
  WageCorrection(session, QStringLiteral(" CheckPayInterval"))
      .Run(WageFile, OpenFailure::Reported, [](WageCorrection& work) {
        dao::Recordset rs = work.Db().OpenRecordset(QStringLiteral("SELECT * FROM PayInterval"), dao::dbOpenDynaset);
        // An empty PayInterval is left empty: credits are set only on intervals that exist.
        const bool any = !rs.EOF_();
        rs.Close();
        if (!any) return;
        static const struct {
          const char* statement;
          const char* name;
        } kCredits[] = {
            {"UPDATE PayInterval SET PayInterval.KiwiSaverCredit=1 WHERE PayInterval.PayIntervalID=1 AND "
             "PayInterval.Intervalname=",
             "Weekly"},
            {"UPDATE PayInterval SET PayInterval.KiwiSaverCredit=2 WHERE PayInterval.PayIntervalID=2 AND "
             "PayInterval.Intervalname=",
             "Two Weekly"},
            {"UPDATE PayInterval SET PayInterval.KiwiSaverCredit=4 WHERE PayInterval.PayIntervalID=3 AND "
             "PayInterval.Intervalname=",
             "Four Weekly"},
        };
        // Each statement is completed with its name in double quotes. The second, for example,
        // ends PayIntervalID=2 AND PayInterval.Intervalname="Two Weekly"; so an interval changes
        // only when its key and name both match. Option 0 is passed here, not dbFailOnError.
        for (const auto& credit : kCredits) {
          work.Execute(QString::fromUtf8(credit.statement) + QLatin1Char('"') + QString::fromUtf8(credit.name) +
                           QStringLiteral("\";"),
                       0);
        }
      });
}

void CheckAccommodationBenefit(UpdateSession& session, const QString& WageFile) {
  WageCorrection(session, QStringLiteral(" CheckAccommodationBenefit"))
      .Run(WageFile, OpenFailure::Reported, [](WageCorrection& work) {
        // Found by name, so an existing benefit keeps its rate and flags.
        dao::Recordset rs = work.Db().OpenRecordset(
            QStringLiteral("SELECT * FROM TaxAllowName WHERE (((TaxAllowName.taxAllowancename)=\"Accommodation "
                           "Benefit\"))"),
            dao::dbOpenDynaset);
        if (rs.EOF_()) {
          rs.AddNew();
          rs[QStringLiteral("taxAllowancename")] = QStringLiteral("Accommodation Benefit");
          rs[QStringLiteral("taxallowrate")] = std::int16_t{1};
          rs[QStringLiteral("ExcludeKiwiSaver")] = true;
          work.Save(rs);
        }
        rs.Close();
      });
}

void CheckEarnerPremium(UpdateSession& session, const QString& WageFile) {
  WageCorrection(session, QStringLiteral(" CheckEarnerPremium"))
      .Run(WageFile, OpenFailure::Reported, [](WageCorrection& work) {
        // The dates are set as dates: no text of them is read back under the regional settings.
        AddEarnerPremium(work, "SELECT * FROM EarnerPremium WHERE (((EarnerPremium.EndOfYear)=#3/31/2009#))", 2009,
                         1.4);
        // Both fixed years go in before the skeleton is read, so skeleton rows for 2009 or 2010
        // are found present by EndOfYear and these rates stand.
        AddEarnerPremium(work, "SELECT * FROM EarnerPremium WHERE (((EarnerPremium.EndOfYear)=#3/31/2010#))", 2010,
                         1.7);
        work.AddMissingFromSkeleton(QStringLiteral("EarnerPremium"),
                                    QStringLiteral("SELECT * FROM EarnerPremium ORDER BY EndOfYear"),
                                    QStringLiteral("EndOfYear"), QString(), false);
      });
}

void CheckContributionNames(UpdateSession& session, const QString& WageFile) {
  WageCorrection(session, QStringLiteral(" CheckContributionNames"))
      .Run(WageFile, OpenFailure::Reported, [](WageCorrection& work) {
        dao::Database& db = work.Db();
        dao::Recordset rs = db.OpenRecordset(QStringLiteral("SELECT * FROM ContributionNames"), dao::dbOpenDynaset);
        // Seeding runs only on a table with no rows; any other table goes straight to the skeleton
        // check.
        const bool empty = rs.EOF_();
        rs.Close();
        if (empty) {
          static const struct {
            const char* name;
            int percentage;
            int order;
            const char* taxName;  // null: not set
          } kRows[] = {{"KiwiSaver Employer 1%", 1, 1, "KIWISAVER"},
                       {"KiwiSaver Employer 2%", 2, 2, "KIWISAVER"},
                       {"KiwiSaver Employer 3%", 3, 3, "KIWISAVER"},
                       {"KiwiSaver Employer 4%", 4, 4, "KIWISAVER"},
                       {"BLANK", 0, 0, nullptr},
                       {"<Please Select>", 0, 0, "KIWISAVER"}};
          // The suite takes 6 for "<Please Select>": the keys are given, not left to a counter
          // that an emptied table has moved past 1.
          const QString key = KeyFieldOf(db, QStringLiteral("ContributionNames"));
          // n is the row's place in kRows and becomes its key: 1 to 4 for the employer rates, 5
          // for BLANK and 6 for <Please Select>. BLANK only takes key 5 and is deleted below.
          int n = 0;
          for (const auto& row : kRows) {
            ++n;
            // Order is bracketed because it is a Jet reserved word.
            QString columns = QStringLiteral("ContributionName, percentage, [Order], CountryPhone");
            QString values = QStringLiteral("%1,%2,%3,64")
                                 .arg(dao::JetTextLiteral(QString::fromUtf8(row.name)))
                                 .arg(row.percentage)
                                 .arg(row.order);
            if (row.taxName) {
              columns += QStringLiteral(", taxname");
              values += QLatin1Char(',') + dao::JetTextLiteral(QString::fromUtf8(row.taxName));
            }
            // With no key field found, the key column is left out. Otherwise the first row's
            // values read "1,", then its name, then ",1,1,64", then the KiwiSaver tax name.
            if (!key.isEmpty()) {
              columns.prepend(QLatin1Char('[') + key + QStringLiteral("], "));
              values.prepend(QString::number(n) + QLatin1Char(','));
            }
            work.Execute(QStringLiteral("INSERT INTO ContributionNames (%1) VALUES (%2)").arg(columns, values),
                         dao::dbFailOnError);
          }
          // The placeholder row this seeding added, found by its name.
          work.Execute(QStringLiteral("DELETE * FROM ContributionNames WHERE ContributionName=\"BLANK\""),
                       dao::dbFailOnError);
        }
        // Runs on every file, seeded or not. Skeleton rows with tax name KIWISAVER whose
        // ContributionName the file lacks are added in key order.
        work.AddMissingFromSkeleton(QStringLiteral("ContributionNames"),
                                    QStringLiteral("SELECT * FROM ContributionNames WHERE TaxName = \"KIWISAVER\" "
                                                   "ORDER BY ContributionNameID"),
                                    QStringLiteral("ContributionName"), QStringLiteral("ContributionNameID"), false);
      });
}

}  // namespace update
