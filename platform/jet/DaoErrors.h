#pragma once
// The database engine's error numbers and texts, raised as vb::VbError with a source such as
// "DAO.Recordset". SQLite's own failures are turned into these numbers here, so that no
// "database is locked" or other SQLite wording ever reaches a program.
#include <QString>
#include <QStringList>

struct sqlite3;

namespace dao {

enum DaoErrorNumber : int {
  kErrInvalidArgument = 3001,
  kErrNotAnIndex = 3015,
  kErrNoCurrentIndex = 3019,
  kErrUpdateWithoutEdit = 3020,
  kErrNoCurrentRecord = 3021,
  kErrDuplicateValue = 3022,
  kErrFileNotFound = 3024,
  kErrDiskFull = 3026,
  kErrReadOnly = 3027,
  kErrNoTransaction = 3034,
  kErrCannotOpenFile = 3051,
  kErrTooFewParameters = 3061,
  kErrCannotExecuteSelect = 3065,
  kErrSyntaxInExpression = 3075,
  kErrSyntaxInCriteria = 3077,
  kErrInputTableNotFound = 3078,
  kErrTableExists = 3010,
  kErrFieldTooSmall = 3163,
  kErrFieldCannotBeUpdated = 3164,
  kErrRecordDeleted = 3167,
  kErrFieldDefinedTwice = 3191,
  kErrNotValidBookmark = 3159,
  kErrRelatedRecordsExist = 3200,
  kErrRelatedRecordRequired = 3201,
  kErrDatabaseExists = 3204,
  kErrCurrentlyLocked = 3218,
  kErrInvalidOperation = 3219,
  kErrNotSupported = 3251,
  kErrItemNotFound = 3265,
  kErrPropertyNotFound = 3270,
  kErrFieldRequired = 3314,
  kErrZeroLengthString = 3315,
  kErrUnrecognizedFormat = 3343,
  kErrNumericOverflow = 3349,
  kErrAlreadyInCollection = 3367,
  kErrTableDoesNotExist = 3376,
  kErrObjectInvalid = 3420,
  kErrConversion = 3421,
  kErrCriteriaTypeMismatch = 3464,
  kErrNoFields = 3264,
  kErrObjectExists = 3012,
  kErrFileInUse = 3045,
  kErrIndexNull = 3058,
  kErrSyntaxInConstraint = 3289,
  kErrCannotFindTableOrConstraint = 3371,
  kErrFieldAlreadyExists = 3380,
  kErrNoSuchFieldInTable = 3381,
  kErrFieldInIndex = 3280,
  kErrPrimaryKeyExists = 3283,
  kErrIndexExists = 3284,
  kErrInRelationship = 3303,
};

// The numbers that say the file cannot be written now (read-only, locked or held by another
// program, disk full), whatever was being written: retrying the same write cannot help.
bool IsFileNotWritable(int number);

// The engine's text for a number, its "|" placeholders filled from args in order.
QString DaoErrorText(int number, const QStringList& args = {});

[[noreturn]] void RaiseDao(int number, const QString& source, const QStringList& args = {});

// What a failing SQLite call was doing, for the numbers that depend on it.
enum class SqlContext { Read, Write, Delete, Schema };

// Raises the engine error for a SQLite result code and the connection's message. An I/O error
// whose system error says the disk is full is that (3026).
[[noreturn]] void RaiseSqlite(sqlite3* db, int rc, const QString& source, SqlContext context = SqlContext::Read);

// Whether a failed SQLite call ran out of room: SQLITE_FULL, or an I/O error whose system error
// (sqlite3_system_errno) is ENOSPC or EDQUOT (the shared-memory index of a logged file made on a
// full disk fails so).
bool IsDiskFull(int rc, int systemError);

// Raises the engine error for a database file SQLite could not open or read the header of, naming
// the file: 3343 for a file that is no database, 3026 when the disk is full, else 3051 (in use
// exclusively or no permission).
[[noreturn]] void RaiseOpenFailure(int rc, int systemError, const QString& source, const QString& path);

// The words for a database file that is a link to another file, which no program opens, backs up
// or replaces (the update program would put its copies in the link's place): "<path> is a link to
// another file, not a database, so <outcome>. Put the database the link leads to in its place and
// <again>." The engine refuses to open one (3051) in them, the update program a data set with one.
QString LinkedDatabaseText(const QString& path, const QString& outcome, const QString& again);

}  // namespace dao
