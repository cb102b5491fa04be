#include "wagebook/windows/frm_crystal.h"

#include "CommonCode/Messages.h"
#include "CommonCode/krFunctions.h"
#include "CommonCode/krTranslation.h"
#include "CommonCode/krWindowHelpers.h"
#include "platform/forms/Controls.h"
#include "platform/forms/Timer.h"
#include "platform/report/CrystalReport.h"
#include "wagebook/core/WageSession.h"
#include "wagebook/windows/basQuickV.h"
#include "wagebook/windows/krReportHead.h"

namespace wagebook {

namespace {

constexpr int kRunDelayMs = 1000;

}  // namespace

frm_crystal::frm_crystal(WageSession& session, QWidget* parent)
    : forms::Form(parent, QStringLiteral("frm_crystal")), session_(session) {
  using namespace forms;
  SetCaption(QStringLiteral("Reports"));
  setFont(forms::DesignFont(QStringLiteral("Tahoma"), 8.25));

  lbl_ReportInfo = new Label(this, QStringLiteral("lbl_ReportInfo"));
  lbl_ReportInfo->Move(240, 180, 5160, 1200);
  lbl_ReportInfo->SetWordWrap(true);
  // Names such as "O'Brien & Sons" are shown as they are, not as accelerators.
  lbl_ReportInfo->SetUseMnemonic(false);
  lbl_ReportInfo->setAlignment(Qt::AlignLeft | Qt::AlignTop);

  chkMemo = new CheckBox(this, QStringLiteral("chkMemo"));
  chkMemo->Move(240, 1500, 255, 255);
  chkMemo->SetValue(0);
  lblMemo = new Label(this, QStringLiteral("lblMemo"));
  lblMemo->SetCaption(QStringLiteral("Show &Memos"));
  lblMemo->Move(540, 1530, 1800, 255);
  // The commit dialog asks for the memo already, and a "memo" slot would replace the payslip's
  // "Memo" (names match without regard to case).
  chkMemo->SetVisible(false);
  lblMemo->SetVisible(false);

  cmdCry0 = new CommandButton(this, QStringLiteral("cmdCry"), 0);
  cmdCry0->SetCaption(QStringLiteral("&Screen"));
  cmdCry0->Move(1080, 1860, 1335, 400);
  cmdCry0->SetDefault(true);
  cmdCry1 = new CommandButton(this, QStringLiteral("cmdCry"), 1);
  cmdCry1->SetCaption(QStringLiteral("&Print"));
  cmdCry1->Move(2535, 1860, 1335, 400);
  cmd_goback = new CommandButton(this, QStringLiteral("cmd_goback"));
  cmd_goback->SetCaption(QStringLiteral("Close"));
  cmd_goback->Move(3990, 1860, 1335, 400);
  cmd_goback->SetCancel(true);
  int tab = 0;
  for (QWidget* w : std::initializer_list<QWidget*>{cmdCry0, cmdCry1, cmd_goback, chkMemo})
    w->setProperty("TabIndex", tab++);

  cry_timer = new TimerControl(this, QStringLiteral("cry_timer"));
  cry_timer->SetEnabled(false);
  cry_report = new report::CrystalReport(this, QStringLiteral("cry_report"));
  Move(0, 0, 5760, 2760);

  connect(cmdCry0, &CommandButton::Click, this, [this] { cmdCry_Click(0); });
  connect(cmdCry1, &CommandButton::Click, this, [this] { cmdCry_Click(1); });
  connect(cmd_goback, &CommandButton::Click, this, &frm_crystal::cmd_goback_Click);
  connect(cry_timer, &TimerControl::Timer, this, &frm_crystal::cry_timer_Timer);
}

void frm_crystal::Form_Load() {
  ApplySkin(this);
  CentreForm(this);
}

void frm_crystal::StartPrint() {
  cry_timer->SetInterval(kRunDelayMs);
  cry_timer->SetEnabled(true);
}

void frm_crystal::refreshsubreport() {
  try {
    cry_report->SetWindowState(report::crptMaximized);
    cry_report->SetWindowShowPrintBtn(true);
    cry_report->SetAction(1);
  } catch (const vb::VbError& e) {
    ReportError(e, QStringLiteral("RefreshSubReport"));
  }
}

void frm_crystal::PrintIt() {
  try {
    const std::int16_t i = NextFormula(*cry_report);
    if (chkMemo->Visible()) cry_report->SetFormulas(i, QStringLiteral("memo"), QString::number(chkMemo->Value()));
    UseCustomizedHeadings(session_, *cry_report);
    cry_report->SetWindowState(report::crptMaximized);
    cry_report->SetWindowShowPrintBtn(true);
    for (;;) {
      try {
        cry_report->SetAction(1);
        return;
      } catch (const vb::VbError& e) {
        if (e.Number() != report::kErrDataFileInUse) throw;
        // The database is busy: the user may try the run again.
        if (MsgBoxStub(QStringLiteral("Access Database problem.  Try report again"), vbYesNo, GetFirmName(),
                       QStringLiteral("Database error"), QString(), kMsgStyleQuestion, true) != vbYes)
          return;
      }
    }
  } catch (const vb::VbError& e) {
    if (e.Number() == report::kErrCannotOpenDataFile) {
      MsgBoxStub(TranslateText(QStringLiteral("Error '|0|' while viewing |1|.  Database may need to be verified."),
                               {e.Description(), cry_report->ReportFileName()}),
                 vbOKOnly, GetFirmName(), QStringLiteral("An Error has Occurred"), QString(), kMsgStyleInformation,
                 true);
      return;
    }
    const QString text = e.Description() + cry_report->ReportFileName();
    LogError(text, QStringLiteral("Crystal"), QStringLiteral("PrintIt"), QString(), 0, false);
    // Only logged, "&Screen" seemed to do nothing: the user is told as well.
    MsgBoxStub(text, vbOKOnly, GetFirmName(), QStringLiteral("An Error has Occurred"), QString(), kMsgStyleInformation,
               true);
  }
}

void frm_crystal::cmdCry_Click(int Index) { PrintReport(session_, static_cast<std::int16_t>(Index)); }

void frm_crystal::cry_timer_Timer() {
  // One run per choice; no wait that freezes the window.
  cry_timer->SetEnabled(false);
  PrintIt();
}

void frm_crystal::cmd_goback_Click() { Unload(); }

}  // namespace wagebook
