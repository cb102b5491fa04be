#include "wagebook/windows/frmQuickView.h"

#include "wagebook/core/WageSession.h"
#include "wagebook/windows/basQuickV.h"

#include "CommonCode/krFunctions.h"
#include "CommonCode/krWindowHelpers.h"
#include "platform/forms/Controls.h"
#include "platform/forms/Lists.h"
#include "platform/grid/TDBGrid.h"
#include "platform/vb/VbError.h"

#include <QFont>
#include <QHeaderView>
#include <QScopeGuard>

#include <cmath>

namespace wagebook {

namespace {

constexpr int kColumns = 10;

// The design's places, in twips; Form_Resize moves the grid, totals and buttons with the window.
constexpr double kGridLeft = 240;
constexpr double kGridTop = 600;
constexpr double kButtonWidth = 1215;
constexpr double kButtonHeight = 375;
constexpr double kTotalHeight = 315;

template <class T>
T* WithCaption(T* control, const QString& caption) {
  control->SetCaption(caption);
  return control;
}

}  // namespace

frmQuickView::frmQuickView(WageSession& session, QWidget* parent)
    : forms::Form(parent, QStringLiteral("frmQuickView")), session_(session) {
  using namespace forms;
  SetCaption(QStringLiteral("History"));
  setFont(forms::DesignFont(QStringLiteral("Tahoma"), 8.25));

  txtEmployee = new TextBox(this, QStringLiteral("txtEmployee"));
  txtEmployee->Move(kGridLeft, 150, 4200, kTotalHeight);
  txtEmployee->SetLocked(true);
  txtEmployee->SetTabStop(false);
  QFont bold = txtEmployee->font();
  bold.setBold(true);
  txtEmployee->setFont(bold);

  tgrdQuickV = new grid::TDBGrid(this, QStringLiteral("tgrdQuickV"));
  tgrdQuickV->Move(kGridLeft, kGridTop, kMinWidth - 525, kMinHeight - 2370);
  tgrdQuickV->Columns().Add(0, kColumns);
  tgrdQuickV->SetTabIndex(0);

  for (int i = 0; i < 9; ++i) {
    auto* box = new TextBox(this, QStringLiteral("Text1"), i);
    box->SetLocked(true);
    box->SetTabStop(false);
    box->SetAlignment(vbRightJustify);
    Text1[static_cast<std::size_t>(i)] = box;
    connect(box, &TextBox::Click, this, [this, i] { Text1_Click(i); });
  }

  cmdDateOrder = WithCaption(new CommandButton(this, QStringLiteral("cmdDateOrder")), QStringLiteral("&Date Order"));
  cmdEntryOrder = WithCaption(new CommandButton(this, QStringLiteral("cmdEntryOrder")), QStringLiteral("&Entry Order"));
  cmdPrint = WithCaption(new CommandButton(this, QStringLiteral("cmdPrint")), QStringLiteral("&Report"));
  cmdOK = WithCaption(new CommandButton(this, QStringLiteral("cmdOK")), QStringLiteral("Close"));
  cmdOK->SetCancel(true);
  int tab = 1;
  for (CommandButton* b : {cmdDateOrder, cmdEntryOrder, cmdPrint, cmdOK}) {
    b->Move(0, 0, kButtonWidth, kButtonHeight);
    b->SetTabIndex(tab++);
  }
  Move(0, 0, 12600, kMinHeight);

  connect(cmdDateOrder, &CommandButton::Click, this, &frmQuickView::cmdDateOrder_Click);
  connect(cmdEntryOrder, &CommandButton::Click, this, &frmQuickView::cmdEntryOrder_Click);
  connect(cmdPrint, &CommandButton::Click, this, &frmQuickView::cmdPrint_Click);
  connect(cmdOK, &CommandButton::Click, this, &frmQuickView::cmdOK_Click);
  connect(txtEmployee, &TextBox::Click, this, &frmQuickView::txtEmployee_Click);
}

void frmQuickView::Form_Load() {
  // The history, the skin and the captions read the same few settings: once each.
  const SettingsReadOnce settings;
  forms::ComboBox* employees =
      session_.MainWindow.isNull() ? nullptr : session_.MainWindow->Find<forms::ComboBox>(QStringLiteral("cboEmployee"));
  LoadQuickView(session_, *this, employees);
  ApplySkin(this);

  const QString unit = session_.CurrentEmpIndex >= 1 && session_.CurrentEmpIndex <= session_.EmpCount()
                           ? session_.EmpArray[static_cast<std::size_t>(session_.CurrentEmpIndex)].UnitOfPay
                           : QString();
  const QString captions[kColumns] = {QStringLiteral("Date"),
                                      QStringLiteral("Total %1").arg(unit),
                                      QStringLiteral("Gross"),
                                      QStringLiteral("Taxable Allowances"),
                                      GetPayeName(),
                                      QStringLiteral("NET"),
                                      QStringLiteral("Non Taxable Allowances"),
                                      QStringLiteral("Deductions"),
                                      QStringLiteral("Take Home"),
                                      QStringLiteral("KiwiSaver Contributions")};
  for (int i = 0; i < kColumns; ++i) tgrdQuickV->Columns(i).SetCaption(captions[i]);

  // The grid's look: heading lines enough for the long captions, wrapped; the units and amounts
  // to the right, in the formats of their totals; nothing to edit (the history is display only).
  tgrdQuickV->horizontalHeader()->setDefaultAlignment(Qt::Alignment(Qt::AlignCenter) | Qt::Alignment(Qt::TextWordWrap));
  tgrdQuickV->SetHeadLines(3);
  for (int i = 1; i < kColumns; ++i) {
    tgrdQuickV->Columns(i).SetAlignment(grid::dbgRight);
    tgrdQuickV->Columns(i).SetNumberFormat(i == 1 ? QStringLiteral("fixed") : QStringLiteral("Currency"));
  }
  tgrdQuickV->SetAllowUpdate(false);

  setProperty("HelpContextID", session_.WindowHelpContext);
  CentreForm(this);
}

void frmQuickView::Form_Activate() {
  ShowQuickViewTotals(session_, *this);
  cmdOK->SetFocus();
}

void frmQuickView::Form_Resize() {
  if (isMinimized()) return;
  setUpdatesEnabled(false);
  const auto resume = qScopeGuard([this] { setUpdatesEnabled(true); });
  if (Width() < kMinWidth || Height() < kMinHeight) {
    // Springs back; the resize this causes lays the window out.
    Move(Left(), Top(), std::max(Width(), kMinWidth), std::max(Height(), kMinHeight));
    if (Width() < kMinWidth || Height() < kMinHeight) return;  // the window system refused
  }
  tgrdQuickV->SetWidth(ScaleWidth() - 525);
  tgrdQuickV->SetHeight(ScaleHeight() - 2370);

  const double top = std::trunc(Height() - 1020.0);
  cmdDateOrder->Move(Width() - 5520, top);
  cmdEntryOrder->Move(Width() - 4200, top);
  cmdPrint->Move(Width() - 2880, top);
  cmdOK->Move(Width() - 1560, top);

  double w = (tgrdQuickV->Width() - 300) / 10.0;
  for (int i = 0; i < kColumns; ++i) tgrdQuickV->Columns(i).SetWidth(w);
  w = tgrdQuickV->Columns(0).Width();
  for (int i = 0; i < 9; ++i)
    Text1[static_cast<std::size_t>(i)]->Move((i + 1) * w + 270, ScaleHeight() - 1335, w - 20, kTotalHeight);
}

void frmQuickView::cmdDateOrder_Click() {
  session_.QVDateOrder = true;
  SetOrderButtons(session_, *this);
  AssignQVData(session_, *this);
  cmdOK->SetFocus();
}

void frmQuickView::cmdEntryOrder_Click() {
  session_.QVDateOrder = false;
  SetOrderButtons(session_, *this);
  AssignQVData(session_, *this);
  cmdOK->SetFocus();
}

void frmQuickView::cmdPrint_Click() {
  session_.Windows().PrintQView(session_, *this);
}

void frmQuickView::cmdOK_Click() { Unload(); }

void frmQuickView::txtEmployee_Click() { cmdOK->SetFocus(); }

void frmQuickView::Text1_Click(int /*Index*/) { cmdOK->SetFocus(); }

frmQuickView* ShowQuickView(WageSession& session) {
  auto* window = session.MainWindow.isNull()
                     ? nullptr
                     : session.MainWindow->findChild<frmQuickView*>(QString(), Qt::FindDirectChildrenOnly);
  if (window == nullptr) {
    window = new frmQuickView(session, session.MainWindow);
    window->setWindowFlag(Qt::Window);
    // Closing releases the instance, so that the next opening builds it anew.
    window->SetDeleteOnUnload(true);
  }
  window->Show(forms::vbModeless);
  return window;
}

}  // namespace wagebook
