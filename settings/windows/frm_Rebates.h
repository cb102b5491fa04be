#pragma once
// The table editor "Rebates": the rebates of the local country (TaxRebates of the farm database)
// in a grid over an array. The caller sets the six public fields and shows it modally; the rows
// are loaded at the first activation, changed, inserted and deleted in the array, and written
// back when the window unloads (OK and the close box alike) by the core's SaveRebates, both
// passes in one transaction.
#include "settings/windows/TableEditor.h"

#include "platform/dao/Database.h"
#include "platform/forms/Form.h"
#include "platform/grid/XArray.h"

#include <QString>

#include <cstdint>
#include <functional>
#include <memory>
#include <set>

namespace forms {
class CommandButton;
class Label;
}  // namespace forms

namespace grid {
class Column;
class TDBGrid;
class ValueItems;
}  // namespace grid

namespace settings {

struct SettingsSession;

class frm_Rebates : public forms::Form {
 public:
  explicit frm_Rebates(SettingsSession& session, QWidget* owner = nullptr);
  ~frm_Rebates() override;

  // Set by the caller before the window shows: the last column of the grid and the array, the
  // table (kept, not read), the selection of the rows (its fields in column order), the
  // database, the key's column and field.
  std::int32_t NumColumns = 0;
  QString DBTablename;
  QString DefSQL;
  QString DBName;
  std::int32_t IDColumn = 0;
  QString IDColName;

  grid::TDBGrid* tgrd_data = nullptr;
  forms::CommandButton* cmd_Add = nullptr;
  forms::CommandButton* cmd_delete = nullptr;
  forms::CommandButton* cmd_Okay = nullptr;
  forms::Label* lbl_Prompt = nullptr;

  // Writes the array back through the core's SaveRebates, then tells what it skipped; a cell
  // refused (in an "Invalid Entry" box) or a failure that undid the save is shown and gives false.
  bool SaveData();
  void NameRebateCols(grid::TDBGrid* grid);
  void SetBoolean(grid::TDBGrid* grid, int colIndex, const QString& keptText);
  void BooleanValueItems(grid::Column& column);
  void AddBooleanPictures(grid::ValueItems& valueItems);

  void cmd_Add_Click();
  // A row the user began on the grid's new-row line, now one array row: its Quantity is "False" unless set.
  void tgrd_data_ClassicAdd();
  void cmd_delete_Click();
  void cmd_Okay_Click();
  void tgrd_data_BeforeColEdit(int ColIndex, int KeyAscii, bool& Cancel);
  void tgrd_data_AfterColEdit(int ColIndex);
  void tgrd_data_BeforeColUpdate(int ColIndex, const vb::Variant& OldValue, bool& Cancel);

  // The rows as loaded and edited.
  const grid::XArray& Rows() const { return rows_; }
  // Test seam: run before each row is written by SaveData (an error raised here is an error of
  // the save).
  std::function<void(int row)> BeforeRowWrite;

 protected:
  void Form_Load() override;
  void Form_Activate() override;
  void Form_Unload(int& cancel) override;

 private:
  void Build();
  void Connect();
  void LoadRows();
  void ShowError(const vb::VbError& error, const QString& place) const;

  SettingsSession& session_;
  grid::XArray rows_;
  dao::Database db_;
  int rowsLoaded_ = 0;
  bool loaded_ = false;
  // The load failed: the window closes without a save.
  bool loadFailed_ = false;
  QString quantityText_;
  QString country_;
  // The keys of the rows the user deleted in this opening: the only records the save deletes.
  std::set<std::int32_t> deletedKeys_;
};

// The table editor the taxation page opens on the rebates: this window, made and loaded, behind
// the editor's interface.
std::unique_ptr<TableEditor> NewRebatesTableEditor(SettingsSession& session);

}  // namespace settings
