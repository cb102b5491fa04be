// The boxes of the Farm, GST and Planner pages on the demo farm: the Enter key's way through each
// page, the checks made when a box is left, the date boxes with their pickers, and the season,
// overdraft limit and opening balance written at once.
#include "SetupFixture.h"

#include "settings/windows/bas_SETUP.h"
#include "settings/windows/frm_setup.h"

#include "CommonCode/KRDatePicker.h"
#include "platform/forms/DataControl.h"
#include "platform/forms/Lists.h"
#include "platform/vb/DateTime.h"
#include "platform/vb/Regional.h"

#include <QToolButton>

namespace settings::test {
namespace {


// The window's activation, as the runtime raises it when the window comes to the front again.
struct Activation : frm_setup {
  // `Form_Activate` is protected. A member pointer taken through this derived class may name it,
  // and is then applied to a plain `frm_setup` object.
  static void Raise(frm_setup& frm) { (frm.*&Activation::Form_Activate)(); }
};

class FarmPageTest : public SetupTest {
 protected:
  // The name of the focused control, with its index for an array's element ("txt_FarmName(4)").
  static QString Focused() {
    QWidget* w = QApplication::focusWidget();
    if (w == nullptr) return QStringLiteral("(none)");
    // A negative index means the widget is not an element of a control array, so only its object
    // name is given.
    const int index = forms::ArrayIndex(w);
    return index < 0 ? w->objectName() : QStringLiteral("%1(%2)").arg(w->objectName()).arg(index);
  }
  // Enter in the focused box, `times` times; the names of the boxes the focus went to.
  static QStringList EnterWalk(int times) {
    QStringList walk;
    for (int i = 0; i < times; ++i) {
      // Each press goes to whatever holds the focus at that moment. The walk therefore follows the
      // page's own focus moves.
      QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
      walk << Focused();
    }
    return walk;
  }
  void ShowPlanner() {
    C().tab_Setup->SetCurrTab(kPlannerTab);
    QApplication::processEvents();
  }
};

TEST_F(FarmPageTest, EnterWalksTheFarmBoxesTopToBottomAndBackToTheName) {
  Open(14);
  C().txt_FarmName[0]->setFocus();
  // The expected order is elements 4, 3, 2, 6, 1 and 5, then the financial year and the area, and
  // back to element 0. Nine presses make one full lap.
  EXPECT_EQ(EnterWalk(9), (QStringList{"txt_FarmName(4)", "txt_FarmName(3)", "txt_FarmName(2)", "txt_FarmName(6)",
                                       "txt_FarmName(1)", "txt_FarmName(5)", "txt_FinYear", "txt_area",
                                       "txt_FarmName(0)"}));
  EXPECT_EQ(C().txt_FarmName[0]->Text(), "Kowhai Downs Station");  // the key went no further
}

TEST_F(FarmPageTest, WithoutTheAreaTheFinancialYearLeadsBackToTheName) {
  Open(11);
  C().txt_FinYear->setFocus();
  // Here Enter in the financial year skips the area box and goes straight to the name.
  EXPECT_EQ(EnterWalk(1), QStringList{"txt_FarmName(0)"});
}

TEST_F(FarmPageTest, EnterWalksThePlannerBoxesFromTheBudgetYearToTheOpeningBalance) {
  Open(14);
  ShowPlanner();
  C().txt_season->setFocus();
  // Four presses from the season reach the opening balance.
  EXPECT_EQ(EnterWalk(4), (QStringList{"txt_BudgetYear", "txt_odinterestrate", "txt_ODLimit", "txt_OpBalance"}));
  // Without value-added tax Enter in the opening balance stores it and stays.
  Type(C().txt_OpBalance, "1200");
  EXPECT_EQ(EnterWalk(1), QStringList{"txt_OpBalance"});
  EXPECT_EQ(vb::CDbl(StoredFarmDetail("Budget Open Balance")), 1200);
}

TEST_F(FarmPageTest, WithValueAddedTaxTheOpeningBalanceLeadsToTheBudgetGSTBox) {
  // Turns value-added tax on before the window opens, which changes where Enter leads from the
  // opening balance.
  Configure("[TAX]\r\nValueAddedTax=Y");
  Open(14);
  C().tab_Setup->SetCurrTab(4);  // the Planner, after the GST page
  QApplication::processEvents();
  // The thousands separator is accepted: "2,500" is stored as 2500.
  Type(C().txt_OpBalance, "2,500");
  EXPECT_EQ(EnterWalk(1), QStringList{"chk_PlannerGST"});
  EXPECT_EQ(vb::CDbl(StoredFarmDetail("Budget Open Balance")), 2500);
}

TEST_F(FarmPageTest, TheSeasonIsStoredAtOnceWithinTheMapsSeasons) {
  Open(14);
  ShowPlanner();
  // On the demo farm the seasons run from 2024 to 2027.
  EXPECT_EQ(session.gFirstSeason, 2024);
  EXPECT_EQ(session.gLastSeason, 2027);

  Type(C().txt_season, "2025");
  Leave(C().txt_BudgetYear);
  // A season is stored as its year less 1900: 2025 gives 125. Likewise 2024 gives 124 and 2027
  // gives 127 in the next test.
  EXPECT_EQ(vb::CDbl(StoredFarmDetail("Current Season")), 125);
  EXPECT_TRUE(Boxes().empty());

  // 2031 is past 2027, so it is refused. The box shows 2025 again and the stored 125 stays.
  Type(C().txt_season, "2031");
  Leave(C().txt_BudgetYear);
  ASSERT_EQ(Boxes().size(), 1u);
  EXPECT_EQ(Boxes()[0].prompt,
            "The value entered is incorrect.  Season range is 2024 to 2027.\r\rYou may create more 'Seasons' in the "
            "Planner.");
  EXPECT_EQ(Boxes()[0].heading, "Invalid Entry");
  EXPECT_EQ(Boxes()[0].title, "Kowhai Downs Station");
  EXPECT_EQ(Boxes()[0].style, 3);
  EXPECT_EQ(Boxes()[0].buttons, 0);
  EXPECT_EQ(C().txt_season->Text(), "2025");
  EXPECT_EQ(vb::CDbl(StoredFarmDetail("Current Season")), 125);
}

TEST_F(FarmPageTest, TheArrowsStoreEverySeasonOfTheRangeTheFirstIncluded) {
  Open(14);
  ShowPlanner();
  C().txt_season->SetText("2025");
  QToolButton* down = C().css_bgtseason->DownButton();
  QToolButton* up = C().css_bgtseason->UpButton();
  // From 2025, one step down reaches 2024, the first season.
  down->click();
  EXPECT_EQ(C().txt_season->Text(), "2024");
  EXPECT_EQ(vb::CDbl(StoredFarmDetail("Current Season")), 124);
  down->click();  // already the first: nothing changes
  EXPECT_EQ(C().txt_season->Text(), "2024");
  up->click();
  up->click();
  // Three steps up from 2024 reach 2027. The fourth click is already at the last season and
  // changes nothing.
  up->click();
  up->click();
  EXPECT_EQ(C().txt_season->Text(), "2027");
  EXPECT_EQ(vb::CDbl(StoredFarmDetail("Current Season")), 127);
  EXPECT_TRUE(Reports().empty());
}

// The limit is typed positive and stored negative, as the region reads it; it reads back as it
// was typed, in the region's money form: when the window comes back, and when the Planner is
// opened anew (where passing through the box stores what it shows).
TEST_F(FarmPageTest, TheOverdraftLimitIsStoredNegativeAndReadsBackAsTyped) {
  struct Case {
    const char* region;
    const char* typed;
    double stored;
    const char* shown;
  };
  const Case cases[] = {{"en_NZ", "5,000", -5000, "$5,000.00"},
                        {"en_NZ", "-3000", -3000, "$3,000.00"},
                        {"en_NZ", "0", 0, "$0.00"},
                        {"en_NZ", "1250.50", -1250.5, "$1,250.50"},
                        {"de_DE", "5.000", -5000, "5.000,00 €"},
                        {"de_DE", "1250,5", -1250.5, "1.250,50 €"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.region) + " " + c.typed);
    // Sets the region for this case only; it is restored when the loop body ends.
    vb::ScopedRegional region{QString::fromLatin1(c.region)};
    Open(14);
    ShowPlanner();
    Type(C().txt_ODLimit, QString::fromLatin1(c.typed));
    Leave(C().txt_OpBalance);
    EXPECT_EQ(vb::CDbl(StoredFarmDetail("ODLimit")), c.stored);
    // The activation reads the stored limit back into the box, shown positive in the region's
    // money form.
    Activation::Raise(*window);
    EXPECT_EQ(C().txt_ODLimit->Text(), QString::fromUtf8(c.shown));
    CloseWindow();
    Open(14);
    ShowPlanner();
    EXPECT_EQ(C().txt_ODLimit->Text(), QString::fromUtf8(c.shown));
    // The focus is passed through the box on the freshly opened window, and leaving it must store
    // the same amount again.
    C().txt_ODLimit->setFocus();
    Leave(C().txt_OpBalance);
    EXPECT_EQ(vb::CDbl(StoredFarmDetail("ODLimit")), c.stored);
    EXPECT_TRUE(Boxes().empty());
    CloseWindow();
  }
}

TEST_F(FarmPageTest, ARefusedAmountShowsWhatIsStored) {
  Exec(FarmPath(), "UPDATE [Farm Details] SET ODLimit = -5000, [Budget Open Balance] = 1200");
  Open(14);
  ShowPlanner();
  Type(C().txt_ODLimit, "abc");
  // "abc" is refused. The box shows the stored -5000 as the positive "$5,000.00".
  Leave(C().txt_OpBalance);
  EXPECT_EQ(C().txt_ODLimit->Text(), "$5,000.00");
  Type(C().txt_OpBalance, "lots");
  Leave(C().txt_ODLimit);
  EXPECT_EQ(C().txt_OpBalance->Text(), "$1,200.00");
  ASSERT_EQ(Boxes().size(), 2u);
  EXPECT_EQ(Boxes()[0].prompt, "Overdraft limit needs to be a number");
  EXPECT_EQ(Boxes()[1].prompt, "Opening Balance needs to be a number");
  for (const suite::MessageBoxCall& box : Boxes()) {
    EXPECT_EQ(box.heading, "Invalid Entry");
    EXPECT_EQ(box.style, 3);
  }
  EXPECT_EQ(vb::CDbl(StoredFarmDetail("ODLimit")), -5000);

  // The limit is set to Null, and `Refresh` makes the page read it again.
  Exec(FarmPath(), "UPDATE [Farm Details] SET ODLimit = Null");
  C().dat_FarmDetails->Refresh();
  Type(C().txt_ODLimit, "x");
  Leave(C().txt_OpBalance);
  // With nothing stored, the refused text is replaced by "0".
  EXPECT_EQ(C().txt_ODLimit->Text(), "0");
}

// Leaving the limit's or the balance's box stores that amount alone: an edit waiting in a bound
// box of the page (the budget GST account's code) waits for the page's save.
TEST_F(FarmPageTest, LeavingAnAmountsBoxStoresThatAmountAlone) {
  Exec(FarmPath(),
       "UPDATE [Farm Details] SET ODLimit = -5000, [Budget Open Balance] = 1200, [Bgt GST Account] = 4670");
  Open(14);
  ShowPlanner();
  // An edit in the bound GST account box, which leaving the amount boxes must not write.
  C().txt_GSTAccount->SetText(QStringLiteral("4671"));
  Type(C().txt_ODLimit, QStringLiteral("7500"), C().txt_OpBalance);
  Type(C().txt_OpBalance, QStringLiteral("2500"), C().txt_ODLimit);
  EXPECT_EQ(vb::CDbl(StoredFarmDetail("ODLimit")), -7500);
  EXPECT_EQ(vb::CDbl(StoredFarmDetail("Budget Open Balance")), 2500);
  // The account is still 4670 in the table while the box shows 4671. Only the Planner's save below
  // writes 4671.
  EXPECT_EQ(vb::CLng(StoredFarmDetail("Bgt GST Account")), 4670);
  EXPECT_EQ(C().txt_GSTAccount->Text(), "4671");
  ASSERT_TRUE(cmd_OK_Click(*window, kPlannerTab, false));
  EXPECT_EQ(vb::CLng(StoredFarmDetail("Bgt GST Account")), 4671);
  EXPECT_TRUE(Boxes().empty());
  EXPECT_TRUE(Reports().empty());
}

TEST_F(FarmPageTest, AnOverdraftEntryNotYetCheckedOutlivesTheWindowsActivation) {
  Exec(FarmPath(), "UPDATE [Farm Details] SET ODLimit = -5000, [Budget Open Balance] = 1200");
  Open(14);
  ShowPlanner();
  Type(C().txt_ODLimit, "7500");
  Activation::Raise(*window);
  // The unchecked "7500" survives the activation. The balance box is shown in money form.
  EXPECT_EQ(C().txt_ODLimit->Text(), "7500");
  EXPECT_EQ(C().txt_OpBalance->Text(), "$1,200.00");
  Leave(C().txt_OpBalance);
  EXPECT_EQ(vb::CDbl(StoredFarmDetail("ODLimit")), -7500);
  Activation::Raise(*window);
  EXPECT_EQ(C().txt_ODLimit->Text(), "$7,500.00");  // checked: the stored value again, as entered
}

// An amount beyond what the farm row keeps is told, naming the box, and the box shows the stored
// amount again; nothing is written.
TEST_F(FarmPageTest, AnAmountTooLargeIsToldAndTheStoredOneShown) {
  const struct {
    const char* region;
    bool limit;
    const char* typed;
    const char* prompt;
    const char* shown;
  } cases[] = {{"en_NZ", true, "1e309", "Overdraft limit is too large", "$5,000.00"},
               {"en_NZ", true, "99999999999999999", "Overdraft limit is too large", "$5,000.00"},
               {"en_NZ", false, "1000000000000000", "Opening Balance is too large", "$1,200.00"},
               {"de_DE", true, "99.999.999.999.999.999", "Overdraft limit is too large", "5.000,00 €"},
               {"de_DE", false, "1e309", "Opening Balance is too large", "1.200,00 €"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.region) + " " + c.typed);
    vb::ScopedRegional region{QString::fromLatin1(c.region)};
    // The stored amounts are reset in each case, and the window is opened anew. `before` counts
    // the boxes already shown, since the list grows across cases.
    Exec(FarmPath(), "UPDATE [Farm Details] SET ODLimit = -5000, [Budget Open Balance] = 1200");
    Open(14);
    ShowPlanner();
    const std::size_t before = Boxes().size();
    forms::TextBox* box = c.limit ? C().txt_ODLimit : C().txt_OpBalance;
    Type(box, QString::fromLatin1(c.typed));
    Leave(c.limit ? C().txt_OpBalance : C().txt_ODLimit);
    ASSERT_EQ(Boxes().size(), before + 1);
    EXPECT_EQ(Boxes().back().prompt, c.prompt);
    EXPECT_EQ(Boxes().back().heading, "Invalid Entry");
    EXPECT_EQ(box->Text(), QString::fromUtf8(c.shown));
    // Neither amount is written, whichever box was refused.
    EXPECT_EQ(vb::CDbl(StoredFarmDetail("ODLimit")), -5000);
    EXPECT_EQ(vb::CDbl(StoredFarmDetail("Budget Open Balance")), 1200);
    EXPECT_TRUE(Reports().empty());
    CloseWindow();
  }
}

TEST_F(FarmPageTest, TheInterestRateBoxKeepsTheFocusUntilItHoldsANumber) {
  Exec(FarmPath(), "UPDATE [Farm Details] SET [OD Interest Rate] = 9.5");
  Open(14);
  ShowPlanner();
  Type(C().txt_odinterestrate, "");
  // An empty rate is refused. The focus stays in the box, and the stored 9.5 is put back.
  Leave(C().txt_ODLimit);
  EXPECT_EQ(Focused(), "txt_odinterestrate");
  EXPECT_EQ(C().txt_odinterestrate->Text(), "9.5");
  // The box holds a number again, so this time the focus moves on.
  Leave(C().txt_ODLimit);
  EXPECT_EQ(Focused(), "txt_ODLimit");
}

TEST_F(FarmPageTest, TheAreaBoxPutsBackItsTextAndLetsTheFocusGo) {
  Open(14);
  Type(C().txt_area, "lots");
  Leave(C().txt_FarmName[0]);
  // The area box also puts back its stored text, 640. Unlike the rate box, it lets the focus go.
  EXPECT_EQ(C().txt_area->Text(), "640");
  EXPECT_EQ(Focused(), "txt_FarmName(0)");
}

TEST_F(FarmPageTest, TheGSTRateTakesZeroToAHundredAndKeepsTheFocusOtherwise) {
  struct Case {
    const char* region;
    const char* typed;
    bool accepted;
  };
  // The range includes both 0 and 100. 100.5 and -1 lie just outside it. The empty text and "abc"
  // are refused as well.
  const Case cases[] = {{"en_NZ", "100", true},   {"en_NZ", "0", true},     {"en_NZ", "12.5", true},
                        {"en_NZ", "100.5", false}, {"en_NZ", "-1", false},  {"en_NZ", "", false},
                        {"en_NZ", "abc", false},   {"de_DE", "12,5", true}, {"de_DE", "100,5", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.region) + " '" + c.typed + "'");
    vb::ScopedRegional region{QString::fromLatin1(c.region)};
    Open(14);
    C().tab_Setup->SetCurrTab(3);
    QApplication::processEvents();
    forms::TextBox* rate = C().txt_GSTRate[1];
    // A known starting text, so that a refused entry can be seen putting "15" back.
    rate->SetText("15");
    Type(rate, QString::fromLatin1(c.typed));
    Leave(C().txt_GSTDate[1]);
    EXPECT_EQ(Focused(), c.accepted ? "txt_GSTDate(1)" : "txt_GSTRate(1)");
    EXPECT_EQ(rate->Text(), c.accepted ? QString::fromLatin1(c.typed) : QStringLiteral("15"));
    CloseWindow();
  }
}

TEST_F(FarmPageTest, EnterWalksTheGSTBoxes) {
  Open(14);
  C().tab_Setup->SetCurrTab(3);
  QApplication::processEvents();
  C().txt_GSTRate[1]->SetText("15");
  C().txt_GSTDate[1]->SetText("1/04/2026");
  C().txt_GSTRate[1]->setFocus();
  // From the rate, Enter goes to the date and then to the return period list.
  EXPECT_EQ(EnterWalk(2), (QStringList{"txt_GSTDate(1)", "lst_ReturnPeriod(1)"}));
}

TEST_F(FarmPageTest, ADateBoxShowsTheShortDateAndMovesItsPickerOrTurnsRed) {
  Open(14);
  forms::TextBox* year = C().txt_FinYear;
  Type(year, "1/7/07");
  Leave(C().txt_area);
  // "1/7/07" is shown as the short date "1/07/2007" in the default colour, and the picker moves to
  // the same day.
  EXPECT_EQ(year->Text(), "1/07/2007");
  EXPECT_EQ(year->ForeColor(), 0);
  EXPECT_EQ(C().DatePicker_FinYear->DateSelected(), vb::DateSerial(2007, 7, 1));

  // 31 February does not exist. The box is refused, the text is put back, and the focus still
  // moves on to the area box.
  Type(year, "31/02/2007");
  Leave(C().txt_area);
  ASSERT_EQ(Boxes().size(), 1u);
  EXPECT_EQ(Boxes()[0].prompt, "Financial Year Start needs to be a date");
  EXPECT_EQ(year->Text(), "1/07/2007");  // what the box held
  EXPECT_EQ(year->ForeColor(), 0);
  EXPECT_EQ(Focused(), "txt_area");
  EXPECT_EQ(C().DatePicker_FinYear->DateSelected(), vb::DateSerial(2007, 7, 1));

  // A day picked in the picker is shown in the box.
  C().DatePicker_FinYear->SetDateSelected(vb::DateSerial(2025, 4, 1));
  // The picker sets the box's text, but the stored year stays as it was until a save.
  EXPECT_EQ(year->Text(), "1/04/2025");
  EXPECT_EQ(vb::CDate(StoredFarmDetail("Financial Year")), vb::DateSerial(2026, 7, 1));  // written by the save only
}

// A date that does not exist is told, naming its box, and the box shows again what it held; the
// stored date stays and the page saves it unchanged.
TEST_F(FarmPageTest, ADateThatDoesNotExistIsToldAndTheOldDateShown) {
  const struct {
    const char* region;
    const char* typed;
  } cases[] = {{"en_NZ", "31/02/2027"}, {"de_DE", "31.02.2027"}, {"en_NZ", "soon"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.region) + " " + c.typed);
    vb::ScopedRegional region{QString::fromLatin1(c.region)};
    Open(14);
    const std::size_t before = Boxes().size();
    const QString financial = C().txt_FinYear->Text();
    Type(C().txt_FinYear, QString::fromLatin1(c.typed));
    Leave(C().txt_area);
    ShowPlanner();
    const QString budget = C().txt_BudgetYear->Text();
    Type(C().txt_BudgetYear, QString::fromLatin1(c.typed));
    Leave(C().txt_odinterestrate);
    ASSERT_EQ(Boxes().size(), before + 2);
    EXPECT_EQ(Boxes()[before].prompt, "Financial Year Start needs to be a date");
    EXPECT_EQ(Boxes()[before + 1].prompt, "Budget Year Start needs to be a date");
    EXPECT_EQ(C().txt_FinYear->Text(), financial);
    EXPECT_EQ(C().txt_BudgetYear->Text(), budget);
    // Both pages are saved: tab 0 holds the financial year and the Planner holds the budget year.
    for (int tab : {0, kPlannerTab}) EXPECT_TRUE(cmd_OK_Click(*window, tab, false));
    EXPECT_EQ(vb::CDate(StoredFarmDetail("Financial Year")), vb::DateSerial(2026, 7, 1));
    // The stored budget year equals the text the box showed before the refused entry.
    EXPECT_EQ(vb::CDate(StoredFarmDetail("Budget Year")), vb::CDate(vb::Variant(budget)));
    CloseWindow();
  }
}

TEST_F(FarmPageTest, TheTaxationPagesStartDatesShareTheDateBoxesHandlers) {
  // The Taxation page places members 2 and 3 of the arrays with its own controls.
  PageTable pages = ProgramPages();
  // Replaces the builder of page 5 so that elements 2 and 3 of the date arrays exist on the
  // window.
  pages[5].Build = [](frm_setup& frm, forms::Frame& frame) {
    for (int i : {2, 3}) {
      frm.C().txt_GSTDate[static_cast<std::size_t>(i)] = new forms::TextBox(&frame, QStringLiteral("txt_GSTDate"), i);
      frm.C().DatePicker_GSTDate[static_cast<std::size_t>(i)] = new KRDatePicker(&frame);
    }
  };
  Open(14, std::move(pages));
  forms::TextBox* income = C().txt_GSTDate[3];
  income->SetText("1/4/26");
  bool cancel = false;
  // The validation is raised directly, as the runtime would raise it. `cancel` staying false means
  // the date was accepted.
  emit income->Validate(cancel);
  EXPECT_FALSE(cancel);
  EXPECT_EQ(income->Text(), "1/04/2026");
  EXPECT_EQ(C().DatePicker_GSTDate[3]->DateSelected(), vb::DateSerial(2026, 4, 1));
  // The other way round: the picker of element 2 sets the text of its box.
  C().DatePicker_GSTDate[2]->SetDateSelected(vb::DateSerial(2025, 4, 1));
  EXPECT_EQ(C().txt_GSTDate[2]->Text(), "1/04/2025");
  // Enter is left to the platform on these two.
  int key = 13;
  emit income->KeyPress(key);
  // The key code is unchanged, so the handler did not take the key.
  EXPECT_EQ(key, 13);
}

TEST_F(FarmPageTest, ThePickersAreSetUpAsTheWindowWasDesigned) {
  Open(14);
  for (KRDatePicker* picker : {C().DatePicker_FinYear, C().DatePicker_BudgetYear, C().DatePicker_GSTDate[0],
                               C().DatePicker_GSTDate[1]}) {
    EXPECT_EQ(picker->DescriptionFormat(), "dd/mm/yyyy");
    EXPECT_EQ(picker->FirstDayOfWeek(), 1);
    EXPECT_FALSE(picker->UseHandCursor());
    EXPECT_TRUE(picker->ShowNonMonthDays());
  }
  // The boxes' maximum lengths as designed: 25, 20 and 50.
  EXPECT_EQ(C().txt_FarmName[1]->MaxLength(), 25);
  EXPECT_EQ(C().txt_Regist[0]->MaxLength(), 20);
  EXPECT_EQ(C().txt_GSTRate[1]->MaxLength(), 50);
}

TEST_F(FarmPageTest, TheDiaryOptionsAreNotOnTheWindowSoTheirChangeIsReported) {
  Open(14);
  // Called directly, the handler must produce exactly one report, whose source ends with
  // "optDiaryChange".
  optDiaryChange(*window);
  ASSERT_EQ(Reports().size(), 1u);
  EXPECT_TRUE(Reports()[0].sourceAndProcedure.endsWith("optDiaryChange")) << Reports()[0].sourceAndProcedure.toStdString();
}

}  // namespace
}  // namespace settings::test
