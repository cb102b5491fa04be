// The grid bound to a data control: rows and columns from the recordset, edits written to the
// table through the recordset, new rows, deletes, and the grid and data control moving together.
#include "tests/support/DaoFixture.h"
#include "platform/grid/tests/GridFixture.h"
#include "platform/forms/Runtime.h"

namespace grid::test {
namespace {

using dao::test::AddTable;

// Each test gets a new database file in the fixture's temp folder holding three enterprises, and a
// data control over it. The fixture counts Reposition events and records every Validate action in
// order. A test sets refuseAction to turn that one action into a cancel, and sets it back to -1 to
// stop refusing.
class BoundGridTest : public GridTest {
 protected:
  void SetUp() override {
    GridTest::SetUp();
    // The data control opens the same file by path. db stays open beside it, so the checks below
    // read what actually reached the table.
    db = dao::DBEngine().CreateDatabase(temp.Path(QStringLiteral("Farm32.mdb")));
    AddTable(db, QStringLiteral("tbl no Enterprises"),
             {{"Code", dao::dbLong}, {"Name", dao::dbText, 28}, {"Kind", dao::dbLong}});
    const struct {
      int code;
      const char* name;
      int kind;
    } rows[] = {{1, "--- none ---", 0}, {3, "Sheep", 2}, {5, "Beef", 1}};
    for (const auto& r : rows) {
      // dbFailOnError makes a failed insert raise, so the fixture cannot quietly start with fewer
      // than three rows.
      db.Execute(QStringLiteral("INSERT INTO [tbl no Enterprises] (Code, Name, Kind) VALUES (%1, '%2', %3)")
                     .arg(r.code)
                     .arg(QString::fromLatin1(r.name))
                     .arg(r.kind),
                 dao::dbFailOnError);
    }
    dat = new forms::DataControl(window.get(), QStringLiteral("dat_enterprises"));
    dat->SetDatabaseName(temp.Path(QStringLiteral("Farm32.mdb")));
    // ORDER BY Code fixes the row order that every test addresses cells by.
    dat->SetRecordSource(QStringLiteral("SELECT DISTINCTROW [tbl no Enterprises].* From [tbl no Enterprises] ORDER BY Code;"));
    QObject::connect(dat, &forms::DataControl::Reposition, dat, [this] { ++repositions; });
    // Every action is appended before it is compared, so a refused action still shows in actions.
    QObject::connect(dat, &forms::DataControl::Validate, dat, [this](int& action, int&) {
      actions << action;
      if (action == refuseAction) action = forms::vbDataActionCancel;
    });
  }
  // Tests that add design columns or set AllowAddNew or AllowDelete do it before Bind, which sets
  // the data source and then refreshes the data control.
  void Bind() {
    grid->SetDataSource(dat);
    dat->Refresh();
  }
  QString StoredName(int code) {
    dao::Recordset rs = db.OpenRecordset(QStringLiteral("SELECT Name FROM [tbl no Enterprises] WHERE Code = %1").arg(code),
                                         dao::dbOpenSnapshot);
    return rs.EOF_() ? QStringLiteral("<none>") : forms::FieldText(rs["Name"].Value());
  }
  // The Code of the data control's current record, used to check that the grid's row and the data
  // control's row stay together.
  int CurrentCode() { return vb::CLng(dat->Recordset()["Code"].Value()); }

  dao::Database db;
  forms::DataControl* dat = nullptr;
  int repositions = 0;
  QList<int> actions;
  int refuseAction = -1;
};

// With no design columns there is one column per field in field order (Code, Name, Kind), so
// CellValue(2, 0) is Beef's code 5.
TEST_F(BoundGridTest, ColumnsComeFromTheFieldsAndRowsFromTheRecordset) {
  Bind();
  ASSERT_EQ(grid->Columns().Count(), 3);
  EXPECT_EQ(grid->Columns(1).Caption(), QStringLiteral("Name"));
  EXPECT_EQ(grid->Columns(1).DataField(), QStringLiteral("Name"));
  ASSERT_EQ(grid->model()->rowCount(), 3);
  EXPECT_EQ(grid->CellText(1, 1), QStringLiteral("Sheep"));
  EXPECT_EQ(vb::CLng(grid->CellValue(2, 0)), 5);
  EXPECT_EQ(grid->Row(), 0);
}

TEST_F(BoundGridTest, DesignColumnsWithDataFieldsAreKept) {
  Column& name = grid->Columns().Add(0);
  name.SetCaption(QStringLiteral("Enterprise Names"));
  // "name" in lower case still binds to the Name field, and only the two design columns are kept;
  // Kind gets none.
  name.SetDataField(QStringLiteral("name"));
  Column& code = grid->Columns().Add(1);
  code.SetCaption(QStringLiteral("Enterprise Codes"));
  code.SetDataField(QStringLiteral("Code"));
  Bind();
  ASSERT_EQ(grid->Columns().Count(), 2);
  EXPECT_EQ(grid->CellText(2, 0), QStringLiteral("Beef"));
  EXPECT_EQ(grid->CellText(2, 1), QStringLiteral("5"));
}

TEST_F(BoundGridTest, AnEditedRowIsWrittenToTheTableWhenTheRowIsLeft) {
  Bind();
  GoTo(1, 1);
  EXPECT_EQ(CurrentCode(), 3) << "the grid's row is the data control's row";
  Type(QStringLiteral("Dairy"));
  // Return ends the cell edit but not the row, so the table still holds Sheep until the click on
  // row 2 leaves row 1.
  PressInEditor(Qt::Key_Return);
  EXPECT_EQ(StoredName(3), QStringLiteral("Sheep"));
  // Cleared here so that only leaving the row is checked: Update for writing the row, then
  // Bookmark for the data control's move to code 5.
  actions.clear();
  ClickCell(2, 1);
  EXPECT_EQ(StoredName(3), QStringLiteral("Dairy"));
  EXPECT_EQ(grid->CellText(1, 1), QStringLiteral("Dairy"));
  EXPECT_EQ(CurrentCode(), 5);
  EXPECT_EQ(actions, (QList<int>{forms::vbDataActionUpdate, forms::vbDataActionBookmark}));
  // Moving the data control from code moves the grid.
  dat->Recordset().MoveFirst();
  EXPECT_EQ(grid->Row(), 0);
}

TEST_F(BoundGridTest, TheDataControlsUpdateRecordWritesTheRowBeingEdited) {
  Bind();
  GoTo(1, 1);
  Type(QStringLiteral("Dairy"));  // the edit is still open
  // UpdateRecord takes the text from the editor that is still open. The second call finds nothing
  // pending, and DataChanged is already false.
  dat->UpdateRecord();
  EXPECT_EQ(StoredName(3), QStringLiteral("Dairy"));
  EXPECT_FALSE(grid->DataChanged());
  dat->UpdateRecord();  // nothing pending: nothing more is written
  EXPECT_EQ(StoredName(3), QStringLiteral("Dairy"));
}

TEST_F(BoundGridTest, ATypedValueTheFieldCannotTakeIsReportedAndTheTableKeepsItsRow) {
  Bind();
  QList<int> errors;
  // Setting response to 0 keeps the grid from showing a message of its own, which messages being
  // empty confirms.
  QObject::connect(grid, &TDBGrid::Error, grid, [&errors](int number, int& response) {
    errors << number;
    response = 0;
  });
  GoTo(1, 2);
  // "lots" cannot go into the Long field Kind, so writing the row fails with kDataErrorRowWrite.
  // The grid stays on row 1 and the stored Kind stays 2.
  Type(QStringLiteral("lots"));
  PressInEditor(Qt::Key_Return);
  ClickCell(2, 2);
  EXPECT_EQ(errors, QList<int>{kDataErrorRowWrite});
  EXPECT_TRUE(messages.isEmpty());
  EXPECT_EQ(grid->Row(), 1) << "the user stays on the row";
  dao::Recordset rs = db.OpenRecordset(QStringLiteral("SELECT Kind FROM [tbl no Enterprises] WHERE Code = 3"), dao::dbOpenSnapshot);
  EXPECT_EQ(vb::CLng(rs["Kind"].Value()), 2);
}

TEST_F(BoundGridTest, TheNewRowLineAddsARowToTheTable) {
  grid->SetAllowAddNew(true);
  Bind();
  Record();
  GoTo(3, 0);
  Type(QStringLiteral("7"));
  PressInEditor(Qt::Key_Return);
  GoTo(3, 1);
  Type(QStringLiteral("Deer"));
  PressInEditor(Qt::Key_Return);
  ClickCell(0, 1);
  EXPECT_TRUE(events.contains(QStringLiteral("AfterInsert")));
  // Two cells of the new row are typed, yet BeforeInsert comes only once, for the row.
  EXPECT_EQ(events.count(QStringLiteral("BeforeInsert")), 1);
  EXPECT_EQ(StoredName(7), QStringLiteral("Deer"));
  // Five rows: the three first rows, Deer at row 3 and the new-row line again at row 4.
  EXPECT_EQ(grid->model()->rowCount(), 5);
  EXPECT_EQ(grid->CellText(3, 1), QStringLiteral("Deer"));
  EXPECT_EQ(grid->Row(), 0);
  EXPECT_EQ(CurrentCode(), 1);
  // Written from code, the new row stays the current one.
  GoTo(4, 0);
  Type(QStringLiteral("8"));
  PressInEditor(Qt::Key_Return);
  // Written by Update from code, the row stays current. Leaving it with a click would have moved
  // the data control to where the click went.
  grid->Update();
  EXPECT_EQ(grid->Row(), 4);
  EXPECT_EQ(vb::CLng(grid->Columns(0).Value()), 8);
  EXPECT_EQ(CurrentCode(), 8);
}

TEST_F(BoundGridTest, DeleteGoesThroughTheDataControlsValidateWithActionSeven) {
  grid->SetAllowDelete(true);
  Bind();
  GoTo(2, 1);
  // The first Delete is refused in Validate, so the row and the table are untouched. The second
  // goes through. The count of 2 shows the refused delete was offered too.
  refuseAction = forms::vbDataActionDelete;
  QTest::keyClick(grid, Qt::Key_Delete);
  EXPECT_EQ(StoredName(5), QStringLiteral("Beef"));
  EXPECT_EQ(grid->model()->rowCount(), 3);
  refuseAction = -1;
  QTest::keyClick(grid, Qt::Key_Delete);
  EXPECT_EQ(StoredName(5), QStringLiteral("<none>"));
  EXPECT_EQ(grid->model()->rowCount(), 2);
  EXPECT_EQ(actions.count(forms::vbDataActionDelete), 2);
}

TEST_F(BoundGridTest, ADeletedRowIsNeitherReadAgainNorFollowed) {
  QStringList escaped;
  // Any error escaping an event handler during the deletes is collected and printed by the final
  // check. The earlier handler is put back at the end.
  const forms::UnhandledErrorHandler previous = forms::SetUnhandledErrorHandler(
      [&](const vb::VbError& e, const QString& event) { escaped << event + QStringLiteral(": ") + e.Description(); });
  grid->SetAllowDelete(true);
  Bind();
  // Deleted by the grid: the data control follows the row the grid shows next.
  GoTo(1, 1);
  // Deleting Sheep leaves Beef shown on the grid's current row, and the data control follows to
  // code 5.
  grid->Delete();
  EXPECT_EQ(StoredName(3), QStringLiteral("<none>"));
  ASSERT_EQ(grid->RowCount(), 2);
  EXPECT_EQ(grid->CellText(grid->Row(), 1), QStringLiteral("Beef"));
  EXPECT_EQ(CurrentCode(), 5);
  // Deleted through the data control's recordset, which then moves on.
  forms::DataRecordset rs = dat->Recordset();
  rs.MoveFirst();
  // After deleting code 1 through the recordset, one row is left. MoveLast then puts the grid on
  // Beef.
  rs.Delete();
  EXPECT_EQ(grid->RowCount(), 1);
  rs.MoveLast();
  EXPECT_EQ(grid->CellText(grid->Row(), 1), QStringLiteral("Beef"));
  // The last row deleted by the grid leaves no current row.
  grid->Delete();
  EXPECT_EQ(grid->RowCount(), 0);
  EXPECT_TRUE(dat->Recordset().EOF_());
  EXPECT_TRUE(escaped.isEmpty()) << escaped.join(QLatin1Char('\n')).toStdString();
  forms::SetUnhandledErrorHandler(previous);
}

TEST_F(BoundGridTest, TheLastRowDeletedThroughTheRecordsetWhileShownIsNotReadAgain) {
  Bind();
  forms::DataRecordset rs = dat->Recordset();
  rs.MoveLast();
  ASSERT_EQ(grid->Row(), 2);
  // The grid is showing row 2 (Beef) when it is deleted. Two rows remain, and MoveLast now lands
  // on Sheep.
  rs.Delete();
  EXPECT_TRUE(messages.isEmpty()) << messages.join(QLatin1Char('\n')).toStdString();
  EXPECT_EQ(grid->RowCount(), 2);
  rs.MoveLast();
  EXPECT_EQ(grid->CellText(grid->Row(), 1), QStringLiteral("Sheep"));
  EXPECT_EQ(StoredName(5), QStringLiteral("<none>"));
}

TEST_F(BoundGridTest, TheFirstRowDeletedByTheUserLeavesTheNextOneCurrentWithoutAMessage) {
  grid->SetAllowDelete(true);
  Bind();
  GoTo(0, 1);
  const QString first = grid->CellText(0, 1);
  QTest::keyClick(grid, Qt::Key_Delete);
  EXPECT_TRUE(messages.isEmpty()) << messages.join(QLatin1Char('\n')).toStdString();
  ASSERT_EQ(grid->RowCount(), 2);
  EXPECT_NE(grid->CellText(0, 1), first);
  EXPECT_EQ(grid->Row(), 0);
  // The grid's current row and the data control's current record show the same Name.
  EXPECT_EQ(grid->CellText(grid->Row(), 1), dat->Recordset()["Name"].Value().Get<QString>());
}

TEST_F(BoundGridTest, ARefusedMoveOfTheDataControlKeepsTheGridOnItsRow) {
  Bind();
  // Validate cancels the Bookmark move, so neither the grid nor the data control leaves code 1.
  refuseAction = forms::vbDataActionBookmark;
  ClickCell(2, 1);
  EXPECT_EQ(grid->Row(), 0);
  EXPECT_EQ(CurrentCode(), 1);
}

TEST_F(BoundGridTest, RowsAddedThroughTheRecordsetShowInTheGrid) {
  Bind();
  forms::DataRecordset rs = dat->Recordset();
  // Kind is left unset. After Update the row shows as grid row 3, and MoveLast makes it current.
  rs.AddNew();
  rs["Code"] = vb::Variant(static_cast<std::int32_t>(9));
  rs["Name"] = vb::Variant(QStringLiteral("Goats"));
  rs.Update();
  rs.MoveLast();
  ASSERT_EQ(grid->model()->rowCount(), 4);
  EXPECT_EQ(grid->CellText(3, 1), QStringLiteral("Goats"));
  EXPECT_EQ(grid->Row(), 3);
}

TEST_F(BoundGridTest, AValueListTranslatesABoundColumn) {
  Bind();
  ValueItems& items = grid->Columns(2).ValueItems();
  // With Translate, Kind 1 shows as "Cattle" on Beef's row. Picking "Sheep" in the combo stores 2,
  // the value the list gives it.
  items.SetTranslate(true);
  items.SetPresentation(dbgSortedComboBox);
  items.Add(ValueItem(vb::Variant(static_cast<std::int32_t>(1)), QStringLiteral("Cattle")));
  items.Add(ValueItem(vb::Variant(static_cast<std::int32_t>(2)), QStringLiteral("Sheep")));
  EXPECT_EQ(grid->CellText(2, 2), QStringLiteral("Cattle"));
  GoTo(2, 2);
  grid->SetEditActive(true);
  auto* combo = qobject_cast<QComboBox*>(Editor());
  ASSERT_NE(combo, nullptr);
  combo->setCurrentIndex(combo->findText(QStringLiteral("Sheep")));
  grid->Update();
  dao::Recordset check = db.OpenRecordset(QStringLiteral("SELECT Kind FROM [tbl no Enterprises] WHERE Code = 5"), dao::dbOpenSnapshot);
  EXPECT_EQ(vb::CLng(check["Kind"].Value()), 2);
}

TEST_F(BoundGridTest, ARefreshThatLosesTheCurrentRowFollowsTheDataControlWithoutAMessage) {
  Bind();
  ClickCell(2, 1);
  ASSERT_EQ(CurrentCode(), 5);
  // The row is deleted behind the data control's back. The Refresh finds the current row gone, and
  // the grid and data control both go back to the first row, code 1.
  db.Execute(QStringLiteral("DELETE FROM [tbl no Enterprises] WHERE Code = 5"), dao::dbFailOnError);
  dat->Refresh();
  EXPECT_TRUE(messages.isEmpty()) << messages.join('\n').toStdString();
  ASSERT_EQ(grid->RowCount(), 2);
  EXPECT_EQ(grid->Row(), 0);
  EXPECT_EQ(CurrentCode(), 1);
}

}  // namespace
}  // namespace grid::test
