#pragma once
// Filling the unbound grids from queries, their drop-down value lists, captions and colours, and
// sums over a grid array's column.
#include "platform/dao/Database.h"
#include "platform/grid/TDBGrid.h"
#include "platform/grid/XArray.h"
#include "platform/vb/Variant.h"

#include <QString>

#include <cstdint>
#include <vector>

// The grid's back colours: editable grids pale yellow, read-only ones paler.
std::int64_t EditableGridBackColor();   // RGB(255, 255, 192)
std::int64_t ReadOnlyGridBackColor();   // RGB(255, 255, 224)

// The width of each shown column of a grid `gridWidth` twips wide with n columns of which the
// first h are hidden: (gridWidth - 500) / (n - h), halves to the even number. n = h raises 11.
std::int32_t GridColumnWidth(std::int32_t gridWidth, std::int32_t n, std::int32_t h);

// Runs the SQL as a snapshot and shows its rows in the grid through the array:
//  - gridWidth is set to the grid's width in twips; columns 0..n-1 are shown, each
//    GridColumnWidth wide with a normal (no list) value list; columns from n on and then 0..h-1
//    (the identifiers) are hidden;
//  - the array gets one row per record (one empty row when there is none) and n columns; a
//    Currency field goes in as the regional currency text, a Single field and any other numeric
//    value (a number held in a text field too) as "Fixed" text (12 -> "12.00"), each right-aligned;
//    a Long field and every other value (Null included) as it is, left-aligned;
//  - editable allows adding, changing and deleting rows and gives the editable back colour,
//    else the grid is read-only with the read-only colour.
// Errors (n = h, a bad SQL, fewer than n fields) are reported under "fillgridarray"; the
// recordset is closed in every case.
void fillgridarray(dao::Database& db, const QString& sql, grid::XArray& array, grid::TDBGrid* grid,
                   std::int32_t& gridWidth, bool editable, std::int32_t n, std::int32_t h);

// Widens the shown column `column` to its widest text (caption, cells and list items) so a
// description does not wrap, taking the width from the other shown columns no further than
// their own widest texts; the columns' total width stays. Nothing changes when the column fits.
void FitTextColumn(grid::TDBGrid* grid, std::int32_t column);

// The sum of the numeric cells of a column, rows 0 to the upper bound (texts the user's locale
// reads as numbers count, the regional currency texts among them; other cells are skipped).
// Money is summed exactly: cells holding Currency, whole numbers, and texts of at most four
// decimals are added as Currency, other numbers as Double, so a total of many amounts keeps
// its cents. An error (a bad column, a sum beyond the currency range) reaches the caller.
double SumXArrayColumn(const grid::XArray& array, std::int32_t column);
// The sums of columns `firstColumn` to `lastColumn`, each as SumXArrayColumn gives it, read in
// one pass over the rows (a window's row of totals). The first error a column's sum meets
// reaches the caller.
std::vector<double> SumXArrayColumns(const grid::XArray& array, std::int32_t firstColumn, std::int32_t lastColumn);
// The same over the rows whose key-column cell is numerically equal to the key (rows whose key
// cell is Null or not a number do not match; Empty counts as 0).
double SumXArrayColumnWhere(const grid::XArray& array, std::int32_t sumColumn, std::int32_t keyColumn,
                            std::int32_t key);

// Gives the grid column named `column` (caption or data field) a drop-down list from the SQL run
// on the database at `databasePath`: a combo list (sorted unless `unsorted`), with validate,
// cycle-on-click and the number of drop-down rows as given (0 or less keeps the column's). Each
// row gives one item: its display field as the value when `valueField` is "", else the value
// field shown as the display field (the cell stores the value, translate on); rows with a Null
// field give none. `blankItem` puts an empty item first. A query without rows gives the one item
// `noRowsItem` (after the blank item when there is one; an empty one is not repeated). A missing
// table (3078) shows "Database out of date, problem reading <table>, <value field>, <display
// field>", any other error "<description> <number> - <column>, <value field>, <display field>",
// under the heading "An Error has Occurred", with `launchFlag` as the box's flag; items added
// before the error stay. `extraField` is not used.
void FillGridCombo(grid::TDBGrid* grid, const QString& tableName, const QString& column, const QString& valueField,
                   const QString& displayField, const QString& databasePath, const QString& sql, bool validate,
                   std::int16_t maxRows, bool unsorted, const QString& extraField, bool cycleOnClick, bool blankItem,
                   const QString& noRowsItem = QString(), bool launchFlag = false);
// FillGridCombo over every row of the table, ordered by the display field, without a blank item.
void FillGridComboFromTable(grid::TDBGrid* grid, const QString& table, const QString& column,
                            const QString& valueField, const QString& displayField, const QString& databasePath,
                            bool validate, std::int16_t maxRows, bool unsorted, bool cycleOnClick,
                            const QString& noRowsItem = QString(), bool launchFlag = false);

// Captions of columns 0 .. size - 2 from the array (the last element is not used: callers size
// the array one larger than the number of captions); Null elements leave their column's caption
// as it is. The first column the grid lacks ends it without an error.
void SetGridColumnValues(grid::TDBGrid* grid, const std::vector<vb::Variant>& captions);
// The same under the name the settings program knows it by.
void SetGridColumnCaptions(grid::TDBGrid* grid, const std::vector<vb::Variant>& captions);

// The width in twips that shows a column's caption, the shown text of each of its rows and, for a
// list column, each of its entries beside the list's button on one line, with the cell and
// heading margins.
double TextColumnWidth(grid::TDBGrid* grid, int col);
// Sets the column to TextColumnWidth.
void FitColumnToText(grid::TDBGrid* grid, int col);
// Gives the column the width the grid's other shown columns leave free (room kept for the
// vertical scroll bar), never less than its TextColumnWidth.
void FillGridColumn(grid::TDBGrid* grid, int col);
// Fits every shown column but `fillColumn` to its texts, then fills the rest with that one (-1:
// none fills).
void FitGridColumns(grid::TDBGrid* grid, int fillColumn);

// The suite's look: the flag allows editing (else the grid is read-only); the heading shows the
// program's Resources/Selected.bmp (a drawn marker when the file is missing); the heading,
// selected-row, even-row and odd-row colours come from [COLOURS] GridHeader, GridSelectedRow,
// GridEvenRow and GridOddRow in that order, a missing key keeping the colour before it. An
// error shows its description in a plain message box and ends the routine.
void FormatGrid(grid::TDBGrid* grid, bool editable);
