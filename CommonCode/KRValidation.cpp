#include "CommonCode/KRValidation.h"

#include "CommonCode/Messages.h"
#include "CommonCode/krAppGlobals.h"
#include "CommonCode/krFunctions.h"
#include "CommonCode/krTranslation.h"

#include "platform/vb/Conversions.h"
#include "platform/vb/VbError.h"

bool IsOutOfRange(const vb::Variant& value, std::int32_t typeCode, bool negativesAllowed) {
  double maximum = 0;
  switch (typeCode) {
    case kRangeInteger: maximum = 32767; break;
    case kRangeLong: maximum = 2147483647; break;
    case kRangeCurrency: maximum = 922337203685471.0; break;
    case kRangeSingle: maximum = 3.4E+38; break;
    case kRangeDouble: maximum = 1.7E+308; break;
    default: maximum = 0; break;
  }
  const double minimum = negativesAllowed ? -maximum : 0;
  if (!vb::IsNumeric(value)) return true;
  double number = 0;
  try {
    number = vb::CDbl(value);
  } catch (const vb::VbError&) {
    return true;  // numeric by its look but beyond a double: certainly out of range
  }
  return !(minimum <= number && number <= maximum);
}

vb::Variant GetVal(const vb::Variant& value, const QString& typeName) {
  try {
    if (value.IsNull() || !vb::IsNumeric(value)) return vb::Variant(std::int16_t{0});
    if (value.IsEmpty() || vb::CStr(value).isEmpty()) return vb::Variant(std::int16_t{0});
    const QString type = typeName.toLower();
    if (type == QLatin1String("csng")) return vb::Variant(vb::CSng(value));
    if (type == QLatin1String("ccur")) return vb::Variant(RoundCents(value));
    if (type == QLatin1String("cdbl")) return vb::Variant(vb::CDbl(value));
    return vb::Variant(vb::CLng(value));
  } catch (const vb::VbError& e) {
    ReportError(e, QStringLiteral("GetVal"));
  }
  return vb::Variant();
}

bool CheckEntryLength(vb::Variant& value, std::int16_t maxLength, bool required, bool launchFlag) {
  if (value.IsNull()) return false;  // no length: neither refused nor made empty
  const QString text = vb::CStr(value);
  if (text.isEmpty()) {
    if (required) return true;
    value = vb::Variant(QString());
    return false;
  }
  if (text.size() <= maxLength) return false;
  MsgBoxStub(TranslateText(QStringLiteral("|0| is too long, please enter less than |1| characters"),
                           {vb::Variant(text), vb::Variant(maxLength)}),
             vbOKOnly, GetFirmName(), QStringLiteral("Entry Too Long"), QString(), kMsgStyleInformation, launchFlag);
  return true;
}
