#pragma once
// How the process locale a test runs under writes numbers, as the C library makes it of the
// process's LC_ALL and LANG (which TempFolder pins: the locale of a `*_locale_test.cpp` entry, else
// New Zealand English). A test takes what a user of that region types and reads from here, apart
// from the programs' own regional settings, so that it checks those settings rather than repeating
// them.
#include <QChar>
#include <QString>

#include <langinfo.h>
#include <locale.h>

namespace korimo::test {

struct ProcessNumbers {
  QChar decimalMark = QLatin1Char('.');
  QChar thousandsMark = QLatin1Char(',');

  // A number written with '.' for the decimal mark and '_' for the thousands mark, as the region
  // writes it ("12_000.50" is "12,000.50" in New Zealand, "12.000,50" in Germany).
  QString Written(const char* plain) const {
    QString text = QString::fromLatin1(plain);
    for (QChar& c : text) {
      if (c == QLatin1Char('.')) {
        c = decimalMark;
      } else if (c == QLatin1Char('_')) {
        c = thousandsMark;
      }
    }
    return text;
  }
};

// The marks of the process locale now; '.' and ',' when the C library cannot make it.
inline ProcessNumbers ProcessLocaleNumbers() {
  ProcessNumbers numbers;
  const locale_t process = newlocale(LC_ALL_MASK, "", static_cast<locale_t>(nullptr));
  if (process == static_cast<locale_t>(nullptr)) return numbers;
  const QString decimal = QString::fromUtf8(nl_langinfo_l(RADIXCHAR, process));
  const QString thousands = QString::fromUtf8(nl_langinfo_l(THOUSEP, process));
  freelocale(process);
  if (decimal.size() == 1) numbers.decimalMark = decimal.at(0);
  if (thousands.size() == 1) numbers.thousandsMark = thousands.at(0);
  return numbers;
}

}  // namespace korimo::test
