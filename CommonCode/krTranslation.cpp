/*
 * Fills numbered bar placeholders in a text from a list of arguments, and reads the configured
 * country and language. TranslateText copies the text one character at a time and replaces each
 * placeholder. It stops with a trailing "?" at a number outside the arguments or at a conversion
 * error. LanguageFieldName returns only a name found among the table definition's fields.
 */
#include "CommonCode/krTranslation.h"

#include "CommonCode/krFunctions.h"
#include "platform/vb/Conversions.h"
#include "platform/vb/Regional.h"
#include "platform/vb/VbError.h"

#include <QRegularExpression>

#include <cmath>

namespace {

constexpr qsizetype kLongestText = 32767;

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
      // An out-of-range number ends the text there: "Hi |5|" with two arguments gives "Hi ?",
      // while "|5|" alone gives "".
      if (!(number >= 0 && number < static_cast<double>(args.size()))) {
        return out.isEmpty() ? QString() : out + QLatin1Char('?');
      }
      const vb::Variant& arg = args[static_cast<std::size_t>(number)];
      out += arg.IsNull() ? QStringLiteral("...") : vb::CStr(arg);
      // With no closing bar, the rest of the text was read as the number and is still copied
      // afterwards: "a|1" with arguments x, y gives "ay|1".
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

std::int32_t GetCountryCode() { return ConfiguredCountryCode(); }

QString GetLanguage() { return ConfiguredLanguage(); }

QString LanguageFieldName(const dao::Database& db, const QString& table, const QString& language,
                          const QString& suffix) {
  const QString wanted = language + suffix;
  const dao::Fields fields = db.TableDefs(table).Fields();
  // The first match wins, and the result keeps the definition's spelling rather than the caller's.
  for (int i = 0; i < fields.Count(); ++i) {
    const QString name = fields.Item(i).Name();
    // Field names compare as the engine compares them; none holds a bracket.
    if (name.compare(wanted, Qt::CaseInsensitive) == 0 && !name.contains(QLatin1Char(']'))) {
      return QLatin1Char('[') + name + QLatin1Char(']');
    }
  }
  return QString();
}
