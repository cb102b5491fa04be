#pragma once
// The old engine's error numbers and texts for the dialect translator: the numbers only it raises;
// those the object model raises too (3001, 3061, 3065, 3075, 3078, 3464) are named in DaoErrors.h.
#include <QString>

#include "platform/jet/DaoErrors.h"

namespace dao::jet {

enum JetErrorNumber : int {
  kErrAmbiguousField = 3079,
  kErrUndefinedFunction = 3085,
  kErrNotPartOfAggregate = 3122,
  kErrUnknownInsertField = 3127,
  kErrSpecifyDeleteTable = 3128,
  kErrInvalidStatement = 3129,
  kErrSyntaxInFrom = 3131,
  kErrSyntaxInInsert = 3134,
  kErrSyntaxInOrderBy = 3138,
  kErrSelectMisspelled = 3141,
  kErrSyntaxInUpdate = 3144,
  kErrSyntaxInDrop = 3295,
  kErrCircularReference = 3103,
  kErrQueryTooComplex = 3360,
  kErrOrderByConflictsWithDistinct = 3093,
  kErrNotUpdatable = 3073,
  kErrUnknownNameInCriteria = 3070,
  kErrCannotDeleteFromTables = 3086,
  kErrSubqueryReturnsManyFields = 3306,
  kErrUnionColumnCount = 3307,
  kErrInsertValueCount = 3346,
};

// Raises vb::VbError with the engine's text for the number; `detail` fills the text's
// placeholder (the expression, name or count).
[[noreturn]] void RaiseJet(int number, const QString& detail = QString());

}  // namespace dao::jet

namespace dao::jet {
// Raises with a text of the caller's making (variants of 3075 such as "Syntax error in string in
// query expression ...").
[[noreturn]] void RaiseJetText(int number, const QString& text);
}  // namespace dao::jet
