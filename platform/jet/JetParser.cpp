// The parser: the old dialect's statements read by recursive descent from the lexer's tokens into
// the syntax tree of JetAst.h, raising the old engine's numbers and texts for what it rejects.
//
// Divisions, in order:
//   Parser:
//     statement and criteria entry, token helpers
//     errors ............ the texts the old engine gave for each kind of mistake
//     names ............. bracketed and bare names
//     statements ........ PARAMETERS, SELECT with its UNION/ORDER BY, FROM and joins, TRANSFORM,
//                         UPDATE, DELETE, INSERT, DROP
//     data definition ... CREATE TABLE/INDEX, ALTER TABLE, field types and constraints
//     expressions ....... one function per precedence level, lowest (Imp) to highest (Power),
//                         then operands, calls and dotted names
//   date and time literals (#...#) and the entry points at the end.
#include "platform/jet/JetParser.h"

#include <QDate>
#include <QRegularExpression>
#include <QStringList>

#include "platform/jet/JetLiteral.h"
#include "platform/jet/internal/JetErrors.h"
#include "platform/jet/internal/JetLexer.h"
#include "platform/jet/JetSql.h"

namespace dao::jet {

namespace {

// Words that can never start or continue an operand: a bare name equal to one of these ends the
// expression (the dialect lets other reserved words, such as Order or Date, be bare names).
bool IsStopWord(const Token& t) {
  static const char16_t* const kWords[] = {u"SELECT", u"FROM",   u"WHERE", u"HAVING", u"INTO",  u"AS",
                                           u"ON",     u"INNER",  u"JOIN",  u"SET",    u"UNION", u"VALUES",
                                           u"PIVOT",  u"ASC",    u"DESC",  u"AND",    u"OR",    u"XOR",
                                           u"EQV",    u"IMP",    u"MOD",   u"LIKE",   u"IS",    u"IN",
                                           u"BETWEEN", u"OUTER", u"TRANSFORM"};
  // Only Name tokens are checked, so a bracketed [From] is never a stop word and can name a
  // column.
  if (t.kind != TokKind::Name) return false;
  for (const char16_t* w : kWords)
    if (t.IsWord(QStringView(w))) return true;
  return false;
}

// Nesting deeper than this (parentheses, subqueries, signs, Not) is refused rather than run
// out of stack; the old engine refused such queries as too complex as well.
constexpr int kMaxNesting = 200;

// Holds the tokens of one text and a cursor that moves only forward. Peek and Next never move past
// the final End token, so lookahead at the end keeps reading End. Every rejected input is raised
// through RaiseJet or RaiseJetText rather than returned, and error quoting uses exprStart_,
// inClauseExpr_ and criteria_ to choose what to quote.
class Parser {
 public:
  // A criteria text (FindFirst) is read with its invalid rest kept as a token, so that an error
  // can quote the part that is wrong.
  Parser(const QString& text, bool criteria) : text_(text), toks_(Tokenize(text, criteria)), criteria_(criteria) {}

  // An optional PARAMETERS declaration comes first, then the first word picks the statement.
  // Semicolons after the statement are skipped, and any other token still left raises the
  // statement kind's error.
  Statement Statement_() {
    Statement st;
    if (Peek().IsWord(u"PARAMETERS")) ParseParameters(&st);
    const Token& t = Peek();
    if (t.IsWord(u"SELECT")) {
      st.kind = StmtKind::Select;
      st.select = ParseSelect(true);
    } else if (t.IsWord(u"TRANSFORM")) {
      ParseTransform(&st);
    } else if (t.IsWord(u"UPDATE")) {
      ParseUpdate(&st);
    } else if (t.IsWord(u"DELETE")) {
      ParseDelete(&st);
    } else if (t.IsWord(u"INSERT")) {
      ParseInsert(&st);
    } else if (t.IsWord(u"DROP")) {
      ParseDrop(&st);
    } else if (t.IsWord(u"CREATE")) {
      ParseCreate(&st);
    } else if (t.IsWord(u"ALTER")) {
      ParseAlter(&st);
    } else if (t.IsOp(u"(") && IsParenthesisedSelect()) {
      st.kind = StmtKind::Select;
      st.select = ParseSelect(true);
    } else if (st.params.empty() && LooksLikeName()) {
      st.kind = StmtKind::TableName;
      QString name = text_.trimmed();
      while (name.endsWith(u';')) name = name.chopped(1).trimmed();
      if (toks_.size() == 2 && toks_[0].kind == TokKind::Bracket) name = toks_[0].text;
      st.table = name;
      return st;
    } else {
      RaiseJet(kErrInvalidStatement);
    }
    while (Peek().IsOp(u";")) Next();
    // For example "SELECT a FROM t x y" leaves "y" after the alias x, and FailStatement raises the
    // SELECT error.
    if (Peek().kind != TokKind::End) FailStatement(st.kind);
    return st;
  }

  // A criteria is read as a WHERE condition: a comma after it is reported as one.
  ExprPtr Criteria() {
    // ClauseExpr puts inClauseExpr_ back to its earlier false value; setting it true again makes a
    // leftover comma raise the "(comma)" message in FailAt.
    ExprPtr e = ClauseExpr();
    inClauseExpr_ = true;
    if (Peek().kind != TokKind::End) FailExpr();
    return e;
  }

 private:
  const Token& Peek(int ahead = 0) const {
    // Clamping to the last token relies on toks_ never being empty, which the End token from
    // Tokenize ensures.
    const size_t i = std::min(pos_ + static_cast<size_t>(ahead), toks_.size() - 1);
    return toks_[i];
  }
  const Token& Next() {
    const Token& t = toks_[pos_];
    // At the last token the cursor stays put, so calling Next again at End keeps returning End.
    if (pos_ + 1 < toks_.size()) ++pos_;
    return t;
  }
  bool AcceptWord(QStringView w) {
    if (Peek().IsWord(w)) {
      Next();
      return true;
    }
    return false;
  }
  bool AcceptOp(QStringView op) {
    if (Peek().IsOp(op)) {
      Next();
      return true;
    }
    return false;
  }

  // Every token before End must be a Name, Bracket, Number or ";", and at least one token must
  // come before End.
  bool LooksLikeName() const {
    for (const Token& t : toks_) {
      if (t.kind == TokKind::End) break;
      if (t.kind == TokKind::Name || t.kind == TokKind::Bracket || t.kind == TokKind::Number) continue;
      if (t.IsOp(u";")) continue;
      return false;
    }
    return toks_.size() > 1;
  }

  // Any run of opening parentheses is skipped, so "((SELECT" also counts.
  bool IsParenthesisedSelect() const {
    size_t i = pos_;
    while (i < toks_.size() && toks_[i].IsOp(u"(")) ++i;
    return i < toks_.size() && toks_[i].IsWord(u"SELECT");
  }

  // --- errors -------------------------------------------------------------------------------

  // The text of the expression being parsed, as the engine quotes it: up to the end of its clause.
  QString ExprText() const {
    // From exprStart_ up to the first clause word, comma or semicolon at depth zero, or up to an
    // unmatched ")". The i > start test means the first token itself never ends the range. Reading
    // toks_[i + 1] stays in bounds because End always follows a non-End token. Example: "SELECT a+
    // FROM t" quotes "a+".
    const size_t start = exprStart_;
    int depth = 0;
    size_t i = start;
    for (; i < toks_.size(); ++i) {
      const Token& t = toks_[i];
      if (t.kind == TokKind::End) break;
      if (t.IsOp(u"(")) ++depth;
      if (t.IsOp(u")")) {
        if (depth == 0) break;
        --depth;
      }
      if (depth == 0 && i > start &&
          (t.IsOp(u",") || t.IsOp(u";") || t.IsWord(u"FROM") || t.IsWord(u"WHERE") || t.IsWord(u"HAVING") ||
           t.IsWord(u"UNION") || t.IsWord(u"PIVOT") || t.IsWord(u"INTO") ||
           ((t.IsWord(u"ORDER") || t.IsWord(u"GROUP")) && toks_[i + 1].IsWord(u"BY"))))
        break;
    }
    const int from = toks_[start].pos;
    // The range ends at the token before the stop, or at the start token itself when the stop
    // comes first.
    const int to = i > start ? toks_[i - 1].end : toks_[start].end;
    return text_.mid(from, to - from);
  }

  [[noreturn]] void FailExpr() const { FailAt(std::min(pos_, toks_.size() - 1)); }

  // A syntax error found at token `at`.
  [[noreturn]] void FailAt(size_t at) const {
    const Token& t = toks_[at];
    const QString quote = criteria_ ? CriteriaQuote(at) : ExprText();
    if (t.kind == TokKind::Invalid && !t.text.isEmpty())
      RaiseJetText(kErrSyntaxInExpression,
                   QStringLiteral("Syntax error in %1 in query expression '%2'.").arg(t.text, quote));
    if (t.IsOp(u",") && inClauseExpr_)
      RaiseJetText(kErrSyntaxInExpression, QStringLiteral("Syntax error (comma) in query expression '%1'.").arg(quote));
    RaiseJet(kErrSyntaxInExpression, quote);
  }

  static bool IsConnective(const Token& t) {
    return t.IsWord(u"AND") || t.IsWord(u"OR") || t.IsWord(u"XOR") || t.IsWord(u"EQV") || t.IsWord(u"IMP") ||
           t.IsWord(u"NOT");
  }

  // The And at token `i` joins the bounds of a Between written before it in the same term.
  bool BetweenBefore(size_t i) const {
    int depth = 0;
    while (i-- > 0) {
      const Token& t = toks_[i];
      if (t.IsOp(u")")) ++depth;
      else if (t.IsOp(u"(") && depth-- == 0) return false;
      else if (depth == 0 && (t.IsOp(u",") || IsConnective(t))) return false;
      else if (depth == 0 && t.IsWord(u"BETWEEN")) return true;
    }
    return false;
  }

  // A parenthesis before token `i` is still open (a list or call the text ends inside).
  bool UnclosedBefore(size_t i) const {
    // Counts parentheses backwards; an opening one left unmatched means the text ends inside a
    // list or call.
    int depth = 0;
    while (i-- > 0) {
      const Token& t = toks_[i];
      if (t.IsOp(u")")) ++depth;
      else if (t.IsOp(u"(") && depth-- == 0) return true;
    }
    return false;
  }

  // What a criteria error quotes: the term in which token `at` stands, that is the operand of And,
  // Or ... (or the argument, or the parenthesised part) holding it, not the sound terms around it.
  // A term left empty by the error quotes the operator before it; a group never closed is quoted
  // from its parenthesis on.
  QString CriteriaQuote(size_t at) const {
    // The backward walk stops at the term's start. When the error is at End, an enclosing "(" and
    // commas inside an unclosed group do not stop it, so the quote starts at that parenthesis.
    // Example: for "a=1 AND b=" the walk stops at AND and the quote is "b=".
    const bool atEnd = toks_[at].kind == TokKind::End;
    size_t start = at;
    int depth = 0;
    for (size_t i = at; i-- > 0;) {
      const Token& t = toks_[i];
      if (t.IsOp(u")")) {
        ++depth;
      } else if (t.IsOp(u"(")) {
        if (depth == 0 && !atEnd) break;
        if (depth > 0) --depth;
      } else if (depth == 0 && t.IsOp(u",") && !(atEnd && UnclosedBefore(i))) {
        break;
      } else if (depth == 0 && IsConnective(t) && !(t.IsWord(u"AND") && BetweenBefore(i))) {
        break;
      }
      start = i;
    }
    const Token& bad = toks_[at];
    // When nothing stands before the bad token in its term, the quote starts one token earlier.
    // For "a=1 AND" the error is at End, the walk stops at once, and the quote is "AND".
    if (start == at && at > 0 && (atEnd || bad.kind == TokKind::Op || IsConnective(bad))) start = at - 1;
    // forward from the term's start: past the wrong token, up to the term's end
    size_t last = start;
    depth = 0;
    bool between = false;
    // Past the bad token, the term ends at depth zero at a comma, an unmatched ")" or a
    // connective; the And of a Between seen in the term does not end it.
    for (size_t i = start; i < toks_.size(); ++i) {
      const Token& t = toks_[i];
      if (t.kind == TokKind::End) break;
      if (i > at) {
        if (t.IsOp(u")") && depth == 0) break;
        if (depth == 0 && t.IsOp(u",")) break;
        if (depth == 0 && IsConnective(t) && !(t.IsWord(u"AND") && between)) break;
      }
      if (t.IsOp(u"(")) ++depth;
      else if (t.IsOp(u")") && depth > 0) --depth;
      else if (depth == 0 && t.IsWord(u"BETWEEN")) between = true;
      else if (depth == 0 && t.IsWord(u"AND")) between = false;
      last = i;
    }
    const int from = toks_[start].pos;
    // Keeps the range from running backwards when the last token's end lies before the start.
    const int to = std::max(from, toks_[last].end);
    return text_.mid(from, to - from).trimmed();
  }

  [[noreturn]] void FailStatement(StmtKind kind) const {
    // Every case raises, so none falls through into the next; Select, Transform and TableName
    // reach the general SELECT error below.
    switch (kind) {
      case StmtKind::Update: RaiseJet(kErrSyntaxInUpdate);
      case StmtKind::Insert: RaiseJet(kErrSyntaxInInsert);
      case StmtKind::DropTable:
      case StmtKind::DropIndex: RaiseJet(kErrSyntaxInDrop);
      case StmtKind::Delete:
      case StmtKind::Ddl: DdlError(kErrSyntaxInCreateTable);
      case StmtKind::Select:
      case StmtKind::Transform:
      case StmtKind::TableName: break;
    }
    RaiseJet(kErrSelectMisspelled);
  }

  // --- names --------------------------------------------------------------------------------

  bool IsNameToken(const Token& t) const { return t.kind == TokKind::Bracket || (t.kind == TokKind::Name && !IsStopWord(t)); }

  // Any Name, stop words included, or bracketed text is accepted; any other token raises the given
  // number.
  QString ParseName(int errorNumber) {
    const Token& t = Peek();
    if (t.kind == TokKind::Bracket || t.kind == TokKind::Name) return Next().text;
    RaiseJet(errorNumber);
  }

  // --- statements ---------------------------------------------------------------------------

  void ParseParameters(Statement* st) {
    Next();  // PARAMETERS
    for (;;) {
      ParamDecl p;
      p.name = ParseName(kErrSelectMisspelled);
      // Type words are joined with single spaces, so "n Text (50)" gives typeName "Text ( 50 )".
      // The list must end with ";".
      while (Peek().kind == TokKind::Name || Peek().kind == TokKind::Number || Peek().IsOp(u"(") ||
             Peek().IsOp(u")")) {
        if (!p.typeName.isEmpty()) p.typeName += u' ';
        p.typeName += Next().text;
      }
      st->params.push_back(std::move(p));
      if (AcceptOp(u",")) continue;
      break;
    }
    if (!AcceptOp(u";")) RaiseJet(kErrSelectMisspelled);
  }

  std::unique_ptr<Select> ParseSelect(bool allowOrder) {
    // Each SELECT, subqueries included, counts one level toward kMaxNesting.
    Nesting level(*this);
    // A statement or subquery wrapped in parentheses: (SELECT ...)
    if (Peek().IsOp(u"(")) {
      Next();
      // The inner select may have its own ORDER BY, and a UNION or ORDER BY may also follow the
      // closing parenthesis.
      auto inner = ParseSelect(true);
      if (!AcceptOp(u")")) RaiseJet(kErrSelectMisspelled);
      ParseUnionAndOrder(inner.get(), allowOrder);
      return inner;
    }
    if (!AcceptWord(u"SELECT")) RaiseJet(kErrSelectMisspelled);
    auto s = std::make_unique<Select>();
    // DISTINCTROW, DISTINCT, ALL and TOP may come in any order and may repeat. TOP is a predicate
    // only when a number follows it, so in "SELECT Top FROM t" the word Top is read as a column.
    for (;;) {
      if (AcceptWord(u"DISTINCTROW")) {
        s->distinct = DistinctMode::DistinctRow;
      } else if (AcceptWord(u"DISTINCT")) {
        s->distinct = DistinctMode::Distinct;
      } else if (AcceptWord(u"ALL")) {
      } else if (Peek().IsWord(u"TOP") && Peek(1).kind == TokKind::Number) {
        Next();
        bool ok = false;
        s->top = Next().text.toLongLong(&ok);
        // A "1.5" fails toLongLong and is refused; a "-" is never part of a Number token.
        if (!ok || s->top < 0) RaiseJet(kErrSelectMisspelled);
        s->topPercent = AcceptWord(u"PERCENT");
      } else {
        break;
      }
    }
    // select list
    for (;;) {
      SelectItem item;
      item.expr = ClauseExpr(/*allowStar=*/true);
      if (AcceptWord(u"AS")) {
        const Token& a = Peek();
        // The alias may also be a string literal; its unquoted text is kept.
        if (a.kind != TokKind::Name && a.kind != TokKind::Bracket && a.kind != TokKind::String)
          RaiseJet(kErrSelectMisspelled);
        item.alias = Next().text;
      }
      s->items.push_back(std::move(item));
      if (!AcceptOp(u",")) break;
    }
    // INTO, FROM, WHERE, GROUP BY and HAVING are read only in this order; a clause out of order is
    // left over and rejected by the caller.
    if (AcceptWord(u"INTO")) s->into = ParseName(kErrSelectMisspelled);
    if (AcceptWord(u"FROM")) ParseFromList(&s->from);
    if (AcceptWord(u"WHERE")) s->where = ConditionExpr();
    if (Peek().IsWord(u"GROUP") && Peek(1).IsWord(u"BY")) {
      Next();
      Next();
      for (;;) {
        s->groupBy.push_back(ClauseExpr());
        if (!AcceptOp(u",")) break;
      }
    }
    if (AcceptWord(u"HAVING")) s->having = ConditionExpr();
    ParseUnionAndOrder(s.get(), allowOrder);
    return s;
  }

  void ParseUnionAndOrder(Select* s, bool allowOrder) {
    // The right-hand select is read with ORDER BY not allowed, so an ORDER BY after the last
    // select is read here by the first one and stored on it. Example: in "A UNION B ORDER BY x",
    // the order belongs to A's Select.
    if (Peek().IsWord(u"UNION")) {
      Next();
      s->unionAll = AcceptWord(u"ALL");
      s->unionNext = ParseSelect(false);
    }
    if (allowOrder && Peek().IsWord(u"ORDER") && Peek(1).IsWord(u"BY")) {
      Next();
      Next();
      for (;;) {
        OrderItem o;
        o.expr = ClauseExpr();
        if (AcceptWord(u"DESC")) o.desc = true;
        else AcceptWord(u"ASC");
        s->orderBy.push_back(std::move(o));
        if (!AcceptOp(u",")) break;
      }
    }
  }

  void ParseFromList(std::vector<FromPtr>* out) {
    for (;;) {
      out->push_back(ParseJoin());
      if (!AcceptOp(u",")) break;
    }
  }

  // Join words are consumed only when they form a complete join; "LEFT" without JOIN returns false
  // with nothing consumed.
  bool AtJoin(JoinType* type) {
    const Token& t = Peek();
    if (t.IsWord(u"INNER") && Peek(1).IsWord(u"JOIN")) {
      *type = JoinType::Inner;
      Next();
      Next();
      return true;
    }
    if (t.IsWord(u"JOIN")) {
      *type = JoinType::Inner;
      Next();
      return true;
    }
    if (t.IsWord(u"LEFT") || t.IsWord(u"RIGHT")) {
      int k = 1;
      if (Peek(1).IsWord(u"OUTER")) k = 2;
      if (!Peek(k).IsWord(u"JOIN")) return false;
      *type = t.IsWord(u"LEFT") ? JoinType::Left : JoinType::Right;
      for (int i = 0; i <= k; ++i) Next();
      return true;
    }
    return false;
  }

  FromPtr ParseJoin() {
    // Joins nest to the left: "a JOIN b ON p JOIN c ON q" gives Join(Join(a, b), c), and each join
    // needs its own ON.
    FromPtr left = ParseFromPrimary();
    JoinType type;
    while (AtJoin(&type)) {
      auto j = std::make_unique<FromItem>();
      j->kind = FromItem::Join;
      j->pos = left->pos;
      j->joinType = type;
      j->left = std::move(left);
      j->right = ParseFromPrimary();
      if (!AcceptWord(u"ON")) RaiseJet(kErrSyntaxInFrom);
      j->on = ConditionExpr();
      left = std::move(j);
    }
    return left;
  }

  FromPtr ParseFromPrimary() {
    auto item = std::make_unique<FromItem>();
    item->pos = Peek().pos;
    // A "(" opens either a derived table, which may take an alias, or a parenthesised join, which
    // is returned with no alias and no wrapper node.
    if (AcceptOp(u"(")) {
      if (Peek().IsWord(u"SELECT") || IsParenthesisedSelect()) {
        item->kind = FromItem::Subquery;
        item->sub = ParseSelect(true);
        if (!AcceptOp(u")")) RaiseJet(kErrSyntaxInFrom);
        ParseAlias(item.get());
        return item;
      }
      FromPtr inner = ParseJoin();
      if (!AcceptOp(u")")) RaiseJet(kErrSyntaxInFrom);
      return inner;
    }
    const Token& t = Peek();
    if (t.kind != TokKind::Bracket && !(t.kind == TokKind::Name && !IsStopWord(t))) RaiseJet(kErrSyntaxInFrom);
    item->kind = FromItem::Table;
    item->name = Next().text;
    ParseAlias(item.get());
    return item;
  }

  // Without AS, the next name becomes the alias unless it is a stop word or LEFT, RIGHT, GROUP or
  // ORDER. So "FROM t x WHERE" gives alias x, while "FROM t LEFT JOIN u" gives none.
  void ParseAlias(FromItem* item) {
    if (AcceptWord(u"AS")) {
      if (Peek().kind != TokKind::Name && Peek().kind != TokKind::Bracket) RaiseJet(kErrSyntaxInFrom);
      item->alias = Next().text;
      return;
    }
    const Token& t = Peek();
    if (t.kind == TokKind::Bracket ||
        (t.kind == TokKind::Name && !IsStopWord(t) && !t.IsWord(u"LEFT") && !t.IsWord(u"RIGHT") &&
         !t.IsWord(u"GROUP") && !t.IsWord(u"ORDER")))
      item->alias = Next().text;
  }

  // Reads TRANSFORM value [AS alias] SELECT ... PIVOT expression, with the headings' list taken
  // from the pivot expression.
  void ParseTransform(Statement* st) {
    Next();  // TRANSFORM
    st->kind = StmtKind::Transform;
    st->transformValue.expr = ClauseExpr();
    if (AcceptWord(u"AS")) st->transformValue.alias = ParseName(kErrSelectMisspelled);
    st->select = ParseSelect(true);
    if (!AcceptWord(u"PIVOT")) RaiseJet(kErrSelectMisspelled);
    st->pivot = ClauseExpr();
    // PIVOT x IN (a, b): the expression reads it as one In test; the list is the headings
    if (st->pivot->kind == ExprKind::In && !st->pivot->negated) {
      // Moves the tested value to pivot and the list items to pivotIn, leaving the In node empty.
      ExprPtr in = std::move(st->pivot);
      st->pivot = std::move(in->args[0]);
      for (size_t i = 1; i < in->args.size(); ++i) st->pivotIn.push_back(std::move(in->args[i]));
      in->args.clear();
    }
    if (AcceptWord(u"IN")) {
      if (!AcceptOp(u"(")) RaiseJet(kErrSelectMisspelled);
      for (;;) {
        st->pivotIn.push_back(ClauseExpr());
        if (!AcceptOp(u",")) break;
      }
      if (!AcceptOp(u")")) RaiseJet(kErrSelectMisspelled);
    }
  }

  void ParseUpdate(Statement* st) {
    Next();  // UPDATE
    st->kind = StmtKind::Update;
    // DISTINCTROW or DISTINCT is accepted and not kept.
    AcceptWord(u"DISTINCTROW") || AcceptWord(u"DISTINCT");
    // The tables joined, or listed with commas and joined by the WHERE.
    try {
      ParseFromList(&st->from);
    } catch (const std::exception&) {
      RaiseJet(kErrSyntaxInUpdate);
    }
    if (!AcceptWord(u"SET")) RaiseJet(kErrSyntaxInUpdate);
    for (;;) {
      // Setting exprStart_ here makes an error in the target quote from the target's start.
      exprStart_ = pos_;
      // The target is read without calls and must be a column: "t.x = 1" is accepted, while "5 =
      // 1" raises.
      ExprPtr target = Primary(false);
      if (target->kind != ExprKind::Column) RaiseJet(kErrSyntaxInUpdate);
      if (!AcceptOp(u"=")) RaiseJet(kErrSyntaxInUpdate);
      ExprPtr value = ClauseExpr();
      st->sets.emplace_back(std::move(target), std::move(value));
      if (!AcceptOp(u",")) break;
    }
    if (AcceptWord(u"WHERE")) st->where = ConditionExpr();
  }

  void ParseDelete(Statement* st) {
    Next();  // DELETE
    st->kind = StmtKind::Delete;
    AcceptWord(u"DISTINCTROW") || AcceptWord(u"DISTINCT");
    // Items before FROM, such as "t.*" or "*", are kept in deleteItems; FROM itself is required.
    if (!Peek().IsWord(u"FROM")) {
      for (;;) {
        st->deleteItems.push_back(ClauseExpr(/*allowStar=*/true));
        if (!AcceptOp(u",")) break;
      }
    }
    if (!AcceptWord(u"FROM")) RaiseJet(kErrSelectMisspelled);
    ParseFromList(&st->from);
    if (AcceptWord(u"WHERE")) st->where = ConditionExpr();
  }

  void ParseInsert(Statement* st) {
    Next();  // INSERT
    st->kind = StmtKind::Insert;
    if (!AcceptWord(u"INTO")) RaiseJet(kErrSyntaxInInsert);
    st->table = ParseName(kErrSyntaxInInsert);
    // A "(" that opens a select is left for the select branch, so "INSERT INTO t (SELECT ...)" has
    // no column list.
    if (Peek().IsOp(u"(") && !IsParenthesisedSelect()) {
      Next();
      for (;;) {
        QString col = ParseName(kErrSyntaxInInsert);
        // t.col in the column list names the target's column
        while (AcceptOp(u".") || AcceptOp(u"!")) col = ParseName(kErrSyntaxInInsert);
        st->columns.push_back(col);
        if (!AcceptOp(u",")) break;
      }
      if (!AcceptOp(u")")) RaiseJet(kErrSyntaxInInsert);
    }
    if (AcceptWord(u"VALUES")) {
      if (!AcceptOp(u"(")) RaiseJet(kErrSyntaxInInsert);
      for (;;) {
        st->values.push_back(ClauseExpr());
        if (!AcceptOp(u",")) break;
      }
      if (!AcceptOp(u")")) RaiseJet(kErrSyntaxInInsert);
    } else if (Peek().IsWord(u"SELECT") || IsParenthesisedSelect()) {
      st->select = ParseSelect(true);
    } else {
      RaiseJet(kErrSyntaxInInsert);
    }
  }

  void ParseDrop(Statement* st) {
    Next();  // DROP
    if (AcceptWord(u"TABLE")) {
      st->kind = StmtKind::DropTable;
      st->table = ParseName(kErrSyntaxInDrop);
    } else if (AcceptWord(u"INDEX")) {
      st->kind = StmtKind::DropIndex;
      // DROP INDEX keeps the index name as the first entry of columns and the table from ON in
      // table.
      st->columns.push_back(ParseName(kErrSyntaxInDrop));
      if (!AcceptWord(u"ON")) RaiseJet(kErrSyntaxInDrop);
      st->table = ParseName(kErrSyntaxInDrop);
    } else {
      RaiseJet(kErrSyntaxInDrop);
    }
  }

  // --- data definition ----------------------------------------------------------------------

  static constexpr int kErrSyntaxInCreateTable = 3290;
  static constexpr int kErrSyntaxInCreateIndex = 3291;
  static constexpr int kErrSyntaxInFieldDefinition = 3292;
  static constexpr int kErrSyntaxInAlterTable = 3293;

  // Each known number raises its own text; any other number gets the ALTER TABLE text.
  [[noreturn]] static void DdlError(int number) {
    switch (number) {
      case kErrSyntaxInConstraint: RaiseJetText(number, QStringLiteral("Syntax error in CONSTRAINT clause."));
      case kErrSyntaxInCreateTable: RaiseJetText(number, QStringLiteral("Syntax error in CREATE TABLE statement."));
      case kErrSyntaxInCreateIndex: RaiseJetText(number, QStringLiteral("Syntax error in CREATE INDEX statement."));
      case kErrSyntaxInFieldDefinition: RaiseJetText(number, QStringLiteral("Syntax error in field definition."));
      default: RaiseJetText(number, QStringLiteral("Syntax error in ALTER TABLE statement."));
    }
  }

  QString DdlName(int error) {
    const Token& t = Peek();
    if (t.kind == TokKind::Bracket || t.kind == TokKind::Name) return Next().text;
    DdlError(error);
  }

  // The dialect's type names; false for a name it does not know.
  static bool TypeOf(const QString& word, DdlColumn* c) {
    // Matched without regard to case through toUpper. The counter types become dbLong with
    // autoIncrement set. The size is not touched here.
    const QString n = word.toUpper();
    auto is = [&](std::initializer_list<const char*> names) {
      for (const char* x : names)
        if (n == QLatin1String(x)) return true;
      return false;
    };
    if (is({"TEXT", "CHAR", "VARCHAR", "CHARACTER", "ALPHANUMERIC", "STRING", "NCHAR", "NVARCHAR"})) c->type = dbText;
    else if (is({"MEMO", "LONGTEXT", "LONGCHAR", "NOTE", "NTEXT"})) c->type = dbMemo;
    else if (is({"BYTE", "TINYINT", "INTEGER1"})) c->type = dbByte;
    else if (is({"SHORT", "SMALLINT", "INTEGER2"})) c->type = dbInteger;
    else if (is({"LONG", "INT", "INTEGER", "INTEGER4"})) c->type = dbLong;
    else if (is({"SINGLE", "REAL", "FLOAT4", "IEEESINGLE"})) c->type = dbSingle;
    else if (is({"DOUBLE", "FLOAT", "FLOAT8", "IEEEDOUBLE", "NUMBER", "NUMERIC"})) c->type = dbDouble;
    else if (is({"CURRENCY", "MONEY"})) c->type = dbCurrency;
    else if (is({"DATETIME", "DATE", "TIME", "TIMESTAMP"})) c->type = dbDate;
    else if (is({"YESNO", "BIT", "LOGICAL", "LOGICAL1", "BOOLEAN"})) c->type = dbBoolean;
    else if (is({"COUNTER", "AUTOINCREMENT", "IDENTITY"})) c->type = dbLong, c->autoIncrement = true;
    else if (is({"BINARY", "VARBINARY"})) c->type = dbBinary;
    else if (is({"LONGBINARY", "GENERAL", "OLEOBJECT", "IMAGE"})) c->type = dbLongBinary;
    else if (is({"GUID", "UNIQUEIDENTIFIER"})) c->type = dbGUID;
    else return false;
    return true;
  }

  // (a [ASC|DESC], b ...)
  std::vector<std::pair<QString, bool>> DdlFieldList(int error, bool allowOrder) {
    // ASC and DESC are read only when allowOrder is set; otherwise "(a DESC)" fails because ")" is
    // expected after "a".
    if (!AcceptOp(u"(")) DdlError(error);
    std::vector<std::pair<QString, bool>> out;
    for (;;) {
      QString name = DdlName(error);
      bool desc = false;
      if (allowOrder && AcceptWord(u"DESC")) desc = true;
      else if (allowOrder) AcceptWord(u"ASC");
      out.emplace_back(name, desc);
      if (!AcceptOp(u",")) break;
    }
    if (!AcceptOp(u")")) DdlError(error);
    return out;
  }

  // [CONSTRAINT name] PRIMARY KEY | UNIQUE | REFERENCES t [(c)] after a column, or
  // [CONSTRAINT name] PRIMARY KEY (..) | UNIQUE (..) | FOREIGN KEY (..) REFERENCES t [(..)] alone
  bool Constraint(DdlStatement* d, const QString& column) {
    // Returns false with nothing consumed when no constraint starts here, which lets callers try a
    // column definition next. A CONSTRAINT name with no constraint kind after it raises instead. A
    // column constraint covers just that column; a table constraint reads its field list.
    DdlConstraint c;
    const bool named = AcceptWord(u"CONSTRAINT");
    if (named) c.name = DdlName(kErrSyntaxInConstraint);
    if (Peek().IsWord(u"PRIMARY") && Peek(1).IsWord(u"KEY")) {
      Next();
      Next();
      c.kind = DdlConstraint::PrimaryKey;
    } else if (AcceptWord(u"UNIQUE")) {
      c.kind = DdlConstraint::Unique;
    } else if (column.isEmpty() && Peek().IsWord(u"FOREIGN") && Peek(1).IsWord(u"KEY")) {
      Next();
      Next();
      c.kind = DdlConstraint::ForeignKey;
    } else if (!column.isEmpty() && Peek().IsWord(u"REFERENCES")) {
      c.kind = DdlConstraint::ForeignKey;
    } else {
      if (named) DdlError(kErrSyntaxInConstraint);
      return false;
    }
    if (column.isEmpty()) c.fields = DdlFieldList(kErrSyntaxInConstraint, c.kind != DdlConstraint::ForeignKey);
    else c.fields = {{column, false}};
    if (c.kind == DdlConstraint::ForeignKey) {
      if (!AcceptWord(u"REFERENCES")) DdlError(kErrSyntaxInConstraint);
      c.referencedTable = DdlName(kErrSyntaxInConstraint);
      if (Peek().IsOp(u"("))
        for (auto& [name, desc] : DdlFieldList(kErrSyntaxInConstraint, false)) c.referencedFields.push_back(name);
    }
    d->constraints.push_back(std::move(c));
    return true;
  }

  DdlColumn ColumnDefinition(DdlStatement* d) {
    DdlColumn c;
    c.name = DdlName(kErrSyntaxInFieldDefinition);
    const Token& type = Peek();
    // The type must be a bare word that TypeOf knows; [Text] or an unknown word raises the
    // field-definition error.
    if (type.kind != TokKind::Name || !TypeOf(type.text, &c)) DdlError(kErrSyntaxInFieldDefinition);
    Next();
    if (AcceptOp(u"(")) {
      if (Peek().kind != TokKind::Number) DdlError(kErrSyntaxInFieldDefinition);
      c.size = Next().text.toInt();
      if (AcceptOp(u",")) {  // precision and scale of a number: not kept
        if (Peek().kind != TokKind::Number) DdlError(kErrSyntaxInFieldDefinition);
        Next();
      }
      if (!AcceptOp(u")")) DdlError(kErrSyntaxInFieldDefinition);
      // The size rule applies only to Text, which must stay between 1 and 255: "TEXT(0)" and
      // "TEXT(300)" are refused.
      if (c.type == dbText && (c.size < 1 || c.size > 255)) DdlError(kErrSyntaxInFieldDefinition);
    }
    // NOT NULL, NULL, DEFAULT and constraints may come in any order and may repeat, until a token
    // matches none of them. Example: "Code TEXT(10) NOT NULL DEFAULT 'x' PRIMARY KEY".
    for (;;) {
      if (Peek().IsWord(u"NOT") && Peek(1).IsWord(u"NULL")) {
        Next();
        Next();
        c.notNull = true;
      } else if (AcceptWord(u"NULL")) {
      } else if (AcceptWord(u"DEFAULT")) {
        const Token& v = Peek();
        // The default is kept as literal text: a string is re-quoted with JetTextLiteral, a date
        // is wrapped in "#" again, a number or name is kept as written, and "-" with a number is
        // joined into, for example, "-5".
        if (v.kind == TokKind::String) c.defaultValue = JetTextLiteral(QString(v.text));
        else if (v.kind == TokKind::Date) c.defaultValue = u'#' + v.text + u'#';
        else if (v.kind == TokKind::Number || v.kind == TokKind::Name) c.defaultValue = v.text;
        else if (v.IsOp(u"-") && Peek(1).kind == TokKind::Number) c.defaultValue = u'-' + (Next(), Peek().text);
        else DdlError(kErrSyntaxInFieldDefinition);
        Next();
        // A name followed by "()", such as Now(), keeps its parentheses in the default.
        if (v.kind == TokKind::Name && AcceptOp(u"(")) {
          if (!AcceptOp(u")")) DdlError(kErrSyntaxInFieldDefinition);
          c.defaultValue += QStringLiteral("()");
        }
      } else if (!Constraint(d, c.name)) {
        break;
      }
    }
    return c;
  }

  void ParseCreate(Statement* st) {
    Next();  // CREATE
    auto d = std::make_shared<DdlStatement>();
    st->kind = StmtKind::Ddl;
    st->ddl = d;
    // Anything other than TABLE after CREATE is read as [UNIQUE] INDEX.
    if (AcceptWord(u"TABLE")) {
      d->action = DdlStatement::CreateTable;
      d->table = DdlName(kErrSyntaxInCreateTable);
      if (!AcceptOp(u"(")) DdlError(kErrSyntaxInCreateTable);
      for (;;) {
        // Constraint is tried first because it consumes nothing when no constraint word is
        // present; otherwise the element is read as a column.
        if (!Constraint(d.get(), QString())) d->columns.push_back(ColumnDefinition(d.get()));
        if (!AcceptOp(u",")) break;
      }
      if (!AcceptOp(u")")) DdlError(kErrSyntaxInCreateTable);
      return;
    }
    d->action = DdlStatement::CreateIndex;
    d->unique = AcceptWord(u"UNIQUE");
    if (!AcceptWord(u"INDEX")) DdlError(kErrSyntaxInCreateTable);
    d->name = DdlName(kErrSyntaxInCreateIndex);
    if (!AcceptWord(u"ON")) DdlError(kErrSyntaxInCreateIndex);
    d->table = DdlName(kErrSyntaxInCreateIndex);
    d->indexFields = DdlFieldList(kErrSyntaxInCreateIndex, true);
    if (AcceptWord(u"WITH")) {
      // One or more of PRIMARY, DISALLOW NULL and IGNORE NULL, with no separator between them;
      // reading continues while the next word starts an option, so "WITH PRIMARY IGNORE NULL" sets
      // both.
      for (;;) {
        if (AcceptWord(u"PRIMARY")) d->primary = true;
        else if (Peek().IsWord(u"DISALLOW") && Peek(1).IsWord(u"NULL")) Next(), Next(), d->disallowNull = true;
        else if (Peek().IsWord(u"IGNORE") && Peek(1).IsWord(u"NULL")) Next(), Next(), d->ignoreNull = true;
        else DdlError(kErrSyntaxInCreateIndex);
        if (!Peek().IsWord(u"PRIMARY") && !Peek().IsWord(u"DISALLOW") && !Peek().IsWord(u"IGNORE")) break;
      }
    }
  }

  void ParseAlter(Statement* st) {
    Next();  // ALTER
    if (!AcceptWord(u"TABLE")) DdlError(kErrSyntaxInAlterTable);
    auto d = std::make_shared<DdlStatement>();
    st->kind = StmtKind::Ddl;
    st->ddl = d;
    d->table = DdlName(kErrSyntaxInAlterTable);
    // ADD takes a constraint when a constraint word follows; otherwise it takes a column
    // definition, with COLUMN optional.
    if (AcceptWord(u"ADD")) {
      if (Peek().IsWord(u"CONSTRAINT") || Peek().IsWord(u"PRIMARY") || Peek().IsWord(u"UNIQUE") || Peek().IsWord(u"FOREIGN")) {
        d->action = DdlStatement::AddConstraint;
        if (!Constraint(d.get(), QString())) DdlError(kErrSyntaxInConstraint);
        return;
      }
      AcceptWord(u"COLUMN");
      d->action = DdlStatement::AddColumn;
      d->columns.push_back(ColumnDefinition(d.get()));
      return;
    }
    if (AcceptWord(u"ALTER")) {
      AcceptWord(u"COLUMN");
      d->action = DdlStatement::AlterColumn;
      d->columns.push_back(ColumnDefinition(d.get()));
      return;
    }
    // DROP CONSTRAINT keeps the constraint name; otherwise, with COLUMN optional, it keeps the
    // column name, in both cases in name.
    if (AcceptWord(u"DROP")) {
      if (AcceptWord(u"CONSTRAINT")) {
        d->action = DdlStatement::DropConstraint;
        d->name = DdlName(kErrSyntaxInAlterTable);
        return;
      }
      AcceptWord(u"COLUMN");
      d->action = DdlStatement::DropColumn;
      d->name = DdlName(kErrSyntaxInAlterTable);
      return;
    }
    DdlError(kErrSyntaxInAlterTable);
  }

  // --- expressions --------------------------------------------------------------------------

  ExprPtr ClauseExpr(bool allowStar = false) {
    // Saves and restores the quoting state, so after a nested expression (a subquery's clause, an
    // IN item or a call argument) ends, errors quote from the outer expression's start again.
    const size_t savedStart = exprStart_;
    const bool savedIn = inClauseExpr_;
    exprStart_ = pos_;
    inClauseExpr_ = true;
    ExprPtr e;
    if (allowStar && Peek().IsOp(u"*")) {
      e = MakeAt(ExprKind::Star, Next());
    } else {
      e = Imp();
      // an operand right after a complete expression: a name with a blank, or an operator left out
      const Token& t = Peek();
      const bool operand = t.kind == TokKind::Bracket || t.kind == TokKind::Number || t.kind == TokKind::String ||
                           t.kind == TokKind::Date ||
                           (t.kind == TokKind::Name && !IsStopWord(t) && !t.IsWord(u"LEFT") && !t.IsWord(u"RIGHT") &&
                            !t.IsWord(u"ORDER") && !t.IsWord(u"GROUP") && !t.IsWord(u"WITH") && !t.IsWord(u"NOT") &&
                            !t.IsWord(u"TOP") && !t.IsWord(u"FULL") && !t.IsWord(u"SELECT"));
      // An operand right after a complete expression is an error at that operand. Example: "SELECT
      // First Name FROM t" fails at "Name" and quotes "First Name".
      if (operand) FailAt(pos_);
    }
    exprStart_ = savedStart;
    inClauseExpr_ = savedIn;
    return e;
  }

  // A WHERE, HAVING or ON condition: a comma after it belongs to the expression (a number
  // written with a decimal comma), as the engine reported it.
  ExprPtr ConditionExpr() {
    const size_t start = pos_;
    ExprPtr e = ClauseExpr();
    // The start is reset to the condition's first token, so the comma error raised at the comma
    // quotes the whole condition.
    if (Peek().IsOp(u",")) {
      exprStart_ = start;
      inClauseExpr_ = true;
      FailExpr();
    }
    return e;
  }

  ExprPtr MakeAt(ExprKind kind, const Token& t) {
    auto e = std::make_unique<Expr>();
    e->kind = kind;
    e->pos = t.pos;
    e->end = t.end;
    return e;
  }

  // The new node spans from the left operand's start to the right operand's end.
  ExprPtr MakeBinary(const QString& op, ExprPtr a, ExprPtr b) {
    auto e = std::make_unique<Expr>();
    e->kind = ExprKind::Binary;
    e->text = op;
    e->pos = a->pos;
    e->end = b->end;
    e->args.push_back(std::move(a));
    e->args.push_back(std::move(b));
    return e;
  }

  // Left-associative: "a OR b OR c" gives OR(OR(a, b), c).
  ExprPtr WordLevel(ExprPtr (Parser::*next)(), QStringView word) {
    ExprPtr left = (this->*next)();
    while (Peek().IsWord(word)) {
      Next();
      ExprPtr right = (this->*next)();
      left = MakeBinary(word.toString(), std::move(left), std::move(right));
    }
    return left;
  }

  // Counts one level of nesting for as long as it lives.
  struct Nesting {
    // Entered at each Imp, each SELECT, each Not and each sign, so parentheses, arguments and
    // subqueries all count. The destructor gives the level back when the scope ends, including
    // when an error unwinds it.
    explicit Nesting(Parser& p) : parser(p) {
      if (++parser.depth_ > kMaxNesting) {
        RaiseJetText(kErrQueryTooComplex, QStringLiteral("Query is too complex."));
      }
    }
    ~Nesting() { --parser.depth_; }
    Parser& parser;
  };

  ExprPtr Imp() {
    Nesting level(*this);
    return WordLevel(&Parser::Eqv, u"IMP");
  }
  ExprPtr Eqv() { return WordLevel(&Parser::Xor, u"EQV"); }
  ExprPtr Xor() { return WordLevel(&Parser::Or, u"XOR"); }
  ExprPtr Or() { return WordLevel(&Parser::And, u"OR"); }
  ExprPtr And() { return WordLevel(&Parser::Not, u"AND"); }

  // NOT nests to the right and binds looser than comparisons: "NOT a = b" gives NOT(a = b), and
  // "NOT NOT x" gives two Unary nodes.
  ExprPtr Not() {
    if (Peek().IsWord(u"NOT")) {
      Nesting level(*this);
      const Token& t = Next();
      auto e = MakeAt(ExprKind::Unary, t);
      e->text = QStringLiteral("NOT");
      e->args.push_back(Not());
      e->end = e->args[0]->end;
      return e;
    }
    return Compare();
  }

  ExprPtr Compare() {
    // Comparisons chain to the left, so "a < b = c" gives (a < b) = c; operands are read at the
    // Concat level, so & and arithmetic bind tighter.
    ExprPtr left = Concat();
    for (;;) {
      const Token& t = Peek();
      if (t.kind == TokKind::Op &&
          (t.text == u"=" || t.text == u"<>" || t.text == u"<" || t.text == u">" || t.text == u"<=" ||
           t.text == u">=")) {
        const QString op = Next().text;
        // ANY, SOME or ALL is a quantifier only when a parenthesised SELECT follows; otherwise the
        // word is read as an ordinary operand.
        if ((Peek().IsWord(u"ANY") || Peek().IsWord(u"SOME") || Peek().IsWord(u"ALL")) && IsParenthesisedSelectAfterQuantifier()) {
          // x > ALL (SELECT ...), x = ANY (SELECT ...)
          auto e = std::make_unique<Expr>();
          e->kind = ExprKind::Quantified;
          e->text = op;
          // isInteger marks ALL here; it stays false for ANY and SOME.
          e->isInteger = Next().IsWord(u"ALL");
          e->pos = left->pos;
          e->args.push_back(std::move(left));
          Next();  // (
          e->sub = ParseSelect(true);
          if (!AcceptOp(u")")) FailExpr();
          e->end = toks_[pos_ - 1].end;
          left = std::move(e);
          continue;
        }
        left = MakeBinary(op, std::move(left), Concat());
        continue;
      }
      if (t.IsWord(u"IS")) {
        Next();
        auto e = std::make_unique<Expr>();
        e->kind = ExprKind::IsNull;
        e->negated = AcceptWord(u"NOT");
        if (!Peek().IsWord(u"NULL")) FailExpr();
        e->end = Next().end;
        e->pos = left->pos;
        e->args.push_back(std::move(left));
        left = std::move(e);
        continue;
      }
      // NOT is consumed here only right before LIKE, IN or BETWEEN, so the negation belongs to
      // that test.
      bool negated = false;
      if (t.IsWord(u"NOT") && (Peek(1).IsWord(u"LIKE") || Peek(1).IsWord(u"IN") || Peek(1).IsWord(u"BETWEEN"))) {
        Next();
        negated = true;
      }
      const Token& w = Peek();
      if (w.IsWord(u"LIKE")) {
        Next();
        auto e = std::make_unique<Expr>();
        e->kind = ExprKind::Like;
        e->negated = negated;
        e->pos = left->pos;
        e->args.push_back(std::move(left));
        e->args.push_back(Concat());
        e->end = e->args[1]->end;
        left = std::move(e);
        continue;
      }
      if (w.IsWord(u"BETWEEN")) {
        Next();
        auto e = std::make_unique<Expr>();
        e->kind = ExprKind::Between;
        e->negated = negated;
        e->pos = left->pos;
        e->args.push_back(std::move(left));
        e->args.push_back(Concat());
        // The bounds are read at the Concat level, and this AND is consumed before And() sees it:
        // "x BETWEEN 1 AND 5 AND y" gives And(Between(x, 1, 5), y).
        if (!AcceptWord(u"AND")) FailExpr();
        e->args.push_back(Concat());
        e->end = e->args[2]->end;
        left = std::move(e);
        continue;
      }
      if (w.IsWord(u"IN")) {
        Next();
        if (!Peek().IsOp(u"(")) FailExpr();
        auto e = std::make_unique<Expr>();
        e->negated = negated;
        e->pos = left->pos;
        e->args.push_back(std::move(left));
        if (IsParenthesisedSelectAfterParen()) {
          Next();
          e->kind = ExprKind::InSelect;
          e->sub = ParseSelect(true);
          if (!AcceptOp(u")")) FailExpr();
        } else {
          Next();
          e->kind = ExprKind::In;
          for (;;) {
            // Each list item is a full expression; a trailing comma or missing ")" raises.
            e->args.push_back(Imp());
            if (!AcceptOp(u",")) break;
          }
          if (!Peek().IsOp(u")")) FailExpr();
          Next();
        }
        e->end = toks_[pos_ - 1].end;
        left = std::move(e);
        continue;
      }
      if (negated) FailExpr();
      return left;
    }
  }

  bool IsParenthesisedSelectAfterQuantifier() const {
    // Allows one extra parenthesis: "ALL ((SELECT" also counts.
    return Peek(1).IsOp(u"(") && (Peek(2).IsWord(u"SELECT") || (Peek(2).IsOp(u"(") && Peek(3).IsWord(u"SELECT")));
  }

  bool IsParenthesisedSelectAfterParen() const {
    return Peek().IsOp(u"(") && (Peek(1).IsWord(u"SELECT") || (Peek(1).IsOp(u"(") && Peek(2).IsWord(u"SELECT")));
  }

  // & binds looser than + and -: "a & b + c" gives a & (b + c).
  ExprPtr Concat() {
    ExprPtr left = Additive();
    while (Peek().IsOp(u"&")) {
      Next();
      left = MakeBinary(QStringLiteral("&"), std::move(left), Additive());
    }
    return left;
  }

  ExprPtr Additive() {
    ExprPtr left = Modulo();
    while (Peek().IsOp(u"+") || Peek().IsOp(u"-")) {
      const QString op = Next().text;
      left = MakeBinary(op, std::move(left), Modulo());
    }
    return left;
  }

  ExprPtr Modulo() {
    ExprPtr left = IntDiv();
    while (Peek().IsWord(u"MOD")) {
      Next();
      left = MakeBinary(QStringLiteral("MOD"), std::move(left), IntDiv());
    }
    return left;
  }

  ExprPtr IntDiv() {
    ExprPtr left = Multiplicative();
    while (Peek().IsOp(u"\\")) {
      Next();
      left = MakeBinary(QStringLiteral("\\"), std::move(left), Multiplicative());
    }
    return left;
  }

  ExprPtr Multiplicative() {
    ExprPtr left = Unary();
    while (Peek().IsOp(u"*") || Peek().IsOp(u"/")) {
      const QString op = Next().text;
      left = MakeBinary(op, std::move(left), Unary());
    }
    return left;
  }

  // A sign binds tighter than * and / but looser than ^: "-2^2" gives -(2^2), and "- -x" nests two
  // Unary nodes.
  ExprPtr Unary() {
    if (Peek().IsOp(u"-") || Peek().IsOp(u"+")) {
      Nesting level(*this);
      const Token& t = Next();
      auto e = MakeAt(ExprKind::Unary, t);
      e->text = t.text;
      e->args.push_back(Unary());
      e->end = e->args[0]->end;
      return e;
    }
    return Power();
  }

  ExprPtr Power() {
    // ^ groups to the left: "2^3^2" gives (2^3)^2. One sign may follow ^ and applies only to the
    // next operand, so "2^-1" gives 2^(-1), while "2^--1" fails at the second "-".
    ExprPtr left = Primary(true);
    while (Peek().IsOp(u"^")) {
      Next();
      ExprPtr right;
      if (Peek().IsOp(u"-") || Peek().IsOp(u"+")) {
        const Token& t = Next();
        right = MakeAt(ExprKind::Unary, t);
        right->text = t.text;
        right->args.push_back(Primary(true));
        right->end = right->args[0]->end;
      } else {
        right = Primary(true);
      }
      left = MakeBinary(QStringLiteral("^"), std::move(left), std::move(right));
    }
    return left;
  }

  ExprPtr Primary(bool allowCalls) {
    const Token& t = Peek();
    switch (t.kind) {
      case TokKind::Number: {
        Next();
        auto e = MakeAt(ExprKind::Number, t);
        e->text = t.text;
        bool ok = false;
        // isInteger is true only for text with no dot and no exponent: "12" is an integer, while
        // "12.0" and "1e3" are not.
        e->number = t.text.toDouble(&ok);
        if (!ok) FailExpr();
        e->isInteger = !t.text.contains(u'.') && !t.text.contains(u'e', Qt::CaseInsensitive);
        return e;
      }
      case TokKind::String: {
        Next();
        auto e = MakeAt(ExprKind::String, t);
        e->text = t.text;
        return e;
      }
      case TokKind::Date: {
        Next();
        auto e = MakeAt(ExprKind::Date, t);
        // A date that cannot be read raises the date message. With criteria it quotes the term
        // around the date token just consumed; otherwise it quotes the clause.
        if (!ParseDateLiteral(t.text, &e->number))
          RaiseJetText(kErrSyntaxInExpression, QStringLiteral("Syntax error in date in query expression '%1'.")
                                                   .arg(criteria_ ? CriteriaQuote(pos_ - 1) : ExprText()));
        e->text = t.text;
        return e;
      }
      case TokKind::Op: {
        if (t.IsOp(u"(")) {
          if (IsParenthesisedSelectAfterParen()) {
            const Token& open = Next();
            auto e = MakeAt(ExprKind::Subquery, open);
            e->sub = ParseSelect(true);
            if (!AcceptOp(u")")) FailExpr();
            e->end = toks_[pos_ - 1].end;
            return e;
          }
          Next();
          // A parenthesised expression returns the inner node without a wrapper, so its pos and
          // end leave out the parentheses.
          ExprPtr inner = Imp();
          if (!Peek().IsOp(u")")) FailExpr();
          Next();
          return inner;
        }
        FailExpr();
      }
      case TokKind::Bracket:
        return NameChain();
      case TokKind::Name: {
        if (t.IsWord(u"NULL")) {
          Next();
          return MakeAt(ExprKind::Null, t);
        }
        if (t.IsWord(u"TRUE") || t.IsWord(u"FALSE")) {
          Next();
          auto e = MakeAt(ExprKind::Bool, t);
          // TRUE is -1 and FALSE is 0, in the storage convention for Yes/No.
          e->number = t.IsWord(u"TRUE") ? -1 : 0;
          return e;
        }
        if (t.IsWord(u"EXISTS") && Peek(1).IsOp(u"(")) {
          const Token& w = Next();
          auto e = MakeAt(ExprKind::Exists, w);
          Next();  // (
          e->sub = ParseSelect(true);
          if (!AcceptOp(u")")) FailExpr();
          e->end = toks_[pos_ - 1].end;
          return e;
        }
        // A name directly followed by "(" is a call unless it is a stop word, with ASC let
        // through. With allowCalls false (an UPDATE target), "x(1)" reads x as a column and leaves
        // the "(" over.
        if (allowCalls && Peek(1).IsOp(u"(") && (!IsStopWord(t) || t.IsWord(u"ASC"))) return Call();
        // These words cannot begin an operand. Other reserved words, such as Date, fall through
        // and are read as names.
        if (IsStopWord(t) || t.IsWord(u"NOT") ||
            ((t.IsWord(u"ORDER") || t.IsWord(u"GROUP")) && Peek(1).IsWord(u"BY")) || t.IsWord(u"LEFT") ||
            t.IsWord(u"RIGHT"))
          FailExpr();
        return NameChain();
      }
      case TokKind::End:
      case TokKind::Invalid:
        FailExpr();
    }
    FailExpr();
  }

  ExprPtr Call() {
    const Token& name = Next();
    auto e = MakeAt(ExprKind::Call, name);
    e->text = name.text;
    Next();  // (
    // An empty list, as in "Now()", gives no arguments; "*" becomes a Star argument, as in
    // "Count(*)".
    if (!Peek().IsOp(u")")) {
      for (;;) {
        if (Peek().IsOp(u"*")) {
          e->args.push_back(MakeAt(ExprKind::Star, Next()));
        } else {
          // DISTINCT inside an aggregate is not the dialect's; let it fail as the engine did
          e->args.push_back(Imp());
        }
        if (!AcceptOp(u",")) break;
      }
    }
    if (!Peek().IsOp(u")")) FailExpr();
    e->end = Next().end;
    return e;
  }

  // name, [name], a.b, [a]![b], a.*
  ExprPtr NameChain() {
    // Each further part moves the current text into qualifier, joined with "." whichever separator
    // was written: "[a]![b].c" gives qualifier "a.b" and text "c", and bracketed describes the
    // last part only. A trailing ".*" turns the node into a Star with the whole chain as
    // qualifier, so "t.*" gives qualifier "t".
    const Token& first = Next();
    auto e = MakeAt(ExprKind::Column, first);
    e->text = first.text;
    e->bracketed = first.kind == TokKind::Bracket;
    while (Peek().IsOp(u".") || Peek().IsOp(u"!")) {
      const Token& after = Peek(1);
      if (after.IsOp(u"*")) {
        Next();
        const Token& star = Next();
        e->qualifier = e->qualifier.isEmpty() ? e->text : e->qualifier + u'.' + e->text;
        e->kind = ExprKind::Star;
        e->text.clear();
        e->end = star.end;
        return e;
      }
      if (after.kind != TokKind::Name && after.kind != TokKind::Bracket) FailExpr();
      Next();
      const Token& part = Next();
      e->qualifier = e->qualifier.isEmpty() ? e->text : e->qualifier + u'.' + e->text;
      e->text = part.text;
      e->bracketed = part.kind == TokKind::Bracket;
      e->end = part.end;
    }
    return e;
  }

  // A reference: the text must outlive the Parser, as it does in ParseStatement and
  // ParseExpression, where the Parser is used within the call.
  const QString& text_;
  std::vector<Token> toks_;
  // Index of the current token in toks_; it never goes past the last (End) token.
  size_t pos_ = 0;
  // Index of the token where the current clause expression began; ExprText quotes from here.
  size_t exprStart_ = 0;
  // When true, a syntax error at a comma raises the "(comma)" message.
  bool inClauseExpr_ = false;
  // Current nesting, maintained by Nesting.
  int depth_ = 0;
  bool criteria_ = false;
};

// Two-digit years 0 to 29 fall in the 2000s, and 30 to 99 in the 1900s: 29 gives 2029, and 30
// gives 1930.
int TwoDigitYear(int y) { return y < 30 ? 2000 + y : 1900 + y; }

// Reads h:m or h:m:s, with AM or PM optional, as a fraction of a day. The hour is checked against
// 0 to 23 before AM or PM applies, so "13:00 PM" stays 13. Example: "3:15 PM" gives 15:15, that is
// 54900/86400 ≈ 0.6354; "12:30 AM" gives 0:30, that is 1800/86400 ≈ 0.0208.
bool ParseTime(QString s, double* fraction) {
  s = s.trimmed();
  bool pm = false, am = false;
  if (s.endsWith(QStringLiteral("PM"), Qt::CaseInsensitive)) pm = true;
  if (s.endsWith(QStringLiteral("AM"), Qt::CaseInsensitive)) am = true;
  if (pm || am) s = s.chopped(2).trimmed();
  const QStringList parts = s.split(u':');
  if (parts.size() < 2 || parts.size() > 3) return false;
  bool ok1 = false, ok2 = false, ok3 = true;
  int h = parts[0].toInt(&ok1);
  const int m = parts[1].toInt(&ok2);
  const int sec = parts.size() == 3 ? parts[2].toInt(&ok3) : 0;
  if (!ok1 || !ok2 || !ok3 || h < 0 || h > 23 || m < 0 || m > 59 || sec < 0 || sec > 59) return false;
  if (pm && h < 12) h += 12;
  if (am && h == 12) h = 0;
  *fraction = (h * 3600 + m * 60 + sec) / 86400.0;
  return true;
}

}  // namespace

// Reads a #...# literal as days since 1899-12-30, with the time as the fraction. A four-digit
// first part means year-month-day; otherwise the order is month/day/year, except that a first part
// over 12 with a second part of 12 or less is taken as day/month. Example: "25/12/2020" is read as
// 12/25/2020. The parts may be separated by "/", "-" or ".".
bool ParseDateLiteral(const QString& raw, double* days) {
  QString text = raw.trimmed();
  double fraction = 0;
  QString datePart = text;
  const int space = static_cast<int>(text.indexOf(u' '));
  if (text.contains(u':')) {
    // A time with no date is its fraction alone, on day zero.
    if (space < 0) {  // time only
      if (!ParseTime(text, &fraction)) return false;
      *days = fraction;
      return true;
    }
    datePart = text.left(space);
    if (!ParseTime(text.mid(space + 1), &fraction)) return false;
  }
  static const QRegularExpression kSeparators(QStringLiteral("[/\\-.]"));
  const QStringList parts = datePart.split(kSeparators);
  if (parts.size() != 3) return false;
  bool ok[3];
  int v[3];
  for (int i = 0; i < 3; ++i) v[i] = parts[i].toInt(&ok[i]);
  if (!ok[0] || !ok[1] || !ok[2]) return false;
  int y, m, d;
  if (parts[0].size() == 4) {
    y = v[0], m = v[1], d = v[2];
  } else {
    m = v[0], d = v[1], y = v[2];
    if (m > 12 && d <= 12) std::swap(m, d);
    // A year written with one or two digits goes through TwoDigitYear: "1/2/05" gives 2005.
    if (parts[2].size() <= 2) y = TwoDigitYear(y);
  }
  const QDate date(y, m, d);
  if (!date.isValid()) return false;
  // Days counted from 1899-12-30: 2000-01-01 gives 36526.
  const qint64 serial = date.toJulianDay() - QDate(1899, 12, 30).toJulianDay();
  *days = serial >= 0 ? serial + fraction : serial - fraction;
  return true;
}

// A full statement, where an unreadable character raises at once.
Statement ParseStatement(const QString& text) { return Parser(text, false).Statement_(); }

// A criteria expression, read with the lexer keeping an invalid rest as one token, so that errors
// quote the failing term.
ExprPtr ParseExpression(const QString& text) { return Parser(text, true).Criteria(); }

}  // namespace dao::jet
