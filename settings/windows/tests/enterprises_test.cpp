// The enterprises page on the demo farm: the page filled once with its "--- none ---" row and
// the season enterprises, enterprises added under the next code and deleted through the lists'
// routine, the grid's checks, and the farm database handed to the suite's component.
#include "SetupFixture.h"

#include "settings/windows/EnterprisesPage.h"
#include "settings/windows/frm_setup.h"

#include "CommonCode/krFunctions.h"
#include "platform/editors/testing/RecordingFarmDatabase.h"
#include "platform/forms/DataControl.h"
#include "platform/forms/Lists.h"
#include "platform/grid/TDBGrid.h"

#include <QLineEdit>

namespace settings::test {
namespace {


// One call the page made to the lists' delete, with the data control, field name and kind it
// passed. The delete test compares the data control with the page's own `dat_enterprises`.
struct DeleteCall {
  forms::DataControl* data;
  QString fieldName;
  QString kind;
};

// The window's page services with the lists' delete recorded in its place.
class RecordingDeletes : public PageServices {
 public:
  // Keeps a reference to the fixture's vector, so the vector must outlive this object. In
  // `EnterprisesTest`, `deletes` is declared before `recordingDeletes`, so it is built first and
  // destroyed last.
  explicit RecordingDeletes(std::vector<DeleteCall>& calls) : calls_(calls) {}
  void DeleteRecordsetRecord(frm_setup&, forms::DataControl* data, const QString& fieldName,
                             const QString& kind) override {
    // Only records the call and removes no row, so after a delete the table still holds every row
    // it had.
    calls_.push_back({data, fieldName, kind});
  }

 private:
  std::vector<DeleteCall>& calls_;
};

class EnterprisesTest : public SetupTest {
 protected:
  void SetUp() override {
    SetupTest::SetUp();
    // Empties the table before each test, so each test sees only the rows it inserts. The first
    // test needs the table empty to see the none row added.
    Exec(FarmPath(), "DELETE FROM [tbl no Enterprises]");
  }
  // Rows of [tbl no Enterprises], each "code, name".
  void Rows(const QStringList& rows) {
    // Each string is pasted as it stands into the VALUES list, so it must already be SQL literals,
    // for example "5, 'Sheep'" or "8, NULL".
    for (const QString& row : rows) Exec(FarmPath(), "INSERT INTO [tbl no Enterprises] (Code, Name) VALUES (" + row + ")");
  }
  // The farm module with the enterprises page shown; the lists' delete recorded.
  frm_setup& OpenEnterprises() {
    Open(14);
    // The services are swapped after `Open` and before the tab is shown. A delete from the page
    // then goes to the recorder and not to the lists' routine.
    window->SetServices(recordingDeletes);
    C().tab_Setup->SetCurrTab(kEnterpriseTab);
    // Lets the tab change's handlers run. After this the first test finds the page filled.
    QApplication::processEvents();
    return *window;
  }
  EnterprisesPage& Page() { return EnterprisesPageOf(*window); }
  grid::TDBGrid* Grid() { return C().tgrd_enterprises; }
  QStringList Stored() {
    QStringList rows;
    dao::Database db = dao::DBEngine().OpenDatabase(FarmPath());
    // Reads through a connection of its own, ordered by code, so the result does not depend on the
    // grid. Each row comes back as "code:name".
    dao::Recordset rs = db.OpenRecordset("SELECT Code, Name FROM [tbl no Enterprises] ORDER BY Code", dao::dbOpenSnapshot);
    for (; !rs.EOF_(); rs.MoveNext())
      rows << vb::CStr(rs.Fields(0).Value()) + ":" + vb::CStr(rs.Fields(1).Value());
    rs.Close();
    db.Close();
    return rows;
  }
  // Looks the code up in column 0 of the grid. A missing code records a failure that does not stop
  // the test, and returns -1.
  int RowOf(int code) {
    for (int row = 0; row < Grid()->RowCount(); ++row)
      if (Grid()->CellText(row, 0) == QString::number(code)) return row;
    ADD_FAILURE() << "no row " << code;
    return -1;
  }
  QWidget* Editor() {
    // The cell editor is a visible `QLineEdit` directly under the grid's viewport. When no edit is
    // open this returns null.
    for (auto* line : C().tgrd_enterprises->viewport()->findChildren<QLineEdit*>(QString(), Qt::FindDirectChildrenOnly))
      if (line->isVisible()) return line;
    return nullptr;
  }
  // Starts an edit of the cell as a user's key does; false when the grid refuses it.
  bool StartEdit(int code, int col) {
    // The grid takes the focus first, so that the F2 click reaches it as a user's key would.
    Grid()->setFocus();
    Grid()->SetRow(RowOf(code));
    Grid()->SetCol(col);
    QTest::keyClick(Grid(), Qt::Key_F2);
    QApplication::processEvents();
    // Whether an editor opened is the grid's own choice. The tests use this to check that some
    // cells refuse an edit.
    return Editor() != nullptr;
  }
  // Replaces the cell's text as the user does and ends the edit with Enter.
  void TypeIn(int code, int col, const QString& text) {
    // `ASSERT_TRUE` in a void helper returns only from the helper, not from the test.
    ASSERT_TRUE(StartEdit(code, col));
    auto* line = static_cast<QLineEdit*>(Editor());
    line->selectAll();
    // An empty text is sent as Delete over the selection. Typing an empty string would leave the
    // old text in place.
    if (text.isEmpty()) {
      QTest::keyClick(line, Qt::Key_Delete);
    } else {
      QTest::keyClicks(line, text);
    }
    QTest::keyClick(line, Qt::Key_Return);
    QApplication::processEvents();
  }
  void LeaveRow() {
    // Moves the grid to the none row (code 1), which every editing test inserts, so the grid
    // leaves the edited row.
    Grid()->SetRow(RowOf(1));
    QApplication::processEvents();
  }

  // Records the path of each database handed to the farm component, and how many times the
  // component was released.
  editors::testing::RecordingFarmDatabase farmComponents;
  std::vector<DeleteCall> deletes;
  RecordingDeletes recordingDeletes{deletes};
};

TEST_F(EnterprisesTest, AnEmptyTableGetsTheNoneRowOnceAndTheSeasonEnterprisesAreListed) {
  // Of these five season rows, only Beef (97000) and Sheep (96001) are expected in the list, in
  // that order. The others are not listed, including the empty name at 96500.
  for (const char* row : {"96001, 'Sheep'", "96000, 'Cropping'", "96500, ''", "97000, 'Beef'", "120, 'Dairy'"})
    Exec(FarmPath(), QStringLiteral("INSERT INTO Enterprises ([Enterprise Codes], [Enterprise Name]) VALUES (%1)").arg(row));
  OpenEnterprises();
  // The emptied table gains exactly one row: code 1, "--- none ---".
  EXPECT_EQ(Stored(), QStringList{"1:--- none ---"});
  EXPECT_EQ(C().lbl_enterprises->Caption(), "Season Enterprises");
  QStringList listed;
  for (int i = 0; i < C().lst_enterprise->ListCount(); ++i) listed << C().lst_enterprise->List(i);
  EXPECT_EQ(listed, QStringList({"Beef", "Sheep"}));
  EXPECT_EQ(Grid()->Columns(0).Caption(), "Enterprise Codes");
  EXPECT_EQ(Grid()->Columns(1).Caption(), "Enterprise Names");
  EXPECT_EQ(Page().cmd_AddEnt[0]->Caption(), "&Add Enterprise");
  EXPECT_EQ(Page().cmd_AddEnt[1]->Caption(), "&Delete Enterprise");
  // The demo farm's data file is handed to the component once and released once.
  EXPECT_EQ(farmComponents.handed, QStringList{GetDataFileName()});
  EXPECT_EQ(farmComponents.released, 1);

  // Filled once per window: a second visit neither adds a row nor hands the database again.
  C().tab_Setup->SetCurrTab(0);
  C().tab_Setup->SetCurrTab(kEnterpriseTab);
  QApplication::processEvents();
  EXPECT_EQ(Stored(), QStringList{"1:--- none ---"});
  EXPECT_EQ(C().lst_enterprise->ListCount(), 2);
  // No error reached the error report during either visit.
  EXPECT_TRUE(Reports().empty());
}

TEST_F(EnterprisesTest, NewEnterprisesTakeTheNextCodesAndAnEmptyAnswerAddsNothing) {
  // Codes 3 and 5 already exist, so the new names are expected to take codes 6 and 7.
  Rows({"1, '--- none ---'", "5, 'Sheep'", "3, 'Deer'"});
  OpenEnterprises();
  // One answer is queued for each of the three clicks. The empty second answer adds nothing and
  // uses no code. The third answer has 36 characters and is expected to be stored as its first 28,
  // matching the box's `maxLength`.
  components.inputBox.Answer("Dairy Unit").Answer("").Answer("Beef Unit and the long names past it");
  for (int i = 0; i < 3; ++i) Page().cmd_AddEnt_Click(0);
  EXPECT_EQ(Stored(), QStringList({"1:--- none ---", "3:Deer", "5:Sheep", "6:Dairy Unit",
                                   "7:Beef Unit and the long names"}));
  ASSERT_EQ(components.inputBox.Calls().size(), 3u);
  const suite::InputBoxCall& ask = components.inputBox.Calls()[0];
  EXPECT_EQ(ask.prompt, "Enter Enterprise Name");
  EXPECT_EQ(ask.title, "Add New Enterprise");
  EXPECT_EQ(ask.maxLength, 28);
  // The session's last code follows the last code used: 7.
  EXPECT_EQ(session.gLastEnterpriseCode, 7);
  EXPECT_TRUE(Reports().empty());
}

TEST_F(EnterprisesTest, AFarmFileThatTakesNoWritesRefusesTheNameWithABoxNamingTheFile) {
  Rows({"1, '--- none ---'", "5, 'Sheep'"});
  OpenEnterprises();
  // The page's rows read through a connection that takes no writes, as a farm file the user may
  // only read gives.
  dao::Database readOnly = dao::DBEngine().OpenDatabase(GetDataFileName(), false, true);
  // The page's data control is switched to the read-only connection, and `Refresh` then re-reads
  // through it.
  Page().dat_enterprises->SetDatabase(readOnly);
  Page().dat_enterprises->Refresh();
  components.inputBox.Answer("Dairy Unit").Answer("Beef Unit");
  Page().cmd_AddEnt_Click(0);
  // The refused add writes no row and leaves the last code at 5.
  EXPECT_EQ(Stored(), QStringList({"1:--- none ---", "5:Sheep"}));
  EXPECT_EQ(session.gLastEnterpriseCode, 5);
  ASSERT_EQ(Boxes().size(), 1u);
  // The box must name both the file and the refused name.
  EXPECT_TRUE(Boxes()[0].prompt.contains(GetDataFileName())) << Boxes()[0].prompt.toStdString();
  EXPECT_TRUE(Boxes()[0].prompt.contains("Dairy Unit")) << Boxes()[0].prompt.toStdString();
  EXPECT_TRUE(Reports().empty());

  // Writable again, the next name takes the next code: none was used by the refusal.
  Page().dat_enterprises->SetDatabase(dao::DBEngine().OpenDatabase(GetDataFileName()));
  Page().dat_enterprises->Refresh();
  // The read-only connection is closed only after the page has been moved to a writable one.
  readOnly.Close();
  Page().cmd_AddEnt_Click(0);
  EXPECT_EQ(Stored(), QStringList({"1:--- none ---", "5:Sheep", "6:Beef Unit"}));
  // After the add, the grid's current record is expected to be the new row.
  EXPECT_EQ(vb::CStr(Grid()->Columns(0).Value()), "6");
}

TEST_F(EnterprisesTest, DeletingGoesToTheListsRoutineExceptForTheNoneRow) {
  Rows({"1, '--- none ---'", "6, 'Dairy Unit'"});
  OpenEnterprises();
  Grid()->SetRow(RowOf(6));
  // Button 1 is the Delete button, whose caption the first test checks.
  Page().cmd_AddEnt_Click(1);
  ASSERT_EQ(deletes.size(), 1u);
  EXPECT_EQ(deletes[0].data, Page().dat_enterprises);
  EXPECT_EQ(deletes[0].fieldName, "Name");
  EXPECT_EQ(deletes[0].kind, "Enterprise");
  EXPECT_TRUE(Boxes().empty());

  Grid()->SetRow(RowOf(1));
  // On the none row the lists' routine is not called: the count stays at 1. A box asks the user to
  // select an enterprise instead.
  Page().cmd_AddEnt_Click(1);
  EXPECT_EQ(deletes.size(), 1u);
  ASSERT_EQ(Boxes().size(), 1u);
  EXPECT_EQ(Boxes()[0].prompt, "You need to SELECT an Enterprise first!");
  EXPECT_EQ(Boxes()[0].heading, "Select an Enterprise");
  EXPECT_EQ(Boxes()[0].style, 6);
  EXPECT_EQ(Stored(), QStringList({"1:--- none ---", "6:Dairy Unit"}));
}

TEST_F(EnterprisesTest, TheNoneRowAndTheCodesAreNotEditedButAnyOtherNameIs) {
  // These names begin like "None", yet they stay editable. Only the row with code 1 is expected to
  // refuse the edit.
  Rows({"1, '--- none ---'", "4, 'Nonesuch Block'", "5, 'None Left'"});
  OpenEnterprises();
  EXPECT_FALSE(StartEdit(1, 1));
  // The code column refuses an edit even on an ordinary row.
  EXPECT_FALSE(StartEdit(4, 0));
  TypeIn(4, 1, "Back Block");
  TypeIn(5, 1, "Hill Block");
  LeaveRow();
  EXPECT_EQ(Stored(), QStringList({"1:--- none ---", "4:Back Block", "5:Hill Block"}));
  EXPECT_TRUE(Boxes().empty());
}

TEST_F(EnterprisesTest, ATooLongOrEmptyNameIsRefusedAndTheOldOneComesBack) {
  Rows({"1, '--- none ---'", "4, 'Back Block'"});
  OpenEnterprises();
  const struct {
    QString typed;
    QString heading;
    QString prompt;
  } cases[] = {{QString(29, 'x'), "Entry Too Long", ""},
               {"", "Required Field", "Need to enter an Enterprise name"}};
  for (const auto& c : cases) {
    const std::size_t before = Boxes().size();
    TypeIn(4, 1, c.typed);
    // Closes any editor left open after the refusal, so the grid can show the old name again.
    if (Editor() != nullptr) QTest::keyClick(Editor(), Qt::Key_Escape);
    LeaveRow();
    // `ASSERT_GT` inside the loop stops the whole test at the first case that raised no new box.
    ASSERT_GT(Boxes().size(), before) << c.heading.toStdString();
    const suite::MessageBoxCall& box = Boxes().back();
    EXPECT_EQ(box.heading, c.heading);
    if (!c.prompt.isEmpty()) {
      EXPECT_EQ(box.prompt, c.prompt);
      EXPECT_EQ(box.detail, "This field must be filled in");
      EXPECT_EQ(box.style, 3);
    }
    EXPECT_TRUE(box.launchFlag);  // whatever the command line
    EXPECT_EQ(Grid()->CellText(RowOf(4), 1), "Back Block");
    EXPECT_EQ(Stored(), QStringList({"1:--- none ---", "4:Back Block"}));
  }
}

TEST_F(EnterprisesTest, ARowLeftWithoutANameIsToldAndNamedNull) {
  Rows({"1, '--- none ---'", "8, NULL"});
  OpenEnterprises();
  forms::DataRecordset rs = Page().dat_enterprises->Recordset();
  // The row with code 8 must be found before validating. The `ASSERT_FALSE` below stops the test
  // if it is missing.
  rs.FindFirst("Code = 8");
  ASSERT_FALSE(rs.NoMatch());
  int save = 1;
  // With the delete action no box is raised for the nameless row.
  ValidateEnterpriseRow(*window, forms::vbDataActionDelete, save);
  EXPECT_TRUE(Boxes().empty());
  ValidateEnterpriseRow(*window, forms::vbDataActionMoveNext, save);
  // Moving on from the nameless row raises the box but leaves `save` at 1.
  EXPECT_EQ(save, 1);
  ASSERT_EQ(Boxes().size(), 1u);
  EXPECT_EQ(Boxes()[0].prompt, "Need to enter an Enterprise name");
  EXPECT_EQ(Boxes()[0].heading, "Information Required");
  EXPECT_EQ(Stored(), QStringList({"1:--- none ---", "8:NULL"}));
}

TEST_F(EnterprisesTest, TheSaveHandsTheFarmDatabaseToTheComponentAgain) {
  OpenEnterprises();
  // Cleared so that only what the save hands over is checked.
  farmComponents.handed.clear();
  EXPECT_TRUE(cmd_OK_Click(*window, kEnterpriseTab, false));
  EXPECT_EQ(farmComponents.handed, QStringList{GetDataFileName()});

  // A component that fails is reported, and the save goes on as for any other failure.
  farmComponents.onSetDatabase = [](dao::Database&) { vb::Raise(vb::kErrObjectVariableNotSet); };
  EXPECT_TRUE(cmd_OK_Click(*window, kEnterpriseTab, false));
  ASSERT_EQ(Reports().size(), 1u);
  EXPECT_TRUE(Reports()[0].sourceAndProcedure.endsWith("cmd_OK_Click_Error"));
}

}  // namespace
}  // namespace settings::test
