/*
 * Saves the Setup Information dialog. SaveFarmUnits writes the farm row, the tax entity's name and
 * the GST rates in one transaction, then writes the cash-basis setting. SaveTaxOffice wraps the
 * tax office address and CompletePayeInfo in CommitOrCollect. CompletePayeInfo fills missing
 * PayeInfo defaults, then calls CompletePayeSecondaryCode for each account to keep its [Secondary
 * codes] row in step with its main account. All the writers share RowChanges, so unchanged fields
 * cause no edit at all, while CopyFieldDefinitions works on a separate diary file in its own
 * transaction.
 */
#include "settings/core/FarmUnits.h"

#include "settings/core/PageSaves.h"
#include "settings/core/krLoadGlobals.h"
#include "settings/core/krReadGlobals.h"

#include "CommonCode/KRValidation.h"
#include "CommonCode/krFunctions.h"
#include "CommonCode/krPayeInfo.h"
#include "CommonCode/krTranslation.h"
#include "platform/dao/DaoErrors.h"
#include "platform/dao/ScopedClose.h"
#include "platform/dao/Transaction.h"
#include "platform/vb/Conversions.h"
#include "platform/vb/DateTime.h"

#include <exception>
#include <utility>
#include <vector>

namespace settings {

namespace {

// The values of the recordset's current row that the fields do not hold yet, written in one edit:
// a row holding them all is not edited at all, so no write reaches the file.
class RowChanges {
 public:
  // Bound to one recordset. Set compares against the current row at the time of the call, so every
  // Set for a row must come before Write and before the recordset moves.
  explicit RowChanges(dao::Recordset& rs) : rs_(rs) {}
  void Set(const QString& field, const vb::Variant& value) {
    if (!SameStoredValue(rs_.Fields(field).Value(), value)) changes_.emplace_back(field, value);
  }
  void Write() {
    // When nothing differs, Edit is never called and the row stays untouched.
    if (changes_.empty()) return;
    rs_.Edit();
    for (const auto& [field, value] : changes_) rs_.Fields(field).SetValue(value);
    rs_.Update();
    // Cleared so the same object can serve the next row, as SetTaxRates and CopyFieldDefinitions
    // use it.
    changes_.clear();
  }

 private:
  dao::Recordset& rs_;
  std::vector<std::pair<QString, vb::Variant>> changes_;
};

// The rate the dialog stores: the typed one when it is a number in the user's region, else the
// configuration's.
float TypedRate(const QString& typed) {
  const vb::Variant value(typed);
  // IsNumeric judges the text as the user's region writes numbers; anything else, empty text
  // included, stores the configured GST rate.
  return vb::CSng(vb::IsNumeric(value) ? value : vb::Variant(GetGSTRate()));
}

// The area the dialog stores: the typed one when it is a number above 0, else 1.
float TypedArea(const QString& typed) {
  const vb::Variant value(typed);
  if (vb::IsNumeric(value)) {
    // For example, "12.5" gives 12.5, while "0", "-3" or "abc" all give 1.
    const vb::Variant area = GetVal(value, QStringLiteral("csng"));
    if (!area.IsEmpty() && vb::CDbl(area) > 0) return vb::CSng(area);
  }
  return 1;
}

// Writes the changed fields into the first [Farm Details] row; the farm's tax entity takes a
// changed name in the same transaction. True when the entity was written; `procedure` names the
// step a failure comes from.
bool WriteFarmRow(const SettingsSession& session, dao::Database& db, const FarmUnitsValues& values,
                  QString& procedure) {
  dao::Recordset rs = db.OpenRecordset(QStringLiteral("SELECT * FROM [Farm Details]"), dao::dbOpenDynaset);
  dao::ScopedClose closing(rs);
  // With no farm row, nothing is written and `procedure` stays as the caller set it.
  if (rs.EOF_()) return false;
  const bool farmEdition = IsFarmEdition(session.gLaunchOption);
  // Read before Write, so the entity check below compares with the name as it was stored.
  const vb::Variant nameBefore = rs.Fields(QStringLiteral("Farm Name")).Value();
  RowChanges row(rs);
  // Diary units and area are written only in farm editions, even when the dialog passed values for
  // them.
  if (farmEdition && values.metricUnits)
    row.Set(QStringLiteral("Diary Units"), vb::Variant(*values.metricUnits ? QStringLiteral("M") : QStringLiteral("I")));
  if (values.name) row.Set(QStringLiteral("Farm Name"), vb::Variant(*values.name));
  if (farmEdition && values.area) row.Set(QStringLiteral("Effective Area"), vb::Variant(TypedArea(*values.area)));
  if (values.rate) row.Set(QStringLiteral("GST Rate"), vb::Variant(TypedRate(*values.rate)));
  row.Write();
  // The entity is left alone when no name was typed, when the name is empty, or when it equals the
  // stored one.
  if (!values.name || values.name->isEmpty() || SameStoredValue(nameBefore, vb::Variant(*values.name))) return false;
  // Set before the call, so a failure inside it is reported under this step.
  procedure = QStringLiteral("UpdatePartnerTable");
  return WritePartnerField(db, *values.name, QStringLiteral("PartnerName"));
}

}  // namespace

FarmUnitsSaved SaveFarmUnits(const SettingsSession& session, dao::Database& db, const FarmUnitsValues& values) {
  FarmUnitsSaved result;
  // `procedure` follows each step so that the catch reports the step that failed; leaving the
  // block without Commit undoes every write made in it.
  QString procedure = QStringLiteral("UpdateFarmDetails");
  bool entityWritten = false;
  try {
    dao::Transaction transaction(db);
    entityWritten = WriteFarmRow(session, db, values, procedure);
    if (values.rate) {
      procedure = QStringLiteral("UpdateTaxRates");
      // The rates are set after the farm row, in the same transaction, from the same parsed rate.
      SetTaxRates(db, TypedRate(*values.rate));
    }
    transaction.Commit();
  } catch (const std::exception& e) {
    result.told.Failure(e, procedure);
    result.failed = true;
    return result;
  }
  // Other programs hear of the entity's new name once it is stored.
  if (entityWritten) TellTaxEntitiesChanged();
  // The basis lives in the configuration file, outside the transaction: it is written only after
  // the database commit, and only when the stored text differs.
  if (values.cashBasis) {
    const QString basis = *values.cashBasis ? QStringLiteral("Y") : QStringLiteral("N");
    try {
      if (ReadIni(QStringLiteral("TAX"), QStringLiteral("CashBasis"), GetIniPath()) != basis)
        WriteIni(QStringLiteral("TAX"), QStringLiteral("CashBasis"), basis, GetIniPath());
    } catch (const std::exception& e) {
      // A failure here leaves the committed farm details in place but still marks the result as
      // failed.
      result.told.Failure(e, QStringLiteral("UpdateFarmDetails"));
      result.failed = true;
    }
  }
  return result;
}

void SetTaxRates(dao::Database& db, float rate) {
  // Only rates above 0 are selected, so zero-rated entries keep their 0.
  dao::Recordset rs = db.OpenRecordset(
      QStringLiteral("SELECT DISTINCTROW TaxRates.[Rate %] FROM TaxRates WHERE (((TaxRates.[Rate %])>0));"),
      dao::dbOpenDynaset);
  dao::ScopedClose closing(rs);
  const vb::Variant value(rate);
  RowChanges row(rs);
  // Set and Write run for each row, so a row is edited only when its rate differs.
  for (; !rs.EOF_(); rs.MoveNext()) {
    row.Set(QStringLiteral("Rate %"), value);
    row.Write();
  }
}

bool SaveTaxOffice(const SettingsSession& session, dao::Database& db, const QString& taxOffice, bool changed,
                   SaveNotices& told) {
  // An empty name skips everything: no transaction is opened and false comes back.
  if (taxOffice.isEmpty()) return false;
  return CommitOrCollect(db, QStringLiteral(" UpdatePAYEInfo"), told, [&] {
    dao::Recordset rs = db.OpenRecordset(QStringLiteral("Select distinctrow PayeAddressID From PayeInfo "),
                                         dao::dbOpenSnapshot);
    dao::ScopedClose closing(rs);
    // The stored tax office, else the configuration's.
    std::int32_t id = GetPayeAddressID();
    if (!rs.EOF_() && !rs.Fields(0).Value().IsNullOrEmpty()) id = vb::CLng(rs.Fields(0).Value());
    // Closed before the handle is reused for the address.
    rs.Close();
    rs = db.OpenRecordset(QStringLiteral("Select Distinctrow * from Addresses Where AddressID= ") + QString::number(id),
                          dao::dbOpenDynaset);
    // When no address row has the id, a new one is added with the name, whatever `changed` says.
    if (rs.EOF_()) {
      rs.AddNew();
      rs.Fields(QStringLiteral("BusName")).SetValue(vb::Variant(taxOffice));
      rs.Update();
      // Moves to the row just added, so the AddressID the database gave it can be read and stored
      // in PayeInfo.
      rs.SetBookmark(rs.LastModified());
      id = vb::CLng(rs.Fields(QStringLiteral("AddressID")).Value());
      WritePayeInfo(db, QStringLiteral("PayeAddressID"), vb::Variant(id));
    } else if (changed) {
      RowChanges row(rs);
      row.Set(QStringLiteral("BusName"), vb::Variant(taxOffice));
      row.Write();
    }
    rs.Close();
    // Runs inside the same transaction, so a failure there also undoes the address write.
    CompletePayeInfo(session, db);
  });
}

// Any std::exception from `work` is caught, reported to `told` and turned into false; the
// transaction then leaves scope without Commit.
bool CommitOrCollect(dao::Database& db, const QString& procedure, SaveNotices& told, const std::function<void()>& work) {
  try {
    dao::Transaction transaction(db);
    work();
    transaction.Commit();
    return true;
  } catch (const std::exception& e) {
    told.Failure(e, procedure);
    return false;
  }
}

void CompletePayeInfo(const SettingsSession& session, dao::Database& db) {
  // Country code 61 puts PAYG in the account names; every other country gets PAYE.
  const std::vector<vb::Variant> paye{
      vb::Variant(GetCountryCode() == 61 ? QStringLiteral("PAYG") : QStringLiteral("PAYE"))};
  // The start, read before the row is opened for writing.
  const QString start = GetPAYEStart(session, db);
  dao::Recordset rs = db.OpenRecordset(QStringLiteral("Select distinctrow * From PayeInfo "), dao::dbOpenDynaset);
  dao::ScopedClose closing(rs);
  // EOF at once means the table has no row, so every field is treated as Null and a row is added.
  const bool added = rs.EOF_();
  // A Null field (every field of a row still to be added) takes its default; the value it holds
  // after that is given back.
  std::vector<std::pair<QString, vb::Variant>> fills;
  const auto fill = [&](const char* field, const vb::Variant& value) {
    const QString name = QString::fromLatin1(field);
    const vb::Variant stored = added ? vb::Variant::Null() : rs.Fields(name).Value();
    // A stored value wins. A Null or empty default queues nothing, and the stored Null comes back.
    if (!stored.IsNull() || value.IsNullOrEmpty()) return stored;
    fills.emplace_back(name, value);
    return value;
  };
  std::vector<std::pair<std::int32_t, QString>> accounts;
  const auto account = [&](const char* field, std::int32_t fallback, const QString& name) {
    // The account, as stored or as filled, is queued for its secondary code unless it stays Null.
    const vb::Variant value = fill(field, vb::Variant(fallback));
    if (!value.IsNull()) accounts.emplace_back(vb::CLng(value), name);
  };
  account("PayeAccount", GetPayeAccount(), TranslateText(QStringLiteral("|0| Account"), paye));
  fill("PayeFreq", vb::Variant(GetPayeFrequency()));
  account("WageAccount", GetWageAccount(), QStringLiteral("Wage Account"));
  account("PaymentAccount", GetPaymentAccount(), TranslateText(QStringLiteral("|0| Payment Account"), paye));
  // PayeStart is filled only when the start text reads as a date.
  if (vb::IsDate(vb::Variant(start))) fill("PayeStart", vb::Variant(vb::CDate(vb::Variant(start))));
  fill("PayeNonCash", vb::Variant(GetPayeNonCash()));
  fill("PayeAddressID", vb::Variant(GetPayeAddressID()));
  account("AdjustAccount", GetAdjustAccount(), QStringLiteral("Adjust Account"));
  fill("TaxFreq", vb::Variant(GetIncomeTaxFreq()));
  // An added row is always written, even with nothing queued; an existing row is edited only when
  // some field was Null.
  if (added || !fills.empty()) {
    if (added) {
      rs.AddNew();
    } else {
      rs.Edit();
    }
    for (const auto& [field, value] : fills) rs.Fields(field).SetValue(value);
    rs.Update();
  }
  rs.Close();
  // Secondary codes are handled only after the PayeInfo row is written and closed, in the order
  // PAYE, wage, payment, adjust.
  for (const auto& [code, name] : accounts) CompletePayeSecondaryCode(db, code, name);
}

// Integer division: for example, 41203 gives 412.
std::int32_t MainAccountOf(std::int32_t account) { return account / 100; }

void CompletePayeSecondaryCode(dao::Database& db, std::int32_t account, const QString& accountName) {
  const std::int32_t main = MainAccountOf(account);
  dao::Recordset rs = db.OpenRecordset(
      QStringLiteral("Select Distinctrow [Account Name], TaxNumber From [Account Codes] Where [Account Code] = ") +
          QString::number(main),
      dao::dbOpenSnapshot);
  dao::ScopedClose closing(rs);
  // Without a main account, no secondary code is added or changed.
  if (rs.EOF_()) return;
  const vb::Variant mainName = rs.Fields(0).Value();
  const vb::Variant taxNumber = rs.Fields(1).Value();
  rs.Close();
  rs = db.OpenRecordset(QStringLiteral("Select distinctrow [Main code ID], [Cached Name], Name, Englishname, Spanishname, "
                                       "Portuguesename, TaxnumID, [Secondary Codes ID] ") +
                            QStringLiteral("From [Secondary codes] Where [Secondary Codes ID]= ") +
                            QString::number(account),
                        dao::dbOpenDynaset);
  const bool added = rs.EOF_();
  // The four names (the third to sixth columns): a new code's are the account's name, an existing
  // code's are the user's, only an empty one taking the account's name.
  std::vector<std::pair<int, QString>> names;
  // Columns 2 to 5, taken by position, are Name, Englishname, Spanishname and Portuguesename.
  for (int column = 2; column <= 5; ++column) {
    const vb::Variant held = added ? vb::Variant::Null() : rs.Fields(column).Value();
    // An empty text, whether Null or blank, falls back to accountName.
    names.emplace_back(column, held.IsNullOrEmpty() || vb::CStr(held).isEmpty() ? accountName : vb::CStr(held));
  }
  const QString mainText = mainName.IsNull() ? QString() : vb::CStr(mainName);
  // The display name follows the main account's name and the code's own Name.
  const QString cached = mainText + QStringLiteral(" : ") + names.front().second;
  // A Null TaxNumber is stored as 0.
  const vb::Variant taxnum(taxNumber.IsNull() ? 0 : vb::CLng(taxNumber));
  if (added) {
    rs.AddNew();
    rs.Fields(QStringLiteral("Secondary Codes ID")).SetValue(vb::Variant(account));
    rs.Fields(QStringLiteral("Main code ID")).SetValue(vb::Variant(main));
    for (const auto& [column, name] : names) rs.Fields(column).SetValue(vb::Variant(name));
    rs.Fields(QStringLiteral("Cached Name")).SetValue(vb::Variant(cached));
    rs.Fields(QStringLiteral("TaxnumID")).SetValue(taxnum);
    rs.Update();
    return;
  }
  RowChanges row(rs);
  row.Set(QStringLiteral("Main code ID"), vb::Variant(main));
  // The field name is taken from the column so that RowChanges can compare the stored value.
  for (const auto& [column, name] : names) row.Set(rs.Fields(column).Name(), vb::Variant(name));
  row.Set(QStringLiteral("Cached Name"), vb::Variant(cached));
  row.Set(QStringLiteral("TaxnumID"), taxnum);
  row.Write();
}

QString TaxOfficeName() {
  QString name;
  try {
    // Only VbError is swallowed here; any other exception still reaches the caller.
    name = ReadIni(QStringLiteral("IMPORT"), QStringLiteral("TaxOfficeName"), GetIniPath());
  } catch (const vb::VbError&) {
    // A setting that cannot be read is none: the country's name follows. Only a read.
  }
  if (!name.isEmpty()) return name;
  switch (GetCountryCode()) {
    case 61: return QStringLiteral("ATO Tax Office");
    case 598: return QStringLiteral("Tax Office");
    default: return QStringLiteral("Inland Revenue");
  }
}

std::optional<vb::VbError> CopyFieldDefinitions(const QString& diaryPath, const QString& unitType) {
  dao::Database diary;
  dao::Recordset rs;
  // Declared before the try so both are closed on every exit. The transaction inside is destroyed
  // first, so an uncommitted one ends before the file closes.
  dao::ScopedClose closing(rs, diary);
  try {
    diary = dao::DBEngine().OpenDatabase(diaryPath);
    rs = diary.OpenRecordset(QStringLiteral("SELECT * FROM [Field Definition]"), dao::dbOpenDynaset);
    // Begun after the recordset is open, so every row's writes below fall inside it.
    dao::Transaction transaction(diary);
    const QString targets[3] = {QStringLiteral("Field Caption"), QStringLiteral("Unit"), QStringLiteral("Equation")};
    // For example, a unitType of "Metric" reads MetricFieldCaption, MetricFieldUnits and
    // MetricFieldEquation.
    const QString sources[3] = {unitType + QStringLiteral("FieldCaption"), unitType + QStringLiteral("FieldUnits"),
                                unitType + QStringLiteral("FieldEquation")};
    RowChanges row(rs);
    for (; !rs.EOF_(); rs.MoveNext()) {
      for (int i = 0; i < 3; ++i) {
        try {
          row.Set(targets[i], rs.Fields(sources[i]).Value());
        } catch (const vb::VbError& e) {
          // A column the file lacks leaves the field as it is; nothing else is passed over.
          if (e.Number() != dao::kErrItemNotFound) throw;
        }
      }
      // One edit per row, and only for the fields that differ.
      row.Write();
    }
    rs.Close();
    transaction.Commit();
    return std::nullopt;
  } catch (const std::exception& e) {
    // Any std::exception, VbError or not, comes back converted, and the writes are undone.
    return vb::ToVbError(e);
  }
}

}  // namespace settings
