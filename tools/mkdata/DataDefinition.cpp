/*
 * Turns definition text into a DatabaseDef, then checks it. LineReader splits each line into
 * words, quoted strings, punctuation and #yyyy-mm-dd# dates. Cursor walks those tokens. Parser
 * dispatches on each line's first keyword and remembers whether field, index or row lines may
 * follow. "include" and "describe" parse other files with nested Parsers; these share a stack of
 * absolute paths, so a file that includes itself is caught. CheckDefinition runs after parsing and
 * gathers every fault as "file:line: message" instead of stopping at the first. The public helpers
 * give field attributes and sizes, index field lists, value comparison and rows of myTABLE,
 * myINDEX and myQUERY that describe another definition.
 */
#include "tools/mkdata/DataDefinition.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>
#include <QSet>

#include <cmath>
#include <limits>

namespace mkdata {

namespace {

// ---- values and types ------------------------------------------------------------------------

struct TypeInfo {
  // The word written after a field name in a definition. It is matched case-insensitively when
  // parsing and written back by TypeText.
  const char* keyword;
  dao::DataTypeEnum type;
  // Zero for text, binary and memo. A text field takes its size from its own "(n)" instead.
  int size;  // bytes as the engine reports them
};

// One entry per type, so a lookup by keyword or by type finds at most one entry. Parsing, DaoSize
// and TypeText all read this table.
constexpr TypeInfo kTypes[] = {
    {"yesno", dao::dbBoolean, 1},     {"byte", dao::dbByte, 1},
    {"integer", dao::dbInteger, 2},   {"long", dao::dbLong, 4},
    {"currency", dao::dbCurrency, 8}, {"single", dao::dbSingle, 4},
    {"double", dao::dbDouble, 8},     {"datetime", dao::dbDate, 8},
    {"text", dao::dbText, 0},         {"binary", dao::dbLongBinary, 0},
    {"memo", dao::dbMemo, 0},         {"guid", dao::dbGUID, 16},
};

const TypeInfo& InfoOf(dao::DataTypeEnum type) {
  for (const auto& t : kTypes)
    if (t.type == type) return t;
  // A type missing from the table falls back to the long entry, giving size 4 and keyword "long".
  return kTypes[3];
}

// Case folding is the single rule behind every name lookup and duplicate check in this file, so
// "Wages" and "WAGES" are the same name.
QString Key(const QString& name) { return name.toCaseFolded(); }

// The item of that name, found without regard to case as the engine finds it; null when none.
template <typename Items>
const typename Items::value_type* FindByName(const Items& items, const QString& name) {
  const QString key = Key(name);
  // A linear scan that returns the first match. If a name is repeated, the later items can't be
  // found this way; CheckTable reports such repeats.
  for (const auto& item : items)
    if (Key(item.name) == key) return &item;
  return nullptr;
}

bool IsIntegerText(const QString& t) {
  // An optional minus sign and digits only. "+5" and "5.0" fail.
  static const QRegularExpression re(QStringLiteral("^-?\\d+$"));
  return re.match(t).hasMatch();
}

// Decimal places of a number written as digits.
int DecimalPlaces(const QString& t) {
  const qsizetype dot = t.indexOf(u'.');
  // Counts every character after the dot, trailing zeros included. "12.340" gives 3, and "1.00000"
  // gives 5, which Misfit rejects even though the value is whole.
  return dot < 0 ? 0 : static_cast<int>(t.size() - dot - 1);
}

// Exactly, in ten-thousandths: -922337203685477.5808 to 922337203685477.5807.
bool FitsCurrency(const QString& t) {
  // Compares the whole part with the limit as an integer. The fraction matters only when the whole
  // part equals the limit exactly.
  const bool negative = t.startsWith(u'-');
  const QString digits = negative ? t.mid(1) : t;
  const qsizetype dot = digits.indexOf(u'.');
  const QString whole = dot < 0 ? digits : digits.left(dot);
  // Pads the fraction on the right to four digits, so ".58" becomes 5800. It is never cut short,
  // so callers must reject more than four decimals first, as Misfit does.
  const QString fraction = (dot < 0 ? QString() : digits.mid(dot + 1)).leftJustified(4, u'0');
  bool ok = false;
  const qint64 units = whole.toLongLong(&ok);
  constexpr qint64 kMaxUnits = 922337203685477;
  // More than 15 whole digits is too many even when the value would fit, so a long run of leading
  // zeros fails too. A whole part that toLongLong cannot read also fails.
  if (!ok || whole.size() > 15 || units > kMaxUnits) return false;
  if (units < kMaxUnits) return true;
  // At the limit, "922337203685477.58" gives fraction 5800 and fits, since 5800 ≤ 5807.
  // "-922337203685477.5808" reaches 5808 and fits only because it is negative.
  return fraction.toInt() <= (negative ? 5808 : 5807);
}

// ---- tokens ----------------------------------------------------------------------------------

struct Token {
  enum class Kind { Word, String, Punct, Date };
  Kind kind;
  QString text;
  // Set only for Date tokens. For those, text keeps the raw yyyy-mm-dd body.
  QDate date;
};

// Knows only the file and line of the line being read, so that Fail can throw a DefinitionError
// naming that position.
class LineReader {
 public:
  LineReader(const QString& file, int line) : file_(file), line_(line) {}

  // Scans left to right. Whitespace is skipped and '#' opens a date or a comment. Quotes open
  // strings and ( ) , = are single tokens. Anything else is a word that runs until one of those
  // characters or a space.
  std::vector<Token> Split(const QString& text) const {
    std::vector<Token> tokens;
    const qsizetype n = text.size();
    qsizetype i = 0;
    while (i < n) {
      const QChar c = text[i];
      if (c.isSpace()) {
        ++i;
        continue;
      }
      if (c == u'#') {
        // A '#' followed straight by a digit opens a date. Any other '#' starts a comment to the
        // end of the line, so "# 12" with a space is a comment.
        if (i + 1 < n && text[i + 1].isDigit()) {
          const qsizetype end = text.indexOf(u'#', i + 1);
          if (end < 0) Fail(QStringLiteral("unterminated date literal"));
          const QString body = text.mid(i + 1, end - i - 1);
          const QDate date = QDate::fromString(body, Qt::ISODate);
          // The length check demands the zero-padded form. A body that parses but is not exactly
          // ten characters long is rejected.
          if (!date.isValid() || body.size() != 10) Fail(QStringLiteral("bad date #%1# (use #yyyy-mm-dd#)").arg(body));
          tokens.push_back({Token::Kind::Date, body, date});
          i = end + 1;
          continue;
        }
        break;  // comment to the end of the line
      }
      if (c == u'"') {
        QString value;
        // Adjacent strings are joined: "abc" "def" is abcdef.
        while (i < n && text[i] == u'"') {
          ++i;
          bool closed = false;
          while (i < n) {
            if (text[i] == u'"') {
              // A doubled quote inside a string is a literal quote. So "say ""hi""" reads as: say
              // "hi".
              if (i + 1 < n && text[i + 1] == u'"') {
                value += u'"';
                i += 2;
                continue;
              }
              closed = true;
              ++i;
              break;
            }
            value += text[i++];
          }
          if (!closed) Fail(QStringLiteral("unterminated string"));
          qsizetype j = i;
          while (j < n && text[j].isSpace()) ++j;
          if (j < n && text[j] == u'"') i = j; else break;
        }
        tokens.push_back({Token::Kind::String, value, {}});
        continue;
      }
      // Each of these characters is a token of its own, and Cursor compares only its first
      // character.
      if (c == u'(' || c == u')' || c == u',' || c == u'=') {
        tokens.push_back({Token::Kind::Punct, QString(c), {}});
        ++i;
        continue;
      }
      const qsizetype start = i;
      // A word stops at punctuation, so "text(20)" gives the four tokens text, (, 20 and ).
      // Likewise "a=b" gives a, = and b without spaces.
      while (i < n && !text[i].isSpace() && text[i] != u'(' && text[i] != u')' && text[i] != u',' &&
             text[i] != u'=' && text[i] != u'"' && text[i] != u'#')
        ++i;
      tokens.push_back({Token::Kind::Word, text.mid(start, i - start), {}});
    }
    return tokens;
  }

  // Never returns. Callers rely on this: after a failed check, control does not go on, for example
  // in ReadValue's Punct case.
  [[noreturn]] void Fail(const QString& message) const { throw DefinitionError(file_, line_, message); }

 private:
  QString file_;
  int line_;
};

// A position over one line's tokens. Take* moves forward only on a match and reports whether it
// did. Expect* fails and appends Found() to say what stood there. The reader is held by reference;
// in Parse both are locals of the same loop pass.
class Cursor {
 public:
  Cursor(std::vector<Token> tokens, const LineReader& reader) : tokens_(std::move(tokens)), reader_(reader) {}

  bool AtEnd() const { return pos_ >= tokens_.size(); }
  const Token* Peek() const { return AtEnd() ? nullptr : &tokens_[pos_]; }

  bool PeekWord(const char* word) const {
    const Token* t = Peek();
    // Only Word tokens match, case-insensitively. "TABLE" is the keyword, while a quoted "table"
    // stays a name.
    return t && t->kind == Token::Kind::Word && t->text.compare(QLatin1String(word), Qt::CaseInsensitive) == 0;
  }
  bool TakeWord(const char* word) {
    if (!PeekWord(word)) return false;
    ++pos_;
    return true;
  }
  void ExpectWord(const char* word) {
    if (!TakeWord(word)) reader_.Fail(QStringLiteral("expected \"%1\"%2").arg(QLatin1String(word), Found()));
  }
  bool TakePunct(QChar p) {
    const Token* t = Peek();
    if (!t || t->kind != Token::Kind::Punct || t->text[0] != p) return false;
    ++pos_;
    return true;
  }
  void ExpectPunct(QChar p) {
    if (!TakePunct(p)) reader_.Fail(QStringLiteral("expected \"%1\"%2").arg(p).arg(Found()));
  }
  // A name: a bare word or a string.
  QString Name(const char* what) {
    const Token* t = Peek();
    // An empty quoted string "" is refused as a name.
    if (!t || (t->kind != Token::Kind::Word && t->kind != Token::Kind::String) || t->text.isEmpty())
      reader_.Fail(QStringLiteral("expected %1%2").arg(QLatin1String(what), Found()));
    ++pos_;
    return t->text;
  }
  QString String(const char* what) {
    const Token* t = Peek();
    if (!t || t->kind != Token::Kind::String)
      reader_.Fail(QStringLiteral("expected %1 as a quoted string%2").arg(QLatin1String(what), Found()));
    ++pos_;
    return t->text;
  }
  // Only bare words are read as numbers. "12.5", a quoted "12" or a value beyond int range fail.
  int Integer(const char* what) {
    const Token* t = Peek();
    bool ok = false;
    const int v = t && t->kind == Token::Kind::Word ? t->text.toInt(&ok) : 0;
    if (!ok) reader_.Fail(QStringLiteral("expected %1 as a whole number%2").arg(QLatin1String(what), Found()));
    ++pos_;
    return v;
  }
  void ExpectEnd() {
    if (!AtEnd()) reader_.Fail(QStringLiteral("unexpected \"%1\" at the end of the line").arg(Peek()->text));
  }
  // No bounds check. Callers either test AtEnd first or have just peeked the token they consume.
  const Token& Next() { return tokens_[pos_++]; }
  QString Found() const {
    return AtEnd() ? QStringLiteral(", found the end of the line") : QStringLiteral(", found \"%1\"").arg(Peek()->text);
  }
  const LineReader& Reader() const { return reader_; }

 private:
  std::vector<Token> tokens_;
  std::size_t pos_ = 0;
  const LineReader& reader_;
};

// Numbers are kept as their written text, so "1.50" still shows two decimals to the currency
// checks. The words null, true and false are matched without regard to case.
Value ReadValue(Cursor& cur) {
  if (cur.AtEnd()) cur.Reader().Fail(QStringLiteral("expected a value, found the end of the line"));
  const Token& t = cur.Next();
  switch (t.kind) {
    case Token::Kind::String:
      return Value::MakeText(t.text);
    case Token::Kind::Date:
      return Value::MakeDate(t.date);
    case Token::Kind::Punct:
      // Fail throws, so this case never falls through into Word.
      cur.Reader().Fail(QStringLiteral("expected a value, found \"%1\"").arg(t.text));
    case Token::Kind::Word:
      break;
  }
  if (t.text.compare(QLatin1String("null"), Qt::CaseInsensitive) == 0) return Value::MakeNull();
  if (t.text.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0) return Value::MakeBoolean(true);
  if (t.text.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0) return Value::MakeBoolean(false);
  // Digits are needed on both sides of a dot. ".5", "5." and exponents are rejected.
  static const QRegularExpression number(QStringLiteral("^-?\\d+(\\.\\d+)?$"));
  if (!number.match(t.text).hasMatch())
    cur.Reader().Fail(QStringLiteral("\"%1\" is not a value (texts are quoted; numbers use \".\")").arg(t.text));
  return Value::MakeNumber(t.text);
}

// ---- the parser ------------------------------------------------------------------------------

class Parser {
 public:
  // Paths given to include and describe are resolved against `folder`. The stack is owned by the
  // caller and shared with every nested Parser.
  Parser(const QString& file, const QString& folder, QStringList* stack)
      : file_(file), folder_(folder), stack_(stack) {}

  // Each line gets its own LineReader with a 1-based line number. Lines holding only blanks or a
  // comment give no tokens and are skipped. Included files go through Parse too, so each of them
  // needs its own "database" line.
  DatabaseDef Parse(const QString& text) {
    db_.sourceFile = file_;
    const QStringList lines = text.split(u'\n');
    for (int i = 0; i < lines.size(); ++i) {
      QString line = lines[i];
      // Removes a trailing carriage return so that files with CR LF line ends tokenize the same
      // way.
      if (line.endsWith(u'\r')) line.chop(1);
      const LineReader reader(file_, i + 1);
      Cursor cur(reader.Split(line), reader);
      if (cur.AtEnd()) continue;
      Statement(cur, i + 1);
    }
    if (db_.name.isEmpty()) throw DefinitionError(file_, 1, QStringLiteral("the file does not name its database"));
    return std::move(db_);
  }

 private:
  // A line opening with "(" is a row of the latest row set. Any keyword line ends the current
  // table and rows block. field and index lines are allowed only if the previous statement was
  // inside a table, so the state is saved in inTable before the reset.
  void Statement(Cursor& cur, int line) {
    const Token* first = cur.Peek();
    // Never null: Parse skips lines without tokens.
    if (first->kind == Token::Kind::Punct && first->text == u"(") {
      if (!rows_) cur.Reader().Fail(QStringLiteral("a row outside a rows block"));
      RowSet& set = db_.rowSets.back();
      cur.ExpectPunct(u'(');
      std::vector<Value> row;
      if (!cur.TakePunct(u')')) {
        // "()" gives an empty row, which CheckRows reports as a count mismatch.
        do row.push_back(ReadValue(cur));
        while (cur.TakePunct(u','));
        cur.ExpectPunct(u')');
      }
      cur.ExpectEnd();
      set.rows.push_back(std::move(row));
      // Kept parallel to rows, so each row's faults name the row's own line.
      set.rowLines.push_back(line);
      return;
    }
    if (first->kind != Token::Kind::Word) cur.Reader().Fail(QStringLiteral("a line must begin with a keyword"));
    const bool inTable = table_;
    table_ = false;
    rows_ = false;
    // "database" must be the first statement. A later "database" line fails as naming the database
    // twice.
    if (db_.name.isEmpty() && !cur.PeekWord("database"))
      cur.Reader().Fail(QStringLiteral("\"database\" must come first"));
    if (cur.TakeWord("database")) {
      if (!db_.name.isEmpty()) cur.Reader().Fail(QStringLiteral("the database is named twice"));
      db_.name = cur.Name("the database's file name");
      cur.ExpectEnd();
    } else if (cur.TakeWord("include")) {
      const QString other = cur.String("the file to include");
      cur.ExpectEnd();
      // The other file's items are appended here, keeping its file and line positions for
      // messages. Its own database name is dropped by Merge.
      Merge(Load(other, cur));
    } else if (cur.TakeWord("describe")) {
      const QString other = cur.String("the file to describe");
      cur.ExpectEnd();
      // The other file is not merged. Instead, rows describing its tables, indexes and queries are
      // added, and those rows are attributed to this line because they come from no text.
      for (RowSet& set : DescriptionRows(Load(other, cur))) {
        set.file = file_;
        set.line = line;
        set.rowLines.assign(set.rows.size(), line);
        db_.rowSets.push_back(std::move(set));
      }
    } else if (cur.TakeWord("table")) {
      TableDef t;
      t.name = cur.Name("the table name");
      t.file = file_;
      t.line = line;
      cur.ExpectEnd();
      db_.tables.push_back(std::move(t));
      table_ = true;
    } else if (cur.PeekWord("field") || cur.PeekWord("index")) {
      // field and index continue the current table block, so table_ is set again after the reset
      // above.
      if (!inTable) cur.Reader().Fail(QStringLiteral("\"%1\" outside a table").arg(cur.Peek()->text));
      table_ = true;
      if (cur.TakeWord("field")) {
        Field(cur, line);
      } else {
        cur.ExpectWord("index");
        Index(cur, line);
      }
    } else if (cur.TakeWord("relation")) {
      Relation(cur, line);
    } else if (cur.TakeWord("query")) {
      QueryDef q;
      q.name = cur.Name("the query name");
      cur.ExpectWord("sql");
      q.sql = cur.String("the query's SQL");
      q.file = file_;
      q.line = line;
      cur.ExpectEnd();
      db_.queries.push_back(std::move(q));
    } else if (cur.TakeWord("rows")) {
      RowSet set;
      set.table = cur.Name("the table name");
      set.file = file_;
      set.line = line;
      cur.ExpectWord("columns");
      cur.ExpectPunct(u'(');
      // At least one column name is needed. "columns ()" fails at Name.
      do set.columns << cur.Name("a column name");
      while (cur.TakePunct(u','));
      cur.ExpectPunct(u')');
      cur.ExpectEnd();
      db_.rowSets.push_back(std::move(set));
      rows_ = true;
    } else {
      cur.Reader().Fail(QStringLiteral("unknown keyword \"%1\"").arg(cur.Peek()->text));
    }
  }

  // "autonumber" means a Long that the engine numbers. Otherwise a type keyword follows, and text
  // also needs "(n)" with n from 1 to 255. Options may come in any order, and a later default
  // replaces an earlier one.
  void Field(Cursor& cur, int line) {
    FieldDef f;
    f.line = line;
    f.name = cur.Name("the field name");
    if (cur.TakeWord("autonumber")) {
      f.type = dao::dbLong;
      f.autoIncrement = true;
    } else {
      const TypeInfo* info = nullptr;
      for (const auto& candidate : kTypes)
        if (cur.PeekWord(candidate.keyword)) info = &candidate;
      if (!info) cur.Reader().Fail(QStringLiteral("unknown field type%1").arg(cur.Found()));
      // Consumes the type word that was just peeked.
      cur.Next();
      f.type = info->type;
      if (f.type == dao::dbText) {
        cur.ExpectPunct(u'(');
        f.size = cur.Integer("the text size");
        cur.ExpectPunct(u')');
        if (f.size < 1 || f.size > 255) cur.Reader().Fail(QStringLiteral("a text size must lie between 1 and 255"));
      }
    }
    while (!cur.AtEnd()) {
      if (cur.TakeWord("required")) {
        f.required = true;
      } else if (cur.TakeWord("allowzerolength")) {
        if (f.type != dao::dbText && f.type != dao::dbMemo)
          cur.Reader().Fail(QStringLiteral("allowzerolength applies to text and memo fields only"));
        f.allowZeroLength = true;
      } else if (cur.TakeWord("default")) {
        if (cur.AtEnd()) cur.Reader().Fail(QStringLiteral("expected the default value's text"));
        const Token& t = cur.Next();
        if (t.kind == Token::Kind::Punct || t.kind == Token::Kind::Date)
          cur.Reader().Fail(QStringLiteral("a default is written as a word or a quoted string"));
        // Kept as raw token text, not as a Value. So default 0 and default "0" store the same
        // text.
        f.defaultValue = t.text;
      } else {
        cur.Reader().Fail(QStringLiteral("unknown field option \"%1\"").arg(cur.Peek()->text));
      }
    }
    // tables.back() exists because field lines are accepted only inside a table block, which
    // starts with a table line.
    db_.tables.back().fields.push_back(std::move(f));
  }

  // Flags may come in any order. The quoted fields list is required, and one naming no field, such
  // as "" or ";", fails.
  void Index(Cursor& cur, int line) {
    IndexDef x;
    x.line = line;
    x.name = cur.Name("the index name");
    bool haveFields = false;
    while (!cur.AtEnd()) {
      if (cur.TakeWord("primary")) x.primary = true;
      else if (cur.TakeWord("unique")) x.unique = true;
      else if (cur.TakeWord("ignorenulls")) x.ignoreNulls = true;
      else if (cur.TakeWord("required")) x.required = true;
      else if (cur.TakeWord("foreign")) x.foreign = true;
      else if (cur.TakeWord("fields")) {
        x.fields = cur.String("the index fields");
        haveFields = true;
      } else {
        cur.Reader().Fail(QStringLiteral("unknown index option \"%1\"").arg(cur.Peek()->text));
      }
    }
    if (!haveFields || x.FieldList().empty()) cur.Reader().Fail(QStringLiteral("the index names no fields"));
    db_.tables.back().indexes.push_back(std::move(x));
  }

  // The parts come in a fixed order: name, table, foreigntable, an optional attributes number,
  // then field pairs written "a = b, c = d".
  void Relation(Cursor& cur, int line) {
    RelationDef r;
    r.line = line;
    r.file = file_;
    r.name = cur.Name("the relation name");
    cur.ExpectWord("table");
    r.table = cur.Name("the primary table");
    cur.ExpectWord("foreigntable");
    r.foreignTable = cur.Name("the foreign table");
    if (cur.TakeWord("attributes")) r.attributes = cur.Integer("the relation attributes");
    cur.ExpectWord("fields");
    do {
      QString a = cur.Name("a field of the primary table");
      cur.ExpectPunct(u'=');
      QString b = cur.Name("a field of the foreign table");
      r.fields.emplace_back(std::move(a), std::move(b));
    } while (cur.TakePunct(u','));
    cur.ExpectEnd();
    db_.relations.push_back(std::move(r));
  }

  // The cycle check compares absolute paths on the shared stack, pushed before the nested parse
  // and popped after it. A include B include A fails, but including one file from two places is
  // accepted. The nested Parser's folder is that file's folder, so its own includes resolve
  // relative to it.
  DatabaseDef Load(const QString& relative, const Cursor& cur) {
    const QString path = QDir(folder_).filePath(relative);
    const QString canonical = QFileInfo(path).absoluteFilePath();
    if (stack_->contains(canonical)) cur.Reader().Fail(QStringLiteral("\"%1\" includes itself").arg(relative));
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) cur.Reader().Fail(QStringLiteral("cannot read \"%1\"").arg(relative));
    const QString text = QString::fromUtf8(f.readAll());
    stack_->push_back(canonical);
    Parser inner(path, QFileInfo(path).absolutePath(), stack_);
    DatabaseDef other = inner.Parse(text);
    stack_->pop_back();
    return other;
  }

  // Appends in order without checking. Repeated names are left for CheckDefinition to report.
  void Merge(DatabaseDef other) {
    for (auto& t : other.tables) db_.tables.push_back(std::move(t));
    for (auto& r : other.relations) db_.relations.push_back(std::move(r));
    for (auto& q : other.queries) db_.queries.push_back(std::move(q));
    for (auto& s : other.rowSets) db_.rowSets.push_back(std::move(s));
  }

  QString file_;
  QString folder_;
  QStringList* stack_;
  DatabaseDef db_;
  bool table_ = false;  // field and index lines belong to the last table
  bool rows_ = false;   // row lines belong to the last row set
};

// ---- checks ----------------------------------------------------------------------------------

QString Where(const QString& file, int line) { return QStringLiteral("%1:%2: ").arg(QFileInfo(file).fileName()).arg(line); }

// Why a value does not fit a field; empty when it does.
QString Misfit(const FieldDef& f, const Value& v) {
  // Null fits any field that is not required.
  if (v.IsNull()) return f.required ? QStringLiteral("is required") : QString();
  switch (f.type) {
    case dao::dbBoolean:
      if (v.kind == Value::Kind::Boolean) return {};
      // A yes/no field also takes the numbers 0 and -1, but "1" is rejected.
      if (v.kind == Value::Kind::Number && (v.text == u"0" || v.text == u"-1")) return {};
      return QStringLiteral("takes true or false");
    case dao::dbByte:
    case dao::dbInteger:
    case dao::dbLong: {
      if (v.kind != Value::Kind::Number || !IsIntegerText(v.text)) return QStringLiteral("takes a whole number");
      bool ok = false;
      const qlonglong n = v.text.toLongLong(&ok);
      // The ranges are byte 0–255, integer -32768–32767 and long 32-bit. A number past 64 bits
      // fails toLongLong and is reported as out of range too.
      const qlonglong lo = f.type == dao::dbByte ? 0 : f.type == dao::dbInteger ? -32768 : std::numeric_limits<qint32>::min();
      const qlonglong hi = f.type == dao::dbByte ? 255 : f.type == dao::dbInteger ? 32767 : std::numeric_limits<qint32>::max();
      if (!ok || n < lo || n > hi) return QStringLiteral("is out of the field's range");
      return {};
    }
    case dao::dbCurrency:
      if (v.kind != Value::Kind::Number) return QStringLiteral("takes a number");
      // Must come before FitsCurrency, which reads at most four fraction digits.
      if (DecimalPlaces(v.text) > 4) return QStringLiteral("has more than four decimals");
      if (!FitsCurrency(v.text)) return QStringLiteral("is out of the currency range");
      return {};
    case dao::dbSingle:
      if (v.kind != Value::Kind::Number) return QStringLiteral("takes a number");
      if (std::fabs(v.ToDouble()) > 3.4e38) return QStringLiteral("is out of the single range");
      return {};
    case dao::dbDouble:
      return v.kind == Value::Kind::Number ? QString() : QStringLiteral("takes a number");
    case dao::dbDate:
      return v.kind == Value::Kind::Date ? QString() : QStringLiteral("takes a #yyyy-mm-dd# date");
    case dao::dbText:
      if (v.kind != Value::Kind::Text) return QStringLiteral("takes a quoted text");
      // Length counts QString units, so a character outside the basic plane counts twice.
      if (v.text.size() > f.size) return QStringLiteral("is longer than %1 characters").arg(f.size);
      if (v.text.isEmpty() && !f.allowZeroLength) return QStringLiteral("does not allow an empty text");
      return {};
    case dao::dbMemo:
      if (v.kind != Value::Kind::Text) return QStringLiteral("takes a quoted text");
      if (v.text.isEmpty() && !f.allowZeroLength) return QStringLiteral("does not allow an empty text");
      return {};
    case dao::dbBinary:
    case dao::dbLongBinary:
    case dao::dbGUID:
      // Fields of these types cannot be seeded.
      return QStringLiteral("cannot be given in a seed row");
  }
  return {};
}

// Adds faults and goes on, so one table can yield several. Names are compared after case folding.
void CheckTable(const TableDef& t, QStringList& faults) {
  const QString at = Where(t.file, t.line);
  if (t.fields.empty()) faults << at + QStringLiteral("table \"%1\" has no fields").arg(t.name);
  if (t.fields.size() > 255) faults << at + QStringLiteral("table \"%1\" has more than 255 fields").arg(t.name);
  QSet<QString> names;
  int autoNumbers = 0;
  for (const auto& f : t.fields) {
    if (names.contains(Key(f.name)))
      faults << Where(t.file, f.line) + QStringLiteral("field \"%1\" of \"%2\" appears twice").arg(f.name, t.name);
    names.insert(Key(f.name));
    if (f.autoIncrement) ++autoNumbers;
  }
  if (autoNumbers > 1) faults << at + QStringLiteral("table \"%1\" has more than one AutoNumber").arg(t.name);
  QSet<QString> indexNames;
  int primaries = 0;
  for (const auto& x : t.indexes) {
    const QString xat = Where(t.file, x.line);
    if (indexNames.contains(Key(x.name)))
      faults << xat + QStringLiteral("index \"%1\" of \"%2\" appears twice").arg(x.name, t.name);
    indexNames.insert(Key(x.name));
    if (x.primary) ++primaries;
    // A primary index must also be marked unique.
    if (x.primary && !x.unique) faults << xat + QStringLiteral("primary index \"%1\" must be unique").arg(x.name);
    QSet<QString> seen;
    for (const auto& field : x.FieldList()) {
      // Each index field must be a field of the table, not memo or long binary, and named only
      // once in the index.
      if (!t.FindField(field.name))
        faults << xat + QStringLiteral("index \"%1\" names \"%2\", not a field of \"%3\"").arg(x.name, field.name, t.name);
      else if (const FieldDef* f = t.FindField(field.name);
               f->type == dao::dbMemo || f->type == dao::dbLongBinary)
        faults << xat + QStringLiteral("index \"%1\" cannot index the memo or binary field \"%2\"").arg(x.name, field.name);
      if (seen.contains(Key(field.name)))
        faults << xat + QStringLiteral("index \"%1\" names \"%2\" twice").arg(x.name, field.name);
      seen.insert(Key(field.name));
    }
  }
  if (primaries > 1) faults << at + QStringLiteral("table \"%1\" has more than one primary index").arg(t.name);
}

// A missing table on either side makes it return early. Each field pair must share a type, and
// text pairs must also share a size.
void CheckRelation(const DatabaseDef& db, const RelationDef& r, QStringList& faults) {
  const QString at = Where(r.file, r.line);
  const TableDef* one = db.FindTable(r.table);
  const TableDef* many = db.FindTable(r.foreignTable);
  if (!one) faults << at + QStringLiteral("relation \"%1\": no table \"%2\"").arg(r.name, r.table);
  if (!many) faults << at + QStringLiteral("relation \"%1\": no table \"%2\"").arg(r.name, r.foreignTable);
  if (!one || !many) return;
  QStringList oneFields;
  for (const auto& [a, b] : r.fields) {
    const FieldDef* fa = one->FindField(a);
    const FieldDef* fb = many->FindField(b);
    if (!fa) faults << at + QStringLiteral("relation \"%1\": \"%2\" is not a field of \"%3\"").arg(r.name, a, r.table);
    if (!fb) faults << at + QStringLiteral("relation \"%1\": \"%2\" is not a field of \"%3\"").arg(r.name, b, r.foreignTable);
    if (fa && fb && (fa->type != fb->type || (fa->type == dao::dbText && fa->size != fb->size)))
      faults << at + QStringLiteral("relation \"%1\": \"%2\" and \"%3\" differ in type").arg(r.name, a, b);
    oneFields << Key(a);
  }
  // An enforced relation needs a unique index of the primary table over exactly its fields.
  bool keyed = false;
  for (const auto& x : one->indexes) {
    if (!x.unique) continue;
    QStringList keys;
    for (const auto& f : x.FieldList()) keys << Key(f.name);
    // Compared as sets, so order does not matter: fields "A = X, B = Y" are keyed by a unique
    // index "B;A". An index over A;B;C does not count.
    if (QSet<QString>(keys.begin(), keys.end()) == QSet<QString>(oneFields.begin(), oneFields.end())) keyed = true;
  }
  if (!keyed)
    faults << at + QStringLiteral("relation \"%1\": \"%2\" has no unique index over the related fields").arg(r.name, r.table);
}

// An unknown or repeated column is reported, and then no values are checked: fields holds null for
// an unknown column, and the return at 677 keeps it from being used.
void CheckRows(const DatabaseDef& db, const RowSet& set, QStringList& faults) {
  const QString at = Where(set.file, set.line);
  const TableDef* t = db.FindTable(set.table);
  if (!t) {
    faults << at + QStringLiteral("rows for \"%1\", which is not a table").arg(set.table);
    return;
  }
  std::vector<const FieldDef*> fields;
  QSet<QString> seen;
  bool columnsOk = true;
  for (const QString& c : set.columns) {
    const FieldDef* f = t->FindField(c);
    if (!f) {
      faults << at + QStringLiteral("\"%1\" is not a field of \"%2\"").arg(c, set.table);
      columnsOk = false;
    }
    if (seen.contains(Key(c))) {
      faults << at + QStringLiteral("column \"%1\" appears twice").arg(c);
      columnsOk = false;
    }
    seen.insert(Key(c));
    fields.push_back(f);
  }
  // A required field without a default must be given (AutoNumbers are given by the engine).
  for (const auto& f : t->fields)
    if (f.required && !f.autoIncrement && !f.defaultValue && !seen.contains(Key(f.name)) && !set.rows.empty())
      faults << at + QStringLiteral("rows for \"%1\" leave out the required field \"%2\"").arg(set.table, f.name);
  if (!columnsOk) return;
  for (std::size_t r = 0; r < set.rows.size(); ++r) {
    const QString rat = Where(set.file, set.rowLines[r]);
    const auto& row = set.rows[r];
    // Values of a row with the wrong count are not checked against columns.
    if (row.size() != fields.size()) {
      faults << rat + QStringLiteral("row of \"%1\" has %2 values for %3 columns").arg(set.table).arg(row.size()).arg(fields.size());
      continue;
    }
    for (std::size_t c = 0; c < row.size(); ++c) {
      const QString why = Misfit(*fields[c], row[c]);
      if (!why.isEmpty())
        faults << rat + QStringLiteral("%1.%2: %3 %4").arg(set.table, fields[c]->name, row[c].ToDisplay(), why);
    }
  }
}

// Unique and primary indexes over all seed rows of a table (from every row set).
void CheckUniqueRows(const DatabaseDef& db, const TableDef& t, QStringList& faults) {
  // The rows of every row set for the table are combined, so a key repeated across two rows blocks
  // is caught.
  const auto rows = db.RowsOf(t.name);
  if (rows.empty()) return;
  for (const auto& x : t.indexes) {
    // Only unique, primary or required indexes are checked.
    if (!x.unique && !x.primary && !x.required) continue;
    QHash<QString, int> seen;
    for (std::size_t r = 0; r < rows.size(); ++r) {
      QStringList key;
      bool hasNull = false;
      bool complete = true;
      for (const auto& f : x.FieldList()) {
        const Value* v = nullptr;
        for (const auto& [name, value] : rows[r])
          if (Key(name) == Key(f.name)) v = &value;
        const FieldDef* def = t.FindField(f.name);
        if (!v) {
          // Left out: the engine numbers AutoNumbers, other fields take Null.
          if (def && def->autoIncrement) complete = false; else hasNull = true;
          continue;
        }
        if (v->IsNull()) hasNull = true;
        // Texts are case-folded, so "Abc" and "abc" count as the same key. Numbers compare as
        // written, so 1 and 1.0 differ.
        key << (v->kind == Value::Kind::Text ? v->text.toCaseFolded() : v->ToDisplay());
      }
      if (!complete) continue;
      if (hasNull) {
        // A Null is a fault in a primary or required index. Rows holding Null are never compared
        // for uniqueness.
        if (x.primary || x.required)
          faults << Where(t.file, t.line) + QStringLiteral("a seed row of \"%1\" has no value for index \"%2\"").arg(t.name, x.name);
        continue;
      }
      // A required index that is not unique only needs its values present.
      if (!x.unique) continue;
      // Joined with U+001F, so ("a, b", "c") and ("a", "b, c") stay apart unless a value holds
      // that character. The ", " join below is for the message only.
      const QString k = key.join(QChar(0x1f));
      if (seen.contains(k))
        faults << Where(t.file, t.line) +
                      QStringLiteral("seed rows of \"%1\" repeat (%2) in unique index \"%3\"").arg(t.name, key.join(u", "), x.name);
      // Used as a set. A third copy of a key is reported again.
      seen.insert(k, 1);
    }
  }
}

}  // namespace

// ---- public ----------------------------------------------------------------------------------

int FieldDef::Attributes() const {
  // An AutoNumber is fixed and auto-incremented. Text, memo and long binary are variable; every
  // other type is fixed.
  if (autoIncrement) return dao::dbFixedField | dao::dbAutoIncrField;
  switch (type) {
    case dao::dbText:
    case dao::dbMemo:
    case dao::dbLongBinary:
      return dao::dbVariableField;
    default:
      return dao::dbFixedField;
  }
}

// A text field gives its declared size. Other types give the table's size, 0 for memo and binary.
int FieldDef::DaoSize() const { return type == dao::dbText ? size : InfoOf(type).size; }

// Parses "+A; -B; [C D]" into A ascending, B descending and "C D" ascending. The sign is optional,
// and brackets are removed only when both ends have one. Empty parts are skipped.
std::vector<IndexField> IndexDef::FieldList() const {
  std::vector<IndexField> list;
  for (QString part : fields.split(u';', Qt::SkipEmptyParts)) {
    part = part.trimmed();
    IndexField f;
    if (part.startsWith(u'+') || part.startsWith(u'-')) {
      f.descending = part.startsWith(u'-');
      part = part.mid(1).trimmed();
    }
    if (part.startsWith(u'[') && part.endsWith(u']')) part = part.mid(1, part.size() - 2);
    f.name = part;
    if (!f.name.isEmpty()) list.push_back(f);
  }
  return list;
}

const FieldDef* TableDef::FindField(const QString& name) const { return FindByName(fields, name); }

const IndexDef* TableDef::FindIndex(const QString& name) const { return FindByName(indexes, name); }

// A zero-based position found without regard to case; -1 when no field has that name.
int TableDef::FieldPosition(const QString& name) const {
  for (std::size_t i = 0; i < fields.size(); ++i)
    if (Key(fields[i].name) == Key(name)) return static_cast<int>(i);
  return -1;
}

double Value::ToDouble() const {
  // Yes is -1, as with the -1 Misfit accepts. Texts, dates and Null give 0.
  if (kind == Kind::Boolean) return boolean ? -1.0 : 0.0;
  return kind == Kind::Number ? text.toDouble() : 0.0;
}

// Writes the value as the definition language does. Fault messages and unique-row keys use this
// form.
QString Value::ToDisplay() const {
  switch (kind) {
    case Kind::Null: return QStringLiteral("null");
    case Kind::Boolean: return boolean ? QStringLiteral("true") : QStringLiteral("false");
    case Kind::Number: return text;
    case Kind::Text: return u'"' + text + u'"';
    case Kind::Date: return u'#' + date.toString(Qt::ISODate) + u'#';
  }
  return {};
}

// Different kinds never match, so true and the number -1 differ. Numbers compare by value, so
// "1.0" equals "1". Texts compare case-sensitively, unlike keys in CheckUniqueRows.
bool operator==(const Value& a, const Value& b) {
  if (a.kind != b.kind) return false;
  switch (a.kind) {
    case Value::Kind::Null: return true;
    case Value::Kind::Boolean: return a.boolean == b.boolean;
    case Value::Kind::Number: return a.ToDouble() == b.ToDouble();
    case Value::Kind::Text: return a.text == b.text;
    case Value::Kind::Date: return a.date == b.date;
  }
  return false;
}

const TableDef* DatabaseDef::FindTable(const QString& name) const { return FindByName(tables, name); }

const QueryDef* DatabaseDef::FindQuery(const QString& name) const { return FindByName(queries, name); }

// Each value is paired with its column name, over every row set of the table in order. Where a row
// and its columns differ in count, the extras are dropped.
std::vector<std::vector<std::pair<QString, Value>>> DatabaseDef::RowsOf(const QString& table) const {
  std::vector<std::vector<std::pair<QString, Value>>> out;
  for (const auto& set : rowSets) {
    if (Key(set.table) != Key(table)) continue;
    for (const auto& row : set.rows) {
      std::vector<std::pair<QString, Value>> named;
      for (qsizetype c = 0; c < set.columns.size() && c < static_cast<qsizetype>(row.size()); ++c)
        named.emplace_back(set.columns[c], row[static_cast<std::size_t>(c)]);
      out.push_back(std::move(named));
    }
  }
  return out;
}

// what() holds the full "file:line: message", while the three parts stay available on their own.
DefinitionError::DefinitionError(const QString& file, int line, const QString& message)
    : std::runtime_error((Where(file, line) + message).toStdString()), file_(file), line_(line), message_(message) {}

DatabaseDef ParseDefinition(const QString& text, const QString& file, const QString& folder) {
  // Seeds the stack with the path the text would have in `folder`, so an include pointing back at
  // it is caught.
  QStringList stack{QFileInfo(QDir(folder).filePath(QFileInfo(file).fileName())).absoluteFilePath()};
  Parser parser(file, folder, &stack);
  return parser.Parse(text);
}

DatabaseDef LoadDefinitionFile(const QString& path) {
  QFile f(path);
  if (!f.open(QIODevice::ReadOnly)) throw DefinitionError(path, 0, QStringLiteral("cannot read the file"));
  QStringList stack{QFileInfo(path).absoluteFilePath()};
  Parser parser(path, QFileInfo(path).absolutePath(), &stack);
  return parser.Parse(QString::fromUtf8(f.readAll()));
}

// Builds three row sets. Each field gets a row with its numeric type, attributes, size, 0-based
// SeqNum and default text or Null. Each index gets a row with its raw fields string, and each
// query one with its SQL. Status is always "NEW". File and line are left for Statement to fill.
std::vector<RowSet> DescriptionRows(const DatabaseDef& target) {
  RowSet fields;
  fields.table = QStringLiteral("myTABLE");
  fields.columns = {QStringLiteral("tablename"), QStringLiteral("Fieldname"),      QStringLiteral("FieldType"),
                    QStringLiteral("Attributes"), QStringLiteral("Required"),      QStringLiteral("Size"),
                    QStringLiteral("AllowZeroLength"), QStringLiteral("SeqNum"),   QStringLiteral("DefaultValue"),
                    QStringLiteral("AutoNumber"), QStringLiteral("TableOrder"),    QStringLiteral("Status")};
  RowSet indexes;
  indexes.table = QStringLiteral("myINDEX");
  indexes.columns = {QStringLiteral("tablename"), QStringLiteral("Indexname"), QStringLiteral("Fields"),
                     QStringLiteral("Primary"),   QStringLiteral("Unique"),    QStringLiteral("Status")};
  RowSet queries;
  queries.table = QStringLiteral("myQUERY");
  queries.columns = {QStringLiteral("QueryName"), QStringLiteral("QueryDef"), QStringLiteral("Status")};
  const Value status = Value::MakeText(QStringLiteral("NEW"));
  auto number = [](int n) { return Value::MakeNumber(QString::number(n)); };

  for (const auto& t : target.tables) {
    for (std::size_t i = 0; i < t.fields.size(); ++i) {
      const FieldDef& f = t.fields[i];
      // Required is never written to a field, so describing it True would rebuild the field on
      // every run: the description says False throughout.
      fields.rows.push_back({Value::MakeText(t.name), Value::MakeText(f.name), number(static_cast<int>(f.type)),
                             number(f.Attributes()), Value::MakeBoolean(false), number(f.DaoSize()),
                             Value::MakeBoolean(f.allowZeroLength), number(static_cast<int>(i)),
                             f.defaultValue ? Value::MakeText(*f.defaultValue) : Value::MakeNull(), Value::MakeNull(),
                             Value::MakeNull(), status});
    }
    for (const auto& x : t.indexes)
      indexes.rows.push_back({Value::MakeText(t.name), Value::MakeText(x.name), Value::MakeText(x.fields),
                              Value::MakeBoolean(x.primary), Value::MakeBoolean(x.unique), status});
  }
  for (const auto& q : target.queries)
    queries.rows.push_back({Value::MakeText(q.name), Value::MakeText(q.sql), status});
  return {fields, indexes, queries};
}

// Tables and queries share one name space. Every table is checked first, then queries, relations,
// row sets and finally unique keys across rows. It returns every fault found, or an empty list.
QStringList CheckDefinition(const DatabaseDef& db) {
  QStringList faults;
  QHash<QString, QString> objects;  // tables and queries share one name space
  for (const auto& t : db.tables) {
    if (objects.contains(Key(t.name)))
      faults << Where(t.file, t.line) + QStringLiteral("\"%1\" is defined twice").arg(t.name);
    objects.insert(Key(t.name), t.name);
    CheckTable(t, faults);
  }
  for (const auto& q : db.queries) {
    if (objects.contains(Key(q.name)))
      faults << Where(q.file, q.line) + QStringLiteral("query \"%1\" clashes with another table or query").arg(q.name);
    objects.insert(Key(q.name), q.name);
    if (q.sql.trimmed().isEmpty()) faults << Where(q.file, q.line) + QStringLiteral("query \"%1\" has no SQL").arg(q.name);
  }
  QSet<QString> relations;
  for (const auto& r : db.relations) {
    if (relations.contains(Key(r.name)))
      faults << Where(r.file, r.line) + QStringLiteral("relation \"%1\" is defined twice").arg(r.name);
    relations.insert(Key(r.name));
    CheckRelation(db, r, faults);
  }
  for (const auto& set : db.rowSets) CheckRows(db, set, faults);
  for (const auto& t : db.tables) CheckUniqueRows(db, t, faults);
  return faults;
}

// Gives the keyword written in definitions: "autonumber", "text(50)" for a text of size 50, or the
// type's keyword.
QString TypeText(const FieldDef& field) {
  if (field.autoIncrement) return QStringLiteral("autonumber");
  if (field.type == dao::dbText) return QStringLiteral("text(%1)").arg(field.size);
  return QLatin1String(InfoOf(field.type).keyword);
}

}  // namespace mkdata
