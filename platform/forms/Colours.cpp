#include "platform/forms/Colours.h"

#include <cmath>

#include <QApplication>
#include <QWidget>

namespace forms {

std::int64_t RGB(int red, int green, int blue) {
  return static_cast<std::int64_t>(red & 0xFF) | (static_cast<std::int64_t>(green & 0xFF) << 8) |
         (static_cast<std::int64_t>(blue & 0xFF) << 16);
}

QPalette::ColorRole SystemColourRole(int index) {
  switch (index) {
    case 5: return QPalette::Base;             // window background
    case 6: return QPalette::Shadow;           // window frame
    case 7: return QPalette::WindowText;       // menu text
    case 8: return QPalette::Text;             // window text
    case 9: return QPalette::HighlightedText;  // title bar text
    case 12: return QPalette::Dark;            // application workspace
    case 13: return QPalette::Highlight;
    case 14: return QPalette::HighlightedText;
    case 16: return QPalette::Mid;             // button shadow
    case 17: return QPalette::PlaceholderText; // grey text
    case 18: return QPalette::ButtonText;
    case 19: return QPalette::WindowText;
    case 20: return QPalette::Light;
    case 21: return QPalette::Shadow;
    case 22: return QPalette::Midlight;
    case 23: return QPalette::ToolTipText;
    case 24: return QPalette::ToolTipBase;
    case 2: return QPalette::Highlight;        // active title bar
    case 3: return QPalette::Mid;              // inactive title bar
    case 0: case 4: case 10: case 11: case 15: return QPalette::Button;  // scroll bars, menus, borders, button face
    case 1: return QPalette::Dark;             // desktop
    default: return QPalette::Window;
  }
}

QColor VbColor(std::int64_t value) {
  const std::uint32_t bits = static_cast<std::uint32_t>(value);
  if ((bits & 0xFF000000u) == 0x80000000u) {
    const QPalette palette = QApplication::palette();
    const int index = static_cast<int>(bits & 0xFFu);
    return index <= 24 ? palette.color(SystemColourRole(index)) : palette.color(QPalette::Window);
  }
  return QColor(static_cast<int>(bits & 0xFF), static_cast<int>((bits >> 8) & 0xFF),
                static_cast<int>((bits >> 16) & 0xFF));
}

std::int64_t ReadableTextOn(const QColor& back) {
  // Relative luminance after the sRGB curve; above the middle grey, dark text has the higher contrast.
  const auto linear = [](int c) {
    const double v = c / 255.0;
    return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
  };
  const double luminance = 0.2126 * linear(back.red()) + 0.7152 * linear(back.green()) + 0.0722 * linear(back.blue());
  return luminance > 0.179 ? vbBlack : vbWhite;
}

std::int64_t ToVbColor(const QColor& colour) { return RGB(colour.red(), colour.green(), colour.blue()); }

namespace {
void SetRoles(QWidget* widget, std::initializer_list<QPalette::ColorRole> roles, const QColor& colour) {
  QPalette palette = widget->palette();
  for (QPalette::ColorRole role : roles) {
    palette.setColor(QPalette::Active, role, colour);
    palette.setColor(QPalette::Inactive, role, colour);
  }
  widget->setPalette(palette);
}
}  // namespace

void ApplyBackColor(QWidget* widget, std::int64_t value) {
  SetRoles(widget, {QPalette::Window, QPalette::Base, QPalette::Button}, VbColor(value));
  widget->setAutoFillBackground(true);
}

void ApplyForeColor(QWidget* widget, std::int64_t value) {
  SetRoles(widget, {QPalette::WindowText, QPalette::Text, QPalette::ButtonText}, VbColor(value));
}

}  // namespace forms
