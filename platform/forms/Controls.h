#pragma once
// The intrinsic controls: text box, label, command button, check box, option button, frame and
// picture box. Each exposes the old properties and raises the old events as signals of the same
// names; Click raised by a value set from code runs synchronously inside the setter.
#include "platform/forms/Control.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>

namespace forms {

// Alignment of text boxes and labels.
inline constexpr int vbLeftJustify = 0;
inline constexpr int vbRightJustify = 1;
inline constexpr int vbCenter = 2;

// Check box values.
inline constexpr int vbUnchecked = 0;
inline constexpr int vbChecked = 1;
inline constexpr int vbGrayed = 2;

// CR LF and lone CR line breaks as Qt's LF.
QString ToQtLineBreaks(const QString& text);
// A caption with its accelerator marks removed as it is drawn ("&Commit" → "Commit", "&&" → "&").
QString StripAccelerators(const QString& caption);

class TextBox : public ControlT<QLineEdit> {
  Q_OBJECT

 public:
  explicit TextBox(QWidget* parent, const QString& name = QString(), int index = -1);

  QString Text() const { return text(); }
  void SetText(const QString& text);  // raises Change when the text changes
  bool Locked() const { return isReadOnly(); }
  void SetLocked(bool value) { setReadOnly(value); }
  // 0: no limit.
  int MaxLength() const { return maxLength_; }
  void SetMaxLength(int value);
  int SelStart() const;
  void SetSelStart(int start);  // moves the caret; the selection becomes empty
  int SelLength() const;
  void SetSelLength(int length);  // selects from SelStart
  QString SelText() const { return selectedText(); }
  void SetSelText(const QString& text);  // replaces the selection (inserts at the caret)
  int Alignment() const;
  void SetAlignment(int alignment);
  QString PasswordChar() const;
  void SetPasswordChar(const QString& c);


 signals:
  void Change();
  void Click();
  void DblClick();
  void GotFocus();
  void LostFocus();
  void Validate(bool& cancel);
  void KeyDown(int& keyCode, int shift);
  void KeyPress(int& keyAscii);
  void KeyUp(int& keyCode, int shift);

 protected:
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;

 private:
  int maxLength_ = 0;
};

// A text box of several lines (MultiLine), with its text in CR LF lines as the programs keep it.
class MemoBox : public ControlT<QPlainTextEdit> {
  Q_OBJECT

 public:
  explicit MemoBox(QWidget* parent, const QString& name = QString(), int index = -1);

  // Lines end in CR LF.
  QString Text() const;
  void SetText(const QString& text);  // raises Change when the text changes
  bool Locked() const { return isReadOnly(); }
  void SetLocked(bool value) { setReadOnly(value); }
  // 0: no limit; typing beyond it is refused, a longer text set from code is kept whole.
  int MaxLength() const { return maxLength_; }
  void SetMaxLength(int value);

 signals:
  void Change();
  void GotFocus();
  void LostFocus();
  void Validate(bool& cancel);
  void KeyDown(int& keyCode, int shift);
  void KeyPress(int& keyAscii);
  void KeyUp(int& keyCode, int shift);

 protected:
  void keyPressEvent(QKeyEvent* event) override;

 private:
  int maxLength_ = 0;
};

class Label : public ControlT<QLabel> {
  Q_OBJECT

 public:
  explicit Label(QWidget* parent, const QString& name = QString(), int index = -1);

  QString Caption() const { return caption_; }
  // CR LF breaks lines; & marks an accelerator unless UseMnemonic is off.
  void SetCaption(const QString& caption);
  int Alignment() const { return alignment_; }
  void SetAlignment(int alignment);
  bool AutoSize() const { return autoSize_; }
  void SetAutoSize(bool value);
  bool WordWrap() const { return wordWrap(); }
  void SetWordWrap(bool value);
  bool UseMnemonic() const { return useMnemonic_; }
  void SetUseMnemonic(bool value);
  // 0 transparent, 1 opaque (its BackColor painted).
  int BackStyle() const { return autoFillBackground() ? 1 : 0; }
  void SetBackStyle(int style) { setAutoFillBackground(style != 0); }
  // 0 none, 1 fixed single.
  int BorderStyle() const { return frameShape() == QFrame::NoFrame ? 0 : 1; }
  void SetBorderStyle(int style);

 signals:
  void Click();
  void DblClick();
  void Change();

 protected:
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;

 private:
  void Refresh();
  QString caption_;
  int alignment_ = vbLeftJustify;
  bool autoSize_ = false;
  bool useMnemonic_ = true;
};

class CommandButton : public ControlT<QPushButton> {
  Q_OBJECT

 public:
  explicit CommandButton(QWidget* parent, const QString& name = QString(), int index = -1);

  QString Caption() const { return text(); }
  void SetCaption(const QString& caption) { setText(caption); }
  // Enter anywhere on the form clicks the Default button (one per form); Escape the Cancel one.
  bool Default() const { return default_; }
  void SetDefault(bool value);
  bool Cancel() const { return cancel_; }
  void SetCancel(bool value);
  // A plain button's Value is always false and Value = true clicks it (synchronously). An
  // option-style button's Value is whether it is pressed.
  bool Value() const { return optionStyle_ && isChecked(); }
  void SetValue(bool value);
  // Option style: the buttons of one control array in one container form a group. A click by
  // the user presses the button (it stays pressed), releases the others and raises Click; a
  // Value set from code presses or releases it without a Click.
  bool OptionStyle() const { return optionStyle_; }
  void SetOptionStyle(bool value);
  // The button's numbered look: 0 plain; any other value is drawn marked (bold caption on a
  // tinted face), so that a button can show a state (a pay's memo present) beside its caption.
  int Look() const { return look_; }
  void SetLook(int value);

  bool TakesReturn() const override { return true; }

 signals:
  void Click();
  void GotFocus();
  void LostFocus();
  void Validate(bool& cancel);
  void KeyDown(int& keyCode, int shift);
  void KeyPress(int& keyAscii);
  void KeyUp(int& keyCode, int shift);

 protected:
  void keyPressEvent(QKeyEvent* event) override;

 private:
  void PressInGroup();
  bool default_ = false;
  bool cancel_ = false;
  bool optionStyle_ = false;
  int look_ = 0;
};

class CheckBox : public ControlT<QCheckBox> {
  Q_OBJECT

 public:
  explicit CheckBox(QWidget* parent, const QString& name = QString(), int index = -1);

  QString Caption() const { return text(); }
  void SetCaption(const QString& caption) { setText(caption); }
  // 0 unchecked, 1 checked, 2 grayed.
  int Value() const;
  // Raises Click (inside this call) when the value changes, as a click by the user does.
  // A value outside 0..2 raises 380.
  void SetValue(int value);


 signals:
  void Click();
  void GotFocus();
  void LostFocus();
  void Validate(bool& cancel);
  void KeyDown(int& keyCode, int shift);
  void KeyPress(int& keyAscii);
  void KeyUp(int& keyCode, int shift);

 protected:
  // A click by the user ticks an unticked or grayed box and clears a ticked one.
  void nextCheckState() override;
};

class OptionButton : public ControlT<QRadioButton> {
  Q_OBJECT

 public:
  explicit OptionButton(QWidget* parent, const QString& name = QString(), int index = -1);

  QString Caption() const { return text(); }
  void SetCaption(const QString& caption) { setText(caption); }
  bool Value() const { return isChecked(); }
  // Choosing the button (true) clears the other buttons of its container and raises its Click
  // inside this call when it was not chosen; clearing it raises nothing.
  void SetValue(bool value);


 signals:
  void Click();
  void GotFocus();
  void LostFocus();
  void Validate(bool& cancel);
  void KeyDown(int& keyCode, int shift);
  void KeyPress(int& keyAscii);
  void KeyUp(int& keyCode, int shift);
};

// A frame: a container with an optional caption and border. Its children move, hide and show
// with it; ZOrder brings it in front of or behind its siblings.
class Frame : public ControlT<QGroupBox> {
  Q_OBJECT

 public:
  explicit Frame(QWidget* parent, const QString& name = QString(), int index = -1);

  QString Caption() const { return title(); }
  void SetCaption(const QString& caption);
  // 0 none, 1 fixed single.
  int BorderStyle() const { return borderStyle_; }
  void SetBorderStyle(int style);
  // Without a border the frame draws nothing of its own but its caption: the runtime's style gives
  // it no box and no margins, and its background is not filled (a picture given to it is not
  // drawn), so what is behind it shows through.
  bool DrawsNoBox() const { return noBox_; }

 signals:
  void Click();

 protected:
  bool event(QEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  void ApplyBorder();
  void HideFill(bool hide);
  int borderStyle_ = 1;
  bool noBox_ = false;
  bool fillHidden_ = false;
};

// A picture area: a picture loaded from a file (scaled when Stretch is on), or a plain
// container.
class PictureBox : public ControlT<QLabel> {
  Q_OBJECT

 public:
  explicit PictureBox(QWidget* parent, const QString& name = QString(), int index = -1);

  // Loads a picture file; an empty path clears the picture. A file that cannot be read raises 481
  // (invalid picture) and leaves the old picture.
  void LoadPicture(const QString& path);
  bool HasPicture() const { return !picture_.isNull(); }
  bool Stretch() const { return hasScaledContents(); }
  void SetStretch(bool value) { setScaledContents(value); }

 signals:
  void Click();
  void DblClick();

 protected:
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;

 private:
  QPixmap picture_;
};

}  // namespace forms
