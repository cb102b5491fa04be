#pragma once
// The tax entities' data rule (table Partners of the farm database): the tidying after the user
// has edited them.
#include "platform/dao/Dao.h"

namespace settings {

// In one transaction of `db`: rows without a name go; of the default rows, by PartnerID, the
// first with a tax number stays the default (else the first), the others are cleared; the farm's
// GST registration number takes the kept default's number when it has one and does not hold it
// already. A failure changes nothing and is reported ("UpdatePartnerTable").
void UpdatePartnerTable(dao::Database& db);

}  // namespace settings
