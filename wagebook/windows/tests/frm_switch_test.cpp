// The "Loading Reports" notice: its controls, placement and skin when it loads, the label
// following the window's size, and the window releasing itself when it unloads.
#include "wagebook/windows/frm_switch.h"

#include "CommonCode/krWindowHelpers.h"
#include "platform/forms/Controls.h"
#include "platform/forms/Geometry.h"
#include "platform/forms/Runtime.h"
#include "platform/forms/Shape.h"
#include "platform/forms/Timer.h"

#include "tests/support/TempFolder.h"

#include <QApplication>
#include <QImage>
#include <QPointer>

#include <gtest/gtest.h>

namespace wagebook {
namespace {

class SwitchTest : public korimo::test::TempFolderTest {
 protected:
  void SetUp() override { previousQuit_ = forms::SetQuitAction([] {}); }
  void TearDown() override { forms::SetQuitAction(previousQuit_); }
  std::function<void()> previousQuit_;
};

TEST_F(SwitchTest, LoadsCentredAndSkinnedFollowsItsSizeAndReleasesItselfOnUnload) {
  QPointer<frm_switch> form = new frm_switch;
  form->Show();
  ASSERT_TRUE(form->Loaded());

  EXPECT_EQ(form->Find<forms::Shape>("shpBorder"), form->shpBorder);
  EXPECT_EQ(form->Find<forms::Label>("lbl_load"), form->lbl_load);
  EXPECT_EQ(form->Find<forms::TimerControl>("Timer1"), form->Timer1);
  EXPECT_EQ(form->lbl_load->Caption(), "Loading Reports");
  EXPECT_EQ(form->lbl_load->font().family(), "Tahoma");
  EXPECT_EQ(QObject::disconnect(form->Timer1, &forms::TimerControl::Timer, nullptr, nullptr), false);  // no handler

  // Centred beside the menu program's side bar, as every window of the suite.
  const double screenWidth = forms::ScreenWidthTwips(form);
  const double screenHeight = forms::ScreenHeightTwips(form);
  EXPECT_NEAR(form->Left(), screenWidth / 2 - form->Width() / 2.0 + 1207.5, 15);
  EXPECT_NEAR(form->Top(), (screenHeight - form->Height()) / 2 + 832.5, 15);
  // Skinned: the window carries the suite's tile.
  const QPixmap tile = form->property("Picture").value<QPixmap>();
  ASSERT_FALSE(tile.isNull());
  EXPECT_EQ(tile.toImage(), LoadSkinPicture("maintile.wmf").toImage());

  // The border is drawn round the window, over the label.
  form->shpBorder->SetBorderColor(forms::vbRed);
  const QImage shot = form->grab().toImage();
  EXPECT_EQ(shot.pixelColor(0, shot.height() / 2), QColor(Qt::red));
  EXPECT_EQ(shot.pixelColor(shot.width() - 1, shot.height() / 2), QColor(Qt::red));
  EXPECT_NE(shot.pixelColor(shot.width() / 2, shot.height() - 3), QColor(Qt::red));

  // The label fills the window at its new size.
  form->Move(form->Left(), form->Top(), 6000, 1500);
  EXPECT_EQ(form->lbl_load->Left(), 0);
  EXPECT_EQ(form->lbl_load->Top(), 0);
  EXPECT_EQ(form->lbl_load->Width(), form->ScaleWidth());
  EXPECT_EQ(form->lbl_load->Height(), form->ScaleHeight());
  EXPECT_NEAR(form->ScaleWidth(), 6000, 15);

  ASSERT_TRUE(form->Unload());
  EXPECT_FALSE(form.isNull());  // released once the unload has finished
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(form.isNull());
}

}  // namespace
}  // namespace wagebook
