#include "platform/forms/Geometry.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

#include <cmath>

namespace forms {

int TwipsToPixels(double twips) { return static_cast<int>(std::lround(twips / kTwipsPerPixel)); }

int PixelsToTwips(int pixels) { return pixels * kTwipsPerPixel; }

void MoveTwips(QWidget* widget, double left, double top, double width, double height) {
  const int w = width < 0 ? widget->width() : TwipsToPixels(width);
  const int h = height < 0 ? widget->height() : TwipsToPixels(height);
  const QPoint pos(TwipsToPixels(left), TwipsToPixels(top));
  if (widget->isWindow()) {
    widget->resize(w, h);
    widget->move(pos);
  } else {
    widget->setGeometry(QRect(pos, QSize(w, h)));
  }
}

void Place(QWidget* widget, int left, int top, int width, int height) {
  MoveTwips(widget, left * kTwipsPerPixel, top * kTwipsPerPixel, width * kTwipsPerPixel, height * kTwipsPerPixel);
}

int LeftTwips(const QWidget* widget) { return PixelsToTwips(widget->isWindow() ? widget->frameGeometry().x() : widget->x()); }
int TopTwips(const QWidget* widget) { return PixelsToTwips(widget->isWindow() ? widget->frameGeometry().y() : widget->y()); }
int WidthTwips(const QWidget* widget) { return PixelsToTwips(widget->width()); }
int HeightTwips(const QWidget* widget) { return PixelsToTwips(widget->height()); }

namespace {
QRect ScreenRect(const QWidget* widget) {
  QScreen* screen = widget != nullptr ? widget->screen() : nullptr;
  if (screen == nullptr) screen = QGuiApplication::primaryScreen();
  return screen != nullptr ? screen->geometry() : QRect(0, 0, 1024, 768);
}
}  // namespace

int ScreenWidthTwips(const QWidget* onScreenOf) { return PixelsToTwips(ScreenRect(onScreenOf).width()); }
int ScreenHeightTwips(const QWidget* onScreenOf) { return PixelsToTwips(ScreenRect(onScreenOf).height()); }

void CentreOnScreen(QWidget* window) {
  const QRect screen = ScreenRect(window);
  window->move(screen.center() - QPoint(window->width() / 2, window->height() / 2));
}

void CentreOnOwner(QWidget* window, const QWidget* owner) {
  if (owner == nullptr) {
    CentreOnScreen(window);
    return;
  }
  const QRect area = owner->isWindow() ? owner->frameGeometry() : QRect(owner->mapToGlobal(QPoint(0, 0)), owner->size());
  window->move(area.center() - QPoint(window->width() / 2, window->height() / 2));
}

}  // namespace forms
