#pragma once
// The settings window's wages page (frame 8, "Wages"): the index tab tab_wage with "Tax and
// Deductions" (the wage tax rates, deductions, contributions and ESCT bands of the wage database,
// each in a bound grid) and "Occupations" (the pay items assigned to each occupation, in order).
// The page lives on the window as one object that holds its controls, the occupation lists and
// their handlers; AddWagesPage registers it in the window's table of pages. The old occupation
// module's procedures are the page's members that work on those lists, defined in
// WagesPageOccupations.cpp.
#include "settings/windows/PageTable.h"

#include "platform/dao/Database.h"
#include "platform/grid/XArray.h"
#include "platform/vb/Variant.h"

#include <QObject>
#include <QWidget>
#include <QString>

#include <array>
#include <cstdint>
#include <functional>
#include <optional>

namespace forms {
class CommandButton;
class ComboBox;
class DataControl;
class Frame;
class IndexTab;
class Label;
}  // namespace forms

namespace grid {
class TDBGrid;
}

namespace settings {

class frm_setup;

class WagesPage : public QObject {
  Q_OBJECT

 public:
  WagesPage(frm_setup& frm, forms::Frame& frame);

  frm_setup& Form() { return frm_; }

  // Tax and Deductions.
  forms::IndexTab* tab_wage = nullptr;
  forms::IndexTab* tab_deductions = nullptr;
  forms::Frame* vse_TaxRates = nullptr;
  grid::TDBGrid* tgrd_taxrates = nullptr;
  forms::DataControl* dat_taxrates = nullptr;
  std::array<forms::CommandButton*, 3> cmd_Rate{};
  forms::Frame* vse_Deductions = nullptr;
  grid::TDBGrid* tgrd_deductions = nullptr;
  forms::DataControl* dat_deductions = nullptr;
  forms::CommandButton* cmd_AddDeduction = nullptr;
  forms::CommandButton* cmd_DelDeduction = nullptr;
  forms::Frame* vse_Contributions = nullptr;
  grid::TDBGrid* tgrd_Contributions = nullptr;
  forms::DataControl* dat_Contributions = nullptr;
  forms::CommandButton* cmd_AddContribution = nullptr;
  forms::CommandButton* cmd_DelContribution = nullptr;
  forms::Frame* vse_ESCT = nullptr;
  grid::TDBGrid* tgrd_ESCT = nullptr;
  forms::DataControl* dat_ESCT = nullptr;
  forms::CommandButton* LvBAddESCT = nullptr;
  forms::CommandButton* LvBDeleteESCT = nullptr;
  // Occupations.
  forms::Label* Label7 = nullptr;
  forms::ComboBox* com_award = nullptr;
  forms::IndexTab* vsit_settings = nullptr;
  std::array<forms::Label*, 1> lbl_mess{};
  forms::Label* lbl_master = nullptr;
  grid::TDBGrid* tgrd_selected = nullptr;
  grid::TDBGrid* tgrd_master = nullptr;
  std::array<forms::CommandButton*, 6> com_Set{};
  forms::CommandButton* cmd_EditAward = nullptr;
  forms::CommandButton* cmd_Award = nullptr;

  // The occupation lists: the selected and master arrays behind the two grids (none until first
  // filled), the queries they were read with, and whose selections they are.
  std::optional<grid::XArray> gSelectedItems;
  std::optional<grid::XArray> gMasterItems;
  QString gSelectedSQL;
  QString gMasterSQL;
  std::int32_t mOccupationID = 0;
  int mItemTab = 0;
  // The grid columns of the shown kind.
  int mColumnCount = 0;

  // The wage database the occupation lists read and write: opened at the first use and held
  // until the window unloads, as the data controls hold it (no transaction across events), so a
  // save or a list read does not open the file each time.
  dao::Database& WageDatabase();
  void ReleaseWageDatabase();

  // Handlers of the tax and deductions tab.
  void TaxRateCommands(int Index);
  void cmd_Rate_Click(int Index) { TaxRateCommands(Index); }
  void cmd_AddDeduction_Click();
  void cmd_AddContribution_Click();
  void cmd_DelDeduction_Click();
  void cmd_DelContribution_Click();
  void tgrd_taxrates_Validate(bool& Cancel);
  void tgrd_deductions_Validate(bool& Cancel);
  void tgrd_taxrates_BeforeColUpdate(int ColIndex, const vb::Variant& OldValue, bool& Cancel);
  void tgrd_deductions_BeforeColUpdate(int ColIndex, const vb::Variant& OldValue, bool& Cancel);
  void tab_deductions_Switch(int OldTab, int& NewTab, int& Cancel);
  void LvBAddESCT_Click();
  void tgrd_ESCT_AfterInsert();
  void LvBDeleteESCT_Click();
  // Handlers of the occupations tab.
  void com_award_Click();
  void com_award_Validate(bool& Cancel);
  void com_Set_Click(int Index);
  void cmd_Award_Click();
  void cmd_EditAward_Click();
  void EditMaster(int CurrTab);
  void tab_wage_Switch(int OldTab, int& NewTab, int& Cancel);
  void vsit_settings_Switch(int OldTab, int& NewTab, int& Cancel);
  // The six list buttons work only while an occupation is chosen.
  void EnableListButtons();

  // The occupations and the pay items assigned to them (WagesPageOccupations.cpp): the occupation
  // combo, the selected and master lists of the current occupation and item kind (payments,
  // taxable allowances, non-taxable allowances), the moves between them and the save of the
  // selected list's order.
  // Refills com_award with "Employeetype (Unitofpay)" (item data EmployeetypeID), keeping its
  // position; choosing it raises com_award_Click.
  void FillAwardCombo();
  // The two lists' captions ("|0| for |1|") and UpdateSelections.
  void SetSelectionCaptions(std::int32_t id, int tab);
  // The tab's columns and queries; the selected list read, then the master list without it.
  void UpdateSelections(int tab, std::int32_t id);
  // Reads one list with the query (columns 0 to count). The master list leaves out every key the
  // selected list holds. Errors are reported ("RefreshData"), 9 passed over.
  void RefreshData(int count, const QString& sql, bool selected);
  // Moves the current selected item one place; nothing is written.
  void MoveSelectedItem(bool up);
  // Writes the selected list as the occupation's rows of the kind, positions 0, 1, 2 ... in one
  // transaction: a failure leaves the rows as they were and is reported ("SaveSelections"). The
  // payments' standard hours of an item that stays assigned are kept.
  void SaveSelections(int tab, std::int32_t id);
  // The list moves. "<< Add All" and "Remove All >>" write at once, in one transaction each; a
  // removal takes the current item out of the selected list (the item after it current, after the
  // last the one before) and reaches the table with the next save.
  void SelectAllItems(std::int32_t id, int tab, grid::TDBGrid* grid, int masterRow);
  void ClearSelections(int tab, std::int32_t id);
  void AddToSelected(std::int32_t id, int tab, grid::TDBGrid* grid, int masterRow, int count);
  void RemoveFromSelected(grid::TDBGrid* grid, int tab, std::int32_t id);
  void RefreshMaster();
  void RefreshSelected();
  void ReleaseOccupationArrays();

 private:
  void Build(forms::Frame& frame);
  void Connect();
  void DeleteCountryItem(forms::DataControl* data, const QString& field, const QString& kind,
                         const QString& refusal, const QString& procedure);

  frm_setup& frm_;
  dao::Database wageDatabase_;
  QString wageDatabasePath_;
};

// The wages page of the window (raises 91 when the window has none).
WagesPage& WagesPageOf(frm_setup& frm);

// ChangeZOrder's set-up of frame 8, each once per run by its flag: the tax-rate, deduction and
// ESCT lists bound and the occupation combo filled; the contribution list bound.
void SetUpWageLists(frm_setup& frm);
void SetUpContributions(frm_setup& frm);

// Registers the page for frame 8: its controls, its set-up, the occupation combo at load, the
// first occupation at the first activation, the selections saved and released at unload; the
// window's answer to the grid editor's menu event (SetUpTaxSteps).
void AddWagesPage(PageTable& pages);

}  // namespace settings
