// Add Stock's number under the process locale the test runs in: typed as a user of that region
// types it, with the thousands mark or a fraction, it gives the class that many animals; letters
// are told.
#include "settings/windows/frm_addStock.h"
#include "settings/windows/tests/StockFixture.h"

#include "platform/editors/testing/RecordingStockClassEditor.h"
#include "platform/vb/Regional.h"

namespace settings::test {
namespace {

class StockClassLocaleTest : public StockTest {
 protected:
  // A new class opens in the stock-class editor: the recording one here.
  editors::testing::RecordingStockClassEditors editors;
};

TEST_F(StockClassLocaleTest, TheNumberIsReadAsTheRegionWritesIt) {
  const bool comma = vb::Regional::Current().decimalSeparator == QLatin1Char(',');
  const struct {
    const char* typed;
    int stored;
  } cases[] = {{comma ? "1.200" : "1,200", 1200}, {comma ? "2,5" : "2.5", 2}, {comma ? "3,5" : "3.5", 4}};
  OpenStock();
  int n = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    const QString name = QStringLiteral("Mob %1").arg(++n);
    WithDialogs<frm_addStock>([&] { Page().cmd_AddStock->Click(); }, {[&](frm_addStock& d) {
                                d.txt_StockName->SetText(name);
                                d.txt_NumberInMob->SetText(QString::fromLatin1(c.typed));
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
