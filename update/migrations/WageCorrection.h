#pragma once
// What the corrections of a data set's small databases share (the wage, internet and wizard
// databases): each opens its file, makes its changes in one transaction of the default
// workspace, so that a failure leaves the file as it was, and lets go of it. Every write passes
// the session's FaultPoint first ("<procedure> write n", counted from 1), through which tests
// make any of them fail.
#include "update/driver/UpdateSession.h"

#include "platform/dao/Database.h"
#include "platform/dao/Recordset.h"
#include "platform/dao/Workspace.h"
#include "platform/vb/IgnoreError.h"
#include "platform/vb/Variant.h"
#include "platform/vb/VbError.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

namespace update {

class WageCorrection {
 public:
  // Whether a failure that ends the work goes to the error log, or only gives False (a
  // procedure that ends without a word).
  enum class Failures { Reported, Silent };

  // `procedure`: the name a failure is reported under, with its leading blank (" FillWageNulls").
  WageCorrection(UpdateSession& session, QString procedure, Failures failures = Failures::Reported);
  ~WageCorrection();
  WageCorrection(const WageCorrection&) = delete;
  WageCorrection& operator=(const WageCorrection&) = delete;

  // Where an error opening the wage file goes: on to the caller (the data set's update then ends
  // "Incomplete"), or reported like any other failure of the procedure.
  enum class OpenFailure { PassesOn, Reported };

  // Opens `file` (and the common folder's `commonFiles`, under the same rule) and runs `work` on
  // it in one transaction. True when the work ran to its end and was committed; a failure rolls
  // the file back whole, is reported and gives False.
  bool Run(const QString& file, OpenFailure openFailure, const std::function<void(WageCorrection&)>& work,
           const QStringList& commonFiles = {});

  // The wage file being corrected.
  dao::Database& Db() { return db_; }
  // A database of the common folder ("Wage32.mdb", the skeleton; "WageTemplate.mdb"), opened
  // read-only on first use and let go with the wage file.
  dao::Database& Common(const QString& fileName);

  // The writes, each after the seam.
  void Execute(const QString& sql, int options);
  void Save(dao::Recordset& rs);
  // A write whose row the table refuses (kRefusedRow): the edit or add is cancelled and the work
  // goes on. A file that cannot be written, or no memory, still ends the procedure.
  void SaveIgnoring(dao::Recordset& rs);
  // The seam before a write the procedure makes itself (a definition appended).
  void BeforeWrite();

  // Adds the rows of `skeletonSql` on the skeleton Wage32.mdb that `table` of the wage file lacks,
  // comparing `matchField` (texts without regard to case): each with the skeleton row's values
  // of every field the file has, `keyField` aside (the engine numbers it). With `ignoreErrors` a
  // row that cannot be added is passed over.
  void AddMissingFromSkeleton(const QString& table, const QString& skeletonSql, const QString& matchField,
                              const QString& keyField, bool ignoreErrors);

 private:
  void Release();

  UpdateSession& session_;
  QString procedure_;
  Failures failures_;
  int writes_ = 0;
  dao::Workspace workspace_;
  dao::Database db_;
  struct CommonFile {
    QString name;
    dao::Database db;
  };
  std::vector<CommonFile> common_;
};

// What a correction passes over where it says so (vb::TryIgnoring). A value a field of the file
// cannot take, or a field the file lacks or the engine fills itself:
extern const vb::IgnoredErrors kRefusedValue;
// A row the file's table refuses (a duplicate key, a required field left empty, a related row
// missing, a refused value) or no row to work on. A file that cannot be written (read-only,
// locked, in use, full) is none of these and ends the procedure.
extern const vb::IgnoredErrors kRefusedRow;

// The name of the key field of a wage table: the first field of its primary index, else its
// AutoNumber field; empty when it has neither.
QString KeyFieldOf(const dao::Database& db, const QString& table);

}  // namespace update
