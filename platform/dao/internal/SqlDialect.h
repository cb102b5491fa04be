#pragma once
// The object model's one door to the dialect translator: statements and criteria texts are
// translated here, against a file's catalogue (and kept with the catalogue as read). It reads the
// catalogue and the file's handle, never the connection that holds them: the connection calls
// on the dialect, not the other way round.
#include <QString>

#include <memory>
#include <utility>
#include <vector>

#include "platform/jet/JetSql.h"
#include "platform/vb/Variant.h"

struct sqlite3;

namespace dao {

class Catalog;

// The dialect's functions on a new connection.
void RegisterDialect(sqlite3* db);

// A statement (SQL text, or a bare table or stored-query name) translated against the file's
// catalogue. `handle` is the file's, which a crosstab reads its column headings from;
// `parameterValues` the values of named parameters set for the statements of the moment (a
// QueryDef's, Connection::parameterValues), which become part of a translation never kept.
std::shared_ptr<const jet::Translation> TranslateStatement(
    const Catalog& catalog, sqlite3* handle, const std::vector<std::pair<QString, vb::Variant>>& parameterValues,
    const QString& jetSql, bool failOnError);

// A FindFirst/FindNext criteria text over a recordset's columns.
jet::CriteriaTranslation TranslateFindCriteria(const QString& criteria, const std::vector<jet::OutputColumn>& columns);

}  // namespace dao
