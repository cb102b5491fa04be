#include "platform/suite/Dialogs.h"

#include <QApplication>
#include <QLabel>
#include <QMessageBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>
#include <QtTest/QTest>

#include <gtest/gtest.h>

#include <functional>

namespace {

using suite::InputDialog;
using suite::MessageDialog;

struct ButtonCase {
  int buttons;
  std::vector<int> answers;  // the buttons offered
  int dismissed;             // the answer of a box closed without a choice
};

class MessageDialogButtons : public ::testing::TestWithParam<ButtonCase> {};

TEST_P(MessageDialogButtons, EachButtonAnswersItsNumberAndEscapeAnswersTheDismissal) {
  const ButtonCase& c = GetParam();
  for (int answer : c.answers) {
    MessageDialog dialog("prompt", c.buttons, "title", "heading", "", 6);
    QPushButton* button = dialog.ButtonFor(answer);
    ASSERT_NE(button, nullptr) << "answer " << answer;
    button->click();
    EXPECT_EQ(dialog.Answer(), answer);
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
  }
  for (int absent : {1, 2, 3, 4, 5, 6, 7}) {
    if (std::find(c.answers.begin(), c.answers.end(), absent) != c.answers.end()) continue;
    MessageDialog dialog("prompt", c.buttons, "title", "heading", "", 6);
    EXPECT_EQ(dialog.ButtonFor(absent), nullptr) << "answer " << absent;
  }
  MessageDialog dialog("prompt", c.buttons, "title", "heading", "", 6);
  dialog.show();
  QTest::keyClick(&dialog, Qt::Key_Escape);
  EXPECT_EQ(dialog.Answer(), c.dismissed);
  EXPECT_EQ(suite::DismissAnswer(c.buttons), c.dismissed);
}

INSTANTIATE_TEST_SUITE_P(Sets, MessageDialogButtons,
                         ::testing::Values(ButtonCase{0, {1}, 1}, ButtonCase{1, {1, 2}, 2}, ButtonCase{2, {3, 4, 5}, 3},
                                           ButtonCase{3, {6, 7, 2}, 2}, ButtonCase{4, {6, 7}, 7},
                                           ButtonCase{5, {4, 2}, 2}, ButtonCase{99, {1}, 1}));

TEST(MessageDialogTest, IconFollowsTheStyleCodeAndAnErrorsHeading) {
  const struct {
    int style;
    const char* heading;
    QMessageBox::Icon icon;
  } cases[] = {{2, "h", QMessageBox::Warning},
               {3, "Invalid Entry", QMessageBox::Information},
               {6, "An Error has Occurred", QMessageBox::Critical},
               {6, "Stock Deletion Confirmed", QMessageBox::Information},
               {6, "Input Required", QMessageBox::Information},
               {9, "Please Confirm", QMessageBox::Question},
               {0, "h", QMessageBox::NoIcon},
               {64, "h", QMessageBox::NoIcon}};
  for (const auto& c : cases) {
    MessageDialog dialog("p", 0, "t", c.heading, "", c.style);
    EXPECT_EQ(dialog.Icon(), c.icon) << "style " << c.style << " " << c.heading;
    EXPECT_EQ(dialog.findChild<QLabel*>("icon") != nullptr, c.icon != QMessageBox::NoIcon) << "style " << c.style;
  }
}

// A 255-character name in the title or the prompt neither stretches the box over the screen nor
// changes what the box says.
TEST(MessageDialogTest, ALongNameKeepsTheBoxWithinReach) {
  const QString name(255, QLatin1Char('W'));
  MessageDialog dialog(name + " can't be deleted as it is being used in a wage calculation", 0, name + " Error",
                       "An Error has Occurred", "", 6);
  dialog.show();
  EXPECT_LT(dialog.width(), 800);
  EXPECT_TRUE(dialog.windowTitle().endsWith(QChar(0x2026)));
  EXPECT_EQ(dialog.PromptText(), name + " can't be deleted as it is being used in a wage calculation");
}

TEST(MessageDialogTest, ShowsTitleHeadingPromptAndDetailBehindTheToggle) {
  MessageDialog dialog("Are you sure?\r\n\r\nReally?", 4, "Korimo", "Please Confirm", "Tom && Jerry", 9);
  dialog.show();
  EXPECT_EQ(dialog.windowTitle(), "Korimo");
  EXPECT_EQ(dialog.HeadingText(), "Please Confirm");
  EXPECT_EQ(dialog.PromptText(), "Are you sure?\r\n\r\nReally?");
  EXPECT_EQ(dialog.DetailText(), "Tom & Jerry");  // the doubling was for the old label
  ASSERT_NE(dialog.DetailsToggle(), nullptr);
  EXPECT_FALSE(dialog.IsDetailShown());
  dialog.DetailsToggle()->click();
  EXPECT_TRUE(dialog.IsDetailShown());
  dialog.DetailsToggle()->click();
  EXPECT_FALSE(dialog.IsDetailShown());
}

TEST(MessageDialogTest, TheBoxIsWideEnoughForItsTitle) {
  const QString title = "Kowhai Downs Station Partnership - Central Hawke's Bay Accountants";
  MessageDialog dialog("Saved.", 0, title, "", "", 6);
  dialog.show();
  QFont bold = dialog.font();
  bold.setBold(true);
  EXPECT_GT(dialog.width(), QFontMetrics(bold).horizontalAdvance(title));
  MessageDialog shortTitle("Saved.", 0, "Korimo", "", "", 6);
  EXPECT_LT(shortTitle.minimumWidth(), dialog.minimumWidth());
}

TEST(InputDialogTest, TheBoxIsWideEnoughForItsTitle) {
  const QString title = "Add New Enterprise";
  InputDialog dialog("Enter Enterprise Name", title, "", 30);
  QFont bold = dialog.font();
  bold.setBold(true);
  EXPECT_GT(dialog.minimumWidth(), QFontMetrics(bold).horizontalAdvance(title));
  EXPECT_EQ(dialog.windowTitle(), title);
}

TEST(MessageDialogTest, NoDetailNoToggle) {
  MessageDialog dialog("p", 0, "t", "h", "", 6);
  EXPECT_EQ(dialog.DetailsToggle(), nullptr);
  EXPECT_EQ(dialog.DetailText(), "");
}

// Runs `act` on the modal dialog once it shows.
void WhenModal(std::function<void(QWidget*)> act) {
  QTimer::singleShot(0, [act] {
    QWidget* modal = QApplication::activeModalWidget();
    ASSERT_NE(modal, nullptr);
    act(modal);
  });
}

TEST(QtMessageBoxTest, ShowReturnsTheButtonPressed) {
  WhenModal([](QWidget* modal) {
    auto* dialog = qobject_cast<MessageDialog*>(modal);
    ASSERT_NE(dialog, nullptr);
    dialog->ButtonFor(suite::kAnswerNo)->click();
  });
  suite::QtMessageBox box;
  EXPECT_EQ(box.Show("Delete?", 4, "Korimo", "Please Confirm", "", 9, 0, false), suite::kAnswerNo);
}

TEST(QtMessageBoxTest, PlainBoxShowsIconPromptCaptionAndItsButtons) {
  const struct {
    int buttons;
    QMessageBox::Icon icon;
    QMessageBox::StandardButton press;
    int answer;
    int offered;
  } cases[] = {{64, QMessageBox::Information, QMessageBox::Ok, suite::kAnswerOk, 1},
               {4 + 32, QMessageBox::Question, QMessageBox::No, suite::kAnswerNo, 2},
               {1 + 48, QMessageBox::Warning, QMessageBox::Cancel, suite::kAnswerCancel, 2},
               {3 + 16, QMessageBox::Critical, QMessageBox::Yes, suite::kAnswerYes, 3},
               {0, QMessageBox::NoIcon, QMessageBox::Ok, suite::kAnswerOk, 1}};
  for (const auto& c : cases) {
    QString text, caption;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    int offered = 0;
    WhenModal([&](QWidget* modal) {
      auto* box = qobject_cast<QMessageBox*>(modal);
      ASSERT_NE(box, nullptr);
      text = box->text();
      caption = box->windowTitle();
      icon = box->icon();
      offered = static_cast<int>(box->buttons().size());
      box->button(c.press)->click();
    });
    suite::QtMessageBox box;
    EXPECT_EQ(box.ShowPlain("Line one\r\nLine two", c.buttons, "Update Data"), c.answer) << c.buttons;
    EXPECT_EQ(text, "Line one\r\nLine two");
    EXPECT_EQ(caption, "Update Data");
    EXPECT_EQ(icon, c.icon) << c.buttons;
    EXPECT_EQ(offered, c.offered) << c.buttons;
  }
}

TEST(QtInputBoxTest, LimitedOperationHonoursTheMaximumLength) {
  WhenModal([](QWidget* modal) {
    auto* dialog = qobject_cast<suite::InputDialog*>(modal);
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->Edit()->text(), "abc");
    dialog->Edit()->clear();
    QTest::keyClicks(dialog->Edit(), "123456789");
    dialog->accept();
  });
  suite::QtInputBox box;
  EXPECT_EQ(box.ShowLimited("Reference", "Commit", "abc", 0, 0, "", 0, 5, "", false), "12345");
}

TEST(QtInputBoxTest, PlainOperationReturnsTheDefaultWhenAcceptedAndEmptyWhenCancelled) {
  suite::QtInputBox box;
  WhenModal([](QWidget* modal) { qobject_cast<QDialog*>(modal)->accept(); });
  EXPECT_EQ(box.ShowPlain("Enter date", "Pay Date", "1/04/2024", 0, 0, "", 0, "", true), "1/04/2024");
  WhenModal([](QWidget* modal) { QTest::keyClick(modal, Qt::Key_Escape); });
  EXPECT_EQ(box.ShowSecond("Enter date", "Pay Date", "1/04/2024", 0, 0, "", 0, "", true), "");
}

TEST(InputDialogTest, NoLimitKeepsLongText) {
  const QString longText(300, QLatin1Char('x'));
  suite::InputDialog dialog("p", "t", longText, 0);
  EXPECT_EQ(dialog.Edit()->text(), longText);
  EXPECT_EQ(dialog.PromptText(), "p");
}

}  // namespace
