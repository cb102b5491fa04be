#pragma once
// The data rules of the wage lists' rows (tax rates, deductions, contributions, ESCT bands) and of
// the other lists that share them (the enterprises): a new row added and the current row deleted,
// on the rows as the list's data control holds them; an ESCT band deleted by its key; whether a
// tax rate may be deleted.
#include "platform/dao/Dao.h"
#include "platform/vb/Variant.h"

#include <QString>

#include <cstdint>
#include <functional>

namespace settings {

// The field types a new list row is filled by.
inline constexpr std::int32_t kNewRecordText = 18;
inline constexpr std::int32_t kNewRecordLong = 4;

// One field AddRecordsetRecord fills in a new row. An entry without a field name is skipped; an
// empty value is asked for ("Enter |0| Name" / "Add |0|" with the prompt, at most maxLength
// characters, 0 for no limit). FieldType is 18 (text) or 4 (Long).
struct NewRecordField {
  QString FieldName;
  vb::Variant Value;
  std::int32_t FieldType = 0;
  QString Prompt;
  std::int32_t MaxLength = 0;
};

// Adds a row to `rows` with `value` in the field (a Long field takes it as a number; a field of
// another type stays empty); kind "Deductions" and "Contributions" rows belong to every country
// with Order 0 and no empty amounts. `writeRow` writes the begun row (the data control's
// UpdateRecord, which writes the bound controls with it). A row that could not be written is not
// left pending and the list goes to its last row; the failure reaches the caller.
void AddListRow(dao::Recordset& rows, const NewRecordField& field, const vb::Variant& value, const QString& kind,
                const std::function<void()>& writeRow);

// The current row of a list as its delete sees it: a list of fewer than two rows keeps its last
// row (`deletable` false); `name` the row's value of `fieldName` when it names the row (none
// without a field name or for Null), for the caller's question.
struct ListRowDeletion {
  bool deletable = false;
  bool named = false;
  QString name;
};
ListRowDeletion RowToDelete(dao::Recordset& rows, const QString& fieldName);

// Deletes the current row of `rows`; false when other rows refer to it (the database keeps it,
// 3200). Other errors reach the caller.
bool DeleteListRow(dao::Recordset& rows);

// Deletes the ESCT band whose ESCTID is `key`, that row only; a band no longer there (another
// program deleted it) leaves the table as it is. Errors reach the caller.
void DeleteESCTBand(dao::Database& db, std::int32_t key);

// Whether the TaxTypes row of `taxTypeId` may be deleted: it has no CountryPhone (0 is a country's
// too), or there is no such row, or the development switch is on. Errors reach the caller.
bool TaxRateDeletable(dao::Database& db, std::int32_t taxTypeId);

}  // namespace settings
