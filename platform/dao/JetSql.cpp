#include "platform/dao/internal/JetSql.h"

#include "platform/dao/internal/JetEmitter.h"

namespace dao::jet {

Translation Translate(const QString& jetSql, const CatalogView& catalog) {
  return EmitStatement(jetSql, catalog, TranslateOptions{});
}

Translation Translate(const QString& jetSql, const CatalogView& catalog, const TranslateOptions& options) {
  return EmitStatement(jetSql, catalog, options);
}

CriteriaTranslation TranslateCriteria(const QString& criteria, const std::vector<OutputColumn>& columns) {
  return EmitCriteria(criteria, columns);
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
