// The grid over a grid array: what the cells show, the edit events and their cancels, new rows,
// deletes, value lists and styles.
#include "platform/grid/tests/GridFixture.h"

#include "platform/forms/Colours.h"
#include "platform/forms/KeyCodes.h"
#include "tests/support/ErrorOf.h"

#include <QAbstractItemView>
#include <QHeaderView>
#include <QImage>
#include <QKeyEvent>
#include <QMessageBox>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTimer>

namespace grid::test {
namespace {

// Each test gets three pay lines in an XArray bound by SetArray and ReBind. The id column is
// hidden, hours are formatted 0.00, and amounts are formatted Currency and right-aligned. Tests
// read array afterwards to see what the grid wrote back.
class UnboundGridTest : public GridTest {
 protected:
  // Three pay lines: id, item, hours, amount.
  void SetUp() override {
    GridTest::SetUp();
    // Bounds are inclusive: rows 0 to 2 and columns 0 to 3, so array.Count(1) below is the row
    // count, 3.
    array.ReDim(0, 2, 0, 3);
    const struct {
      int id;
      const char* item;
      double hours;
      double amount;
    } rows[] = {{11, "Ordinary", 7.125, 1234.5}, {12, "Overtime", 2.5, 80}, {13, "Holiday", 8, -15.25}};
    for (int r = 0; r < 3; ++r) {
      array.SetValue(r, 0, vb::Variant(static_cast<std::int32_t>(rows[r].id)));
      array.SetValue(r, 1, vb::Variant(QString::fromLatin1(rows[r].item)));
      array.SetValue(r, 2, vb::Variant(rows[r].hours));
      // Amounts are stored as Currency, so the write-back test can check that the type survives a
      // row write.
      array.SetValue(r, 3, vb::Variant(vb::Currency::FromDouble(rows[r].amount)));
    }
    grid->SetArray(array);
    grid->ReBind();
    grid->Columns(0).SetVisible(false);
    grid->Columns(2).SetNumberFormat(QStringLiteral("0.00"));
    grid->Columns(3).SetNumberFormat(QStringLiteral("Currency"));
    grid->Columns(3).SetAlignment(dbgRight);
  }
  XArray array;
};

TEST_F(UnboundGridTest, ShowsFormattedCellsAndHidesColumnZero) {
  ASSERT_EQ(grid->model()->rowCount(), 3);
  ASSERT_EQ(grid->Columns().Count(), 4);
  EXPECT_TRUE(grid->isColumnHidden(0));
  EXPECT_FALSE(grid->isColumnHidden(1));
  const struct {
    int row, col;
    const char* shown;
  } cells[] = {{0, 1, "Ordinary"}, {0, 2, "7.13"}, {0, 3, "$1,234.50"}, {1, 2, "2.50"}, {2, 3, "-$15.25"}};
  for (const auto& c : cells) {
    EXPECT_EQ(grid->model()->index(c.row, c.col).data().toString(), QString::fromLatin1(c.shown)) << c.row << "," << c.col;
  }
  // Only the horizontal part of the alignment is compared, masking out the vertical flags.
  EXPECT_EQ(grid->model()->index(0, 3).data(Qt::TextAlignmentRole).value<Qt::Alignment>() & Qt::AlignHorizontal_Mask,
            Qt::AlignRight);
  // The cell keeps its value: only the display is formatted.
  EXPECT_EQ(grid->CellValue(0, 2).Get<double>(), 7.125);
}

// Only column 1 is edited. Writing the row must leave the other cells with their raw values: the
// double 7.125, not the shown "7.13", and the Currency amount.
TEST_F(UnboundGridTest, AnEditOfAnotherCellLeavesTheRawValuesInTheArray) {
  GoTo(0, 1);
  Type(QStringLiteral("Ord2"));
  PressInEditor(Qt::Key_Return);
  grid->SetRow(1);  // leaving the row writes it
  EXPECT_EQ(array.Value(0, 1).Get<QString>(), QStringLiteral("Ord2"));
  ASSERT_TRUE(array.Value(0, 2).Holds<double>());
  EXPECT_EQ(array.Value(0, 2).Get<double>(), 7.125);
  EXPECT_EQ(array.Value(0, 3).Get<vb::Currency>(), vb::Currency::FromDouble(1234.5));
}

TEST_F(UnboundGridTest, BeforeColUpdateCancelRestoresTheOldTextAndKeepsTheEdit) {
  Record();
  // The cancel keeps the old text in the cell, keeps the editor open with that text and leaves
  // DataChanged false. No AfterColUpdate is recorded.
  QObject::connect(grid, &TDBGrid::BeforeColUpdate, grid, [this](int col, const vb::Variant&, bool& cancel) {
    // The handler sees the new text in the column while the old one is offered.
    if (grid->Columns(col).Text() == QStringLiteral("abc")) cancel = true;
  });
  GoTo(1, 1);
  Type(QStringLiteral("abc"));
  PressInEditor(Qt::Key_Return);
  // The second BeforeColEdit value is the code of the first typed character ('a' is 97).
  // BeforeColUpdate carries the old value, Overtime.
  EXPECT_EQ(events.join(QLatin1Char(' ')), QStringLiteral("BeforeColEdit(1,97) BeforeColUpdate(1,Overtime)"));
  EXPECT_EQ(grid->CellText(1, 1), QStringLiteral("Overtime"));
  ASSERT_NE(LineEditor(), nullptr) << "the cell stays in edit";
  EXPECT_EQ(LineEditor()->text(), QStringLiteral("Overtime"));
  EXPECT_FALSE(grid->DataChanged());
  // A text the handler accepts goes through.
  LineEditor()->setText(QStringLiteral("Double"));
  PressInEditor(Qt::Key_Return);
  EXPECT_EQ(grid->CellText(1, 1), QStringLiteral("Double"));
  EXPECT_TRUE(grid->DataChanged());
  // An accepted column edit changes the cell only. The array gets it when the row is written, here
  // by Update.
  EXPECT_EQ(array.Value(1, 1).Get<QString>(), QStringLiteral("Overtime")) << "written with the row, not before";
  grid->Update();
  EXPECT_EQ(array.Value(1, 1).Get<QString>(), QStringLiteral("Double"));
}

TEST_F(UnboundGridTest, AModalBoxShownByACellCheckLeavesTheEditOpenAndUsable) {
  // The check tells the user in a real modal box, as a program's handler does; the box takes the
  // focus from the cell editor while it is up.
  int shown = 0;
  QObject::connect(grid, &TDBGrid::BeforeColUpdate, grid, [&](int col, const vb::Variant&, bool& cancel) {
    if (grid->Columns(col).Text() != QStringLiteral("abc")) return;
    QMessageBox box(QMessageBox::Warning, QStringLiteral("Invalid Entry"), QStringLiteral("Not a number"),
                    QMessageBox::Ok, window.get());
    // The timer accepts the box from inside its own exec loop, so the test does not block. The
    // handler cancels only after the box has closed.
    QTimer::singleShot(50, &box, [&box] { box.accept(); });
    ++shown;
    box.exec();
    cancel = true;
  });
  GoTo(1, 2);
  Type(QStringLiteral("abc"));
  PressInEditor(Qt::Key_Return);
  QApplication::processEvents();
  // Runs pending deferred deletes, so an editor scheduled for deletion is really gone before
  // LineEditor() is checked.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_EQ(shown, 1);
  ASSERT_NE(LineEditor(), nullptr) << "the cell stays in edit with the old value";
  // The reopened editor holds the raw 2.5, not the formatted "2.50".
  EXPECT_EQ(LineEditor()->text(), QStringLiteral("2.5"));
  EXPECT_TRUE(grid->EditActive());
  EXPECT_FALSE(grid->DataChanged());
  // The user goes on: a number typed in the same editor is taken and written with the row.
  LineEditor()->setText(QStringLiteral("3.75"));
  PressInEditor(Qt::Key_Return);
  EXPECT_EQ(shown, 1);
  EXPECT_FALSE(grid->EditActive());
  // Moving to row 0 leaves row 1 and writes 3.75 to the array.
  grid->SetRow(0);
  EXPECT_EQ(vb::CDbl(array.Value(1, 2)), 3.75);
}

TEST_F(UnboundGridTest, EditsAreRefusedByBeforeColEditLockedColumnsAndAllowUpdate) {
  struct Case {
    const char* name;
    std::function<void()> arrange;
  } cases[] = {
      {"BeforeColEdit cancel",
       [this] { QObject::connect(grid, &TDBGrid::BeforeColEdit, grid, [](int, int, bool& cancel) { cancel = true; }); }},
      {"locked column", [this] { grid->Columns(1).SetLocked(true); }},
      {"AllowUpdate off", [this] { grid->SetAllowUpdate(false); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // TearDown and SetUp rebuild the fixture, so each case's handler, lock or AllowUpdate setting
    // does not carry over into the next.
    TearDown();
    SetUp();
    c.arrange();
    GoTo(0, 1);
    Type(QStringLiteral("x"));
    // In each case the typed key opens no editor and the cell keeps its text.
    EXPECT_EQ(Editor(), nullptr);
    EXPECT_FALSE(grid->EditActive());
    EXPECT_EQ(grid->CellText(0, 1), QStringLiteral("Ordinary"));
  }
}

TEST_F(UnboundGridTest, BeforeUpdateOfARowTheUserLeavesSeesAndCompletesThatRow) {
  // A handler checks the row's cells and fills one in, as the programs' checks do.
  QStringList seen;
  // The handler runs while Row() is still the row being left (1) and the column holds the typed
  // text. The Currency it sets is written with that row, and row 2 keeps -15.25.
  QObject::connect(grid, &TDBGrid::BeforeUpdate, grid, [&](bool&) {
    seen << QStringLiteral("%1 %2").arg(grid->Row()).arg(grid->Columns(1).Text());
    grid->Columns(3).SetValue(vb::Variant(vb::Currency::FromDouble(99)));
  });
  GoTo(1, 1);
  Type(QStringLiteral("Double"));
  PressInEditor(Qt::Key_Return);
  // Down leaves row 1 for row 2, which raises BeforeUpdate.
  QTest::keyClick(grid, Qt::Key_Down);
  EXPECT_EQ(seen, QStringList{QStringLiteral("1 Double")});
  EXPECT_EQ(array.Value(1, 1).Get<QString>(), QStringLiteral("Double"));
  EXPECT_EQ(vb::CCur(array.Value(1, 3)), vb::Currency::FromDouble(99));
  EXPECT_EQ(vb::CCur(array.Value(2, 3)), vb::Currency::FromDouble(-15.25)) << "the next row is untouched";
  EXPECT_EQ(grid->Row(), 2);
}

TEST_F(UnboundGridTest, ANewRowLineAddsARowToTheArray) {
  grid->SetAllowAddNew(true);
  Record();
  // With AllowAddNew the model has a fourth, new-row line. Its bookmark is Null, as no array row
  // stands behind it yet.
  ASSERT_EQ(grid->model()->rowCount(), 4);
  EXPECT_TRUE(grid->RowBookmark(3).IsNull());
  GoTo(3, 1);
  Type(QStringLiteral("Bonus"));
  PressInEditor(Qt::Key_Return);
  EXPECT_EQ(array.Count(1), 3) << "nothing written before the row is left";
  grid->SetRow(0);
  // BeforeColUpdate(1,) has an empty old value, since the new row had none. 66 is the code of 'B'.
  // BeforeUpdate, AfterUpdate and AfterInsert come only once SetRow leaves the row.
  EXPECT_EQ(events.join(QLatin1Char(' ')),
            QStringLiteral("BeforeInsert BeforeColEdit(1,66) BeforeColUpdate(1,) AfterColUpdate(1) AfterColEdit(1) "
                           "BeforeUpdate AfterUpdate AfterInsert"));
  ASSERT_EQ(array.Count(1), 4);
  EXPECT_EQ(array.Value(3, 1).Get<QString>(), QStringLiteral("Bonus"));
  EXPECT_EQ(grid->model()->rowCount(), 5);
  EXPECT_EQ(grid->CellText(3, 1), QStringLiteral("Bonus"));
  EXPECT_EQ(grid->Row(), 0);
  // Written from code, the new row stays the current one.
  GoTo(4, 2);
  Type(QStringLiteral("3"));
  PressInEditor(Qt::Key_Return);
  // Update from code keeps the new row current. Its bookmark 4 is its array row index. CStr is
  // compared, so the check holds whatever type "3" is stored as.
  grid->Update();
  EXPECT_EQ(grid->Row(), 4);
  EXPECT_EQ(vb::CLng(grid->Bookmark()), 4);
  EXPECT_EQ(vb::CStr(array.Value(4, 2)), QStringLiteral("3"));
}

TEST_F(UnboundGridTest, ARefusedRowWriteKeepsTheUserOnTheRowAndItsEdits) {
  int errors = 0;
  // Every row write is refused, so leaving row 0 raises Error once.
  QObject::connect(grid, &TDBGrid::BeforeUpdate, grid, [](bool& cancel) { cancel = true; });
  QObject::connect(grid, &TDBGrid::Error, grid, [&errors](int dataError, int& response) {
    EXPECT_EQ(dataError, kDataErrorRowWrite);
    ++errors;
    response = 0;  // no message of the grid's own
  });
  GoTo(0, 1);
  Type(QStringLiteral("Z"));
  PressInEditor(Qt::Key_Return);
  ClickCell(2, 1);
  EXPECT_EQ(errors, 1);
  EXPECT_TRUE(messages.isEmpty());
  EXPECT_EQ(grid->Row(), 0);
  EXPECT_TRUE(grid->DataChanged());
  // The user stays on row 0 with "Z" still in the grid and DataChanged true, while the array still
  // holds "Ordinary".
  EXPECT_EQ(grid->CellText(0, 1), QStringLiteral("Z"));
  EXPECT_EQ(array.Value(0, 1).Get<QString>(), QStringLiteral("Ordinary"));
  // Called from code, the refusal reaches the caller.
  EXPECT_THROW(grid->Update(), vb::VbError);
}

TEST_F(UnboundGridTest, TheDeleteKeyDeletesTheRowUnlessBeforeDeleteCancels) {
  grid->SetAllowDelete(true);
  Record();
  bool refuse = true;
  // refuse is captured by reference, so the same handler first cancels and then, after refuse is
  // cleared, allows the delete.
  QObject::connect(grid, &TDBGrid::BeforeDelete, grid, [&refuse](bool& cancel) { cancel = refuse; });
  GoTo(1, 1);
  QTest::keyClick(grid, Qt::Key_Delete);
  EXPECT_EQ(array.Count(1), 3);
  refuse = false;
  QTest::keyClick(grid, Qt::Key_Delete);
  // The refused delete raises BeforeDelete only. The allowed one adds AfterDelete.
  EXPECT_EQ(events.join(QLatin1Char(' ')), QStringLiteral("BeforeDelete BeforeDelete AfterDelete"));
  ASSERT_EQ(array.Count(1), 2);
  // After row 1 (id 12) goes, the later rows move up: array row 1 now holds id 13.
  EXPECT_EQ(vb::CLng(array.Value(1, 0)), 13);
  EXPECT_EQ(grid->model()->rowCount(), 2);
  // With AllowDelete off the key deletes nothing.
  grid->SetAllowDelete(false);
  QTest::keyClick(grid, Qt::Key_Delete);
  EXPECT_EQ(array.Count(1), 2);
}

TEST_F(UnboundGridTest, ColumnWidthsAreTwipsAndColumnsAreFoundByCaptionOrField) {
  // Width is kept in twips and read back unchanged. The header is sized with TwipsToPixels, and 0
  // is included.
  const double widths[] = {1500, 1234, 0};
  for (double w : widths) {
    grid->Columns(1).SetWidth(w);
    EXPECT_EQ(grid->Columns(1).Width(), w);
    EXPECT_EQ(grid->columnWidth(1), forms::TwipsToPixels(w));
  }
  grid->Columns(2).SetCaption(QStringLiteral("Hours"));
  grid->Columns(3).SetDataField(QStringLiteral("Amount"));
  // Lookup by caption or DataField ignores case. A name that matches neither raises a VbError.
  EXPECT_EQ(grid->Columns(QStringLiteral("hours")).ColIndex(), 2);
  EXPECT_EQ(grid->Columns(QStringLiteral("AMOUNT")).ColIndex(), 3);
  EXPECT_THROW(grid->Columns(QStringLiteral("Rate")), vb::VbError);
  Column& added = grid->Columns().Add(1);
  added.SetCaption(QStringLiteral("New"));
  EXPECT_EQ(grid->Columns().Count(), 5);
  // Adding a column at 1 shifts Hours from 2 to 3. Removing it moves Hours back to 2.
  EXPECT_EQ(grid->Columns(QStringLiteral("Hours")).ColIndex(), 3);
  grid->Columns().Remove(1);
  EXPECT_EQ(grid->Columns(QStringLiteral("Hours")).ColIndex(), 2);
}

// Columns added one by one to a grid without rows (as a window builds its grid) take their
// places in the header without the model starting over for each; every column keeps its caption,
// width and visibility, wherever the next one goes in.
using GridColumnsTest = GridTest;

TEST_F(GridColumnsTest, ColumnsAddedToAGridWithoutRowsKeepTheirLooksWithoutAReset) {
  // Counts model resets. Every Add below must insert its column in place rather than reset.
  QSignalSpy resets(grid->model(), &QAbstractItemModel::modelAboutToBeReset);
  const struct {
    int position;
    const char* caption;
    double width;
    bool visible;
  } added[] = {{0, "Id", 900, false}, {1, "Item", 2400, true}, {2, "Amount", 1500, true}, {1, "Hours", 1000, true},
               {0, "Marker", 600, true}};
  for (const auto& a : added) {
    Column& column = grid->Columns().Add(a.position);
    column.SetCaption(QString::fromLatin1(a.caption));
    column.SetWidth(a.width);
    column.SetVisible(a.visible);
  }
  EXPECT_EQ(resets.count(), 0);

  const QStringList captions = {"Marker", "Id", "Hours", "Item", "Amount"};
  const double widths[] = {600, 900, 1000, 2400, 1500};
  ASSERT_EQ(grid->Columns().Count(), 5);
  ASSERT_EQ(grid->model()->columnCount(), 5);
  ASSERT_EQ(grid->horizontalHeader()->count(), 5);
  for (int i = 0; i < 5; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(grid->Columns(i).Caption(), captions[i]);
    EXPECT_EQ(grid->model()->headerData(i, Qt::Horizontal).toString(), captions[i]);
    EXPECT_EQ(grid->Columns(i).Width(), widths[i]);
    EXPECT_EQ(grid->isColumnHidden(i), i == 1);
    // Id's pixel width is not compared, as its column is hidden.
    if (i != 1) {
      EXPECT_EQ(grid->columnWidth(i), forms::TwipsToPixels(widths[i]));
    }
  }

  // A width the user dragged goes back to the column's own when another column is added, as it
  // did when the grid started over.
  grid->horizontalHeader()->resizeSection(3, 40);
  grid->Columns().Add(5).SetCaption(QStringLiteral("Note"));
  EXPECT_EQ(grid->columnWidth(3), forms::TwipsToPixels(2400));
  // Note (position 5) gets 1500 twips, the width that the next test shows new columns take.
  EXPECT_EQ(grid->columnWidth(5), forms::TwipsToPixels(1500));

  // The rows bound afterwards show under their columns.
  XArray rows;
  // Two rows and six columns, one per column now in the grid. The value at column 3 must show
  // under Item.
  rows.ReDim(0, 1, 0, 5);
  rows.SetValue(1, 3, vb::Variant(QStringLiteral("Overtime")));
  grid->SetArray(rows);
  grid->ReBind();
  EXPECT_EQ(grid->CellText(1, 3), "Overtime");
  EXPECT_EQ(grid->model()->headerData(3, Qt::Horizontal).toString(), "Item");
}

// Several columns added at once come in one step, between the columns already there, each as a
// single Add makes it; a bad place or count is refused.
TEST_F(GridColumnsTest, SeveralColumnsAddedAtOnceComeInOneStep) {
  for (const char* caption : {"First", "Last"}) {
    // Appending at Count() is allowed; here that is 0, then 1.
    grid->Columns().Add(grid->Columns().Count()).SetCaption(QString::fromLatin1(caption));
  }
  grid->Columns(1).SetWidth(2000);
  QSignalSpy resets(grid->model(), &QAbstractItemModel::modelAboutToBeReset);
  QSignalSpy inserts(grid->model(), &QAbstractItemModel::columnsInserted);
  grid->Columns().Add(1, 3);
  EXPECT_EQ(resets.count(), 0);
  ASSERT_EQ(inserts.count(), 1);
  // A single columnsInserted with first 1 and last 3, its arguments after the parent index.
  EXPECT_EQ(inserts[0][1].toInt(), 1);
  EXPECT_EQ(inserts[0][2].toInt(), 3);
  ASSERT_EQ(grid->Columns().Count(), 5);
  ASSERT_EQ(grid->horizontalHeader()->count(), 5);
  EXPECT_EQ(grid->Columns(0).Caption(), "First");
  EXPECT_EQ(grid->Columns(4).Caption(), "Last");
  // The existing "Last" column moves from 1 to 4 and keeps its 2000 twips.
  EXPECT_EQ(grid->columnWidth(4), forms::TwipsToPixels(2000));
  for (int i = 1; i <= 3; ++i) {
    EXPECT_EQ(grid->Columns(i).Caption(), "") << i;
    EXPECT_EQ(grid->Columns(i).Width(), 1500) << i;
    EXPECT_EQ(grid->columnWidth(i), forms::TwipsToPixels(1500)) << i;
  }
  // A count of 0 adds nothing and is not refused.
  grid->Columns().Add(5, 0);
  EXPECT_EQ(grid->Columns().Count(), 5);
  const struct {
    int position, count;
  } refused[] = {{-1, 1}, {6, 1}, {0, -1}};
  for (const auto& r : refused) {
    EXPECT_EQ(korimo::test::ErrorOf([&] { grid->Columns().Add(r.position, r.count); }), vb::kErrSubscriptOutOfRange)
        << r.position << "," << r.count;
  }
  EXPECT_EQ(grid->Columns().Count(), 5);
}

// A grid showing rows starts over when a column is added: no current cell is left.
TEST_F(UnboundGridTest, AColumnAddedToAGridWithRowsLeavesNoCurrentCell) {
  GoTo(1, 2);
  ASSERT_EQ(grid->Row(), 1);
  grid->Columns().Add(1).SetCaption(QStringLiteral("New"));
  // The reset leaves Row() at -1. Column 0 is still hidden afterwards, so hidden state outlives
  // the reset.
  EXPECT_EQ(grid->Row(), -1);
  EXPECT_EQ(grid->model()->columnCount(), 5);
  EXPECT_EQ(grid->model()->headerData(1, Qt::Horizontal).toString(), "New");
  EXPECT_TRUE(grid->isColumnHidden(0));
}

TEST_F(UnboundGridTest, ColumnValueReadsAndWritesTheCurrentRow) {
  GoTo(2, 1);
  EXPECT_EQ(vb::CLng(grid->Columns(0).Value()), 13);
  // Text gives the formatted text, and Bookmark is the array row index, 2.
  EXPECT_EQ(grid->Columns(3).Text(), QStringLiteral("-$15.25"));
  EXPECT_EQ(vb::CLng(grid->Bookmark()), 2);
  // SetValue marks the row changed and shows "9.50" at once. The array gets 9.5 only with Update.
  grid->Columns(2).SetValue(vb::Variant(9.5));
  EXPECT_TRUE(grid->DataChanged());
  EXPECT_EQ(grid->CellText(2, 2), QStringLiteral("9.50"));
  grid->Update();
  EXPECT_EQ(array.Value(2, 2).Get<double>(), 9.5);
}

TEST_F(UnboundGridTest, FetchCellStyleGivesAColumnItsOwnBackColour) {
  grid->Columns(2).SetFetchStyle(true);
  // FetchStyle is set on column 2 only, and the handler colours only column 2 of the row whose
  // bookmark is 1. Every other cell shows GridBackColor.
  QObject::connect(grid, &TDBGrid::FetchCellStyle, grid,
                   [](int, int, const vb::Variant& bookmark, int col, Style& style) {
                     if (col == 2 && vb::CLng(bookmark) == 1) style.BackColor = forms::vbMenuBar;
                   });
  grid->SetGridBackColor(forms::RGB(255, 255, 192));
  const QColor menu = forms::VbColor(forms::vbMenuBar);
  EXPECT_EQ(grid->model()->index(1, 2).data(Qt::BackgroundRole).value<QBrush>().color(), menu);
  EXPECT_EQ(grid->model()->index(0, 2).data(Qt::BackgroundRole).value<QBrush>().color(), QColor(255, 255, 192));
  EXPECT_EQ(grid->model()->index(1, 1).data(Qt::BackgroundRole).value<QBrush>().color(), QColor(255, 255, 192));
}

TEST_F(UnboundGridTest, EvenAndOddRowStylesApplyWithAlternatingRows) {
  grid->EvenRowStyle().BackColor = forms::RGB(1, 2, 3);
  grid->OddRowStyle().BackColor = forms::RGB(4, 5, 6);
  grid->ApplyStyles();
  // Even and odd styles give no background until AlternatingRowStyle is on. Row 0 counts as even.
  EXPECT_FALSE(grid->model()->index(1, 1).data(Qt::BackgroundRole).isValid());
  grid->SetAlternatingRowStyle(true);
  EXPECT_EQ(grid->model()->index(0, 1).data(Qt::BackgroundRole).value<QBrush>().color(), QColor(1, 2, 3));
  EXPECT_EQ(grid->model()->index(1, 1).data(Qt::BackgroundRole).value<QBrush>().color(), QColor(4, 5, 6));
}

TEST_F(UnboundGridTest, ButtonClickIsRaisedFromTheCurrentCellsButton) {
  grid->Columns(1).SetButton(true);
  int clicked = -1;
  QObject::connect(grid, &TDBGrid::ButtonClick, grid, [&clicked](int col) { clicked = col; });
  GoTo(1, 1);
  const QRect cell = grid->visualRect(grid->model()->index(1, 1));
  // A click 3 pixels inside the right edge falls on the button and raises ButtonClick with the
  // column. One 3 pixels inside the left edge does not.
  QTest::mouseClick(grid->viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(cell.right() - 3, cell.center().y()));
  EXPECT_EQ(clicked, 1);
  clicked = -1;
  QTest::mouseClick(grid->viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(cell.left() + 3, cell.center().y()));
  EXPECT_EQ(clicked, -1);
}

TEST_F(UnboundGridTest, TheCurrentCellOfAButtonColumnIsDrawnWithItsButton) {
  GoTo(1, 1);
  const QRect cell = grid->visualRect(grid->model()->index(1, 1));
  const QImage plain = grid->viewport()->grab(cell).toImage();
  EXPECT_EQ(plain, grid->viewport()->grab(cell).toImage());  // the same cell drawn twice looks the same
  grid->Columns(1).SetButton(true);
  const QImage withButton = grid->viewport()->grab(cell).toImage();
  EXPECT_NE(withButton, plain);
  // The cell's start is drawn as before; the button sits at its right end.
  const int buttonLeft = withButton.width() - 16;
  EXPECT_EQ(withButton.copy(0, 0, buttonLeft - 1, withButton.height()), plain.copy(0, 0, buttonLeft - 1, plain.height()));
  grid->Columns(1).SetButton(false);
  EXPECT_EQ(grid->viewport()->grab(cell).toImage(), plain);
}

TEST_F(UnboundGridTest, KeyEventsReachTheGridsHandlersBeforeTheGridActs) {
  QStringList keys;
  bool swallow = false;
  // 81 is Qt's key code for Q, while KeyPress gets the character code, 113 for 'q'.
  QObject::connect(grid, &TDBGrid::KeyDown, grid, [&keys](int& keyCode, int shift) {
    keys << QStringLiteral("KeyDown(%1,%2)").arg(keyCode).arg(shift);
  });
  QObject::connect(grid, &TDBGrid::KeyPress, grid, [&](int& keyAscii) {
    keys << QStringLiteral("KeyPress(%1)").arg(keyAscii);
    // Setting keyAscii to 0 swallows the character, so no edit starts. KeyDown has still been
    // raised.
    if (swallow) keyAscii = 0;
  });
  GoTo(0, 1);
  swallow = true;
  QTest::keyClick(grid, 'q');
  EXPECT_EQ(Editor(), nullptr) << "a swallowed character starts no edit";
  swallow = false;
  QTest::keyClick(grid, 'q');
  ASSERT_NE(LineEditor(), nullptr);
  // Keys typed in the editor also raise the grid's KeyDown and KeyPress (82 and 114 for 'r').
  QTest::keyClick(LineEditor(), 'r');  // keys typed in the cell are the grid's too
  EXPECT_EQ(LineEditor()->text(), QStringLiteral("qr"));
  EXPECT_EQ(keys.join(QLatin1Char(' ')),
            QStringLiteral("KeyDown(81,0) KeyPress(113) KeyDown(81,0) KeyPress(113) KeyDown(82,0) KeyPress(114)"));
}

TEST_F(UnboundGridTest, HeadLinesRowHeightAndMarqueeStyleShapeTheView) {
  grid->SetRowHeight(300);
  EXPECT_EQ(grid->RowHeight(), 300);
  // 300 twips gives 20 pixel rows here.
  EXPECT_EQ(grid->rowHeight(0), 20);
  grid->SetHeadLines(3);
  const int three = grid->horizontalHeader()->height();
  grid->SetHeadLines(1);
  EXPECT_GT(three, grid->horizontalHeader()->height());
  grid->SetHeadLines(0);
  // HeadLines 0 hides the header.
  EXPECT_FALSE(grid->horizontalHeader()->isVisible());
  const struct {
    int style;
    QAbstractItemView::SelectionBehavior behavior;
    QAbstractItemView::SelectionMode mode;
  } cases[] = {{dbgHighlightRow, QAbstractItemView::SelectRows, QAbstractItemView::SingleSelection},
               {dbgHighlightCell, QAbstractItemView::SelectItems, QAbstractItemView::SingleSelection},
               {dbgNoMarquee, QAbstractItemView::SelectItems, QAbstractItemView::NoSelection}};
  for (const auto& c : cases) {
    grid->SetMarqueeStyle(c.style);
    EXPECT_EQ(grid->selectionMode(), c.mode) << c.style;
    // Under NoSelection the selection behaviour is not compared.
    if (c.mode != QAbstractItemView::NoSelection) {
      EXPECT_EQ(grid->selectionBehavior(), c.behavior) << c.style;
    }
  }
  // 9 is not a marquee style and raises a VbError.
  EXPECT_THROW(grid->SetMarqueeStyle(9), vb::VbError);
}

TEST_F(UnboundGridTest, ACheckBoxColumnShowsTheValueAndAClickFlipsIt) {
  array.SetValue(0, 2, vb::Variant(true));
  array.SetValue(1, 2, vb::Variant::Null());
  grid->Refresh();
  // The "0.00" format is cleared before the column becomes a check box.
  grid->Columns(2).SetNumberFormat(QString());
  grid->Columns(2).ValueItems().SetPresentation(dbgCheckBox);
  EXPECT_EQ(grid->model()->index(0, 2).data(Qt::CheckStateRole).toInt(), Qt::Checked);
  EXPECT_EQ(grid->model()->index(1, 2).data(Qt::CheckStateRole).toInt(), Qt::Unchecked);
  // Any non-zero number shows checked, so 8 hours is true. Null shows unchecked.
  EXPECT_EQ(grid->model()->index(2, 2).data(Qt::CheckStateRole).toInt(), Qt::Checked) << "8 hours is true";
  GoTo(1, 2);
  // GoTo makes the cell current, and the click then flips Null to checked. Update stores a Boolean
  // True.
  ClickCell(1, 2);
  EXPECT_EQ(grid->model()->index(1, 2).data(Qt::CheckStateRole).toInt(), Qt::Checked);
  grid->Update();
  ASSERT_TRUE(array.Value(1, 2).Holds<bool>());
  EXPECT_TRUE(array.Value(1, 2).Get<bool>());
}

// --- value lists -------------------------------------------------------------------------------
class ValueListTest : public UnboundGridTest {
 protected:
  void SetUp() override {
    UnboundGridTest::SetUp();
    array.SetValue(0, 1, vb::Variant(static_cast<std::int32_t>(7)));
    array.SetValue(1, 1, vb::Variant(static_cast<std::int32_t>(1)));
    array.SetValue(2, 1, vb::Variant(static_cast<std::int32_t>(99)));
    grid->Refresh();
    ValueItems& items = grid->Columns(1).ValueItems();
    items.SetPresentation(dbgComboBox);
    items.SetTranslate(true);
    items.SetValidate(true);
    items.Add(ValueItem(vb::Variant(static_cast<std::int32_t>(7)), QStringLiteral("Hour (x1.5)")));
    items.Add(ValueItem(vb::Variant(static_cast<std::int32_t>(1)), QStringLiteral("Hour")));
    items.Add(ValueItem(vb::Variant(static_cast<std::int32_t>(3)), QStringLiteral("Day")));
  }
  // Gives an empty list when the editor is not a combo, so a missing combo shows as a mismatch and
  // not a crash.
  QStringList ListedEntries() {
    auto* combo = qobject_cast<QComboBox*>(Editor());
    QStringList list;
    if (combo)
      for (int i = 0; i < combo->count(); ++i) list << combo->itemText(i);
    return list;
  }
};

TEST_F(ValueListTest, TranslateStoresTheValueAndShowsTheDisplayText) {
  EXPECT_EQ(grid->CellText(0, 1), QStringLiteral("Hour (x1.5)"));
  EXPECT_EQ(grid->CellText(1, 1), QStringLiteral("Hour"));
  // A value with no item shows its own text, "99".
  EXPECT_EQ(grid->CellText(2, 1), QStringLiteral("99")) << "a value not in the list shows itself";
  GoTo(1, 1);
  grid->SetEditActive(true);
  auto* combo = qobject_cast<QComboBox*>(Editor());
  ASSERT_NE(combo, nullptr);
  combo->setCurrentIndex(combo->findText(QStringLiteral("Hour (x1.5)")));
  grid->Update();
  ASSERT_TRUE(array.Value(1, 1).Holds<std::int32_t>());
  // Picking the text of 7 stores the Int32 7, not the text.
  EXPECT_EQ(array.Value(1, 1).Get<std::int32_t>(), 7);
  EXPECT_EQ(grid->CellText(1, 1), QStringLiteral("Hour (x1.5)"));
}

TEST_F(ValueListTest, ValidateRefusesATextThatIsNotListed) {
  GoTo(1, 1);
  grid->SetEditActive(true);
  auto* combo = qobject_cast<QComboBox*>(Editor());
  ASSERT_NE(combo, nullptr);
  combo->setEditText(QStringLiteral("Fortnight"));
  // With Validate on, "Fortnight" is refused. The edit stays open, the combo goes back to "Hour"
  // and the value stays 1. With Validate off the same text is stored.
  grid->SetEditActive(false);
  EXPECT_TRUE(grid->EditActive()) << "the edit stays open on the old value";
  EXPECT_EQ(combo->currentText(), QStringLiteral("Hour"));
  EXPECT_EQ(vb::CLng(grid->CellValue(1, 1)), 1);
  grid->Columns(1).ValueItems().SetValidate(false);
  combo->setEditText(QStringLiteral("Fortnight"));
  grid->SetEditActive(false);
  EXPECT_EQ(grid->CellText(1, 1), QStringLiteral("Fortnight"));
}

TEST_F(ValueListTest, ComboListsInAddedOrderAndSortedComboSorted) {
  GoTo(0, 1);
  grid->SetEditActive(true);
  EXPECT_EQ(ListedEntries(), (QStringList{QStringLiteral("Hour (x1.5)"), QStringLiteral("Hour"), QStringLiteral("Day")}));
  grid->SetEditActive(false);
  // The sorted combo orders the texts regardless of case, so "annual" comes before "Day".
  grid->Columns(1).ValueItems().SetPresentation(dbgSortedComboBox);
  grid->Columns(1).ValueItems().Add(ValueItem(vb::Variant(static_cast<std::int32_t>(4)), QStringLiteral("annual")));
  grid->SetEditActive(true);
  EXPECT_EQ(ListedEntries(), (QStringList{QStringLiteral("annual"), QStringLiteral("Day"), QStringLiteral("Hour"),
                                          QStringLiteral("Hour (x1.5)")}));
}

TEST_F(ValueListTest, APostedDownKeyAfterATypedCharacterOpensTheList) {
  // The old code's KeyPress handler sends a Down key for a character typed in the list column.
  QObject::connect(grid, &TDBGrid::KeyPress, grid, [this](int& keyAscii) {
    // Codes 33 to 126 are the printable characters other than space. The Down key is posted to
    // whichever widget has the focus, so it arrives after the typed character has opened the
    // combo.
    if (keyAscii >= 33 && keyAscii <= 126 && grid->Col() == 1) {
      QCoreApplication::postEvent(QApplication::focusWidget(), new QKeyEvent(QEvent::KeyPress, Qt::Key_Down, Qt::NoModifier));
    }
  });
  GoTo(2, 1);
  QTest::keyClick(grid, 'H');
  // Delivers the posted Down key, which must open the drop-down.
  QApplication::processEvents();
  auto* combo = qobject_cast<QComboBox*>(Editor());
  ASSERT_NE(combo, nullptr);
  EXPECT_TRUE(combo->view()->isVisible());
  combo->hidePopup();
}

TEST_F(ValueListTest, CycleOnClickStepsThroughTheValuesWithTheUpdateEvents) {
  grid->Columns(1).ValueItems().SetCycleOnClick(true);
  Record();
  GoTo(1, 1);
  ClickCell(1, 1);
  // Row 1 holds 1 ("Hour"). A click steps to the next item, 3, and another wraps to the first, 7.
  // Each step raises AfterColUpdate, and no editor is left open.
  EXPECT_EQ(vb::CLng(grid->CellValue(1, 1)), 3);
  ClickCell(1, 1);
  EXPECT_EQ(vb::CLng(grid->CellValue(1, 1)), 7) << "after the last item the first";
  EXPECT_EQ(events.count(QStringLiteral("AfterColUpdate(1)")), 2);
  EXPECT_EQ(Editor(), nullptr);
}

// An item not listed shows its text in a cell holding its value but is never offered: not in
// the drop-down, not taken from typed text or its stored value, not stepped to.
TEST_F(ValueListTest, AnItemNotListedIsShownButNotOffered) {
  ValueItem balance(vb::Variant(static_cast<std::int32_t>(99)), QStringLiteral("Opening Balance"));
  // Listed = false keeps 99's text for display only.
  balance.Listed = false;
  grid->Columns(1).ValueItems().Add(balance);
  grid->Refresh();
  EXPECT_EQ(grid->CellText(2, 1), QStringLiteral("Opening Balance"));
  GoTo(1, 1);
  grid->SetEditActive(true);
  EXPECT_EQ(ListedEntries(), (QStringList{QStringLiteral("Hour (x1.5)"), QStringLiteral("Hour"), QStringLiteral("Day")}));
  auto* combo = qobject_cast<QComboBox*>(Editor());
  ASSERT_NE(combo, nullptr);
  // Neither the item's text nor its value is accepted as typed input. The edit stays open, and the
  // value stays 1.
  for (const char* typed : {"Opening Balance", "99"}) {
    combo->setEditText(QString::fromLatin1(typed));
    grid->SetEditActive(false);
    EXPECT_TRUE(grid->EditActive()) << typed;
    EXPECT_EQ(vb::CLng(grid->CellValue(1, 1)), 1) << typed;
  }
  // "Hour" is a listed text, so the edit can close before cycling starts.
  combo->setEditText(QStringLiteral("Hour"));
  grid->SetEditActive(false);
  grid->Columns(1).ValueItems().SetCycleOnClick(true);
  GoTo(0, 1);
  // From 7 the steps go 1, then 3, then back to 7, never to the unlisted 99.
  ClickCell(0, 1);
  EXPECT_EQ(vb::CLng(grid->CellValue(0, 1)), 1);
  ClickCell(0, 1);
  ClickCell(0, 1);
  EXPECT_EQ(vb::CLng(grid->CellValue(0, 1)), 7) << "after the last listed item the first";
}

TEST_F(ValueListTest, SameValueComparesNumbersBooleansAndTexts) {
  const struct {
    vb::Variant a, b;
    bool same;
  } cases[] = {
      {vb::Variant(static_cast<std::int32_t>(7)), vb::Variant(QStringLiteral("7")), true},
      {vb::Variant(7.0), vb::Variant(static_cast<std::int16_t>(7)), true},
      {vb::Variant(true), vb::Variant(static_cast<std::int32_t>(-1)), true},
      {vb::Variant(true), vb::Variant(QStringLiteral("True")), true},
      {vb::Variant(false), vb::Variant(QStringLiteral("True")), false},
      {vb::Variant(QStringLiteral("Hour")), vb::Variant(QStringLiteral("hour")), false},
      {vb::Variant::Null(), vb::Variant::Null(), true},
      {vb::Variant::Null(), vb::Variant(QString()), false},
      {vb::Variant(static_cast<std::int32_t>(0)), vb::Variant::Null(), false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(SameValue(c.a, c.b), c.same) << forms::FieldText(c.a).toStdString() << " / " << forms::FieldText(c.b).toStdString();
  }
}

// A grid filled while it is not shown is placed when it is shown (headers, scroll bars) exactly
// as one filled while shown, in a window shown afterwards (drawn the same too) and hidden itself
// in a shown window. Its delayed layout runs while it is hidden, so that only the showing places it.
TEST(GridPlacingTest, AGridFilledWhileNotShownIsPlacedWhenShownAsOneFilledWhileShown) {
  // 60 rows by 12 columns of text, enough to overflow the 360 by 260 grid in both directions,
  // which the two checks on expected's scroll maxima confirm.
  XArray rows;
  rows.ReDim(0, 59, 0, 11);
  for (int r = 0; r < 60; ++r)
    for (int c = 0; c < 12; ++c) rows.SetValue(r, c, vb::Variant(QStringLiteral("r%1c%2").arg(r).arg(c)));
  enum class Shown { Before, WindowAfter, GridAfter };
  struct Placed {
    QRect viewport, heading;
    int rowsMaximum, columnsMaximum;
    QImage look;
  };
  // Builds the same grid three ways: in a window already shown, in a window shown afterwards, or
  // hidden itself in a shown window. It returns what was placed. The grid is the window's child,
  // so it goes with the window at the end of each build.
  const auto build = [&rows](Shown shown) {
    QWidget window;
    window.resize(400, 300);
    auto* grid = new TDBGrid(&window, QStringLiteral("tgrdTest"));
    grid->setGeometry(10, 10, 360, 260);
    if (shown != Shown::WindowAfter) window.show();
    if (shown == Shown::GridAfter) grid->SetVisible(false);
    grid->Columns().Add(0, 2);
    grid->SetArray(rows);
    grid->ReBind();
    for (int c = 0; c < 12; ++c) {
      grid->Columns(c).SetCaption(QStringLiteral("Column number %1").arg(c));
      grid->Columns(c).SetWidth(1200);
    }
    grid->SetHeadLines(2);
    // The delayed layout runs here while the grid is not shown. Only the showing that follows may
    // place it.
    QApplication::processEvents();
    if (shown == Shown::WindowAfter) window.show();
    if (shown == Shown::GridAfter) grid->SetVisible(true);
    QApplication::processEvents();
    return Placed{grid->viewport()->geometry(), grid->horizontalHeader()->geometry(), grid->verticalScrollBar()->maximum(),
                  grid->horizontalScrollBar()->maximum(), grid->grab().toImage()};
  };
  const Placed expected = build(Shown::Before);
  EXPECT_GT(expected.rowsMaximum, 0);
  EXPECT_GT(expected.columnsMaximum, 0);
  for (const Shown shown : {Shown::WindowAfter, Shown::GridAfter}) {
    SCOPED_TRACE(static_cast<int>(shown));
    const Placed placed = build(shown);
    EXPECT_EQ(placed.viewport, expected.viewport);
    EXPECT_EQ(placed.heading, expected.heading);
    EXPECT_EQ(placed.rowsMaximum, expected.rowsMaximum);
    EXPECT_EQ(placed.columnsMaximum, expected.columnsMaximum);
    // Only the window-shown-afterwards grid is also compared pixel for pixel.
    if (shown == Shown::WindowAfter) {
      EXPECT_TRUE(placed.look == expected.look);
    }
  }
}

}  // namespace
}  // namespace grid::test
