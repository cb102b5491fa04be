#pragma once
// A wage book session on the shipped skeletons of Farm32.mdb and Wage32.mdb with one employee
// paid from bank 3 (earlier rows: Balance 1000, Count 7) and a PAYE payment bank 999 (Balance
// -200, Count 3), a pay to post, and the cashbook's rows as text to compare.
#include "CommonCode/krFunctions.h"
#include "platform/dao/Dao.h"
#include "platform/vb/Conversions.h"
#include "platform/vb/Regional.h"
#include "tests/support/TempFolder.h"
#include "tools/dbdump/DbDump.h"
#include "wagebook/core/WageSession.h"
#include "wagebook/commit/tests/commit_support.h"
#include "wagebook/core/tests/WageFixture.h"
#include "wagebook/core/tests/WindowsDouble.h"

#include <QStringList>

#include <gtest/gtest.h>

namespace wagebook::test {

class CashbookTest : public korimo::test::TempFolderTest {
 protected:
  void SetUp() override {
    SetIni("");
    BuildSkeletons(temp);
    session.WageDB = dao::DBEngine().OpenDatabase(WagePath(temp));
    Farm("INSERT INTO Banks (BanksID, Name, AccountType, PartnerID) VALUES (3, 'Farm Cheque', 0, 1)");
    Farm("INSERT INTO Banks (BanksID, Name, AccountType, PartnerID) VALUES (999, 'PAYE Payments', 1, 1)");
    Farm("UPDATE Banks SET AccountType = 0 WHERE BanksID = 995");
    Farm("INSERT INTO Addresses (AddressID, BusName, BusinessFlag) VALUES (6, 'Inland Revenue', True)");
    Farm("INSERT INTO Addresses (AddressID, BusinessFlag) VALUES (1, False)");
    // Earlier rows of both accounts (and one of another account in between).
    Farm("INSERT INTO Transactions (BanksID, Amount, Balance, [Count]) VALUES (3, 1000, 1000, 7)");
    Farm("INSERT INTO Transactions (BanksID, Amount, Balance, [Count]) VALUES (999, -200, -200, 3)");
    Farm("INSERT INTO Transactions (BanksID, Amount, Balance, [Count]) VALUES (1, 5, 5, 1)");
    Payee(false);
    Wage("INSERT INTO Employees (EmployeeID, AddressID, BankID, EnterpriseID, PayIntervalID) VALUES (1, 1, 3, 2, 1)");
    Wage(
        "INSERT INTO Wages (WageID, EmployeeID, [Date], Hours, TakeHome, TotalTaxable, Deductions, NonTaxAllow, "
        "PAYE, Details) VALUES (1, 1, #3/14/2010#, 40, 500, 620, 20, 30, 130, 'Lambing week')");
    session.CurrentEmployeeID = 1;
    session.CurrentWageID = 1;
  }
  void TearDown() override {
    if (!session.WageDB.IsNothing()) session.WageDB.Close();
  }

  void SetIni(const QByteArray& more) {
    temp.WriteFile("public/Korimo/Common/Korimo.ini", "[START]\r\nFirm=Korimo\r\n" + more);
  }
  void Farm(const QString& sql) { Exec(FarmPath(temp), sql); }
  void Wage(const QString& sql) { session.WageDB.Execute(sql, dao::dbFailOnError); }
  // PAYE settings: the four accounts, paid by hand or electronically to the tax office (6).
  void Payee(bool electronic) {
    Farm("DELETE FROM PayeInfo");
    Farm(QStringLiteral("INSERT INTO PayeInfo (WageAccount, PayeAccount, PaymentAccount, AdjustAccount, PayeNonCash, "
                        "PayeAddressID) VALUES (401001, 401002, 401005, 401008, %1, 6)")
             .arg(electronic ? "True" : "False"));
  }

  dao::Recordset Pay(std::int32_t wageID = 1) {
    return session.WageDB.OpenRecordset(QStringLiteral("SELECT * FROM Wages WHERE WageID = %1").arg(wageID),
                                        dao::dbOpenDynaset);
  }

  static QString Text(const vb::Variant& v) { return v.IsNull() ? QStringLiteral("Null") : vb::CStr(v); }
  // Rows of a farm table as "a|b|c" in key order, the fields given.
  QStringList Rows(const QString& table, const QStringList& fields, const QString& where = QString()) {
    dao::Database db = dao::DBEngine().OpenDatabase(FarmPath(temp), false, true);
    QStringList bracketed;
    for (const QString& f : fields) bracketed << QLatin1Char('[') + f + QLatin1Char(']');
    dao::Recordset rs =
        db.OpenRecordset(QStringLiteral("SELECT %1 FROM [%2] %3").arg(bracketed.join(QLatin1Char(',')), table, where),
                         dao::dbOpenSnapshot);
    QStringList out;
    while (!rs.EOF_()) {
      QStringList row;
      for (int i = 0; i < fields.size(); ++i) row << Text(rs.Fields(i).Value());
      out << row.join(QLatin1Char('|'));
      rs.MoveNext();
    }
    rs.Close();
    db.Close();
    return out;
  }
  // The rows a posting added (after the three earlier ones).
  QStringList NewTransactions() {
    return Rows("Transactions",
                {"Date", "AddressID", "Reference", "Amount", "BanksID", "Other Party", "PayDate", "FrequencyID",
                 "Balance", "Count"},
                "WHERE TransactionsID > 3 ORDER BY TransactionsID");
  }
  QStringList Details() {
    return Rows("TransactionDetails",
                {"TransactionsID", "Account Code", "Net Amount", "Gross Amount", "GST Amount", "Enterprise Code",
                 "Quantity", "Particulars", "Transaction Memo", "TaxReturnID", "TaxNumber", "PAYERtnID"});
  }
  QString FarmDump() { return dbdump::DumpFile(FarmPath(temp), {true}); }
  QString WageDump() { return dbdump::DumpFile(WagePath(temp), {true}); }

  vb::ScopedRegional region{QStringLiteral("en_NZ")};
  WageSession session;
  WindowsDouble windows{session};
  const vb::Date payDate = vb::CDate(vb::Variant(QStringLiteral("17/03/2010")));
};

}  // namespace wagebook::test
