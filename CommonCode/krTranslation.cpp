#include "CommonCode/krTranslation.h"

#include "CommonCode/krFunctions.h"
#include "platform/vb/Conversions.h"
#include "platform/vb/Regional.h"
#include "platform/vb/VbError.h"

#include <QRegularExpression>

#include <cmath>

namespace {

constexpr qsizetype kLongestText = 32767;

// The country the user's region names, as the system's country setting would give it.
std::int32_t RegionCountryCode() {
  QString name = vb::Regional::Current().localeName;
  name = name.section(QLatin1Char('.'), 0, 0).section(QLatin1Char('@'), 0, 0);
  static const QRegularExpression kSeparator(QStringLiteral("[_-]"));
  const QString region = name.section(kSeparator, 1, 1).toUpper();
  if (region == QLatin1String("NZ")) return 64;
  if (region == QLatin1String("AU")) return 61;
  if (region == QLatin1String("BR")) return 55;
  if (region == QLatin1String("UY")) return 598;
  return 1;
}

// The two-letter language of the user's locale in capitals ("ES" for es_UY), as the start of the
// system's language setting would give it.
QString RegionLanguage() {
  const QString name = vb::Regional::Current().localeName;
  static const QRegularExpression kSeparator(QStringLiteral("[_.@-]"));
  return name.section(kSeparator, 0, 0).left(2).toUpper();
}

}  // namespace

QString TranslateText(const QString& text, const std::vector<vb::Variant>& args) {
  if (text.isEmpty() || text.size() > kLongestText) return QString();
  QString out;
  qsizetype i = 0;
  try {
    while (i < text.size()) {
      const QChar c = text.at(i);
      if (c != QLatin1Char('|')) {
        out += c;
        ++i;
        continue;
      }
      const qsizetype close = text.indexOf(QLatin1Char('|'), i + 1);
      // The number cannot run past the next bar, so only the text up to it is read.
      const double number =
          std::nearbyint(vb::Val(text.mid(i + 1, close < 0 ? -1 : close - i - 1)));  // halves to even
      if (!(number >= 0 && number < static_cast<double>(args.size()))) {
        return out.isEmpty() ? QString() : out + QLatin1Char('?');
      }
      const vb::Variant& arg = args[static_cast<std::size_t>(number)];
      out += arg.IsNull() ? QStringLiteral("...") : vb::CStr(arg);
      if (close >= 0) {
        i = close + 1;
      } else {
        out += QLatin1Char('|');
        ++i;
      }
    }
  } catch (const vb::VbError&) {
    return out.isEmpty() ? QString() : out + QLatin1Char('?');
  }
  return out;
}

std::int32_t GetCountryCode() {
  const QString configured = ReadIni(QStringLiteral("WINDOWS"), QStringLiteral("Country"), GetIniPath());
  if (vb::IsNumeric(vb::Variant(configured))) {
    try {
      return vb::CLng(vb::Variant(configured));
    } catch (const vb::VbError&) {
      return 0;
    }
  }
  QString system = ReadIni(QStringLiteral("INTL"), QStringLiteral("iCountry"), QStringLiteral("WIN.INI"));
  if (system.isEmpty()) system = QString::number(RegionCountryCode());
  try {
    if (vb::IsNumeric(vb::Variant(system))) {
      const double code = vb::CDbl(vb::Variant(system));
      if (code == 55 || code == 61 || code == 64 || code == 598) return static_cast<std::int32_t>(code);
    }
  } catch (const vb::VbError&) {
  }
  return 64;
}

QString GetLanguage() {
  const QString configured = ReadIni(QStringLiteral("WINDOWS"), QStringLiteral("Language"), GetIniPath());
  if (!configured.isEmpty()) return configured;
  QString system = ReadIni(QStringLiteral("INTL"), QStringLiteral("sLanguage"), QStringLiteral("WIN.INI"));
  if (system.isEmpty()) system = RegionLanguage();
  const QString code = system.left(2).toUpper();
  if (code == QLatin1String("ES")) return QStringLiteral("Spanish");
  if (code == QLatin1String("DE")) return QStringLiteral("German");
  if (code == QLatin1String("PT")) return QStringLiteral("Portuguese");
  return QStringLiteral("English");
}
