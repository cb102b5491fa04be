#pragma once
// The message box and the input box drawn with Qt.
//
// Message box: a heading line in bold, the prompt, the detail text behind a "Details" toggle
// (hidden until asked for; the "&&" that callers double for the old label control are shown as
// one "&") and an icon by style code:
//   2 warning, 3 information, 6 critical when the heading names an error ("An Error has
//   Occurred"), else information ("Stock Deletion Confirmed"), 9 question; any other code: none.
// A title too long for a box is cut with an ellipsis; a word too long for a line breaks anywhere.
// The launch flag (set when the settings program was started from the menu program) changes
// nothing in the drawing. Closing the box without a button answers DismissAnswer(buttons).
#include <QDialog>
#include <QMessageBox>

#include "platform/suite/Components.h"

#include <map>

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QToolButton;

namespace suite {

QMessageBox::Icon IconForStyle(int style, const QString& heading);
// The plain box's icon from the icon part of its buttons (16 critical, 32 question, 48 warning,
// 64 information; none otherwise).
QMessageBox::Icon IconForButtons(int buttons);

class MessageDialog : public QDialog {
  Q_OBJECT
 public:
  MessageDialog(const QString& prompt, int buttons, const QString& title, const QString& heading,
                const QString& detail, int styleCode, QWidget* parent = nullptr);

  int Answer() const { return answer_; }
  QMessageBox::Icon Icon() const { return icon_; }
  QString HeadingText() const;
  QString PromptText() const;
  QString DetailText() const;  // "" when the box has no detail
  bool IsDetailShown() const;
  QToolButton* DetailsToggle() const { return toggle_; }
  // The button that answers `answer`; nullptr when the set has none.
  QPushButton* ButtonFor(int answer) const;

  void reject() override;

 private:
  int buttons_;
  int answer_;
  QMessageBox::Icon icon_;
  QLabel* heading_ = nullptr;
  QLabel* prompt_ = nullptr;
  QToolButton* toggle_ = nullptr;
  QPlainTextEdit* detail_ = nullptr;
  std::map<int, QPushButton*> answerButtons_;
};

// One line of text; a maximum length above 0 limits it. Position values above 0 place the box
// (twips from the screen's top left, as the old box took them).
class InputDialog : public QDialog {
  Q_OBJECT
 public:
  InputDialog(const QString& prompt, const QString& title, const QString& defaultText, int maxLength = 0,
              int xTwips = 0, int yTwips = 0, QWidget* parent = nullptr);
  QLineEdit* Edit() const { return edit_; }
  QString PromptText() const;
  // The text entered, "" when the box was cancelled.
  QString Text() const;

 private:
  QLabel* prompt_ = nullptr;
  QLineEdit* edit_ = nullptr;
};

class QtMessageBox : public MessageBoxComponent {
 public:
  int Show(const QString& prompt, int buttons, const QString& title, const QString& heading, const QString& detail,
           int style, std::uint8_t reserved, bool launchFlag) override;
  // A QMessageBox with the icon, the prompt, the buttons and the caption.
  int ShowPlain(const QString& prompt, int buttons, const QString& title) override;
};

// The three operations differ only in the length limit.
class QtInputBox : public InputBoxComponent {
 public:
  QString ShowLimited(const QString& prompt, const QString& title, const QString& defaultText, int a, int b,
                      const QString& c, int d, int maxLength, const QString& e, bool flag) override;
  QString ShowSecond(const QString& prompt, const QString& title, const QString& defaultText, int a, int b,
                     const QString& c, int d, const QString& e, bool flag) override;
  QString ShowPlain(const QString& prompt, const QString& title, const QString& defaultText, int a, int b,
                    const QString& c, int d, const QString& e, bool flag) override;
};

}  // namespace suite
