#pragma once
// Resolves a parsed statement against the catalogue and writes it as SQLite text: names in
// double quotes, the dialect's operators as SQLite operators or registered functions (JetFunctions),
// text comparisons without regard to case, types of computed columns inferred.
#include <QString>

#include <vector>

#include "platform/jet/JetSql.h"

namespace dao::jet {

Translation EmitStatement(const QString& text, const CatalogView& catalog, const TranslateOptions& options);

CriteriaTranslation EmitCriteria(const QString& criteria, const std::vector<OutputColumn>& columns);

// The name of the registered function behind a dialect function, or empty.
QString SqlFunctionName(const QString& jetName);

}  // namespace dao::jet
