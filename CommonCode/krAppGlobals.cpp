#include "CommonCode/krAppGlobals.h"

#include "CommonCode/KRAPIUtils.h"
#include "platform/jet/JetLiteral.h"
#include "platform/profile/Paths.h"
#include "platform/profile/TextFile.h"
#include "platform/profile/WriteRefused.h"
#include "platform/vb/Conversions.h"
#include "platform/vb/DateTime.h"
#include "platform/vb/VbError.h"

#include <QLocale>

#include <cmath>

void LogError(const QString& message) {
  try {
    const QString line = vb::CStr(vb::Variant(vb::Now())) + QLatin1Char('\t') + message + QStringLiteral("\r\n");
    const QString path = profile::ResolveCase(GetCommonFolder() + QStringLiteral("/KRErrors.log"));
    if (!profile::AppendToLogFile(path, line.toUtf8())) profile::TellWriteRefused(path);
  } catch (...) {
    // The log never disturbs its caller.
  }
}

vb::Currency RoundCents(const vb::Variant& value) {
  const double amount = vb::CDbl(value);
  // Through the invariant text of 15 significant digits, read back without regard to the
  // region, so that a comma-decimal region rounds the same amount to the same cents.
  const double x = QString::number(amount, 'g', 15).toDouble() * 100.0;
  const double s = amount > 0 ? 1.0 : (amount < 0 ? -1.0 : 0.0);
  double t = std::trunc(x + s * 0.5);
  if (x - std::floor(x) == 0.5 && std::fmod(t, 2.0) != 0.0) t -= s;
  // Cents times 100 must fit the currency's ten-thousandths.
  constexpr double kMaxCents = 92233720368547758.0;
  if (!(std::fabs(t) < kMaxCents)) vb::Raise(vb::kErrOverflow);
  return vb::Currency::FromRaw(static_cast<std::int64_t>(t) * 100);
}

QString EscapeAmpersands(const vb::Variant& value) {
  if (value.IsNull()) return QString();
  return vb::CStr(value).replace(QLatin1Char('&'), QStringLiteral("&&"));
}

QString QuoteSql(const vb::Variant& value) {
  if (value.IsNull()) return QString();
  const QString text = vb::CStr(value);
  QString result;
  result.reserve(text.size());
  for (const QChar c : text) {
    if (c == QLatin1Char('&')) continue;
    if (c == QLatin1Char('\'')) result += QLatin1Char('\'');
    result += c;
  }
  return result.replace(QStringLiteral("\r\n"), QStringLiteral("' + chr(13) + chr(10) + '"));
}

QString SQLDate(const vb::Variant& value) {
  double days = 0;
  if (value.IsNull()) vb::Raise(vb::kErrInvalidUseOfNull, vb::ErrorDescription(vb::kErrInvalidUseOfNull));
  if (value.IsEmpty()) {
    days = 0;
  } else if (value.Holds<vb::Date>()) {
    days = value.Get<vb::Date>().days;
  } else if (value.IsNumeric()) {
    days = vb::CDbl(value);
  } else if (value.IsString()) {
    // A number of days is read the same everywhere; only a date text is read the user's way.
    bool ok = false;
    days = QLocale::c().toDouble(value.Get<QString>().trimmed(), &ok);
    if (!ok) {
      if (!vb::IsDate(value)) vb::Raise(vb::kErrTypeMismatch, vb::ErrorDescription(vb::kErrTypeMismatch));
      days = vb::CDate(value).days;
    }
  } else {
    vb::Raise(vb::kErrTypeMismatch, vb::ErrorDescription(vb::kErrTypeMismatch));
  }
  return dao::JetDateLiteral(vb::ToQDate(vb::Date{days}));
}

vb::Variant NullToZero(const vb::Variant& value) {
  return value.IsNull() ? vb::Variant(std::int16_t{0}) : value;
}

QString GetToken(const QString& text, const QString& delimiters, std::int16_t n) {
  static const QString kWhiteSpace = QStringLiteral(" \r\n\t");
  const QString& separators = delimiters.isEmpty() ? kWhiteSpace : delimiters;
  int remaining = n;
  QString field;
  for (const QChar c : text) {
    if (remaining < 1) break;
    if (separators.contains(c)) {
      --remaining;
    } else if (remaining == 1) {
      field += c;
    }
  }
  return field;
}
