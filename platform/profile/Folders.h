#pragma once
// Where the old programs' well-known folders live on this system. Every function works the
// folder out anew from the environment, so a test (or a user) that changes the variables is
// seen at once. Results are native paths without a trailing separator; nothing is created.
#include <QString>

namespace profile {

// The machine's shared documents: $KORIMO_PUBLIC_DOCUMENTS, else $XDG_DATA_HOME/korimo,
// else ~/.local/share/korimo.
QString PublicDocumentsFolder();

// The suite's common folder (configuration file, error log, Modules.mdb, templates):
// PublicDocumentsFolder() + "/Korimo/Common", its parts found without regard to letter case
// (ResolveCase). The one routine for it: CommonCode's GetCommonFolder gives the same.
QString CommonFolder();

// Where the data sets live unless the configuration says otherwise: PublicDocumentsFolder() + "/data",
// found as CommonFolder is.
QString DataRootFolder();

// The stand-in for the Windows folder, where a bare "Korimo.ini" or "WIN.INI" is looked up:
// $KORIMO_WINDOWS_DIR, else $XDG_CONFIG_HOME/korimo, else ~/.config/korimo.
QString WindowsFolder();

// The folder of the running program's file.
QString ProgramFolder();

// The process's current directory, which stands for the old "current folder".
QString CurrentFolder();

}  // namespace profile
