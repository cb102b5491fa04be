#pragma once
// "One Off Payments": a single extra payment of the current employee outside the regular pays:
// its date, payment name, amount and a flat-rate tax type (a type with one tax step). The PAYE is
// worked out whenever the amount box is left or a tax type chosen. OK, or the close box on a valid
// entry, writes the pay (its Wages row, one PaymentDetails row and its TaxDetails row) in one
// transaction; Cancel writes nothing.
//
// An entry is checked before anything is written: OK on an amount that is no number, a date box
// that holds no date or a PAYE that could not be worked out says so and keeps the dialog open; the
// close box on such an entry closes without writing (and tells of a PAYE that failed). A tax type
// that cannot tax the payment (no steps, a step without its rate) is told in plain words with what
// to do, never as an error of the program. A save that fails leaves nothing, says so and keeps the
// dialog open.
#include "platform/forms/Form.h"
#include "platform/vb/Variant.h"
#include "wagebook/core/modPAYE.h"

#include <QString>

#include <array>
#include <cstdint>

class KRDatePicker;

namespace forms {
class ComboBox;
class CommandButton;
class Label;
class TextBox;
}  // namespace forms

namespace wagebook {

class WageSession;
struct WageControls;

class frmOneOff : public forms::Form {
  Q_OBJECT

 public:
  explicit frmOneOff(WageSession& session, QWidget* parent = nullptr);

  // The date the caller proposes; set before the window is shown.
  vb::Date PayDate{};

  // Rows top to bottom: Text1(0) the date with the picker beside it, cmbPayName, Text1(1) the
  // amount, cmbTaxType, Text1(2) the PAYE.
  std::array<forms::Label*, 5> Label1{};  // (0) Date, (1) Amount, (2) PAYE, (3) Payment Type, (4) Tax Type
  std::array<forms::TextBox*, 3> Text1{};
  KRDatePicker* KRDatePicker1 = nullptr;
  forms::ComboBox* cmbPayName = nullptr;
  forms::ComboBox* cmbTaxType = nullptr;
  forms::CommandButton* cmdOK = nullptr;
  forms::CommandButton* cmdCancel = nullptr;

 protected:
  void Form_Load() override;
  void Form_Activate() override;
  void Form_QueryUnload(int& cancel, int unloadMode) override;

 private:
  void KRDatePicker_DateChanged(vb::Date previous, vb::Date newDate);
  void Text1_GotFocus(int Index);
  void Text1_KeyDown(int Index, int& KeyCode, int Shift);
  void Text1_LostFocus(int Index);
  void cmbTaxType_Click();
  void cmdOK_Click();
  void cmdCancel_Click();

  // Works the PAYE out for the amount and tax type shown. A tax type that lacks what its steps
  // need is told in a plain box (unless `tell` is false: the caller tells it), any other failure
  // reported.
  void CALCOneOffPAYE(bool tell = true);
  void SaveOneOffPay();
  void SavePaymentDetails(std::int32_t WageID, vb::Currency Amount, std::int32_t PaymentNameID);

  // Checks the entry and saves it. An entry that is not one is told unless the close box closes
  // the window; a PAYE that could not be worked out and a failed save are always told.
  enum class SaveResult { kSaved, kInvalid, kFailed };
  SaveResult CheckAndSave(bool fromCloseBox);

  WageSession& session_;
  bool Cancelled = false;
  TaxDetailsRec OneOffTaxDetails;
  QString SavedText;
  vb::Currency OneOffPaye{};
  // The last calculation: whether it failed, and the amount and tax type it was made for.
  bool payeFailed_ = false;
  QString payeLack_;  // what the tax type lacks, and what to do, when that is why it failed
  bool calculated_ = false;
  vb::Currency calcAmount_{};
  std::int32_t calcTaxType_ = -1;
  bool closing_ = false;  // OK or Cancel is closing the window; the close box's check is done
};

// The one-off dialog of AddOneOffPayment: made, loaded, given the date and shown modally over the
// main window (whose controls are `window`); it writes the pay itself or nothing.
void ShowOneOffDialog(WageSession& session, WageControls& window, vb::Date PayDate);

}  // namespace wagebook
