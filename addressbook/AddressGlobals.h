#pragma once
// The address book's program-wide state, its start-up and the employee picker's report to the
// wage book, and the fixed texts of its windows: captions, prompts and messages.
#include "addressbook/Settings.h"

#include <QString>
#include <QStringList>

#include <cstdint>
#include <memory>

namespace forms {
class Form;
}

namespace addressbook {

// The module values every window of the address book reads, by their old names.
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
};

// The state of this run.
BookState& Book();
// For tests: a fresh state for the life of the object; the previous one comes back afterwards.
class FreshBookState {
 public:
  FreshBookState();
  ~FreshBookState();
  FreshBookState(const FreshBookState&) = delete;
  FreshBookState& operator=(const FreshBookState&) = delete;
  BookState& operator*() const { return *state_; }
  BookState* operator->() const { return state_.get(); }

 private:
  std::unique_ptr<BookState> state_;
  BookState* previous_;
};

// The settings object, made when missing.
Settings& BookSettings();

// The program's start-up: the command line's four comma-separated fields (mode, AddressID,
// modal, picker) from the arguments joined by one blank. Returns the exit code: 0 after the run,
// 1 when the command line is empty or does not read (the invalid-execution notice is shown and
// no window opens).
int Main(const QStringList& arguments);
// Shows the address window modally in employees mode starting at AddressID, then sends the
// address shown last to the wage window ("Rovevudo") when there is one. AddressID becomes that
// address.
void RunEmployeePicker(std::int32_t& AddressID);

// The prompts the address window keeps.
void LoadAddressPrompts();
// Captions of the address window (tabs, labels, buttons, the bank fields of the country), then
// TranslatePayCaptions.
void TranslateAddressCaptions(forms::Form& frm);
// Payslabel 0 to 13 of either host of the pay details.
void TranslatePayCaptions(forms::Form& frm);
// TranslatePayCaptions, then the pay-details window's caption and OK button.
void SetPayDetailsCaptions(forms::Form& frm);

// The address book's messages.
void MsgSelectionRequired();
void MsgNoNameEntered();
bool ConfirmDeleteAddress(const QString& name);
void MsgWagesExist(const QString& name);
void MsgCashbookExists(const QString& name);
void MsgWagesAndCashbookExist(const QString& name);
void MsgSelectFromList();
void MsgDataError(std::int16_t errorNumber);

}  // namespace addressbook
