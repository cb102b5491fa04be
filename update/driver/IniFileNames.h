#pragma once
// The [KORIMO] keys that name the current data set's files (DataFileName, ModuleFileName,
// ImportWizardFileName, WageFileName, InternetFileName, ExportFileName).
#include <QString>

namespace update {

// Writes FilePath into [KORIMO] IniKey when that is empty (WriteIniFileName's result); True when
// it holds a value already; False, without a message, on any other failure.
bool CheckIniFileName(const QString& IniKey, const QString& FilePath);

// Writes the key (a path of this system tidied: no doubled separator, none at the end); on
// failure tells the user that the new file will not be the default and
// returns False.
bool WriteIniFileName(const QString& section, const QString& IniKey, const QString& value, const QString& file);

}  // namespace update
