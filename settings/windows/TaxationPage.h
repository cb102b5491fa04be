#pragma once
// The settings window's taxation page (frame 5, "Taxation"): the farm's PAYE settings (PayeInfo
// of the farm database) and its income-tax settings on the index tab tabTaxation ("PAYE|Income
// Tax|Rebates"), the two texts that explain how wages and PAYE are entered by hand, and the
// buttons of the tax entities' and the tax rebates' editors. The page is read afresh from the
// database at every visit and writes nothing itself: the window's save hands its values to the
// core's SaveTaxationPage.
//
// A stored account, period or party that is not among its list's entries (an account deleted
// since, a party never chosen) shows no choice, and the save writes no key for a list without a
// choice: the stored value stays rather than the list's first entry taking its place.
#include "settings/core/Taxation.h"
#include "settings/windows/PageTable.h"

#include <QObject>

#include <array>
#include <cstdint>

namespace forms {
class CheckBox;
class ComboBox;
class CommandButton;
class Frame;
class IndexTab;
class Label;
}  // namespace forms

namespace settings {

class frm_setup;

class TaxationPage : public QObject {
  Q_OBJECT

 public:
  TaxationPage(frm_setup& frm, forms::Frame& frame);

  forms::IndexTab* tabTaxation = nullptr;
  forms::Frame* vse_Taxation_PAYE = nullptr;
  forms::Frame* vse_Taxation_IncomeTax = nullptr;
  forms::Frame* vse_Taxation_Rebates = nullptr;
  forms::Frame* vse_Taxation_KiwiSaver = nullptr;  // holds nothing
  // PAYE.
  std::array<forms::ComboBox*, 2> cmbFreq1{};  // (0) PAYE period, (1) income-tax period
  forms::Label* Label1 = nullptr;
  forms::ComboBox* cmbHolding1 = nullptr;
  forms::Label* lblHolding = nullptr;
  forms::ComboBox* cmbWage1 = nullptr;
  forms::Label* Label16 = nullptr;
  forms::ComboBox* cmbPayment = nullptr;
  forms::Label* lblpayment = nullptr;
  forms::ComboBox* cmbAdjust = nullptr;
  forms::Label* lblAdjust = nullptr;
  forms::ComboBox* cmbTaxOffice = nullptr;
  forms::Label* lblTaxOffice = nullptr;
  forms::CheckBox* chkNonCash = nullptr;
  forms::Label* lblNoncash = nullptr;
  forms::Label* lblPAYEStart = nullptr;  // beside txt_GSTDate(2) of the window
  forms::Label* lblPAYE1 = nullptr;
  forms::Label* lbltaxationInfo = nullptr;
  forms::Label* lblPayeNoncash = nullptr;
  // Income tax.
  forms::Label* lblIncomeTax = nullptr;
  forms::Label* lblFreq = nullptr;
  forms::Label* lblITaxStart = nullptr;  // beside txt_GSTDate(3) of the window
  forms::CommandButton* cmdPartners = nullptr;  // element 1; element 0 is on the GST page
  forms::Label* lblITaxRate = nullptr;
  // Rebates.
  forms::CommandButton* cmbRebates = nullptr;
  forms::Label* lblRebates = nullptr;

  // The position of cmbAdjust when it last got the focus (0 until then).
  std::int32_t mAdjustIndex = 0;

  // Handlers; errors are reported under "frm_setup." and the handler's name.
  void chkNonCash_Click();
  void cmbHolding1_Click();
  void cmbPayment_Click();
  void cmbWage1_Click();
  void cmbTaxOffice_Click();
  void cmbAdjust_GotFocus();
  // The wage account is refused for the adjustments: told, and the earlier choice is back.
  void cmbAdjust_Click();
  void cmbRebates_Click();

  // While the page fills its lists their choices raise no handler: the page builds its texts
  // itself once they are filled.
  bool filling = false;

 private:
  void Explain(const char* handler);

  frm_setup& frm_;
  bool checkingAdjust_ = false;
};

// The page of the window (raises 91 when the window has none).
TaxationPage& TaxationPageOf(frm_setup& frm);

// Fills the page from PayeInfo (the configuration's values where it holds none), the period and
// account lists, the tax office's parties (launch options with the bit of value 2; otherwise the
// adjustment and tax office lists are hidden), the names of PAYE and the income tax in the
// captions, the two start dates and the explanations. Errors reach the caller.
void SetUpPAYE(frm_setup& frm);
// The two explanations from the wage, holding and payment accounts shown and the electronic
// tick.
void ShowTaxationInfo(frm_setup& frm);
// The rebates table editor on the installation's country's TaxRebates of the farm file, modal over
// the window, made by the window's page services (NewRebatesEditor). Errors reach the caller.
void OpenRebatesEditor(frm_setup& frm);
// What the page's save (the core's SaveTaxationPage) stores: each list's choice, the two start
// dates as typed, the electronic tick.
TaxationPageValues TaxationPageBoxes(frm_setup& frm);

// Registers the page for frame 5: its controls, its set-up at every visit, its save.
void AddTaxationPage(PageTable& pages);

}  // namespace settings
