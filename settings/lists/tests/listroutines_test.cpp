// The lists' routines as the pages below the lists reach them through the window: an enterprise
// deleted by the lists' own deletion, asked first.
#include "settings/lists/ListRoutines.h"
#include "settings/setup/EnterprisesPage.h"
#include "settings/setup/tests/SetupFixture.h"

#include "platform/forms/DataControl.h"
#include "platform/grid/TDBGrid.h"

namespace settings::test {
namespace {

// Routes the data control's and grid's own messages into ownMessages instead of showing them, and
// restores the previous action after each test.
class ListRoutinesTest : public SetupTest {
 protected:
  void SetUp() override {
    SetupTest::SetUp();
    // SetMessageAction returns the action it replaces, which is kept for TearDown.
    previousMessage_ = forms::DataControl::SetMessageAction([this](const QString& text) { ownMessages << text; });
  }
  void TearDown() override {
    SetupTest::TearDown();
    forms::DataControl::SetMessageAction(previousMessage_);
  }
  frm_setup& OpenConnected() {
    Open(14);
    ConnectListRoutines(*window);
    return *window;
  }
  int Count(const QString& sql) { return vb::CLng(Scalar(FarmPath(), sql)); }

  // The data control's and grid's own messages, recorded.
  QStringList ownMessages;

 private:
  std::function<void(const QString&)> previousMessage_;
};

TEST_F(ListRoutinesTest, AnEnterpriseIsDeletedAfterTheQuestion) {
  // Inserted before the window opens, so the enterprises list includes code 6.
  Exec(FarmPath(), "INSERT INTO [tbl no Enterprises] (Code, Name) VALUES (6, 'Dairy Unit')");
  OpenConnected();
  C().tab_Setup->SetCurrTab(2);
  QApplication::processEvents();
  EnterprisesPage& page = EnterprisesPageOf(*window);
  // No comes first and must keep the row; Yes must then delete it. Both answers ask the same
  // question.
  for (int answer : {suite::kAnswerNo, suite::kAnswerYes}) {
    components.messageBox.Answers({answer});
    forms::DataRecordset rs = page.dat_enterprises->Recordset();
    // Makes code 6 the current row each round, since the deletion acts on the current row.
    rs.FindFirst("Code = 6");
    ASSERT_FALSE(rs.NoMatch());
    page.cmd_AddEnt_Click(1);
    ASSERT_FALSE(Boxes().empty());
    EXPECT_EQ(Boxes().back().prompt, "Delete Dairy Unit?");
    EXPECT_EQ(Boxes().back().heading, "Confirm Enterprise Deletion");
    EXPECT_EQ(Count("SELECT Count(*) FROM [tbl no Enterprises] WHERE Code = 6"), answer == suite::kAnswerYes ? 0 : 1);
  }
  // Any error report fails the test and shows its source and description.
  for (const suite::ErrorReport& report : Reports())
    ADD_FAILURE() << report.sourceAndProcedure.toStdString() << ": " << report.description.toStdString();
  EXPECT_TRUE(ownMessages.isEmpty()) << ownMessages.join("|").toStdString();
}

}  // namespace
}  // namespace settings::test
