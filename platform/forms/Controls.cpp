#include "platform/forms/Controls.h"

#include "platform/forms/Runtime.h"
#include "platform/forms/internal/RuntimeInternal.h"
#include "platform/vb/VbError.h"

#include <QCoreApplication>
#include <QEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QSignalBlocker>

namespace forms {

QString ToQtLineBreaks(const QString& text) {
  QString out = text;
  out.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  out.replace(QLatin1Char('\r'), QLatin1Char('\n'));
  return out;
}

QString StripAccelerators(const QString& caption) {
  QString out;
  out.reserve(caption.size());
  for (qsizetype i = 0; i < caption.size(); ++i) {
    if (caption.at(i) == QLatin1Char('&')) {
      if (i + 1 < caption.size() && caption.at(i + 1) == QLatin1Char('&')) {
        out += QLatin1Char('&');
        ++i;
      }
      continue;
    }
    out += caption.at(i);
  }
  return out;
}

namespace {
Qt::Alignment QtAlignment(int alignment) {
  switch (alignment) {
    case vbRightJustify: return Qt::AlignRight;
    case vbCenter: return Qt::AlignHCenter;
    default: return Qt::AlignLeft;
  }
}

bool IsLeftClick(const QMouseEvent* event, const QWidget* widget) {
  return event->button() == Qt::LeftButton && widget->rect().contains(event->position().toPoint());
}
}  // namespace

// ---------------------------------------------------------------------------------------------
void detail::ShowTextStart(QLineEdit* edit) {
  if (edit == nullptr || edit->hasFocus()) return;
  const int room = edit->contentsRect().width() - 4;  // the line edit's own side margins
  if (edit->fontMetrics().horizontalAdvance(edit->text()) > room) edit->setCursorPosition(0);
}

TextBox::TextBox(QWidget* parent, const QString& name, int index) : ControlT<QLineEdit>(parent, name, index) {
  InstallRuntime();
  connect(this, &QLineEdit::textChanged, this, detail::Guarded("Change", [this] { emit Change(); }));
}

void TextBox::SetText(const QString& text) {
  // MaxLength limits typing only: a longer text set from code is kept whole. The line edit sets
  // its whole text again whenever its limit is set, cut to the limit, so the limit is set only
  // when it changes: raised before the new text goes in, lowered after it, so that the text shown
  // is never cut and Change is raised once, for the new text.
  const int limit = std::max(maxLength_ == 0 ? 32767 : maxLength_, static_cast<int>(text.size()));
  if (maxLength() < limit) setMaxLength(limit);
  setText(text);
  if (maxLength() != limit) setMaxLength(limit);
  detail::ShowTextStart(this);
}

void TextBox::SetMaxLength(int value) {
  if (value < 0) vb::Raise(vb::kErrInvalidPropertyValue);
  maxLength_ = value;
  setMaxLength(value == 0 ? 32767 : value);
}

int TextBox::SelStart() const { return hasSelectedText() ? selectionStart() : cursorPosition(); }

void TextBox::SetSelStart(int start) {
  if (start < 0) vb::Raise(vb::kErrInvalidPropertyValue);
  deselect();
  setCursorPosition(std::min<int>(start, static_cast<int>(text().size())));
}

int TextBox::SelLength() const { return hasSelectedText() ? static_cast<int>(selectedText().size()) : 0; }

void TextBox::SetSelLength(int length) {
  if (length < 0) vb::Raise(vb::kErrInvalidPropertyValue);
  const int start = SelStart();
  const int available = static_cast<int>(text().size()) - start;
  setSelection(start, std::min(length, available));
}

void TextBox::SetSelText(const QString& text) { insert(text); }

int TextBox::Alignment() const {
  if (alignment() & Qt::AlignRight) return vbRightJustify;
  if (alignment() & Qt::AlignHCenter) return vbCenter;
  return vbLeftJustify;
}

void TextBox::SetAlignment(int alignment) { setAlignment(QtAlignment(alignment) | Qt::AlignVCenter); }

QString TextBox::PasswordChar() const { return echoMode() == QLineEdit::Password ? QStringLiteral("*") : QString(); }

void TextBox::SetPasswordChar(const QString& c) { setEchoMode(c.isEmpty() ? QLineEdit::Normal : QLineEdit::Password); }

void TextBox::mouseReleaseEvent(QMouseEvent* event) {
  QLineEdit::mouseReleaseEvent(event);
  if (IsLeftClick(event, this)) detail::Engine::Guard("Click", [this] { emit Click(); });
}

void TextBox::mouseDoubleClickEvent(QMouseEvent* event) {
  QLineEdit::mouseDoubleClickEvent(event);
  if (event->button() == Qt::LeftButton) detail::Engine::Guard("DblClick", [this] { emit DblClick(); });
}

// ---------------------------------------------------------------------------------------------
MemoBox::MemoBox(QWidget* parent, const QString& name, int index) : ControlT<QPlainTextEdit>(parent, name, index) {
  InstallRuntime();
  setTabChangesFocus(true);
  connect(this, &QPlainTextEdit::textChanged, this, detail::Guarded("Change", [this] { emit Change(); }));
}

QString MemoBox::Text() const {
  QString text = toPlainText();
  text.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
  return text;
}

void MemoBox::SetText(const QString& text) {
  const QString plain = ToQtLineBreaks(text);
  if (plain != toPlainText()) setPlainText(plain);
}

void MemoBox::SetMaxLength(int value) {
  if (value < 0) vb::Raise(vb::kErrInvalidPropertyValue);
  maxLength_ = value;
}

void MemoBox::keyPressEvent(QKeyEvent* event) {
  // Typing stops at the limit, counting each line break as the two characters it is stored as.
  const bool types = !event->text().isEmpty() && event->text().at(0).unicode() >= 32;
  const bool breaks = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
  if (maxLength_ > 0 && (types || breaks) && !textCursor().hasSelection() &&
      Text().size() + (breaks ? 2 : event->text().size()) > maxLength_) {
    return;
  }
  QPlainTextEdit::keyPressEvent(event);
}

// ---------------------------------------------------------------------------------------------
Label::Label(QWidget* parent, const QString& name, int index) : ControlT<QLabel>(parent, name, index) {
  setTextFormat(Qt::PlainText);
  setAlignment(Qt::AlignLeft | Qt::AlignTop);
}

void Label::SetCaption(const QString& caption) {
  if (caption == caption_) return;
  caption_ = caption;
  Refresh();
  // Raised for every change of the caption, from code or from a data binding, inside the setter.
  emit Change();
}

void Label::SetAlignment(int alignment) {
  alignment_ = alignment;
  setAlignment(QtAlignment(alignment) | Qt::AlignTop);
}

void Label::SetAutoSize(bool value) {
  autoSize_ = value;
  Refresh();
}

void Label::SetWordWrap(bool value) {
  setWordWrap(value);
  Refresh();
}

void Label::SetUseMnemonic(bool value) {
  useMnemonic_ = value;
  Refresh();
}

void Label::SetBorderStyle(int style) { setFrameShape(style == 0 ? QFrame::NoFrame : QFrame::Box); }

void Label::Refresh() {
  const QString shown = ToQtLineBreaks(caption_);
  setText(useMnemonic_ ? StripAccelerators(shown) : shown);
  if (autoSize_) {
    if (wordWrap()) {
      setFixedHeight(heightForWidth(width()));
      setMinimumHeight(0);
      setMaximumHeight(QWIDGETSIZE_MAX);
      resize(width(), heightForWidth(width()));
    } else {
      resize(sizeHint());
    }
  }
}

void Label::mouseReleaseEvent(QMouseEvent* event) {
  QLabel::mouseReleaseEvent(event);
  if (IsLeftClick(event, this)) detail::Engine::Guard("Click", [this] { emit Click(); });
}

void Label::mouseDoubleClickEvent(QMouseEvent* event) {
  QLabel::mouseDoubleClickEvent(event);
  if (event->button() == Qt::LeftButton) detail::Engine::Guard("DblClick", [this] { emit DblClick(); });
}

// ---------------------------------------------------------------------------------------------
CommandButton::CommandButton(QWidget* parent, const QString& name, int index)
    : ControlT<QPushButton>(parent, name, index) {
  InstallRuntime();
  setAutoDefault(false);
  connect(this, &QPushButton::clicked, this, detail::Guarded("Click", [this] {
    // A pressed option button stays pressed when clicked again.
    if (optionStyle_) PressInGroup();
    emit Click();
  }));
}

namespace {
// Only one button of a window may be its Default (Cancel) button.
template <class Getter, class Clear>
void ClearOthers(CommandButton* self, Getter isSet, Clear clear) {
  for (CommandButton* other : self->window()->findChildren<CommandButton*>()) {
    if (other != self && (other->*isSet)()) (other->*clear)(false);
  }
}
}  // namespace

void CommandButton::SetDefault(bool value) {
  if (value) ClearOthers(this, &CommandButton::Default, &CommandButton::SetDefault);
  default_ = value;
}

void CommandButton::SetCancel(bool value) {
  if (value) ClearOthers(this, &CommandButton::Cancel, &CommandButton::SetCancel);
  cancel_ = value;
}

void CommandButton::SetValue(bool value) {
  if (!optionStyle_) {
    if (value) emit Click();
    return;
  }
  if (value) {
    PressInGroup();
  } else {
    setChecked(false);
  }
}

void CommandButton::SetOptionStyle(bool value) {
  optionStyle_ = value;
  setCheckable(value);
  if (!value) setChecked(false);
}

void CommandButton::PressInGroup() {
  setChecked(true);
  if (Index() < 0 || parentWidget() == nullptr) return;
  for (CommandButton* other : parentWidget()->findChildren<CommandButton*>(objectName(), Qt::FindDirectChildrenOnly)) {
    if (other != this && other->optionStyle_ && other->Index() >= 0) other->setChecked(false);
  }
}

void CommandButton::SetLook(int value) {
  look_ = value;
  QFont f = font();
  f.setBold(value != 0);
  setFont(f);
  // The marked face: a warm tint that reads on the light and the dark styles alike.
  setStyleSheet(value != 0 ? QStringLiteral("QPushButton { background-color: #ffe08a; color: #000000; }") : QString());
}

void CommandButton::keyPressEvent(QKeyEvent* event) {
  if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && event->modifiers() == Qt::NoModifier) {
    emit Click();
    return;
  }
  QPushButton::keyPressEvent(event);
}

// ---------------------------------------------------------------------------------------------
CheckBox::CheckBox(QWidget* parent, const QString& name, int index) : ControlT<QCheckBox>(parent, name, index) {
  InstallRuntime();
  connect(this, &QCheckBox::clicked, this, detail::Guarded("Click", [this] { emit Click(); }));
}

int CheckBox::Value() const {
  switch (checkState()) {
    case Qt::Checked: return vbChecked;
    case Qt::PartiallyChecked: return vbGrayed;
    default: return vbUnchecked;
  }
}

void CheckBox::SetValue(int value) {
  if (value < vbUnchecked || value > vbGrayed) vb::Raise(vb::kErrInvalidPropertyValue);
  if (value == Value()) return;
  {
    const QSignalBlocker block(this);
    setCheckState(value == vbChecked ? Qt::Checked : value == vbGrayed ? Qt::PartiallyChecked : Qt::Unchecked);
  }
  emit Click();
}

void CheckBox::nextCheckState() { setCheckState(Value() == vbChecked ? Qt::Unchecked : Qt::Checked); }

// ---------------------------------------------------------------------------------------------
OptionButton::OptionButton(QWidget* parent, const QString& name, int index)
    : ControlT<QRadioButton>(parent, name, index) {
  InstallRuntime();
  // A user's click raises Click when it chooses the button.
  connect(this, &QRadioButton::clicked, this, [this](bool checked) {
    if (checked) detail::Engine::Guard("Click", [this] { emit Click(); });
  });
}

void OptionButton::SetValue(bool value) {
  if (value == isChecked()) return;
  if (!value) {
    // Auto-exclusive buttons refuse to clear themselves.
    const QSignalBlocker block(this);
    setAutoExclusive(false);
    setChecked(false);
    setAutoExclusive(true);
    return;
  }
  {
    const QSignalBlocker block(this);
    setChecked(true);
  }
  emit Click();
}

// ---------------------------------------------------------------------------------------------
Frame::Frame(QWidget* parent, const QString& name, int index) : ControlT<QGroupBox>(parent, name, index) {}

void Frame::SetCaption(const QString& caption) {
  setTitle(caption);
  ApplyBorder();
}

void Frame::SetBorderStyle(int style) {
  borderStyle_ = style;
  ApplyBorder();
}

void Frame::ApplyBorder() {
  setFlat(borderStyle_ == 0);
  // Without a border the runtime's style draws the frame: no box, and a caption where a style
  // sheet hiding the border put it. Such a sheet on the frame would make Qt style the frame and
  // everything inside it through a style sheet style of its own, which is much of a large
  // window's cost to show. A sheet set by the window itself is left alone.
  const bool noBox = borderStyle_ == 0;
  // The runtime's style is the one that draws it so.
  if (noBox) InstallRuntime();
  if (noBox != noBox_) {
    noBox_ = noBox;
    // The group box takes its margins from the style again.
    QEvent styleChange(QEvent::StyleChange);
    QCoreApplication::sendEvent(this, &styleChange);
    HideFill(noBox_ && testAttribute(Qt::WA_WState_Polished));
  }
  // What it holds takes the application's colours and font, not the frame's or its window's, as
  // under such a sheet: Qt passes neither on through a widget it styles by a sheet, which it marks
  // so; the runtime marks what is put inside the frame as well.
  if (noBox_) {
    setAttribute(Qt::WA_StyleSheet, true);
  } else if (styleSheet().isEmpty()) {
    setAttribute(Qt::WA_StyleSheet, false);
  }
}

// A style sheet's frame was never filled: Qt turns the filling off as it styles it and back on
// when the sheet goes.
void Frame::HideFill(bool hide) {
  if (hide && autoFillBackground()) {
    setAutoFillBackground(false);
    fillHidden_ = true;
  } else if (!hide && fillHidden_) {
    setAutoFillBackground(true);
    fillHidden_ = false;
  }
}

bool Frame::event(QEvent* event) {
  const bool handled = ControlT<QGroupBox>::event(event);
  if (event->type() == QEvent::Polish && noBox_) HideFill(true);
  return handled;
}

void Frame::mouseReleaseEvent(QMouseEvent* event) {
  QGroupBox::mouseReleaseEvent(event);
  if (IsLeftClick(event, this)) detail::Engine::Guard("Click", [this] { emit Click(); });
}

// ---------------------------------------------------------------------------------------------
PictureBox::PictureBox(QWidget* parent, const QString& name, int index) : ControlT<QLabel>(parent, name, index) {
  setAlignment(Qt::AlignLeft | Qt::AlignTop);
}

void PictureBox::LoadPicture(const QString& path) {
  if (path.isEmpty()) {
    picture_ = QPixmap();
    clear();
    return;
  }
  QPixmap loaded;
  if (!loaded.load(path)) vb::Raise(vb::kErrInvalidPicture, QStringLiteral("Invalid picture"));
  picture_ = loaded;
  setPixmap(picture_);
}

void PictureBox::mouseReleaseEvent(QMouseEvent* event) {
  QLabel::mouseReleaseEvent(event);
  if (IsLeftClick(event, this)) detail::Engine::Guard("Click", [this] { emit Click(); });
}

void PictureBox::mouseDoubleClickEvent(QMouseEvent* event) {
  QLabel::mouseDoubleClickEvent(event);
  if (event->button() == Qt::LeftButton) detail::Engine::Guard("DblClick", [this] { emit DblClick(); });
}

}  // namespace forms
