#include "wagebook/core/WageControls.h"

#include "platform/forms/CommonControls.h"
#include "platform/forms/Controls.h"
#include "platform/forms/DataControl.h"
#include "platform/forms/Lists.h"
#include "platform/grid/TDBGrid.h"
#include "platform/vb/VbError.h"

namespace wagebook {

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
  c.cboEmployee = new forms::ComboBox(parent, QStringLiteral("cboEmployee"), -1, forms::vbComboDropdownList);
  c.datEmployee = new forms::DataControl(parent, QStringLiteral("datEmployee"));
  c.datEmployee->SetRecordSource(QStringLiteral("Employees"));
  c.datEmployee->setVisible(false);
  c.lblAddress = new forms::Label(parent, QStringLiteral("lblAddress"));
  c.lblOccupation = new forms::Label(parent, QStringLiteral("lblOccupation"));

  c.vseWageDisplay = new forms::Frame(parent, QStringLiteral("vseWageDisplay"));
  c.vseWageDisplay->SetBorderStyle(0);
  QWidget* display = c.vseWageDisplay;
  // Design captions; (4) becomes the PAYE name when the window loads, (8) and (10) are status lines.
  static const char* const kCaptions[] = {"End of Period", "Gross", "Taxable Allowances", "Total Taxable",
                                          "PAYE", "Non Taxable Allowances", "Deductions", "Take Home Pay",
                                          "", "KiwiSaver Contributions", "<Pay Type>"};
  for (int i = 0; i < static_cast<int>(c.lblpayment.size()); ++i) {
    c.lblpayment[i] = new forms::Label(display, QStringLiteral("lblpayment"), i);
    c.lblpayment[i]->SetCaption(QString::fromLatin1(kCaptions[i]));
  }
  for (int i = 0; i < static_cast<int>(c.cmdSelect.size()); ++i) {
    c.cmdSelect[i] = new forms::CommandButton(display, QStringLiteral("cmdSelect"), i);
    c.cmdSelect[i]->SetCaption(QStringLiteral("..."));
  }
  c.cmdDelete = new forms::CommandButton(display, QStringLiteral("cmdDelete"));
  c.cmdDelete->SetCaption(QStringLiteral("&Delete"));
  c.cmdMemo = new forms::CommandButton(display, QStringLiteral("cmdMemo"));
  c.cmdMemo->SetCaption(QStringLiteral("&Memo"));

  c.datPays = new forms::DataControl(parent, QStringLiteral("datPays"));
  for (const TotalLabelField& t : kTotalLabelFields) {
    auto* label = new forms::Label(display, QString::fromLatin1(t.name));
    c.*(t.label) = label;
    c.datPays->Bind(label, QString::fromLatin1(t.field));
  }

  c.CalWage = new forms::MonthCalendar(parent, QStringLiteral("CalWage"));
  c.tgrdwages = new grid::TDBGrid(parent, QStringLiteral("tgrdwages"));
  c.cmdAddPay = new forms::CommandButton(parent, QStringLiteral("cmdAddPay"));
  c.cmdAddPay->SetCaption(QStringLiteral("&Add"));
  c.cmdQuick = new forms::CommandButton(parent, QStringLiteral("cmdQuick"));
  c.cmdQuick->SetCaption(QStringLiteral("&History"));

  // The pay controls show only once the window has loaded an employee (ShowWageControls).
  for (QWidget* w : std::initializer_list<QWidget*>{c.vseWageDisplay, c.cmdAddPay, c.cmdDelete, c.cmdMemo,
                                                    c.cmdQuick, c.datPays}) {
    w->setVisible(false);
  }
  return c;
}

namespace {

template <class T>
T* Named(QWidget* window, const QString& name, int index = -1) {
  for (T* o : window->findChildren<T*>(name)) {
    if (forms::ArrayIndex(o) == index) return o;
  }
  if (index >= 0) vb::Raise(340, QStringLiteral("Control array element '%1' doesn't exist").arg(index), name);
  vb::Raise(730, QStringLiteral("Control '%1' not found").arg(name), name);
}

}  // namespace

WageControls FindWageControls(QWidget* window) {
  WageControls c;
  c.cboEmployee = Named<forms::ComboBox>(window, QStringLiteral("cboEmployee"));
  c.datEmployee = Named<forms::DataControl>(window, QStringLiteral("datEmployee"));
  c.datPays = Named<forms::DataControl>(window, QStringLiteral("datPays"));
  c.lblAddress = Named<forms::Label>(window, QStringLiteral("lblAddress"));
  c.lblOccupation = Named<forms::Label>(window, QStringLiteral("lblOccupation"));
  for (int i = 0; i < static_cast<int>(c.lblpayment.size()); ++i) {
    c.lblpayment[i] = Named<forms::Label>(window, QStringLiteral("lblpayment"), i);
  }
  for (int i = 0; i < static_cast<int>(c.cmdSelect.size()); ++i) {
    c.cmdSelect[i] = Named<forms::CommandButton>(window, QStringLiteral("cmdSelect"), i);
  }
  c.CalWage = Named<forms::MonthCalendar>(window, QStringLiteral("CalWage"));
  c.tgrdwages = Named<grid::TDBGrid>(window, QStringLiteral("tgrdwages"));
  for (const TotalLabelField& t : kTotalLabelFields) {
    c.*(t.label) = Named<forms::Label>(window, QString::fromLatin1(t.name));
  }
  c.vseWageDisplay = Named<forms::Frame>(window, QStringLiteral("vseWageDisplay"));
  c.cmdAddPay = Named<forms::CommandButton>(window, QStringLiteral("cmdAddPay"));
  c.cmdDelete = Named<forms::CommandButton>(window, QStringLiteral("cmdDelete"));
  c.cmdMemo = Named<forms::CommandButton>(window, QStringLiteral("cmdMemo"));
  c.cmdQuick = Named<forms::CommandButton>(window, QStringLiteral("cmdQuick"));
  return c;
}

}  // namespace wagebook
