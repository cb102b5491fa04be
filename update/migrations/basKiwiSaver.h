#pragma once
// KiwiSaver deductions, enrolment types and contribution rates of a data set's Wage32.mdb, and
// the empty amounts and limits the other programs read. Each procedure makes its changes in one
// transaction (WageCorrection.h): a failure leaves the file as it was and is logged under the
// procedure's name; a second run over its own result changes nothing.
#include "update/driver/UpdateSession.h"

#include <QString>

namespace update {

// The four KiwiSaver deductions under their exact names ("KiwiSaver 4%", "8%", "2%", "3%", with
// country 64, TaxName "KiwiSaver" and their list positions), added when missing; an old "Kiwi
// Saver 2%" merged into "KiwiSaver 2%" (its pay lines and employees' deductions repointed, the
// row deleted); then the skeleton's other KiwiSaver deductions added by name. Errors opening the
// file pass on.
void UpdateKiwiSaverDeductNames(UpdateSession& session, const QString& WageFile);

// Empty ESCT and complying-fund credits of pays become 0; an employee without an enrolment type
// gets 6, "Not Enrolled". Errors opening the file pass on.
void FillWageNulls(UpdateSession& session, const QString& WageFile);

// A pay's KiwiSaver tax credit above its contribution is lowered to it. Errors opening the file
// pass on.
void FixKiwiSaverTaxCredit(UpdateSession& session, const QString& WageFile);

// Ordinary deductions of New Zealand go to country 0; empty list positions, thresholds and
// maximum percentages become 0. Errors opening the file pass on.
void FixDeductNames(UpdateSession& session, const QString& WageFile);

// Empty fixed amounts and special rates of employees' deductions become 0. Errors opening the
// file pass on.
void FixEmployeeDeductions(UpdateSession& session, const QString& WageFile);

// An empty KiwiSaverEnrollType gets the six enrolment types under the keys 1 to 6 (6 "Not
// Enrolled"), whatever its counter. Every error, opening the file included, is reported.
void CheckKiwiSaverEnrollType(UpdateSession& session, const QString& WageFile);

// An empty KiwiSaverContributionRates gets the five rate periods from 1 July 2007, the last
// open-ended. Every error, opening the file included, is reported.
void CheckKiwiSaverContributionRates(UpdateSession& session, const QString& WageFile);

}  // namespace update
