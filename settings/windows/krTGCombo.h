#pragma once
// The settings program's grid helpers: a grid's columns from a list of definitions, a column's
// drop-down list from a query, the True/False lists shown as pictures or as "Yes"/"No", and the
// blank typed into a True/False cell that flips it.
#include "platform/grid/TDBGrid.h"

#include <QString>

#include <cstdint>
#include <vector>

namespace settings {

struct SettingsSession;

// One column of SetGridColumns, in twips.
struct GridColumnDefinition {
  QString Caption;
  std::int32_t Width = 0;
  bool Visible = true;
  bool YesNoPicture = false;  // True/False values shown as pictures
  QString DataField;          // "" leaves the grid's default
};

// Removes every column, then adds the first `count` definitions in order.
void SetGridColumns(grid::TDBGrid* grid, const std::vector<GridColumnDefinition>& definitions, std::int32_t count);

// The column's drop-down list from the SQL on the database at the path: presentation above 0 a
// combo in the query's order, else a sorted one; a query without rows gives the one entry "00"
// (after the blank entry when asked for). Messages carry TrueSwitch; see CommonCode's
// FillGridCombo for the rest.
void FillGridCombo(const SettingsSession& session, grid::TDBGrid* grid, const QString& tableName,
                   const QString& column, const QString& keyField, const QString& nameField,
                   const QString& databasePath, const QString& sql, bool validate, std::int16_t presentation,
                   bool cycle, bool blank);
// FillGridCombo over every row of the table, ordered by the name field, without a blank entry.
void FillGridComboFromTable(const SettingsSession& session, grid::TDBGrid* grid, const QString& table,
                            const QString& column, const QString& keyField, const QString& nameField,
                            const QString& databasePath, bool validate, std::int16_t presentation, bool cycle);

// Adds "True" shown as picture 102 and "False" as picture 103 (translated, cycling on a click);
// the list is not cleared first.
void SetBooleanValueItems(grid::Column& column);
// The column at the position lists True as "Yes" and False as "No" (combo, cycling on a click).
void SetYesNoValueItems(grid::TDBGrid* grid, std::int16_t position);
// After an edit of a True/False cell: a single blank flips the previous text ("True" becomes
// "False", anything else "True"); any other value puts the previous text back.
void ToggleBooleanCell(grid::TDBGrid* grid, std::int16_t position, const QString& previous);

}  // namespace settings
