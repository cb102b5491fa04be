#include "platform/vb/Strings.h"
#include "platform/vb/TextCompare.h"

#include "platform/vb/Conversions.h"
#include "platform/vb/VbError.h"

namespace vb {

namespace {

[[noreturn]] void BadArgument() { Raise(kErrInvalidProcedureCall); }

Qt::CaseSensitivity Sensitivity(int compare) {
  if (compare != vbBinaryCompare && compare != vbTextCompare) BadArgument();
  return compare == vbTextCompare ? Qt::CaseInsensitive : Qt::CaseSensitive;
}

template <typename F>
Variant NullOr(const Variant& v, F f) {
  if (v.IsNull()) return v;
  return Variant(f(CStr(v)));
}

// Windows-1252 characters 128-159; the rest of 0-255 is Latin-1.
constexpr char16_t kHigh[32] = {0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
                                0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

}  // namespace

QString Left(const QString& s, int length) {
  if (length < 0) BadArgument();
  return s.left(length);
}

QString Right(const QString& s, int length) {
  if (length < 0) BadArgument();
  return s.right(length);
}

QString Mid(const QString& s, int start, std::optional<int> length) {
  if (start < 1 || (length && *length < 0)) BadArgument();
  if (start > s.size()) return {};
  return length ? s.mid(start - 1, *length) : s.mid(start - 1);
}

Variant Left(const Variant& s, int length) {
  return NullOr(s, [length](const QString& t) { return Left(t, length); });
}
Variant Right(const Variant& s, int length) {
  return NullOr(s, [length](const QString& t) { return Right(t, length); });
}
Variant Mid(const Variant& s, int start, std::optional<int> length) {
  return NullOr(s, [&](const QString& t) { return Mid(t, start, length); });
}

int Len(const QString& s) { return static_cast<int>(s.size()); }
Variant Len(const Variant& s) {
  if (s.IsNull()) return s;
  return Variant(static_cast<std::int32_t>(CStr(s).size()));
}

int InStr(int start, const QString& s1, const QString& s2, int compare) {
  if (start < 1) BadArgument();
  const Qt::CaseSensitivity cs = Sensitivity(compare);
  if (start > s1.size()) return 0;
  if (s2.isEmpty()) return start;
  return static_cast<int>(s1.indexOf(s2, start - 1, cs)) + 1;
}

int InStr(const QString& s1, const QString& s2, int compare) { return InStr(1, s1, s2, compare); }

int InStrRev(const QString& s1, const QString& s2, int start, int compare) {
  if (start == 0 || start < -1) BadArgument();
  const Qt::CaseSensitivity cs = Sensitivity(compare);
  const int end = start == -1 ? static_cast<int>(s1.size()) : start;
  if (end > s1.size()) return 0;
  if (s2.isEmpty()) return end;
  const int from = end - static_cast<int>(s2.size());
  if (from < 0) return 0;
  return static_cast<int>(s1.lastIndexOf(s2, from, cs)) + 1;
}

QString LTrim(const QString& s) {
  int i = 0;
  while (i < s.size() && s[i] == QLatin1Char(' ')) ++i;
  return s.mid(i);
}

QString RTrim(const QString& s) {
  int n = static_cast<int>(s.size());
  while (n > 0 && s[n - 1] == QLatin1Char(' ')) --n;
  return s.left(n);
}

QString Trim(const QString& s) { return LTrim(RTrim(s)); }
Variant Trim(const Variant& s) { return NullOr(s, [](const QString& t) { return Trim(t); }); }
Variant LTrim(const Variant& s) { return NullOr(s, [](const QString& t) { return LTrim(t); }); }
Variant RTrim(const Variant& s) { return NullOr(s, [](const QString& t) { return RTrim(t); }); }
namespace {

// Letter by letter, so the text keeps its length ("ß" stays "ß"; the full mapping would make
// "SS" and move every position after it).
template <char32_t (*Map)(char32_t)>
QString MapLetters(const QString& s) {
  QString out(s);
  for (qsizetype i = 0; i < out.size(); ++i) {
    const QChar c = out[i];
    if (c.isHighSurrogate() && i + 1 < out.size() && out[i + 1].isLowSurrogate()) {
      const char32_t mapped = Map(QChar::surrogateToUcs4(c, out[i + 1]));
      if (QChar::requiresSurrogates(mapped)) {
        out[i] = QChar(QChar::highSurrogate(mapped));
        out[i + 1] = QChar(QChar::lowSurrogate(mapped));
      }
      ++i;
      continue;
    }
    const char32_t mapped = Map(c.unicode());
    if (!QChar::requiresSurrogates(mapped)) out[i] = QChar(static_cast<char16_t>(mapped));
  }
  return out;
}
char32_t Upper(char32_t c) { return QChar::toUpper(c); }
char32_t Lower(char32_t c) { return QChar::toLower(c); }

}  // namespace

QString UCase(const QString& s) { return MapLetters<Upper>(s); }
QString LCase(const QString& s) { return MapLetters<Lower>(s); }
Variant UCase(const Variant& s) { return NullOr(s, [](const QString& t) { return UCase(t); }); }
Variant LCase(const Variant& s) { return NullOr(s, [](const QString& t) { return LCase(t); }); }

QString StrConv(const QString& s, int conversion) {
  switch (conversion) {
    case vbUpperCase: return UCase(s);
    case vbLowerCase: return LCase(s);
    case vbProperCase: {
      // each word's first letter up, the rest down; words part at blanks and control breaks only
      // ("o'brien" becomes "O'brien")
      QString out = LCase(s);
      bool wordStart = true;
      for (qsizetype i = 0; i < out.size(); ++i) {
        const char16_t c = out[i].unicode();
        const bool separator = c == 0 || (c >= 9 && c <= 13) || c == 32;
        if (wordStart && !separator) {
          const char32_t up = QChar::toUpper(static_cast<char32_t>(c));
          if (!QChar::requiresSurrogates(up)) out[i] = QChar(static_cast<char16_t>(up));
        }
        wordStart = separator;
      }
      return out;
    }
    default:
      // the wide, narrow, kana and byte conversions belong to East Asian and byte strings
      BadArgument();
  }
}

QString Replace(const QString& expression, const QString& find, const QString& replaceWith, int start, int count,
                int compare) {
  if (start < 1 || count < -1) BadArgument();
  const Qt::CaseSensitivity cs = Sensitivity(compare);
  if (start > expression.size()) return {};
  const QString text = expression.mid(start - 1);
  if (find.isEmpty() || count == 0) return text;
  QString out;
  int from = 0, done = 0;
  while (count == -1 || done < count) {
    const int at = static_cast<int>(text.indexOf(find, from, cs));
    if (at < 0) break;
    out += QStringView(text).mid(from, at - from);
    out += replaceWith;
    from = at + static_cast<int>(find.size());
    ++done;
  }
  out += QStringView(text).mid(from);
  return out;
}

QStringList Split(const QString& expression, const QString& delimiter, int limit, int compare) {
  if (limit == 0 || limit < -1) return limit == 0 ? QStringList() : (BadArgument(), QStringList());
  const Qt::CaseSensitivity cs = Sensitivity(compare);
  if (expression.isEmpty()) return {};
  if (delimiter.isEmpty()) return {expression};
  QStringList parts;
  int from = 0;
  while (limit == -1 || parts.size() < limit - 1) {
    const int at = static_cast<int>(expression.indexOf(delimiter, from, cs));
    if (at < 0) break;
    parts << expression.mid(from, at - from);
    from = at + static_cast<int>(delimiter.size());
  }
  parts << expression.mid(from);
  return parts;
}

QString Join(const QStringList& parts, const QString& delimiter) { return parts.join(delimiter); }

QString Space(int count) {
  if (count < 0) BadArgument();
  return QString(count, QLatin1Char(' '));
}

QString String(int count, QChar ch) {
  if (count < 0) BadArgument();
  return QString(count, ch);
}

QString String(int count, const QString& firstCharOf) {
  if (firstCharOf.isEmpty()) BadArgument();
  return String(count, firstCharOf[0]);
}

QString Chr(int code) {
  if (code < 0 || code > 255) BadArgument();
  if (code >= 128 && code < 160) return QString(QChar(kHigh[code - 128]));
  return QString(QChar(static_cast<char16_t>(code)));
}

int Asc(const QString& s) {
  if (s.isEmpty()) BadArgument();
  const char16_t u = s[0].unicode();
  if (u < 128 || (u >= 160 && u < 256)) return u;
  for (int i = 0; i < 32; ++i) {
    if (kHigh[i] == u) return 128 + i;
  }
  return '?';  // no code in the Western code page
}

QString ChrW(int code) {
  if (code < -32768 || code > 65535) BadArgument();
  return QString(QChar(static_cast<char16_t>(code & 0xFFFF)));
}

int AscW(const QString& s) {
  if (s.isEmpty()) BadArgument();
  return s[0].unicode();
}

int StrComp(const QString& a, const QString& b, int compare) {
  const int c = compare == vbTextCompare ? CompareText(a, b) : QString::compare(a, b, Sensitivity(compare));
  return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

Variant StrComp(const Variant& a, const Variant& b, int compare) {
  if (a.IsNull() || b.IsNull()) return Variant::Null();
  return Variant(static_cast<std::int16_t>(StrComp(CStr(a), CStr(b), compare)));
}

namespace {

struct LikeMatcher {
  const QString& s;
  const QString& p;
  bool text;

  QChar Fold(QChar c) const { return text ? c.toLower() : c; }

  // A bracket list must close; ranges must ascend.
  void Validate() const {
    for (int i = 0; i < p.size(); ++i) {
      if (p[i] != QLatin1Char('[')) continue;
      int next = 0;
      (void)MatchList(i, QChar(), next);
      i = next - 1;
    }
  }

  // Matches one bracket list at p[pi] ('[' ... ']') against c; sets `next` after the list.
  bool MatchList(int pi, QChar c, int& next) const {
    int i = pi + 1;
    bool negate = false;
    if (i < p.size() && p[i] == QLatin1Char('!')) {
      negate = true;
      ++i;
    }
    bool hit = false;
    for (; i < p.size() && p[i] != QLatin1Char(']'); ++i) {
      const QChar lo = p[i];
      QChar hi = lo;
      if (i + 2 < p.size() && p[i + 1] == QLatin1Char('-') && p[i + 2] != QLatin1Char(']')) {
        hi = p[i + 2];
        i += 2;
        if (Fold(hi) < Fold(lo)) Raise(kErrInvalidPatternString);
      }
      if (Fold(c) >= Fold(lo) && Fold(c) <= Fold(hi)) hit = true;
    }
    if (i >= p.size()) Raise(kErrInvalidPatternString);
    next = i + 1;
    return hit != negate;
  }

  // One pattern element at p[pi] against c; sets `next` after the element.
  bool MatchOne(int pi, QChar c, int& next) const {
    const QChar pc = p[pi];
    next = pi + 1;
    if (pc == QLatin1Char('?')) return true;
    if (pc == QLatin1Char('#')) return c.unicode() >= '0' && c.unicode() <= '9';
    if (pc == QLatin1Char('[')) return MatchList(pi, c, next);
    return Fold(c) == Fold(pc);
  }

  // Every element but "*" takes one character, so on a mismatch it is enough to let the
  // last "*" take one more character (no deep backtracking).
  bool Match() const {
    Validate();
    int si = 0, pi = 0, starP = -1, starS = 0;
    while (si < s.size()) {
      int next = 0;
      if (pi < p.size() && p[pi] == QLatin1Char('*')) {
        starP = ++pi;
        starS = si;
      } else if (pi < p.size() && MatchOne(pi, s[si], next)) {
        pi = next;
        ++si;
      } else if (starP >= 0) {
        pi = starP;
        si = ++starS;
      } else {
        return false;
      }
    }
    while (pi < p.size() && p[pi] == QLatin1Char('*')) ++pi;
    return pi == p.size();
  }
};

}  // namespace

namespace {

// "[]" stands for the zero-length string: it takes no character, so it is left out. Other
// bracket lists (even "[[]" or "[]]" ...) are kept whole.
QString WithoutEmptyLists(const QString& pattern) {
  if (!pattern.contains(QLatin1String("[]"))) return pattern;
  QString out;
  out.reserve(pattern.size());
  for (int i = 0; i < pattern.size(); ++i) {
    if (pattern[i] != QLatin1Char('[')) {
      out += pattern[i];
      continue;
    }
    if (i + 1 < pattern.size() && pattern[i + 1] == QLatin1Char(']')) {
      ++i;
      continue;
    }
    const int end = pattern.indexOf(QLatin1Char(']'), i + 1);
    const int stop = end < 0 ? static_cast<int>(pattern.size()) : end + 1;
    out += pattern.mid(i, stop - i);
    i = stop - 1;
  }
  return out;
}

}  // namespace

bool Like(const QString& s, const QString& pattern, bool textCompare) {
  const QString p = WithoutEmptyLists(pattern);
  return LikeMatcher{s, p, textCompare}.Match();
}

}  // namespace vb
