#pragma once
// Syntax tree of one statement of the old engine's dialect, as the parser reads it (names not
// yet resolved against the catalogue).
#include <QString>

#include <memory>
#include <vector>

namespace dao::jet {

struct Select;
struct DdlStatement;

enum class ExprKind {
  Null,
  Number,    // text = as written; isInteger when it has no point or exponent
  String,
  Date,      // number = OLE days
  Bool,      // number = -1 / 0
  Column,    // qualifier (may be empty) + text
  Star,      // qualifier.* or *
  Unary,     // text: "-", "+", "NOT"
  Binary,    // text: operator in upper case ("+", "&", "=", "AND", "MOD", "\\", ...)
  Call,      // text: function name as written; args
  IsNull,    // args[0]; negated for Is Not Null
  In,        // args[0] In (args[1..]); negated
  InSelect,  // args[0] In (sub); negated
  Between,   // args[0] Between args[1] And args[2]; negated
  Like,      // args[0] Like args[1]; negated
  Exists,    // Exists (sub)
  Subquery,  // (sub) as a value
  Quantified,  // args[0] op ANY|SOME|ALL (sub); text: the operator, isInteger: ALL
};

struct Expr;
using ExprPtr = std::unique_ptr<Expr>;

struct Expr {
  ExprKind kind = ExprKind::Null;
  QString text;
  QString qualifier;
  double number = 0;
  bool isInteger = false;
  bool negated = false;
  bool bracketed = false;  // Column written as [name]
  std::vector<ExprPtr> args;
  std::unique_ptr<Select> sub;
  int pos = 0;  // span in the statement text
  int end = 0;

  Expr() = default;
  Expr(const Expr&) = delete;
  Expr& operator=(const Expr&) = delete;
  // Long chains (a + b + c ... of thousands of terms) are freed without recursing once per term.
  ~Expr() {
    std::vector<ExprPtr> pending;
    for (ExprPtr& a : args) pending.push_back(std::move(a));
    while (!pending.empty()) {
      ExprPtr e = std::move(pending.back());
      pending.pop_back();
      for (ExprPtr& a : e->args) pending.push_back(std::move(a));
      e->args.clear();
    }
  }
};

struct SelectItem {
  ExprPtr expr;
  QString alias;  // empty when none
};

enum class JoinType { Inner, Left, Right };

struct FromItem;
using FromPtr = std::unique_ptr<FromItem>;

struct FromItem {
  enum Kind { Table, Subquery, Join } kind = Table;
  QString name;   // Table: the table or query name
  QString alias;  // Table, Subquery
  std::unique_ptr<Select> sub;
  JoinType joinType = JoinType::Inner;
  FromPtr left, right;
  ExprPtr on;
  int pos = 0;
};

struct OrderItem {
  ExprPtr expr;
  bool desc = false;
};

enum class DistinctMode { None, Distinct, DistinctRow };

struct Select {
  DistinctMode distinct = DistinctMode::None;
  long long top = -1;  // -1 = no TOP
  bool topPercent = false;
  std::vector<SelectItem> items;
  QString into;  // SELECT ... INTO target
  std::vector<FromPtr> from;  // comma-separated items
  ExprPtr where;
  std::vector<ExprPtr> groupBy;
  ExprPtr having;
  std::unique_ptr<Select> unionNext;  // UNION [ALL] next
  bool unionAll = false;
  std::vector<OrderItem> orderBy;  // of the whole union, on the first Select
};

struct ParamDecl {
  QString name;
  QString typeName;
};

enum class StmtKind { Select, Transform, Update, Delete, Insert, DropTable, DropIndex, TableName, Ddl };

struct Statement {
  StmtKind kind = StmtKind::Select;
  std::vector<ParamDecl> params;
  std::unique_ptr<Select> select;  // Select, Transform (the row part), Insert ... SELECT
  // TRANSFORM agg [AS alias] SELECT ... PIVOT expr [IN (...)]
  SelectItem transformValue;
  ExprPtr pivot;
  std::vector<ExprPtr> pivotIn;
  // UPDATE from SET ... WHERE; DELETE items FROM from WHERE
  std::vector<FromPtr> from;
  std::vector<std::pair<ExprPtr, ExprPtr>> sets;
  ExprPtr where;
  std::vector<ExprPtr> deleteItems;
  // INSERT INTO table [(columns)] VALUES (...) | SELECT ...; DROP TABLE table; a bare name
  QString table;
  std::vector<QString> columns;
  std::vector<ExprPtr> values;
  std::shared_ptr<DdlStatement> ddl;  // CREATE TABLE / INDEX, ALTER TABLE
};

}  // namespace dao::jet
