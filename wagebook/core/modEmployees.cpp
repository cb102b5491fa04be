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
#include <functional>
#include <optional>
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

// The employee query's fields the record takes, found by name once: a field's handle reads the
// row the recordset stands on, wherever it moves.
struct EmployeeFields {
  explicit EmployeeFields(const dao::Recordset& rs)
      : employeeID(rs["EmployeeID"]),
        birthdate(rs["Birthdate"]),
        employeeTypeID(rs["EmployeeTypeID"]),
        dateHired(rs["DateHired"]),
        dateFinished(rs["DateFinished"]),
        payRate(rs["PayRate"]),
        yearlyTotal(rs["YearlyTotal"]),
        payIntervalID(rs["PayIntervalID"]),
        taxTypeID(rs["TaxTypeID"]),
        irdNumber(rs["IRDNumber"]),
        employeeType(rs["EmployeeType"]),
        unitOfPay(rs["UnitOfPay"]),
        taxName(rs["Taxname"]),
        taxCode(rs["TaxCode"]),
        kiwiSaverEnrolled(rs["KiwiSaverEnrolled"]),
        kiwiSaverEnrolID(rs["KiwiSaverEnrolID"]),
        kiwiSaverStartDate(rs["KiwiSaverStartDate"]),
        kiwiSaverEmployerRateID(rs["KiwiSaverEmployerRateID"]),
        excludeIR348(rs["ExcludeIR348"]) {}
  const dao::Field& employeeID;
  const dao::Field& birthdate;
  const dao::Field& employeeTypeID;
  const dao::Field& dateHired;
  const dao::Field& dateFinished;
  const dao::Field& payRate;
  const dao::Field& yearlyTotal;
  const dao::Field& payIntervalID;
  const dao::Field& taxTypeID;
  const dao::Field& irdNumber;
  const dao::Field& employeeType;
  const dao::Field& unitOfPay;
  const dao::Field& taxName;
  const dao::Field& taxCode;
  const dao::Field& kiwiSaverEnrolled;
  const dao::Field& kiwiSaverEnrolID;
  const dao::Field& kiwiSaverStartDate;
  const dao::Field& kiwiSaverEmployerRateID;
  const dao::Field& excludeIR348;
};

// The employee's own fields from the current row of the employee query, whose AddressID the
// caller has read (and found to hold a value).
EmployeeRec EmployeeFromRow(const EmployeeFields& f, const vb::Variant& addressID) {
  EmployeeRec e;
  const auto lng = [](const dao::Field& field, std::int32_t& out) {
    const vb::Variant v = field.Value();
    if (!v.IsNullOrEmpty()) out = vb::CLng(v);
  };
  const auto date = [](const dao::Field& field, vb::Date& out) {
    const vb::Variant v = field.Value();
    if (!v.IsNullOrEmpty()) out = vb::CDate(v);
  };
  const auto money = [](const dao::Field& field, vb::Currency& out) {
    const vb::Variant v = field.Value();
    if (!v.IsNullOrEmpty()) out = vb::CCur(v);
  };
  const auto text = [](const dao::Field& field, QString& out) {
    const vb::Variant v = field.Value();
    if (!v.IsNullOrEmpty()) out = vb::CStr(v);
  };
  const auto flag = [](const dao::Field& field, bool& out) {
    const vb::Variant v = field.Value();
    if (!v.IsNullOrEmpty()) out = vb::CBool(v);
  };
  lng(f.employeeID, e.EmployeeID);
  e.AddressID = vb::CLng(addressID);
  date(f.birthdate, e.Birthdate);
  lng(f.employeeTypeID, e.EmployeeTypeID);
  date(f.dateHired, e.DateHired);
  date(f.dateFinished, e.DateFinished);
  money(f.payRate, e.PayRate);
  money(f.yearlyTotal, e.YearlyTotal);
  lng(f.payIntervalID, e.PayIntervalID);
  lng(f.taxTypeID, e.TaxTypeID);
  text(f.irdNumber, e.IRDNumber);
  text(f.employeeType, e.EmployeeType);
  text(f.unitOfPay, e.UnitOfPay);
  text(f.taxName, e.TaxName);
  text(f.taxCode, e.TaxCode);
  flag(f.kiwiSaverEnrolled, e.KiwiSaverEnrolled);
  lng(f.kiwiSaverEnrolID, e.KiwiSaverEnrolID);
  date(f.kiwiSaverStartDate, e.KiwiSaverStartDate);
  lng(f.kiwiSaverEmployerRateID, e.KiwiSaverEmployerRateID);
  flag(f.excludeIR348, e.ExcludeIR348);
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

std::int32_t FillEmployeeArray(WageSession& session, std::optional<UnreadableFile>* unreadable) {
  std::int32_t count = 0;
  session.EmpArray.assign(1, EmployeeRec{});
  if (unreadable != nullptr) unreadable->reset();
  // A step of reading one file: its error is the caller's to tell when it asked, else reported.
  const auto reading = [unreadable](UnreadableFile::Which which, const std::function<void()>& step) {
    try {
      step();
    } catch (const vb::VbError& e) {
      if (unreadable == nullptr) throw;
      unreadable->emplace(UnreadableFile{which, e});
    }
    return unreadable == nullptr || !unreadable->has_value();
  };
  dao::Database farm;
  dao::Recordset addresses;
  dao::Recordset employees;
  dao::ScopedClose closing(employees, addresses, farm);
  try {
    if (!reading(UnreadableFile::Which::Farm, [&] {
          farm = dao::DBEngine().OpenDatabase(GetDataFileName());
          addresses = farm.OpenRecordset(EmployeeAddressSQL(), dao::dbOpenSnapshot, dao::dbReadOnly);
        }))
      return 0;
    if (session.WageDB.IsNothing()) vb::Raise(vb::kErrObjectVariableNotSet);

    // One pass over the employees, grouped by AddressID in their row order; then the address
    // rows give the list its order. Same list as matching every address against every row.
    // The fields are found by name at the first row, once for all rows.
    QHash<std::int32_t, std::vector<EmployeeRec>> byAddress;
    if (!reading(UnreadableFile::Which::Wage, [&] {
          employees = session.WageDB.OpenRecordset(EmployeeListSQL(), dao::dbOpenSnapshot, dao::dbReadOnly);
          std::optional<EmployeeFields> fields;
          const dao::Field* employeeAddress = nullptr;
          for (; !employees.EOF_(); employees.MoveNext()) {
            if (!employeeAddress) employeeAddress = &employees["AddressID"];
            const vb::Variant addressID = employeeAddress->Value();
            if (addressID.IsNullOrEmpty()) continue;  // equals no address
            if (!fields) fields.emplace(employees);
            EmployeeRec e = EmployeeFromRow(*fields, addressID);
            byAddress[e.AddressID].push_back(std::move(e));
          }
        }))
      return 0;
    if (!byAddress.isEmpty() && !addresses.EOF_()) {
      const dao::Field& addressField = addresses["AddressID"];
      const dao::Field& cityField = addresses["BusCity"];
      const dao::Field& streetField = addresses["BusAddress1"];
      const dao::Field& firstField = addresses["ContactFirstName"];
      const dao::Field& lastField = addresses["ContactLastName"];
      for (; !addresses.EOF_(); addresses.MoveNext()) {
        const vb::Variant id = addressField.Value();
        if (id.IsNullOrEmpty()) continue;
        const auto found = byAddress.constFind(vb::CLng(id));
        if (found == byAddress.constEnd()) continue;
        const vb::Variant city = cityField.Value();
        const vb::Variant street = streetField.Value();
        const vb::Variant first = firstField.Value();
        const vb::Variant last = lastField.Value();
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
