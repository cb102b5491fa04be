#include "wagebook/commit/basCashbook.h"

#include "CommonCode/Messages.h"
#include "CommonCode/krFunctions.h"
#include "CommonCode/krPayeInfo.h"
#include "CommonCode/krTranslation.h"
#include "platform/dao/DaoErrors.h"
#include "platform/dao/ScopedClose.h"
#include "platform/dao/Transaction.h"
#include "platform/vb/Conversions.h"
#include "platform/vb/Format.h"
#include "platform/vb/IgnoreError.h"
#include "platform/vb/Strings.h"
#include "platform/vb/VbError.h"

#include <QStringList>

#include <limits>

namespace wagebook {

namespace {

constexpr std::int32_t kFirstPaymentBank = 995;

vb::Currency MoneyOrZero(const vb::Variant& v) { return v.IsNull() ? vb::Currency{} : vb::CCur(v); }

std::int32_t NextCount(std::int32_t count) {
  if (count == std::numeric_limits<std::int32_t>::max()) vb::Raise(vb::kErrOverflow);
  return count + 1;
}

// What the posting reads before it writes: the pay's amounts, the settings and the lookups.
struct Posting {
  QString memo;
  float hours = 0;
  vb::Currency takeHome, taxable, nonTaxable, deductions, paye;
  std::int32_t payeAccount = 0, adjustAccount = 0, wageAccount = 0, paymentAccount = 0;
  QString payeName;
  bool electronic = false;
  std::int32_t addressID = 0, bankID = 0, enterpriseID = 0;
  QString otherParty;
  std::int32_t payeAddressID = 0, payeBankID = 0;
  QString payeOtherParty;
};

// Steps 2 to 7 of the posting: the settings, the pay's amounts and the lookups. Raises; a failing
// getcashbookIDs stops here with its description.
Posting ReadPosting(WageSession& session, dao::Database& farm, dao::Recordset& pay) {
  Posting p;
  // The farm's write lock is held: the settings' row is read once for all its fields.
  PayeInfoRow payeInfo(farm);
  p.payeAccount = vb::CLng(payeInfo.Value(QStringLiteral("PAYEAccount"), vb::Variant(GetPayeAccount())));
  p.adjustAccount = vb::CLng(payeInfo.Value(QStringLiteral("AdjustAccount"), vb::Variant(GetAdjustAccount())));
  p.wageAccount = vb::CLng(payeInfo.Value(QStringLiteral("WageAccount"), vb::Variant(GetWageAccount())));
  p.payeName = GetPayeName();

  const vb::Variant details = pay[QStringLiteral("Details")].Value();
  p.memo = details.IsNull() ? QString() : vb::CStr(details);
  const vb::Variant hours = pay[QStringLiteral("Hours")].Value();
  p.hours = hours.IsNull() ? 0.0f : vb::CSng(hours);
  p.takeHome = -MoneyOrZero(pay[QStringLiteral("TakeHome")].Value());
  p.taxable = -MoneyOrZero(pay[QStringLiteral("TotalTaxable")].Value());
  p.nonTaxable = -MoneyOrZero(pay[QStringLiteral("NonTaxAllow")].Value());
  p.deductions = MoneyOrZero(pay[QStringLiteral("Deductions")].Value());
  // From here on the PAYE is the amount below zero.
  p.paye = -MoneyOrZero(pay[QStringLiteral("PAYE")].Value());

  const vb::Variant nonCash = payeInfo.Value(QStringLiteral("PayeNonCash"), vb::Variant(GetPayeNonCash()));
  p.electronic = vb::CBool(nonCash);
  p.paymentAccount = vb::CLng(payeInfo.Value(QStringLiteral("PaymentAccount"), vb::Variant(GetPaymentAccount())));

  const vb::Variant employeeID = pay[QStringLiteral("EmployeeID")].Value();
  if (!employeeID.IsNull()) p.addressID = getEmployeeAddressID(session, vb::CLng(employeeID));

  int failedNumber = 0;
  const QString failed = getcashbookIDs(session, farm, p.bankID, p.enterpriseID, &failedNumber);
  if (!failed.isEmpty()) vb::Raise(failedNumber, failed, QStringLiteral("getcashbookIDs"));
  p.otherParty = GetOtherParty(farm, p.addressID);

  p.payeAddressID = vb::CLng(payeInfo.Value(QStringLiteral("PayeAddressID"), vb::Variant(GetPayeAddressID())));
  p.payeBankID = GetPartnerBank(farm, !p.electronic);
  p.payeOtherParty = GetOtherParty(farm, p.payeAddressID);
  return p;
}

// Adds one Transactions row and returns its TransactionsID.
std::int32_t AddTransaction(dao::Recordset& rs, vb::Date payDate, std::int32_t addressID, const QString& reference,
                            vb::Currency amount, std::int32_t banksID, const QString& otherParty, vb::Currency balance,
                            std::int32_t count) {
  rs.AddNew();
  rs[QStringLiteral("Date")].SetValue(vb::Variant(payDate));
  rs[QStringLiteral("AddressID")].SetValue(vb::Variant(addressID));
  rs[QStringLiteral("Reference")].SetValue(vb::Variant(reference));
  rs[QStringLiteral("Amount")].SetValue(vb::Variant(amount));
  rs[QStringLiteral("BanksID")].SetValue(vb::Variant(banksID));
  rs[QStringLiteral("Other Party")].SetValue(vb::Variant(otherParty));
  if (banksID >= kFirstPaymentBank) {
    rs[QStringLiteral("PayDate")].SetValue(vb::Variant(payDate));
    rs[QStringLiteral("FrequencyID")].SetValue(vb::Variant(static_cast<std::int16_t>(1)));
  }
  rs[QStringLiteral("Balance")].SetValue(vb::Variant(balance + amount));
  rs[QStringLiteral("Count")].SetValue(vb::Variant(NextCount(count)));
  rs.Update();
  rs.SetBookmark(rs.LastModified());
  return vb::CLng(rs[QStringLiteral("TransactionsID")].Value());
}

// Steps 8 to 13 on the open farm database: the rows, in a transaction of their own (a nested
// level inside the caller's). The file's write lock is taken before the accounts' last rows are
// read, so no other posting can come between the read and the write. Raises, rolled back.
std::vector<std::int32_t> WritePosting(WageSession& session, dao::Database& farm, const Posting& p, const QString& reference,
                                       const QString& payPeriodText, vb::Date payDate) {
  // Append-only: the rows are added without reading the cashbook, however many years it holds.
  dao::Recordset transactions =
      farm.OpenRecordset(QStringLiteral("Transactions"), dao::dbOpenDynaset, dao::dbAppendOnly);
  dao::Recordset details = farm.OpenRecordset(QStringLiteral("TransactionDetails"), dao::dbOpenDynaset, dao::dbAppendOnly);
  dao::Transaction transaction(farm);
  // Closed before the level rolls back when an error passes.
  dao::ScopedClose closing(details, transactions);
  std::vector<std::int32_t> ids;
  {
    farm.LockForWrite();

    vb::Currency balance;
    std::int32_t count = 0;
    GetBankBalance(farm, p.bankID, balance, count);
    vb::Currency payeBalance;
    std::int32_t payeCount = 0;
    if (p.payeBankID == p.bankID) {
      // One account for both rows: the payment follows the wage row.
      payeBalance = balance + p.takeHome;
      payeCount = NextCount(count);
    } else {
      GetBankBalance(farm, p.payeBankID, payeBalance, payeCount);
    }

    CommitStep(session, QStringLiteral("Transactions"));
    const std::int32_t wageRow = AddTransaction(transactions, payDate, p.addressID, reference, p.takeHome, p.bankID,
                                                p.otherParty, balance, count);
    ids.push_back(wageRow);
    CommitStep(session, QStringLiteral("TransactionDetails"));
    AddTransactionDetail(details, p.taxable, wageRow, p.wageAccount, p.enterpriseID, payPeriodText, p.memo, p.hours,
                         false);
    if (p.deductions != vb::Currency{}) {
      CommitStep(session, QStringLiteral("TransactionDetails"));
      AddTransactionDetail(details, p.deductions, wageRow, p.adjustAccount, p.enterpriseID,
                           QStringLiteral("Deductions"), QString(), 0, false);
    }
    if (p.nonTaxable != vb::Currency{}) {
      CommitStep(session, QStringLiteral("TransactionDetails"));
      AddTransactionDetail(details, p.nonTaxable, wageRow, p.adjustAccount, p.enterpriseID,
                           QStringLiteral("Non taxable Allowances"), QString(), 0, false);
    }
    if (p.paye != vb::Currency{}) {
      CommitStep(session, QStringLiteral("TransactionDetails"));
      AddTransactionDetail(details, -p.paye, wageRow, p.payeAccount, p.enterpriseID, p.payeName, QString(), 0, true);
    }

    if (p.electronic) {
      CommitStep(session, QStringLiteral("PAYE payment"));
      const std::int32_t payeRow = AddTransaction(transactions, payDate, p.payeAddressID, reference, p.paye,
                                                  p.payeBankID, p.payeOtherParty, payeBalance, payeCount);
      ids.push_back(payeRow);
      CommitStep(session, QStringLiteral("PAYE payment detail"));
      AddTransactionDetail(details, p.paye, payeRow, p.paymentAccount, p.enterpriseID, p.payeName, QString(), 0, false);
    }
    transaction.Commit();
  }
  return ids;
}

QString Description(const vb::VbError& e) { return e.Description(); }

// The account as the user knows it: its name and number ("Farm Cheque (3)"), the number alone
// when it has no name.
QString AccountName(dao::Database& db, std::int32_t banksID) {
  QString name;
  vb::TryIgnoring(vb::IgnoredErrors::AnyError(), [&] {
    dao::Recordset rs = db.OpenRecordset(
        QStringLiteral("SELECT Name FROM Banks WHERE BanksID = ") + QString::number(banksID), dao::dbOpenSnapshot);
    dao::ScopedClose closing(rs);
    if (!rs.EOF_() && !rs.Fields(0).Value().IsNull()) name = vb::CStr(rs.Fields(0).Value()).trimmed();
  });
  return name.isEmpty() ? QString::number(banksID) : name + QStringLiteral(" (") + QString::number(banksID) + u')';
}

// Stops the posting at an account's last row that lacks its running balance or count, saying
// which account and row (by its date and reference, as the row has them) and what to do.
[[noreturn]] void RaiseRowWithoutRunningValue(dao::Database& db, std::int32_t banksID, const dao::Recordset& row,
                                              bool balanceMissing) {
  const vb::Variant date = row[QStringLiteral("Date")].Value();
  const vb::Variant reference = row[QStringLiteral("Reference")].Value();
  const QString dated = date.IsNull() ? QStringLiteral("no date")
                                      : QStringLiteral("date ") + vb::Format(date, QStringLiteral("Short Date"));
  const QString referenced = reference.IsNull() || vb::CStr(reference).trimmed().isEmpty()
                                 ? QStringLiteral("no reference")
                                 : QStringLiteral("reference ") + vb::CStr(reference).trimmed();
  const QString text = TranslateText(
      QStringLiteral("This pay cannot be posted to the cashbook: the last entry of bank account |0| (|1|, |2|) has no "
                     "running |3|, and the posting carries on from it.\r\n\r\nOpen that account in the cashbook so "
                     "that its balances are worked out again, then commit the pay again; or untick \"Update "
                     "Cashbook\" to commit the pay without posting it. Nothing has been changed."),
      {vb::Variant(AccountName(db, banksID)), vb::Variant(dated), vb::Variant(referenced),
       vb::Variant(balanceMissing ? QStringLiteral("balance") : QStringLiteral("count"))});
  throw CashbookRowError(vb::kErrInvalidUseOfNull, text, QStringLiteral("GetBankBalance"));
}

}  // namespace

void AddTransactionDetail(dao::Recordset& rs, vb::Currency amount, std::int32_t transactionsID,
                          std::int32_t accountCode, std::int32_t enterpriseCode, const QString& particulars,
                          const QString& memo, float quantity, bool isPaye) {
  rs.AddNew();
  rs[QStringLiteral("TransactionsID")].SetValue(vb::Variant(transactionsID));
  rs[QStringLiteral("Account Code")].SetValue(vb::Variant(accountCode));
  rs[QStringLiteral("Net Amount")].SetValue(vb::Variant(amount));
  rs[QStringLiteral("Gross Amount")].SetValue(vb::Variant(amount));
  rs[QStringLiteral("GST Amount")].SetValue(vb::Variant(static_cast<std::int16_t>(0)));
  rs[QStringLiteral("Enterprise Code")].SetValue(vb::Variant(enterpriseCode));
  rs[QStringLiteral("Quantity")].SetValue(vb::Variant(quantity));
  rs[QStringLiteral("Particulars")].SetValue(vb::Variant(particulars.left(30)));
  rs[QStringLiteral("Transaction Memo")].SetValue(vb::Variant(memo));
  rs[QStringLiteral("TaxReturnID")].SetValue(vb::Variant(static_cast<std::int16_t>(0)));
  rs[QStringLiteral("TaxNumber")].SetValue(vb::Variant(static_cast<std::int16_t>(0)));
  if (isPaye) rs[QStringLiteral("PAYERtnID")].SetValue(vb::Variant(static_cast<std::int16_t>(-1)));
  rs.Update();
}

QString PostPayToCashbook(WageSession& session, dao::Recordset& pay, const QString& reference,
                          const QString& payPeriodText, vb::Date payDate) {
  dao::Database farm;
  dao::ScopedClose closing(farm);
  try {
    farm = dao::DBEngine().Workspaces(0).OpenDatabase(GetDataFileName(), false, false);
    const Posting p = ReadPosting(session, farm, pay);
    WritePosting(session, farm, p, reference, payPeriodText, payDate);
  } catch (const vb::VbError& e) {
    return Description(e);
  }
  return QString();
}

QString getcashbookIDs(WageSession& session, dao::Database& db, std::int32_t& bankID, std::int32_t& enterpriseID,
                       int* errorNumber) {
  dao::Recordset rs;
  dao::ScopedClose closing(rs);
  try {
    rs = session.WageDB.OpenRecordset(QStringLiteral("SELECT DISTINCTROW BankID, EnterpriseID From Employees ") +
                                          QStringLiteral("WHERE EmployeeID=") +
                                          QString::number(session.CurrentEmployeeID) + QStringLiteral(";"),
                                      dao::dbOpenSnapshot);
    if (rs.EOF_()) {
      bankID = GetPartnerBank(db, true);
      enterpriseID = 1;
    } else {
      bankID = vb::CLng(rs[QStringLiteral("BankID")].Value());
      enterpriseID = vb::CLng(rs[QStringLiteral("EnterpriseID")].Value());
    }
  } catch (const vb::VbError& e) {
    // The posting stops with the description, which the commit dialog shows.
    LogError(e, QStringLiteral("getcashbookIDs"));
    if (errorNumber) *errorNumber = e.Number();
    return Description(e);
  }
  return QString();
}

QString GetOtherParty(dao::Database& db, std::int32_t addressID) {
  dao::Recordset rs;
  dao::ScopedClose closing(rs);
  QString result;
  try {
    rs = db.OpenRecordset(
        QStringLiteral("Select BusName from Addresses where AddressID = ") + QString::number(addressID),
        dao::dbOpenSnapshot);
    if (!rs.EOF_()) {
      // A person's address has no business name: the row names no other party.
      const vb::Variant name = rs[QStringLiteral("BusName")].Value();
      if (!name.IsNull()) result = vb::CStr(name);
    }
  } catch (const vb::VbError& e) {
    ReportError(e, QStringLiteral("GetOtherParty"));
    return QString();
  }
  return result;
}

std::int32_t getEmployeeAddressID(WageSession& session, std::int32_t employeeID) {
  dao::Recordset rs;
  dao::ScopedClose closing(rs);
  std::int32_t result = 0;
  try {
    rs = session.WageDB.OpenRecordset(
        QStringLiteral("Select AddressID from Employees where EmployeeID = ") + QString::number(employeeID),
        dao::dbOpenSnapshot);
    if (!rs.EOF_()) result = vb::CLng(rs[QStringLiteral("AddressID")].Value());
  } catch (const vb::VbError& e) {
    ReportError(e, QStringLiteral("getEmployeeAddressID"));
    return 0;
  }
  return result;
}

void GetBankBalance(dao::Database& db, std::int32_t banksID, vb::Currency& balance, std::int32_t& count) {
  // The account's last row by its key (the order rows were added), found through the index on
  // BanksID however many rows the cashbook holds. (TOP 1 with an order would rank every row of the
  // account to find the ties of the last.)
  const QString id = QString::number(banksID);
  dao::Recordset rs =
      db.OpenRecordset(QStringLiteral("Select Balance, [Count], [Date], Reference from Transactions where "
                                      "TransactionsID = (Select Max(TransactionsID) from Transactions where BanksID = ") +
                           id + QStringLiteral(")"),
                       dao::dbOpenSnapshot);
  dao::ScopedClose closing(rs);
  if (!rs.EOF_()) {
    const bool noBalance = rs[QStringLiteral("Balance")].Value().IsNull();
    if (noBalance || rs[QStringLiteral("Count")].Value().IsNull()) RaiseRowWithoutRunningValue(db, banksID, rs, noBalance);
    const vb::Currency b = vb::CCur(rs[QStringLiteral("Balance")].Value());
    const std::int32_t c = vb::CLng(rs[QStringLiteral("Count")].Value());
    balance = b;
    count = c;
  }
}

std::int32_t GetDefaultPartner(dao::Database& db) {
  dao::Recordset rs = db.OpenRecordset(QStringLiteral("SELECT DISTINCTROW Partners.PartnerID From Partners ") +
                                           QStringLiteral("WHERE (((Partners.PartnerDefault)=True));"),
                                       dao::dbOpenSnapshot);
  std::int32_t result = 1;
  dao::ScopedClose closing(rs);
  if (!rs.EOF_()) result = vb::CLng(rs[QStringLiteral("PartnerID")].Value());
  return result;
}

std::int32_t GetPartnerBank(dao::Database& db, bool ownAccount) {
  // Every failing statement is passed over: the result is the account found or the fallback.
  std::int32_t partnerID = 0;
  try {
    partnerID = GetDefaultPartner(db);
  } catch (const vb::VbError&) {
    // No default partner: the lookup below finds the fallback. Only a read.
  }
  const QString sql = ownAccount
                          ? QStringLiteral("Select top 1 BanksID from Banks where  PartnerID = ") +
                                QString::number(partnerID) + QStringLiteral(" and ") + QStringLiteral("BanksID < 995")
                          : QStringLiteral("Select BanksID from Banks where PartnerID = ") +
                                QString::number(partnerID) + QStringLiteral(" and AccountType=1");
  std::int32_t result = ownAccount ? 1 : 999;
  dao::Recordset rs;
  dao::ScopedClose closing(rs);
  try {
    rs = db.OpenRecordset(sql, dao::dbOpenSnapshot);
    if (!rs.EOF_()) result = vb::CLng(rs[QStringLiteral("BanksID")].Value());
  } catch (const vb::VbError&) {
    // Only a read: the fallback account stands.
  }
  return result;
}

std::int16_t getWageCash(WageSession& session) {
  dao::Recordset rs;
  dao::ScopedClose closing(rs);
  std::int16_t result = 0;
  try {
    rs = session.WageDB.OpenRecordset(QStringLiteral("WageInfo"), dao::dbOpenSnapshot);
    if (!rs.EOF_()) {
      const vb::Variant v = rs[QStringLiteral("Cashbook")].Value();
      if (!v.IsNull() && vb::CBool(v)) result = 1;
    }
  } catch (const vb::VbError& e) {
    ReportError(e, QStringLiteral("getWageCash"));
    return 0;
  }
  return result;
}

void SwitchWageCash(WageSession& session, bool cashbook) {
  dao::Recordset rs;
  dao::ScopedClose closing(rs);
  try {
    rs = session.WageDB.OpenRecordset(QStringLiteral("WageInfo"), dao::dbOpenDynaset);
    if (rs.EOF_()) {
      rs.AddNew();
    } else {
      rs.MoveFirst();
      rs.Edit();
    }
    rs[QStringLiteral("Cashbook")].SetValue(vb::Variant(cashbook));
    rs.Update();
  } catch (const vb::VbError& e) {
    ReportError(e, QStringLiteral("SwitchWageCash"));
  }
}

std::int16_t ReadPrintPaySlip() {
  QString text;
  // A setting that cannot be read, for any reason, prints the payslip: only a read.
  vb::TryIgnoring(vb::IgnoredErrors::AnyError(),
                  [&] { text = ReadIni(QStringLiteral("WAGE"), QStringLiteral("PrintPaySlip"), GetIniPath()); });
  return text.toUpper() == QStringLiteral("N") ? 0 : 1;
}

void WritePrintPaySlip(const QString& value) {
  WriteIni(QStringLiteral("WAGE"), QStringLiteral("PrintPaySlip"), value, GetIniPath());
}

CommitOutcome CommitPay(WageSession& session, dao::Recordset& pay, const CommitRequest& request) {
  // One commit, one configuration: the settings and their defaults are read from the file once.
  const SettingsReadOnce settings;
  const std::int32_t wageID = vb::CLng(pay[QStringLiteral("WageID")].Value());
  dao::Workspace ws = dao::DBEngine().Workspaces(0);

  if (!request.cashbook) {
    dao::Transaction transaction(ws);
    session.WageDB.LockForWrite();
    SaveWageSide(session, wageID, request.reference, request.payDate, request.proposedReference);
    transaction.CommitInOrder({session.WageDB}, [&session](const dao::Database&) { CommitStep(session, QStringLiteral("commit Wage32")); });
    return CommitOutcome::kCommitted;
  }

  // The identity and the record's table exist before anything of the commit is written: made
  // inside its transaction they would go with a rollback while the farm kept the posting.
  const QString identity = WageFileID(session, true);
  dao::Database farm = ws.OpenDatabase(GetDataFileName(), false, false);
  dao::ScopedClose closingFarm(farm);
  EnsureWagePostings(farm);

  bool farmCommitted = false;
  try {
    dao::Transaction transaction(ws);
    // Farm before wage, always: two commits never wait on each other.
    farm.LockForWrite();
    session.WageDB.LockForWrite();
    // The lookups read both files under their locks: one transaction each, rather than one for
    // each statement and each look at the catalogue, and nothing changes between them and the
    // writes.
    const Posting p = ReadPosting(session, farm, pay);
    const std::vector<std::int32_t> ids =
        WritePosting(session, farm, p, request.reference, request.payPeriodText, request.payDate);
    CommitStep(session, QStringLiteral("WagePostings"));
    {
      QStringList idText;
      for (std::int32_t id : ids) idText << QString::number(id);
      dao::Recordset record = farm.OpenRecordset(QStringLiteral("WagePostings"), dao::dbOpenDynaset, dao::dbAppendOnly);
      dao::ScopedClose closing(record);
      record.AddNew();
      record[QStringLiteral("WageFileID")].SetValue(vb::Variant(identity));
      record[QStringLiteral("WageID")].SetValue(vb::Variant(wageID));
      record[QStringLiteral("Reference")].SetValue(vb::Variant(request.reference));
      record[QStringLiteral("PaymentDate")].SetValue(vb::Variant(request.payDate));
      record[QStringLiteral("ProposedReference")].SetValue(vb::Variant(request.proposedReference));
      record[QStringLiteral("TransactionsIDs")].SetValue(vb::Variant(idText.join(QLatin1Char(' '))));
      record.Update();
    }
    SaveWageSide(session, wageID, request.reference, request.payDate, request.proposedReference);
    int committing = 0;
    transaction.CommitInOrder({farm, session.WageDB}, [&](const dao::Database&) {
      switch (committing++) {
        case 0: CommitStep(session, QStringLiteral("commit Farm32")); break;
        case 1:
          farmCommitted = true;
          CommitStep(session, QStringLiteral("commit Wage32"));
          break;
        default: break;  // files of the workspace that wrote nothing here
      }
    });
  } catch (const vb::VbError&) {
    if (!farmCommitted) throw;
    // The posting is stored; its record gives the pay its reference.
    dao::CloseHandle(farm);
    try {
      CompletePendingCommits(session);
    } catch (const vb::VbError& e) {
      // The commit dialog tells that the reference waits for the next start.
      LogError(e, QStringLiteral("CommitPay"));
      return CommitOutcome::kPostedPending;
    }
  }
  return CommitOutcome::kCommitted;
}

}  // namespace wagebook
