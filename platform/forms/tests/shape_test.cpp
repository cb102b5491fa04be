// The shape control: its outline in the border colour and width, a clear inside, clicks passing
// through to the control beneath, and a width below 1 refused.
#include "platform/forms/Shape.h"

#include "platform/forms/Controls.h"
#include "platform/forms/Form.h"
#include "tests/support/ErrorOf.h"

#include <QImage>
#include <QTest>

#include <gtest/gtest.h>

namespace forms {
namespace {

using korimo::test::ErrorOf;

TEST(ShapeTest, DrawsItsOutlineInsideItsAreaAndLetsClicksThrough) {
  Form form(nullptr, "frmTest");
  form.Move(0, 0, 3000, 1500);
  form.setStyleSheet("background: white");
  form.setAutoFillBackground(true);
  auto* button = new CommandButton(&form, "cmdUnder");
  button->Move(600, 300, 1500, 600);
  int clicks = 0;
  QObject::connect(button, &CommandButton::Click, [&] { ++clicks; });
  auto* shape = new Shape(&form, "shpBorder");
  shape->Move(0, 0, 3000, 1500);
  shape->SetBorderColor(vbBlue);
  shape->SetBorderWidth(3);
  form.Show();

  const QImage shot = form.grab().toImage();
  const int midY = shot.height() / 2;
  for (int x : {0, 2, shot.width() - 1, shot.width() - 3}) EXPECT_EQ(shot.pixelColor(x, midY), QColor(Qt::blue)) << x;
  EXPECT_NE(shot.pixelColor(3, midY), QColor(Qt::blue));
  EXPECT_NE(shot.pixelColor(shot.width() - 4, 3), QColor(Qt::blue));
  EXPECT_EQ(shot.pixelColor(shot.width() / 2, 0), QColor(Qt::blue));
  EXPECT_EQ(shot.pixelColor(shot.width() / 2, shot.height() - 1), QColor(Qt::blue));

  // A click over the button goes to the button, not the shape lying on top of it.
  const QPoint overButton = button->geometry().center();
  ASSERT_EQ(form.childAt(overButton), button);
  QTest::mouseClick(form.childAt(overButton), Qt::LeftButton, {}, button->rect().center());
  EXPECT_EQ(clicks, 1);

  EXPECT_EQ(ErrorOf([&] { shape->SetBorderWidth(0); }), vb::kErrInvalidPropertyValue);
  EXPECT_EQ(shape->BorderWidth(), 3);
  form.Unload();
}

}  // namespace
}  // namespace forms
