/*
 * Turns DAO error numbers and SQLite failures into vb::VbError exceptions with DAO-style texts.
 * Texts() holds the message templates, and DaoErrorText fills each '|' in them from the arguments
 * in order; a number with no template falls back to vb::ErrorDescription. RaiseDao throws with
 * that text. RaiseOpenFailure and RaiseSqlite pick a DAO number from an SQLite result code, the
 * operating system's error number and the message before they throw. Each Raise function throws on
 * every path and never returns.
 */
#include "platform/jet/DaoErrors.h"

#include <sqlite3.h>

#include <cerrno>

#include <map>

#include "platform/vb/VbError.h"

namespace dao {

namespace {

const std::map<int, const char*>& Texts() {
  // A function-local static is built once, on the first call, so the map exists before any lookup
  // whatever order statics are set up in.
  static const std::map<int, const char*> kTexts = {
      {kErrInvalidArgument, "Invalid argument."},
      {kErrTableExists, "Table '|' already exists."},
      {kErrNotAnIndex, "'|' isn't an index in this table."},
      {kErrNoCurrentIndex, "Operation invalid without a current index."},
      {kErrUpdateWithoutEdit, "Update or CancelUpdate without AddNew or Edit."},
      {kErrNoCurrentRecord, "No current record."},
      {kErrDuplicateValue,
       "The changes you requested to the table were not successful because they would create duplicate values "
       "in the index, primary key, or relationship.  Change the data in the field or fields that contain "
       "duplicate data, remove the index, or redefine the index to permit duplicate entries and try again."},
      {kErrFileNotFound, "Could not find file '|'."},
      {kErrDiskFull, "Not enough space on disk."},
      {kErrReadOnly, "Cannot update.  Database or object is read-only."},
      {kErrNoTransaction, "You tried to commit or rollback a transaction without first beginning a transaction."},
      {kErrCannotOpenFile,
       "The database engine cannot open the file '|'.  It is already opened exclusively by "
       "another user, or you need permission to view its data."},
      {kErrTooFewParameters, "Too few parameters. Expected |."},
      {kErrCannotExecuteSelect, "Cannot execute a select query."},
      {kErrSyntaxInExpression, "Syntax error (missing operator) in query expression '|'."},
      {kErrSyntaxInCriteria, "Syntax error (missing operator) in expression."},
      {kErrInputTableNotFound,
       "The database engine cannot find the input table or query '|'.  Make sure it exists and "
       "that its name is spelled correctly."},
      {kErrNotValidBookmark, "Not a valid bookmark."},
      {kErrFieldTooSmall,
       "The field is too small to accept the amount of data you attempted to add.  Try inserting or pasting "
       "less data."},
      {kErrFieldCannotBeUpdated, "Field cannot be updated."},
      {kErrRecordDeleted, "Record is deleted."},
      {kErrFieldDefinedTwice, "Cannot define field more than once."},
      {kErrRelatedRecordsExist, "The record cannot be deleted or changed because table '|' includes related records."},
      {kErrRelatedRecordRequired,
       "You cannot add or change a record because a related record is required in table '|'."},
      {kErrDatabaseExists, "Database already exists."},
      {kErrCurrentlyLocked, "Could not update; currently locked."},
      {kErrInvalidOperation, "Invalid operation."},
      {kErrNotSupported, "Operation is not supported for this type of object."},
      {kErrNoFields, "No field defined--cannot append TableDef or Index."},
      {kErrItemNotFound, "Item not found in this collection."},
      {kErrPropertyNotFound, "Property not found."},
      {kErrFieldRequired,
       "The field '|' cannot contain a Null value because the Required property for this field is set to True.  "
       "Enter a value in this field."},
      {kErrZeroLengthString, "Field '|' cannot be a zero-length string."},
      {kErrUnrecognizedFormat, "Unrecognized database format '|'."},
      {kErrNumericOverflow, "Numeric field overflow."},
      {kErrAlreadyInCollection, "Cannot append. An object with that name already exists in the collection."},
      {kErrTableDoesNotExist, "Table '|' does not exist."},
      {kErrObjectInvalid, "Object invalid or no longer set."},
      {kErrConversion, "Data type conversion error."},
      {kErrCriteriaTypeMismatch, "Data type mismatch in criteria expression."},
      {kErrObjectExists, "Object '|' already exists."},
      {kErrFileInUse, "Could not use '|'; file already in use."},
      {kErrIndexNull, "Index or primary key cannot contain a Null value."},
      {kErrSyntaxInConstraint, "Syntax error in CONSTRAINT clause."},
      {kErrCannotFindTableOrConstraint, "Cannot find table or constraint."},
      {kErrFieldAlreadyExists, "Field '|' already exists in table '|'."},
      {kErrNoSuchFieldInTable, "There is no field named '|' in table '|'."},
      {kErrFieldInIndex, "Can't delete a field that is part of an index or is needed by the system."},
      {kErrPrimaryKeyExists, "Primary key already exists."},
      {kErrIndexExists, "Index already exists."},
      {kErrInRelationship, "Could not delete; currently participates in one or more relationships."},
  };
  return kTexts;
}

// "NOT NULL constraint failed: T.f" -> "T.f"; "CHECK constraint failed: x" -> "x".
QString AfterColon(const QString& message) {
  const int colon = message.indexOf(QLatin1Char(':'));
  // Splits at the first colon, so "CHECK constraint failed: T.f:zero length" gives "T.f:zero
  // length". A message with no colon gives an empty string.
  return colon < 0 ? QString() : message.mid(colon + 1).trimmed();
}

}  // namespace

bool IsFileNotWritable(int number) {
  // True just for these five numbers, and false for every other one.
  switch (number) {
    case kErrReadOnly:
    case kErrCurrentlyLocked:
    case kErrFileInUse:
    case kErrCannotOpenFile:
    case kErrDiskFull: return true;
    default: return false;
  }
}

QString DaoErrorText(int number, const QStringList& args) {
  const auto it = Texts().find(number);
  // Numbers with no DAO template keep the VB runtime's own description, and args are ignored for
  // them.
  if (it == Texts().end()) return vb::ErrorDescription(number);
  QString text = QString::fromLatin1(it->second);
  // Placeholders are filled left to right, one per argument. Extra arguments are dropped once no
  // '|' is left, and with too few arguments the remaining '|' stay in the text. For example,
  // kErrFieldAlreadyExists with {"f", "T"} gives "Field 'f' already exists in table 'T'."
  for (const QString& arg : args) {
    const int bar = text.indexOf(QLatin1Char('|'));
    if (bar < 0) break;
    text.replace(bar, 1, arg);
  }
  return text;
}

void RaiseDao(int number, const QString& source, const QStringList& args) {
  throw vb::VbError(number, DaoErrorText(number, args), source);
}

bool IsDiskFull(int rc, int systemError) {
  if (rc == SQLITE_FULL) return true;
  // rc & 0xff strips an extended code down to its primary code, so any I/O error variant counts
  // when the OS reports no space (ENOSPC) or an exceeded quota (EDQUOT).
  return (rc & 0xff) == SQLITE_IOERR && (systemError == ENOSPC || systemError == EDQUOT);
}

void RaiseOpenFailure(int rc, int systemError, const QString& source, const QString& path) {
  // rc is compared whole here, so only the plain NOTADB and CORRUPT codes give the
  // unrecognized-format error, with the path filling its placeholder.
  if (rc == SQLITE_NOTADB || rc == SQLITE_CORRUPT) RaiseDao(kErrUnrecognizedFormat, source, {path});
  if (IsDiskFull(rc, systemError)) {
    // The disk-full text gets a sentence naming the file, built directly instead of through a '|'
    // placeholder.
    throw vb::VbError(kErrDiskFull,
                      DaoErrorText(kErrDiskFull) +
                          QStringLiteral(" The database engine cannot open the file '%1' until there is room on its "
                                         "disk.")
                              .arg(path),
                      source);
  }
  RaiseDao(kErrCannotOpenFile, source, {path});
}

QString LinkedDatabaseText(const QString& path, const QString& outcome, const QString& again) {
  // For example, ("a.mdb", "it cannot be opened", "try again") gives "a.mdb is a link to another
  // file, not a database, so it cannot be opened. Put the database the link leads to in its place
  // and try again."
  return QStringLiteral("%1 is a link to another file, not a database, so %2. Put the database the link leads to in its "
                        "place and %3.")
      .arg(path, outcome, again);
}

void RaiseSqlite(sqlite3* db, int rc, const QString& source, SqlContext context) {
  // With no connection there is no per-connection message, so the generic text for the code is
  // used instead.
  const QString message = db ? QString::fromUtf8(sqlite3_errmsg(db)) : QString::fromUtf8(sqlite3_errstr(rc));
  // Checked before the switch, so a disk-full I/O failure is reported as disk full and never
  // reaches the later branches.
  if (IsDiskFull(rc, db ? sqlite3_system_errno(db) : 0)) RaiseDao(kErrDiskFull, source);
  // The cases are full extended codes, except the plain BUSY, LOCKED, READONLY, NOTADB and
  // CORRUPT. RaiseDao always throws, so no case falls through into the next one.
  switch (rc) {
    case SQLITE_CONSTRAINT_UNIQUE:
    case SQLITE_CONSTRAINT_PRIMARYKEY:
    case SQLITE_CONSTRAINT_ROWID:
      RaiseDao(kErrDuplicateValue, source);
    case SQLITE_CONSTRAINT_NOTNULL:
      // For "NOT NULL constraint failed: T.f", "T.f" fills the field name.
      RaiseDao(kErrFieldRequired, source, {AfterColon(message)});
    case SQLITE_CONSTRAINT_CHECK: {
      // Check constraints are named "<table>.<field>:size" or "<table>.<field>:zero length".
      const QString name = AfterColon(message);
      const int tag = name.lastIndexOf(QLatin1Char(':'));
      // For "T.f:zero length", tag is 3, so "T.f" names the field. Any other check name, ":size"
      // included, becomes field-too-small.
      if (tag > 0 && name.mid(tag + 1) == QLatin1String("zero length"))
        RaiseDao(kErrZeroLengthString, source, {name.left(tag)});
      RaiseDao(kErrFieldTooSmall, source);
    }
    case SQLITE_CONSTRAINT_FOREIGNKEY:
      // On a delete the row still has children; on any other statement a required parent is
      // missing. The table placeholder is filled with an empty string.
      RaiseDao(context == SqlContext::Delete ? kErrRelatedRecordsExist : kErrRelatedRecordRequired, source,
               {QString()});
    case SQLITE_BUSY:
    case SQLITE_BUSY_SNAPSHOT:
    case SQLITE_BUSY_RECOVERY:
    case SQLITE_LOCKED:
      RaiseDao(kErrCurrentlyLocked, source);
    case SQLITE_READONLY:
    case SQLITE_READONLY_DBMOVED:
    case SQLITE_READONLY_RECOVERY:
      RaiseDao(kErrReadOnly, source);
    case SQLITE_NOTADB:
    case SQLITE_CORRUPT:
      RaiseDao(kErrUnrecognizedFormat, source, {db ? QString::fromUtf8(sqlite3_db_filename(db, "main")) : QString()});
    default:
      break;
  }
  if (rc == SQLITE_CONSTRAINT_TRIGGER) {
    // The catalogue's triggers raise "dao:<number>:<table>" (relations, required keys).
    static const QLatin1String kTag("dao:");
    if (message.startsWith(kTag)) {
      // For "dao:123:Orders", colon is 7, so mid(4, 3) gives 123 and "Orders" fills the text.
      // Messages that do not parse fall through to the constraint check below.
      const int colon = message.indexOf(QLatin1Char(':'), kTag.size());
      bool ok = false;
      const int number = message.mid(kTag.size(), colon - kTag.size()).toInt(&ok);
      if (ok && colon > 0) RaiseDao(number, source, {message.mid(colon + 1)});
    }
  }
  // Every other constraint failure, including trigger messages not in the "dao:" form, is reported
  // as a duplicate value.
  if ((rc & 0xff) == SQLITE_CONSTRAINT) RaiseDao(kErrDuplicateValue, source);
  if (message.startsWith(QLatin1String("no such table: ")))
    RaiseDao(kErrInputTableNotFound, source, {message.mid(15)});
  // An unknown column name is reported as a missing parameter, with "1" filling the expected
  // count.
  if (message.startsWith(QLatin1String("no such column: "))) RaiseDao(kErrTooFewParameters, source, {QStringLiteral("1")});
  // Anything else keeps SQLite's own words, with the engine's "reserved error" number.
  throw vb::VbError(3000, QStringLiteral("Reserved error (%1); %2").arg(rc).arg(message), source);
}

}  // namespace dao
