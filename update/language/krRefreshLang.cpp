/*
 * Copies translated text from a template database into a data file. RefreshFarmTrans reads the
 * template's LanguageTables list of table and ID-field names. It calls Refreshtranslations for
 * each table inside one transaction and commits only when every table succeeded.
 * Refreshtranslations first makes sure the data file has a Version table with a row, and a seeded
 * BirthRank table when that table is listed. It then copies each column whose name contains the
 * language from template rows to data rows with the same ID.
 */
#include "update/language/krRefreshLang.h"

#include "update/migrations/WageCorrection.h"

#include "CommonCode/KRAPIUtils.h"
#include "CommonCode/Messages.h"
#include "CommonCode/krDaoHelpers.h"
#include "CommonCode/krFunctions.h"
#include "CommonCode/krTranslation.h"
#include "platform/dao/Dao.h"
#include "platform/dao/ScopedClose.h"
#include "platform/dao/Transaction.h"
#include "platform/jet/JetLiteral.h"
#include "platform/profile/Paths.h"
#include "platform/vb/Conversions.h"
#include "platform/vb/DateTime.h"
#include "platform/vb/IgnoreError.h"
#include "platform/vb/VbError.h"

#include <vector>

namespace update {

namespace {

// A dynaset that is at EOF as soon as it opens has no rows.
bool IsEmpty(dao::Database& db, const QString& table) {
  dao::Recordset rs = db.OpenRecordset(table, dao::dbOpenDynaset);
  const bool empty = rs.EOF_();
  rs.Close();
  return empty;
}

// Sets a field of the row being edited or added; a field the row cannot take keeps its value.
void SetQuietly(dao::Recordset& rs, const QString& field, const vb::Variant& value) {
  vb::TryIgnoring(kRefusedValue, [&] { rs[field] = value; });
}

// Adds four rows with BirthingID 0 to 3, leaving the text columns for the template copy to fill.
void AddBirthRanks(dao::Database& db) {
  dao::Recordset rs = db.OpenRecordset(QStringLiteral("BirthRank"), dao::dbOpenDynaset);
  for (std::int32_t id = 0; id <= 3; ++id) {
    rs.AddNew();
    rs[QStringLiteral("BirthingID")] = vb::Variant(id);
    rs.Update();
  }
  rs.Close();
}

void CreateBirthRank(dao::Database& db) {
  dao::TableDef td = db.CreateTableDef(QStringLiteral("BirthRank"));
  td.Fields().Append(td.CreateField(QStringLiteral("BirthingID"), dao::dbLong));
  // One text column per language. Refreshtranslations picks columns by name, so language "Spanish"
  // fills SpanishRank.
  for (const char* name : {"BirthRank", "EnglishRank", "SpanishRank", "PortugueseRank", "EnsaRank"}) {
    td.Fields().Append(td.CreateField(QString::fromLatin1(name), dao::dbText));
  }
  db.TableDefs().Append(td);
  dao::Index index = td.CreateIndex(QStringLiteral("BirthingID"));
  index.Fields().Append(index.CreateField(QStringLiteral("BirthingID")));
  index.SetPrimary(true);
  index.SetUnique(true);
  td.Indexes().Append(index);
}

void AddVersionRow(dao::Database& db, const QString& language) {
  dao::Recordset rs = db.OpenRecordset(QStringLiteral("Version"), dao::dbOpenDynaset);
  rs.AddNew();
  // A new Version row holds 2 and the language. SetQuietly lets either field be refused without
  // losing the row.
  SetQuietly(rs, QStringLiteral("Version"), vb::Variant(std::int32_t{2}));
  SetQuietly(rs, QStringLiteral("Language"), vb::Variant(language));
  rs.Update();
  rs.Close();
}

void CreateVersion(dao::Database& db) {
  dao::TableDef td = db.CreateTableDef(QStringLiteral("Version"));
  td.Fields().Append(td.CreateField(QStringLiteral("Version"), dao::dbLong));
  td.Fields().Append(td.CreateField(QStringLiteral("Language"), dao::dbText));
  db.TableDefs().Append(td);
}

// The template's ID as a literal of the data field's type, so that no template value changes
// what the criterion asks. A Null ID makes no criterion.
QString IdLiteral(const vb::Variant& value, int fieldType) {
  // A Null ID throws, which makes the whole table's refresh fail.
  if (value.IsNull()) throw vb::VbError(vb::kErrInvalidUseOfNull, vb::ErrorDescription(vb::kErrInvalidUseOfNull));
  switch (fieldType) {
    case dao::dbText:
    // Examples: a dbLong key holding 12.0 gives "12", and a dbBoolean gives True or False. Other
    // types use 17 significant digits, so 0.1 becomes 0.10000000000000001 and keeps its exact
    // value.
    case dao::dbMemo: return dao::JetTextLiteral(vb::CStr(value));
    case dao::dbBoolean: return vb::CBool(value) ? QStringLiteral("True") : QStringLiteral("False");
    case dao::dbByte:
    case dao::dbInteger:
    case dao::dbLong: return QString::number(vb::CLng(value));
    case dao::dbDate: return dao::JetDateLiteral(vb::ToQDate(vb::CDate(value)));
    default: return QString::number(vb::CDbl(value), 'g', 17);
  }
}

}  // namespace

bool RefreshFarmTrans(UpdateSession& session, const QString& DataFile, const QString& TemplateName, bool AllTables) {
  dao::Workspace ws = dao::DBEngine().Workspaces(0);
  dao::Database data;
  dao::Database templateDb;
  dao::Recordset list;
  dao::ScopedClose closing(list, templateDb, data);
  bool result = false;
  try {
    data = dao::DBEngine().OpenDatabase(profile::NativePath(DataFile));
    templateDb = dao::DBEngine().OpenDatabase(profile::NativePath(profile::JoinPath(GetCommonFolder(), TemplateName)));
    QString language = GetLanguage();
    if (GetCountryCode() == 27) language = QStringLiteral("Ensa");
    const QString allTables =
        QStringLiteral("SELECT DISTINCT LanguageTables.TableName, LanguageTables.IDField From LanguageTables ");
    // Without AllTables, only rows whose SystemTable is True are listed.
    const QString sql = AllTables ? allTables : allTables + QStringLiteral("WHERE (((LanguageTables.SystemTable)=True));");
    try {
      list = templateDb.OpenRecordset(sql, dao::dbOpenSnapshot);
    } catch (const vb::VbError& e) {
      // An older template has no SystemTable field: every listed table is refreshed. Once only.
      if (e.Number() != dao::kErrTooFewParameters || sql == allTables) throw;
      list = templateDb.OpenRecordset(allTables, dao::dbOpenSnapshot);
    }
    dao::Transaction transaction(ws);
    // Nothing listed is nothing to do, not a failure of the data set.
    result = list.EOF_();
    for (; !list.EOF_(); list.MoveNext()) {
      const QString table = vb::CStr(list[QStringLiteral("TableName")].Value());
      const vb::Variant id = list[QStringLiteral("IDField")].Value();
      // A Null IDField becomes the empty name, which makes Refreshtranslations copy without
      // matching rows.
      result = Refreshtranslations(session, language, table, id.IsNull() ? QString() : vb::CStr(id), data, templateDb);
      // The first failed table stops the loop, and the rollback below undoes the tables before it
      // as well.
      if (!result) break;
    }
    list.Close();
    if (result) {
      transaction.Commit();
    } else {
      transaction.Rollback();
    }
  } catch (const std::exception& e) {
    LogError(e, QStringLiteral(" RefreshFarmTrans continuing..."));
    result = false;
  }
  return result;
}

bool Refreshtranslations(UpdateSession& /*session*/, const QString& Language, const QString& TableName,
                         const QString& IDField, dao::Database& DataDb, dao::Database& TemplateDb) {
  dao::Recordset templateRows;
  dao::Recordset dataRows;
  dao::ScopedClose closing(templateRows, dataRows);
  try {
    bool found = HasTableNamed(DataDb, TableName);
    // BirthRank is always treated as present: it is created if missing and seeded if empty, so its
    // rows can take the template's texts.
    if (TableName == QLatin1String("BirthRank")) {
      if (!found) CreateBirthRank(DataDb);
      found = true;
      // A BirthRank the structure pass made has no rows yet: it gets those a created one gets.
      if (IsEmpty(DataDb, TableName)) AddBirthRanks(DataDb);
    }
    // Every call ensures Version exists and has a row seeded with the current language, even when
    // the listed table is absent.
    if (!HasTableNamed(DataDb, QStringLiteral("Version"))) CreateVersion(DataDb);
    if (IsEmpty(DataDb, QStringLiteral("Version"))) AddVersionRow(DataDb, Language);
    // A listed table the data file lacks is skipped as a success.
    if (!found) return true;

    const dao::TableDef table = DataDb.TableDefs(TableName);
    QStringList columns;
    const dao::Fields fields = table.Fields();
    for (int i = 0; i < fields.Count(); ++i) {
      const QString name = fields.Item(i).Name();
      // The match is case-sensitive: "Spanish" selects SpanishRank but not SPANISHRANK.
      if (name.contains(Language, Qt::CaseSensitive)) columns << name;
    }
    // The name is one the data file holds, so the brackets keep it whole.
    const QString sql = QStringLiteral("Select distinctrow * from [") + table.Name() + QStringLiteral("];");
    // The same query runs in both files, so the template must hold a table of that name, or the
    // open throws and the table fails.
    templateRows = TemplateDb.OpenRecordset(sql, dao::dbOpenSnapshot);
    dataRows = DataDb.OpenRecordset(sql, dao::dbOpenDynaset);
    const auto copyColumns = [&] {
      dataRows.Edit();
      for (const QString& column : columns) {
        // A value this row cannot take leaves its old text.
        vb::TryIgnoring(kRefusedValue, [&] { dataRows[column] = templateRows[column].Value(); });
      }
      dataRows.Update();
    };
    // Each template row is looked up by its ID among the data rows. Only the first match is
    // updated, and template rows without a match are skipped.
    if (!IDField.isEmpty()) {
      const dao::Field key = table.Fields(IDField);
      const QString keyName = key.Name();
      const int keyType = key.Type();
      for (; !templateRows.EOF_(); templateRows.MoveNext()) {
        const QString criterion = QLatin1Char('[') + keyName + QStringLiteral("]=") +
                                  IdLiteral(templateRows[IDField].Value(), keyType);
        dataRows.FindFirst(criterion);
        if (!dataRows.NoMatch()) copyColumns();
      }
    } else {
      // Without an ID field, only the first row of each recordset, where it stands after opening,
      // is copied.
      copyColumns();
    }
    templateRows.Close();
    dataRows.Close();
    return true;
  } catch (const std::exception& e) {
    LogError(e, QStringLiteral(" Refreshtranslations"));
  }
  return false;
}

}  // namespace update
