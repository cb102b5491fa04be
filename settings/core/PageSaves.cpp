#include "settings/core/PageSaves.h"

#include "settings/core/GSTTypes.h"
#include "settings/core/krLoadGlobals.h"
#include "settings/core/krReadGlobals.h"

#include "CommonCode/Messages.h"
#include "CommonCode/krAppGlobals.h"
#include "CommonCode/krFunctions.h"
#include "CommonCode/krTranslation.h"
#include "platform/dao/ScopedClose.h"
#include "platform/dao/Transaction.h"
#include "platform/vb/Conversions.h"
#include "platform/vb/DateTime.h"
#include "platform/vb/Strings.h"

namespace settings {

bool SameStoredValue(const vb::Variant& stored, const vb::Variant& value) {
  if (stored.IsNullOrEmpty() || value.IsNullOrEmpty()) return stored.IsNullOrEmpty() && value.IsNullOrEmpty();
  try {
    if (stored.Type() == vb::VarType::Date || value.Type() == vb::VarType::Date)
      return vb::CDate(stored) == vb::CDate(value);
    if (stored.IsNumeric() && value.IsNumeric()) {
      if (stored.Type() == vb::VarType::Single || value.Type() == vb::VarType::Single)
        return vb::CSng(stored) == vb::CSng(value);
      return vb::CDbl(stored) == vb::CDbl(value);
    }
    return stored.Type() == value.Type() && vb::CStr(stored) == vb::CStr(value);
  } catch (const vb::VbError&) {
    return false;  // not comparable: written as before
  }
}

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

  vb::Variant operator[](const QString& field) { return rs_.Fields(field).Value(); }
  // A field that holds the value already is not written: a page saved with nothing changed
  // writes nothing (and a read-only farm file refuses no write).
  void Write(const QString& field, const vb::Variant& value) {
    if (SameStoredValue(rs_.Fields(field).Value(), value)) return;
    rs_.Edit();
    rs_.Fields(field).SetValue(value);
    rs_.Update();
  }

 private:
  dao::Recordset rs_;
  dao::ScopedClose<dao::Recordset> closing_{rs_};
};

// The first field of the first row the query gives; Null when it gives none.
vb::Variant FirstValue(dao::Database& db, const QString& sql) {
  dao::Recordset rs = db.OpenRecordset(sql, dao::dbOpenSnapshot);
  dao::ScopedClose closing(rs);
  return rs.EOF_() ? vb::Variant::Null() : rs.Fields(0).Value();
}

bool HasText(const vb::Variant& value) { return !value.IsNull() && !vb::CStr(value).isEmpty(); }

// The financial year's start as GetFinancialYear reads it through the save's own connection.
vb::Date FinancialYearStart(PageSaveData& save) {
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

void SaveFarmPage(PageSaveData& save, const FarmPageValues& values, const vb::Variant& nameBefore) {
  FarmRow row(save.db);
  const bool farmEdition = IsFarmEdition(save.session.gLaunchOption);
  const vb::Variant name = row[QStringLiteral("Farm Name")];
  if (HasText(name)) {
    // Only a name changed by this save goes into the tax entity: a page saved with nothing changed
    // writes nothing, and an entity renamed in its own editor keeps its name.
    if (!SameStoredValue(nameBefore, name))
      UpdatePartnerTable(save.db, vb::CStr(name), QStringLiteral("PartnerName"), save.told);
  } else {
    Require(save, farmEdition ? QStringLiteral("Farm Name") : QStringLiteral("Name"));
  }

  const vb::Variant area = row[QStringLiteral("Effective Area")];
  if (!area.IsNull() && vb::CDbl(area) < 1 && farmEdition) row.Write(QStringLiteral("Effective Area"), vb::Variant(1));

  if (HasText(row[QStringLiteral("Diary Units")])) {
    const bool acres = values.units == QLatin1String("acres");
    row.Write(QStringLiteral("Diary Units"), vb::Variant(acres ? QStringLiteral("I") : QStringLiteral("M")));
  }

  StoreTypedDate(save, row, QStringLiteral("Financial Year"), values.financialYear);
}

GSTPageAnswers AskGSTPage(const SettingsSession& session, dao::Database& db, const GSTPageValues& values) {
  GSTPageAnswers answers;
  if (!GetValueAddedTax() || !IsTypedDate(values.startDate)) return answers;
  const vb::Date date = vb::CDate(vb::Variant(values.startDate));
  const vb::Variant stored =
      FirstValue(db, QStringLiteral("SELECT DISTINCTROW [Farm Details].[GST Start Date] FROM [Farm Details];"));
  if (stored.IsNullOrEmpty() || vb::CDate(stored) == date) return answers;
  answers.dateConfirmed = ValidateGSTDate(session, values.startDate);
  if (*answers.dateConfirmed) answers.returns = AskTaxReturnsReset(session, db, date);
  return answers;
}

GSTPageSaved SaveGSTPage(PageSaveData& save, const GSTPageValues& values, const GSTPageAnswers& answers) {
  GSTPageSaved result;
  if (!GetValueAddedTax()) return result;
  result.saved = true;
  FarmRow row(save.db);

  // The short page's rate box is bound to nothing: a rate typed there is stored.
  if (values.index == 1 && vb::IsNumeric(vb::Variant(values.rate)) && !values.rate.isEmpty()) {
    const double typedRate = vb::CDbl(vb::Variant(values.rate));
    const vb::Variant storedRate = row[QStringLiteral("GST Rate")];
    if (storedRate.IsNull() || vb::CDbl(storedRate) != typedRate)
      row.Write(QStringLiteral("GST Rate"), vb::Variant(typedRate));
  }
  // A rate never set takes the configured rate, or the country's.
  const vb::Variant rate = row[QStringLiteral("GST Rate")];
  if (!rate.IsNull() && vb::CDbl(rate) == 0)
    row.Write(QStringLiteral("GST Rate"), vb::Variant(vb::CSng(vb::Variant(GetGSTRate()))));

  const vb::Variant stored = row[QStringLiteral("GST Start Date")];
  if (IsTypedDate(values.startDate)) {
    const vb::Date date = vb::CDate(vb::Variant(values.startDate));
    if (stored.IsNull()) {
      row.Write(QStringLiteral("GST Start Date"), vb::Variant(date));
    } else if (vb::CDate(stored) != date) {
      // Asked before the transaction began; a date changed meanwhile by another program was never
      // confirmed, and stays.
      if (answers.dateConfirmed.value_or(false)) {
        row.Write(QStringLiteral("GST Start Date"), vb::Variant(date));
        if (answers.returns) DeleteTaxReturns(save.db, *answers.returns, save.told);
      } else {
        result.refusedDate = vb::CStr(stored);
      }
    }
  } else if (!vb::IsDate(stored)) {
    row.Write(QStringLiteral("GST Start Date"), vb::Variant(FinancialYearStart(save)));
  }

  if (!values.registration.isEmpty()) {
    row.Write(QStringLiteral("GST Reg Number"), vb::Variant(values.registration));
    UpdatePartnerTable(save.db, values.registration, QStringLiteral("PartnerGSTNum"), save.told);
  }

  const vb::Variant period = row[QStringLiteral("GST Period")];
  if (!period.IsNull() && vb::CDbl(period) < 1) row.Write(QStringLiteral("GST Period"), vb::Variant(1));

  if (save.session.gGSTTrans && save.session.gGSTPageReady) SaveGSTTypes(save.session, save.db, save.told);
  return result;
}

void SavePlannerPage(PageSaveData& save, const PlannerPageValues& values) {
  FarmRow row(save.db);
  const std::int16_t season = vb::CInt(vb::Variant(vb::Val(values.season)));
  const vb::Date budgetDate =
      IsTypedDate(values.budgetYear) ? vb::CDate(vb::Variant(values.budgetYear)) : FinancialYearStart(save);

  const vb::Variant current = row[QStringLiteral("Current Season")];
  if ((current.IsNull() || vb::CDbl(current) <= 89) && IsFarmEdition(save.session.gLaunchOption))
    Require(save, QStringLiteral("Current Season"));

  StoreTypedDate(save, row, QStringLiteral("Budget Year"), values.budgetYear);

  // The rate as the user's region reads it, never as regional text.
  if (vb::IsNumeric(vb::Variant(values.interestRate)))
    row.Write(QStringLiteral("OD Interest Rate"), vb::Variant(vb::CDbl(vb::Variant(values.interestRate))));

  // The season's start is written only where it differs: a save with nothing changed writes nothing.
  const QString differs = QStringLiteral(" AND (BudgetStart.BgtStartDate Is Null OR BudgetStart.BgtStartDate <> ") +
                          SQLDate(vb::Variant(budgetDate)) + QStringLiteral(")");
  if (save.session.gLaunchOption == 14 &&
      vb::CLng(FirstValue(save.db, QStringLiteral("SELECT Count(*) FROM BudgetStart WHERE BudgetStart.Season = ") +
                                       QString::number(season) + differs)) > 0) {
    save.db.Execute(QStringLiteral("Update distinctrow [BudgetStart] set BudgetStart.BgtStartDate = ") +
                        SQLDate(vb::Variant(budgetDate)) + QStringLiteral(" Where BudgetStart.Season = ") +
                        QString::number(season),
                    dao::dbFailOnError);
  }
}

namespace {

// An amount as the user's region writes it, or why it is none.
TypedAmount ReadTypedAmount(const QString& typed, vb::Currency& amount) {
  const vb::Variant text(typed);
  if (!vb::IsNumeric(text)) return TypedAmount::NotANumber;
  try {
    amount = vb::CCur(text);
  } catch (const vb::VbError&) {
    return TypedAmount::TooLarge;  // beyond what the money keeps (a quadrillion)
  }
  return TypedAmount::Stored;
}

}  // namespace

void StoreCurrentSeason(dao::Database& db, const QString& season) {
  FarmRow row(db);
  row.Write(QStringLiteral("Current Season"), vb::Variant(vb::Val(season) - 1900));
}

TypedAmount StoreOverdraftLimit(dao::Database& db, const QString& typed) {
  vb::Currency limit;
  const TypedAmount read = ReadTypedAmount(typed, limit);
  if (read != TypedAmount::Stored) return read;
  FarmRow row(db);
  row.Write(QStringLiteral("ODLimit"), vb::Variant(limit > vb::Currency() ? -limit : limit));
  return read;
}

TypedAmount StoreOpeningBalance(dao::Database& db, const QString& typed) {
  vb::Currency balance;
  const TypedAmount read = ReadTypedAmount(typed, balance);
  if (read != TypedAmount::Stored) return read;
  FarmRow row(db);
  row.Write(QStringLiteral("Budget Open Balance"), vb::Variant(balance));
  return read;
}

std::optional<vb::Currency> EnteredOverdraftLimit(const vb::Variant& stored) {
  if (stored.IsNull() || !vb::IsNumeric(stored)) return std::nullopt;
  return -vb::CCur(stored);
}

void StoreGSTPeriod(dao::Database& db, std::int32_t months) {
  FarmRow row(db);
  row.Write(QStringLiteral("GST Period"), vb::Variant(months));
}

void StoreDiaryUnits(dao::Database& db, bool metric) {
  FarmRow row(db);
  row.Write(QStringLiteral("Diary Units"), vb::Variant(metric ? QStringLiteral("M") : QStringLiteral("I")));
}

void SaveHeadingsPage(PageSaveData& save) {
  SettingsSession& s = save.session;
  if (!s.gAccountCodesChanged) return;
  // The language name is configuration text: it reaches the statement only as a column the
  // table has; without one that copy is skipped and told once.
  const QString language =
      LanguageFieldName(save.db, QStringLiteral("Account Codes"), GetLanguage(), QStringLiteral("AccountName"));
  if (language.isEmpty()) {
    save.told.Notice(TranslateText(QStringLiteral("The headings were saved, but their names could not be copied into "
                                                  "the language |0|: [Account Codes] has no column for it."),
                                   {vb::Variant(GetLanguage())}),
                     QStringLiteral("Headings Saved"));
  } else {
    save.db.Execute(QStringLiteral("UPDATE DISTINCTROW [Account Codes] SET [Account Codes].") + language +
                        QStringLiteral(" = [Account name];"),
                    dao::dbFailOnError);
  }
  save.db.Execute(QStringLiteral("qry cb collect Changed AccCodes"), dao::dbFailOnError);
  save.db.Execute(QStringLiteral("qry_UpdateAccountantsCode"), dao::dbFailOnError);
  save.db.Execute(
      QStringLiteral(
          "UPDATE DISTINCTROW [Account Codes] INNER JOIN [Secondary Codes] ON [Account Codes].[Account Code] = "
          "[Secondary Codes].[Main Code ID] ") +
          QStringLiteral("SET [Secondary Codes].AccountantsCode = [Accountants Code] ") +
          QStringLiteral("WHERE ((([Secondary Codes].[Secondary Codes ID])=[Main Code ID]*100));"),
      dao::dbFailOnError);
  s.gAccountCodesChanged = false;
}

PageSaveResult SavePage(SettingsSession& session, dao::Database& db, const PageValues& values,
                        const std::function<void(PageSaveData&)>& windowWrites) {
  PageSaveResult result;
  // What the user must be asked, asked while nothing holds the farm file.
  GSTPageAnswers answers;
  if (const auto* gst = std::get_if<GSTPageValues>(&values)) answers = AskGSTPage(session, db, *gst);

  dao::Database own;
  try {
    dao::ScopedClose closing(own);
    dao::Transaction transaction(db);
    // The save's own connection reads what is committed, as GetFinancialYear reads it.
    own = dao::DBEngine().Workspaces(0).OpenDatabase(GetDataFileName());
    PageSaveData save{session, db, own, result.saved, result.missing, result.told};
    const vb::Variant nameBefore =
        std::holds_alternative<FarmPageValues>(values)
            ? FirstValue(db, QStringLiteral("SELECT DISTINCTROW [Farm Details].[Farm Name] FROM [Farm Details];"))
            : vb::Variant();
    if (windowWrites) windowWrites(save);
    if (const auto* farm = std::get_if<FarmPageValues>(&values)) {
      SaveFarmPage(save, *farm, nameBefore);
    } else if (const auto* gst = std::get_if<GSTPageValues>(&values)) {
      result.gst = SaveGSTPage(save, *gst, answers);
    } else if (const auto* planner = std::get_if<PlannerPageValues>(&values)) {
      SavePlannerPage(save, *planner);
    } else if (std::holds_alternative<HeadingsPageValues>(values)) {
      SaveHeadingsPage(save);
    }
    transaction.Commit();
  } catch (const vb::VbError& e) {
    result.failure = e;
    result.gst = GSTPageSaved{};
  }
  return result;
}

int LongestEntityName(dao::Database& db) {
  try {
    return static_cast<int>(db.TableDefs(QStringLiteral("Partners")).Fields(QStringLiteral("PartnerName")).Size());
  } catch (const vb::VbError&) {
    return 0;  // no such table or field: nothing to hold the name to
  }
}

QString EntityNameRefused(dao::Database& db, const QString& name, const QString& label) {
  const int longest = LongestEntityName(db);
  if (longest <= 0 || name.size() <= longest) return QString();
  return TranslateText(QStringLiteral("|0| can be at most |1| characters long, as the tax entity keeps no more."),
                       {vb::Variant(label), vb::Variant(longest)});
}

}  // namespace settings
