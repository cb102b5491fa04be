#include "addressbook/frmAddresses.h"

#include "CommonCode/Messages.h"
#include "CommonCode/krAppGlobals.h"
#include "CommonCode/krFunctions.h"
#include "CommonCode/krWindowHelpers.h"
#include "addressbook/AddressGlobals.h"
#include "addressbook/AlphaList.h"
#include "addressbook/PayDetailsEditor.h"
#include "addressbook/basAddress.h"
#include "platform/dao/DBEngine.h"
#include "platform/dao/DaoTypes.h"
#include "platform/forms/Colours.h"
#include "platform/forms/CommonControls.h"
#include "platform/forms/Controls.h"
#include "platform/forms/Lists.h"
#include "platform/link/WindowEndpoint.h"
#include "platform/vb/Conversions.h"

#include <exception>
#include <unordered_set>

namespace addressbook {

namespace {

// The window is laid out in pixels; the controls take twips.
constexpr double kPx = forms::kTwipsPerPixel;

void Place(QWidget* widget, int left, int top, int width, int height) {
  forms::MoveTwips(widget, left * kPx, top * kPx, width * kPx, height * kPx);
}

forms::Label* NewLabel(QWidget* parent, const QString& name, int index, const QString& caption, int left, int top,
                       int width, int height = 18) {
  auto* label = new forms::Label(parent, name, index);
  label->SetCaption(caption);
  Place(label, left, top, width, height);
  return label;
}

forms::TextBox* NewText(QWidget* parent, int index, int maxLength, int left, int top, int width) {
  auto* box = new forms::TextBox(parent, QStringLiteral("Text1"), index);
  if (maxLength > 0) box->SetMaxLength(maxLength);
  Place(box, left, top, width, 20);
  return box;
}

}  // namespace

QString frmAddresses::NameListSql(std::int16_t mode, const QString& Filter) {
  const QString select = QStringLiteral("SELECT DISTINCTROW Addresses.AddressID, Addresses.BusName ");
  if (mode == 0) {
    // The pattern goes inside a double-quoted literal: a quote in it is doubled.
    QString pattern = Filter;
    pattern.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return select + QStringLiteral("FROM Addresses ") + QStringLiteral("WHERE Addresses.busname LIKE ") +
           QLatin1Char('"') + pattern + QLatin1Char('"') + QLatin1Char(' ') + QStringLiteral("ORDER BY Addresses.busname;");
  }
  return select + QStringLiteral("From Addresses ") + QStringLiteral("WHERE (((Addresses.WageFlag)=True)) ") +
         QStringLiteral("ORDER BY Addresses.busname;");
}

QString frmAddresses::CurrentEmployeesSql() {
  return QStringLiteral("SELECT DISTINCTROW Employees.AddressID ") + QStringLiteral("From Employees ") +
         QStringLiteral("WHERE Employees.[Datefinished] Is Null Or Employees.[Datefinished]=0 ") +
         QStringLiteral("ORDER BY Employees.AddressID;");
}

frmAddresses::frmAddresses(QWidget* parent) : Form(parent, QStringLiteral("frmAddresses")) {
  CreateControls();
}

frmAddresses::~frmAddresses() = default;

void frmAddresses::CreateControls() {
  Place(this, 0, 0, 640, 512);
  QFont small = font();
  small.setPointSize(8);
  setFont(small);

  cmbName_ = new forms::ComboBox(this, QStringLiteral("cmbName"), -1, forms::vbComboDropdownList);
  Place(cmbName_, 8, 8, 300, 22);
  connect(cmbName_, &forms::ComboBox::Click, this, [this] { cmbName_Click(); });

  chkEmployee_ = new forms::CheckBox(this, QStringLiteral("chk_employee"));
  Place(chkEmployee_, 324, 10, 18, 18);
  connect(chkEmployee_, &forms::CheckBox::Click, this, [this] { chk_employee_Click(); });
  lblChkEmployee_ = NewLabel(this, QStringLiteral("lbl_chk_employee"), -1, QStringLiteral("Show Current Employees Only"),
                             344, 10, 200);

  alphaListFilter_ = new AlphaList(this, QStringLiteral("AlphaListFilter"));
  alphaListFilter_->move(8, 36);
  alphaListFilter_->SetOrientation(0);
  alphaListFilter_->SetTextColor(forms::RGB(255, 255, 255));
  alphaListFilter_->SetHighlightColor(forms::RGB(255, 0, 0));
  alphaListFilter_->SetTextHighlightColor(forms::RGB(0, 0, 0));
  alphaListFilter_->SetFontSize(12);
  alphaListFilter_->SetShowFocus(false);
  connect(alphaListFilter_, &AlphaList::MouseUp, this, [this] { AlphaListFilter_MouseUp(); });
  connect(alphaListFilter_, &AlphaList::KeyUp, this, [this] { AlphaListFilter_KeyUp(); });

  tab1_ = new forms::IndexTab(this, QStringLiteral("Tab1"));
  tab1_->SetCaption(QStringLiteral("Addresses|Pay Information|Notes"));
  Place(tab1_, 8, 66, 624, 400);

  // The pages: the window shows one of these over the tab control's body.
  auto* address = new forms::Frame(this, QStringLiteral("Frame1"), 0);
  Place(address, 14, 96, 612, 364);
  auto* pay = new forms::Frame(this, QStringLiteral("Frame1"), 1);
  Place(pay, 14, 96, 612, 364);
  pay->setVisible(false);
  auto* notes = new forms::Frame(this, QStringLiteral("vseNotes"));
  Place(notes, 14, 96, 612, 364);
  notes->setVisible(false);

  // Address page, left column: the name, contact and postal fields.
  struct Row {
    int label;  // label1 index, -1 for none
    const char* caption;
    int text;   // Text1 index
    int maxLength;
  };
  static const Row kLeft[] = {
      {0, "Business Name", 0, 0},  {1, "Title", 1, 10},        {2, "Initials", 2, 25},
      {3, "First Names", 3, 25},   {4, "Last Name :", 4, 25},  {5, "Street Address", 5, 25},
      {-1, "", 6, 25},             {-1, "", 7, 25},            {6, "PO Box", 8, 25},
      {7, "City", 9, 25},          {8, "State", 10, 25},       {9, "Country", 11, 25},
      {10, "Post Code/Zip", 12, 25}};
  int top = 12;
  for (const Row& row : kLeft) {
    if (row.label >= 0) NewLabel(address, QStringLiteral("label1"), row.label, QString::fromUtf8(row.caption), 8, top + 1, 112);
    NewText(address, row.text, row.maxLength, 122, top, 184);
    top += 24;
  }
  // Right column: telephone, web, numbers and the bank account.
  static const Row kRight[] = {{11, "Phone", 13, 25},          {12, "Fax", 14, 25},
                               {13, "Mobile", 15, 25},         {14, "E-mail", 16, 0},
                               {15, "Website", 17, 0},         {21, "Customer Number", 23, 50},
                               {25, "GST Number", 24, 20},     {16, "Bank Account Name", 18, 50}};
  top = 12;
  for (const Row& row : kRight) {
    NewLabel(address, QStringLiteral("label1"), row.label, QString::fromUtf8(row.caption), 316, top + 1, 122);
    NewText(address, row.text, row.maxLength, 440, top, 164);
    top += 24;
  }
  // Bank number, branch, account and suffix in one row, with their captions above.
  NewLabel(address, QStringLiteral("label1"), 26, QStringLiteral("Bank"), 316, top + 19, 40);
  NewLabel(address, QStringLiteral("label1"), 17, QStringLiteral("Bank Number"), 342, top, 74);
  NewLabel(address, QStringLiteral("label1"), 18, QStringLiteral("Branch"), 416, top, 48);
  NewLabel(address, QStringLiteral("label1"), 19, QStringLiteral("Account"), 466, top, 88);
  NewLabel(address, QStringLiteral("label1"), 20, QStringLiteral("Suffix"), 556, top, 48);
  top += 18;
  NewText(address, 19, 3, 356, top, 44);
  auto* hyphen = NewLabel(address, QStringLiteral("lblHyphen"), -1, QStringLiteral("-"), 404, top + 1, 8);
  hyphen->setVisible(false);
  NewText(address, 20, 4, 416, top, 46);
  NewText(address, 21, 9, 466, top, 86);
  NewText(address, 22, 3, 556, top, 48);
  top += 22;
  NewLabel(address, QStringLiteral("label1"), 27, QStringLiteral("Required for electronic payments "), 356, top, 248);
  top += 22;
  auto* cashbook = new forms::CheckBox(address, QStringLiteral("Check3"));
  Place(cashbook, 316, top, 18, 18);
  NewLabel(address, QStringLiteral("label1"), 22, QStringLiteral("Show In Cashbook"), 336, top + 1, 120);
  auto* wage = new forms::CheckBox(address, QStringLiteral("Check2"));
  Place(wage, 462, top, 18, 18);
  NewLabel(address, QStringLiteral("label1"), 23, QStringLiteral("Show in Rovevudo"), 482, top + 1, 122);
  top += 26;
  NewLabel(address, QStringLiteral("label1"), 24, QStringLiteral("Cashbook Heading"), 316, top + 2, 110);
  auto* heading = new forms::ComboBox(address, QStringLiteral("cmbHeading"), -1, forms::vbComboDropdownList);
  Place(heading, 440, top, 164, 22);
  auto* editPays = new forms::CommandButton(address, QStringLiteral("cmdEditPays"));
  editPays->SetCaption(QStringLiteral("&Edit Pay Details"));
  Place(editPays, 122, 330, 140, 26);
  editPays->setVisible(false);

  // Pay page: the pay-details editor.
  payEditor_ = new PayDetailsEditor(this, pay, PayHostTraits::Page());
  payEditor_->SaveNow = [this] { SaveWageTab(); };
  payEditor_->AfterListNote = [this] {
    if (Book().BookMode == 1 && tab1_->CurrTab() == notesPage_) LoadAddressNotes();
  };

  // Notes page.
  auto* text = new forms::MemoBox(notes, QStringLiteral("txtNotes"));
  Place(text, 8, 12, 596, 300);
  NewLabel(notes, QStringLiteral("lblCtrlEnter"), -1, QStringLiteral("Ctrl Enter for a new line"), 8, 318, 300);
  NewLabel(notes, QStringLiteral("lblmerge"), -1,
           QStringLiteral("Address Book information can be merged into the Notepad"), 8, 338, 596);

  struct Button {
    const char* name;
    const char* caption;
    int left;
  };
  static const Button kButtons[] = {{"cmdAdd", "&Add", 316}, {"cmdDelete", "&Delete", 422}, {"cmdClose", "&Close", 528}};
  for (const Button& b : kButtons) {
    auto* button = new forms::CommandButton(this, QString::fromUtf8(b.name));
    button->SetCaption(QString::fromUtf8(b.caption));
    Place(button, b.left, 476, 100, 28);
  }
  connect(Control<forms::CommandButton>(QStringLiteral("cmdClose")), &forms::CommandButton::Click, this,
          [this] { Handle(QStringLiteral("cmdClose_Click"), [this] { Unload(); }); });

  // Tab order: the list, the strip, then the address fields in reading order.
  int order = 0;
  cmbName_->SetTabIndex(order++);
  alphaListFilter_->SetTabIndex(order++);
  chkEmployee_->SetTabIndex(order++);
  for (int i = 0; i <= 24; ++i) Control<forms::TextBox>(QStringLiteral("Text1"), i)->SetTabIndex(order++);
  cashbook->SetTabIndex(order++);
  wage->SetTabIndex(order++);
  heading->SetTabIndex(order++);
}

template <class F>
void frmAddresses::Handle(const QString& procedure, F&& body) {
  try {
    body();
  } catch (const vb::VbError& e) {
    ShowError(e, procedure);
  } catch (const std::exception& e) {
    ShowError(0, QString::fromUtf8(e.what()), procedure);
  }
}

void frmAddresses::ShowError(int number, const QString& description, const QString& procedure) {
  ShowWindowError(QStringLiteral("frmAddresses"), number, description, procedure);
}

void frmAddresses::ShowError(const vb::VbError& error, const QString& procedure) {
  ShowError(error.Number(), error.Description(), procedure);
}

void frmAddresses::Form_Load() {
  loadError_ = false;
  if (endpoint_ == nullptr) endpoint_ = new krlink::WindowEndpoint(this, Book().Title);
  SetCaption(Book().Title);
  try {
    OpenDatabases();
    LoadAddressPrompts();
    LoadDefaultBankIDs(farmDB_);
    addressPage_ = 0;
    tab1_->SetCurrTab(addressPage_);
    if (Book().BookMode == 0) {
      payPage_ = -1;
      notesPage_ = 1;
    } else {
      payPage_ = 1;
      notesPage_ = 2;
    }
    FillHeadingCombo(farmDB_, Control<forms::ComboBox>(QStringLiteral("cmbHeading")), 0);
    LoadColour(QStringLiteral("KRHeader"));
    const LoadedColourParts& colour = LoadedColour();
    alphaListFilter_->SetBackColor(forms::RGB(colour.red, colour.green, colour.blue));
    const bool employees = Book().BookMode != 0;
    chkEmployee_->SetVisible(employees);
    lblChkEmployee_->SetVisible(employees);
    CentreForm(this);
  } catch (const vb::VbError& e) {
    ShowError(e, QStringLiteral("Form_Load"));
    loadError_ = true;
  }
}

void frmAddresses::Form_Activate() {
  Handle(QStringLiteral("Form_Activate"), [this] {
    const bool employeeOnly = BookSettings().EmployeeOnly();
    if (Book().BookMode == 0) {
      chkEmployee_->SetValue(forms::vbUnchecked);
      tab1_->SetCaption(QStringLiteral("Addresses|Notes"));
      alphaListFilter_->SetVisible(true);
      addressFilter_ = QStringLiteral("*");
      FillNameList(false, 0, addressFilter_);
    } else {
      ShowEditPays(false);
      chkEmployee_->SetVisible(true);
      lblChkEmployee_->SetVisible(true);
      const int wanted = employeeOnly ? forms::vbChecked : forms::vbUnchecked;
      if (chkEmployee_->Value() != wanted) chkEmployee_->SetValue(wanted);
      alphaListFilter_->SetVisible(false);
      FillNameList(employeeOnly, Book().BookAddressID, addressFilter_);
    }
    SetCaption(Book().Title);
    TranslateAddressCaptions(*this);
    ApplySkin(this);
  });
}

void frmAddresses::FillNameList(bool CurrentOnly, std::int32_t AddressID, const QString& Filter) {
  dao::Database farm;
  dao::Database wage;
  dao::Recordset addresses;
  dao::Recordset employees;
  try {
    farm = dao::DBEngine().OpenDatabase(BookSettings().DatabaseName());
    wage = dao::DBEngine().OpenDatabase(BookSettings().WageDataBase());

    std::int32_t target = -1;
    if (AddressID > 0) {
      target = AddressID;
    } else if (cmbName_->ListIndex() >= 0) {
      const std::int32_t selected = cmbName_->ItemData(cmbName_->ListIndex());
      target = selected > 0 ? selected : 0;
    }
    int found = -1;
    cmbName_->Clear();

    // Only current employees: the AddressIDs with an Employees row that has no finishing date,
    // read in one pass (an address with several such rows is listed once).
    std::unordered_set<std::int32_t> current;
    bool onlyCurrent = false;
    addresses = farm.OpenRecordset(NameListSql(Book().BookMode, Filter), dao::dbOpenSnapshot);
    if (Book().BookMode != 0 && CurrentOnly) {
      onlyCurrent = true;
      employees = wage.OpenRecordset(CurrentEmployeesSql(), dao::dbOpenSnapshot);
      for (; !employees.EOF_(); employees.MoveNext()) {
        const vb::Variant id = employees.Fields(0).Value();
        if (!id.IsNull()) current.insert(vb::CLng(id));
      }
    }
    for (; !addresses.EOF_(); addresses.MoveNext()) {
      const vb::Variant name = addresses.Fields(1).Value();
      if (name.IsNull()) continue;
      const std::int32_t id = vb::CLng(addresses.Fields(0).Value());
      if (onlyCurrent && current.find(id) == current.end()) continue;
      cmbName_->AddItem(vb::CStr(name));
      cmbName_->SetItemData(cmbName_->NewIndex(), id);
      if (id == target) found = cmbName_->NewIndex();
    }

    if (found > -1) {
      cmbName_->SetListIndex(found);
    } else if (cmbName_->ListCount() > 0) {
      cmbName_->SetListIndex(0);
    } else {
      cmbName_->Clear();
    }
  } catch (const vb::VbError& e) {
    ShowError(e, QStringLiteral("FillNameList"));
  } catch (const std::exception& e) {
    ShowError(0, QString::fromUtf8(e.what()), QStringLiteral("FillNameList"));
  }
  for (auto* rs : {&addresses, &employees}) {
    try {
      if (!rs->IsNothing()) rs->Close();
    } catch (...) {
    }
  }
  for (auto* db : {&farm, &wage}) {
    try {
      if (!db->IsNothing()) db->Close();
    } catch (...) {
    }
  }
}

void frmAddresses::ApplyLetter() {
  const QString letter = alphaListFilter_->SelectedLetter();
  addressFilter_ = letter == QStringLiteral("*") ? letter : letter + QLatin1Char('*');
  FillNameList(false, Book().BookAddressID, addressFilter_);
}

void frmAddresses::AlphaListFilter_MouseUp() {
  Handle(QStringLiteral("AlphaListFilter_MouseUp"), [this] { ApplyLetter(); });
}

void frmAddresses::AlphaListFilter_KeyUp() {
  Handle(QStringLiteral("AlphaListFilter_KeyUp"), [this] { ApplyLetter(); });
}

void frmAddresses::chk_employee_Click() {
  Handle(QStringLiteral("chk_employee_Click"), [this] {
    const int page = tab1_->CurrTab();
    if (page == payPage_) {
      SaveWageTab();
    } else if (page == notesPage_) {
      SaveAddressNotes();
    } else {
      SavePrimary();
    }
    const bool currentOnly = chkEmployee_->Value() == forms::vbChecked;
    chkEmployee_->SetToolTipText(currentOnly ? Book().ShowFormerTip : Book().HideFormerTip);
    try {
      WriteIni(QStringLiteral("WAGE"), QStringLiteral("AllEmployees"),
               currentOnly ? QStringLiteral("N") : QStringLiteral("Y"), GetIniPath());
    } catch (...) {
      // The list is rebuilt all the same; the setting is read again at the next start.
    }
    FillNameList(currentOnly, Book().BookAddressID, QStringLiteral("*"));
  });
}

void frmAddresses::ClearAddressFields() {
  for (int i = 0; i <= 24; ++i) Control<forms::TextBox>(QStringLiteral("Text1"), i)->SetText(QString());
  Control<forms::CheckBox>(QStringLiteral("Check2"))->SetValue(forms::vbUnchecked);
  Control<forms::CheckBox>(QStringLiteral("Check3"))->SetValue(forms::vbUnchecked);
  auto* editPays = Control<forms::CommandButton>(QStringLiteral("cmdEditPays"));
  if (editPays->Visible()) editPays->SetVisible(false);
  Control<forms::ComboBox>(QStringLiteral("cmbHeading"))->SetListIndex(-1);
}

void frmAddresses::ShowEditPays(bool Show) { Control<forms::CommandButton>(QStringLiteral("cmdEditPays"))->SetVisible(Show); }

void frmAddresses::OpenDatabases() {
  if (wageDB_.IsNothing()) wageDB_ = dao::DBEngine().OpenDatabase(BookSettings().WageDataBase());
  if (farmDB_.IsNothing()) farmDB_ = dao::DBEngine().OpenDatabase(BookSettings().DatabaseName());
  payEditor_->SetDatabases(farmDB_, wageDB_);
}

bool frmAddresses::SaveWageTab() { return payEditor_->Save(Book().BookAddressID); }

void frmAddresses::LoadWageTab() { payEditor_->Load(Book().BookAddressID); }

void frmAddresses::SetDefaultPayIDs(dao::Recordset& rs) {
  rs.Fields(QStringLiteral("EmployeetypeID")).SetValue(vb::Variant(GetDefaultEmployeeTypeID(wageDB_)));
  rs.Fields(QStringLiteral("PayIntervalID")).SetValue(vb::Variant(GetDefaultPayIntervalID(wageDB_)));
  rs.Fields(QStringLiteral("TaxTypeID")).SetValue(vb::Variant(GetDefaultTaxTypeID(wageDB_)));
}

void frmAddresses::FormatPayCurrency() { payEditor_->FormatPayCurrency(); }

// The notes page, the address page and showing the picked address belong to the window's
// record handling; until that is in place a pick only selects the name.
void frmAddresses::SavePrimary() {}
void frmAddresses::SaveAddressNotes() {}
void frmAddresses::LoadAddressNotes() {}
void frmAddresses::cmbName_Click() {}

}  // namespace addressbook
