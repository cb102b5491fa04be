#pragma once
// The farm's PAYE payment settings: one field of the one row of the farm database's PayeInfo
// table, read or written by name (letters compared without case). Nothing is cached: each call
// opens and closes its own recordset, so every read sees the latest write of any program.
//
// Neither call raises. A failure shows one message through MsgBoxStub, prompt
// "Description - <description>(<number>) was generated in commoncode.payeinfo" (or
// "commoncode.savepayeinfo"), title "<Firm> Error", heading "An Error has Occurred", detail
// "Error <number> <FieldName>"; when several steps fail, the last failure is the one shown.
#include "platform/dao/Database.h"
#include "platform/vb/Variant.h"

#include <QString>

// The field's value in the table's first row; `defaultValue` when there is no row, the field is
// Null or holds "" (a stored 0 or False is returned as it is), or the read failed (a missing
// table or field).
vb::Variant PayeInfo(dao::Database& db, const QString& fieldName, const vb::Variant& defaultValue);

// Writes the value into the first row, or into a new row when the table has none, converted by
// the field's type: a Long as a whole number, a Text as text, a Date as a date (a text read by
// the regional settings), a Yes/No as a Boolean. A field of any other type is left alone. A
// value that does not convert, or a field the table lacks, writes nothing.
void SavePayeInfo(dao::Database& db, const QString& fieldName, const vb::Variant& value);
