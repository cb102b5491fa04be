#pragma once
// Builds the suite's databases from their definitions through the database layer, so a built
// file holds exactly what the layer reports back: tables with every field property, indexes,
// relations, stored queries and starting rows. Also the common folder with its configuration
// file, and the demo data set.
#include <QString>

#include <vector>

#include "platform/dao/Workspace.h"
#include "tools/mkdata/DataDefinition.h"

namespace mkdata {

// The file name's place under a folder: the map databases live in its "map" folder.
QString RelativePathOf(const QString& databaseName);

// Every definition of a folder (*.def), loaded and checked; DefinitionError on the first fault.
std::vector<DatabaseDef> LoadDefinitions(const QString& folder);

// Creates the database at `path` (replacing a file of that name) with the definition's tables,
// indexes, rows, relations and stored queries. Engine errors arrive as vb::VbError.
void BuildDatabase(const DatabaseDef& def, const QString& path);

// Every definition's database under `folder` (map ones in folder/map).
void BuildAll(const std::vector<DatabaseDef>& defs, const QString& folder);

// The common folder (public documents/Korimo/Common: templates, structure descriptions,
// skeletons, Modules.mdb and Korimo.ini) and the demo data set (public documents/data), with
// Korimo.ini pointing at the demo set.
void BuildDemo(const std::vector<DatabaseDef>& defs, const QString& publicDocuments);

// The demo data set as older programs left it, with a case for each correction of the update
// program: empty bank and reference texts (on a cashbook row that keeps its running balance and
// count, so that a pay posts after the update), ten budget seasons to 2005, account-name columns Null,
// birth ranks without their texts, no Version table, the stored query "qry_transbank"; in the
// wage database KiwiSaver deductions under old names, an old "Kiwi Saver 2%" in use, empty
// amounts and limits, an employee without an enrolment type, a KiwiSaver credit above its
// contribution, "Lump Sum @ 14.5%", "Withholding @ 10.5%" and the SB type at list position 5; an
// internet database without Version whose links have no country field, and a wizards' database
// without Version whose tonne/kg ratio is 1000.
void BuildAgedDemo(const std::vector<DatabaseDef>& defs, const QString& publicDocuments);

// The demo data set grown for benchmarks: the five staff copied to `employees` (a multiple of 5),
// each with `paysEach` pays (a multiple of 3) ending on the demo's last pay day, with their lines
// and tax details. Raises std::invalid_argument for other counts.
void BuildScaledDemo(const std::vector<DatabaseDef>& defs, const QString& publicDocuments, int employees, int paysEach);

// The demo's own rows: a farm, its employees, their pays and leave (on built skeletons).
void AddDemoRows(const QString& farmPath, const QString& wagePath);

// A definition value as a literal of the old SQL dialect.
QString JetLiteral(const Value& value);

// A table or field name as SQL writes it: in square brackets.
QString Bracketed(const QString& name);

}  // namespace mkdata
