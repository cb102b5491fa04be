// The routines the pages reach through the window, as the window sets them: an enterprise deleted
// by the lists' own deletion, asked first; the taxation page's rebates in the program's own table
// editor.
#include "settings/windows/EnterprisesPage.h"
#include "settings/windows/TaxationPage.h"
#include "settings/windows/frm_Rebates.h"
#include "settings/windows/tests/SetupFixture.h"

#include "CommonCode/krFunctions.h"
#include "platform/forms/DataControl.h"
#include "platform/grid/TDBGrid.h"

#include <QElapsedTimer>
#include <QWindow>
#include <QTimer>

namespace settings::test {
namespace {

class ListRoutinesTest : public SetupTest {
 protected:
  void SetUp() override {
    SetupTest::SetUp();
    // DataControl's message action is global. SetUp therefore swaps in a recorder and keeps the
    // old action to restore later.
    previousMessage_ = forms::DataControl::SetMessageAction([this](const QString& text) { ownMessages << text; });
  }
  void TearDown() override {
    // The old action goes back only after the base TearDown, so messages raised during teardown
    // are still recorded here.
    SetupTest::TearDown();
    forms::DataControl::SetMessageAction(previousMessage_);
  }
  frm_setup& OpenConnected() {
    Open(14);
    return *window;
  }
  // Runs a scalar query on the farm file and reads the result as a long. Used for row counts.
  int Count(const QString& sql) { return vb::CLng(Scalar(FarmPath(), sql)); }

  // The data control's and grid's own messages, recorded.
  QStringList ownMessages;

 private:
  std::function<void(const QString&)> previousMessage_;
};

TEST_F(ListRoutinesTest, AnEnterpriseIsDeletedAfterTheQuestion) {
  // The enterprise with code 6 is added before opening, so the page's data control lists it.
  Exec(FarmPath(), "INSERT INTO [tbl no Enterprises] (Code, Name) VALUES (6, 'Dairy Unit')");
  OpenConnected();
  // Switches to tab 2 and lets events run before the page is fetched.
  C().tab_Setup->SetCurrTab(2);
  QApplication::processEvents();
  EnterprisesPage& page = EnterprisesPageOf(*window);
  // No is tried first, then Yes. The row stays after No and is gone after Yes, and the question is
  // asked both times.
  for (int answer : {suite::kAnswerNo, suite::kAnswerYes}) {
    components.messageBox.Answers({answer});
    forms::DataRecordset rs = page.dat_enterprises->Recordset();
    // Makes code 6 the current record before the button is pressed, so the deletion prompt names
    // it.
    rs.FindFirst("Code = 6");
    ASSERT_FALSE(rs.NoMatch());
    page.cmd_AddEnt_Click(1);
    ASSERT_FALSE(Boxes().empty());
    EXPECT_EQ(Boxes().back().prompt, "Delete Dairy Unit?");
    EXPECT_EQ(Boxes().back().heading, "Confirm Enterprise Deletion");
    EXPECT_EQ(Count("SELECT Count(*) FROM [tbl no Enterprises] WHERE Code = 6"), answer == suite::kAnswerYes ? 0 : 1);
  }
  // Any error report, or any message from the data control or grid, fails the test with its text.
  for (const suite::ErrorReport& report : Reports())
    ADD_FAILURE() << report.sourceAndProcedure.toStdString() << ": " << report.description.toStdString();
  EXPECT_TRUE(ownMessages.isEmpty()) << ownMessages.join("|").toStdString();
}

TEST_F(ListRoutinesTest, TheTaxationPagesRebatesButtonOpensTheRebatesOfTheCountryModally) {
  // Country 61 in the configuration decides which rebates the editor lists.
  Configure("[WINDOWS]\r\nCountry=61");
  Exec(FarmPath(), "DELETE FROM TaxRebates");
  Exec(FarmPath(), "INSERT INTO TaxRebates (RebateName, SecCode, Rate, IsQuantity, Country) VALUES "
                   "('Zone A', 401000, 338, False, 61)");
  // A rebate for another country, which must be neither listed nor touched.
  Exec(FarmPath(), "INSERT INTO TaxRebates (RebateName, SecCode, Rate, IsQuantity, Country) VALUES "
                   "('Not here', 401000, 10, False, 64)");
  OpenConnected();
  // The taxation tab is found by its frame number 5, whatever its position in SetupPages.
  for (std::size_t i = 0; i < session.SetupPages.size(); ++i)
    if (session.SetupPages[i].Frame == 5) C().tab_Setup->SetCurrTab(static_cast<int>(i));
  QApplication::processEvents();
  TaxationPage& page = TaxationPageOf(*window);
  ASSERT_FALSE(page.cmbRebates->isHidden());

  // What the editor shows while it is open, then OK.
  struct Seen {
    QString caption;
    bool modal = false;
    bool overWindow = false;
    QString dbName;
    QString defSql;
    QStringList names;
  } seen;
  bool found = false;
  QElapsedTimer waited;
  waited.start();
  // The editor opens modally, so Click below returns only after it closes. look polls every 20 ms
  // until the editor is up with at least one row, records what it shows, and presses OK.
  std::function<void()> look = [&] {
    auto* editor = dynamic_cast<frm_Rebates*>(QApplication::activeModalWidget());
    // An upper bound at or above the lower bound means at least one row has loaded.
    if (editor != nullptr && editor->Rows().UpperBound(1) >= editor->Rows().LowerBound(1)) {
      found = true;
      seen.caption = editor->windowTitle();
      seen.modal = editor->isModal();
      seen.overWindow = editor->windowHandle() != nullptr &&
                        editor->windowHandle()->transientParent() == window->windowHandle();
      seen.dbName = editor->DBName;
      seen.defSql = editor->DefSQL;
      for (int row = 0; row < editor->tgrd_data->RowCount(); ++row) seen.names << editor->tgrd_data->CellText(row, 1);
      editor->cmd_Okay->Click();
      return;
    }
    // After 5 s, any modal widget is closed so that Click returns and the found check fails
    // instead of hanging.
    if (waited.elapsed() > 5000) {
      if (QWidget* modal = QApplication::activeModalWidget()) modal->close();
      return;
    }
    QTimer::singleShot(20, look);
  };
  // Armed before Click, because Click blocks while the editor is open.
  QTimer::singleShot(0, look);
  page.cmbRebates->Click();

  ASSERT_TRUE(found) << "no Rebates window with its rows";
  EXPECT_EQ(seen.caption, "Rebates");
  EXPECT_TRUE(seen.modal);
  EXPECT_TRUE(seen.overWindow);
  EXPECT_EQ(seen.dbName, GetDataFileName());
  // Only the ending is checked: the editor's query filters on the configured country.
  EXPECT_TRUE(seen.defSql.endsWith("WHERE TaxRebates.Country=61;")) << seen.defSql.toStdString();
  EXPECT_EQ(seen.names, QStringList{"Zone A"});
  // Gone once closed, the other country's rebate untouched.
  for (forms::Form* form : forms::Forms()) EXPECT_EQ(dynamic_cast<frm_Rebates*>(form), nullptr);
  // Both rebates are still in the table, one per country.
  EXPECT_EQ(Count("SELECT Count(*) FROM TaxRebates WHERE Country = 64"), 1);
  EXPECT_EQ(Count("SELECT Count(*) FROM TaxRebates WHERE Country = 61"), 1);
  for (const suite::ErrorReport& report : Reports())
    ADD_FAILURE() << report.sourceAndProcedure.toStdString() << ": " << report.description.toStdString();
}

}  // namespace
}  // namespace settings::test
