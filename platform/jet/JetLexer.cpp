/*
 * Splits Jet SQL text into tokens in one left-to-right pass, skipping whitespace. It produces
 * names, numbers, bracketed names, strings, date literals and operators, each with the offsets of
 * its source text. An unclosed bracket, string or date, or an unknown character, either raises a
 * syntax error quoting the rest of the text or, when keepInvalid is set, becomes one Invalid token
 * that ends the scan. An End token at the text's length is always appended.
 */
#include "platform/jet/internal/JetLexer.h"

#include "platform/jet/internal/JetErrors.h"

namespace dao::jet {

namespace {

bool IsNameStart(QChar c) { return c.isLetter() || c == u'_'; }
bool IsNamePart(QChar c) { return c.isLetterOrNumber() || c == u'_'; }

// The expression text the engine quotes in a syntax error: from `start` to the end of the text.
QString Tail(const QString& text, int start) { return text.mid(start).trimmed(); }

}  // namespace

std::vector<Token> Tokenize(const QString& text, bool keepInvalid) {
  std::vector<Token> out;
  // A size guess of about one token per three characters, plus room for End.
  out.reserve(static_cast<size_t>(text.size() / 3 + 4));
  const int n = static_cast<int>(text.size());
  int i = 0;
  // Where keepInvalid is set, the rest of the text from `at` becomes one Invalid token.
  auto invalid = [&](int at, const char* what) {
    Token t;
    t.kind = TokKind::Invalid;
    t.text = QString::fromLatin1(what);
    t.pos = at;
    t.end = n;
    out.push_back(std::move(t));
    // Moving i to n also ends the outer while loop; each caller breaks at once as well.
    i = n;
  };
  while (i < n) {
    const QChar c = text[i];
    if (c.isSpace()) {
      ++i;
      continue;
    }
    Token t;
    t.pos = i;
    // Keywords come out as plain Name tokens; the parser tells them apart.
    if (IsNameStart(c)) {
      int j = i + 1;
      while (j < n && IsNamePart(text[j])) ++j;
      t.kind = TokKind::Name;
      t.text = text.mid(i, j - i);
      i = j;
    } else if (c.isDigit() || (c == u'.' && i + 1 < n && text[i + 1].isDigit() &&
                               (out.empty() || out.back().kind == TokKind::Op) &&
                               !(out.size() && out.back().IsOp(u")")))) {
      // A number may start with a dot only after an operator other than ")" or at the start, so
      // "(.5)" gives Number ".5" while in "t.5" or ").5" the dot stays an operator.
      int j = i;
      while (j < n && text[j].isDigit()) ++j;
      // The dot is taken only when no name starts right after it, so "1.e5" gives Number "1", Op
      // "." and Name "e5".
      if (j < n && text[j] == u'.' && !(j + 1 < n && IsNameStart(text[j + 1]))) {
        ++j;
        while (j < n && text[j].isDigit()) ++j;
      }
      // An exponent is consumed only when digits follow it: "2e+5" is one number, while in "2e"
      // the "e" becomes a Name.
      if (j < n && (text[j] == u'e' || text[j] == u'E')) {
        int k = j + 1;
        if (k < n && (text[k] == u'+' || text[k] == u'-')) ++k;
        if (k < n && text[k].isDigit()) {
          while (k < n && text[k].isDigit()) ++k;
          j = k;
        }
      }
      t.kind = TokKind::Number;
      t.text = text.mid(i, j - i);
      i = j;
    } else if (c == u'[') {
      // Bracket text runs to the first "]" with no escape or nesting; the brackets themselves are
      // dropped from the token text.
      const int close = static_cast<int>(text.indexOf(u']', i + 1));
      if (close < 0 && keepInvalid) {
        invalid(i, "");
        break;
      }
      if (close < 0) RaiseJet(kErrSyntaxInExpression, Tail(text, i));
      t.kind = TokKind::Bracket;
      t.text = text.mid(i + 1, close - i - 1);
      i = close + 1;
    } else if (c == u'\'' || c == u'"') {
      QString value;
      int j = i + 1;
      bool closed = false;
      while (j < n) {
        // A doubled quote mark inside the literal stands for one, so 'it''s' gives it's; the other
        // kind of quote mark is plain text here.
        if (text[j] == c) {
          if (j + 1 < n && text[j + 1] == c) {
            value += c;
            j += 2;
            continue;
          }
          closed = true;
          ++j;
          break;
        }
        value += text[j++];
      }
      if (!closed && keepInvalid) {
        invalid(i, "string");
        break;
      }
      if (!closed)
        RaiseJetText(kErrSyntaxInExpression,
                     QStringLiteral("Syntax error in string in query expression '%1'.").arg(Tail(text, i)));
      t.kind = TokKind::String;
      t.text = value;
      i = j;
    } else if (c == u'#') {
      // The text between the "#" marks is kept raw; ParseDateLiteral reads it later.
      const int close = static_cast<int>(text.indexOf(u'#', i + 1));
      if (close < 0 && keepInvalid) {
        invalid(i, "date");
        break;
      }
      if (close < 0)
        RaiseJetText(kErrSyntaxInExpression,
                     QStringLiteral("Syntax error in date in query expression '%1'.").arg(Tail(text, i)));
      t.kind = TokKind::Date;
      t.text = text.mid(i + 1, close - i - 1);
      i = close + 1;
    } else {
      t.kind = TokKind::Op;
      // Only <>, <= and >= are two-character operators; "=<" becomes two tokens.
      if ((c == u'<' && i + 1 < n && (text[i + 1] == u'>' || text[i + 1] == u'=')) ||
          (c == u'>' && i + 1 < n && text[i + 1] == u'=')) {
        t.text = text.mid(i, 2);
        i += 2;
      } else if (QStringView(u"(),.!;*+-/\\^&=<>?").contains(c)) {
        t.text = QString(c);
        ++i;
      } else if (keepInvalid) {
        invalid(i, "");
        break;
      } else {
        RaiseJet(kErrSyntaxInExpression, Tail(text, i));
      }
    }
    // end is one past the token's last character, so text.mid(pos, end - pos) is its source
    // including quotes or brackets.
    t.end = i;
    out.push_back(std::move(t));
  }
  // The End token is appended even after an Invalid one; the parser's lookahead depends on it
  // being last.
  Token end;
  end.kind = TokKind::End;
  end.pos = end.end = n;
  out.push_back(end);
  return out;
}

}  // namespace dao::jet
