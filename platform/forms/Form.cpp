/*
 * Runs a form's life cycle and keeps the engine told of each step. Load runs Form_Load once. Show
 * loads the form, places it, shows it and, when modal, waits in a nested event loop that Hide,
 * unloading or destruction quits through LeaveModalLoop. Unload from code and a close from the
 * window both go through AskUnload under the unloading_ flag, so an Unload or close from inside
 * those events returns at once; FinishUnload then ends the loading. Tab order follows each
 * control's TabIndex property, and Tab skips covered controls.
 */
#include "platform/forms/Form.h"

#include "platform/forms/Control.h"
#include "platform/forms/Controls.h"
#include "platform/forms/Menu.h"
#include "platform/forms/internal/RuntimeInternal.h"

#include <QApplication>
#include <QCloseEvent>
#include <QEventLoop>
#include <QMenu>
#include <QMenuBar>
#include <QScopedValueRollback>
#include <QScreen>
#include <QWindow>

#include <algorithm>
#include <utility>
#include <vector>

namespace forms {

using detail::Engine;

Form::Form(QWidget* parent, const QString& name) : QWidget(parent, Qt::Window) {
  Engine::Get();
  if (!name.isEmpty()) setObjectName(name);
}

Form::~Form() {
  LeaveModalLoop();
  Engine::Get().NoteDestroyed(this);
}

void Form::Load() {
  if (loaded_ || loading_) return;
  const QScopedValueRollback<bool> loading(loading_, true);
  // Set before Form_Load runs, so a Show or Load called from Form_Load does not load the form
  // again.
  loaded_ = true;
  placed_ = false;
  Engine::Get().NoteLoaded(this);
  try {
    Form_Load();
  } catch (...) {
    // A form whose load failed is not loaded; the error goes to whoever loaded it.
    loaded_ = false;
    Engine::Get().NoteDestroyed(this);
    throw;
  }
}

void Form::Show(int modal, QWidget* owner) {
  if (modal != vbModeless && isVisible())
    vb::Raise(vb::kErrFormAlreadyShown, QStringLiteral("Form already displayed; can't show modally"));
  Load();
  // Form_Load may have unloaded the form, or thrown.
  if (!loaded_) return;  // Form_Load unloaded it
  if (owner != nullptr) {
    // Kept above its owner without becoming its child, so either may be destroyed first.
    QWidget* ownerWindow = owner->window();
    // winId() gives both windows native handles, so windowHandle() is not null for
    // setTransientParent.
    ownerWindow->winId();
    winId();
    windowHandle()->setTransientParent(ownerWindow->windowHandle());
  }
  if (modal != vbModeless) setWindowModality(Qt::ApplicationModal);
  ApplyTabOrder();
  // placed_ is cleared by each Load, so the start-up position is applied once per loading; a form
  // hidden and shown again keeps its place.
  if (!placed_ && !isVisible()) {
    placed_ = true;
    PlaceAtStartUp(owner);
  }
  show();
  raise();
  activateWindow();
  if (modal == vbModeless) return;
  // The form may be destroyed inside the loop (its destructor quits it), and then no member may be
  // touched afterwards.
  QPointer<Form> self(this);
  QEventLoop loop;
  modalLoop_ = &loop;
  loop.exec(QEventLoop::DialogExec);
  if (self) {
    modalLoop_ = nullptr;
    setWindowModality(Qt::NonModal);
  }
}

void Form::PlaceAtStartUp(QWidget* owner) {
  if (startUpPosition_ != vbStartUpOwner && startUpPosition_ != vbStartUpScreen) return;
  QWidget* ownerWindow = owner != nullptr ? owner->window() : QApplication::activeWindow();
  // An owner that is this form or is hidden is dropped, and the form centres on the screen
  // instead.
  if (ownerWindow == this || (ownerWindow != nullptr && !ownerWindow->isVisible())) ownerWindow = nullptr;
  QScreen* screen = ownerWindow != nullptr ? ownerWindow->screen() : this->screen();
  const QRect available = screen != nullptr ? screen->availableGeometry() : QRect();
  const QRect over = startUpPosition_ == vbStartUpOwner && ownerWindow != nullptr ? ownerWindow->frameGeometry() : available;
  if (over.isEmpty()) return;
  // E.g. an owner frame at (100,100), 800×600, has centre (499,399); a 400×300 form goes to
  // (299,249).
  QPoint topLeft = over.center() - QPoint(width() / 2, height() / 2);
  // Kept on the screen, its title bar first.
  if (!available.isEmpty()) {
    // max is applied last, so a form wider than the screen keeps its left edge visible: with 1920
    // pixels available and a 2000-wide form, min gives -81 and max gives 0.
    topLeft.setX(std::max(available.left(), std::min(topLeft.x(), available.right() - width())));
    topLeft.setY(std::max(available.top(), std::min(topLeft.y(), available.bottom() - height())));
  }
  move(topLeft);
}

void Form::Hide() {
  hide();
  LeaveModalLoop();
}

void Form::LeaveModalLoop() {
  if (modalLoop_ != nullptr) {
    modalLoop_->quit();
    modalLoop_ = nullptr;
  }
}

bool Form::AskUnload(int unloadMode) {
  int cancel = 0;
  Form_QueryUnload(cancel, unloadMode);
  if (cancel != 0) return false;
  Form_Unload(cancel);
  return cancel == 0;
}

bool Form::Unload(int unloadMode) {
  if (!loaded_) return true;
  if (unloading_) return true;  // Unload from inside its own unload events
  {
    const QScopedValueRollback<bool> unloading(unloading_, true);
    // The inner scope restores unloading_ before FinishUnload runs.
    if (!AskUnload(unloadMode)) return false;
  }
  FinishUnload();
  return true;
}

void Form::FinishUnload() {
  loaded_ = false;
  hide();
  LeaveModalLoop();
  // deleteLater keeps the object alive until control returns to the event loop, so NoteUnloaded
  // and the caller can still use it.
  if (deleteOnUnload_) deleteLater();
  Engine::Get().NoteUnloaded(this);
}

void Form::closeEvent(QCloseEvent* event) {
  // Accepted without events: a form not loaded, or a close arriving while its unload events run.
  if (!loaded_ || unloading_) {
    event->accept();
    return;
  }
  bool accepted = false;
  {
    const QScopedValueRollback<bool> unloading(unloading_, true);
    // An error in the unload events keeps the window, so nothing the user has in it is lost.
    Engine::Guard("Form_QueryUnload", [&] { accepted = AskUnload(vbFormControlMenu); });
  }
  if (!accepted) {
    event->ignore();
    return;
  }
  event->accept();
  FinishUnload();
}

bool Form::event(QEvent* event) {
  if (event->type() == QEvent::WindowActivate) Engine::Get().NoteActivated(this);
  if (event->type() == QEvent::Paint) Engine::Get().NotePainted();
  return QWidget::event(event);
}

namespace {

// A control whose middle shows another control stacked over it. One clipped by its own
// container (scrolled out of sight) is not covered: Qt brings it into view.
bool CoveredInForm(const QWidget* form, const QWidget* w) {
  for (const QWidget* a = w->parentWidget(); a != nullptr && a != form; a = a->parentWidget()) {
    // A centre outside any ancestor's rectangle means the control is clipped, not covered.
    if (!a->rect().contains(w->mapTo(a, w->rect().center()))) return false;
  }
  const QWidget* shown = form->childAt(w->mapTo(form, w->rect().center()));
  // childAt gives the topmost widget at the centre; only one that is neither the control, its
  // child nor its ancestor counts as covering.
  return shown != nullptr && shown != w && !w->isAncestorOf(shown) && !shown->isAncestorOf(w);
}

bool TakesTabFocus(const QWidget* form, const QWidget* w) {
  return w->window() == form && (w->focusPolicy() & Qt::TabFocus) == Qt::TabFocus && w->focusProxy() == nullptr &&
         w->isVisibleTo(form) && w->isEnabled() && !w->size().isEmpty();
}

}  // namespace

bool Form::focusNextPrevChild(bool next) {
  QWidget* start = focusWidget();
  if (start == nullptr) return QWidget::focusNextPrevChild(next);
  const auto step = [next](QWidget* w) { return next ? w->nextInFocusChain() : w->previousInFocusChain(); };
  QWidget* w = step(start);
  while (w != start && !TakesTabFocus(this, w)) w = step(w);
  // Qt's own choice unless the stop it takes is covered.
  if (w == start || !CoveredInForm(this, w)) return QWidget::focusNextPrevChild(next);
  // The covered stop is passed over and the search goes on from the next one.
  for (w = step(w); w != start; w = step(w)) {
    if (TakesTabFocus(this, w) && !CoveredInForm(this, w)) {
      w->setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
      return true;
    }
  }
  // Every other stop is covered: focus stays put, and returning true keeps Qt from moving it.
  return true;
}

void Form::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  // Keeps the menu bar along the top, as wide as the form.
  if (menuBar_ != nullptr) menuBar_->setGeometry(0, 0, width(), menuBar_->sizeHint().height());
  if (loaded_) Engine::Guard("Form_Resize", [this] { Form_Resize(); });
}

QObject* Form::FindObject(const QString& name, int index) const {
  for (QObject* o : findChildren<QObject*>(name)) {
    // ArrayIndex is compared with index, so the default -1 matches a control that is not an array
    // element.
    if (ArrayIndex(o) == index) return o;
  }
  return nullptr;
}

void Form::RaiseMissing(const QString& name, int index) {
  // Raise does not return, so only one of the two errors is raised.
  if (index >= 0) {
    vb::Raise(vb::kErrControlArrayElementMissing, QStringLiteral("Control array element '%1' doesn't exist").arg(index),
              name);
  }
  vb::Raise(vb::kErrControlNotFound, QStringLiteral("Control '%1' not found").arg(name), name);
}

QList<int> Form::ArrayIndexes(const QString& name) const {
  QList<int> out;
  for (QObject* o : findChildren<QObject*>(name)) {
    if (ArrayIndex(o) >= 0) out.append(ArrayIndex(o));
  }
  std::sort(out.begin(), out.end());
  return out;
}

void Form::ApplyTabOrder() {
  // Each control's TabIndex is read once: a property looked up by name is found by walking the
  // control's classes, too much to do twice in every comparison of the sort.
  std::vector<std::pair<int, QWidget*>> ordered;
  for (QWidget* w : findChildren<QWidget*>()) {
    const QVariant tabIndex = w->property("TabIndex");
    if (tabIndex.isValid()) ordered.emplace_back(tabIndex.toInt(), w);
  }
  // stable_sort keeps findChildren's order among controls with the same TabIndex.
  std::stable_sort(ordered.begin(), ordered.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  // Chains each control to the next, so the whole list becomes one tab sequence.
  for (size_t i = 1; i < ordered.size(); ++i) QWidget::setTabOrder(ordered[i - 1].second, ordered[i].second);
}

QMenuBar* Form::MenuBar() {
  if (menuBar_ == nullptr) {
    menuBar_ = new QMenuBar(this);
    menuBar_->setObjectName(QStringLiteral("menuBar"));
    menuBar_->setGeometry(0, 0, width(), menuBar_->sizeHint().height());
  }
  return menuBar_;
}

void Form::PopupMenu(Menu* menu, double xTwips, double yTwips) {
  if (menu == nullptr) return;
  // The point is converted from twips to pixels within the form, then to screen coordinates.
  menu->Popup(mapToGlobal(QPoint(TwipsToPixels(xTwips), TwipsToPixels(yTwips))));
}

namespace {
CommandButton* FindButton(const Form* form, bool (CommandButton::*flag)() const) {
  for (CommandButton* b : form->findChildren<CommandButton*>()) {
    // Gives the first flagged button in findChildren order that is visible and enabled.
    if ((b->*flag)() && b->isVisible() && b->isEnabled()) return b;
  }
  return nullptr;
}
}  // namespace

CommandButton* Form::DefaultButton() const { return FindButton(this, &CommandButton::Default); }
CommandButton* Form::CancelButton() const { return FindButton(this, &CommandButton::Cancel); }

}  // namespace forms
