/*
 * Builds the rebuild's progress window: a bar and an action line. Loading registers it as the
 * session's ProgressWindow and places it clear of the status window. Unloading removes it from the
 * session only if it is still the one registered. ShowStep and ShowNow let the caller paint the
 * window while it works without returning to an event loop.
 */
#include "update/windows/frm_progress.h"

#include "CommonCode/krWindowHelpers.h"
#include "platform/forms/CommonControls.h"
#include "platform/forms/Controls.h"
#include "platform/vb/IgnoreError.h"
#include "platform/vb/VbError.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QScreen>
#include <QWindow>

namespace update {

void PlaceApartFromStatusWindow(const UpdateSession& session, QWidget& window) {
  constexpr int kGap = 8;
  // A status display that is not a widget counts as no status window, and the new window is
  // centred.
  auto* status = dynamic_cast<const QWidget*>(session.StatusWindow);
  const QScreen* screen = status != nullptr ? status->screen() : window.screen();
  // With no screen the rectangle is empty: a window without a status window then stays where it
  // is, and one with a status window is put below it.
  const QRect available = screen != nullptr ? screen->availableGeometry() : QRect();
  if (status == nullptr || !status->isVisible()) {
    if (!available.isEmpty()) window.move(available.center() - QPoint(window.width() / 2, window.height() / 2));
    return;
  }
  // The title bar and borders the window manager will add, as the status window has them.
  const QRect statusFrame = status->frameGeometry();
  // Each margin is the gap between the status window's frame and its client area, e.g. a client
  // left of 108 in a frame left of 100 gives 8.
  const QMargins decoration(status->geometry().left() - statusFrame.left(), status->geometry().top() - statusFrame.top(),
                            statusFrame.right() - status->geometry().right(),
                            statusFrame.bottom() - status->geometry().bottom());
  const QSize frame = window.size().grownBy(decoration);
  const QPoint inside(decoration.left(), decoration.top());
  // bottom() is top + height - 1, hence the + 1. A frame bottom of 399 puts the window's frame top
  // at 408.
  const QRect below(QPoint(statusFrame.left(), statusFrame.bottom() + 1 + kGap), frame);
  const QRect beside(QPoint(statusFrame.right() + 1 + kGap, statusFrame.top()), frame);
  if (available.isEmpty() || available.contains(below)) {
    window.move(below.topLeft() + inside);
  } else if (available.contains(beside)) {
    window.move(beside.topLeft() + inside);
  } else {
    window.move(available.center() - QPoint(frame.width() / 2, frame.height() / 2) + inside);
  }
}

frm_progress::frm_progress(UpdateSession& session, QWidget* parent)
    : forms::Form(parent, QStringLiteral("frm_progress")), session_(session) {
  using namespace forms;
  SetCaption(QStringLiteral("Progress"));
  setFont(DesignFont(QStringLiteral("Tahoma"), 8.25));
  Move(0, 0, 4800, 1500);

  pbrProgress = new ProgressBar(this, QStringLiteral("pbrProgress"));
  pbrProgress->Move(240, 240, 4200, 300);

  lbl_diary = new Label(this, QStringLiteral("lbl_diary"));
  lbl_diary->setFont(DesignFont(QStringLiteral("Tahoma"), 8.25));
  lbl_diary->SetBackStyle(0);
  lbl_diary->SetUseMnemonic(false);
  lbl_diary->Move(240, 660, 4200, 360);
}

void frm_progress::UpdateProgress(std::int16_t iProgress) {
  // A value outside the bar's range leaves it as it is.
  vb::TryIgnoring({vb::kErrInvalidPropertyValue}, [&] { pbrProgress->SetValue(static_cast<float>(iProgress)); });
}

void frm_progress::ShowStep(const QString& text) {
  lbl_diary->SetCaption(text);
  ShowNow();
}

void frm_progress::ShowNow() {
  Show(forms::vbModeless);
  // Only the window system's own events go through meanwhile: no input, no timer of the run.
  constexpr auto kPaintOnly = QEventLoop::ExcludeUserInputEvents | QEventLoop::X11ExcludeTimers;
  QElapsedTimer waited;
  waited.start();
  // Waits in 20 ms slices, for at most 500 ms, until the window system has put the window on the
  // screen. Without a native window the wait is skipped.
  while (windowHandle() != nullptr && !windowHandle()->isExposed() && waited.elapsed() < 500)
    QCoreApplication::processEvents(kPaintOnly, 20);
  repaint();
  QCoreApplication::processEvents(kPaintOnly);
}

void frm_progress::Form_Load() {
  // Registered before placement, and in Load, so it is set before the window is first shown.
  session_.ProgressWindow = this;
  ApplySkin(this);
  PlaceApartFromStatusWindow(session_, *this);
}

void frm_progress::Form_Unload(int& /*cancel*/) {
  if (session_.ProgressWindow == this) session_.ProgressWindow = nullptr;
}

}  // namespace update
