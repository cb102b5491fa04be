/*
 * Reads items of the system default locale: GetLocaleString asks once for the length, then fills a
 * buffer of that size and cuts the text at its NUL.
 */
#include "settings/core/basLocaleInformation.h"

#include "platform/sysinfo/LocaleInfo.h"

namespace settings {

QString GetLocaleString(std::int32_t localeItem) {
  const int length = sysinfo::GetLocaleInfo(sysinfo::LOCALE_SYSTEM_DEFAULT, localeItem, nullptr, 0);
  if (length <= 0) return QString();
  // One spare NUL-filled character beyond the reported length; CutAtNull drops the terminator.
  QString buffer(length + 1, QChar(0));
  if (sysinfo::GetLocaleInfo(sysinfo::LOCALE_SYSTEM_DEFAULT, localeItem, buffer.data(), length + 1) <= 0)
    return QString();
  return CutAtNull(buffer);
}

QString CutAtNull(const QString& text) {
  const qsizetype at = text.indexOf(QChar(0));
  return at < 0 ? text : text.left(at);
}

QString GetShortDateOrder() { return GetLocaleString(sysinfo::LOCALE_IDATE); }

}  // namespace settings
