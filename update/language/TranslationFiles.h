#pragma once
// The database files a translation run translates, each a full path, lower-cased, in order,
// duplicates kept (the list the old program kept in its hidden "Databases" window).
#include "update/driver/UpdateSession.h"

#include <QString>
#include <QStringList>

namespace update {

// The ten standard files of the run's data-set folder (session.LanguageDataPath), or without one
// the files the configuration names (ConfiguredDatabases).
QStringList TranslationFiles(const UpdateSession& session);

// The .mdb values (and the map database beside each .gds value) of the configuration file's
// [KORIMO] and [MAP] sections; the Windows folder's copy when the common folder has none. A file
// that cannot be read passes its error on.
QStringList ConfiguredDatabases();

// The text before the last separator ("\" or "/"); "" without one.
QString ExtractRoot(const QString& FullPath);

}  // namespace update
