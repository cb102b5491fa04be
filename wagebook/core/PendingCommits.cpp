#include "wagebook/core/PendingCommits.h"

#include "CommonCode/Messages.h"
#include "CommonCode/krFunctions.h"
#include "platform/dao/DaoErrors.h"
#include "platform/dao/ScopedClose.h"
#include "platform/dao/Transaction.h"
#include "platform/vb/Conversions.h"
#include "platform/vb/IgnoreError.h"
#include "platform/vb/VbError.h"

#include <QStringList>
#include <QUuid>

#include <vector>

namespace wagebook {

namespace {

const QString kWageFileProperty = QStringLiteral("WageFileID");

// Found by name (without regard to case): one look at the catalogue, where a walk through the
// collection looks at it again for every table.
bool HasTable(dao::Database& db, const QString& name) {
  return vb::TryIgnoring({dao::kErrItemNotFound}, [&] { db.TableDefs().Item(name); });
}

// A posting the farm file records for a pay of this wage file.
struct Pending {
  std::int32_t wageID = 0;
  QString reference;
  vb::Date paymentDate;
  QString proposedReference;
};

}  // namespace

QString WageFileID(WageSession& session, bool create) {
  // The identity is the file's own and never changes: each commit asks for it, and it is read
  // from the file's properties once for each open of the wage file.
  auto& kept = session.WageFileIdentity;
  const std::weak_ptr<const void> open = session.WageDB.OpenToken();
  if (!kept.id.isEmpty() && session.WageDB.IsOpen() && !kept.open.expired() && !kept.open.owner_before(open) &&
      !open.owner_before(kept.open))
    return kept.id;
  kept = {};
  dao::Properties properties = session.WageDB.Properties();
  // By name: the file's properties are read once, not once for each one.
  QString found;
  if (vb::TryIgnoring({dao::kErrPropertyNotFound},
                      [&] { found = vb::CStr(properties.Item(kWageFileProperty).Value()); })) {
    kept = {open, found};
    return found;
  }
  if (!create) return QString();
  const QString id = QUuid::createUuid().toString(QUuid::WithBraces).toUpper();
  properties.Append(session.WageDB.CreateProperty(kWageFileProperty, dao::dbText, vb::Variant(id)));
  kept = {open, id};
  return id;
}

void EnsureWagePostings(dao::Database& farm) {
  if (HasTable(farm, QStringLiteral("WagePostings"))) return;
  farm.Execute(QStringLiteral("CREATE TABLE WagePostings (WagePostingID COUNTER CONSTRAINT PrimaryKey PRIMARY KEY, "
                              "WageFileID TEXT(38), WageID LONG, Reference TEXT(20), PaymentDate DATETIME, "
                              "ProposedReference TEXT(20), TransactionsIDs TEXT(50))"),
               dao::dbFailOnError);
  farm.Execute(QStringLiteral("CREATE UNIQUE INDEX WagePay ON WagePostings (WageFileID, WageID) WITH DISALLOW NULL"),
               dao::dbFailOnError);
}

void SaveWageSide(WageSession& session, std::int32_t wageID, const QString& reference, vb::Date paymentDate,
                  const QString& proposedReference) {
  dao::Recordset pay;
  dao::Recordset last;
  dao::ScopedClose closing(pay, last);
  CommitStep(session, QStringLiteral("Wages"));
  pay = session.WageDB.OpenRecordset(
      QStringLiteral("SELECT Reference, PaymentDate FROM Wages WHERE WageID = ") + QString::number(wageID),
      dao::dbOpenDynaset);
  if (pay.EOF_()) dao::RaiseDao(dao::kErrNoCurrentRecord, QStringLiteral("DAO.Recordset"));
  pay.Edit();
  pay[QStringLiteral("Reference")].SetValue(vb::Variant(reference));
  pay[QStringLiteral("PaymentDate")].SetValue(vb::Variant(paymentDate));
  pay.Update();
  pay.Close();

  CommitStep(session, QStringLiteral("LastReference"));
  last = session.WageDB.OpenRecordset(QStringLiteral("Reference"), dao::dbOpenDynaset);
  if (last.EOF_()) {
    last.AddNew();
  } else {
    last.MoveFirst();
    last.Edit();
  }
  last[QStringLiteral("LastReference")].SetValue(vb::Variant(proposedReference));
  last.Update();
  last.Close();
}

namespace {

// The postings the farm file records for the given pays of this wage file, in the order they
// were posted: none when nothing was ever posted from this file or the farm file has no record
// of postings. The farm file is opened read-only.
std::vector<Pending> RecordedPostings(WageSession& session, const QStringList& wageIDs) {
  std::vector<Pending> postings;
  if (wageIDs.isEmpty()) return postings;
  const QString identity = WageFileID(session, false);
  if (identity.isEmpty()) return postings;  // nothing was ever posted from this file
  dao::Database farm = dao::DBEngine().OpenDatabase(GetDataFileName(), false, true);
  dao::Recordset rs;
  dao::ScopedClose closing(rs, farm);
  if (!HasTable(farm, QStringLiteral("WagePostings"))) return postings;
  // The identity is this file's own GUID, no user text; the pays are numbers.
  rs = farm.OpenRecordset(QStringLiteral("SELECT WageID, Reference, PaymentDate, ProposedReference "
                                         "FROM WagePostings WHERE WageFileID = '") +
                              identity + QStringLiteral("' AND WageID IN (") + wageIDs.join(QLatin1Char(',')) +
                              QStringLiteral(") ORDER BY WagePostingID"),
                          dao::dbOpenSnapshot);
  while (!rs.EOF_()) {
    postings.push_back({vb::CLng(rs[0].Value()), vb::CStr(rs[1].Value()), vb::CDate(rs[2].Value()),
                        rs[3].Value().IsNull() ? QString() : vb::CStr(rs[3].Value())});
    rs.MoveNext();
  }
  rs.Close();
  return postings;
}

}  // namespace

void CompletePendingCommits(WageSession& session) {
  // Nothing was ever posted from this file: its pays are not even looked at.
  if (WageFileID(session, false).isEmpty()) return;

  // The pays without a reference: the newest few, whatever the number of pays posted.
  QStringList waiting;
  {
    dao::Recordset pays = session.WageDB.OpenRecordset(
        QStringLiteral("SELECT WageID FROM Wages WHERE Reference Is Null OR Reference = ''"), dao::dbOpenSnapshot);
    while (!pays.EOF_()) {
      waiting << QString::number(vb::CLng(pays[0].Value()));
      pays.MoveNext();
    }
    pays.Close();
  }
  const std::vector<Pending> pending = RecordedPostings(session, waiting);
  if (pending.empty()) return;

  dao::Transaction transaction(session.WageDB);
  session.WageDB.LockForWrite();
  for (const Pending& p : pending) SaveWageSide(session, p.wageID, p.reference, p.paymentDate, p.proposedReference);
  transaction.CommitInOrder({session.WageDB});
}

bool IsPayPosted(WageSession& session, std::int32_t wageID) {
  return !RecordedPostings(session, {QString::number(wageID)}).empty();
}

void CompletePendingCommitsAtStart(WageSession& session) {
  try {
    CompletePendingCommits(session);
  } catch (const vb::VbError& e) {
    // Without a farm database nothing can have been posted.
    if (e.Number() == dao::kErrFileNotFound) return;
    ReportError(e, QStringLiteral("CompletePendingCommits"));
  }
}

}  // namespace wagebook
