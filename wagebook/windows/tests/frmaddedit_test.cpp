// The add-or-edit dialog: which flag each way of closing leaves.
#include "wagebook/windows/frmAddEdit.h"

#include "wagebook/core/WageSession.h"
#include "wagebook/windows/tests/WindowsFixture.h"

#include "platform/forms/Controls.h"
#include "platform/forms/KeyCodes.h"

#include <QTest>

namespace wagebook {
namespace {

class AddEditTest : public ::testing::Test {
 protected:
  void SetUp() override { previousQuit_ = forms::SetQuitAction([] {}); }
  void TearDown() override { forms::SetQuitAction(previousQuit_); }

  frmAddEdit& Open() {
    dialog = std::make_unique<frmAddEdit>(session);
    dialog->Show();
    QApplication::setActiveWindow(dialog.get());
    return *dialog;
  }
  std::tuple<bool, bool, bool> Flags() const {
    return {session.AddPayFlag, session.OneOffPayFlag, session.EditPayFlag};
  }
  void SetAllFlags() { session.AddPayFlag = session.OneOffPayFlag = session.EditPayFlag = true; }

  WageSession session;
  std::unique_ptr<frmAddEdit> dialog;
  std::function<void()> previousQuit_;
};

TEST_F(AddEditTest, CaptionsAndTheFirstChoice) {
  frmAddEdit& w = Open();
  EXPECT_EQ(w.Caption(), "Add or Edit");
  EXPECT_EQ(w.lblOptAdd->Caption(), "Add a Regular payment");
  EXPECT_EQ(w.lblOptAddOneOff->Caption(), "Add 'One Off' payment");
  EXPECT_EQ(w.lblOptEdit->Caption(), "Edit payment date");
  EXPECT_EQ(w.cmdOKAY->Caption(), "&OK");
  EXPECT_EQ(w.cmdCancel->Caption(), "Cancel");
  EXPECT_TRUE(w.optAdd->Value());
  EXPECT_FALSE(w.optAddOneOFf->Value());
  EXPECT_FALSE(w.optEdit->Value());
  EXPECT_EQ(w.Find<forms::OptionButton>("optAddOneOFf"), w.optAddOneOFf);
  // Each label stands beside its button, top to bottom.
  EXPECT_LT(w.optAdd->Top(), w.optAddOneOFf->Top());
  EXPECT_LT(w.optAddOneOFf->Top(), w.optEdit->Top());
  EXPECT_GT(w.lblOptAdd->Left(), w.optAdd->Left());
}

TEST_F(AddEditTest, SizedAndCentredOverItsOwner) {
  frmAddEdit& w = Open();
  EXPECT_EQ(w.Width(), 3900);
  EXPECT_EQ(w.Height(), 2520);
  // Window managers put a window without a position in the corner: it places itself.
  EXPECT_EQ(w.StartUpPosition(), forms::vbStartUpOwner);
}

TEST_F(AddEditTest, OkSetsExactlyTheChosenFlag) {
  struct Case {
    int option;
    std::tuple<bool, bool, bool> flags;  // add, one-off, edit
  } cases[] = {{0, {true, false, false}}, {1, {false, true, false}}, {2, {false, false, true}}};
  for (const Case& c : cases) {
    SetAllFlags();
    frmAddEdit& w = Open();
    forms::OptionButton* options[] = {w.optAdd, w.optAddOneOFf, w.optEdit};
    options[c.option]->SetValue(true);
    w.cmdOKAY->SetValue(true);
    EXPECT_FALSE(w.Loaded());
    EXPECT_EQ(Flags(), c.flags) << c.option;
  }
}

TEST_F(AddEditTest, CancelEscapeAndTheCloseBoxClearAllThree) {
  // Cancel.
  SetAllFlags();
  Open().cmdCancel->SetValue(true);
  EXPECT_EQ(Flags(), std::make_tuple(false, false, false));

  // The close box after an earlier OK on "Add a Regular payment".
  Open().cmdOKAY->SetValue(true);
  EXPECT_EQ(Flags(), std::make_tuple(true, false, false));
  frmAddEdit& w = Open();
  w.optEdit->SetValue(true);
  w.close();
  EXPECT_FALSE(w.Loaded());
  EXPECT_EQ(Flags(), std::make_tuple(false, false, false));

  // Escape.
  SetAllFlags();
  frmAddEdit& e = Open();
  e.optAddOneOFf->setFocus();
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
  EXPECT_FALSE(e.Loaded());
  EXPECT_EQ(Flags(), std::make_tuple(false, false, false));
}

TEST_F(AddEditTest, EnterIsOk) {
  frmAddEdit& w = Open();
  w.optAddOneOFf->SetValue(true);
  w.optAddOneOFf->setFocus();
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
  EXPECT_FALSE(w.Loaded());
  EXPECT_EQ(Flags(), std::make_tuple(false, true, false));
}

}  // namespace
}  // namespace wagebook
