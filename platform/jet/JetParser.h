#pragma once
// Recursive-descent parser of the old engine's dialect.
#include <QString>

#include "platform/jet/JetAst.h"

namespace dao::jet {

// Parses one statement (a trailing ';' and blanks allowed). Raises VbError: 3075 in an
// expression, 3131 in FROM, 3134 INSERT, 3144 UPDATE, 3129 an unknown statement, ...
Statement ParseStatement(const QString& text);

// Parses a criteria text (FindFirst, Filter): one expression.
ExprPtr ParseExpression(const QString& text);

// Date literal text (#...#) to OLE days: m/d/y or y-m-d, optional time. Returns false when the
// text is no date.
bool ParseDateLiteral(const QString& text, double* days);

}  // namespace dao::jet
