// The skin, the placement of windows, key presses as if typed, and help.
#include "CommonCode/krWindowHelpers.h"

#include "platform/forms/Controls.h"
#include "platform/forms/Form.h"
#include "platform/forms/Geometry.h"
#include "platform/suite/Pictures.h"
#include "platform/suite/testing/ScopedComponents.h"

#include "tests/support/TempFolder.h"

#include <QApplication>
#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

namespace {

QPixmap PictureOf(const QWidget* widget) { return widget->property("Picture").value<QPixmap>(); }

bool SameImage(const QPixmap& a, const QPixmap& b) {
  return !a.isNull() && !b.isNull() && a.toImage() == b.toImage();
}

class ApplySkinTest : public korimo::test::TempFolderTest {
 protected:
  void SetUp() override {
    // The program directory, as the configuration names it.
    temp.WriteFile("public/Korimo/Common/Korimo.ini",
                   ("[KORIMO]\r\nProgramDirectory=" + temp.Path("prog") + "\r\n").toUtf8());
    QDir().mkpath(temp.Path("prog"));
  }
  // A PNG of one colour, written where the program keeps its pictures.
  QPixmap WritePicture(const QString& relative, QColor colour) {
    QImage image(8, 8, QImage::Format_RGB32);
    image.fill(colour);
    EXPECT_TRUE(image.save(temp.Path(relative), "PNG"));
    return QPixmap::fromImage(image);
  }
};

TEST_F(ApplySkinTest, NamedFramesGetTheirPicturesAndSettings) {
  const QPixmap tile = WritePicture("prog/maintile.png", Qt::darkGreen);
  QDir().mkpath(temp.Path("prog/Resources"));
  const QPixmap titleTile = WritePicture("prog/Resources/titletle.png", Qt::blue);  // in Resources also counts
  const QPixmap button = WritePicture("prog/TITLEBTN.png", Qt::yellow);  // letter case not regarded

  forms::Form form(nullptr, "frmTest");
  auto* sideBar = new forms::Frame(&form, "els_FormSideBar");
  auto* titleBar = new forms::Frame(&form, "els_TitleBar");
  auto* buttons = new forms::Frame(&form, "els_Buttons");
  auto* title3 = new forms::Label(&form, "els_TitleButton", 3);
  auto* title6 = new forms::Label(&form, "els_TitleButton", 6);
  auto* title7 = new forms::Label(&form, "els_TitleButton", 7);  // beyond the array's elements
  auto* vseButton = new forms::PictureBox(&form, "vseButton");
  auto* frame1 = new forms::Frame(&form, "Frame1", 1);
  auto* frame2 = new forms::Frame(&form, "Frame1", 2);
  auto* options = new forms::Frame(&form, "vse_Options");
  auto* other = new forms::Frame(&form, "fraOther");
  auto* nested = new forms::Frame(other, "vseNoEdit");  // inside another frame still counts

  ApplySkin(&form);

  struct Expect {
    QWidget* widget;
    QPixmap picture;  // null: none given
  };
  const Expect expected[] = {
      {&form, tile}, {sideBar, tile}, {titleBar, titleTile}, {buttons, titleTile},
      {title3, button}, {title6, button}, {title7, QPixmap()}, {vseButton, button},
      {frame1, tile}, {frame2, QPixmap()}, {options, tile}, {other, QPixmap()}, {nested, tile},
  };
  for (const Expect& e : expected) {
    const QPixmap got = PictureOf(e.widget);
    if (e.picture.isNull()) {
      EXPECT_TRUE(got.isNull()) << e.widget->objectName().toStdString();
    } else {
      EXPECT_TRUE(SameImage(got, e.picture)) << e.widget->objectName().toStdString();
      EXPECT_TRUE(e.widget->autoFillBackground()) << e.widget->objectName().toStdString();
      EXPECT_TRUE(SameImage(e.widget->palette().brush(QPalette::Window).texture(), e.picture))
          << e.widget->objectName().toStdString();
      EXPECT_EQ(e.widget->palette().brush(QPalette::Window).color(), e.picture.toImage().pixelColor(0, 0))
          << e.widget->objectName().toStdString();
    }
  }
  EXPECT_EQ(titleBar->property("BorderWidth").toInt(), 1);
  EXPECT_EQ(titleBar->BackColor(), 0);
  EXPECT_TRUE(title3->font().bold());
  EXPECT_TRUE(title6->font().bold());
  EXPECT_FALSE(title7->font().bold());
  EXPECT_FALSE(sideBar->font().bold());
}

// A title bar made without a border (as a window laid out by code makes its frames) would show
// what is behind it, and its caption, coloured for the picture, would not read there.
TEST_F(ApplySkinTest, ATitleBarWithoutABorderShowsItsPictureBehindItsCaption) {
  const QPixmap tile = WritePicture("prog/maintile.png", QColor(236, 233, 216));
  const QColor dark(30, 70, 30);
  WritePicture("prog/titletle.png", dark);
  forms::Form form(nullptr, "frmTest");
  form.resize(400, 100);
  auto* titleBar = new forms::Frame(&form, "els_TitleBar");
  titleBar->SetBorderStyle(0);
  titleBar->SetCaption(" Wages");
  titleBar->setGeometry(0, 0, 400, 40);
  ApplySkin(&form);
  EXPECT_FALSE(titleBar->DrawsNoBox());
  const QImage drawn = form.grab().toImage();
  const QColor behindCaption = drawn.pixelColor(200, 30);
  EXPECT_NEAR(behindCaption.red(), dark.red(), 2);
  EXPECT_NEAR(behindCaption.green(), dark.green(), 2);
  EXPECT_NEAR(behindCaption.blue(), dark.blue(), 2);
  EXPECT_GE(ColourContrast(titleBar->palette().color(QPalette::WindowText), behindCaption), 4.5);
}

// On the skin, a disabled control's caption is greyed as it is on the plain window, and can still
// be read.
TEST_F(ApplySkinTest, ADisabledCaptionIsGreyedOnThePicture) {
  const QColor pale(236, 233, 216);
  WritePicture("prog/maintile.png", pale);
  forms::Form form(nullptr, "frmTest");
  auto* enabled = new forms::Label(&form, "lblEnabled");
  auto* disabled = new forms::Label(&form, "lblDisabled");
  disabled->SetEnabled(false);
  ApplySkin(&form);
  const QColor shown = enabled->palette().color(enabled->palette().currentColorGroup(), QPalette::WindowText);
  const QColor greyed = disabled->palette().color(QPalette::Disabled, QPalette::WindowText);
  EXPECT_GE(ColourContrast(shown, pale), 4.5);
  EXPECT_LT(ColourContrast(greyed, pale), ColourContrast(shown, pale) / 2) << greyed.name().toStdString();
  EXPECT_GE(ColourContrast(greyed, pale), 3.0) << greyed.name().toStdString();
}

TEST_F(ApplySkinTest, WindowWithFewFramesAndNoPictureFilesTakesTheStoredPictures) {
  forms::Form form(nullptr, "frmTest");
  auto* els = new forms::Frame(&form, "els_Form");
  auto* frame0 = new forms::Frame(&form, "Frame1", 0);
  EXPECT_NO_THROW(ApplySkin(&form));
  EXPECT_FALSE(PictureOf(els).isNull());
  EXPECT_TRUE(SameImage(PictureOf(els), PictureOf(frame0)));
  EXPECT_TRUE(SameImage(PictureOf(els), LoadSkinPicture("maintile.wmf")));
  EXPECT_FALSE(SameImage(PictureOf(els), LoadSkinPicture("titlebtn.jpg")));
  EXPECT_NO_THROW(ApplySkin(nullptr));
}

TEST_F(ApplySkinTest, APictureFileThatDoesNotReadFallsBackToTheNextSource) {
  temp.WriteFile("prog/maintile.wmf", "not a picture");
  const QPixmap tile = WritePicture("prog/maintile.png", Qt::red);
  EXPECT_TRUE(SameImage(LoadSkinPicture("maintile.wmf"), tile));
  temp.WriteFile("prog/titletle.jpg", "broken");
  temp.WriteFile("prog/titletle.png", "broken too");
  EXPECT_TRUE(SameImage(LoadSkinPicture("titletle.jpg"), suite::SkinPicture("titletle.jpg")));
}

// Each window skins itself on opening; the program's folder is looked through once per picture
// and process, so a picture put there later is not seen until the next start.
TEST_F(ApplySkinTest, EachPictureIsLookedUpOncePerProcess) {
  const QPixmap stored = LoadSkinPicture("titlebtn.jpg");
  WritePicture("prog/titlebtn.png", Qt::yellow);
  EXPECT_TRUE(SameImage(LoadSkinPicture("titlebtn.jpg"), stored));
  // Another program folder is looked through on its own.
  temp.WriteFile("public/Korimo/Common/Korimo.ini",
                 ("[KORIMO]\r\nProgramDirectory=" + temp.Path("other") + "\r\n").toUtf8());
  QDir().mkpath(temp.Path("other"));
  const QPixmap other = WritePicture("other/titlebtn.png", Qt::cyan);
  EXPECT_TRUE(SameImage(LoadSkinPicture("titlebtn.jpg"), other));
}

TEST(CentreFormTest, SitsBesideTheMenuProgramsSideBar) {
  QWidget window;
  window.setWindowFlag(Qt::FramelessWindowHint);
  forms::MoveTwips(&window, 0, 0, 6000, 3000);
  CentreForm(&window);
  const int screenWidth = forms::ScreenWidthTwips(&window);
  const int screenHeight = forms::ScreenHeightTwips(&window);
  // Pixels of 15 twips: the placement is right to within one pixel.
  EXPECT_NEAR(forms::LeftTwips(&window), screenWidth / 2.0 - 3000 + 1207.5, 15);
  EXPECT_NEAR(forms::TopTwips(&window), (screenHeight - 3000) / 2.0 + 832.5, 15);
  EXPECT_NO_THROW(CentreForm(nullptr));
}

// A window with three text boxes in tab order that records the keys its boxes get.
class SendKeyTest : public ::testing::Test {
 protected:
  void SetUp() override {
    form = std::make_unique<forms::Form>(nullptr, "frmKeys");
    for (int i = 0; i < 3; ++i) {
      boxes[i] = new forms::TextBox(form.get(), "txt", i);
      boxes[i]->Move(100, 100 + 400 * i, 1500, 300);
      boxes[i]->SetTabIndex(i);
      QObject::connect(boxes[i], &forms::TextBox::KeyDown, [this, i](int& keyCode, int) { keys << QString("%1 down %2").arg(i).arg(keyCode); });
      QObject::connect(boxes[i], &forms::TextBox::KeyUp, [this, i](int& keyCode, int) { keys << QString("%1 up %2").arg(i).arg(keyCode); });
    }
    form->Show();
    QApplication::setActiveWindow(form.get());
    boxes[0]->setFocus();
    QApplication::processEvents();
  }
  void TearDown() override {
    if (form) form->Unload();
  }
  std::unique_ptr<forms::Form> form;
  forms::TextBox* boxes[3] = {};
  QStringList keys;
};

TEST_F(SendKeyTest, TabKeyDownMovesTheFocusOnOnceTheHandlerHasReturned) {
  ASSERT_EQ(QApplication::focusWidget(), boxes[0]);
  SendKey(9, true);
  EXPECT_EQ(QApplication::focusWidget(), boxes[0]);  // queued, like real input
  QApplication::processEvents();
  EXPECT_EQ(QApplication::focusWidget(), boxes[1]);
  SendKey(9, true);
  SendKey(9, true);
  QApplication::processEvents();
  EXPECT_EQ(QApplication::focusWidget(), boxes[0]);  // round the window
}

TEST_F(SendKeyTest, KeyReachesTheControlThatHasTheFocusWhenItsTurnComes) {
  SendKey(40, true);
  boxes[2]->setFocus();  // the focus moves before the queued key is delivered
  SendKey(40, false);
  SendKey(65, true);
  QApplication::processEvents();
  EXPECT_EQ(keys, (QStringList{"2 down 40", "2 up 40", "2 down 65"}));
  EXPECT_EQ(boxes[2]->Text(), "a");
  EXPECT_EQ(boxes[0]->Text(), "");
}

TEST_F(SendKeyTest, UnknownKeyCodeSendsNothing) {
  SendKey(0, true);
  SendKey(255, true);
  QApplication::processEvents();
  EXPECT_TRUE(keys.isEmpty());
  EXPECT_EQ(QApplication::focusWidget(), boxes[0]);
}

TEST(HelpTest, ContentsAndContextGoToTheHelpViewer) {
  suite::ScopedComponents components;
  ShowHelpContents("/prog/Help/Korimo.chm");
  ShowHelpContext("/prog/Help/Wages.chm", 2010);
  ShowHelpContext("/prog/Help/Missing.chm", -1);
  const auto& calls = components.help.Calls();
  ASSERT_EQ(calls.size(), 3u);
  EXPECT_EQ(calls[0].kind, suite::HelpCall::kContents);
  EXPECT_EQ(calls[0].helpFile, "/prog/Help/Korimo.chm");
  EXPECT_EQ(calls[1].kind, suite::HelpCall::kContext);
  EXPECT_EQ(calls[1].helpFile, "/prog/Help/Wages.chm");
  EXPECT_EQ(calls[1].contextId, 2010);
  EXPECT_EQ(calls[2].contextId, -1);
}

TEST(HelpTest, MissingHelpFileShowsNothingAndRaisesNothing) {
  korimo::test::TempFolder temp;
  EXPECT_NO_THROW(ShowHelpContents(temp.Path("Help/Nothing.chm")));
  EXPECT_NO_THROW(ShowHelpContext(temp.Path("Help/Nothing.chm"), 5));
  EXPECT_EQ(suite::ShownHelpPage(), "");
}

TEST(HelpTest, ContextOfARealHelpFolderIsShown) {
  korimo::test::TempFolder temp;
  temp.WriteFile("Help/Wages/index.html", "<html>contents</html>");
  const QString page = temp.WriteFile("Help/Wages/pays.html", "<html>pays</html>");
  temp.WriteFile("Help/Wages/context.map", "2010=pays.html\n");
  ShowHelpContext(temp.Path("Help") + "\\Wages.chm", 2010);
  EXPECT_EQ(suite::ShownHelpPage(), QFileInfo(page).canonicalFilePath());
  ShowHelpContents(temp.Path("Help/Wages.chm"));
  EXPECT_TRUE(suite::ShownHelpPage().endsWith("/Wages/index.html"));
  suite::CreateHelpViewer()->CloseAll();
}


TEST(HelpTest, WindowHelpIdsComeFromTheMenuProvider) {
  suite::ScopedComponents components;
  suite::MenuData data;
  data.windowHelp = {{8, suite::WindowHelp{4120, 4121}}, {3, suite::WindowHelp{300, 0}}};
  components.UseMenus(data);
  struct Case {
    std::int32_t window, context, topic;
  };
  for (const Case& c : {Case{8, 4120, 4121}, Case{3, 300, 0}, Case{99, 0, 0}}) {
    SCOPED_TRACE(c.window);
    EXPECT_EQ(GetWindowHelpContext(c.window), c.context);
    EXPECT_EQ(GetWindowHelpTopic(c.window), c.topic);
  }
}

}  // namespace
