// Posting a pay to the cashbook through the commit the program runs: the rows, their signs,
// running balances and counts, the lookups' fallbacks, and a posting that fails leaving nothing
// behind.
#include "wagebook/commit/basCashbook.h"

#include "CommonCode/Messages.h"
#include "platform/suite/testing/ScopedComponents.h"
#include "platform/vb/VbError.h"
#include "wagebook/commit/tests/CashbookFixture.h"
#include "wagebook/core/PendingCommits.h"
#include "tests/support/DataSets.h"
#include "tests/support/ErrorBoxes.h"
#include "tests/support/OtherUser.h"

#include <QDir>
#include <QFile>

#include <unistd.h>

namespace wagebook {
namespace {

using test::CashbookTest;
using test::DataFolder;

// The pay period text that each posting here carries as the wage detail's Particulars, unless a
// test passes another.
const QString kPeriod = QStringLiteral("Weekly up to 14/03/2010");

// The pay's file identity and the farm's table of postings, as a first commit leaves them: made
// before the commit's transaction, they are no part of what a failed posting must leave alone.
void PrepareCommit(const QString& farmPath, WageSession& session) {
  // Called with its second argument set, so the pay's file identity exists before the commit. This
  // matches a first commit.
  WageFileID(session, true);
  dao::Database farm = dao::DBEngine().OpenDatabase(farmPath);
  EnsureWagePostings(farm);
  farm.Close();
}

// Posts pay 1 the way the commit dialog does, through the commit with the cashbook on: "" when
// stored, else the description of the error that stopped it.
QString Post(const QString& farmPath, WageSession& session, const QString& reference = QStringLiteral("41"),
             const QString& period = kPeriod) {
  // Skipped when the farm file is missing or the path is empty. Those tests check the commit's own
  // error for that case.
  if (QFile::exists(farmPath)) PrepareCommit(farmPath, session);
  dao::Recordset pay = session.WageDB.OpenRecordset("SELECT * FROM Wages WHERE WageID = 1", dao::dbOpenDynaset);
  QString result;
  try {
    // The reference serves as both of the request's first two fields, and the last field turns the
    // cashbook posting on.
    CommitPay(session, pay, CommitRequest{reference, reference, period, vb::CDate(vb::Variant("17/03/2010")), true});
  } catch (const std::exception& e) {
    // The error is turned into its description, so the tests can compare messages as text.
    result = vb::ToVbError(e).Description();
  }
  pay.Close();
  return result;
}

TEST_F(CashbookTest, PayeByHandWritesTheWageRowAndItsFourDetails) {
  suite::ScopedComponents components;
  EXPECT_EQ(Post(test::FarmPath(temp), session), "");
  // Bank 3's last row has balance 1000 and count 7. Take-home 500 leaves 1000 - 500 = 500 with
  // count 8. The address is the employee's (1), and Other Party is empty because that address has
  // no business name.
  EXPECT_EQ(NewTransactions(), QStringList({"17/03/2010|1|41|-500|3||Null|Null|500|8"}));
  // Row 4 follows the three earlier ones. -620 (taxable) + 20 (deductions) - 30 (allowances) + 130
  // (PAYE) = -500, which is the wage row's amount. The PAYE detail alone carries PAYERtnID -1.
  EXPECT_EQ(Details(), QStringList({
                           "4|401001|-620|-620|0|2|40|Weekly up to 14/03/2010|Lambing week|0|0|Null",
                           "4|401008|20|20|0|2|0|Deductions||0|0|Null",
                           "4|401008|-30|-30|0|2|0|Non taxable Allowances||0|0|Null",
                           "4|401002|130|130|0|2|0|PAYE||0|0|-1",
                       }));
  // The employee's address has no business name: posted as "", and nothing failed.
  EXPECT_TRUE(components.errorLog.Reports().empty());
  EXPECT_TRUE(components.messageBox.Calls().empty());
}

TEST_F(CashbookTest, ElectronicPayeAddsThePaymentToTheTaxOffice) {
  Payee(true);
  suite::ScopedComponents components;
  EXPECT_EQ(Post(test::FarmPath(temp), session), "");
  // The payment goes to bank 999: -200 - 130 = -330, count 3 + 1 = 4. It is addressed to the tax
  // office (6), and its detail 5 moves 130 out of the payment account.
  EXPECT_EQ(NewTransactions(), QStringList({
                                   "17/03/2010|1|41|-500|3||Null|Null|500|8",
                                   "17/03/2010|6|41|-130|999|Inland Revenue|17/03/2010|1|-330|4",
                               }));
  const QStringList details = Details();
  ASSERT_EQ(details.size(), 5);
  EXPECT_EQ(details[3], "4|401002|130|130|0|2|0|PAYE||0|0|-1");
  EXPECT_EQ(details[4], "5|401005|-130|-130|0|2|0|PAYE||0|0|Null");
}

TEST_F(CashbookTest, EachPostingTakesThePayeSettingsAsStoredThen) {
  suite::ScopedComponents components;
  // The first posting is by hand, so bank 999 keeps its earlier row (-200, count 3) for the second
  // posting.
  EXPECT_EQ(Post(test::FarmPath(temp), session), "");
  // Between two postings another program changes every setting the posting reads.
  Farm("INSERT INTO Addresses (AddressID, BusName, BusinessFlag) VALUES (7, 'Waipukurau Farm Supplies Ltd', True)");
  Farm("UPDATE PayeInfo SET WageAccount = 401002, PayeAccount = 401001, PaymentAccount = 401008, "
       "AdjustAccount = 401005, PayeNonCash = True, PayeAddressID = 7");
  // Removing the posting record and the pay's reference lets pay 1 be committed a second time.
  Farm("DELETE FROM WagePostings");
  Wage("UPDATE Wages SET Reference = Null");
  EXPECT_EQ(Post(test::FarmPath(temp), session, "42"), "");
  // The second wage row chains on bank 3: 500 - 500 = 0, count 9. The payment starts from bank
  // 999's untouched -200: -330, count 4, paid to the new address 7.
  EXPECT_EQ(NewTransactions(), QStringList({
                                   "17/03/2010|1|41|-500|3||Null|Null|500|8",
                                   "17/03/2010|1|42|-500|3||Null|Null|0|9",
                                   "17/03/2010|7|42|-130|999|Waipukurau Farm Supplies Ltd|17/03/2010|1|-330|4",
                               }));
  // Rows 5 and 6 use the swapped accounts: the wage goes to 401002, the adjustments to 401005,
  // PAYE to 401001 and the payment to 401008.
  EXPECT_EQ(Details().mid(4), QStringList({
                                  "5|401002|-620|-620|0|2|40|Weekly up to 14/03/2010|Lambing week|0|0|Null",
                                  "5|401005|20|20|0|2|0|Deductions||0|0|Null",
                                  "5|401005|-30|-30|0|2|0|Non taxable Allowances||0|0|Null",
                                  "5|401001|130|130|0|2|0|PAYE||0|0|-1",
                                  "6|401008|-130|-130|0|2|0|PAYE||0|0|Null",
                              }));
  EXPECT_TRUE(components.messageBox.Calls().empty());
}

TEST_F(CashbookTest, OneAccountForBothRowsChainsTheBalanceAndCount) {
  Payee(true);
  Farm("UPDATE Banks SET AccountType = 0 WHERE BanksID = 999");
  Farm("UPDATE Banks SET AccountType = 1 WHERE BanksID = 3");
  suite::ScopedComponents components;
  EXPECT_EQ(Post(test::FarmPath(temp), session), "");
  // Both rows land on bank 3, and the second one reads the first: 500 - 130 = 370, count 8 then 9.
  EXPECT_EQ(NewTransactions(), QStringList({
                                   "17/03/2010|1|41|-500|3||Null|Null|500|8",
                                   "17/03/2010|6|41|-130|3|Inland Revenue|Null|Null|370|9",
                               }));
}

// Each case starts from a fresh data set, applies one change through `setUp`, and checks the rows
// and the number of details that one posting leaves.
TEST_F(CashbookTest, EdgeCasesOfThePay) {
  struct Case {
    const char* name;
    const char* setUp;  // run on the wage database, or "farm:" + SQL on the farm database
    bool electronic;
    QStringList transactions;
    int detailRows;
  } cases[] = {
      {"no deductions or allowances",
       "UPDATE Wages SET Deductions = 0, NonTaxAllow = Null",
       false,
       {"17/03/2010|1|41|-500|3||Null|Null|500|8"},
       2},
      {"PAYE 0, paid electronically",
       "UPDATE Wages SET PAYE = 0",
       true,
       {"17/03/2010|1|41|-500|3||Null|Null|500|8", "17/03/2010|6|41|0|999|Inland Revenue|17/03/2010|1|-200|4"},
       4},
      {"paid from an electronic account",
       "UPDATE Employees SET BankID = 995",
       false,
       {"17/03/2010|1|41|-500|995||17/03/2010|1|-500|1"},
       4},
      {"no employee row: the entity's own account, enterprise 1",
       "DELETE FROM Employees",
       false,
       {"17/03/2010|0|41|-500|1||Null|Null|-495|2"},
       4},
      {"no default entity: partner 1 all the same",
       "farm:UPDATE Partners SET PartnerDefault = False",
       false,
       {"17/03/2010|1|41|-500|3||Null|Null|500|8"},
       4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Closes the wage database so the data folder can be removed; SetUp then rebuilds the
    // skeletons and the fixture rows.
    TearDown();
    QDir(DataFolder(temp)).removeRecursively();
    SetUp();
    Payee(c.electronic);
    const QString sql = QString::fromUtf8(c.setUp);
    if (sql.startsWith("farm:")) Farm(sql.mid(5));
    else Wage(sql);
    suite::ScopedComponents components;
    EXPECT_EQ(Post(test::FarmPath(temp), session), "");
    EXPECT_EQ(NewTransactions(), c.transactions);
    EXPECT_EQ(Details().size(), c.detailRows);
  }
}

TEST_F(CashbookTest, TextsAreCutAndNullMemoIsEmpty) {
  Wage("UPDATE Wages SET Details = Null");
  suite::ScopedComponents components;
  EXPECT_EQ(Post(test::FarmPath(temp), session, "41", "Fortnightly up to 14/03/2010 and more"), "");
  const QStringList details = Details();
  ASSERT_FALSE(details.isEmpty());
  // Particulars are cut to 30 characters: "Fortnightly up to 14/03/2010 a" is 11 + 3 + 3 + 11 + 2
  // = 30. The Null Details is stored as an empty memo.
  EXPECT_EQ(details[0], "4|401001|-620|-620|0|2|40|Fortnightly up to 14/03/2010 a||0|0|Null");
}

TEST_F(CashbookTest, FailuresStoreNothingAndReturnTheDescription) {
  const QString farmBefore = FarmDump();
  struct Case {
    const char* name;
    std::function<void()> setUp;
    QString result;
  } cases[] = {
      {"Null BankID stops instead of posting to account 0", [&] { Wage("UPDATE Employees SET BankID = Null"); },
       "Invalid use of Null"},
      {"a Null Balance on the account's last row",
       [&] { Farm("INSERT INTO Transactions (BanksID, Amount, [Count]) VALUES (3, 1, 8)"); },
       "the last entry of bank account Farm Cheque (3) (no date, no reference) has no running balance"},
      {"a detail row the database refuses rolls back the wage row",
       [&] { Farm("CREATE UNIQUE INDEX OneRowPerAccount ON TransactionDetails (TransactionsID, [Account Code])"); },
       ""},
      {"a Count beyond the range of Long",
       [&] { Farm("INSERT INTO Transactions (BanksID, Amount, Balance, [Count]) VALUES (3, 1, 1, 2147483647)"); },
       "Overflow"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TearDown();
    QDir(DataFolder(temp)).removeRecursively();
    SetUp();
    c.setUp();
    // The farm is dumped after PrepareCommit, so the tables a first commit creates are not counted
    // as the failed posting's changes.
    PrepareCommit(test::FarmPath(temp), session);
    const QString before = FarmDump();
    suite::ScopedComponents components;
    const QString result = Post(test::FarmPath(temp), session);
    // An empty expected text means any description will do. The balance message is matched by
    // containment because more text may surround it.
    if (c.result.isEmpty()) {
      EXPECT_FALSE(result.isEmpty());
    }
    else if (c.result.startsWith("the last entry")) EXPECT_TRUE(result.contains(c.result)) << result.toStdString();
    else EXPECT_EQ(result, c.result);
    // Whatever stopped the posting, the farm file must match its state before the commit.
    EXPECT_EQ(FarmDump(), before);
  }
  (void)farmBefore;
}

// The posting alone writes the commit's cashbook rows and nothing else: no record of the posting
// and no reference on the pay; a row the farm file refuses rolls the posting back and its
// description comes back.
TEST_F(CashbookTest, ThePostingAloneWritesTheRowsOrNothing) {
  suite::ScopedComponents components;
  const auto post = [&] {
    dao::Recordset pay = session.WageDB.OpenRecordset("SELECT * FROM Wages WHERE WageID = 1", dao::dbOpenDynaset);
    const QString result =
        PostPayToCashbook(session, pay, QStringLiteral("41"), kPeriod, vb::CDate(vb::Variant("17/03/2010")));
    pay.Close();
    return result;
  };
  // The index forbids the wage row's two details on account 401008 (deductions and allowances), so
  // the posting fails part way through.
  Farm("CREATE UNIQUE INDEX OneRowPerAccount ON TransactionDetails (TransactionsID, [Account Code])");
  const QString before = FarmDump();
  EXPECT_FALSE(post().isEmpty());
  EXPECT_EQ(FarmDump(), before);

  Farm("DROP INDEX OneRowPerAccount ON TransactionDetails");
  EXPECT_EQ(post(), "");
  EXPECT_EQ(NewTransactions(), QStringList({"17/03/2010|1|41|-500|3||Null|Null|500|8"}));
  EXPECT_EQ(Details().size(), 4);
  // PostPayToCashbook leaves the pay's Reference Null; storing it belongs to the commit.
  EXPECT_TRUE(korimo::test::FirstValue(session.WageDB, "SELECT Reference FROM Wages WHERE WageID = 1").IsNull());
  EXPECT_TRUE(components.messageBox.Calls().empty());
}

TEST_F(CashbookTest, AMissingFarmDatabaseIsTheOpenErrorsDescription) {
  TearDown();
  // With the farm file gone, Post skips PrepareCommit and the commit's own open error comes back.
  QFile::remove(test::FarmPath(temp));
  session.WageDB = dao::DBEngine().OpenDatabase(test::WagePath(temp));
  suite::ScopedComponents components;
  const QString result = Post(test::FarmPath(temp), session);
  EXPECT_FALSE(result.isEmpty());
  EXPECT_TRUE(result.contains("Farm32.mdb")) << result.toStdString();
}

// Run by the administrator, the wage book posts nothing to a farm file the settings name after its
// start, a user's: the commit is refused naming both sets, the user's folder stays byte for byte
// as it was, and the pay is left to commit; named back, the farm file it started on takes it.
TEST_F(CashbookTest, ACommitPostsNothingToAFarmFileTheSettingsNameAfterTheStart) {
  // Handing the copied folder to nobody with chown needs the administrator.
  if (::geteuid() != 0) GTEST_SKIP() << "judges the set as the administrator";
  suite::ScopedComponents components;
  ASSERT_TRUE(StartProgram(QString()));
  PrepareCommit(test::FarmPath(temp), session);
  const QString his = temp.Path("his farm");
  ASSERT_TRUE(QDir().mkpath(his));
  ASSERT_TRUE(QFile::copy(test::FarmPath(temp), his + "/Farm32.mdb"));
  for (const QString& path : {his, his + "/Farm32.mdb"})
    ASSERT_EQ(::chown(QFile::encodeName(path).constData(), korimo::test::kNobody, korimo::test::NobodysGroup()), 0);
  const QByteArray before = temp.ReadFile("his farm/Farm32.mdb");

  // The settings now name the copy, which is not the data set the program started on.
  SetIni("[KORIMO]\r\nDataFileName=" + QFile::encodeName(his) + "/Farm32.mdb\r\n");
  EXPECT_EQ(Post(QString(), session),
            "The settings now name the data set in " + his + ", which is not the data set this program started on (" +
                DataFolder(temp) +
                "): nothing has been opened or written there. Close the program and start it again to work on that "
                "data set.");
  EXPECT_EQ(temp.ReadFile("his farm/Farm32.mdb"), before);
  EXPECT_EQ(QDir(his).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), QStringList{"Farm32.mdb"});
  EXPECT_EQ(NewTransactions(), QStringList());
  EXPECT_TRUE(korimo::test::FirstValue(session.WageDB, "SELECT Reference FROM Wages WHERE WageID = 1").IsNull());

  // With no DataFileName, the settings name the starting data set again, and the same pay posts
  // one row.
  SetIni("");
  EXPECT_EQ(Post(QString(), session), "");
  EXPECT_EQ(NewTransactions().size(), 1);
}

TEST_F(CashbookTest, LookupsAnswerTheirFallbacks) {
  dao::Database farm = dao::DBEngine().OpenDatabase(test::FarmPath(temp));
  EXPECT_EQ(GetDefaultPartner(farm), 1);
  // Partner 1 is the default and owns bank 1, and bank 999 is the one answered for the other kind
  // of account.
  EXPECT_EQ(GetPartnerBank(farm, true), 1);
  EXPECT_EQ(GetPartnerBank(farm, false), 999);
  farm.Execute("DELETE FROM Banks WHERE AccountType = 1", dao::dbFailOnError);
  // Deleting every type-1 bank still answers 999.
  EXPECT_EQ(GetPartnerBank(farm, false), 999);
  farm.Execute("INSERT INTO Partners (PartnerID, PartnerName, PartnerDefault) VALUES (4, 'Trust', True)",
               dao::dbFailOnError);
  farm.Execute("UPDATE Partners SET PartnerDefault = False WHERE PartnerID = 1", dao::dbFailOnError);
  EXPECT_EQ(GetDefaultPartner(farm), 4);
  EXPECT_EQ(GetPartnerBank(farm, true), 1);  // the entity has no account
  farm.Execute("INSERT INTO Banks (BanksID, Name, AccountType, PartnerID) VALUES (7, 'Trust', 0, 4)",
               dao::dbFailOnError);
  EXPECT_EQ(GetPartnerBank(farm, true), 7);
  farm.Execute("DROP TABLE Partners", dao::dbFailOnError);
  // With the Partners table gone the partner is 0, and the answer is bank 1.
  EXPECT_EQ(GetPartnerBank(farm, true), 1);  // no partner (0): the fallback

  vb::Currency balance = vb::Currency::FromRaw(12345);
  std::int32_t count = 42;
  // Bank 77 has no rows, so the balance and count passed in come back unchanged.
  GetBankBalance(farm, 77, balance, count);
  EXPECT_EQ(balance, vb::Currency::FromRaw(12345));
  EXPECT_EQ(count, 42);
  farm.Execute("INSERT INTO Transactions (BanksID, Amount, Balance, [Count]) VALUES (3, 1, 1001, 8)",
               dao::dbFailOnError);
  // The newest row of bank 3 (balance 1001, count 8) is the one read.
  GetBankBalance(farm, 3, balance, count);
  EXPECT_EQ(balance, vb::CCur(vb::Variant(1001)));
  EXPECT_EQ(count, 8);

  suite::ScopedComponents components;
  EXPECT_EQ(GetOtherParty(farm, 6), "Inland Revenue");
  // An unknown address gives "" without logging an error.
  EXPECT_EQ(GetOtherParty(farm, 99), "");
  EXPECT_TRUE(components.errorLog.Reports().empty());
  EXPECT_EQ(GetOtherParty(farm, 1), "");  // a person: no business name, and nothing failed
  EXPECT_TRUE(components.errorLog.Reports().empty());
  EXPECT_TRUE(components.messageBox.Calls().empty());
  EXPECT_EQ(getEmployeeAddressID(session, 1), 1);
  EXPECT_EQ(getEmployeeAddressID(session, 5), 0);
  farm.Close();
}

TEST_F(CashbookTest, TheStoredSwitches) {
  suite::ScopedComponents components;
  // With no WageInfo row the switch reads as 0, and switching on then off round-trips through 1.
  EXPECT_EQ(getWageCash(session), 0);  // no row
  SwitchWageCash(session, true);
  EXPECT_EQ(getWageCash(session), 1);
  SwitchWageCash(session, false);
  EXPECT_EQ(getWageCash(session), 0);
  EXPECT_TRUE(components.errorLog.Reports().empty());
  Wage("DROP TABLE WageInfo");
  components.messageBox.Answer(suite::kAnswerOk);
  EXPECT_EQ(getWageCash(session), 0);
  SwitchWageCash(session, true);
  // Each call logs its failure, giving 2 reports, yet only the first shows a box for the missing
  // table.
  EXPECT_EQ(components.errorLog.Reports().size(), 2u);
  // Both fail for the one missing table: the user is told once.
  ASSERT_EQ(components.messageBox.Calls().size(), 1u);
  EXPECT_TRUE(korimo::test::IsErrorBox(components.messageBox.Calls()[0],
                                       "The database engine cannot find the input table", "getWageCash"));

  // A missing PrintPaySlip key reads as 1. The stored values "n" and "Y" then read as 0 and 1.
  EXPECT_EQ(ReadPrintPaySlip(), 1);  // missing key: print
  WritePrintPaySlip("n");
  EXPECT_EQ(ReadPrintPaySlip(), 0);
  WritePrintPaySlip("Y");
  EXPECT_EQ(ReadPrintPaySlip(), 1);
}

}  // namespace
}  // namespace wagebook
