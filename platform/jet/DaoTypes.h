/*
 * Constants of the database object model as plain int enums, so values compare, combine and store
 * as the old engine's numbers: field data types (also the emitter's type codes), recordset kinds
 * and options, field, index and relation attribute bits, and edit modes.
 */
#pragma once
// Constants of the database object model, numbered as the old engine numbered them.
namespace dao {

enum DataTypeEnum : int {
  dbBoolean = 1,
  dbByte = 2,
  dbInteger = 3,
  dbLong = 4,
  dbCurrency = 5,
  dbSingle = 6,
  dbDouble = 7,
  dbDate = 8,
  dbBinary = 9,
  dbText = 10,
  dbLongBinary = 11,
  dbMemo = 12,
  dbGUID = 15,
};

enum RecordsetTypeEnum : int { dbOpenTable = 1, dbOpenDynaset = 2, dbOpenSnapshot = 4, dbOpenForwardOnly = 8 };

enum RecordsetOptionEnum : int {
  dbDenyWrite = 1,
  dbDenyRead = 2,
  dbReadOnly = 4,
  dbAppendOnly = 8,
  dbInconsistent = 16,
  dbConsistent = 32,
  dbSQLPassThrough = 64,
  dbFailOnError = 128,
  dbForwardOnly = 256,
  dbSeeChanges = 512,
};

enum FieldAttributeEnum : int {
  dbFixedField = 0x1,
  dbVariableField = 0x2,
  dbAutoIncrField = 0x10,
  dbUpdatableField = 0x20,
  dbSystemField = 0x2000,
  dbHyperlinkField = 0x8000,
  // dbDescending has the same value as dbFixedField, so what a set 0x1 bit means depends on whose
  // attributes are read.
  dbDescending = 0x1,
};

enum RelationAttributeEnum : int {
  dbRelationUnique = 0x1,
  dbRelationDontEnforce = 0x2,
  dbRelationInherited = 0x4,
  dbRelationUpdateCascade = 0x100,
  dbRelationDeleteCascade = 0x1000,
  dbRelationLeft = 0x1000000,
  dbRelationRight = 0x2000000,
};

enum EditModeEnum : int { dbEditNone = 0, dbEditInProgress = 1, dbEditAdd = 2 };

}  // namespace dao
