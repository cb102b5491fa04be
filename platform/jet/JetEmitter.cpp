// The emitter: a parsed statement of the old dialect, its names resolved against the catalogue,
// written as SQLite SQL with the old engine's types, money and comparison rules.
//
// Divisions, in order:
//   types ............. the old engine's type ranks and the type of an arithmetic result
//   functions ......... the dialect's functions and aggregates and their SQL forms
//   scopes ............ the sources a statement reads and the columns they offer
//   Emitter:
//     parameters and unknown names ... declared and given parameters, names no source has
//     names ........................... a column reference resolved through the scopes
//     value forms, money .............. truth values, typed literals, exact Currency arithmetic
//     expressions ..................... operators, LIKE, IIf/Switch, calls, aggregates
//     FROM ............................ joins, stored queries, derived tables
//     SELECT .......................... columns, grouping, ordering, unions, TOP, a bare table name
//     TRANSFORM ....................... the crosstab: its headings read from the file
//     UPDATE, DELETE, INSERT .......... action queries and the stored form of assigned values
//   the entry points (EmitStatement, EmitCriteria) at the end.
#include "platform/jet/internal/JetEmitter.h"

#include <QHash>
#include <QSet>

#include <sqlite3.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <optional>

#include "platform/jet/JetAst.h"
#include "platform/jet/internal/JetErrors.h"
#include "platform/jet/JetParser.h"
#include "platform/jet/Values.h"
#include "platform/vb/Conversions.h"
#include "platform/vb/VbError.h"

namespace dao::jet {

namespace {

// --- types --------------------------------------------------------------------------------

QString Quote(const QString& name) { return QuoteName(name); }

// No DataTypeEnum code is 0, so this value never collides with a real type. Arithmetic and
// CommonType let an unknown side take the other side's type, and AddColumnItem reports an output
// column that is still unknown as Text.
constexpr int kUnknown = 0;  // a type not known before the row is read (Null, parameters)

// Text and Memo are the two text types. Either one makes a comparison, IN, BETWEEN, GROUP BY or
// ORDER BY term use COLLATE NOCASE, and a Memo on either side of a concatenation makes the result
// Memo.
bool IsText(int t) { return t == dbText || t == dbMemo; }
// Date counts as numeric because it is held as a number of days, so Date + Long takes the plain
// SQL + in Combine; Currency counts too. Text, binary, GUID and kUnknown do not, and they send +
// to jet_add.
bool IsNumeric(int t) {
  switch (t) {
    case dbBoolean: case dbByte: case dbInteger: case dbLong: case dbCurrency: case dbSingle: case dbDouble:
    case dbDate: return true;
    default: return false;
  }
}

// The width order that Arithmetic promotes by. Currency and Date are settled before Arithmetic
// reaches Rank, so they rank 0 here like text and binary; a rank-0 type loses to any ranked one.
int Rank(int t) {
  switch (t) {
    case dbBoolean: return 1;
    case dbByte: return 2;
    case dbInteger: return 3;
    case dbLong: return 4;
    case dbSingle: return 5;
    case dbDouble: return 6;
    default: return 0;
  }
}

// Type of a + b, a - b, a * b as the runtime promotes it.
int Arithmetic(int a, int b, const QString& op) {
  // An unknown side (Null or a parameter) takes the other side's type, except that Yes/No becomes
  // Integer because arithmetic on it yields a number; when both sides are unknown the result stays
  // kUnknown.
  if (a == kUnknown) return b == dbBoolean ? dbInteger : b;
  if (b == kUnknown) return a == dbBoolean ? dbInteger : a;
  // Any text operand makes the result Double, whatever the other side is.
  if (IsText(a) || IsText(b)) return dbDouble;
  // Date - Date is a Double count of days, and any product with a Date is Double. A Date plus or
  // minus a number stays a Date: Date + Long is Date, Long - Date is Date, Date * 2 is Double.
  if (a == dbDate || b == dbDate) {
    if (op == u"-" && a == dbDate && b == dbDate) return dbDouble;
    if (op == u"*") return dbDouble;
    return dbDate;
  }
  // Currency with Single or Double gives Double. With Currency, Boolean, Byte, Integer or Long it
  // stays Currency, which is the case MoneyArithmetic works out in ten-thousandths.
  if (a == dbCurrency || b == dbCurrency) {
    const int other = a == dbCurrency ? b : a;
    return (other == dbSingle || other == dbDouble) ? dbDouble : dbCurrency;
  }
  // Otherwise the higher Rank wins, with a winning a tie. A Boolean or Byte winner widens to
  // Integer unless both sides are Byte: Byte + Byte is Byte, Boolean + Byte is Integer, Boolean +
  // Boolean is Integer, Integer + Single is Single.
  int r = Rank(a) >= Rank(b) ? a : b;
  if (r == dbBoolean || r == dbByte) r = (a == dbByte && b == dbByte) ? dbByte : dbInteger;
  return r;
}

// The type of a value that may come from either of two branches (the CASE of IIf, Switch, Choose;
// Nz). An unknown side defers to the other. Any text gives Text, or Memo if either side is Memo. A
// Date with a different non-text type gives Double. The rest promote as a sum: Integer and
// Currency give Currency, Long and Single give Single.
int CommonType(int a, int b) {
  if (a == kUnknown) return b;
  if (b == kUnknown) return a;
  if (a == b) return a;
  if (IsText(a) || IsText(b)) return (a == dbMemo || b == dbMemo) ? dbMemo : dbText;
  if (a == dbDate || b == dbDate) return dbDouble;
  return Arithmetic(a, b, QStringLiteral("+"));
}

// Reads the type of a PARAMETERS declaration after trimming and upper-casing. Any name that starts
// with TEXT counts as Text, so a name with more after TEXT does too. An unrecognised name gives
// kUnknown and leaves the parameter without a declared type.
int DeclaredParamType(const QString& name) {
  const QString n = name.trimmed().toUpper();
  if (n.startsWith(u"TEXT") || n == u"CHAR" || n == u"VARCHAR" || n == u"STRING") return dbText;
  if (n == u"MEMO" || n == u"LONGTEXT") return dbMemo;
  if (n == u"LONG" || n == u"INTEGER" || n == u"INT" || n == u"COUNTER" || n == u"AUTOINCREMENT") return dbLong;
  if (n == u"SHORT" || n == u"SMALLINT") return dbInteger;
  if (n == u"BYTE") return dbByte;
  if (n == u"BIT" || n == u"YESNO" || n == u"LOGICAL" || n == u"BOOLEAN") return dbBoolean;
  if (n == u"CURRENCY" || n == u"MONEY") return dbCurrency;
  if (n == u"SINGLE" || n == u"REAL" || n == u"IEEESINGLE") return dbSingle;
  if (n == u"DOUBLE" || n == u"FLOAT" || n == u"NUMBER" || n == u"NUMERIC" || n == u"IEEEDOUBLE") return dbDouble;
  if (n == u"DATETIME" || n == u"DATE" || n == u"TIME") return dbDate;
  return kUnknown;
}

QString SqlString(const QString& s) { return SqlStringLiteral(s); }

bool Same(const QString& a, const QString& b) { return SameName(a, b); }

// `call`: the call as written, its arguments with it
[[noreturn]] void RaiseWrongArguments(const QString& call) {
  RaiseJetText(kErrSyntaxInExpression,
               QStringLiteral("Wrong number of arguments used with function in query expression '%1'.").arg(call));
}

// --- functions ------------------------------------------------------------------------------

enum RetRule { kFixed, kArg0, kArg0Numeric };
enum FnFlags : unsigned {
  kTextArg0 = 1,    // the first argument is read as text: non-text values go through CStr
  kTypeHint0 = 2,   // the first argument's type is passed after the arguments
  kNoArgsCall = 4,  // may be written without parentheses (Date, Now, Time)
};

// One dialect function. FindFunction matches its name without regard to case; EmitCall writes its
// SQL name and enforces its argument counts. The result type comes from the rule: kFixed takes
// `type`, kArg0 takes the first argument's type, and kArg0Numeric takes that type made numeric
// (Yes/No becomes Integer, text becomes Double).
struct FnSpec {
  const char16_t* name;
  const char* sql;
  int minArgs, maxArgs;
  RetRule rule;
  int type;
  unsigned flags;
};

// FindFunction searches this table in order and the first match wins. IIf, Switch, Choose, Nz,
// IsNull and the aggregates are not here, because EmitCall handles them before it looks here.
// CDate and CVDate share jet_cdate. The kNoArgsCall rows may also be written as bare names, which
// Resolve turns into calls when no column or alias has that name.
const FnSpec kFunctions[] = {
    {u"Left", "jet_left", 2, 2, kFixed, dbText, kTextArg0},
    {u"Right", "jet_right", 2, 2, kFixed, dbText, kTextArg0},
    {u"Mid", "jet_mid", 2, 3, kFixed, dbText, kTextArg0},
    {u"Len", "jet_len", 1, 1, kFixed, dbLong, kTextArg0},
    {u"InStr", "jet_instr", 2, 4, kFixed, dbLong, 0},
    {u"UCase", "jet_ucase", 1, 1, kFixed, dbText, kTextArg0},
    {u"LCase", "jet_lcase", 1, 1, kFixed, dbText, kTextArg0},
    {u"Trim", "jet_trim", 1, 1, kFixed, dbText, kTextArg0},
    {u"LTrim", "jet_ltrim", 1, 1, kFixed, dbText, kTextArg0},
    {u"RTrim", "jet_rtrim", 1, 1, kFixed, dbText, kTextArg0},
    {u"Space", "jet_space", 1, 1, kFixed, dbText, 0},
    {u"String", "jet_string", 2, 2, kFixed, dbText, 0},
    {u"Chr", "jet_chr", 1, 1, kFixed, dbText, 0},
    {u"Asc", "jet_asc", 1, 1, kFixed, dbInteger, kTextArg0},
    {u"StrComp", "jet_strcomp", 2, 3, kFixed, dbInteger, 0},
    {u"Val", "jet_val", 1, 1, kFixed, dbDouble, kTextArg0},
    {u"Str", "jet_str", 1, 1, kFixed, dbText, kTypeHint0},
    {u"CStr", "jet_cstr", 1, 1, kFixed, dbText, kTypeHint0},
    {u"Format", "jet_format", 1, 2, kFixed, dbText, kTypeHint0},
    {u"CLng", "jet_clng", 1, 1, kFixed, dbLong, kTypeHint0},
    {u"CInt", "jet_cint", 1, 1, kFixed, dbInteger, kTypeHint0},
    {u"CByte", "jet_cbyte", 1, 1, kFixed, dbByte, kTypeHint0},
    {u"CDbl", "jet_cdbl", 1, 1, kFixed, dbDouble, kTypeHint0},
    {u"CSng", "jet_csng", 1, 1, kFixed, dbSingle, kTypeHint0},
    {u"CCur", "jet_ccur", 1, 1, kFixed, dbCurrency, kTypeHint0},
    {u"CDate", "jet_cdate", 1, 1, kFixed, dbDate, kTypeHint0},
    {u"CVDate", "jet_cdate", 1, 1, kFixed, dbDate, kTypeHint0},
    {u"CBool", "jet_cbool", 1, 1, kFixed, dbBoolean, kTypeHint0},
    {u"CVar", "jet_cvar", 1, 1, kArg0, 0, 0},
    {u"Int", "jet_int", 1, 1, kArg0Numeric, 0, 0},
    {u"Fix", "jet_fix", 1, 1, kArg0Numeric, 0, 0},
    {u"Abs", "jet_abs", 1, 1, kArg0Numeric, 0, 0},
    {u"Sgn", "jet_sgn", 1, 1, kFixed, dbInteger, 0},
    {u"Round", "jet_round", 1, 2, kArg0Numeric, 0, 0},
    {u"Sqr", "jet_sqr", 1, 1, kFixed, dbDouble, 0},
    {u"Exp", "jet_exp", 1, 1, kFixed, dbDouble, 0},
    {u"Atn", "jet_atn", 1, 1, kFixed, dbDouble, 0},
    {u"Cos", "jet_cos", 1, 1, kFixed, dbDouble, 0},
    {u"Sin", "jet_sin", 1, 1, kFixed, dbDouble, 0},
    {u"Tan", "jet_tan", 1, 1, kFixed, dbDouble, 0},
    {u"Hex", "jet_hex", 1, 1, kFixed, dbText, 0},
    {u"Oct", "jet_oct", 1, 1, kFixed, dbText, 0},
    {u"Replace", "jet_replace", 3, 6, kFixed, dbText, 0},
    {u"InStrRev", "jet_instrrev", 2, 4, kFixed, dbLong, 0},
    {u"StrReverse", "jet_strreverse", 1, 1, kFixed, dbText, kTextArg0},
    {u"MonthName", "jet_monthname", 1, 2, kFixed, dbText, 0},
    {u"Log", "jet_log", 1, 1, kFixed, dbDouble, 0},
    {u"Year", "jet_year", 1, 1, kFixed, dbInteger, kTypeHint0},
    {u"Month", "jet_month", 1, 1, kFixed, dbInteger, kTypeHint0},
    {u"Day", "jet_day", 1, 1, kFixed, dbInteger, kTypeHint0},
    {u"Hour", "jet_hour", 1, 1, kFixed, dbInteger, kTypeHint0},
    {u"Minute", "jet_minute", 1, 1, kFixed, dbInteger, kTypeHint0},
    {u"Second", "jet_second", 1, 1, kFixed, dbInteger, kTypeHint0},
    {u"Weekday", "jet_weekday", 1, 2, kFixed, dbInteger, 0},
    {u"Date", "jet_date", 0, 0, kFixed, dbDate, kNoArgsCall},
    {u"Now", "jet_now", 0, 0, kFixed, dbDate, kNoArgsCall},
    {u"Time", "jet_time", 0, 0, kFixed, dbDate, kNoArgsCall},
    {u"DateSerial", "jet_dateserial", 3, 3, kFixed, dbDate, 0},
    {u"TimeSerial", "jet_timeserial", 3, 3, kFixed, dbDate, 0},
    {u"DateValue", "jet_datevalue", 1, 1, kFixed, dbDate, 0},
    {u"TimeValue", "jet_timevalue", 1, 1, kFixed, dbDate, 0},
    {u"DateAdd", "jet_dateadd", 3, 3, kFixed, dbDate, 0},
    {u"DateDiff", "jet_datediff", 3, 4, kFixed, dbLong, 0},
    {u"DatePart", "jet_datepart", 2, 3, kFixed, dbInteger, 0},
    {u"IsNumeric", "jet_isnumeric", 1, 1, kFixed, dbBoolean, 0},
    {u"IsDate", "jet_isdate", 1, 1, kFixed, dbBoolean, 0},
    {u"IsEmpty", "jet_isempty", 1, 1, kFixed, dbBoolean, 0},
    {u"Partition", "jet_partition", 4, 4, kFixed, dbText, 0},
    {u"Rnd", "jet_rnd", 0, 1, kFixed, dbSingle, kNoArgsCall},
    {u"Timer", "jet_timer", 0, 0, kFixed, dbSingle, kNoArgsCall},
    {u"WeekdayName", "jet_weekdayname", 1, 3, kFixed, dbText, 0},
    {u"FormatNumber", "jet_formatnumber", 1, 5, kFixed, dbText, kTypeHint0},
    {u"FormatCurrency", "jet_formatcurrency", 1, 5, kFixed, dbText, kTypeHint0},
    {u"FormatPercent", "jet_formatpercent", 1, 5, kFixed, dbText, kTypeHint0},
    {u"FormatDateTime", "jet_formatdatetime", 1, 2, kFixed, dbText, kTypeHint0},
    {u"StrConv", "jet_strconv", 2, 3, kFixed, dbText, kTextArg0},
};

// A linear scan of kFunctions. It returns nullptr when the name is no function; EmitCall raises
// that as an undefined function, and SqlFunctionName turns it into an empty string.
const FnSpec* FindFunction(const QString& name) {
  for (const FnSpec& f : kFunctions)
    if (SameName(name, f.name)) return &f;
  return nullptr;
}

enum class Agg { None, Sum, Count, Avg, Min, Max, First, Last, StDev, StDevP, Var, VarP };

// EmitCall tries aggregate names before anything else, so a name listed here is never looked up
// among the ordinary functions. Agg::None means the call is not a total.
Agg FindAggregate(const QString& name) {
  static const std::pair<const char16_t*, Agg> kAggs[] = {
      {u"Sum", Agg::Sum},     {u"Count", Agg::Count},   {u"Avg", Agg::Avg},   {u"Min", Agg::Min},
      {u"Max", Agg::Max},     {u"First", Agg::First},   {u"Last", Agg::Last}, {u"StDev", Agg::StDev},
      {u"StDevP", Agg::StDevP}, {u"Var", Agg::Var},     {u"VarP", Agg::VarP}};
  for (const auto& [n, a] : kAggs)
    if (SameName(name, n)) return a;
  return Agg::None;
}

// A catalogue with no tables, used for criteria. A criteria expression has no FROM, so it can
// reach only the recordset's own columns, and any other name falls to Unknown.
class CatalogViewNone : public CatalogView {
 public:
  const CatalogTable* FindTable(const QString&) const override { return nullptr; }
};

// --- scopes ---------------------------------------------------------------------------------

struct SrcCol {
  QString name;     // as the query names it
  // In criteria this is the column's index written as digits, which ColumnRef reads back with
  // toInt.
  QString sqlName;  // as the emitted SQL names it
  int type = dbText;
  int size = 0;
  // The catalogue table and field a column comes from. They are kept through derived tables and
  // stored queries, so Resolve can match a qualified name in criteria and output columns can
  // report their source.
  QString baseTable, baseField;
  // -1 when no base-table rowid can be tied to the column: computed items, columns of derived
  // tables that are not updatable, and tables whose rowids DropRowids removed.
  int baseRef = -1;  // index into Source::bases
  bool realMoney = false;  // Currency of a file not converted: a REAL decimal
};

// One FROM item (a base table, a stored query or a derived table) as names are resolved against
// it. A base table has one base, its own rowid. A derived table takes the bases of an updatable
// select and reads each rowid from its __rowid<k> column.
struct Source {
  QString alias;  // name the query uses (matched without regard to case)
  QString sqlAlias;
  std::vector<SrcCol> cols;
  // The catalogue table, the alias it is read under, and the SQL that reads its rowid through this
  // source.
  struct Base {
    QString table, alias, rowidSql;
  };
  std::vector<Base> bases;
  int baseOffset = 0;       // first index of its bases in the select's base tables
  bool criteria = false;    // columns are bound parameters (FindFirst criteria)
  bool isBaseTable = false;
  QString tableName;        // catalogue name of a base table

  // Returns the first column whose name matches without regard to case, or nullptr when none does;
  // a linear scan.
  const SrcCol* Find(const QString& name) const {
    for (const SrcCol& c : cols)
      if (Same(c.name, name)) return &c;
    return nullptr;
  }
};

// The sources of one SELECT or statement, linked to the enclosing one so that Resolve can look
// outward for the columns of a correlated subquery. A derived table or stored query is emitted
// with no parent, so it sees no outer columns.
struct Scope {
  Scope* parent = nullptr;
  std::vector<std::unique_ptr<Source>> sources;
  // EmitSelect registers these before any clause is emitted, so the select list, WHERE and the
  // other clauses can all use an alias from the select list. Resolve reads them only in the
  // innermost scope and only after the real columns.
  std::vector<std::pair<QString, const Expr*>> aliases;  // select-list aliases
  // The alias expressions being expanded right now. An alias met again while its own expression is
  // being emitted is passed over, so aliases that name each other end in an unknown name instead
  // of endless recursion.
  QSet<const Expr*> aliasGuard;
};

// One emitted expression.
struct E {
  QString sql;
  int type = kUnknown;
  bool cond = false;  // an SQLite truth value (1/0/NULL) rather than the dialect's -1/0
  bool isNull = false;
  // Set by EmitAggregate and carried up through every operator, so that EmitItems and EmitGrouping
  // can tell totals from fields that must be grouped.
  bool aggregate = false;
  bool literal = false;  // a number written in the statement (`number`, `text` as written)
  double number = 0;
  QString text;
  // col and src are set only for column references. They point into a Scope's sources and are
  // valid only while that scope lives.
  const SrcCol* col = nullptr;
  const Source* src = nullptr;
};

// What EmitSelect returns to its caller. columnSql holds the quoted output names an outer query
// reads the columns by. bases and rowidNames run in parallel, one entry per base table, and are
// filled only when the select is updatable; the rowid columns then follow the output columns.
struct SelectOut {
  QString sql;
  std::vector<OutputColumn> columns;
  std::vector<QString> columnSql;  // quoted output names
  std::vector<BaseTable> bases;
  std::vector<QString> rowidNames;
  bool updatable = false;
  bool aggregate = false;
};

// Writes one statement. Each entry point makes a new Emitter, because parameters, unknown names,
// counters, the stored-query stack and the record of named columns accumulate across the whole
// statement, including the stored queries it reads.
class Emitter {
 public:
  // texts_ starts with the statement text so that Written can quote spans of it; EnterStoredQuery
  // pushes each stored query's text above it.
  Emitter(const CatalogView& catalog, const TranslateOptions& options, const QString& text = QString())
      : cat_(catalog), opt_(options), texts_{text} {}

  // PARAMETERS are declared before anything is emitted, so they take ?1, ?2 ... in the order
  // declared, and a later use reuses the declared number and type. Names met while emitting get
  // the numbers after them.
  Translation Run(Statement& st) {
    for (const ParamDecl& p : st.params) DeclareParameter(p.name, DeclaredParamType(p.typeName));
    Translation tr;
    switch (st.kind) {
      case StmtKind::Select: EmitSelectStatement(*st.select, &tr); break;
      case StmtKind::Transform: EmitTransform(st, &tr); break;
      case StmtKind::Update: EmitUpdate(st, &tr); break;
      case StmtKind::Delete: EmitDelete(st, &tr); break;
      case StmtKind::Insert: EmitInsert(st, &tr); break;
      case StmtKind::DropTable: {
        // The table is looked up so that a missing table raises 3078 and the SQL uses the
        // catalogue's spelling of its name.
        const CatalogTable* t = cat_.FindTable(st.table);
        if (!t) RaiseJet(kErrInputTableNotFound, st.table);
        tr.kind = StatementKind::DropTable;
        tr.targetTable = t->name;
        tr.sql = QStringLiteral("DROP TABLE ") + Quote(t->name);
        break;
      }
      case StmtKind::DropIndex: {
        const CatalogTable* t = cat_.FindTable(st.table);
        if (!t) RaiseJet(kErrInputTableNotFound, st.table);
        tr.kind = StatementKind::Other;
        tr.targetTable = t->name;
        // The parser leaves the index's name in columns[0]. The table is looked up only to check
        // that it exists and to report the target.
        tr.sql = QStringLiteral("DROP INDEX ") + Quote(st.columns.at(0));
        break;
      }
      case StmtKind::TableName: EmitTableName(st.table, &tr); break;
      case StmtKind::Ddl:
        tr.kind = StatementKind::Ddl;
        tr.targetTable = st.ddl->table;
        tr.ddl = st.ddl;
        break;
    }
    // The unknown names are known only after emission, so their check and the parameter list come
    // last.
    FinishParameters(&tr);
    return tr;
  }

  // Each column the criteria name becomes a numbered ?, and columnRefs gives the output column
  // that ?n binds. E.g. over columns (Name Text, Price Double), "Price > 5 AND Name = 'x'" emits
  // "((?1 > 5) AND (?2 = 'x' COLLATE NOCASE))" with columnRefs [1, 0], because Price is met first.
  CriteriaTranslation Criteria(const Expr& e, const std::vector<OutputColumn>& columns) {
    Scope sc;
    auto src = std::make_unique<Source>();
    src->criteria = true;
    for (size_t i = 0; i < columns.size(); ++i) {
      SrcCol c;
      c.name = columns[i].name;
      c.type = columns[i].type;
      c.size = columns[i].size;
      c.baseTable = columns[i].sourceTable;
      c.baseField = columns[i].sourceField;
      // The index is written as digits so that ColumnRef can read it back and learn which output
      // column a reference binds.
      c.sqlName = QString::number(i);
      src->cols.push_back(c);
    }
    sc.sources.push_back(std::move(src));
    // Makes FinishParameters name the first unknown name instead of giving a parameter count.
    criteriaMode_ = true;
    // Cond keeps the result a SQLite truth value: a comparison yields 1/0/NULL, and a bare numeric
    // value is true when it is non-zero.
    E out = Cond(Emit(e, &sc));
    FinishParameters(nullptr);
    CriteriaTranslation ct;
    ct.sqlExpr = out.sql;
    ct.columnRefs = criteriaRefs_;
    return ct;
  }

 private:
  // --- parameters and unknown names ---------------------------------------------------------

  int DeclareParameter(const QString& name, int type) {
    // Names are keyed in lower case, so "Start" and "start" are one parameter. The result is the
    // 1-based number written as ?n. A repeated name returns its first number and keeps its first
    // type.
    const QString key = name.toLower();
    auto it = paramIndex_.find(key);
    if (it != paramIndex_.end()) return it.value();
    params_.push_back(name);
    paramTypes_.push_back(type);
    const int n = static_cast<int>(params_.size());
    paramIndex_.insert(key, n);
    return n;
  }

  void FinishParameters(Translation* tr) {
    // Unknown names are refused unless the options take them as parameters. In criteria the first
    // unknown name is reported; otherwise 3061 gives how many distinct names (ignoring case) were
    // unknown.
    if (!unknown_.isEmpty() && !opt_.unknownNamesAreParameters) {
      if (criteriaMode_) RaiseJet(kErrUnknownNameInCriteria, firstUnknown_);
      RaiseJet(kErrTooFewParameters, QString::number(unknown_.size()));
    }
    // The translation lists, in number order, only the parameters still to be bound. A parameter
    // given a value in namedParameterValues was already written into the SQL as a literal.
    if (tr) {
      tr->parameters.clear();
      for (const QString& p : params_)
        if (!GivenParameter(p, kUnknown)) tr->parameters.push_back(p);
    }
  }

  // --- names --------------------------------------------------------------------------------

  E ColumnRef(const Source& s, const SrcCol& c) {
    touched_.insert(&s);
    E e;
    // Note's destructor runs as the function returns, after every branch below has settled e.sql.
    // Each reference is therefore recorded with its final SQL, including a ?n or a jet_craw
    // wrapper. The grouping checks, DISTINCTROW and Rnd read this record.
    struct Note {
      Emitter* self;
      const Source* src;
      E* e;
      ~Note() { self->touchedColumns_.emplace_back(src, e->sql); }
    } note{this, &s, &e};
    if (s.criteria) {
      // A column already named in the criteria keeps its ? number, so naming it twice binds one
      // parameter.
      const int col = c.sqlName.toInt();
      int k = -1;
      for (size_t i = 0; i < criteriaRefs_.size(); ++i)
        if (criteriaRefs_[i] == col) k = static_cast<int>(i);
      if (k < 0) {
        criteriaRefs_.push_back(col);
        k = static_cast<int>(criteriaRefs_.size()) - 1;
      }
      e.sql = u'?' + QString::number(k + 1);
    } else {
      e.sql = s.sqlAlias + u'.' + c.sqlName;
      // A Currency column stored as a REAL decimal is read through jet_craw, the same call Raw
      // uses, so it meets other Currency values as ten-thousandths.
      if (c.realMoney) e.sql = QStringLiteral("jet_craw(") + e.sql + u')';
    }
    e.type = c.type;
    e.col = &c;
    e.src = &s;
    return e;
  }

  // Looks a name up from the innermost scope outward. A name with no matching column, alias or
  // bare function becomes a parameter or an unknown name.
  E Resolve(const Expr& x, Scope* sc) {
    for (Scope* s = sc; s; s = s->parent) {
      // A qualified name whose alias no source of this scope has is looked for in the enclosing
      // scope. Once a source has the alias, the field must be in that source, or the name is
      // unknown; no further scopes are searched.
      if (!x.qualifier.isEmpty()) {
        for (const auto& src : s->sources) {
          // Criteria have no aliases. T.F matches a column taken from field F of table T, or a
          // column named "T.F", which is how NameDuplicates names same-named columns of two
          // tables.
          if (src->criteria) {
            for (const SrcCol& c : src->cols)
              if ((Same(c.baseTable, x.qualifier) && Same(c.baseField, x.text)) ||
                  Same(c.name, x.qualifier + u'.' + x.text))
                return ColumnRef(*src, c);
            continue;
          }
          if (!Same(src->alias, x.qualifier)) continue;
          if (const SrcCol* c = src->Find(x.text)) return ColumnRef(*src, *c);
          return Unknown(x);
        }
        continue;
      }
      // An unqualified name is taken from the nearest scope that has it. If two sources of that
      // scope have it, the ambiguous-field error is raised.
      const Source* found = nullptr;
      const SrcCol* col = nullptr;
      for (const auto& src : s->sources) {
        if (const SrcCol* c = src->Find(x.text)) {
          if (found) RaiseJet(kErrAmbiguousField, x.text);
          found = src.get();
          col = c;
        }
      }
      if (found) return ColumnRef(*found, *col);
      // Aliases are tried after real columns and only in the innermost scope, so a field of the
      // same name wins. E.g. with neither a nor b a field, SELECT a+1 AS b, b+1 AS a: resolving b
      // emits a+1, a emits b+1, and the inner b is guarded, so it ends as an unknown name.
      if (s == sc) {
        for (const auto& [alias, expr] : s->aliases) {
          if (!Same(alias, x.text) || s->aliasGuard.contains(expr)) continue;
          s->aliasGuard.insert(expr);
          E e = Emit(*expr, sc);
          s->aliasGuard.remove(expr);
          return e;
        }
      }
    }
    // A bare name that no column or alias has may be a function written without parentheses (Date,
    // Now, Time, Rnd, Timer). Written in brackets, [Date] stays a name. Rnd is put in a scalar
    // subquery, as EmitCall does for Rnd without a field.
    if (x.qualifier.isEmpty() && !x.bracketed) {
      const FnSpec* f = FindFunction(x.text);
      if (f && (f->flags & kNoArgsCall)) {
        E e;
        e.sql = QString::fromLatin1(f->sql) + QStringLiteral("()");
        if (QLatin1String(f->sql) == QLatin1String("jet_rnd")) e.sql = QStringLiteral("(SELECT jet_rnd())");
        e.type = f->type;
        return e;
      }
    }
    return Unknown(x);
  }

  // A parameter given a value: the value as a literal of its declared type (or its own).
  std::optional<E> GivenParameter(const QString& name, int declaredType) {
    // Takes the first value whose name matches without regard to case. With a declared type, the
    // value is coerced as a field of that type would be, which may raise. A Null value is untyped,
    // so it takes the other side's type. The value is written into the SQL as a literal.
    for (const auto& [n, value] : opt_.namedParameterValues) {
      if (!Same(n, name)) continue;
      E e;
      vb::Variant v = value;
      if (declaredType != kUnknown) v = CoerceToField(value, declaredType, 0, QStringLiteral("DAO.Parameter"));
      e.type = v.IsNull() ? kUnknown : (declaredType != kUnknown ? declaredType : FieldTypeOf(v));
      e.isNull = v.IsNull();
      e.sql = SqlLiteral(v);
      return e;
    }
    return std::nullopt;
  }

  // Lookup order: a given value, then a declared or earlier parameter's number, else a new unknown
  // name. A new name is recorded (the first one kept for FinishParameters' message) and given the
  // next ? number; a later use of the same name finds it in paramIndex_ and reuses that number.
  E Unknown(const Expr& x) {
    const QString name = x.qualifier.isEmpty() ? x.text : x.qualifier + u'.' + x.text;
    const auto it = paramIndex_.find(name.toLower());
    if (auto given = GivenParameter(name, it != paramIndex_.end() ? paramTypes_[it.value() - 1] : kUnknown)) return *given;
    E e;
    if (it != paramIndex_.end()) {
      e.sql = u'?' + QString::number(it.value());
      e.type = paramTypes_[it.value() - 1];
      return e;
    }
    if (unknown_.isEmpty()) firstUnknown_ = name;
    unknown_.insert(name.toLower());
    e.sql = u'?' + QString::number(DeclareParameter(name, kUnknown));
    return e;
  }

  // --- value forms --------------------------------------------------------------------------

  static E Value(E e) {
    // A truth value used as a value is negated so that True reads as the dialect's -1: "(a = b)"
    // becomes "(-(a = b))". NULL stays NULL.
    if (e.cond) {
      e.sql = QStringLiteral("(-") + e.sql + u')';
      e.cond = false;
    }
    return e;
  }
  // Only marks the value. The SQL is unchanged, because SQLite takes any non-zero number, -1
  // included, as true.
  static E Cond(E e) {
    e.cond = true;
    return e;
  }
  // Whether NOT, AND and OR act as logic on this value rather than bitwise on a number.
  static bool Logical(const E& e) { return e.cond || e.type == dbBoolean || e.isNull; }

  // An expression as written in the statement (for the engine's messages).
  QString Written(const Expr& x) const {
    // Uses the innermost text, so a stored query's nodes are quoted from the query's own text,
    // which EnterStoredQuery pushed. Nodes with no span inside that text, such as those AllRowsOf
    // builds (0 to 0), fall back to their name.
    const QString& text = texts_.back();
    if (x.end > x.pos && x.end <= text.size()) return text.mid(x.pos, x.end - x.pos);
    return x.qualifier.isEmpty() ? x.text : x.qualifier + u'.' + x.text;
  }

  // A text literal compared with a date or number field: the value it stands for, or 3464 when
  // it stands for none (the old engine never compared such a field with text).
  static void TypedLiteral(E* field, E* text, const Expr* literal) {
    // Converts only a string literal written in the statement, never a text column or expression;
    // Yes/No fields are left alone. E.g. Qty > '12.5' becomes a Double literal 12.5 whose trimmed
    // text lets ExactMoneyLiteral read it exactly against Currency.
    if (!literal || literal->kind != ExprKind::String || text->type != dbText) return;
    if (field->type == dbDate) {
      try {
        // A text that CDate cannot read raises 3464 instead of comparing a date with text.
        const vb::Date d = vb::CDate(vb::Variant(literal->text));
        text->sql = SqlRealLiteral(d.days);
        text->type = dbDate;
      } catch (const vb::VbError&) {
        RaiseJet(kErrCriteriaTypeMismatch);
      }
    } else if (IsNumeric(field->type) && field->type != dbBoolean) {
      try {
        const double v = vb::CDbl(vb::Variant(literal->text));
        text->sql = SqlRealLiteral(v);
        text->type = dbDouble;
        text->literal = true;
        text->number = v;
        text->text = literal->text.trimmed();
      } catch (const vb::VbError&) {
        RaiseJet(kErrCriteriaTypeMismatch);
      }
    }
  }

  // --- money ----------------------------------------------------------------------------------
  // A Currency expression is ten-thousandths in a 64-bit integer, so that sums, differences,
  // products with whole numbers and comparisons are exact; other values meet it as Currency
  // (Raw) or it meets them as a Double (Plain), as the runtime promotes them.

  static bool IsWhole(int t) { return t == dbBoolean || t == dbByte || t == dbInteger || t == dbLong; }

  // A literal that is exactly an amount of four places or fewer, read from its text so that the
  // whole Currency range is exact.
  static std::optional<qint64> ExactMoneyLiteral(const E& v) {
    // Only literals written in the statement, or their negations, qualify; a computed value never
    // does.
    if (!v.literal) return std::nullopt;
    QStringView t = v.text;
    bool negative = false;
    // Each leading minus flips the sign, since EmitUnary prefixes one minus per negation: "--2" is
    // 2.
    while (t.startsWith(u'-')) {
      negative = !negative;
      t = t.mid(1);
    }
    // A text with no exponent is read digit by digit: at most one point, at most four places, and
    // any other character refuses it. E.g. "12.5" collects 125 with one place and is scaled by
    // 1000 to 125000.
    if (!t.isEmpty() && !t.contains(u'e') && !t.contains(u'E')) {
      __int128 raw = 0;
      int places = -1;
      for (const QChar c : t) {
        if (c == u'.') {
          if (places >= 0) return std::nullopt;
          places = 0;
          continue;
        }
        if (!c.isDigit()) return std::nullopt;
        if (places >= 0 && ++places > 4) return std::nullopt;
        raw = raw * 10 + (c.unicode() - u'0');
        // Stops once past 2^64 so the 128-bit total cannot overflow. The qint64 range is checked
        // after the sign is applied, so "922337203685477.5807" gives the largest Currency.
        if (raw > (static_cast<__int128>(1) << 64)) return std::nullopt;
      }
      for (int i = std::max(places, 0); i < 4; ++i) raw *= 10;
      if (negative) raw = -raw;
      if (raw > std::numeric_limits<qint64>::max() || raw < std::numeric_limits<qint64>::min()) return std::nullopt;
      return static_cast<qint64>(raw);
    }
    // A literal with an exponent is taken from its double. Within 9.2e14, the product with 10000
    // stays inside qint64, and only a value that the scaling gives back unchanged counts as exact:
    // 1.5e2 gives 1500000, while 1e-5 scales to 0 and is refused.
    if (!std::isfinite(v.number) || std::fabs(v.number) > 9.2e14) return std::nullopt;
    // The literal was read as the double nearest its text; with four places or fewer that is
    // the double nearest these ten-thousandths.
    const double r = std::nearbyint(v.number * 10000.0);
    if (r / 10000.0 != v.number) return std::nullopt;
    return static_cast<qint64>(r);
  }

  // Currency and Null pass unchanged. An exact literal becomes its ten-thousandths as an integer
  // (2.5 becomes 25000). A whole value is multiplied in SQL; Yes/No counts as whole, being -1/0.
  // Anything else goes through jet_craw. literal and col are cleared, because the SQL no longer is
  // that literal or column.
  static E Raw(E v) {
    if (v.type == dbCurrency || v.isNull) return v;
    if (const auto lit = ExactMoneyLiteral(v)) {
      v.sql = QString::number(*lit);
    } else if (IsWhole(v.type)) {
      v.sql = u'(' + v.sql + QStringLiteral(" * 10000)");
    } else {
      v.sql = QStringLiteral("jet_craw(") + v.sql + u')';
    }
    v.type = dbCurrency;
    v.literal = false;
    v.col = nullptr;
    return v;
  }

  // Dividing by 10000.0 rather than 10000 keeps SQLite from an integer division that would drop
  // the fraction: 12345 ten-thousandths give 1.2345.
  static E Plain(E v) {
    if (v.type != dbCurrency) return v;
    v.sql = u'(' + v.sql + QStringLiteral(" / 10000.0)");
    v.type = dbDouble;
    v.col = nullptr;
    return v;
  }

  // Whether a value can meet Currency exactly: Currency, whole numbers, literals of four places.
  static bool MeetsMoneyExactly(const E& v) {
    return v.type == dbCurrency || v.isNull || IsWhole(v.type) || ExactMoneyLiteral(v).has_value();
  }

  // Both operands of a comparison in one form.
  static void CompareForms(E* a, E* b) {
    // Applies only when a side is Currency. If both sides are exact, they compare as
    // ten-thousandths: Price = 3 becomes Price = 30000. A side with more places turns both into
    // Doubles: Price = 0.12345 becomes (Price / 10000.0) = 0.12345.
    if (a->type != dbCurrency && b->type != dbCurrency) return;
    if (MeetsMoneyExactly(*a) && MeetsMoneyExactly(*b)) {
      *a = Raw(*a);
      *b = Raw(*b);
    } else {
      *a = Plain(*a);
      *b = Plain(*b);
    }
  }

  // A value converted for a result of `type` (branches of IIf, Nz, Switch, Choose).
  static E ForType(E v, int type) { return type == dbCurrency ? Raw(v) : Plain(v); }

  // The text of a value as the runtime writes it (CStr), Null kept.
  static QString TextOf(const E& v) {
    // Text and Null are used as they are. Other values go through jet_cstr with their type code,
    // so the function can tell Currency ten-thousandths and Date days from plain numbers.
    if (IsText(v.type) || v.isNull) return v.sql;
    // the engine joins a Yes/No value as the number it stores (-1/0)
    const int type = v.type == dbBoolean ? dbInteger : v.type;
    return QStringLiteral("jet_cstr(") + v.sql + u',' + QString::number(type) + u')';
  }

  // --- expressions --------------------------------------------------------------------------

  E Emit(const Expr& x, Scope* sc) {
    switch (x.kind) {
      case ExprKind::Null:
      case ExprKind::Number:
      case ExprKind::String:
      case ExprKind::Date:
      case ExprKind::Bool: return EmitConstant(x);
      case ExprKind::Column: return Resolve(x, sc);
      // A * that reaches here was not taken by the select list or by Count(*), so it is a syntax
      // error naming "*".
      case ExprKind::Star: RaiseJet(kErrSyntaxInExpression, QStringLiteral("*"));
      case ExprKind::Unary: return EmitUnary(x, sc);
      case ExprKind::Binary: return EmitBinary(x, sc);
      case ExprKind::Call: return EmitCall(x, sc);
      case ExprKind::IsNull: return EmitIsNull(x, sc);
      case ExprKind::In: return EmitIn(x, sc);
      case ExprKind::InSelect: return EmitInSelect(x, sc);
      case ExprKind::Between: return EmitBetween(x, sc);
      case ExprKind::Like: return EmitLike(x, sc);
      case ExprKind::Exists: return EmitExists(x, sc);
      case ExprKind::Quantified: return EmitQuantified(x, sc);
      case ExprKind::Subquery: return EmitSubquery(x, sc);
    }
    return E();
  }

  static E EmitConstant(const Expr& x) {
    E e;
    switch (x.kind) {
      case ExprKind::Null:
        e.sql = QStringLiteral("NULL");
        e.isNull = true;
        return e;
      case ExprKind::Number:
        // A whole number within the Long range is written as an integer and typed Long, whatever
        // its size. A larger number, or one with a point or exponent, is a REAL Double: 3000000000
        // is a Double.
        if (x.isInteger && std::fabs(x.number) <= 2147483647.0) {
          e.sql = QString::number(static_cast<qint64>(x.number));
          e.type = x.number >= -32768 && x.number <= 32767 ? dbInteger : dbLong;
          // Jet reads integer constants as Long
          e.type = dbLong;
        } else {
          e.sql = SqlRealLiteral(x.number);
          e.type = dbDouble;
        }
        // The value and its text are kept so that ExactMoneyLiteral can read the literal exactly
        // and EmitUnary can negate it.
        e.literal = true;
        e.number = x.number;
        e.text = x.text;
        return e;
      case ExprKind::String:
        e.sql = SqlString(x.text);
        e.type = dbText;
        return e;
      // A date literal is written as its OLE days as a REAL.
      case ExprKind::Date:
        e.sql = SqlRealLiteral(x.number);
        e.type = dbDate;
        return e;
      case ExprKind::Bool:
        // True is the number -1, not a truth value: cond stays false, so True is -1 wherever it is
        // used.
        e.sql = x.number != 0 ? QStringLiteral("-1") : QStringLiteral("0");
        e.type = dbBoolean;
        return e;
      default: break;
    }
    return e;
  }

  // The aggregate flag is carried so that Sum(x) Is Null counts as a total in the grouping checks.
  E EmitIsNull(const Expr& x, Scope* sc) {
    E e;
    E a = Value(Emit(*x.args[0], sc));
    e.sql = u'(' + a.sql + (x.negated ? QStringLiteral(" IS NOT NULL)") : QStringLiteral(" IS NULL)"));
    e.cond = true;
    e.type = dbBoolean;
    e.aggregate = a.aggregate;
    return e;
  }

  // Text in any item puts COLLATE NOCASE on the left operand, which governs every comparison in
  // the list. With Currency anywhere, all items become ten-thousandths when each is exact, else
  // all become Doubles: Price In (1, 2.5) becomes (Price IN (10000,25000)).
  E EmitIn(const Expr& x, Scope* sc) {
    E e;
    E a = Value(Emit(*x.args[0], sc));
    bool text = IsText(a.type);
    std::vector<E> values;
    bool agg = a.aggregate;
    bool money = a.type == dbCurrency, exact = MeetsMoneyExactly(a);
    for (size_t i = 1; i < x.args.size(); ++i) {
      E v = Value(Emit(*x.args[i], sc));
      text = text || IsText(v.type);
      agg = agg || v.aggregate;
      money = money || v.type == dbCurrency;
      exact = exact && MeetsMoneyExactly(v);
      values.push_back(std::move(v));
    }
    if (money) a = exact ? Raw(a) : Plain(a);
    QStringList items;
    for (E& v : values) items << (money ? (exact ? Raw(v) : Plain(v)) : v).sql;
    e.sql = u'(' + a.sql + (text ? QStringLiteral(" COLLATE NOCASE") : QString()) +
            (x.negated ? QStringLiteral(" NOT IN (") : QStringLiteral(" IN (")) + items.join(u',') +
            QStringLiteral("))");
    e.cond = true;
    e.type = dbBoolean;
    e.aggregate = agg;
    return e;
  }

  // The subquery is emitted inside this scope, so it may name outer columns. The left side takes
  // the money form of the subquery's first column: ten-thousandths against Currency, a Double
  // otherwise.
  E EmitInSelect(const Expr& x, Scope* sc) {
    E e;
    E a = Value(Emit(*x.args[0], sc));
    SelectOut sub = EmitSelect(*x.sub, sc, false);
    if (!sub.columns.empty()) {
      if (sub.columns[0].type == dbCurrency) a = Raw(a);
      else a = Plain(a);
    }
    const bool text = IsText(a.type) || (!sub.columns.empty() && IsText(sub.columns[0].type));
    e.sql = u'(' + a.sql + (text ? QStringLiteral(" COLLATE NOCASE") : QString()) +
            (x.negated ? QStringLiteral(" NOT IN (") : QStringLiteral(" IN (")) + sub.sql + QStringLiteral("))");
    e.cond = true;
    e.type = dbBoolean;
    return e;
  }

  // The three values take one money form, as in EmitIn; text in any of them makes all comparisons
  // ignore case.
  E EmitBetween(const Expr& x, Scope* sc) {
    E e;
    E a = Value(Emit(*x.args[0], sc));
    E lo = Value(Emit(*x.args[1], sc));
    E hi = Value(Emit(*x.args[2], sc));
    if (a.type == dbCurrency || lo.type == dbCurrency || hi.type == dbCurrency) {
      const bool exact = MeetsMoneyExactly(a) && MeetsMoneyExactly(lo) && MeetsMoneyExactly(hi);
      a = exact ? Raw(a) : Plain(a);
      lo = exact ? Raw(lo) : Plain(lo);
      hi = exact ? Raw(hi) : Plain(hi);
    }
    const bool text = IsText(a.type) || IsText(lo.type) || IsText(hi.type);
    e.sql = u'(' + a.sql + (text ? QStringLiteral(" COLLATE NOCASE") : QString()) +
            (x.negated ? QStringLiteral(" NOT BETWEEN ") : QStringLiteral(" BETWEEN ")) + lo.sql +
            QStringLiteral(" AND ") + hi.sql + u')';
    e.cond = true;
    e.type = dbBoolean;
    e.aggregate = a.aggregate || lo.aggregate || hi.aggregate;
    return e;
  }

  // The subquery may name this scope's columns; only whether it yields a row matters.
  E EmitExists(const Expr& x, Scope* sc) {
    E e;
    SelectOut sub = EmitSelect(*x.sub, sc, false);
    e.sql = QStringLiteral("(EXISTS (") + sub.sql + QStringLiteral("))");
    e.cond = true;
    e.type = dbBoolean;
    return e;
  }

  // The subquery must give exactly one column, read under a fresh alias "__q<n>". ALL requires
  // that no row gives anything but true, so one false or Null comparison fails it and an empty
  // subquery passes. ANY or SOME needs one true row. E.g. x > ALL over the values 1 and Null is
  // false.
  E EmitQuantified(const Expr& x, Scope* sc) {
    E e;
    // x op ANY (sub): some row compares true; x op ALL (sub): none compares other than true
    E a = Value(Emit(*x.args[0], sc));
    SelectOut sub = EmitSelect(*x.sub, sc, false);
    if (sub.columns.size() != 1)
      RaiseJet(kErrSubqueryReturnsManyFields);
    const QString q = QStringLiteral("\"__q%1\"").arg(++derivedCounter_);
    E b;
    b.sql = q + u'.' + sub.columnSql[0];
    b.type = sub.columns[0].type;
    CompareForms(&a, &b);
    const bool text = IsText(a.type) || IsText(b.type);
    const QString test = u'(' + a.sql + u' ' + x.text + u' ' + b.sql + (text ? QStringLiteral(" COLLATE NOCASE)") : QStringLiteral(")"));
    e.sql = x.isInteger ? QStringLiteral("(NOT EXISTS (SELECT 1 FROM (") + sub.sql + QStringLiteral(") AS ") + q +
                              QStringLiteral(" WHERE ") + test + QStringLiteral(" IS NOT 1))")
                        : QStringLiteral("(EXISTS (SELECT 1 FROM (") + sub.sql + QStringLiteral(") AS ") + q +
                              QStringLiteral(" WHERE ") + test + QStringLiteral("))");
    e.cond = true;
    e.type = dbBoolean;
    e.aggregate = a.aggregate;
    return e;
  }

  // A total inside the subquery does not make this expression a total, because the subquery groups
  // itself. It is noted for EmitUpdate, which refuses such a value.
  E EmitSubquery(const Expr& x, Scope* sc) {
    E e;
    SelectOut sub = EmitSelect(*x.sub, sc, false);
    if (sub.aggregate) aggregateSubquery_ = true;
    e.sql = QStringLiteral("(") + sub.sql + u')';
    e.type = sub.columns.empty() ? kUnknown : sub.columns[0].type;
    return e;
  }

  E EmitUnary(const Expr& x, Scope* sc) {
    E a = Emit(*x.args[0], sc);
    E e;
    e.aggregate = a.aggregate;
    // NOT of a truth value, Yes/No or Null is logical. Of any other value it is the bitwise
    // complement, typed Long: NOT 5 is -6. The operand is not made a value first, so a comparison
    // stays a SQLite condition.
    if (x.text == u"NOT") {
      if (Logical(a)) {
        e.sql = QStringLiteral("(NOT ") + a.sql + u')';
        e.cond = true;
        e.type = dbBoolean;
      } else {
        e.sql = QStringLiteral("(~") + Plain(a).sql + u')';
        e.type = a.type == kUnknown ? kUnknown : dbLong;
      }
      return e;
    }
    a = Value(a);
    if (x.text == u"+") return a;
    // The blank keeps "- -1" from reading as a comment.
    e.sql = QStringLiteral("(- ") + a.sql + u')';
    // Negating Yes/No gives Integer and negating text gives Double. Currency stays in
    // ten-thousandths with its sign changed.
    e.type = a.type == dbBoolean ? dbInteger : (IsText(a.type) ? dbDouble : a.type);
    // A negated literal stays a literal, with a minus added to its text, so -2.5 is still an exact
    // money amount.
    if (a.literal) {
      e.literal = true;
      e.number = -a.number;
      e.text = u'-' + a.text;
    }
    return e;
  }

  // Chains of one associative operator (a + b + c ..., x AND y AND z ..., a & b & c ...) as
  // long as this are emitted as balanced trees, so that neither this emitter nor SQLite's own
  // parser nests as deep as the chain is long.
  static constexpr size_t kBalanceFrom = 8;

  // + and - gather into one chain; every other operator chains only with itself.
  static bool Additive(const Expr& x) {
    return x.kind == ExprKind::Binary && (x.text == u"+" || x.text == u"-");
  }

  E EmitBinary(const Expr& x, Scope* sc) {
    const QString& op = x.text;
    if (op == u"+" || op == u"-" || op == u"*" || op == u"&" || op == u"AND" || op == u"OR") {
      // the operands of a left-deep chain, gathered without recursion
      std::vector<const Expr*> operands;
      std::vector<bool> negative;
      const Expr* node = &x;
      const bool additive = Additive(x);
      // Walks down the left operands: a - b + c gives operands c, b, a with minus flags false,
      // true, false, which are reversed below to a, b, c. A chain shorter than kBalanceFrom is
      // left to the ordinary recursion after this block.
      while (additive ? Additive(*node) : (node->kind == ExprKind::Binary && node->text == op)) {
        operands.push_back(node->args[1].get());
        negative.push_back(node->text == u"-");
        node = node->args[0].get();
      }
      operands.push_back(node);
      negative.push_back(false);
      if (operands.size() >= kBalanceFrom) {
        std::reverse(operands.begin(), operands.end());
        std::reverse(negative.begin(), negative.end());
        return EmitChain(additive ? QStringLiteral("+") : op, operands, negative, sc);
      }
    }
    E a = Emit(*x.args[0], sc);
    E b = Emit(*x.args[1], sc);
    // A string literal compared with a typed non-text value is read as that value's type
    // (TypedLiteral), whichever side each one stands on.
    if (op == u"=" || op == u"<>" || op == u"<" || op == u">" || op == u"<=" || op == u">=") {
      if (!IsText(a.type) && a.type != kUnknown && !a.isNull) TypedLiteral(&a, &b, x.args[1].get());
      if (!IsText(b.type) && b.type != kUnknown && !b.isNull) TypedLiteral(&b, &a, x.args[0].get());
    }
    return Combine(op, std::move(a), std::move(b));
  }

  E EmitChain(const QString& op, const std::vector<const Expr*>& operands, const std::vector<bool>& negative,
              Scope* sc) {
    std::vector<E> positives, negatives;
    // These flags cover every operand, with Null allowed: all numeric, all text, all logical
    // (unknowns count as logical). They decide below whether the chain may be regrouped.
    bool numeric = true, text = true, logical = true;
    for (size_t i = 0; i < operands.size(); ++i) {
      E v = Emit(*operands[i], sc);
      // AND and OR keep truth values as conditions; the other operators need values.
      if (op != u"AND" && op != u"OR") v = Value(v);
      numeric = numeric && (IsNumeric(v.type) || v.isNull);
      text = text && (IsText(v.type) || v.isNull);
      logical = logical && (Logical(v) || v.type == kUnknown);
      (negative[i] ? negatives : positives).push_back(std::move(v));
    }
    // Regrouping keeps the result where the operator is associative for these operands.
    const bool regroup = op == u"&" || ((op == u"AND" || op == u"OR") && logical) ||
                         (op == u"*" && numeric) || (op == u"+" && (numeric || (text && negatives.empty())));
    // A chain that cannot be regrouped is folded in written order, taking positives and negatives
    // by their own counters. The first operand is always positive, because the leftmost term of a
    // chain carries no minus.
    if (!regroup) {
      // in the order written (deep SQL for long chains of mixed types, as before)
      E acc = std::move(positives.front());
      size_t p = 1, n = 0;
      for (size_t i = 1; i < operands.size(); ++i) {
        if (negative[i]) acc = Combine(QStringLiteral("-"), std::move(acc), std::move(negatives[n++]));
        else acc = Combine(op, std::move(acc), std::move(positives[p++]));
      }
      return acc;
    }
    // a + b - c + d ... - e becomes (balanced sum of the positives) - (balanced sum of the
    // negatives); with eight operands, each tree is at most three levels deep.
    E sum = Balanced(op, positives, 0, positives.size());
    if (negatives.empty()) return sum;
    return Combine(QStringLiteral("-"), std::move(sum), Balanced(op, negatives, 0, negatives.size()));
  }

  // Splits [from, to) in halves, so n operands nest about log2 n deep; the range must not be
  // empty.
  E Balanced(const QString& op, std::vector<E>& v, size_t from, size_t to) {
    if (to - from == 1) return std::move(v[from]);
    const size_t mid = from + (to - from) / 2;
    E a = Balanced(op, v, from, mid);
    E b = Balanced(op, v, mid, to);
    return Combine(op, std::move(a), std::move(b));
  }

  E Combine(const QString& op, E a, E b) {
    E e;
    e.aggregate = a.aggregate || b.aggregate;
    // AND and OR are logic when either side is logical or untyped. Otherwise they are bitwise on
    // the numbers and typed Long: 12 AND 10 gives (12 & 10), which is 8.
    if (op == u"AND" || op == u"OR") {
      if (Logical(a) || Logical(b) || a.type == kUnknown || b.type == kUnknown) {
        e.sql = u'(' + a.sql + u' ' + op + u' ' + b.sql + u')';
        e.cond = true;
        e.type = dbBoolean;
      } else {
        e.sql = u'(' + Plain(a).sql + (op == u"AND" ? QStringLiteral(" & ") : QStringLiteral(" | ")) + Plain(b).sql + u')';
        e.type = dbLong;
      }
      return e;
    }
    // From here on, truth values are the numbers -1/0.
    a = Value(a);
    b = Value(b);
    if (op == u"&") {
      // Concatenation writes each side as text through TextOf; the result is Memo if either side
      // is Memo.
      e.sql = QStringLiteral("jet_cat(") + TextOf(a) + u',' + TextOf(b) + u')';
      e.type = (a.type == dbMemo || b.type == dbMemo) ? dbMemo : dbText;
      return e;
    }
    // For a comparison, both sides take one money form, and a text side adds COLLATE NOCASE so the
    // comparison ignores case.
    if (op == u"=" || op == u"<>" || op == u"<" || op == u">" || op == u"<=" || op == u">=") {
      CompareForms(&a, &b);
      const bool text = IsText(a.type) || IsText(b.type);
      e.sql = u'(' + a.sql + u' ' + op + u' ' + b.sql + (text ? QStringLiteral(" COLLATE NOCASE)") : QStringLiteral(")"));
      e.cond = true;
      e.type = dbBoolean;
      return e;
    }
    // Currency is tried first: + - * with a Currency result are done in ten-thousandths; anything
    // else meets as Doubles.
    if (a.type == dbCurrency || b.type == dbCurrency) {
      if (E m; MoneyArithmetic(op, a, b, &m)) {
        m.aggregate = e.aggregate;
        return m;
      }
      a = Plain(a);
      b = Plain(b);
    }
    // The result is Yes/No only when both sides are Yes/No or Null; otherwise it is Long.
    if (op == u"XOR" || op == u"EQV" || op == u"IMP") {
      e.sql = QStringLiteral("jet_") + op.toLower() + u'(' + a.sql + u',' + b.sql + u')';
      e.type = (a.type == dbBoolean || a.isNull || a.cond) && (b.type == dbBoolean || b.isNull) ? dbBoolean : dbLong;
      return e;
    }
    if (op == u"+") {
      // Text + text joins with ||, and numbers and Nulls add with SQL +; other mixes are left to
      // jet_add. Text with an untyped side stays untyped, since it could be joined or added; text
      // with a number is a Double.
      if (IsText(a.type) && IsText(b.type)) {
        e.sql = u'(' + a.sql + QStringLiteral(" || ") + b.sql + u')';
        e.type = (a.type == dbMemo || b.type == dbMemo) ? dbMemo : dbText;
      } else if ((IsNumeric(a.type) || a.isNull) && (IsNumeric(b.type) || b.isNull)) {
        e.sql = u'(' + a.sql + QStringLiteral(" + ") + b.sql + u')';
        e.type = Arithmetic(a.type, b.type, op);
      } else {
        e.sql = QStringLiteral("jet_add(") + a.sql + u',' + b.sql + u')';
        e.type = (IsText(a.type) && b.type == kUnknown) || (IsText(b.type) && a.type == kUnknown)
                     ? kUnknown
                     : Arithmetic(a.type, b.type, op);
      }
      return e;
    }
    if (op == u"-" || op == u"*") {
      e.sql = u'(' + a.sql + u' ' + op + u' ' + b.sql + u')';
      e.type = Arithmetic(a.type, b.type, op);
      return e;
    }
    if (op == u"/") {
      e.sql = QStringLiteral("jet_div(") + a.sql + u',' + b.sql + u')';
      e.type = dbDouble;
      return e;
    }
    if (op == u"\\" || op == u"MOD") {
      e.sql = (op == u"MOD" ? QStringLiteral("jet_mod(") : QStringLiteral("jet_idiv(")) + a.sql + u',' + b.sql + u')';
      const int t = Arithmetic(a.type, b.type, QStringLiteral("+"));
      e.type = (t == dbByte || t == dbInteger) ? t : dbLong;
      return e;
    }
    if (op == u"^") {
      e.sql = QStringLiteral("jet_pow(") + a.sql + u',' + b.sql + u')';
      e.type = dbDouble;
      return e;
    }
    RaiseJet(kErrSyntaxInExpression, op);
  }


  // + - * with a Currency operand whose result is Currency, done in ten-thousandths; false when
  // the result is another type (then both operands meet as Doubles).
  bool MoneyArithmetic(const QString& op, const E& a, const E& b, E* out) {
    if (op != u"+" && op != u"-" && op != u"*") return false;
    if (IsText(a.type) || IsText(b.type)) return false;
    // Currency with Single, Double or a Date does not give a Currency result, so it falls back to
    // Doubles.
    if (Arithmetic(a.type, b.type, op) != dbCurrency) return false;
    // For + and -, both sides are turned into ten-thousandths: Price + 1 becomes
    // jet_cadd(Price,10000).
    E r;
    r.type = dbCurrency;
    // Currency times Currency multiplies both ten-thousandths. Times a whole number or Null,
    // jet_cmulw takes the whole value unscaled. Times anything else, the other side is scaled
    // first: Price * 1.5 becomes jet_cmul(Price,15000).
    if (op == u"*") {
      if (a.type == dbCurrency && b.type == dbCurrency) {
        r.sql = QStringLiteral("jet_cmul(") + a.sql + u',' + b.sql + u')';
      } else {
        const E& money = a.type == dbCurrency ? a : b;
        const E& other = a.type == dbCurrency ? b : a;
        if (IsWhole(other.type) || other.isNull) r.sql = QStringLiteral("jet_cmulw(") + money.sql + u',' + other.sql + u')';
        else r.sql = QStringLiteral("jet_cmul(") + money.sql + u',' + Raw(other).sql + u')';
      }
      return *out = r, true;
    }
    // functions rather than SQLite's + and -, which turn an overflow into a REAL
    r.sql = (op == u"+" ? QStringLiteral("jet_cadd(") : QStringLiteral("jet_csub(")) + Raw(a).sql + u',' + Raw(b).sql + u')';
    return *out = r, true;
  }

  // A constant pattern using only * and ? becomes SQLite's LIKE (itself without regard to case);
  // anything else goes through the dialect's own matcher.
  E EmitLike(const Expr& x, Scope* sc) {
    E a = Value(Emit(*x.args[0], sc));
    E e;
    e.cond = true;
    e.type = dbBoolean;
    e.aggregate = a.aggregate;
    const Expr& p = *x.args[1];
    // Patterns with [ (a character list) or # (a digit) go to jet_like. Otherwise * becomes %, ?
    // becomes _, and a literal %, _ or backslash is escaped, with the ESCAPE clause added only
    // then: 'A*_1' becomes 'A%\_1' ESCAPE '\'.
    if (p.kind == ExprKind::String && !p.text.contains(u'[') && !p.text.contains(u'#')) {
      QString like;
      bool escaped = false;
      for (QChar c : p.text) {
        if (c == u'*') like += u'%';
        else if (c == u'?') like += u'_';
        else if (c == u'%' || c == u'_' || c == u'\\') {
          like += u'\\';
          like += c;
          escaped = true;
        } else {
          like += c;
        }
      }
      // The left side is matched as text, so a number matches by its written form.
      e.sql = u'(' + TextOf(a) + (x.negated ? QStringLiteral(" NOT LIKE ") : QStringLiteral(" LIKE ")) +
              SqlString(like) + (escaped ? QStringLiteral(" ESCAPE '\\')") : QStringLiteral(")"));
      return e;
    }
    // A pattern that is not a string constant is matched by jet_like, with both sides as text.
    E pat = Value(Emit(p, sc));
    e.sql = QStringLiteral("jet_like(") + TextOf(a) + u',' + TextOf(pat) + u')';
    if (x.negated) e.sql = QStringLiteral("(NOT ") + e.sql + u')';
    return e;
  }

  // CASE WHEN c1 THEN v1 ... ELSE otherwise END, its type the values' common type.
  static E EmitCase(std::vector<std::pair<E, E>>& branches, E otherwise) {
    E e;
    // The type is the common type of every non-Null value, or kUnknown when all are Null. Each
    // value is then put in that type's money form: in IIf(c, Price, 2) with a Currency Price, the
    // result is Currency and 2 becomes 20000.
    int type = otherwise.isNull ? kUnknown : otherwise.type;
    bool anyValue = !otherwise.isNull;
    for (const auto& [c, v] : branches) {
      if (v.isNull) continue;
      type = anyValue ? CommonType(type, v.type) : v.type;
      anyValue = true;
    }
    e.type = type;
    e.sql = QStringLiteral("(CASE");
    for (auto& [c, v] : branches) {
      e.aggregate = e.aggregate || c.aggregate || v.aggregate;
      // Conditions go in as they are; SQLite takes any non-zero value as true, so a Yes/No -1
      // works.
      e.sql += QStringLiteral(" WHEN ") + c.sql + QStringLiteral(" THEN ") + ForType(v, type).sql;
    }
    e.aggregate = e.aggregate || otherwise.aggregate;
    e.sql += QStringLiteral(" ELSE ") + ForType(otherwise, type).sql + QStringLiteral(" END)");
    return e;
  }

  E EmitCall(const Expr& x, Scope* sc) {
    E e;
    const Agg agg = FindAggregate(x.text);
    if (agg != Agg::None) return EmitAggregate(x, agg, sc);
    if (Same(x.text, QStringLiteral("IIf"))) {
      // IIf(a, x, IIf(b, y, z)) is one CASE with a WHEN per condition, however deep the chain.
      std::vector<std::pair<E, E>> branches;
      const Expr* call = &x;
      for (;;) {
        // Every IIf in the chain must have three arguments; IIf(a,1,IIf(b,2,3)) gives (CASE WHEN a
        // THEN 1 WHEN b THEN 2 ELSE 3 END).
        if (call->args.size() != 3) RaiseWrongArguments(Written(*call));
        branches.emplace_back(Emit(*call->args[0], sc), Value(Emit(*call->args[1], sc)));
        const Expr& next = *call->args[2];
        if (next.kind != ExprKind::Call || !Same(next.text, QStringLiteral("IIf"))) break;
        call = &next;
      }
      E otherwise = Value(Emit(*call->args[2], sc));
      return EmitCase(branches, std::move(otherwise));
    }
    if (Same(x.text, QStringLiteral("Switch"))) {
      // Switch(c1, v1, c2, v2 ...): the value of the first true condition, else Null
      if (x.args.empty() || x.args.size() % 2 != 0) RaiseWrongArguments(Written(x));
      // Each condition is emitted as it is and each value as a value; when no condition is true,
      // the CASE falls to NULL.
      std::vector<std::pair<E, E>> branches;
      for (size_t i = 0; i < x.args.size(); i += 2)
        branches.emplace_back(Emit(*x.args[i], sc), Value(Emit(*x.args[i + 1], sc)));
      E none;
      none.sql = QStringLiteral("NULL");
      none.isNull = true;
      return EmitCase(branches, std::move(none));
    }
    if (Same(x.text, QStringLiteral("Choose"))) {
      // Choose(index, a, b ...): the index-th choice (the index rounded to a whole number), Null
      // when there is no such choice
      if (x.args.size() < 2) RaiseWrongArguments(Written(x));
      E index = Value(Emit(*x.args[0], sc));
      // An index that is not whole is rounded through jet_clng, which is told its type. Choice i
      // is taken when the index equals i: Choose(2,'a','b') gives CASE WHEN (2 = 1) THEN 'a' WHEN
      // (2 = 2) THEN 'b' ELSE NULL END.
      const QString whole = IsWhole(index.type) ? index.sql
                                                : QStringLiteral("jet_clng(") + index.sql + u',' + QString::number(index.type) + u')';
      std::vector<std::pair<E, E>> branches;
      for (size_t i = 1; i < x.args.size(); ++i) {
        E c;
        c.sql = u'(' + whole + QStringLiteral(" = ") + QString::number(i) + u')';
        c.aggregate = index.aggregate;
        branches.emplace_back(std::move(c), Value(Emit(*x.args[i], sc)));
      }
      E none;
      none.sql = QStringLiteral("NULL");
      none.isNull = true;
      return EmitCase(branches, std::move(none));
    }
    if (Same(x.text, QStringLiteral("Nz"))) {
      if (x.args.empty() || x.args.size() > 2) RaiseWrongArguments(Written(x));
      E v = Value(Emit(*x.args[0], sc));
      // With a default value, both sides take their common type's money form.
      if (x.args.size() == 2) {
        E d = Value(Emit(*x.args[1], sc));
        e.type = CommonType(v.type, d.type);
        e.sql = QStringLiteral("coalesce(") + ForType(v, e.type).sql + u',' + ForType(d, e.type).sql + u')';
        e.aggregate = v.aggregate || d.aggregate;
      } else {
        // Without a default, Null becomes 0 for numeric types (Yes/No, Date and Currency included;
        // 0 ten-thousandths is still 0) and '' for text and untyped values.
        e.sql = QStringLiteral("coalesce(") + v.sql + (IsNumeric(v.type) ? QStringLiteral(",0)") : QStringLiteral(",'')"));
        e.type = v.type;
        e.aggregate = v.aggregate;
      }
      return e;
    }
    // The same as Is Null, for exactly one argument.
    if (Same(x.text, QStringLiteral("IsNull"))) {
      if (x.args.size() != 1) RaiseWrongArguments(Written(x));
      E v = Value(Emit(*x.args[0], sc));
      e.sql = u'(' + v.sql + QStringLiteral(" IS NULL)");
      e.cond = true;
      e.type = dbBoolean;
      e.aggregate = v.aggregate;
      return e;
    }
    const FnSpec* f = FindFunction(x.text);
    if (!f) RaiseJet(kErrUndefinedFunction, x.text);
    // A Currency conversion of an amount written in the statement is taken exactly: CCur(0.1)
    // gives 1000 directly. Any other argument goes the ordinary way below.
    if (f->type == dbCurrency && x.args.size() == 1) {
      // CCur of an amount written out: its ten-thousandths, exact to the end of the range
      E v = Value(Emit(*x.args[0], sc));
      if (ExactMoneyLiteral(v)) return Raw(v);
    }
    const int n = static_cast<int>(x.args.size());
    if (n < f->minArgs || n > f->maxArgs)
      RaiseWrongArguments(Written(x));
    QStringList args;
    int argType0 = kUnknown;
    // Marks where this call's column references start, so that the Rnd check below can tell
    // whether the call named a field.
    const size_t touchedBefore = touchedColumns_.size();
    for (int i = 0; i < n; ++i) {
      if (x.args[i]->kind == ExprKind::Star) RaiseJet(kErrSyntaxInExpression, x.text + QStringLiteral("(*)"));
      E v = Value(Emit(*x.args[i], sc));
      e.aggregate = e.aggregate || v.aggregate;
      if (i == 0) argType0 = v.isNull ? kUnknown : v.type;
      // the type hint lets a function read money in ten-thousandths; others take it as a Double
      const bool typed = i == 0 && (f->flags & (kTextArg0 | kTypeHint0));
      // The first argument of a kTextArg0 function goes through TextOf as text. The first argument
      // of a kTypeHint0 function, and any argument of CVar, goes as it is, so Currency arrives in
      // ten-thousandths. Every other argument goes through Plain, so Currency arrives as a Double.
      args << ((i == 0 && (f->flags & kTextArg0)) ? TextOf(v) : (typed || f->rule == kArg0 ? v : Plain(v)).sql);
    }
    // The first argument's type code goes last: CStr(Price) becomes jet_cstr(Price,5) for a
    // Currency Price, and a Null first argument gets code 0.
    if (f->flags & kTypeHint0) args << QString::number(argType0);
    e.sql = QString::fromLatin1(f->sql) + u'(' + args.join(u',') + u')';
    // Rnd of no field is worked out once for the statement: every row gets the same number
    if (QLatin1String(f->sql) == QLatin1String("jet_rnd") && touchedColumns_.size() == touchedBefore)
      e.sql = QStringLiteral("(SELECT ") + e.sql + u')';
    switch (f->rule) {
      case kFixed: e.type = f->type; break;
      case kArg0: e.type = argType0; break;
      case kArg0Numeric:
        e.type = argType0 == dbBoolean ? dbInteger : (IsText(argType0) ? dbDouble : argType0);
        // These functions were given a Double, so a Currency result is turned back into
        // ten-thousandths: Int(Price) becomes jet_craw(jet_int((Price / 10000.0))).
        if (e.type == dbCurrency) e.sql = QStringLiteral("jet_craw(") + e.sql + u')';
        break;
    }
    return e;
  }

  E EmitAggregate(const Expr& x, Agg agg, Scope* sc) {
    // A total takes exactly one argument. Count(*) is the only star form; T.* is not taken here
    // and is refused by Emit.
    if (x.args.size() != 1)
      RaiseWrongArguments(Written(x));
    E e;
    e.aggregate = true;
    // a crosstab cell without rows is empty (Null), a count too
    const QString pivotRows = QStringLiteral("count(CASE WHEN ") + pivotFilter_ + QStringLiteral(" THEN 1 END)");
    if (x.args[0]->kind == ExprKind::Star && x.args[0]->qualifier.isEmpty()) {
      if (agg != Agg::Count) RaiseJet(kErrSyntaxInExpression, x.text + QStringLiteral("(*)"));
      // In a crosstab cell, Count(*) counts that heading's rows and is Null when there are none:
      // nullif(count(CASE WHEN filter THEN 1 END), 0).
      e.sql = pivotFilter_.isEmpty() ? QStringLiteral("count(*)") : QStringLiteral("nullif(") + pivotRows + QStringLiteral(", 0)");
      e.type = dbLong;
      return e;
    }
    // the fields inside a total need no grouping: they are not counted as named beside it
    const size_t touchedBefore = touchedColumns_.size();
    E v = Value(Emit(*x.args[0], sc));
    // The fields inside the total are dropped from the record, so the grouping checks do not
    // require them to be grouped.
    touchedColumns_.resize(touchedBefore);
    const bool money = v.type == dbCurrency;
    // Currency stays in ten-thousandths for totals that keep its kind or only count it; StDev,
    // StDevP, Var and VarP receive Doubles.
    const bool moneyKept = money && (agg == Agg::Sum || agg == Agg::Avg || agg == Agg::Min || agg == Agg::Max ||
                                     agg == Agg::First || agg == Agg::Last || agg == Agg::Count);
    QString arg = moneyKept ? v.sql : Plain(v).sql;
    // In a crosstab, the argument is Null outside the cell's heading, so the total sees only that
    // heading's rows.
    if (!pivotFilter_.isEmpty()) arg = QStringLiteral("CASE WHEN ") + pivotFilter_ + QStringLiteral(" THEN ") + arg + QStringLiteral(" END");
    QString fn;
    switch (agg) {
      case Agg::Sum:
        fn = QStringLiteral("sum");
        // Sum of a whole type is Long, Sum of Currency is Currency, and Sum of anything else is
        // Double.
        e.type = v.type == dbCurrency ? dbCurrency
                 : (v.type == dbBoolean || v.type == dbByte || v.type == dbInteger || v.type == dbLong) ? dbLong
                                                                                                          : dbDouble;
        break;
      case Agg::Count: fn = QStringLiteral("count"); e.type = dbLong; break;
      case Agg::Avg:
        fn = money ? QStringLiteral("jet_cavg") : QStringLiteral("avg");
        e.type = v.type == dbCurrency ? dbCurrency : dbDouble;
        break;
      case Agg::Min: fn = QStringLiteral("min"); e.type = v.type; break;
      case Agg::Max: fn = QStringLiteral("max"); e.type = v.type; break;
      case Agg::First: fn = QStringLiteral("jet_first"); e.type = v.type; break;
      case Agg::Last: fn = QStringLiteral("jet_last"); e.type = v.type; break;
      case Agg::StDev: fn = QStringLiteral("jet_stdev"); e.type = dbDouble; break;
      case Agg::StDevP: fn = QStringLiteral("jet_stdevp"); e.type = dbDouble; break;
      case Agg::Var: fn = QStringLiteral("jet_var"); e.type = dbDouble; break;
      case Agg::VarP: fn = QStringLiteral("jet_varp"); e.type = dbDouble; break;
      case Agg::None: break;
    }
    e.sql = fn + u'(' + arg + u')';
    // A crosstab Count is Null for a heading with no rows; otherwise it is the count of non-Null
    // values.
    if (agg == Agg::Count && !pivotFilter_.isEmpty())
      e.sql = QStringLiteral("(CASE WHEN ") + pivotRows + QStringLiteral(" = 0 THEN NULL ELSE ") + e.sql + QStringLiteral(" END)");
    return e;
  }

  // --- FROM ---------------------------------------------------------------------------------

  // A FROM clause as a flat chain of joins: SQLite hides the rowid of tables inside a
  // parenthesised join, and a dynaset needs every base table's rowid.
  struct Step {
    QString join;  // " INNER JOIN " ...; empty for the first
    QString item;
    QString on;
  };
  // One FROM item flattened: its steps in join order, the join conditions moved out of ON, and the
  // range [firstSource, endSource) of scope sources it added.
  struct Chain {
    std::vector<Step> steps;
    QStringList where;  // join conditions that became filters
    size_t firstSource = 0, endSource = 0;
  };

  // The first step has no join keyword and no ON.
  static QString ChainSql(const Chain& c) {
    QString out;
    for (const Step& st : c.steps) {
      out += st.join + st.item;
      if (!st.join.isEmpty()) out += QStringLiteral(" ON ") + st.on;
    }
    return out;
  }

  // Tables inside a join that had to stay in parentheses cannot give their rowids.
  static void DropRowids(Scope* sc, size_t from, size_t to) {
    // With the bases gone and every baseRef set to -1, these tables' columns are tied to no rowid,
    // so an updatable select cannot offer them for change.
    for (size_t i = from; i < to; ++i) {
      sc->sources[i]->bases.clear();
      for (SrcCol& c : sc->sources[i]->cols) c.baseRef = -1;
    }
  }

  static bool AllInner(const Chain& c) {
    // Step 0 starts the chain and has no join, so only the later steps are checked.
    for (size_t i = 1; i < c.steps.size(); ++i)
      if (c.steps[i].join != QLatin1String(" INNER JOIN ")) return false;
    return true;
  }

  // Both sides are built first, so the ON condition emitted after them can name any source added
  // so far. The cases below keep the chain flat; only the last case parenthesises.
  Chain BuildFrom(FromItem& f, Scope* sc) {
    Chain c;
    c.firstSource = sc->sources.size();
    if (f.kind != FromItem::Join) {
      c.steps.push_back({QString(), EmitFromItem(f, sc), QString()});
      c.endSource = sc->sources.size();
      return c;
    }
    Chain l = BuildFrom(*f.left, sc);
    Chain r = BuildFrom(*f.right, sc);
    const QString on = Cond(Emit(*f.on, sc)).sql;
    c.endSource = sc->sources.size();
    const QString kw = f.joinType == JoinType::Inner  ? QStringLiteral(" INNER JOIN ")
                       : f.joinType == JoinType::Left ? QStringLiteral(" LEFT JOIN ")
                                                      : QStringLiteral(" RIGHT JOIN ");
    auto wrap = [&](Chain& x) {
      if (x.steps.size() == 1) return x.steps[0].item;
      DropRowids(sc, x.firstSource, x.endSource);
      QString sql = ChainSql(x);
      if (!x.where.isEmpty()) RaiseJet(kErrSyntaxInFrom);
      return u'(' + sql + u')';
    };
    // A single item on the right is appended to the left chain: (A JOIN B ON x) JOIN C ON y stays
    // one chain A, B, C.
    if (r.steps.size() == 1) {
      c.steps = std::move(l.steps);
      c.where = l.where;
      c.steps.push_back({kw, r.steps[0].item, on});
      return c;
    }
    // E.g. A INNER JOIN (B INNER JOIN C ON p) ON q becomes A INNER JOIN B ON 1 INNER JOIN C ON (p
    // AND q). If the inner join were a LEFT JOIN, q would go to the WHERE instead.
    if (f.joinType == JoinType::Inner && l.where.isEmpty()) {
      // A INNER JOIN (B ... C) ON y: the right chain follows A, y filters the result
      c.steps = std::move(l.steps);
      c.where = l.where + r.where;
      Step first = r.steps[0];
      first.join = QStringLiteral(" INNER JOIN ");
      first.on = QStringLiteral("1");
      c.steps.push_back(first);
      for (size_t i = 1; i < r.steps.size(); ++i) c.steps.push_back(r.steps[i]);
      if (AllInner(r)) c.steps.back().on = u'(' + c.steps.back().on + QStringLiteral(" AND ") + on + u')';
      else c.where << on;
      return c;
    }
    // A right join of a single item to a chain puts the chain first; the item then joins it with
    // LEFT JOIN on the same condition.
    if (f.joinType == JoinType::Right && l.steps.size() == 1 && r.where.isEmpty()) {
      // A RIGHT JOIN (B ... C) ON y is (B ... C) LEFT JOIN A ON y
      c.steps = std::move(r.steps);
      c.steps.push_back({QStringLiteral(" LEFT JOIN "), l.steps[0].item, on});
      return c;
    }
    // Otherwise both sides keep their parentheses and lose their rowids. A side whose conditions
    // were moved to the WHERE cannot be parenthesised and raises the FROM syntax error.
    c.steps.push_back({QString(), wrap(l), QString()});
    c.steps.push_back({kw, wrap(r), on});
    return c;
  }

  struct FromSql {
    QString sql;         // without the FROM keyword
    QStringList where;   // conditions to AND into the WHERE
  };

  // Each comma-separated item is its own chain, and the chains are joined with ", ". Their moved
  // conditions are gathered for the WHERE, and the chains are handed back when asked for, as
  // UPDATE does.
  FromSql EmitFromList(std::vector<FromPtr>& items, Scope* sc, std::vector<Chain>* chains = nullptr) {
    FromSql out;
    QStringList parts;
    for (auto& f : items) {
      Chain c = BuildFrom(*f, sc);
      parts << ChainSql(c);
      out.where += c.where;
      if (chains) chains->push_back(std::move(c));
    }
    out.sql = parts.join(QStringLiteral(", "));
    return out;
  }

  // The FROM of a multi-table UPDATE as SQLite's own UPDATE ... FROM takes it: the sources
  // other than the target and every join condition as a filter. Only for inner joins where the
  // target stands alone in a chain (each step one of the first `sourceCount` sources); false
  // otherwise.
  static bool SplitAroundTarget(const std::vector<Chain>& chains, const Scope& sc, size_t sourceCount,
                                const Source* target, QStringList* others, QStringList* conditions) {
    // If the steps number as many as the sources, each step holds exactly one source, so steps and
    // sources pair by index below. Every ON and every moved condition becomes a filter. The target
    // must be among the steps, and at least one other table must remain for the FROM.
    size_t steps = 0;
    for (const Chain& c : chains) {
      if (!AllInner(c)) return false;
      steps += c.steps.size();
    }
    if (steps != sourceCount) return false;
    size_t index = 0;
    bool found = false;
    for (const Chain& c : chains) {
      for (const Step& st : c.steps) {
        if (!st.join.isEmpty()) *conditions << u'(' + st.on + u')';
        if (sc.sources[index++].get() == target) {
          found = true;
        } else {
          *others << st.item;
        }
      }
      *conditions += c.where;
    }
    return found && !others->isEmpty();
  }

  // Joins the conditions with AND, the WHERE last; the result is empty when there are none.
  static QString JoinWhere(const QStringList& extra, const QString& where) {
    QStringList all = extra;
    if (!where.isEmpty()) all << where;
    return all.join(QStringLiteral(" AND "));
  }

  QString EmitFromItem(FromItem& f, Scope* sc) {
    switch (f.kind) {
      case FromItem::Table: {
        // A stored query is expanded in place. A table gets a source with every catalogue field
        // and its one base, read by rowid through its alias, so every column's baseRef is 0.
        const CatalogTable* t = cat_.FindTable(f.name);
        if (!t) RaiseJet(kErrInputTableNotFound, f.name);
        if (t->isQuery) return EmitStoredQuery(*t, f.alias.isEmpty() ? t->name : f.alias, sc);
        auto src = std::make_unique<Source>();
        src->alias = f.alias.isEmpty() ? t->name : f.alias;
        src->sqlAlias = Quote(src->alias);
        src->isBaseTable = true;
        src->tableName = t->name;
        for (const CatalogField& fld : t->fields) {
          SrcCol c;
          c.name = fld.name;
          c.sqlName = Quote(fld.name);
          c.type = fld.type;
          c.size = fld.size;
          c.baseTable = t->name;
          c.baseField = fld.name;
          c.baseRef = 0;
          c.realMoney = fld.type == dbCurrency && fld.realMoney;
          src->cols.push_back(c);
        }
        src->bases.push_back({t->name, src->alias, src->sqlAlias + QStringLiteral(".rowid")});
        sc->sources.push_back(std::move(src));
        // AS is written only when the alias differs from the table name, ignoring case.
        return Same(f.alias, t->name) || f.alias.isEmpty() ? Quote(t->name)
                                                           : Quote(t->name) + QStringLiteral(" AS ") + Quote(f.alias);
      }
      case FromItem::Subquery: {
        // An unnamed derived table is called Query<n>. It is emitted without an enclosing scope
        // and with rowids, so its rows may stay updatable.
        const QString alias = f.alias.isEmpty() ? QStringLiteral("Query%1").arg(++derivedCounter_) : f.alias;
        SelectOut out = EmitSelect(*f.sub, nullptr, true);
        return AddDerived(out, alias, sc);
      }
      case FromItem::Join: break;
    }
    // Join items never reach here, because BuildFrom splits them.
    RaiseJet(kErrSyntaxInFrom);
  }

  QString EmitStoredQuery(const CatalogTable& q, const QString& alias, Scope* sc) {
    Statement st = EnterStoredQuery(q);
    SelectOut out;
    // Only a SELECT without INTO, or a stored bare table name, can stand in a FROM; any action
    // query raises 3065. It is emitted without the enclosing scope and with rowids, and both
    // stacks are popped afterwards.
    if (st.kind == StmtKind::Select && st.select->into.isEmpty()) {
      out = EmitSelect(*st.select, nullptr, true);
    } else if (st.kind == StmtKind::TableName) {
      const CatalogTable* t = cat_.FindTable(st.table);
      if (!t) RaiseJet(kErrInputTableNotFound, st.table);
      out = EmitSelect(*AllRowsOf(t->name), nullptr, true);
    } else {
      RaiseJet(kErrCannotExecuteSelect);
    }
    expanding_.pop_back();
    texts_.pop_back();
    return AddDerived(out, alias, sc);
  }

  QString AddDerived(const SelectOut& out, const QString& alias, Scope* sc) {
    auto src = std::make_unique<Source>();
    src->alias = alias;
    src->sqlAlias = Quote(alias);
    for (size_t i = 0; i < out.columns.size(); ++i) {
      const OutputColumn& oc = out.columns[i];
      SrcCol c;
      c.name = oc.name;
      c.sqlName = out.columnSql[i];
      c.type = oc.type;
      c.size = oc.size;
      c.baseTable = oc.sourceTable;
      c.baseField = oc.sourceField;
      // A column keeps its base only when the select is updatable; its baseRef is then an index
      // into out.bases, matching the bases pushed below.
      c.baseRef = out.updatable ? oc.baseIndex : -1;
      src->cols.push_back(c);
    }
    // Each base's rowid is read from the derived table's __rowid<k> column, in the order
    // EmitColumns wrote them.
    if (out.updatable)
      for (size_t k = 0; k < out.bases.size(); ++k)
        src->bases.push_back({out.bases[k].table, out.bases[k].alias, src->sqlAlias + u'.' + Quote(out.rowidNames[k])});
    sc->sources.push_back(std::move(src));
    return u'(' + out.sql + QStringLiteral(") AS ") + Quote(alias);
  }

  // --- SELECT -------------------------------------------------------------------------------

  struct Item {
    QString sql;
    OutputColumn col;
    QString srcAlias;  // the source of a plain column
  };

  void AddColumnItem(std::vector<Item>* items, const E& v, const QString& name) {
    Item it;
    it.sql = v.sql;
    it.col.name = name;
    // An output column that is still untyped is reported as Text.
    it.col.type = v.type == kUnknown ? dbText : v.type;
    if (v.col) {
      it.srcAlias = v.src->alias;
      it.col.size = v.col->size;
      it.col.sourceTable = v.col->baseTable;
      it.col.sourceField = v.col->baseField;
      // The column's base index within this select is its source's first base plus its own
      // baseRef: 1 + 0 for a table that comes after one other table.
      it.col.baseIndex = v.col->baseRef >= 0 ? v.src->baseOffset + v.col->baseRef : -1;
    } else {
      // A computed Text column is sized 255; every other computed column is sized 0.
      it.col.size = IsText(it.col.type) && it.col.type == dbText ? 255 : 0;
    }
    items->push_back(std::move(it));
  }

  // Goes through ColumnRef, so each field is recorded as named and a REAL-decimal Currency is read
  // as ten-thousandths.
  void ExpandStar(const Source& s, std::vector<Item>* items) {
    for (const SrcCol& c : s.cols) {
      E v = ColumnRef(s, c);
      AddColumnItem(items, v, c.name);
    }
  }

  // One SELECT while it is written: its scope and what its clauses share.
  struct SelectWork {
    Scope sc;
    FromSql from;
    int baseCount = 0;  // base tables read, for the row numbers an updatable select carries
    std::vector<Item> items;
    // items that are no total: their text and the columns of this select they name
    struct Plain {
      QString written, sql;
      std::vector<QString> columns;
    };
    // Items without a total. When the select has totals, the fields of these items must be
    // grouped.
    std::vector<Plain> plainItems;
    std::vector<Plain> mixedItems;  // totals with fields beside them in one expression (Sum(a) + b)
    // The sources that have a field in the select list, used for DISTINCTROW.
    QSet<const Source*> selectedSources;
    bool aggregate = false;
    // The SQL of each GROUP BY term, which the grouping checks match as text.
    QSet<QString> groupSql;
    // Each clause with its leading keyword, or empty when absent.
    QString where, group, having;
    QStringList cols;  // the select list as SQLite reads it
  };

  struct OrderKey {
    QString sql;  // with its collation
    bool desc;
  };

  // `unionColumns`: for a select after UNION, the columns of the first select, whose forms its
  // values take (a Currency column is ten-thousandths in every part, or in none).
  SelectOut EmitSelect(Select& s, Scope* parent, bool withRowids,
                       const std::vector<OutputColumn>* unionColumns = nullptr) {
    // FROM comes first so the sources exist. Aliases are registered before the select list so any
    // clause may use them. The items come before the grouping, whose checks read the items'
    // columns.
    SelectWork w;
    w.sc.parent = parent;
    w.from = EmitFromList(s.from, &w.sc);
    for (auto& src : w.sc.sources) {
      // Numbers the base tables of the sources in order. With FROM A, D, B, where D is an
      // updatable derived table of two bases, A's base is 0, D's are 1 and 2, B's is 3, and
      // baseCount is 4.
      src->baseOffset = w.baseCount;
      w.baseCount += static_cast<int>(src->bases.size());
    }
    for (const SelectItem& it : s.items)
      if (!it.alias.isEmpty()) w.sc.aliases.emplace_back(it.alias, it.expr.get());
    w.aggregate = !s.groupBy.empty();
    EmitItems(s, w);
    EmitGrouping(s, w);
    if (unionColumns) {
      if (w.items.size() != unionColumns->size()) RaiseJet(kErrUnionColumnCount);
      // A later part of a union takes the first part's money forms column by column; a column
      // whose Currency-ness already matches is left as it is.
      for (std::size_t i = 0; i < w.items.size(); ++i) {
        Item& it = w.items[i];
        const bool money = (*unionColumns)[i].type == dbCurrency;
        if (money == (it.col.type == dbCurrency)) continue;
        E v;
        v.sql = it.sql;
        v.type = it.col.type;
        const E formed = ForType(v, (*unionColumns)[i].type);
        it.sql = formed.sql;
        it.col.type = formed.type;
      }
    }

    const bool isUnion = s.unionNext != nullptr;
    SelectOut out;
    out.aggregate = w.aggregate;
    // Rowids are carried only when asked for, and only with no totals, no union and no DISTINCT,
    // and with at least one base table. DISTINCTROW does not prevent it.
    out.updatable = withRowids && !w.aggregate && !isUnion && s.distinct != DistinctMode::Distinct && w.baseCount > 0;
    EmitColumns(w, &out);

    QString sql = QStringLiteral("SELECT ");
    if (s.distinct == DistinctMode::Distinct) sql += QStringLiteral("DISTINCT ");
    sql += w.cols.join(QStringLiteral(", "));
    const QString fromSql = w.from.sql.isEmpty() ? QString() : QStringLiteral(" FROM ") + w.from.sql;
    sql += fromSql + w.where + w.group + w.having;
    if (isUnion) sql += EmitUnions(s, parent, out);

    const std::vector<OrderKey> keys = OrderKeys(s, w, out, isUnion);
    // TOP with an order keeps ties through TopWithTies, except after a union, with DISTINCT, or
    // when output names repeat, because its outer select reads the columns by name.
    if (s.top >= 0 && !keys.empty() && !isUnion && s.distinct != DistinctMode::Distinct && UniqueNames(out)) {
      out.sql = TopWithTies(s, w, out, keys, fromSql);
      return out;
    }
    if (!keys.empty()) sql += QStringLiteral(" ORDER BY ") + OrderList(keys, false);
    if (s.top >= 0) {
      if (s.topPercent) {
        // For PERCENT without an order, the limit is counted from the same FROM and WHERE and
        // rounded up: 10 percent of 25 rows is (250 + 99) / 100 = 3 rows, by integer division.
        sql += QStringLiteral(" LIMIT (SELECT (count(*) * %1 + 99) / 100%2%3)")
                   .arg(s.top)
                   .arg(fromSql, w.where);
      } else {
        sql += QStringLiteral(" LIMIT ") + QString::number(s.top);
      }
    }
    out.sql = sql;
    return out;
  }

  // The columns of this select that the expressions emitted since `from` named.
  std::vector<QString> OwnColumns(const Scope& sc, size_t from) const {
    // Only references to sources of this scope count; an outer column named inside a correlated
    // subquery does not.
    std::vector<QString> cols;
    for (size_t i = from; i < touchedColumns_.size(); ++i)
      for (const auto& src : sc.sources)
        if (src.get() == touchedColumns_[i].first) cols.push_back(touchedColumns_[i].second);
    return cols;
  }

  // Outside a select item the fields of a grouped expression may stand alone (HAVING Rate * 2 >
  // 50 after GROUP BY Rate * 2); a field that is part of no grouped expression is refused.
  static bool Ungrouped(const QSet<QString>& groupSql, const std::vector<QString>& columns) {
    // The test is a substring match on the emitted SQL of each group term.
    for (const QString& c : columns) {
      if (groupSql.contains(c)) continue;
      bool inGroup = false;
      for (const QString& g : groupSql) inGroup = inGroup || g.contains(c);
      if (!inGroup) return true;
    }
    return false;
  }

  // The select list: each item emitted, * expanded, names given.
  void EmitItems(Select& s, SelectWork& w) {
    // Unnamed computed items are named Expr1000, Expr1001 ... in the order they appear.
    int exprNumber = 1000;
    for (const SelectItem& it : s.items) {
      const Expr& x = *it.expr;
      const size_t touchedFrom = touchedColumns_.size();
      if (x.kind == ExprKind::Star) {
        const size_t first = w.items.size();
        if (x.qualifier.isEmpty()) {
          // An unqualified * with no source in the FROM raises kErrSelectMisspelled.
          if (w.sc.sources.empty()) RaiseJet(kErrSelectMisspelled);
          for (const auto& src : w.sc.sources) ExpandStar(*src, &w.items);
        } else {
          const Source* found = nullptr;
          for (const auto& src : w.sc.sources)
            if (Same(src->alias, x.qualifier)) found = src.get();
          // For T.* where no source is called T, a catalogue table that is not in the FROM raises
          // 3061 for one parameter, and any other name raises 3078.
          if (!found) {
            const CatalogTable* t = cat_.FindTable(x.qualifier);
            if (!t) RaiseJet(kErrInputTableNotFound, x.qualifier);
            RaiseJet(kErrTooFewParameters, QStringLiteral("1"));
          }
          ExpandStar(*found, &w.items);
        }
        // Each starred field joins the plain items, written as "alias.field" (or as its name when
        // computed) for the grouping message. Under totals, a * therefore needs every one of its
        // fields grouped.
        for (size_t i = first; i < w.items.size(); ++i)
          w.plainItems.push_back({w.items[i].col.sourceTable.isEmpty()
                                      ? w.items[i].col.name
                                      : w.items[i].srcAlias + u'.' + w.items[i].col.sourceField,
                                  w.items[i].sql,
                                  {w.items[i].sql}});
        for (const auto& [src, sql] : touchedColumns_) w.selectedSources.insert(src);
        continue;
      }
      E v = Value(Emit(x, &w.sc));
      w.aggregate = w.aggregate || v.aggregate;
      for (size_t i = touchedFrom; i < touchedColumns_.size(); ++i) w.selectedSources.insert(touchedColumns_[i].first);
      // An item holding a total goes to mixedItems, where its fields need only lie within a
      // grouped expression; any other item goes to plainItems.
      if (!v.aggregate) w.plainItems.push_back({Written(x), v.sql, OwnColumns(w.sc, touchedFrom)});
      else w.mixedItems.push_back({Written(x), v.sql, OwnColumns(w.sc, touchedFrom)});
      QString name = it.alias;
      if (name.isEmpty()) name = v.col && x.kind == ExprKind::Column ? v.col->name : QStringLiteral("Expr%1").arg(exprNumber++);
      AddColumnItem(&w.items, v, name);
      // Anything but a bare column loses its source and base, so it cannot be written back or
      // renamed by NameDuplicates, even when it reads a single field.
      if (x.kind != ExprKind::Column) {
        w.items.back().srcAlias.clear();
        w.items.back().col.sourceTable.clear();
        w.items.back().col.sourceField.clear();
        w.items.back().col.baseIndex = -1;
      }
    }
    NameDuplicates(&w.items);
  }

  // WHERE, GROUP BY and HAVING, and the rule that a field beside a total is grouped.
  void EmitGrouping(Select& s, SelectWork& w) {
    // The conditions moved out of FROM come before the WHERE as written.
    w.where = JoinWhere(w.from.where, s.where ? Cond(Emit(*s.where, &w.sc)).sql : QString());
    if (!w.where.isEmpty()) w.where = QStringLiteral(" WHERE ") + w.where;
    if (!s.groupBy.empty()) {
      QStringList g;
      for (auto& x : s.groupBy) {
        // Constant GROUP BY terms group nothing and are skipped.
        if (x->kind == ExprKind::Number || x->kind == ExprKind::String) continue;
        E v = Value(Emit(*x, &w.sc));
        w.groupSql.insert(v.sql);
        g << (IsText(v.type) ? v.sql + QStringLiteral(" COLLATE NOCASE") : v.sql);
      }
      if (!g.isEmpty()) w.group = QStringLiteral(" GROUP BY ") + g.join(QStringLiteral(", "));
    }
    // HAVING makes the select a total even without GROUP BY, and its fields must be grouped or lie
    // within a grouped expression.
    if (s.having) {
      const size_t touchedFrom = touchedColumns_.size();
      E h = Cond(Emit(*s.having, &w.sc));
      w.aggregate = true;
      w.having = QStringLiteral(" HAVING ") + h.sql;
      if (Ungrouped(w.groupSql, OwnColumns(w.sc, touchedFrom))) RaiseJet(kErrNotPartOfAggregate, Written(*s.having));
    }
    if (w.aggregate) {
      // a field beside a total must be grouped (or be part of a grouped expression)
      for (const SelectWork::Plain& p : w.plainItems) {
        // A plain item passes when its whole SQL is a group term; otherwise each of its own fields
        // must itself be a group term.
        if (w.groupSql.contains(p.sql)) continue;
        for (const QString& c : p.columns)
          if (!w.groupSql.contains(c)) RaiseJet(kErrNotPartOfAggregate, p.written);
      }
      for (const SelectWork::Plain& p : w.mixedItems)
        if (Ungrouped(w.groupSql, p.columns)) RaiseJet(kErrNotPartOfAggregate, p.written);
    } else if (s.distinct == DistinctMode::DistinctRow && w.sc.sources.size() > 1 && !w.selectedSources.isEmpty()) {
      // DISTINCTROW: each row of the tables whose fields are selected once, however many rows of
      // the other tables join it
      QStringList keys;
      // Rowids identify base-table rows, and a derived source is identified by all its columns.
      // When every source has a selected field, no GROUP BY is added.
      bool all = true;
      for (const auto& src : w.sc.sources) {
        if (!w.selectedSources.contains(src.get())) {
          all = false;
          continue;
        }
        if (src->isBaseTable) {
          keys << src->sqlAlias + QStringLiteral(".rowid");
        } else {
          for (const SrcCol& c : src->cols) keys << src->sqlAlias + u'.' + c.sqlName;
        }
      }
      if (!all) w.group = QStringLiteral(" GROUP BY ") + keys.join(QStringLiteral(", "));
    }
  }

  // The output columns, and for an updatable select the row numbers of its base tables after them.
  void EmitColumns(SelectWork& w, SelectOut* out) {
    for (Item& it : w.items) {
      const QString q = Quote(it.col.name);
      // computed texts keep the engine's comparison (DISTINCT, UNION, use as a subquery's column)
      const bool computedText = IsText(it.col.type) && it.srcAlias.isEmpty();
      w.cols << it.sql + (computedText ? QStringLiteral(" COLLATE NOCASE AS ") : QStringLiteral(" AS ")) + q;
      out->columnSql.push_back(q);
      // Without rowids, a column is tied to no base.
      if (!out->updatable) it.col.baseIndex = -1;
      out->columns.push_back(it.col);
    }
    if (!out->updatable) return;
    int k = 0;
    for (const auto& src : w.sc.sources) {
      for (const Source::Base& b : src->bases) {
        // The rowid columns follow the outputs: with three output columns and two bases, __rowid0
        // and __rowid1 are columns 3 and 4, which rowidColumn records.
        const QString name = QStringLiteral("__rowid%1").arg(k);
        w.cols << b.rowidSql + QStringLiteral(" AS ") + Quote(name);
        BaseTable bt;
        bt.table = b.table;
        bt.alias = b.alias;
        bt.rowidColumn = static_cast<int>(w.items.size()) + k;
        out->bases.push_back(bt);
        out->rowidNames.push_back(name);
        ++k;
      }
    }
  }

  // The selects joined to this one by UNION [ALL], as SQL to append. The next select brings the
  // ones after it (the parser chains each to the one before), in this select's column forms.
  QString EmitUnions(Select& s, Scope* parent, const SelectOut& out) {
    // The next part is emitted in the same enclosing scope, without rowids, and shaped to this
    // part's columns; it appends the parts after it itself.
    const SelectOut part = EmitSelect(*s.unionNext, parent, false, &out.columns);
    return (s.unionAll ? QStringLiteral(" UNION ALL ") : QStringLiteral(" UNION ")) + part.sql;
  }

  std::vector<OrderKey> OrderKeys(Select& s, SelectWork& w, const SelectOut& out, bool isUnion) {
    std::vector<OrderKey> keys;
    for (OrderItem& oi : s.orderBy) {
      const Expr& ox = *oi.expr;
      if (ox.kind == ExprKind::Number && ox.isInteger) {
        // ORDER BY 2: the second column of the select list (after a UNION, the only way to name it)
        const qint64 n = static_cast<qint64>(ox.number);
        // The position must name an output column, counted from 1.
        if (n < 1 || n > static_cast<qint64>(w.items.size())) RaiseJet(kErrSyntaxInOrderBy);
        const OutputColumn& c = out.columns[n - 1];
        const QString term = isUnion ? out.columnSql[n - 1] : w.items[n - 1].sql;
        keys.push_back({IsText(c.type) ? term + QStringLiteral(" COLLATE NOCASE") : term, oi.desc});
        continue;
      }
      // Other constants order nothing and are skipped.
      if (ox.kind == ExprKind::Number || ox.kind == ExprKind::String) continue;
      QString term;
      if (isUnion) {
        // After a union, only output names, or the Table.Field of an output column's source, can
        // be ordered by.
        term = UnionOrderTerm(ox, out);
      } else {
        const size_t touchedFrom = touchedColumns_.size();
        // The key is emitted in the select's scope; under totals it must be a group term or be
        // built only of grouped fields.
        E v = Value(Emit(ox, &w.sc));
        // a grouped or totalled query is ordered by its groups and totals only
        if (w.aggregate && !w.groupSql.contains(v.sql) && Ungrouped(w.groupSql, OwnColumns(w.sc, touchedFrom)))
          RaiseJet(kErrNotPartOfAggregate, Written(ox));
        // Under DISTINCT, a key must be emitted exactly as one of the items is.
        if (s.distinct == DistinctMode::Distinct) {
          bool listed = false;
          for (const Item& it : w.items) listed = listed || it.sql == v.sql;
          if (!listed) RaiseJet(kErrOrderByConflictsWithDistinct, Written(ox));
        }
        term = IsText(v.type) ? v.sql + QStringLiteral(" COLLATE NOCASE") : v.sql;
      }
      keys.push_back({term, oi.desc});
    }
    return keys;
  }

  // The keys as an ORDER BY list: as written, or by the names TopWithTies gives them.
  static QString OrderList(const std::vector<OrderKey>& keys, bool byName) {
    // byName orders the outer select of TopWithTies by its __k<i> columns, keeping each key's
    // collation and direction.
    QStringList o;
    for (size_t i = 0; i < keys.size(); ++i) {
      QString t = byName ? QStringLiteral("\"__k%1\"").arg(i) : keys[i].sql;
      if (byName && keys[i].sql.endsWith(QStringLiteral(" COLLATE NOCASE"))) t += QStringLiteral(" COLLATE NOCASE");
      o << t + (keys[i].desc ? QStringLiteral(" DESC") : QString());
    }
    return o.join(QStringLiteral(", "));
  }

  // Compares names without regard to case, each pair once.
  static bool UniqueNames(const SelectOut& out) {
    for (size_t i = 0; i < out.columns.size(); ++i)
      for (size_t j = i + 1; j < out.columns.size(); ++j)
        if (Same(out.columns[i].name, out.columns[j].name)) return false;
    return true;
  }

  // TOP n [PERCENT] with an order returns the rows that tie with the last one as well.
  static QString TopWithTies(const Select& s, const SelectWork& w, const SelectOut& out,
                             const std::vector<OrderKey>& keys, const QString& fromSql) {
    // The inner select adds each key as __k<i>, plus rank() over the order, which gives tied rows
    // one rank, so rank <= n keeps every row tied with the n-th: TOP 3 over ranks 1, 2, 3, 3, 5
    // gives four rows. PERCENT compares with the rounded-up share of a window count of all rows.
    QStringList inner = w.cols, outer;
    for (size_t i = 0; i < keys.size(); ++i) inner << keys[i].sql + QStringLiteral(" AS \"__k%1\"").arg(i);
    inner << QStringLiteral("rank() OVER (ORDER BY ") + OrderList(keys, false) + QStringLiteral(") AS \"__rank\"");
    if (s.topPercent) inner << QStringLiteral("count(*) OVER () AS \"__total\"");
    for (const QString& c : out.columnSql) outer << c;
    for (const QString& r : out.rowidNames) outer << Quote(r);
    return QStringLiteral("SELECT ") + outer.join(QStringLiteral(", ")) + QStringLiteral(" FROM (SELECT ") +
           inner.join(QStringLiteral(", ")) + fromSql + w.where + w.group + w.having +
           QStringLiteral(") WHERE \"__rank\" <= ") +
           (s.topPercent ? QStringLiteral("(\"__total\" * %1 + 99) / 100").arg(s.top) : QString::number(s.top)) +
           QStringLiteral(" ORDER BY ") + OrderList(keys, true);
  }

  // Matches a name to an output column, or T.F to an output column's source table and field;
  // anything else raises the ORDER BY syntax error.
  QString UnionOrderTerm(const Expr& x, const SelectOut& out) {
    if (x.kind == ExprKind::Column) {
      for (size_t i = 0; i < out.columns.size(); ++i)
        if (Same(out.columns[i].name, x.text) ||
            (!x.qualifier.isEmpty() && Same(out.columns[i].sourceField, x.text) && Same(out.columns[i].sourceTable, x.qualifier)))
          return out.columnSql[i] + (IsText(out.columns[i].type) ? QStringLiteral(" COLLATE NOCASE") : QString());
    }
    RaiseJet(kErrSyntaxInOrderBy);
  }

  // Two columns of the same name from different tables are named "Table.Field", as the engine did.
  static void NameDuplicates(std::vector<Item>* items) {
    // Renames only plain columns that come from different sources, using their source alias: ID
    // from A and ID from B become A.ID and B.ID. Computed columns, and two columns of one source,
    // keep their names.
    std::vector<bool> dup(items->size(), false);
    for (size_t i = 0; i < items->size(); ++i)
      for (size_t j = 0; j < items->size(); ++j)
        if (i != j && Same((*items)[i].col.name, (*items)[j].col.name) && !(*items)[i].srcAlias.isEmpty() &&
            !(*items)[j].srcAlias.isEmpty() && !Same((*items)[i].srcAlias, (*items)[j].srcAlias))
          dup[i] = true;
    for (size_t i = 0; i < items->size(); ++i)
      if (dup[i]) (*items)[i].col.name = (*items)[i].srcAlias + u'.' + (*items)[i].col.name;
  }

  void EmitSelectStatement(Select& s, Translation* tr) {
    // A SELECT INTO is emitted without rowids and its columns keep no base; kind and intoTable
    // carry the target.
    const bool into = !s.into.isEmpty();
    SelectOut out = EmitSelect(s, nullptr, !into);
    tr->sql = out.sql;
    tr->columns = out.columns;
    tr->baseTables = out.bases;
    tr->updatable = out.updatable;
    if (into) {
      tr->kind = StatementKind::SelectInto;
      tr->intoTable = s.into;
      for (OutputColumn& c : tr->columns) c.baseIndex = -1;
    } else {
      tr->kind = StatementKind::Select;
    }
  }

  void EmitTableName(const QString& name, Translation* tr) {
    const CatalogTable* t = cat_.FindTable(name);
    if (!t) RaiseJet(kErrInputTableNotFound, name);
    // A stored query is carried out as the kind of statement it holds. Definitions, drops and bare
    // names are translated afresh through EmitStatement, with a new Emitter that shares none of
    // this one's parameters or stored-query stack.
    if (t->isQuery) {
      Statement st = EnterStoredQuery(*t);
      switch (st.kind) {
        case StmtKind::Select: EmitSelectStatement(*st.select, tr); break;
        case StmtKind::Transform: EmitTransform(st, tr); break;
        case StmtKind::Update: EmitUpdate(st, tr); break;
        case StmtKind::Delete: EmitDelete(st, tr); break;
        case StmtKind::Insert: EmitInsert(st, tr); break;
        case StmtKind::DropTable:
        case StmtKind::DropIndex:
        case StmtKind::Ddl:
        case StmtKind::TableName: {
          Translation inner = EmitStatement(t->querySql, cat_, opt_);
          *tr = inner;
          break;
        }
      }
      expanding_.pop_back();
    texts_.pop_back();
      return;
    }
    // A table named alone is read as SELECT * from it, with rowids.
    EmitSelectStatement(*AllRowsOf(t->name), tr);
  }

  // SELECT * FROM table: what a table named alone stands for.
  static std::unique_ptr<Select> AllRowsOf(const QString& table) {
    // Its nodes have no text span, so Written falls back to their names.
    auto s = std::make_unique<Select>();
    SelectItem all;
    all.expr = std::make_unique<Expr>();
    all.expr->kind = ExprKind::Star;
    s->items.push_back(std::move(all));
    auto from = std::make_unique<FromItem>();
    from->name = table;
    s->from.push_back(std::move(from));
    return s;
  }

  // A stored query's statement, its parameters declared; the caller pops expanding_ when done.
  Statement EnterStoredQuery(const CatalogTable& q) {
    // A query that is already being expanded (A reads B, B reads A) raises the circular-reference
    // error. Its PARAMETERS join this emitter's list, so a name declared in both places is one
    // parameter.
    for (const QString& n : expanding_)
      if (Same(n, q.name)) RaiseJet(kErrCircularReference, q.name);
    expanding_.push_back(q.name);
    texts_.push_back(q.querySql);
    Statement st = ParseStatement(q.querySql);
    for (const ParamDecl& p : st.params) DeclareParameter(p.name, DeclaredParamType(p.typeName));
    return st;
  }

  // --- TRANSFORM ----------------------------------------------------------------------------

  void EmitTransform(Statement& st, Translation* tr) {
    Select& s = *st.select;
    Scope sc;
    const FromSql from = EmitFromList(s.from, &sc);
    const QString fromSql = from.sql.isEmpty() ? QString() : QStringLiteral(" FROM ") + from.sql;
    QString where = JoinWhere(from.where, s.where ? Cond(Emit(*s.where, &sc)).sql : QString());
    if (!where.isEmpty()) where = QStringLiteral(" WHERE ") + where;
    // The pivot is emitted once, and its SQL is reused for the heading query, for the cell
    // filters, and for dropping it from ORDER BY.
    const E pivot = Value(Emit(*st.pivot, &sc));

    // the column headings: the listed values, else the pivot's distinct values in the data
    std::vector<std::pair<QString, QString>> headings;  // (name, SQL literal)
    // Listed numbers and strings are named as written; dates and Yes/No values are named as CStr
    // writes them. Against a Currency pivot the listed values become ten-thousandths.
    if (!st.pivotIn.empty()) {
      // the listed headings, in their order, whether or not the data has them
      for (auto& v : st.pivotIn) {
        E c = Value(Emit(*v, &sc));
        QString name;
        switch (v->kind) {
          case ExprKind::String:
          case ExprKind::Number: name = v->text; break;
          case ExprKind::Date: name = vb::CStr(vb::Variant(vb::Date{v->number})); break;
          case ExprKind::Bool: name = vb::CStr(vb::Variant(v->number != 0)); break;
          default: name = Written(*v); break;
        }
        if (pivot.type == dbCurrency) c = Raw(c);
        headings.emplace_back(name, c.sql);
      }
    } else {
      // Headings taken from the data need a connection. The distinct pivot values and their text,
      // ordered by value, are read now; a Null value is given the heading "<>".
      if (!opt_.connection)
        RaiseJet(kErrInvalidArgument);
      const QString q = QStringLiteral("SELECT DISTINCT ") + pivot.sql + QStringLiteral(", jet_cstr(") + pivot.sql +
                        u',' + QString::number(pivot.type) + u')' + fromSql + where + QStringLiteral(" ORDER BY 1");
      sqlite3_stmt* stmt = nullptr;
      const QByteArray utf8 = q.toUtf8();
      if (sqlite3_prepare_v2(opt_.connection, utf8.constData(), static_cast<int>(utf8.size()), &stmt, nullptr) != SQLITE_OK) {
        const QString msg = QString::fromUtf8(sqlite3_errmsg(opt_.connection));
        sqlite3_finalize(stmt);
        RaiseJetText(kErrInvalidArgument, msg);
      }
      // the parameters' values choose the rows whose headings are shown
      for (size_t k = 0; k < opt_.parameterValues.size() && k < params_.size(); ++k)
        BindValue(stmt, static_cast<int>(k) + 1, opt_.parameterValues[k]);
      // Each value is written back as a SQL literal of the storage class SQLite returned; the
      // heading's name is read from column 1, the pivot's text form.
      while (sqlite3_step(stmt) == SQLITE_ROW) {
        const int t = sqlite3_column_type(stmt, 0);
        QString literal;
        if (t == SQLITE_NULL) literal = QStringLiteral("NULL");
        else if (t == SQLITE_INTEGER) literal = QString::number(sqlite3_column_int64(stmt, 0));
        else if (t == SQLITE_FLOAT) literal = SqlRealLiteral(sqlite3_column_double(stmt, 0));
        else literal = SqlString(QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0))));
        const QString name = t == SQLITE_NULL ? QStringLiteral("<>")
                                              : QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 1)));
        headings.emplace_back(name, literal);
      }
      sqlite3_finalize(stmt);
      // Set only when the headings were read from the data.
      tr->crosstab = true;
    }

    std::vector<Item> items;
    for (const SelectItem& it : s.items) {
      E v = Value(Emit(*it.expr, &sc));
      // Row headings take their alias, else a bare column's name, else Expr1000; they carry no
      // base.
      AddColumnItem(&items, v, it.alias.isEmpty() && v.col ? v.col->name : it.alias.isEmpty() ? QStringLiteral("Expr1000") : it.alias);
      items.back().col.baseIndex = -1;
    }
    QStringList groupTerms;
    for (auto& g : s.groupBy) {
      E v = Value(Emit(*g, &sc));
      groupTerms << (IsText(v.type) ? v.sql + QStringLiteral(" COLLATE NOCASE") : v.sql);
    }
    int valueType = kUnknown;
    // pivotFilter_ is set while each cell's value expression is emitted, so every total in it sees
    // only that heading's rows. In outline, Sum(Amount) under the heading East becomes sum(CASE
    // WHEN (Region = 'East' COLLATE NOCASE) THEN Amount END).
    for (const auto& [name, literal] : headings) {
      pivotFilter_ = u'(' + pivot.sql +
                     (literal == u"NULL" ? QStringLiteral(" IS NULL)")
                                         : QStringLiteral(" = ") + literal + (IsText(pivot.type) ? QStringLiteral(" COLLATE NOCASE)") : QStringLiteral(")")));
      E v = Value(Emit(*st.transformValue.expr, &sc));
      pivotFilter_.clear();
      valueType = v.type;
      AddColumnItem(&items, v, name);
      items.back().col.sourceTable.clear();
      items.back().col.sourceField.clear();
      items.back().col.baseIndex = -1;
    }
    (void)valueType;
    QStringList cols;
    for (const Item& it : items) {
      cols << it.sql + QStringLiteral(" AS ") + Quote(it.col.name);
      tr->columns.push_back(it.col);
    }
    QString sql = QStringLiteral("SELECT ") + cols.join(QStringLiteral(", ")) + fromSql + where;
    if (!groupTerms.isEmpty()) sql += QStringLiteral(" GROUP BY ") + groupTerms.join(QStringLiteral(", "));
    // HAVING is emitted after the cells, with pivotFilter_ cleared, so its totals see every row of
    // the group.
    if (s.having) sql += QStringLiteral(" HAVING ") + Cond(Emit(*s.having, &sc)).sql;
    // rows come in the order of their headings; an ORDER BY on the pivot orders the columns, which
    // are always ascending
    QStringList order;
    for (OrderItem& oi : s.orderBy) {
      E v = Value(Emit(*oi.expr, &sc));
      // A key that is the pivot itself orders the headings, which were already read in ascending
      // order, so it is dropped here; the group terms follow the written keys.
      if (v.sql == pivot.sql) continue;
      order << (IsText(v.type) ? v.sql + QStringLiteral(" COLLATE NOCASE") : v.sql) + (oi.desc ? QStringLiteral(" DESC") : QString());
    }
    for (const QString& g : groupTerms) order << g;
    if (!order.isEmpty()) sql += QStringLiteral(" ORDER BY ") + order.join(QStringLiteral(", "));
    tr->sql = sql;
    tr->kind = StatementKind::Select;
    tr->updatable = false;
  }

  // --- UPDATE, DELETE, INSERT ---------------------------------------------------------------

  QString Assign(const E& v, int targetType) {
    // Null, the same type, and text into text are stored as they are. Into Currency, whole values
    // (not Yes/No) and exact literals are stored as ten-thousandths. Integers written without
    // parentheses (bare columns, literals, parameters) go into whole or float columns as they are.
    // Anything else goes through jet_assign with both type codes and the fail flag: a Double into
    // a Long becomes jet_assign(x,7,4,0).
    if (v.isNull) return v.sql;
    if (v.type == targetType || (IsText(v.type) && IsText(targetType))) return v.sql;
    if (targetType == dbCurrency && (IsWhole(v.type) || ExactMoneyLiteral(v)) && v.type != dbBoolean) return Raw(v).sql;
    if ((targetType == dbLong || targetType == dbInteger || targetType == dbByte) &&
        (v.type == dbLong || v.type == dbInteger || v.type == dbByte) && !v.sql.contains(u'('))
      return v.sql;
    if ((targetType == dbDouble || targetType == dbCurrency || targetType == dbSingle) &&
        (v.type == dbLong || v.type == dbInteger || v.type == dbByte) && !v.sql.contains(u'('))
      return v.sql;
    return QStringLiteral("jet_assign(") + v.sql + u',' + QString::number(v.type) + u',' + QString::number(targetType) +
           (opt_.failOnError ? QStringLiteral(",1)") : QStringLiteral(",0)"));
  }

  // A value for a column of a file not converted, which keeps money as a REAL decimal.
  static QString StoredForm(const QString& sql, bool realMoney) {
    // E.g. 25000 ten-thousandths are stored as 2.5.
    return realMoney ? u'(' + sql + QStringLiteral(" / 10000.0)") : sql;
  }

  void EmitUpdate(Statement& st, Translation* tr) {
    Scope sc;
    std::vector<Chain> chains;
    const FromSql from = EmitFromList(st.from, &sc, &chains);
    const size_t fromSources = sc.sources.size();
    const Source* target = nullptr;
    QStringList setCols, setVals;
    std::vector<int> types;
    for (auto& [col, val] : st.sets) {
      E c = Resolve(*col, &sc);
      // A SET target must be a field of a base table, and all targets must belong to one source;
      // otherwise 3061 for one parameter or the not-updatable error is raised.
      if (!c.col || !c.src || c.src->criteria) RaiseJet(kErrTooFewParameters, QStringLiteral("1"));
      if (!c.src->isBaseTable) RaiseJet(kErrNotUpdatable);
      if (target && target != c.src) RaiseJet(kErrNotUpdatable);
      target = c.src;
      // Reset for each value, so only a total in this value's subqueries counts.
      aggregateSubquery_ = false;
      E v = Value(Emit(*val, &sc));
      // the old engine could not update from a total worked out per row
      if (aggregateSubquery_) RaiseJet(kErrNotUpdatable);
      setCols << Quote(c.col->baseField);
      setVals << StoredForm(Assign(v, c.col->type), c.col->realMoney);
    }
    const QString filter = st.where ? Cond(Emit(*st.where, &sc)).sql : QString();
    const QString where = JoinWhere(from.where, filter);
    tr->kind = StatementKind::Update;
    tr->targetTable = target->tableName;
    // Without failOnError, OR IGNORE skips rows that would break a constraint instead of stopping
    // the statement.
    const QString verb = opt_.failOnError ? QStringLiteral("UPDATE ") : QStringLiteral("UPDATE OR IGNORE ");
    const bool single = sc.sources.size() == 1;
    QString sql;
    // Inner joins around the target are SQLite's UPDATE ... FROM, which joins the other tables
    // to each target row directly; other joins find the target's rows by rowid in a subquery.
    QStringList others, conditions;
    // In outline, UPDATE A INNER JOIN B ON A.k = B.k SET A.x = B.y becomes UPDATE A SET x = B.y
    // FROM B WHERE ((A.k = B.k)).
    if (single || SplitAroundTarget(chains, sc, fromSources, target, &others, &conditions)) {
      sql = verb + Quote(target->tableName);
      if (!Same(target->alias, target->tableName)) sql += QStringLiteral(" AS ") + target->sqlAlias;
      QStringList sets;
      for (int i = 0; i < setCols.size(); ++i) sets << setCols[i] + QStringLiteral(" = ") + setVals[i];
      sql += QStringLiteral(" SET ") + sets.join(QStringLiteral(", "));
      if (!others.isEmpty()) sql += QStringLiteral(" FROM ") + others.join(QStringLiteral(", "));
      const QString all = single ? where : JoinWhere(conditions, filter);
      if (!all.isEmpty()) sql += QStringLiteral(" WHERE ") + all;
    } else {
      // In the rowid form, the inner select over the whole FROM gives the target's rowid and each
      // new value as __v<i>, and the target row with that rowid takes those values.
      QStringList inner, sets;
      inner << target->sqlAlias + QStringLiteral(".rowid AS \"__rid\"");
      for (int i = 0; i < setCols.size(); ++i) {
        inner << setVals[i] + QStringLiteral(" AS \"__v%1\"").arg(i);
        sets << setCols[i] + QStringLiteral(" = \"__u\".\"__v%1\"").arg(i);
      }
      const QString t = QStringLiteral("\"__t\"");
      sql = verb + Quote(target->tableName) + QStringLiteral(" AS ") + t + QStringLiteral(" SET ") +
            sets.join(QStringLiteral(", ")) + QStringLiteral(" FROM (SELECT ") + inner.join(QStringLiteral(", ")) +
            QStringLiteral(" FROM ") + from.sql +
            (where.isEmpty() ? QString() : QStringLiteral(" WHERE ") + where) + QStringLiteral(") AS \"__u\" WHERE ") +
            t + QStringLiteral(".rowid = \"__u\".\"__rid\"");
    }
    tr->sql = sql;
  }

  void EmitDelete(Statement& st, Translation* tr) {
    Scope sc;
    const FromSql from = EmitFromList(st.from, &sc);
    const Source* target = nullptr;
    // A second, different target raises the specify-table error.
    auto choose = [&](const Source* s) {
      if (target && target != s) RaiseJet(kErrSpecifyDeleteTable);
      target = s;
    };
    bool starSeen = false;
    for (auto& item : st.deleteItems) {
      if (item->kind == ExprKind::Star) {
        // An unqualified * chooses no table.
        if (item->qualifier.isEmpty()) continue;
        const Source* found = nullptr;
        for (const auto& src : sc.sources)
          if (Same(src->alias, item->qualifier)) found = src.get();
        if (!found) RaiseJet(kErrInputTableNotFound, item->qualifier);
        choose(found);
        starSeen = true;
      }
    }
    // Without any T.*, the tables of the named fields are the candidates; when there are none, the
    // FROM must have exactly one source.
    if (!starSeen) {
      for (auto& item : st.deleteItems) {
        if (item->kind != ExprKind::Column) continue;
        E c = Resolve(*item, &sc);
        if (c.src) choose(c.src);
      }
    }
    if (!target) {
      if (sc.sources.size() != 1) RaiseJet(kErrSpecifyDeleteTable);
      target = sc.sources.front().get();
    }
    if (!target->isBaseTable) RaiseJet(kErrCannotDeleteFromTables);
    const QString where = JoinWhere(from.where, st.where ? Cond(Emit(*st.where, &sc)).sql : QString());
    tr->kind = StatementKind::Delete;
    tr->targetTable = target->tableName;
    // A lone table without an alias is deleted from directly; otherwise rows are chosen by rowid
    // from a select over the whole FROM.
    if (sc.sources.size() == 1 && Same(target->alias, target->tableName)) {
      tr->sql = QStringLiteral("DELETE FROM ") + Quote(target->tableName) +
                (where.isEmpty() ? QString() : QStringLiteral(" WHERE ") + where);
    } else {
      tr->sql = QStringLiteral("DELETE FROM ") + Quote(target->tableName) + QStringLiteral(" WHERE rowid IN (SELECT ") +
                target->sqlAlias + QStringLiteral(".rowid FROM ") + from.sql +
                (where.isEmpty() ? QString() : QStringLiteral(" WHERE ") + where) + u')';
    }
  }

  void EmitInsert(Statement& st, Translation* tr) {
    const CatalogTable* t = cat_.FindTable(st.table);
    if (!t) RaiseJet(kErrInputTableNotFound, st.table);
    // A query cannot be an insert target.
    if (t->isQuery) RaiseJet(kErrNotUpdatable);
    tr->kind = StatementKind::Insert;
    tr->targetTable = t->name;
    auto field = [&](const QString& name) -> const CatalogField* {
      for (const CatalogField& f : t->fields)
        if (Same(f.name, name)) return &f;
      RaiseJet(kErrUnknownInsertField, name);
    };
    std::vector<const CatalogField*> targets;
    for (const QString& c : st.columns) targets.push_back(field(c));
    const QString verb = opt_.failOnError ? QStringLiteral("INSERT INTO ") : QStringLiteral("INSERT OR IGNORE INTO ");
    auto columnList = [&]() {
      QStringList names;
      for (const CatalogField* f : targets) names << Quote(f->name);
      return u'(' + names.join(QStringLiteral(", ")) + u')';
    };
    if (!st.select) {
      // Without a column list, the VALUES fill the table's fields in catalogue order.
      if (targets.empty())
        for (size_t i = 0; i < st.values.size() && i < t->fields.size(); ++i) targets.push_back(&t->fields[i]);
      if (targets.size() != st.values.size())
        RaiseJet(kErrInsertValueCount);
      // The values are emitted in an empty scope, so a field name inside VALUES becomes a
      // parameter.
      Scope sc;
      QStringList vals;
      for (size_t i = 0; i < st.values.size(); ++i)
        vals << StoredForm(Assign(Value(Emit(*st.values[i], &sc)), targets[i]->type), targets[i]->realMoney);
      tr->sql = verb + Quote(t->name) + u' ' + columnList() + QStringLiteral(" VALUES (") + vals.join(QStringLiteral(", ")) + u')';
      return;
    }
    SelectOut out = EmitSelect(*st.select, nullptr, false);
    if (targets.empty()) {
      // without a column list the engine appends by name, whatever the order of the columns
      for (const OutputColumn& c : out.columns) {
        const CatalogField* f = nullptr;
        // A column renamed T.F by NameDuplicates also matches field F of the target.
        for (const CatalogField& fld : t->fields)
          if (Same(fld.name, c.name) || (!c.sourceField.isEmpty() && Same(fld.name, c.sourceField) && c.name.contains(u'.')))
            f = &fld;
        if (!f) RaiseJet(kErrUnknownInsertField, c.name);
        targets.push_back(f);
      }
    }
    if (targets.size() != out.columns.size())
      RaiseJet(kErrInsertValueCount);
    QStringList vals;
    bool converted = false;
    for (size_t i = 0; i < targets.size(); ++i) {
      E v;
      v.sql = QStringLiteral("\"__s\".") + out.columnSql[i];
      v.type = out.columns[i].type;
      const QString a = StoredForm(Assign(v, targets[i]->type), targets[i]->type == dbCurrency && targets[i]->realMoney);
      converted = converted || a != v.sql;
      vals << a;
    }
    // A wrapping select over "__s" is written only when some column needs a conversion.
    if (converted) {
      tr->sql = verb + Quote(t->name) + u' ' + columnList() + QStringLiteral(" SELECT ") + vals.join(QStringLiteral(", ")) +
                QStringLiteral(" FROM (") + out.sql + QStringLiteral(") AS \"__s\"");
    } else {
      tr->sql = verb + Quote(t->name) + u' ' + columnList() + u' ' + out.sql;
    }
  }

  // Held by reference, so the catalogue must outlive the emitter.
  const CatalogView& cat_;
  TranslateOptions opt_;
  // The parameters in number order (?n is params_[n-1]), with their declared types (kUnknown when
  // undeclared); paramIndex_ maps each lower-cased name to n.
  std::vector<QString> params_;
  std::vector<int> paramTypes_;
  QHash<QString, int> paramIndex_;
  // The lower-cased names that were not columns, aliases or declared parameters.
  QSet<QString> unknown_;
  std::vector<QString> texts_;          // the statement being emitted, then each stored query entered
  QSet<const Source*> touched_;         // sources whose columns the expressions emitted so far named
  std::vector<std::pair<const Source*, QString>> touchedColumns_;  // and those columns' SQL
  bool aggregateSubquery_ = false;      // an aggregate subquery was emitted as a value
  QString firstUnknown_;
  // The names of the stored queries being expanded, innermost last, for the circular-reference
  // check.
  std::vector<QString> expanding_;
  // Numbers both the Query<n> derived tables and the __q<n> subquery aliases, so no two of them
  // clash within a statement.
  int derivedCounter_ = 0;
  // Non-empty only while a crosstab cell's value is being emitted.
  QString pivotFilter_;
  bool criteriaMode_ = false;
  // For criteria: the output column index that each ?n binds, with n counted from 1.
  std::vector<int> criteriaRefs_;
};

}  // namespace

// Returns an empty string for names outside kFunctions, such as IIf, Nz or the totals.
QString SqlFunctionName(const QString& jetName) {
  const FnSpec* f = FindFunction(jetName);
  return f ? QString::fromLatin1(f->sql) : QString();
}

// Each statement gets a fresh Emitter, so no parameters or counters carry over from another
// statement.
Translation EmitStatement(const QString& text, const CatalogView& catalog, const TranslateOptions& options) {
  Statement st = ParseStatement(text);
  return Emitter(catalog, options, text).Run(st);
}

// Criteria get an empty catalogue and default options, so no table of the file is visible to them.
CriteriaTranslation EmitCriteria(const QString& criteria, const std::vector<OutputColumn>& columns) {
  ExprPtr e = ParseExpression(criteria);
  CatalogViewNone none;
  return Emitter(none, TranslateOptions{}, criteria).Criteria(*e, columns);
}

}  // namespace dao::jet
