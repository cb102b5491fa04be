#pragma once
// "Tax Information": the farm's PAYE payment settings (the PayeInfo row of the farm database):
// the PAYE start date and payment frequency, the wage, PAYE holding, PAYE payment and wage
// adjustment accounts, whether PAYE is paid electronically and the tax office it is paid to,
// beside two texts telling how the wage and PAYE entries reach the cashbook with the accounts
// chosen. Opened modally by ShowPayeInfo when the cashbook posting finds an account missing.
//
// The window saves its values whenever it closes, by OK, by Cancel or by its close box; Cancel
// only leaves "Cancelled" in Cancelmsg, so that the commit gives up.
#include "platform/dao/Database.h"
#include "platform/forms/Form.h"

#include <QString>

namespace forms {
class CheckBox;
class ComboBox;
class CommandButton;
class Frame;
class Label;
class TextBox;
}  // namespace forms

namespace wagebook {

class frmPayeInfo : public forms::Form {
  Q_OBJECT

 public:
  explicit frmPayeInfo(QWidget* parent = nullptr);

  // "" while open and after OK or the close box; "Cancelled" after Cancel. Read after closing.
  QString Cancelmsg;
  // The farm database the window reads and saves its settings in, open while the window is.
  dao::Database PayeDB;

  // Whether the text reads as a date by the regional settings; `datename` is not used.
  bool CheckTextDate(const QString& txtdate, const QString& datename) const;

  // The controls, under their old names (arrays: txt_GSTDate(2), cmbFreq1(0), cmdPartners(0), (2)).
  forms::Frame* vse_frame = nullptr;
  forms::Label* lblPAYE1 = nullptr;
  forms::Label* lblPAYEStart = nullptr;
  forms::TextBox* txt_GSTDate = nullptr;
  forms::Label* Label1 = nullptr;
  forms::ComboBox* cmbFreq1 = nullptr;
  forms::Label* Label16 = nullptr;
  forms::ComboBox* cmbWage1 = nullptr;
  forms::Label* lblHolding = nullptr;
  forms::ComboBox* cmbHolding1 = nullptr;
  forms::Label* lblpayment = nullptr;
  forms::ComboBox* cmbPayment = nullptr;
  forms::Label* lblNoncash = nullptr;
  forms::CheckBox* chkNonCash = nullptr;
  forms::Label* lblTaxOffice = nullptr;
  forms::ComboBox* cmbTaxOffice = nullptr;
  forms::Label* lblAdjust = nullptr;
  forms::ComboBox* cmbAdjust = nullptr;
  forms::Label* lbltaxationInfo = nullptr;
  forms::Label* lblPayeNoncash = nullptr;
  forms::CommandButton* cmdOK = nullptr;      // cmdPartners(0)
  forms::CommandButton* cmdCancel = nullptr;  // cmdPartners(2)

 protected:
  void Form_Load() override;
  void Form_Unload(int& cancel) override;

 private:
  void cmdPartners_Click(int Index);
  void cmbAdjust_GotFocus();
  void cmbAdjust_Click();
  void cmbHolding1_Click();
  void cmbPayment_Click();
  void cmbWage1_Click();
  void cmbTaxOffice_Click();
  void chkNonCash_Click();
  void lblNoncash_Click() {}

  // cmbAdjust's list position when it received the focus, to undo a forbidden choice.
  int adjustPosition_ = 0;
};

}  // namespace wagebook
