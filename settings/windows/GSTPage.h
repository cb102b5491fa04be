#pragma once
// The GST page's own controls on frame 9 (the rates grid over TaxRates, the types grid over the
// session's gGSTTypes, the add button) and the handlers of both GST frames' lists and grids.
// The boxes of the page (rate, registration number, start date) are the farm details'.
// AddGSTPage registers the page for frames 3 and 9.
#include "settings/windows/PageTable.h"
#include "settings/windows/bas_GSTsettings.h"

#include "platform/vb/Variant.h"

#include <QObject>
#include <QString>

namespace forms {
class CommandButton;
class DataControl;
class Frame;
}  // namespace forms

namespace grid {
class TDBGrid;
}

namespace settings {

class frm_setup;

class GSTPage : public QObject {
  Q_OBJECT

 public:
  GSTPage(frm_setup& frm, forms::Frame& frame);

  forms::CommandButton* cmd_AddGSTType = nullptr;
  forms::DataControl* dat_GSTRates = nullptr;
  grid::TDBGrid* tgrd_GSTRates = nullptr;
  grid::TDBGrid* tgrd_GSTTypes = nullptr;
  // The controls the page's set-up (SetUpGST) fills.
  GSTPageControls Controls() const { return {cmd_AddGSTType, dat_GSTRates, tgrd_GSTRates, tgrd_GSTTypes}; }

  void cmd_AddGSTType_Click();
  void lst_ReturnPeriod_Click(int Index);
  // A changed rate shows in the types grid's rate list at once.
  void tgrd_GSTRates_AfterUpdate();
  // Letters are refused without a word; a rate number that TaxRates holds (the row's own
  // included) is told and refused. Either way the cell shows its old value again.
  void tgrd_GSTRates_BeforeColUpdate(int ColIndex, const vb::Variant& OldValue, bool& Cancel);
  // The pending row goes to TaxRates.
  void tgrd_GSTRates_Validate(bool& Cancel);
  void tgrd_GSTTypes_BeforeColEdit(int ColIndex, int KeyAscii, bool& Cancel);
  void tgrd_GSTTypes_AfterColEdit(int ColIndex);
  // The name 1 to 20 characters (too long is told), the rate and order 0 to 32767.
  void tgrd_GSTTypes_BeforeColUpdate(int ColIndex, const vb::Variant& OldValue, bool& Cancel);

 private:
  void Build(forms::Frame& frame);
  void Connect();

  frm_setup& frm_;
  // The Expense cell's text when its edit began.
  QString expenseText_;
};

// The GST page of the window (raises 91 when the window has none).
GSTPage& GSTPageOf(frm_setup& frm);

// Registers the page for frames 3 and 9: frame 9's controls, the set-up of both, the save's GST
// steps on the window, and the types released at unload.
void AddGSTPage(PageTable& pages);

}  // namespace settings
