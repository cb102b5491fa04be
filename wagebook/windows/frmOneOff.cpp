#include "wagebook/windows/frmOneOff.h"

#include "wagebook/core/WageSession.h"
#include "wagebook/core/PayLookups.h"
#include "wagebook/core/modPayDetails.h"
#include "wagebook/core/modPays.h"

#include "CommonCode/KRDatePicker.h"
#include "CommonCode/Messages.h"
#include "CommonCode/krAppGlobals.h"
#include "CommonCode/krDAOVBCombo.h"
#include "CommonCode/krFunctions.h"
#include "CommonCode/krTranslation.h"
#include "CommonCode/krWindowHelpers.h"
#include "platform/dao/ScopedClose.h"
#include "platform/dao/Transaction.h"
#include "platform/forms/Controls.h"
#include "platform/forms/KeyCodes.h"
#include "platform/forms/Lists.h"
#include "platform/vb/Conversions.h"
#include "platform/vb/DateTime.h"
#include "platform/vb/Format.h"
#include "platform/vb/VbError.h"

namespace wagebook {

namespace {

constexpr double kLabelLeft = 240;
constexpr double kLabelWidth = 1320;
constexpr double kInputLeft = 1680;
constexpr double kInputWidth = 2880;
constexpr double kBoxWidth = 1500;
constexpr double kRowHeight = 315;
double RowTop(int row) { return 240 + row * 420; }

bool IsNumericText(const QString& text) { return vb::IsNumeric(vb::Variant(text)); }
bool IsDateText(const QString& text) { return vb::IsDate(vb::Variant(text)); }
QString MoneyText(const vb::Variant& value) { return vb::Format(value, QStringLiteral("currency")); }
QString AsShortDate(vb::Date value) { return vb::Format(vb::Variant(value), QStringLiteral("short date")); }

}  // namespace

frmOneOff::frmOneOff(WageSession& session, QWidget* parent)
    : forms::Form(parent, QStringLiteral("frmOneOff")), session_(session) {
  using namespace forms;
  SetCaption(QStringLiteral("One Off Payments"));
  SetStartUpPosition(forms::vbStartUpOwner);
  setFont(forms::DesignFont(QStringLiteral("Tahoma"), 8.25));

  // Row of each label element, and its caption.
  const struct {
    int index;
    int row;
    const char* caption;
  } labels[] = {{0, 0, "Date"}, {3, 1, "Payment Type"}, {1, 2, "Amount"}, {4, 3, "Tax Type"}, {2, 4, "PAYE"}};
  for (const auto& l : labels) {
    auto* label = new Label(this, QStringLiteral("Label1"), l.index);
    label->SetCaption(QString::fromLatin1(l.caption));
    label->Move(kLabelLeft, RowTop(l.row) + 45, kLabelWidth, kRowHeight);
    Label1[static_cast<std::size_t>(l.index)] = label;
  }
  const int boxRows[] = {0, 2, 4};
  for (int i = 0; i < 3; ++i) {
    auto* box = new TextBox(this, QStringLiteral("Text1"), i);
    box->Move(kInputLeft, RowTop(boxRows[i]), kBoxWidth, kRowHeight);
    if (i > 0) box->SetAlignment(vbRightJustify);
    Text1[static_cast<std::size_t>(i)] = box;
    connect(box, &TextBox::GotFocus, this, [this, i] { Text1_GotFocus(i); });
    connect(box, &TextBox::LostFocus, this, [this, i] { Text1_LostFocus(i); });
    connect(box, &TextBox::KeyDown, this, [this, i](int& keyCode, int shift) { Text1_KeyDown(i, keyCode, shift); });
  }
  // The picker beside the date box shows only its drop-down button; the date is typed in the box.
  KRDatePicker1 = new KRDatePicker(this);
  KRDatePicker1->setObjectName(QStringLiteral("KRDatePicker1"));
  KRDatePicker1->SetFirstDayOfWeek(0);  // the region's week, as the main calendar's
  KRDatePicker1->setGeometry(TwipsToPixels(kInputLeft + kBoxWidth + 60), TwipsToPixels(RowTop(0)) + 1,
                             KRDatePicker::kHeight, KRDatePicker::kHeight);
  for (QWidget* part : KRDatePicker1->findChildren<QWidget*>())
    if (part->focusPolicy() != Qt::NoFocus) part->setFocusPolicy(Qt::ClickFocus);
  KRDatePicker1->setFocusPolicy(Qt::NoFocus);

  cmbPayName = new ComboBox(this, QStringLiteral("cmbPayName"), -1, vbComboDropdownList);
  cmbPayName->Move(kInputLeft, RowTop(1), kInputWidth, kRowHeight);
  cmbTaxType = new ComboBox(this, QStringLiteral("cmbTaxType"), -1, vbComboDropdownList);
  cmbTaxType->Move(kInputLeft, RowTop(3), kInputWidth, kRowHeight);

  cmdOK = new CommandButton(this, QStringLiteral("cmdOK"));
  cmdOK->SetCaption(QStringLiteral("&OK"));
  cmdOK->Move(kInputLeft, RowTop(5) + 120, 1215, 375);
  cmdCancel = new CommandButton(this, QStringLiteral("cmdCancel"));
  cmdCancel->SetCaption(QStringLiteral("Cancel"));
  cmdCancel->Move(kInputLeft + 1665, RowTop(5) + 120, 1215, 375);
  cmdCancel->SetCancel(true);

  int tab = 0;
  for (QWidget* w : std::initializer_list<QWidget*>{Text1[0], cmbPayName, Text1[1], cmbTaxType, Text1[2], cmdOK, cmdCancel})
    w->setProperty("TabIndex", tab++);
  // Sized only: placed by the window system over the main window (a position of its own would
  // pin it to the screen's corner).
  resize(TwipsToPixels(kInputLeft + kInputWidth + 360), TwipsToPixels(RowTop(5) + 1020));

  connect(KRDatePicker1, &KRDatePicker::DateChanged, this, &frmOneOff::KRDatePicker_DateChanged);
  connect(cmbTaxType, &ComboBox::Click, this, &frmOneOff::cmbTaxType_Click);
  connect(cmdOK, &CommandButton::Click, this, &frmOneOff::cmdOK_Click);
  connect(cmdCancel, &CommandButton::Click, this, &frmOneOff::cmdCancel_Click);
}

void frmOneOff::Form_Load() {
  FillDaoVBCombo(QStringLiteral("SELECT DISTINCTROW PaymentNameID, PayUnitname FROM PaymentNames "), cmbPayName,
                 session_.WageDB, 0, false, QString(), false, true, false);
  FillDaoVBCombo(QStringLiteral("SELECT DISTINCTROW TaxSteps.taxtypeID, TaxTypes.Taxname ") +
                     QStringLiteral("FROM TaxTypes INNER JOIN TaxSteps ON TaxTypes.TaxTypeID = TaxSteps.taxtypeID ") +
                     QStringLiteral("GROUP BY TaxSteps.taxtypeID, TaxTypes.Taxname, TaxTypes.Order ") +
                     QStringLiteral("HAVING (((Count(TaxSteps.TaxStepsID))=1)) ") +
                     QStringLiteral("ORDER BY TaxTypes.Order;"),
                 cmbTaxType, session_.WageDB, 0, false, QString(), false, true, false);
  Cancelled = false;
  setProperty("HelpContextID", session_.WindowHelpContext);
  ApplySkin(this);
}

void frmOneOff::Form_Activate() {
  Text1[0]->SetText(AsShortDate(PayDate));
  KRDatePicker1->SetDateSelected(vb::CDate(vb::Variant(Text1[0]->Text())));
  cmdOK->SetTabStop(false);
}

void frmOneOff::KRDatePicker_DateChanged(vb::Date /*previous*/, vb::Date newDate) {
  Text1[0]->SetText(AsShortDate(newDate));
}

void frmOneOff::Text1_GotFocus(int Index) {
  if (Index != 1 && Index != 2) return;
  const QString text = Text1[static_cast<std::size_t>(Index)]->Text();
  SavedText = IsNumericText(text) ? text : MoneyText(vb::Variant(vb::Currency{}));
}

void frmOneOff::Text1_KeyDown(int Index, int& KeyCode, int /*Shift*/) {
  if (Index == 1 && KeyCode == forms::vbKeyReturn) cmbTaxType->SetFocus();
}

void frmOneOff::Text1_LostFocus(int Index) {
  forms::TextBox* box = Text1[static_cast<std::size_t>(Index)];
  if (Index == 0) {
    const QString text = box->Text();
    box->SetText(IsDateText(text) ? AsShortDate(vb::CDate(vb::Variant(text))) : AsShortDate(session_.Today()));
  } else {
    const QString text = box->Text();
    box->SetText(IsNumericText(text) ? MoneyText(vb::Variant(vb::CCur(vb::Variant(text)))) : SavedText);
    if (Index == 1) {
      CALCOneOffPAYE();
      Text1[2]->SetText(MoneyText(vb::Variant(OneOffPaye)));
    }
  }
  cmdOK->SetTabStop(false);
  if (IsNumericText(Text1[2]->Text()) && IsNumericText(Text1[1]->Text()) && IsDateText(Text1[0]->Text())) {
    cmdOK->SetTabStop(true);
    cmdOK->SetFocus();
  }
}

void frmOneOff::cmbTaxType_Click() {
  CALCOneOffPAYE();
  Text1[2]->SetText(MoneyText(vb::Variant(OneOffPaye)));
}

void frmOneOff::CALCOneOffPAYE(bool tell) {
  OneOffPaye = vb::Currency{};
  payeLack_.clear();
  try {
    const QString amountText = Text1[1]->Text();
    if (IsNumericText(amountText) && cmbTaxType->ListIndex() >= 0) {
      const vb::Currency amount = RoundCents(vb::Variant(amountText));
      const std::int32_t taxType = cmbTaxType->ItemData(cmbTaxType->ListIndex());
      calculated_ = false;
      OneOffPaye = CalcOneOffPAYE(session_, taxType, amount, OneOffTaxDetails);
      calculated_ = true;
      calcAmount_ = amount;
      calcTaxType_ = taxType;
    }
    payeFailed_ = false;
  } catch (const TaxStepsError& e) {
    // A gap in the farm's settings, not a fault: told as what the tax type lacks.
    payeFailed_ = true;
    calculated_ = false;
    payeLack_ = e.Lack() + QLatin1Char(' ') + e.SettingsStep() + QStringLiteral(", or choose another tax type.");
    LogError(e, QStringLiteral("CALCOneOffPAYE"));
    if (tell)
      MsgBoxStub(TranslateText(QStringLiteral("The |0| of this payment could not be worked out."),
                               {vb::Variant(GetPayeName())}) +
                     QStringLiteral("\r\n\r\n") + payeLack_,
                 vbOKOnly, GetFirmName(), QStringLiteral("An Error has Occurred"), QString(), kMsgStyleInformation,
                 true);
  } catch (const std::exception& e) {
    // Nothing is saved until a calculation succeeds.
    payeFailed_ = true;
    calculated_ = false;
    ReportError(e, QStringLiteral("CALCOneOffPAYE"));
  }
}

frmOneOff::SaveResult frmOneOff::CheckAndSave(bool fromCloseBox) {
  QString invalid;
  const QString amountText = Text1[1]->Text();
  if (!IsDateText(Text1[0]->Text())) {
    invalid = QStringLiteral("The date of a one-off payment must be a date.");
  } else if (!IsNumericText(amountText)) {
    invalid = QStringLiteral("The amount of a one-off payment must be a number.");
  }
  if (!invalid.isEmpty()) {
    // The close box on an entry that is not one closes quietly.
    if (!fromCloseBox) MsgBoxStub(invalid, vbOKOnly, GetFirmName(), QStringLiteral("Invalid Entry"), QString(),
                                  kMsgStyleInvalidEntry, true);
    return SaveResult::kInvalid;
  }
  // The amount box may not have been left since its last change: the PAYE is worked out for
  // what the boxes hold now.
  if (cmbTaxType->ListIndex() >= 0 &&
      (payeFailed_ || !calculated_ || calcAmount_ != RoundCents(vb::Variant(amountText)) ||
       calcTaxType_ != cmbTaxType->ItemData(cmbTaxType->ListIndex()))) {
    // A failure here is told below, in the payment's own words.
    const CallerTellsFailures toldBelow;
    CALCOneOffPAYE(false);
    Text1[2]->SetText(MoneyText(vb::Variant(OneOffPaye)));
  }
  if (payeFailed_) {
    const QString notSaved =
        TranslateText(QStringLiteral("The |0| of this payment could not be worked out, so it has not been saved."),
                      {vb::Variant(GetPayeName())});
    MsgBoxStub(payeLack_.isEmpty() ? notSaved : notSaved + QStringLiteral("\r\n\r\n") + payeLack_, vbOKOnly,
               GetFirmName(), QStringLiteral("An Error has Occurred"), QString(), kMsgStyleInformation, true);
    return SaveResult::kInvalid;
  }
  try {
    SaveOneOffPay();
    return SaveResult::kSaved;
  } catch (const vb::VbError& e) {
    MsgBoxStub(QStringLiteral("The one-off pay could not be saved. Nothing was changed.\r\n\r\n") + e.Description(),
               vbOKOnly, GetFirmName(), QStringLiteral("An Error has Occurred"), QString(), kMsgStyleInformation, true);
    return SaveResult::kFailed;
  }
}

void frmOneOff::SaveOneOffPay() {
  if (session_.CurrentEmpIndex < 1 || session_.CurrentEmpIndex > session_.EmpCount())
    vb::Raise(vb::kErrSubscriptOutOfRange);
  const EmployeeRec& employee = session_.EmpArray[static_cast<std::size_t>(session_.CurrentEmpIndex)];
  const vb::Currency amount = RoundCents(vb::Variant(Text1[1]->Text()));
  const vb::Currency takeHome = amount - OneOffPaye;
  const QString dateText = Text1[0]->Text();
  if (cmbPayName->ListIndex() < 0 || !IsDateText(dateText)) return;
  const std::int32_t payName = cmbPayName->ItemData(cmbPayName->ListIndex());
  // Read once by the regional rules it was shown in; the pay is dated without a time of day.
  const vb::Date date = vb::CDate(vb::Int(vb::Variant(vb::CDate(vb::Variant(dateText)))));

  dao::Transaction transaction(session_.WageDB);
  const QString interval = GetPayIntervalName(session_);
  std::int32_t wageID = 0;
  AddBlankWage(session_, employee.EmployeeID, date, vb::CCur(vb::Variant(1)), wageID, interval, employee.TaxCode, true,
               amount, OneOffPaye, takeHome);
  SavePaymentDetails(wageID, amount, payName);
  SaveTaxDetails(session_, wageID, OneOffTaxDetails);
  transaction.Commit();
}

void frmOneOff::SavePaymentDetails(std::int32_t WageID, vb::Currency Amount, std::int32_t PaymentNameID) {
  dao::Recordset rs;
  dao::ScopedClose closing(rs);
  try {
    rs = session_.WageDB.OpenRecordset(QStringLiteral("PaymentDetails"), dao::dbOpenDynaset);
    rs.AddNew();
    rs.Fields(QStringLiteral("WageID")).SetValue(WageID);
    rs.Fields(QStringLiteral("PaymentNameID")).SetValue(PaymentNameID);
    rs.Fields(QStringLiteral("EquivPayRate")).SetValue(Amount);
    rs.Fields(QStringLiteral("DetailHours")).SetValue(1);
    rs.Fields(QStringLiteral("Payment")).SetValue(Amount);
    rs.Update();
    rs.Close();
  } catch (const std::exception& e) {
    ReportError(e, QStringLiteral("SavePaymentDetails"));
    // The pay is saved whole or not at all.
    throw;
  }
}

void frmOneOff::cmdOK_Click() {
  Cancelled = false;
  if (CheckAndSave(false) != SaveResult::kSaved) return;
  closing_ = true;
  Unload();
}

void frmOneOff::cmdCancel_Click() {
  Cancelled = true;
  closing_ = true;
  Unload();
}

void frmOneOff::Form_QueryUnload(int& cancel, int /*unloadMode*/) {
  if (closing_ || Cancelled) return;
  // Closed by the close box (or from outside): a valid entry is saved as OK would save it; a
  // save that failed keeps the entry for another try.
  if (CheckAndSave(true) == SaveResult::kFailed) cancel = 1;
}

void ShowOneOffDialog(WageSession& session, WageControls& /*window*/, vb::Date PayDate) {
  frmOneOff dialog(session);
  dialog.Load();
  dialog.PayDate = PayDate;
  dialog.Show(forms::vbModal, session.MainWindow);
}

}  // namespace wagebook
