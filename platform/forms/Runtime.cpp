#include "platform/forms/Runtime.h"

#include "platform/forms/Control.h"
#include "platform/forms/Controls.h"
#include "platform/forms/Form.h"
#include "platform/forms/KeyCodes.h"
#include "platform/forms/internal/RuntimeInternal.h"

#include <QApplication>
#include <QChildEvent>
#include <QCursor>
#include <QFileInfo>
#include <QHash>
#include <QIcon>
#include <QKeyEvent>
#include <QProxyStyle>
#include <QScopedValueRollback>
#include <QScrollBar>
#include <QStyleFactory>
#include <QStyleOption>
#include <QTimer>
#include <QtDebug>

#include <algorithm>
#include <cassert>
#include <cstdio>
#include <cstdlib>
#include <utility>

namespace forms {

namespace {

QString& HelpFileSetting() {
  static QString file;
  return file;
}

HelpRequestHandler& CurrentHelpHandler() {
  static HelpRequestHandler handler;
  return handler;
}

UnhandledErrorHandler& CurrentErrorHandler() {
  static UnhandledErrorHandler handler;
  return handler;
}

void WarnOf(const vb::VbError& e, const QString& event) {
  qWarning("%s: error %d %s", qPrintable(event), e.Number(), qPrintable(e.Description()));
}

}  // namespace

void SetAppHelpFile(const QString& helpFile) { HelpFileSetting() = helpFile; }
QString AppHelpFile() { return HelpFileSetting(); }

HelpRequestHandler SetHelpRequestHandler(HelpRequestHandler handler) {
  HelpRequestHandler previous = std::move(CurrentHelpHandler());
  CurrentHelpHandler() = std::move(handler);
  return previous;
}

UnhandledErrorHandler SetUnhandledErrorHandler(UnhandledErrorHandler handler) {
  UnhandledErrorHandler previous = std::move(CurrentErrorHandler());
  CurrentErrorHandler() = std::move(handler);
  return previous;
}

void HandleEscapedError(const char* event) noexcept {
  try {
    const vb::VbError error = vb::CurrentError();
    const QString name = QString::fromUtf8(event);
    // A copy: the handler may replace itself while it runs.
    const UnhandledErrorHandler handler = CurrentErrorHandler();
    try {
      if (handler) {
        handler(error, name);
      } else {
        WarnOf(error, name);
      }
    } catch (...) {
      // The report itself failed: the error is not lost from sight.
      WarnOf(error, name);
    }
  } catch (...) {
    // Even the warning failed; nothing may leave the edge of an event.
  }
}

namespace detail {

namespace {
QPointer<Engine> gEngine;

// The form a widget is in, or the form a window of its own (a box, a dialog) is shown over.
Form* FormOf(QWidget* widget) {
  for (QWidget* w = widget; w != nullptr; w = w->parentWidget()) {
    if (auto* form = qobject_cast<Form*>(w)) return form;
  }
  return nullptr;
}

// Whether a widget is part of the form's own window: a control of it, or a pop-up one of its
// controls opens (a menu, a drop-down list), which Qt makes a window of its own. A box or a
// dialog shown over the form is another window: its keys are its own, not the form's.
bool InFormWindow(const QWidget* widget, const Form* form) {
  for (const QWidget* w = widget; w != nullptr && w != form; w = w->parentWidget()) {
    if (w->isWindow() && w->windowType() != Qt::Popup) return false;
  }
  return true;
}

constexpr char kKeepsDialogKeys[] = "korimoKeepsDialogKeys";
constexpr char kPopupOpen[] = "korimoPopupOpen";

// The widget lies in a pop-up of the form (an open drop-down list, a menu), or in a control of it
// whose own pop-up is open and takes the keys through the control (a date box's calendar): the
// pop-up keeps Enter and Escape, which choose its entry or close it.
bool InPopup(const QWidget* widget, const Form* form) {
  for (const QWidget* w = widget; w != nullptr && w != form; w = w->parentWidget()) {
    if (w->isWindow() && w->windowType() == Qt::Popup) return true;
    if (w->property(kPopupOpen).toBool()) return true;
  }
  return false;
}

// The receiver, or a widget holding it inside the form, keeps Enter and Escape for itself.
bool KeepsDialogKeys(QWidget* receiver, Form* form) {
  for (QWidget* w = receiver; w != nullptr && w != form; w = w->parentWidget()) {
    if (w->property(kKeepsDialogKeys).toBool()) return true;
  }
  return false;
}
}  // namespace

namespace {
// The application's style as the runtime uses it.
// - Its standard icons are made once per process: the style itself reads each from its picture
//   files on every request, and every calendar, message box and menu bar asks for them as it is
//   made. Icons asked for with options (which may change them) are not kept.
// - A frame without a border (Frame::DrawsNoBox) has no box: nothing drawn but its caption, its
//   contents the whole frame, its size that of its contents. The caption is drawn as a style
//   sheet hiding the border drew it: in the frame's own font and the title's colour, centred in
//   the place the style gives a caption.
class RuntimeStyle : public QProxyStyle {
 public:
  explicit RuntimeStyle(QStyle* base) : QProxyStyle(base) {}

  QIcon standardIcon(StandardPixmap icon, const QStyleOption* option, const QWidget* widget) const override {
    if (option != nullptr) return QProxyStyle::standardIcon(icon, option, widget);
    const std::pair<int, int> key(icon, QGuiApplication::layoutDirection());
    const auto found = icons_.constFind(key);
    if (found != icons_.constEnd()) return *found;
    const QIcon made = QProxyStyle::standardIcon(icon, option, widget);
    icons_.insert(key, made);
    return made;
  }

  void drawComplexControl(ComplexControl control, const QStyleOptionComplex* option, QPainter* painter,
                          const QWidget* widget) const override {
    if (control == CC_GroupBox && NoBox(widget)) {
      if (const auto* box = qstyleoption_cast<const QStyleOptionGroupBox*>(option)) {
        QStyleOptionGroupBox without(*box);
        const bool caption = (box->subControls & SC_GroupBoxLabel) && !box->text.isEmpty();
        without.subControls &= ~SC_GroupBoxFrame;
        if (caption) without.subControls &= ~SC_GroupBoxLabel;
        QProxyStyle::drawComplexControl(control, &without, painter, widget);
        if (caption) DrawCaption(*box, painter, widget);
        return;
      }
    }
    QProxyStyle::drawComplexControl(control, option, painter, widget);
  }

  // The corner between a scroll area's two scroll bars is theirs: drawn in the application's
  // colours, as they are, not in the window colour of the control or form the area is in.
  void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget) const override {
    if (element == PE_PanelScrollAreaCorner && option != nullptr) {
      QStyleOption corner(*option);
      corner.palette = QApplication::palette();
      QProxyStyle::drawPrimitive(element, &corner, painter, widget);
      return;
    }
    QProxyStyle::drawPrimitive(element, option, painter, widget);
  }

  QRect subControlRect(ComplexControl control, const QStyleOptionComplex* option, SubControl part,
                       const QWidget* widget) const override {
    if (control == CC_GroupBox && (part == SC_GroupBoxFrame || part == SC_GroupBoxContents) && NoBox(widget))
      return option->rect;
    return QProxyStyle::subControlRect(control, option, part, widget);
  }

  QSize sizeFromContents(ContentsType type, const QStyleOption* option, const QSize& size,
                         const QWidget* widget) const override {
    if (type == CT_GroupBox && NoBox(widget)) return size;
    return QProxyStyle::sizeFromContents(type, option, size, widget);
  }

 private:
  void DrawCaption(const QStyleOptionGroupBox& box, QPainter* painter, const QWidget* widget) const {
    int alignment = Qt::AlignCenter | Qt::TextShowMnemonic;
    if (proxy()->styleHint(SH_UnderlineShortcut, &box, widget) == 0) alignment |= Qt::TextHideMnemonic;
    QPalette palette = box.palette;
    if (box.textColor.isValid()) palette.setColor(QPalette::WindowText, box.textColor);
    // The style's place for a caption, made at least as large as the text with a space after it
    // and a line high.
    QRect place = proxy()->subControlRect(CC_GroupBox, &box, SC_GroupBoxLabel, widget);
    const QSize text(box.fontMetrics.size(Qt::TextShowMnemonic, box.text + QLatin1Char(' ')).width(),
                     box.fontMetrics.height());
    place.setSize(place.size().expandedTo(text));
    proxy()->drawItemText(painter, place, alignment, palette, (box.state & State_Enabled) != 0, box.text,
                          QPalette::WindowText);
  }

  static bool NoBox(const QWidget* widget) {
    const auto* frame = qobject_cast<const Frame*>(widget);
    return frame != nullptr && frame->DrawsNoBox();
  }

  mutable QHash<std::pair<int, int>, QIcon> icons_;
};

// Scroll bars are drawn in the application's colours, as every other scroll bar is, whatever
// colours the control or form they are in takes: those are its contents' colours (a BackColor, a
// grid's cell and selection colours), which Qt passes on to a widget's children, and a dark one
// would give a bar a dark thumb on a dark groove. Every role is set as the bar's own, so that
// nothing its control or form is given later reaches it; a palette the application takes later
// replaces it.
const char* const kApplicationColours = "korimoApplicationColours";

void UseApplicationColours(QWidget* bar) {
  QPalette palette = QApplication::palette(bar);
  for (int group = 0; group < QPalette::NColorGroups; ++group) {
    for (int role = 0; role < QPalette::NColorRoles; ++role) {
      if (role == QPalette::NoRole) continue;
      const auto g = static_cast<QPalette::ColorGroup>(group);
      const auto r = static_cast<QPalette::ColorRole>(role);
      palette.setBrush(g, r, palette.brush(g, r));  // set, not inherited
    }
  }
  bar->setPalette(palette);
  bar->setProperty(kApplicationColours, true);
}

void UseRuntimeStyle() {
  if (dynamic_cast<RuntimeStyle*>(QApplication::style()) != nullptr) return;
  QStyle* base = QStyleFactory::create(QApplication::style()->name());
  if (base == nullptr) return;  // a style made some other way is left as it is
  QApplication::setStyle(new RuntimeStyle(base));
}

// The focus-change handlers (Validate, LostFocus, GotFocus) running. A mouse press moves the
// focus before it reaches the control pressed: a DoEvents in those handlers lets no user input
// run, or the press's release would reach the control first and the click would be lost.
int gFocusHandlersRunning = 0;
}  // namespace

Engine& Engine::Get() {
  if (gEngine.isNull()) {
    assert(qApp != nullptr);
    gEngine = new Engine(qApp);
  }
  return *gEngine;
}

Engine::Engine(QObject* parent) : QObject(parent) {
  qApp->installEventFilter(this);
  connect(qApp, &QApplication::focusChanged, this, &Engine::OnFocusChanged);
  // The program ends when its last form unloads, not when its last window closes: a hidden
  // form that is still loaded keeps it running.
  QApplication::setQuitOnLastWindowClosed(false);
  UseRuntimeStyle();
}

void Engine::Guard(const char* what, const std::function<void()>& handler) {
  try {
    handler();
  } catch (...) {
    HandleEscapedError(what);
  }
}

// --- forms -----------------------------------------------------------------------------------
void Engine::NoteLoaded(Form* form) {
  if (!loaded_.contains(form)) loaded_.append(form);
}

void Engine::NoteUnloaded(Form* form) {
  loaded_.removeAll(form);
  loaded_.removeAll(nullptr);
  if (!loaded_.isEmpty()) return;
  if (quit_) {
    quit_();
  } else {
    QuitOnceRun();
  }
}

// Quitting at once would end the box the unloading code shows next (why the program closes)
// before the user saw it: its event loop would return at once. A deferred deletion runs only once
// control is back in the event loop the unload ran in, after every loop opened meanwhile (a
// box's) has ended: the program ends then, unless a form was loaded meanwhile.
void Engine::QuitOnceRun() {
  if (pendingQuit_) return;
  pendingQuit_ = new QObject(this);
  connect(pendingQuit_, &QObject::destroyed, this, [this] {
    loaded_.removeAll(nullptr);
    if (loaded_.isEmpty()) QCoreApplication::quit();
  });
  pendingQuit_->deleteLater();
}

void Engine::NoteDestroyed(Form* form) {
  loaded_.removeAll(form);
  loaded_.removeAll(nullptr);
}

QList<Form*> Engine::Loaded() const {
  QList<Form*> out;
  for (const QPointer<Form>& f : loaded_) {
    if (f) out.append(f.data());
  }
  return out;
}

void Engine::NotePainted() {
  if (painted_) return;
  painted_ = true;
  const QByteArray mode = qgetenv("KORIMO_FIRST_PAINT");
  if (mode.isEmpty()) return;
  // After the paint event: the rest of the window is drawn and shown in the same pass.
  QTimer::singleShot(0, this, [quit = mode == "quit"] {
    std::fputs("first paint\n", stdout);
    std::fflush(stdout);
    if (quit) UnloadAllForms();
  });
}

void Engine::NoteActivated(Form* form) {
  // Coming back from another application reactivates the form that was active: no Activate.
  if (lastActive_ == form) return;
  QPointer<Form> previous = lastActive_;
  lastActive_ = form;
  if (previous && previous->Loaded()) Guard("Form_Deactivate", [&] { previous->Form_Deactivate(); });
  if (form->Loaded()) Guard("Form_Activate", [&] { form->Form_Activate(); });
}

Form* Engine::LastActive() const { return lastActive_.data(); }

std::function<void()> Engine::SetQuitAction(std::function<void()> action) {
  std::function<void()> previous = quit_;
  quit_ = std::move(action);
  return previous;
}

// --- focus -----------------------------------------------------------------------------------
void Engine::OnFocusChanged(QWidget* old, QWidget* now) {
  if (restoringFocus_ || now == nullptr) return;  // the application lost the focus: nothing
  const QScopedValueRollback<int> inHandlers(gFocusHandlersRunning, gFocusHandlersRunning + 1);
  Control* next = ControlOf(now);
  QWidget* nextWidget = next != nullptr ? next->ControlWidget() : nullptr;
  QPointer<QWidget> leftWidget = focusControl_;
  if (leftWidget == nextWidget) return;  // within one control, or back from another application
  Control* left = leftWidget ? ControlOf(leftWidget) : nullptr;

  if (left != nullptr) {
    const bool sameWindow = leftWidget->window() == now->window();
    const bool validate = sameWindow && (next == nullptr || next->CausesValidation());
    if (validate) {
      bool cancel = false;
      Guard("Validate", [&] { left->RaiseValidate(cancel); });
      if (cancel && leftWidget && leftWidget->isVisible() && leftWidget->isEnabled()) {
        // The focus stays where it was; neither LostFocus nor GotFocus is raised.
        const QScopedValueRollback<bool> restoring(restoringFocus_, true);
        QWidget* target = (old != nullptr && leftWidget->isAncestorOf(old)) ? old : leftWidget.data();
        target->setFocus(Qt::OtherFocusReason);
        return;
      }
    }
    // A LostFocus handler that moves the focus elsewhere is followed by that move's events only.
    focusControl_ = nullptr;
    if (leftWidget) Guard("LostFocus", [&] { left->RaiseLostFocus(); });
    if (ControlOf(QApplication::focusWidget()) != next || focusControl_ != nullptr) return;
  }
  focusControl_ = nextWidget;
  if (next != nullptr) Guard("GotFocus", [&] { next->RaiseGotFocus(); });
}

// --- keys ------------------------------------------------------------------------------------
namespace {
// A press or a close request in one of the program's windows: the user begins something. A box the
// program shows (a message, a pop-up list) is a window of its own, so answering it begins nothing.
bool BeginsUserAction(QEvent::Type type, const QWidget* receiver) {
  switch (type) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
    case QEvent::KeyPress:
    case QEvent::Close:
      return receiver != nullptr && qobject_cast<const Form*>(receiver->window()) != nullptr;
    default:
      return false;
  }
}
}  // namespace

bool Engine::eventFilter(QObject* watched, QEvent* event) {
  const QEvent::Type type = event->type();
  auto* receiver = qobject_cast<QWidget*>(watched);
  // A widget put inside a frame drawn without a box (Frame::DrawsNoBox), or inside anything in
  // one, takes the application's colours and font, not those of what holds it, as it did under
  // the style sheet such a frame had: Qt passes neither on to or through a widget it styles by a
  // sheet, which it marks so. The mark goes on as each widget is added, before it is furnished.
  if (type == QEvent::ChildAdded && receiver != nullptr && receiver->testAttribute(Qt::WA_StyleSheet)) {
    if (auto* child = qobject_cast<QWidget*>(static_cast<QChildEvent*>(event)->child()))
      child->setAttribute(Qt::WA_StyleSheet, true);
  }
  if (type == QEvent::Polish && qobject_cast<QScrollBar*>(watched) != nullptr) UseApplicationColours(receiver);
  if (type == QEvent::ApplicationPaletteChange && watched == qApp) {
    for (QWidget* widget : QApplication::allWidgets())
      if (widget->property(kApplicationColours).toBool()) UseApplicationColours(widget);
  }
  if (!resending_ && BeginsUserAction(type, receiver)) BeginUserAction();
  if ((type != QEvent::KeyPress && type != QEvent::KeyRelease) || resending_) return false;
  if (receiver == nullptr) return false;
  auto* key = static_cast<QKeyEvent*>(event);
  // A key the focused widget left unused goes on to its parents: it was handled already.
  const KeySignature signature = SignatureOf(key);
  if (signature == lastKey_ && lastKeyReceiver_ && receiver != lastKeyReceiver_ &&
      receiver->isAncestorOf(lastKeyReceiver_)) {
    return false;
  }
  lastKey_ = signature;
  lastKeyReceiver_ = receiver;
  Form* form = FormOf(receiver);
  Control* control = ControlOf(receiver);
  if (form == nullptr && control == nullptr) return false;
  // A key in a box over a form (a message, an input box, a modal form's own box) answers the box
  // alone: the form's key preview and its Default and Cancel buttons take only the keys of its
  // own window. Its help still answers F1, as the owner of the box.
  const bool formsOwnKey = form != nullptr && InFormWindow(receiver, form);
  const QPointer<QWidget> handledBy(receiver);
  const bool handled = type == QEvent::KeyPress ? OnKeyPress(receiver, form, formsOwnKey, control, key)
                                                : OnKeyRelease(formsOwnKey ? form : nullptr, control, key);
  // A handler that ran an event loop (a pop-up menu, a modal window) saw other keys meanwhile;
  // this key is still the one that may go on to the parents next.
  lastKey_ = signature;
  lastKeyReceiver_ = handledBy;
  return handled;
}

Engine::KeySignature Engine::SignatureOf(const QKeyEvent* event) {
  return KeySignature{event, static_cast<int>(event->type()), event->key(), static_cast<int>(event->modifiers()),
                      event->timestamp()};
}

bool Engine::OnKeyPress(QWidget* receiver, Form* form, bool formsOwnKey, Control* control, QKeyEvent* event) {
  int keyCode = VbKeyCode(event->key(), event->modifiers());
  const int shift = VbShift(event->modifiers());
  // Enter and Escape typed in an open pop-up choose its entry or close it, whatever the form
  // makes of them elsewhere (a preview that turns Enter into Tab would move the focus instead,
  // and the choice would be lost): neither the key preview nor the Default and Cancel buttons
  // see them. Its other keys the form still sees first.
  const bool popupsOwnKey =
      formsOwnKey && (keyCode == vbKeyReturn || keyCode == vbKeyEscape) && InPopup(receiver, form);
  const bool preview = formsOwnKey && form->KeyPreview() && !popupsOwnKey;
  if (keyCode != 0) {
    if (preview) {
      Guard("Form_KeyDown", [&] { form->Form_KeyDown(keyCode, shift); });
      if (keyCode == 0) return true;
    }
    if (formsOwnKey && shift == 0 && !KeepsDialogKeys(receiver, form) && !InPopup(receiver, form)) {
      CommandButton* button = nullptr;
      if (keyCode == vbKeyReturn && (control == nullptr || !control->TakesReturn())) button = form->DefaultButton();
      if (keyCode == vbKeyEscape) button = form->CancelButton();
      if (button != nullptr) {
        Guard("Click", [&] { button->SetValue(true); });
        return true;
      }
    }
    if (control != nullptr) {
      Guard("KeyDown", [&] { control->RaiseKeyDown(keyCode, shift); });
      if (keyCode == 0) return true;
    }
    if (keyCode == vbKeyF1 && shift == 0 && form != nullptr) {
      // A copy: the handler may replace itself while it runs.
      const HelpRequestHandler handler = CurrentHelpHandler();
      const QString file = HelpFileSetting();
      if (handler && !file.isEmpty()) Guard("Help", [&] { handler(file, form->HelpContextID()); });
      return true;
    }
  }
  const int typed = VbKeyAscii(*event);
  int keyAscii = typed;
  if (keyAscii == 0) return false;
  if (preview) Guard("Form_KeyPress", [&] { form->Form_KeyPress(keyAscii); });
  if (keyAscii != 0 && control != nullptr) Guard("KeyPress", [&] { control->RaiseKeyPress(keyAscii); });
  if (keyAscii == 0) return true;
  if (keyAscii != typed) {
    // The handler changed the character: the control receives the new one instead.
    const int qtKey = keyAscii == 13 ? int(Qt::Key_Return) : keyAscii == 8 ? int(Qt::Key_Backspace)
                      : keyAscii == 27 ? int(Qt::Key_Escape) : int(Qt::Key_unknown);
    QKeyEvent replacement(QEvent::KeyPress, qtKey, Qt::NoModifier, QString(QChar(keyAscii)));
    const QScopedValueRollback<bool> resending(resending_, true);
    QCoreApplication::sendEvent(receiver, &replacement);
    return true;
  }
  return false;
}

bool Engine::OnKeyRelease(Form* form, Control* control, QKeyEvent* event) {
  int keyCode = VbKeyCode(event->key(), event->modifiers());
  if (keyCode == 0) return false;
  const int shift = VbShift(event->modifiers());
  if (form != nullptr && form->KeyPreview()) {
    Guard("Form_KeyUp", [&] { form->Form_KeyUp(keyCode, shift); });
    if (keyCode == 0) return true;
  }
  if (control != nullptr) {
    Guard("KeyUp", [&] { control->RaiseKeyUp(keyCode, shift); });
    if (keyCode == 0) return true;
  }
  return false;
}

}  // namespace detail

// --- public services -------------------------------------------------------------------------
void InstallRuntime() { detail::Engine::Get(); }

void SetKeepsDialogKeys(QWidget* widget, bool keeps) {
  if (widget != nullptr) widget->setProperty(detail::kKeepsDialogKeys, keeps);
}

void SetPopupOpen(QWidget* widget, bool open) {
  if (widget != nullptr) widget->setProperty(detail::kPopupOpen, open);
}

namespace {
// Whether UseQtEventLoop put QT_NO_GLIB in the environment (and so takes it out again).
bool gLoopChosenHere = false;

void ForgetLoopChoice() {
  if (!gLoopChosenHere) return;
  qunsetenv("QT_NO_GLIB");
  gLoopChosenHere = false;
}
}  // namespace

namespace {
QtMessageHandler gPreviousHandler = nullptr;
QByteArray gProgramName;

// Qt's fatal message when no platform plugin could start (no display to reach, among others).
void PlatformFailureHandler(QtMsgType type, const QMessageLogContext& context, const QString& message) {
  if (type == QtFatalMsg && message.contains(QLatin1String("platform plugin"), Qt::CaseInsensitive)) {
    const QByteArray display = qgetenv("DISPLAY");
    std::fprintf(stderr,
                 "%s cannot start: its windows cannot be shown, since no display can be reached (DISPLAY is %s). "
                 "Start it in a desktop session, or with DISPLAY naming a running X server.\n",
                 gProgramName.constData(), display.isEmpty() ? "not set" : ("\"" + display + "\"").constData());
    std::fflush(stderr);
    std::_Exit(1);
  }
  if (gPreviousHandler != nullptr) {
    gPreviousHandler(type, context, message);
  } else {
    // Qt's own output for the message, as without a handler.
    std::fprintf(stderr, "%s\n", qFormatLogMessage(type, context, message).toLocal8Bit().constData());
  }
}
}  // namespace

void LeaveClearlyWithoutDisplay(const char* programPath) {
  gProgramName = QFileInfo(QString::fromLocal8Bit(programPath == nullptr ? "" : programPath)).fileName().toLocal8Bit();
  if (gProgramName.isEmpty()) gProgramName = "The program";
  gPreviousHandler = qInstallMessageHandler(PlatformFailureHandler);
}

void UseQtEventLoop() {
  if (qEnvironmentVariableIsSet("QT_NO_GLIB")) return;
  qputenv("QT_NO_GLIB", "1");
  gLoopChosenHere = true;
  // The choice is this process's own: once the application object has made its loop, the
  // programs this one starts get the environment as the user left it.
  qAddPreRoutine(ForgetLoopChoice);
}

void DoEvents() {
  QCoreApplication::sendPostedEvents();
  QCoreApplication::processEvents(detail::gFocusHandlersRunning > 0 ? QEventLoop::ExcludeUserInputEvents
                                                            : QEventLoop::AllEvents);
}

namespace {
Qt::CursorShape ShapeOf(int pointer) {
  switch (pointer) {
    case vbCrosshair: return Qt::CrossCursor;
    case vbIbeam: return Qt::IBeamCursor;
    case vbSizeAll: case 15: return Qt::SizeAllCursor;
    case vbSizeNESW: return Qt::SizeBDiagCursor;
    case vbSizeNS: return Qt::SizeVerCursor;
    case vbSizeNWSE: return Qt::SizeFDiagCursor;
    case vbSizeWE: return Qt::SizeHorCursor;
    case vbUpArrow: return Qt::UpArrowCursor;
    case vbHourglass: return Qt::WaitCursor;
    case vbNoDrop: return Qt::ForbiddenCursor;
    case vbArrowHourglass: return Qt::BusyCursor;
    case vbArrowQuestion: return Qt::WhatsThisCursor;
    default: return Qt::ArrowCursor;
  }
}
}  // namespace

int Screen::MousePointer() { return detail::Engine::Get().mousePointer; }

void Screen::SetMousePointer(int pointer) {
  detail::Engine& engine = detail::Engine::Get();
  engine.mousePointer = pointer;
  if (pointer == vbDefault) {
    if (engine.cursorPushed) QApplication::restoreOverrideCursor();
    engine.cursorPushed = false;
    return;
  }
  const QCursor cursor(ShapeOf(pointer));
  if (engine.cursorPushed) {
    QApplication::changeOverrideCursor(cursor);
  } else {
    QApplication::setOverrideCursor(cursor);
    engine.cursorPushed = true;
  }
}

MousePointer::MousePointer(int pointer) : previous_(Screen::MousePointer()) { Screen::SetMousePointer(pointer); }

MousePointer::~MousePointer() { Screen::SetMousePointer(previous_); }

std::function<void()> SetQuitAction(std::function<void()> action) {
  return detail::Engine::Get().SetQuitAction(std::move(action));
}

QList<Form*> Forms() { return detail::Engine::Get().Loaded(); }

Form* ActiveForm() { return detail::Engine::Get().LastActive(); }

bool UnloadAllForms() {
  QList<QPointer<Form>> forms;
  for (Form* f : Forms()) forms.prepend(f);
  bool all = true;
  for (const QPointer<Form>& f : forms) {
    if (!f || !f->Loaded()) continue;
    try {
      if (!f->Unload(vbFormCode)) all = false;
    } catch (...) {
      HandleEscapedError("Form_Unload");
      all = false;
    }
  }
  return all;
}

}  // namespace forms
