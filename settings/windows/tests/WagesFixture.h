#pragma once
// The settings window on a copy of the demo data set with the wages page and the grid editor's
// recording double for the list sheets; the wage lists' tables are emptied for each test's own
// rows.
#include "settings/windows/WagesPage.h"
#include "settings/windows/tests/SetupFixture.h"

#include "CommonCode/krFunctions.h"
#include "CommonCode/krTranslation.h"
#include "platform/dao/Dao.h"
#include "platform/editors/testing/RecordingGridEditor.h"
#include "platform/forms/DataControl.h"
#include "platform/forms/Lists.h"
#include "platform/grid/TDBGrid.h"
#include "platform/vb/Regional.h"

#include <QLineEdit>
#include <QStringList>
#include <QTest>

namespace settings::test {

class WagesTest : public SetupTest {
 protected:
  void SetUp() override {
    SetupTest::SetUp();
    Configure("[WINDOWS]\r\nCountry=64");
    // The data controls' and grids' own messages are recorded, never shown.
    previousMessage_ = forms::DataControl::SetMessageAction([this](const QString& text) { ownMessages << text; });
  }
  void TearDown() override {
    SetupTest::TearDown();
    forms::DataControl::SetMessageAction(previousMessage_);
  }

  // The window with the wages page, its lists bound as the page's first showing binds them.
  WagesPage& OpenWages() {
    PageTable pages = ProgramPages();
    AddWagesPage(pages);
    Open(14, std::move(pages));
    // The wages page shown as the user's choice of its tab shows it.
    for (int tab = 0; tab < static_cast<int>(session.SetupPages.size()); ++tab)
      if (session.SetupPages[static_cast<std::size_t>(tab)].Frame == 8) C().tab_Setup->SetCurrTab(tab);
    QApplication::processEvents();
    return WagesPageOf(*window);
  }

  // Types into the grid's current cell as the user does and presses Enter.
  static void TypeInto(grid::TDBGrid* grid, int row, int col, const QString& text) {
    grid->SetFocus();
    grid->SetRow(row);
    grid->SetCol(col);
    for (QChar ch : text) {
      QWidget* target = OpenEditor(grid) ? OpenEditor(grid) : static_cast<QWidget*>(grid);
      QTest::keyClick(target, ch.toLatin1());
    }
    if (QWidget* editor = OpenEditor(grid)) {
      QTest::keyClick(editor, Qt::Key_Return);
    }
    QApplication::processEvents();
  }
  // Starts an edit of the cell, clears it and presses Enter.
  static void EmptyCell(grid::TDBGrid* grid, int row, int col) {
    grid->SetFocus();
    grid->SetRow(row);
    grid->SetCol(col);
    grid->SetEditActive(true);
    if (auto* line = qobject_cast<QLineEdit*>(OpenEditor(grid))) {
      line->clear();
      QTest::keyClick(line, Qt::Key_Return);
    }
    QApplication::processEvents();
  }
  static QWidget* OpenEditor(grid::TDBGrid* grid) {
    for (auto* line : grid->viewport()->findChildren<QLineEdit*>(QString(), Qt::FindDirectChildrenOnly))
      if (line->isVisible()) return line;
    return nullptr;
  }

  QString WagePath() const { return GetWageFileName(); }
  void Wage(const QString& sql) const { Exec(WagePath(), sql); }
  vb::Variant WageValue(const QString& sql) const { return Scalar(WagePath(), sql); }
  // One column of a query's rows as text, "" for Null.
  QStringList WageColumn(const QString& sql) const {
    dao::Database db = dao::DBEngine().OpenDatabase(WagePath());
    dao::Recordset rs = db.OpenRecordset(sql, dao::dbOpenSnapshot);
    QStringList values;
    for (; !rs.EOF_(); rs.MoveNext()) values << forms::FieldText(rs.Fields(0).Value());
    rs.Close();
    db.Close();
    return values;
  }
  // The texts of a bound grid's column, row by row.
  static QStringList GridColumn(grid::TDBGrid* grid, int col) {
    QStringList texts;
    for (int row = 0; row < grid->RowCount(); ++row) texts << grid->CellText(row, col);
    return texts;
  }
  // The INSERT of each row of "INSERT ... VALUES (a), (b)": the database takes one row a statement.
  void Insert(const QString& statement) const {
    const int at = statement.indexOf(QLatin1String(" VALUES "));
    const QString head = statement.left(at + 8);
    QString rows = statement.mid(at + 8);
    for (const QString& row : rows.split(QStringLiteral("), ("))) {
      QString values = row;
      if (!values.startsWith(QLatin1Char('('))) values.prepend(QLatin1Char('('));
      if (!values.endsWith(QLatin1Char(')'))) values.append(QLatin1Char(')'));
      Wage(head + values);
    }
  }
  QString ReportsText() const {
    QStringList texts;
    for (const auto& r : Reports()) texts << r.description + QStringLiteral(" @ ") + r.sourceAndProcedure;
    return texts.join(QLatin1Char('\n'));
  }
  // Empties the lists the tests fill (their detail rows first).
  void EmptyLists() const {
    for (const char* table : {"DeductionDetails", "ContributionDetails", "TaxSteps", "DeductNames", "TaxTypes",
                              "ContributionNames", "ESCT"})
      Wage(QStringLiteral("DELETE FROM ") + QString::fromLatin1(table));
  }

  // The captions of the sheets started, in order.
  QStringList SheetCaptions() const {
    QStringList captions;
    for (const auto& start : gridEditors.starts) captions << start.Caption;
    return captions;
  }

  vb::ScopedRegional region{QStringLiteral("en_NZ")};
  editors::testing::RecordingGridEditors gridEditors;
  QStringList ownMessages;

 private:
  std::function<void(const QString&)> previousMessage_;
};

}  // namespace settings::test
