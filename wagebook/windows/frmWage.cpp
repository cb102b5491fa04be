// The main wage window "Rovevudo": one employee and one of his pays at a time.
//
// Divisions, in order:
//   layout ............. the controls by their old names, placed in twips
//   wiring ............. the handlers connected to the controls' events
//   loading, unloading . Form_Load and the menus; what closing keeps and closes
//   the employee ....... the employee combo, his pays through datPays
//   totals, kinds ...... the total labels and the detail kind chosen
//   the detail grid .... the grid's edits and their recalculation
//   the typed PAYE ..... a PAYE typed over the calculated one
//   keys, commands ..... the window's keys; add, delete, memo, history, commit
//   tabs and leave ..... the pays and leave tabs
#include "wagebook/windows/frmWage.h"

#include "wagebook/core/PayFigures.h"
#include "wagebook/core/modEmployees.h"
#include "wagebook/core/modMain.h"
#include "wagebook/core/modPAYE.h"
#include "wagebook/core/modPayDetails.h"
#include "wagebook/core/modPays.h"
#include "wagebook/core/modReCalc.h"
#include "wagebook/commit/frmCommit.h"
#include "wagebook/windows/WageBookHook.h"
#include "wagebook/windows/basLeave.h"
#include "wagebook/windows/basWageRS.h"
#include "wagebook/windows/DetailArea.h"
#include "wagebook/windows/NotWorkedOut.h"
#include "wagebook/windows/basPayChanges.h"
#include "wagebook/windows/frmMemo.h"
#include "wagebook/windows/frmQuickView.h"

#include "CommonCode/KRAPIWindows.h"
#include "CommonCode/Messages.h"
#include "CommonCode/krAppGlobals.h"
#include "CommonCode/krFunctions.h"
#include "CommonCode/krTranslation.h"
#include "CommonCode/krWindowHelpers.h"
#include "platform/forms/CommonControls.h"
#include "platform/forms/Controls.h"
#include "platform/forms/DataControl.h"
#include "platform/forms/KeyCodes.h"
#include "platform/forms/Lists.h"
#include "platform/forms/Menu.h"
#include "platform/forms/Runtime.h"
#include "platform/grid/TDBGrid.h"
#include "platform/vb/Conversions.h"
#include "platform/vb/DateTime.h"
#include "platform/vb/Format.h"
#include "platform/vb/IgnoreError.h"
#include "platform/profile/PrivateProfile.h"
#include "platform/vb/VbError.h"

#include <QAbstractItemView>
#include <QBoxLayout>
#include <QGridLayout>
#include <QKeyEvent>
#include <QSignalBlocker>

#include <exception>
#include <functional>

namespace wagebook {

namespace {

// An event without a handler of its own: what escapes it reaches the runtime's edge, which logs
// it under the event's name and tells the user.
void Guard(const char* event, const std::function<void()>& handler) {
  try {
    handler();
  } catch (...) {
    forms::HandleEscapedError(event);
  }
}

QString AsCurrency(const vb::Variant& value) { return vb::Format(value, QStringLiteral("Currency")); }

// Enter in the calendar chooses the date shown, as a click on it does.
class CalendarKeys : public QObject {
 public:
  CalendarKeys(QObject* parent, std::function<void()> chosen) : QObject(parent), chosen_(std::move(chosen)) {}

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::KeyPress) {
      const auto* key = static_cast<QKeyEvent*>(event);
      if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) && key->modifiers() == Qt::NoModifier) {
        chosen_();
        return true;
      }
    }
    return QObject::eventFilter(watched, event);
  }

 private:
  std::function<void()> chosen_;
};

// Keeps the menu buttons at the right end of the title bar, on its caption's line, whenever the
// bar or the buttons change size: a layout inside the framed bar would put them below the caption.
class ButtonsAtRight : public QObject {
 public:
  ButtonsAtRight(QWidget* bar, QWidget* buttons) : QObject(bar), bar_(bar), buttons_(buttons) {
    bar->installEventFilter(this);
    buttons->installEventFilter(this);
  }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Resize && (watched == bar_ || watched == buttons_)) {
      buttons_->move(bar_->width() - buttons_->width() - kRightMargin, (bar_->height() - buttons_->height()) / 2);
    }
    return QObject::eventFilter(watched, event);
  }

 private:
  static constexpr int kRightMargin = 6;
  QWidget* bar_;
  QWidget* buttons_;
};

}  // namespace

frmWage::frmWage(WageSession& session) : forms::Form(nullptr, QStringLiteral("frmWage")), session_(session) {
  SetCaption(QStringLiteral("Rovevudo"));
  controls_ = BuildWageControls(this);
  Arrange();
  Connect();
  ConnectPayCommands();
  ConnectLeave();
}

frmWage::~frmWage() = default;

// --- layout -------------------------------------------------------------------------------------

void frmWage::Arrange() {
  WageControls& c = controls_;
  auto* top = new QVBoxLayout(this);
  top->setContentsMargins(0, 0, 0, 0);
  top->setSpacing(0);

  // Title bar: the skin's strip (framed by ApplySkin, so that its picture is drawn behind the
  // caption), the caption on the left and the menu buttons on the right, as high as the buttons need.
  auto* buttons = new QHBoxLayout(c.els_Buttons);
  buttons->setContentsMargins(0, 0, 0, 0);
  buttons->setSizeConstraint(QLayout::SetFixedSize);  // the buttons' own size, bold captions included
  for (forms::CommandButton* b : c.els_TitleButton) buttons->addWidget(b);
  c.els_Buttons->adjustSize();
  c.els_TitleBar->setFixedHeight(c.els_Buttons->height() + 4);
  new ButtonsAtRight(c.els_TitleBar, c.els_Buttons);
  top->addWidget(c.els_TitleBar);
  top->addWidget(c.els_Form, 1);

  // Body: the employee line, then the tabs.
  auto* body = new QVBoxLayout(c.els_Form);
  body->setContentsMargins(8, 6, 8, 8);
  auto* employee = new QHBoxLayout;
  c.cboEmployee->setMinimumWidth(220);
  // Wide enough for the longest name beside its arrow; the address box gives way.
  c.cboEmployee->setSizeAdjustPolicy(QComboBox::AdjustToContents);
  employee->addWidget(c.cboEmployee);
  employee->addSpacing(12);
  employee->addWidget(c.Label1);
  c.lblAddress->SetBorderStyle(1);
  employee->addWidget(c.lblAddress, 3);
  employee->addSpacing(8);
  employee->addWidget(c.Label2);
  c.lblOccupation->SetBorderStyle(1);
  employee->addWidget(c.lblOccupation, 1);
  body->addLayout(employee);
  body->addWidget(c.tabMain, 1);
  c.tabMain->setMinimumHeight(470);

  auto* tabBody = new QVBoxLayout(c.tabMain->Body());
  tabBody->setContentsMargins(4, 4, 4, 4);
  tabBody->addWidget(c.vseWageTabContainer);
  auto* panels = new QGridLayout(c.vseWageTabContainer);
  panels->setContentsMargins(0, 0, 0, 0);
  panels->addWidget(c.vseWage[0], 0, 0);
  panels->addWidget(c.vseWage[1], 0, 0);

  // Pay panel: totals on the left, the detail area on the right, the pay list below.
  auto* pay = new QGridLayout(c.vseWage[0]);
  pay->setContentsMargins(0, 0, 0, 0);
  pay->addWidget(c.vseWageDisplay, 0, 0);
  pay->addWidget(c.tgrdwages, 0, 1);
  pay->addWidget(c.CalWage, 0, 1);
  pay->addWidget(c.vsePAYE, 0, 1);
  pay->addWidget(c.vseBottom, 1, 0, 1, 2);
  pay->setColumnStretch(1, 1);
  pay->setRowStretch(0, 1);
  c.tgrdwages->setMinimumSize(420, 260);

  auto* display = new QVBoxLayout(c.vseWageDisplay);
  display->setContentsMargins(0, 0, 0, 0);
  display->addWidget(c.vseCentreWDisplay);
  display->addWidget(c.cmdPrintPay);
  display->addStretch(1);

  struct Line {
    int caption;
    forms::Label* total;
    int select;
  };
  const Line lines[] = {{0, c.lblPayDate, 0},      {1, c.lblGross, 1},   {2, c.lblTaxable, 2},
                        {3, c.lblTotalTaxable, -1}, {4, c.lblPaye, 3},    {5, c.lblNonTax, 4},
                        {6, c.lblDeduct, 5},        {7, c.lblTakehome, 6}, {9, c.lblKiwiSaver, 7}};
  auto* totals = new QGridLayout(c.vseCentreWDisplay);
  totals->setContentsMargins(4, 4, 4, 4);
  totals->setHorizontalSpacing(6);
  int r = 0;
  for (const Line& line : lines) {
    totals->addWidget(c.lblpayment[line.caption], r, 0);
    line.total->SetAlignment(forms::vbRightJustify);
    line.total->SetBorderStyle(1);
    line.total->SetBackStyle(1);
    line.total->setMinimumWidth(110);
    line.total->SetBackColor(line.total == c.lblPayDate ? kHighlightBackColor : kTotalLabelBackColor);
    line.total->SetForeColor(line.total == c.lblPayDate ? kHighlightForeColor : kTotalLabelForeColor);
    totals->addWidget(line.total, r, 1);
    if (line.select >= 0) {
      c.cmdSelect[line.select]->setFixedWidth(32);
      totals->addWidget(c.cmdSelect[line.select], r, 2);
    }
    ++r;
  }
  // The tax credit and the ESCT are kept with the pay but not shown as totals of their own.
  c.lblTaxCredit->setVisible(false);
  c.lblESCT->setVisible(false);
  c.lblpayment[10]->SetBorderStyle(1);
  totals->addWidget(c.lblpayment[10], r++, 0, 1, 3);
  c.lblpayment[8]->SetWordWrap(true);
  totals->addWidget(c.lblpayment[8], r++, 0, 1, 3);
  auto* memo = new QHBoxLayout;
  memo->addWidget(c.cmdDelete);
  memo->addWidget(c.cmdMemo);
  totals->addLayout(memo, r++, 0, 1, 3);

  auto* bottom = new QGridLayout(c.vseBottom);
  bottom->setContentsMargins(0, 4, 0, 0);
  bottom->addWidget(c.lblScroll, 0, 0);
  bottom->addWidget(c.datPays, 1, 0);
  int col = 1;
  for (forms::CommandButton* b : {c.cmdAddPay, c.cmdOneOff, c.cmdQuick, c.cmdClose}) bottom->addWidget(b, 1, col++);
  bottom->setColumnStretch(0, 1);
  c.datPays->setMinimumWidth(260);

  // PAYE panel: five captions and boxes from the top, on a face of its own that hides the grid
  // behind it.
  c.vsePAYE->setStyleSheet(QStringLiteral("QGroupBox { border: none; background-color: palette(window); }"));
  auto* paye = new QGridLayout(c.vsePAYE);
  paye->setContentsMargins(24, 24, 24, 24);
  paye->setVerticalSpacing(10);
  const std::pair<forms::Label*, forms::TextBox*> rows[] = {{c.lblpayrollCalc, c.txtCalcOn},
                                                             {c.lblPayInterval, c.txtpayInterval},
                                                             {c.lblTaxType, c.txtTaxType},
                                                             {c.lblTaxCode, c.txtTaxCode},
                                                             {c.lblPayrollTax, c.txtPAYE}};
  int p = 0;
  for (const auto& [caption, box] : rows) {
    paye->addWidget(caption, p, 0);
    box->setMinimumWidth(180);
    paye->addWidget(box, p++, 1);
  }
  for (forms::TextBox* money : {c.txtCalcOn, c.txtPAYE}) money->SetAlignment(forms::vbRightJustify);
  paye->setColumnStretch(2, 1);
  paye->setRowStretch(p, 1);

  // Leave panel.
  auto* leave = new QVBoxLayout(c.vseWage[1]);
  leave->setContentsMargins(0, 0, 0, 0);
  leave->addWidget(c.tabLeave);
  auto* leaveBody = new QGridLayout(c.tabLeave->Body());
  auto* years = new QGridLayout(c.Frame1);
  years->addWidget(c.optWhichYears[0], 0, 0);
  years->addWidget(c.optWhichYears[1], 1, 0);
  years->addWidget(c.lblHired, 0, 1);
  years->addWidget(c.lblfDate, 0, 2);
  years->addWidget(c.lblTo, 1, 1);
  years->addWidget(c.lbltDate, 1, 2);
  c.lblfDate->setMinimumWidth(90);
  c.lbltDate->setMinimumWidth(90);
  leaveBody->addWidget(c.Frame1, 0, 0, 5, 1);
  const std::pair<forms::Label*, forms::TextBox*> leaveRows[] = {{c.lblCForward, c.txtLeaveCForward},
                                                                  {c.lblAdded, c.txtLeaveAdded},
                                                                  {c.lblTaken, c.txtLeaveTaken},
                                                                  {c.lblAvailable, c.txtLeaveAvailable},
                                                                  {c.Label5, c.txtLeaveTotal}};
  int l = 0;
  for (const auto& [caption, box] : leaveRows) {
    leaveBody->addWidget(caption, l, 1);
    box->SetAlignment(forms::vbRightJustify);
    leaveBody->addWidget(box, l++, 2);
  }
  leaveBody->addWidget(c.tgrdLeave, 5, 0, 1, 4);
  leaveBody->setColumnStretch(3, 1);
  leaveBody->setRowStretch(5, 1);

  // Tab order: the employee, the tabs, the select buttons and the pay commands, the detail.
  int tab = 0;
  const auto order = [&tab](QWidget* w) { w->setProperty("TabIndex", tab++); };
  order(c.cboEmployee);
  order(c.tabMain);
  for (forms::CommandButton* b : c.cmdSelect) order(b);
  order(c.cmdPrintPay);
  order(c.cmdDelete);
  order(c.cmdMemo);
  order(c.tgrdwages);
  order(c.CalWage);
  order(c.txtPAYE);
  order(c.datPays);
  for (forms::CommandButton* b : {c.cmdAddPay, c.cmdOneOff, c.cmdQuick, c.cmdClose}) order(b);
  for (forms::CommandButton* b : c.els_TitleButton) order(b);
  resize(1000, 640);
}

// --- wiring -------------------------------------------------------------------------------------

void frmWage::Connect() {
  WageControls& c = controls_;
  connect(c.cboEmployee, &forms::ComboBox::Click, this, [this] { Guard("cboEmployee_Click", [this] { cboEmployee_Click(); }); });
  // Reposition catches its own errors.
  connect(c.datPays, &forms::DataControl::Reposition, this, [this] { datPays_Reposition(); });
  connect(c.datPays, &forms::DataControl::Validate, this, [this](int& action, int& save) {
    Guard("datPays_Validate", [&] { datPays_Validate(action, save); });
  });
  connect(c.CalWage, &forms::MonthCalendar::DateClick, this,
          [this](vb::Date) { Guard("CalWage_DateChosen", [this] { CalWage_DateChosen(); }); });
  auto* keys = new CalendarKeys(c.CalWage, [this] { Guard("CalWage_DateChosen", [this] { CalWage_DateChosen(); }); });
  for (QAbstractItemView* view : c.CalWage->findChildren<QAbstractItemView*>()) view->installEventFilter(keys);
  for (int i = 0; i < 2; ++i) {
    connect(c.optWhichYears[i], &forms::OptionButton::Click, this,
            [this, i] { Guard("optWhichYears_Click", [this, i] { optWhichYears_Click(i); }); });
  }

  // The totals: clicks choose the detail, changes show money.
  struct Click {
    forms::Label* label;
    void (frmWage::*handler)();
    const char* name;
  };
  const Click clicks[] = {{c.lblPayDate, &frmWage::lblPayDate_Click, "lblPayDate_Click"},
                          {c.lblGross, &frmWage::lblGross_Click, "lblGross_Click"},
                          {c.lblTaxable, &frmWage::lblTaxable_Click, "lblTaxable_Click"},
                          {c.lblTotalTaxable, &frmWage::lblTotalTaxable_Click, "lblTotalTaxable_Click"},
                          {c.lblPaye, &frmWage::lblPaye_Click, "lblPaye_Click"},
                          {c.lblNonTax, &frmWage::lblNonTax_Click, "lblNonTax_Click"},
                          {c.lblDeduct, &frmWage::lblDeduct_Click, "lblDeduct_Click"},
                          {c.lblTakehome, &frmWage::lblTakehome_Click, "lblTakehome_Click"},
                          {c.lblKiwiSaver, &frmWage::lblKiwiSaver_Click, "lblKiwiSaver_Click"}};
  for (const Click& k : clicks) {
    connect(k.label, &forms::Label::Click, this, [this, k] { Guard(k.name, [this, k] { (this->*k.handler)(); }); });
  }
  for (forms::Label* money : {c.lblGross, c.lblTaxable, c.lblTotalTaxable, c.lblPaye, c.lblNonTax, c.lblDeduct,
                              c.lblTakehome, c.lblKiwiSaver, c.lblTaxCredit}) {
    connect(money, &forms::Label::Change, this, [this, money] { Guard("Change", [this, money] { TotalLabel_Change(*money); }); });
  }
  for (int i = 0; i < static_cast<int>(c.lblpayment.size()); ++i) {
    connect(c.lblpayment[i], &forms::Label::Click, this, [this, i] { Guard("lblpayment_Click", [this, i] { lblpayment_Click(i); }); });
  }
  for (int i = 0; i < static_cast<int>(c.cmdSelect.size()); ++i) {
    connect(c.cmdSelect[i], &forms::CommandButton::Click, this, [this, i] { Guard("cmdSelect_Click", [this, i] { cmdSelect_Click(i); }); });
  }
  connect(c.cmdClose, &forms::CommandButton::Click, this, [this] { Guard("cmdClose_Click", [this] { cmdClose_Click(); }); });
  connect(c.cmdAddPay, &forms::CommandButton::Click, this, [this] {
    Guard("cmdAddPay_Click", [this] {
      forms::MousePointer hourglass(forms::vbHourglass);
      cmdAddPay_Click();
    });
  });

  // The title bar's buttons and the menus.
  for (int i = 0; i < static_cast<int>(c.els_TitleButton.size()); ++i) {
    connect(c.els_TitleButton[i], &forms::CommandButton::Click, this, [this, i] { els_TitleButton_Click(i); });
  }

  // The detail grid.
  grid::TDBGrid* g = c.tgrdwages;
  connect(g, &grid::TDBGrid::BeforeColEdit, this, [this](int col, int key, bool& cancel) {
    Guard("tgrdwages_BeforeColEdit", [&] { tgrdwages_BeforeColEdit(col, key, cancel); });
  });
  connect(g, &grid::TDBGrid::BeforeColUpdate, this, [this](int col, const vb::Variant& old, bool& cancel) {
    Guard("tgrdwages_BeforeColUpdate", [&] { tgrdwages_BeforeColUpdate(col, old, cancel); });
  });
  connect(g, &grid::TDBGrid::AfterColUpdate, this,
          [this](int col) { Guard("tgrdwages_AfterColUpdate", [&] { tgrdwages_AfterColUpdate(col); }); });
  connect(g, &grid::TDBGrid::BeforeInsert, this,
          [this](bool& cancel) { Guard("tgrdwages_BeforeInsert", [&] { tgrdwages_BeforeInsert(cancel); }); });
  connect(g, &grid::TDBGrid::BeforeUpdate, this,
          [this](bool& cancel) { Guard("tgrdwages_BeforeUpdate", [&] { tgrdwages_BeforeUpdate(cancel); }); });
  connect(g, &grid::TDBGrid::BeforeDelete, this,
          [this](bool& cancel) { Guard("tgrdwages_BeforeDelete", [&] { tgrdwages_BeforeDelete(cancel); }); });
  connect(g, &grid::TDBGrid::AfterInsert, this, [this] { Guard("tgrdwages_AfterInsert", [this] { tgrdwages_AfterInsert(); }); });
  connect(g, &grid::TDBGrid::AfterUpdate, this, [this] { Guard("tgrdwages_AfterUpdate", [this] { tgrdwages_AfterUpdate(); }); });
  connect(g, &grid::TDBGrid::AfterDelete, this, [this] { Guard("tgrdwages_AfterDelete", [this] { tgrdwages_AfterDelete(); }); });
  connect(g, &grid::TDBGrid::LostFocus, this, [this] { Guard("tgrdwages_LostFocus", [this] { tgrdwages_LostFocus(); }); });
  connect(g, &grid::TDBGrid::Error, this,
          [this](int error, int& response) { Guard("tgrdwages_Error", [&] { tgrdwages_Error(error, response); }); });
  connect(g, &grid::TDBGrid::KeyDown, this,
          [this](int& key, int shift) { Guard("tgrdwages_KeyDown", [&] { tgrdwages_KeyDown(key, shift); }); });

  // The typed PAYE.
  connect(c.txtPAYE, &forms::TextBox::GotFocus, this, [this] { Guard("txtPAYE_GotFocus", [this] { txtPAYE_GotFocus(); }); });
  connect(c.txtPAYE, &forms::TextBox::KeyDown, this,
          [this](int& key, int shift) { Guard("txtPAYE_KeyDown", [&] { txtPAYE_KeyDown(key, shift); }); });
  connect(c.txtPAYE, &forms::TextBox::Validate, this,
          [this](bool& cancel) { Guard("txtPAYE_Validate", [&] { txtPAYE_Validate(cancel); }); });
}

// --- loading and unloading ------------------------------------------------------------------------

void frmWage::Form_Load() {
  WageControls& c = controls_;
  session_.HighlightedTotalLabel = c.lblPayDate;
  SetUpWageWindow(session_, c, [this] {
    ReadmenuOptions();
    LoadMenus(session_, *this);
  });
  StoreFormSize(session_, *this);
  SetKeyPreview(true);
  ApplySkin(this);
  CentreForm(this);
  c.lblpayment[4]->SetCaption(GetPayeName());
  c.tabLeave->SetCaption(QStringLiteral("Annual Leave|Sick Leave|Special Leave|In Lieu|Leave without Pay"));
  c.tabLeave->SetCurrTab(0);
  // The menu arrays as LoadMenus left them, one handler each.
  ConnectMenuClicks(*this, QStringLiteral("mnu_modules"), [this](std::int16_t i) {
    MenuClick("mnu_modules_Click", [this, i] { ModulesMenuClick(session_, i, *this); });
  });
  ConnectMenuClicks(*this, QStringLiteral("mnu_tools"), [this](std::int16_t i) {
    MenuClick("mnu_tools_Click", [this, i] { ToolsMenuClick(session_, i, *this); });
  });
  ConnectMenuClicks(*this, QStringLiteral("mnu_reports"), [this](std::int16_t i) {
    MenuClick("mnu_reports_Click", [this, i] { ReportsMenuClick(session_, i, *this); });
  });
  ConnectMenuClicks(*this, QStringLiteral("mnu_help"), [this](std::int16_t i) {
    MenuClick("mnu_Help_Click", [this, i] {
      HelpMenu(session_, Find<forms::Menu>(QStringLiteral("mnu_help"), i)->Caption(), *this);
    });
  });
  HookWageWindow(*this);
}

void frmWage::Form_Activate() { SetWindowHelp(session_, *this, 7); }

void frmWage::Form_Unload(int& cancel) {
  (void)cancel;  // never refused
  WageControls& c = controls_;
  // Each step of the closing runs whatever the one before did: a window that closes keeps nothing.
  const auto step = [](const std::function<void()>& f) { vb::TryIgnoring(vb::IgnoredErrors::AnyError(), f); };
  // The shown pay's totals first: the session's database closes below.
  try {
    KeepShownPay();
  } catch (...) {
    forms::HandleEscapedError("Form_Unload");
  }
  step([&] {
    try {
      WriteSetting(QStringLiteral("WAGE"), QStringLiteral("AllLeave"),
                   c.optWhichYears[0]->Value() ? QStringLiteral("N") : QStringLiteral("Y"));
    } catch (const vb::VbError& e) {
      // Another program's lock held past its wait: told in one box, and the closing goes on.
      TellSettingsRefused(profile::ProfileFilePath(GetIniPath()), e.Description());
      throw;
    }
  });
  step([&] { CloseAddressBook(session_); });
  step([&] {
    if (c.tabMain->CurrTab() == 1) session_.Windows().SaveLeaveXArray(session_, c);
  });
  // The leave loaded belongs to this window's grid: a later window loads its own before any save.
  session_.LeaveEmployeeID = 0;
  session_.CurrentLeaveType = 0;
  step([] { forms::DoEvents(); });
  step([&] { CloseSession(session_); });
  step([&] { UnhookWageWindow(*this); });
  session_.MainWindow = nullptr;
}

// --- the employee -------------------------------------------------------------------------------

void frmWage::SetAddressID(std::int32_t value) {
  AddressID_ = value;
  session_.CurrentAddressID = value;
  InitData(session_, controls_);
  FillEmployeeArray(session_);
  FillEmployeeCombo(session_, controls_);
  SetEmpArray(session_, value, QStringLiteral("address"));
  if (GlobalOldTab_ == 1) session_.Windows().InitLeave(session_, controls_, controls_.tabLeave->CurrTab());
  SelectCurrentEmp(session_, *controls_.cboEmployee);
}

void frmWage::GotMessage(std::int32_t& addressID) {
  // The user picked in the address book: an action of its own, whose failure is told again.
  forms::BeginUserAction();
  Guard("GotMessage", [&] {
    const auto listed = [this, addressID] {
      for (int i = 1; i <= session_.EmpCount(); ++i)
        if (session_.EmpArray[i].AddressID == addressID) return true;
      return false;
    };
    if (!listed()) {
      // The lists as the address book may just have changed them (an employee added meanwhile
      // is listed); an address that is still no employee's leaves the employee shown.
      FillEmployeeArray(session_);
      if (!listed()) {
        const std::int32_t shown = session_.CurrentEmployeeID;
        {
          const QSignalBlocker quiet(controls_.cboEmployee);
          FillEmployeeCombo(session_, controls_);
          SetEmpArray(session_, shown, QStringLiteral("employee"));
          SelectCurrentEmp(session_, *controls_.cboEmployee);
        }
        // Nothing failed: the user chose someone the wage book does not list, and is told so.
        MsgBoxStub(QStringLiteral("The address chosen in the address book is not a listed employee. The employee shown "
                                  "stays."),
                   vbOKOnly, GetFirmName(), QStringLiteral("Not an Employee"), QString(), kMsgStyleInformation, true);
        return;
      }
    }
    SetAddressID(addressID);
  });
}

void frmWage::cboEmployee_Click() {
  forms::MousePointer hourglass(forms::vbHourglass);
  KeepShownPay();
  if (session_.CurrentEmployeeID != 0) session_.Windows().SaveLeaveXArray(session_, controls_);
  SelectEmployee(session_, controls_);
  if (controls_.tabMain->CurrTab() == 1) {
    session_.Windows().FillLeaveData(session_, controls_, controls_.tabLeave->CurrTab());
    controls_.tgrdLeave->SetFocus();
  }
}

void frmWage::datPays_Reposition() {
  WageControls& c = controls_;
  QString P;
  try {
    const QString name = c.cboEmployee->Text();
    P = QStringLiteral("got employeename ") + name;
    RepositionPay(session_, c.datPays->Recordset(), *c.tgrdwages, c, name);
    P = QStringLiteral("repositionedpay");
    forms::DataRecordset rs = c.datPays->Recordset();
    if (rs.EOF_() || rs.BOF()) {
      P = QStringLiteral("stopmessage");
      WarnTooFewEmployees();
      return;
    }
    c.cmdMemo->SetLook(rs.Fields(QStringLiteral("Details")).Value().IsNull() ? 0 : 2);
    P = QStringLiteral("got memo");
    c.datPays->SetCaption(TranslateText(QStringLiteral("|0| of |1|"),
                                        {vb::Variant(QString::number(rs.AbsolutePosition() + 1)),
                                         vb::Variant(QString::number(rs.RecordCount()))}));
    P = QStringLiteral("datpays.caption=") + c.datPays->Caption();
    const vb::Variant reference = rs.Fields(QStringLiteral("Reference")).Value();
    const bool committed = IsCommittedReference(reference);
    QString status;
    if (committed) {
      status = TranslateText(QStringLiteral("Committed, reference: |0|"), {reference});
      c.cmdPrintPay->SetCaption(QStringLiteral("&Pay Slip"));
    } else {
      status = QStringLiteral("Uncommitted");
      c.cmdPrintPay->SetCaption(QStringLiteral("&Commit"));
    }
    P = QStringLiteral("cmdprintpay.caption=") + c.cmdPrintPay->Caption();
    c.lblpayment[8]->SetCaption(status);
    try {
      c.CalWage->SetValue(vb::CDate(rs.Fields(QStringLiteral("Date")).Value()));
      P = QStringLiteral("calwage.value = ") + vb::CStr(vb::Variant(c.CalWage->Value()));
    } catch (const vb::VbError&) {
      // A date the calendar cannot show leaves it as it was; nothing is written.
    }
    OldPayeText_ = c.txtPAYE->Text();
    const bool editable = !committed;
    P = QStringLiteral("editable = ") + (editable ? QStringLiteral("True") : QStringLiteral("False"));
    wagebook::SetPayeEditable(session_, editable);
    SetPayeEditable(*c.txtPAYE, PayeEditable(session_));
    P = QStringLiteral("done editpayesettings");
    // A pay whose PAYE was not worked out shows so whenever it is come back to.
    PayeNotWorkedOut(session_, c);
  } catch (const std::exception& e) {
    ReportError(e, P + QStringLiteral(" datpays_reposition "));
  }
}

void frmWage::datPays_Validate(int& Action, int& Save) {
  (void)Action;
  // A committed pay is never written from the window: captions rebuilt for viewing (a payslip,
  // a tax credit) must not change its posted totals.
  if (wagebook::ShownPayCommitted(controls_)) Save = 0;
}

void frmWage::CalWage_DateChosen() {
  bool cancelled = false;
  session_.Windows().ChangePayDate(session_, controls_, cancelled);
  if (cancelled) controls_.CalWage->SetValue(session_.Today());
}

void frmWage::optWhichYears_Click(int Index) {
  (void)Index;
  session_.Windows().SaveLeaveXArray(session_, controls_);
  session_.Windows().FillLeaveData(session_, controls_, controls_.tabLeave->CurrTab());
}

void frmWage::cmdSelect_Click(int Index) {
  switch (Index) {
    case 0: lblPayDate_Click(); break;
    case 1: lblGross_Click(); break;
    case 2: lblTaxable_Click(); break;
    case 3: lblPaye_Click(); break;
    case 4: lblNonTax_Click(); break;
    case 5: lblDeduct_Click(); break;
    case 6: lblTakehome_Click(); break;
    case 7: lblKiwiSaver_Click(); break;
    default: break;
  }
}

bool frmWage::HasTaxCode() {
  if (GetCountryCode() != 64) return true;
  if (!session_.EmpArray.at(session_.CurrentEmpIndex).TaxCode.isEmpty()) return true;
  MsgBoxStub(QStringLiteral("This employee doesn't have a valid Tax Code entered.\r\n\r\nPlease Enter a valid Tax Code"),
             vbOKOnly, GetFirmName(), QStringLiteral("Missing Tax Code"), QString(), kMsgStyleInvalidEntry, true);
  return false;
}

void frmWage::cmdAddPay_Click() {
  KeepShownPay();
  wagebook::SetPayeEditable(session_, true);
  if (!HasTaxCode()) return;
  AddnextPay(session_, controls_);
  lblTakehome_Click();
}

void frmWage::els_TitleButton_Click(int Index) {
  try {
    KeepShownPay();
    session_.Windows().SaveLeaveXArray(session_, controls_);
    elsTitleBarClick(session_, static_cast<std::int16_t>(Index), *this);
  } catch (const std::exception& e) {
    ReportError(e, QStringLiteral("els_TitleBar_Click"));
  }
}

void frmWage::MenuClick(const char* procedure, const std::function<void()>& choice) {
  try {
    KeepShownPay();
    choice();
  } catch (const std::exception& e) {
    ReportError(e, QString::fromLatin1(procedure));
  }
}

void frmWage::cmdClose_Click() {
  // A window that refuses to go has said why in its own Unload.
  vb::TryIgnoring(vb::IgnoredErrors::AnyError(), [] { forms::UnloadAllForms(); });
}

// --- the totals and the detail kinds --------------------------------------------------------------

void frmWage::TotalLabel_Change(forms::Label& label) {
  const bool hasRow = controls_.datPays->HasRecordset() && !controls_.datPays->Recordset().EOF_() &&
                      !controls_.datPays->Recordset().BOF();
  const QString shown = hasRow ? AsCurrency(vb::Variant(label.Caption())) : AsCurrency(vb::Variant(0));
  label.SetCaption(shown);  // the same text again raises nothing
  // The PAYE and take-home of a pay whose PAYE was not worked out show no figure, whatever set them.
  if (&label == controls_.lblPaye || &label == controls_.lblTakehome) ShowPayeNotWorkedOut(session_, controls_);
}

void frmWage::ChooseKind(std::int16_t kind, forms::Label& label, bool pressSelect, void (frmWage::*show)()) {
  HighlightTotalLabel(session_, controls_, label, *controls_.tgrdwages);
  if (pressSelect && !controls_.cmdSelect[kind]->Value()) controls_.cmdSelect[kind]->SetValue(true);
  session_.CurrentDetailKind = kind;
  (this->*show)();
}

void frmWage::ShowPayments() { ShowPaymentGrid(session_, controls_); }
void frmWage::ShowTaxable() { ShowTaxableGrid(session_, controls_, *controls_.tgrdwages); }
void frmWage::ShowNonTax() { ShowNonTaxGrid(session_, controls_, *controls_.tgrdwages); }
void frmWage::ShowDeductions() { ShowDeductionGrid(session_, controls_); }
void frmWage::ShowContributions() {
  ShowContributionGrid(session_, controls_);
  ShowTaxCredit(session_, controls_);
}
void frmWage::ShowPaye() { ShowPayePanel(session_, controls_, !wagebook::ShownPayCommitted(controls_)); }

void frmWage::lblPayDate_Click() {
  WageControls& c = controls_;
  HighlightTotalLabel(session_, c, *c.lblPayDate, *c.tgrdwages);
  try {
    session_.CurrentDetailKind = kDetailPayDate;
    c.CalWage->ZOrder(0);
    c.CalWage->SetFocus();
  } catch (const vb::VbError&) {
    // Only the calendar's place and focus: the pay is untouched.
  }
  try {
    if (!c.cmdSelect[0]->Value()) c.cmdSelect[0]->SetValue(true);
  } catch (const vb::VbError&) {
    // A button that cannot be set leaves the view as it was; nothing is written.
  }
}

void frmWage::lblGross_Click() { ChooseKind(kDetailPayments, *controls_.lblGross, true, &frmWage::ShowPayments); }
void frmWage::lblTaxable_Click() {
  ChooseKind(kDetailTaxableAllowances, *controls_.lblTaxable, true, &frmWage::ShowTaxable);
}
void frmWage::lblPaye_Click() { ChooseKind(kDetailPaye, *controls_.lblPaye, true, &frmWage::ShowPaye); }
void frmWage::lblTotalTaxable_Click() {
  ChooseKind(kDetailPaye, *controls_.lblTotalTaxable, false, &frmWage::ShowPaye);
}
void frmWage::lblNonTax_Click() { ChooseKind(kDetailNonTaxAllowances, *controls_.lblNonTax, true, &frmWage::ShowNonTax); }
void frmWage::lblDeduct_Click() { ChooseKind(kDetailDeductions, *controls_.lblDeduct, true, &frmWage::ShowDeductions); }
void frmWage::lblKiwiSaver_Click() {
  ChooseKind(kDetailContributions, *controls_.lblKiwiSaver, true, &frmWage::ShowContributions);
}

void frmWage::lblTakehome_Click() {
  if (!controls_.cmdSelect[kDetailTakeHome]->Value()) controls_.cmdSelect[kDetailTakeHome]->SetValue(true);
  SetTakeHome(session_, controls_);
}

void frmWage::lblpayment_Click(int Index) {
  switch (Index) {
    case 0: lblPayDate_Click(); break;
    case 1: lblGross_Click(); break;
    case 2: lblTaxable_Click(); break;
    case 3: lblTotalTaxable_Click(); break;
    case 4: lblPaye_Click(); break;
    case 5: lblNonTax_Click(); break;
    case 6: lblDeduct_Click(); break;
    case 7: lblTakehome_Click(); break;
    case 9: lblKiwiSaver_Click(); break;
    default: break;  // the two status lines
  }
}

// --- the detail grid ------------------------------------------------------------------------------

bool frmWage::ShownPayCommitted() { return wagebook::ShownPayCommitted(controls_); }

void frmWage::KeepShownPay() {
  // A committed pay is never written from the window.
  forms::DataControl& pays = *controls_.datPays;
  if (!pays.HasRecordset()) return;
  forms::DataRecordset rs = pays.Recordset();
  if (rs.EOF_() || rs.BOF() || ShownPayCommitted()) return;
  pays.UpdateRecord();
}

void frmWage::AlreadyCommitted() { TellAlreadyCommitted(); }

void frmWage::tgrdwages_BeforeColEdit(int ColIndex, int KeyAscii, bool& Cancel) {
  (void)ColIndex, (void)KeyAscii;
  if (!ShownPayCommitted()) return;
  AlreadyCommitted();
  Cancel = true;
}

void frmWage::tgrdwages_BeforeInsert(bool& Cancel) {
  if (!ShownPayCommitted()) return;
  AlreadyCommitted();
  Cancel = true;
}

void frmWage::tgrdwages_BeforeUpdate(bool& Cancel) {
  if (!ShownPayCommitted()) return;
  AlreadyCommitted();
  Cancel = true;
}

void frmWage::tgrdwages_BeforeDelete(bool& Cancel) {
  if (!ShownPayCommitted()) return;
  AlreadyCommitted();
  Cancel = true;
}

void frmWage::tgrdwages_BeforeColUpdate(int ColIndex, const vb::Variant& OldValue, bool& Cancel) {
  (void)OldValue;  // the grid puts the old value back when the update is cancelled
  grid::TDBGrid& g = *controls_.tgrdwages;
  if (ShownPayCommitted()) {
    AlreadyCommitted();
    Cancel = true;
    return;
  }
  const vb::Variant value = g.Columns(ColIndex).Value();
  const QString text = value.IsNullOrEmpty() ? QString() : vb::CStr(value);
  if (!IsNumericCell(text)) {
    MsgBoxStub(QStringLiteral("Invalid entry in column ") + QString::number(ColIndex + 1) +
                   QStringLiteral("\r\n\r\nThe previous value has been restored"),
               vbOKOnly, GetFirmName(), QStringLiteral("Invalid Entry"), QString(), kMsgStyleInvalidEntry, true);
    Cancel = true;
    return;
  }
  if (session_.CurrentDetailKind == kDetailDeductions || session_.CurrentDetailKind == kDetailContributions) {
    const vb::Variant caption(controls_.lblTotalTaxable->Caption());
    const vb::Currency taxable = vb::IsNumeric(caption) ? RoundCents(caption) : vb::Currency{};
    if (session_.CurrentDetailKind == kDetailDeductions) {
      SetDeductionRowDefaults(session_, static_cast<std::int16_t>(ColIndex), taxable, g);
    } else {
      SetContributionRowDefaults(session_, static_cast<std::int16_t>(ColIndex), taxable, g);
    }
  }
}

void frmWage::tgrdwages_AfterColUpdate(int ColIndex) {
  WageControls& c = controls_;
  LineChanged();
  AfterDetailEdit(session_, c, static_cast<std::int16_t>(ColIndex), c.tgrdwages->Columns(ColIndex).Text(), *c.tgrdwages);
  try {
    const vb::Currency T = vb::CCur(vb::Variant(c.lblTotalTaxable->Caption()));
    const vb::Currency P = vb::CCur(vb::Variant(c.lblPaye->Caption()));
    const vb::Currency N = vb::CCur(vb::Variant(c.lblNonTax->Caption()));
    const vb::Currency D = vb::CCur(vb::Variant(c.lblDeduct->Caption()));
    c.lblTakehome->SetCaption(AsCurrency(vb::Variant(TakeHomeOf(T, P, N, D))));
  } catch (const vb::VbError&) {
    // A total that does not read as money leaves the take-home as it was; nothing is written.
  }
}

void frmWage::LineChanged() {
  // The recalculated PAYE replaces a typed one, as the question that confirmed it said.
  if (session_.PayeOverrideWageID == session_.CurrentWageID) session_.PayeOverrideWageID = 0;
}

void frmWage::tgrdwages_AfterInsert() {
  LineChanged();
  SaveWageGrid(session_, controls_);
}
void frmWage::tgrdwages_AfterUpdate() {
  LineChanged();
  SaveWageGrid(session_, controls_);
}
void frmWage::tgrdwages_AfterDelete() {
  LineChanged();
  SaveWageGrid(session_, controls_);
}

void frmWage::tgrdwages_LostFocus() {
  controls_.tgrdwages->Update();
  if (PayeEditable(session_)) SaveWageGrid(session_, controls_);
}

void frmWage::tgrdwages_Error(int DataError, int& Response) {
  if (DataError == grid::kDataErrorRowWrite) Response = 0;
}

void frmWage::tgrdwages_KeyDown(int& KeyCode, int Shift) {
  (void)Shift;
  if (KeyCode != forms::vbKeyTab) return;
  switch (session_.CurrentDetailKind) {
    case kDetailPayments: lblTaxable_Click(); break;
    case kDetailTaxableAllowances: lblPaye_Click(); break;
    case kDetailNonTaxAllowances: lblDeduct_Click(); break;
    case kDetailDeductions: lblTakehome_Click(); break;
    case kDetailTakeHome: lblKiwiSaver_Click(); break;
    default: break;
  }
}

// --- the typed PAYE -------------------------------------------------------------------------------

void frmWage::txtPAYE_GotFocus() { OldPayeText_ = controls_.txtPAYE->Text(); }

bool frmWage::CheckTypedPaye() {
  forms::TextBox& box = *controls_.txtPAYE;
  const vb::Variant typed(box.Text());
  const vb::Variant old(OldPayeText_);
  if (!vb::IsNumeric(typed)) return false;
  // A pay without a PAYE shows an empty box: any amount typed there is a new one.
  const bool wasEmpty = OldPayeText_.trimmed().isEmpty();
  if (!wasEmpty && !(vb::IsNumeric(old) && RoundCents(typed) != RoundCents(old))) return false;
  const vb::Currency amount = RoundCents(typed);
  // The PAYE typed is for the pay as the window shows it: its totals are written first, so that
  // the tax details take the total taxable shown.
  controls_.datPays->UpdateRecord();
  // A pay whose PAYE was not worked out has none to overwrite: the PAYE typed is its PAYE.
  const bool notWorkedOut = session_.PayeNotWorkedOutWageID == session_.CurrentWageID && session_.CurrentWageID != 0;
  if (notWorkedOut) {
    SavePAYE(session_, amount);
    session_.PayeNotWorkedOutWageID = 0;
  }
  if (notWorkedOut || ConfirmPayeOverwrite(session_, amount)) {
    session_.PayeOverrideWageID = session_.CurrentWageID;
    controls_.lblPaye->SetCaption(vb::Format(vb::Variant(amount), QStringLiteral("currency")));
    // The pay's own PAYE is written with its tax details, so that the two agree at once.
    controls_.datPays->UpdateRecord();
    box.SetText(controls_.lblPaye->Caption());
    OldPayeText_ = box.Text();
    return true;
  }
  box.SetText(OldPayeText_);
  return false;
}

void frmWage::txtPAYE_KeyDown(int& KeyCode, int Shift) {
  (void)Shift;
  if (KeyCode != forms::vbKeyReturn && KeyCode != forms::vbKeyTab) return;
  if (!CheckTypedPaye()) return;
  session_.Windows().RefreshPaySlip(session_, controls_);
  lblNonTax_Click();
}

void frmWage::txtPAYE_Validate(bool& Cancel) {
  (void)Cancel;  // leaving the box is never refused
  if (CheckTypedPaye()) session_.Windows().RefreshPaySlip(session_, controls_);
}

// --- keys -----------------------------------------------------------------------------------------

void frmWage::Form_KeyDown(int& keyCode, int shift) {
  try {
    WageControls& c = controls_;
    if (keyCode == forms::vbKeyTab && (shift & forms::vbCtrlMask) != 0) {
      if (c.tabMain->CurrTab() == 1) {
        const int next = c.tabLeave->CurrTab() + 1;
        c.tabLeave->SetCurrTab(next >= c.tabLeave->NumTabs() ? 0 : next);
      }
      return;
    }
    if ((keyCode == forms::vbKeyDown || keyCode == forms::vbKeyUp) && (shift & forms::vbAltMask) != 0) return;
    // The arrows are left to the control that has the focus (the grid's rows, the calendar's
    // days, the employee list): here a zero key code would swallow them.
    if (keyCode >= forms::vbKeyLeft && keyCode <= forms::vbKeyDown) return;
    FormKeyDown(session_, static_cast<std::int16_t>(keyCode), static_cast<std::int16_t>(shift), *this);
  } catch (const std::exception& e) {
    ReportError(e, QStringLiteral("form_keydown"));
  }
}

// --- the pay commands ------------------------------------------------------------------------------

void frmWage::ConnectPayCommands() {
  WageControls& c = controls_;
  connect(c.cmdOneOff, &forms::CommandButton::Click, this, [this] { Guard("cmdOneOff_Click", [this] { cmdOneOff_Click(); }); });
  connect(c.cmdPrintPay, &forms::CommandButton::Click, this,
          [this] { Guard("cmdPrintPay_Click", [this] { cmdPrintPay_Click(); }); });
  connect(c.cmdDelete, &forms::CommandButton::Click, this, [this] { Guard("cmdDelete_Click", [this] { cmdDelete_Click(); }); });
  connect(c.cmdMemo, &forms::CommandButton::Click, this, [this] { Guard("cmdMemo_Click", [this] { cmdMemo_Click(); }); });
  connect(c.cmdQuick, &forms::CommandButton::Click, this, [this] { Guard("cmdQuick_Click", [this] { cmdQuick_Click(); }); });
}

void frmWage::cmdOneOff_Click() {
  KeepShownPay();
  wagebook::SetPayeEditable(session_, true);
  if (!HasTaxCode()) return;
  AddOneOffPayment(session_, controls_, session_.Today());
}

void frmWage::cmdPrintPay_Click() {
  if (!HasTaxCode()) return;
  lblTakehome_Click();
  // The dialog, its posting and the payslip take the row: it holds what the window shows.
  KeepShownPay();
  // Nothing here is renewed afterwards: the next reposition shows what the dialog stored.
  ShowCommitDialog(session_, *this);
}

void frmWage::cmdDelete_Click() {
  forms::MousePointer hourglass(forms::vbHourglass);
  WageControls& c = controls_;
  const auto hasPay = [&c] {
    if (!c.datPays->HasRecordset()) return false;
    forms::DataRecordset rs = c.datPays->Recordset();
    return !(rs.EOF_() && rs.BOF());
  };
  if (hasPay()) DeletePay(session_, c, ShownPayCommitted(), c.cboEmployee->Text());
  QString payType;
  if (hasPay()) {
    forms::DataRecordset rs = c.datPays->Recordset();
    if (!rs.EOF_() && !rs.BOF()) {
      payType = forms::FieldText(rs.Fields(QStringLiteral("PayInterval")).Value()) + QStringLiteral(" (") +
                forms::FieldText(rs.Fields(QStringLiteral("TaxCode")).Value()) + QStringLiteral(")");
    }
  }
  c.lblpayment[10]->SetCaption(payType);
}

void frmWage::cmdMemo_Click() { ShowMemo(session_); }

void frmWage::cmdQuick_Click() {
  // The history reads the table.
  KeepShownPay();
  ShowQuickView(session_);
}

// --- the tabs and the leave -----------------------------------------------------------------------

void frmWage::ConnectLeave() {
  WageControls& c = controls_;
  connect(c.tabMain, &forms::IndexTab::Switch, this, [this](int oldTab, int& newTab, int& cancel) {
    Guard("tabMain_Switch", [&] { tabMain_Switch(oldTab, newTab, cancel); });
  });
  connect(c.tabLeave, &forms::IndexTab::Switch, this, [this](int oldTab, int& newTab, int& cancel) {
    Guard("tabLeave_Switch", [&] { tabLeave_Switch(oldTab, newTab, cancel); });
  });
  grid::TDBGrid* g = c.tgrdLeave;
  connect(g, &grid::TDBGrid::AfterColUpdate, this,
          [this](int col) { Guard("tgrdLeave_AfterColUpdate", [&] { tgrdLeave_AfterColUpdate(col); }); });
  connect(g, &grid::TDBGrid::AfterDelete, this, [this] { Guard("tgrdLeave_AfterDelete", [this] { tgrdLeave_AfterDelete(); }); });
  connect(g, &grid::TDBGrid::AfterInsert, this, [this] { Guard("tgrdLeave_AfterInsert", [this] { tgrdLeave_AfterInsert(); }); });
  connect(g, &grid::TDBGrid::AfterUpdate, this, [this] { Guard("tgrdLeave_AfterUpdate", [this] { tgrdLeave_AfterUpdate(); }); });
  connect(g, &grid::TDBGrid::BeforeColUpdate, this, [this](int col, const vb::Variant& old, bool& cancel) {
    Guard("tgrdLeave_BeforeColUpdate", [&] { tgrdLeave_BeforeColUpdate(col, old, cancel); });
  });
  connect(g, &grid::TDBGrid::BeforeDelete, this,
          [this](bool& cancel) { Guard("tgrdLeave_BeforeDelete", [&] { tgrdLeave_BeforeDelete(cancel); }); });
  connect(g, &grid::TDBGrid::BeforeUpdate, this,
          [this](bool& cancel) { Guard("tgrdLeave_BeforeUpdate", [&] { tgrdLeave_BeforeUpdate(cancel); }); });
  connect(g, &grid::TDBGrid::Error, this,
          [this](int error, int& response) { Guard("tgrdLeave_Error", [&] { tgrdLeave_Error(error, response); }); });
  connect(g, &grid::TDBGrid::KeyPress, this,
          [this](int& key) { Guard("tgrdLeave_KeyPress", [&] { tgrdLeave_KeyPress(key); }); });
  connect(c.txtLeaveAvailable, &forms::TextBox::Click, this,
          [this] { Guard("txtLeaveAvailable_Click", [this] { txtLeaveAvailable_Click(); }); });
  connect(c.txtLeaveTaken, &forms::TextBox::Click, this,
          [this] { Guard("txtLeaveTaken_Click", [this] { txtLeaveTaken_Click(); }); });
  connect(c.txtLeaveTotal, &forms::TextBox::Click, this,
          [this] { Guard("txtLeaveTotal_Click", [this] { txtLeaveTotal_Click(); }); });
}

void frmWage::tabMain_Switch(int OldTab, int NewTab, int& Cancel) {
  WageControls& c = controls_;
  GlobalOldTab_ = static_cast<std::int16_t>(OldTab);
  if (OldTab == 0 && NewTab != 0) KeepShownPay();
  if (OldTab == 1) {
    session_.Windows().SaveLeaveXArray(session_, c);
    WriteSetting(QStringLiteral("WAGE"), QStringLiteral("AllLeave"),
                 c.optWhichYears[0]->Value() ? QStringLiteral("N") : QStringLiteral("Y"));
  }
  if (NewTab == OldTab) return;
  switch (NewTab) {
    case 0:
      c.vseWage[1]->SetVisible(false);
      c.vseWage[0]->SetVisible(true);
      c.vseWage[0]->ZOrder(0);
      ShowWageControls(c);
      break;
    case 1: {
      // A change of the choice saves and loads through optWhichYears_Click.
      const auto chooseYears = [&c] { c.optWhichYears[GetAllLeave() ? 1 : 0]->SetValue(true); };
      chooseYears();
      c.vseWage[0]->SetVisible(false);
      c.vseWage[1]->SetVisible(true);
      c.vseWage[1]->ZOrder(0);
      HidePayControls(c);
      chooseYears();
      session_.Windows().FillLeaveData(session_, c, c.tabLeave->CurrTab());
      c.tgrdLeave->SetFocus();
      break;
    }
    case 2: {
      // The address book picks the employee; this window stays on the tab it showed, whatever
      // becomes of the start.
      Cancel = 1;
      std::exception_ptr failure;
      try {
        RunAddressBook(session_, 1, session_.CurrentAddressID, true, true);
      } catch (...) {
        failure = std::current_exception();
      }
      if (OldTab == 1) session_.Windows().InitLeave(session_, c, c.tabLeave->CurrTab());
      if (failure) std::rethrow_exception(failure);
      break;
    }
    default: break;
  }
}

void frmWage::tabLeave_Switch(int OldTab, int NewTab, int& Cancel) {
  (void)OldTab, (void)Cancel;  // never refused
  // The window's own choice of the first tab at its load, and any while the pays are shown, has
  // nothing to save or load: the Leave tab loads the chosen type when it opens.
  if (controls_.tabMain->CurrTab() != 1) return;
  session_.Windows().SaveLeaveXArray(session_, controls_);
  session_.Windows().FillLeaveData(session_, controls_, NewTab);
  controls_.tgrdLeave->SetFocus();
}

void frmWage::LeaveYearBounds(bool forRow, vb::Date& yearStart, vb::Date& yearEnd) {
  WageControls& c = controls_;
  if (c.optWhichYears[0]->Value()) {
    yearEnd = LeaveCellDate(vb::Variant(c.lbltDate->Caption()));
    const QString from = c.lblfDate->Caption();
    yearStart = from.isEmpty() ? vb::Date{0} : LeaveCellDate(vb::Variant(from));
  } else if (forRow) {
    yearStart = yearEnd = session_.Today();
  } else {
    yearStart = yearEnd = vb::Date{0};
  }
}

void frmWage::tgrdLeave_AfterColUpdate(int ColIndex) {
  (void)ColIndex;
  grid::TDBGrid& g = *controls_.tgrdLeave;
  for (int col = kLeaveIDColumn; col <= kLeaveDescriptionColumn; ++col) {
    const vb::Variant value = g.Columns(col).Value();
    if (value.IsNullOrEmpty() || (value.IsString() && value.Get<QString>().isEmpty())) return;
  }
  // Raised while the cell's editor is still open: the row is written once the edit has ended (a
  // new edit started by then is left to the row's own write).
  QMetaObject::invokeMethod(
      this,
      [this] {
        Guard("tgrdLeave_AfterColUpdate", [this] {
          if (controls_.tgrdLeave->EditActive()) return;
          controls_.tgrdLeave->Update();
          ShowLeaveTotals(session_, controls_);
        });
      },
      Qt::QueuedConnection);
}

void frmWage::tgrdLeave_AfterDelete() { ShowLeaveTotals(session_, controls_); }
void frmWage::tgrdLeave_AfterInsert() { ShowLeaveTotals(session_, controls_); }
void frmWage::tgrdLeave_AfterUpdate() { ShowLeaveTotals(session_, controls_); }

void frmWage::tgrdLeave_BeforeColUpdate(int ColIndex, const vb::Variant& OldValue, bool& Cancel) {
  (void)OldValue;  // the grid puts the old value back when the update is cancelled
  vb::Date yearStart{};
  vb::Date yearEnd{};
  LeaveYearBounds(false, yearStart, yearEnd);
  if (ValidateLeaveField(session_, static_cast<std::int16_t>(ColIndex), *controls_.tgrdLeave, yearEnd, yearStart)) return;
  MsgBoxStub(QString(), vbOKOnly, GetFirmName(), QStringLiteral("Invalid Entry"), QString(), kMsgStyleInvalidEntry, true);
  Cancel = true;
}

void frmWage::tgrdLeave_BeforeDelete(bool& Cancel) {
  if (MsgBoxStub(QStringLiteral("Are you sure you want to delete this entry?"), vbYesNo, GetFirmName(),
                 QStringLiteral("Please Confirm"), QStringLiteral("Delete Entry?"), kMsgStyleQuestion, true) == vbNo) {
    Cancel = true;
  }
}

void frmWage::tgrdLeave_BeforeUpdate(bool& Cancel) {
  vb::Date yearStart{};
  vb::Date yearEnd{};
  LeaveYearBounds(true, yearStart, yearEnd);
  if (FormatLeaveDates(session_, controls_, yearStart, yearEnd)) return;
  MsgBoxStub(QStringLiteral("This record entry is invalid. The From Date, Leave Type and Days fields must all contain data."),
             vbOKOnly, GetFirmName(), QStringLiteral("Invalid Data"), QString(), kMsgStyleInformation, true);
  Cancel = true;
}

void frmWage::tgrdLeave_Error(int DataError, int& Response) {
  if (DataError == grid::kDataErrorRowWrite) Response = 0;
}

void frmWage::tgrdLeave_KeyPress(int& KeyAscii) {
  // A character typed in the kind's column opens its list; the character goes on to the grid.
  // Characters typed once the list is open only type.
  grid::TDBGrid& g = *controls_.tgrdLeave;
  if (KeyAscii >= 33 && KeyAscii <= 126 && g.Col() == kLeaveDescriptionColumn && !g.EditActive()) SendKey(40, true);
}

void frmWage::txtLeaveAvailable_Click() { controls_.tgrdLeave->SetFocus(); }
void frmWage::txtLeaveTaken_Click() { controls_.tgrdLeave->SetFocus(); }
void frmWage::txtLeaveTotal_Click() { controls_.tgrdLeave->SetFocus(); }

forms::Form* CreateWageWindow(WageSession& session) {
  auto* window = new frmWage(session);
  window->SetDeleteOnUnload(true);
  return window;
}

}  // namespace wagebook
