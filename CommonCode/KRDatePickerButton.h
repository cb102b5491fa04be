#pragma once
// A button the date picker draws itself with the desktop's style, keeping the state the pointer
// gives it: 1 normal, 2 hot, 3 pressed, 4 disabled.
#include <QString>
#include <QWidget>

class KRDatePickerButton : public QWidget {
  Q_OBJECT
 public:
  enum class Kind { DropDown, Push };
  enum State { kNormal = 1, kHot = 2, kPressed = 3, kDisabled = 4 };

  KRDatePickerButton(Kind kind, const QString& caption, QWidget* parent);

  int State() const { return state_; }
  // Sets the state and redraws when it changes; 0 counts as normal.
  void SetState(int state);
  // A disabled button keeps state 4 whatever the pointer does and reports no clicks.
  void SetInteractive(bool interactive);
  QString Caption() const { return caption_; }
  // Whether the button holds the keyboard focus, as its picker says: a calendar button sits on a
  // pop-up that never takes the keyboard from the host window, so the picker keeps the keys and
  // tells the button. A focused push button is drawn with a focus rectangle, once redrawn.
  bool Focused() const { return focused_; }
  void SetFocused(bool focused) { focused_ = focused; }

 signals:
  void Clicked();

 protected:
  void paintEvent(QPaintEvent*) override;
  void mousePressEvent(QMouseEvent* e) override;
  void mouseMoveEvent(QMouseEvent* e) override;
  void mouseReleaseEvent(QMouseEvent* e) override;
  void leaveEvent(QEvent*) override;

 private:
  void FollowPointer(Qt::MouseButtons buttons);

  Kind kind_;
  QString caption_;
  int state_ = kNormal;
  bool interactive_ = true;
  bool focused_ = false;
};
