#pragma once
// The template rebuild of the diary and map databases: a fresh copy of the template beside the
// old database (under the template's own name), the rows of every table the template's
// UserTables lists carried into it in one transaction, the diary's units and language set on it,
// the old database copied to the program's backup folder, and the copy given the database's
// name by one rename. Until that rename the data set keeps its old database.
#include "update/driver/UpdateSession.h"

#include <QString>

namespace update {

// Rebuilds Folder + DatabaseName from the common folder's TemplateName. True when done, when the
// template is missing and ReportMissingTemplate is False (nothing done), and when the old
// database was missing and the template copy took its place. Note gathers the tables whose rows
// could not keep their numbers; a stop on an auto-increment conflict (error 1000) is noted in the
// session for the run's summary.
bool UpdateData(UpdateSession& session, const QString& TemplateName, const QString& DatabaseName,
                const QString& BackupName, const QString& Folder, QString& Note, bool CheckAutoNumbers,
                bool ReportMissingTemplate, const QString& FarmFile);

// Gives the template copy the name of the missing database; for the map database the map
// pictures are copied into the data set's map folder. True, or False after a reported error.
bool InstallNewFile(UpdateSession& session, const QString& NewPath, const QString& OldPath, const QString& Folder,
                    const QString& DatabaseName);

// Sets a rebuilt diary's units from [Farm Details].[Diary Units] of the main data file ("I":
// Imperial, else Metric). Errors are reported under the configured main data file's path.
void SetDiaryUnits(UpdateSession& session, const QString& DiaryPath, QString FarmFile);

// Runs the diary's language queries, then, when they succeeded, its "qry_<Units>FieldDef" query
// whole. Errors pass on.
void RunFieldDefQuery(UpdateSession& session, const QString& Units, const QString& DiaryPath);

// The configured main data file.
QString GetFarmFile();

// Puts the rebuild into the table of steps.
void InstallRebuildSteps(UpdateSteps& steps);

}  // namespace update
