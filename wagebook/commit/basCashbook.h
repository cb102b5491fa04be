#pragma once
// A pay into the farm cashbook, and the commit of a pay.
//
// The posting writes one Transactions row taking the take-home pay out of the employee's bank
// account, its TransactionDetails rows splitting it into the taxable wage, the deductions, the
// non-taxable allowances and the PAYE held back, and, when PAYE is paid electronically, a second
// row paying the PAYE to the tax office with one detail row. Amounts are taken as they stand in
// the pay; nothing is rounded.
//
// The commit stores a pay's reference, payment date and the last reference used in the wage
// database, and with its posting in the farm database. The two files cannot commit as one, so
// the farm commits first and records the posting in WagePostings; a wage side that did not land
// is finished from that record by CompletePendingCommits, and the record's unique key refuses a
// second posting of a pay.
#include "platform/dao/Dao.h"
#include "platform/vb/Variant.h"
#include "platform/vb/VbError.h"
#include "wagebook/core/WageSession.h"
#include "wagebook/core/PendingCommits.h"

#include <QString>

#include <cstdint>
#include <vector>

namespace wagebook {

// ---- the posting ----

// Posts the pay on which `pay` stands (a recordset over Wages: the main window's datPays) to the
// cashbook of the farm database in one transaction, a nested level when the caller has one open.
// "" when stored, else the description of the error that stopped it, with nothing stored. The
// posting alone: no WagePostings record and nothing in the wage database. The commit dialog posts
// through CommitPay below, which writes the same rows in the commit's own transaction with the
// pay's reference and its record.
QString PostPayToCashbook(WageSession& session, dao::Recordset& pay, const QString& reference,
                          const QString& payPeriodText, vb::Date payDate);

// Adds and stores one TransactionDetails row through `rs`; PAYERtnID -1 on the PAYE row only.
// Particulars are cut to 30 characters. Catches nothing.
void AddTransactionDetail(dao::Recordset& rs, vb::Currency amount, std::int32_t transactionsID,
                          std::int32_t accountCode, std::int32_t enterpriseCode, const QString& particulars,
                          const QString& memo, float quantity, bool isPaye);

// The current employee's bank account and enterprise (the default entity's first own account and
// enterprise 1 when the employee has no row). "" when read; else the error is reported and its
// description returned (its number in `errorNumber`), and the posting stops there rather than
// post to account 0.
QString getcashbookIDs(WageSession& session, dao::Database& db, std::int32_t& bankID, std::int32_t& enterpriseID,
                       int* errorNumber = nullptr);
// The business name of an address; "" when there is none (an error, a Null name included, is
// reported).
QString GetOtherParty(dao::Database& db, std::int32_t addressID);
// The employee's AddressID; 0 when there is none (an error is reported).
std::int32_t getEmployeeAddressID(WageSession& session, std::int32_t employeeID);
// The account's last cashbook row has no running balance or count (a row written by older
// software, or left so by an update of old data): a posting cannot carry on from it. The
// description names the account and the row and says what to do; the number is "Invalid use of
// Null" (94).
class CashbookRowError : public vb::VbError {
 public:
  using vb::VbError::VbError;
};

// The Balance and Count of the account's last row (the highest TransactionsID); both left as
// they are when the account has none. Catches nothing: a Null Balance or Count raises
// CashbookRowError.
void GetBankBalance(dao::Database& db, std::int32_t banksID, vb::Currency& balance, std::int32_t& count);
// An account of the default tax entity: its first own account below 995 (else 1), or its
// payment account (AccountType 1, else 999). Never raises.
std::int32_t GetPartnerBank(dao::Database& db, bool ownAccount);
// The PartnerID marked default; 1 when none. Catches nothing.
std::int32_t GetDefaultPartner(dao::Database& db);

// ---- the stored switches ----

// 1 when WageInfo's first row says Cashbook True, else 0 (also after a reported error).
std::int16_t getWageCash(WageSession& session);
void SwitchWageCash(WageSession& session, bool cashbook);
// 0 when [WAGE] PrintPaySlip is "N" in any case, else 1.
std::int16_t ReadPrintPaySlip();
void WritePrintPaySlip(const QString& value);

// ---- the commit ----

struct CommitRequest {
  QString reference;          // stored on the pay
  QString proposedReference;  // stored as the last reference used
  QString payPeriodText;      // particulars of the wage detail row
  vb::Date payDate;
  bool cashbook = false;  // post the pay to the cashbook
};

enum class CommitOutcome {
  kCommitted,      // both files hold the commit
  kPostedPending,  // the posting is stored, the pay's reference waits for CompletePendingCommits
};

// Commits the pay on which `pay` stands: with `cashbook`, the posting and its WagePostings
// record in the farm database (under its write lock, taken before the accounts' last rows are
// read), then the pay's Reference and PaymentDate and the table Reference's LastReference in the
// wage database, all in one workspace transaction committed farm first. An error before the
// farm's commit rolls both back and is raised: nothing is stored. When the wage side fails after
// the farm's commit, CompletePendingCommits runs at once; kPostedPending when that fails too.
CommitOutcome CommitPay(WageSession& session, dao::Recordset& pay, const CommitRequest& request);

}  // namespace wagebook
