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
  if (!connection.parameterValues.empty()) {
    // the values become part of the statement: such a translation is never kept
    options.namedParameterValues = connection.parameterValues;
    return std::make_shared<const jet::Translation>(jet::Translate(jetSql, connection.Catalogue(), options));
  }
  return connection.Translations().Get(jetSql, connection.Catalogue(), options);
}

jet::CriteriaTranslation TranslateFindCriteria(const QString& criteria, const std::vector<jet::OutputColumn>& columns) {
  return jet::TranslateCriteria(criteria, columns, /*bindLiterals=*/true);
}

}  // namespace dao
