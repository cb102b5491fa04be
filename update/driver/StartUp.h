#pragma once
// Start-up of the update program: the switch decides the run; the status line that the steps
// write; the comma switch's language, country and program directory for one run.
#include "update/driver/UpdateSession.h"

#include <QString>

#include <optional>

namespace update {

// The application title; the program's plain message boxes carry it as caption.
inline const QString kAppTitle = QStringLiteral("Update Data");

// Decides the run by the command line (the arguments after the program's path joined by one
// blank): "" every listed data set, "CURRENT" the data root, both in the status window; "ALL"
// the translation run; a text with a comma one data set under the switch's language, country
// and program directory (a data folder that is not there is told in a box, a program folder that
// is not there in the log and on standard error); anything else the
// help box. Returns nullopt when the program lives on
// in its status window, else the exit status: 1 for a comma switch whose data set did not end
// "Done", 0 otherwise.
std::optional<int> Main(UpdateSession& session, const QString& command);

// The help box's text.
QString SwitchHelpText();

// The status window (UpdateWindows::ShowStatusWindow), which runs the data-set loop
// (UpdateAllDataSets) one second after it is activated and ends the program one second after.
void ShowMainWindow(UpdateSession& session);

// "<Action> <Subject>" on the status window's action line, painted at once; nothing without a
// status window.
void ShowStatus(UpdateSession& session, const QString& Action, const QString& Subject);

// False only when [DEBUG] FixData is "Y" in either case.
bool FixDataEnabled();

// Saves the language, country and program directory in force, puts the comma switch's values in
// force for this process and returns its data path, without a separator at its end. The program
// folder it names goes to `programFolder` ("" when it names none).
QString SetLanguageSwitch(UpdateSession& session, const QString& switchText, QString& programFolder);

// Puts the values saved by SetLanguageSwitch back in force.
void RestoreLanguageSettings(UpdateSession& session);

}  // namespace update
