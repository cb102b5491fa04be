#pragma once
// The wage side of a commit, and finishing commits whose wage side did not land.
//
// A pay posted to the cashbook is recorded in the farm database's WagePostings (this wage file's
// identity, the WageID, the reference, the payment date and the reference proposed), committed
// with the posting and before the wage database. When the wage database's commit did not follow
// (a failure, a killed program), the record still says what the pay must carry.
#include "platform/dao/Dao.h"
#include "platform/vb/Variant.h"
#include "wagebook/core/WageSession.h"

#include <QString>

#include <cstdint>
#include <functional>

namespace wagebook {

// This wage file's identity, a GUID kept as the wage database's property "WageFileID". Made
// (and stored at once) when missing and `create` is set; "" when missing otherwise.
QString WageFileID(WageSession& session, bool create);

// Makes the farm database's WagePostings table (as the farm database's definition has it) when
// the file has none.
void EnsureWagePostings(dao::Database& farm);

// Writes the wage side of a commit through WageDB: the pay's Reference and PaymentDate, and
// LastReference of the first row of table Reference (added when it has none). Inside the
// caller's transaction; raises.
void SaveWageSide(WageSession& session, std::int32_t wageID, const QString& reference, vb::Date paymentDate,
                  const QString& proposedReference);

// Gives each posting of this wage file whose pay still exists without a Reference (Null or "")
// its wage side from the posting's record, in the order posted, in one transaction; it never
// posts. Nothing to do without a farm database, its WagePostings or this file's identity.
// Errors raise, with nothing stored.
void CompletePendingCommits(WageSession& session);
// The start-up's call: as above, an error reported and passed over.
void CompletePendingCommitsAtStart(WageSession& session);

// Whether the pay was posted to the farm's cashbook from this wage file: its posting recorded in
// the farm database's WagePostings. False without that table or this file's identity; an error
// reading the farm database raises.
bool IsPayPosted(WageSession& session, std::int32_t wageID);

// Runs the session's CommitStepSeam, when a test set one, before a write step of a posting or
// commit.
inline void CommitStep(WageSession& session, const QString& step) {
  if (session.CommitStepSeam) session.CommitStepSeam(step);
}

}  // namespace wagebook
