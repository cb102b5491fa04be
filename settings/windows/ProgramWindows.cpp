/*
 * Implements the program's SettingsWindows routines as message boxes and the stock-class chooser,
 * each opened over the frm_setup that SettingsWindow finds among the loaded forms. Most boxes go
 * through MsgBoxStub with the firm name, a heading and the session's TrueSwitch. The confirming
 * routines return true only when the answer is vbYes. Texts pass through TranslateText, whose |n|
 * placeholders are filled in order from a list of variants. The box that says there are no returns
 * to delete goes to the suite's MsgBox instead, under the application's name.
 */
#include "settings/windows/ProgramWindows.h"

#include "settings/core/SettingsSession.h"
#include "settings/windows/bas_StockSetup.h"
#include "settings/windows/frm_setup.h"

#include "CommonCode/Messages.h"
#include "CommonCode/krFunctions.h"
#include "CommonCode/krTranslation.h"
#include "platform/forms/Runtime.h"
#include "platform/suite/Components.h"
#include "platform/vb/Format.h"

#include <QCoreApplication>

#include <vector>

namespace settings {

namespace {

// The settings window the program has loaded, over which the dialogs open (none: over no window).
QWidget* SettingsWindow() {
  // Searches on each call rather than keeping the window, so a settings window loaded or unloaded
  // between calls is seen as it stands; the first frm_setup in the runtime's list is taken.
  for (forms::Form* form : forms::Forms())
    if (auto* window = dynamic_cast<frm_setup*>(form)) return window;
  return nullptr;
}

}  // namespace

bool ProgramWindows::ChooseStockClass(SettingsSession& session, std::int32_t classId, const QString& className,
                                      std::int32_t& chosenId, QString& chosenName) {
  // The chosen id and name come back through the out-parameters, and MapToMob's result is returned
  // unchanged.
  return MapToMob(classId, className, session, SettingsWindow(), chosenId, chosenName);
}


bool ProgramWindows::ConfirmStockClassDeletion(const SettingsSession& session, const QString& className) {
  // The class name fills |0|, and any answer other than vbYes returns false.
  return MsgBoxStub(TranslateText(QStringLiteral("Delete |0|?"), {vb::Variant(className)}), vbYesNo, GetFirmName(),
                    QStringLiteral("Please Confirm"), QString(), kMsgStyleQuestion, session.TrueSwitch) == vbYes;
}

void ProgramWindows::TellStockClassDeleted(const SettingsSession& session, const QString& className) {
  // Only the first sentence is translated; the untranslated warning about the budget and diary
  // follows it after two carriage returns.
  MsgBoxStub(TranslateText(QStringLiteral("|0| has been deleted from Stock Lists."), {vb::Variant(className)}) +
                 QStringLiteral("\r\r") +
                 QStringLiteral("Neither stock reconciliation in the Budget nor the generated statements in the Diary "
                                "have been adjusted."),
             vbOKOnly, GetFirmName(), QStringLiteral("Stock Deletion Confirmed"), QString(), kMsgStyleInformation,
             session.TrueSwitch);
}

bool ProgramWindows::ConfirmGSTStartDate(const SettingsSession& session) {
  // Both |0| placeholders take the tax name, and the question is added after translation, below a
  // blank line.
  const QString prompt =
      TranslateText(QStringLiteral("It is recommended that the |0| start date is the date that |0| first needed to "
                                   "be accounted for, not the begining of the current year."),
                    {vb::Variant(GetTaxName())}) +
      QStringLiteral("\r\n\r\n") + QStringLiteral("Do you still want to make this change?");
  // Unlike the other confirmations, this one passes a detail text in the fifth argument.
  return MsgBoxStub(prompt, vbYesNo, GetFirmName(), QStringLiteral("Please Confirm"), QStringLiteral("GST Date Changed"),
                    kMsgStyleQuestion, session.TrueSwitch) == vbYes;
}

void ProgramWindows::TellNoTaxReturnsToDelete(const SettingsSession& /*session*/) {
  // The session goes unused, so this box gets neither TrueSwitch nor the firm name, only the
  // application's name as its title.
  suite::MsgBox(QStringLiteral("No returns to delete"), suite::kIconInformation | suite::kButtonsOk,
                QCoreApplication::applicationName());
}

bool ProgramWindows::ConfirmTaxReturnsDeletion(const SettingsSession& session, vb::Date date) {
  // The formatted date must stay first in the vector because it fills |0|, while the tax name
  // fills |1|.
  const std::vector<vb::Variant> texts{vb::Variant(vb::Format(vb::Variant(date), QStringLiteral("short date"))),
                                       vb::Variant(GetTaxName())};
  return MsgBoxStub(
             TranslateText(QStringLiteral("Delete |1| returns dated |0| or after to enable them to be regenerated"),
                           texts),
             vbYesNo, GetFirmName(), QStringLiteral("Please Confirm"), QString(), kMsgStyleQuestion,
             session.TrueSwitch) == vbYes;
}

}  // namespace settings
