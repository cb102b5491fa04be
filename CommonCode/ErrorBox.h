#pragma once
// The standard error box the programs show for a failure they caught:
// "Description - <description>(<number>) was generated in <place>", title "<firm> Error",
// heading "An Error has Occurred", detail "Error <number>", OK, style 6. `flag` is the launch
// flag the message box takes. Every window that tells a caught failure this way calls it. A file
// the update program holds is no failure: it is told in the plain "Update in Progress" box instead
// (UpdateAtWorkIn); nor is a data set the settings named anew since the program's start, told in
// the plain "A Problem has Occurred" box with its own text (NotTheStartedDataSetIn).
#include <QString>

#include <cstdint>

void ShowErrorBox(std::int32_t number, const QString& description, const QString& place, bool flag = false);
