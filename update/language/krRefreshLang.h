#pragma once
// The refresh of translated texts: the main data file's tables that hold a column per language
// take the current language's texts from its template in the common folder, row by row, matched
// by ID. On the way an older file gets BirthRank with its four rows and Version.
#include "update/driver/UpdateSession.h"

#include "platform/dao/Database.h"

#include <QString>

namespace update {

// Refreshes every table the template's LanguageTables lists (only its SystemTable rows unless
// AllTables), in one transaction on the data file. True when every listed table was refreshed
// or passed over, and for an empty list; False after an error (reported, the data file as it was).
bool RefreshFarmTrans(UpdateSession& session, const QString& DataFile, const QString& TemplateName, bool AllTables);

// Refreshes one table's columns whose names hold the language (exact letter case): each template
// row's texts go to the data row with the same IDField value, or, without an IDField, the first
// template row's to the first data row. Makes BirthRank and Version where missing or empty.
// True when the table was refreshed or is not in the data file; False after an error (reported).
bool Refreshtranslations(UpdateSession& session, const QString& Language, const QString& TableName,
                         const QString& IDField, dao::Database& DataDb, dao::Database& TemplateDb);

}  // namespace update
