#pragma once
// The full structure pass on one data file, and the structure step that makes it and the index
// pass land whole.
#include "update/driver/UpdateSession.h"

#include <QString>

#include <functional>

namespace update {

// Brings the file at FilePath to the structure its description (chosen by the bare FileName)
// lists. True when it ran to its end; False when OpenAllDB fails, and when the relations of the
// template could not be copied or a table rebuilt through its copy could not be refilled
// (reported; the structure step then keeps the file as it was). Before the pass is armed a
// failure passes on to the caller.
bool UpdateDBSchema(UpdateSession& session, const QString& FileName, const QString& FilePath);

// Runs a data file's structure passes on a work copy made through the database engine beside it,
// which takes the file's name by one rename when they end; a failure that passes on, or a pass
// that asks for it, removes the copy and leaves the file exactly as it was. A file without a
// description, or missing, is handed to the passes as it is.
bool RunOnWorkCopy(UpdateSession& session, const QString& fileName, const QString& filePath,
                   const std::function<bool(const QString& workPath)>& passes);

// Puts the structure synchroniser's steps into the table.
void InstallStructureSteps(UpdateSteps& steps);

}  // namespace update
