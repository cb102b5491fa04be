// The program's windows as the settings core reaches them (ProgramWindows): the questions and the
// tellings of a stock class's deletion and of a changed GST start date, each box in the program's
// own words, and the answer handed back.
#include "settings/windows/tests/SetupFixture.h"

#include "CommonCode/Messages.h"
#include "CommonCode/krFunctions.h"
#include "platform/vb/DateTime.h"
#include "platform/vb/Regional.h"

namespace settings::test {
namespace {

class ProgramWindowsTest : public SetupTest {
 protected:
  void SetUp() override {
    SetupTest::SetUp();
    // Every test in this fixture runs with session.TrueSwitch set, and each launchFlag expectation
    // below is checked under that setting.
    session.TrueSwitch = true;
  }
  // The one box shown by `show`, its answer `answer`.
  suite::MessageBoxCall Shown(int answer, const std::function<void()>& show) {
    components.messageBox.Answer(answer);
    const std::size_t before = Boxes().size();
    show();
    EXPECT_EQ(Boxes().size(), before + 1);
    return Boxes().size() > before ? Boxes().back() : suite::MessageBoxCall{};
  }
};

TEST_F(ProgramWindowsTest, TheStockClassDeletionIsAskedAndTold) {
  // Both answers are tried: the bool returned must follow the answer, while the box's words and
  // buttons stay the same either way.
  for (const int answer : {suite::kAnswerYes, suite::kAnswerNo}) {
    SCOPED_TRACE(answer);
    bool yes = false;
    const suite::MessageBoxCall question =
        Shown(answer, [&] { yes = programWindows.ConfirmStockClassDeletion(session, QStringLiteral("Hoggets")); });
    EXPECT_EQ(yes, answer == suite::kAnswerYes);
    EXPECT_EQ(question.prompt, "Delete Hoggets?");
    EXPECT_EQ(question.title, GetFirmName());
    // 4 is the Visual Basic vbYesNo buttons value, which matches the Yes and No answers fed in
    // above.
    EXPECT_EQ(question.buttons, 4);
    EXPECT_EQ(question.heading, "Please Confirm");
    EXPECT_EQ(question.detail, "");
    EXPECT_EQ(question.style, 9);
    EXPECT_TRUE(question.launchFlag);
  }
  // The telling box has only OK (buttons 0), so it is answered with kAnswerOk and returns nothing.
  const suite::MessageBoxCall told =
      Shown(suite::kAnswerOk, [&] { programWindows.TellStockClassDeleted(session, QStringLiteral("Hoggets")); });
  // The two sentences are split by "\r\r", not "\r\n", and the compare is exact, so the separator
  // must be kept.
  EXPECT_EQ(told.prompt,
            "Hoggets has been deleted from Stock Lists.\r\rNeither stock reconciliation in the Budget nor the generated "
            "statements in the Diary have been adjusted.");
  EXPECT_EQ(told.buttons, 0);
  EXPECT_EQ(told.heading, "Stock Deletion Confirmed");
  EXPECT_EQ(told.style, 6);
  EXPECT_TRUE(told.launchFlag);
}

TEST_F(ProgramWindowsTest, TheGSTStartDatesWarningIsYesOrNo) {
  for (const int answer : {suite::kAnswerYes, suite::kAnswerNo}) {
    SCOPED_TRACE(answer);
    bool yes = false;
    const suite::MessageBoxCall box = Shown(answer, [&] { yes = programWindows.ConfirmGSTStartDate(session); });
    EXPECT_EQ(yes, answer == suite::kAnswerYes);
    // The whole prompt is compared verbatim, including the blank line made by "\r\n\r\n" before
    // the question.
    EXPECT_EQ(box.prompt,
              "It is recommended that the GST start date is the date that GST first needed to be accounted for, not "
              "the begining of the current year.\r\n\r\nDo you still want to make this change?");
    EXPECT_EQ(box.buttons, 4);
    EXPECT_EQ(box.heading, "Please Confirm");
    EXPECT_EQ(box.detail, "GST Date Changed");
    EXPECT_EQ(box.style, 9);
    EXPECT_TRUE(box.launchFlag);
  }
}

// The date in the region's short form; no returns to delete in the plain box.
TEST_F(ProgramWindowsTest, TheTaxReturnsDeletionIsAskedWithTheDateAsTheRegionWritesIt) {
  // ScopedRegional sets the region for one pass of the loop. The same DateSerial(2026, 4, 1)
  // prints as 1/04/2026 under en_NZ and as 01.04.2026 under de_DE, so the date follows the
  // region's short form and no fixed pattern.
  for (const char* region : {"en_NZ", "de_DE"}) {
    SCOPED_TRACE(region);
    vb::ScopedRegional regional{QString::fromLatin1(region)};
    bool yes = false;
    const suite::MessageBoxCall box = Shown(suite::kAnswerYes, [&] {
      yes = programWindows.ConfirmTaxReturnsDeletion(session, vb::DateSerial(2026, 4, 1));
    });
    EXPECT_TRUE(yes);
    EXPECT_EQ(box.prompt, QString::fromLatin1(region) == "en_NZ"
                              ? "Delete GST returns dated 1/04/2026 or after to enable them to be regenerated"
                              : "Delete GST returns dated 01.04.2026 or after to enable them to be regenerated");
    EXPECT_EQ(box.buttons, 4);
    EXPECT_EQ(box.heading, "Please Confirm");
    EXPECT_EQ(box.detail, "");
    EXPECT_EQ(box.style, 9);
  }
  // Answering No must make ConfirmTaxReturnsDeletion return false; the outer check only asserts
  // that a box with some prompt was shown.
  EXPECT_FALSE(Shown(suite::kAnswerNo, [&] {
                 EXPECT_FALSE(programWindows.ConfirmTaxReturnsDeletion(session, vb::DateSerial(2026, 4, 1)));
               }).prompt.isEmpty());
  // TellNoTaxReturnsToDelete uses the plain box, which is why only prompt and plain are checked
  // here.
  const suite::MessageBoxCall none =
      Shown(suite::kAnswerOk, [&] { programWindows.TellNoTaxReturnsToDelete(session); });
  EXPECT_EQ(none.prompt, "No returns to delete");
  EXPECT_TRUE(none.plain);
}

}  // namespace
}  // namespace settings::test
