#pragma once
// Positions and sizes in twips, as the windows were laid out: 1440 twips to the inch, so 15
// twips to a pixel at 96 dpi. Every twips value of the programs goes through these.
#include <QRect>

class QWidget;

namespace forms {

inline constexpr int kTwipsPerPixel = 15;

// Rounds to the nearest pixel, halves away from zero.
int TwipsToPixels(double twips);
int PixelsToTwips(int pixels);

// Move(left, top, width, height) in twips; a negative width or height leaves that size as it is.
void MoveTwips(QWidget* widget, double left, double top, double width = -1, double height = -1);
// The same in pixels of the layout (kTwipsPerPixel twips each).
void Place(QWidget* widget, int left, int top, int width, int height);
// Left, Top, Width and Height of a widget in twips (a window's outer frame for a top-level one).
int LeftTwips(const QWidget* widget);
int TopTwips(const QWidget* widget);
int WidthTwips(const QWidget* widget);
int HeightTwips(const QWidget* widget);

// The screen's size in twips (the primary screen, or the one the widget is on).
int ScreenWidthTwips(const QWidget* onScreenOf = nullptr);
int ScreenHeightTwips(const QWidget* onScreenOf = nullptr);

// Places a window in the middle of its screen, or in the middle of its owner when one is given.
void CentreOnScreen(QWidget* window);
void CentreOnOwner(QWidget* window, const QWidget* owner);

}  // namespace forms
