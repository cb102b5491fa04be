// The scroll bars of the runtime's scrolling controls look as every scroll bar of the application
// does, whatever colours the control or its form takes.
#include "platform/forms/Colours.h"
#include "platform/forms/Form.h"
#include "platform/forms/Lists.h"
#include "platform/grid/TDBGrid.h"
#include "platform/grid/XArray.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QImage>
#include <QScrollBar>

#include <gtest/gtest.h>

#include <functional>

namespace grid::test {
namespace {

// The colours a scroll bar is drawn with.
constexpr QPalette::ColorRole kBarRoles[] = {QPalette::Button, QPalette::Window,     QPalette::Base,
                                             QPalette::Dark,   QPalette::Light,      QPalette::Mid,
                                             QPalette::Shadow, QPalette::WindowText, QPalette::Highlight};

// A control that scrolls both ways: a grid of 60 rows of 12 wide columns, or a list of 80 long entries.
QAbstractScrollArea* MakeGrid(forms::Form* form) {
  // The control's columns only exist once ReBind has bound the array, so the 12 widths of 1200 are
  // set after it, and they make the grid overflow sideways so its horizontal bar shows.
  auto* grid = new TDBGrid(form, QStringLiteral("tgrdTest"));
  grid->setGeometry(10, 10, 360, 260);
  XArray rows;
  rows.ReDim(0, 59, 0, 11);
  for (int r = 0; r < 60; ++r)
    for (int c = 0; c < 12; ++c) rows.SetValue(r, c, vb::Variant(QStringLiteral("r%1c%2").arg(r).arg(c)));
  grid->Columns().Add(0, 2);
  grid->SetArray(rows);
  grid->ReBind();
  for (int c = 0; c < 12; ++c) grid->Columns(c).SetWidth(1200);
  return grid;
}

QAbstractScrollArea* MakeList(forms::Form* form) {
  auto* list = new forms::ListBox(form, QStringLiteral("lstTest"));
  list->setGeometry(10, 10, 360, 260);
  // Each entry is its index text repeated eight times, e.g. i = 3 gives "Entry 3 " eight times, 64
  // characters, so the lines need a horizontal bar and the 80 rows need a vertical one.
  for (int i = 0; i < 80; ++i) list->AddItem(QStringLiteral("Entry %1 ").arg(i).repeated(8));
  return list;
}

// A plain scroll bar drawn as the control's is: same size, range, page and position.
QImage PlainLook(const QScrollBar& bar) {
  // The bar has no parent, so it takes the application's palette and style. Copying size, range,
  // steps and value makes its handle match in size and position, so any pixel difference from the
  // control's bar comes from colour or painting alone.
  QScrollBar plain(bar.orientation());
  plain.resize(bar.size());
  plain.setRange(bar.minimum(), bar.maximum());
  plain.setPageStep(bar.pageStep());
  plain.setSingleStep(bar.singleStep());
  plain.setValue(bar.value());
  // Both grabs are converted to ARGB32 so the comparison in the test sees two images of one pixel
  // format.
  return plain.grab().toImage().convertToFormat(QImage::Format_ARGB32);
}

TEST(ScrollBarColoursTest, ScrollBarsAndTheirCornerAreDrawnInTheApplicationsColours) {
  using Make = QAbstractScrollArea* (*)(forms::Form*);
  using Colour = std::function<void(forms::Form&, QAbstractScrollArea&)>;
  // The cast holds only because every case that uses asGrid builds its control with MakeGrid.
  const auto asGrid = [](QAbstractScrollArea& area) -> TDBGrid& { return static_cast<TDBGrid&>(area); };
  // Only the last case uses this palette, to check that the bars follow a change of the
  // application's own colours made after they are shown.
  QPalette changed = QApplication::palette();
  changed.setColor(QPalette::Button, QColor(0xD8, 0xC8, 0xA8));
  changed.setColor(QPalette::Window, QColor(0xE0, 0xD0, 0xB0));
  const struct {
    const char* label;
    Make make;
    bool afterShow;  // the colours given once the bars are shown
    Colour colour;
  } cases[] = {
      {"grid's cell and selection colours", MakeGrid, false,
       [&](forms::Form&, QAbstractScrollArea& area) {
         asGrid(area).SelectedStyle().BackColor = forms::RGB(0, 0, 0x80);
         asGrid(area).SetGridBackColor(forms::RGB(0xFF, 0xFF, 0xC0));
       }},
      {"grid's dark BackColor, given once shown", MakeGrid, true,
       [&](forms::Form&, QAbstractScrollArea& area) {
         asGrid(area).SetBackColor(forms::RGB(0x40, 0, 0));
         asGrid(area).SetForeColor(forms::vbWhite);
       }},
      {"form's dark BackColor", MakeGrid, false,
       [](forms::Form& form, QAbstractScrollArea&) { forms::ApplyBackColor(&form, forms::RGB(0x20, 0x20, 0x30)); }},
      {"form's dark BackColor, given once shown", MakeGrid, true,
       [](forms::Form& form, QAbstractScrollArea&) { forms::ApplyBackColor(&form, forms::RGB(0x20, 0x20, 0x30)); }},
      {"list's dark BackColor in a coloured form", MakeList, false,
       [](forms::Form& form, QAbstractScrollArea& area) {
         forms::ApplyBackColor(&form, forms::RGB(0x80, 0x60, 0x20));
         static_cast<forms::ListBox&>(area).SetBackColor(forms::RGB(0x10, 0x10, 0x10));
       }},
      {"application's colours changed once shown, in a dark form", MakeGrid, true,
       [&](forms::Form& form, QAbstractScrollArea&) {
         forms::ApplyBackColor(&form, forms::RGB(0x20, 0x20, 0x30));
         QApplication::setPalette(changed);
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    // The last case changes the application palette. This restores the saved one at the end of
    // each case, only when it differs, so later cases and tests start from the same colours.
    struct KeepPalette {
      QPalette palette = QApplication::palette();
      ~KeepPalette() {
        if (QApplication::palette() != palette) QApplication::setPalette(palette);
      }
    } keep;
    // Declared after keep, so the form and its control are destroyed before the palette is
    // restored.
    forms::Form form(nullptr, QStringLiteral("frmTest"));
    form.resize(400, 300);
    QAbstractScrollArea* area = c.make(&form);
    if (!c.afterShow) c.colour(form, *area);
    form.show();
    // Letting queued events run after show and again after the late colouring means polish and
    // palette-change events reach the bars before they are sampled.
    QApplication::processEvents();
    if (c.afterShow) c.colour(form, *area);
    QApplication::processEvents();

    // Read after the colouring, so the last case expects the changed palette and not the one saved
    // in keep.
    const QPalette expected = QApplication::palette();
    for (QScrollBar* bar : {area->verticalScrollBar(), area->horizontalScrollBar()}) {
      SCOPED_TRACE(bar->orientation() == Qt::Vertical ? "vertical" : "horizontal");
      // ASSERT ends the whole test, not just this case, if a bar is hidden, since the comparisons
      // below would mean nothing.
      ASSERT_TRUE(bar->isVisible());
      for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        for (const QPalette::ColorRole role : kBarRoles) {
          // name() gives "#rrggbb", so alpha is ignored. Every role in kBarRoles is checked in all
          // three groups, 27 checks per bar.
          EXPECT_EQ(bar->palette().color(group, role).name(), expected.color(group, role).name())
              << "group " << group << " role " << role;
        }
      }
      // Beyond the palette roles, the drawn pixels must match a plain bar's, which catches any
      // difference in how the control paints its bars.
      EXPECT_TRUE(bar->grab().toImage().convertToFormat(QImage::Format_ARGB32) == PlainLook(*bar));
    }
    // The corner between the two bars.
    const QPoint corner(area->verticalScrollBar()->parentWidget()->geometry().center().x(),
                        area->horizontalScrollBar()->parentWidget()->geometry().center().y());
    // The corner point takes its x from the centre of the vertical bar's parent and its y from the
    // centre of the horizontal bar's parent, which is the square where the two bars meet. It must
    // be the application's Window colour.
    EXPECT_EQ(area->grab().toImage().pixelColor(corner).name(), expected.color(QPalette::Window).name());
  }
}

}  // namespace
}  // namespace grid::test
