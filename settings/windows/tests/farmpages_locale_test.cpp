// The farm details pages under the process locale the test runs in: numbers, money and dates
// typed as a user of that region types them, saved as the window saves them, stored as the same
// values in every region, and shown again in the region's own form when the window is opened anew.
#include "SetupFixture.h"

#include "settings/windows/GSTPage.h"
#include "settings/windows/frm_setup.h"

#include "CommonCode/Messages.h"
#include "platform/vb/DateTime.h"
#include "tests/support/ProcessLocale.h"

#include <cmath>

namespace settings::test {
namespace {

// What a user of the process's region types, and what the boxes show of the stored values.
struct Region {
  const char* name;
  const char* budgetYear;     // 1 July 2025, typed and shown
  const char* rate;           // nine and a half, typed and shown
  const char* wholeRate;      // seven
  const char* limit;          // twelve thousand and fifty cents, with the thousands mark
  const char* balance;        // the same without it
  const char* money;          // that amount in the region's money form
  const char* financialYear;  // 1 April 2026, typed and shown
  const char* area;           // twelve and a half
  const char* gstRate;        // twelve and a half
  const char* gstStart;       // 1 May 2026, typed and shown
};
const Region kNewZealand{"en_NZ",      "1/07/2025", "9.5",  "7",    "12,000.50", "12000.50",
                         "$12,000.50", "1/04/2026", "12.5", "12.5", "1/05/2026"};
const Region kGermany{"de_DE",       "01.07.2025", "9,5",  "7",    "12.000,50", "12000,50",
                      "12.000,50 €", "01.04.2026", "12,5", "12,5", "01.05.2026"};

// The region the process runs in, as the C library writes its numbers: never as the programs'
// own regional settings read it, which are what the test checks.
const Region& ProcessRegion() {
  return korimo::test::ProcessLocaleNumbers().decimalMark == QLatin1Char(',') ? kGermany : kNewZealand;
}

class FarmPagesLocaleTest : public SetupTest {
 protected:
  static QString Text(const char* text) { return QString::fromUtf8(text); }
  void ShowTab(int tab) {
    C().tab_Setup->SetCurrTab(tab);
    QApplication::processEvents();
  }
  QString Describe() const {
    QString text;
    for (const suite::MessageBoxCall& box : Boxes()) text += QStringLiteral("box: ") + box.prompt + QLatin1Char('\n');
    for (const suite::ErrorReport& report : Reports())
      text += QStringLiteral("report: ") + report.description + QLatin1Char('\n');
    return text;
  }
};

TEST_F(FarmPagesLocaleTest, ThePlannersNumbersMoneyAndDatesAreStoredAndShownAgainInTheRegionsForm) {
  const Region& region = ProcessRegion();
  SCOPED_TRACE(region.name);
  Exec(FarmPath(), "UPDATE [Farm Details] SET [OD Interest Rate] = 0, ODLimit = 0, [Budget Open Balance] = 0");
  Open(14);
  ShowTab(kPlannerTab);
  Type(C().txt_season, QStringLiteral("2025"), C().txt_BudgetYear);
  Type(C().txt_BudgetYear, Text(region.budgetYear), C().txt_odinterestrate);
  Type(C().txt_odinterestrate, Text(region.rate), C().txt_ODLimit);
  Type(C().txt_ODLimit, Text(region.limit), C().txt_OpBalance);
  Type(C().txt_OpBalance, Text(region.balance), C().txt_odinterestrate);
  ASSERT_TRUE(cmd_OK_Click(*window, kPlannerTab, false));
  EXPECT_EQ(Describe(), QString());

  EXPECT_EQ(vb::CDbl(StoredFarmDetail("Current Season")), 125);
  EXPECT_EQ(vb::CDate(StoredFarmDetail("Budget Year")), vb::DateSerial(2025, 7, 1));
  EXPECT_EQ(vb::CDate(Scalar(FarmPath(), "SELECT BgtStartDate FROM BudgetStart WHERE Season = 2025")),
            vb::DateSerial(2025, 7, 1));
  EXPECT_FLOAT_EQ(static_cast<float>(vb::CDbl(StoredFarmDetail("OD Interest Rate"))), 9.5f);
  EXPECT_EQ(vb::CDbl(StoredFarmDetail("ODLimit")), -12000.5);
  EXPECT_EQ(vb::CDbl(StoredFarmDetail("Budget Open Balance")), 12000.5);

  // Opened anew: every box shows the stored value as the region writes it.
  CloseWindow();
  Open(14);
  ShowTab(kPlannerTab);
  EXPECT_EQ(C().txt_season->Text(), "2025");
  EXPECT_EQ(C().txt_BudgetYear->Text(), Text(region.budgetYear));
  EXPECT_EQ(C().txt_odinterestrate->Text(), Text(region.rate));
  EXPECT_EQ(C().txt_ODLimit->Text(), Text(region.money));
  EXPECT_EQ(C().txt_OpBalance->Text(), Text(region.money));

  // Passing through the boxes and saving again stores what they show: the same values.
  for (forms::TextBox* box : {C().txt_odinterestrate, C().txt_ODLimit, C().txt_OpBalance}) box->setFocus();
  C().txt_BudgetYear->setFocus();
  ASSERT_TRUE(cmd_OK_Click(*window, kPlannerTab, false));
  EXPECT_EQ(Describe(), QString());
  EXPECT_FLOAT_EQ(static_cast<float>(vb::CDbl(StoredFarmDetail("OD Interest Rate"))), 9.5f);
  EXPECT_EQ(vb::CDbl(StoredFarmDetail("ODLimit")), -12000.5);
  EXPECT_EQ(vb::CDbl(StoredFarmDetail("Budget Open Balance")), 12000.5);
  EXPECT_EQ(vb::CDate(StoredFarmDetail("Budget Year")), vb::DateSerial(2025, 7, 1));
}

// A whole rate is a rate too: typed "7" it is stored as 7 and shown as 7.
TEST_F(FarmPagesLocaleTest, AWholeOverdraftRateIsStoredAndShown) {
  const Region& region = ProcessRegion();
  SCOPED_TRACE(region.name);
  Exec(FarmPath(), "UPDATE [Farm Details] SET [OD Interest Rate] = 0");
  Open(14);
  ShowTab(kPlannerTab);
  Type(C().txt_odinterestrate, Text(region.wholeRate), C().txt_ODLimit);
  ASSERT_TRUE(cmd_OK_Click(*window, kPlannerTab, false));
  EXPECT_EQ(vb::CDbl(StoredFarmDetail("OD Interest Rate")), 7);
  CloseWindow();
  Open(14);
  ShowTab(kPlannerTab);
  EXPECT_EQ(C().txt_odinterestrate->Text(), "7");
}

TEST_F(FarmPagesLocaleTest, TheFarmPagesAreaAndFinancialYearAreStoredAndShownAgain) {
  const Region& region = ProcessRegion();
  SCOPED_TRACE(region.name);
  Open(14);
  ShowTab(0);
  Type(C().txt_area, Text(region.area), C().txt_FinYear);
  Type(C().txt_FinYear, Text(region.financialYear), C().txt_area);
  ASSERT_TRUE(cmd_OK_Click(*window, 0, false));
  EXPECT_EQ(Describe(), QString());
  EXPECT_FLOAT_EQ(static_cast<float>(vb::CDbl(StoredFarmDetail("Effective Area"))), 12.5f);
  EXPECT_EQ(vb::CDate(StoredFarmDetail("Financial Year")), vb::DateSerial(2026, 4, 1));

  CloseWindow();
  Open(14);
  EXPECT_EQ(C().txt_area->Text(), Text(region.area));
  EXPECT_EQ(C().txt_FinYear->Text(), Text(region.financialYear));
}

TEST_F(FarmPagesLocaleTest, TheGSTPagesRateAndStartDateAreStoredAndShownAgain) {
  const Region& region = ProcessRegion();
  SCOPED_TRACE(region.name);
  Configure("[TAX]\r\nValueAddedTax=Y");
  Exec(FarmPath(), "UPDATE [Farm Details] SET [GST Rate] = 15, [GST Start Date] = #4/1/2026#");
  Exec(FarmPath(), "DELETE FROM TaxReturns");
  PageTable pages = ProgramPages();
  AddGSTPage(pages);
  Open(14, pages);
  const int tab = 3;  // the GST page, after the farm, the headings and the enterprises
  ShowTab(tab);
  const auto index = static_cast<std::size_t>(session.gGSTIndex);
  ASSERT_TRUE(C().txt_GSTRate[index]->isVisible());
  Type(C().txt_GSTRate[index], Text(region.gstRate), C().txt_GSTDate[index]);
  Type(C().txt_GSTDate[index], Text(region.gstStart), C().txt_Regist[index]);
  components.messageBox.Answer(vbYes);  // the changed start date's warning
  ASSERT_TRUE(cmd_OK_Click(*window, tab, false));
  EXPECT_FLOAT_EQ(static_cast<float>(vb::CDbl(StoredFarmDetail("GST Rate"))), 12.5f);
  EXPECT_EQ(vb::CDate(StoredFarmDetail("GST Start Date")), vb::DateSerial(2026, 5, 1));

  CloseWindow();
  Open(14, pages);
  ShowTab(tab);
  EXPECT_EQ(C().txt_GSTRate[index]->Text(), Text(region.gstRate));
  EXPECT_EQ(C().txt_GSTDate[index]->Text(), Text(region.gstStart));
}

}  // namespace
}  // namespace settings::test
