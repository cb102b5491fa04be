#include "platform/dao/internal/SqlDialect.h"

#include "platform/dao/internal/Catalog.h"
#include "platform/dao/internal/Connection.h"

namespace dao {

void RegisterDialect(sqlite3* db) { jet::RegisterFunctions(db); }

std::shared_ptr<const jet::Translation> TranslateStatement(Connection& connection, const QString& jetSql,
                                                           bool failOnError) {
  jet::TranslateOptions options;
  options.failOnError = failOnError;
  options.connection = connection.Handle();
  return connection.Translations().Get(jetSql, connection.Catalogue(), options);
}

jet::CriteriaTranslation TranslateFindCriteria(const QString& criteria, const std::vector<jet::OutputColumn>& columns) {
  return jet::TranslateCriteria(criteria, columns);
}

}  // namespace dao
