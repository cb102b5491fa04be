#pragma once
// The user's regional settings, in one place: every conversion and format of this layer takes
// its separators, currency form, date order and names from here. Read from the process
// locale (LC_ALL / LANG through QLocale) with New Zealand English as the default.
#include <QString>
#include <QStringList>

namespace vb {

struct Regional {
  QString localeName;          // e.g. "en_NZ"
  QChar decimalSeparator;      // '.'
  QChar groupSeparator;        // ','
  QString currencySymbol;      // "$"
  // Old currency-pattern codes: positive 0 "$1", 1 "1$", 2 "$ 1", 3 "1 $";
  // negative 0 "($1)", 1 "-$1", 2 "$-1", 3 "$1-", ... (as the regional settings numbered them).
  int currencyPositivePattern = 0;
  int currencyNegativePattern = 1;
  int currencyDigits = 2;
  QString shortDatePattern;    // in the runtime's own pattern letters, always a 4-digit year: "d/mm/yyyy"
  QString longDatePattern;     // "dddd, d mmmm yyyy"
  QString timePattern;         // "h:nn:ss AMPM" (AMPM: the designators below)
  QString amDesignator;        // "a.m." / "AM"
  QString pmDesignator;
  QStringList dayNames;        // Sunday first, 7 entries
  QStringList shortDayNames;
  QStringList monthNames;      // January first, 12 entries
  QStringList shortMonthNames;
  QChar dateSeparator = QLatin1Char('/');  // what "/" in a date pattern writes
  QChar timeSeparator = QLatin1Char(':');  // what ":" in a time pattern writes
  enum class DateOrder { DMY, MDY, YMD };
  DateOrder dateOrder = DateOrder::DMY;    // order of the short date, also used to read dates
  int firstDayOfWeek = 2;                  // 1 Sunday .. 7 Saturday (the runtime's numbering)

  // Settings for a locale name such as "en_NZ", "pt_BR", "es_UY" (QLocale data, with the
  // runtime's conventions applied: 4-digit year, ...).
  static Regional ForLocale(const QString& name);

  // The settings in force: those set by SetCurrent, else ForLocale of the process locale,
  // else New Zealand English. GUI thread only: they are held once for the process, unguarded.
  static const Regional& Current();
  static void SetCurrent(const Regional& r);
  static void ResetToProcessLocale();
  // Counts the settings put in force (SetCurrent): what was made from the settings then in force
  // (a statement whose text literals were read as dates or numbers) is made again when it moves.
  static quint64 Generation();
};

// Pins the regional settings for a scope (tests).
class ScopedRegional {
 public:
  explicit ScopedRegional(const QString& localeName);
  ~ScopedRegional();
  ScopedRegional(const ScopedRegional&) = delete;
  ScopedRegional& operator=(const ScopedRegional&) = delete;

 private:
  Regional saved_;
};

}  // namespace vb
