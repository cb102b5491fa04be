#pragma once
// Test data for the PAYE calculation: the shipped Wage32.mdb skeleton (tax types, steps, pay
// intervals, ESCT bands) and Modules.mdb (tax equations) in the test's folders, a session on the
// wage database and a current employee with one pay.
#include "CommonCode/krFunctions.h"
#include "platform/dao/Dao.h"
#include "platform/suite/testing/ScopedComponents.h"
#include "platform/vb/Conversions.h"
#include "wagebook/core/WageSession.h"
#include "wagebook/core/tests/WageFixture.h"
#include "wagebook/core/tests/WindowsDouble.h"

#include <QString>

#include <cstdint>

namespace wagebook::test {

inline QString ModulesPath(const korimo::test::TempFolder& temp) { return temp.CommonFolder() + QStringLiteral("/Modules.mdb"); }

class PayeTest : public korimo::test::TempFolderTest {
 protected:
  void SetUp() override {
    BuildSkeletons(temp);
    mkdata::BuildDatabase(Definition(QStringLiteral("Modules.mdb")), ModulesPath(temp));
    session.WageDB = dao::DBEngine().OpenDatabase(WagePath(temp));
  }
  void TearDown() override {
    if (!session.WageDB.IsNothing()) session.WageDB.Close();
  }

  void Wage(const QString& sql) { session.WageDB.Execute(sql, dao::dbFailOnError); }
  void Modules(const QString& sql) { Exec(ModulesPath(temp), sql); }

  // Employee 1 as the current employee, with the tax type, pay interval and tax code given, and
  // its pay 1 of the taxable amount given.
  void Employee(std::int32_t taxType, std::int32_t payInterval, const QString& taxCode, double taxable = 0,
                bool kiwiSaver = false) {
    Wage(QStringLiteral("INSERT INTO Employees (EmployeeID, AddressID, TaxTypeID, PayIntervalID, TaxCode, "
                        "KiwiSaverEnrolled) VALUES (1, 1, %1, %2, '%3', %4)")
             .arg(taxType)
             .arg(payInterval)
             .arg(taxCode)
             .arg(kiwiSaver ? QStringLiteral("True") : QStringLiteral("False")));
    Wage(QStringLiteral("INSERT INTO Wages (WageID, EmployeeID, TotalTaxable) VALUES (1, 1, %1)").arg(taxable));
    EmployeeRec rec;
    rec.EmployeeID = 1;
    rec.TaxTypeID = taxType;
    rec.PayIntervalID = payInterval;
    rec.TaxCode = taxCode;
    session.EmpArray.push_back(rec);
    session.CurrentEmpIndex = session.EmpCount();
    session.CurrentEmployeeID = 1;
    session.CurrentWageID = 1;
  }

  vb::Variant Value(const QString& sql) { return test::FirstValue(session.WageDB, sql); }
  int Count(const QString& sql) { return vb::CLng(Value(sql)); }

  suite::ScopedComponents components;
  WageSession session;
  WindowsDouble windows{session};
};

}  // namespace wagebook::test
