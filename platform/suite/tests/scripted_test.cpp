#include "platform/suite/Scripted.h"
#include "platform/suite/testing/ScopedComponents.h"

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

namespace {

using suite::CreateErrorLog;
using suite::CreateInputBox;
using suite::CreateMessageBox;

TEST(ScriptedMessageBoxTest, RecordsEveryArgumentAndAnswersInOrder) {
  suite::ScopedComponents components;
  components.messageBox.Answers({suite::kAnswerNo, suite::kAnswerYes});

  EXPECT_EQ(CreateMessageBox()->Show("Delete?", 4, "Korimo", "Please Confirm", "Delete && go", 9, 0, true), 7);
  EXPECT_EQ(CreateMessageBox()->Show("Second", 3, "T2", "H2", "", 6, 5, false), 6);

  const auto& calls = components.messageBox.Calls();
  ASSERT_EQ(calls.size(), 2u);
  EXPECT_EQ(calls[0].prompt, "Delete?");
  EXPECT_EQ(calls[0].buttons, 4);
  EXPECT_EQ(calls[0].title, "Korimo");
  EXPECT_EQ(calls[0].heading, "Please Confirm");
  EXPECT_EQ(calls[0].detail, "Delete && go");
  EXPECT_EQ(calls[0].style, 9);
  EXPECT_EQ(calls[0].reserved, 0);
  EXPECT_TRUE(calls[0].launchFlag);
  EXPECT_EQ(calls[1].prompt, "Second");
  EXPECT_EQ(calls[1].buttons, 3);
  EXPECT_EQ(calls[1].reserved, 5);
  EXPECT_FALSE(calls[1].launchFlag);
}

TEST(ScriptedMessageBoxTest, PlainBoxIsRecordedAsSuchAndTakesTheNextAnswer) {
  suite::ScopedComponents components;
  components.messageBox.Answers({suite::kAnswerYes, suite::kAnswerOk});
  EXPECT_EQ(suite::MsgBox("Go on?", suite::kButtonsYesNo + suite::kIconQuestion, "Update Data"), suite::kAnswerYes);
  EXPECT_EQ(CreateMessageBox()->Show("Done", 0, "Korimo", "H", "", 6, 0, false), suite::kAnswerOk);

  const auto& calls = components.messageBox.Calls();
  ASSERT_EQ(calls.size(), 2u);
  EXPECT_TRUE(calls[0].plain);
  EXPECT_EQ(calls[0].prompt, "Go on?");
  EXPECT_EQ(calls[0].buttons, 36);
  EXPECT_EQ(calls[0].title, "Update Data");
  EXPECT_EQ(calls[0].heading, "");
  EXPECT_FALSE(calls[1].plain);
  EXPECT_EQ(suite::FormatCall(calls[0]), "PlainMsgBox\tGo on?\t36\tUpdate Data");
}

TEST(ScriptedMessageBoxTest, PlainBoxWithoutAnAnswerIsDismissedByItsButtons) {
  suite::ScopedComponents components;
  QStringList unexpected;
  components.messageBox.SetUnexpectedHandler([&](const QString& call) { unexpected << call; });
  EXPECT_EQ(suite::MsgBox("Stop?", suite::kButtonsYesNo + suite::kIconExclamation, "T"), suite::kAnswerNo);
  EXPECT_EQ(suite::MsgBox("Note", suite::kIconInformation, "T"), suite::kAnswerOk);
  EXPECT_EQ(unexpected, QStringList({"PlainMsgBox\tStop?\t52\tT", "PlainMsgBox\tNote\t64\tT"}));
}

TEST(ScriptedMessageBoxTest, UnexpectedCallFailsTheTestWithThePrompt) {
  int answer = 0;
  EXPECT_NONFATAL_FAILURE(
      {
        suite::ScopedComponents components;
        answer = CreateMessageBox()->Show("Nobody expects this prompt", 4, "Korimo", "Heading", "", 9, 0, false);
      },
      "Nobody expects this prompt");
  EXPECT_EQ(answer, suite::kAnswerNo);  // answered as dismissed
}

// The process's show check refuses boxes while it gives a reason: a box or input box shown then
// fails the test with the reason and the box's text, and is answered all the same.
TEST(ScriptedMessageBoxTest, ABoxTheShowCheckRefusesFailsTheTestNamingItsText) {
  const suite::ShowCheck mainsCheck = suite::CurrentShowCheck();
  bool busy = false;
  suite::SetShowCheck([&busy] { return busy ? QStringLiteral("the file is held") : QString(); });
  int answer = 0;
  QString typed = QStringLiteral("none");
  EXPECT_NONFATAL_FAILURE(
      {
        suite::ScopedComponents components;
        components.messageBox.Answer(suite::kAnswerYes);
        EXPECT_EQ(CreateMessageBox()->Show("Shown before", 0, "Korimo", "H", "", 6, 0, false), suite::kAnswerYes);
        busy = true;
        components.messageBox.Answer(suite::kAnswerYes);
        answer = CreateMessageBox()->Show("Delete the returns?", 4, "Korimo", "Please Confirm", "", 9, 0, false);
      },
      "box shown while the file is held: MsgBox\tDelete the returns?");
  EXPECT_EQ(answer, suite::kAnswerYes);  // answered all the same
  EXPECT_NONFATAL_FAILURE(
      {
        suite::ScopedComponents components;
        components.inputBox.Answer(QStringLiteral("Rams"));
        typed = CreateInputBox()->ShowPlain("Class name", "Stock", "", 0, 0, "", 0, "", false);
      },
      "Class name");
  EXPECT_EQ(typed, "Rams");
  busy = false;
  {
    suite::ScopedComponents components;
    components.messageBox.Answer(suite::kAnswerOk);
    EXPECT_EQ(CreateMessageBox()->Show("Shown after", 0, "Korimo", "H", "", 6, 0, false), suite::kAnswerOk);
  }
  suite::SetShowCheck(mainsCheck);
}

TEST(ScriptedMessageBoxTest, UnusedAnswersFailTheTest) {
  EXPECT_NONFATAL_FAILURE(
      {
        suite::ScopedComponents components;
        components.messageBox.Answer(suite::kAnswerYes);
      },
      "message box answers left unused");
}

TEST(ScriptedInputBoxTest, RecordsTheOperationAndItsArguments) {
  suite::ScopedComponents components;
  components.inputBox.Answer("12/04/2024").Answer("REF1").Answer("");

  EXPECT_EQ(CreateInputBox()->ShowPlain("Enter date", "Pay Date", "1/04/2024", 0, 0, "", 0, "", true), "12/04/2024");
  EXPECT_EQ(CreateInputBox()->ShowLimited("Ref", "Commit", "", 1, 2, "h.chm", 3, 10, "e", false), "REF1");
  EXPECT_EQ(CreateInputBox()->ShowSecond("Name", "T", "d", 0, 0, "", 0, "", false), "");

  const auto& calls = components.inputBox.Calls();
  ASSERT_EQ(calls.size(), 3u);
  EXPECT_EQ(calls[0].kind, suite::InputKind::kPlain);
  EXPECT_EQ(calls[0].defaultText, "1/04/2024");
  EXPECT_TRUE(calls[0].flag);
  EXPECT_EQ(calls[1].kind, suite::InputKind::kLimited);
  EXPECT_EQ(calls[1].maxLength, 10);
  EXPECT_EQ(calls[1].a, 1);
  EXPECT_EQ(calls[1].b, 2);
  EXPECT_EQ(calls[1].c, "h.chm");
  EXPECT_EQ(calls[1].d, 3);
  EXPECT_EQ(calls[1].e, "e");
  EXPECT_EQ(calls[2].kind, suite::InputKind::kSecond);
}

TEST(ScriptedInputBoxTest, UnexpectedInputFailsWithThePromptAndAnswersEmpty) {
  QString answer = "unset";
  EXPECT_NONFATAL_FAILURE(
      {
        suite::ScopedComponents components;
        answer = CreateInputBox()->ShowPlain("Which farm?", "T", "default", 0, 0, "", 0, "", false);
      },
      "Which farm?");
  EXPECT_EQ(answer, "");
}

TEST(RecordingErrorLogTest, RecordsReportsWithAllArguments) {
  suite::ScopedComponents components;
  CreateErrorLog()->Report("Overflow", 6, "KRWageBook CalcPAYE", "", "KRWageBook", 3, false);
  ASSERT_EQ(components.errorLog.Reports().size(), 1u);
  const suite::ErrorReport& report = components.errorLog.Reports()[0];
  EXPECT_EQ(report.description, "Overflow");
  EXPECT_EQ(report.number, 6);
  EXPECT_EQ(report.sourceAndProcedure, "KRWageBook CalcPAYE");
  EXPECT_EQ(report.program, "KRWageBook");
  EXPECT_EQ(report.severity, 3);
}

TEST(ScopedComponentsTest, PutsThePreviousFactoriesBack) {
  int outerCalls = 0;
  suite::SetMessageBoxFactory([&outerCalls] {
    return suite::MessageBoxFromFunction([&outerCalls](const suite::MessageBoxCall&) {
      ++outerCalls;
      return 1;
    });
  });
  {
    suite::ScopedComponents components;
    components.messageBox.Answer(6);
    EXPECT_EQ(CreateMessageBox()->Show("inner", 4, "", "", "", 9, 0, false), 6);
    EXPECT_EQ(outerCalls, 0);
  }
  EXPECT_EQ(CreateMessageBox()->Show("outer", 0, "", "", "", 6, 0, false), 1);
  EXPECT_EQ(outerCalls, 1);
  suite::SetMessageBoxFactory({});
  EXPECT_FALSE(suite::CurrentMessageBoxFactory());
}

}  // namespace
