#pragma once
// The runtime's string functions. Positions are 1-based; lengths count UTF-16 units like the
// old strings. Bad positions and lengths raise 5 (Invalid procedure call or argument); the
// Variant forms pass Null through where the runtime did.
#include "platform/vb/Variant.h"

#include <QString>
#include <QStringList>

#include <optional>

namespace vb {

enum CompareMethod : int { vbBinaryCompare = 0, vbTextCompare = 1 };

QString Left(const QString& s, int length);
QString Right(const QString& s, int length);
QString Mid(const QString& s, int start, std::optional<int> length = std::nullopt);
Variant Left(const Variant& s, int length);
Variant Right(const Variant& s, int length);
Variant Mid(const Variant& s, int start, std::optional<int> length = std::nullopt);
int Len(const QString& s);
Variant Len(const Variant& s);  // Null gives Null; other values the length of their text

// The position of s2 in s1 from start, 0 when absent; an empty s2 gives start.
int InStr(int start, const QString& s1, const QString& s2, int compare = vbBinaryCompare);
int InStr(const QString& s1, const QString& s2, int compare = vbBinaryCompare);
// The last position of s2 in s1 that ends at or before start (-1: the end).
int InStrRev(const QString& s1, const QString& s2, int start = -1, int compare = vbBinaryCompare);

// Blanks only (not tabs or line breaks).
QString Trim(const QString& s);
QString LTrim(const QString& s);
QString RTrim(const QString& s);
Variant Trim(const Variant& s);
Variant LTrim(const Variant& s);
Variant RTrim(const Variant& s);
QString UCase(const QString& s);
QString LCase(const QString& s);
Variant UCase(const Variant& s);
Variant LCase(const Variant& s);
// StrConv for the case conversions (vbUpperCase, vbLowerCase, vbProperCase); the others raise 5.
enum StrConvKind : int { vbUpperCase = 1, vbLowerCase = 2, vbProperCase = 3 };
QString StrConv(const QString& s, int conversion);

// Replaces up to `count` (-1: all) occurrences; the result starts at `start`, as the runtime's did.
QString Replace(const QString& expression, const QString& find, const QString& replaceWith, int start = 1,
                int count = -1, int compare = vbBinaryCompare);
// An empty expression gives no elements; an empty delimiter gives the whole text.
QStringList Split(const QString& expression, const QString& delimiter = QStringLiteral(" "), int limit = -1,
                  int compare = vbBinaryCompare);
QString Join(const QStringList& parts, const QString& delimiter = QStringLiteral(" "));

QString Space(int count);
QString String(int count, QChar ch);
QString String(int count, const QString& firstCharOf);
// Character codes 0-255 in the Windows Western code page (Chr(128) is the euro sign).
QString Chr(int code);
int Asc(const QString& s);
QString ChrW(int code);
int AscW(const QString& s);

// -1, 0 or 1.
int StrComp(const QString& a, const QString& b, int compare = vbBinaryCompare);
Variant StrComp(const Variant& a, const Variant& b, int compare = vbBinaryCompare);

// Pattern matching: * any run, ? one character, # one digit, [abc] [a-z] [!abc] one character
// of (not of) the list. Case-sensitive unless textCompare. A malformed list raises 93.
bool Like(const QString& s, const QString& pattern, bool textCompare = false);

}  // namespace vb
