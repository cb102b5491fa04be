/*
 * Sets up a grid named tgrdTest on an 800 by 400 window that is shown, made active and given focus
 * before each test. Data control messages are collected in `messages` meanwhile, and the previous
 * message action is put back in TearDown. Record logs the grid's edit, insert, update and delete
 * events into `events`. Type, ClickCell and PressInEditor drive the grid through QTest the way the
 * user does, and Editor finds the visible cell editor among the viewport's children.
 */
#pragma once
// A grid on a shown, active window, with helpers that type and click as the user does, and a
// log of the grid's events.
#include "platform/forms/DataControl.h"
#include "platform/grid/TDBGrid.h"
#include "platform/vb/Conversions.h"
#include "platform/vb/VbError.h"
#include "tests/support/TempFolder.h"
#include "tests/support/QtPrint.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QStringList>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace grid::test {

class GridTest : public korimo::test::TempFolderTest {
 protected:
  void SetUp() override {
    window = std::make_unique<QWidget>();
    window->resize(800, 400);
    grid = new TDBGrid(window.get(), QStringLiteral("tgrdTest"));
    grid->setGeometry(0, 0, 780, 380);
    // SetMessageAction hands back the action it replaces; it is kept so TearDown can restore it.
    previousMessage = forms::DataControl::SetMessageAction([this](const QString& text) { messages << text; });
    window->show();
    QApplication::setActiveWindow(window.get());
    grid->setFocus();
    QApplication::processEvents();
  }
  void TearDown() override {
    forms::DataControl::SetMessageAction(previousMessage);
    // Destroying the window also destroys the grid, its child, so the grid is never deleted on its
    // own.
    window.reset();
  }

  // Records the grid's events as "Name(args)".
  void Record() {
    // The grid is the connection context, so the logging ends with the grid; the cancel flags are
    // left untouched, so recording never changes how an edit turns out.
    QObject::connect(grid, &TDBGrid::BeforeColEdit, grid, [this](int c, int k, bool&) { events << QStringLiteral("BeforeColEdit(%1,%2)").arg(c).arg(k); });
    QObject::connect(grid, &TDBGrid::BeforeColUpdate, grid, [this](int c, const vb::Variant& old, bool&) {
      // The old value is logged as the data control's field text, so a Null or Empty old value
      // shows as that text.
      events << QStringLiteral("BeforeColUpdate(%1,%2)").arg(c).arg(forms::FieldText(old));
    });
    QObject::connect(grid, &TDBGrid::AfterColUpdate, grid, [this](int c) { events << QStringLiteral("AfterColUpdate(%1)").arg(c); });
    QObject::connect(grid, &TDBGrid::AfterColEdit, grid, [this](int c) { events << QStringLiteral("AfterColEdit(%1)").arg(c); });
    QObject::connect(grid, &TDBGrid::BeforeInsert, grid, [this](bool&) { events << QStringLiteral("BeforeInsert"); });
    QObject::connect(grid, &TDBGrid::BeforeUpdate, grid, [this](bool&) { events << QStringLiteral("BeforeUpdate"); });
    QObject::connect(grid, &TDBGrid::BeforeDelete, grid, [this](bool&) { events << QStringLiteral("BeforeDelete"); });
    QObject::connect(grid, &TDBGrid::AfterInsert, grid, [this] { events << QStringLiteral("AfterInsert"); });
    QObject::connect(grid, &TDBGrid::AfterUpdate, grid, [this] { events << QStringLiteral("AfterUpdate"); });
    QObject::connect(grid, &TDBGrid::AfterDelete, grid, [this] { events << QStringLiteral("AfterDelete"); });
  }

  // Points into the viewport's coordinates, the ones the mouse clicks below are sent in.
  QPoint CellCentre(int row, int col) const { return grid->visualRect(grid->model()->index(row, col)).center(); }
  void ClickCell(int row, int col) { QTest::mouseClick(grid->viewport(), Qt::LeftButton, Qt::NoModifier, CellCentre(row, col)); }
  void GoTo(int row, int col) {
    grid->SetRow(row);
    grid->SetCol(col);
  }
  // The open cell editor (closed ones wait hidden for their deletion).
  QWidget* Editor() const {
    // Combos are looked for among all descendants, but line edits only among direct children,
    // since a combo's own line edit is the combo's child and would otherwise be taken for a
    // separate editor.
    for (auto* combo : grid->viewport()->findChildren<QComboBox*>())
      if (combo->isVisible()) return combo;
    for (auto* line : grid->viewport()->findChildren<QLineEdit*>(QString(), Qt::FindDirectChildrenOnly))
      if (line->isVisible()) return line;
    return nullptr;
  }
  QLineEdit* LineEditor() const { return qobject_cast<QLineEdit*>(Editor()); }
  // Types a text as the user does: the first key starts the edit, the rest go to the editor.
  void Type(const QString& text) {
    for (QChar ch : text) {
      // Editor() is asked again for each character: the first key goes to the grid, which opens an
      // editor, and the later keys go to that editor.
      QWidget* target = Editor() ? Editor() : static_cast<QWidget*>(grid);
      // Keys for a combo go to its line edit, where the text is typed.
      if (auto* combo = qobject_cast<QComboBox*>(target)) target = combo->lineEdit();
      QTest::keyClick(target, ch.toLatin1());
    }
  }
  void PressInEditor(Qt::Key key) {
    QWidget* target = Editor();
    // ASSERT_NE returns from this void helper on failure, so no key is sent without an editor.
    ASSERT_NE(target, nullptr);
    if (auto* combo = qobject_cast<QComboBox*>(target)) target = combo->lineEdit();
    QTest::keyClick(target, key);
    QApplication::processEvents();  // the editor takes Enter through a queued call
  }

  std::unique_ptr<QWidget> window;
  TDBGrid* grid = nullptr;
  QStringList events;
  QStringList messages;
  std::function<void(const QString&)> previousMessage;
};

}  // namespace grid::test
