#pragma once
// Placeholders in message and caption texts, and the installation's country and language.
#include "platform/dao/Database.h"
#include "platform/vb/Variant.h"

#include <QString>

#include <cstdint>
#include <vector>

// Fills "|n|" with args[n]: a Null element gives "...", an Empty one "". A "|" with no closing
// bar after it stays, after args[n]. When n lies outside the arguments the result is the text
// before that placeholder, its earlier placeholders filled, followed by "?" ("" when the
// placeholder opens the text); a text longer than 32,767 characters gives "".
QString TranslateText(const QString& text, const std::vector<vb::Variant>& args);

// The telephone country code that selects country rows and rules (ConfiguredCountryCode,
// CommonCode/krFunctions.h).
std::int32_t GetCountryCode();

// The installation's language: [WINDOWS] Language as written; else the system's language
// ([INTL] sLanguage of WIN.INI, or when that is empty the language of the user's locale) by its
// first two letters: ES "Spanish", DE "German", PT "Portuguese"; else "English".
QString GetLanguage();

// The field of `table` named language & suffix ("Spanish" & "AccountName"), as the table
// definition spells it, in brackets for SQL; "" when the table has no such field (3265 when there
// is no such table). A language name is configuration text: it reaches a statement only as a
// field the table really has.
QString LanguageFieldName(const dao::Database& db, const QString& table, const QString& language,
                          const QString& suffix);
