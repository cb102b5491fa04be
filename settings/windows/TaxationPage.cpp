/*
 * Builds the settings window's taxation page and moves PAYE and income-tax settings between their
 * stored PayeInfo values and the page's controls. The constructor places a three-tab index control
 * with one borderless panel per tab, plus a hidden KiwiSaver panel. It then lays out the rows of
 * labels, lists and date boxes and connects the handlers. SetUpPAYE fills the lists and dates
 * under the filling flag, so Click events raised while filling do not re-run the explanation.
 * TaxationPageBoxes reads the choices back for SaveTaxationPage. The start-date boxes at slots 2
 * and 3 belong to the window's SetupControls and are only placed here. AddTaxationPage registers
 * building, set-up and saving in slot 5.
 */
#include "settings/windows/TaxationPage.h"

#include "settings/core/Reporting.h"
#include "settings/core/Taxation.h"
#include "settings/core/krReadGlobals.h"
#include "settings/windows/TableEditor.h"
#include "settings/windows/frm_setup.h"

#include "CommonCode/KRDatePicker.h"
#include "CommonCode/Messages.h"
#include "CommonCode/krDAOVBCombo.h"
#include "CommonCode/krFunctions.h"
#include "CommonCode/krPayeInfo.h"
#include "CommonCode/krTranslation.h"
#include "platform/dao/Dao.h"
#include "platform/forms/CommonControls.h"
#include "platform/forms/Controls.h"
#include "platform/forms/Geometry.h"
#include "platform/forms/Lists.h"
#include "platform/forms/Placing.h"
#include "platform/vb/Conversions.h"
#include "platform/vb/Format.h"
#include "platform/vb/VbError.h"

#include <QScopedValueRollback>

#include <algorithm>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace settings {

namespace {

// The page in twips: the index tab fills the frame, each tab's frame its page; one row per
// setting, labels on the left, the explanations on the right of the PAYE tab.
constexpr double kTaxTabWidth = 9090;
constexpr double kTaxTabHeight = 6375;
constexpr double kTaxPanelWidth = 8940;
constexpr double kTaxPanelHeight = 5880;
constexpr double kLabelLeft = 120;
constexpr double kLabelWidth = 2460;
constexpr double kInputLeft = 2640;
constexpr double kInputWidth = 3120;
constexpr double kInfoLeft = 5880;
// 8940 − 5880 − 60 = 3000 twips, which leaves a 60-twip margin on the right.
constexpr double kInfoWidth = kTaxPanelWidth - kInfoLeft - 60;
// The entry steps take the right-hand column; the electronic tick's text goes under the rows.
constexpr double kNoncashTop = 4680;
constexpr double kRowHeight = 315;

// Row n's top is 240 + 480n: row 0 at 240, row 3 at 1680, row 8 at 4080. Row 8 ends at 4395, above
// kNoncashTop's 4680.
double RowTop(int row) { return 240 + row * 480; }

const QString kPeriods = QStringLiteral("SELECT DISTINCTROW Months, Prompt From [Tax Periods] ") +
                         QStringLiteral("ORDER BY [Tax Periods].Months;");
const QString kParties = QStringLiteral("SELECT DISTINCTROW AddressID, BusName From Addresses ") +
                         QStringLiteral("Where (((Addresses.BusinessFlag) = True)) ") +
                         QStringLiteral("ORDER BY Addresses.BusName;");

// Built on each call so the current GetCodeOrder setting applies: order by id when it is true, by
// cached name otherwise.
QString AccountsSql() {
  return QStringLiteral("SELECT DISTINCTROW [Secondary Codes ID], [Cached Name]") +
         QStringLiteral("From [Secondary Codes] ") +
         (GetCodeOrder() ? QStringLiteral("Order by [Secondary Codes ID];")
                         : QStringLiteral("Order by [Cached Name];"));
}

// Every caption gets the same label width and row height; only the position varies.
forms::Label* Caption(QWidget* in, const char* name, const char* caption, double left, double top) {
  return PlaceCaption(in, name, caption, left, top, kLabelWidth, kRowHeight);
}

// The start date's box and drop-down calendar on the second row of a tab.
void PlaceStartDate(QWidget* in, SetupControls& c, int index) {
  // index picks the slot in the window's txt_GSTDate and DatePicker_GSTDate arrays: 2 for PAYE, 3
  // for income tax. The picker sits 1530 twips right of the box, 30 past its 1500 width.
  const auto at = static_cast<std::size_t>(index);
  c.txt_GSTDate[at] = PlaceTextBox(in, "txt_GSTDate", index, kInputLeft, RowTop(1), 1500, 50);
  c.DatePicker_GSTDate[at] = PlaceDatePicker(in, "DatePicker_GSTDate", index, kInputLeft + 1530, RowTop(1));
}

forms::ComboBox* List(QWidget* in, const char* name, int index, int row) {
  // Drop-down list style: the user can choose an entry but cannot type one.
  auto* list = new forms::ComboBox(in, QString::fromLatin1(name), index, forms::vbComboDropdownList);
  list->Move(kInputLeft, RowTop(row), kInputWidth, kRowHeight);
  return list;
}

forms::Frame* Panel(QWidget* page, const char* name) {
  auto* frame = forms::PlaceControl<forms::Frame>(page, name, -1, 60, 60, kTaxPanelWidth, kTaxPanelHeight);
  // Border style 0, so the panel shows no frame inside its tab.
  frame->SetBorderStyle(0);
  return frame;
}

// The list filled from the query with the stored value chosen; a value not among its entries
// leaves it without a choice.
void FillList(dao::Database& db, const QString& sql, forms::ComboBox* list, const vb::Variant& wanted) {
  // The stored value is converted to a Long and matched against each entry's item data, not its
  // text.
  const std::int32_t id = vb::CLng(wanted);
  FillDaoVBCombo(sql, list, db, id, false, QString(), false, true, true);
  // Searches from the last entry down and stops at the first match, so when ids repeat the last
  // matching entry is chosen.
  for (int i = list->ListCount() - 1; i >= 0; --i) {
    if (list->ItemData(i) == id) {
      list->SetListIndex(i);
      return;
    }
  }
}

// Returns nullopt when nothing is chosen, so callers can tell an unselected list from one whose
// item data is 0.
std::optional<std::int32_t> Chosen(const forms::ComboBox* list) {
  const int index = list->ListIndex();
  if (index < 0) return std::nullopt;
  return list->ItemData(index);
}

// A start date: the configured one, else the fallback; without its time, as the default of the
// PayeInfo field, shown in the box and its picker.
void ShowStartDate(dao::Database& db, const QString& field, vb::Date start, const std::function<QString()>& fallback,
                   forms::TextBox* box, KRDatePicker* picker) {
  // A zero day count counts as unset; only then is fallback called.
  if (start.days == 0) start = vb::CDate(vb::Variant(fallback()));
  // Formatting to Short Date and parsing the text back drops any time of day, leaving the date at
  // midnight.
  start = vb::CDate(vb::Variant(vb::Format(vb::Variant(start), QStringLiteral("Short Date"))));
  // The computed date is passed only as PayeInfo's fallback. The box shows whatever PayeInfo
  // returns for the field, again as a short date.
  const QString shown = vb::Format(PayeInfo(db, field, vb::Variant(start)), QStringLiteral("Short Date"));
  box->SetText(shown);
  // The picker is set from the text just shown, so the box and the picker agree.
  picker->SetDateSelected(vb::CDate(vb::Variant(shown)));
}

}  // namespace

// The window is the QObject parent and owns the page; TaxationPageOf finds it by this object name.
TaxationPage::TaxationPage(frm_setup& frm, forms::Frame& frame) : QObject(&frm), frm_(frm) {
  setObjectName(QStringLiteral("TaxationPage"));
  SetupControls& c = frm.C();
  tabTaxation = forms::PlaceControl<forms::IndexTab>(&frame, "tabTaxation", -1, 120, 240, kTaxTabWidth, kTaxTabHeight);
  tabTaxation->SetCaption(QStringLiteral("PAYE|Income Tax|Rebates"));
  vse_Taxation_PAYE = Panel(tabTaxation->Page(0), "vse_Taxation_PAYE");
  vse_Taxation_IncomeTax = Panel(tabTaxation->Page(1), "vse_Taxation_IncomeTax");
  vse_Taxation_Rebates = Panel(tabTaxation->Page(2), "vse_Taxation_Rebates");
  // Placed on the frame itself rather than on a tab page, and hidden from the start.
  vse_Taxation_KiwiSaver = Panel(&frame, "vse_Taxation_KiwiSaver");
  vse_Taxation_KiwiSaver->SetVisible(false);

  // PAYE.
  QWidget* f = vse_Taxation_PAYE;
  lblPAYE1 = Caption(f, "lblPAYE1", "PAYE", kLabelLeft, RowTop(0));
  lblPAYE1->SetFontBold(true);
  lblPAYEStart = Caption(f, "lblPAYEStart", "Start Date", kLabelLeft, RowTop(1));
  PlaceStartDate(f, c, 2);
  Label1 = Caption(f, "Label1", "Frequency", kLabelLeft, RowTop(2));
  // cmbFreq1 has two slots: 0 on the PAYE tab and 1 on the income-tax tab. Both are filled from
  // the same periods query.
  cmbFreq1[0] = List(f, "cmbFreq1", 0, 2);
  Label16 = Caption(f, "Label16", "Wage Heading", kLabelLeft, RowTop(3));
  cmbWage1 = List(f, "cmbWage1", -1, 3);
  lblHolding = Caption(f, "lblHolding", "PAYE Heading", kLabelLeft, RowTop(4));
  cmbHolding1 = List(f, "cmbHolding1", -1, 4);
  lblpayment = Caption(f, "lblpayment", "PAYE Payment Heading", kLabelLeft, RowTop(5));
  cmbPayment = List(f, "cmbPayment", -1, 5);
  lblNoncash = Caption(f, "lblNoncash", "PAYE made electronically", kLabelLeft, RowTop(6));
  chkNonCash = forms::PlaceControl<forms::CheckBox>(f, "chkNonCash", -1, kInputLeft, RowTop(6), 300, kRowHeight);
  lblTaxOffice = Caption(f, "lblTaxOffice", "Pay tax to", kLabelLeft, RowTop(7));
  cmbTaxOffice = List(f, "cmbTaxOffice", -1, 7);
  lblAdjust = Caption(f, "lblAdjust", "Wage Deductions Heading", kLabelLeft, RowTop(8));
  cmbAdjust = List(f, "cmbAdjust", -1, 8);
  cmbAdjust->SetToolTipText(QStringLiteral("Non taxable wage adjustments"));
  // The info label spans the right-hand column from row 0 down to 60 twips above the panel's
  // bottom: 5880 − 240 − 60 = 5580 high.
  lbltaxationInfo = forms::PlaceControl<forms::Label>(f, "lbltaxationInfo", -1, kInfoLeft, RowTop(0), kInfoWidth,
                                                      kTaxPanelHeight - RowTop(0) - 60);
  // Runs from the labels' left edge to the inputs' right edge, 2640 + 3120 − 120 = 5640 wide, and
  // is 5880 − 4680 − 60 = 1140 high.
  lblPayeNoncash =
      forms::PlaceControl<forms::Label>(f, "lblPayeNoncash", -1, kLabelLeft, kNoncashTop,
                                        kInputLeft + kInputWidth - kLabelLeft, kTaxPanelHeight - kNoncashTop - 60);
  for (forms::Label* info : {lbltaxationInfo, lblPayeNoncash}) {
    info->SetWordWrap(true);
    // Mnemonics are turned off so an ampersand in the generated text shows as written.
    info->SetUseMnemonic(false);
    info->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  }

  // Income tax: the controls the set-up shows once it has filled them.
  f = vse_Taxation_IncomeTax;
  lblIncomeTax = Caption(f, "lblIncomeTax", "Income Tax", kLabelLeft, RowTop(0));
  lblIncomeTax->SetFontBold(true);
  lblITaxStart = Caption(f, "lblITaxStart", "Start Date", kLabelLeft, RowTop(1));
  PlaceStartDate(f, c, 3);
  lblFreq = Caption(f, "lblFreq", "Frequency", kLabelLeft, RowTop(2));
  cmbFreq1[1] = List(f, "cmbFreq1", 1, 2);
  lblITaxRate = Caption(f, "lblITaxRate", "Income Tax Percent", kLabelLeft, RowTop(3));
  cmdPartners = PlaceButton(f, "cmdPartners", 1, "&Tax Entities", kInputLeft, RowTop(3) - 30, 1800);
  for (QWidget* control : std::initializer_list<QWidget*>{lblITaxStart, c.txt_GSTDate[3], c.DatePicker_GSTDate[3],
                                                          lblFreq, cmbFreq1[1], cmdPartners})
    control->setVisible(false);

  // Rebates.
  f = vse_Taxation_Rebates;
  lblRebates = Caption(f, "lblRebates", "Rebates", kLabelLeft, RowTop(0));
  cmbRebates = PlaceButton(f, "cmbRebates", -1, "&Rebates", kInputLeft, RowTop(0) - 30, 1800);

  connect(chkNonCash, &forms::CheckBox::Click, this, [this] { chkNonCash_Click(); });
  connect(cmbHolding1, &forms::ComboBox::Click, this, [this] { cmbHolding1_Click(); });
  connect(cmbPayment, &forms::ComboBox::Click, this, [this] { cmbPayment_Click(); });
  connect(cmbWage1, &forms::ComboBox::Click, this, [this] { cmbWage1_Click(); });
  connect(cmbTaxOffice, &forms::ComboBox::Click, this, [this] { cmbTaxOffice_Click(); });
  // Stores the index before the user changes it; cmbAdjust_Click puts it back when the choice
  // clashes with the wage account.
  connect(cmbAdjust, &forms::ComboBox::GotFocus, this, [this] { cmbAdjust_GotFocus(); });
  connect(cmbAdjust, &forms::ComboBox::Click, this, [this] { cmbAdjust_Click(); });
  connect(cmbRebates, &forms::CommandButton::Click, this, [this] { cmbRebates_Click(); });
  connect(cmdPartners, &forms::CommandButton::Click, this, [this] { frm_.cmdPartners_Click(1); });
}

TaxationPage& TaxationPageOf(frm_setup& frm) {
  auto* page = frm.findChild<TaxationPage*>(QStringLiteral("TaxationPage"), Qt::FindDirectChildrenOnly);
  if (page == nullptr) vb::Raise(vb::kErrObjectVariableNotSet);
  return *page;
}

void TaxationPage::Explain(const char* handler) {
  // Clicks raised while the lists are being filled are ignored; SetUpPAYE calls ShowTaxationInfo
  // itself once filling is done.
  if (filling) return;
  RunReported(FormPlace("frm_setup", handler), [&] { ShowTaxationInfo(frm_); });
}

void TaxationPage::chkNonCash_Click() { Explain("chkNonCash_Click"); }
void TaxationPage::cmbHolding1_Click() { Explain("cmbHolding1_Click"); }
void TaxationPage::cmbPayment_Click() { Explain("cmbPayment_Click"); }
void TaxationPage::cmbWage1_Click() { Explain("cmbWage1_Click"); }
void TaxationPage::cmbTaxOffice_Click() { Explain("cmbTaxOffice_Click"); }

void TaxationPage::cmbAdjust_GotFocus() {
  RunReported(FormPlace("frm_setup", "cmbAdjust_GotFocus"), [&] { mAdjustIndex = cmbAdjust->ListIndex(); });
}

void TaxationPage::cmbAdjust_Click() {
  // Putting the earlier choice back raises this handler again: that choice is not checked.
  if (filling || checkingAdjust_) return;
  RunReported(FormPlace("frm_setup", "cmbAdjust_Click"), [&] {
    // Both lists come from the same query: the same position is the same account.
    if (cmbAdjust->ListIndex() < 0 || cmbAdjust->ListIndex() != cmbWage1->ListIndex()) return;
    MsgBoxStub(QStringLiteral("Adjustments should not be put into the same account as the taxable Wage amount"),
               vbOKOnly, GetFirmName(), QStringLiteral("Invalid Selection"), QString(), kMsgStyleInvalidEntry,
               frm_.Session().TrueSwitch);
    // Stays true only while SetListIndex runs, so the Click that call raises returns at once
    // instead of checking again.
    const QScopedValueRollback<bool> guard(checkingAdjust_, true);
    // A list refilled shorter since the focus has no such entry: no choice then.
    cmbAdjust->SetListIndex(mAdjustIndex < cmbAdjust->ListCount() ? mAdjustIndex : -1);
  });
}

void TaxationPage::cmbRebates_Click() {
  RunReported(FormPlace("frm_setup", "cmbRebates_Click"), [&] { OpenRebatesEditor(frm_); });
}

void SetUpPAYE(frm_setup& frm) {
  TaxationPage& p = TaxationPageOf(frm);
  SettingsSession& s = frm.Session();
  SetupControls& c = frm.C();
  dao::Database& db = s.gFarmDatabase;
  const std::vector<vb::Variant> names{vb::Variant(GetIncomeTaxName()), vb::Variant(GetPayeName())};
  // The names vector fills the patterns' placeholders: |0| with the income-tax name and |1| with
  // the PAYE name.
  const auto text = [&names](const char* pattern) { return TranslateText(QString::fromLatin1(pattern), names); };
  // Reads a PayeInfo field, passing the Get* value as its fallback.
  const auto stored = [&db](const char* field, const vb::Variant& fallback) {
    return PayeInfo(db, QString::fromLatin1(field), fallback);
  };
  // When the 2 bit of gLaunchOption is set, the tax-office list is filled and its row and the
  // adjustment row stay visible. When it is clear, those four controls are hidden, though
  // cmbAdjust is still filled.
  const bool taxOffice = (s.gLaunchOption & 2) != 0;
  {
    // Scoped: filling returns to its previous value when the block ends, even if a fill throws.
    const QScopedValueRollback<bool> quiet(p.filling, true);
    FillList(db, kPeriods, p.cmbFreq1[0], stored("PayeFreq", GetPayeFrequency()));
    const QString accounts = AccountsSql();
    FillList(db, accounts, p.cmbHolding1, stored("PayeAccount", GetPayeAccount()));
    FillList(db, accounts, p.cmbPayment, stored("PaymentAccount", GetPaymentAccount()));
    FillList(db, accounts, p.cmbWage1, stored("WageAccount", GetWageAccount()));
    FillList(db, accounts, p.cmbAdjust, stored("AdjustAccount", GetAdjustAccount()));
    const vb::Variant nonCash = stored("PayeNonCash", GetPayeNonCash());
    p.chkNonCash->SetValue(vb::CBool(nonCash) ? forms::vbChecked : forms::vbUnchecked);
    if (taxOffice) FillList(db, kParties, p.cmbTaxOffice, stored("PayeAddressID", GetPayeAddressID()));
  }

  p.cmbHolding1->SetToolTipText(text("For storing |1|"));
  p.cmbPayment->SetToolTipText(text("For paying |1|"));
  p.cmbWage1->SetToolTipText(QStringLiteral("For storing total payment "));
  p.cmbTaxOffice->SetToolTipText(text("Select who to pay |1| to"));
  p.lblPAYE1->SetCaption(vb::CStr(names[1]));
  p.lblpayment->SetCaption(text("|1| payment heading"));

  if (taxOffice) {
    p.lblTaxOffice->SetCaption(text("Pay |1| to:"));
  } else {
    for (QWidget* control : std::initializer_list<QWidget*>{p.cmbAdjust, p.lblAdjust, p.cmbTaxOffice, p.lblTaxOffice})
      control->setVisible(false);
  }
  // The rebates button and its label show only when the country code is 61.
  const bool rebates = GetCountryCode() == 61;
  p.cmbRebates->setVisible(rebates);
  p.lblRebates->setVisible(rebates);

  // Called once filling is over, so the explanation reflects the accounts just chosen.
  ShowTaxationInfo(frm);
  p.lblNoncash->SetCaption(text("|1| made electronically"));
  p.lblHolding->SetCaption(text("|1| Heading"));

  // The PAYE start falls back to GetPAYEStart's value when GetPayeStart is unset.
  ShowStartDate(
      db, QStringLiteral("PayeStart"), GetPayeStart(), [&] { return GetPAYEStart(s, db); }, c.txt_GSTDate[2],
      c.DatePicker_GSTDate[2]);

  // Shows the income-tax controls the constructor hid, now that they are about to be filled.
  p.cmbFreq1[1]->setVisible(true);
  p.lblFreq->setVisible(true);
  {
    const QScopedValueRollback<bool> quiet(p.filling, true);
    FillList(db, kPeriods, p.cmbFreq1[1], stored("TaxFreq", GetIncomeTaxFreq()));
  }
  p.cmdPartners->setVisible(true);
  p.lblIncomeTax->SetCaption(vb::CStr(names[0]));
  p.lblITaxRate->SetCaption(text("|0| Percent"));
  c.txt_GSTDate[3]->setVisible(true);
  c.DatePicker_GSTDate[3]->setVisible(true);

  // The income-tax start falls back to the financial year when GetITaxStart is unset.
  ShowStartDate(
      db, QStringLiteral("ITaxStart"), GetITaxStart(), [&] { return GetFinancialYear(s, db); }, c.txt_GSTDate[3],
      c.DatePicker_GSTDate[3]);
  p.lblITaxStart->setVisible(true);
}

void ShowTaxationInfo(frm_setup& frm) {
  TaxationPage& p = TaxationPageOf(frm);
  const PayeExplanations texts = ExplainPayeEntries(p.cmbWage1->Text(), p.cmbHolding1->Text(), p.cmbPayment->Text(),
                                                    p.chkNonCash->Value() != forms::vbUnchecked);
  p.lbltaxationInfo->SetCaption(texts.taxationInfo);
  p.lblPayeNoncash->SetCaption(texts.payeNoncash);
}

void OpenRebatesEditor(frm_setup& frm) {
  // The editor comes from the window's services, so it can be replaced with one that records the
  // calls. A null result raises the object-not-set error.
  std::unique_ptr<TableEditor> editor = frm.Services().NewRebatesEditor(frm);
  if (editor == nullptr) vb::Raise(vb::kErrObjectVariableNotSet);
  editor->SetDBName(GetDataFileName());
  editor->SetDBTablename(QStringLiteral("TaxRebates"));
  // Lists only the rebates whose Country field equals the current country code, written into the
  // SQL as a number.
  editor->SetDefSQL(QStringLiteral("SELECT DISTINCTROW RebateID, RebateName, SecCode, Rate, IsQuantity, Country ") +
                    QStringLiteral("From TaxRebates ") + QStringLiteral("WHERE TaxRebates.Country=") +
                    QString::number(GetCountryCode()) + QLatin1Char(';'));
  editor->SetNumColumns(5);
  // The id column is 0, RebateID, the query's first field.
  editor->SetIDColumn(0);
  editor->SetIDColName(QStringLiteral("RebateID"));
  // The six setters have all run by now; ShowModal returns only after the user closes the editor.
  editor->ShowModal(&frm);
}

// Each list is read through Chosen, so an unchosen list gives nullopt. The dates go out as the
// boxes' raw text.
TaxationPageValues TaxationPageBoxes(frm_setup& frm) {
  TaxationPage& p = TaxationPageOf(frm);
  SetupControls& c = frm.C();
  TaxationPageValues values;
  values.payeAccount = Chosen(p.cmbHolding1);
  values.payeFrequency = Chosen(p.cmbFreq1[0]);
  values.wageAccount = Chosen(p.cmbWage1);
  values.paymentAccount = Chosen(p.cmbPayment);
  values.payeStart = c.txt_GSTDate[2]->Text();
  values.adjustAccount = Chosen(p.cmbAdjust);
  values.taxFrequency = Chosen(p.cmbFreq1[1]);
  values.incomeTaxStart = c.txt_GSTDate[3]->Text();
  values.payeNonCash = p.chkNonCash->Value() != forms::vbUnchecked;
  values.taxOffice = Chosen(p.cmbTaxOffice);
  return values;
}

void AddTaxationPage(PageTable& pages) {
  PageFrame& page = pages[5];
  page.Build = [](frm_setup& frm, forms::Frame& frame) { new TaxationPage(frm, frame); };
  page.SetUp = [](frm_setup& frm, int&) { SetUpPAYE(frm); };
  // Save reads the controls at save time and hands them to SaveTaxationPage.
  page.Save = [](PageSave& save) { SaveTaxationPage(save, TaxationPageBoxes(save.frm)); };
}

}  // namespace settings
