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
class Frame;
class IndexTab;
class Label;
class MemoBox;
class TextBox;
}  // namespace forms

namespace addressbook {

class AlphaList;
class PayDetailsEditor;

class frmAddresses : public forms::Form {
  Q_OBJECT

 public:
  explicit frmAddresses(QWidget* parent = nullptr);
  ~frmAddresses() override;

  QString AddressFilter() const { return addressFilter_; }
  void SetAddressFilter(const QString& value) { addressFilter_ = value; }
  bool LoadError() const { return loadError_; }

  // Refills the name list and selects the target entry (AddressID when above 0, else the entry
  // selected now); selecting raises cmbName_Click inside the call. Errors are shown with the
  // window's message and leave the list as far as it got.
  void FillNameList(bool CurrentOnly, std::int32_t AddressID, const QString& Filter);

  // The name list's query for a mode (0 address mode: the names matching the pattern) and the
  // query of the current employees' addresses.
  static QString NameListSql(std::int16_t mode, const QString& Filter);
  static QString CurrentEmployeesSql();

  // The window's message for an error caught in one of its procedures: "Description - ... (n)
  // was generated in frmAddresses." followed by the procedure's name.
  static void ShowError(int number, const QString& description, const QString& procedure);
  static void ShowError(const vb::VbError& error, const QString& procedure);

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

 protected:
  void Form_Load() override;
  void Form_Activate() override;

  // Saving the page shown and showing a picked name: the records of the window and its pay page.
  // SaveWageTab saves the pay page for BookAddressID; false when the save failed (the user was
  // told and nothing was changed).
  virtual bool SaveWageTab();
  virtual void SavePrimary();
  virtual void SaveAddressNotes();
  virtual void LoadAddressNotes();
  virtual void cmbName_Click();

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

 private:
  void CreateControls();
  void ApplyLetter();
  // Runs a handler with the window's message for any error it raises.
  template <class F>
  void Handle(const QString& procedure, F&& body);

  QString addressFilter_;
  bool loadError_ = false;
  int addressPage_ = 0;
  int payPage_ = -1;
  int notesPage_ = 1;
  krlink::WindowEndpoint* endpoint_ = nullptr;
  PayDetailsEditor* payEditor_ = nullptr;
  dao::Database farmDB_;
  dao::Database wageDB_;

  forms::ComboBox* cmbName_ = nullptr;
  AlphaList* alphaListFilter_ = nullptr;
  forms::CheckBox* chkEmployee_ = nullptr;
  forms::Label* lblChkEmployee_ = nullptr;
  forms::IndexTab* tab1_ = nullptr;
};

}  // namespace addressbook
