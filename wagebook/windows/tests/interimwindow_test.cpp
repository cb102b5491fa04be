// The interim wage window on the demo data set: Add gives the chosen employee his next pay and
// shows it.
#include "wagebook/windows/InterimWageWindow.h"

#include "WindowsFixture.h"

#include "platform/forms/Controls.h"
#include "platform/suite/testing/ScopedComponents.h"
#include "platform/vb/DateTime.h"
#include "platform/vb/Format.h"

namespace wagebook {
namespace {

class InterimWindowTest : public test::WindowsTest {};

TEST_F(InterimWindowTest, AddShowsTheNextPay) {
  suite::ScopedComponents components;
  OpenDemo();
  CloseWageDatabase(session);
  session.CreateMainWindow = [](WageSession& s) { return CreateInterimWageWindow(s); };
  StartSession(session, QStringLiteral("demo"));
  ASSERT_FALSE(session.MainWindow.isNull());
  controls = FindWageControls(session.MainWindow);
  Choose(QStringLiteral("McKenzie, James"));
  const int last = vb::CLng(Scalar(QStringLiteral("SELECT Max(WageID) FROM Wages")));
  EXPECT_EQ(session.CurrentWageID,
            vb::CLng(Scalar(QStringLiteral("SELECT Max(WageID) FROM Wages WHERE EmployeeID = 2"))));

  controls.cmdAddPay->Click();
  const int added = vb::CLng(Scalar(QStringLiteral("SELECT Max(WageID) FROM Wages")));
  ASSERT_EQ(added, last + 1);
  EXPECT_EQ(vb::CLng(Scalar(QStringLiteral("SELECT EmployeeID FROM Wages WHERE WageID = %1").arg(added))), 2);
  EXPECT_EQ(session.CurrentWageID, added);
  EXPECT_EQ(controls.lblPayDate->Caption(), forms::FieldText(vb::Variant(vb::DateSerial(2026, 12, 4))));
  EXPECT_EQ(controls.lblGross->Caption(), "1305");
  EXPECT_EQ(controls.lblPaye->Caption(), "$264.73");
  EXPECT_EQ(controls.lblDeduct->Caption(), "52.2");
  EXPECT_EQ(controls.lblKiwiSaver->Caption(), "45.67");
  EXPECT_TRUE(components.messageBox.Calls().empty());
  session.MainWindow->Unload();
}

}  // namespace
}  // namespace wagebook
