// The numbers dialog of the stock page: a class's season rows shown and edited (the rules that
// write the rows are the core's, checked in core/tests).
#include "settings/windows/frm_StockNumbers.h"
#include "settings/windows/tests/StockFixture.h"

namespace settings::test {
namespace {

class SeasonsTest : public StockTest {
 protected:
  // Presses "&Number in Mob" and runs `act` on the dialog it shows; the dialog is closed after.
  void WithNumbersDialog(const std::function<void(frm_StockNumbers&)>& act) {
    EXPECT_EQ(WithDialogs<frm_StockNumbers>([&] { Page().cmd_Number->Click(); }, {act}), 1) << "no numbers dialog";
  }
};

TEST_F(SeasonsTest, TheNumbersDialogShowsTheClassesSeasonsAndStoresANumberTypedThere) {
  OpenStock();  // Ewes, 2007 to 2009 at 0
  WithNumbersDialog([&](frm_StockNumbers& dialog) {
    EXPECT_EQ(dialog.lbl_Stockname->Caption(), "Ewes");
    EXPECT_EQ(dialog.tgrd_StockDetails->Columns(0).Caption(), "Season");
    EXPECT_EQ(dialog.tgrd_StockDetails->Columns(1).Caption(), "Numbers");
    EXPECT_EQ(GridColumn(dialog.tgrd_StockDetails, 0), (QStringList{"2007", "2008", "2009"}));
    TypeInto(dialog.tgrd_StockDetails, 1, 1, QStringLiteral("250"));
    TypeInto(dialog.tgrd_StockDetails, 0, 0, QStringLiteral("1999"));  // the season stays
    dialog.cmd_Okay->Click();
  });
  const std::int32_t ewes = vb::CLng(FarmValue("SELECT [Class ID] FROM [Stock Class Names]"));
  EXPECT_EQ(SeasonRows(ewes), (QStringList{"2007|0", "2008|250", "2009|0"}));
  EXPECT_TRUE(ownMessages.isEmpty()) << ownMessages.join('\n').toStdString();
  EXPECT_TRUE(Reports().empty()) << ReportsText().toStdString();
}

// The numbers come as the class's season rows stand in the table, without a sort of their own;
// Escape closes the dialog as its OK button does.
TEST_F(SeasonsTest, TheNumbersDialogReadsTheRowsInTheTablesOrderAndEscapeClosesIt) {
  OpenStock();
  const std::int32_t ewes = vb::CLng(FarmValue("SELECT [Class ID] FROM [Stock Class Names]"));
  Farm("DELETE FROM [Stock Details]");
  for (int season : {2009, 2007, 2008})
    Farm(QStringLiteral("INSERT INTO [Stock Details] ([Class ID], Season, [Number In Mob]) VALUES (%1, %2, 1)")
             .arg(ewes)
             .arg(season));
  WithNumbersDialog([&](frm_StockNumbers& dialog) {
    EXPECT_EQ(dialog.dat_StockDetails->RecordSource(),
              QStringLiteral("SELECT DISTINCTROW [Stock Details].Season, [Stock Details].[Number in mob] From "
                             "[Stock Details] WHERE [Stock Details].[Class ID]=%1;")
                  .arg(ewes));
    EXPECT_EQ(GridColumn(dialog.tgrd_StockDetails, 0), (QStringList{"2009", "2007", "2008"}));
    dialog.tgrd_StockDetails->setFocus();
    QTest::keyClick(dialog.tgrd_StockDetails, Qt::Key_Escape);
    EXPECT_FALSE(dialog.Loaded());
  });
}

TEST_F(SeasonsTest, ANumberTheFieldCannotTakeIsToldAndNotStored) {
  OpenStock();
  WithNumbersDialog([&](frm_StockNumbers& dialog) {
    TypeInto(dialog.tgrd_StockDetails, 1, 1, QStringLiteral("abc"));
    dialog.cmd_Okay->Click();
  });
  const std::int32_t ewes = vb::CLng(FarmValue("SELECT [Class ID] FROM [Stock Class Names]"));
  EXPECT_EQ(SeasonRows(ewes), (QStringList{"2007|0", "2008|0", "2009|0"}));
  EXPECT_EQ(ownMessages.size(), 1);
}

TEST_F(SeasonsTest, AClassWithoutSeasonRowsShowsAnEmptyGrid) {
  OpenStock();
  Farm("DELETE FROM [Stock Details]");
  WithNumbersDialog([&](frm_StockNumbers& dialog) {
    EXPECT_EQ(dialog.lbl_Stockname->Caption(), "Ewes");
    EXPECT_EQ(dialog.tgrd_StockDetails->RowCount(), 0);
  });
  EXPECT_TRUE(Reports().empty()) << ReportsText().toStdString();
}

TEST_F(SeasonsTest, WithoutACurrentClassTheButtonReportsOnce) {
  OpenStock();
  Farm("DELETE FROM [Stock Class Names]");
  Page().dat_Stock->Refresh();
  Page().cmd_Number->Click();
  QApplication::processEvents();
  ASSERT_EQ(Reports().size(), 1u);
  EXPECT_EQ(Reports()[0].sourceAndProcedure.section(' ', -1), "frm_setup.cmd_Number_Click");
  for (forms::Form* form : forms::Forms()) EXPECT_EQ(dynamic_cast<frm_StockNumbers*>(form), nullptr);
}

}  // namespace
}  // namespace settings::test
