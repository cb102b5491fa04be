#include "wagebook/windows/InterimWageWindow.h"

#include "wagebook/core/WageControls.h"
#include "wagebook/core/WageSession.h"
#include "wagebook/core/modEmployees.h"
#include "wagebook/core/modMain.h"
#include "wagebook/core/modPays.h"
#include "wagebook/core/modReCalc.h"

#include "CommonCode/Messages.h"
#include "CommonCode/krFunctions.h"
#include "platform/forms/CommonControls.h"
#include "platform/forms/Controls.h"
#include "platform/forms/DataControl.h"
#include "platform/forms/Form.h"
#include "platform/forms/Lists.h"
#include "platform/forms/Runtime.h"
#include "platform/grid/TDBGrid.h"
#include "platform/vb/VbError.h"

#include <QGridLayout>
#include <QLabel>

#include <initializer_list>

namespace wagebook {
namespace {

// The main window until the full wage window takes its place: the employee, his address and
// occupation, and the shown pay's totals with the pay list's navigation.
class InterimWageWindow : public forms::Form {
 public:
  explicit InterimWageWindow(WageSession& session) : forms::Form(nullptr, QStringLiteral("frmWage")), session_(session) {
    SetCaption(QStringLiteral("Rovevudo"));
    controls_ = BuildWageControls(this);
    Arrange();
    connect(controls_.cboEmployee, &forms::ComboBox::Click, this, [this] { cboEmployee_Click(); });
    connect(controls_.datPays, &forms::DataControl::Reposition, this, [this] { datPays_Reposition(); });
    connect(controls_.cmdAddPay, &forms::CommandButton::Click, this, [this] { cmdAddPay_Click(); });
    // This window has no detail area: where the windows' routines are not there, it shows nothing.
    if (!session_.ShowPayDetail) session_.ShowPayDetail = [](WageSession&, WageControls&, grid::TDBGrid&) {};
    if (!session_.ShowPaySlipGrid) session_.ShowPaySlipGrid = [](WageSession&, WageControls&) {};
  }

 protected:
  void Form_Load() override {
    session_.HighlightedTotalLabel = controls_.lblPayDate;
    SetUpWageWindow(session_, controls_);
    controls_.lblpayment[4]->SetCaption(GetPayeName());
  }

  void Form_Unload(int& cancel) override {
    (void)cancel;
    CloseSession(session_);
  }

 private:
  void cboEmployee_Click() {
    forms::MousePointer hourglass(forms::vbHourglass);
    try {
      SelectEmployee(session_, controls_);
    } catch (const vb::VbError& e) {
      ReportError(e, QStringLiteral("cboEmployee_Click"));
    }
  }

  void datPays_Reposition() {
    if (!controls_.datPays->HasRecordset()) return;
    RepositionPay(session_, controls_.datPays->Recordset(), *controls_.tgrdwages, controls_,
                  controls_.cboEmployee->Text());
  }

  // Errors not caught by the adding itself go the program's one way for a window's events.
  void cmdAddPay_Click() {
    forms::MousePointer hourglass(forms::vbHourglass);
    try {
      AddnextPay(session_, controls_);
    } catch (...) {
      forms::HandleEscapedError("cmdAddPay_Click");
    }
  }

  void Arrange() {
    auto* top = new QGridLayout(this);
    int row = 0;
    top->addWidget(controls_.cboEmployee, row++, 0, 1, 2);
    top->addWidget(new QLabel(QStringLiteral("Address"), this), row, 0);
    top->addWidget(controls_.lblAddress, row++, 1);
    top->addWidget(new QLabel(QStringLiteral("Occupation"), this), row, 0);
    top->addWidget(controls_.lblOccupation, row++, 1);
    top->addWidget(controls_.vseWageDisplay, row++, 0, 1, 2);
    top->addWidget(controls_.datPays, row++, 0, 1, 2);
    top->setColumnStretch(1, 1);

    // Caption, total and select button of each detail kind, then the status lines.
    struct Line {
      int caption;
      forms::Label* total;
      int select;
    };
    const WageControls& c = controls_;
    const Line lines[] = {{0, c.lblPayDate, 0}, {1, c.lblGross, 1},       {2, c.lblTaxable, 2},
                          {3, c.lblTotalTaxable, -1}, {4, c.lblPaye, 3},  {5, c.lblNonTax, 4},
                          {6, c.lblDeduct, 5},  {7, c.lblTakehome, 6},    {9, c.lblKiwiSaver, 7}};
    auto* grid = new QGridLayout(c.vseWageDisplay);
    int r = 0;
    for (const Line& line : lines) {
      grid->addWidget(c.lblpayment[line.caption], r, 0);
      line.total->SetAlignment(forms::vbRightJustify);
      line.total->SetBorderStyle(1);
      grid->addWidget(line.total, r, 1);
      if (line.select >= 0) grid->addWidget(c.cmdSelect[line.select], r, 2);
      ++r;
    }
    grid->addWidget(c.lblpayment[10], r++, 0, 1, 3);
    grid->addWidget(c.lblpayment[8], r++, 0, 1, 3);
    grid->addWidget(c.cmdAddPay, r, 0);
    grid->addWidget(c.cmdDelete, r, 1);
    grid->addWidget(c.cmdMemo, r, 2);
    grid->addWidget(c.cmdQuick, ++r, 0);
    // What the full window shows elsewhere stays out of the way here.
    for (QWidget* w : std::initializer_list<QWidget*>{c.lblTaxCredit, c.lblESCT, c.tgrdwages, c.CalWage, c.datEmployee}) {
      w->hide();
    }
    resize(520, 480);
  }

  WageSession& session_;
  WageControls controls_;
};

}  // namespace

forms::Form* CreateInterimWageWindow(WageSession& session) {
  auto* window = new InterimWageWindow(session);
  window->SetDeleteOnUnload(true);
  return window;
}

}  // namespace wagebook
