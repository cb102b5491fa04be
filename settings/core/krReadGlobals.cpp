/*
 * Reads single values from the one [Farm Details] row, each through its own recordset that
 * ReaderRecordset closes on exit, also when an error leaves the function. Missing or empty values
 * fall back to defaults: season 95, area 1, a financial year from July, and a GST or budget date
 * built from the financial year's month when the stored one is before 1995. GetGSTStartDate also
 * writes its fallback back into the row, so the next read finds it.
 */
#include "settings/core/krReadGlobals.h"

#include "CommonCode/Messages.h"
#include "CommonCode/krFunctions.h"
#include "platform/dao/ScopedClose.h"
#include "platform/vb/Conversions.h"
#include "platform/vb/VbError.h"

namespace settings {

namespace {

const QString kFarmDetails = QStringLiteral("Farm Details");

// A reader's recordset, closed when the reader ends, also by an error.
class ReaderRecordset {
 public:
  ReaderRecordset(dao::Database& db, const QString& source, int type, int options = 0)
      : rs_(db.OpenRecordset(source, type, options)) {}
  // Closing in the destructor means every early return of a reader still closes its recordset.
  ~ReaderRecordset() { dao::CloseHandle(rs_); }
  ReaderRecordset(const ReaderRecordset&) = delete;
  ReaderRecordset& operator=(const ReaderRecordset&) = delete;

  // BOF and EOF together mean the recordset has no rows at all.
  bool HasRow() const { return !(rs_.BOF() && rs_.EOF_()); }
  vb::Variant Value(const QString& field) const { return rs_.Fields(field).Value(); }
  dao::Recordset& Get() { return rs_; }

 private:
  dao::Recordset rs_;
};

// The farm details row as the readers that only look open it.
ReaderRecordset FarmDetailsSnapshot(dao::Database& db) {
  return ReaderRecordset(db, kFarmDetails, dao::dbOpenSnapshot, dao::dbReadOnly);
}

// Neither Null nor the empty text (a number is never the empty text).
bool HasValue(const vb::Variant& v) { return !v.IsNull() && !v.IsEmpty() && vb::CStr(v) != QString(); }


// Day 1 of the financial year's month in the given year.
vb::Date FinancialYearMonthIn(const SettingsSession& session, dao::Database& db, int year) {
  // Only the month of the stored financial year start is kept; e.g. a start of 1 April 2020 with
  // year 2023 gives 1 April 2023.
  const int month = vb::Month(vb::CDate(vb::Variant(GetFinancialYear(session, db))));
  return vb::DateSerial(year, month, 1);
}

}  // namespace

bool IsDiaryMetric(dao::Database& db) {
  ReaderRecordset farm = FarmDetailsSnapshot(db);
  if (!farm.HasRow()) return false;
  const vb::Variant units = farm.Value(QStringLiteral("Diary Units"));
  return HasValue(units) && vb::CStr(units) == QLatin1String("M");
}

QString GetFarmName(const SettingsSession& session, dao::Database& db) {
  ReaderRecordset farm = FarmDetailsSnapshot(db);
  if (!farm.HasRow()) return QString();
  const vb::Variant name = farm.Value(QStringLiteral("Farm Name"));
  if (HasValue(name)) return vb::CStr(name);
  switch (session.gLaunchOption) {
    case 14:
    case 18: return QStringLiteral("Your Farm Name");
    case 11: return QStringLiteral("Your Business Name");
    case 16: return QStringLiteral("Your Club Name");
    default: return QString();
  }
}

QString GetDataVersion(dao::Database& db) {
  ReaderRecordset farm = FarmDetailsSnapshot(db);
  if (!farm.HasRow()) return QString();
  return vb::CStr(farm.Value(QStringLiteral("Version")));
}

std::int32_t GetEffectiveArea(const SettingsSession& session, dao::Database& db) {
  ReaderRecordset farm = FarmDetailsSnapshot(db);
  // Only farm editions use an area; other editions and an empty table give 1.
  if (!IsFarmEdition(session.gLaunchOption) || !farm.HasRow()) return 1;
  const vb::Variant area = farm.Value(QStringLiteral("Effective Area"));
  return HasValue(area) ? vb::CLng(area) : 1;
}

std::int16_t GetCurrentSeason(dao::Database& db) {
  ReaderRecordset farm = FarmDetailsSnapshot(db);
  if (!farm.HasRow()) return 95;
  const vb::Variant season = farm.Value(QStringLiteral("Current Season"));
  if (!HasValue(season)) return 95;
  const std::int16_t value = vb::CInt(season);
  // A stored 0 counts as unset, like Null or empty, giving the default 95.
  return value == 0 ? std::int16_t{95} : value;
}

std::int16_t GetCurrentSeasonYear(dao::Database& db) {
  ReaderRecordset farm = FarmDetailsSnapshot(db);
  if (!farm.HasRow()) return 0;
  const vb::Variant season = farm.Value(QStringLiteral("Current Season"));
  if (season.IsNull()) return 0;
  // Seasons are stored as years since 1900; e.g. 95 gives 1995, and a stored 0 gives 1900 here,
  // unlike GetCurrentSeason.
  return vb::CInt(vb::Variant(vb::CDbl(season) + 1900));
}

QString GetFinancialYear(const SettingsSession& session, dao::Database& db) {
  ReaderRecordset farm = FarmDetailsSnapshot(db);
  if (!farm.HasRow()) return QString();
  const vb::Variant start = farm.Value(QStringLiteral("Financial Year"));
  if (vb::IsDate(start)) return vb::CStr(start);
  const vb::Variant season = farm.Value(QStringLiteral("Current Season"));
  // Only a Null season gives 0 and so today's financial year; any stored season, 0 included, gives
  // a year from 1900 on.
  int year = season.IsNull() ? 0 : vb::CInt(vb::Variant(vb::CDbl(season) + 1900));
  if (year == 0) {
    // The financial year today falls in, running from July.
    const vb::Date today = session.Today();
    // E.g. 15 March 2024 falls in the year beginning 1 July 2023, and 15 August 2024 in the one
    // beginning 1 July 2024.
    year = vb::Year(today) - (vb::Month(today) < 7 ? 1 : 0);
  }
  return vb::CStr(vb::Variant(vb::DateSerial(year, 7, 1)));
}

vb::Date GetGSTStartDate(const SettingsSession& session, dao::Database& db) {
  vb::Date date{};
  ReaderRecordset farm(db, kFarmDetails, dao::dbOpenDynaset);
  if (farm.HasRow()) {
    const vb::Variant stored = farm.Value(QStringLiteral("GST Start Date"));
    if (vb::IsDate(stored)) date = vb::CDate(stored);
  }
  // A date before 1995 is replaced by day 1 of the financial year's month in the map season's
  // year, and the replacement is written back to the row.
  if (vb::Year(date) < 1995) {
    date = FinancialYearMonthIn(session, db, GetMapSeason(db));
    dao::Recordset& rs = farm.Get();
    rs.Edit();
    rs.Fields(QStringLiteral("GST Start Date")).SetValue(vb::Variant(date));
    rs.Update();
  }
  return date;
}

QString GetBudgetYear(const SettingsSession& session, dao::Database& db) {
  vb::Date date{};
  ReaderRecordset farm(db, kFarmDetails, -1);
  // No look for a row: an empty table raises here.
  const vb::Variant stored = farm.Value(QStringLiteral("Budget Year"));
  if (vb::IsDate(stored)) date = vb::CDate(stored);
  // The fallback uses the current season's year, not the map season as GetGSTStartDate does, and
  // is not written back.
  if (vb::Year(date) < 1995) date = FinancialYearMonthIn(session, db, GetCurrentSeason(db) + 1900);
  return vb::CStr(vb::Variant(date));
}

bool getGSTTrans(dao::Database& db) {
  bool found = false;
  try {
    const dao::TableDefs tables = db.TableDefs();
    const int count = tables.Count();
    // Stops at the first table named exactly TaxTypes; the comparison is case-sensitive.
    for (int i = 0; i < count && !found; ++i) found = tables.Item(i).Name() == QLatin1String("TaxTypes");
  } catch (const vb::VbError& e) {
    // Reported here rather than raised, so a failed look counts as no TaxTypes table.
    ReportError(e, QStringLiteral("getGSTTrans"));
  }
  return found;
}

std::int16_t GetMapSeason(dao::Database& db) {
  int year = GetCurrentSeason(db) + 1900;
  {
    ReaderRecordset seasons(db,
                            QStringLiteral("SELECT top 1 [Map Layers].Season ") + QStringLiteral("FROM [Map Layers] ") +
                                QStringLiteral("WHERE ([Map Layers].Use='C') ") +
                                QStringLiteral("ORDER BY [Map Layers].Season;"),
                            dao::dbOpenDynaset);
    // The earliest season among layers whose Use is 'C' replaces the current season's year when
    // any exists.
    if (seasons.HasRow()) year = vb::CInt(vb::Variant(vb::CDbl(seasons.Value(QStringLiteral("Season"))) + 1900));
  }
  // Never earlier than 1995; e.g. a current season of 90 with no map layer gives 1990, returned as
  // 1995.
  return static_cast<std::int16_t>(year < 1995 ? 1995 : year);
}

QString GetPAYEStart(const SettingsSession& session, dao::Database& db) {
  // A failing step leaves what was given before it: nothing, at worst.
  QString result;
  QString configured;
  try {
    configured = ReadIni(QStringLiteral("TAX"), QStringLiteral("PAYEStart"), GetIniPath());
  } catch (const vb::VbError&) {
    // A setting that cannot be read is none: the financial year follows. Only a read.
  }
  // A configured PAYEStart that reads as a date wins over the financial year.
  if (vb::IsDate(vb::Variant(configured))) return configured;
  try {
    result = GetFinancialYear(session, db);
  } catch (const vb::VbError&) {
    // Only a read: no financial year gives nothing.
  }
  return result;
}

}  // namespace settings
