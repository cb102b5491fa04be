#include "wagebook/core/modMain.h"

#include "wagebook/core/PendingCommits.h"
#include "wagebook/core/modEmployees.h"

#include "CommonCode/KRAPIWindows.h"
#include "CommonCode/Messages.h"
#include "CommonCode/krAppGlobals.h"
#include "CommonCode/krFunctions.h"
#include "CommonCode/krTranslation.h"
#include "platform/dao/Dao.h"
#include "platform/dao/ScopedClose.h"
#include "platform/forms/CommonControls.h"
#include "platform/forms/Controls.h"
#include "platform/forms/DataControl.h"
#include "platform/forms/Form.h"
#include "platform/forms/Runtime.h"
#include "platform/link/Programs.h"
#include "platform/profile/Paths.h"
#include "platform/vb/Conversions.h"
#include "platform/vb/DateTime.h"
#include "platform/vb/IgnoreError.h"
#include "platform/vb/VbError.h"

#include <optional>

namespace wagebook {

namespace {

// How long the wage book waits for the window of an address book that is still starting.
constexpr int kAddressBookWindowWaitMs = 10000;

}  // namespace

void OpenWageDatabase(WageSession& session) { session.WageDB = dao::DBEngine().OpenDatabase(GetWageFileName()); }

void CloseWageDatabase(WageSession& session) {
  dao::CloseHandle(session.WageDB);
  session.WageDB = dao::Database();
}

bool StartSession(WageSession& session, const QString& commandText) {
  OpenWageDatabase(session);
  // The employees' names and addresses are the farm file's, their pays the wage file's: a file
  // that cannot be read is told as that, never as a wage file without employees.
  std::optional<UnreadableFile> unreadable;
  const std::int32_t n = FillEmployeeArray(session, &unreadable);
  if (unreadable) {
    CloseWageDatabase(session);
    TellDataFileUnreadable(*unreadable);
    return false;
  }
  // A pay posted to the cashbook whose reference did not reach this file gets it before any
  // window shows the pay.
  CompletePendingCommitsAtStart(session);
  if (n > 0) {
    // The window keeps the command text (the Reports button hands it back unchanged); it is in
    // the session before the window loads.
    session.CommandText = commandText;
    if (session.MainWindow.isNull()) session.MainWindow = session.Windows().CreateMainWindow(session);
    session.MainWindow->Show(forms::vbModeless);
    // A window whose load failed has told why.
    return !session.MainWindow.isNull() && session.MainWindow->isVisible();
  }
  CloseWageDatabase(session);
  MsgBoxStub(QStringLiteral("There are no current Employees listed in the database.\r\n\r\n"
                            "You will now be taken to the address book where you can enter your Employees' details."),
             vbOKOnly, GetFirmName(), QStringLiteral("No Employees Found"), QString(), kMsgStyleInformation, true);
  RunAddressBook(session, 0, 0, false, true);
  return true;
}

void TellDataFileUnreadable(const UnreadableFile& file) {
  const bool farm = file.which == UnreadableFile::Which::Farm;
  const QString prompt =
      farm ? QStringLiteral("The farm's data file could not be read:\r\n|0|\r\n\r\n|1|\r\n\r\nThe wage book "
                            "lists its employees from this file and cannot start without it.")
           : QStringLiteral("The wage book's data file could not be read:\r\n|0|\r\n\r\n|1|\r\n\r\nThe wage "
                            "book keeps its employees and their pays in this file and cannot start without it.");
  MsgBoxStub(TranslateText(prompt, {vb::Variant(farm ? GetDataFileName() : GetWageFileName()),
                                    vb::Variant(file.error.Description())}),
             vbOKOnly, GetFirmName(), QStringLiteral("An Error has Occurred"),
             QStringLiteral("Error ") + QString::number(file.error.Number()), kMsgStyleInformation, false);
}

void CloseSession(WageSession& session) {
  CloseWageDatabase(session);
  dao::CloseHandle(session.ModulesDB.db);
  session.ModulesDB = KeptDatabase{};
  // A window that refuses to go has said why in its own Unload.
  vb::TryIgnoring(vb::IgnoredErrors::AnyError(), [] { forms::UnloadAllForms(); });
  session.MainWindow = nullptr;
}

void RunAddressBook(WageSession& session, std::int32_t mode, std::int32_t addressID, bool modal, bool picker) {
  // The pointer comes back also when the start fails.
  forms::MousePointer hourglass(forms::vbHourglass);
  // Always the suite's own address book, never a program named by the shared configuration.
  const QString path = krlink::FindProgram(QStringLiteral("KRAddressBook"));
  if (path.isEmpty()) return;

  const krlink::ProgramProcess running(session.AddressBookProcess);
  if (running.IsRunning()) {
    session.AddressBookWindow = running.WaitForWindow(kAddressBookWindowWaitMs);
    // Raised whatever its caption: "Address Book", or "Employees" while it is the picker.
    if (session.AddressBookWindow != 0) {
      ActivateAppWindow(GetWindowTitle(session.AddressBookWindow), session.AddressBookWindow);
    }
    return;
  }

  const auto yesNo = [](bool b) { return b ? QStringLiteral("True") : QStringLiteral("False"); };
  const QString arguments = QStringLiteral("%1,%2,%3,%4").arg(mode).arg(addressID).arg(yesNo(modal), yesNo(picker));
  krlink::ProgramProcess process;
  QString error;
  if (!process.Start(path, {arguments}, &error)) vb::Raise(vb::kErrPathFileAccess, error, QStringLiteral("RunAddressBook"));
  session.AddressBookProcess = process.ProcessId();
  // Not waited for: the window is found when it is needed.
  session.AddressBookWindow = process.Window();
}

void CloseAddressBook(WageSession& session) {
  const krlink::ProgramProcess running(session.AddressBookProcess);
  if (running.IsRunning()) CloseAppWindow(running.WaitForWindow(kAddressBookWindowWaitMs));
  session.AddressBookWindow = 0;
  session.AddressBookProcess = 0;
}

void InitData(WageSession& session, const WageControls& window) {
  try {
    const QString file = GetWageFileName();
    if (!session.WageDB.IsNothing() && session.WageDB.Name() == file) {
      // Read through the session's own connection to the file: opening it again would read its
      // catalogue again, and writes through either share one transaction as they should.
      window.datEmployee->SetDatabase(session.WageDB);
      window.datPays->SetDatabase(session.WageDB);
    } else {
      window.datEmployee->SetDatabaseName(file);
      window.datPays->SetDatabaseName(file);
    }
    window.datEmployee->SetRecordSource(
        QStringLiteral("SELECT Employees.*, ") + QStringLiteral("EmployeeAwardType.[EmployeeType], ") +
        QStringLiteral("EmployeeAwardType.[UnitOfPay], ") + QStringLiteral("TaxTypes.[Taxname] ") +
        QStringLiteral("FROM TaxTypes INNER JOIN (EmployeeAwardType INNER JOIN Employees ") +
        QStringLiteral("ON EmployeeAwardType.[EmployeeTypeID] = Employees.[EmployeeTypeID]) ") +
        QStringLiteral("ON TaxTypes.[TaxTypeID] = Employees.[TaxTypeID] ") +
        QStringLiteral("WHERE Employees.[DateFinished] Is Null OR Employees.[DateFinished] = ") +
        SQLDate(vb::Variant(0)));
    // Nothing in the window shows or follows the employees' data control: its rows are read
    // when something asks for them, not at every start.
    window.datEmployee->SetOpensWhenAsked(true);
    window.datEmployee->Refresh();
  } catch (const vb::VbError& e) {
    ReportError(e, QStringLiteral("InitData"));
  }
}

void SetUpWageWindow(WageSession& session, const WageControls& window, const std::function<void()>& loadMenus) {
  if (loadMenus) loadMenus();
  InitData(session, window);
  FillEmployeeCombo(session, window);
  ShowWageControls(window);
  window.CalWage->ZOrder(0);
  session.CurrentDetailKind = 0;
}

void ShowWageControls(const WageControls& window) {
  window.vseWageDisplay->SetVisible(true);
  window.cmdAddPay->SetVisible(true);
  window.cmdDelete->SetVisible(true);
  window.cmdMemo->SetVisible(true);
  window.cmdQuick->SetVisible(true);
  window.datPays->SetVisible(true);
}

QString GetAppFolder() {
  QString folder = GetProgramDirectory();
  while (folder.size() > 1 && (folder.endsWith(QLatin1Char('/')) || folder.endsWith(QLatin1Char('\\')))) folder.chop(1);
  if (folder == QLatin1String("/")) return folder;
  return folder + QLatin1Char('/');
}

QString GetReportDirectory() {
  QString folder;
  try {
    folder = ReadIni(QStringLiteral("KORIMO"), QStringLiteral("ReportDirectory"), GetIniPath());
  } catch (...) {
    folder.clear();
  }
  if (folder.isEmpty()) return GetProgramDirectory();
  return profile::NativePath(folder);
}

void WarnTooFewEmployees() {
  MsgBoxStub(QStringLiteral("Please close the Rovevudo down until you have entered more employees"), vbOKOnly,
             GetFirmName(), QStringLiteral("An Error has occurred"), QString(), kMsgStyleWarning, true);
}

}  // namespace wagebook
