// The letter strip: cell geometry, picking by mouse and keys, the events, the 16-bit limits.
#include "addressbook/AlphaList.h"
#include "platform/forms/Colours.h"
#include "platform/vb/VbError.h"

#include <QMouseEvent>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace addressbook {
namespace {

// Each test gets a fresh strip on a 700×600 host: white text, a red highlight, black highlighted
// text, a navy back and font size 12, which gives 18-pixel cells.
class AlphaListTest : public ::testing::Test {
 protected:
  // The spies are made last, so no event raised during setup is ever counted.
  void SetUp() override {
    host_ = std::make_unique<QWidget>();
    host_->resize(700, 600);
    strip = new AlphaList(host_.get(), "AlphaListFilter");
    strip->SetTextColor(forms::RGB(255, 255, 255));
    strip->SetHighlightColor(forms::RGB(255, 0, 0));
    strip->SetTextHighlightColor(forms::RGB(0, 0, 0));
    strip->SetBackColor(forms::RGB(0, 0, 128));
    strip->SetFontSize(12);
    host_->show();
    mouseUps = std::make_unique<QSignalSpy>(strip, &AlphaList::MouseUp);
    keyUps = std::make_unique<QSignalSpy>(strip, &AlphaList::KeyUp);
  }

  // The screen position is mapped from the strip, so the local and global points of the event
  // agree.
  void Mouse(QEvent::Type type, QPointF at, Qt::MouseButton button, Qt::MouseButtons held) {
    QMouseEvent event(type, at, strip->mapToGlobal(at), button, held, Qt::NoModifier);
    QCoreApplication::sendEvent(strip, &event);
  }
  // The press holds the button and the release holds none, as a real click would.
  void Click(double x, double y = 5, Qt::MouseButton button = Qt::LeftButton) {
    Mouse(QEvent::MouseButtonPress, QPointF(x, y), button, button);
    Mouse(QEvent::MouseButtonRelease, QPointF(x, y), button, Qt::NoButton);
  }
  void Key(Qt::Key key) { QTest::keyClick(strip, key); }

  // Samples one pixel inside a cell of the strip's image. "*" is cell 0 and starts after the
  // 2-pixel border; a letter is cell code − 64 (A is 1) and starts at cell × size. So at size 18,
  // K is sampled at x = 11 × 18 + 2 = 200, y = 4.
  QRgb PixelOfCell(QChar letter) const {
    const int c = strip->CellSize();
    const int i = letter == '*' ? 0 : letter.unicode() - 64;
    const int left = i == 0 ? 2 : i * c;
    return strip->Image().toImage().pixel(left + 2, 4);
  }

  std::unique_ptr<QWidget> host_;
  AlphaList* strip = nullptr;
  std::unique_ptr<QSignalSpy> mouseUps;
  std::unique_ptr<QSignalSpy> keyUps;
};

TEST_F(AlphaListTest, CellSizeAndStripSizeFollowTheFontSize) {
  // At font 12 the cells are 1.5 × 12 = 18, and the row is 27 cells plus 4: 27 × 18 + 4 = 490 wide
  // and 18 + 4 = 22 high.
  EXPECT_EQ(strip->CellSize(), 18);
  EXPECT_EQ(strip->size(), QSize(490, 22));
  strip->SetFontSize(8);
  EXPECT_EQ(strip->CellSize(), 12);
  EXPECT_EQ(strip->size(), QSize(328, 14));
  // 1.5 × 9 = 13.5 goes to the even 14; 1.5 × 11 = 16.5 to 16.
  strip->SetFontSize(9);
  EXPECT_EQ(strip->CellSize(), 14);
  strip->SetFontSize(11);
  EXPECT_EQ(strip->CellSize(), 16);
  // Orientation 1 turns the strip into a column 27 cells high and 19 pixels wide.
  strip->SetOrientation(1);
  EXPECT_EQ(strip->size(), QSize(19, 27 * 16 + 4));
}

// A new strip selects "*", whose code is 42, and draws its cell in the highlight colour.
TEST_F(AlphaListTest, EmptySelectionShowsTheStarWhenDrawn) {
  EXPECT_EQ(strip->SelectedLetter(), "*");
  EXPECT_EQ(strip->LetterCode(), 42);
  EXPECT_EQ(PixelOfCell('*'), QColor(Qt::red).rgb());
  EXPECT_EQ(PixelOfCell('A'), QColor(0, 0, 128).rgb());
}

TEST_F(AlphaListTest, ClickPicksTheCellUnderTheMouse) {
  // The ranges traced: x from 2 to 17 is "*", 18 up to 36 is A, and 200 falls in K (11 × 18 =
  // 198). 486 still gives Z, while 1 and 487 lie outside the cells and leave the letter as it was.
  // Every click raises MouseUp either way.
  struct Case {
    double x;
    const char* letter;  // "" : nothing changes
  } cases[] = {{1, ""}, {17, "*"}, {2, "*"}, {18, "A"}, {35.9, "A"}, {36, "B"}, {200, "K"}, {486, "Z"}, {487, ""}};
  strip->SetSelectedLetter("M");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.x);
    const QString before = strip->SelectedLetter();
    const int ups = mouseUps->count();
    Click(c.x);
    EXPECT_EQ(strip->SelectedLetter(), QString(c.letter).isEmpty() ? before : QString(c.letter));
    EXPECT_EQ(mouseUps->count(), ups + 1);
  }
}

TEST_F(AlphaListTest, HighlightMovesAndTheOldCellIsDrawnPlainAgain) {
  Click(200);
  EXPECT_EQ(PixelOfCell('K'), QColor(Qt::red).rgb());
  // The star, highlighted before, is painted again in the back colour.
  EXPECT_EQ(PixelOfCell('*'), QColor(0, 0, 128).rgb());
  Click(220);
  EXPECT_EQ(strip->SelectedLetter(), "L");
  EXPECT_EQ(PixelOfCell('L'), QColor(Qt::red).rgb());
  EXPECT_EQ(PixelOfCell('K'), QColor(0, 0, 128).rgb());
}

TEST_F(AlphaListTest, VerticalPositionIsNotUsedInARow) {
  // In a row only x decides the cell, so y = 500, below the strip, still picks K.
  Click(200, 500);
  EXPECT_EQ(strip->SelectedLetter(), "K");
}

TEST_F(AlphaListTest, OnlyTheLeftButtonPicksButEveryReleaseIsReported) {
  // A right click selects nothing but still raises one MouseUp.
  Click(200, 5, Qt::RightButton);
  EXPECT_EQ(strip->SelectedLetter(), "*");
  EXPECT_EQ(mouseUps->count(), 1);
}

TEST_F(AlphaListTest, DraggingWithTheLeftButtonMovesTheHighlight) {
  // x values 20, 50 and 80 lie in A, B and D. The highlight follows the held left button during
  // the moves.
  Mouse(QEvent::MouseButtonPress, QPointF(20, 5), Qt::LeftButton, Qt::LeftButton);
  EXPECT_EQ(strip->SelectedLetter(), "A");
  Mouse(QEvent::MouseMove, QPointF(50, 5), Qt::NoButton, Qt::LeftButton);
  EXPECT_EQ(strip->SelectedLetter(), "B");
  Mouse(QEvent::MouseMove, QPointF(80, 5), Qt::NoButton, Qt::LeftButton);
  // Moving never raises MouseUp; only the release does, and the release also sets PreviousLetter.
  EXPECT_EQ(mouseUps->count(), 0);
  Mouse(QEvent::MouseButtonRelease, QPointF(80, 5), Qt::LeftButton, Qt::NoButton);
  EXPECT_EQ(strip->SelectedLetter(), "D");
  EXPECT_EQ(strip->PreviousLetter(), "D");
  EXPECT_EQ(mouseUps->count(), 1);
  // A move with the right button held selects nothing.
  Mouse(QEvent::MouseMove, QPointF(200, 5), Qt::NoButton, Qt::RightButton);
  EXPECT_EQ(strip->SelectedLetter(), "D");
}

TEST_F(AlphaListTest, ArrowKeysStepWithoutWrapping) {
  // Left at the star and Right at Z stay put, and Up and Down do nothing in a row.
  Key(Qt::Key_Left);
  EXPECT_EQ(strip->SelectedLetter(), "*");
  Key(Qt::Key_Right);
  EXPECT_EQ(strip->SelectedLetter(), "A");
  Key(Qt::Key_Right);
  EXPECT_EQ(strip->SelectedLetter(), "B");
  Key(Qt::Key_Left);
  Key(Qt::Key_Left);
  EXPECT_EQ(strip->SelectedLetter(), "*");
  Key(Qt::Key_Up);
  Key(Qt::Key_Down);
  EXPECT_EQ(strip->SelectedLetter(), "*");
  strip->SetSelectedLetter("Z");
  Key(Qt::Key_Right);
  EXPECT_EQ(strip->SelectedLetter(), "Z");
  // Eight keys were pressed, and each raised KeyUp whether or not the letter moved; none raised
  // MouseUp.
  EXPECT_EQ(keyUps->count(), 8);
  EXPECT_EQ(mouseUps->count(), 0);
}

TEST_F(AlphaListTest, ColumnUsesUpAndDownAndTheVerticalPosition) {
  strip->SetOrientation(1);
  // In a column, Right does nothing and Down steps. A click is placed by y: y 200 is K whatever x
  // is, while (1, 1) is outside the cells.
  Key(Qt::Key_Right);
  EXPECT_EQ(strip->SelectedLetter(), "*");
  Key(Qt::Key_Down);
  EXPECT_EQ(strip->SelectedLetter(), "A");
  Click(500, 200);
  EXPECT_EQ(strip->SelectedLetter(), "K");
  Click(1, 1);
  EXPECT_EQ(strip->SelectedLetter(), "K");
}

TEST_F(AlphaListTest, SettingTheSelectedLetter) {
  // A lower-case letter is stored in upper case and also becomes the previous letter.
  strip->SetSelectedLetter("d");
  EXPECT_EQ(strip->SelectedLetter(), "D");
  EXPECT_EQ(strip->PreviousLetter(), "D");
  strip->SetSelectedLetter("*");
  EXPECT_EQ(strip->SelectedLetter(), "*");

  strip->SetSelectedLetter("K");
  try {
    // An empty letter raises error 5 and keeps K.
    strip->SetSelectedLetter("");
    ADD_FAILURE() << "an empty letter was taken";
  } catch (const vb::VbError& e) {
    EXPECT_EQ(e.Number(), 5);
  }
  EXPECT_EQ(strip->SelectedLetter(), "K");

  // Neither "*" nor a letter: nothing moves, and the keys do nothing until a cell is picked.
  strip->SetSelectedLetter("1");
  // "1" changes LetterCode but not the shown selection, and the arrow keys stay dead until the
  // click at 20 picks A.
  EXPECT_EQ(strip->SelectedLetter(), "K");
  EXPECT_EQ(strip->LetterCode(), '1');
  Key(Qt::Key_Right);
  EXPECT_EQ(strip->SelectedLetter(), "K");
  Click(20);
  Key(Qt::Key_Right);
  EXPECT_EQ(strip->SelectedLetter(), "B");
}

TEST_F(AlphaListTest, FontSizeBeyondTheSixteenBitCellsIsRefused) {
  // Sizes from 809 upward, zero and negatives raise error 380 and leave font 12 and cells of 18 as
  // they were.
  for (int size : {809, 100000, 0, -3}) {
    SCOPED_TRACE(size);
    try {
      strip->SetFontSize(size);
      ADD_FAILURE() << "taken";
    } catch (const vb::VbError& e) {
      EXPECT_EQ(e.Number(), 380);
    }
    EXPECT_EQ(strip->FontSize(), 12);
    EXPECT_EQ(strip->CellSize(), 18);
  }
  // 808 is the largest size taken. Its cells of 1.5 × 808 = 1212 make a row 27 × 1212 + 4 = 32728
  // wide, within a signed 16-bit 32767; 809 would round 1213.5 to 1214, giving 32782.
  strip->SetFontSize(808);
  EXPECT_EQ(strip->CellSize(), 1212);
  EXPECT_EQ(strip->width(), 27 * 1212 + 4);
}

TEST_F(AlphaListTest, OtherOrientationDrawsNothingAndHasNoSize) {
  // Orientation 2 keeps a 0 × 0 size even after a resize, and the arrow keys select nothing.
  strip->SetOrientation(2);
  strip->resize(100, 100);
  EXPECT_EQ(strip->size(), QSize(0, 0));
  Key(Qt::Key_Right);
  EXPECT_EQ(strip->SelectedLetter(), "*");
}

TEST_F(AlphaListTest, FocusRectangleOnlyWhenAskedAndGoneWithTheFocus) {
  // The plain image is taken before any focus. Focus in without SetShowFocus draws nothing; with
  // it, the corner pixel changes. Focus out restores the exact plain image.
  const QImage plain = strip->Image().toImage();
  QFocusEvent in(QEvent::FocusIn, Qt::TabFocusReason);
  QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
  QCoreApplication::sendEvent(strip, &in);
  EXPECT_EQ(strip->Image().toImage(), plain);
  QCoreApplication::sendEvent(strip, &out);
  strip->SetShowFocus(true);
  QCoreApplication::sendEvent(strip, &in);
  EXPECT_NE(strip->Image().toImage().pixel(0, 0), plain.pixel(0, 0));
  QCoreApplication::sendEvent(strip, &out);
  EXPECT_EQ(strip->Image().toImage(), plain);
}

TEST_F(AlphaListTest, ResizeKeepsTheCellTableSize) {
  // A resize snaps back to the cell table's 490 × 22.
  strip->resize(100, 100);
  EXPECT_EQ(strip->size(), QSize(490, 22));
}

TEST_F(AlphaListTest, ShowingRedrawsTheSelection) {
  // Hiding and showing again redraws Q in the highlight colour.
  strip->SetSelectedLetter("Q");
  strip->hide();
  strip->show();
  EXPECT_EQ(strip->SelectedLetter(), "Q");
  EXPECT_EQ(PixelOfCell('Q'), QColor(Qt::red).rgb());
}

}  // namespace
}  // namespace addressbook
