#include "platform/jet/JetSql.h"

#include "platform/jet/Values.h"
#include "platform/jet/internal/JetEmitter.h"
#include "platform/jet/internal/JetLexer.h"
#include "platform/vb/Regional.h"
#include "platform/vb/VbError.h"

#include <sqlite3.h>

#include <algorithm>

namespace dao::jet {

Translation Translate(const QString& jetSql, const CatalogView& catalog) {
  return EmitStatement(jetSql, catalog, TranslateOptions{});
}

Translation Translate(const QString& jetSql, const CatalogView& catalog, const TranslateOptions& options) {
  return EmitStatement(jetSql, catalog, options);
}

namespace {

bool IsWordChar(QChar c) { return c.isLetterOrNumber() || c == u'_' || c == u'$'; }

// The constants of translated SQL: quoted texts and numbers, each handed to `found` with its
// span; everything else (names "...", words, parameters ?1 :x, blob and hex constants) to `keep`.
template <typename Keep, typename Found>
void ScanLiterals(const QString& in, Keep keep, Found found) {
  const qsizetype n = in.size();
  auto out = [&](QStringView part) { keep(part); };
  for (qsizetype i = 0; i < n;) {
    const QChar c = in[i];
    if (c == u'"' || c == u'`' || c == u'[') {  // a name, copied whole
      const QChar close = c == u'[' ? QChar(u']') : c;
      qsizetype j = i + 1;
      while (j < n) {
        if (in[j] == close) {
          if (close != u']' && j + 1 < n && in[j + 1] == close) {  // a doubled quote stands for itself
            j += 2;
            continue;
          }
          break;
        }
        ++j;
      }
      out(QStringView(in).mid(i, std::min(j + 1, n) - i));
      i = j + 1;
      continue;
    }
    if (c == u'\'') {
      QString value;
      qsizetype j = i + 1;
      for (; j < n; ++j) {
        if (in[j] == u'\'') {
          if (j + 1 < n && in[j + 1] == u'\'') {
            value += u'\'';
            ++j;
            continue;
          }
          break;
        }
        value += in[j];
      }
      CriteriaLiteral lit;
      lit.kind = CriteriaLiteral::Text;
      lit.text = value.toUtf8();
      found(i, j + 1, std::move(lit));
      i = j + 1;
      continue;
    }
    if (c.isLetter() || c == u'_') {
      qsizetype j = i + 1;
      while (j < n && IsWordChar(in[j])) ++j;
      // X'00' is a blob: kept with its quotes
      if (j - i == 1 && (c == u'x' || c == u'X') && j < n && in[j] == u'\'') {
        const qsizetype close = in.indexOf(u'\'', j + 1);
        j = close < 0 ? n : close + 1;
      }
      out(QStringView(in).mid(i, j - i));
      i = j;
      continue;
    }
    if (c == u'?' || c == u':' || c == u'@' || c == u'$') {  // a parameter
      qsizetype j = i + 1;
      while (j < n && IsWordChar(in[j])) ++j;
      out(QStringView(in).mid(i, j - i));
      i = j;
      continue;
    }
    if (c.isDigit() || (c == u'.' && i + 1 < n && in[i + 1].isDigit())) {
      if (c == u'0' && i + 1 < n && (in[i + 1] == u'x' || in[i + 1] == u'X')) {  // hex: kept
        qsizetype j = i + 2;
        while (j < n && IsWordChar(in[j])) ++j;
        out(QStringView(in).mid(i, j - i));
        i = j;
        continue;
      }
      qsizetype j = i;
      bool real = false;
      while (j < n && in[j].isDigit()) ++j;
      if (j < n && in[j] == u'.') {
        real = true;
        ++j;
        while (j < n && in[j].isDigit()) ++j;
      }
      if (j < n && (in[j] == u'e' || in[j] == u'E')) {
        qsizetype k = j + 1;
        if (k < n && (in[k] == u'+' || in[k] == u'-')) ++k;
        if (k < n && in[k].isDigit()) {
          real = true;
          while (k < n && in[k].isDigit()) ++k;
          j = k;
        }
      }
      const QString digits = in.mid(i, j - i);
      CriteriaLiteral lit;
      bool ok = false;
      if (!real) lit.integer = digits.toLongLong(&ok);
      if (!ok) {
        lit.kind = CriteriaLiteral::Real;
        lit.real = digits.toDouble();
      }
      found(i, j, std::move(lit));
      i = j;
      continue;
    }
    out(QStringView(in).mid(i, 1));
    ++i;
  }
}

// Takes the constants out of translated SQL: quoted texts and numbers become :l1, :l2 ...
void LiftLiterals(CriteriaTranslation* ct) {
  QString out;
  out.reserve(ct->sqlExpr.size());
  ScanLiterals(
      ct->sqlExpr, [&](QStringView part) { out += part; },
      [&](qsizetype, qsizetype, CriteriaLiteral lit) {
        ct->literals.push_back(std::move(lit));
        out += QStringLiteral(":l") + QString::number(ct->literals.size());
      });
  ct->sqlExpr = out;
}

}  // namespace

CriteriaTranslation TranslateCriteria(const QString& criteria, const std::vector<OutputColumn>& columns,
                                      bool bindLiterals) {
  CriteriaTranslation ct = EmitCriteria(criteria, columns);
  // a subquery's ORDER BY 1 names a column: its constants stay where they are
  if (bindLiterals && !ct.sqlExpr.contains(QLatin1String("SELECT"), Qt::CaseInsensitive)) LiftLiterals(&ct);
  return ct;
}

namespace {

void BindLiteral(sqlite3_stmt* statement, int at, const CriteriaLiteral& lit) {
  switch (lit.kind) {
    case CriteriaLiteral::Integer: sqlite3_bind_int64(statement, at, lit.integer); break;
    case CriteriaLiteral::Real: sqlite3_bind_double(statement, at, lit.real); break;
    case CriteriaLiteral::Text:
      sqlite3_bind_text(statement, at, lit.text.constData(), static_cast<int>(lit.text.size()), SQLITE_TRANSIENT);
      break;
  }
}

}  // namespace

void BindCriteriaLiterals(sqlite3_stmt* statement, const CriteriaTranslation& criteria) {
  for (size_t k = 0; k < criteria.literals.size(); ++k) {
    const QByteArray name = ":l" + QByteArray::number(static_cast<qulonglong>(k + 1));
    const int at = sqlite3_bind_parameter_index(statement, name.constData());
    if (at == 0) continue;
    BindLiteral(statement, at, criteria.literals[k]);
  }
}

void BindStatementLiterals(sqlite3_stmt* statement, const std::vector<CriteriaLiteral>& literals) {
  for (size_t k = 0; k < literals.size(); ++k) {
    const int at = kLiftedLiteralBase + static_cast<int>(k) + 1;
    BindLiteral(statement, at, literals[k]);
  }
}

namespace {

bool SameLiteral(const CriteriaLiteral& a, const CriteriaLiteral& b) {
  if (a.kind != b.kind) return false;
  switch (a.kind) {
    case CriteriaLiteral::Integer: return a.integer == b.integer;
    case CriteriaLiteral::Real: return a.real == b.real;
    case CriteriaLiteral::Text: return a.text == b.text;
  }
  return false;
}

// A constant of the statement text that may be bound instead of written: a whole number from 1
// to 2147483647 or a text of printable ASCII characters (no blanks at its ends), compared (=, <>, <, >, <=, >=) with a
// column in a WHERE, ON or HAVING clause, outside any function's arguments. Its class (small
// number, large number, text) is part of the shape, so that a shape's constants are always read
// alike.
struct LiftedConstant {
  int pos = 0, end = 0;
  QChar kind;  // 'I' Integer-sized, 'L' Long-sized, 'S' text
  CriteriaLiteral value;
};

bool IsComparison(const Token& t) {
  if (t.kind != TokKind::Op) return false;
  return t.text == u"=" || t.text == u"<>" || t.text == u"<" || t.text == u">" || t.text == u"<=" ||
         t.text == u">=";
}

bool IsClauseWord(const Token& t) {
  for (const char16_t* w : {u"SELECT", u"FROM", u"WHERE", u"ON", u"HAVING", u"ORDER", u"GROUP", u"SET",
                            u"VALUES", u"TOP", u"INTO", u"UNION", u"PIVOT", u"TRANSFORM"})
    if (t.IsWord(w)) return true;
  return false;
}

bool IsOperatorWord(const Token& t) {
  for (const char16_t* w : {u"AND", u"OR", u"NOT", u"XOR", u"EQV", u"IMP", u"MOD", u"LIKE", u"IS", u"IN",
                            u"BETWEEN", u"EXISTS", u"ANY", u"ALL", u"SOME", u"NULL", u"TRUE", u"FALSE"})
    if (t.IsWord(w)) return true;
  return IsClauseWord(t);
}

// What may follow a lifted constant: the end of its condition.
bool EndsCondition(const Token& t) {
  if (t.kind == TokKind::End || t.IsOp(u")") || t.IsOp(u";")) return true;
  for (const char16_t* w : {u"AND", u"OR", u"ORDER", u"GROUP", u"HAVING", u"UNION"})
    if (t.IsWord(w)) return true;
  return false;
}

bool IsNameToken(const Token& t) {
  return (t.kind == TokKind::Name && !IsOperatorWord(t)) || t.kind == TokKind::Bracket;
}

// Whether the tokens before `at` are a column: a name, qualified or not, or one in brackets as
// the old query designer wrote it ((Wages.[WageID])=1), never a function's result.
bool IsColumnBefore(const std::vector<Token>& tokens, size_t at) {
  size_t k = at;
  int wrapped = 0;
  while (k > 0 && tokens[k - 1].IsOp(u")")) {
    ++wrapped;
    --k;
  }
  if (k == 0 || !IsNameToken(tokens[k - 1])) return false;
  --k;
  if (k >= 2 && (tokens[k - 1].IsOp(u".") || tokens[k - 1].IsOp(u"!")) && IsNameToken(tokens[k - 2])) k -= 2;
  for (; wrapped > 0; --wrapped) {
    if (k == 0 || !tokens[k - 1].IsOp(u"(")) return false;
    --k;
  }
  if (k == 0) return true;
  // the column starts its condition: no function's arguments, no arithmetic before it
  const Token& before = tokens[k - 1];
  if (before.IsOp(u"(")) return true;
  for (const char16_t* w : {u"WHERE", u"ON", u"HAVING", u"AND", u"OR", u"NOT"})
    if (before.IsWord(w)) return true;
  return false;
}

// The statement's liftable constants; none where the statement is not a plain SELECT, INSERT,
// UPDATE or DELETE.
std::vector<LiftedConstant> LiftableConstants(const QString& jetSql) {
  std::vector<LiftedConstant> out;
  std::vector<Token> tokens;
  try {
    tokens = Tokenize(jetSql, /*keepInvalid=*/true);
  } catch (const vb::VbError&) {
    return out;
  }
  if (tokens.empty()) return out;
  const Token& first = tokens.front();
  if (!(first.IsWord(u"SELECT") || first.IsWord(u"UPDATE") || first.IsWord(u"DELETE") || first.IsWord(u"INSERT")))
    return out;
  // per bracket level: the clause it is in, and whether it is a function's argument list
  struct Level {
    QString clause;
    bool arguments = false;
  };
  std::vector<Level> levels{Level{}};
  for (size_t i = 0; i < tokens.size(); ++i) {
    const Token& t = tokens[i];
    if (t.kind == TokKind::Invalid) return {};
    if (t.kind == TokKind::Name && IsClauseWord(t)) {
      levels.back().clause = t.text.toUpper();
      continue;
    }
    if (t.IsOp(u"(")) {
      const bool call = i > 0 && (tokens[i - 1].kind == TokKind::Name || tokens[i - 1].kind == TokKind::Bracket) &&
                        !IsOperatorWord(tokens[i - 1]);
      Level next = levels.back();
      next.arguments = next.arguments || call;
      levels.push_back(next);
      continue;
    }
    if (t.IsOp(u")")) {
      if (levels.size() > 1) levels.pop_back();
      continue;
    }
    if (t.kind != TokKind::Number && !(t.kind == TokKind::String && jetSql[t.pos] == u'\'')) continue;
    const Level& level = levels.back();
    if (level.arguments || !(level.clause == u"WHERE" || level.clause == u"ON" || level.clause == u"HAVING")) continue;
    if (i < 2 || !IsComparison(tokens[i - 1]) || !IsColumnBefore(tokens, i - 1)) continue;
    if (i + 1 >= tokens.size() || !EndsCondition(tokens[i + 1])) continue;
    LiftedConstant c;
    c.pos = t.pos;
    c.end = t.end;
    if (t.kind == TokKind::Number) {
      if (t.text.isEmpty() || t.text.size() > 10 || t.text.front() == u'0') continue;
      bool digits = true;
      for (const QChar ch : t.text) digits = digits && ch >= u'0' && ch <= u'9';
      if (!digits) continue;
      const qint64 v = t.text.toLongLong();
      if (v < 1 || v > 2147483647) continue;
      c.kind = v <= 32767 ? u'I' : u'L';
      c.value.kind = CriteriaLiteral::Integer;
      c.value.integer = v;
    } else {
      if (t.text.isEmpty() || t.text.front().isSpace() || t.text.back().isSpace()) continue;
      bool plain = true;
      for (const QChar ch : t.text)
        plain = plain && ch.unicode() >= 0x20 && ch.unicode() < 0x7f && ch != u'*' && ch != u'?' && ch != u'#' &&
                ch != u'[' && ch != u'%' && ch != u'_';
      if (!plain) continue;
      c.kind = u'S';
      c.value.kind = CriteriaLiteral::Text;
      c.value.text = t.text.toUtf8();
    }
    out.push_back(std::move(c));
  }
  return out;
}

// A different constant of the same class for the k-th constant, unlike every other's.
LiftedConstant Probe(const LiftedConstant& c, int k) {
  LiftedConstant p = c;
  if (c.kind == u'S') {
    p.value.text = c.value.text + "~" + QByteArray::number(k);
  } else {
    const qint64 low = c.kind == u'I' ? 1 : 32768, high = c.kind == u'I' ? 32767 : 2147483647;
    const qint64 step = k + 1;
    p.value.integer = c.value.integer + step <= high ? c.value.integer + step : c.value.integer - step;
    if (p.value.integer < low) p.value.integer = c.value.integer == low ? low + 1 : low;
  }
  return p;
}

QString JetConstant(const LiftedConstant& c) {
  if (c.value.kind == CriteriaLiteral::Integer) return QString::number(c.value.integer);
  return SqlStringLiteral(QString::fromUtf8(c.value.text));
}

QString WithConstants(const QString& jetSql, const std::vector<LiftedConstant>& constants) {
  QString out;
  int at = 0;
  for (const LiftedConstant& c : constants) {
    out += QStringView(jetSql).mid(at, c.pos - at);
    out += JetConstant(c);
    at = c.end;
  }
  out += QStringView(jetSql).mid(at);
  return out;
}

struct ScannedSql {
  QStringList parts;  // the text between the constants
  std::vector<CriteriaLiteral> literals;
  std::vector<std::pair<qsizetype, qsizetype>> spans;
};

ScannedSql Scan(const QString& sql) {
  ScannedSql s;
  s.parts << QString();
  ScanLiterals(
      sql, [&](QStringView part) { s.parts.back() += part; },
      [&](qsizetype from, qsizetype to, CriteriaLiteral lit) {
        s.literals.push_back(std::move(lit));
        s.spans.emplace_back(from, to);
        s.parts << QString();
      });
  return s;
}

bool SameColumns(const std::vector<OutputColumn>& a, const std::vector<OutputColumn>& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (a[i].name != b[i].name || a[i].type != b[i].type || a[i].size != b[i].size ||
        a[i].sourceTable != b[i].sourceTable || a[i].sourceField != b[i].sourceField ||
        a[i].baseIndex != b[i].baseIndex)
      return false;
  return true;
}

bool SameBases(const std::vector<BaseTable>& a, const std::vector<BaseTable>& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (a[i].table != b[i].table || a[i].alias != b[i].alias || a[i].rowidColumn != b[i].rowidColumn) return false;
  return true;
}

}  // namespace

// A translation made once for every statement of one shape: its SQL binds the constants, and
// constantOf[k] names the statement's constant bound to ?(kLiftedLiteralBase + k + 1).
struct TranslationCache::StatementShape {
  std::shared_ptr<const Translation> translation;
  std::vector<int> constantOf;
};

std::shared_ptr<const Translation> TranslationCache::FromShape(const QString& jetSql, const CatalogView& catalog,
                                                               const TranslateOptions& options,
                                                               const TextKey& textKey, bool* shaped) {
  *shaped = false;
  const std::vector<LiftedConstant> constants = LiftableConstants(jetSql);
  if (constants.empty()) return nullptr;
  TextKey key{textKey.version, textKey.options, QString()};
  key.text.reserve(jetSql.size() + 2 * static_cast<qsizetype>(constants.size()));
  int at = 0;
  for (const LiftedConstant& c : constants) {
    key.text += QStringView(jetSql).mid(at, c.pos - at);
    key.text += u'\x01';
    key.text += c.kind;
    at = c.end;
  }
  key.text += QStringView(jetSql).mid(at);
  auto found = shapes_.constFind(key);
  if (found == shapes_.constEnd()) {
    // The statement as written, and once more with other constants of the same classes: the
    // shape is kept only where the two translations differ in nothing but those constants, each
    // written as the very value the statement gives.
    const Translation real = Translate(jetSql, catalog, options);
    std::shared_ptr<const StatementShape> shape;
    if (!real.crosstab && real.parameters.empty() && !real.ddl &&
        (real.kind == StatementKind::Select || real.kind == StatementKind::Insert ||
         real.kind == StatementKind::Update || real.kind == StatementKind::Delete)) {
      std::vector<LiftedConstant> probes;
      for (size_t k = 0; k < constants.size(); ++k) probes.push_back(Probe(constants[k], static_cast<int>(k)));
      std::optional<Translation> other;
      try {
        other = Translate(WithConstants(jetSql, probes), catalog, options);
      } catch (const vb::VbError&) {
        // A probe that does not translate keeps the constants as they are; nothing has run.
      }
      if (other && other->kind == real.kind && other->intoTable == real.intoTable &&
          other->targetTable == real.targetTable && other->updatable == real.updatable &&
          other->parameters.empty() && !other->crosstab && SameColumns(other->columns, real.columns) &&
          SameBases(other->baseTables, real.baseTables)) {
        const ScannedSql a = Scan(real.sql), b = Scan(other->sql);
        bool ok = a.parts == b.parts && a.literals.size() == b.literals.size();
        auto t = std::make_shared<Translation>(real);
        auto made = std::make_shared<StatementShape>();
        QString sql;
        for (size_t j = 0; ok && j < a.literals.size(); ++j) {
          sql += a.parts[static_cast<qsizetype>(j)];
          if (SameLiteral(a.literals[j], b.literals[j])) {
            sql += QStringView(real.sql).mid(a.spans[j].first, a.spans[j].second - a.spans[j].first);
            continue;
          }
          int from = -1;
          for (size_t k = 0; k < constants.size(); ++k) {
            if (!SameLiteral(a.literals[j], constants[k].value) || !SameLiteral(b.literals[j], probes[k].value))
              continue;
            if (from >= 0) ok = false;
            from = static_cast<int>(k);
          }
          if (from < 0) ok = false;
          made->constantOf.push_back(from);
          sql += u'?' + QString::number(kLiftedLiteralBase + static_cast<int>(made->constantOf.size()));
        }
        if (ok && !made->constantOf.empty()) {
          sql += a.parts.back();
          t->sql = sql;
          made->translation = t;
          shape = made;
        }
      }
    }
    Keep(shapes_, capacity_, key, shape);
    if (!shape) return std::make_shared<const Translation>(real);
    found = shapes_.constFind(key);
  }
  const std::shared_ptr<const StatementShape>& shape = found.value();
  if (!shape) return nullptr;
  auto t = std::make_shared<Translation>(*shape->translation);
  t->literals.reserve(shape->constantOf.size());
  for (const int k : shape->constantOf) t->literals.push_back(constants[static_cast<size_t>(k)].value);
  *shaped = true;
  return t;
}

template <typename Map, typename Value>
void TranslationCache::Keep(Map& map, qsizetype capacity, const TextKey& key, const Value& value) {
  if (map.size() >= capacity) map.clear();
  map.insert(key, value);
}

std::shared_ptr<const Translation> TranslationCache::Get(const QString& jetSql, const CatalogView& catalog,
                                                         const TranslateOptions& options) {
  // Texts compared with dates and numbers were read under the regional settings then in force:
  // other settings start afresh.
  if (const quint64 regional = vb::Regional::Generation(); regional != regionalGeneration_) {
    Clear();
    regionalGeneration_ = regional;
  }
  // The key carries everything else the translation depends on: the text, the catalogue's
  // version and the options that change the SQL.
  const TextKey key{catalog.Version(), (options.failOnError ? 1 : 0) | (options.unknownNamesAreParameters ? 2 : 0),
                    jetSql};
  if (const auto it = texts_.constFind(key); it != texts_.constEnd()) return it.value();
  bool shaped = false;
  std::shared_ptr<const Translation> tr = FromShape(jetSql, catalog, options, key, &shaped);
  if (!shaped) {
    if (!tr) tr = std::make_shared<const Translation>(Translate(jetSql, catalog, options));
    if (tr->crosstab) return tr;  // its columns follow the data
  }
  Keep(texts_, 2 * static_cast<qsizetype>(capacity_), key, tr);
  return tr;
}

void TranslationCache::Clear() {
  texts_.clear();
  shapes_.clear();
}

}  // namespace dao::jet
