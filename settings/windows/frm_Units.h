#pragma once
// The dialog "Setup Information": a farm's (business's, club's) name, the effective area and the
// units of measure (farm editions only), the GST rate and accounting basis, and the tax office.
// It is the program's own form; nothing in the program opens it. Closing it saves what the user
// changed through the core's rules (FarmUnits.h): the farm details with the GST rates in one
// transaction, the basis into the configuration, then the tax office's address with the missing
// PayeInfo values and the PAYE accounts' secondary codes in another. What a rule has to tell is
// told once its transaction has ended; a failure of either keeps the dialog open with the user's
// entries. Choosing a unit system rewrites the diary's field definitions at once, all rows or none.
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
  // table has none) and gives the four PAYE accounts their missing secondary codes, in one
  // transaction. A failure is reported (" CheckPAYEAccounts") and gives false.
  bool CheckPAYEAccounts();
  // The account's missing [Secondary Codes] row under its main account, named accountName. A
  // failure is reported (" CheckPayeAcctsseccode").
  void CheckPayeAcctsSecCodes(std::int32_t account, const QString& accountName);
  // The diary's [Field Definition] rows from the system's columns ("Metric", "Imperial"), farm
  // editions only, all rows or none; a failure is told once the diary is let go.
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
  // The tax office's address, then the PAYE settings' missing values, as one piece of work, when
  // the user changed anything in the dialog. False without a tax office, when nothing was changed,
  // and on a failure (reported).
  bool UpdatePAYEInfo();
  // The farm details the user changed, with the GST rates, as one piece of work, then the basis.
  // nameGiven comes back false for an empty name: the user was asked, and the result is whether
  // they chose OK (nothing written). A failure is reported and gives false.
  bool UpdateFarmDetails(bool& nameGiven);
  // Every TaxRates rate above 0 takes the rate, in one transaction. A failure is reported
  // ("UpdateTaxRates") and gives false.
  bool UpdateTaxRates(float rate);

  SettingsSession& session_;
  dao::Database db_;
  // What the boxes showed when the dialog was filled: a box left so is not written.
  QString shownName_;
  QString shownArea_;
  QString shownRate_;
  QString shownTaxOffice_;
  int shownBasis_ = -1;
  bool shownMetric_ = false;
  // The closing hands the core a value the user changed: the PAYE settings are completed too.
  bool edited_ = false;
  // A step of the save failed (reported): the dialog stays open.
  bool failed_ = false;
};

}  // namespace settings
