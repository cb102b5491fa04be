#include "platform/dao/internal/SqlDialect.h"

#include "platform/dao/internal/Catalog.h"

namespace dao {

namespace {

// The catalogue as one reading of it, whatever this connection's count of readings: the
// translations kept with that reading (Catalog::Translations) are keyed on nothing else, so that
// every connection sharing the reading finds them.
class ReadingView final : public jet::CatalogView {
 public:
  explicit ReadingView(const Catalog& catalog) : catalog_(catalog) {}
  const jet::CatalogTable* FindTable(const QString& name) const override { return catalog_.FindTable(name); }

 private:
  const Catalog& catalog_;
};

}  // namespace

void RegisterDialect(sqlite3* db) { jet::RegisterFunctions(db); }

std::shared_ptr<const jet::Translation> TranslateStatement(
    const Catalog& catalog, sqlite3* handle, const std::vector<std::pair<QString, vb::Variant>>& parameterValues,
    const QString& jetSql, bool failOnError) {
  jet::TranslateOptions options;
  options.failOnError = failOnError;
  options.connection = handle;
  if (!parameterValues.empty()) {
    // the values become part of the statement: such a translation is never kept
    options.namedParameterValues = parameterValues;
    return std::make_shared<const jet::Translation>(jet::Translate(jetSql, catalog, options));
  }
  return catalog.Translations().Get(jetSql, ReadingView(catalog), options);
}

jet::CriteriaTranslation TranslateFindCriteria(const QString& criteria, const std::vector<jet::OutputColumn>& columns) {
  return jet::TranslateCriteria(criteria, columns, /*bindLiterals=*/true);
}

}  // namespace dao
