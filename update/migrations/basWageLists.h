#pragma once
// The wage lists of a data set's Wage32.mdb: ESCT bands, pay intervals' KiwiSaver credits, the
// accommodation benefit, the earner premium rates and the employer contributions. Each procedure
// makes its changes in one transaction (WageCorrection.h), so a failure leaves the file as it
// was, and looks before it writes: a second run changes nothing. Rates a file holds are kept.
#include "update/driver/UpdateSession.h"

#include <QString>

namespace update {

// An empty ESCT gets the bands of the common folder's WageTemplate.mdb. True when it ran to its
// end, rows added or not; False after an error (logged; the file as it was), an empty template's
// included. Errors opening either file pass on.
bool CheckESCTRates(UpdateSession& session, const QString& WageFile);

// The weekly, two-weekly and four-weekly intervals (by key and name) get the KiwiSaver credits
// 1, 2 and 4. Every error, opening the file included, is reported.
void CheckPayInterval(UpdateSession& session, const QString& WageFile);

// The taxable allowance "Accommodation Benefit" added when missing. Errors are reported.
void CheckAccommodationBenefit(UpdateSession& session, const QString& WageFile);

// The earner premium rates of the years to 31 March 2009 and 2010, then the skeleton's other
// years, added when the file has no row of that year. Errors are reported.
void CheckEarnerPremium(UpdateSession& session, const QString& WageFile);

// An empty ContributionNames gets the four KiwiSaver employer rates under the keys 1 to 4 and
// "<Please Select>" under 6, whatever its counter; then any file gets the skeleton's KiwiSaver
// employer rates it lacks, by name. Errors are reported.
void CheckContributionNames(UpdateSession& session, const QString& WageFile);

}  // namespace update
