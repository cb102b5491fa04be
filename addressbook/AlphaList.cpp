/*
 * Draws the letter strip into a retained pixmap and shows it by copying that pixmap in paintEvent.
 * DrawLetters sizes the cells from the font and paints all 27 cells. SelectLetterAt erases the
 * last highlight, using previousLetter_, and paints the new one. RedrawList runs both, so each
 * property setter, showing the control and losing focus repaints the whole strip. After each pick
 * previousLetter_ must be set to the letter picked, so that the next erase rewrites that cell
 * correctly.
 */
#include "addressbook/AlphaList.h"

#include "platform/forms/Colours.h"
#include "platform/vb/VbError.h"

#include <QFocusEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

#include <cmath>
#include <limits>

namespace addressbook {

namespace {

// The strip's arithmetic runs in 16 bits: a result beyond them overflows (6).
std::int16_t Int16(double value) {
  // Written as a negation so that NaN, which fails both comparisons, raises 6 as well.
  if (!(value >= std::numeric_limits<std::int16_t>::min() && value <= std::numeric_limits<std::int16_t>::max())) {
    vb::Raise(vb::kErrOverflow);
  }
  return static_cast<std::int16_t>(value);
}

constexpr int kStarCode = 42;
constexpr int kFirstLetter = 65;  // "A"
constexpr int kLastLetter = 90;   // "Z"
// The largest size whose cells fit 16 bits: 808 × 1.5 = 1212 and 27 × 1212 + 4 = 32728, while 809
// gives a cell of 1214 and 32782, past 32767.
constexpr std::int32_t kLargestFontSize = 808;

}  // namespace

AlphaList::AlphaList(QWidget* parent, const QString& name, int index) : ControlT<QWidget>(parent, name, index) {
  setFocusPolicy(Qt::StrongFocus);
  setAttribute(Qt::WA_OpaquePaintEvent);
}

QSize AlphaList::StripSize() const {
  const int c = cellSize_;
  // 27 cells plus 2 pixels of margin at each end; at FontSize 12 the cell is 18, so a row is 490
  // by 22 pixels (1.2 × 18 = 21.6).
  const int across = 27 * c + 4;
  const int thick = static_cast<int>(std::lround(1.2 * c));
  if (orientation_ == 0) return QSize(across, thick);
  if (orientation_ == 1) return QSize(thick, across);
  return QSize(0, 0);
}

void AlphaList::FillRect(const Rect& rect, std::int64_t colour) {
  if (image_.isNull()) return;
  QPainter painter(&image_);
  // A QRect built from two points includes both corners, so 1 is taken off right and bottom to
  // keep them exclusive.
  painter.fillRect(QRect(QPoint(rect.left, rect.top), QPoint(rect.right - 1, rect.bottom - 1)), forms::VbColor(colour));
}

void AlphaList::DrawCellText(const Rect& rect, const QString& text, std::int64_t colour) {
  if (image_.isNull() || text.isEmpty()) return;
  QPainter painter(&image_);
  QFont font(QStringLiteral("Verdana"));
  font.setBold(true);
  font.setPointSize(fontSize_);
  painter.setFont(font);
  painter.setPen(forms::VbColor(colour));
  painter.drawText(QRect(rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top),
                   Qt::AlignHCenter | Qt::AlignTop, text);
}

void AlphaList::DrawLetters() {
  // Under the default rounding mode FontSize 13 gives 19.5, rounded to 20, and 11 gives 16.5,
  // rounded to 16.
  cellSize_ = Int16(std::nearbyint(fontSize_ * 1.5));  // halves to the even size
  const std::int16_t c = cellSize_;
  if (Drawable()) {
    // Only checks that the strip's length fits 16 bits, raising 6 before anything is resized; the
    // result is unused.
    Int16(27.0 * c + 4);
    const QSize size = StripSize();
    if (this->size() != size) resize(size);
  }
  const qreal ratio = devicePixelRatioF();
  const QSize pixels = size().expandedTo(QSize(1, 1));
  image_ = QPixmap(pixels * ratio);
  image_.setDevicePixelRatio(ratio);
  image_.fill(forms::VbColor(backColor_));
  if (Drawable()) {
    // Cell 0 ("*") starts at 2 and cell i at i × c, so "A" spans c to 2c; the loop leaves
    // highlightRect_ on the "Z" cell.
    for (int i = 0; i <= 26; ++i) {
      if (i == 0) {
        highlightRect_ = Rect{2, 2, c + 2, c + 2};
      } else if (orientation_ == 0) {
        highlightRect_ = Rect{i * c, 2, i * c + c, c + 2};
      } else {
        highlightRect_ = Rect{2, i * c, c + 2, i * c + c};
      }
      DrawCellText(highlightRect_, QString(QChar(i == 0 ? kStarCode : 64 + i)), textColor_);
    }
  }
  update();
}

void AlphaList::SelectLetterAt(float x, float y) {
  if (!Drawable()) return;
  const std::int16_t c = cellSize_;
  const float along = orientation_ == 0 ? x : y;
  // Points before the margin or past the end of the 27th cell are ignored, and nothing is erased.
  if (along < 2 || along > Int16(27.0 * c)) return;

  // The old highlight is erased by repainting its cell in the normal colours, so previousLetter_
  // must name the letter that cell holds.
  FillRect(highlightRect_, backColor_);
  DrawCellText(highlightRect_, previousLetter_, textColor_);

  // The start of the cell under the point; the first third of the first cell is the "*" cell.
  std::int32_t start = static_cast<std::int32_t>(std::nearbyint(along - (along - std::floor(along / c) * c)));
  // With c = 18, along 40 gives start 36 ("B"); along 2 to 17 gives 0, moved to 2 for "*"; along
  // 486 gives 486, clamped to 468, the "Z" cell.
  if (start < c / 3.0) {
    start = 2;
  } else if (start > Int16(26.0 * c)) {
    start = Int16(26.0 * c);
  }
  if (orientation_ == 0) {
    highlightRect_.left = start;
    highlightRect_.right = start + c;
  } else {
    highlightRect_.top = start;
    highlightRect_.bottom = start + c;
  }
  FillRect(highlightRect_, highlightColor_);
  if (!image_.isNull()) {
    QPainter painter(&image_);
    painter.setPen(forms::VbColor(textHighlightColor_));
    // The pen's box covers one pixel more than its rectangle: it stays inside the cell.
    painter.drawRect(highlightRect_.left, highlightRect_.top, highlightRect_.right - highlightRect_.left - 1,
                     highlightRect_.bottom - highlightRect_.top - 1);
  }
  // 36 / 18 + 64 = 66 gives "B"; the "*" cell's 2 / 18 + 64 rounds to 64, which becomes 42.
  letterCode_ = Int16(std::nearbyint(static_cast<double>(start) / c + 64));
  if (letterCode_ == 64) letterCode_ = kStarCode;
  selectedLetter_ = QString(QChar(letterCode_));
  DrawCellText(highlightRect_, selectedLetter_, textHighlightColor_);
  update();
}

void AlphaList::SelectCellOf(std::int16_t code) {
  // The same value serves as x and y, so the call works in either orientation: "C" (67) with c =
  // 18 gives 54, the start of cell 3.
  const std::int16_t start = Int16(static_cast<double>(Int16(code - 64.0)) * cellSize_);
  SelectLetterAt(start, start);
}

void AlphaList::RedrawList() {
  DrawLetters();
  // DrawLetters leaves the highlight on the "Z" cell, so the erase in SelectLetterAt repaints that
  // cell's own letter.
  previousLetter_ = QStringLiteral("Z");
  if (selectedLetter_.isEmpty() || selectedLetter_ == QStringLiteral("*")) {
    letterCode_ = kStarCode;
    // A third of a cell along lands in the "*" cell in either orientation.
    SelectLetterAt(cellSize_ / 3.0f, cellSize_ / 3.0f);
  } else {
    letterCode_ = Int16(selectedLetter_.at(0).unicode());
    SelectCellOf(letterCode_);
  }
  previousLetter_ = selectedLetter_;
}

void AlphaList::SetSelectedLetter(const QString& value) {
  if (value.isEmpty()) vb::Raise(vb::kErrInvalidProcedureCall);
  if (value == QStringLiteral("*")) {
    // With c = 18, 10 pixels along gives start 0, hence the "*" cell.
    SelectLetterAt(10, 10);
  } else {
    int code = value.at(0).unicode();
    // A lower-case letter selects the same cell as its capital.
    if (code >= 'a' && code <= 'z') code -= 'a' - 'A';
    letterCode_ = Int16(code);
    SelectCellOf(letterCode_);
  }
  previousLetter_ = selectedLetter_;
}

void AlphaList::SetShowFocus(bool value) {
  showFocus_ = value;
  RedrawList();
}

void AlphaList::SetOrientation(std::int32_t value) {
  // Only 0 (a row) and 1 (a column) draw; any other value leaves the strip blank and StripSize 0
  // by 0.
  orientation_ = Int16(value);
  RedrawList();
}

void AlphaList::SetBackColor(std::int64_t value) {
  backColor_ = value;
  ControlT<QWidget>::SetBackColor(value);
  RedrawList();
}

void AlphaList::SetTextColor(std::int64_t value) {
  textColor_ = value;
  RedrawList();
}

void AlphaList::SetHighlightColor(std::int64_t value) {
  highlightColor_ = value;
  RedrawList();
}

void AlphaList::SetTextHighlightColor(std::int64_t value) {
  textHighlightColor_ = value;
  RedrawList();
}

void AlphaList::SetFontSize(std::int32_t value) {
  if (value < 1 || value > kLargestFontSize) vb::Raise(vb::kErrInvalidPropertyValue);
  fontSize_ = value;
  // DrawLetters resizes the control to the new cells first; RedrawList then repaints them and
  // restores the highlight.
  DrawLetters();
  RedrawList();
}

void AlphaList::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.fillRect(rect(), forms::VbColor(backColor_));
  if (!image_.isNull()) painter.drawPixmap(0, 0, image_);
}

void AlphaList::showEvent(QShowEvent* event) {
  ControlT<QWidget>::showEvent(event);
  RedrawList();
}

void AlphaList::resizeEvent(QResizeEvent* event) {
  ControlT<QWidget>::resizeEvent(event);
  const QSize wanted = StripSize();
  // A resize from outside is undone. The resize made here raises this event again, which then
  // finds the sizes equal and stops.
  if (size() != wanted) resize(wanted);
}

void AlphaList::mousePressEvent(QMouseEvent* event) {
  // Only a press of the left button alone picks a cell.
  if (event->button() == Qt::LeftButton && event->buttons() == Qt::LeftButton) {
    SelectLetterAt(static_cast<float>(event->position().x()), static_cast<float>(event->position().y()));
    previousLetter_ = selectedLetter_;
  }
  event->accept();
}

void AlphaList::mouseMoveEvent(QMouseEvent* event) {
  if (event->buttons() == Qt::LeftButton) {
    SelectLetterAt(static_cast<float>(event->position().x()), static_cast<float>(event->position().y()));
    previousLetter_ = selectedLetter_;
  }
  event->accept();
}

void AlphaList::mouseReleaseEvent(QMouseEvent* event) {
  event->accept();
  // Raised on the release of any button; the host then reads SelectedLetter.
  emit MouseUp();
}

void AlphaList::keyPressEvent(QKeyEvent* event) {
  const int key = event->key();
  // Right and Left move the pick in a row, Down and Up in a column; every other key goes to the
  // base control.
  const bool next = (orientation_ == 0 && key == Qt::Key_Right) || (orientation_ == 1 && key == Qt::Key_Down);
  const bool previous = (orientation_ == 0 && key == Qt::Key_Left) || (orientation_ == 1 && key == Qt::Key_Up);
  if (!next && !previous) {
    ControlT<QWidget>::keyPressEvent(event);
    return;
  }
  event->accept();
  if (next) {
    if (letterCode_ == kStarCode) {
      // From "*", a point c along is the start of the "A" cell; at "Z" the key does nothing.
      SelectLetterAt(cellSize_, cellSize_);
    } else if (letterCode_ >= kFirstLetter && letterCode_ < kLastLetter) {
      SelectCellOf(static_cast<std::int16_t>(letterCode_ + 1));
    }
  } else {
    if (letterCode_ > kFirstLetter && letterCode_ <= kLastLetter) {
      SelectCellOf(static_cast<std::int16_t>(letterCode_ - 1));
    } else if (letterCode_ == kFirstLetter) {
      // From "A" the pick moves to "*"; at "*" the key does nothing.
      SelectLetterAt(10, 10);
    }
  }
  previousLetter_ = selectedLetter_;
}

void AlphaList::keyReleaseEvent(QKeyEvent* event) {
  event->accept();
  emit KeyUp();
}

void AlphaList::focusInEvent(QFocusEvent* event) {
  ControlT<QWidget>::focusInEvent(event);
  focusRect_ = Rect{0, 0, width(), height()};
  if (showFocus_ && !image_.isNull()) {
    // The dotted focus rectangle, drawn by inverting every other pixel of its outline.
    QImage image = image_.toImage().convertToFormat(QImage::Format_RGB32);
    const QRect outline(QPoint(focusRect_.left, focusRect_.top), QPoint(focusRect_.right - 1, focusRect_.bottom - 1));
    const QRect inside = outline.intersected(image.rect());
    auto invert = [&image](int x, int y) {
      // Only pixels whose x + y is even are inverted, which gives the dots; the XOR flips red,
      // green and blue and leaves alpha alone.
      if ((x + y) % 2 == 0) image.setPixel(x, y, image.pixel(x, y) ^ 0x00FFFFFFu);
    };
    for (int x = inside.left(); x <= inside.right(); ++x) {
      invert(x, outline.top());
      if (outline.bottom() != outline.top()) invert(x, outline.bottom());
    }
    // The sides skip the top and bottom rows already done, so no corner is inverted twice.
    for (int y = inside.top() + 1; y < inside.bottom(); ++y) {
      invert(outline.left(), y);
      if (outline.right() != outline.left()) invert(outline.right(), y);
    }
    const qreal ratio = image_.devicePixelRatio();
    image_ = QPixmap::fromImage(image);
    image_.setDevicePixelRatio(ratio);
    update();
  }
}

void AlphaList::focusOutEvent(QFocusEvent* event) {
  ControlT<QWidget>::focusOutEvent(event);
  // Redrawing from scratch wipes the dotted outline, which exists only in the image.
  DrawLetters();
  RedrawList();
}

}  // namespace addressbook
