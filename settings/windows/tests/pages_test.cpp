// The settings window's pages: the Setup rows of the calling module become SetupPages and the
// tabs, with the GST page chosen by the farm database and the tax settings, and the captions and
// columns that follow the launch option.
#include "SetupFixture.h"

#include "settings/windows/SetupConventions.h"
#include "settings/windows/frm_setup.h"

#include "CommonCode/krFunctions.h"
#include "platform/forms/Lists.h"
#include "platform/grid/TDBGrid.h"

namespace settings::test {
namespace {

class PagesTest : public SetupTest {
 protected:
  QStringList PageNames() const {
    QStringList names;
    for (const SetupPage& page : session.SetupPages) names << PageName(page);
    return names;
  }
  QList<int> Frames() const {
    QList<int> frames;
    for (const SetupPage& page : session.SetupPages) frames << page.Frame;
    return frames;
  }
};

TEST_F(PagesTest, TheFarmModuleOfTheDemoGetsItsPagesWithoutTheSecondGSTPage) {
  // Value-added tax off and a farm database that holds TaxTypes: frame 9 is left out.
  Open(14);
  EXPECT_EQ(Tabs().join('|'), "Farm|Headings|Enterprise|GST|Planner|Taxation|Stock|Wages|About");
  EXPECT_EQ(PageNames(), Tabs());
  EXPECT_EQ(Frames(), (QList<int>{0, 1, 2, 3, 4, 5, 6, 8, 7}));
  EXPECT_EQ(session.SetupPages[0].Name.size(), 25);
  EXPECT_EQ(session.SetupPages[5].Key, "T");
  EXPECT_EQ(C().lbl_name->Caption(), "Farm");
  EXPECT_EQ(C().cboUnits->Text(), "hectares");
  EXPECT_FALSE(C().vse_PlannerGST->Visible());
  EXPECT_FALSE(C().tgrd_codes2->Columns(2).Visible());
  EXPECT_TRUE(C().tgrd_codes2->Columns(6).Visible());
  EXPECT_FALSE(C().tgrd_codes2->Columns(0).Visible());
  EXPECT_EQ(ShownFrames(), QList<int>{0});
  EXPECT_TRUE(Reports().empty());
}

// With value-added tax on the module's list holds both GST frames; one GST page is shown, the
// one that fits the farm database, so that no second tab saves boxes the user never saw.
TEST_F(PagesTest, ValueAddedTaxListsOneGSTPageAndNamesTheFourthTabAfterTheTax) {
  Configure("[TAX]\r\nValueAddedTax=Yes\r\nTaxName=VAT");
  Open(14);
  EXPECT_EQ(Tabs().join('|'), "Farm|Headings|Enterprise|VAT|Planner|Taxation|Stock|Wages|About");
  EXPECT_EQ(Frames(), (QList<int>{0, 1, 2, 9, 4, 5, 6, 8, 7}));
  EXPECT_EQ(session.SetupPages[3].Key, "V");
  EXPECT_TRUE(C().vse_PlannerGST->Visible());
  EXPECT_EQ(C().lbl_plannerGSt->Caption(), "Budget VAT");
  EXPECT_EQ(C().chk_PlannerGST->Caption(), "Calculate VAT in Budget");
  EXPECT_EQ(C().lbl_GSTHeading->Caption(), "VAT Heading");
  EXPECT_TRUE(C().tgrd_codes2->Columns(2).Visible());
  EXPECT_EQ(C().tgrd_codes2->Columns(2).Caption(), "VAT");
}

TEST_F(PagesTest, WithoutGSTTypesTheShortGSTPageIsTheOneShown) {
  Exec(FarmPath(), "DROP TABLE TaxTypes");
  Configure("[TAX]\r\nValueAddedTax=Yes");
  Open(14);
  EXPECT_EQ(Frames(), (QList<int>{0, 1, 2, 3, 4, 5, 6, 8, 7}));
  EXPECT_EQ(Tabs().count("GST"), 1);
}

// The demo farm as it comes: value-added tax on, one GST tab, which is the full page.
TEST_F(PagesTest, TheDemoFarmHasOneGSTPage) {
  CopyDemo(temp);  // its own Korimo.ini, as the demo ships it
  Open(14);
  EXPECT_TRUE(GetValueAddedTax());
  EXPECT_EQ(Tabs().join('|'), "Farm|Headings|Enterprise|GST|Planner|Taxation|Stock|Wages|About");
  EXPECT_EQ(Frames(), (QList<int>{0, 1, 2, 9, 4, 5, 6, 8, 7}));
}

TEST_F(PagesTest, TheClubsFourthTabIsItsGSTPage) {
  Configure("[TAX]\r\nValueAddedTax=Y");
  Open(16);
  EXPECT_EQ(Tabs().join('|'), "Club|Headings|Taxation|GST|Wages|About");
  EXPECT_EQ(Frames(), (QList<int>{0, 10, 5, 9, 8, 7}));
  EXPECT_EQ(PageName(session.SetupPages[0]), "Business");
  EXPECT_EQ(C().lbl_name->Caption(), "Club Name");
  EXPECT_FALSE(C().cboUnits->Visible());
}

TEST_F(PagesTest, AModuleKeyWithAnApostropheFindsItsOwnRows) {
  Exec(ModulesPath(),
       "INSERT INTO Setup (modules, [Order], Name, [Key], Frame) VALUES (\"O'HARA\", 0, \"Stock\", \"S\", 6)");
  suite::MenuData menus = suite::BuiltinMenuData();
  menus.launchOptions[14].moduleName = QStringLiteral("O'HARA");
  components.UseMenus(menus, 14);
  Show();
  EXPECT_EQ(session.gModuleKey, "O'HARA");
  EXPECT_EQ(Tabs(), QStringList{"Stock"});
  EXPECT_EQ(Frames(), QList<int>{6});
  // The first tab's frame is the one shown, not the frame the design left visible.
  EXPECT_EQ(ShownFrames(), QList<int>{6});
  EXPECT_TRUE(Reports().empty());
}

TEST_F(PagesTest, AModuleWithoutRowsGetsEveryPageAndInDebugModeSaysSo) {
  for (const bool debug : {false, true}) {
    SCOPED_TRACE(debug);
    if (debug) Configure("[DEBUG]\r\nDebug=Yes");
    suite::MenuData menus = suite::BuiltinMenuData();
    menus.launchOptions[14].moduleName = QStringLiteral("MAP");
    components.UseMenus(menus, 14);
    Show();
    EXPECT_EQ(Frames(), (QList<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 10}));  // one GST page
    window->Unload();
    window.reset();
  }
  ASSERT_EQ(Boxes().size(), 1u);
  EXPECT_TRUE(Boxes()[0].plain);
  EXPECT_EQ(Boxes()[0].prompt, "Modules/setup has no entries for MAP");
  EXPECT_EQ(Boxes()[0].buttons, 64);  // OK with the information icon
  EXPECT_EQ(Boxes()[0].title, QCoreApplication::applicationName());
}

TEST_F(PagesTest, AFarmDatabaseWithoutTaxTypesLeavesOutTheSimpleGSTPageAndStillGetsItsTabs) {
  Exec(FarmPath(), "DROP TABLE TaxTypes");
  Open(11);  // the cash book's pages and the grid of eight columns
  EXPECT_FALSE(session.gGSTTrans);
  EXPECT_EQ(Tabs().join('|'), "Business|Headings|GST|Taxation|Wages|About");
  EXPECT_EQ(Frames(), (QList<int>{0, 10, 9, 5, 8, 7}));
  EXPECT_FALSE(C().tgrd_Codes->Columns(6).Visible());
  EXPECT_FALSE(C().tgrd_Codes->Columns(7).Visible());
  EXPECT_FALSE(C().cboUnits->Visible());
  EXPECT_TRUE(Reports().empty());
}

TEST_F(PagesTest, CurrentPageNameNamesTheTabShown) {
  Open(14);
  EXPECT_EQ(CurrentPageName(*window), "Farm");
  C().tab_Setup->SetCurrTab(7);  // Wages, frame 8
  EXPECT_EQ(C().tab_Setup->CurrTab(), 7);
  EXPECT_EQ(CurrentPageName(*window), "Wages");
}

}  // namespace
}  // namespace settings::test
