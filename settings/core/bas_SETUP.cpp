/*
 * Saves the farm, GST, planner and headings pages of the farm details window into the single [Farm
 * Details] row. Each save opens that row through one FarmRow and writes each field in its own
 * edit, set and update, so a later step reads what an earlier one wrote. The recordset is closed
 * when the save ends. A missing required value goes through Require, which names it and clears the
 * saved flag while the rest of the page still saves. A typed date wins, and a field without a date
 * gets the financial year's start.
 */
#include "settings/core/bas_SETUP.h"

#include "settings/core/bas_GSTsettings.h"
#include "settings/core/krLoadGlobals.h"
#include "settings/core/krReadGlobals.h"

#include "CommonCode/Messages.h"
#include "CommonCode/krAppGlobals.h"
#include "CommonCode/krFunctions.h"
#include "CommonCode/krTranslation.h"
#include "platform/dao/ScopedClose.h"
#include "platform/vb/Conversions.h"
#include "platform/vb/DateTime.h"
#include "platform/vb/Strings.h"

namespace settings {

namespace {

// The farm details row as the window's data control reads it: one row, written field by field
// (edit, set, update), each write read back by the next step.
class FarmRow {
 public:
  explicit FarmRow(dao::Database& db)
      : rs_(db.OpenRecordset(QStringLiteral("SELECT DISTINCTROW [Farm Details].* FROM [Farm Details];"),
                             dao::dbOpenDynaset)) {}
  FarmRow(const FarmRow&) = delete;
  FarmRow& operator=(const FarmRow&) = delete;

  // Reads the field of the current row; the recordset is opened on the whole table and never
  // moved, so that is its first row.
  vb::Variant operator[](const QString& field) { return rs_.Fields(field).Value(); }
  void Write(const QString& field, const vb::Variant& value) {
    rs_.Edit();
    rs_.Fields(field).SetValue(value);
    rs_.Update();
  }

 private:
  dao::Recordset rs_;
  // Declared after rs_, so it is built once the recordset exists and destroyed before it, closing
  // it first.
  dao::ScopedClose<dao::Recordset> closing_{rs_};
};

bool HasText(const vb::Variant& value) { return !value.IsNull() && !vb::CStr(value).isEmpty(); }

// The financial year's start as GetFinancialYear reads it through the save's own connection.
vb::Date FinancialYearStart(PageSaveData& save) {
  // Reads through `own`, not `db`, so the financial year comes from the save's own connection.
  return vb::CDate(vb::Variant(GetFinancialYear(save.session, save.own)));
}

bool IsTypedDate(const QString& text) { return vb::IsDate(vb::Variant(text)); }

// A date field takes the typed date; a field without a date takes the financial year's start.
void StoreTypedDate(PageSaveData& save, FarmRow& row, const QString& field, const QString& typed) {
  if (IsTypedDate(typed)) {
    row.Write(field, vb::Variant(vb::CDate(vb::Variant(typed))));
  } else if (!vb::IsDate(row[field])) {
    row.Write(field, vb::Variant(FinancialYearStart(save)));
  }
}

void Require(PageSaveData& save, const QString& name) {
  save.missing = name;
  save.saved = false;
}

}  // namespace

void SaveFarmPage(PageSaveData& save, const FarmPageValues& values) {
  FarmRow row(save.db);
  const bool farmEdition = IsFarmEdition(save.session.gLaunchOption);
  const vb::Variant name = row[QStringLiteral("Farm Name")];
  if (HasText(name)) {
    UpdatePartnerTable(save.db, vb::CStr(name), QStringLiteral("PartnerName"));
  } else {
    // An empty name leaves the partner table untouched; the missing label depends on the edition.
    Require(save, farmEdition ? QStringLiteral("Farm Name") : QStringLiteral("Name"));
  }

  const vb::Variant area = row[QStringLiteral("Effective Area")];
  // Only the farm editions enforce an area of at least 1; e.g. 0.5 becomes 1, and a Null area is
  // left.
  if (!area.IsNull() && vb::CDbl(area) < 1 && farmEdition) row.Write(QStringLiteral("Effective Area"), vb::Variant(1));

  if (HasText(row[QStringLiteral("Diary Units")])) {
    // Only the exact lowercase text "acres" means imperial; any other unit, empty included, stores
    // "M".
    const bool acres = values.units == QLatin1String("acres");
    row.Write(QStringLiteral("Diary Units"), vb::Variant(acres ? QStringLiteral("I") : QStringLiteral("M")));
  }

  StoreTypedDate(save, row, QStringLiteral("Financial Year"), values.financialYear);
}

GSTPageSaved SaveGSTPage(PageSaveData& save, const GSTPageValues& values) {
  GSTPageSaved result;
  if (!GetValueAddedTax()) return result;
  result.saved = true;
  FarmRow row(save.db);

  // The short page's rate box is bound to nothing: a rate typed there is stored.
  if (values.index == 1 && vb::IsNumeric(vb::Variant(values.rate)) && !values.rate.isEmpty()) {
    const double typedRate = vb::CDbl(vb::Variant(values.rate));
    const vb::Variant storedRate = row[QStringLiteral("GST Rate")];
    // Written only when no rate is stored or it differs from the typed one.
    if (storedRate.IsNull() || vb::CDbl(storedRate) != typedRate)
      row.Write(QStringLiteral("GST Rate"), vb::Variant(typedRate));
  }
  // A rate never set takes the configured rate, or the country's.
  const vb::Variant rate = row[QStringLiteral("GST Rate")];
  // Only a stored 0 is replaced; a Null rate stays Null.
  if (!rate.IsNull() && vb::CDbl(rate) == 0)
    row.Write(QStringLiteral("GST Rate"), vb::Variant(vb::CSng(vb::Variant(GetGSTRate()))));

  const vb::Variant stored = row[QStringLiteral("GST Start Date")];
  if (IsTypedDate(values.startDate)) {
    const vb::Date date = vb::CDate(vb::Variant(values.startDate));
    if (stored.IsNull()) {
      row.Write(QStringLiteral("GST Start Date"), vb::Variant(date));
    } else if (vb::CDate(stored) != date) {
      if (ValidateGSTDate(save.session, values.startDate)) {
        row.Write(QStringLiteral("GST Start Date"), vb::Variant(date));
        ResetTaxReturns(save.session, save.db, date);
      } else {
        result.refusedDate = vb::CStr(stored);
      }
    }
  } else if (!vb::IsDate(stored)) {
    row.Write(QStringLiteral("GST Start Date"), vb::Variant(FinancialYearStart(save)));
  }

  // An empty box leaves both the stored number and the partner table as they are.
  if (!values.registration.isEmpty()) {
    row.Write(QStringLiteral("GST Reg Number"), vb::Variant(values.registration));
    UpdatePartnerTable(save.db, values.registration, QStringLiteral("PartnerGSTNum"));
  }

  const vb::Variant period = row[QStringLiteral("GST Period")];
  if (!period.IsNull() && vb::CDbl(period) < 1) row.Write(QStringLiteral("GST Period"), vb::Variant(1));

  // GST types are saved only when the session has them and the page has finished reading them.
  if (save.session.gGSTTrans && save.session.gGSTPageReady) SaveGSTTypes(save.session, save.db);
  return result;
}

void SavePlannerPage(PageSaveData& save, const PlannerPageValues& values) {
  FarmRow row(save.db);
  // Val reads the leading number of the text, so "97a" gives season 97 and an empty box gives 0.
  const std::int16_t season = vb::CInt(vb::Variant(vb::Val(values.season)));
  const vb::Date budgetDate =
      IsTypedDate(values.budgetYear) ? vb::CDate(vb::Variant(values.budgetYear)) : FinancialYearStart(save);

  const vb::Variant current = row[QStringLiteral("Current Season")];
  // A season of 89 or less, or none, counts as missing in the farm editions.
  if ((current.IsNull() || vb::CDbl(current) <= 89) && IsFarmEdition(save.session.gLaunchOption))
    Require(save, QStringLiteral("Current Season"));

  StoreTypedDate(save, row, QStringLiteral("Budget Year"), values.budgetYear);

  // The rate as the user's region reads it, never as regional text.
  if (vb::IsNumeric(vb::Variant(values.interestRate)))
    row.Write(QStringLiteral("OD Interest Rate"), vb::Variant(vb::CDbl(vb::Variant(values.interestRate))));

  // Only launch option 14 updates BudgetStart, for the typed season, with the typed budget year or
  // the financial year's start.
  if (save.session.gLaunchOption == 14) {
    save.db.Execute(QStringLiteral("Update distinctrow [BudgetStart] set BudgetStart.BgtStartDate = ") +
                        SQLDate(vb::Variant(budgetDate)) + QStringLiteral(" Where BudgetStart.Season = ") +
                        QString::number(season),
                    dao::dbFailOnError);
  }
}

void SaveHeadingsPage(PageSaveData& save) {
  SettingsSession& s = save.session;
  // Runs only after an account code cell changed; the flag is cleared only once every statement
  // below has run.
  if (!s.gAccountCodesChanged) return;
  // The language name is configuration text: it reaches the statement only as a column the
  // table has; without one that copy is skipped and told once.
  const QString language =
      LanguageFieldName(save.db, QStringLiteral("Account Codes"), GetLanguage(), QStringLiteral("AccountName"));
  if (language.isEmpty()) {
    ReportError(TranslateText(QStringLiteral("[Account Codes] has no column for the language |0|."),
                              {vb::Variant(GetLanguage())}),
                QStringLiteral("SETUP"), QStringLiteral("cmd_OK_Click"));
  } else {
    save.db.Execute(QStringLiteral("UPDATE DISTINCTROW [Account Codes] SET [Account Codes].") + language +
                        QStringLiteral(" = [Account name];"),
                    dao::dbFailOnError);
  }
  // The saved queries run after the language copy, in this order, and any failure fails the save.
  save.db.Execute(QStringLiteral("qry cb collect Changed AccCodes"), dao::dbFailOnError);
  save.db.Execute(QStringLiteral("qry_UpdateAccountantsCode"), dao::dbFailOnError);
  // Only the secondary row whose ID is its main code times 100 takes the account's accountants'
  // code; e.g. main code 42 updates secondary 4200.
  save.db.Execute(
      QStringLiteral(
          "UPDATE DISTINCTROW [Account Codes] INNER JOIN [Secondary Codes] ON [Account Codes].[Account Code] = "
          "[Secondary Codes].[Main Code ID] ") +
          QStringLiteral("SET [Secondary Codes].AccountantsCode = [Accountants Code] ") +
          QStringLiteral("WHERE ((([Secondary Codes].[Secondary Codes ID])=[Main Code ID]*100));"),
      dao::dbFailOnError);
  s.gAccountCodesChanged = false;
}

}  // namespace settings
