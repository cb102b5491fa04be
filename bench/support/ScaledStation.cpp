/*
 * Builds the large benchmark station in a temporary folder and gives the start-up benchmarks a
 * bare main window. Use writes the two folder variables, so each station made or fetched through
 * Shared is the configured one; the constructor calls it before it makes the folders and the
 * scaled demo data. BareWageWindow builds its control set, runs the wage window set-up on load,
 * closes the session on unload and selects the employee on each combo click.
 */
#include "bench/support/ScaledStation.h"

#include <QDir>

#include "platform/forms/Lists.h"
#include "tools/mkdata/Builder.h"
#include "wagebook/core/modEmployees.h"
#include "wagebook/core/modMain.h"

namespace korimo::bench {

ScaledStation& ScaledStation::Shared() {
  static ScaledStation station;
  station.Use();
  return station;
}

// dir_ is constructed before this body runs, so every Folder path already points into the
// temporary folder.
ScaledStation::ScaledStation() {
  Use();
  QDir().mkpath(Folder(QStringLiteral("windows")));
  mkdata::BuildScaledDemo(mkdata::LoadDefinitions(QStringLiteral(KORIMO_DATA_DEFINITIONS_DIR)),
                          Folder(QStringLiteral("public")), kScaledEmployees, kScaledPaysEach);
}

void ScaledStation::Use() const {
  qputenv("KORIMO_PUBLIC_DOCUMENTS", Folder(QStringLiteral("public")).toUtf8());
  qputenv("KORIMO_WINDOWS_DIR", Folder(QStringLiteral("windows")).toUtf8());
}

QString ScaledStation::Data(const QString& file) const { return Folder(QStringLiteral("public/data/") + file); }

QString ScaledStation::Folder(const QString& name) const { return QDir(dir_.path()).filePath(name); }

BareWageWindow::BareWageWindow(wagebook::WageSession& session) : session_(session) {
  controls = wagebook::BuildWageControls(this);
  // Passing this as the context ties the connection to the window, so it ends when the window is
  // destroyed.
  QObject::connect(controls.cboEmployee, &forms::ComboBox::Click, this,
                   [this] { wagebook::SelectEmployee(session_, controls); });
}

void BareWageWindow::Form_Load() { wagebook::SetUpWageWindow(session_, controls); }

void BareWageWindow::Form_Unload(int&) { wagebook::CloseSession(session_); }

forms::Form* BareWindows::CreateMainWindow(wagebook::WageSession& session) {
  return window = new BareWageWindow(session);
}

}  // namespace korimo::bench
