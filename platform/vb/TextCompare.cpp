#include "platform/vb/TextCompare.h"

#include <QChar>
#include <QString>

#include <array>
#include <cstdint>

namespace vb {

namespace {

// A character's place in the sort: up to two letters (p1, p2; p1 = 0 for a mark that only
// accents the letter before it) and its accent (0 for none).
struct Weight {
  char32_t p1 = 0;
  char32_t p2 = 0;
  std::uint32_t accent = 0;
};

constexpr char32_t kFirstCached = 0x80;
constexpr char32_t kEndCached = 0x2B0;  // Latin-1, Latin Extended-A and -B

char32_t FoldAscii(char32_t c) { return c >= 'A' && c <= 'Z' ? c + 32 : c; }

Weight Compute(char32_t c) {
  Weight w;
  // letters written with two, and letters with a stroke that Unicode does not decompose
  switch (c) {
    case 0xDF: return {U's', U's', 0};
    case 0xC6: case 0xE6: return {U'a', U'e', 0};
    case 0x152: case 0x153: return {U'o', U'e', 0};
    case 0xD8: case 0xF8: return {U'o', 0, 0x338};
    case 0x110: case 0x111: return {U'd', 0, 0x335};
    case 0x141: case 0x142: return {U'l', 0, 0x337};
    case 0x131: return {U'i', 0, 0x307};
    default: break;
  }
  char32_t base = c;
  // Canonical decompositions peel off the last mark first (ǖ = ü + macron, ü = u + diaeresis);
  // the accent reads the marks in written order, as the same letter written decomposed.
  char32_t marks[8];
  int count = 0;
  for (int guard = 0; guard < 4 && base < 0x10000; ++guard) {
    const QChar q(static_cast<char16_t>(base));
    if (q.decompositionTag() != QChar::Canonical) break;
    const QString d = q.decomposition();
    if (d.size() < 2) break;
    base = d.at(0).unicode();
    for (qsizetype i = d.size() - 1; i >= 1 && count < 8; --i) marks[count++] = d.at(i).unicode();
  }
  std::uint32_t accent = 0;
  for (int i = count - 1; i >= 0; --i) accent = accent * 0x71 + (marks[i] - 0x2FF);
  w.p1 = base < 0x80 ? FoldAscii(base) : QChar::toCaseFolded(base);
  w.accent = accent;
  return w;
}

const std::array<Weight, kEndCached - kFirstCached>& Cached() {
  static const auto table = [] {
    std::array<Weight, kEndCached - kFirstCached> t{};
    for (char32_t c = kFirstCached; c < kEndCached; ++c) t[c - kFirstCached] = Compute(c);
    return t;
  }();
  return table;
}

Weight WeightOf(char32_t c) {
  if (c < 0x80) return {FoldAscii(c), 0, 0};
  if (c < kEndCached) return Cached()[c - kFirstCached];
  if (c >= 0x300 && c < 0x370) return {0, 0, static_cast<std::uint32_t>(c - 0x2FF)};  // a combining mark
  return {QChar::toCaseFolded(c), 0, 0};
}

struct Utf16 {
  const char16_t* p;
  const char16_t* end;
  bool Next(char32_t* c) {
    if (p == end) return false;
    const char16_t u = *p++;
    if (QChar::isHighSurrogate(u) && p != end && QChar::isLowSurrogate(*p)) {
      *c = QChar::surrogateToUcs4(u, *p++);
    } else {
      *c = u;
    }
    return true;
  }
};

struct Utf8 {
  const unsigned char* p;
  const unsigned char* end;
  bool Next(char32_t* c) {
    if (p == end) return false;
    const unsigned char b = *p++;
    if (b < 0x80) {
      *c = b;
      return true;
    }
    int more = b >= 0xF0 ? 3 : b >= 0xE0 ? 2 : b >= 0xC0 ? 1 : 0;
    char32_t v = more == 3 ? (b & 0x07) : more == 2 ? (b & 0x0F) : (b & 0x1F);
    if (more == 0) {
      *c = 0xFFFD;
      return true;
    }
    for (; more > 0 && p != end && (*p & 0xC0) == 0x80; --more) v = (v << 6) | (*p++ & 0x3F);
    *c = more == 0 ? v : 0xFFFD;
    return true;
  }
};

// The letters of a text, one after another (marks skipped, two-letter characters as two).
template <typename Source>
struct Letters {
  Source src;
  char32_t pending = 0;
  bool Next(char32_t* out) {
    if (pending) {
      *out = pending;
      pending = 0;
      return true;
    }
    char32_t c;
    while (src.Next(&c)) {
      const Weight w = WeightOf(c);
      if (w.p1 == 0) continue;
      *out = w.p1;
      pending = w.p2;
      return true;
    }
    return false;
  }
};

// The accents of a text, one per letter: combining marks that follow a letter are its accent,
// as they are of the same letter written precomposed.
template <typename Source>
struct Accents {
  Source src;
  bool second = false;  // the second letter of a character written with two (ß as ss)
  bool Next(std::uint32_t* out) {
    if (second) {
      second = false;
      *out = 0;
      return true;
    }
    char32_t c;
    if (!src.Next(&c)) return false;
    const Weight first = WeightOf(c);
    second = first.p2 != 0;
    std::uint32_t accent = first.accent;
    for (Source ahead = src; ahead.Next(&c);) {
      const Weight w = WeightOf(c);
      if (w.p1 != 0) break;
      accent = accent * 0x71 + w.accent;
      src = ahead;
    }
    *out = accent;
    return true;
  }
};

template <typename Source>
int Compare(Source a, Source b) {
  {
    Letters<Source> x{a}, y{b};
    for (;;) {
      char32_t p, q;
      const bool hasP = x.Next(&p);
      const bool hasQ = y.Next(&q);
      if (!hasP || !hasQ) {
        if (hasP != hasQ) return hasP ? 1 : -1;
        break;
      }
      if (p != q) return p < q ? -1 : 1;
    }
  }
  Accents<Source> x{a}, y{b};
  for (;;) {
    std::uint32_t p, q;
    const bool hasP = x.Next(&p);
    const bool hasQ = y.Next(&q);
    if (!hasP || !hasQ) return hasP == hasQ ? 0 : (hasP ? 1 : -1);
    if (p != q) return p < q ? -1 : 1;
  }
}

}  // namespace

int CompareText(QStringView a, QStringView b) {
  return Compare(Utf16{a.utf16(), a.utf16() + a.size()}, Utf16{b.utf16(), b.utf16() + b.size()});
}

int CompareTextUtf8(const char* a, int aBytes, const char* b, int bBytes) {
  const auto* x = reinterpret_cast<const unsigned char*>(a);
  const auto* y = reinterpret_cast<const unsigned char*>(b);
  // Plain ASCII, the common case, as SQLite's NOCASE compares it.
  const int n = aBytes < bBytes ? aBytes : bBytes;
  int i = 0;
  for (; i < n; ++i) {
    const unsigned char p = x[i], q = y[i];
    if ((p | q) & 0x80) break;
    if (p != q) {
      const char32_t fp = FoldAscii(p), fq = FoldAscii(q);
      if (fp != fq) return fp < fq ? -1 : 1;
    }
  }
  if (i == n && (i == aBytes || !(x[i] & 0x80)) && (i == bBytes || !(y[i] & 0x80)))
    return aBytes == bBytes ? 0 : (aBytes < bBytes ? -1 : 1);
  // An ASCII prefix compares equal letter by letter and has no accents: go on after it.
  return Compare(Utf8{x + i, x + aBytes}, Utf8{y + i, y + bBytes});
}

}  // namespace vb
