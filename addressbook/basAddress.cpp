#include "addressbook/basAddress.h"

#include "CommonCode/Messages.h"
#include "CommonCode/krTranslation.h"
#include "addressbook/AddressGlobals.h"
#include "platform/dao/Database.h"
#include "platform/dao/DaoTypes.h"
#include "platform/vb/Conversions.h"

#include <exception>

namespace addressbook {

QString AddressUnits(std::int32_t EmployeeTypeID, dao::Database& db) {
  QString result;
  dao::Recordset rs;
  try {
    if (EmployeeTypeID > 0) {
      rs = db.OpenRecordset(
          QStringLiteral("Select distinctrow Unitofpay From EmployeeAwardType where EmployeeTypeID = ") +
              QString::number(EmployeeTypeID),
          dao::dbOpenSnapshot);
      if (!rs.EOF_()) {
        const vb::Variant unit = rs.Fields(QStringLiteral("unitofpay")).Value();
        Book().CurrentPayUnit = unit.IsNull() ? QStringLiteral("Hour") : vb::CStr(unit);
        result = TranslateText(QStringLiteral("Pay Rate (per |0|)"), {vb::Variant(Book().CurrentPayUnit)});
      }
    }
  } catch (const vb::VbError& e) {
    ReportError(e.Description(), e.Source(), QStringLiteral("AddressUnits"), QString(), 0, false);
  } catch (const std::exception& e) {
    ReportError(QString::fromUtf8(e.what()), QString(), QStringLiteral("AddressUnits"), QString(), 0, false);
  }
  try {
    if (!rs.IsNothing()) rs.Close();
  } catch (...) {
  }
  return result;
}

QString SplitName(const QString& Name, bool LastName) {
  if (LastName) {
    // The last character is never looked at, so a trailing blank stays with the last word.
    for (qsizetype i = Name.size() - 2; i >= 0; --i) {
      if (Name.at(i) == QLatin1Char(' ')) return Name.mid(i + 1);
    }
    return Name;
  }
  const qsizetype blank = Name.indexOf(QLatin1Char(' '));
  return blank < 0 ? Name : Name.left(blank);
}

}  // namespace addressbook
