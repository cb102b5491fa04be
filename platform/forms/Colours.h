#pragma once
// The old colour values: a long holding &H00BBGGRR (blue in the high byte), or a system colour
// &H800000nn naming one of the desktop's colours (nn = the system colour index).
#include <QColor>
#include <QPalette>

#include <cstdint>

class QWidget;

namespace forms {

// System colours the windows name.
inline constexpr std::int64_t vbScrollBars = 0x80000000;
inline constexpr std::int64_t vbDesktop = 0x80000001;
inline constexpr std::int64_t vbActiveTitleBar = 0x80000002;
inline constexpr std::int64_t vbInactiveTitleBar = 0x80000003;
inline constexpr std::int64_t vbMenuBar = 0x80000004;
inline constexpr std::int64_t vbWindowBackground = 0x80000005;
inline constexpr std::int64_t vbWindowFrame = 0x80000006;
inline constexpr std::int64_t vbMenuText = 0x80000007;
inline constexpr std::int64_t vbWindowText = 0x80000008;
inline constexpr std::int64_t vbTitleBarText = 0x80000009;
inline constexpr std::int64_t vbActiveBorder = 0x8000000A;
inline constexpr std::int64_t vbInactiveBorder = 0x8000000B;
inline constexpr std::int64_t vbApplicationWorkspace = 0x8000000C;
inline constexpr std::int64_t vbHighlight = 0x8000000D;
inline constexpr std::int64_t vbHighlightText = 0x8000000E;
inline constexpr std::int64_t vbButtonFace = 0x8000000F;
inline constexpr std::int64_t vbButtonShadow = 0x80000010;
inline constexpr std::int64_t vbGrayText = 0x80000011;
inline constexpr std::int64_t vbButtonText = 0x80000012;
inline constexpr std::int64_t vbInactiveCaptionText = 0x80000013;
inline constexpr std::int64_t vb3DHighlight = 0x80000014;
inline constexpr std::int64_t vb3DDKShadow = 0x80000015;
inline constexpr std::int64_t vb3DLight = 0x80000016;
inline constexpr std::int64_t vbInfoText = 0x80000017;
inline constexpr std::int64_t vbInfoBackground = 0x80000018;

inline constexpr std::int64_t vbBlack = 0x000000;
inline constexpr std::int64_t vbWhite = 0xFFFFFF;
inline constexpr std::int64_t vbRed = 0x0000FF;
inline constexpr std::int64_t vbGreen = 0x00FF00;
inline constexpr std::int64_t vbBlue = 0xFF0000;
inline constexpr std::int64_t vbYellow = 0x00FFFF;

// RGB(red, green, blue) as the old long value; each part is taken modulo 256 as the runtime did
// with its byte arguments.
std::int64_t RGB(int red, int green, int blue);

// The colour of an old value. A system colour is looked up in the application's palette (the
// palette role standing for it); an unknown system index gives the palette's window colour.
// Negative values other than system colours, and values above &HFFFFFF, use their low 24 bits.
QColor VbColor(std::int64_t value);

// Black or white, whichever reads better on the colour: text on a background the settings
// choose, where the design's own text colour was meant for another background.
std::int64_t ReadableTextOn(const QColor& back);

// The old value of a colour (&H00BBGGRR).
std::int64_t ToVbColor(const QColor& colour);

// The palette role a system colour index (0..24) stands for.
QPalette::ColorRole SystemColourRole(int index);

// Paints a widget's background / text in an old colour value (the roles a label, an entry box and
// a button each draw with).
void ApplyBackColor(QWidget* widget, std::int64_t value);
void ApplyForeColor(QWidget* widget, std::int64_t value);

}  // namespace forms
