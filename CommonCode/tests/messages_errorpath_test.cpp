// The one error path for window events: an error that escapes an event handler is logged and
// shown as the standard error message, and the program goes on.
#include "CommonCode/Messages.h"

#include "platform/dao/Dao.h"
#include "platform/forms/Controls.h"
#include "platform/forms/Form.h"
#include "platform/forms/Runtime.h"
#include "platform/suite/testing/ScopedComponents.h"
#include "tests/support/TempFolder.h"

#include <QCoreApplication>
#include <QTest>

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

class ErrorPathTest : public korimo::test::TempFolderTest {
 protected:
  void SetUp() override { previousName_ = QCoreApplication::applicationName(); }
  void TearDown() override {
    forms::SetUnhandledErrorHandler({});
    QCoreApplication::setApplicationName(previousName_);
  }
  QString previousName_;
};

TEST_F(ErrorPathTest, AnErrorEscapingAClickIsLoggedAndShownAndTheProgramGoesOn) {
  suite::ScopedComponents components;
  components.messageBox.Answers({vbOK, vbOK});
  StartProgram(QStringLiteral("KRTest"));

  forms::Form form(nullptr, QStringLiteral("frmTest"));
  forms::CommandButton cmdOpen(&form, QStringLiteral("cmdOpen"));
  const QString missing = temp.Path(QStringLiteral("Missing.mdb"));
  int clicks = 0;
  QObject::connect(&cmdOpen, &forms::CommandButton::Click, [&] {
    ++clicks;
    dao::DBEngine().OpenDatabase(missing);  // no handler of its own: 3024 escapes the event
  });
  form.Load();
  form.Show();
  QTest::mouseClick(&cmdOpen, Qt::LeftButton);

  ASSERT_EQ(components.messageBox.Calls().size(), 1u);
  const suite::MessageBoxCall& shown = components.messageBox.Calls().front();
  EXPECT_EQ(shown.prompt, "Description - Could not find file '" + missing + "'.(3024) was generated in Click");
  EXPECT_EQ(shown.title, "Korimo Error");
  EXPECT_EQ(shown.heading, "An Error has Occurred");
  EXPECT_EQ(shown.detail, "Error 3024");
  EXPECT_EQ(shown.buttons, vbOKOnly);
  EXPECT_EQ(shown.style, kMsgStyleInformation);
  ASSERT_EQ(components.errorLog.Reports().size(), 1u);
  const suite::ErrorReport& logged = components.errorLog.Reports().front();
  EXPECT_EQ(logged.number, 3024);
  EXPECT_EQ(logged.description, "Could not find file '" + missing + "'.");
  EXPECT_EQ(logged.sourceAndProcedure, "DAO.Workspace Click");
  EXPECT_EQ(logged.program, "KRTest");

  // The program keeps running: the window is still there and the next click is reported again.
  EXPECT_TRUE(form.Loaded());
  QTest::mouseClick(&cmdOpen, Qt::LeftButton);
  EXPECT_EQ(clicks, 2);
  EXPECT_EQ(components.messageBox.Calls().size(), 2u);
  EXPECT_EQ(components.errorLog.Reports().size(), 2u);
  form.Unload();
}

// A handler that reports a failure in a loop, and lets the last one escape, tells the user once
// per click; each click tells it again, and another failure gets a box of its own.
TEST_F(ErrorPathTest, EachFailureIsShownOncePerUserAction) {
  suite::ScopedComponents components;
  StartProgram(QStringLiteral("KRTest"));
  forms::Form form(nullptr, QStringLiteral("frmTest"));
  forms::CommandButton cmdSave(&form, QStringLiteral("cmdSave"));
  bool otherFailure = false;
  QObject::connect(&cmdSave, &forms::CommandButton::Click, [&] {
    for (int row = 0; row < 5; ++row) {
      try {
        vb::Raise(3022, QStringLiteral("The changes were not successful."), QStringLiteral("DAO.Recordset"));
      } catch (const vb::VbError& e) {
        ReportError(e, QStringLiteral("SaveRows"));
      }
    }
    if (otherFailure) ReportError(QStringLiteral("Disk full"), QStringLiteral("KRTest"), QStringLiteral("SaveRows"));
    vb::Raise(3022, QStringLiteral("The changes were not successful."), QStringLiteral("DAO.Recordset"));
  });
  form.Load();
  form.Show();

  components.messageBox.Answer(vbOK);
  QTest::mouseClick(&cmdSave, Qt::LeftButton);
  EXPECT_EQ(components.errorLog.Reports().size(), 6u) << "every report is logged";
  ASSERT_EQ(components.messageBox.Calls().size(), 1u);
  EXPECT_EQ(components.messageBox.Calls()[0].prompt,
            "Description - The changes were not successful.(3022) was generated in SaveRows");

  otherFailure = true;
  components.messageBox.Answers({vbOK, vbOK});
  QTest::mouseClick(&cmdSave, Qt::LeftButton);
  ASSERT_EQ(components.messageBox.Calls().size(), 3u);
  EXPECT_EQ(components.messageBox.Calls()[1].detail, "Error 3022");
  EXPECT_EQ(components.messageBox.Calls()[2].prompt, "Description - Disk full(0) was generated in SaveRows");

  // Outside any window event, work that begins an action of its own is told again.
  components.messageBox.Answers({vbOK});
  forms::BeginUserAction();
  ReportError(QStringLiteral("Disk full"), QStringLiteral("KRTest"), QStringLiteral("SaveRows"));
  ReportError(QStringLiteral("Disk full"), QStringLiteral("KRTest"), QStringLiteral("SaveRows"));
  EXPECT_EQ(components.messageBox.Calls().size(), 4u);
  form.Unload();
}

// A caller that tells the user in its own words holds CallerTellsFailures: what the work below it
// reports is logged only, in that action; a later action shows its failures again.
TEST_F(ErrorPathTest, ACallerThatTellsInItsOwnWordsKeepsTheReportsBelowItInTheLog) {
  suite::ScopedComponents components;
  {
    CallerTellsFailures telling;
    ReportError(QStringLiteral("Disk full"), QStringLiteral("KRTest"), QStringLiteral("AddDefaultDeduct"));
    EXPECT_TRUE(components.messageBox.Calls().empty());
    components.messageBox.Answer(vbOK);
    forms::BeginUserAction();  // the user works in a dialog the caller opened
    ReportError(QStringLiteral("Disk full"), QStringLiteral("KRTest"), QStringLiteral("AddDefaultDeduct"));
    EXPECT_EQ(components.messageBox.Calls().size(), 1u);
  }
  components.messageBox.Answer(vbOK);
  forms::BeginUserAction();
  ReportError(QStringLiteral("Disk full"), QStringLiteral("KRTest"), QStringLiteral("AddDefaultDeduct"));
  EXPECT_EQ(components.messageBox.Calls().size(), 2u);
  EXPECT_EQ(components.errorLog.Reports().size(), 3u);
}

TEST_F(ErrorPathTest, OtherExceptionsArriveAsInternalErrorsAndAFailingHandlerStaysContained) {
  std::vector<std::pair<int, QString>> seen;
  forms::SetUnhandledErrorHandler([&](const vb::VbError& e, const QString& event) {
    seen.emplace_back(e.Number(), event + ": " + e.Description());
    throw std::runtime_error("the report failed too");
  });
  QWidget host;
  forms::CommandButton cmd(&host, QStringLiteral("cmdGo"));
  QObject::connect(&cmd, &forms::CommandButton::Click, [] { throw std::runtime_error("disk gone"); });
  host.show();
  QTest::mouseClick(&cmd, Qt::LeftButton);
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].first, 51);
  EXPECT_EQ(seen[0].second, "Click: disk gone");
}

}  // namespace
