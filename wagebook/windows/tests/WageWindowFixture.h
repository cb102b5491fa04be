#pragma once
// The main wage window on a copy of the demo data set, started as the program starts it, with
// the routines of the window's other parts as recording doubles and the message boxes scripted.
#include "wagebook/core/modMain.h"
#include "wagebook/core/tests/WageFixture.h"
#include "wagebook/core/tests/WindowsDouble.h"
#include "wagebook/windows/WageBookWindows.h"
#include "wagebook/windows/frmWage.h"

#include "CommonCode/Messages.h"

#include "platform/forms/CommonControls.h"
#include "platform/forms/Controls.h"
#include "platform/forms/DataControl.h"
#include "platform/forms/Lists.h"
#include "platform/forms/Runtime.h"
#include "platform/grid/TDBGrid.h"
#include "platform/suite/testing/ScopedComponents.h"
#include "platform/vb/Conversions.h"
#include "tools/dbdump/DbDump.h"
#include "wagebook/core/tests/ChooseEmployee.h"

#include <QApplication>
#include <QLineEdit>
#include <QStringList>
#include <QTest>

#include <gtest/gtest.h>

namespace wagebook::test {

class WageWindowTest : public korimo::test::TempFolderTest {
 protected:
  void SetUp() override {
    // A link folder of the test's own: windows of tests running beside it stay out of FindWindow.
    savedLinkDir_ = qgetenv("KORIMO_LINK_DIR");
    qputenv("KORIMO_LINK_DIR", temp.Path(QStringLiteral("link")).toUtf8());
    CopyDemo(temp);
    quit_ = forms::SetQuitAction([] {});
    // The error edge the program installs at its start: errors of events are logged and shown.
    edge_ = forms::SetUnhandledErrorHandler({});
    StartProgram(QString());
    windows.fallback = &programWindows;
    windows.onSaveLeaveXArray = [this](WageSession&, WageControls&) { calls << QStringLiteral("SaveLeaveXArray"); };
    windows.onRefreshPaySlip = [this](WageSession&, WageControls&) { calls << QStringLiteral("RefreshPaySlip"); };
    windows.onReCalcPAYE = [this](WageSession&, WageControls&) { calls << QStringLiteral("ReCalcPAYE"); };
    windows.onSaveWageXArray = [this](WageSession&, const QString& table) { calls << QStringLiteral("SaveWageXArray ") + table; };
    windows.onFillLeaveData = [this](WageSession&, WageControls&, int tab) { calls << QStringLiteral("FillLeaveData %1").arg(tab); };
    windows.onInitLeave = [this](WageSession&, WageControls&, int tab) { calls << QStringLiteral("InitLeave %1").arg(tab); };
  }

  void TearDown() override {
    if (!session.MainWindow.isNull()) session.MainWindow->Unload();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    forms::SetQuitAction(quit_);
    forms::SetUnhandledErrorHandler(edge_);
    if (savedLinkDir_.isNull()) {
      qunsetenv("KORIMO_LINK_DIR");
    } else {
      qputenv("KORIMO_LINK_DIR", savedLinkDir_);
    }
  }

  // Starts the program's session: the window loads and shows its first employee.
  void Start() {
    StartSession(session, QStringLiteral("demo"));
    ASSERT_FALSE(session.MainWindow.isNull());
    window = static_cast<frmWage*>(session.MainWindow.data());
    c = &window->Controls();
    QApplication::setActiveWindow(window);
  }

  void Choose(const QString& listName) { ChooseEmployee(*c->cboEmployee, listName); }

  // SQL on the wage database while the window runs.
  void Wage(const QString& sql) { session.WageDB.Execute(sql, dao::dbFailOnError); }
  vb::Variant WageValue(const QString& sql) { return test::FirstValue(session.WageDB, sql); }
  // The shown pay read anew from its table.
  void Requery() { c->datPays->Refresh(); }

  // The cell editor of the detail grid, when one is open.
  QLineEdit* CellEditor() const {
    for (auto* e : c->tgrdwages->viewport()->findChildren<QLineEdit*>())
      if (e->isVisible()) return e;
    return nullptr;
  }
  void TypeInGrid(const QString& text) {
    for (QChar ch : text) {
      QWidget* target = CellEditor() ? static_cast<QWidget*>(CellEditor()) : static_cast<QWidget*>(c->tgrdwages);
      QTest::keyClick(target, ch.toLatin1());
    }
  }

  // The rows a query gives, each as the file dump writes values (the same in every region).
  static QStringList DumpRows(dao::Database& db, const QString& sql) {
    dao::Recordset rs = db.OpenRecordset(sql, dao::dbOpenSnapshot);
    QStringList rows;
    for (; !rs.EOF_(); rs.MoveNext()) {
      QStringList values;
      for (int i = 0; i < rs.Fields().Count(); ++i) values << dbdump::FormatValue(rs.Fields(i).Value());
      rows << values.join(QStringLiteral(", "));
    }
    rs.Close();
    return rows;
  }

  // The pay the window shows.
  int ShownWageID() { return vb::CLng(c->datPays->Recordset().Fields(QStringLiteral("WageID")).Value()); }

  // A text typed into a cell of the detail grid of a kind (shown by its total's label, e.g.
  // &frmWage::lblGross_Click), taken with Enter.
  void TypeInDetail(void (frmWage::*show)(), int row, int col, const QString& text) {
    (window->*show)();
    c->tgrdwages->setFocus();
    c->tgrdwages->SetRow(row);
    c->tgrdwages->SetCol(col);
    TypeInGrid(text);
    PressInCell(Qt::Key_Return);
  }
  void TypeInPayment(int row, int col, const QString& text) { TypeInDetail(&frmWage::lblGross_Click, row, col, text); }

  // A key in the open cell editor; the editor takes Enter through a queued call.
  void PressInCell(Qt::Key key) {
    QLineEdit* editor = CellEditor();
    ASSERT_NE(editor, nullptr);
    QTest::keyClick(editor, key);
    QApplication::processEvents();
  }

  suite::ScopedComponents components;
  WageSession session;
  // The program's windows, but for the routines SetUp records and those a test sets.
  WageBookWindows programWindows;
  WindowsDouble windows{session};
  QByteArray savedLinkDir_;
  frmWage* window = nullptr;
  WageControls* c = nullptr;
  QStringList calls;

 private:
  std::function<void()> quit_;
  forms::UnhandledErrorHandler edge_;
};

}  // namespace wagebook::test
