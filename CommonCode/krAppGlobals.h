#pragma once
// Small shared helpers: the error log, money rounding, texts made safe for message boxes and
// report formulas, dates as SQL literals, and picking a field out of a delimited text.
#include "platform/vb/Variant.h"

#include <QString>

#include <cstdint>

// Appends "<date and time>\t<message>\r\n" to KRErrors.log in the common folder (the date as the
// general date text of the user's region). Creates the file when missing. Every failure is
// ignored: a log that cannot be written is simply not written.
void LogError(const QString& message);

// An amount (a number, or a text the user's locale reads as one) rounded to whole cents, an
// exact half cent going to the even cent, as the double product with 100 has it: 0.125 -> 0.12,
// 0.145 -> 0.14 (its product lies just below the half), -2.675 -> -2.68. The value is first
// rounded to 15 significant digits, independently of the region. Null raises 94, a text that is
// no number 13, an amount beyond the currency range 6.
vb::Currency RoundCents(const vb::Variant& value);

// Every "&" doubled, so that a message box shows it as one "&"; Null gives "".
QString EscapeAmpersands(const vb::Variant& value);

// A text made safe inside a single-quoted literal of a report selection formula: "&" dropped,
// "'" doubled, each CR LF written as "' + chr(13) + chr(10) + '". Null gives "".
QString QuoteSql(const vb::Variant& value);

// A date as a literal of the database's SQL, #mm/dd/yyyy#, whatever the user's date settings.
// The value is a date, a number of days since 30 December 1899 (or a text holding one, read
// invariantly), or a text that reads as a date in the user's locale ("1/07/2024" in New Zealand).
// Anything else raises 13; Null raises 94.
QString SQLDate(const vb::Variant& value);

// 0 for Null, else the value unchanged (Empty stays Empty).
vb::Variant NullToZero(const vb::Variant& value);

// The n-th field (from 1) of a text whose fields are separated by any one of the characters of
// `delimiters` (blank, CR, LF and TAB when it is ""). "" when n < 1, when there are fewer than n
// fields or when the field is empty.
QString GetToken(const QString& text, const QString& delimiters, std::int16_t n);
