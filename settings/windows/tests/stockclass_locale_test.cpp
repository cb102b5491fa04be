// Add Stock's number under the process locale the test runs in: typed as a user of that region
// types it, with the thousands mark or a fraction, it gives the class that many animals; letters
// are told.
#include "settings/windows/frm_addStock.h"
#include "settings/windows/tests/StockFixture.h"

#include "platform/editors/testing/RecordingStockClassEditor.h"
#include "platform/vb/Regional.h"
#include "tests/support/ProcessLocale.h"

namespace settings::test {
namespace {

class StockClassLocaleTest : public StockTest {
 protected:
  // The user's region is the process's, as the program reads it at its start: not the New
  // Zealand settings the list pages' fixture pins.
  void SetUp() override {
    StockTest::SetUp();
    vb::Regional::ResetToProcessLocale();
  }
  // A new class opens in the stock-class editor: the recording one here.
  editors::testing::RecordingStockClassEditors editors;
};

TEST_F(StockClassLocaleTest, TheNumberIsReadAsTheRegionWritesIt) {
  // Written as the process locale writes numbers ("1.200" and "2,5" in Germany).
  const korimo::test::ProcessNumbers numbers = korimo::test::ProcessLocaleNumbers();
  const struct {
    QString typed;
    int stored;
  } cases[] = {{numbers.Written("1_200"), 1200}, {numbers.Written("2.5"), 2}, {numbers.Written("3.5"), 4}};
  OpenStock();
  int n = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed.toStdString());
    const QString name = QStringLiteral("Mob %1").arg(++n);
    WithDialogs<frm_addStock>([&] { Page().cmd_AddStock->Click(); }, {[&](frm_addStock& d) {
                                d.txt_StockName->SetText(name);
                                d.txt_NumberInMob->SetText(c.typed);
                                d.cmd_Okay->Click();
                                EXPECT_FALSE(d.Loaded());
                              }});
    EXPECT_EQ(SeasonRows(IdOf(name)).value(0), QStringLiteral("2007|%1").arg(c.stored));
  }
  EXPECT_TRUE(Boxes().empty());

  WithDialogs<frm_addStock>([&] { Page().cmd_AddStock->Click(); }, {[&](frm_addStock& d) {
                              d.txt_StockName->SetText(QStringLiteral("Wethers"));
                              d.txt_NumberInMob->SetText(QStringLiteral("zwölf"));
                              d.cmd_Okay->Click();
                              EXPECT_TRUE(d.Loaded());
                              EXPECT_EQ(LastBox().prompt, "Number needs to be a number");
                              EXPECT_EQ(d.txt_NumberInMob->Text(), "4");
                              d.cmd_Okay->Click();
                            }});
  EXPECT_EQ(SeasonRows(IdOf("Wethers")).value(0), "2007|4");
  EXPECT_TRUE(Reports().empty()) << ReportsText().toStdString();
}

}  // namespace
}  // namespace settings::test
