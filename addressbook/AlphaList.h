#pragma once
// The letter strip: 27 square cells, "*" and "A" to "Z", in a row or a column. The user picks a
// cell with the mouse (a click, or dragging with the left button held) or the arrow keys; the
// picked cell is drawn highlighted and its text is SelectedLetter. The host is told only that a
// mouse button or a key was released (MouseUp, KeyUp); it then reads SelectedLetter.
//
// The control draws into a retained image of itself; only showing, the property setters, focus
// changes, clicks and keys draw. Positions are pixels of the control; colours old colour values.
// Cell arithmetic is 16-bit, as the strip always did: FontSize is at most 808.
#include "platform/forms/Control.h"

#include <QPixmap>
#include <QString>
#include <QWidget>

#include <cstdint>

namespace addressbook {

class AlphaList : public forms::ControlT<QWidget> {
  Q_OBJECT

 public:
  // A new control: FontSize 12 (its own Verdana 12 pt font), every other field empty or 0.
  explicit AlphaList(QWidget* parent, const QString& name = QString(), int index = -1);

  QString SelectedLetter() const { return selectedLetter_; }
  // "*" or a letter (either case) moves the highlight there; another character leaves the strip
  // as it is; "" raises 5 and changes nothing.
  void SetSelectedLetter(const QString& value);
  bool ShowFocus() const { return showFocus_; }
  void SetShowFocus(bool value);
  std::int32_t Orientation() const { return orientation_; }
  void SetOrientation(std::int32_t value);  // kept as a 16-bit number; out of its range raises 6
  std::int64_t BackColor() const { return backColor_; }
  void SetBackColor(std::int64_t value);
  std::int64_t TextColor() const { return textColor_; }
  void SetTextColor(std::int64_t value);
  std::int64_t HighlightColor() const { return highlightColor_; }
  void SetHighlightColor(std::int64_t value);
  std::int64_t TextHighlightColor() const { return textHighlightColor_; }
  void SetTextHighlightColor(std::int64_t value);
  std::int32_t FontSize() const { return fontSize_; }
  // 1 to 808 points; any other size raises 380 and changes nothing (the cells would overflow
  // the 16-bit arithmetic, or have no size at all).
  void SetFontSize(std::int32_t value);

  // Read-outs for the host and for tests.
  std::int16_t CellSize() const { return cellSize_; }
  std::int16_t LetterCode() const { return letterCode_; }
  QString PreviousLetter() const { return previousLetter_; }
  const QPixmap& Image() const { return image_; }
  // The size the cell table gives the control: 27 × c + 4 by 1.2 × c (to the nearest pixel) in a
  // row, the other way round in a column, nothing for any other orientation.
  QSize StripSize() const;

 signals:
  void MouseUp();
  void KeyUp();

 protected:
  void paintEvent(QPaintEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void keyReleaseEvent(QKeyEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;

 private:
  struct Rect {
    std::int32_t left = 0, top = 0, right = 0, bottom = 0;
  };

  void SelectLetterAt(float x, float y);
  void DrawLetters();
  void RedrawList();
  // SelectLetterAt at the start of the cell of a letter code.
  void SelectCellOf(std::int16_t code);
  void FillRect(const Rect& rect, std::int64_t colour);
  void DrawCellText(const Rect& rect, const QString& text, std::int64_t colour);
  bool Drawable() const { return orientation_ == 0 || orientation_ == 1; }

  std::int16_t letterCode_ = 0;
  QString selectedLetter_;
  QString previousLetter_;
  Rect focusRect_;
  Rect highlightRect_;
  std::int16_t orientation_ = 0;
  std::int32_t fontSize_ = 12;
  std::int16_t cellSize_ = 0;
  std::int64_t backColor_ = 0;
  std::int64_t textColor_ = 0;
  std::int64_t highlightColor_ = 0;
  std::int64_t textHighlightColor_ = 0;
  bool showFocus_ = false;
  QPixmap image_;
};

}  // namespace addressbook
