/*
 * Ties a data file to its structure description and keeps the marks a pass writes there. OpenAllDB
 * puts the target and its description on the session. MarkStructure walks the target's tables,
 * indexes and stored queries and writes a status into each matching description row: "-" per
 * compared property, with "U" where one differs. ResetMarks and CloseDescription put every status
 * back to "NEW". Guarded wraps each operation of the full pass, letting a failure pass on until
 * session.PassArmed is set and sorting errors by number after that.
 */
#include "update/schema/StructureDescription.h"

#include "CommonCode/KRAPIUtils.h"
#include "CommonCode/Messages.h"
#include "CommonCode/krTranslation.h"
#include "platform/dao/ScopedClose.h"
#include "platform/dao/Transaction.h"
#include "platform/jet/JetLiteral.h"
#include "platform/forms/Runtime.h"
#include "platform/profile/Paths.h"
#include "platform/vb/Conversions.h"
#include "platform/vb/VbError.h"
#include "update/driver/Installation.h"
#include "update/driver/StartUp.h"
#include "update/driver/UpdateSequence.h"
#include "update/schema/Compaction.h"

namespace update {

namespace {

constexpr int kErrInvalidName = 3125;  // the engine's "not a valid name"

// Whether a description value differs from the object's: compared as the value's own type; a
// Null description value never differs.
bool DiffersNumber(const vb::Variant& described, std::int32_t actual) {
  // The Null test comes first, so an empty description column never marks a change. A described
  // Size of 50 against an actual 50 gives false.
  return !described.IsNull() && vb::CLng(described) != actual;
}
bool DiffersFlag(const vb::Variant& described, bool actual) {
  return !described.IsNull() && vb::CBool(described) != actual;
}

// The first row that matches the criteria takes the status `mark` returns; the row is saved also
// when none matches, which changes nothing.
void MarkRow(dao::Recordset& rs, const QString& criteria, const std::function<QString()>& mark) {
  // The status is written in place through Edit and Update, inside whatever transaction the caller
  // holds. `mark` runs only on a match and reads the matched row's columns.
  rs.FindFirst(criteria);
  rs.Edit();
  if (!rs.NoMatch()) rs.Fields(QStringLiteral("Status")) = vb::Variant(mark());
  rs.Update();
}

// Each compared property owns one position of "------": 1 FieldType, 2 Attributes, 3 Required, 4
// Size, 5 AllowZeroLength, 6 SeqNum. A field whose Size alone differs ends as "---U--"; with
// FieldType and Size both different, it ends as "U--U--".
QString FieldMark(dao::Recordset& rs, const dao::Field& field) {
  const auto value = [&](const char* column) { return rs.Fields(QString::fromLatin1(column)).Value(); };
  QString status = kSameMark;
  if (DiffersNumber(value("FieldType"), static_cast<std::int16_t>(field.Type()))) status = MarkStatusChanged(status, 1);
  if (DiffersNumber(value("Attributes"), field.Attributes())) status = MarkStatusChanged(status, 2);
  if (DiffersFlag(value("Required"), field.Required())) status = MarkStatusChanged(status, 3);
  if (DiffersNumber(value("Size"), field.Size())) status = MarkStatusChanged(status, 4);
  if (DiffersFlag(value("AllowZeroLength"), field.AllowZeroLength())) status = MarkStatusChanged(status, 5);
  if (DiffersNumber(value("SeqNum"), static_cast<std::int16_t>(field.OrdinalPosition())))
    status = MarkStatusChanged(status, 6);
  return status;
}

QString IndexMark(dao::Recordset& rs, const dao::Index& index) {
  QString status = kSameMark;
  // A Null Fields column skips the comparison. Otherwise both texts are upper-cased, so a
  // difference in case alone marks nothing.
  const vb::Variant fields = rs.Fields(QStringLiteral("Fields")).Value();
  if (!fields.IsNull() && vb::CStr(fields).toUpper() != index.Fields().Text().toUpper())
    status = MarkStatusChanged(status, 1);
  if (DiffersFlag(rs.Fields(QStringLiteral("Primary")).Value(), index.Primary())) status = MarkStatusChanged(status, 2);
  if (DiffersFlag(rs.Fields(QStringLiteral("Unique")).Value(), index.Unique())) status = MarkStatusChanged(status, 3);
  return status;
}

}  // namespace

// An empty row set has BOF and EOF both set; a row set holding any row clears at least one of
// them.
bool HasRows(dao::Recordset& rs) { return !(rs.BOF() && rs.EOF_()); }

DescriptionRows::DescriptionRows(dao::Database& description)
    : tables(description.OpenRecordset(QStringLiteral("select * from myTABLE"), dao::dbOpenDynaset)),
      queries(description.OpenRecordset(QStringLiteral("select * from myQUERY"), dao::dbOpenDynaset)),
      indexes(description.OpenRecordset(QStringLiteral("select * from myINDEX"), dao::dbOpenDynaset)) {}

void CloseTarget(UpdateSession& session) {
  try {
    // The close may throw on a handle already closed. The handle is replaced either way, so the
    // session keeps none afterwards.
    if (!session.TargetDB.IsNothing()) session.TargetDB.Close();
  } catch (const std::exception&) {
    // Closed already.
  }
  session.TargetDB = dao::Database();
}

QString DescriptionFileName(const QString& FileName) {
  // The comparisons are exact, with case, so "farm32.mdb" yields "".
  if (FileName == QLatin1String("Farm32.mdb") || FileName == QLatin1String("Cashbook.mdb"))
    return QStringLiteral("KRDBFarm32.mdb");
  if (FileName == QLatin1String("Wage32.mdb")) return QStringLiteral("KRDBWage32.mdb");
  return QString();
}

bool OpenAllDB(UpdateSession& session, const QString& FileName, const QString& FilePath) {
  const QString description = DescriptionFileName(FileName);
  const QString descriptionPath = description.isEmpty() ? QString() : CommonFilePath(description);
  // The description stays open from one pass to the next until CloseDescription: opened again,
  // it would be read again and its log folded into it at each close.
  bool descriptionOpen = false;
  // The open description is kept only when its name is the very path this file needs and that path
  // still names an ordinary file. A KRDBWage32.mdb left open when a Farm32.mdb pass starts is
  // closed, and the farm description is opened instead.
  if (!descriptionPath.isEmpty() && !session.DescriptionDB.IsNothing()) {
    try {
      descriptionOpen = session.DescriptionDB.Name() == descriptionPath &&
                        profile::IsOrdinaryFile(profile::NativePath(descriptionPath));
    } catch (const vb::VbError&) {
      // Closed.
    }
  }
  dao::CloseHandle(session.TargetDB);  // it may be closed already
  session.TargetDB = dao::Database();
  if (!descriptionOpen) {
    dao::CloseHandle(session.DescriptionDB);
    session.DescriptionDB = dao::Database();
  }
  try {
    session.TargetDB = dao::DBEngine().OpenDatabase(FilePath);
    if (description.isEmpty()) return false;
    if (!descriptionOpen) session.DescriptionDB = dao::DBEngine().OpenDatabase(descriptionPath);
    // The marks are the working state of one pass, and a work copy is flushed whole before it
    // is kept: neither needs each commit on the disk.
    session.DescriptionDB.SetFlushEachCommit(false);
    // Only the session's work copy, matched through its native path, skips flushing each commit;
    // any other target keeps the engine's default.
    if (!session.WorkFile.isEmpty() && profile::NativePath(FilePath) == session.WorkFile)
      session.TargetDB.SetFlushEachCommit(false);
    return true;
  } catch (const std::exception& e) {
    LogError(e, QStringLiteral("OpenAllDB"));
  }
  return false;
}

QString MarkStatusChanged(const QString& Status, std::int16_t Position) {
  // Status "------" at Position 3 gives "--" + "U" + "---" = "--U---". A status "--" at Position 4
  // is shorter, so the "U" is appended: "--U".
  if (Status.size() < Position) return Status + QLatin1Char('U');
  return Status.left(Position - 1) + QLatin1Char('U') + Status.mid(Position);
}

bool SetDBProperty(dao::Database& db, const QString& name, int type, const vb::Variant& value) {
  try {
    // The inner handler turns only "property not found" into a creation. Any other error, or a
    // failing creation, reaches the outer handler and gives false.
    try {
      db.Properties(name).SetValue(value);
    } catch (const vb::VbError& e) {
      if (e.Number() != dao::kErrPropertyNotFound) throw;
      db.Properties().Append(db.CreateProperty(name, type, value));
    }
    return true;
  } catch (const std::exception&) {
    return false;
  }
}

bool IsDBUpdated(UpdateSession&, const QString& FilePath) {
  // The mark is asked of the engine, not of the file: the file is opened only to find it can be.
  bool updated = false;
  try {
    // A missing engine property throws and leaves updated false, so the file is never opened in
    // that case.
    updated = vb::CBool(dao::DBEngine().Properties()(QStringLiteral("DBUpdated")).Value());
  } catch (const std::exception&) {
    // The engine has no such property (3270).
  }
  if (!updated) return false;
  // The file is opened only to learn that it opens; the handle is closed at once, and nothing is
  // read from it.
  dao::Database db;
  try {
    db = dao::DBEngine().OpenDatabase(FilePath);
  } catch (const std::exception&) {
    return false;
  }
  dao::CloseHandle(db);
  return true;
}

// "]" is the only character tested; any other name is taken as bracketable.
bool CanBracket(const QString& name) { return !name.contains(QLatin1Char(']')); }

void ReportUnbracketable(const QString& name) {
  LogError(TranslateText(QStringLiteral("The name |0| cannot be written in a statement, so it has been left as it is."),
                         {name}),
           QString(), QStringLiteral("UpdateDBSchema"));
}

QString Bracketed(const QString& name) {
  // Raising instead of escaping keeps a name holding "]" out of every statement built through this
  // function.
  if (!CanBracket(name)) dao::RaiseDao(kErrInvalidName, QStringLiteral("DAO.Database"), {name});
  return QLatin1Char('[') + name + QLatin1Char(']');
}

bool Guarded(UpdateSession& session, const QString& point, const std::function<void()>& operation,
             const QString& procedure) {
  // Unarmed, no handler surrounds the operation, so its failure ends the caller's pass. FaultPoint
  // runs before the operation in both branches.
  if (!session.PassArmed) {
    FaultPoint(session, point);
    operation();
    return true;
  }
  try {
    FaultPoint(session, point);
    operation();
    return true;
  } catch (const vb::VbError& e) {
    // Only VbError numbers are sorted here. Any other exception is reported under `procedure`, and
    // the pass goes on.
    switch (e.Number()) {
      case vb::kErrDiskFull:
      case dao::kErrDiskFull:
      case vb::kErrOutOfMemory:
        // Going on without room would leave a file half brought up to date: the step ends.
        throw;
      // An item not found, such as a query that was not there to delete, is passed over without a
      // report.
      case dao::kErrItemNotFound: break;
      case dao::kErrRelatedRecordRequired:
      case dao::kErrPropertyNotFound: session.RefillFailed = true; break;
      default: LogError(e, procedure);
    }
  } catch (const std::exception& e) {
    LogError(e, procedure);
  }
  return false;
}

void MarkTableIndexes(dao::TableDef& table, dao::Recordset& indexes) {
  // The table part of the criteria is built once per table, and each index appends its own name to
  // it.
  const QString tableCriteria = QStringLiteral(" [TableName] = ") + dao::JetTextLiteral(table.Name()) + QStringLiteral(" and ");
  dao::Indexes tableIndexes = table.Indexes();
  for (int i = 0; i < tableIndexes.Count(); ++i) {
    const dao::Index index = tableIndexes.Item(i);
    MarkRow(indexes, tableCriteria + QStringLiteral(" [IndexName] = ") + dao::JetTextLiteral(index.Name()),
            [&] { return IndexMark(indexes, index); });
  }
}

void ResetMarks(UpdateSession& session) {
  // Each table gets its own statement. A failure partway leaves the later tables' marks as they
  // were, and the exception reaches the caller.
  for (const char* table : {"myTABLE", "myINDEX", "myQUERY"})
    session.DescriptionDB.Execute(QStringLiteral("update %1 set [status] = 'NEW'").arg(QLatin1String(table)));
}

void CloseDescription(UpdateSession& session) {
  if (session.DescriptionDB.IsNothing()) return;
  try {
    // The reset comes before the close, so the file left in the common folder holds "NEW" in every
    // Status.
    ResetMarks(session);
  } catch (const vb::VbError&) {
    // A description that cannot be written took no marks either.
  }
  try {
    session.DescriptionDB.Close();
  } catch (const vb::VbError&) {
    // Closed already.
  }
  session.DescriptionDB = dao::Database();
}

void ForEachTargetTable(UpdateSession& session, const QString& FileName,
                        const std::function<void(dao::TableDef&)>& mark) {
  forms::DoEvents();
  ShowStatus(session, QStringLiteral("Checking ..."), FileName);
  dao::TableDefs tableDefs = session.TargetDB.TableDefs();
  for (int t = 0; t < tableDefs.Count(); ++t) {
    forms::DoEvents();
    dao::TableDef table = tableDefs.Item(t);
    // The prefix is upper-cased before the test, so "MSysObjects" and "msysACEs" are both skipped.
    if (table.Name().left(4).toUpper() == QLatin1String("MSYS")) continue;
    mark(table);
  }
}

void MarkStructure(UpdateSession& session, const QString& FileName, dao::Recordset& tables, dao::Recordset& indexes,
                   dao::Recordset& queries) {
  // The marks are hundreds of small writes to the description: in one transaction they share its
  // lock and one commit instead of each taking its own.
  dao::Transaction marking(session.DescriptionDB);
  ForEachTargetTable(session, FileName, [&](dao::TableDef& table) {
    const QString tableName = table.Name();
    const QString tableCriteria =
        QStringLiteral(" [TableName] = ") + dao::JetTextLiteral(tableName) + QStringLiteral(" and ");
    // Fields are marked only when myTABLE has rows, and indexes only when myINDEX has. A field or
    // index no row names gets no mark.
    if (HasRows(tables)) {
      dao::Fields fields = table.Fields();
      for (int f = 0; f < fields.Count(); ++f) {
        const dao::Field field = fields.Item(f);
        MarkRow(tables, tableCriteria + QStringLiteral(" [FieldName] = ") + dao::JetTextLiteral(field.Name()),
                [&] { return FieldMark(tables, field); });
      }
    }
    if (HasRows(indexes)) MarkTableIndexes(table, indexes);
  });
  if (HasRows(queries)) {
    dao::QueryDefs queryDefs = session.TargetDB.QueryDefs();
    for (int q = 0; q < queryDefs.Count(); ++q) {
      forms::DoEvents();
      ShowStatus(session, QStringLiteral("Checking Queries ..."), FileName);
      const dao::QueryDef query = queryDefs.Item(q);
      MarkRow(queries, QStringLiteral(" [QueryName] = ") + dao::JetTextLiteral(query.Name()), [&] {
        const vb::Variant sql = queries.Fields(QStringLiteral("QueryDef")).Value();
        // A stored query is marked "U" only when the description gives SQL and it differs, with
        // case, from the query's own; otherwise it gets "-----".
        return !sql.IsNull() && vb::CStr(sql) != query.SQL() ? QStringLiteral("U") : kQuerySameMark;
      });
    }
  }
  // The commit comes only after every table and every query has been marked.
  marking.Commit();
}

}  // namespace update
