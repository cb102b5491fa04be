#include "platform/dao/internal/JetSql.h"

#include "platform/dao/internal/JetEmitter.h"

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

// Takes the constants out of translated SQL: quoted texts and numbers become :l1, :l2 ...
// Names ("..."), words, parameters (?1, :x) and blob or hex constants stay as they are.
void LiftLiterals(CriteriaTranslation* ct) {
  const QString& in = ct->sqlExpr;
  const qsizetype n = in.size();
  QString out;
  out.reserve(n);
  auto placeholder = [&](CriteriaLiteral lit) {
    ct->literals.push_back(std::move(lit));
    out += QStringLiteral(":l") + QString::number(ct->literals.size());
  };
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
      out += QStringView(in).mid(i, std::min(j + 1, n) - i);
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
      placeholder(std::move(lit));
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
      out += QStringView(in).mid(i, j - i);
      i = j;
      continue;
    }
    if (c == u'?' || c == u':' || c == u'@' || c == u'$') {  // a parameter
      qsizetype j = i + 1;
      while (j < n && IsWordChar(in[j])) ++j;
      out += QStringView(in).mid(i, j - i);
      i = j;
      continue;
    }
    if (c.isDigit() || (c == u'.' && i + 1 < n && in[i + 1].isDigit())) {
      if (c == u'0' && i + 1 < n && (in[i + 1] == u'x' || in[i + 1] == u'X')) {  // hex: kept
        qsizetype j = i + 2;
        while (j < n && IsWordChar(in[j])) ++j;
        out += QStringView(in).mid(i, j - i);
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
      placeholder(std::move(lit));
      i = j;
      continue;
    }
    out += c;
    ++i;
  }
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

void BindCriteriaLiterals(sqlite3_stmt* statement, const CriteriaTranslation& criteria) {
  for (size_t k = 0; k < criteria.literals.size(); ++k) {
    const QByteArray name = ":l" + QByteArray::number(static_cast<qulonglong>(k + 1));
    const int at = sqlite3_bind_parameter_index(statement, name.constData());
    if (at == 0) continue;
    const CriteriaLiteral& lit = criteria.literals[k];
    switch (lit.kind) {
      case CriteriaLiteral::Integer: sqlite3_bind_int64(statement, at, lit.integer); break;
      case CriteriaLiteral::Real: sqlite3_bind_double(statement, at, lit.real); break;
      case CriteriaLiteral::Text:
        sqlite3_bind_text(statement, at, lit.text.constData(), static_cast<int>(lit.text.size()), SQLITE_TRANSIENT);
        break;
    }
  }
}

std::shared_ptr<const Translation> TranslationCache::Get(const QString& jetSql, const CatalogView& catalog,
                                                         const TranslateOptions& options) {
  // The key carries everything the translation depends on: the text, the catalogue's version and
  // the options that change the SQL.
  QString key;
  key.reserve(jetSql.size() + 24);
  key += QString::number(catalog.Version());
  key += options.failOnError ? u'F' : u'-';
  key += options.unknownNamesAreParameters ? u'P' : u'-';
  key += u'|';
  key += jetSql;
  auto it = entries_.constFind(key);
  if (it != entries_.constEnd()) return it.value();
  auto tr = std::make_shared<const Translation>(Translate(jetSql, catalog, options));
  if (tr->crosstab) return tr;  // its columns follow the data
  if (entries_.size() >= capacity_) entries_.clear();
  entries_.insert(key, tr);
  return tr;
}

void TranslationCache::Clear() {
  entries_.clear();
}

}  // namespace dao::jet
