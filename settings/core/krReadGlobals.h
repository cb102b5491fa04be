#pragma once
// Single values of the farm's set-up read from the farm database the caller passes: fields of
// the one-row table [Farm Details], the first counting map season, whether the GST types table
// exists, and the PAYE start. Each call opens its own recordset and closes it again; nothing is
// kept between calls. Dates given as text are in the user's short date form (four-digit year).
// Database errors reach the caller unless a reader says otherwise. Readers that need the launch
// option or today's date take them from the session.
#include "settings/core/SettingsSession.h"

#include "platform/dao/Dao.h"
#include "platform/vb/DateTime.h"

#include <QString>

#include <cstdint>

namespace settings {

// True only when [Diary Units] is exactly "M" (letter case counts).
bool IsDiaryMetric(dao::Database& db);
// [Farm Name], or when it is Null or empty the wording of the launch option: "Your Farm Name"
// (14, 18), "Your Business Name" (11), "Your Club Name" (16), else "". "" without a row.
QString GetFarmName(const SettingsSession& session, dao::Database& db);
// [Version] as text ("" without a row; a Null version raises).
QString GetDataVersion(dao::Database& db);
// [Effective Area] as a whole number for the farm editions (14, 18) when it holds a value; 1
// otherwise.
std::int32_t GetEffectiveArea(const SettingsSession& session, dao::Database& db);
// [Current Season] in years since 1900; 95 without a row, for Null and for 0.
std::int16_t GetCurrentSeason(dao::Database& db);
// [Current Season] + 1900; 0 without a row or for Null.
std::int16_t GetCurrentSeasonYear(dao::Database& db);
// [Financial Year] when it is a date; else 1 July of the current season's year, or without a
// season of the financial year today falls in. "" without a row.
QString GetFinancialYear(const SettingsSession& session, dao::Database& db);
// [GST Start Date]; a missing date or one before 1995 becomes day 1 of the financial year's month
// in the first counting map season's year, and that is written back into the row.
vb::Date GetGSTStartDate(const SettingsSession& session, dao::Database& db);
// [Budget Year] as text; a missing date or one before 1995 becomes day 1 of the financial year's
// month in the current season's year (nothing written). An empty table raises 3021.
QString GetBudgetYear(const SettingsSession& session, dao::Database& db);
// Whether the database has a table named exactly "TaxTypes" (letter case counts). An error is
// reported under "getGSTTrans" and what was found so far is returned.
bool getGSTTrans(dao::Database& db);
// The lowest map season in use ('C') as a four-digit year, else the current season's year; at
// least 1995.
std::int16_t GetMapSeason(dao::Database& db);
// [TAX] PAYEStart of the configuration as written when it is a date, else GetFinancialYear.
// Errors are passed over ("" at worst).
QString GetPAYEStart(const SettingsSession& session, dao::Database& db);

}  // namespace settings
