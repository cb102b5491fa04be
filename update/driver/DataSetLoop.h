#pragma once
// The loop over the data sets of a full or "CURRENT" run, the list of data sets in the
// configuration file ([FileList] File1, File2, ...: each a data set's main data file), the path
// routines that turn its entries into folders and file names, and the summary of the results.
#include "update/driver/UpdateSession.h"

#include <QString>

#include <cstdint>

namespace update {

// Every listed data set in list order, else (an empty list, or a "CURRENT" run) the data root;
// then the summary, which may offer a re-run that deletes conflicting rows. session.FailedDataSet
// says whether a data set of the last pass did not end "Done".
void UpdateAllDataSets(UpdateSession& session);

// The folder of the data set listed as File<ListIndex>; "" when the list has ended there (no
// value, no file of that name, or no folder in it).
QString NextListedDataSet(std::int16_t ListIndex);
// [FileList] File<ListIndex> as it stands.
QString GetListedFile(std::int16_t ListIndex);

// The text before the last "\" or "/" ("/" for a file in the root); "" when there is none.
QString FolderOfPath(const QString& path);
// Turns every "/" of the caller's text into "\" and returns it.
QString FixPathSeparators(QString& path);
// FixPathSeparators on the caller's text, then the text after its last separator.
QString FileNameOnly(QString& path);

// Notes one data set's result: a data set whose line did not end "Done" joins ProblemList
// (", " between), and a rebuild stopped by an auto-increment conflict makes the problem fixable
// by a re-run.
void NoteDataSetResult(QString& ProblemList, bool done, const QString& DataSetFolder, bool& FixableProblem,
                       bool conflictStopped);

// The summary box after the loop, with what was reported for each data set it names; returns
// True when the user asked for the re-run.
bool SummariseResults(UpdateSession& session);

}  // namespace update
