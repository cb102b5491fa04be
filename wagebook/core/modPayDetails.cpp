#include "wagebook/core/modPayDetails.h"

#include "CommonCode/Messages.h"
#include "CommonCode/krFunctions.h"
#include "CommonCode/krTranslation.h"
#include "platform/forms/Lists.h"
#include "platform/vb/Conversions.h"
#include "platform/vb/VbError.h"
#include "wagebook/core/modPAYE.h"

#include <exception>

namespace wagebook {

bool PayeEditable(const WageSession& session) { return session.PayeEditable; }
void SetPayeEditable(WageSession& session, bool value) { session.PayeEditable = value; }

void FillpayInfoArray(WageSession& session, const QString& ItemListSQL, bool HasSalary, bool) {
  try {
    dao::Recordset rs = session.WageDB.OpenRecordset(ItemListSQL, dao::dbOpenSnapshot);
    if (rs.EOF_()) {
      // An empty list: nothing of the previous grid's items may be answered for any more.
      session.PayInfoArray.assign(1, PayInfoRec{});
      rs.Close();
      return;
    }
    rs.MoveLast();
    const int n = rs.RecordCount();
    std::vector<PayInfoRec> items(static_cast<std::size_t>(n) + 1);
    rs.MoveFirst();
    for (int i = 0; i < n && !rs.EOF_(); ++i, rs.MoveNext()) {
      const vb::Variant id = rs.Fields(0).Value();
      if (!id.IsNull()) items[i].ItemID = vb::CLng(id);
      const vb::Variant rate = rs.Fields(1).Value();
      if (!rate.IsNull()) items[i].Rate = vb::CSng(rate);
      if (HasSalary) {
        const vb::Variant salary = rs.Fields(QStringLiteral("Salary")).Value();
        if (!salary.IsNull()) items[i].Salary = vb::CBool(salary);
      }
    }
    session.PayInfoArray = std::move(items);
    try {
      rs.Close();
    } catch (const vb::VbError&) {
    }
  } catch (const vb::VbError& e) {
    ReportError(e, QStringLiteral("FillpayInfoArray"));
  }
}

vb::Variant IsSalaryItem(const WageSession& session, std::int32_t ItemID) {
  for (const PayInfoRec& item : session.PayInfoArray)
    if (item.ItemID == ItemID) return vb::Variant(item.Salary);
  return vb::Variant();
}

float GetItemRate(const WageSession& session, std::int32_t ItemID) {
  for (const PayInfoRec& item : session.PayInfoArray)
    if (item.ItemID == ItemID) return item.Rate;
  return 0;
}

bool IsNumericCell(const QString& Value) { return vb::IsNumeric(vb::Variant(Value)); }

bool ConfirmPayeOverwrite(WageSession& session, vb::Currency PAYE) {
  const QString prompt =
      TranslateText(QStringLiteral("Are you sure you want to overwrite the calculated |0|?"), {vb::Variant(GetPayeName())});
  if (MsgBoxStub(prompt, 4, GetFirmName(), QStringLiteral("Please Confirm"), QString(), kMsgStyleQuestion, true) != 6)
    return false;
  SavePAYE(session, PAYE);
  return true;
}

std::int32_t GetOneOffInterval(WageSession& session) {
  try {
    dao::Recordset rs = session.WageDB.OpenRecordset(
        QStringLiteral("SELECT DISTINCTROW PayIntervalID From PayInterval WHERE Numberofdays=0 AND Paysperyear=0;"),
        dao::dbOpenSnapshot, dao::dbReadOnly);
    std::int32_t id = 0;
    if (!rs.EOF_()) {
      const vb::Variant value = rs.Fields(QStringLiteral("PayIntervalID")).Value();
      if (!value.IsNull()) id = vb::CLng(value);
    }
    rs.Close();
    return id;
  } catch (const std::exception&) {
    return 0;
  }
}

void SetEmpArray(WageSession& session, std::int32_t ID, const QString& Mode) {
  try {
    const bool byEmployee = Mode == QStringLiteral("employee");
    if (!byEmployee && Mode != QStringLiteral("address")) return;
    for (int i = 0; i <= session.EmpCount(); ++i) {
      const EmployeeRec& rec = session.EmpArray[static_cast<std::size_t>(i)];
      if ((byEmployee ? rec.EmployeeID : rec.AddressID) != ID) continue;
      session.CurrentEmployeeID = rec.EmployeeID;
      session.CurrentAddressID = rec.AddressID;
      session.CurrentEmpIndex = i;
      return;
    }
  } catch (const vb::VbError& e) {
    ReportError(e, QStringLiteral("SetEmpArray"));
  }
}

void SelectCurrentEmp(WageSession& session, forms::ComboBox& Combo) {
  try {
    for (int i = 0; i < Combo.ListCount(); ++i)
      if (Combo.ItemData(i) == session.CurrentEmployeeID) Combo.SetListIndex(i);
  } catch (const vb::VbError& e) {
    ReportError(e, QStringLiteral(" SelectCurrentEmp"));
  }
}

}  // namespace wagebook
