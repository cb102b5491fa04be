#pragma once
// Corrections of a data set's internet and wizard databases: Internet.mdb's Version table,
// country codes and default links, and Wizards.mdb's Version table with its fertiliser ratio.
// Each procedure makes its changes to its file in one transaction: they land whole or not at
// all, and a second run changes nothing.
#include "update/driver/UpdateSession.h"

#include <QString>

#include <cstdint>

namespace update {

// Gives Internet.mdb a Version table (Version Single, Language Text 50) with one row: `version`
// and the configured language as GetLanguage gives it. A Version table that exists is kept, and
// one that has a row is left as it is. Other failures are logged under "AddVersionTable".
void AddVersionTable(UpdateSession& session, const QString& file, float version);

// Gives Internet.mdb's URLs a Country field (kept when it exists) and fills it with the
// configured country code where it is Null. Failures are logged under "AddCountryCodes".
void AddCountryCodes(UpdateSession& session, const QString& file);

// The three default links, each for the country code as configured when it is added. A link
// that cannot be added does not stop the others. True.
bool AddDefaultURLs(UpdateSession& session, const QString& file);

// Adds the link for `url` and `country`, or gives the row that has them the description and
// heading. False after an error, which is not reported; the file is then as it was.
bool AddURL(UpdateSession& session, const QString& file, const QString& url, const QString& description,
            std::int32_t heading, std::int32_t country);

// Gives the data set's Wizards.mdb (the common folder's copy when the data set has none) a
// Version table (Version Long, one row 5) and the tonne/kg ratio 0.001, once: a file that has a
// table named exactly "Version" is left as it is. A Wizards.mdb that cannot be opened is left as
// it is too, after the box that says so. True when the file has or has received its Version
// table; failures are not reported.
bool UpdateWizardsDB(UpdateSession& session, const QString& folder);

}  // namespace update
