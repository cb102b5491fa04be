/*
 * Turns an engine error number and an optional detail into a runtime error, thrown as an exception
 * whose source is the DAO.Database name. Text picks the message for the number. Where the message
 * has a placeholder, Text fills the detail into it. RaiseJet builds its message through Text,
 * while RaiseJetText throws the caller's message unchanged. Both functions always throw and never
 * return to their caller.
 */
#include "platform/jet/internal/JetErrors.h"

#include "platform/vb/VbError.h"

namespace dao::jet {

namespace {
// Source name attached to every error thrown from this file, so callers can tell these errors from
// other runtime errors.
const QString kSource = QStringLiteral("DAO.Database");

// Maps a number to its message. Messages with %1 substitute d, so kErrTooFewParameters with d "2"
// gives "Too few parameters. Expected 2.". Fixed messages ignore d. An empty d leaves the
// placeholder empty, for example '' in the quoted forms.
QString Text(int number, const QString& d) {
  switch (number) {
    case kErrTooFewParameters: return QStringLiteral("Too few parameters. Expected %1.").arg(d);
    case kErrSyntaxInExpression:
      return QStringLiteral("Syntax error (missing operator) in query expression '%1'.").arg(d);
    case kErrInputTableNotFound:
      return QStringLiteral("The database engine cannot find the input table or query '%1'.  "
                            "Make sure it exists and that its name is spelled correctly.")
          .arg(d);
    case kErrAmbiguousField:
      return QStringLiteral("The specified field '%1' could refer to more than one table listed in the FROM "
                            "clause of your SQL statement.")
          .arg(d);
    case kErrUndefinedFunction: return QStringLiteral("Undefined function '%1' in expression.").arg(d);
    case kErrNotPartOfAggregate:
      return QStringLiteral("You tried to execute a query that does not include the specified expression '%1' "
                            "as part of an aggregate function.")
          .arg(d);
    case kErrUnknownInsertField:
      return QStringLiteral("The INSERT INTO statement contains the following unknown field name: '%1'.  "
                            "Make sure you have typed the name correctly, and try the operation again.")
          .arg(d);
    case kErrSpecifyDeleteTable: return QStringLiteral("Specify the table containing the records you want to delete.");
    case kErrInvalidStatement:
      return QStringLiteral("Invalid SQL statement; expected 'DELETE', 'INSERT', 'PROCEDURE', 'SELECT', or 'UPDATE'.");
    case kErrSyntaxInFrom: return QStringLiteral("Syntax error in FROM clause.");
    case kErrSyntaxInInsert: return QStringLiteral("Syntax error in INSERT INTO statement.");
    case kErrSyntaxInOrderBy: return QStringLiteral("Syntax error in ORDER BY clause.");
    case kErrSelectMisspelled:
      return QStringLiteral("The SELECT statement includes a reserved word or an argument name that is misspelled "
                            "or missing, or the punctuation is incorrect.");
    case kErrSyntaxInUpdate: return QStringLiteral("Syntax error in UPDATE statement.");
    case kErrSyntaxInDrop: return QStringLiteral("Syntax error in DROP TABLE or DROP INDEX.");
    case kErrOrderByConflictsWithDistinct:
      return QStringLiteral("ORDER BY clause (%1) conflicts with DISTINCT.").arg(d);
    case kErrCriteriaTypeMismatch: return QStringLiteral("Data type mismatch in criteria expression.");
    case kErrNotUpdatable: return QStringLiteral("Operation must use an updatable query.");
    // A non-empty detail replaces the fixed text entirely, so callers can give a more specific
    // reason under the same number.
    case kErrInvalidArgument: return d.isEmpty() ? QStringLiteral("Invalid argument.") : d;
    case kErrCannotExecuteSelect: return QStringLiteral("Cannot execute a select query.");
    case kErrUnknownNameInCriteria:
      return QStringLiteral("The database engine does not recognize '%1' as a valid field name or "
                            "expression.")
          .arg(d);
    case kErrCannotDeleteFromTables: return QStringLiteral("Could not delete from specified tables.");
    case kErrSubqueryReturnsManyFields:
      return QStringLiteral("You have written a subquery that can return more than one field without using the "
                            "EXISTS reserved word in the main query's FROM clause. Revise the SELECT statement of the "
                            "subquery to request only one field.");
    case kErrUnionColumnCount:
      return QStringLiteral("The number of columns in the two selected tables or queries of a union query do not "
                            "match.");
    case kErrInsertValueCount:
      return QStringLiteral("Number of query values and destination fields are not the same.");
    case kErrCircularReference:
      return QStringLiteral("Circular reference caused by '%1'.").arg(d);
    // Numbers without a case of their own use the detail as the whole message, or the runtime's
    // own description of the number when no detail is given.
    default: return d.isEmpty() ? vb::ErrorDescription(number) : d;
  }
}
}  // namespace

// Throws a VbError carrying the number, the text that Text builds for it, and kSource.
void RaiseJet(int number, const QString& detail) { throw vb::VbError(number, Text(number, detail), kSource); }

// Same as RaiseJet, but the caller's text is used verbatim with no lookup by number, for messages
// already composed elsewhere.
void RaiseJetText(int number, const QString& text) { throw vb::VbError(number, text, kSource); }

}  // namespace dao::jet
