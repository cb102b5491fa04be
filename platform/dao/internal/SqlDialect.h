#pragma once
// The object model's one door to the dialect translator: statements and criteria texts are
// translated here, against the connection's catalogue (and kept with the catalogue as read).
#include <QString>

#include <memory>
#include <vector>

#include "platform/jet/JetSql.h"

struct sqlite3;

namespace dao {

class Connection;

// The dialect's functions on a new connection.
void RegisterDialect(sqlite3* db);

// A statement (SQL text, or a bare table or stored-query name) translated against the
// connection's catalogue.
std::shared_ptr<const jet::Translation> TranslateStatement(Connection& connection, const QString& jetSql,
                                                           bool failOnError);

// A FindFirst/FindNext criteria text over a recordset's columns.
jet::CriteriaTranslation TranslateFindCriteria(const QString& criteria, const std::vector<jet::OutputColumn>& columns);

}  // namespace dao
