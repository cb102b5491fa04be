/*
 * Sets aside the tables that the description's myTABLE marks with AutoNumber "Y", and later pours
 * them back. Each one is copied into "_" + name with SELECT INTO and then dropped.
 * RefillAutoNumberTables refills them in TableOrder and drops a copy only when its refill
 * succeeded, so a failed copy stays in the database for FindTempTableName to pour back into its
 * namesake. All names pass CanBracket first: any name that cannot be bracketed is reported or
 * passed over and never reaches the SQL.
 */
#include "update/schema/AutoNumberTables.h"

#include "CommonCode/krDaoHelpers.h"
#include "CommonCode/Messages.h"
#include "platform/vb/Conversions.h"
#include "update/driver/UpdateSequence.h"
#include "update/schema/Compaction.h"
#include "update/schema/StructureDescription.h"

namespace update {

namespace {

// The "Y" rows of myTABLE, in the order the SQL gives them.
QStringList AutoNumberRows(UpdateSession& session, const QString& sql) {
  QStringList tables;
  dao::Recordset rs = session.DescriptionDB.OpenRecordset(sql, dao::dbOpenDynaset);
  // Both BOF and EOF are true only on an empty recordset; the guard keeps MoveLast and MoveFirst
  // off it, because DAO raises an error when moving on no rows.
  if (!(rs.BOF() && rs.EOF_())) {
    rs.MoveLast();
    rs.MoveFirst();
    for (; !rs.EOF_(); rs.MoveNext()) tables << vb::CStr(rs.Fields(QStringLiteral("tablename")).Value());
  }
  rs.Close();
  return tables;
}

// Every column of the copy back into its table, AutoNumber values included.
QString RefillSql(const QString& table) {
  // For the table Tests this reads INSERT INTO Tests SELECT _Tests.* FROM _Tests, with each name
  // bracketed, so the counter column keeps the numbers saved in the copy.
  return QStringLiteral("INSERT INTO ") + Bracketed(table) + QStringLiteral(" SELECT ") +
         Bracketed(QLatin1Char('_') + table) + QStringLiteral(".* FROM ") + Bracketed(QLatin1Char('_') + table);
}

QString DropSql(const QString& table) { return QStringLiteral("DROP TABLE ") + Bracketed(table); }

}  // namespace

bool FindTableName(dao::Database& db, const QString& tableName) {
  try {
    return HasTableNamed(db, tableName);
  } catch (const std::exception& e) {
    LogError(e, QStringLiteral("FindTableName"));
  }
  return false;
}

std::int16_t FindTempTableName(UpdateSession& session, dao::Database& db) {
  std::int16_t count = 0;
  try {
    dao::TableDefs tables = db.TableDefs();
    for (int i = tables.Count() - 1; i >= 0; --i) {
      const QString name = tables.Item(i).Name();
      // Only names that begin with an underscore are taken as copies; any that cannot be bracketed
      // are reported, skipped and not counted.
      if (!name.startsWith(QLatin1Char('_'))) continue;
      if (!CanBracket(name)) {
        ReportUnbracketable(name);
        continue;
      }
      // The count goes up before the refill, so a copy whose refill or drop throws is still
      // counted in the result that the catch returns.
      ++count;
      // "_Tests" gives the target "Tests".
      const QString target = name.mid(1);
      FaultPoint(session, QStringLiteral("restore ") + target);
      db.Execute(RefillSql(target), dao::dbFailOnError);
      // Refreshing after each statement keeps the TableDefs collection in step with the SQL
      // changes made to the database.
      tables.Refresh();
      FaultPoint(session, QStringLiteral("drop copy ") + target);
      db.Execute(DropSql(name), dao::dbFailOnError);
      tables.Refresh();
    }
  } catch (const std::exception& e) {
    LogError(e, QStringLiteral("FindTempTableName"));
  }
  return count;
}

QStringList CopyAutoNumberTables(UpdateSession& session) {
  QStringList copied;
  dao::Database& db = session.TargetDB;
  for (const QString& table :
       AutoNumberRows(session, QStringLiteral("select * from myTABLE WHERE AutoNumber= \"Y\""))) {
    if (!CanBracket(table)) {
      ReportUnbracketable(table);
      continue;
    }
    // A marked table that the target lacks, even by letter case, is passed over without a report.
    if (!FindTableName(db, table)) continue;
    Guarded(session, QStringLiteral("copy ") + table, [&] {
      // SELECT INTO makes a new table "_" + name holding every row of the table, ready for the
      // refill to pour back.
      db.Execute(QStringLiteral("SELECT ") + Bracketed(table) + QStringLiteral(".* INTO ") +
                     Bracketed(QLatin1Char('_') + table) + QStringLiteral(" FROM ") + Bracketed(table),
                 dao::dbFailOnError);
      db.TableDefs().Refresh();
    });
    Guarded(session, QStringLiteral("drop ") + table, [&] {
      db.Execute(DropSql(table), dao::dbFailOnError);
      db.TableDefs().Refresh();
    });
    copied << table;
  }
  return copied;
}

void RefillAutoNumberTables(UpdateSession& session) {
  // Arms the session's error policy for the refill. Setting it is all this function does with it.
  session.PassArmed = true;
  dao::Database& db = session.TargetDB;
  QStringList rows;
  Guarded(session, QStringLiteral("refill rows"), [&] {
    rows = AutoNumberRows(
        session, QStringLiteral("select myTABLE.* from myTABLE WHERE AutoNumber= \"Y\" ORDER BY myTABLE.TableOrder"));
  });
  for (const QString& table : rows) {
    // A table is refilled only when its underscore copy is still there; marked tables that
    // CopyAutoNumberTables skipped have none.
    if (!CanBracket(table) || !FindTableName(db, QLatin1Char('_') + table)) continue;
    // Cleared before each table, so that a failure flagged during one table's refill does not keep
    // the next table's copy from being dropped.
    session.RefillFailed = false;
    const bool filled = Guarded(session, QStringLiteral("refill ") + table, [&] {
      db.Execute(RefillSql(table), dao::dbFailOnError);
      db.TableDefs().Refresh();
    });
    // The copy is dropped only when the guarded refill returned true and nothing set RefillFailed;
    // otherwise "_" + name is left in place.
    if (filled && !session.RefillFailed) {
      Guarded(session, QStringLiteral("drop copy ") + table, [&] {
        db.Execute(DropSql(QLatin1Char('_') + table), dao::dbFailOnError);
        db.TableDefs().Refresh();
      });
    }
  }
}

}  // namespace update
