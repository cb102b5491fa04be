/*
 * Answers the old locale-information call from the regional settings in force. LocaleValue turns
 * an item into text, empty when there is none. GetLocaleInfo serves the call's two steps: first
 * the size, then a NUL-terminated copy.
 */
#include "platform/sysinfo/LocaleInfo.h"

#include "platform/vb/Regional.h"

#include <QString>

namespace sysinfo {

namespace {

// Only LOCALE_IDATE has a value. Any other item gives the empty text that means no value.
QString LocaleValue(std::int32_t lcType) {
  if (lcType == LOCALE_IDATE) {
    switch (vb::Regional::Current().dateOrder) {
      case vb::Regional::DateOrder::MDY: return QStringLiteral("0");
      case vb::Regional::DateOrder::DMY: return QStringLiteral("1");
      case vb::Regional::DateOrder::YMD: return QStringLiteral("2");
    }
  }
  return {};
}

}  // namespace

int GetLocaleInfo(std::uint32_t locale, std::int32_t lcType, QChar* data, int size) {
  if (locale != LOCALE_SYSTEM_DEFAULT && locale != LOCALE_USER_DEFAULT) return 0;
  const QString value = LocaleValue(lcType);
  if (value.isEmpty()) return 0;
  const int needed = static_cast<int>(value.size()) + 1;
  if (size == 0) return needed;
  // Checked before any write, so a buffer that is too small is left untouched.
  if (data == nullptr || size < needed) return 0;
  for (int i = 0; i < needed - 1; ++i) data[i] = value.at(i);
  data[needed - 1] = QChar(0);
  return needed;
}

}  // namespace sysinfo
