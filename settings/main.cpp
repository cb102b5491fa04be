// KRSettings: the suite's settings program, started by the suite's menu with "/TRUE" or nothing.
// It shows the settings window of the current data set once the map module has given it a season.
#include "settings/core/SettingsSession.h"
#include "settings/core/krReadGlobals.h"
#include "settings/windows/GSTPage.h"
#include "settings/windows/ProgramWindows.h"
#include "settings/windows/StockPage.h"
#include "settings/windows/WagesPage.h"
#include "settings/windows/frm_setup.h"

#include "CommonCode/Messages.h"
#include "CommonCode/krFunctions.h"
#include "platform/dao/Dao.h"
#include "platform/forms/Form.h"
#include "platform/forms/Runtime.h"
#include "platform/profile/WriteRefused.h"
#include "platform/vb/VbError.h"

#include <QApplication>
#include <QStringList>

#include <exception>
#include <utility>

namespace settings {
namespace {

// A refused write of the configuration or the error log is told as every program tells it, unless
// the farm file cannot be written either: then the whole data set is read-only, which closing the
// window tells in one box. Until the farm file's state is known the refusals are held.
void TellRefusedWrite(SettingsSession& session, const QString& path) {
  if (session.gHeldRefusals) {
    session.gHeldRefusals->append(path);
  } else if (!session.gFarmReadOnly) {
    TellSettingsNotSaved(path);
  }
}

void ReleaseHeldRefusals(SettingsSession& session) {
  const QStringList held = session.gHeldRefusals.value_or(QStringList());
  session.gHeldRefusals.reset();
  for (const QString& path : held) TellRefusedWrite(session, path);
}

int Main(QApplication& app, SettingsSession& session) {
  QCoreApplication::setApplicationName(QStringLiteral("Setup"));
  profile::SetWriteRefusedHandler([&session](const QString& path) { TellRefusedWrite(session, path); });
  try {
    dao::Database farm = dao::DBEngine().OpenDatabase(GetDataFileName());
    session.gFarmReadOnly = !farm.Updatable();
    ReleaseHeldRefusals(session);
    session.gGSTTrans = getGSTTrans(farm);
    const int season = GetCurrentSeasonYear(farm);
    farm.Close();
    if (season == 0) {
      MsgBoxStub(QStringLiteral("Please add a season in the Map module first"), vbOKOnly, GetFirmName(),
                 QStringLiteral("Map Setup Required"), QString(), kMsgStyleInformation, session.TrueSwitch);
      // Refused: the program fails, as every refused start does.
      return 1;
    }
    PageTable pages = ProgramPages();
    AddStockPage(pages);
    AddWagesPage(pages);
    AddGSTPage(pages);
    auto* window = new frm_setup(session, std::move(pages));
    window->SetDeleteOnUnload(true);
    window->Show(forms::vbModeless);
    if (!window->Loaded()) return 0;
  } catch (const std::exception& e) {
    ReleaseHeldRefusals(session);
    // Shown once; the program then ends with a failure.
    const vb::VbError error = vb::ToVbError(e);
    ShowErrorMessage(error.Number(), error.Description());
    return 1;
  }
  return app.exec();
}

}  // namespace
}  // namespace settings

int main(int argc, char** argv) {
  forms::UseQtEventLoop();
  forms::LeaveClearlyWithoutDisplay(argv[0]);
  QApplication app(argc, argv);
  // A data set an update left partly done, or a folder of another user's that the administrator
  // would work in, is told, and nothing is opened.
  if (!StartProgram(QString())) return 1;
  settings::SettingsSession session;
  settings::ProgramWindows windows;
  session.SetWindows(windows);
  session.CommandLine = QApplication::arguments().mid(1).join(QLatin1Char(' '));
  return settings::Main(app, session);
}
