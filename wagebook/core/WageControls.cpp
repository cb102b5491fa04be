/*
 * Builds the wage window's control tree into a WageControls value, or fills one again from a
 * window whose controls already exist. BuildWageControls creates each frame, label, button, box,
 * grid, calendar and menu under its parent, with the object name and control-array index that
 * FindWageControls later looks up, so the two functions have to agree on every name and index.
 * kTotalLabelFields serves both, keeping the bound total labels and their data fields in one
 * table. FindWageControls raises at the first control it cannot find. Menus are handled by both
 * only when the window is a forms::Form.
 */
#include "wagebook/core/WageControls.h"

#include "platform/forms/CommonControls.h"
#include "platform/forms/Controls.h"
#include "platform/forms/DataControl.h"
#include "platform/forms/Form.h"
#include "platform/forms/Menu.h"
#include "platform/forms/Lists.h"
#include "platform/grid/TDBGrid.h"
#include "platform/vb/VbError.h"

#include <initializer_list>

namespace wagebook {

// Each entry ties a WageControls member to its label's object name and the datPays field it shows.
// BuildWageControls creates and binds the labels from this table and FindWageControls fills the
// same members from it, so a total is added or renamed here once.
const std::array<TotalLabelField, 11> kTotalLabelFields{{
    {&WageControls::lblPayDate, "lblPayDate", "Date"},
    {&WageControls::lblGross, "lblGross", "Gross"},
    {&WageControls::lblTaxable, "lblTaxable", "TaxAllow"},
    {&WageControls::lblTotalTaxable, "lblTotalTaxable", "TotalTaxable"},
    {&WageControls::lblPaye, "lblPaye", "PAYE"},
    {&WageControls::lblNonTax, "lblNonTax", "NonTaxAllow"},
    {&WageControls::lblDeduct, "lblDeduct", "Deductions"},
    {&WageControls::lblTakehome, "lblTakehome", "Takehome"},
    {&WageControls::lblKiwiSaver, "lblKiwiSaver", "KiwiSaverContribution"},
    {&WageControls::lblTaxCredit, "lblTaxCredit", "TaxCreditKiwiSaver"},
    {&WageControls::lblESCT, "lblESCT", "ESCTDeductions"},
}};

WageControls BuildWageControls(QWidget* parent) {
  WageControls c;
  // Frames are made without a border; an index of -1 means the control is not a control-array
  // element.
  const auto frame = [](QWidget* in, const char* name, int index = -1) {
    auto* f = new forms::Frame(in, QString::fromLatin1(name), index);
    f->SetBorderStyle(0);
    return f;
  };
  // Labels and buttons get their caption when they are made; text boxes are created without one.
  const auto label = [](QWidget* in, const char* name, const char* caption, int index = -1) {
    auto* l = new forms::Label(in, QString::fromLatin1(name), index);
    l->SetCaption(QString::fromLatin1(caption));
    return l;
  };
  const auto button = [](QWidget* in, const char* name, const char* caption, int index = -1) {
    auto* b = new forms::CommandButton(in, QString::fromLatin1(name), index);
    b->SetCaption(QString::fromLatin1(caption));
    return b;
  };
  const auto box = [](QWidget* in, const char* name) { return new forms::TextBox(in, QString::fromLatin1(name)); };

  // Title bar with its four menu buttons.
  c.els_TitleBar = frame(parent, "els_TitleBar");
  // The leading space in " Wages" is part of the caption.
  c.els_TitleBar->SetCaption(QStringLiteral(" Wages"));
  c.els_Buttons = frame(c.els_TitleBar, "els_Buttons");
  static const char* const kTitleButtons[] = {"Modules", "Tools", "Reports", "Help"};
  // Each title button is element i of the els_TitleButton array, captioned from kTitleButtons at
  // the same index.
  for (int i = 0; i < static_cast<int>(c.els_TitleButton.size()); ++i)
    c.els_TitleButton[i] = button(c.els_Buttons, "els_TitleButton", kTitleButtons[i], i);

  // The body: the employee, his address and occupation, and the main tabs.
  c.els_Form = frame(parent, "els_Form");
  QWidget* body = c.els_Form;
  // Created in drop-down list style.
  c.cboEmployee = new forms::ComboBox(body, QStringLiteral("cboEmployee"), -1, forms::vbComboDropdownList);
  c.Label1 = label(body, "Label1", "Address");
  c.lblAddress = new forms::Label(body, QStringLiteral("lblAddress"));
  c.Label2 = label(body, "Label2", "Occupation");
  c.lblOccupation = new forms::Label(body, QStringLiteral("lblOccupation"));
  // datEmployee reads table Employees and is hidden at once; this code never shows it.
  c.datEmployee = new forms::DataControl(body, QStringLiteral("datEmployee"));
  c.datEmployee->SetRecordSource(QStringLiteral("Employees"));
  c.datEmployee->setVisible(false);
  c.tabMain = new forms::IndexTab(body, QStringLiteral("tabMain"));
  // "|" separates the three tab captions and "&" marks each one's access key.
  c.tabMain->SetCaption(QStringLiteral("&Wages|&Leave|&Employees"));
  // The wage container sits in the tab's body; its vseWage frames are the pay panel (element 0)
  // and the leave panel (element 1).
  c.vseWageTabContainer = frame(c.tabMain->Body(), "vseWageTabContainer");
  for (int i = 0; i < 2; ++i) c.vseWage[i] = frame(c.vseWageTabContainer, "vseWage", i);
  QWidget* pays = c.vseWage[0];

  // The pay panel: the detail area (grid, calendar, PAYE panel) ...
  c.tgrdwages = new grid::TDBGrid(pays, QStringLiteral("tgrdwages"));
  // The grid, the calendar and the PAYE panel all sit directly on the pay panel; the ZOrder call
  // near the end decides which is in front.
  c.CalWage = new forms::MonthCalendar(pays, QStringLiteral("CalWage"));
  c.vsePAYE = frame(pays, "vsePAYE");
  {
    // The PAYE labels and boxes are children of the panel frame, not of the pay panel.
    QWidget* panel = c.vsePAYE;
    c.lblpayrollCalc = label(panel, "lblpayrollCalc", "Total Taxable");
    c.txtCalcOn = box(panel, "txtCalcOn");
    c.lblPayInterval = label(panel, "lblPayInterval", "Pay Interval");
    c.txtpayInterval = box(panel, "txtpayInterval");
    c.lblTaxType = label(panel, "lblTaxType", "Tax Type");
    c.txtTaxType = box(panel, "txtTaxType");
    c.lblTaxCode = label(panel, "lblTaxCode", "Tax Code");
    c.txtTaxCode = box(panel, "txtTaxCode");
    c.lblPayrollTax = label(panel, "lblPayrollTax", "PAYE");
    c.txtPAYE = box(panel, "txtPAYE");
    // The first four only show the tax details.
    for (forms::TextBox* shown : {c.txtCalcOn, c.txtpayInterval, c.txtTaxType, c.txtTaxCode}) {
      // Locked so the tax details can be read but not typed over, with their own back colour;
      // txtPAYE is left as it is made.
      shown->SetLocked(true);
      shown->SetBackColor(0xE0FFFF);
    }
  }

  // ... the totals with their captions and select buttons ...
  c.vseWageDisplay = frame(pays, "vseWageDisplay");
  // The commit button sits in the display frame, outside the centre frame that holds the totals.
  c.cmdPrintPay = button(c.vseWageDisplay, "cmdPrintPay", "&Commit");
  c.vseCentreWDisplay = frame(c.vseWageDisplay, "vseCentreWDisplay");
  QWidget* display = c.vseCentreWDisplay;
  // Design captions; (4) becomes the PAYE name when the window loads, (8) and (10) are status lines.
  static const char* const kCaptions[] = {"End of Period", "Gross", "Taxable Allowances", "Total Taxable",
                                          "PAYE", "Non Taxable Allowances", "Deductions", "Take Home Pay",
                                          "", "KiwiSaver Contributions", "<Pay Type>"};
  // Each lblpayment element takes its caption from kCaptions at its own index.
  for (int i = 0; i < static_cast<int>(c.lblpayment.size()); ++i)
    c.lblpayment[i] = label(display, "lblpayment", kCaptions[i], i);
  // Every cmdSelect element is an option-style button with the caption "...", made in the centre
  // display frame.
  for (int i = 0; i < static_cast<int>(c.cmdSelect.size()); ++i) {
    c.cmdSelect[i] = button(display, "cmdSelect", "...", i);
    c.cmdSelect[i]->SetOptionStyle(true);
  }
  // Element 0 starts with its value set.
  c.cmdSelect[0]->SetValue(true);
  c.cmdDelete = button(display, "cmdDelete", "&Delete");
  c.cmdMemo = button(display, "cmdMemo", "&Memo");

  // ... and the pay list with the pay commands.
  c.vseBottom = frame(pays, "vseBottom");
  // datPays is made before the total labels, since each label is bound to one of its fields as
  // soon as it exists.
  c.datPays = new forms::DataControl(c.vseBottom, QStringLiteral("datPays"));
  // The total labels sit in the centre display frame although the data control they are bound to
  // lives in vseBottom.
  for (const TotalLabelField& t : kTotalLabelFields) {
    auto* total = new forms::Label(display, QString::fromLatin1(t.name));
    // The member pointer from the table chooses which WageControls field receives the new label.
    c.*(t.label) = total;
    // Bind ties the label to the named field of datPays, so it follows that control's records.
    c.datPays->Bind(total, QString::fromLatin1(t.field));
  }
  c.cmdClose = button(c.vseBottom, "cmdClose", "Close");
  c.cmdQuick = button(c.vseBottom, "cmdQuick", "&History");
  c.cmdOneOff = button(c.vseBottom, "cmdOneOff", "&One Off");
  c.cmdAddPay = button(c.vseBottom, "cmdAddPay", "&Add");
  c.lblScroll = label(c.vseBottom, "lblScroll", "Scroll the records");

  // The leave panel.
  QWidget* leave = c.vseWage[1];
  // "|" separates the five leave tab captions.
  c.tabLeave = new forms::IndexTab(leave, QStringLiteral("tabLeave"));
  c.tabLeave->SetCaption(QStringLiteral("Annual Leave|Sick Leave|Special Leave|In Lieu|Leave without Pay"));
  QWidget* leaveBody = c.tabLeave->Body();
  c.Frame1 = frame(leaveBody, "Frame1");
  // The two year options are elements 0 and 1 of the optWhichYears array.
  c.optWhichYears[0] = new forms::OptionButton(c.Frame1, QStringLiteral("optWhichYears"), 0);
  c.optWhichYears[0]->SetCaption(QStringLiteral("Current Year"));
  c.optWhichYears[1] = new forms::OptionButton(c.Frame1, QStringLiteral("optWhichYears"), 1);
  c.optWhichYears[1]->SetCaption(QStringLiteral("All Years"));
  // All Years starts checked.
  c.optWhichYears[1]->setChecked(true);
  c.lblHired = label(c.Frame1, "lblHired", "From");
  c.lblfDate = new forms::Label(c.Frame1, QStringLiteral("lblfDate"));
  c.lblTo = label(c.Frame1, "lblTo", "To");
  c.lbltDate = new forms::Label(c.Frame1, QStringLiteral("lbltDate"));
  c.lblCForward = label(leaveBody, "lblCForward", "Carried Forward");
  c.txtLeaveCForward = box(leaveBody, "txtLeaveCForward");
  c.lblAdded = label(leaveBody, "lblAdded", "Allocated");
  c.txtLeaveAdded = box(leaveBody, "txtLeaveAdded");
  c.lblTaken = label(leaveBody, "lblTaken", "Taken");
  c.txtLeaveTaken = box(leaveBody, "txtLeaveTaken");
  c.lblAvailable = label(leaveBody, "lblAvailable", "Available");
  c.txtLeaveAvailable = box(leaveBody, "txtLeaveAvailable");
  c.Label5 = label(leaveBody, "Label5", "Total");
  c.txtLeaveTotal = box(leaveBody, "txtLeaveTotal");
  c.tgrdLeave = new grid::TDBGrid(leaveBody, QStringLiteral("tgrdLeave"));
  // The leave panel starts hidden, so the pay panel is the one the Wages tab shows first.
  c.vseWage[1]->setVisible(false);

  // The menus: hidden top menus, each with element 0 of its array.
  if (auto* form = qobject_cast<forms::Form*>(parent)) {
    // Top menus are created hidden; each sub-menu is element 0 of its own array, under its top
    // menu.
    const auto top = [form](const char* name, const char* caption) {
      auto* m = new forms::Menu(form, QString::fromLatin1(name), QString::fromLatin1(caption));
      m->SetVisible(false);
      return m;
    };
    // On a parent that is not a forms::Form none of these menus is made.
    c.mnu_modulesmain = top("mnu_modulesmain", "Modules");
    c.mnu_toolsmain = top("mnu_toolsmain", "Tools");
    c.mnu_reportsmain = top("mnu_reportsmain", "Reports");
    c.mnu_helpmain = top("mnu_helpmain", "Help");
    // Each sub-menu names its top menu as parent and takes index 0, which FindWageControls asks
    // for again.
    c.mnu_modules = new forms::Menu(form, QStringLiteral("mnu_modules"), QStringLiteral("test"), c.mnu_modulesmain, 0);
    c.mnu_tools = new forms::Menu(form, QStringLiteral("mnu_tools"), QStringLiteral("tools"), c.mnu_toolsmain, 0);
    c.mnu_reports = new forms::Menu(form, QStringLiteral("mnu_reports"), QStringLiteral("reports"), c.mnu_reportsmain, 0);
    c.mnu_help = new forms::Menu(form, QStringLiteral("mnu_help"), QStringLiteral("help"), c.mnu_helpmain, 0);
  }

  // The pay controls show only once the window has loaded an employee (ShowWageControls).
  for (QWidget* w : std::initializer_list<QWidget*>{c.vseWageDisplay, c.cmdAddPay, c.cmdDelete, c.cmdMemo,
                                                    c.cmdQuick, c.datPays}) {
    // Hidden at creation; the pay commands and totals appear only when the window shows them.
    w->setVisible(false);
  }
  // The calendar is the detail shown first.
  c.CalWage->ZOrder(0);
  // ZOrder(0) has put the calendar in front of the grid and the PAYE panel that share its panel.
  return c;
}

namespace {

// Returns the child of type T with this object name whose control-array index equals index; -1
// asks for a control that is not an array element. findChildren searches the whole tree below
// window, so a control nested in frames is found too.
template <class T>
T* Named(QWidget* window, const QString& name, int index = -1) {
  // A control with the right name but another type is not seen here.
  for (T* o : window->findChildren<T*>(name)) {
    if (forms::ArrayIndex(o) == index) return o;
  }
  // A missing array element raises its own error, with the index; any other miss raises
  // control-not-found with the name.
  if (index >= 0) vb::Raise(vb::kErrControlArrayElementMissing, QStringLiteral("Control array element '%1' doesn't exist").arg(index), name);
  vb::Raise(vb::kErrControlNotFound, QStringLiteral("Control '%1' not found").arg(name), name);
}

}  // namespace

// Fills a WageControls from a window whose controls already exist, looking each one up by the name
// and index BuildWageControls gave it; the first one missing raises, and nothing is returned.
WageControls FindWageControls(QWidget* window) {
  WageControls c;
  c.cboEmployee = Named<forms::ComboBox>(window, QStringLiteral("cboEmployee"));
  c.datEmployee = Named<forms::DataControl>(window, QStringLiteral("datEmployee"));
  c.datPays = Named<forms::DataControl>(window, QStringLiteral("datPays"));
  c.lblAddress = Named<forms::Label>(window, QStringLiteral("lblAddress"));
  c.lblOccupation = Named<forms::Label>(window, QStringLiteral("lblOccupation"));
  // Arrays are looked up element by element, so every index up to the array's size minus one must
  // exist on the window.
  for (int i = 0; i < static_cast<int>(c.lblpayment.size()); ++i) {
    c.lblpayment[i] = Named<forms::Label>(window, QStringLiteral("lblpayment"), i);
  }
  for (int i = 0; i < static_cast<int>(c.cmdSelect.size()); ++i) {
    c.cmdSelect[i] = Named<forms::CommandButton>(window, QStringLiteral("cmdSelect"), i);
  }
  c.CalWage = Named<forms::MonthCalendar>(window, QStringLiteral("CalWage"));
  c.tgrdwages = Named<grid::TDBGrid>(window, QStringLiteral("tgrdwages"));
  // The same table as in BuildWageControls; the labels are found by name only, and their datPays
  // binding is not looked at.
  for (const TotalLabelField& t : kTotalLabelFields) {
    c.*(t.label) = Named<forms::Label>(window, QString::fromLatin1(t.name));
  }
  c.vseWageDisplay = Named<forms::Frame>(window, QStringLiteral("vseWageDisplay"));
  c.cmdAddPay = Named<forms::CommandButton>(window, QStringLiteral("cmdAddPay"));
  c.cmdDelete = Named<forms::CommandButton>(window, QStringLiteral("cmdDelete"));
  c.cmdMemo = Named<forms::CommandButton>(window, QStringLiteral("cmdMemo"));
  c.cmdQuick = Named<forms::CommandButton>(window, QStringLiteral("cmdQuick"));

  // These helpers take the same names as the builder's lambdas but look controls up instead of
  // creating them.
  const auto frame = [window](const char* name, int index = -1) {
    return Named<forms::Frame>(window, QString::fromLatin1(name), index);
  };
  const auto label = [window](const char* name) { return Named<forms::Label>(window, QString::fromLatin1(name)); };
  const auto box = [window](const char* name) { return Named<forms::TextBox>(window, QString::fromLatin1(name)); };
  const auto button = [window](const char* name, int index = -1) {
    return Named<forms::CommandButton>(window, QString::fromLatin1(name), index);
  };
  c.els_TitleBar = frame("els_TitleBar");
  c.els_Buttons = frame("els_Buttons");
  for (int i = 0; i < static_cast<int>(c.els_TitleButton.size()); ++i) c.els_TitleButton[i] = button("els_TitleButton", i);
  c.els_Form = frame("els_Form");
  c.Label1 = label("Label1");
  c.Label2 = label("Label2");
  c.tabMain = Named<forms::IndexTab>(window, QStringLiteral("tabMain"));
  c.vseWageTabContainer = frame("vseWageTabContainer");
  for (int i = 0; i < 2; ++i) c.vseWage[i] = frame("vseWage", i);
  c.vseCentreWDisplay = frame("vseCentreWDisplay");
  c.cmdPrintPay = button("cmdPrintPay");
  c.vseBottom = frame("vseBottom");
  c.cmdClose = button("cmdClose");
  c.cmdOneOff = button("cmdOneOff");
  c.lblScroll = label("lblScroll");
  c.vsePAYE = frame("vsePAYE");
  c.lblpayrollCalc = label("lblpayrollCalc");
  c.txtCalcOn = box("txtCalcOn");
  c.lblPayInterval = label("lblPayInterval");
  c.txtpayInterval = box("txtpayInterval");
  c.lblTaxType = label("lblTaxType");
  c.txtTaxType = box("txtTaxType");
  c.lblTaxCode = label("lblTaxCode");
  c.txtTaxCode = box("txtTaxCode");
  c.lblPayrollTax = label("lblPayrollTax");
  c.txtPAYE = box("txtPAYE");
  c.tabLeave = Named<forms::IndexTab>(window, QStringLiteral("tabLeave"));
  c.Frame1 = frame("Frame1");
  // Both year options, elements 0 and 1.
  for (int i = 0; i < 2; ++i) c.optWhichYears[i] = Named<forms::OptionButton>(window, QStringLiteral("optWhichYears"), i);
  c.lblHired = label("lblHired");
  c.lblfDate = label("lblfDate");
  c.lblTo = label("lblTo");
  c.lbltDate = label("lbltDate");
  c.lblCForward = label("lblCForward");
  c.txtLeaveCForward = box("txtLeaveCForward");
  c.lblAdded = label("lblAdded");
  c.txtLeaveAdded = box("txtLeaveAdded");
  c.lblTaken = label("lblTaken");
  c.txtLeaveTaken = box("txtLeaveTaken");
  c.lblAvailable = label("lblAvailable");
  c.txtLeaveAvailable = box("txtLeaveAvailable");
  c.Label5 = label("Label5");
  c.txtLeaveTotal = box("txtLeaveTotal");
  c.tgrdLeave = Named<grid::TDBGrid>(window, QStringLiteral("tgrdLeave"));
  // Menus exist only on a window; a control set built on a plain widget has none.
  if (auto* form = qobject_cast<forms::Form*>(window)) {
    // Menus are looked up through the form's Find rather than Named; each sub-menu is asked for as
    // element 0.
    c.mnu_modulesmain = form->Find<forms::Menu>(QStringLiteral("mnu_modulesmain"));
    c.mnu_toolsmain = form->Find<forms::Menu>(QStringLiteral("mnu_toolsmain"));
    c.mnu_reportsmain = form->Find<forms::Menu>(QStringLiteral("mnu_reportsmain"));
    c.mnu_helpmain = form->Find<forms::Menu>(QStringLiteral("mnu_helpmain"));
    c.mnu_modules = form->Find<forms::Menu>(QStringLiteral("mnu_modules"), 0);
    c.mnu_tools = form->Find<forms::Menu>(QStringLiteral("mnu_tools"), 0);
    c.mnu_reports = form->Find<forms::Menu>(QStringLiteral("mnu_reports"), 0);
    c.mnu_help = form->Find<forms::Menu>(QStringLiteral("mnu_help"), 0);
  }
  return c;
}

}  // namespace wagebook
