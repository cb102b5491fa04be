/*
 * Shows the real Qt message and input boxes and maps between their buttons and the suite's numeric
 * button sets and answers. ButtonsOf is the one table from a button set to its answers and Qt
 * buttons; IsOffered, MessageDialog and QtMessageBox::ShowPlain all build from it. MessageDialog
 * keeps its answer in answer_, which a button click or reject sets, and QtMessageBox::Show reads
 * it after exec. InputDialog returns its text only when accepted, and all three QtInputBox
 * operations go through ShowLimited.
 */
#include "platform/suite/Dialogs.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <map>
#include <vector>

namespace suite {
namespace {

struct ButtonSpec {
  int answer;
  QDialogButtonBox::StandardButton standard;
};

// Unknown sets, including any number above 5, become OK only; e.g. 4 gives Yes (6) and No (7).
std::vector<ButtonSpec> ButtonsOf(int buttons) {
  switch (buttons) {
    case kButtonsOkCancel: return {{kAnswerOk, QDialogButtonBox::Ok}, {kAnswerCancel, QDialogButtonBox::Cancel}};
    case kButtonsAbortRetryIgnore:
      return {{kAnswerAbort, QDialogButtonBox::Abort}, {kAnswerRetry, QDialogButtonBox::Retry},
              {kAnswerIgnore, QDialogButtonBox::Ignore}};
    case kButtonsYesNoCancel:
      return {{kAnswerYes, QDialogButtonBox::Yes}, {kAnswerNo, QDialogButtonBox::No},
              {kAnswerCancel, QDialogButtonBox::Cancel}};
    case kButtonsYesNo: return {{kAnswerYes, QDialogButtonBox::Yes}, {kAnswerNo, QDialogButtonBox::No}};
    case kButtonsRetryCancel: return {{kAnswerRetry, QDialogButtonBox::Retry}, {kAnswerCancel, QDialogButtonBox::Cancel}};
    default: return {{kAnswerOk, QDialogButtonBox::Ok}};
  }
}

// NoIcon and Information both map to the information pixmap; MessageDialog only asks for a pixmap
// when the icon is not NoIcon.
QStyle::StandardPixmap PixmapFor(QMessageBox::Icon icon) {
  switch (icon) {
    case QMessageBox::Warning: return QStyle::SP_MessageBoxWarning;
    case QMessageBox::Critical: return QStyle::SP_MessageBoxCritical;
    case QMessageBox::Question: return QStyle::SP_MessageBoxQuestion;
    default: return QStyle::SP_MessageBoxInformation;
  }
}

// What a window manager puts beside the title: an icon and three buttons.
constexpr int kTitleBarButtonsWidth = 140;
// The widest title a box takes, in pixels; a longer one is cut.
constexpr int kWidestTitle = 560;

// A word longer than a box is wide (a 255-character name) may break anywhere: it gets a
// zero-width space every 30 characters, so the box wraps it instead of stretching over the screen.
constexpr QChar kBreak(0x200B);
constexpr int kLongestUnbrokenRun = 30;
// run counts consecutive non-space characters. When it would pass 30, a zero-width space goes in
// before the character and the count restarts at 1. A 65-character word gets breaks before its
// 31st and 61st characters.
QString Breakable(const QString& text) {
  QString out;
  out.reserve(text.size());
  int run = 0;
  for (const QChar c : text) {
    run = c.isSpace() ? 0 : run + 1;
    if (run > kLongestUnbrokenRun) {
      out += kBreak;
      run = 1;
    }
    out += c;
  }
  return out;
}

// The owner of a box: the window in front, so the box stays over it.
QWidget* Owner() { return QApplication::activeWindow(); }

}  // namespace

// Keyed by the button set alone, so a plain box's number must be masked with kButtonsMask first;
// an unmasked 36 falls to the default and gives OK.
int DismissAnswer(int buttons) {
  switch (buttons) {
    case kButtonsOkCancel:
    case kButtonsYesNoCancel:
    case kButtonsRetryCancel: return kAnswerCancel;
    case kButtonsYesNo: return kAnswerNo;
    case kButtonsAbortRetryIgnore: return kAnswerAbort;
    default: return kAnswerOk;
  }
}

// An unknown set counts as OK only, so only answer 1 is offered for it.
bool IsOffered(int buttons, int answer) {
  for (const ButtonSpec& spec : ButtonsOf(buttons)) {
    if (spec.answer == answer) return true;
  }
  return false;
}

QMessageBox::Icon IconForButtons(int buttons) {
  // Only the icon bits are looked at, and a value that is not exactly one of the four icons gives
  // no icon: 80 (64 + 16) masks to 80 and gives NoIcon.
  switch (buttons & kIconMask) {
    case kIconCritical: return QMessageBox::Critical;
    case kIconQuestion: return QMessageBox::Question;
    case kIconExclamation: return QMessageBox::Warning;
    case kIconInformation: return QMessageBox::Information;
    default: return QMessageBox::NoIcon;
  }
}

// Style codes other than 2, 3, 6 and 9 show no icon.
QMessageBox::Icon IconForStyle(int style, const QString& heading) {
  switch (style) {
    case 2: return QMessageBox::Warning;
    case 3: return QMessageBox::Information;
    // The programs pass 6 for errors and for plain notices ("Stock Deletion Confirmed") alike.
    case 6: return heading.contains(QLatin1String("error"), Qt::CaseInsensitive) ? QMessageBox::Critical
                                                                                  : QMessageBox::Information;
    case 9: return QMessageBox::Question;
    default: return QMessageBox::NoIcon;
  }
}

// answer_ starts as the dismiss answer, so a dialog closed without a button still returns its
// set's answer; an answer button's click replaces it before accept.
MessageDialog::MessageDialog(const QString& prompt, int buttons, const QString& title, const QString& heading,
                             const QString& detail, int styleCode, QWidget* parent)
    : QDialog(parent), buttons_(buttons), answer_(DismissAnswer(buttons)), icon_(IconForStyle(styleCode, heading)) {
  // A title longer than the box can be (a long name in it) is cut with an ellipsis.
  QFont titleFont = font();
  titleFont.setBold(true);
  const QFontMetrics titleMetrics(titleFont);
  // Elided to 560 pixels in bold; the same metrics size the box below.
  setWindowTitle(titleMetrics.elidedText(title, Qt::ElideRight, kWidestTitle));
  setModal(true);
  auto* outer = new QVBoxLayout(this);
  auto* top = new QHBoxLayout;
  outer->addLayout(top);
  if (icon_ != QMessageBox::NoIcon) {
    auto* iconLabel = new QLabel(this);
    iconLabel->setObjectName(QStringLiteral("icon"));
    const int extent = this->style()->pixelMetric(QStyle::PM_MessageBoxIconSize, nullptr, this);
    iconLabel->setPixmap(this->style()->standardIcon(PixmapFor(icon_), nullptr, this).pixmap(extent, extent));
    iconLabel->setAlignment(Qt::AlignTop);
    top->addWidget(iconLabel);
  }
  auto* texts = new QVBoxLayout;
  top->addLayout(texts, 1);
  // Both labels show plain text, so markup in a prompt is shown as typed, and Breakable lets a
  // long unbroken name wrap.
  heading_ = new QLabel(Breakable(heading), this);
  heading_->setWordWrap(true);
  heading_->setTextFormat(Qt::PlainText);
  QFont bold = heading_->font();
  bold.setBold(true);
  heading_->setFont(bold);
  // The heading label always exists, so HeadingText always has a label to read, but it is hidden
  // when empty.
  heading_->setVisible(!heading.isEmpty());
  texts->addWidget(heading_);
  prompt_ = new QLabel(Breakable(prompt), this);
  prompt_->setTextFormat(Qt::PlainText);
  prompt_->setWordWrap(true);
  prompt_->setTextInteractionFlags(Qt::TextSelectableByMouse);
  texts->addWidget(prompt_);

  if (!detail.isEmpty()) {
    toggle_ = new QToolButton(this);
    toggle_->setText(tr("Details"));
    toggle_->setCheckable(true);
    toggle_->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    toggle_->setArrowType(Qt::RightArrow);
    outer->addWidget(toggle_, 0, Qt::AlignLeft);
    detail_ = new QPlainTextEdit(this);
    detail_->setReadOnly(true);
    QString shown = detail;
    // Doubled ampersands in the detail are shown as one.
    shown.replace(QStringLiteral("&&"), QStringLiteral("&"));
    detail_->setPlainText(shown);
    detail_->setMaximumHeight(120);
    detail_->setVisible(false);
    outer->addWidget(detail_);
    connect(toggle_, &QToolButton::toggled, this, [this](bool on) {
      detail_->setVisible(on);
      toggle_->setArrowType(on ? Qt::DownArrow : Qt::RightArrow);
      // Re-fits the dialog so that showing or hiding the detail grows or shrinks the box.
      adjustSize();
    });
  }

  auto* box = new QDialogButtonBox(this);
  for (const ButtonSpec& spec : ButtonsOf(buttons_)) {
    QPushButton* button = box->addButton(spec.standard);
    // Keeps each answer's button so that ButtonFor can return it; a click stores that answer and
    // then accepts.
    answerButtons_[spec.answer] = button;
    connect(button, &QPushButton::clicked, this, [this, answer = spec.answer] {
      answer_ = answer;
      accept();
    });
  }
  // The button of answerButtons_'s first entry becomes the default, so Enter presses it.
  if (!answerButtons_.empty()) answerButtons_.begin()->second->setDefault(true);
  outer->addWidget(box);

  // Wide enough for the whole title (the firm's name is often long) with room for the window
  // manager's buttons, within the screen.
  int wanted = titleMetrics.horizontalAdvance(windowTitle()) + kTitleBarButtonsWidth;
  // The cap is nine tenths of the available screen width: a 400-pixel title plus 140 asks for 540,
  // and a 1000-pixel screen caps at 900, so 540 stands.
  if (const QScreen* screen = this->screen()) wanted = std::min(wanted, screen->availableGeometry().width() * 9 / 10);
  // minimumSizeHint wins when the layout needs more width than the title does.
  setMinimumWidth(std::max(minimumSizeHint().width(), wanted));
}

void MessageDialog::reject() {
  // Escape and the window's close button come here and leave the set's dismiss answer, e.g. 2 for
  // OK/Cancel.
  answer_ = DismissAnswer(buttons_);
  QDialog::reject();
}

// The zero-width spaces added by Breakable are removed, so callers get the text as passed.
QString MessageDialog::HeadingText() const { return QString(heading_->text()).remove(kBreak); }
QString MessageDialog::PromptText() const { return QString(prompt_->text()).remove(kBreak); }
QString MessageDialog::DetailText() const { return detail_ ? detail_->toPlainText() : QString(); }
bool MessageDialog::IsDetailShown() const { return detail_ && !detail_->isHidden(); }

QPushButton* MessageDialog::ButtonFor(int answer) const {
  const auto found = answerButtons_.find(answer);
  return found == answerButtons_.end() ? nullptr : found->second;
}

InputDialog::InputDialog(const QString& prompt, const QString& title, const QString& defaultText, int maxLength,
                         int xTwips, int yTwips, QWidget* parent)
    : QDialog(parent) {
  setWindowTitle(title);
  setModal(true);
  auto* layout = new QVBoxLayout(this);
  prompt_ = new QLabel(Breakable(prompt), this);
  prompt_->setTextFormat(Qt::PlainText);
  prompt_->setWordWrap(true);
  layout->addWidget(prompt_);
  edit_ = new QLineEdit(this);
  // Zero or less sets no limit of its own, and the QLineEdit keeps its default maximum.
  if (maxLength > 0) edit_->setMaxLength(maxLength);
  edit_->setText(defaultText);
  edit_->selectAll();
  layout->addWidget(edit_);
  auto* box = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  connect(box, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(box, &QDialogButtonBox::rejected, this, &QDialog::reject);
  layout->addWidget(box);
  constexpr int kTwipsPerPixel = 15;
  // Positions are in twips, 15 to a pixel: 1500 and 3000 move the box to 100, 200. When neither is
  // positive, Qt's placement stands.
  if (xTwips > 0 || yTwips > 0) move(xTwips / kTwipsPerPixel, yTwips / kTwipsPerPixel);
  // Wide enough for its title ("Add New Enterprise"), as the message box is.
  QFont titleFont = font();
  titleFont.setBold(true);
  const QFontMetrics titleMetrics(titleFont);
  // Replaces the title set above with its elided form, as MessageDialog does.
  setWindowTitle(titleMetrics.elidedText(title, Qt::ElideRight, kWidestTitle));
  setMinimumWidth(std::max(minimumSizeHint().width(),
                           titleMetrics.horizontalAdvance(windowTitle()) + kTitleBarButtonsWidth));
}

QString InputDialog::PromptText() const { return prompt_->text(); }

// Cancel or close gives the empty text, so a cancel and an accepted empty entry both give "".
QString InputDialog::Text() const { return result() == QDialog::Accepted ? edit_->text() : QString(); }

int QtMessageBox::Show(const QString& prompt, int buttons, const QString& title, const QString& heading,
                       const QString& detail, int style, std::uint8_t, bool) {
  MessageDialog dialog(prompt, buttons, title, heading, detail, style, Owner());
  dialog.exec();
  return dialog.Answer();
}

int QtMessageBox::ShowPlain(const QString& prompt, int buttons, const QString& title) {
  // Uses QMessageBox rather than MessageDialog: the icon comes from the icon bits, the buttons
  // from the masked set.
  QMessageBox box(IconForButtons(buttons), title, prompt, QMessageBox::NoButton, Owner());
  std::map<QAbstractButton*, int> answers;
  for (const ButtonSpec& spec : ButtonsOf(buttons & kButtonsMask)) {
    answers[box.addButton(static_cast<QMessageBox::StandardButton>(spec.standard))] = spec.answer;
  }
  box.exec();
  const auto it = answers.find(box.clickedButton());
  // A close that leaves clickedButton outside the map gives the dismiss answer of the masked set.
  return it == answers.end() ? DismissAnswer(buttons & kButtonsMask) : it->second;
}

QString QtInputBox::ShowLimited(const QString& prompt, const QString& title, const QString& defaultText, int a, int b,
                                const QString&, int, int maxLength, const QString&, bool) {
  // a and b are taken as the box position in twips; the Qt box does not use c, d, e or flag.
  InputDialog dialog(prompt, title, defaultText, maxLength, a, b, Owner());
  dialog.exec();
  return dialog.Text();
}

QString QtInputBox::ShowSecond(const QString& prompt, const QString& title, const QString& defaultText, int a, int b,
                               const QString& c, int d, const QString& e, bool flag) {
  // Both unlimited kinds pass maxLength 0, which InputDialog takes as no limit.
  return ShowLimited(prompt, title, defaultText, a, b, c, d, 0, e, flag);
}

QString QtInputBox::ShowPlain(const QString& prompt, const QString& title, const QString& defaultText, int a, int b,
                              const QString& c, int d, const QString& e, bool flag) {
  return ShowLimited(prompt, title, defaultText, a, b, c, d, 0, e, flag);
}

}  // namespace suite
