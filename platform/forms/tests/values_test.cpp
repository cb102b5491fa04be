// Twips, colours and key codes: the conversions every window relies on.
#include "platform/forms/Colours.h"
#include "platform/forms/Geometry.h"
#include "platform/forms/KeyCodes.h"

#include <QApplication>
#include <QKeyEvent>
#include <QWidget>

#include <gtest/gtest.h>

namespace forms {
namespace {

TEST(TwipsTest, ConvertsAtFifteenTwipsPerPixel) {
  struct Case {
    double twips;
    int pixels;
  } cases[] = {{0, 0}, {15, 1}, {1440, 96}, {120, 8}, {6735, 449}, {7, 0}, {8, 1}, {22, 1}, {23, 2}, {-15, -1}, {-8, -1}};
  for (const Case& c : cases) EXPECT_EQ(TwipsToPixels(c.twips), c.pixels) << c.twips;
  // The reverse direction multiplies by 15 and keeps the sign, so -2 px gives -30.
  EXPECT_EQ(PixelsToTwips(96), 1440);
  EXPECT_EQ(PixelsToTwips(-2), -30);
}

TEST(TwipsTest, MoveTakesTwipsAndKeepsUnsetSizes) {
  QWidget parent;
  QWidget child(&parent);
  child.resize(40, 30);
  // A size of -1 leaves that dimension as it is: the height stays 30 px (450 twips), while 120,
  // 240 and 1500 twips become 8, 16 and 100 px.
  MoveTwips(&child, 120, 240, 1500, -1);
  EXPECT_EQ(child.geometry(), QRect(8, 16, 100, 30));
  EXPECT_EQ(LeftTwips(&child), 120);
  EXPECT_EQ(TopTwips(&child), 240);
  EXPECT_EQ(WidthTwips(&child), 1500);
  EXPECT_EQ(HeightTwips(&child), 450);
}

TEST(TwipsTest, CentresOnOwner) {
  QWidget owner;
  owner.setGeometry(100, 100, 400, 300);
  QWidget window;
  window.resize(100, 50);
  CentreOnOwner(&window, &owner);
  const QRect frame = owner.frameGeometry();
  // The window's centre lands on the owner's frame centre, window decorations included, so its
  // corner is that centre less half of 100 by 50, which is 50 and 25.
  EXPECT_EQ(window.pos(), frame.center() - QPoint(50, 25));
}

// Long colour values hold red in the low byte and blue in the high one, so 0x0000FF is red and
// 0xFF0000 is blue; each case must also convert back to the same long.
TEST(ColourTest, LongValuesAreBlueGreenRed) {
  struct Case {
    std::int64_t value;
    QColor colour;
  } cases[] = {
      {0xE0FFFF, QColor(255, 255, 224)},  // the locked box's pale yellow
      {0xC0FFFF, QColor(255, 255, 192)},
      {0x808000, QColor(0, 128, 128)},
      {0x0000FF, QColor(255, 0, 0)},
      {0xFF0000, QColor(0, 0, 255)},
      {0, QColor(0, 0, 0)},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(VbColor(c.value), c.colour) << std::hex << c.value;
    EXPECT_EQ(ToVbColor(c.colour), c.value) << std::hex << c.value;
  }
  EXPECT_EQ(RGB(255, 255, 224), 0xE0FFFF);
  // Only the low byte of each part is kept: a red of 257 becomes 1, so the value is 0x030201.
  EXPECT_EQ(RGB(256 + 1, 2, 3), 0x030201);
}

// These values name palette roles of the running application instead of holding bytes of a colour.
TEST(ColourTest, SystemColoursComeFromThePalette) {
  const QPalette palette = QApplication::palette();
  EXPECT_EQ(VbColor(vbWindowBackground), palette.color(QPalette::Base));
  EXPECT_EQ(VbColor(vbButtonFace), palette.color(QPalette::Button));
  EXPECT_EQ(VbColor(vbHighlight), palette.color(QPalette::Highlight));
  EXPECT_EQ(VbColor(vbWindowText), palette.color(QPalette::Text));
  EXPECT_EQ(VbColor(0x800000FF), palette.color(QPalette::Window));  // unknown index
}

TEST(ColourTest, BackColorPaintsTheWidget) {
  QWidget w;
  ApplyBackColor(&w, 0xE0FFFF);
  EXPECT_EQ(w.palette().color(QPalette::Base), QColor(255, 255, 224));
  EXPECT_EQ(w.palette().color(QPalette::Window), QColor(255, 255, 224));
  // Both the Base and Window roles are set, and automatic background filling is switched on so
  // that the colour is actually painted.
  EXPECT_TRUE(w.autoFillBackground());
}

// Text on a coloured face: black on light colours (the light blue of a header strip, pale
// orange), white on dark ones.
TEST(ColourTest, ReadableTextContrastsWithItsFace) {
  struct Case {
    QColor back;
    std::int64_t text;
  } cases[] = {{QColor(173, 216, 230), vbBlack}, {QColor(255, 200, 150), vbBlack}, {QColor(255, 255, 255), vbBlack},
               {QColor(0, 0, 128), vbWhite},     {QColor(0, 128, 128), vbWhite},   {QColor(0, 0, 0), vbWhite}};
  // The result is a colour long such as vbBlack, not a QColor.
  for (const Case& k : cases) EXPECT_EQ(ReadableTextOn(k.back), k.text) << k.back.name().toStdString();
}

// Ctrl does not change the code (Ctrl+M stays 77), keypad Enter gives 13 like Return, keypad 5
// gives 101, Shift+! gives 49, the code of its key, and keys with no code give 0.
TEST(KeyCodeTest, QtKeysGiveTheOldCodes) {
  struct Case {
    int qt;
    Qt::KeyboardModifiers mods;
    int code;
  } cases[] = {
      {Qt::Key_A, Qt::NoModifier, 65},      {Qt::Key_M, Qt::ControlModifier, 77}, {Qt::Key_Z, Qt::NoModifier, 90},
      {Qt::Key_0, Qt::NoModifier, 48},      {Qt::Key_9, Qt::NoModifier, 57},      {Qt::Key_F1, Qt::NoModifier, 112},
      {Qt::Key_F12, Qt::NoModifier, 123},   {Qt::Key_Return, Qt::NoModifier, 13}, {Qt::Key_Enter, Qt::KeypadModifier, 13},
      {Qt::Key_Escape, Qt::NoModifier, 27}, {Qt::Key_Down, Qt::NoModifier, 40},   {Qt::Key_Up, Qt::NoModifier, 38},
      {Qt::Key_Tab, Qt::NoModifier, 9},     {Qt::Key_Delete, Qt::NoModifier, 46}, {Qt::Key_5, Qt::KeypadModifier, 101},
      {Qt::Key_Exclam, Qt::ShiftModifier, 49}, {Qt::Key_Comma, Qt::NoModifier, 188}, {Qt::Key_Launch0, Qt::NoModifier, 0},
  };
  for (const Case& c : cases) EXPECT_EQ(VbKeyCode(c.qt, c.mods), c.code) << std::hex << c.qt;
  // QtKeyOf is checked as the inverse of VbKeyCode for each of these codes.
  for (int code : {65, 90, 48, 112, 123, 13, 27, 40, 46, 8}) EXPECT_EQ(VbKeyCode(QtKeyOf(code)), code) << code;
}

TEST(KeyCodeTest, ShiftBits) {
  EXPECT_EQ(VbShift(Qt::NoModifier), 0);
  EXPECT_EQ(VbShift(Qt::ShiftModifier), 1);
  EXPECT_EQ(VbShift(Qt::ControlModifier), 2);
  EXPECT_EQ(VbShift(Qt::AltModifier), 4);
  // Shift, Ctrl and Alt add 1, 2 and 4, and the keypad flag adds nothing, so Ctrl+Shift on the
  // keypad gives 3.
  EXPECT_EQ(VbShift(Qt::ControlModifier | Qt::ShiftModifier | Qt::KeypadModifier), 3);
}

// Ctrl with a letter gives that letter's place in the alphabet (Ctrl+M 13, Ctrl+A 1) whatever the
// text says; Tab, arrows and Delete give 0; a typed character outside ASCII gives its code point.
TEST(KeyCodeTest, KeyAsciiOfTypedKeys) {
  struct Case {
    int key;
    Qt::KeyboardModifiers mods;
    QString text;
    int ascii;
  } cases[] = {
      {Qt::Key_A, Qt::NoModifier, "a", 'a'},        {Qt::Key_A, Qt::ShiftModifier, "A", 'A'},
      {Qt::Key_Return, Qt::NoModifier, "\r", 13},    {Qt::Key_Escape, Qt::NoModifier, "\x1b", 27},
      {Qt::Key_Backspace, Qt::NoModifier, "\b", 8},  {Qt::Key_M, Qt::ControlModifier, "m", 13},
      {Qt::Key_A, Qt::ControlModifier, "", 1},       {Qt::Key_Tab, Qt::NoModifier, "\t", 0},
      {Qt::Key_Down, Qt::NoModifier, "", 0},         {Qt::Key_Delete, Qt::NoModifier, "\x7f", 0},
      {Qt::Key_unknown, Qt::NoModifier, "\u00e9", 0xE9},
  };
  for (const Case& c : cases) {
    const QKeyEvent e(QEvent::KeyPress, c.key, c.mods, c.text);
    EXPECT_EQ(VbKeyAscii(e), c.ascii) << std::hex << c.key;
  }
}

}  // namespace
}  // namespace forms
