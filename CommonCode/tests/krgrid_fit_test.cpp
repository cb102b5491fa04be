// Grid columns sized to their texts, and one column filling the width the others leave.
#include "CommonCode/krGrid.h"

#include "platform/forms/Geometry.h"

#include <QApplication>
#include <QFontMetrics>
#include <QHeaderView>
#include <QWidget>

#include <gtest/gtest.h>

#include <memory>

namespace {

// Checks FitColumnToText, which widens a grid column to the larger of its longest cell and its
// caption, and FitGridColumns, which lets one column take the width the others leave. SetUp shows
// a 600 by 250 pixel grid over a three-row array whose first column is hidden, with names in
// column 1 and rates in column 2, and processes events so the widths measured are the ones on
// screen. The helpers measure a column's shown width in pixels, a text in the cell font and a text
// in the header font.
class GridFitTest : public ::testing::Test {
 protected:
  void SetUp() override {
    window = std::make_unique<QWidget>();
    window->resize(700, 300);
    grid = new grid::TDBGrid(window.get(), QStringLiteral("tgrd_list"));
    // Move takes twips, so the pixel sizes are converted first.
    grid->Move(0, 0, forms::PixelsToTwips(600), forms::PixelsToTwips(250));
    items.ReDim(0, 2, 0, 2);
    const char* const rows[3][3] = {{"1", "Secondary Bottom - SB", "10.5"},
                                    {"2", "Main - M", "1"},
                                    {"3", "Schedular Payment @ 10.5%", "1.5"}};
    for (int r = 0; r < 3; ++r)
      for (int c = 0; c < 3; ++c) items.SetValue(r, c, QString::fromLatin1(rows[r][c]));
    grid->SetArray(items);
    grid->ReBind();
    grid->Columns(0).SetVisible(false);
    grid->Columns(1).SetCaption(QStringLiteral("Name"));
    grid->Columns(2).SetCaption(QStringLiteral("Standard Rate"));
    window->show();
    QApplication::processEvents();
  }

  int ShownWidth(int col) const { return grid->columnWidth(col); }
  int TextWidth(const QString& text) const { return grid->fontMetrics().horizontalAdvance(text); }
  int HeadWidth(const QString& text) const { return grid->horizontalHeader()->fontMetrics().horizontalAdvance(text); }

  std::unique_ptr<QWidget> window;
  grid::TDBGrid* grid = nullptr;
  grid::XArray items;
};

TEST_F(GridFitTest, AColumnFitsItsLongestCellOrItsCaption) {
  FitColumnToText(grid, 1);
  FitColumnToText(grid, 2);
  // The names are wider than their caption, the rates narrower than theirs.
  EXPECT_GT(ShownWidth(1), TextWidth(QStringLiteral("Schedular Payment @ 10.5%")));
  // The fit adds some padding to the text, but less than 40 pixels.
  EXPECT_LT(ShownWidth(1), TextWidth(QStringLiteral("Schedular Payment @ 10.5%")) + 40);
  EXPECT_GT(ShownWidth(2), HeadWidth(QStringLiteral("Standard Rate")));
  EXPECT_LT(ShownWidth(2), HeadWidth(QStringLiteral("Standard Rate")) + 40);
  // TextColumnWidth gives the same width FitColumnToText sets, in the column's own units.
  EXPECT_DOUBLE_EQ(grid->Columns(1).Width(), TextColumnWidth(grid, 1));
}

TEST_F(GridFitTest, TheFillingColumnTakesTheWidthTheOthersLeave) {
  FitGridColumns(grid, 1);
  const int scrollBar = grid->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, grid);
  // The room inside the grid: its width less the frame on both sides and a vertical scroll bar's
  // breadth.
  const int inside = grid->width() - 2 * grid->frameWidth() - scrollBar;
  EXPECT_NEAR(ShownWidth(1) + ShownWidth(2), inside, 1);
  EXPECT_EQ(ShownWidth(0), 0) << "a hidden column stays hidden";
  // The names column takes nearly all the room left after the rates column's fit.
  EXPECT_GT(ShownWidth(1), 3 * ShownWidth(2));
}

TEST_F(GridFitTest, AFillingColumnNeverGetsNarrowerThanItsTexts) {
  // At 120 pixels the room is narrower than the longest name, so the filling column keeps its text
  // width instead of shrinking to fit.
  grid->Move(0, 0, forms::PixelsToTwips(120), forms::PixelsToTwips(250));
  FitGridColumns(grid, 1);
  EXPECT_GT(ShownWidth(1), TextWidth(QStringLiteral("Schedular Payment @ 10.5%")));
}

}  // namespace
