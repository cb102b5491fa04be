#pragma once
// The conversion of an older diary's item and test columns into the grids of the current diary
// (ActivityItems, TestDetails), once for each new structure version of the diary. The diary and
// the main data file are open in the session's gDiaryDB and gFarmDB while RunConvert runs.
//
// Each step lands whole or not at all: the items (the item list refreshed from the main data
// file, the deletion of existing grid rows the user allowed, the conversion, the report
// statements) are one transaction on the diary, the tests with the new ConvertVersion a second.
// A step that fails or is aborted is rolled back alone. A diary converted to its end is at rest:
// a second run changes nothing.
#include "update/driver/UpdateSession.h"

#include "platform/dao/Recordset.h"

#include <QString>

#include <cstdint>
#include <exception>
#include <map>
#include <optional>
#include <utility>
#include <vector>

namespace update {

class cls_DiaryUpdate {
 public:
  explicit cls_DiaryUpdate(UpdateSession& session) : session_(session) {}

  // True: RunConvert hands its message back in gMsg and shows nothing.
  bool gSilent = false;
  // The result message of RunConvert when gSilent is true.
  QString gMsg;

  // Converts the diary at DiaryFile by the rules it holds, against the main data file FarmFile.
  // A diary (or an error) without the tables the conversion needs raises 3078, with the request
  // to run the update first, after both files are closed; any other error ends in the message.
  void RunConvert(const QString& DiaryFile, const QString& FarmFile);

  // The statement of one diary row: StatementExpr with each placeholder "|n|" replaced by the
  // display text of the field whose [Display Order] is n (GetFieldDisplayData); every other
  // character stands for itself, and a "|" without a closing one is kept with what follows it.
  // A pattern longer than 32,767 characters raises 6. Errors pass on with their number and the
  // description "dyClsDataEntryNgine - UpdateStatement " and their own.
  QString UpdateStatement(const QString& StatementExpr, const dao::Recordset& rsDiaryTable,
                          const dao::Recordset& rsMasterTable, dao::Recordset& rsFieldDef, std::int32_t DiaryID);
  // The display text of the field definition (rsFieldDef) whose [Display Order] is DisplayPos: the
  // names of the entry's paddocks (field types 7, 18) or mobs (16, 19) from the main data file,
  // else the value at its [Field Position] (below 100 the diary row's, 100 to 199 the master
  // row's). "" for no such definition, a position of 200 or above, Null, or any failure.
  QString GetFieldDisplayData(std::int16_t DisplayPos, const dao::Recordset& rsDiaryTable,
                              const dao::Recordset& rsMasterTable, dao::Recordset& rsFieldDef, std::int32_t DiaryID);

 private:
  friend class DiaryUpdateTestAccess;

  // The current item rule and one of its details.
  struct ItemRule {
    QString MasterTable;
    std::int32_t ActivityTypeID = 0;
    std::int32_t AccountCode = 0;
    std::int32_t TransTypeID = 0;
    std::int32_t UnitID = 0;
    std::int32_t DiaryIDField = 0;
    QString ItemField;
    std::int32_t RateField = 0;
    QString CostUnitField;
    std::int32_t NumberField = 0;
    std::int32_t WithHoldField = 0;
    std::int32_t BatchIDField = 0;
    QString AvValueField;
  };
  // The current test rule.
  struct TestRule {
    QString MasterTable;
    std::int32_t ActivityTypeID = 0;
    std::int32_t TestConvID = 0;
    std::int32_t NameField = 0;
    std::int32_t ValFieldPos = 0;
    std::int32_t txtFieldPos = 0;
    std::int32_t DiaryIDPos = 0;
  };

  float GetDiaryVersion();
  float GetConvertVersion();
  void SetConvertVersion(float NewVersion);
  // The ActivityTypeID of every item rule above ConvertVersion, comma-separated; nothing when
  // the rules cannot be read.
  std::optional<QString> SetActivities(float ConvertVersion);
  // What to do with grid entries the listed activity types already hold, asked of the user before
  // the items step's transaction begins (no box waits while the diary is held): go on and replace
  // them, go on and keep them, or end the conversion (also when they cannot be read).
  enum class ExistingEntries { Replace, Keep, Abort };
  ExistingEntries ConfirmConvert(const QString& Activities);
  // Deletes those entries, inside the items step's transaction.
  void DeleteExistingEntries(const QString& Activities);

  bool DoItems(const QString& Activities);
  void ConvertActivityItems(const ItemRule& Rule, dao::Recordset& ActivityItems);
  float EvaluateCost(const QString& Expression, const dao::Recordset& Master);

  bool CopyItemInfo();
  std::int32_t GetAccountUnit(std::int32_t Code);
  std::int32_t Translate(QString& Description, std::int32_t SecondaryCode, std::int32_t UnitID);

  bool DoTests(float ConvertVersion);
  QString GetTestName(std::int32_t TestID, dao::Recordset& Tests);
  void GetTestID(const QString& TestName, std::int32_t ActivityTypeID, dao::Recordset& Tests);
  QString GetConvertTests(float ConvertVersion);

  bool FillRptStatement();

  // Writes the statement of every diary row of the activity types listed (IDs separated by
  // commas) into its [Generated Statement]; an empty statement leaves the row as it is. Any error
  // ends the run without a word; rows already saved keep their statements.
  void RefreshStatements(const QString& ActivityList);
  // The names that NameQueryHead + the IDs of IDQuery + ")" gives on the main data file, joined
  // by ","; "" when IDQuery gives no ID (the main data file is not asked). An error ends it with
  // the names gathered so far.
  QString GetNameFromFarm(const QString& IDQuery, const QString& NameQueryHead);

  // The error box of the conversion, for a member that ends on `error`: kept until the step's
  // transaction has ended (TellErrors), so that no box waits on the user while the diary is held.
  void ShowError(const std::exception& error, const QString& member);
  void TellErrors();
  // The session's fault seam, before each write of the conversion.
  void BeforeWrite(const QString& point);

  UpdateSession& session_;
  // The items Translate found or added during one items step, by item text and secondary code:
  // the same text finds the same item again as long as only the step adds items, and the search
  // would read the whole item list for every grid row.
  std::map<std::pair<QString, std::int32_t>, std::int32_t> translated_;
  // Errors to be told once the transaction they happened in has ended, in their order.
  struct ToldError {
    int number = 0;
    QString description;
    QString member;
  };
  std::vector<ToldError> errorsToTell_;
};

}  // namespace update
