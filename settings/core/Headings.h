#pragma once
// The chart of accounts' data rules behind its grids: the secondary headings brought in line with
// their main headings, and whether a heading is already used in the cashbook.
#include "platform/dao/Dao.h"

#include <cstdint>

namespace settings {

// In one transaction of `db`: the saved query "qry Update Secondary heading names" (made when
// missing) gives every secondary heading its cached name "<main name> : <name>", then each main
// heading's own secondary row takes its tax number. A failure leaves [Secondary Codes] and the
// saved query as they were, and reaches the caller.
void WriteSecondaryHeadings(dao::Database& db);

// Whether a transaction line of the cashbook carries one of the heading's secondary codes: then
// the heading must stay available for the cashbook. Errors reach the caller.
bool HeadingUsedInCashbook(dao::Database& db, std::int16_t code);

}  // namespace settings
