/*
 * Sets up grid columns and their True/False value lists for the settings program. SetGridColumns
 * rebuilds a grid's columns and hands picture columns to SetBooleanValueItems. The two fill
 * functions forward to the CommonCode functions of the same names, adding this program's fixed
 * arguments. The last three functions set up or apply a column's True/False display.
 */
#include "settings/windows/krTGCombo.h"

#include "settings/core/SettingsSession.h"

#include "CommonCode/krGrid.h"
#include "platform/suite/Pictures.h"

namespace settings {

namespace {

// The entry of a list whose query found nothing.
const QString kNoRowsEntry = QStringLiteral("00");

}  // namespace

void SetGridColumns(grid::TDBGrid* grid, const std::vector<GridColumnDefinition>& definitions, std::int32_t count) {
  grid::Columns columns = grid->Columns();
  while (columns.Count() >= 1) columns.Remove(0);
  for (std::int32_t i = 0; i < count; ++i) {
    // at() throws std::out_of_range when count exceeds the definitions. The columns added before
    // that point stay in the grid.
    const GridColumnDefinition& definition = definitions.at(static_cast<std::size_t>(i));
    grid::Column& column = columns.Add(i);
    column.SetVisible(definition.Visible);
    column.SetWidth(definition.Width);
    column.SetCaption(definition.Caption);
    if (!definition.DataField.isEmpty()) column.SetDataField(definition.DataField);
    if (definition.YesNoPicture) SetBooleanValueItems(column);
  }
}

// presentation is passed on only as a flag: 1 or 2 gives true, while 0 or -1 gives false.
void FillGridCombo(const SettingsSession& session, grid::TDBGrid* grid, const QString& tableName,
                   const QString& column, const QString& keyField, const QString& nameField,
                   const QString& databasePath, const QString& sql, bool validate, std::int16_t presentation,
                   bool cycle, bool blank) {
  // The column keeps its number of drop-down rows (0).
  ::FillGridCombo(grid, tableName, column, keyField, nameField, databasePath, sql, validate, 0, presentation > 0,
                  QString(), cycle, blank, kNoRowsEntry, session.TrueSwitch);
}

void FillGridComboFromTable(const SettingsSession& session, grid::TDBGrid* grid, const QString& table,
                            const QString& column, const QString& keyField, const QString& nameField,
                            const QString& databasePath, bool validate, std::int16_t presentation, bool cycle) {
  ::FillGridComboFromTable(grid, table, column, keyField, nameField, databasePath, validate, 0, presentation > 0,
                           cycle, kNoRowsEntry, session.TrueSwitch);
}

void SetBooleanValueItems(grid::Column& column) {
  grid::ValueItems& items = column.ValueItems();
  items.SetTranslate(true);
  items.SetCycleOnClick(true);
  items.Add(grid::ValueItem(vb::Variant(QStringLiteral("True")), suite::ResourcePicture(suite::kPictureTrue)));
  items.Add(grid::ValueItem(vb::Variant(QStringLiteral("False")), suite::ResourcePicture(suite::kPictureFalse)));
}

void SetYesNoValueItems(grid::TDBGrid* grid, std::int16_t position) {
  grid::ValueItems& items = grid->Columns(position).ValueItems();
  // Clearing first means a repeated call on the same column still leaves one Yes and one No.
  items.Clear();
  items.SetPresentation(grid::dbgComboBox);
  items.SetCycleOnClick(true);
  items.SetTranslate(true);
  items.Add(grid::ValueItem(vb::Variant(true), QStringLiteral("Yes")));
  items.Add(grid::ValueItem(vb::Variant(false), QStringLiteral("No")));
}

void ToggleBooleanCell(grid::TDBGrid* grid, std::int16_t position, const QString& previous) {
  grid::Column& column = grid->Columns(position);
  const vb::Variant value = column.Value();
  // Only a string of exactly one space flips the cell. With previous "True" it writes "False";
  // with "False" or "" it writes "True". Any other typed text, or a non-string value, is replaced
  // by previous.
  if (value.IsString() && value.Get<QString>() == QLatin1String(" ")) {
    column.SetValue(vb::Variant(previous == QLatin1String("True") ? QStringLiteral("False") : QStringLiteral("True")));
  } else {
    column.SetValue(vb::Variant(previous));
  }
}

}  // namespace settings
