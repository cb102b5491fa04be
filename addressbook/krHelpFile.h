#pragma once
// Which help file the address book opens: the Help table of the modules database names it.
#include <QString>

namespace addressbook {

// [KORIMO] ProgramDirectory, else the install folder.
QString GetHelpProgramFolder();
// [KORIMO] ModuleFileName, else the common folder's Modules.mdb, where the suite keeps it.
QString GetModulesDatabase();
// The help file of a module: the Help row's commandline for menu number 1, trimmed of blanks;
// "KRPastora.chm" when there is no row. A modules database that cannot be read, or a row whose
// commandline is Null, is reported to the error log and gives "KRPastora.chm" too.
QString GetHelpCommandLine(const QString& module);
// GetHelpCommandLine("ALL").
QString GetHelpFileName();

}  // namespace addressbook
