#pragma once
// The address book's session, its start-up and the employee picker's report to the
// wage book, and the fixed texts of its windows: captions, prompts and messages.
#include "addressbook/Settings.h"
#include "platform/grid/XArray.h"
#include "platform/vb/Variant.h"

#include <QString>
#include <QStringList>

#include <cstdint>
#include <exception>
#include <memory>
#include <optional>
#include <vector>

namespace dao {
class Database;
}

namespace forms {
class ComboBox;
class Form;
class Label;
}  // namespace forms

namespace addressbook {

// A deduction's default percentage, as the deductions grid's rate list holds it.
struct DeductRateRec {
  std::int32_t DeductNameID = 0;
  float Rate = 0;
};

// The address book's session: the module values every window of the address book reads, by
// their old names. Made once by Main (and once per test) and passed by reference: procedures
// take it as their first argument, windows keep a reference to it.
struct BookState {
  std::unique_ptr<Settings> BookSettings;  // made by Main when missing
  std::int16_t BookMode = 0;               // 0 address mode, 1 employees mode
  std::int32_t BookAddressID = 0;          // the address shown (and reported by the picker)
  bool BookModal = false;
  bool BookPicker = false;
  QString BookHelpFile;
  std::int32_t BookHelpID = 0;
  // The application title: the caption of the address window. A picker run makes it
  // "Employees"; otherwise it is the program's name.
  QString Title = QStringLiteral("Address Book");
  // The unit of pay AddressUnits found last; the pay-rate history line quotes it.
  QString CurrentPayUnit;
  // Set by LoadAddressPrompts.
  QString ShowFormerTip;
  QString HideFormerTip;
  QString NewEntryPrompt;

  // Pay details: the default bank accounts of each kind (LoadDefaultBankIDs), the deductions
  // grid's array, query and rate list (basDeductions; one set for both editors, the last fill
  // wins), whether odd Banks data was reported, and today's date when a test fixes it.
  std::int32_t DefaultCashBankID = 0;
  std::int32_t DefaultEPaymentBankID = 0;
  grid::XArray DeductXArray;
  QString DeductGridSQL;
  std::vector<DeductRateRec> DeductRateArray;
  bool BanksLoopReported = false;
  std::optional<vb::Date> FixedToday;

  // The user opened help from the address window: closing it closes the help windows.
  bool HelpShown = false;
};

// The settings object of the session, made when missing.
Settings& BookSettings(BookState& book);

// The prompts the address window keeps.
void LoadAddressPrompts(BookState& book);
// Captions of the address window (tabs, labels, buttons, the bank fields of the country), then
// TranslatePayCaptions.
void TranslateAddressCaptions(const BookState& book, forms::Form& frm);
// Payslabel 0 to 13 of either host of the pay details.
void TranslatePayCaptions(forms::Form& frm);
// TranslatePayCaptions, then the pay-details window's caption and OK button.
void SetPayDetailsCaptions(forms::Form& frm);

// Today's date as the address book uses it (history lines, a new employee's hire date); a test
// may fix it through FixedToday.
vb::Date BookToday(const BookState& book);

// The message of a window's procedure that caught an error: "Description - <description>(<n>)
// was generated in <form>.<procedure>", title "<Firm> Error", heading "An Error has Occurred".
void ShowWindowError(const QString& form, int number, const QString& description, const QString& procedure);
// The same for a caught exception, numbered as the runtime numbers it (vb::ToVbError).
void ShowWindowError(const QString& form, const std::exception& error, const QString& procedure);

// ---- Payment bank ------------------------------------------------------------------------------
// The lowest BanksID of AccountType 0 (else 0) and of AccountType 1 (else 995).
void LoadDefaultBankIDs(BookState& book, dao::Database& db);
// "Payments (Net)" with the default e-payment bank, or "Cashbook (Gross)" with the default
// cashbook bank.
void SetPaymentLabel(const BookState& book, bool NonCash, forms::Label* Label, std::int32_t& BankID);
// The cashbook banks (BankID below 995, the host's chkNonCash cleared) or the e-payment banks
// (chkNonCash ticked), the BankID chosen. Setting the box raises its Click inside this call.
void FillPaymentBankCombo(forms::Form& Host, std::int32_t BankID, forms::ComboBox* Combo, dao::Database& db);

// ---- A new employee's defaults and the KiwiSaver lookups (wage database) -----------------------
// The first occupation, pay interval and tax type of the country (or of country 0); an empty
// list first gets ("Shearer", "Head"), ("Weekly", 7, 52.14, 1) or ("General", Order 0,
// CountryPhone 0).
std::int32_t GetDefaultEmployeeTypeID(dao::Database& db);
std::int32_t GetDefaultTaxTypeID(dao::Database& db);
std::int32_t GetDefaultPayIntervalID(dao::Database& db);
// The DeductID of the employee's KiwiSaver deduction; 0 when there is none.
std::int32_t GetKiwiSaverDeductID(dao::Database& db, std::int32_t EmployeeID);
// Whether the enrolment type with this id makes the employee a member: no such type is not a
// membership; a type whose KSMember is Null is.
bool GetKiwiSaverMember(dao::Database& db, std::int32_t KiwiSaverEnrolID);

// The address book's messages.
void MsgSelectionRequired();
void MsgNoNameEntered(const BookState& book);
bool ConfirmDeleteAddress(const QString& name);
void MsgWagesExist(const QString& name);
void MsgCashbookExists(const QString& name);
void MsgWagesAndCashbookExist(const QString& name);
void MsgSelectFromList();
void MsgDataError(std::int16_t errorNumber);
// The farm's default banks send each kind of payment to the other, so the pay details cannot
// settle on a bank of the kind chosen.
void MsgDefaultBanksCrossed();
// The text of an error a data control reports: the database engine's own for its numbers, the
// runtime's for the others.
QString DataErrorText(int errorNumber);

}  // namespace addressbook
