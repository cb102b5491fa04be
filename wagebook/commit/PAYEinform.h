#pragma once
// The account check before a pay is posted to the cashbook: the four accounts of the PAYE
// settings (wage, PAYE holding, PAYE payment, adjustment) must exist in the farm's chart of
// accounts; until they do, the PAYE payment settings window is shown, or the user gives up.
#include "platform/dao/Database.h"

#include <QString>

class QWidget;

namespace wagebook {

// True when the four accounts of PayeInfo's row (or, with no row, the [TAX] defaults the
// posting then uses) are set and found in [Secondary Codes]. Errors go to the error log as
// " CheckWageAccounts" and give the result reached so far.
bool CheckWageAccounts(dao::Database& db);
// Shows the PAYE payment settings window modally over `owner`; its Cancelmsg once it has closed
// ("" or "Cancelled"). `db` is not used. An error of the window's loading reaches the caller.
QString ShowPayeInfo(dao::Database& db, QWidget* owner);
// "" once the accounts are valid (at once, or after the user set them in the window),
// "Cancelled" when the user gave up. Opens the farm database for the call; errors reach the
// caller.
QString EnsureWageAccounts(QWidget* owner);

}  // namespace wagebook
