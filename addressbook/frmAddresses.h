#pragma once
// The address window: one address at a time, picked from the name list `cmbName`. In address
// mode the letter strip narrows the list to the names beginning with a letter; in employees mode
// the list holds the addresses shown in the wage book, and `chk_employee` narrows it further to
// current employees.
#include "platform/dao/Database.h"
#include "platform/dao/Recordset.h"
#include "platform/forms/Form.h"
#include "platform/vb/VbError.h"

#include <QString>

#include <cstdint>

namespace krlink {
class WindowEndpoint;
}

namespace forms {
class CheckBox;
class ComboBox;
class CommandButton;
class DataControl;
class Frame;
class IndexTab;
class Label;
class MemoBox;
class TextBox;
}  // namespace forms

namespace addressbook {

class AlphaList;
class PayDetailsEditor;
struct BookState;

class frmAddresses : public forms::Form {
  Q_OBJECT

 public:
  explicit frmAddresses(BookState& book, QWidget* parent = nullptr);
  ~frmAddresses() override;

  QString AddressFilter() const { return addressFilter_; }
  void SetAddressFilter(const QString& value) { addressFilter_ = value; }
  bool LoadError() const { return loadError_; }

  // True when the wage file holds no Employees row for the address (read on a connection of
  // its own).
  bool NoEmployee(std::int32_t AddressID);
  // Shows the address chosen in the name list (selecting the first entry when none is); errors
  // are shown with the window's message.
  void UpdateScreenDisplay();
  // True when the address's employee has no pay / no cashbook transaction names the address.
  bool NoWageRecords(std::int32_t AddressID);
  bool NoCashbookRecords(std::int32_t AddressID);
  // Writes the address page: the bound fields into the current row, then the cashbook heading.
  // Errors reach the caller.
  virtual void SavePrimary();

  // Refills the name list and selects the target entry (AddressID when above 0, else the entry
  // selected now); selecting raises cmbName_Click inside the call. Errors are shown with the
  // window's message and leave the list as far as it got.
  void FillNameList(bool CurrentOnly, std::int32_t AddressID, const QString& Filter);

  // The name list's query for a mode (0 address mode: the names matching the pattern) and the
  // query of the current employees' addresses.
  static QString NameListSql(std::int16_t mode, const QString& Filter);
  static QString CurrentEmployeesSql();
  // The data control's record source for a mode.
  static QString PrimarySource(std::int16_t mode);
  // The statement that stores an address's cashbook heading ("Null" or the account's id).
  static QString HeadingSql(const QString& heading, std::int32_t AddressID);

  // The window's message for an error caught in one of its procedures: "Description - ... (n)
  // was generated in frmAddresses." followed by the procedure's name.
  static void ShowError(int number, const QString& description, const QString& procedure);
  static void ShowError(const std::exception& error, const QString& procedure);

  // Page indexes of Tab1 (the pay page is -1 in address mode).
  int AddressPage() const { return addressPage_; }
  int PayPage() const { return payPage_; }
  int NotesPage() const { return notesPage_; }

  // The link endpoint other programs find the window by (its caption at loading).
  krlink::WindowEndpoint* Endpoint() const { return endpoint_; }

  // The pay page's editor (employees mode): the controls of Frame1(1).
  PayDetailsEditor& PayEditor() const { return *payEditor_; }
  // The window's farm and wage databases, open from loading to unloading.
  dao::Database FarmDatabase() const { return farmDB_; }
  dao::Database WageDatabase() const { return wageDB_; }

  // Handlers of the strip and the check box.
  void AlphaListFilter_MouseUp();
  void AlphaListFilter_KeyUp();
  void chk_employee_Click();

  // The buttons and the "Show in Rovevudo" box.
  void cmdAdd_Click();
  void cmdDelete_Click();
  void cmdEditPays_Click();
  void cmdClose_Click();
  void Check2_LostFocus();
  void Check2_MouseUp();

 protected:
  void Form_Load() override;
  void Form_Activate() override;
  void Form_QueryUnload(int& cancel, int unloadMode) override;
  void Form_Unload(int& cancel) override;
  void Form_KeyDown(int& keyCode, int shift) override;
  void Form_KeyPress(int& keyAscii) override;

  // Saving the page shown and showing a picked name: the records of the window and its pay page.
  // SaveWageTab saves the pay page for BookAddressID; false when the save failed (the user was
  // told and nothing was changed).
  virtual bool SaveWageTab();
  virtual void SaveAddressNotes();
  virtual void LoadAddressNotes();
  virtual void cmbName_Click();
  // The page switch from PreviousTab to NewTab; false when the page left could not be saved
  // (the switch is then cancelled).
  bool Tab1_Click(int PreviousTab, int NewTab);
  void Text1_GotFocus(int Index);
  void Text1_LostFocus(int Index);

  // The data controls' events.
  void datPrimaryRS_Reposition();
  void datPrimaryRS_Validate(int& Action, int& Save);
  void datPrimaryRS_Error(int DataErr, int& Response);
  void datEmployee_Reposition();
  void datEmployee_Validate(int& Action, int& Save);
  void datEmployee_Error(int DataErr, int& Response);

  // Opens the pay-details window for the address, modally over this one; a test may stand in.
  virtual void ShowPayDetails(std::int32_t AddressID);

  // The pay page: shows the employee of BookAddressID (errors reach the caller); the defaults of
  // an Employees row being added; the amounts in the currency form after a move of the page's
  // employee.
  void LoadWageTab();
  void SetDefaultPayIDs(dao::Recordset& rs);
  void FormatPayCurrency();
  // Opens the farm and wage databases when they are not open.
  void OpenDatabases();

  void ClearAddressFields();
  void ShowEditPays(bool Show);

  forms::DataControl* datPrimaryRS() const { return datPrimaryRS_; }
  forms::DataControl* datEmployee() const { return datEmployee_; }

 private:
  BookState& book_;

  void CreateControls();
  void ApplyLetter();
  // Saves the page shown (the pay page, the notes or the address page). A failure is shown
  // with the window's message naming `procedure`; false comes back.
  // Saves the page shown, reporting a failure under `procedure`; the failure's number in `failure`.
  bool SaveShownPage(const QString& procedure, int* failure = nullptr);
  // Puts the name list back on BookAddressID's entry without raising its Click.
  void ReselectShownAddress();
  void ShowInRovevudo();
  // Deletes the address and what its employee has without pays, in one transaction.
  void DeleteAddressRows(std::int32_t AddressID);
  // Runs a handler with the window's message for any error it raises.
  template <class F>
  void Handle(const QString& procedure, F&& body);

  QString addressFilter_;
  bool loadError_ = false;
  int addressPage_ = 0;
  int payPage_ = -1;
  int notesPage_ = 1;
  QString rememberedText_;   // the business or last name when its box got the focus
  bool notesLoading_ = false;
  bool notesChanged_ = false;  // txtNotes typed into since the notes were loaded
  bool inCheck2_ = false;
  std::int32_t shownAddressID_ = 0;  // the address the pages show (set by UpdateScreenDisplay)
  krlink::WindowEndpoint* endpoint_ = nullptr;
  PayDetailsEditor* payEditor_ = nullptr;
  dao::Database farmDB_;
  dao::Database wageDB_;

  forms::ComboBox* cmbName_ = nullptr;
  AlphaList* alphaListFilter_ = nullptr;
  forms::CheckBox* chkEmployee_ = nullptr;
  forms::Label* lblChkEmployee_ = nullptr;
  forms::IndexTab* tab1_ = nullptr;
  forms::DataControl* datPrimaryRS_ = nullptr;
  forms::DataControl* datEmployee_ = nullptr;
  forms::MemoBox* txtNotes_ = nullptr;
  forms::CheckBox* check2_ = nullptr;
  forms::CheckBox* check3_ = nullptr;
  forms::ComboBox* cmbHeading_ = nullptr;
  forms::CommandButton* cmdEditPays_ = nullptr;
  forms::CommandButton* cmdAdd_ = nullptr;
  forms::CommandButton* cmdDelete_ = nullptr;
  forms::CommandButton* cmdClose_ = nullptr;
};

}  // namespace addressbook
