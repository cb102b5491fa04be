#pragma once
// The address book's test data: the farm, wage and modules databases built from the suite's
// definitions in a temporary public documents folder, where the settings object finds them; or
// the demo data set, for the tests that show the address window.
#include "addressbook/AddressGlobals.h"
#include "addressbook/frmAddresses.h"
#include "platform/dao/DBEngine.h"
#include "platform/dao/DaoTypes.h"
#include "platform/dao/Recordset.h"
#include "platform/forms/Runtime.h"
#include "platform/link/Link.h"
#include "platform/vb/Conversions.h"
#include "platform/suite/testing/ScopedComponents.h"
#include "tests/support/DataSets.h"
#include "tests/support/TempFolder.h"
#include "tools/dbdump/DbDump.h"
#include "tools/mkdata/Builder.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QProcess>
#include <QThread>
#include <QTimer>

#include <functional>
#include <memory>

#include <gtest/gtest.h>

namespace addressbook::test {

inline QString Definitions() { return qEnvironmentVariable("KORIMO_DATA_DEFINITIONS"); }

using korimo::test::Exec;
using korimo::test::Rows;

// The farm and wage files whole, every table's rows included, to tell whether anything was written.
inline QString Dumps(const QString& farmPath, const QString& wagePath) {
  return dbdump::DumpFile(farmPath, dbdump::Options{.rows = true}) +
         dbdump::DumpFile(wagePath, dbdump::Options{.rows = true});
}

class BookTest : public korimo::test::TempFolderTest {
 protected:
  void SetUp() override {
    QDir().mkpath(temp.Path("public/data"));
    WriteIni("");
    for (const mkdata::DatabaseDef& def : mkdata::LoadDefinitions(Definitions())) {
      if (def.name == "Farm32.mdb") mkdata::BuildDatabase(def, FarmPath());
      if (def.name == "Wage32.mdb") mkdata::BuildDatabase(def, WagePath());
      if (def.name == "Modules.mdb") mkdata::BuildDatabase(def, ModulesPath());
    }
  }

  QString FarmPath() const { return temp.Path("public/data/Farm32.mdb"); }
  QString WagePath() const { return temp.Path("public/data/Wage32.mdb"); }
  QString ModulesPath() const { return temp.CommonFolder() + "/Modules.mdb"; }
  QString IniPath() const { return temp.CommonFolder() + "/Korimo.ini"; }
  void WriteIni(const QByteArray& text) const { temp.WriteFile("public/Korimo/Common/Korimo.ini", text); }

  static void Exec(const QString& path, const QStringList& statements) { korimo::test::Exec(path, statements); }

  BookState book;
  suite::ScopedComponents components;
};

// The demo data set, for showing the address window: no program quit when its last window
// closes, and a link folder of the test's own, so that windows of tests running beside it stay
// out of FindWindow.
class DemoBookTest : public korimo::test::TempFolderTest {
 protected:
  void SetUp() override {
    korimo::test::CopyDemo(temp);
    previousQuit = forms::SetQuitAction([] {});
    savedLinkDir = qgetenv("KORIMO_LINK_DIR");
    qputenv("KORIMO_LINK_DIR", temp.Path("link").toUtf8());
  }
  void TearDown() override {
    if (wageWindow.state() != QProcess::NotRunning) {
      wageWindow.kill();
      wageWindow.waitForFinished(5000);
    }
    forms::SetQuitAction(previousQuit);
    if (savedLinkDir.isNull()) {
      qunsetenv("KORIMO_LINK_DIR");
    } else {
      qputenv("KORIMO_LINK_DIR", savedLinkDir);
    }
  }

  QString FarmPath() const { return temp.Path("public/data/Farm32.mdb"); }
  QString WagePath() const { return temp.Path("public/data/Wage32.mdb"); }

  // A stand-in for the wage window ("Rovevudo") in a process of its own, which writes each
  // message it receives to the test folder's file `received`.
  void StartWageWindow(const QString& received) {
    wageWindow.start(KORIMO_TEST_RECEIVER, {"Rovevudo", temp.Path(received)});
    ASSERT_TRUE(wageWindow.waitForStarted(10000));
    QDeadlineTimer deadline(20000);
    while (krlink::FindWindow("Rovevudo") == 0 && !deadline.hasExpired()) QThread::msleep(20);
    ASSERT_NE(krlink::FindWindow("Rovevudo"), 0u);
  }

  // Once the event loop runs (inside a modal show), `act` gets each loaded address window, made
  // active first as the desktop makes a window shown. The timer goes with the test, so a window
  // of a later test is never touched.
  void WhenShown(std::function<void(frmAddresses&)> act) {
    shown = std::make_unique<QTimer>();
    shown->setSingleShot(true);
    QObject::connect(shown.get(), &QTimer::timeout, [act = std::move(act)] {
      for (QWidget* w : QApplication::topLevelWidgets()) {
        auto* window = qobject_cast<frmAddresses*>(w);
        if (window == nullptr || !window->Loaded()) continue;
        QApplication::setActiveWindow(window);
        act(*window);
      }
    });
    shown->start(0);
  }

  BookState book;
  suite::ScopedComponents components;
  std::function<void()> previousQuit;
  QByteArray savedLinkDir;
  QProcess wageWindow;
  std::unique_ptr<QTimer> shown;
};

}  // namespace addressbook::test
