/*
 * Runs a correction of one small database inside a single transaction begun on the default
 * workspace, and counts its writes. Run opens the file and any named common-folder files, hands
 * the object to the work, commits, and closes everything whether the work ends or throws. Execute,
 * Save and SaveIgnoring pass every write through BeforeWrite. AddMissingFromSkeleton copies the
 * rows a file lacks from the common Wage32.mdb. The refused-error sets and KeyFieldOf serve the
 * corrections built on this class.
 */
#include "update/migrations/WageCorrection.h"

#include "CommonCode/KRAPIUtils.h"
#include "CommonCode/Messages.h"
#include "platform/dao/ScopedClose.h"
#include "platform/dao/Dao.h"
#include "platform/dao/Transaction.h"
#include "platform/profile/Paths.h"
#include "platform/vb/Conversions.h"
#include "platform/vb/VbError.h"

namespace update {

namespace {

// Null equals only Null. When either side is text, both are compared as text without regard to
// case, so 5 matches "5" and "KiwiSaver 2%" matches "kiwisaver 2%". Otherwise both are compared as
// Double, so 2 matches 2.0.
bool SameValue(const vb::Variant& a, const vb::Variant& b) {
  if (a.IsNull() || b.IsNull()) return a.IsNull() && b.IsNull();
  if (a.IsString() || b.IsString()) return vb::CStr(a).compare(vb::CStr(b), Qt::CaseInsensitive) == 0;
  return vb::CDbl(a) == vb::CDbl(b);
}

}  // namespace

// Workspaces(0) is the engine's default workspace; Run begins its transaction on it, not on a
// database.
WageCorrection::WageCorrection(UpdateSession& session, QString procedure, Failures failures)
    : session_(session),
      procedure_(std::move(procedure)),
      failures_(failures),
      workspace_(dao::DBEngine().Workspaces(0)) {}

// Also closes handles left open when an open failure passes straight out of Run, before Run
// reaches its own Release.
WageCorrection::~WageCorrection() { Release(); }

// The common files are closed first, then the wage file. Emptying the list and resetting db_ lets
// the destructor call this again after Run already has.
void WageCorrection::Release() {
  for (CommonFile& f : common_) dao::CloseHandle(f.db);
  common_.clear();
  dao::CloseHandle(db_);
  db_ = dao::Database();
}

// With PassesOn the open happens before the try, so its exception goes to the caller unlogged and
// the destructor closes whatever was opened. With Reported the open falls into the catch, like a
// failure of the work.
bool WageCorrection::Run(const QString& file, OpenFailure openFailure, const std::function<void(WageCorrection&)>& work,
                         const QStringList& commonFiles) {
  const auto open = [&] {
    db_ = dao::DBEngine().OpenDatabase(profile::NativePath(file));
    for (const QString& name : commonFiles) Common(name);
  };
  if (openFailure == OpenFailure::PassesOn) open();
  try {
    if (openFailure == OpenFailure::Reported) open();
    {
      // The inner block ends the transaction before Release: when the work throws, the transaction
      // is destroyed uncommitted before the catch closes the files.
      dao::Transaction transaction(workspace_);
      work(*this);
      transaction.Commit();
    }
    Release();
    return true;
  } catch (const std::exception& e) {
    Release();
    // A Silent correction only returns False here.
    if (failures_ == Failures::Reported) LogError(e, procedure_);
  }
  return false;
}

// Names are matched exactly, case included. Each common file is opened once per run, however often
// a correction asks for it.
dao::Database& WageCorrection::Common(const QString& fileName) {
  for (CommonFile& f : common_)
    if (f.name == fileName) return f.db;
  const QString path = profile::NativePath(profile::JoinPath(GetCommonFolder(), fileName));
  common_.push_back({fileName, dao::DBEngine().OpenDatabase(path, false, true)});
  return common_.back().db;
}

// Going on without room would leave the file half corrected: these end the procedure wherever
// they come.
void WageCorrection::BeforeWrite() {
  // Counting starts at 1 and covers the whole procedure, refused saves included. For "
  // FillWageNulls", the third write calls FaultPoint with "FillWageNulls write 3".
  ++writes_;
  if (session_.FaultPoint) session_.FaultPoint(procedure_.trimmed() + QStringLiteral(" write %1").arg(writes_));
}

void WageCorrection::Execute(const QString& sql, int options) {
  BeforeWrite();
  db_.Execute(sql, options);
}

void WageCorrection::Save(dao::Recordset& rs) {
  BeforeWrite();
  rs.Update();
}

void WageCorrection::SaveIgnoring(dao::Recordset& rs) {
  // When the save goes through, nothing more is done. A refused save leaves its add or edit
  // pending, so it is cancelled before the next row is moved to or edited.
  if (vb::TryIgnoring(kRefusedRow, [&] { Save(rs); })) return;
  vb::TryIgnoring(kRefusedRow, [&rs] {
    if (rs.EditMode() != dao::dbEditNone) rs.CancelUpdate();
  });
}

void WageCorrection::AddMissingFromSkeleton(const QString& table, const QString& skeletonSql, const QString& matchField,
                                            const QString& keyField, bool ignoreErrors) {
  // The file's match values are read once through a snapshot, then extended as rows are added, so
  // a value the skeleton holds twice is added only once.
  std::vector<vb::Variant> held;
  {
    dao::Recordset rs = db_.OpenRecordset(QStringLiteral("SELECT * FROM ") + table, dao::dbOpenSnapshot);
    for (; !rs.EOF_(); rs.MoveNext()) held.push_back(rs[matchField].Value());
    rs.Close();
  }
  dao::Recordset source = Common(QStringLiteral("Wage32.mdb")).OpenRecordset(skeletonSql, dao::dbOpenSnapshot);
  dao::Recordset target;
  QStringList targetFields;
  for (; !source.EOF_(); source.MoveNext()) {
    const vb::Variant wanted = source[matchField].Value();
    bool found = false;
    for (const vb::Variant& v : held) found = found || SameValue(v, wanted);
    if (found) continue;
    // The dynaset and its field names are taken only when the first missing row turns up, so a
    // file that is already complete is only read.
    if (target.IsNothing()) {
      target = db_.OpenRecordset(QStringLiteral("SELECT * FROM ") + table, dao::dbOpenDynaset);
      const dao::Fields fields = target.Fields();
      for (int i = 0; i < fields.Count(); ++i) targetFields << fields.Item(i).Name();
    }
    const auto add = [&] {
      target.AddNew();
      const dao::Fields fields = source.Fields();
      for (int i = 0; i < fields.Count(); ++i) {
        const dao::Field field = fields.Item(i);
        // The key is skipped so the engine numbers the new row. A skeleton field the file's table
        // lacks is skipped rather than failing the add.
        if (field.Name().compare(keyField, Qt::CaseInsensitive) == 0) continue;
        if (!targetFields.contains(field.Name(), Qt::CaseInsensitive)) continue;
        target[field.Name()] = field.Value();
      }
    };
    if (ignoreErrors) {
      // A value refused partway through the copy leaves the row in add mode with the fields set so
      // far, and that row is still saved. Only an AddNew that itself failed leaves nothing to
      // save.
      vb::TryIgnoring(kRefusedRow, add);
      if (target.EditMode() == dao::dbEditAdd) SaveIgnoring(target);
    } else {
      add();
      Save(target);
    }
    held.push_back(wanted);
  }
  if (!target.IsNothing()) target.Close();
  source.Close();
}

const vb::IgnoredErrors kRefusedValue{dao::kErrItemNotFound,  dao::kErrFieldCannotBeUpdated, dao::kErrConversion,
                                      dao::kErrFieldTooSmall, dao::kErrNumericOverflow,      vb::kErrTypeMismatch,
                                      vb::kErrOverflow,       vb::kErrInvalidUseOfNull};
// Holds every code of kRefusedValue plus the row-level ones, so whatever a field assignment may
// pass over, a row save may pass over too.
const vb::IgnoredErrors kRefusedRow{kRefusedValue,
                                    {dao::kErrDuplicateValue, dao::kErrFieldRequired, dao::kErrZeroLengthString,
                                     dao::kErrRelatedRecordRequired, dao::kErrRelatedRecordsExist, dao::kErrIndexNull,
                                     dao::kErrNoCurrentRecord, dao::kErrRecordDeleted, dao::kErrUpdateWithoutEdit}};

// For a primary index over several fields, only its first field is returned. With no primary
// index, the first AutoNumber field in field order is taken.
QString KeyFieldOf(const dao::Database& db, const QString& table) {
  const dao::TableDef td = db.TableDefs(table);
  const dao::Indexes indexes = td.Indexes();
  for (int i = 0; i < indexes.Count(); ++i) {
    const dao::Index index = indexes.Item(i);
    if (index.Primary() && index.Fields().Count() > 0) return index.Fields().Item(0).Name();
  }
  const dao::Fields fields = td.Fields();
  for (int i = 0; i < fields.Count(); ++i)
    if (fields.Item(i).Attributes() & dao::dbAutoIncrField) return fields.Item(i).Name();
  return QString();
}

}  // namespace update
