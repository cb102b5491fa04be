#pragma once
// The translation of a data set's database files: each file carries stored action queries named
// after a language (or after the word LANGUAGE) that bring its texts into that language, and a
// Version table whose Language field records the language it was last translated to.
#include "update/driver/UpdateSession.h"

#include <QString>
#include <QStringList>

namespace update {

// Runs the language queries of one file for a language name: first those whose names hold the
// language, then, when any other name holds "LANGUAGE", every query named so; then records the
// language, upper-cased, in the Version row. Queries are taken in name order without regard to
// case, as the old engine listed them; a query that fails is passed over. True also when the file
// has nothing to run (no Version table with a Language field, or no Version row). False when the
// file could not be opened or its Version row written: reported (3265 as a message to the user),
// and the file as it was. The session's FaultPoint is called before the Version row is written
// ("LanguageQueries Version").
bool LanguageQueries(UpdateSession& session, const QString& file, const QString& language);

// LanguageQueries with the installation's language (GetLanguage).
bool CheckLanguage(UpdateSession& session, const QString& file);

// The language name the translation runs for: GetLanguage's.
QString LanguageName();

// Runs the language queries of every listed file that exists (hidden files count as missing),
// each named on the display first; with [DEBUG] Debug on, one box names the last file that
// failed. Errors are reported.
void TranslateFiles(UpdateSession& session, const QStringList& files, const QString& language,
                    TranslationDisplay& display);

// The translation run: the main data file's account-name columns, then every database file of
// the data-set folder (empty: the files the configuration's [KORIMO] and [MAP] sections name,
// TranslationFiles.h) translated under the translation window (UpdateWindows::ShowTranslation).
// Returns when the window has closed. An error reading the configuration passes on.
void RefreshLanguage(UpdateSession& session, const QString& dataPath);

}  // namespace update
