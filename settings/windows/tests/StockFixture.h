#pragma once
// The settings window with the stock page on a copy of the demo data set whose current season is
// 2007 (stored 107) and whose map has the seasons 2005 to 2009 (105 to 109); no stock classes.
// The stock type pictures, when a test asks for them, are files of the program folder's
// Resources of different widths (type n: 10 x n pixels).
#include "settings/windows/StockPage.h"
#include "settings/windows/bas_StockSetup.h"
#include "settings/core/tests/StockClassRows.h"
#include "settings/windows/tests/WagesFixture.h"

#include "CommonCode/krFunctions.h"
#include "platform/forms/CommonControls.h"
#include "platform/forms/Controls.h"
#include "platform/forms/DataControl.h"
#include "platform/forms/Form.h"
#include "platform/grid/TDBGrid.h"
#include "platform/jet/JetLiteral.h"
#include "platform/link/Programs.h"

#include <QDir>
#include <QImage>
#include <QTest>
#include <QTimer>

#include <functional>
#include <vector>

namespace settings::test {

class StockTest : public WagesTest, public StockClassRows {
 public:
  void SetUp() override {
    WagesTest::SetUp();
    Farm("UPDATE [Farm Details] SET [Current Season] = 107");
    Farm("DELETE FROM [Map Layers]");
    for (int season = 105; season <= 109; ++season)
      Farm(QStringLiteral("INSERT INTO [Map Layers] (Season, Use) VALUES (%1, 'C')").arg(season));
    Farm("DELETE FROM [Stock Details]");
    Farm("DELETE FROM [Stock Class Names]");
  }

  void Farm(const QString& sql) const { Exec(FarmPath(), sql); }
  QStringList FarmRows(const QString& sql) const { return korimo::test::Rows(FarmPath(), sql); }
  vb::Variant FarmValue(const QString& sql) const { return Scalar(FarmPath(), sql); }
  // The Class ID of the class of that name; 0 for none.
  std::int32_t IdOf(const QString& name) const {
    const vb::Variant id =
        FarmValue(QStringLiteral("SELECT [Class ID] FROM [Stock Class Names] WHERE [Class Name] = %1")
                      .arg(dao::JetTextLiteral(name)));
    return id.IsNull() ? 0 : vb::CLng(id);
  }

  // The window with the stock page, shown as the user's choice of its tab shows it.
  StockPage& OpenStock() {
    PageTable pages = ProgramPages();
    AddStockPage(pages);
    Open(14, std::move(pages));
    ShowStockPage();
    return StockPageOf(*window);
  }
  void ShowStockPage() {
    // Leaving the page first, so that a second showing is a showing again.
    C().tab_Setup->SetCurrTab(0);
    for (int tab = 0; tab < static_cast<int>(session.SetupPages.size()); ++tab)
      if (session.SetupPages[static_cast<std::size_t>(tab)].Frame == 6) C().tab_Setup->SetCurrTab(tab);
    QApplication::processEvents();
  }
  StockPage& Page() { return StockPageOf(*window); }
  QStringList StockTabs() {
    QStringList tabs;
    for (int i = 0; i < Page().tab_Stock->NumTabs(); ++i) tabs << Page().tab_Stock->TabCaption(i);
    return tabs;
  }
  QStringList ListedNames() { return GridColumn(Page().tgrd_StockNames, 0); }

  QString StockFarmFile() const override { return FarmPath(); }
  QString StockDiaryFile() const override { return GetDiaryFileName(); }

  // The program folder with a picture for each stock type's Icon "type<n>.png".
  void GivePictures() {
    const QString folder = temp.Path("program/Resources");
    QDir().mkpath(folder);
    for (int type = 1; type <= 6; ++type) {
      QImage image(10 * type, 8, QImage::Format_RGB32);
      image.fill(Qt::darkGreen);
      image.save(folder + QStringLiteral("/type%1.png").arg(type));
    }
    WriteIni(QStringLiteral("KORIMO"), QStringLiteral("ProgramDirectory"), temp.Path("program"), GetIniPath());
    Farm("UPDATE [Stock Types] SET Icon = 'type' & [Type ID] & '.png'");
  }
  int PictureWidth() { return Page().img_stock->pixmap().width(); }

  // Presses a cell of a grid with the mouse.
  static void ClickCell(grid::TDBGrid* grid, int row, int col) {
    const QRect cell = grid->visualRect(grid->model()->index(row, col));
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cell.center());
    QApplication::processEvents();
  }

  suite::MessageBoxCall LastBox() const { return Boxes().empty() ? suite::MessageBoxCall{} : Boxes().back(); }

  // Runs the actions, in order, on each modal window of type T that shows while `trigger` runs
  // (one action a window); a window still shown after its action is closed as with its close box.
  // Answers how many windows showed.
  template <class T>
  int WithDialogs(const std::function<void()>& trigger, std::vector<std::function<void(T&)>> actions) {
    int shown = 0;
    QTimer poll;
    poll.setInterval(10);
    QObject::connect(&poll, &QTimer::timeout, [&] {
      for (forms::Form* form : forms::Forms()) {
        auto* dialog = dynamic_cast<T*>(form);
        if (dialog == nullptr || !dialog->isVisible() || dialog->property("handled").toBool()) continue;
        // Acted on once it is the active window (its activation has run), as the user meets it.
        const int polls = dialog->property("polls").toInt();
        dialog->setProperty("polls", polls + 1);
        if (!dialog->isActiveWindow() && polls < 200) continue;
        dialog->setProperty("handled", true);
        const std::size_t at = static_cast<std::size_t>(shown++);
        if (at < actions.size()) actions[at](*dialog);
        if (dialog->isVisible()) dialog->close();
      }
    });
    poll.start();
    trigger();
    poll.stop();
    QApplication::processEvents();
    return shown;
  }
};

}  // namespace settings::test
