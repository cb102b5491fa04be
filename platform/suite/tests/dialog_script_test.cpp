#include "platform/suite/DialogScript.h"

#include "tests/support/TempFolder.h"

#include <QFile>

#include <gtest/gtest.h>

namespace {

using korimo::test::TempFolderTest;
using suite::DialogScript;
using suite::MessageBoxCall;

QStringList TranscriptLines(const korimo::test::TempFolder& temp) {
  QStringList lines = QString::fromUtf8(temp.ReadFile("calls.txt")).split('\n');
  if (!lines.isEmpty() && lines.last().isEmpty()) lines.removeLast();
  return lines;
}

TEST(EscapeTest, RoundTripsEveryAwkwardCharacter) {
  const QString texts[] = {"plain", "", "tab\there", "line\r\nbreak", "back\\slash", "\\t literal", QString("nul") + QChar(1),
                           "trailing\\"};
  for (const QString& text : texts) {
    const QString escaped = suite::EscapeField(text);
    EXPECT_FALSE(escaped.contains('\t') || escaped.contains('\n') || escaped.contains('\r')) << escaped.toStdString();
    EXPECT_EQ(suite::UnescapeField(escaped), text) << escaped.toStdString();
  }
  EXPECT_EQ(suite::EscapeField("a\tb\\c\n"), "a\\tb\\\\c\\n");
}

TEST(ParseButtonAnswerTest, NamesAndNumbers) {
  const struct {
    const char* text;
    std::optional<int> answer;
  } cases[] = {{"OK", 1},   {"cancel", 2}, {" Yes ", 6},     {"NO", 7},           {"6", 6},
               {"7", 7},    {"8", {}},     {"0", {}},        {"=Yes", {}},        {"maybe", {}}};
  for (const auto& c : cases) EXPECT_EQ(suite::ParseButtonAnswer(c.text), c.answer) << c.text;
}

class DialogScriptTest : public TempFolderTest {};

TEST_F(DialogScriptTest, AnswersInOrderAndWritesTheTranscript) {
  const QString script = temp.WriteFile("answers.txt",
                                        "# a comment\n"
                                        "Yes\n"
                                        "\n"
                                        "=12/04/2024\n"
                                        "=\n"
                                        "2\r\n"
                                        "=two\\tfields\n");
  DialogScript dialogs(script, temp.Path("calls.txt"));
  EXPECT_EQ(dialogs.Remaining(), 5);
  EXPECT_EQ(dialogs.AnswerMessageBox({"Delete?", 4, "Korimo", "Please Confirm", "Del && go", 9, 0, true}), 6);
  EXPECT_EQ(dialogs.AnswerInputBox({suite::InputKind::kPlain, "Date for\tAnn", "Pay Date", "1/04/2024", 0, 0, "", 0, 0, "", true}),
            "12/04/2024");
  EXPECT_EQ(dialogs.AnswerInputBox({suite::InputKind::kLimited, "Ref", "Commit", "", 1, 2, "c", 3, 10, "e", false}), "");
  EXPECT_EQ(dialogs.AnswerMessageBox({"Save?", 1, "Korimo", "H", "", 6, 0, false}), 2);
  EXPECT_EQ(dialogs.AnswerInputBox({suite::InputKind::kSecond, "Name", "T", "", 0, 0, "", 0, 0, "", false}),
            "two\tfields");

  const QStringList lines = TranscriptLines(temp);
  ASSERT_EQ(lines.size(), 5);
  EXPECT_EQ(lines[0], "MsgBox\tDelete?\t4\tKorimo\tPlease Confirm\tDel && go\t9\t0\tTrue\t=>\t6\tscript");
  EXPECT_EQ(lines[1], "InputPlain\tDate for\\tAnn\tPay Date\t1/04/2024\t0\t0\t\t0\t\tTrue\t=>\t12/04/2024\tscript");
  EXPECT_EQ(lines[2], "InputLimited\tRef\tCommit\t\t1\t2\tc\t3\t10\te\tFalse\t=>\t\tscript");
  EXPECT_EQ(lines[3], "MsgBox\tSave?\t1\tKorimo\tH\t\t6\t0\tFalse\t=>\t2\tscript");
  EXPECT_EQ(lines[4], "InputSecond\tName\tT\t\t0\t0\t\t0\t\tFalse\t=>\ttwo\\tfields\tscript");
}

TEST_F(DialogScriptTest, ExhaustedScriptAnswersAsDismissedAndMarksTheCall) {
  DialogScript dialogs(temp.WriteFile("answers.txt", ""), temp.Path("calls.txt"));
  const struct {
    int buttons;
    int answer;
  } cases[] = {{0, 1}, {1, 2}, {3, 2}, {4, 7}, {5, 2}};
  for (const auto& c : cases) {
    EXPECT_EQ(dialogs.AnswerMessageBox({"p", c.buttons, "t", "h", "", 9, 0, false}), c.answer) << c.buttons;
  }
  EXPECT_EQ(dialogs.AnswerInputBox({suite::InputKind::kPlain, "p", "t", "default", 0, 0, "", 0, 0, "", false}), "");
  const QStringList lines = TranscriptLines(temp);
  ASSERT_EQ(lines.size(), 6);
  for (const QString& line : lines) EXPECT_TRUE(line.endsWith("\tunscripted")) << line.toStdString();
  EXPECT_TRUE(lines[3].contains("\t=>\t7\t")) << lines[3].toStdString();
}

TEST_F(DialogScriptTest, WrongKindOrButtonNotOfferedIsAMismatchAndUsesTheLine) {
  DialogScript dialogs(temp.WriteFile("answers.txt", "=text\nYes\nOK\nNo\n"), temp.Path("calls.txt"));
  EXPECT_EQ(dialogs.AnswerMessageBox({"p1", 4, "t", "h", "", 9, 0, false}), 7);  // "=text" is no button
  EXPECT_EQ(dialogs.AnswerInputBox({suite::InputKind::kPlain, "p2", "t", "d", 0, 0, "", 0, 0, "", false}), "");
  EXPECT_EQ(dialogs.AnswerMessageBox({"p3", 4, "t", "h", "", 9, 0, false}), 7);  // OK is not offered
  EXPECT_EQ(dialogs.AnswerMessageBox({"p4", 4, "t", "h", "", 9, 0, false}), 7);  // the next line answers
  const QStringList lines = TranscriptLines(temp);
  ASSERT_EQ(lines.size(), 4);
  EXPECT_TRUE(lines[0].endsWith("\tmismatch: =text"));
  EXPECT_TRUE(lines[1].endsWith("\tmismatch: Yes"));
  EXPECT_TRUE(lines[2].endsWith("\tmismatch: OK"));
  EXPECT_TRUE(lines[3].endsWith("\t=>\t7\tscript"));
}

TEST_F(DialogScriptTest, PlainBoxIsAnsweredByItsButtonsWhateverItsIcon) {
  DialogScript dialogs(temp.WriteFile("answers.txt", "Yes\nOK\nOK\n"), temp.Path("calls.txt"));
  suite::MessageBoxCall question;
  question.prompt = "Again?";
  question.buttons = 4 + 32;
  question.title = "Update Data";
  question.plain = true;
  suite::MessageBoxCall note = question;
  note.prompt = "Valid switches";
  note.buttons = 64;
  EXPECT_EQ(dialogs.AnswerMessageBox(question), 6);
  EXPECT_EQ(dialogs.AnswerMessageBox(question), 7);  // OK is not offered
  EXPECT_EQ(dialogs.AnswerMessageBox(note), 1);
  const QStringList lines = TranscriptLines(temp);
  ASSERT_EQ(lines.size(), 3);
  EXPECT_EQ(lines[0], "PlainMsgBox\tAgain?\t36\tUpdate Data\t=>\t6\tscript");
  EXPECT_EQ(lines[1], "PlainMsgBox\tAgain?\t36\tUpdate Data\t=>\t7\tmismatch: OK");
  EXPECT_EQ(lines[2], "PlainMsgBox\tValid switches\t64\tUpdate Data\t=>\t1\tscript");
}

TEST_F(DialogScriptTest, MissingScriptAnswersEverythingUnscripted) {
  DialogScript dialogs(temp.Path("no-such-file.txt"), temp.Path("calls.txt"));
  EXPECT_EQ(dialogs.Remaining(), 0);
  EXPECT_EQ(dialogs.AnswerMessageBox({"p", 4, "t", "h", "", 9, 0, false}), 7);
  EXPECT_TRUE(TranscriptLines(temp).at(0).endsWith("unscripted"));
}

TEST_F(DialogScriptTest, DefaultFactoriesUseTheScriptNamedByTheEnvironment) {
  const QString script = temp.WriteFile("answers.txt", "No\n=Ann\n");
  qputenv("KORIMO_DIALOG_SCRIPT", script.toUtf8());
  qputenv("KORIMO_DIALOG_TRANSCRIPT", temp.Path("calls.txt").toUtf8());
  const int answer = suite::CreateMessageBox()->Show("Delete?", 4, "Korimo", "Please Confirm", "", 9, 0, false);
  const QString text = suite::CreateInputBox()->ShowPlain("Name", "T", "", 0, 0, "", 0, "", false);
  const int third = suite::CreateMessageBox()->Show("More?", 4, "Korimo", "H", "", 9, 0, false);
  qunsetenv("KORIMO_DIALOG_SCRIPT");
  qunsetenv("KORIMO_DIALOG_TRANSCRIPT");
  EXPECT_EQ(answer, 7);
  EXPECT_EQ(text, "Ann");
  EXPECT_EQ(third, 7);
  EXPECT_EQ(TranscriptLines(temp).size(), 3);
  EXPECT_EQ(suite::DialogScript::FromEnvironment(), nullptr);
}

}  // namespace
