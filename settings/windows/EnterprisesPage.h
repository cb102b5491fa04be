#pragma once
// The settings window's enterprises page (frame 2, "Enterprise"): the farm's own enterprises,
// [tbl no Enterprises] of the farm database, in the grid tgrd_enterprises bound to the data
// control dat_enterprises, with the buttons to add and delete one; beside it, for reference, the
// season enterprises (Enterprises rows with codes above 96000). Row 1, "--- none ---", stands
// for no enterprise: it is always there and can be neither edited nor deleted. Codes are given
// by the program (the highest so far plus 1) and never typed: other tables refer to them.
// The page is filled once per window; the rows are written by the data control as they change.
#include "settings/windows/PageTable.h"

#include "platform/vb/Variant.h"

#include <QObject>

#include <array>

namespace forms {
class CommandButton;
class DataControl;
class Frame;
}  // namespace forms

namespace settings {

class frm_setup;

class EnterprisesPage : public QObject {
  Q_OBJECT

 public:
  EnterprisesPage(frm_setup& frm, forms::Frame& frame);

  forms::DataControl* dat_enterprises = nullptr;
  std::array<forms::CommandButton*, 2> cmd_AddEnt{};  // (0) add, (1) delete

  // Handlers; errors are reported under "frm_setup." and the handler's name.
  void cmd_AddEnt_Click(int Index);
  void dat_enterprises_Validate(int& Action, int& Save);
  // The "--- none ---" row (Code 1) is not edited.
  void tgrd_enterprises_BeforeColEdit(int ColIndex, int KeyAscii, bool& Cancel);
  // A name of at most 28 characters is required; a refused one puts the old one back.
  void tgrd_enterprises_BeforeColUpdate(int ColIndex, const vb::Variant& OldValue, bool& Cancel);

 private:
  frm_setup& frm_;
};

// The page of the window (raises 91 when the window has none).
EnterprisesPage& EnterprisesPageOf(frm_setup& frm);

// bas_SETUP's enterprise procedures.
// Fills the page once per window (gEnterprisesPageReady): hands the farm database to the
// component, binds the grid, makes sure of the "--- none ---" row, raises gLastEnterpriseCode to
// the highest code, lists the season enterprises. Errors reach the caller.
void SetUpEnterprises(frm_setup& frm);
// Asks for a name ("Enter Enterprise Name", at most 28 characters) and adds it under the next
// code; nothing for an empty answer. Errors are reported ("AddEnterprise").
void AddEnterprise(frm_setup& frm);
// Deletes the current enterprise through the window's page services (DeleteRecordsetRecord); row 1 is refused
// with "You need to SELECT an Enterprise first!". Errors reach the caller.
void DeleteEnterprise(frm_setup& frm);
// Completes the current row before the data control leaves or saves it (not when deleting): a
// row without a code gets the next one, a row without a name is told and named "NULL".
void ValidateEnterpriseRow(frm_setup& frm, int Action, int& Save);
// Opens the farm file, hands it to a new farm database component and closes it again. Errors
// reach the caller.
void PassFarmDbToComponent();

// Registers the page for frame 2: its controls, its set-up, its save (PassFarmDbToComponent).
void AddEnterprisesPage(PageTable& pages);

}  // namespace settings
