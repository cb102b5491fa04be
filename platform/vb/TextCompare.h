#pragma once
// Text compared as the regional sort compares it in text mode (StrComp with vbTextCompare, and
// the database's text columns): letters sort by their base letter without regard to case, so
// "à" comes before "B" and "Māori" before "Mata"; accents then tell apart texts that are
// otherwise the same ("Mata" < "Māta"); texts that differ only in case are equal ("TŪHOE" =
// "Tūhoe"). Letters without a base letter of their own sort as the letters they are written
// with ("ß" as "ss", "Æ" as "ae", "Ø" as "o" with a mark). Plain ASCII compares exactly as
// SQLite's NOCASE does.
#include <QStringView>

namespace vb {

// Negative, zero or positive.
int CompareText(QStringView a, QStringView b);
// The same for UTF-8 texts (the database's own encoding).
int CompareTextUtf8(const char* a, int aBytes, const char* b, int bBytes);

}  // namespace vb
