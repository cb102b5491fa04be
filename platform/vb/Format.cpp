#include "platform/vb/Format.h"

#include "platform/vb/Conversions.h"
#include "platform/vb/internal/DateParts.h"
#include "platform/vb/DateTime.h"
#include "platform/vb/internal/NumberText.h"
#include "platform/vb/Regional.h"
#include "platform/vb/Strings.h"
#include "platform/vb/VbError.h"

#include <QStringList>

#include <optional>
#include <vector>

namespace vb {

using detail::DecimalText;

namespace {

// ---- pattern sections -------------------------------------------------------------------

// Splits at ";" outside quotes and escapes.
QStringList Sections(const QString& fmt) {
  QStringList out;
  QString current;
  for (int i = 0; i < fmt.size(); ++i) {
    const QChar c = fmt[i];
    if (c == QLatin1Char('"')) {
      const int end = fmt.indexOf(QLatin1Char('"'), i + 1);
      const int stop = end < 0 ? fmt.size() - 1 : end;
      current += fmt.mid(i, stop - i + 1);
      i = stop;
    } else if (c == QLatin1Char('\\') && i + 1 < fmt.size()) {
      current += fmt.mid(i, 2);
      ++i;
    } else if (c == QLatin1Char(';')) {
      out << current;
      current.clear();
    } else {
      current += c;
    }
  }
  out << current;
  return out;
}

enum class PatternKind { Number, Date, Text };

PatternKind KindOf(const QString& section) {
  bool date = false, text = false;
  for (int i = 0; i < section.size(); ++i) {
    const QChar c = section[i];
    if (c == QLatin1Char('"')) {
      const int end = section.indexOf(QLatin1Char('"'), i + 1);
      if (end < 0) break;
      i = end;
    } else if (c == QLatin1Char('\\')) {
      ++i;
    } else if (c == QLatin1Char('0') || c == QLatin1Char('#')) {
      return PatternKind::Number;
    } else if (QStringLiteral("dDmMyYhHnNsSwWqQcCtT").contains(c)) {
      date = true;
    } else if (QStringLiteral("@&<>!").contains(c)) {
      text = true;
    }
  }
  if (date) return PatternKind::Date;
  if (text) return PatternKind::Text;
  return PatternKind::Number;
}

// ---- numbers ---------------------------------------------------------------------------

struct NumToken {
  enum Kind { Zero, Hash, Point, Literal, Exponent };
  NumToken(Kind k, QString t = {}) : kind(k), text(std::move(t)) {}
  Kind kind;
  QString text;
  bool expPlus = false;
  int expMinDigits = 0;
};

struct NumPattern {
  std::vector<NumToken> tokens;
  bool thousands = false;
  int scaleThousands = 0;
  int percent = 0;
  bool exponent = false;
};

bool IsDigitPlaceholder(QChar c) { return c == QLatin1Char('0') || c == QLatin1Char('#'); }

NumPattern ParseNumberPattern(const QString& s) {
  NumPattern p;
  bool point = false;
  bool afterExponent = false;
  auto lastIsDigit = [&p] {
    for (auto it = p.tokens.rbegin(); it != p.tokens.rend(); ++it) {
      if (it->kind == NumToken::Zero || it->kind == NumToken::Hash) return true;
      if (it->kind != NumToken::Literal || !it->text.isEmpty()) return false;
    }
    return false;
  };
  auto literal = [&p](const QString& t) { p.tokens.push_back(NumToken{NumToken::Literal, t}); };
  for (int i = 0; i < s.size(); ++i) {
    const QChar c = s[i];
    if (c == QLatin1Char('"')) {
      const int end = s.indexOf(QLatin1Char('"'), i + 1);
      literal(s.mid(i + 1, end < 0 ? -1 : end - i - 1));
      if (end < 0) break;
      i = end;
    } else if (c == QLatin1Char('\\')) {
      if (i + 1 < s.size()) literal(QString(s[++i]));
    } else if (IsDigitPlaceholder(c) && !afterExponent) {
      p.tokens.push_back(NumToken{c == QLatin1Char('0') ? NumToken::Zero : NumToken::Hash});
    } else if (c == QLatin1Char('.') && !point && !p.exponent) {
      point = true;
      p.tokens.push_back(NumToken{NumToken::Point});
    } else if (c == QLatin1Char(',') && !point && !p.exponent) {
      int j = i;
      while (j < s.size() && s[j] == QLatin1Char(',')) ++j;
      const bool digitFollows = j < s.size() && IsDigitPlaceholder(s[j]);
      if (lastIsDigit() && digitFollows) {
        p.thousands = true;
      } else if (lastIsDigit()) {
        p.scaleThousands += j - i;  // "0," divides by a thousand per comma
      }
      i = j - 1;
    } else if (c == QLatin1Char('%')) {
      ++p.percent;
      literal(QStringLiteral("%"));
    } else if ((c == QLatin1Char('E') || c == QLatin1Char('e')) && i + 1 < s.size() &&
               (s[i + 1] == QLatin1Char('+') || s[i + 1] == QLatin1Char('-')) && !p.exponent) {
      NumToken t{NumToken::Exponent, QString(c)};
      t.expPlus = s[i + 1] == QLatin1Char('+');
      i += 2;
      while (i < s.size() && IsDigitPlaceholder(s[i])) {
        if (s[i] == QLatin1Char('0')) ++t.expMinDigits;
        ++i;
      }
      --i;
      p.exponent = true;
      afterExponent = true;
      p.tokens.push_back(t);
    } else {
      literal(QString(c));
    }
  }
  return p;
}

QString Group(const std::string& digits, bool thousands, QChar separator) {
  QString out;
  const int n = static_cast<int>(digits.size());
  for (int i = 0; i < n; ++i) {
    if (thousands && i > 0 && (n - i) % 3 == 0) out += separator;
    out += QLatin1Char(digits[i]);
  }
  return out;
}

// Formats the magnitude of `value` with one section; the caller adds any sign.
QString FormatNumberSection(DecimalText value, const QString& section, const Regional& r) {
  const NumPattern p = ParseNumberPattern(section);
  value.negative = false;
  if (!value.IsZero()) value.pointPos += 2 * p.percent - 3 * p.scaleThousands;

  int intCount = 0, fracCount = 0, firstIntZero = -1, lastFracZero = -1;
  bool inFraction = false;
  for (const NumToken& t : p.tokens) {
    if (t.kind == NumToken::Point) inFraction = true;
    if (t.kind == NumToken::Exponent) break;
    if (t.kind != NumToken::Zero && t.kind != NumToken::Hash) continue;
    if (inFraction) {
      if (t.kind == NumToken::Zero) lastFracZero = fracCount;
      ++fracCount;
    } else {
      if (t.kind == NumToken::Zero && firstIntZero < 0) firstIntZero = intCount;
      ++intCount;
    }
  }
  int exponent = 0;
  if (p.exponent && !value.IsZero()) {
    const int wanted = std::max(intCount, 1);
    exponent = value.pointPos - wanted;
    value.pointPos = wanted;
    value.RoundTo(fracCount, false);
    if (value.pointPos > wanted) {
      ++exponent;
      --value.pointPos;
    }
  } else {
    value.RoundTo(fracCount, false);
  }
  std::string intDigits = value.IntegerDigits();
  const int minInt = firstIntZero < 0 ? 0 : intCount - firstIntZero;
  if (static_cast<int>(intDigits.size()) < minInt) intDigits.insert(0, minInt - intDigits.size(), '0');
  std::string frac = value.FractionDigits(fracCount);
  while (static_cast<int>(frac.size()) > lastFracZero + 1 && !frac.empty() && frac.back() == '0') frac.pop_back();

  // Integer digits go right to left into the placeholders; the first takes what is left.
  const QString grouped = Group(intDigits, p.thousands, r.groupSeparator);
  std::vector<QString> intText(intCount);
  int pos = grouped.size();
  for (int k = intCount - 1; k >= 1 && pos > 0; --k) {
    intText[k] = grouped.mid(--pos, 1);
    while (pos > 0 && !grouped[pos - 1].isDigit()) intText[k].prepend(grouped[--pos]);
  }
  if (intCount > 0) intText[0] = grouped.left(pos);

  QString out;
  int intIndex = 0, fracIndex = 0;
  inFraction = false;
  // A pattern without integer placeholders still shows the integer digits, before the point.
  bool pendingInteger = intCount == 0 && !intDigits.empty() && intDigits != "0";
  for (const NumToken& t : p.tokens) {
    switch (t.kind) {
      case NumToken::Zero:
      case NumToken::Hash:
        if (inFraction) {
          if (fracIndex < static_cast<int>(frac.size())) out += QLatin1Char(frac[fracIndex]);
          ++fracIndex;
        } else if (intIndex < static_cast<int>(intText.size())) {
          out += intText[intIndex++];
        }
        break;
      case NumToken::Point:
        if (pendingInteger) {
          out += grouped;
          pendingInteger = false;
        }
        inFraction = true;
        out += r.decimalSeparator;
        break;
      case NumToken::Literal:
        out += t.text;
        break;
      case NumToken::Exponent: {
        out += t.text;
        if (exponent < 0) out += QLatin1Char('-');
        else if (t.expPlus) out += QLatin1Char('+');
        QString digits = QString::number(std::abs(exponent));
        if (digits.size() < t.expMinDigits) digits.prepend(QString(t.expMinDigits - digits.size(), QLatin1Char('0')));
        out += digits;
        break;
      }
    }
  }
  return out;
}

QString FormatNumber(const DecimalText& value, bool isZero, const QStringList& sections, const Regional& r) {
  const bool negative = value.negative && !isZero;
  if (negative && sections.size() >= 2 && !sections[1].isEmpty()) return FormatNumberSection(value, sections[1], r);
  if (isZero && sections.size() >= 3 && !sections[2].isEmpty()) return FormatNumberSection(value, sections[2], r);
  const QString body = FormatNumberSection(value, sections[0], r);
  return negative ? QLatin1Char('-') + body : body;
}

// The regional currency form; FormatCurrency passes its own digits, grouping, leading 0 and
// negative form (-1: the regional one).
QString CurrencyForm(DecimalText value, const Regional& r, int digits = -1, bool group = true, bool leadingDigit = true,
                     int negativePattern = -1) {
  if (digits < 0) digits = r.currencyDigits;
  if (negativePattern < 0) negativePattern = r.currencyNegativePattern;
  const bool negative = value.negative && !value.IsZero();
  value.negative = false;
  value.RoundTo(digits, false);
  std::string whole = value.IntegerDigits();
  if (whole.empty() && (leadingDigit || digits == 0)) whole.push_back('0');
  QString n = Group(whole, group, r.groupSeparator);
  if (digits > 0) n += r.decimalSeparator + QString::fromLatin1(value.FractionDigits(digits).c_str());
  const QString& s = r.currencySymbol;
  if (!negative) {
    switch (r.currencyPositivePattern) {
      case 1: return n + s;
      case 2: return s + QLatin1Char(' ') + n;
      case 3: return n + QLatin1Char(' ') + s;
      default: return s + n;
    }
  }
  switch (negativePattern) {
    case 0: return QLatin1Char('(') + s + n + QLatin1Char(')');
    case 2: return s + QLatin1Char('-') + n;
    case 3: return s + n + QLatin1Char('-');
    case 4: return QLatin1Char('(') + n + s + QLatin1Char(')');
    case 5: return QLatin1Char('-') + n + s;
    case 6: return n + QLatin1Char('-') + s;
    case 7: return n + s + QLatin1Char('-');
    case 8: return QLatin1Char('-') + n + QLatin1Char(' ') + s;
    case 9: return QStringLiteral("-") + s + QLatin1Char(' ') + n;
    case 10: return n + QLatin1Char(' ') + s + QLatin1Char('-');
    case 11: return s + QLatin1Char(' ') + n + QLatin1Char('-');
    case 12: return s + QStringLiteral(" -") + n;
    case 13: return n + QStringLiteral("- ") + s;
    case 14: return QLatin1Char('(') + s + QLatin1Char(' ') + n + QLatin1Char(')');
    case 15: return QLatin1Char('(') + n + QLatin1Char(' ') + s + QLatin1Char(')');
    default: return QLatin1Char('-') + s + n;
  }
}

// The value as a decimal for number formats; nullopt when it is not a number.
std::optional<DecimalText> NumberOf(const Variant& v, const Regional& r) {
  switch (v.Type()) {
    case VarType::Currency:
      return DecimalText::FromScaled(v.Get<Currency>().raw, 4);
    case VarType::Single:
      return DecimalText::FromDouble(v.Get<float>(), 7);
    case VarType::String:
      return detail::ParseRegionalNumber(v.Get<QString>(), r);
    case VarType::Binary:
    case VarType::Null:
      return std::nullopt;
    default:
      return DecimalText::FromDouble(CDbl(v), 15);
  }
}

// ---- dates -------------------------------------------------------------------------------

struct DateToken {
  enum Kind { Literal, Day, Weekday, Week, Month, Minute, Quarter, DayOfYear, Year, Hour, Second, AmPm,
              DesignatorPair, GeneralDate, LongTime, DateSep, TimeSep };
  DateToken(Kind k, int n = 0, QString t = {}) : kind(k), count(n), text(std::move(t)) {}
  Kind kind;
  int count;
  QString text;  // literal text, or the "AM/PM" pair as written
};

std::vector<DateToken> ParseDatePattern(const QString& s) {
  std::vector<DateToken> tokens;
  auto run = [&s](int i, QChar c) {
    int j = i;
    while (j < s.size() && s[j].toLower() == c) ++j;
    return j - i;
  };
  for (int i = 0; i < s.size(); ++i) {
    const QChar c = s[i];
    const QChar lc = c.toLower();
    const QStringView rest = QStringView(s).mid(i);
    if (c == QLatin1Char('"')) {
      const int end = s.indexOf(QLatin1Char('"'), i + 1);
      tokens.push_back({DateToken::Literal, 0, s.mid(i + 1, end < 0 ? -1 : end - i - 1)});
      if (end < 0) break;
      i = end;
    } else if (c == QLatin1Char('\\')) {
      if (i + 1 < s.size()) tokens.push_back({DateToken::Literal, 0, QString(s[++i])});
    } else if (rest.startsWith(QLatin1String("AM/PM"), Qt::CaseInsensitive)) {
      tokens.push_back({DateToken::DesignatorPair, 0, s.mid(i, 5)});
      i += 4;
    } else if (rest.startsWith(QLatin1String("A/P"), Qt::CaseInsensitive)) {
      tokens.push_back({DateToken::DesignatorPair, 0, s.mid(i, 3)});
      i += 2;
    } else if (rest.startsWith(QLatin1String("AMPM"), Qt::CaseInsensitive)) {
      tokens.push_back({DateToken::AmPm});
      i += 3;
    } else if (c == QLatin1Char('/')) {
      tokens.push_back({DateToken::DateSep});
    } else if (c == QLatin1Char(':')) {
      tokens.push_back({DateToken::TimeSep});
    } else if (QStringLiteral("dwmqyhnstc").contains(lc)) {
      const int n = run(i, lc);
      DateToken t{DateToken::Literal, n};
      switch (lc.unicode()) {
        case 'd': t.kind = DateToken::Day; t.count = std::min(n, 6); break;
        case 'w': t.kind = n >= 2 ? DateToken::Week : DateToken::Weekday; break;
        case 'm': t.kind = DateToken::Month; t.count = std::min(n, 4); break;
        case 'q': t.kind = DateToken::Quarter; break;
        case 'y': t.kind = n == 1 ? DateToken::DayOfYear : DateToken::Year; t.count = n >= 4 ? 4 : 2; break;
        case 'h': t.kind = DateToken::Hour; t.count = std::min(n, 2); break;
        case 'n': t.kind = DateToken::Minute; t.count = std::min(n, 2); break;
        case 's': t.kind = DateToken::Second; t.count = std::min(n, 2); break;
        case 't':
          if (n < 5) {
            t = DateToken(DateToken::Literal, 0, s.mid(i, n));
          } else {
            t.kind = DateToken::LongTime;
          }
          break;
        case 'c': t.kind = DateToken::GeneralDate; break;
      }
      tokens.push_back(t);
      i += n - 1;
    } else {
      tokens.push_back({DateToken::Literal, 0, QString(c)});
    }
  }
  // "m" or "mm" straight after an hour (literals between allowed) means minutes.
  bool afterHour = false;
  for (DateToken& t : tokens) {
    if (t.kind == DateToken::Hour) {
      afterHour = true;
    } else if (t.kind == DateToken::Month && afterHour && t.count <= 2) {
      t.kind = DateToken::Minute;
      afterHour = false;
    } else if (t.kind != DateToken::Literal && t.kind != DateToken::TimeSep) {
      afterHour = false;
    }
  }
  return tokens;
}

QString Pad(int value, int width) { return QString::number(value).rightJustified(width, QLatin1Char('0')); }

QString FormatDatePattern(Date d, const QString& pattern, int firstDayOfWeek, const Regional& r);

QString FormatDateTokens(Date d, const std::vector<DateToken>& tokens, int firstDayOfWeek, const Regional& r) {
  const detail::DateParts parts = detail::Split(d);
  const detail::Civil c = detail::CivilFromDay(parts.day);
  bool twelveHour = false;
  for (const DateToken& t : tokens) {
    if (t.kind == DateToken::AmPm || t.kind == DateToken::DesignatorPair) twelveHour = true;
  }
  const int hour = parts.seconds / 3600;
  const bool pm = hour >= 12;
  QString out;
  for (const DateToken& t : tokens) {
    switch (t.kind) {
      case DateToken::Literal: out += t.text; break;
      case DateToken::DateSep: out += r.dateSeparator; break;
      case DateToken::TimeSep: out += r.timeSeparator; break;
      case DateToken::Day: {
        const int wd = detail::WeekdaySundayFirst(parts.day) - 1;
        switch (t.count) {
          case 1: out += QString::number(c.day); break;
          case 2: out += Pad(c.day, 2); break;
          case 3: out += r.shortDayNames.value(wd); break;
          case 4: out += r.dayNames.value(wd); break;
          case 5: out += FormatDatePattern(d, r.shortDatePattern, firstDayOfWeek, r); break;
          default: out += FormatDatePattern(d, r.longDatePattern, firstDayOfWeek, r); break;
        }
        break;
      }
      case DateToken::Weekday: out += QString::number(Weekday(d, firstDayOfWeek)); break;
      case DateToken::Week: out += QString::number(DatePart(QStringLiteral("ww"), d, firstDayOfWeek)); break;
      case DateToken::Month:
        switch (t.count) {
          case 1: out += QString::number(c.month); break;
          case 2: out += Pad(c.month, 2); break;
          case 3: out += r.shortMonthNames.value(c.month - 1); break;
          default: out += r.monthNames.value(c.month - 1); break;
        }
        break;
      case DateToken::Quarter: out += QString::number((c.month - 1) / 3 + 1); break;
      case DateToken::DayOfYear: out += QString::number(DatePart(QStringLiteral("y"), d)); break;
      case DateToken::Year: out += t.count == 4 ? Pad(c.year, 4) : Pad(c.year % 100, 2); break;
      case DateToken::Hour: {
        int h = hour;
        if (twelveHour) h = h % 12 == 0 ? 12 : h % 12;
        out += t.count == 2 ? Pad(h, 2) : QString::number(h);
        break;
      }
      case DateToken::Minute: {
        const int m = parts.seconds / 60 % 60;
        out += t.count == 2 ? Pad(m, 2) : QString::number(m);
        break;
      }
      case DateToken::Second: {
        const int s = parts.seconds % 60;
        out += t.count == 2 ? Pad(s, 2) : QString::number(s);
        break;
      }
      case DateToken::AmPm: out += pm ? r.pmDesignator : r.amDesignator; break;
      case DateToken::DesignatorPair: {
        const int slash = t.text.indexOf(QLatin1Char('/'));
        out += pm ? t.text.mid(slash + 1) : t.text.left(slash);
        break;
      }
      case DateToken::GeneralDate: out += detail::GeneralDate(d, r); break;
      case DateToken::LongTime: out += FormatDatePattern(d, r.timePattern, firstDayOfWeek, r); break;
    }
  }
  return out;
}

QString FormatDatePattern(Date d, const QString& pattern, int firstDayOfWeek, const Regional& r) {
  return FormatDateTokens(d, ParseDatePattern(pattern), firstDayOfWeek, r);
}

std::optional<Date> DateOf(const Variant& v, const Regional& r) {
  switch (v.Type()) {
    case VarType::Date: return v.Get<Date>();
    case VarType::Null:
    case VarType::Binary: return std::nullopt;
    case VarType::String: {
      if (auto d = detail::ParseDateText(v.Get<QString>(), r)) return d;
      const auto n = detail::ParseRegionalNumber(v.Get<QString>(), r);
      if (!n) return std::nullopt;
      return CDate(Variant(n->ToDouble()));
    }
    default: return CDate(v);
  }
}

// ---- text --------------------------------------------------------------------------------

QString FormatText(const QString& value, const QString& pattern) {
  QString s = value;
  int placeholders = 0;
  bool leftToRight = false;
  for (const QChar c : pattern) {
    if (c == QLatin1Char('<')) s = LCase(s);
    else if (c == QLatin1Char('>')) s = UCase(s);
    else if (c == QLatin1Char('!')) leftToRight = true;
    else if (c == QLatin1Char('@') || c == QLatin1Char('&')) ++placeholders;
  }
  // Without placeholders a value shows as it is; an empty one shows the pattern's literal text.
  if (placeholders == 0 && !s.isEmpty()) return s;
  // Characters fill the placeholders from the right (from the left with "!"); surplus
  // characters stay with the outermost placeholder; "@" shows a blank where none is left.
  std::vector<QString> fill(placeholders);
  const int n = s.size();
  if (!leftToRight) {
    const int offset = placeholders - n;  // placeholders before the first character
    for (int k = 0; k < placeholders; ++k) {
      if (k == 0 && offset < 0) fill[0] = s.left(1 - offset);
      else if (k - offset >= 0 && k - offset < n) fill[k] = s.mid(k - offset, 1);
    }
  } else {
    for (int k = 0; k < placeholders; ++k) {
      if (k == placeholders - 1) fill[k] = s.mid(k);
      else if (k < n) fill[k] = s.mid(k, 1);
    }
  }
  QString out;
  int index = 0;
  for (int i = 0; i < pattern.size(); ++i) {
    const QChar c = pattern[i];
    if (c == QLatin1Char('<') || c == QLatin1Char('>') || c == QLatin1Char('!')) continue;
    if (c == QLatin1Char('\\') && i + 1 < pattern.size()) {
      out += pattern[++i];
    } else if (c == QLatin1Char('"')) {
      const int end = pattern.indexOf(QLatin1Char('"'), i + 1);
      out += pattern.mid(i + 1, end < 0 ? -1 : end - i - 1);
      if (end < 0) break;
      i = end;
    } else if (c == QLatin1Char('@') || c == QLatin1Char('&')) {
      const QString& f = fill[index++];
      out += f.isEmpty() && c == QLatin1Char('@') ? QStringLiteral(" ") : f;
    } else {
      out += c;
    }
  }
  return out;
}

// The literal text of a section (the Null section shows no digits).
QString LiteralsOf(const QString& section) {
  QString out;
  for (const NumToken& t : ParseNumberPattern(section).tokens) {
    if (t.kind == NumToken::Literal) out += t.text;
  }
  return out;
}

// ---- named formats -----------------------------------------------------------------------

enum class Named { None, GeneralNumber, Currency, Fixed, Standard, Percent, Scientific, YesNo, TrueFalse, OnOff,
                   GeneralDate, LongDate, MediumDate, ShortDate, LongTime, MediumTime, ShortTime };

Named NamedFormat(const QString& fmt) {
  static const std::pair<const char*, Named> kNames[] = {
      {"general number", Named::GeneralNumber}, {"currency", Named::Currency},   {"fixed", Named::Fixed},
      {"standard", Named::Standard},           {"percent", Named::Percent},     {"scientific", Named::Scientific},
      {"yes/no", Named::YesNo},                {"true/false", Named::TrueFalse}, {"on/off", Named::OnOff},
      {"general date", Named::GeneralDate},    {"long date", Named::LongDate},  {"medium date", Named::MediumDate},
      {"short date", Named::ShortDate},        {"long time", Named::LongTime},  {"medium time", Named::MediumTime},
      {"short time", Named::ShortTime}};
  if (fmt.size() > 14) return Named::None;
  const QString key = fmt.toLower();
  for (const auto& [name, kind] : kNames) {
    if (key == QLatin1String(name)) return kind;
  }
  return Named::None;
}

QString FormatNamed(const Variant& value, Named kind, int firstDayOfWeek, const Regional& r) {
  if (kind >= Named::GeneralDate) {
    const auto d = DateOf(value, r);
    if (!d) return value.IsString() ? value.Get<QString>() : QString();
    switch (kind) {
      case Named::LongDate: return FormatDatePattern(*d, r.longDatePattern, firstDayOfWeek, r);
      case Named::MediumDate: return FormatDatePattern(*d, QStringLiteral("dd-mmm-yy"), firstDayOfWeek, r);
      case Named::ShortDate: return FormatDatePattern(*d, r.shortDatePattern, firstDayOfWeek, r);
      case Named::LongTime: return FormatDatePattern(*d, r.timePattern, firstDayOfWeek, r);
      case Named::MediumTime: return FormatDatePattern(*d, QStringLiteral("hh:nn AMPM"), firstDayOfWeek, r);
      case Named::ShortTime: return FormatDatePattern(*d, QStringLiteral("hh:nn"), firstDayOfWeek, r);
      default: return detail::GeneralDate(*d, r);
    }
  }
  const auto n = NumberOf(value, r);
  if (!n) return value.IsString() ? value.Get<QString>() : QString();
  switch (kind) {
    case Named::GeneralNumber:
      if (value.Holds<Currency>()) return detail::CurrencyText(value.Get<Currency>(), r.decimalSeparator);
      return detail::GeneralNumber(n->ToDouble(), value.Holds<float>() ? 7 : 15, r.decimalSeparator);
    case Named::Currency: return CurrencyForm(*n, r);
    case Named::Fixed: return FormatNumber(*n, n->IsZero(), {QStringLiteral("0.00")}, r);
    case Named::Standard: return FormatNumber(*n, n->IsZero(), {QStringLiteral("#,##0.00")}, r);
    case Named::Percent: return FormatNumber(*n, n->IsZero(), {QStringLiteral("0.00%")}, r);
    case Named::Scientific: return FormatNumber(*n, n->IsZero(), {QStringLiteral("0.00E+00")}, r);
    case Named::YesNo: return n->IsZero() ? QStringLiteral("No") : QStringLiteral("Yes");
    case Named::TrueFalse: return n->IsZero() ? QStringLiteral("False") : QStringLiteral("True");
    case Named::OnOff: return n->IsZero() ? QStringLiteral("Off") : QStringLiteral("On");
    default: return {};
  }
}

}  // namespace

namespace detail {

QString GeneralDate(Date d, const Regional& r) {
  const DateParts p = Split(d);
  if (p.day == 0) return FormatDatePattern(d, r.timePattern, vbSunday, r);
  const QString date = FormatDatePattern(d, r.shortDatePattern, vbSunday, r);
  if (p.seconds == 0) return date;
  return date + QLatin1Char(' ') + FormatDatePattern(d, r.timePattern, vbSunday, r);
}

}  // namespace detail

QString Format(const Variant& value, const QString& fmt, int firstDayOfWeek) {
  const Regional& r = Regional::Current();
  if (fmt.isEmpty()) return value.IsNull() ? QString() : CStr(value);
  const Named named = NamedFormat(fmt);
  if (named != Named::None) return value.IsNull() ? QString() : FormatNamed(value, named, firstDayOfWeek, r);

  const QStringList sections = Sections(fmt);
  const bool textPattern = KindOf(sections[0]) == PatternKind::Text;
  if (value.IsNull()) {
    // A text format's second section is the text for Null and ""; a number format's fourth.
    if (textPattern && sections.size() >= 2) return FormatText(QString(), sections[1]);
    return sections.size() >= 4 ? LiteralsOf(sections[3]) : QString();
  }
  switch (KindOf(sections[0])) {
    case PatternKind::Date: {
      const auto d = DateOf(value, r);
      if (!d) return value.IsString() ? value.Get<QString>() : QString();
      return FormatDatePattern(*d, sections[0], firstDayOfWeek, r);
    }
    case PatternKind::Text: {
      const QString text = value.IsEmpty() ? QString() : CStr(value);
      return FormatText(text, text.isEmpty() && sections.size() >= 2 ? sections[1] : sections[0]);
    }
    case PatternKind::Number: {
      if (value.Holds<Date>()) {
        const auto n = DecimalText::FromDouble(value.Get<Date>().days, 15);
        return FormatNumber(n, n.IsZero(), sections, r);
      }
      const auto n = NumberOf(value, r);
      if (!n) return value.IsString() ? value.Get<QString>() : QString();
      return FormatNumber(*n, n->IsZero(), sections, r);
    }
  }
  return {};
}

namespace {

bool Tri(int value, bool regional) {
  if (value == vbUseDefault) return regional;
  if (value != vbTrue && value != vbFalse) Raise(kErrInvalidProcedureCall);
  return value == vbTrue;
}

// The value as a number for FormatNumber and its kin: anything else raises 13.
DecimalText NumberArgument(const Variant& value, const Regional& r) {
  if (value.Holds<bool>()) return DecimalText::FromDouble(value.Get<bool>() ? -1 : 0, 15);
  if (value.Holds<Date>()) return DecimalText::FromDouble(value.Get<Date>().days, 15);
  const auto n = value.IsEmpty() ? std::optional<DecimalText>(DecimalText::FromDouble(0, 15)) : NumberOf(value, r);
  if (!n) Raise(kErrTypeMismatch);
  return *n;
}

// "#,##0.00" and its kin for FormatNumber and FormatPercent.
QString NumberPattern(int digits, int leadingDigit, int parentheses, int groupDigits, const QString& suffix) {
  if (digits < -1 || digits > 99) Raise(kErrInvalidProcedureCall);
  if (digits < 0) digits = 2;
  QString body = Tri(groupDigits, true) ? QStringLiteral("#,##") : QStringLiteral("#");
  body += Tri(leadingDigit, true) ? QLatin1Char('0') : QLatin1Char('#');
  if (digits > 0) body += QLatin1Char('.') + QString(digits, QLatin1Char('0'));
  body += suffix;
  return Tri(parentheses, false) ? body + QStringLiteral(";(") + body + QLatin1Char(')') : body;
}

}  // namespace

QString FormatNumber(const Variant& value, int digits, int leadingDigit, int parentheses, int groupDigits) {
  const Regional& r = Regional::Current();
  const DecimalText n = NumberArgument(value, r);
  return FormatNumber(n, n.IsZero(), Sections(NumberPattern(digits, leadingDigit, parentheses, groupDigits, {})), r);
}

QString FormatPercent(const Variant& value, int digits, int leadingDigit, int parentheses, int groupDigits) {
  const Regional& r = Regional::Current();
  const DecimalText n = NumberArgument(value, r);
  return FormatNumber(n, n.IsZero(),
                      Sections(NumberPattern(digits, leadingDigit, parentheses, groupDigits, QStringLiteral("%"))), r);
}

QString FormatCurrency(const Variant& value, int digits, int leadingDigit, int parentheses, int groupDigits) {
  const Regional& r = Regional::Current();
  if (digits < -1 || digits > 99) Raise(kErrInvalidProcedureCall);
  int negative = -1;
  if (parentheses != vbUseDefault) {
    const bool regionalParens = r.currencyNegativePattern == 0 || r.currencyNegativePattern == 4 ||
                                r.currencyNegativePattern == 14 || r.currencyNegativePattern == 15;
    if (Tri(parentheses, regionalParens) != regionalParens) negative = regionalParens ? 1 : 0;
  }
  return CurrencyForm(NumberArgument(value, r), r, digits, Tri(groupDigits, true), Tri(leadingDigit, true), negative);
}

QString FormatDateTime(const Variant& value, int namedFormat) {
  static const char* const kNames[] = {"General Date", "Long Date", "Short Date", "Long Time", "Short Time"};
  if (namedFormat < vbGeneralDate || namedFormat > vbShortTime) Raise(kErrInvalidProcedureCall);
  if (value.IsNull()) Raise(kErrInvalidUseOfNull);
  return Format(Variant(CDate(value)), QString::fromLatin1(kNames[namedFormat]));
}

QString WeekdayName(int weekday, bool abbreviate, int firstDayOfWeek) {
  const Regional& r = Regional::Current();
  if (firstDayOfWeek == vbUseSystemDayOfWeek) firstDayOfWeek = r.firstDayOfWeek;
  if (weekday < 1 || weekday > 7 || firstDayOfWeek < vbSunday || firstDayOfWeek > 7) Raise(kErrInvalidProcedureCall);
  const int sundayFirst = (weekday - 1 + firstDayOfWeek - 1) % 7;
  return (abbreviate ? r.shortDayNames : r.dayNames).value(sundayFirst);
}

}  // namespace vb
