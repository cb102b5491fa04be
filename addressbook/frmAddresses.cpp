// The address window: its controls, the name list and letter strip, the address's pages, the
// data controls over the farm and wage files, and the address commands.
//
// Divisions, in order:
//   building ........... the controls and their handlers, the name list queries
//   loading ............ Form_Load, activation, the name list and its filters, the pay page
//   showing and saving . the address on its pages, what is typed written back
//   keys, notes ........ the window's keys; the notes page
//   closing ............ QueryUnload and Unload: what is still typed saved, the files closed
//   data controls ...... datPrimaryRS and datEmployee moved with the name list
//   adding, deleting ... a new address (with its Employees row), a deletion over both files,
//                        the wage book flag
#include "addressbook/frmAddresses.h"

#include "CommonCode/Messages.h"
#include "CommonCode/krAppGlobals.h"
#include "CommonCode/krFunctions.h"
#include "CommonCode/krWindowHelpers.h"
#include "addressbook/AddressGlobals.h"
#include "addressbook/AlphaList.h"
#include "addressbook/PayDetailsEditor.h"
#include "addressbook/basAddress.h"
#include "CommonCode/krPayeInfo.h"
#include "CommonCode/krTranslation.h"
#include "addressbook/frmPaydetails.h"
#include "addressbook/krHelpFile.h"
#include "platform/dao/DBEngine.h"
#include "platform/dao/DaoTypes.h"
#include "platform/dao/ScopedClose.h"
#include "platform/dao/Transaction.h"
#include "platform/dao/Workspace.h"
#include "platform/forms/Colours.h"
#include "platform/forms/CommonControls.h"
#include "platform/forms/Controls.h"
#include "platform/forms/DataControl.h"
#include "platform/forms/KeyCodes.h"
#include "platform/forms/Lists.h"
#include "platform/dao/DaoErrors.h"
#include "platform/forms/Runtime.h"
#include "platform/jet/JetLiteral.h"
#include "platform/link/WindowEndpoint.h"
#include "platform/suite/Help.h"
#include "platform/vb/Conversions.h"
#include "platform/vb/IgnoreError.h"
#include "platform/vb/Strings.h"

#include <QApplication>
#include <QEvent>
#include <QMouseEvent>
#include <QScopedValueRollback>
#include <QSignalBlocker>

#include <exception>
#include <unordered_set>

namespace addressbook {

namespace {

// The window is laid out in pixels; the controls take twips.
using forms::Place;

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

// The Addresses field each Text1 box is bound to, by index.
const char* const kText1Fields[25] = {
    "BusName",        "ContactTitle",   "ContactInitials", "contactFirstName", "ContactLastName",
    "BusAddress1",    "BusAddress2",    "BusAddress3",     "BusPOBox",         "BusCity",
    "BusState",       "BusCountry",     "BusPostCode",     "BusPhone",         "BusFax",
    "BusCellular",    "ContactEmail",   "BusWeb",          "BusBankAcName",    "BusBankAcbank",
    "BusBankAcBranch", "BusBankAcNo",   "BusBankAcSuffix", "CustomerNumber",   "TaxNumber"};

// Drawing of the window stops for a page switch and comes back on every way out.
class UpdatesSuspended {
 public:
  explicit UpdatesSuspended(QWidget* window) : window_(window), was_(window->updatesEnabled()) {
    window_->setUpdatesEnabled(false);
  }
  ~UpdatesSuspended() { window_->setUpdatesEnabled(was_); }
  UpdatesSuspended(const UpdatesSuspended&) = delete;
  UpdatesSuspended& operator=(const UpdatesSuspended&) = delete;

 private:
  QWidget* window_;
  bool was_;
};

// Runs Check2's MouseUp once the box has taken the release (and changed its value), as the
// old event came after the click.
class MouseUpFilter : public QObject {
 public:
  MouseUpFilter(QObject* parent, std::function<void()> action) : QObject(parent), action_(std::move(action)) {}

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() != QEvent::MouseButtonRelease || passing_) return false;
    {
      const QScopedValueRollback<bool> passing(passing_, true);
      QCoreApplication::sendEvent(watched, event);
    }
    action_();
    return true;
  }

 private:
  std::function<void()> action_;
  bool passing_ = false;
};

QString Id(std::int32_t id) { return QString::number(id); }

}  // namespace

QString frmAddresses::PrimarySource(std::int16_t mode) {
  return mode == 0 ? QStringLiteral("SELECT DISTINCTROW Addresses.* From Addresses;")
                   : QStringLiteral("SELECT DISTINCTROW Addresses.* From Addresses WHERE (((Addresses.WageFlag)=True));");
}

QString frmAddresses::NameListSql(std::int16_t mode, const QString& Filter) {
  const QString select = QStringLiteral("SELECT DISTINCTROW Addresses.AddressID, Addresses.BusName ");
  if (mode == 0) {
    return select + QStringLiteral("FROM Addresses ") + QStringLiteral("WHERE Addresses.busname LIKE ") +
           dao::JetTextLiteral(Filter) + QLatin1Char(' ') + QStringLiteral("ORDER BY Addresses.busname;");
  }
  return select + QStringLiteral("From Addresses ") + QStringLiteral("WHERE (((Addresses.WageFlag)=True)) ") +
         QStringLiteral("ORDER BY Addresses.busname;");
}

QString frmAddresses::CurrentEmployeesSql() {
  return QStringLiteral("SELECT DISTINCTROW Employees.AddressID ") + QStringLiteral("From Employees ") +
         QStringLiteral("WHERE Employees.[Datefinished] Is Null Or Employees.[Datefinished]=0 ") +
         QStringLiteral("ORDER BY Employees.AddressID;");
}

frmAddresses::frmAddresses(BookState& book, QWidget* parent)
    : Form(parent, QStringLiteral("frmAddresses")), book_(book) {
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
  NewLabel(address, QStringLiteral("label1"), 17, QStringLiteral("Bank Number"), 334, top, 82);
  NewLabel(address, QStringLiteral("label1"), 18, QStringLiteral("Branch"), 420, top, 44);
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
  auto* cashbook = check3_ = new forms::CheckBox(address, QStringLiteral("Check3"));
  Place(cashbook, 316, top, 18, 18);
  NewLabel(address, QStringLiteral("label1"), 22, QStringLiteral("Show In Cashbook"), 336, top + 1, 120);
  auto* wage = check2_ = new forms::CheckBox(address, QStringLiteral("Check2"));
  Place(wage, 462, top, 18, 18);
  NewLabel(address, QStringLiteral("label1"), 23, QStringLiteral("Show in Rovevudo"), 482, top + 1, 122);
  top += 26;
  NewLabel(address, QStringLiteral("label1"), 24, QStringLiteral("Cashbook Heading"), 316, top + 2, 110);
  auto* heading = cmbHeading_ = new forms::ComboBox(address, QStringLiteral("cmbHeading"), -1, forms::vbComboDropdownList);
  Place(heading, 440, top, 164, 22);
  auto* editPays = cmdEditPays_ = new forms::CommandButton(address, QStringLiteral("cmdEditPays"));
  editPays->SetCaption(QStringLiteral("&Edit Pay Details"));
  Place(editPays, 122, 330, 140, 26);
  editPays->setVisible(false);

  // Pay page: the pay-details editor.
  payEditor_ = new PayDetailsEditor(book_, this, pay, PayHostTraits::Page());
  payEditor_->SaveNow = [this] { SaveWageTab(); };
  payEditor_->AfterListNote = [this] {
    if (book_.BookMode == 1 && tab1_->CurrTab() == notesPage_) LoadAddressNotes();
  };

  // Notes page.
  auto* text = txtNotes_ = new forms::MemoBox(notes, QStringLiteral("txtNotes"));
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
  cmdAdd_ = Control<forms::CommandButton>(QStringLiteral("cmdAdd"));
  cmdDelete_ = Control<forms::CommandButton>(QStringLiteral("cmdDelete"));
  cmdClose_ = Control<forms::CommandButton>(QStringLiteral("cmdClose"));
  connect(cmdAdd_, &forms::CommandButton::Click, this, [this] { cmdAdd_Click(); });
  connect(cmdDelete_, &forms::CommandButton::Click, this, [this] { cmdDelete_Click(); });
  connect(cmdClose_, &forms::CommandButton::Click, this, [this] { cmdClose_Click(); });
  connect(cmdEditPays_, &forms::CommandButton::Click, this, [this] { cmdEditPays_Click(); });

  // The data controls: the address rows with the page's boxes bound to them, and the employee
  // rows the window adds and follows. Neither is shown.
  datPrimaryRS_ = new forms::DataControl(this, QStringLiteral("datPrimaryRS"));
  datPrimaryRS_->setVisible(false);
  for (int i = 0; i <= 24; ++i) {
    auto* box = Control<forms::TextBox>(QStringLiteral("Text1"), i);
    datPrimaryRS_->Bind(box, QString::fromLatin1(kText1Fields[i]));
    connect(box, &forms::TextBox::GotFocus, this, [this, i] { Text1_GotFocus(i); });
    connect(box, &forms::TextBox::LostFocus, this, [this, i] { Text1_LostFocus(i); });
  }
  datPrimaryRS_->Bind(check2_, QStringLiteral("WageFlag"));
  datPrimaryRS_->Bind(check3_, QStringLiteral("BusinessFlag"));
  connect(datPrimaryRS_, &forms::DataControl::Reposition, this, [this] { datPrimaryRS_Reposition(); });
  connect(datPrimaryRS_, &forms::DataControl::Validate, this, [this](int& action, int& save) {
    datPrimaryRS_Validate(action, save);
  });
  connect(datPrimaryRS_, &forms::DataControl::Error, this, [this](int dataErr, int& response) {
    datPrimaryRS_Error(dataErr, response);
  });
  datEmployee_ = new forms::DataControl(this, QStringLiteral("datEmployee"));
  datEmployee_->setVisible(false);
  connect(datEmployee_, &forms::DataControl::Reposition, this, [this] { datEmployee_Reposition(); });
  connect(datEmployee_, &forms::DataControl::Validate, this, [this](int& action, int& save) {
    datEmployee_Validate(action, save);
  });
  connect(datEmployee_, &forms::DataControl::Error, this, [this](int dataErr, int& response) {
    datEmployee_Error(dataErr, response);
  });

  connect(check2_, &forms::CheckBox::LostFocus, this, [this] { Check2_LostFocus(); });
  check2_->installEventFilter(new MouseUpFilter(check2_, [this] { Check2_MouseUp(); }));
  connect(txtNotes_, &forms::MemoBox::Change, this, [this] {
    if (!notesLoading_) notesChanged_ = true;
  });
  connect(tab1_, &forms::IndexTab::Switch, this, [this](int oldTab, int& newTab, int& cancel) {
    if (oldTab < 0 || oldTab == newTab) return;
    if (!Tab1_Click(oldTab, newTab)) cancel = 1;
  });
  SetKeyPreview(true);

  // Tab order: the list, the strip, then the address fields in reading order.
  int order = 0;
  cmbName_->SetTabIndex(order++);
  alphaListFilter_->SetTabIndex(order++);
  chkEmployee_->SetTabIndex(order++);
  for (int i = 0; i <= 24; ++i) Control<forms::TextBox>(QStringLiteral("Text1"), i)->SetTabIndex(order++);
  cashbook->SetTabIndex(order++);
  wage->SetTabIndex(order++);
  heading->SetTabIndex(order++);
  editPays->SetTabIndex(order++);
  text->SetTabIndex(order++);
  tab1_->SetTabIndex(order++);
  cmdAdd_->SetTabIndex(order++);
  cmdDelete_->SetTabIndex(order++);
  cmdClose_->SetTabIndex(order++);
}

template <class F>
void frmAddresses::Handle(const QString& procedure, F&& body) {
  try {
    body();
  } catch (const std::exception& e) {
    ShowError(e, procedure);
  }
}

void frmAddresses::ShowError(int number, const QString& description, const QString& procedure) {
  ShowWindowError(QStringLiteral("frmAddresses"), number, description, procedure);
}

void frmAddresses::ShowError(const std::exception& error, const QString& procedure) {
  const vb::VbError e = vb::ToVbError(error);
  ShowError(e.Number(), e.Description(), procedure);
}

void frmAddresses::Form_Load() {
  loadError_ = false;
  // A data set whose files cannot be opened (in use by an update, missing, not databases) is no
  // error of the window: it reaches whoever shows the window, which is then not loaded.
  OpenDatabases();
  if (endpoint_ == nullptr) endpoint_ = new krlink::WindowEndpoint(this, book_.Title);
  SetCaption(book_.Title);
  try {
    datPrimaryRS_->SetDatabaseName(BookSettings(book_).DatabaseName());
    datEmployee_->SetDatabaseName(BookSettings(book_).WageDataBase());
    LoadAddressPrompts(book_);
    LoadDefaultBankIDs(book_, farmDB_);

    book_.BookHelpFile = GetHelpFolder() + QLatin1Char('/') + GetHelpFileName();
    forms::SetAppHelpFile(book_.BookHelpFile);
    // A context that is empty or no number gives the help file's contents; loading goes on.
    const QString context = GetHelpContextID(QStringLiteral("AddressBook"));
    std::int32_t contextId = 0;
    try {
      if (vb::IsNumeric(vb::Variant(context))) contextId = vb::CLng(vb::Variant(context));
    } catch (const vb::VbError&) {
      contextId = 0;
    }
    SetHelpContextID(contextId);

    addressPage_ = 0;
    tab1_->SetCurrTab(addressPage_);
    if (book_.BookMode == 0) {
      payPage_ = -1;
      notesPage_ = 1;
    } else {
      payPage_ = 1;
      notesPage_ = 2;
    }
    datPrimaryRS_->SetRecordSource(PrimarySource(book_.BookMode));
    datEmployee_->SetRecordSource(QStringLiteral("select * from Employees"));
    datPrimaryRS_->Refresh();
    datEmployee_->Refresh();
    FillHeadingCombo(farmDB_, cmbHeading_, 0);
    LoadColour(QStringLiteral("KRHeader"));
    const LoadedColourParts& colour = LoadedColour();
    alphaListFilter_->SetBackColor(forms::RGB(colour.red, colour.green, colour.blue));
    // The letters stay readable on whatever colour the settings give the strip.
    alphaListFilter_->SetTextColor(forms::ReadableTextOn(QColor(colour.red, colour.green, colour.blue)));
    const bool employees = book_.BookMode != 0;
    chkEmployee_->SetVisible(employees);
    lblChkEmployee_->SetVisible(employees);
    // The title-bar buttons, on windows that carry the suite's title bar.
    QWidget* titleBar = Find<QWidget>(QStringLiteral("els_TitleBar"));
    QWidget* buttons = Find<QWidget>(QStringLiteral("els_Buttons"));
    if (titleBar != nullptr && buttons != nullptr) {
      forms::MoveTwips(buttons, forms::WidthTwips(titleBar) - forms::WidthTwips(buttons) - 240, forms::TopTwips(buttons));
    }
    CentreForm(this);
  } catch (const std::exception& e) {
    ShowError(e, QStringLiteral("Form_Load"));
    loadError_ = true;
    // Only Close is offered: nothing is shown that could be edited or saved.
    for (QWidget* child : findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
      if (child != cmdClose_) child->setEnabled(false);
    }
  }
}

void frmAddresses::Form_Activate() {
  if (loadError_) return;
  Handle(QStringLiteral("Form_Activate"), [this] {
    const bool employeeOnly = BookSettings(book_).EmployeeOnly();
    if (book_.BookMode == 0) {
      chkEmployee_->SetValue(forms::vbUnchecked);
      tab1_->SetCaption(QStringLiteral("Addresses|Notes"));
      alphaListFilter_->SetVisible(true);
      addressFilter_ = QStringLiteral("*");
      FillNameList(false, 0, addressFilter_);
      UpdateScreenDisplay();
    } else {
      ShowEditPays(false);
      chkEmployee_->SetVisible(true);
      lblChkEmployee_->SetVisible(true);
      const int wanted = employeeOnly ? forms::vbChecked : forms::vbUnchecked;
      if (chkEmployee_->Value() != wanted) chkEmployee_->SetValue(wanted);
      alphaListFilter_->SetVisible(false);
      FillNameList(employeeOnly, book_.BookAddressID, addressFilter_);
    }
    SetCaption(book_.Title);
    TranslateAddressCaptions(book_, *this);
    ApplySkin(this);
  });
}

void frmAddresses::FillNameList(bool CurrentOnly, std::int32_t AddressID, const QString& Filter) {
  dao::Database farm;
  dao::Database wage;
  dao::Recordset addresses;
  dao::Recordset employees;
  dao::ScopedClose closing(addresses, employees, farm, wage);
  try {
    farm = dao::DBEngine().OpenDatabase(BookSettings(book_).DatabaseName());
    wage = dao::DBEngine().OpenDatabase(BookSettings(book_).WageDataBase());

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
    addresses = farm.OpenRecordset(NameListSql(book_.BookMode, Filter), dao::dbOpenSnapshot);
    if (book_.BookMode != 0 && CurrentOnly) {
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
  } catch (const std::exception& e) {
    ShowError(e, QStringLiteral("FillNameList"));
  }
}

void frmAddresses::ApplyLetter() {
  const QString letter = alphaListFilter_->SelectedLetter();
  addressFilter_ = letter == QStringLiteral("*") ? letter : letter + QLatin1Char('*');
  FillNameList(false, book_.BookAddressID, addressFilter_);
}

void frmAddresses::AlphaListFilter_MouseUp() {
  Handle(QStringLiteral("AlphaListFilter_MouseUp"), [this] { ApplyLetter(); });
}

void frmAddresses::AlphaListFilter_KeyUp() {
  Handle(QStringLiteral("AlphaListFilter_KeyUp"), [this] { ApplyLetter(); });
}

void frmAddresses::chk_employee_Click() {
  Handle(QStringLiteral("chk_employee_Click"), [this] {
    // Set as the window starts, the box finds no address shown and writes nothing.
    if (!SaveShownPage(QStringLiteral("chk_employee_Click"))) return;
    const bool currentOnly = chkEmployee_->Value() == forms::vbChecked;
    chkEmployee_->SetToolTipText(currentOnly ? book_.ShowFormerTip : book_.HideFormerTip);
    try {
      WriteIni(QStringLiteral("WAGE"), QStringLiteral("AllEmployees"),
               currentOnly ? QStringLiteral("N") : QStringLiteral("Y"), GetIniPath());
    } catch (...) {
      // The list is rebuilt all the same; the setting is read again at the next start.
    }
    FillNameList(currentOnly, book_.BookAddressID, QStringLiteral("*"));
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
  if (wageDB_.IsNothing()) wageDB_ = dao::DBEngine().OpenDatabase(BookSettings(book_).WageDataBase());
  if (farmDB_.IsNothing()) farmDB_ = dao::DBEngine().OpenDatabase(BookSettings(book_).DatabaseName());
  payEditor_->SetDatabases(farmDB_, wageDB_);
}

bool frmAddresses::SaveWageTab() { return payEditor_->Save(book_.BookAddressID); }

void frmAddresses::LoadWageTab() { payEditor_->Load(book_.BookAddressID); }

void frmAddresses::SetDefaultPayIDs(dao::Recordset& rs) {
  rs.Fields(QStringLiteral("EmployeetypeID")).SetValue(vb::Variant(GetDefaultEmployeeTypeID(wageDB_)));
  rs.Fields(QStringLiteral("PayIntervalID")).SetValue(vb::Variant(GetDefaultPayIntervalID(wageDB_)));
  rs.Fields(QStringLiteral("TaxTypeID")).SetValue(vb::Variant(GetDefaultTaxTypeID(wageDB_)));
}

void frmAddresses::FormatPayCurrency() { payEditor_->FormatPayCurrency(); }

// ---- showing and saving the address ------------------------------------------------------------

bool frmAddresses::SaveShownPage(const QString& procedure, int* failure) {
  // A page that does not show BookAddressID yet (the first pick of a picker run) holds nothing of
  // that address to save.
  if (shownAddressID_ != book_.BookAddressID) return true;
  try {
    const int page = tab1_->CurrTab();
    if (payPage_ >= 0 && page == payPage_) return SaveWageTab();
    if (page == notesPage_) {
      SaveAddressNotes();
    } else {
      SavePrimary();
    }
    return true;
  } catch (const std::exception& e) {
    if (failure != nullptr) *failure = vb::ToVbError(e).Number();
    ShowError(e, procedure);
  }
  return false;
}

void frmAddresses::ReselectShownAddress() {
  const QSignalBlocker quiet(cmbName_);
  int index = -1;
  for (int i = 0; i < cmbName_->ListCount(); ++i) {
    if (cmbName_->ItemData(i) == book_.BookAddressID) {
      index = i;
      break;
    }
  }
  cmbName_->SetListIndex(index);
}

void frmAddresses::cmbName_Click() {
  Handle(QStringLiteral("cmbName_Click"), [this] {
    if (!SaveShownPage(QStringLiteral("cmbName_Click"))) {
      ReselectShownAddress();
      return;
    }
    UpdateScreenDisplay();
  });
}

void frmAddresses::UpdateScreenDisplay() {
  try {
    bool done = false;
    if (cmbName_->ListIndex() < 0) {
      if (cmbName_->ListCount() > 0) {
        cmbName_->SetListIndex(0);
      } else {
        ClearAddressFields();
        shownAddressID_ = 0;
        done = true;
      }
    }
    if (!done) {
      const std::int32_t id = cmbName_->ListIndex() >= 0 ? cmbName_->ItemData(cmbName_->ListIndex()) : 0;
      if (id <= 0) {
        ClearAddressFields();
        shownAddressID_ = 0;
      } else {
        forms::DataRecordset rs = datPrimaryRS_->Recordset();
        rs.FindFirst(QStringLiteral("AddressID = ") + Id(id));
        if (!rs.NoMatch()) {
          book_.BookAddressID = id;
          shownAddressID_ = id;
          if (book_.BookMode == 1) {
            datEmployee_->Recordset().FindFirst(QStringLiteral("AddressID = ") + Id(id));
          } else {
            const vb::Variant flag = rs.Fields(QStringLiteral("WageFlag")).Value();
            ShowEditPays(!flag.IsNull() && vb::CBool(flag));
          }
          const int page = tab1_->CurrTab();
          if (payPage_ >= 0 && page == payPage_) {
            LoadWageTab();
          } else if (page == notesPage_) {
            LoadAddressNotes();
          }
        }
      }
    }
  } catch (const std::exception& e) {
    ShowError(e, QStringLiteral("UpdateScreenDisplay"));
  }
  forms::Screen::SetMousePointer(forms::vbDefault);
}

void frmAddresses::SavePrimary() {
  // Boxes that show no address (nothing shown yet, or cleared) hold nothing to write, the
  // heading neither.
  if (shownAddressID_ == 0) return;
  // What the row holds now; nothing is written that it holds already, so that showing addresses
  // of a file that cannot be written raises nothing.
  std::int32_t storedHeading = -1;
  if (datPrimaryRS_->HasRecordset()) {
    const forms::DataRecordset rs = datPrimaryRS_->Recordset();
    if (!rs.EOF_() && !rs.BOF()) {
      datPrimaryRS_->UpdateRecord();
      const vb::Variant stored = rs.Fields(QStringLiteral("HeadingAccount")).Value();
      storedHeading = stored.IsNull() ? 0 : vb::CLng(stored);
    }
  }
  const int index = cmbHeading_->ListIndex();
  QString heading;
  std::int32_t chosen = 0;
  if (index < 1) {
    if (index == 0 && cmbHeading_->Text() == QStringLiteral("None")) heading = QStringLiteral("Null");
  } else {
    chosen = cmbHeading_->ItemData(index);
    if (chosen >= 1) heading = Id(chosen);
  }
  if (heading.isEmpty() || chosen == storedHeading) return;
  farmDB_.Execute(HeadingSql(heading, book_.BookAddressID), dao::dbFailOnError);
}

QString frmAddresses::HeadingSql(const QString& heading, std::int32_t AddressID) {
  return QStringLiteral("UPDATE DISTINCTROW Addresses SET Addresses.HeadingAccount = ") + heading +
         QStringLiteral(" WHERE (((Addresses.AddressID)=") + Id(AddressID) + QStringLiteral("));");
}

bool frmAddresses::Tab1_Click(int PreviousTab, int NewTab) {
  const UpdatesSuspended suspended(this);
  bool saved = false;
  try {
    // The page left is saved only while it shows the address named by BookAddressID.
    bool save = shownAddressID_ == book_.BookAddressID;
    if (book_.BookMode != 0) {
      const int index = cmbName_->ListIndex();
      save = save && index >= 0 && cmbName_->ItemData(index) == book_.BookAddressID;
    }
    if (save) {
      if (payPage_ >= 0 && PreviousTab == payPage_) {
        if (!SaveWageTab()) return false;
      } else if (PreviousTab == notesPage_) {
        SaveAddressNotes();
      } else {
        SavePrimary();
      }
    }
    saved = true;

    auto* address = Control<forms::Frame>(QStringLiteral("Frame1"), 0);
    auto* pay = Control<forms::Frame>(QStringLiteral("Frame1"), 1);
    auto* notes = Control<forms::Frame>(QStringLiteral("vseNotes"));
    address->SetVisible(false);
    pay->SetVisible(false);
    notes->SetVisible(false);
    cmdAdd_->SetEnabled(false);
    cmdDelete_->SetEnabled(false);
    if (NewTab == addressPage_) {
      address->SetVisible(true);
      address->ZOrder(0);
      cmdAdd_->SetEnabled(true);
      cmdDelete_->SetEnabled(true);
    } else if (payPage_ >= 0 && NewTab == payPage_) {
      pay->SetVisible(true);
      pay->ZOrder(0);
      LoadWageTab();
    } else if (NewTab == notesPage_) {
      notes->SetVisible(true);
      notes->ZOrder(0);
      LoadAddressNotes();
    }
    return true;
  } catch (const std::exception& e) {
    LogError(e, QStringLiteral("tab1.click"));
    ShowError(e, QStringLiteral("Tab1_Click"));
  }
  // A page left unsaved keeps the user on it; once it was saved the new page stays.
  return saved;
}

void frmAddresses::Text1_GotFocus(int Index) {
  Handle(QStringLiteral("Text1_GotFocus"), [this, Index] {
    if (Index == 0 || Index == 4) rememberedText_ = Control<forms::TextBox>(QStringLiteral("Text1"), Index)->Text();
  });
}

void frmAddresses::Text1_LostFocus(int Index) {
  Handle(QStringLiteral("Text1_LostFocus"), [this, Index] {
    if (Index != 0 && Index != 4) return;
    auto* box = Control<forms::TextBox>(QStringLiteral("Text1"), Index);
    if (box->Text().isEmpty()) box->SetText(rememberedText_);
  });
}

// ---- keys -----------------------------------------------------------------------------------------

void frmAddresses::Form_KeyDown(int& keyCode, int shift) {
  Handle(QStringLiteral("Form_KeyDown"), [&] {
    const bool ctrl = (shift & forms::vbCtrlMask) != 0;
    if (keyCode == forms::vbKeyTab && ctrl) {
      keyCode = 0;
      const int current = tab1_->CurrTab();
      tab1_->SetCurrTab(current < tab1_->NumTabs() - 1 ? current + 1 : 0);
    } else if (keyCode == forms::vbKeyReturn) {
      keyCode = 0;
      if (ctrl && txtNotes_->hasFocus()) {
        // The notes take a new line, as their hint says.
        txtNotes_->insertPlainText(QStringLiteral("\n"));
      } else {
        SendKey(forms::vbKeyTab, true);
      }
    } else if (keyCode == forms::vbKeyF1) {
      keyCode = 0;
      ShowHelpContext(forms::AppHelpFile(), HelpContextID());
      book_.HelpShown = true;
      forms::DoEvents();
    }
  });
}

void frmAddresses::Form_KeyPress(int& keyAscii) {
  Handle(QStringLiteral("Form_KeyPress"), [&] {
    if (keyAscii == 13) {
      keyAscii = 0;
      SendKey(forms::vbKeyTab, true);
    }
  });
}

// ---- notes ----------------------------------------------------------------------------------------

void frmAddresses::LoadAddressNotes() {
  {
    const QScopedValueRollback<bool> loading(notesLoading_, true);
    txtNotes_->SetText(QString());
    notesChanged_ = false;
    dao::Recordset rs = farmDB_.OpenRecordset(
        QStringLiteral("Select distinctrow notes from Addresses where addressid = ") + Id(book_.BookAddressID),
        dao::dbOpenSnapshot);
    dao::ScopedClose closing(rs);
    if (!rs.EOF_()) {
      const vb::Variant notes = rs.Fields(QStringLiteral("notes")).Value();
      if (!notes.IsNull()) txtNotes_->SetText(vb::CStr(notes));
    }
    rs.Close();
  }
  notesChanged_ = false;
}

void frmAddresses::SaveAddressNotes() {
  // Untouched notes are not written back: history lines added meanwhile stay.
  if (book_.BookAddressID == 0 || !notesChanged_) return;
  dao::Recordset rs = farmDB_.OpenRecordset(
      QStringLiteral("Select distinctrow * from Addresses where addressid = ") + Id(book_.BookAddressID),
      dao::dbOpenDynaset);
  dao::ScopedClose closing(rs);
  if (!rs.EOF_()) {
    rs.Edit();
    rs.Fields(QStringLiteral("notes")).SetValue(vb::Variant(txtNotes_->Text()));
    rs.Update();
  }
  rs.Close();
  notesChanged_ = false;
}

// ---- closing --------------------------------------------------------------------------------------

void frmAddresses::Form_QueryUnload(int& cancel, int unloadMode) {
  (void)cancel;
  (void)unloadMode;
  if (!book_.HelpShown) return;
  // A help viewer that cannot be closed does not keep the window open.
  vb::TryIgnoring(vb::IgnoredErrors::AnyError(), [] {
    if (std::unique_ptr<suite::HelpViewerComponent> viewer = suite::CreateHelpViewer()) viewer->CloseAll();
  });
}

void frmAddresses::Form_Unload(int& cancel) {
  if (!loadError_) {
    // A last name that cannot be made from the name is left empty; the rest is saved. Any failure:
    // only a box's text, nothing is written yet.
    vb::TryIgnoring(vb::IgnoredErrors::AnyError(), [&] {
      auto* last = Control<forms::TextBox>(QStringLiteral("Text1"), 4);
      if (last->Text().isEmpty()) {
        last->SetText(SplitName(Control<forms::TextBox>(QStringLiteral("Text1"), 0)->Text(), true));
      }
    });
    // A file that cannot be written now would keep the window open for good: the user has
    // been told what was not saved, and the window closes.
    int failure = 0;
    if (!SaveShownPage(QStringLiteral("Form_Unload"), &failure) && !dao::IsFileNotWritable(failure)) {
      cancel = 1;
      return;
    }
    // The data control writes what is still typed into its row as it closes (boxes that show no
    // address give it nothing); what it cannot write it has reported itself.
    vb::TryIgnoring(vb::IgnoredErrors::AnyError(), [&] {
      if (shownAddressID_ == 0) datPrimaryRS_->UpdateControls();
      datPrimaryRS_->Close();
    });
  }
  // Any failure: the wage data control's row was written or reported above; closing only lets go.
  vb::TryIgnoring(vb::IgnoredErrors::AnyError(), [&] { datEmployee_->Close(); });
  dao::CloseHandle(farmDB_);
  dao::CloseHandle(wageDB_);
  farmDB_ = dao::Database();
  wageDB_ = dao::Database();
  forms::Screen::SetMousePointer(forms::vbDefault);
}

void frmAddresses::cmdClose_Click() {
  Handle(QStringLiteral("cmdClose_Click"), [this] { Unload(); });
}

// ---- data controls --------------------------------------------------------------------------------

void frmAddresses::datPrimaryRS_Reposition() {
  forms::Screen::SetMousePointer(forms::vbDefault);
  try {
    const forms::DataRecordset rs = datPrimaryRS_->Recordset();
    if (rs.EOF_() || rs.BOF()) return;
    const vb::Variant heading = rs.Fields(QStringLiteral("HeadingAccount")).Value();
    const std::int32_t account = heading.IsNull() ? 0 : vb::CLng(heading);
    if (account == 0) {
      if (cmbHeading_->ListCount() > 0) cmbHeading_->SetListIndex(0);
      return;
    }
    for (int i = 1; i < cmbHeading_->ListCount(); ++i) {
      if (cmbHeading_->ItemData(i) == account) {
        cmbHeading_->SetListIndex(i);
        return;
      }
    }
  } catch (...) {
    // The heading shown stays as it was.
  }
}

void frmAddresses::datPrimaryRS_Validate(int& Action, int& Save) {
  (void)Save;
  if (Action == forms::vbDataActionClose) forms::Screen::SetMousePointer(forms::vbDefault);
  forms::Screen::SetMousePointer(forms::vbHourglass);
}

void frmAddresses::datPrimaryRS_Error(int DataErr, int& Response) {
  ShowError(DataErr, DataErrorText(DataErr), QStringLiteral("datPrimaryRS_Error"));
  Response = 0;
}

void frmAddresses::datEmployee_Reposition() {
  Handle(QStringLiteral("datEmployee_Reposition"), [this] { FormatPayCurrency(); });
}

void frmAddresses::datEmployee_Validate(int& Action, int& Save) {
  (void)Action;
  (void)Save;
}

void frmAddresses::datEmployee_Error(int DataErr, int& Response) {
  MsgDataError(static_cast<std::int16_t>(DataErr));
  Response = 0;
}

// ---- adding, deleting and flagging addresses --------------------------------------------------------

bool frmAddresses::NoEmployee(std::int32_t AddressID) {
  dao::Database wage = dao::DBEngine().OpenDatabase(BookSettings(book_).WageDataBase());
  dao::Recordset rs;
  dao::ScopedClose closing(rs, wage);
  rs = wage.OpenRecordset(QStringLiteral("SELECT DISTINCTROW Employees.AddressID From Employees WHERE "
                                         "(((Employees.AddressID)=") +
                              Id(AddressID) + QStringLiteral("));"),
                          dao::dbOpenSnapshot);
  const bool none = rs.EOF_();
  rs.Close();
  wage.Close();
  return none;
}

bool frmAddresses::NoWageRecords(std::int32_t AddressID) {
  dao::Recordset rs = wageDB_.OpenRecordset(
      QStringLiteral("SELECT DISTINCTROW Wages.Date FROM Employees INNER JOIN Wages ON Employees.EmployeeID = "
                     "Wages.EmployeeID WHERE (((Employees.AddressID)=") +
          Id(AddressID) + QStringLiteral("));"),
      dao::dbOpenSnapshot);
  const bool none = rs.EOF_();
  rs.Close();
  return none;
}

bool frmAddresses::NoCashbookRecords(std::int32_t AddressID) {
  dao::Recordset rs = farmDB_.OpenRecordset(
      QStringLiteral("SELECT DISTINCTROW Transactions.Date FROM Transactions WHERE (((Transactions.AddressID)=") +
          Id(AddressID) + QStringLiteral("));"),
      dao::dbOpenSnapshot);
  const bool none = rs.EOF_();
  rs.Close();
  return none;
}

void frmAddresses::cmdAdd_Click() {
  Handle(QStringLiteral("cmdAdd_Click"), [this] {
    const QString name = vb::Trim(InputBx(book_.NewEntryPrompt, GetFirmName(), QString(), 0, 0, QString(), 0, 0,
                                          true, QStringLiteral("Add New Address"), true));
    if (name.isEmpty()) {
      MsgNoNameEntered(book_);
    } else {
      const bool employees = book_.BookMode == 1;
      // A new employee's defaults may first fill empty lists of the wage file: done before the
      // two rows are written together.
      std::int32_t typeID = 0, intervalID = 0, taxTypeID = 0;
      if (employees) {
        typeID = GetDefaultEmployeeTypeID(wageDB_);
        intervalID = GetDefaultPayIntervalID(wageDB_);
        taxTypeID = GetDefaultTaxTypeID(wageDB_);
      }
      datPrimaryRS_->Refresh();
      if (employees) datEmployee_->Refresh();
      // The address and, in employees mode, its Employees row are added together or not at all.
      std::int32_t added = 0;
      try {
        dao::Transaction transaction(dao::DBEngine().Workspaces(0));
        forms::DataRecordset rs = datPrimaryRS_->Recordset();
        rs.AddNew();
        check2_->SetValue(employees ? forms::vbChecked : forms::vbUnchecked);
        if (cmdEditPays_->Visible()) cmdEditPays_->SetVisible(false);
        rs.Fields(QStringLiteral("WageFlag")).SetValue(vb::Variant(employees));
        rs.Fields(QStringLiteral("busname")).SetValue(vb::Variant(name));
        if (employees) rs.Fields(QStringLiteral("contactlastname")).SetValue(vb::Variant(SplitName(name, true)));
        rs.Update();
        rs.SetBookmark(rs.LastModified());
        added = vb::CLng(rs.Fields(QStringLiteral("AddressID")).Value());
        if (employees) {
          forms::DataRecordset employee = datEmployee_->Recordset();
          employee.AddNew();
          employee.Fields(QStringLiteral("AddressID")).SetValue(vb::Variant(added));
          employee.Fields(QStringLiteral("EmployeetypeID")).SetValue(vb::Variant(typeID));
          employee.Fields(QStringLiteral("PayIntervalID")).SetValue(vb::Variant(intervalID));
          employee.Fields(QStringLiteral("TaxTypeID")).SetValue(vb::Variant(taxTypeID));
          employee.Update();
          employee.SetBookmark(employee.LastModified());
        }
        // The address first: a wage file that then fails to commit leaves an address whose pay
        // page makes the Employees row when it is saved.
        transaction.CommitInOrder({datPrimaryRS_->Database(), datEmployee_->Database()});
      } catch (...) {
        // Rolled back by now. The data controls show the files as they are, on the address shown
        // before, as far as they can: the error that brought us here is the one to report.
        vb::TryIgnoring(vb::IgnoredErrors::AnyError(), [&] {
          datPrimaryRS_->UpdateControls();
          datPrimaryRS_->Refresh();
          if (employees) datEmployee_->Refresh();
          const QString shown = QStringLiteral("AddressID = ") + Id(shownAddressID_);
          datPrimaryRS_->Recordset().FindFirst(shown);
          if (employees) datEmployee_->Recordset().FindFirst(shown);
        });
        throw;
      }
      book_.BookAddressID = added;
      shownAddressID_ = added;
      Control<forms::TextBox>(QStringLiteral("Text1"), 1)->SetFocus();
    }
    FillNameList(BookSettings(book_).EmployeeOnly(), book_.BookAddressID, QStringLiteral("*"));
    UpdateScreenDisplay();
  });
}

void frmAddresses::cmdDelete_Click() {
  Handle(QStringLiteral("cmdDelete_Click"), [this] {
    if (!datPrimaryRS_->HasRecordset()) return;
    {
      const forms::DataRecordset rs = datPrimaryRS_->Recordset();
      if (rs.EOF_() && rs.BOF()) return;
    }
    const int index = cmbName_->ListIndex();
    if (index < 0) return;
    const std::int32_t id = cmbName_->ItemData(index);
    if (id <= 0) return;
    const QString name = cmbName_->Text();
    const bool wages = !NoWageRecords(id);
    const bool cashbook = !NoCashbookRecords(id);
    if (wages && cashbook) {
      MsgWagesAndCashbookExist(name);
      return;
    }
    if (wages) {
      MsgWagesExist(name);
      return;
    }
    if (cashbook) {
      MsgCashbookExists(name);
      return;
    }
    // The tax office the PAYE is paid to stays while the settings name it.
    const vb::Variant payeAddress = PayeInfo(farmDB_, QStringLiteral("PayeAddressID"), vb::Variant(GetPayeAddressID()));
    if (vb::IsNumeric(payeAddress) && vb::CDbl(payeAddress) == id) {
      MsgBoxStub(TranslateText(QStringLiteral("|0| is the tax office that |1| is paid to. Choose another tax office "
                                              "in the |1| settings first"),
                               {vb::Variant(name), vb::Variant(GetPayeName())}),
                 vbOKOnly, GetFirmName(), QStringLiteral("Cannot Delete Address"), QStringLiteral("PAYE Tax Office"),
                 kMsgStyleInformation, true);
      return;
    }
    if (!ConfirmDeleteAddress(name)) return;
    // What was typed for the address going is dropped with it.
    datPrimaryRS_->UpdateControls();
    DeleteAddressRows(id);
    shownAddressID_ = 0;  // nothing of the address gone is left to save
    datPrimaryRS_->Refresh();
    datEmployee_->Refresh();
    FillNameList(BookSettings(book_).EmployeeOnly(), 0, QStringLiteral("*"));
    UpdateScreenDisplay();
    forms::DoEvents();
  });
}

void frmAddresses::DeleteAddressRows(std::int32_t AddressID) {
  dao::Transaction transaction(farmDB_);
  // Farm before wage, as every writer of both takes them.
  farmDB_.LockForWrite();
  wageDB_.LockForWrite();
  farmDB_.Execute(QStringLiteral("DELETE * FROM Addresses WHERE AddressID = ") + Id(AddressID), dao::dbFailOnError);
  const QString hisRows =
      QStringLiteral(" WHERE EmployeeID IN (SELECT EmployeeID FROM Employees WHERE AddressID = ") + Id(AddressID) +
      QStringLiteral(")");
  for (const char* table : {"EmployeeDeductions", "EmployerContributions", "LeaveDetails"}) {
    wageDB_.Execute(QStringLiteral("DELETE * FROM ") + QString::fromLatin1(table) + hisRows, dao::dbFailOnError);
  }
  wageDB_.Execute(QStringLiteral("DELETE * FROM Employees WHERE AddressID = ") + Id(AddressID), dao::dbFailOnError);
  // The wage file first: should the farm file then fail to commit, the address stays with no
  // employee rather than an employee left without an address.
  transaction.CommitInOrder({wageDB_, farmDB_});
}

void frmAddresses::cmdEditPays_Click() {
  try {
    const int index = cmbName_->ListIndex();
    if (index < 0 || cmbName_->ItemData(index) < 1) {
      MsgSelectFromList();
      return;
    }
    ShowPayDetails(cmbName_->ItemData(index));
    UpdateScreenDisplay();
  } catch (const std::exception& e) {
    ShowError(e, QStringLiteral("cmdEditPays_Click."));
  }
}

void frmAddresses::ShowPayDetails(std::int32_t AddressID) {
  frmPaydetails details(book_);
  details.Load();
  details.SetAddressID(AddressID);
  details.Show(forms::vbModal, this);
}

void frmAddresses::Check2_LostFocus() {
  Handle(QStringLiteral("Check2_LostFocus"), [this] { ShowInRovevudo(); });
}

void frmAddresses::Check2_MouseUp() {
  Handle(QStringLiteral("Check2_MouseUp"), [this] { ShowInRovevudo(); });
}

void frmAddresses::ShowInRovevudo() {
  // The pay-details window opened from here takes the focus from the box: that LostFocus is
  // part of this run.
  if (inCheck2_) return;
  const QScopedValueRollback<bool> running(inCheck2_, true);
  const int index = cmbName_->ListIndex();
  if (index < 0) return;
  const std::int32_t id = cmbName_->ItemData(index);
  if (id <= 0) {
    MsgSelectionRequired();
    check2_->SetValue(check2_->Value() != forms::vbUnchecked ? forms::vbUnchecked : forms::vbChecked);
    return;
  }
  if (check2_->Value() != forms::vbUnchecked) {
    if (NoEmployee(id)) {
      forms::DataRecordset employee = datEmployee_->Recordset();
      employee.AddNew();
      forms::DataRecordset rs = datPrimaryRS_->Recordset();
      rs.FindFirst(QStringLiteral("AddressID = ") + Id(id));
      if (rs.NoMatch()) {
        employee.CancelUpdate();
        return;
      }
      employee.Fields(QStringLiteral("AddressID")).SetValue(rs.Fields(QStringLiteral("AddressID")).Value());
      SetDefaultPayIDs(employee);
      employee.Update();
      cmdEditPays_Click();
    }
    if (book_.BookMode == 0) ShowEditPays(true);
    SavePrimary();
    forms::DataRecordset rs = datPrimaryRS_->Recordset();
    if (!rs.EOF_() && !rs.BOF()) {
      const vb::Variant last = rs.Fields(QStringLiteral("contactlastname")).Value();
      if (last.IsNull() || vb::CStr(last).isEmpty()) {
        rs.Edit();
        rs.Fields(QStringLiteral("contactlastname"))
            .SetValue(vb::Variant(SplitName(vb::CStr(rs.Fields(QStringLiteral("busname")).Value()), true)));
        rs.Update();
      }
    }
  } else if (book_.BookMode == 0) {
    ShowEditPays(false);
  }
  // The row's writes above leave the data control's hourglass up; no move follows to take it down.
  forms::Screen::SetMousePointer(forms::vbDefault);
}

}  // namespace addressbook
