// End to end: a program built on the default components, run with a dialog script and no
// display, answers from the script and writes the transcript.
#include "tests/support/ScriptedProgram.h"
#include "tests/support/TempFolder.h"

#include <QProcess>
#include <QProcessEnvironment>

#include <gtest/gtest.h>

namespace {

class ScriptedModeTest : public korimo::test::TempFolderTest {
 protected:
  QStringList Run(const QString& script) {
    QProcess probe;
    QProcessEnvironment env = korimo::test::ScriptedProgramEnvironment(script, temp.Path("calls.txt"));
    probe.setProcessEnvironment(env);
    probe.start(KORIMO_DIALOG_PROBE, {});
    EXPECT_TRUE(probe.waitForFinished(30000));
    EXPECT_EQ(probe.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(probe.exitCode(), 0) << probe.readAllStandardError().toStdString();
    QStringList out = QString::fromUtf8(probe.readAllStandardOutput()).split('\n');
    if (!out.isEmpty() && out.last().isEmpty()) out.removeLast();
    return out;
  }
};

TEST_F(ScriptedModeTest, ProgramAnswersFromTheScriptAndWritesTheTranscript) {
  const QString script = temp.WriteFile("answers.txt", "Yes\n=15/04/2024\n=REF-0001\n");
  const QStringList out = Run(script);
  EXPECT_EQ(out, (QStringList{"6", "15/04/2024", "REF-0001", "2", "|"}));

  const QStringList lines = temp.ReadLines("calls.txt");
  ASSERT_EQ(lines.size(), 5);
  EXPECT_EQ(
      lines[0],
      "MsgBox\tAre you sure you want to delete this payment?\t4\tKorimo\tPlease Confirm\tDelete Payment\t9\t0\tFalse"
      "\t=>\t6\tscript");
  EXPECT_EQ(lines[1],
            "InputPlain\tEnter date of first pay for Ann\\tSmith\tPay "
            "Date\t1/04/2024\t0\t0\t\t0\t\tTrue\t=>\t15/04/2024\tscript");
  EXPECT_EQ(lines[2], "InputLimited\tReference\tCommit\t\t0\t0\t\t0\t10\t\tFalse\t=>\tREF-0001\tscript");
  EXPECT_EQ(lines[3], "MsgBox\tSave changes?\t3\tKorimo\tPlease Confirm\t\t9\t0\tTrue\t=>\t2\tunscripted");
  EXPECT_EQ(lines[4], "InputSecond\tName\tKorimo\tx\t0\t0\t\t0\t\tFalse\t=>\t\tunscripted");
}

TEST_F(ScriptedModeTest, SecondRunAppendsToTheTranscript) {
  const QString script = temp.WriteFile("answers.txt", "No\n");
  EXPECT_EQ(Run(script).value(0), "7");
  EXPECT_EQ(Run(script).value(0), "7");
  const QStringList lines = temp.ReadLines("calls.txt");
  EXPECT_EQ(lines.size(), 10);
}

}  // namespace
