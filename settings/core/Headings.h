#pragma once
// The chart of accounts' data rule behind its grids: the secondary headings brought in line with
// their main headings.
#include "platform/dao/Dao.h"

namespace settings {

// In one transaction of `db`: the saved query "qry Update Secondary heading names" (made when
// missing) gives every secondary heading its cached name "<main name> : <name>", then each main
// heading's own secondary row takes its tax number. A failure leaves [Secondary Codes] and the
// saved query as they were, and reaches the caller.
void WriteSecondaryHeadings(dao::Database& db);

}  // namespace settings
