#pragma once
// The employee pay-details editor: one employee's Employees row, KiwiSaver rows and standing
// deductions, shown and edited by one set of controls under their old names. It has two hosts,
// the pay-details window frmPaydetails and the pay page of the address window frmAddresses,
// which build the same editor in their own container and differ only by PayHostTraits.
//
// Controls (arrays by index): the text boxes TxtWage (window) or Text2 (page) 0-7, the lists
// cmbWage 0-8, the labels Payslabel, the boxes chkNonCash, chkExcludeIR348,
// chkKiwiSaverEnrolled and (page) chkIncudeESCT, the pickers KRDatePicker_BirthDate, _HireDate,
// _FinishDate and _KiwiSaverStartDate, and the tab strip tabWages ("Deductions|KiwiSaver") with
// the grid tgrdDeductions. Text boxes 0-7 and lists 0-5 carry their Employees field in the
// dynamic property "DataField".
//
// Every event handler runs inside the host's error message (naming the host and the handler), so
// no error escapes an event. Load and Save are called by the host.
#include "addressbook/basDeductions.h"
#include "platform/dao/Database.h"
#include "platform/vb/Variant.h"

#include <QObject>
#include <QString>

#include <cstdint>
#include <functional>

class KRDatePicker;

namespace forms {
class CheckBox;
class ComboBox;
class Form;
class IndexTab;
class Label;
class TextBox;
}  // namespace forms

namespace grid {
class TDBGrid;
}

namespace addressbook {

struct BookState;

// How the two hosts of the editor differ.
struct PayHostTraits {
  QString form;              // the host's name in its error messages
  QString textArray;         // name of the text boxes
  bool page = false;         // the address window's pay page
  int taxCodeMaxLength = 0;  // 0: no limit
  QString payRateCaption;    // design caption of Payslabel 4
  // Enrolment type of a blank employee and of a row without one (0: the list's first type).
  std::int32_t noEnrolType = 6;
  // The page shows a hire date of 30 December 1899 as today; the window shows it as it is.
  bool zeroHireIsToday = false;
  // Loading fills the e-payment box and the bank list before the heading and enterprise lists.
  bool bankListFirst = false;
  // Saving: a list field that refuses the item data stops the save (else it is passed over); a
  // KiwiSaver start date must read as a date to be written (else any text is handed over).
  bool listWriteErrorsStop = false;
  bool startDateMustBeDate = true;
  // The procedure text of a save's error report: saveProcedure & field & separator & item data.
  QString saveProcedure;
  QString reportSeparator;
  // History lines of the text boxes go to the address of the row shown (page) or to the
  // address the editor loaded (window); a list's line when it loses the focus goes to
  // BookAddressID (page) or to the loaded address (window).
  bool textNotesToRowAddress = false;
  bool listNotesToBookAddress = false;

  static const PayHostTraits& Window();
  static const PayHostTraits& Page();
};

class PayDetailsEditor : public QObject {
  Q_OBJECT

 public:
  // Builds the controls in `container` (a child of `host`) and connects their events.
  PayDetailsEditor(BookState& book, forms::Form* host, QWidget* container, const PayHostTraits& traits);

  const PayHostTraits& Traits() const { return traits_; }

  // The host's farm and wage databases (handles shared with the host).
  void SetDatabases(const dao::Database& farm, const dao::Database& wage);

  // What the host does besides: the save of a click on "Exclude from IR348" (SaveWageForm or
  // SaveWageTab), and (page) what follows a list's history line.
  std::function<void()> SaveNow;
  std::function<void()> AfterListNote;

  // ---- controls --------------------------------------------------------------------------------
  forms::TextBox* Text(int index) const;
  forms::ComboBox* Combo(int index) const;
  forms::Label* Payslabel(int index) const;
  // The picker beside text box 0, 4, 5 or 7; nullptr for other boxes.
  KRDatePicker* Picker(int textIndex) const;
  forms::CheckBox* chkNonCash() const { return chkNonCash_; }
  forms::CheckBox* chkExcludeIR348() const { return chkExcludeIR348_; }
  forms::CheckBox* chkKiwiSaverEnrolled() const { return chkKiwiSaverEnrolled_; }
  forms::CheckBox* chkIncudeESCT() const { return chkIncudeESCT_; }  // page only, else nullptr
  grid::TDBGrid* tgrdDeductions() const { return tgrdDeductions_; }
  forms::IndexTab* tabWages() const { return tabWages_; }
  // The Employees field a text box or list shows ("" for lists 6-8).
  static QString DataField(const QObject* control);

  // ---- loading and saving ----------------------------------------------------------------------
  // Shows the employee of the address (a blank employee with the defaults when the address has
  // no Employees row; the defaults may seed empty wage lists). Errors reach the caller.
  void Load(std::int32_t AddressID);
  // Stores the editor into the address's Employees row (added when missing), its KiwiSaver rows
  // and its ordinary deductions, in one transaction. Of an employee it loaded, it writes only
  // what the user changed since the loading or the last save: a record only looked at stays as
  // it was. A text a field does not take refuses the save: nothing is changed, an "Invalid Entry"
  // box names the box, the text and the reason once the transaction has ended, and false comes
  // back. On an error nothing is changed: the error is reported, the user is told, and false
  // comes back.
  bool Save(std::int32_t AddressID);

  // ---- field edits (the handlers of the controls' events) ---------------------------------------
  void Text_GotFocus(int Index);
  void Text_LostFocus(int Index);
  void cmbWage_GotFocus(int Index);
  void cmbWage_Change(int Index);
  void cmbWage_Click(int Index);
  void cmbWage_LostFocus(int Index);
  void Picker_DateChanged(int TextIndex, vb::Date NewDate);
  void chkNonCash_Click();
  void chkExcludeIR348_Click();
  void tgrdDeductions_AfterColUpdate(int ColIndex);
  // The page's amount boxes in the currency form when they hold a number.
  void FormatPayCurrency();

  // The text of the box or list that last got the focus, and of the date or amount box that
  // last got it (before its picker was set); empty when the host opens.
  QString FocusText;
  QString RevertText;

 private:
  void CreateControls(QWidget* container);
  void Connect();
  // Runs an event handler; an error is shown with the host's message naming the handler.
  template <class F>
  void Slot(const QString& procedure, F&& body);
  void ShowKiwiSaverRates(bool member);
  // The KiwiSaver rate lists as wide as their longest rate asks, so that no rate is cut at the
  // list's arrow: the room comes from their labels, which keep a least width.
  void FitRateLists();
  // A member's employer rate not chosen ("<Please Select>" or none) becomes the rate in force.
  void OfferEmployerRateInForce();
  // What the controls show now, for the address they show; the membership is the caller's.
  struct Shown;
  Shown ShownNow(std::int32_t AddressID) const;
  std::int32_t SelectedData(int comboIndex) const;  // -1 without a selection
  std::int32_t SelectedDataOr(int comboIndex, std::int32_t none) const;
  vb::Date Today() const;

  BookState& book_;
  forms::Form* host_;
  PayHostTraits traits_;
  dao::Database farm_;
  dao::Database wage_;
  std::int32_t loadedAddressID_ = 0;
  std::int32_t shownAddressID_ = 0;
  bool loading_ = false;
  bool hasIncludeESCT_ = true;
  int nonCashDepth_ = 0;

  // What the controls showed when the employee was loaded or last saved.
  struct Shown {
    bool valid = false;  // an employee's row was loaded whole
    std::int32_t addressID = 0;
    QString texts[8];
    std::int32_t lists[9] = {};
    int excludeIR348 = 0;
    int includeESCT = 0;
    bool member = false;  // by the enrolment type shown
    DeductCells deductions;
  };
  Shown shown_;

  forms::CheckBox* chkNonCash_ = nullptr;
  forms::CheckBox* chkExcludeIR348_ = nullptr;
  forms::CheckBox* chkKiwiSaverEnrolled_ = nullptr;
  forms::CheckBox* chkIncudeESCT_ = nullptr;
  grid::TDBGrid* tgrdDeductions_ = nullptr;
  forms::IndexTab* tabWages_ = nullptr;
};

}  // namespace addressbook
