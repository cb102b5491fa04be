#pragma once
// Tokens of the old engine's SQL dialect. Keywords are not told apart here: the dialect lets
// reserved words stand as bare names (PaymentTypes.Order, Wages.Date), so the parser decides
// from the context.
#include <QString>
#include <QStringView>

#include <vector>

#include "platform/jet/Values.h"

namespace dao::jet {

enum class TokKind {
  End,
  Name,     // bare word: keyword or name
  Bracket,  // [name with blanks]
  String,   // 'text' or "text" (value without quotes, doubled quotes undone)
  Number,   // 12, 4.24, 1E3
  Date,     // #03/31/2009# (value: the text between the #)
  Op,       // ( ) , . ! ; * + - / \ ^ & = <> < > <= >= ?
  Invalid,  // (criteria only) an unterminated string, date or bracket, or a stray character, up to
            // the end of the text; text: "string", "date" or empty
};

struct Token {
  TokKind kind = TokKind::End;
  QString text;  // value (see above); operators as written
  int pos = 0;   // offset in the statement text
  int end = 0;   // one past the last character

  bool IsOp(QStringView op) const { return kind == TokKind::Op && text == op; }
  // A bare word equal to the keyword, without regard to case.
  bool IsWord(QStringView word) const {
    return kind == TokKind::Name && SameName(text, word);
  }
};

// Splits a statement into tokens; the last token is End. Raises 3075 for an unterminated string,
// bracket or date, or, with `keepInvalid`, ends the tokens with an Invalid token there instead, so
// that the parser can tell what part of the text is wrong.
std::vector<Token> Tokenize(const QString& text, bool keepInvalid = false);

}  // namespace dao::jet
