#include "update/migrations/basMainData.h"

#include "update/migrations/WageCorrection.h"

#include "CommonCode/Messages.h"
#include "CommonCode/krDaoHelpers.h"
#include "CommonCode/krFunctions.h"
#include "CommonCode/krTranslation.h"
#include "platform/dao/Dao.h"
#include "platform/dao/ScopedClose.h"
#include "platform/dao/Transaction.h"
#include "platform/profile/Paths.h"
#include "platform/vb/Conversions.h"
#include "platform/vb/DateTime.h"
#include "platform/vb/IgnoreError.h"
#include "platform/vb/VbError.h"

#include <vector>

namespace update {

namespace {

dao::Database OpenFile(const QString& file) { return dao::DBEngine().OpenDatabase(profile::NativePath(file)); }

void AddSeason(UpdateSession& session, dao::Recordset& rs, int row, std::int32_t season) {
  if (session.FaultPoint) session.FaultPoint(QStringLiteral("BudgetStart row %1").arg(row));
  rs.AddNew();
  rs[QStringLiteral("Season")] = vb::Variant(season);
  rs[QStringLiteral("BgtStartDate")] = vb::Variant(vb::DateSerial(season, 7, 1));
  rs[QStringLiteral("BgtEndDate")] = vb::Variant(vb::DateSerial(season + 1, 6, 30));
  rs.Update();
}

void CreateBudgetStart(dao::Database& db) {
  dao::TableDef td = db.CreateTableDef(QStringLiteral("BudgetStart"));
  // The engine does not leave a primary key empty: the created key numbers itself, as the
  // structure description's BudgetStart does.
  dao::Field id = td.CreateField(QStringLiteral("BudgetID"), dao::dbLong);
  id.SetAttributes(dao::dbFixedField | dao::dbAutoIncrField);
  td.Fields().Append(id);
  td.Fields().Append(td.CreateField(QStringLiteral("Season"), dao::dbLong));
  td.Fields().Append(td.CreateField(QStringLiteral("BgtStartDate"), dao::dbDate));
  td.Fields().Append(td.CreateField(QStringLiteral("BgtEndDate"), dao::dbDate));
  db.TableDefs().Append(td);
  dao::Index index = td.CreateIndex(QStringLiteral("BudgetID"));
  index.Fields().Append(index.CreateField(QStringLiteral("BudgetID")));
  index.SetPrimary(true);
  index.SetUnique(true);
  index.SetRequired(true);
  td.Indexes().Append(index);
}

// The copied fields of a TaxTypes row: every field of a Jet type, the key aside.
struct TaxTypeValue {
  QString name;
  vb::Variant value;
};

std::vector<std::vector<TaxTypeValue>> TaxTypeRows(dao::Recordset& rs) {
  std::vector<std::vector<TaxTypeValue>> rows;
  for (; !rs.EOF_(); rs.MoveNext()) {
    std::vector<TaxTypeValue> row;
    const dao::Fields fields = rs.Fields();
    for (int i = 0; i < fields.Count(); ++i) {
      const dao::Field field = fields.Item(i);
      if (field.Type() < 16) row.push_back({field.Name(), field.Value()});
    }
    rows.push_back(std::move(row));
  }
  return rows;
}

// Whether the file's rows already hold the source rows, field by field (the file's own key and
// any field the file lacks left out), in the same order.
bool SameTaxTypes(const std::vector<std::vector<TaxTypeValue>>& source,
                  const std::vector<std::vector<TaxTypeValue>>& target) {
  if (source.size() != target.size()) return false;
  for (std::size_t r = 0; r < source.size(); ++r) {
    for (const TaxTypeValue& wanted : source[r]) {
      if (wanted.name.compare(QLatin1String("TaxTypeID"), Qt::CaseInsensitive) == 0) continue;
      for (const TaxTypeValue& held : target[r]) {
        if (held.name.compare(wanted.name, Qt::CaseInsensitive) != 0) continue;
        if (held.value.IsNull() != wanted.value.IsNull()) return false;
        if (!held.value.IsNull() && !(held.value.Raw() == wanted.value.Raw())) return false;
      }
    }
  }
  return true;
}

}  // namespace

bool ClearEmptyBankFields(UpdateSession& /*session*/, const QString& file) {
  dao::Database db = OpenFile(file);
  dao::Workspace ws = dao::DBEngine().Workspaces(0);
  static const char* const kStatements[] = {
      "UPDATE Banks SET Banks.BankCode = Null WHERE (((Banks.BankCode)=\"\"));",
      "UPDATE Banks SET Banks.Branch = Null WHERE (((Banks.Branch)=\"\"));",
      "UPDATE Banks SET Banks.Account = Null WHERE (((Banks.Account)=\"\"));",
      "UPDATE Banks SET Banks.Suffix = Null WHERE (((Banks.Suffix)=\"\"));",
      "UPDATE Banks SET Banks.ContraCode = Null WHERE (((Banks.ContraCode)=\"\"));",
      "UPDATE Transactions SET Transactions.Reference = Null WHERE (((Transactions.Reference)=\"\"));",
      "UPDATE TransactionDetails SET TransactionDetails.Particulars = Null WHERE "
      "(((TransactionDetails.Particulars)=\"\"));",
  };
  dao::ScopedClose closing(db);
  try {
    dao::Transaction transaction(ws);
    for (const char* sql : kStatements) db.Execute(QString::fromLatin1(sql), dao::dbFailOnError);
    transaction.Commit();
    db.Close();
    return true;
  } catch (const std::exception& e) {
    LogError(e, QStringLiteral(" ClearEmptyBankFields"));
  }
  return false;
}

bool AddBudgetStart(UpdateSession& session, const QString& tableName, const QString& file) {
  dao::Workspace ws = dao::DBEngine().Workspaces(0);
  dao::Database db;
  dao::Recordset rs;
  dao::ScopedClose closing(rs, db);
  try {
    db = OpenFile(file);
    dao::Transaction transaction(ws);
    if (HasTableNamed(db, tableName)) {
      rs = db.OpenRecordset(QStringLiteral("Select * FROM BudgetStart"), dao::dbOpenDynaset);
      int count = rs.RecordCount();
      if (count != 0) {
        rs.MoveLast();
        rs.MoveFirst();
        count = rs.RecordCount();
      }
      std::int32_t lastSeason = 1992;
      int counter = 0;
      if (count > 0 && count < 40) {
        rs.MoveLast();
        lastSeason = vb::CLng(rs[QStringLiteral("Season")].Value());
        counter = count;
      }
      rs.Close();
      if (count < 40) {
        rs = db.OpenRecordset(QStringLiteral("BudgetStart"), dao::dbOpenDynaset);
        for (int row = 1; counter <= 40; ++counter, ++row) AddSeason(session, rs, row, ++lastSeason);
        rs.Close();
      }
    } else if (tableName == QLatin1String("BudgetStart")) {
      CreateBudgetStart(db);
      rs = db.OpenRecordset(QStringLiteral("BudgetStart"), dao::dbOpenDynaset);
      for (int k = 0; k <= 40; ++k) AddSeason(session, rs, k + 1, 1992 + k);
      rs.Close();
    }
    transaction.Commit();
    db.Close();
    return true;
  } catch (const std::exception& e) {
    LogError(e, QStringLiteral(" AddBudgetStart"));
  }
  return false;
}

void CheckAccountCodes(UpdateSession& session, const QString& /*unused*/) {
  dao::Database db;
  dao::ScopedClose closing(db);
  // No main data file recorded (an "ALL" run), or none at that path: nothing to correct. A file
  // that is there but cannot be opened (in use, locked) is the caller's to tell.
  if (!vb::TryIgnoring({dao::kErrFileNotFound}, [&] { db = OpenFile(session.MainDataFilePath); })) return;
  const auto run = [&db](const QString& sql) {
    // A file without these columns (an unknown name is a parameter) or tables is left as it is.
    vb::TryIgnoring({dao::kErrTooFewParameters, dao::kErrInputTableNotFound},
                    [&] { db.Execute(sql, dao::dbFailOnError); });
  };
  run(QStringLiteral("UPDATE DISTINCTROW [Secondary Codes] SET [Secondary Codes].EnglishName = [Name] ") +
      QStringLiteral("WHERE [Secondary Codes].EnglishName Is Null and [Secondary Codes].[Name] is not null;"));
  run(QStringLiteral("UPDATE DISTINCTROW [Secondary Codes] SET [Secondary Codes].SpanishName = [Name] ") +
      QStringLiteral("WHERE [Secondary Codes].SpanishName Is Null and [Secondary Codes].[Name] is not null;"));
  QString column;
  // A file without the account names' table gets none of them.
  vb::TryIgnoring({dao::kErrItemNotFound}, [&] {
    column = LanguageFieldName(db, QStringLiteral("Account Codes"), GetLanguage(), QStringLiteral("AccountName"));
  });
  if (!column.isEmpty()) {
    run(QStringLiteral("UPDATE DISTINCTROW [Account Codes] SET [Account Codes].") + column +
        QStringLiteral(" = [Account name] ") + QStringLiteral("WHERE [Account Codes].") + column +
        QStringLiteral(" is null;"));
  }
}

bool UpdatetaxType(UpdateSession& /*session*/, const QString& file) {
  dao::Workspace ws = dao::DBEngine().Workspaces(0);
  dao::Database db;
  dao::Database modules;
  dao::Recordset source;
  dao::Recordset target;
  dao::ScopedClose closing(target, source, modules, db);
  // A missing table makes the main data file's TaxTypes and the statement runs once more; a
  // second failure ends the step.
  const auto withTaxTypes = [&db](const auto& operation) {
    try {
      return operation();
    } catch (const vb::VbError& e) {
      if (e.Number() != dao::kErrInputTableNotFound) throw;
      CreateTaxTypesTable(db);
      return operation();
    }
  };
  try {
    const QString code = QString::number(GetCountryCode());
    const QString select = QStringLiteral("Select * from TaxTypes where country = ") + code;
    db = OpenFile(file.isEmpty() ? GetDataFileName() : file);
    modules = OpenFile(profile::JoinPath(GetProgramDirectory(), QStringLiteral("Modules.mdb")));
    dao::Transaction transaction(ws);
    source = withTaxTypes([&] { return modules.OpenRecordset(select, dao::dbOpenSnapshot); });
    if (!source.EOF_()) {
      const auto wanted = TaxTypeRows(source);
      target = withTaxTypes([&] { return db.OpenRecordset(select, dao::dbOpenDynaset); });
      const auto held = TaxTypeRows(target);
      target.Close();
      if (!SameTaxTypes(wanted, held)) {
        // Rows added beside rows that could not go would stand twice: a failed delete ends the step.
        db.Execute(QStringLiteral("DELETE DISTINCTROW TaxTypes.* FROM TaxTypes where country =") + code,
                   dao::dbFailOnError);
        target = db.OpenRecordset(select, dao::dbOpenDynaset);
        for (const auto& row : wanted) {
          target.AddNew();
          for (const TaxTypeValue& value : row) {
            // A field the file lacks, one the engine numbers itself, or a value the file's field
            // cannot take.
            vb::TryIgnoring(kRefusedValue, [&] { target[value.name] = value.value; });
          }
          target.Update();
        }
        target.Close();
      }
    }
    source.Close();
    transaction.Commit();
    return true;
  } catch (const std::exception& e) {
    LogError(e, QStringLiteral("UpdatetaxType"));
  }
  return false;
}

void CreateTaxTypesTable(dao::Database& db) {
  dao::TableDef td = db.CreateTableDef(QStringLiteral("TaxTypes"));
  const struct {
    const char* name;
    int type;
    int size;
  } kFields[] = {{"TaxTypeID", dao::dbLong, 0},     {"TaxTypeName", dao::dbText, 30}, {"TaxNumber", dao::dbLong, 0},
                 {"TaxRateNumber", dao::dbLong, 0}, {"Multiplier", dao::dbLong, 0},   {"IsExpense", dao::dbBoolean, 0},
                 {"DisplayOrder", dao::dbLong, 0},  {"Hidden", dao::dbBoolean, 0},    {"Country", dao::dbLong, 0}};
  for (const auto& f : kFields) {
    dao::Field field = td.CreateField(QString::fromLatin1(f.name), f.type, f.size);
    // A number field is always of fixed size; the engine reports the counter as 17.
    if (field.Name() == QLatin1String("TaxTypeID")) field.SetAttributes(dao::dbFixedField | dao::dbAutoIncrField);
    if (field.Name() == QLatin1String("Multiplier")) field.SetDefaultValue(QStringLiteral("1"));
    td.Fields().Append(field);
  }
  const struct {
    const char* name;
    const char* field;
    bool primary, required, unique;
  } kIndexes[] = {{"PrimaryKey", "TaxTypeID", true, true, true},
                  {"TaxRateNumber", "TaxRateNumber", false, false, false},
                  {"TaxNumber", "TaxNumber", false, false, true},
                  {"DisplayOrder", "DisplayOrder", false, false, false}};
  for (const auto& x : kIndexes) {
    dao::Index index = td.CreateIndex(QString::fromLatin1(x.name));
    index.Fields().Append(td.CreateField(QString::fromLatin1(x.field)));
    index.SetPrimary(x.primary);
    index.SetRequired(x.required);
    index.SetUnique(x.unique);
    td.Indexes().Append(index);
  }
  // A TaxTypes table that is already there stays.
  vb::TryIgnoring({dao::kErrTableExists}, [&] { db.TableDefs().Append(td); });
}

void DropTransBankQuery(UpdateSession& /*session*/, const QString& file) {
  dao::Database db;
  dao::ScopedClose closing(db);
  // A file without the query, or no file, is left as it is; one that cannot be opened or
  // written is the caller's to tell.
  vb::TryIgnoring({dao::kErrFileNotFound, dao::kErrItemNotFound}, [&] {
    db = OpenFile(file.isEmpty() ? GetDataFileName() : file);
    db.QueryDefs().Delete(QStringLiteral("qry_transbank"));
  });
}

}  // namespace update
