// The old order of focus events: Validate of the control being left, then its LostFocus, then
// GotFocus of the next one; a cancelled Validate keeps the focus and raises nothing more.
#include "platform/forms/Controls.h"
#include "platform/forms/Form.h"
#include "platform/forms/Lists.h"
#include "platform/forms/tests/Recorder.h"

#include <QApplication>
#include <QTest>

#include <gtest/gtest.h>

namespace forms {
namespace {

using test::Recorder;

// Three text boxes and a drop-down combo box. txtC does not cause validation, and the Tab order
// runs A, B, C. Each box logs its Validate, LostFocus and GotFocus, and any box named in refuse
// cancels its Validate.
class FocusForm : public Form {
 public:
  FocusForm() : Form(nullptr, "frmFocus") {
    txtA = new TextBox(this, "txtA");
    txtB = new TextBox(this, "txtB");
    txtC = new TextBox(this, "txtC");
    cboD = new ComboBox(this, "cboD", -1, vbComboDropdown);
    txtA->Move(120, 120, 1500, 300);
    txtB->Move(120, 600, 1500, 300);
    txtC->Move(120, 1080, 1500, 300);
    cboD->Move(120, 1560, 1500, 300);
    // When focus moves to txtC, the box being left is not asked to validate.
    txtC->SetCausesValidation(false);
    setTabOrder(txtA, txtB);
    setTabOrder(txtB, txtC);
    // The combo box gets its own handlers below; its Validate never cancels.
    for (auto* box : {txtA, txtB, txtC}) Watch(box);
    connect(cboD, &ComboBox::GotFocus, this, [this] { log("cboD.GotFocus"); });
    connect(cboD, &ComboBox::LostFocus, this, [this] { log("cboD.LostFocus"); });
    connect(cboD, &ComboBox::Validate, this, [this](bool&) { log("cboD.Validate"); });
    resize(300, 200);
  }

  void Watch(TextBox* box) {
    const QString n = box->Name();
    connect(box, &TextBox::GotFocus, this, [this, n] { log(n + ".GotFocus"); });
    connect(box, &TextBox::LostFocus, this, [this, n] { log(n + ".LostFocus"); });
    connect(box, &TextBox::Validate, this, [this, n](bool& cancel) {
      log(n + ".Validate");
      // Setting cancel keeps the focus on the box and stops the LostFocus and GotFocus that would
      // follow.
      if (refuse.contains(n)) cancel = true;
    });
  }

  TextBox* txtA;
  TextBox* txtB;
  TextBox* txtC;
  ComboBox* cboD;
  // Names of the boxes whose Validate cancels.
  QStringList refuse;
  Recorder log;
};

class FocusTest : public ::testing::Test {
 protected:
  // Each test starts with the form shown and active, focus on txtA, and an empty log.
  void SetUp() override {
    test::ShowActive(&form);
    form.txtA->setFocus();
    ASSERT_EQ(QApplication::focusWidget(), form.txtA);
    form.log.Clear();
  }
  test::QuitCounter quit;
  FocusForm form;
};

TEST_F(FocusTest, MovingOnRaisesValidateLostFocusGotFocus) {
  form.txtB->setFocus();
  EXPECT_EQ(QApplication::focusWidget(), form.txtB);
  EXPECT_EQ(form.log.Joined(), "txtA.Validate,txtA.LostFocus,txtB.GotFocus");
}

TEST_F(FocusTest, AControlOutOfTheTabOrderIsPassedOverButTakesAClick) {
  // Turning TabStop off must read back as false.
  form.txtB->SetTabStop(false);
  EXPECT_FALSE(form.txtB->TabStop());
  QTest::keyClick(form.txtA, Qt::Key_Tab);
  EXPECT_EQ(QApplication::focusWidget(), form.txtC);
  // A control out of the Tab order still takes the focus from a click.
  QTest::mouseClick(form.txtB, Qt::LeftButton);
  EXPECT_EQ(QApplication::focusWidget(), form.txtB);
  form.txtB->SetTabStop(true);
  EXPECT_TRUE(form.txtB->TabStop());
}

// A panel stacked over a control takes it out of the Tab chain both ways while it covers it;
// the covered control raises no event.
TEST_F(FocusTest, TabPassesOverAControlAnotherCovers) {
  // A frame 4 pixels larger than txtB on every side covers it.
  auto* panel = new Frame(&form, "fraOver");
  panel->setGeometry(form.txtB->geometry().adjusted(-4, -4, 4, 4));
  panel->show();
  // ZOrder(0) brings the panel to the front over txtB; ZOrder(1) below sends it back, and txtB
  // rejoins the Tab chain.
  panel->ZOrder(0);
  QTest::keyClick(form.txtA, Qt::Key_Tab);
  EXPECT_EQ(QApplication::focusWidget(), form.txtC);
  // Shift+Tab from txtC also passes over the covered txtB.
  QTest::keyClick(form.txtC, Qt::Key_Backtab, Qt::ShiftModifier);
  EXPECT_EQ(QApplication::focusWidget(), form.txtA);
  EXPECT_FALSE(form.log.Joined().contains("txtB")) << form.log.Joined().toStdString();
  panel->ZOrder(1);
  QTest::keyClick(form.txtA, Qt::Key_Tab);
  EXPECT_EQ(QApplication::focusWidget(), form.txtB);
}

TEST_F(FocusTest, TabKeyRaisesTheSameOrder) {
  QTest::keyClick(form.txtA, Qt::Key_Tab);
  EXPECT_EQ(QApplication::focusWidget(), form.txtB);
  EXPECT_EQ(form.log.Joined(), "txtA.Validate,txtA.LostFocus,txtB.GotFocus");
}

TEST_F(FocusTest, CancelledValidateKeepsTheFocusAndRaisesNothingElse) {
  form.refuse << "txtA";
  form.txtB->setFocus();
  EXPECT_EQ(QApplication::focusWidget(), form.txtA);
  EXPECT_EQ(form.log.Joined(), "txtA.Validate");
  // Once the box accepts, the move goes through in the usual order.
  form.refuse.clear();
  form.log.Clear();
  QTest::keyClick(form.txtA, Qt::Key_Tab);
  EXPECT_EQ(QApplication::focusWidget(), form.txtB);
  EXPECT_EQ(form.log.Joined(), "txtA.Validate,txtA.LostFocus,txtB.GotFocus");
}

TEST_F(FocusTest, ControlWithoutCausesValidationSkipsValidate) {
  // txtA would refuse if asked, but it is not asked here.
  form.refuse << "txtA";  // would refuse, but is not asked
  form.txtC->setFocus();
  EXPECT_EQ(QApplication::focusWidget(), form.txtC);
  // The target txtC does not cause validation, so txtA moves on with no Validate.
  EXPECT_EQ(form.log.Joined(), "txtA.LostFocus,txtC.GotFocus");
  // Leaving C for a validating control validates C.
  form.log.Clear();
  form.txtB->setFocus();
  // txtB causes validation, so leaving txtC raises txtC's Validate.
  EXPECT_EQ(form.log.Joined(), "txtC.Validate,txtC.LostFocus,txtB.GotFocus");
}

TEST_F(FocusTest, LeavingAndComingBackToTheApplicationRaisesNothing) {
  QApplication::setActiveWindow(nullptr);
  QApplication::setActiveWindow(&form);
  EXPECT_EQ(QApplication::focusWidget(), form.txtA);
  EXPECT_EQ(form.log.Joined(), "");
}

TEST_F(FocusTest, ComboBoxTakesPartWithItsEditBox) {
  form.cboD->setFocus();
  EXPECT_EQ(form.log.Joined(), "txtA.Validate,txtA.LostFocus,cboD.GotFocus");
  form.log.Clear();
  form.txtB->setFocus();
  EXPECT_EQ(form.log.Joined(), "cboD.Validate,cboD.LostFocus,txtB.GotFocus");
}

TEST_F(FocusTest, LostFocusHandlerMovingTheFocusGivesOneGotFocus) {
  // The LostFocus handler sends the focus to txtC. txtB then never gets a GotFocus, and only
  // txtC's is logged.
  QObject::connect(form.txtA, &TextBox::LostFocus, &form, [this] { form.txtC->setFocus(); });
  form.txtB->setFocus();
  EXPECT_EQ(QApplication::focusWidget(), form.txtC);
  EXPECT_EQ(form.log.Joined(), "txtA.Validate,txtA.LostFocus,txtC.GotFocus");
}

TEST_F(FocusTest, SetFocusOnHiddenOrDisabledControlRaisesError5) {
  // A hidden control refuses SetFocus with error 5.
  form.txtB->SetVisible(false);
  try {
    form.txtB->SetFocus();
    FAIL() << "no error";
  } catch (const vb::VbError& e) {
    EXPECT_EQ(e.Number(), 5);
  }
  form.txtC->SetEnabled(false);
  // A disabled control refuses it as well.
  EXPECT_THROW(form.txtC->SetFocus(), vb::VbError);
  // The refused calls leave the focus on txtA.
  EXPECT_EQ(QApplication::focusWidget(), form.txtA);
  form.txtB->SetVisible(true);
  form.txtB->SetFocus();
  EXPECT_EQ(QApplication::focusWidget(), form.txtB);
}

}  // namespace
}  // namespace forms
