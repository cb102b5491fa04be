#pragma once
// The dialog "Setup Information": a farm's (business's, club's) name, the effective area and the
// units of measure (farm editions only), the GST rate and accounting basis, and the tax office.
// It is the program's own form; nothing in the program opens it. Every close saves through the
// core's rules (FarmUnits.h): what the user changed of the farm details, with the farm's tax entity
// and the GST rates, in one transaction, the basis into the configuration, then, with a tax office,
// its address (when changed or missing) with the PayeInfo values and the PAYE accounts' secondary
// codes completed, in another; each writes only what is missing or changed. What a step has to
// tell, a failure among it, is told once its transaction has ended, and the dialog goes all the
// same; only a name to be given again (empty, or longer than the tax entity keeps) keeps it open.
// Choosing a unit system rewrites the diary's field definitions at once, all rows or none.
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
  // table has none) and brings the four PAYE accounts' secondary codes up to date, in one
  // transaction. A failure is reported (" CheckPAYEAccounts") and gives false.
  bool CheckPAYEAccounts();
  // The account's [Secondary Codes] row under its main account: a missing one named accountName,
  // an existing one keeping its names. A failure is reported (" CheckPayeAcctsseccode").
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
  // With a tax office, its address (when changed or missing), then the PAYE settings' missing
  // values and secondary codes, as one piece of work, on every close. False without a tax office
  // and on a failure (told).
  bool UpdatePAYEInfo();
  // The farm details the user changed, with the tax entity and the GST rates, as one piece of work,
  // then the basis. nameGiven comes back false when the name is to be given again: empty (the user
  // was asked, and the result is whether they chose OK) or longer than the tax entity keeps (told,
  // and the result is true); nothing is written then. A failure is told and gives false.
  bool UpdateFarmDetails(bool& nameGiven);
  // Every TaxRates rate above 0 takes the rate, in one transaction. A failure is reported
  // ("UpdateTaxRates") and gives false.
  bool UpdateTaxRates(float rate);
  QString NameWord() const;

  SettingsSession& session_;
  dao::Database db_;
  // What the boxes showed when the dialog was filled: a box left so is not written.
  QString shownName_;
  QString shownArea_;
  QString shownRate_;
  QString shownTaxOffice_;
  int shownBasis_ = -1;
  bool shownMetric_ = false;
};

}  // namespace settings
