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
  run("INSERT INTO Transactions ([Date], AddressID, Reference, Amount, BanksID, [Other Party]) "
      "VALUES (#11/20/2026#, 7, '', -412.35, 1, 'Waipukurau Farm Supplies Ltd')");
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
}

}  // namespace mkdata
