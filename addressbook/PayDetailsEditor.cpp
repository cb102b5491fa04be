// The pay-details editor shared by the pay page and the pay-details window.
//
// Divisions, in order:
//   controls ........... made under their old names, placed, wired to their handlers
//   loading ............ an employee's row, lists and KiwiSaver rates shown (defaults when none)
//   saving ............. the Employees row, KiwiSaver rows and deductions in one transaction
//   field edits ........ focus, checks and history notes of the boxes and lists
#include "addressbook/PayDetailsEditor.h"

#include "CommonCode/KRDatePicker.h"
#include "CommonCode/Messages.h"
#include "CommonCode/krDAOVBCombo.h"
#include "CommonCode/krFunctions.h"
#include "CommonCode/krGrid.h"
#include "CommonCode/krPayeInfo.h"
#include "CommonCode/krTranslation.h"
#include "addressbook/AddressGlobals.h"
#include "addressbook/basAddress.h"
#include "addressbook/basDeductions.h"
#include "platform/dao/DBEngine.h"
#include "platform/dao/DaoTypes.h"
#include "platform/dao/Recordset.h"
#include "platform/dao/ScopedClose.h"
#include "platform/dao/Transaction.h"
#include "platform/dao/Workspace.h"
#include "platform/forms/CommonControls.h"
#include "platform/forms/Controls.h"
#include "platform/forms/Form.h"
#include "platform/forms/Lists.h"
#include "platform/grid/TDBGrid.h"
#include "platform/vb/Conversions.h"
#include "platform/vb/DateTime.h"
#include "platform/vb/Format.h"


#include <algorithm>
#include <exception>

namespace addressbook {

const PayHostTraits& PayHostTraits::Window() {
  static const PayHostTraits traits = [] {
    PayHostTraits t;
    t.form = QStringLiteral("frmPaydetails");
    t.textArray = QStringLiteral("TxtWage");
    t.taxCodeMaxLength = 10;
    t.payRateCaption = QStringLiteral("Pay Rate");
    t.saveProcedure = QStringLiteral("SaveWageForm ");
    t.reportSeparator = QStringLiteral(" ");
    return t;
  }();
  return traits;
}

const PayHostTraits& PayHostTraits::Page() {
  static const PayHostTraits traits = [] {
    PayHostTraits t;
    t.form = QStringLiteral("frmAddresses");
    t.textArray = QStringLiteral("Text2");
    t.page = true;
    t.payRateCaption = QStringLiteral("Pay Rate per head");
    t.noEnrolType = 0;
    t.zeroHireIsToday = true;
    t.bankListFirst = true;
    t.listWriteErrorsStop = true;
    t.startDateMustBeDate = false;
    t.saveProcedure = QStringLiteral("SaveWageTAb ");
    t.textNotesToRowAddress = true;
    t.listNotesToBookAddress = true;
    return t;
  }();
  return traits;
}

namespace {

// The editor is laid out in pixels; the controls take twips.
using forms::Place;

const char* const kTextFields[] = {"Birthdate", "IRDnumber",    "PayRate", "Yearlytotal",
                                   "Datehired", "Datefinished", "TaxCode", "KiwiSaverStartDate"};
const char* const kListFields[] = {"EmployeeTypeID", "TaxTypeID", "PayIntervalID",
                                   "BankID",         "HeadingID", "EnterpriseID"};
const char* const kPickers[] = {"KRDatePicker_BirthDate",
                                nullptr,
                                nullptr,
                                nullptr,
                                "KRDatePicker_HireDate",
                                "KRDatePicker_FinishDate",
                                nullptr,
                                "KRDatePicker_KiwiSaverStartDate"};

bool IsDateBox(int index) { return index == 0 || index == 4 || index == 5; }

// The KiwiSaver page: its rows, and the rate lists at the right with their two-line labels before
// them. A list wider than designed takes the room from its label, down to the label's least width.
int KiwiSaverRow(int r) { return 6 + r * 30; }
constexpr int kRateLabelLeft = 296, kRateListLeft = 414, kRateListWidth = 174, kRateLabelLeast = 92;

// The label beside each text box 0-7.
constexpr int kTextLabels[] = {0, 1, 4, 5, 7, 8, 10, 15};

// A text the Employees row does not take: the label of its box, the text and the file's reason.
// It leaves the save's transaction as an exception, so nothing is written before it is told.
struct RefusedText {
  QString label;
  QString text;
  QString reason;
};

QString ShortDate(const vb::Variant& value) { return vb::Format(value, QStringLiteral("short date")); }

forms::Label* NewLabel(QWidget* parent, int index, const QString& caption, int left, int top, int width) {
  auto* label = new forms::Label(parent, QStringLiteral("Payslabel"), index);
  label->SetCaption(caption);
  Place(label, left, top + 2, width, 18);
  return label;
}

bool HasField(const dao::Recordset& rs, const QString& name) {
  for (int i = 0; i < rs.Fields().Count(); ++i) {
    if (rs.Fields(i).Name().compare(name, Qt::CaseInsensitive) == 0) return true;
  }
  return false;
}

// The employer rate "<Please Select>": none chosen.
constexpr std::int32_t kEmployerRateNotChosen = 6;

// The rate a new KiwiSaver member contributes unless he chooses another, and the employer's
// minimum: 3.5 % on paydays from 1 April 2026, 3 % before.
double NewMemberKiwiSaverRate(vb::Date day) { return day.days >= vb::DateSerial(2026, 4, 1).days ? 3.5 : 3.0; }

// Selects the entry of the KiwiSaver row of `table` with the rate; a list without one stays as
// it is.
void SelectKiwiSaverRate(dao::Database& db, forms::ComboBox* list, const QString& table, const QString& key,
                         double rate) {
  dao::Recordset rs = db.OpenRecordset(QStringLiteral("SELECT ") + key + QStringLiteral(" FROM ") + table +
                                           QStringLiteral(" WHERE TaxName = \"kiwisaver\" AND Percentage = ") +
                                           QString::number(rate),
                                       dao::dbOpenSnapshot);
  const std::int32_t id = rs.EOF_() ? 0 : vb::CLng(rs.Fields(0).Value());
  rs.Close();
  for (int i = 0; id != 0 && i < list->ListCount(); ++i) {
    if (list->ItemData(i) == id) {
      list->SetListIndex(i);
      return;
    }
  }
}

}  // namespace

PayDetailsEditor::PayDetailsEditor(BookState& book, forms::Form* host, QWidget* container,
                                   const PayHostTraits& traits)
    : QObject(host), book_(book), host_(host), traits_(traits) {
  CreateControls(container);
  Connect();
}

void PayDetailsEditor::SetDatabases(const dao::Database& farm, const dao::Database& wage) {
  farm_ = farm;
  wage_ = wage;
}

forms::TextBox* PayDetailsEditor::Text(int index) const {
  return host_->Control<forms::TextBox>(traits_.textArray, index);
}
forms::ComboBox* PayDetailsEditor::Combo(int index) const {
  return host_->Control<forms::ComboBox>(QStringLiteral("cmbWage"), index);
}
forms::Label* PayDetailsEditor::Payslabel(int index) const {
  return host_->Control<forms::Label>(QStringLiteral("Payslabel"), index);
}
KRDatePicker* PayDetailsEditor::Picker(int textIndex) const {
  if (textIndex < 0 || textIndex > 7 || kPickers[textIndex] == nullptr) return nullptr;
  return host_->Find<KRDatePicker>(QString::fromLatin1(kPickers[textIndex]));
}

QString PayDetailsEditor::DataField(const QObject* control) { return control->property("DataField").toString(); }

vb::Date PayDetailsEditor::Today() const { return BookToday(book_); }

void PayDetailsEditor::CreateControls(QWidget* container) {
  const int width = container->width() > 0 ? container->width() : 612;
  const bool page = traits_.page;
  auto row = [](int r) { return 6 + r * 25; };
  constexpr int kLeftLabel = 8, kLeftField = 114, kRightLabel = 304, kRightField = 428;

  // Text boxes; a date box lies over its picker's text, leaving the picker's button beside it.
  QWidget* parent = container;
  auto text = [&](int index, int left, int top, int boxWidth) {
    auto* box = new forms::TextBox(parent, traits_.textArray, index);
    box->setProperty("DataField", QString::fromLatin1(kTextFields[index]));
    if (kPickers[index] != nullptr) {
      auto* picker = new KRDatePicker(parent);
      picker->SetFirstDayOfWeek(0);  // the region's week, as the main calendar's
      forms::NameControl(picker, QString::fromLatin1(kPickers[index]), -1);
      Place(picker, left, top, boxWidth + 20, 20);
    }
    Place(box, left, top, boxWidth, 20);
    box->raise();
    return box;
  };
  auto combo = [&](int index, int left, int top, int comboWidth = 180) {
    auto* list = new forms::ComboBox(parent, QStringLiteral("cmbWage"), index, forms::vbComboDropdown);
    if (index <= 5) list->setProperty("DataField", QString::fromLatin1(kListFields[index]));
    Place(list, left, top, comboWidth, 22);
    return list;
  };

  // Left column.
  NewLabel(container, 0, QStringLiteral("Birth Date"), kLeftLabel, row(0), 104);
  text(0, kLeftField, row(0), 100);
  NewLabel(container, 2, QStringLiteral("Occupation"), kLeftLabel, row(1), 104);
  combo(0, kLeftField, row(1));
  NewLabel(container, 7, QStringLiteral("Date Hired"), kLeftLabel, row(2), 96);
  auto* asterisk = new forms::Label(container, QStringLiteral("lblAsterisk"));
  asterisk->SetCaption(QStringLiteral("*"));
  Place(asterisk, 104, row(2) + 2, 8, 18);
  text(4, kLeftField, row(2), 100);
  NewLabel(container, 8, QStringLiteral("Date Finished"), kLeftLabel, row(3), 104);
  text(5, kLeftField, row(3), 100);
  NewLabel(container, 13, QStringLiteral("Cashbook"), kLeftLabel, row(4), 104);
  chkNonCash_ = new forms::CheckBox(container, QStringLiteral("chkNonCash"));
  Place(chkNonCash_, kLeftField, row(4) + 2, 18, 18);
  if (page) {
    NewLabel(container, 16, QStringLiteral("e-Payment"), kLeftField + 20, row(4), 120);
  } else {
    auto* label = new forms::Label(container, QStringLiteral("lbl_chkNonCash"));
    label->SetCaption(QStringLiteral("ePayment"));
    Place(label, kLeftField + 20, row(4) + 2, 120, 18);
  }
  NewLabel(container, 9, QStringLiteral("Bank"), kLeftLabel, row(5), 104);
  combo(3, kLeftField, row(5));
  NewLabel(container, 11, QStringLiteral("Heading"), kLeftLabel, row(6), 104);
  combo(4, kLeftField, row(6));
  NewLabel(container, 12, QStringLiteral("Enterprise"), kLeftLabel, row(7), 104);
  combo(5, kLeftField, row(7));

  // Right column.
  NewLabel(container, 1, QStringLiteral("Tax Office Number"), kRightLabel, row(0), 122);
  text(1, kRightField, row(0), 120);
  NewLabel(container, 3, QStringLiteral("Tax Type"), kRightLabel, row(1), 122);
  combo(1, kRightField, row(1), 176);
  NewLabel(container, 10, QStringLiteral("Tax Code"), kRightLabel, row(2), 122);
  auto* taxCode = text(6, kRightField, row(2), 80);
  if (traits_.taxCodeMaxLength > 0) taxCode->SetMaxLength(traits_.taxCodeMaxLength);
  NewLabel(container, 4, traits_.payRateCaption, kRightLabel, row(3), 122);
  text(2, kRightField, row(3), 120);
  NewLabel(container, 5, QStringLiteral("Salary"), kRightLabel, row(4), 122);
  text(3, kRightField, row(4), 120);
  NewLabel(container, 6, QStringLiteral("Pay Interval"), kRightLabel, row(5), 122);
  combo(2, kRightField, row(5), 176);
  chkExcludeIR348_ = new forms::CheckBox(container, QStringLiteral("chkExcludeIR348"));
  Place(chkExcludeIR348_, kRightField, row(6) + 2, 18, 18);
  if (page) {
    NewLabel(container, 18, QStringLiteral("Exclude from IR348"), kRightField + 20, row(6), 160);
  } else {
    chkExcludeIR348_->SetCaption(QStringLiteral("Exclude from IR348"));
    Place(chkExcludeIR348_, kRightField, row(6) + 2, 180, 18);
  }

  // The tab strip below: the deductions grid and the KiwiSaver settings.
  const int tabTop = row(8);
  const int tabHeight = container->height() - tabTop - 6;
  tabWages_ = new forms::IndexTab(container, QStringLiteral("tabWages"));
  tabWages_->SetCaption(QStringLiteral("Deductions|KiwiSaver"));
  Place(tabWages_, 8, tabTop, width - 16, tabHeight);
  const int bodyWidth = width - 24;
  const int bodyHeight = tabHeight - 32;

  auto* deductions = new forms::Frame(tabWages_->Page(0), QStringLiteral("vse_Deductions"));
  deductions->SetBorderStyle(0);
  Place(deductions, 0, 0, bodyWidth, bodyHeight);
  tgrdDeductions_ = new grid::TDBGrid(deductions, QStringLiteral("tgrdDeductions"));
  Place(tgrdDeductions_, 2, 2, bodyWidth - 4, bodyHeight - 4);

  auto* kiwiSaver = new forms::Frame(tabWages_->Page(1), QStringLiteral("vse_Kiwisaver"));
  kiwiSaver->SetBorderStyle(0);
  Place(kiwiSaver, 0, 0, bodyWidth, bodyHeight);
  const auto ksRow = KiwiSaverRow;
  parent = kiwiSaver;
  NewLabel(kiwiSaver, 15, QStringLiteral("Start Date"), 6, ksRow(0), 112);
  text(7, 120, ksRow(0), 100);
  NewLabel(kiwiSaver, 17, QStringLiteral("Enrolment Type"), 6, ksRow(1), 112);
  combo(6, 120, ksRow(1), 170);
  NewLabel(kiwiSaver, 14, QStringLiteral("KiwiSaver Member"), 6, ksRow(2), 112);
  chkKiwiSaverEnrolled_ = new forms::CheckBox(kiwiSaver, QStringLiteral("chkKiwiSaverEnrolled"));
  Place(chkKiwiSaverEnrolled_, 120, ksRow(2) + 2, 18, 18);
  combo(7, kRateListLeft, ksRow(0), kRateListWidth);
  combo(8, kRateListLeft, ksRow(1), kRateListWidth);
  // The rates' long captions take two lines beside their lists.
  for (int i : {19, 20}) {
    forms::Label* label =
        NewLabel(kiwiSaver, i,
                 i == 19 ? QStringLiteral("Employee Contribution Rate") : QStringLiteral("Employer Contribution Rate"),
                 kRateLabelLeft, ksRow(i - 19), kRateListLeft - kRateLabelLeft - 2);
    label->SetWordWrap(true);
    Place(label, kRateLabelLeft, ksRow(i - 19) - 4, kRateListLeft - kRateLabelLeft - 2, 30);
  }
  if (page) {
    forms::Label* label = NewLabel(kiwiSaver, 21, QStringLiteral("Include ESCT Deduction"), 296, ksRow(2), 116);
    label->SetWordWrap(true);
    Place(label, 296, ksRow(2) - 4, 116, 30);
    chkIncudeESCT_ = new forms::CheckBox(kiwiSaver, QStringLiteral("chkIncudeESCT"));
    Place(chkIncudeESCT_, 414, ksRow(2) + 2, 18, 18);
  }

  // Tab order: down the left column, down the right column, then the tabs.
  int order = 1000;
  for (int i : {0}) Text(i)->SetTabIndex(order++);
  Combo(0)->SetTabIndex(order++);
  Text(4)->SetTabIndex(order++);
  Text(5)->SetTabIndex(order++);
  chkNonCash_->SetTabIndex(order++);
  for (int i : {3, 4, 5}) Combo(i)->SetTabIndex(order++);
  Text(1)->SetTabIndex(order++);
  Combo(1)->SetTabIndex(order++);
  Text(6)->SetTabIndex(order++);
  Text(2)->SetTabIndex(order++);
  Text(3)->SetTabIndex(order++);
  Combo(2)->SetTabIndex(order++);
  chkExcludeIR348_->SetTabIndex(order++);
  tabWages_->SetTabIndex(order++);
  tgrdDeductions_->SetTabIndex(order++);
  Text(7)->SetTabIndex(order++);
  for (int i : {6}) Combo(i)->SetTabIndex(order++);
  chkKiwiSaverEnrolled_->SetTabIndex(order++);
  for (int i : {7, 8}) Combo(i)->SetTabIndex(order++);
  if (chkIncudeESCT_ != nullptr) chkIncudeESCT_->SetTabIndex(order++);
}

template <class F>
void PayDetailsEditor::Slot(const QString& procedure, F&& body) {
  try {
    body();
  } catch (const std::exception& e) {
    ShowWindowError(traits_.form, e, procedure);
  }
}

void PayDetailsEditor::Connect() {
  const QString boxes = traits_.textArray;
  for (int i = 0; i <= 7; ++i) {
    forms::TextBox* box = Text(i);
    connect(box, &forms::TextBox::GotFocus, this,
            [this, i, boxes] { Slot(boxes + QStringLiteral("_GotFocus"), [&] { Text_GotFocus(i); }); });
    connect(box, &forms::TextBox::LostFocus, this,
            [this, i, boxes] { Slot(boxes + QStringLiteral("_LostFocus"), [&] { Text_LostFocus(i); }); });
    if (KRDatePicker* picker = Picker(i)) {
      const QString name = picker->objectName() + QStringLiteral("_DateChanged");
      connect(picker, &KRDatePicker::DateChanged, this,
              [this, i, name](vb::Date, vb::Date newDate) { Slot(name, [&] { Picker_DateChanged(i, newDate); }); });
    }
  }
  for (int i = 0; i <= 8; ++i) {
    forms::ComboBox* list = Combo(i);
    connect(list, &forms::ComboBox::GotFocus, this,
            [this, i] { Slot(QStringLiteral("cmbWage_GotFocus"), [&] { cmbWage_GotFocus(i); }); });
    connect(list, &forms::ComboBox::Change, this,
            [this, i] { Slot(QStringLiteral("cmbWage_Change"), [&] { cmbWage_Change(i); }); });
    connect(list, &forms::ComboBox::Click, this,
            [this, i] { Slot(QStringLiteral("cmbWage_Click"), [&] { cmbWage_Click(i); }); });
    connect(list, &forms::ComboBox::LostFocus, this,
            [this, i] { Slot(QStringLiteral("cmbWage_LostFocus"), [&] { cmbWage_LostFocus(i); }); });
  }
  connect(chkNonCash_, &forms::CheckBox::Click, this,
          [this] { Slot(QStringLiteral("chkNonCash_Click"), [&] { chkNonCash_Click(); }); });
  connect(chkExcludeIR348_, &forms::CheckBox::Click, this,
          [this] { Slot(QStringLiteral("chkExcludeIR348_Click"), [&] { chkExcludeIR348_Click(); }); });
  connect(tgrdDeductions_, &grid::TDBGrid::AfterColUpdate, this, [this](int col) {
    Slot(QStringLiteral("tgrdDeductions_AfterColUpdate"), [&] { tgrdDeductions_AfterColUpdate(col); });
  });
}

std::int32_t PayDetailsEditor::SelectedData(int comboIndex) const { return SelectedDataOr(comboIndex, -1); }

std::int32_t PayDetailsEditor::SelectedDataOr(int comboIndex, std::int32_t none) const {
  forms::ComboBox* list = Combo(comboIndex);
  const int index = list->ListIndex();
  return index < 0 ? none : list->ItemData(index);
}

// ---- loading ---------------------------------------------------------------------------------

void PayDetailsEditor::Load(std::int32_t AddressID) {
  loading_ = true;
  struct Reset {
    bool& flag;
    ~Reset() { flag = false; }
  } reset{loading_};
  loadedAddressID_ = AddressID;
  shown_ = Shown{};
  const vb::Date today = Today();
  const QString todayText = ShortDate(vb::Variant(today));
  dao::Recordset rs = wage_.OpenRecordset(
      QStringLiteral("Select Distinctrow * from Employees where AddressID = ") + QString::number(AddressID),
      dao::dbOpenSnapshot);
  dao::ScopedClose closing(rs);
  std::int32_t employeeID = 0;
  const std::int32_t wageAccount =
      vb::CLng(PayeInfo(farm_, QStringLiteral("WageAccount"), vb::Variant(GetWageAccount())));
  hasIncludeESCT_ = HasField(rs, QStringLiteral("IncludeESCT"));
  std::int32_t typeID = 0, taxTypeID = 0, intervalID = 0, bankID = 1, enrolType = 0, employerRate = 0,
               kiwiSaverDeduct = 0, enterpriseID = 0;
  const bool hasRow = !rs.EOF_();
  bool storedMember = false;
  if (!hasRow) {
    shownAddressID_ = 0;
    for (int i = 0; i <= 7; ++i) Text(i)->SetText(QString());
    typeID = GetDefaultEmployeeTypeID(wage_);
    taxTypeID = GetDefaultTaxTypeID(wage_);
    intervalID = GetDefaultPayIntervalID(wage_);
    enrolType = traits_.noEnrolType;
    // Nothing of the employee shown before stays: the boxes and pickers start afresh.
    chkKiwiSaverEnrolled_->SetValue(forms::vbUnchecked);
    chkExcludeIR348_->SetValue(forms::vbUnchecked);
    if (chkIncudeESCT_ != nullptr) chkIncudeESCT_->SetValue(forms::vbUnchecked);
    for (int i : {0, 5, 7}) {
      Picker(i)->SetDateSelected(today);
      Text(i)->SetText(QString());
    }
  } else {
    shownAddressID_ = vb::CLng(rs.Fields(QStringLiteral("AddressID")).Value());
    for (int i = 0; i <= 7; ++i) {
      forms::TextBox* box = Text(i);
      dao::Field& field = rs.Fields(DataField(box));
      const vb::Variant value = field.Value();
      if (!value.IsNull() && field.Type() == dao::dbCurrency) {
        box->SetText(vb::Format(value, QStringLiteral("Currency")));
      } else if (!value.IsNull() && field.Type() == dao::dbDate) {
        box->SetText(ShortDate(value));
        if (IsDateBox(i)) Picker(i)->SetDateSelected(vb::CDate(value));
      } else if (!value.IsNull()) {
        box->SetText(vb::CStr(value));
      } else if (IsDateBox(i)) {
        Picker(i)->SetDateSelected(today);
        box->SetText(QString());
      } else if (i == 7) {
        Picker(i)->SetDateSelected(today);
      } else {
        box->SetText(QString());
      }
    }
    typeID = vb::CLng(rs.Fields(QStringLiteral("EmployeeTypeID")).Value());
    taxTypeID = vb::CLng(rs.Fields(QStringLiteral("TaxTypeID")).Value());
    intervalID = vb::CLng(rs.Fields(QStringLiteral("PayIntervalID")).Value());
    employeeID = vb::CLng(rs.Fields(QStringLiteral("EmployeeID")).Value());
    if (chkIncudeESCT_ != nullptr) {
      const vb::Variant esct =
          hasIncludeESCT_ ? rs.Fields(QStringLiteral("IncludeESCT")).Value() : vb::Variant::Null();
      chkIncudeESCT_->SetValue(!esct.IsNull() && vb::CBool(esct) ? forms::vbChecked : forms::vbUnchecked);
    }
    const vb::Variant enrol = rs.Fields(QStringLiteral("KiwiSaverEnrolID")).Value();
    enrolType = enrol.IsNull() ? traits_.noEnrolType : vb::CLng(enrol);
    const vb::Variant enrolled = rs.Fields(QStringLiteral("KiwiSaverEnrolled")).Value();
    storedMember = !enrolled.IsNull() && vb::CBool(enrolled);
    if (storedMember) {
      chkKiwiSaverEnrolled_->SetValue(forms::vbChecked);
      kiwiSaverDeduct = GetKiwiSaverDeductID(wage_, employeeID);
      const vb::Variant rate = rs.Fields(QStringLiteral("KiwiSaverEmployerRateID")).Value();
      employerRate = rate.IsNull() ? kEmployerRateNotChosen : vb::CLng(rate);
    } else {
      chkKiwiSaverEnrolled_->SetValue(forms::vbUnchecked);
      employerRate = kEmployerRateNotChosen;
    }
    const vb::Variant start = rs.Fields(QStringLiteral("KiwiSaverStartDate")).Value();
    Text(7)->SetText(start.IsNull() ? QString() : ShortDate(start));
    if (!Text(7)->Text().isEmpty()) Picker(7)->SetDateSelected(vb::CDate(vb::Variant(Text(7)->Text())));
    const vb::Variant bank = rs.Fields(QStringLiteral("BankID")).Value();
    bankID = bank.IsNull() ? 1 : vb::CLng(bank);
    const vb::Variant enterprise = rs.Fields(QStringLiteral("EnterpriseID")).Value();
    enterpriseID = enterprise.IsNull() ? 0 : vb::CLng(enterprise);
    const vb::Variant exclude = rs.Fields(QStringLiteral("ExcludeIR348")).Value();
    chkExcludeIR348_->SetValue(!exclude.IsNull() && vb::CBool(exclude) ? forms::vbChecked : forms::vbUnchecked);
    Payslabel(4)->SetCaption(AddressUnits(book_, typeID, wage_));
  }
  // Without the field the box cannot be stored, so it cannot be changed either.
  if (chkIncudeESCT_ != nullptr) chkIncudeESCT_->SetEnabled(hasIncludeESCT_);

  // The hire date: today when the box holds no date.
  forms::TextBox* hired = Text(4);
  const vb::Variant hireText(hired->Text());
  const bool noHireDate = hired->Text().isEmpty() || !vb::IsDate(hireText);
  if (traits_.zeroHireIsToday) {
    if (noHireDate || vb::CDate(hireText).days == 0) hired->SetText(todayText);
    Picker(4)->SetDateSelected(vb::CDate(vb::Variant(hired->Text())));
  } else if (noHireDate) {
    Picker(4)->SetDateSelected(today);
    hired->SetText(todayText);
  }

  FillDaoVBCombo(QStringLiteral("Select distinctrow EmployeeTypeID, EmployeeType from EmployeeAwardType ORDER BY "
                                "Employeetype;"),
                 Combo(0), wage_, typeID, false, QString(), false, true, false);
  FillDaoVBCombo(QStringLiteral("Select distinctrow TaxTypeID, TaxName from TaxTypes where CountryPhone = ") +
                     QString::number(GetCountryCode()) +
                     QStringLiteral(" or CountryPhone=0 ORDER BY TaxTypes.[Order]"),
                 Combo(1), wage_, taxTypeID, false, QString(), false, true, false);
  FillDaoVBCombo(QStringLiteral("Select distinctrow PayIntervalID, IntervalName from PayInterval ORDER BY "
                                "PayInterval.[order];"),
                 Combo(2), wage_, intervalID, false, QString(), false, true, false);
  FillDaoVBCombo(QStringLiteral("SELECT DeductNames.* From DeductNames WHERE DeductNames.TaxName=\"kiwisaver\" ORDER "
                                "BY DeductNames.Deductionname"),
                 Combo(7), wage_, kiwiSaverDeduct, false, QString(), false, true, false);
  FillDaoVBCombo(
      QStringLiteral("SELECT ContributionNames.ContributionNameID, ContributionNames.ContributionName, "
                     "ContributionNames.TaxName From ContributionNames WHERE "
                     "ContributionNames.TaxName=\"kiwisaver\" ORDER BY ContributionNames.ContributionName"),
      Combo(8), wage_, employerRate, false, QString(), false, true, false);
  FillDaoVBCombo(QStringLiteral("SELECT KiwiSaverEnrollType.* From KiwiSaverEnrollType"), Combo(6), wage_, enrolType,
                 false, QString(), false, true, false);
  // His own rate, not chosen yet, is offered at the rate in force for a new member, so that
  // enrolling him takes it (rather than the first rate by name); the employer's rate likewise
  // for a member only: a row stored as a non-member shows and keeps "<Please Select>", even
  // where its enrolment type (the one chosen while loading) is a membership.
  if (kiwiSaverDeduct == 0) {
    SelectKiwiSaverRate(wage_, Combo(7), QStringLiteral("DeductNames"), QStringLiteral("DeductNameID"),
                        NewMemberKiwiSaverRate(today));
  }
  if (chkKiwiSaverEnrolled_->Value() == forms::vbChecked && (!hasRow || storedMember)) OfferEmployerRateInForce();
  FitRateLists();

  auto headingAndEnterprise = [&] {
    FillHeadingCombo(farm_, Combo(4), wageAccount);
    FillEnterpriseCombo(farm_, Combo(5), enterpriseID);
  };
  auto bankList = [&] {
    chkNonCash_->SetValue(bankID >= 995 ? forms::vbChecked : forms::vbUnchecked);
    FillPaymentBankCombo(*host_, bankID, Combo(3), farm_);
  };
  if (traits_.bankListFirst) {
    bankList();
    headingAndEnterprise();
  } else {
    headingAndEnterprise();
    bankList();
  }
  rs.Close();
  FillDeductGrid(book_, wage_, employeeID, tgrdDeductions_);
  FormatGrid(tgrdDeductions_, true);
  if (hasRow) {
    shown_ = ShownNow(AddressID);
    shown_.member = GetKiwiSaverMember(wage_, shown_.lists[6]);
  }
}

PayDetailsEditor::Shown PayDetailsEditor::ShownNow(std::int32_t AddressID) const {
  Shown shown;
  shown.valid = true;
  shown.addressID = AddressID;
  for (int i = 0; i <= 7; ++i) shown.texts[i] = Text(i)->Text();
  for (int i = 0; i <= 8; ++i) shown.lists[i] = SelectedData(i);
  shown.excludeIR348 = chkExcludeIR348_->Value();
  shown.includeESCT = chkIncudeESCT_ != nullptr ? chkIncudeESCT_->Value() : 0;
  shown.deductions = ShownDeductions(book_, tgrdDeductions_);
  return shown;
}

// ---- saving ----------------------------------------------------------------------------------

bool PayDetailsEditor::Save(std::int32_t AddressID) {
  int position = 0;  // the list the loops have reached, named in the report
  try {
    dao::Transaction transaction(wage_);
    dao::Recordset rs;
    dao::ScopedClose closing(rs);
    rs = wage_.OpenRecordset(
        QStringLiteral("Select Distinctrow * from Employees where AddressID = ") + QString::number(AddressID),
        dao::dbOpenDynaset);
    const bool added = rs.EOF_();
    if (added) {
      rs.AddNew();
      rs.Fields(QStringLiteral("AddressID")).SetValue(vb::Variant(AddressID));
    } else {
      rs.Edit();
    }
    // A new row takes everything the editor shows; a row loaded takes only what was changed.
    // What is shown is read once: it is also what the next save compares with.
    Shown now = ShownNow(AddressID);
    const bool all = added || !shown_.valid || shown_.addressID != AddressID;
    auto textChanged = [&](int i) { return all || now.texts[i] != shown_.texts[i]; };
    auto listChanged = [&](int i) { return all || now.lists[i] != shown_.lists[i]; };
    bool rowChanged = added;
    for (position = 0; position <= 6; ++position) {
      if (!textChanged(position)) continue;
      rowChanged = true;
      forms::TextBox* box = Text(position);
      dao::Field& field = rs.Fields(DataField(box));
      if (box->Text().isEmpty()) {
        field.SetValue(vb::Variant::Null());
      } else {
        try {
          field.SetValue(vb::Variant(box->Text()));
        } catch (const vb::VbError& e) {
          // A text the field cannot take refuses the save whole: the user is told, not the log.
          throw RefusedText{Payslabel(kTextLabels[position])->Caption(), box->Text(), e.Description()};
        }
      }
    }
    for (position = 0; position <= 5; ++position) {
      if (position == 4) continue;  // the heading list shows the wage account, not HeadingID
      forms::ComboBox* list = Combo(position);
      if (list->ListIndex() < 0 || !listChanged(position)) continue;
      rowChanged = true;
      dao::Field& field = rs.Fields(DataField(list));
      if (traits_.listWriteErrorsStop) {
        field.SetValue(vb::Variant(list->ItemData(list->ListIndex())));
      } else {
        try {
          field.SetValue(vb::Variant(list->ItemData(list->ListIndex())));
        } catch (const vb::VbError&) {
          // Setting a field of the row being edited writes nothing yet: a value it cannot take leaves the
          // field as it was.
        }
      }
    }
    position = 6;
    // The shown type's membership as the file has it now: a type changed or deleted since
    // loading changes the membership as a type chosen does.
    now.member = GetKiwiSaverMember(wage_, now.lists[6]);
    const bool member = now.member;
    const bool membershipChanged = all || member != shown_.member;
    if (listChanged(6) || membershipChanged) {
      rowChanged = true;
      rs.Fields(QStringLiteral("KiwiSaverEnrolled")).SetValue(vb::Variant(member));
    }
    if (listChanged(6)) {
      rs.Fields(QStringLiteral("KiwiSaverEnrolID")).SetValue(vb::Variant(Combo(6)->ItemData(Combo(6)->ListIndex())));
    }
    const QString& start = now.texts[7];
    if (textChanged(7) && !start.isEmpty() && (!traits_.startDateMustBeDate || vb::IsDate(vb::Variant(start)))) {
      rowChanged = true;
      rs.Fields(QStringLiteral("KiwiSaverStartDate")).SetValue(vb::Variant(start));
    }
    // A member's rates must be chosen; a non-member's are only passed on to the deletes. A
    // member's row of each rate is written again when its rate or the membership changed; a
    // non-member's rows go when the membership ended.
    const bool employeeRateChanged = member ? membershipChanged || listChanged(7) : membershipChanged;
    const bool employerRateChanged = member ? membershipChanged || listChanged(8) : membershipChanged;
    const std::int32_t employeeRate =
        member && employeeRateChanged ? Combo(7)->ItemData(Combo(7)->ListIndex()) : SelectedData(7);
    const std::int32_t employerRate =
        member && employerRateChanged ? Combo(8)->ItemData(Combo(8)->ListIndex()) : SelectedData(8);
    if (employerRateChanged) {
      rowChanged = true;
      rs.Fields(QStringLiteral("KiwiSaverEmployerRateID"))
          .SetValue(member ? vb::Variant(employerRate) : vb::Variant::Null());
    }
    if (all || now.excludeIR348 != shown_.excludeIR348) {
      rowChanged = true;
      rs.Fields(QStringLiteral("ExcludeIR348")).SetValue(vb::Variant(chkExcludeIR348_->Value() == forms::vbChecked));
    }
    if (chkIncudeESCT_ != nullptr && HasField(rs, QStringLiteral("IncludeESCT")) &&
        (all || now.includeESCT != shown_.includeESCT)) {
      rowChanged = true;
      rs.Fields(QStringLiteral("IncludeESCT")).SetValue(vb::Variant(chkIncudeESCT_->Value() == forms::vbChecked));
    }
    // The row is stored first, so that a new row has its EmployeeID for the rows that follow;
    // the transaction keeps the whole save together.
    if (rowChanged) {
      rs.Update();
      if (added) rs.SetBookmark(rs.LastModified());
    } else {
      rs.CancelUpdate();
    }
    const std::int32_t employeeID = vb::CLng(rs.Fields(QStringLiteral("EmployeeID")).Value());
    if (employeeRateChanged) SaveKiwiSaverDeductions(wage_, employeeID, employeeRate, !member);
    if (employerRateChanged) SaveKiwiSaverContributions(wage_, employeeID, employerRate, !member);
    if (all || now.deductions != shown_.deductions) SaveDeductXArray(book_, tgrdDeductions_, wage_, employeeID);
    transaction.Commit();
    rs.Close();
    chkKiwiSaverEnrolled_->SetValue(member ? forms::vbChecked : forms::vbUnchecked);
    shown_ = std::move(now);
    return true;
  } catch (const RefusedText& refused) {
    // Told once the transaction has been rolled back; the boxes keep what was typed.
    MsgBoxStub(TranslateText(QStringLiteral("|0| cannot be stored as \"|1|\": |2| Nothing of the pay details was saved."),
                             {vb::Variant(refused.label), vb::Variant(refused.text), vb::Variant(refused.reason)}),
               vbOKOnly, GetFirmName(), QStringLiteral("Invalid Entry"), QString(), kMsgStyleInvalidEntry, true);
    return false;
  } catch (const std::exception& e) {
    const vb::VbError error = vb::ToVbError(e);
    // The report names the list the loops reached and its chosen item data (-1 for none).
    const int list = std::min(position, 6);
    QString procedure =
        traits_.saveProcedure + DataField(Combo(list)) + traits_.reportSeparator + QString::number(SelectedData(list));
    LogError(e, procedure);
    MsgBoxStub(QStringLiteral("The pay details could not be saved. Nothing was changed.") + QStringLiteral("\r\n\r\n") +
                   error.Description(),
               vbOKOnly, GetFirmName(), QStringLiteral("An Error has Occurred"),
               QStringLiteral("Error ") + QString::number(error.Number()), kMsgStyleInformation, true);
    return false;
  }
}

// ---- field edits -----------------------------------------------------------------------------

void PayDetailsEditor::Text_GotFocus(int Index) {
  forms::TextBox* box = Text(Index);
  if (IsDateBox(Index)) {
    RevertText = box->Text();
    const vb::Variant text(box->Text());
    if (vb::IsDate(text)) Picker(Index)->SetDateSelected(vb::CDate(text));
  } else if (Index == 2 || Index == 3) {
    RevertText = box->Text();
  }
  FocusText = box->Text();
  box->SetSelStart(0);
  box->SetSelLength(static_cast<int>(box->Text().size()));
}

void PayDetailsEditor::Text_LostFocus(int Index) {
  forms::TextBox* box = Text(Index);
  const auto index = static_cast<std::int16_t>(Index);
  box->SetText(FormatFieldText(index, box->Text(), RevertText, RevertText));
  ValidateDateText(index, Text(4), Text(5));
  NotePayChange(book_, index, box->Text(), FocusText, traits_.textNotesToRowAddress ? shownAddressID_ : loadedAddressID_);
}

void PayDetailsEditor::cmbWage_GotFocus(int Index) { FocusText = Combo(Index)->Text(); }

void PayDetailsEditor::cmbWage_Change(int Index) {
  if (Index != 2) return;
  NoteFieldChange(book_, Combo(2)->Text(), FocusText, 2, book_.BookAddressID);
}

void PayDetailsEditor::cmbWage_Click(int Index) {
  if (Index != 6) return;
  const bool member = GetKiwiSaverMember(wage_, SelectedData(6));
  chkKiwiSaverEnrolled_->SetValue(member ? forms::vbChecked : forms::vbUnchecked);
  ShowKiwiSaverRates(member);
  // The type that loading chooses is the stored one: whether the employer's rate is offered
  // then goes by the stored membership, at the end of the loading.
  if (member && !loading_) OfferEmployerRateInForce();
}

void PayDetailsEditor::OfferEmployerRateInForce() {
  const std::int32_t chosen = SelectedData(8);
  if (chosen != -1 && chosen != kEmployerRateNotChosen) return;
  SelectKiwiSaverRate(wage_, Combo(8), QStringLiteral("ContributionNames"), QStringLiteral("ContributionNameID"),
                      NewMemberKiwiSaverRate(Today()));
}

void PayDetailsEditor::FitRateLists() {
  int wanted = kRateListWidth;
  for (int i : {7, 8}) {
    forms::ComboBox* list = Combo(i);
    const QComboBox::SizeAdjustPolicy policy = list->sizeAdjustPolicy();
    list->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    wanted = std::max(wanted, list->sizeHint().width());
    list->setSizeAdjustPolicy(policy);
  }
  const int right = kRateListLeft + kRateListWidth;
  const int left = std::max(right - wanted, kRateLabelLeft + kRateLabelLeast + 2);
  for (int i : {7, 8}) {
    Place(Combo(i), left, KiwiSaverRow(i - 7), right - left, 22);
    Place(Payslabel(i + 12), kRateLabelLeft, KiwiSaverRow(i - 7) - 4, left - kRateLabelLeft - 2, 30);
  }
}

void PayDetailsEditor::ShowKiwiSaverRates(bool member) {
  Combo(7)->SetVisible(member);
  Combo(8)->SetVisible(member);
  Payslabel(19)->SetVisible(member);
  Payslabel(20)->SetVisible(member);
  if (traits_.page) {
    Payslabel(21)->SetVisible(member);
    chkIncudeESCT_->SetVisible(member);
  }
}

void PayDetailsEditor::cmbWage_LostFocus(int Index) {
  forms::ComboBox* list = Combo(Index);
  // An occupation typed but not chosen keeps the caption it had.
  if (Index == 0 && list->ListIndex() >= 0) {
    Payslabel(4)->SetCaption(AddressUnits(book_, list->ItemData(list->ListIndex()), wage_));
  }
  NoteFieldChange(book_, list->Text(), FocusText, static_cast<std::int16_t>(Index),
                  traits_.listNotesToBookAddress ? book_.BookAddressID : loadedAddressID_);
  if (AfterListNote) AfterListNote();
}

void PayDetailsEditor::Picker_DateChanged(int TextIndex, vb::Date NewDate) {
  Text(TextIndex)->SetText(vb::Format(vb::Variant(NewDate), QStringLiteral("Short Date")));
}

void PayDetailsEditor::chkNonCash_Click() {
  // Filling the bank list may set the box again, which runs this handler inside itself. One
  // level of that is how the list settles on banks of the other kind; a deeper one means the
  // Banks table sends each default to the other kind, and is dropped. Nothing failed: the user
  // is told once what to put right.
  if (nonCashDepth_ >= 2) {
    if (!book_.BanksLoopReported) {
      book_.BanksLoopReported = true;
      MsgDefaultBanksCrossed();
    }
    return;
  }
  ++nonCashDepth_;
  struct Depth {
    int& depth;
    ~Depth() { --depth; }
  } depth{nonCashDepth_};
  const bool nonCash = chkNonCash_->Value() != forms::vbUnchecked;
  std::int32_t bankID = 0;
  SetPaymentLabel(book_, nonCash, Payslabel(13), bankID);
  FillPaymentBankCombo(*host_, bankID, Combo(3), farm_);
  if (nonCashDepth_ == 1) {
    // The caption tells the kind the box shows in the end.
    std::int32_t unused = 0;
    SetPaymentLabel(book_, chkNonCash_->Value() != forms::vbUnchecked, Payslabel(13), unused);
  }
}

void PayDetailsEditor::chkExcludeIR348_Click() {
  // Loading sets the box from the row; only a click by the user saves.
  if (loading_) return;
  if (SaveNow) SaveNow();
}

void PayDetailsEditor::tgrdDeductions_AfterColUpdate(int ColIndex) {
  // A chosen deduction shows its name, so its column goes by the stored id.
  if (ColIndex == 1 || vb::IsNumeric(vb::Variant(tgrdDeductions_->Columns(ColIndex).Text()))) {
    UpdateDeductRow(book_, tgrdDeductions_, static_cast<std::int16_t>(ColIndex));
  }
}

void PayDetailsEditor::FormatPayCurrency() {
  for (int i : {2, 3}) {
    forms::TextBox* box = Text(i);
    if (vb::IsNumeric(vb::Variant(box->Text()))) {
      box->SetText(vb::Format(vb::Variant(vb::CCur(vb::Variant(box->Text()))), QStringLiteral("currency")));
    }
  }
}

}  // namespace addressbook
