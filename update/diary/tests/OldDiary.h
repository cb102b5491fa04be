#pragma once
// An old diary as the conversion finds it: the current diary's tables (data/db/Diary.def) with
// two master tables that hold an activity's items and test results in columns, a fertiliser
// activity with its item rule and a soil test activity with its test rule; and a farm file with
// an Item table. The diary's master rows are the user's of each test or benchmark.

namespace update::test {

inline const char* const kOldDiaryTables = R"(database "Diary.mdb"
include "Diary.def"

table "Fert Master"
  field FertID autonumber
  field PaddockDiaryID long
  field Product text(100) allowzerolength
  field Grade text(255) allowzerolength
  field Rate single
  field CostPerTonne single
  field Bags long
  field Withhold long
  field Batch long
  index PrimaryKey primary unique required fields "+FertID"

table "Soil Master"
  field SoilID autonumber
  field PaddockDiaryID long
  field TestName text(50) allowzerolength
  field Result single
  field Note text(50) allowzerolength
  index PrimaryKey primary unique required fields "+SoilID"

rows ActivityType columns (ActivityTypeID, "Type of Activity", "Master Table Name", "Diary Table Name", AccountCode, UnitID)
  (21, "Fertiliser", "Fert Master", "PaddockDiary", 451000, 3)
  (22, "Soil Test", "Soil Master", "PaddockDiary", 0, 0)

rows ItemConversions columns (ActivityTypeID, UnitID, Version, TransTypeID, DiaryIDField)
  (21, 3, 6, 2, 1)

rows ItemConvertDetails columns (ActivityTypeID, ItemField, RateField, CostUnitField, NumberField, WithHoldField, BatchIDField, AvValueField)
  (21, "2+3", 4, "|5|/1000", 6, 7, 8, null)

rows TestConvert columns (ActivityTypeID, Version, TestConvID, NameField, ValFieldPos, txtFieldPos, DiaryIDPos)
  (22, 6, 0, 2, 3, 4, 1)
)";

inline const char* const kFarmTables = R"(database "Farm32.mdb"
table Item
  field "Item Description" text(100) allowzerolength
  field "Account Code" integer
  field Country long
)";

}  // namespace update::test
