#pragma once
// The settings window on the demo data set built in the test's folder, with the suite's menus as
// the test gives them and every box answered by the scripted doubles.
#include "settings/core/SettingsSession.h"
#include "settings/core/krReadGlobals.h"
#include "settings/windows/ProgramWindows.h"
#include "settings/windows/frm_setup.h"

#include "platform/dao/Dao.h"
#include "platform/forms/CommonControls.h"
#include "platform/forms/Controls.h"
#include "platform/forms/Runtime.h"
#include "platform/profile/PrivateProfile.h"
#include "platform/suite/MenuProvider.h"
#include "platform/suite/testing/ScopedComponents.h"
#include "platform/vb/Conversions.h"
#include "tests/support/DataSets.h"
#include "tests/support/QtPrint.h"
#include "tests/support/TempFolder.h"
#include "tools/mkdata/Builder.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTest>

#include <functional>
#include <memory>

#include <gtest/gtest.h>
#include <sqlite3.h>

namespace settings::test {

using korimo::test::CopyDemo;

class SetupTest : public korimo::test::TempFolderTest {
 protected:
  void SetUp() override {
    previousQuit_ = forms::SetQuitAction([] {});
    CopyDemo(temp);
    // The demo farm is registered for GST; the tests run without value-added tax unless they turn
    // it on.
    Configure("[TAX]\r\nValueAddedTax=No");
    components.requireAllAnswersUsed = false;
    // Every box is answered as dismissed and recorded; the tests read what was shown.
    components.messageBox.SetUnexpectedHandler([](const QString&) {});
    session.SetWindows(programWindows);
  }
  void TearDown() override {
    if (window) {
      window->Pages() = PageTable{};  // nothing more to save
      window->Unload();
    }
    window.reset();
    forms::SetQuitAction(previousQuit_);
  }

  QString FarmPath() const { return temp.PublicDocuments() + QStringLiteral("/data/Farm32.mdb"); }
  QString ModulesPath() const { return temp.CommonFolder() + QStringLiteral("/Modules.mdb"); }
  void Exec(const QString& path, const QString& sql) const { korimo::test::Exec(path, sql); }
  // A trigger written into the file itself, as a rule of the database that refuses a write.
  static void PlantTrigger(const QString& path, const char* trigger) {
    sqlite3* raw = nullptr;
    ASSERT_EQ(sqlite3_open(path.toUtf8().constData(), &raw), SQLITE_OK);
    EXPECT_EQ(sqlite3_exec(raw, trigger, nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(raw);
    sqlite3_close(raw);
  }
  vb::Variant Scalar(const QString& path, const QString& sql) const {
    dao::Database db = dao::DBEngine().OpenDatabase(path);
    const vb::Variant value = korimo::test::FirstValue(db, sql);
    db.Close();
    return value;
  }
  // A field of the farm's [Farm Details] row as stored in the file (the window's own FarmDetail
  // reads its data control's row).
  vb::Variant StoredFarmDetail(const QString& field) const {
    return Scalar(FarmPath(), QStringLiteral("SELECT [%1] FROM [Farm Details]").arg(field));
  }
  // Whether another program could write the file now, waiting for no lock: it takes the write
  // lock and lets it go again, writing nothing.
  static bool AnotherProgramCanWrite(const QString& path) {
    sqlite3* other = nullptr;
    const bool opened = sqlite3_open(path.toUtf8().constData(), &other) == SQLITE_OK;
    EXPECT_TRUE(opened) << path.toStdString();
    sqlite3_busy_timeout(other, 0);
    const bool locked = opened && sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) == SQLITE_OK;
    if (locked) sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(other);
    return locked;
  }
  // Types into the box as the user does, replacing its text, and leaves it for `next` when given.
  static void Type(forms::TextBox* box, const QString& text, QWidget* next = nullptr) {
    box->setFocus();
    box->selectAll();
    if (text.isEmpty()) {
      QTest::keyClick(box, Qt::Key_Delete);
    } else {
      QTest::keyClicks(box, text);
    }
    if (next != nullptr) Leave(next);
  }
  // Leaves the focused box for another control, which raises its validation.
  static void Leave(QWidget* to) { to->setFocus(); }
  // Sets keys of the demo's Korimo.ini, given as "[SECTION]" and "Key=Value" lines: each key goes
  // into its section, also one the file holds already (only the first section of a name counts).
  void Configure(const QByteArray& lines) {
    const QString ini = temp.CommonFolder() + QStringLiteral("/Korimo.ini");
    QString section;
    for (const QString& line : QString::fromUtf8(lines).split(QRegularExpression(QStringLiteral("[\r\n]+")),
                                                             Qt::SkipEmptyParts)) {
      if (line.startsWith(QLatin1Char('['))) {
        section = line.mid(1, line.indexOf(QLatin1Char(']')) - 1);
        continue;
      }
      const int equals = line.indexOf(QLatin1Char('='));
      ASSERT_TRUE(profile::WritePrivateProfileString(section, line.left(equals), line.mid(equals + 1), ini)) << line.toStdString();
    }
  }

  // The window loaded and shown for the launch option (the built-in menus' module of it).
  frm_setup& Open(int launchOption = 14, PageTable pages = ProgramPages()) {
    components.UseMenus(suite::BuiltinMenuData(), launchOption);
    return Show(std::move(pages));
  }
  // The window as the program's start shows it, with the menus the test has given.
  frm_setup& Show(PageTable pages = ProgramPages()) {
    dao::Database farm = dao::DBEngine().OpenDatabase(FarmPath());
    session.gGSTTrans = getGSTTrans(farm);
    farm.Close();
    // A case that starts from a fresh session gives it the program's windows again.
    if (&session.Windows() == &SettingsWindows::None()) session.SetWindows(programWindows);
    window = std::make_unique<frm_setup>(session, std::move(pages));
    window->Show();
    QApplication::processEvents();
    return *window;
  }
  // The window gone without saving anything more, as the next case opens its own.
  void CloseWindow() {
    window->Pages() = PageTable{};
    window->Unload();
    window.reset();
  }
  SetupControls& C() { return window->C(); }
  QStringList Tabs() const {
    QStringList tabs;
    for (int i = 0; i < window->C().tab_Setup->NumTabs(); ++i) tabs << window->C().tab_Setup->TabCaption(i);
    return tabs;
  }
  // The frames shown, by number.
  QList<int> ShownFrames() const {
    QList<int> shown;
    for (int i = 0; i < kPageFrameCount; ++i)
      if (window->C().vse_frame[static_cast<std::size_t>(i)]->isVisible()) shown << i;
    return shown;
  }
  const std::vector<suite::MessageBoxCall>& Boxes() const { return components.messageBox.Calls(); }
  const std::vector<suite::ErrorReport>& Reports() const { return components.errorLog.Reports(); }

  suite::ScopedComponents components;
  ProgramWindows programWindows;
  SettingsSession session;
  std::unique_ptr<frm_setup> window;

 private:
  std::function<void()> previousQuit_;
};

// The tabs of the demo's farm module: frame 2, and the planner after its one GST page (with
// value-added tax or without).
inline constexpr int kEnterpriseTab = 2;
inline constexpr int kPlannerTab = 4;

// The window with its activation open to the test.
class Activated : public frm_setup {
 public:
  using frm_setup::Form_Activate;
  using frm_setup::frm_setup;
};

// A page whose save does what the test says, counting its calls.
struct TestPage {
  int saves = 0;
  std::function<void(PageSave&)> body;
  void Install(PageTable& pages, int frame) {
    pages[static_cast<std::size_t>(frame)].Save = [this](PageSave& save) {
      ++saves;
      if (body) body(save);
    };
  }
};

}  // namespace settings::test
