#pragma once
// The dialog "Setup Information": a farm's (business's, club's) name, the effective area and the
// units of measure (farm editions only), the GST rate and accounting basis, and the tax office.
// Closing it saves: the farm details with the GST rate into [Farm Details] and TaxRates (one
// transaction), the basis into the configuration, then the tax office's address, the missing
// PayeInfo values and the PAYE accounts' secondary codes (another transaction). A failure of
// either keeps the dialog open with the user's entries. Choosing a unit system rewrites the
// diary's field definitions from that system's columns at once, all rows or none.
#include "platform/dao/Database.h"
#include "platform/forms/Form.h"

#include <QString>

#include <array>
#include <cstdint>

namespace forms {
class ComboBox;
class CommandButton;
class Frame;
class Label;
class OptionButton;
class TextBox;
}  // namespace forms

namespace settings {

struct SettingsSession;

class frm_Units : public forms::Form {
 public:
  explicit frm_Units(SettingsSession& session, QWidget* owner = nullptr);
  ~frm_Units() override;

  forms::Frame* els_Form = nullptr;
  forms::Label* lbl_name = nullptr;
  forms::TextBox* txt_farmname = nullptr;
  forms::Label* lbl_area = nullptr;
  forms::TextBox* txt_farmarea = nullptr;
  forms::Label* lbl_diary = nullptr;
  std::array<forms::OptionButton*, 2> opt_diary{};
  std::array<forms::Label*, 2> lbl_optDiary{};
  forms::Label* lbl_taxrate = nullptr;
  forms::TextBox* txt_taxrate = nullptr;
  forms::Label* lbl_taxBasis = nullptr;
  forms::ComboBox* cmb_taxbasis = nullptr;
  forms::Label* Label1 = nullptr;
  forms::TextBox* txtTaxoffice = nullptr;
  forms::CommandButton* cmd_Okay = nullptr;

  // Metric units chosen (False for imperial, and until a system is chosen).
  bool mMetricUnits = false;

  // [IMPORT] TaxOfficeName, else "ATO Tax Office" (61), "Tax Office" (598) or "Inland Revenue".
  QString GetTaxofficename();
  // Fills every empty PayeInfo value with its configured default (a row of defaults when the
  // table has none) and gives the four PAYE accounts their secondary codes. Errors are reported
  // (" CheckPAYEAccounts") and give false.
  bool CheckPAYEAccounts();
  // A missing [Secondary Codes] row for the account under its main account (the account / 100)
  // when that main account exists: named accountName, cached as "<main name> : <accountName>",
  // with the main account's TaxNumber. An existing row is left as the user named it. Errors are
  // reported (" CheckPayeAcctsseccode").
  void CheckPayeAcctsSecCodes(std::int32_t account, const QString& accountName);
  // The diary's [Field Definition] rows from the system's columns ("Metric", "Imperial"), farm
  // editions only, all rows or none; a failure is told.
  void updatefielddefs(const QString& UnitType);

  void cmd_Okay_Click();
  void opt_diary_Click(int Index);
  void txt_farmname_GotFocus();
  void txt_farmarea_GotFocus();
  void txt_taxrate_GotFocus();
  void txtTaxoffice_GotFocus();

 protected:
  void Form_Load() override;
  void Form_Unload(int& cancel) override;

 private:
  void Build();
  void Connect();
  void UnloadUnitsForm();
  // The tax office's address, then CheckPAYEAccounts, as one piece of work. False without a tax
  // office, and on a failure (reported).
  bool UpdatePAYEInfo();
  // The farm details and the GST rates as one piece of work, then the basis. nameGiven comes
  // back false for an empty name: the user was asked, and the result is whether they chose OK
  // (nothing written). A failure is reported and gives false.
  bool UpdateFarmDetails(bool& nameGiven);
  // Every TaxRates row above 0 takes the rate, written as a number whatever the region. A
  // failure is reported ("UpdateTaxRates") and gives false.
  bool UpdateTaxRates(float rate);

  SettingsSession& session_;
  dao::Database db_;
  // A step of the save failed (reported): the dialog stays open.
  bool failed_ = false;
};

}  // namespace settings
