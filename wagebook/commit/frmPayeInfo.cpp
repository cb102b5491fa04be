/*
 * Builds the "Tax Information" window in code and routes its events to the shared PAYE routines.
 * The constructor lays out one frame of labelled inputs, one row per setting, beside two wrapped
 * information labels, then sets the tab order and connects each control to its handler. Loading
 * reads the settings through LoadPayeDetails; every unload saves through SavePayeDetails and then
 * closes the database, in that order, whichever button closed the window. The account lists and
 * the electronic box only refresh the information texts, while cmbAdjust keeps its list position
 * from when it got the focus so that a forbidden choice can be undone.
 */
#include "wagebook/commit/frmPayeInfo.h"

#include "CommonCode/Messages.h"
#include "CommonCode/krFunctions.h"
#include "CommonCode/krWindowHelpers.h"
#include "platform/forms/Controls.h"
#include "platform/forms/Lists.h"
#include "platform/forms/Runtime.h"
#include "platform/vb/Conversions.h"
#include "platform/vb/IgnoreError.h"
#include "wagebook/commit/BasTaxation.h"
#include "wagebook/commit/PAYEDetails.h"


namespace wagebook {

namespace {

constexpr std::int64_t kFieldBack = 0xE0FFFF;  // pale yellow

// Layout in twips: labels, inputs, then the information texts; one row per setting.
constexpr double kLabelLeft = 240;
constexpr double kInfoLabelWidth = 2280;
constexpr double kInfoInputLeft = 2640;
constexpr double kInfoInputWidth = 3300;
constexpr double kInfoLeft = 6180;
constexpr double kInfoWidth = 5700;
constexpr double kFirstRow = 420;
constexpr double kRowStep = 480;
constexpr double kInfoRowHeight = 315;

// Row 0 starts 420 twips down and each row is 480 lower, so row 6 starts at 420 + 6 × 480 = 3300.
double RowTop(int row) { return kFirstRow + row * kRowStep; }

// Returns the control it was given, so creating a control, setting its caption and storing the
// pointer fit in one expression.
template <class T>
T* WithCaption(T* control, const QString& caption) {
  control->SetCaption(caption);
  return control;
}

}  // namespace

frmPayeInfo::frmPayeInfo(QWidget* parent) : forms::Form(parent, QStringLiteral("frmPayeInfo")) {
  using namespace forms;
  SetCaption(QStringLiteral("Tax Information"));
  setFont(forms::DesignFont(QStringLiteral("Tahoma"), 8.25));

  vse_frame = WithCaption(new Frame(this, QStringLiteral("vse_frame")), QStringLiteral("Taxation"));
  vse_frame->Move(120, 60, 12000, 5100);
  QWidget* f = vse_frame;

  // The label sits 45 twips below its row top so that its text lines up with the 315-twip input
  // beside it.
  auto label = [f](const char* name, const char* caption, int row) {
    auto* l = new Label(f, QString::fromLatin1(name));
    l->SetCaption(QString::fromLatin1(caption));
    l->Move(kLabelLeft, RowTop(row) + 45, kInfoLabelWidth, kInfoRowHeight);
    return l;
  };
  // `index` is the control-array index: cmbFreq1 passes 0, matching the header's cmbFreq1(0), and
  // the other lists pass -1. Every list is a drop-down list, so only listed entries can be chosen.
  auto list = [f](const char* name, int index, int row) {
    auto* c = new ComboBox(f, QString::fromLatin1(name), index, vbComboDropdownList);
    c->Move(kInfoInputLeft, RowTop(row), kInfoInputWidth, kInfoRowHeight);
    c->SetBackColor(kFieldBack);
    return c;
  };

  lblPAYE1 = label("lblPAYE1", "PAYE", 0);
  lblPAYE1->SetFontBold(true);
  lblPAYEStart = label("lblPAYEStart", "Start Date", 1);
  // Built by hand rather than through `list`, because the date box is a text box with array index
  // 2 and is only 1500 twips wide.
  txt_GSTDate = new TextBox(f, QStringLiteral("txt_GSTDate"), 2);
  txt_GSTDate->Move(kInfoInputLeft, RowTop(1), 1500, kInfoRowHeight);
  txt_GSTDate->SetBackColor(kFieldBack);
  Label1 = label("Label1", "Frequency", 2);
  cmbFreq1 = list("cmbFreq1", 0, 2);
  Label16 = label("Label16", "Wage Heading", 3);
  cmbWage1 = list("cmbWage1", -1, 3);
  lblHolding = label("lblHolding", "PAYE Holding Heading", 4);
  cmbHolding1 = list("cmbHolding1", -1, 4);
  lblpayment = label("lblpayment", "PAYE Payment Heading", 5);
  cmbPayment = list("cmbPayment", -1, 5);
  lblNoncash = label("lblNoncash", "PAYE made electronically", 6);
  chkNonCash = new CheckBox(f, QStringLiteral("chkNonCash"));
  chkNonCash->Move(kInfoInputLeft, RowTop(6), 300, kInfoRowHeight);
  lblTaxOffice = label("lblTaxOffice", "Pay tax to", 7);
  cmbTaxOffice = list("cmbTaxOffice", -1, 7);
  lblAdjust = label("lblAdjust", "Wage Deductions Heading", 8);
  cmbAdjust = list("cmbAdjust", -1, 8);
  cmbAdjust->SetToolTipText(QStringLiteral("Non taxable wage adjustments"));

  lbltaxationInfo = new Label(f, QStringLiteral("lbltaxationInfo"));
  // Covers rows 0 to 5: RowTop(6) - RowTop(0) - 60 = 2880 - 60 = 2820 twips, which leaves a
  // 60-twip gap above lblPayeNoncash. That label spans rows 6 to 8 (1440 twips).
  lbltaxationInfo->Move(kInfoLeft, RowTop(0), kInfoWidth, RowTop(6) - RowTop(0) - 60);
  lbltaxationInfo->SetWordWrap(true);
  // Mnemonics are off so that an '&' in an account name is shown as written instead of becoming an
  // access key.
  lbltaxationInfo->SetUseMnemonic(false);
  lblPayeNoncash = new Label(f, QStringLiteral("lblPayeNoncash"));
  lblPayeNoncash->Move(kInfoLeft, RowTop(6), kInfoWidth, RowTop(9) - RowTop(6));
  lblPayeNoncash->SetWordWrap(true);
  lblPayeNoncash->SetUseMnemonic(false);
  for (Label* info : {lbltaxationInfo, lblPayeNoncash}) info->setAlignment(Qt::AlignLeft | Qt::AlignTop);

  // Both buttons carry the name cmdPartners, with indexes 0 and 2. The lambdas connected below
  // pass those same indexes to cmdPartners_Click.
  cmdOK = WithCaption(new CommandButton(this, QStringLiteral("cmdPartners"), 0), QStringLiteral("&OK"));
  cmdOK->Move(9180, 5280, 1400, 420);
  cmdOK->SetDefault(true);
  cmdCancel = WithCaption(new CommandButton(this, QStringLiteral("cmdPartners"), 2), QStringLiteral("Cancel"));
  cmdCancel->Move(10720, 5280, 1400, 420);
  cmdCancel->SetCancel(true);

  // Tab order: down the inputs, then the buttons.
  int tab = 0;
  // Each control gets TabIndex 0 to 9 in the order listed. The labels, frame and information texts
  // get none.
  for (QWidget* w : std::initializer_list<QWidget*>{txt_GSTDate, cmbFreq1, cmbWage1, cmbHolding1, cmbPayment,
                                                    chkNonCash, cmbTaxOffice, cmbAdjust, cmdOK, cmdCancel})
    w->setProperty("TabIndex", tab++);
  // The size is set before centring, so the centring works from the final size.
  Move(0, 0, 12360, 5940);
  forms::CentreOnScreen(this);

  connect(cmdOK, &CommandButton::Click, this, [this] { cmdPartners_Click(0); });
  connect(cmdCancel, &CommandButton::Click, this, [this] { cmdPartners_Click(2); });
  connect(cmbAdjust, &ComboBox::GotFocus, this, &frmPayeInfo::cmbAdjust_GotFocus);
  connect(cmbAdjust, &ComboBox::Click, this, &frmPayeInfo::cmbAdjust_Click);
  connect(cmbHolding1, &ComboBox::Click, this, &frmPayeInfo::cmbHolding1_Click);
  connect(cmbPayment, &ComboBox::Click, this, &frmPayeInfo::cmbPayment_Click);
  connect(cmbWage1, &ComboBox::Click, this, &frmPayeInfo::cmbWage1_Click);
  connect(cmbTaxOffice, &ComboBox::Click, this, &frmPayeInfo::cmbTaxOffice_Click);
  connect(chkNonCash, &CheckBox::Click, this, &frmPayeInfo::chkNonCash_Click);
  connect(lblNoncash, &Label::Click, this, &frmPayeInfo::lblNoncash_Click);
}

bool frmPayeInfo::CheckTextDate(const QString& txtdate, const QString& /*datename*/) const {
  return vb::IsDate(vb::Variant(txtdate));
}

void frmPayeInfo::Form_Load() {
  // The hourglass covers the load and is restored on both the normal and the failing path.
  forms::Screen::SetMousePointer(forms::vbHourglass);
  try {
    LoadPayeDetails(*this);
    ApplySkin(this);
  } catch (...) {
    // The opener gets the error as it was raised; the database opened for the window goes.
    forms::Screen::SetMousePointer(forms::vbDefault);
    // The error on its way out is the one to report.
    vb::TryIgnoring(vb::IgnoredErrors::AnyError(), [&] { ClosePayeDatabase(*this); });
    throw;
  }
  forms::Screen::SetMousePointer(forms::vbDefault);
}

void frmPayeInfo::Form_Unload(int& /*cancel*/) {
  // Every close saves, also Cancel and the close box; nothing here may keep the window open.
  // The save reports its own failures; the close follows whatever the save did.
  vb::TryIgnoring(vb::IgnoredErrors::AnyError(), [&] { SavePayeDetails(*this); });
  vb::TryIgnoring(vb::IgnoredErrors::AnyError(), [&] { ClosePayeDatabase(*this); });
}

void frmPayeInfo::cmdPartners_Click(int Index) {
  // Cleared on every click, so only the Cancel branch leaves "Cancelled" behind. An unknown index
  // just clears it.
  Cancelmsg = QString();
  switch (Index) {
    case 0:
      Unload();
      break;
    case 2:
      Cancelmsg = QStringLiteral("Cancelled");
      // The box comes up before the unload. The unload then saves the settings as for OK (see
      // Form_Unload).
      MsgBoxStub(QStringLiteral("Turn 'Update Cashbook' off to continue"), vbOKOnly, GetFirmName(),
                 QStringLiteral("Cancel Selected"), QString(), kMsgStyleInformation, true);
      Unload();
      break;
    default:
      break;
  }
}

// Kept so that cmbAdjust_Click can restore the choice made before the user opened the list.
void frmPayeInfo::cmbAdjust_GotFocus() { adjustPosition_ = cmbAdjust->ListIndex(); }

void frmPayeInfo::cmbAdjust_Click() {
  // Both lists hold the same accounts in the same order.
  if (cmbAdjust->ListIndex() != cmbWage1->ListIndex()) return;
  // Example: with the wage account at position 3, picking position 3 in cmbAdjust shows this box
  // and puts cmbAdjust back where it was on focus.
  MsgBoxStub(QStringLiteral("Adjustments should not be put into the same account as the taxable Wage amount"), vbOKOnly,
             GetFirmName(), QStringLiteral("Invalid Entry"), QString(), kMsgStyleInvalidEntry, true);
  cmbAdjust->SetListIndex(adjustPosition_);
}

// None of these handlers stores anything; each one only rewrites the two information texts from
// the current choices.
void frmPayeInfo::cmbHolding1_Click() { ShowTaxationInfo(*this); }
void frmPayeInfo::cmbPayment_Click() { ShowTaxationInfo(*this); }
void frmPayeInfo::cmbWage1_Click() { ShowTaxationInfo(*this); }
void frmPayeInfo::cmbTaxOffice_Click() { ShowTaxationInfo(*this); }
void frmPayeInfo::chkNonCash_Click() { ShowTaxationInfo(*this); }

}  // namespace wagebook
