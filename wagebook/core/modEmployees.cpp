#include "wagebook/core/modEmployees.h"

#include "wagebook/core/modMain.h"

#include "CommonCode/krAppGlobals.h"
#include "CommonCode/Messages.h"
#include "CommonCode/krFunctions.h"
#include "platform/dao/Dao.h"
#include "platform/dao/ScopedClose.h"
#include "platform/forms/Controls.h"
#include "platform/forms/DataControl.h"
#include "platform/forms/Lists.h"
#include "platform/vb/Conversions.h"
#include "platform/vb/VbError.h"
#include "wagebook/core/RowValues.h"

#include <QHash>

#include <algorithm>
#include <vector>

namespace wagebook {

namespace {

// Current (no finishing date, or the zero date) and hired (a hired date that is not the zero
// date); the text ends the employee query and the check's query alike.
QString CurrentHiredWhere() {
  const QString z = SQLDate(vb::Variant(QStringLiteral("0")));
  return QStringLiteral("WHERE (Employees.[DateFinished] Is Null OR Employees.[DateFinished] = ") + z +
         QStringLiteral(") AND not (DateHired Is Null or DateHired = ") + z + QStringLiteral(");");
}

// The employee's own fields from the current row of the employee query, whose AddressID the
// caller has read (and found to hold a value).
EmployeeRec EmployeeFromRow(const dao::Recordset& rs, const vb::Variant& addressID) {
  EmployeeRec e;
  const auto lng = [&](const char* name, std::int32_t& out) {
    const vb::Variant v = rs[name].Value();
    if (!v.IsNullOrEmpty()) out = vb::CLng(v);
  };
  const auto date = [&](const char* name, vb::Date& out) {
    const vb::Variant v = rs[name].Value();
    if (!v.IsNullOrEmpty()) out = vb::CDate(v);
  };
  const auto money = [&](const char* name, vb::Currency& out) {
    const vb::Variant v = rs[name].Value();
    if (!v.IsNullOrEmpty()) out = vb::CCur(v);
  };
  const auto text = [&](const char* name, QString& out) {
    const vb::Variant v = rs[name].Value();
    if (!v.IsNullOrEmpty()) out = vb::CStr(v);
  };
  const auto flag = [&](const char* name, bool& out) {
    const vb::Variant v = rs[name].Value();
    if (!v.IsNullOrEmpty()) out = vb::CBool(v);
  };
  lng("EmployeeID", e.EmployeeID);
  e.AddressID = vb::CLng(addressID);
  date("Birthdate", e.Birthdate);
  lng("EmployeeTypeID", e.EmployeeTypeID);
  date("DateHired", e.DateHired);
  date("DateFinished", e.DateFinished);
  money("PayRate", e.PayRate);
  money("YearlyTotal", e.YearlyTotal);
  lng("PayIntervalID", e.PayIntervalID);
  lng("TaxTypeID", e.TaxTypeID);
  text("IRDNumber", e.IRDNumber);
  text("EmployeeType", e.EmployeeType);
  text("UnitOfPay", e.UnitOfPay);
  text("Taxname", e.TaxName);
  text("TaxCode", e.TaxCode);
  flag("KiwiSaverEnrolled", e.KiwiSaverEnrolled);
  lng("KiwiSaverEnrolID", e.KiwiSaverEnrolID);
  date("KiwiSaverStartDate", e.KiwiSaverStartDate);
  lng("KiwiSaverEmployerRateID", e.KiwiSaverEmployerRateID);
  flag("ExcludeIR348", e.ExcludeIR348);
  return e;
}

// Joins the parts that have a value; a part holding the empty text still adds its separator.
QString Compose(const vb::Variant& first, const QString& separator, const vb::Variant& second) {
  QString out;
  if (!first.IsNullOrEmpty()) out = vb::CStr(first);
  if (second.IsNullOrEmpty()) return out;
  // Made in one piece of memory, without a joined copy of the separator and the second part.
  const QString after = vb::CStr(second);
  out.reserve(out.size() + separator.size() + after.size());
  out += separator;
  out += after;
  return out;
}

}  // namespace

QString EmployeeListSQL() {
  return QStringLiteral("SELECT Employees.*, ") + QStringLiteral("EmployeeAwardType.[EmployeeType], ") +
         QStringLiteral("EmployeeAwardType.[UnitOfPay], ") + QStringLiteral("TaxTypes.[Taxname] ") +
         QStringLiteral("FROM TaxTypes INNER JOIN (EmployeeAwardType INNER JOIN Employees ") +
         QStringLiteral("ON EmployeeAwardType.[EmployeeTypeID] = Employees.[EmployeeTypeID]) ") +
         QStringLiteral("ON TaxTypes.[TaxTypeID] = Employees.[TaxTypeID] ") + CurrentHiredWhere();
}

QString EmployeeAddressSQL() {
  // Five of the table's thirty columns. No index holds them with WageFlag, so SQLite scans the
  // table in its row order as it does for every column, and the list keeps its order.
  return QStringLiteral("SELECT Addresses.AddressID, Addresses.BusAddress1, Addresses.BusCity, "
                        "Addresses.ContactFirstName, Addresses.ContactLastName FROM Addresses WHERE WageFlag = True");
}

std::int32_t FillEmployeeArray(WageSession& session) {
  std::int32_t count = 0;
  session.EmpArray.assign(1, EmployeeRec{});
  dao::Database farm;
  dao::Recordset addresses;
  dao::Recordset employees;
  dao::ScopedClose closing(employees, addresses, farm);
  try {
    farm = dao::DBEngine().OpenDatabase(GetDataFileName());
    addresses = farm.OpenRecordset(EmployeeAddressSQL(), dao::dbOpenSnapshot, dao::dbReadOnly);
    if (session.WageDB.IsNothing()) vb::Raise(vb::kErrObjectVariableNotSet);
    employees = session.WageDB.OpenRecordset(EmployeeListSQL(), dao::dbOpenSnapshot, dao::dbReadOnly);

    // One pass over the employees, grouped by AddressID in their row order; then the address
    // rows give the list its order. Same list as matching every address against every row.
    QHash<std::int32_t, std::vector<EmployeeRec>> byAddress;
    for (; !employees.EOF_(); employees.MoveNext()) {
      const vb::Variant addressID = employees["AddressID"].Value();
      if (addressID.IsNullOrEmpty()) continue;  // equals no address
      EmployeeRec e = EmployeeFromRow(employees, addressID);
      byAddress[e.AddressID].push_back(std::move(e));
    }
    if (!byAddress.isEmpty()) {
      for (; !addresses.EOF_(); addresses.MoveNext()) {
        const vb::Variant id = addresses["AddressID"].Value();
        if (id.IsNullOrEmpty()) continue;
        const auto found = byAddress.constFind(vb::CLng(id));
        if (found == byAddress.constEnd()) continue;
        const vb::Variant city = addresses["BusCity"].Value();
        const vb::Variant street = addresses["BusAddress1"].Value();
        const vb::Variant first = addresses["ContactFirstName"].Value();
        const vb::Variant last = addresses["ContactLastName"].Value();
        for (const EmployeeRec& listed : *found) {
          EmployeeRec e = listed;
          e.Address = Compose(street, QStringLiteral(", "), city);
          e.ListName = Compose(last, QStringLiteral(", "), first);
          e.FullName = Compose(first, QStringLiteral(" "), last);
          session.EmpArray.push_back(std::move(e));
          ++count;
        }
      }
    }
  } catch (const vb::VbError& e) {
    ReportError(e, QStringLiteral("FillEmployeeArray"));
  }
  return count;
}

void FillEmployeeCombo(WageSession& session, const WageControls& window) {
  try {
    forms::ComboBox* combo = window.cboEmployee;
    combo->Clear();
    std::vector<forms::ListEntry> entries;
    entries.reserve(static_cast<std::size_t>(std::max(session.EmpCount(), 0)));
    for (int i = 1; i <= session.EmpCount(); ++i)
      entries.push_back({session.EmpArray[i].ListName, session.EmpArray[i].EmployeeID});
    combo->AddItems(entries);
    if (session.EmpCount() >= 1) combo->SetListIndex(0);
  } catch (const vb::VbError& e) {
    ReportError(e, QStringLiteral("FillEmployeeCombo"));
  }
}

void SelectEmployee(WageSession& session, const WageControls& window) {
  forms::ComboBox* combo = window.cboEmployee;
  session.CurrentEmployeeID = combo->ItemData(combo->ListIndex());
  for (int i = 1; i <= session.EmpCount(); ++i) {
    if (session.EmpArray[i].EmployeeID == session.CurrentEmployeeID) {
      session.CurrentEmpIndex = i;
      session.CurrentAddressID = session.EmpArray[i].AddressID;
      break;
    }
  }

  forms::DataControl* pays = window.datPays;
  pays->SetRecordSource(QStringLiteral("SELECT Wages.* FROM Wages WHERE Wages.[EmployeeID] = ") +
                        QString::number(session.CurrentEmployeeID) + QStringLiteral(" ORDER BY Wages.Date"));
  {
    const RefreshingPaysScope refreshing(session);
    pays->Refresh();
  }
  forms::DataRecordset rs = pays->Recordset();
  const bool hasPays = !(rs.BOF() && rs.EOF_());
  // An employee left without pays has no last pay to move to.
  if (hasPays) rs.MoveLast();

  const EmployeeRec& current = session.EmpArray.at(session.CurrentEmpIndex);
  window.lblAddress->SetCaption(current.Address);
  window.lblOccupation->SetCaption(current.EmployeeType);
  if (hasPays && !rs.EOF_() && !rs.BOF()) {
    window.lblpayment[10]->SetCaption(forms::FieldText(rs.Fields(QStringLiteral("PayInterval")).Value()) +
                                      QStringLiteral(" (") +
                                      forms::FieldText(rs.Fields(QStringLiteral("TaxCode")).Value()) +
                                      QStringLiteral(")"));
  }
  window.lblpayment[9]->SetVisible(current.KiwiSaverEnrolled);
  window.lblKiwiSaver->SetVisible(current.KiwiSaverEnrolled);
  window.cmdSelect[7]->SetVisible(current.KiwiSaverEnrolled);
}

QString CheckEmployeeTable() {
  QString result;
  QString reason;
  dao::Database wage;
  dao::Database farm;
  dao::Recordset employees;
  dao::Recordset addresses;
  dao::ScopedClose closing(addresses, employees, farm, wage);
  try {
    wage = dao::DBEngine().OpenDatabase(GetWageFileName());
    employees = wage.OpenRecordset(QStringLiteral("SELECT AddressID FROM Employees ") + CurrentHiredWhere(),
                                   dao::dbOpenSnapshot, dao::dbReadOnly);
    if (employees.BOF() && employees.EOF_()) {
      reason = QStringLiteral("No employees who have been hired and are still working");
    } else {
      // Rows without an AddressID can never be listed; they are left out of the joined list.
      QStringList ids;
      for (; !employees.EOF_(); employees.MoveNext()) {
        const vb::Variant id = employees.Fields(QStringLiteral("AddressID")).Value();
        if (!id.IsNullOrEmpty()) ids << QString::number(vb::CLng(id));
      }
      bool listed = false;
      if (!ids.isEmpty()) {
        farm = dao::DBEngine().OpenDatabase(GetDataFileName());
        addresses = farm.OpenRecordset(QStringLiteral("Select AddressID from Addresses where AddressID in (") +
                                           ids.join(QLatin1Char(',')) + QStringLiteral(") and WageFlag = ") +
                                           QStringLiteral("True"),
                                       dao::dbOpenSnapshot, dao::dbReadOnly);
        listed = !(addresses.BOF() && addresses.EOF_());
      }
      if (!listed) reason = QStringLiteral("There are no current employees in the Address Book");
    }
    if (!reason.isEmpty()) {
      result = QStringLiteral("Tick the 'Show in Rovevudo' box and enter at least the hired date\r\n") + reason;
    }
  } catch (const vb::VbError& e) {
    // Logged only: the caller tells the user with the text returned.
    LogError(e, QStringLiteral(" CheckEmployeeTable"));
    // Never "" on a failure: the caller takes "" for "employees can be listed".
    result = QStringLiteral("The employee list could not be checked\r\n") + e.Description();
  }
  return result;
}

}  // namespace wagebook
