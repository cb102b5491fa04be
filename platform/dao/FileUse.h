#pragma once
// Whether a database file is in use: what a file call that asks for the file alone (the old
// CreateFile without sharing) would find.
#include <QString>

namespace dao {

// True while a database layer in any process has the file open, or another program holds it
// (FileHold). This program's own holds do not count. Paths as the programs write them (see
// profile::NativePath).
bool IsFileInUse(const QString& path);

}  // namespace dao
