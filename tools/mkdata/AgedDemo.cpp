// The demo data set as older programs left it, for trying the update program: its databases
// hold what the update's corrections mend, one case each.
#include <QDir>

#include "platform/dao/Dao.h"
#include "tools/mkdata/Builder.h"

namespace mkdata {

void BuildAgedDemo(const std::vector<DatabaseDef>& defs, const QString& publicDocuments) {
  BuildDemo(defs, publicDocuments);
  const QString data = QDir(publicDocuments).filePath(QStringLiteral("data"));
  dao::Database farm = dao::DBEngine().OpenDatabase(QDir(data).filePath(QStringLiteral("Farm32.mdb")));
  const auto run = [&farm](const char* sql) { farm.Execute(QString::fromUtf8(sql), dao::dbFailOnError); };
  // Bank and transaction texts typed and cleared again: empty, not Null.
  run("UPDATE Banks SET BankCode = '', Branch = '', Account = '', Suffix = '', ContraCode = '' WHERE BanksID = 1");
  // The row carries the running balance and count the cashbook kept (the account's first row), so
  // a pay posted after the update carries on from it.
  run("INSERT INTO Transactions ([Date], AddressID, Reference, Amount, BanksID, [Other Party], Balance, [Count]) "
      "VALUES (#11/20/2026#, 7, '', -412.35, 1, 'Waipukurau Farm Supplies Ltd', -412.35, 1)");
  run("INSERT INTO TransactionDetails (TransactionsID, [Account Code], [Net Amount], [Gross Amount], [GST Amount], "
      "Particulars) SELECT Max(TransactionsID), 201, -358.57, -412.35, -53.78, '' FROM Transactions");
  // Budget seasons as a program of 2005 seeded them: ten seasons.
  run("DELETE FROM BudgetStart WHERE Season < 1996 OR Season > 2005");
  // Account names from before the language columns were filled.
  run("UPDATE [Account Codes] SET EnglishAccountName = Null");
  run("UPDATE [Secondary Codes] SET Englishname = Null, Spanishname = Null");
  // Birth ranks without their texts, and no record of the file's language.
  run("UPDATE BirthRank SET BirthRank = Null, EnglishRank = Null, SpanishRank = Null, PortugueseRank = Null, "
      "EnsaRank = Null");
  run("DROP TABLE Version");
  // A stored query the programs no longer use.
  farm.CreateQueryDef(QStringLiteral("qry_transbank"),
                      QStringLiteral("SELECT Transactions.*, Banks.Name FROM Transactions INNER JOIN Banks ON "
                                     "Transactions.BanksID = Banks.BanksID"));
  farm.Close();

  dao::Database wage = dao::DBEngine().OpenDatabase(QDir(data).filePath(QStringLiteral("Wage32.mdb")));
  const auto wageRun = [&wage](const char* sql) { wage.Execute(QString::fromUtf8(sql), dao::dbFailOnError); };
  // KiwiSaver deductions under the names older programs gave them, one without its country and
  // tax name.
  wageRun(
      "UPDATE DeductNames SET Deductionname = 'kiwi saver 4%', CountryPhone = 0, TaxName = Null WHERE "
      "DeductNameID = 1");
  wageRun("UPDATE DeductNames SET Deductionname = 'KIWISAVER 8%' WHERE DeductNameID = 2");
  // The old 2% row, in use: Priya Sharma's deduction and the lines of her three pays.
  wageRun(
      "INSERT INTO DeductNames (DeductNameID, Deductionname, Percentage, CountryPhone, [Order]) "
      "VALUES (9, 'Kiwi Saver 2%', 2, 64, 1)");
  wageRun(
      "INSERT INTO EmployeeDeductions (EmployeeID, DeductID, FixedAmount, SpecialRate, TaxName) "
      "VALUES (3, 9, 0, 0, 'KiwiSaver')");
  wageRun(
      "INSERT INTO DeductionDetails (WageID, DeductNameID, AmountCalcOn, Percentage, Deductions) "
      "SELECT WageID, 9, 2120, 2, 42.4 FROM Wages WHERE EmployeeID = 3");
  wageRun(
      "UPDATE Wages SET KiwiSaverContribution = 42.4, Deductions = Deductions + 42.4, "
      "TakeHome = TakeHome - 42.4 WHERE EmployeeID = 3");
  wageRun("UPDATE Employees SET KiwiSaverEnrolID = 2 WHERE EmployeeID = 3");
  // Empty amounts and limits, an employee without an enrolment type, and a KiwiSaver credit
  // above the contribution it is for.
  wageRun("UPDATE Wages SET ESCTDeductions = Null, TaxCreditComplying = Null WHERE EmployeeID = 4");
  wageRun(
      "UPDATE DeductNames SET LowerThreshold = Null, UpperThreshold = Null, MaxPercent = Null, [Order] = Null "
      "WHERE DeductNameID = 8");
  wageRun("UPDATE EmployeeDeductions SET FixedAmount = Null, SpecialRate = Null WHERE EmployeeID = 1");
  wageRun("UPDATE Employees SET KiwiSaverEnrolID = Null WHERE EmployeeID = 4");
  wageRun("UPDATE Wages SET TaxCreditKiwiSaver = 260.42 WHERE WageID = 1");
  // Tax types under the names of their time, and the SB type further down the list.
  wageRun("UPDATE TaxTypes SET Taxname = 'Lump Sum @ 14.5%' WHERE Taxname = 'Lump Sum @ 12.54%'");
  wageRun("UPDATE TaxTypes SET Taxname = 'Withholding @ 10.5%' WHERE Taxname = 'Schedular Payment @ 10.5%'");
  wageRun("UPDATE TaxTypes SET [Order] = 5 WHERE Taxname = 'Secondary Bottom - SB'");
  wage.Close();

  // Web links from before the internet database had a Version table and links had a country.
  dao::Database internet = dao::DBEngine().OpenDatabase(QDir(data).filePath(QStringLiteral("Internet.mdb")));
  internet.Execute(QStringLiteral("DROP TABLE Version"), dao::dbFailOnError);
  {
    dao::TableDef urls = internet.TableDefs(QStringLiteral("URLs"));
    urls.Indexes().Delete(QStringLiteral("URL"));
    urls.Fields().Delete(QStringLiteral("Country"));
  }
  internet.Execute(QStringLiteral("INSERT INTO URLs (URL, Description, Heading) VALUES "
                                  "('https://www.beeflambnz.com/', 'Beef + Lamb New Zealand', 3)"),
                   dao::dbFailOnError);
  internet.Execute(QStringLiteral("INSERT INTO URLs (URL, Description, Heading) VALUES "
                                  "('https://www.dairynz.co.nz/', 'DairyNZ', 3)"),
                   dao::dbFailOnError);
  internet.Close();

  // The wizards' database before its Version table, with the tonne/kg ratio the wrong way round.
  dao::Database wizards = dao::DBEngine().OpenDatabase(QDir(data).filePath(QStringLiteral("Wizards.mdb")));
  wizards.Execute(QStringLiteral("DROP TABLE Version"), dao::dbFailOnError);
  wizards.Execute(QStringLiteral("UPDATE fertUnits SET RatioElementToFert = 1000 WHERE FertUnits = 'tonne' AND "
                                 "ElementUnits = 'kg'"),
                  dao::dbFailOnError);
  wizards.Close();
}

}  // namespace mkdata
