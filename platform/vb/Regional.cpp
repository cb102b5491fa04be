#include "platform/vb/Regional.h"

#include <QLocale>
#include <QRegularExpression>

namespace vb {

namespace {

bool IsRegionalBlank(QChar c) { return c.isSpace() || c == QChar(0x00A0) || c == QChar(0x202F); }

// Classifies a currency text of QLocale ("$1,234.50", "R$ -1.234,50", "1.234,50 €") into
// the old pattern codes.
struct CurrencyShape {
  bool symbolFirst = true;
  bool space = false;
};

CurrencyShape ShapeOf(const QString& text, const QString& symbol) {
  CurrencyShape shape;
  const int at = text.indexOf(symbol);
  int firstDigit = -1;
  for (int i = 0; i < text.size(); ++i) {
    if (text[i].isDigit()) {
      firstDigit = i;
      break;
    }
  }
  shape.symbolFirst = at >= 0 && at < firstDigit;
  if (shape.symbolFirst) {
    const int after = at + symbol.size();
    shape.space = after < text.size() && IsRegionalBlank(text[after]);
  } else if (at > 0) {
    shape.space = IsRegionalBlank(text[at - 1]);
  }
  return shape;
}

int PositivePattern(const CurrencyShape& s) { return s.symbolFirst ? (s.space ? 2 : 0) : (s.space ? 3 : 1); }

int NegativePattern(const QString& text, const QString& symbol, const CurrencyShape& positive) {
  const bool paren = text.contains(QLatin1Char('('));
  const int minus = text.indexOf(QLatin1Char('-'));
  const int sym = text.indexOf(symbol);
  // The accounting form with parentheses is not the everyday negative form: use a leading minus.
  if (paren || minus < 0 || sym < 0) return positive.symbolFirst ? (positive.space ? 9 : 1) : (positive.space ? 8 : 5);
  const CurrencyShape s = ShapeOf(text, symbol);
  if (s.symbolFirst) {
    if (minus < sym) return s.space ? 9 : 1;   // -$1 / -$ 1
    const bool trailing = minus > text.lastIndexOf(QRegularExpression(QStringLiteral("\\d")));
    if (trailing) return s.space ? 11 : 3;     // $1- / $ 1-
    return s.space ? 12 : 2;                   // $-1 / $ -1
  }
  if (minus == 0) return s.space ? 8 : 5;      // -1 $ / -1$
  return s.space ? 13 : 6;                     // 1- $ / 1-$
}

// QLocale date pattern letters into the runtime's letters ('...' literals become "...").
QString ConvertDatePattern(const QString& qt) {
  QString out;
  for (int i = 0; i < qt.size(); ++i) {
    const QChar c = qt[i];
    if (c == QLatin1Char('\'')) {
      const int end = qt.indexOf(QLatin1Char('\''), i + 1);
      const QString literal = qt.mid(i + 1, end < 0 ? -1 : end - i - 1);
      if (!literal.isEmpty()) out += QLatin1Char('"') + literal + QLatin1Char('"');
      if (end < 0) break;
      i = end;
    } else if (c == QLatin1Char('M')) {
      out += QLatin1Char('m');
    } else if (c == QLatin1Char('d') || c == QLatin1Char('y')) {
      out += c;
    } else if (c.isLetter()) {
      out += QLatin1Char('\\');
      out += c;
    } else {
      out += c;
    }
  }
  return out;
}

QString LocaleNameFromEnvironment() {
  for (const char* name : {"LC_ALL", "LC_NUMERIC", "LANG"}) {
    QString v = qEnvironmentVariable(name);
    const int cut = v.indexOf(QRegularExpression(QStringLiteral("[.@]")));
    if (cut >= 0) v.truncate(cut);
    if (!v.isEmpty()) return v;
  }
  return {};
}

bool IsUsable(const QString& name) {
  if (name.isEmpty() || name == QLatin1String("C") || name == QLatin1String("POSIX")) return false;
  return QLocale(name).language() != QLocale::C;
}

Regional& Storage() {
  static Regional current;
  return current;
}

bool& Initialised() {
  static bool done = false;
  return done;
}

quint64& Generations() {
  static quint64 count = 0;
  return count;
}

}  // namespace

Regional Regional::ForLocale(const QString& name) {
  const QLocale loc(IsUsable(name) ? name : QStringLiteral("en_NZ"));
  Regional r;
  r.localeName = loc.name();
  r.decimalSeparator = loc.decimalPoint().isEmpty() ? QLatin1Char('.') : loc.decimalPoint().at(0);
  r.groupSeparator = loc.groupSeparator().isEmpty() ? QLatin1Char(',') : loc.groupSeparator().at(0);
  if (IsRegionalBlank(r.groupSeparator)) r.groupSeparator = QLatin1Char(' ');
  r.currencySymbol = loc.currencySymbol();
  const QString positive = loc.toCurrencyString(1234.5);
  const CurrencyShape shape = ShapeOf(positive, r.currencySymbol);
  r.currencyPositivePattern = PositivePattern(shape);
  r.currencyNegativePattern = NegativePattern(loc.toCurrencyString(-1234.5), r.currencySymbol, shape);
  const int point = positive.lastIndexOf(r.decimalSeparator);
  int digits = 0;
  if (point >= 0) {
    for (int i = point + 1; i < positive.size() && positive[i].isDigit(); ++i) ++digits;
  }
  r.currencyDigits = digits;

  // Short date: the locale's order and separator, two-digit day and month, four-digit year.
  const QString shortQt = loc.dateFormat(QLocale::ShortFormat);
  const int dPos = shortQt.indexOf(QLatin1Char('d'));
  const int mPos = shortQt.indexOf(QLatin1Char('M'));
  const int yPos = shortQt.indexOf(QLatin1Char('y'));
  if (yPos >= 0 && yPos < mPos && yPos < dPos) r.dateOrder = DateOrder::YMD;
  else if (mPos >= 0 && mPos < dPos) r.dateOrder = DateOrder::MDY;
  else r.dateOrder = DateOrder::DMY;
  for (const QChar c : shortQt) {
    if (!c.isLetter()) {
      r.dateSeparator = c;
      break;
    }
  }
  // Day and month keep the locale's widths ("d/MM" in New Zealand gives 1/07/1995); a
  // day-first date always writes a two-digit month, as the old regional settings did.
  // Uruguay's old default wrote a two-digit day where the locale data has one.
  const bool twoDigitDay = shortQt.count(QLatin1Char('d')) >= 2 || loc.name() == QLatin1String("es_UY");
  const bool twoDigitMonth = shortQt.count(QLatin1Char('M')) >= 2 || r.dateOrder == DateOrder::DMY;
  const QString day = twoDigitDay ? QStringLiteral("dd") : QStringLiteral("d");
  const QString month = twoDigitMonth ? QStringLiteral("mm") : QStringLiteral("m");
  switch (r.dateOrder) {
    case DateOrder::DMY: r.shortDatePattern = day + QLatin1Char('/') + month + QStringLiteral("/yyyy"); break;
    case DateOrder::MDY: r.shortDatePattern = month + QLatin1Char('/') + day + QStringLiteral("/yyyy"); break;
    case DateOrder::YMD: r.shortDatePattern = QStringLiteral("yyyy/") + month + QLatin1Char('/') + day; break;
  }
  r.longDatePattern = ConvertDatePattern(loc.dateFormat(QLocale::LongFormat));

  const QString timeQt = loc.timeFormat(QLocale::ShortFormat);
  const bool twelveHour = timeQt.contains(QLatin1String("ap"), Qt::CaseInsensitive);
  for (const QChar c : timeQt) {
    if (!c.isLetter() && !IsRegionalBlank(c)) {
      r.timeSeparator = c;
      break;
    }
  }
  const bool padHour = timeQt.contains(QLatin1String("hh"), Qt::CaseInsensitive);
  r.timePattern = QString(padHour ? QStringLiteral("hh") : QStringLiteral("h")) + QStringLiteral(":nn:ss");
  if (twelveHour) r.timePattern += QStringLiteral(" AMPM");
  const bool upper = timeQt.contains(QLatin1String("AP"));
  r.amDesignator = upper ? loc.amText().toUpper() : loc.amText();
  r.pmDesignator = upper ? loc.pmText().toUpper() : loc.pmText();

  for (int i = 0; i < 7; ++i) {
    const int qtDay = i == 0 ? 7 : i;  // Qt numbers Monday 1 .. Sunday 7
    r.dayNames << loc.dayName(qtDay, QLocale::LongFormat);
    r.shortDayNames << loc.dayName(qtDay, QLocale::ShortFormat);
  }
  for (int m = 1; m <= 12; ++m) {
    r.monthNames << loc.monthName(m, QLocale::LongFormat);
    r.shortMonthNames << loc.monthName(m, QLocale::ShortFormat);
  }
  r.firstDayOfWeek = static_cast<int>(loc.firstDayOfWeek()) % 7 + 1;
  return r;
}

const Regional& Regional::Current() {
  if (!Initialised()) ResetToProcessLocale();
  return Storage();
}

void Regional::SetCurrent(const Regional& r) {
  Storage() = r;
  Initialised() = true;
  ++Generations();
}

quint64 Regional::Generation() {
  if (!Initialised()) ResetToProcessLocale();
  return Generations();
}

void Regional::ResetToProcessLocale() {
  QString name = LocaleNameFromEnvironment();
  if (!IsUsable(name)) name = QLocale::system().name();
  SetCurrent(ForLocale(name));
}

ScopedRegional::ScopedRegional(const QString& localeName) : saved_(Regional::Current()) {
  Regional::SetCurrent(Regional::ForLocale(localeName));
}

ScopedRegional::~ScopedRegional() { Regional::SetCurrent(saved_); }

}  // namespace vb
