#pragma once
// Corrections of a data set's main data file (Farm32.mdb or Cashbook.mdb) besides its structure
// pass: each opens the file, does its work in one transaction and closes it.
#include "update/driver/UpdateSession.h"

#include "platform/dao/Database.h"

#include <QString>

namespace update {

// Empty bank codes, branches, accounts, suffixes, contra codes, transaction references and
// detail particulars become Null. True when all seven statements ran; a failing one rolls the
// file back whole, is logged and gives False. An error opening the file passes on.
bool ClearEmptyBankFields(UpdateSession& session, const QString& file);

// The budget seasons: a missing table named tableName ("BudgetStart", exact letter case) is made
// and seeded with the seasons 1992 to 2032; an existing one with fewer than 40 rows gets the
// seasons after its last row up to 41 added rows in all. False after an error (reported, the
// file as it was). The session's FaultPoint is called before each added row ("BudgetStart row n").
bool AddBudgetStart(UpdateSession& session, const QString& tableName, const QString& file);

// Fills the language-name columns of [Secondary Codes] and [Account Codes] of the session's main
// data file where they are Null. Every error is ignored; each statement stands alone.
void CheckAccountCodes(UpdateSession& session, const QString& unused);

// The GST types of the configured country copied from the program directory's Modules.mdb into
// the main data file (empty: the configuration's data file), whose missing TaxTypes table is
// made first. Rows that already equal the source are left alone; a row that cannot be saved
// leaves the file as it was (reported). False after a reported failure (a Modules.mdb missing
// from the program directory among them): the GST types were not refreshed.
bool UpdatetaxType(UpdateSession& session, const QString& file);

// The main data file's TaxTypes table with its fields and indexes; one that exists is kept.
void CreateTaxTypesTable(dao::Database& db);

// Deletes the stored query "qry_transbank"; every error is ignored.
void DropTransBankQuery(UpdateSession& session, const QString& file);

}  // namespace update
