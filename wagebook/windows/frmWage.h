#pragma once
// The wage book's main window, captioned "Rovevudo": one employee at a time (cboEmployee), one of
// his pays at a time (datPays), the pay's totals, the detail of one part of the pay under them
// (a grid of lines, the calendar or the PAYE panel) and its commit state; tabs for the pays, the
// employee's leave and the address book. The address book finds it by its caption and sends it
// the address the user picked.
#include "wagebook/core/WageControls.h"
#include "wagebook/core/WageSession.h"

#include "platform/forms/Form.h"
#include "platform/vb/Variant.h"

#include <QString>

#include <cstdint>
#include <functional>

namespace forms {
class Label;
}

namespace wagebook {

class frmWage : public forms::Form {
 public:
  explicit frmWage(WageSession& session);
  ~frmWage() override;

  WageControls& Controls() { return controls_; }

  // The main tab shown when tabMain last switched.
  std::int16_t GlobalOldTab() const { return GlobalOldTab_; }
  void SetGlobalOldTab(std::int16_t value) { GlobalOldTab_ = value; }
  // The address last asked for; setting it rebuilds the employee lists and shows that address's
  // employee (the first listed one stays shown when none has it).
  std::int32_t AddressID() const { return AddressID_; }
  void SetAddressID(std::int32_t value);
  // The address book's message: acts only on an address of a listed employee (after the lists
  // are read again); any other is logged and changes nothing.
  void GotMessage(std::int32_t& addressID);

  QString OldPayeText() const { return OldPayeText_; }

  // Events, also called by other handlers of the window.
  void cboEmployee_Click();
  void datPays_Reposition();
  void CalWage_DateChosen();
  void optWhichYears_Click(int Index);
  void lblPayDate_Click();
  void lblGross_Click();
  void lblTaxable_Click();
  void lblTotalTaxable_Click();
  void lblPaye_Click();
  void lblNonTax_Click();
  void lblDeduct_Click();
  void lblTakehome_Click();
  void lblKiwiSaver_Click();
  void lblpayment_Click(int Index);
  void cmdSelect_Click(int Index);
  void cmdAddPay_Click();
  void els_TitleButton_Click(int Index);
  void cmdClose_Click();
  void TotalLabel_Change(forms::Label& label);
  void tgrdwages_BeforeColEdit(int ColIndex, int KeyAscii, bool& Cancel);
  void tgrdwages_BeforeColUpdate(int ColIndex, const vb::Variant& OldValue, bool& Cancel);
  void tgrdwages_AfterColUpdate(int ColIndex);
  void tgrdwages_BeforeInsert(bool& Cancel);
  void tgrdwages_BeforeUpdate(bool& Cancel);
  void tgrdwages_BeforeDelete(bool& Cancel);
  void tgrdwages_AfterInsert();
  void tgrdwages_AfterUpdate();
  void tgrdwages_AfterDelete();
  void tgrdwages_LostFocus();
  void tgrdwages_Error(int DataError, int& Response);
  void tgrdwages_KeyDown(int& KeyCode, int Shift);
  void txtPAYE_GotFocus();
  void txtPAYE_KeyDown(int& KeyCode, int Shift);
  void txtPAYE_Validate(bool& Cancel);
  void datPays_Validate(int& Action, int& Save);
  void Form_KeyDown(int& keyCode, int shift) override;

  // The pay commands under the totals and the pay list.
  void cmdOneOff_Click();
  void cmdPrintPay_Click();
  void cmdDelete_Click();
  void cmdMemo_Click();
  void cmdQuick_Click();

  // The main tabs, the leave tabs, the leave grid and its total boxes.
  void tabMain_Switch(int OldTab, int NewTab, int& Cancel);
  void tabLeave_Switch(int OldTab, int NewTab, int& Cancel);
  void tgrdLeave_AfterColUpdate(int ColIndex);
  void tgrdLeave_AfterDelete();
  void tgrdLeave_AfterInsert();
  void tgrdLeave_AfterUpdate();
  void tgrdLeave_BeforeColUpdate(int ColIndex, const vb::Variant& OldValue, bool& Cancel);
  void tgrdLeave_BeforeDelete(bool& Cancel);
  void tgrdLeave_BeforeUpdate(bool& Cancel);
  void tgrdLeave_Error(int DataError, int& Response);
  void tgrdLeave_KeyPress(int& KeyAscii);
  void txtLeaveAvailable_Click();
  void txtLeaveTaken_Click();
  void txtLeaveTotal_Click();

 protected:
  void Form_Load() override;
  void Form_Activate() override;
  void Form_Unload(int& cancel) override;

 private:
  void Arrange();
  void Connect();
  void ConnectPayCommands();
  // A total label's click: highlight, press the select button, set the kind, show the detail.
  void ChooseKind(std::int16_t kind, forms::Label& label, bool pressSelect, void (frmWage::*show)());
  void ShowPayments();
  void ShowTaxable();
  void ShowNonTax();
  void ShowDeductions();
  void ShowContributions();
  void ShowPaye();
  bool CheckTypedPaye();
  // A menu choice; its error is reported under the menu's handler name.
  void MenuClick(const char* procedure, const std::function<void()>& choice);
  // New Zealand pays need the employee's tax code; without one the user is told.
  bool HasTaxCode();
  // The refusal of any change to a committed pay.
  void AlreadyCommitted();
  bool ShownPayCommitted();
  // Writes the shown uncommitted pay's totals to its row: done before anything leaves the pay.
  void KeepShownPay();
  // A line of the shown pay changed: a typed PAYE no longer stands.
  void LineChanged();
  // The leave panel's connections, and the leave year the grid's checks keep dates in: the shown
  // year under "Current Year"; under "All Years" the zero date for a cell, today for a row.
  void ConnectLeave();
  void LeaveYearBounds(bool forRow, vb::Date& yearStart, vb::Date& yearEnd);

  WageSession& session_;
  WageControls controls_;
  std::int16_t GlobalOldTab_ = 0;
  std::int32_t AddressID_ = 0;
  QString OldPayeText_;
};

// A new main wage window; it deletes itself when unloaded. The program's main-window factory.
forms::Form* CreateWageWindow(WageSession& session);

}  // namespace wagebook
