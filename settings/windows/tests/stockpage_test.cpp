// The stock page: its tabs by stock type, the default class of an empty tab, the sort option, the
// checks of the class list and the start of the stock import program.
#include "settings/windows/tests/StockFixture.h"

#include "platform/forms/Runtime.h"
#include "platform/link/Link.h"
#include "tests/support/StandIns.h"

#include <QDeadlineTimer>

#include <csignal>

namespace settings::test {
namespace {

// Sets the session's mob count first, so the three season rows must still come out at 0 animals.
// The empty Sheep tab gets exactly one Ewes class of type 1, with a Null sex and not individual.
// The Add and Delete buttons take the tab's caption.
TEST_F(StockTest, ShowingThePageGivesTheEmptyFirstTabOneEwesClassWithItsSeasonsAtNoAnimals) {
  session.gNumberInMob = 500;  // kept from a class dialog earlier in the run
  StockPage& page = OpenStock();
  EXPECT_EQ(StockTabs(), (QStringList{"Sheep", "Cattle", "Deer", "Dairy", "Other"}));
  EXPECT_EQ(FarmRows("SELECT [Class Name], [Stock Type ID], Sex, Individual FROM [Stock Class Names]"),
            QStringList{"Ewes|1|Null|False"});
  // Reads the id of that single class so its season rows can be looked up.
  const std::int32_t ewes = vb::CLng(FarmValue("SELECT [Class ID] FROM [Stock Class Names]"));
  EXPECT_EQ(SeasonRows(ewes), (QStringList{"2007|0", "2008|0", "2009|0"}));
  EXPECT_EQ(ListedNames(), QStringList{"Ewes"});
  EXPECT_EQ(page.cmd_AddStock->Caption(), "&Add Sheep");
  EXPECT_EQ(page.cmd_DeleteStock->Caption(), "&Delete Sheep");
  EXPECT_EQ(page.tgrd_StockNames->Columns(0).Caption(), "Stock Name");
  EXPECT_EQ(page.tgrd_StockNames->Columns(1).Caption(), "Individual");

  // Showing the page a second time must not make a second default class or new seasons: the counts
  // stay at 1 class and 3 detail rows.
  ShowStockPage();
  EXPECT_EQ(vb::CStr(FarmValue("SELECT Count(*) FROM [Stock Class Names]")), "1");
  EXPECT_EQ(vb::CStr(FarmValue("SELECT Count(*) FROM [Stock Details]")), "3");
  EXPECT_TRUE(Reports().empty());
}

TEST_F(StockTest, EachTabStandsForItsOwnStockTypeWhateverTheTypesBeforeIt) {
  // One table row per layout of stock types. Each row gives the tabs expected, the tab to switch
  // to, the classes the switch leaves behind and the picture that tab should show.
  struct Case {
    const char* name;
    std::function<void(StockTest&)> arrange;
    QStringList tabs;
    int tab;          // switched to after the showing
    QString classes;  // the [Stock Class Names] rows afterwards, "name:type" in id order
    int pictureType;  // the picture shown on that tab (0: none)
  };
  // Traced cases: five types, where tab 3 (Dairy) gets the Cows class of type 4 and a 40-wide
  // picture. Six types, where tab 4 still takes type 5, not 6. A type-2 level cleared, which drops
  // Cattle so tab 1 is Deer with Stags of type 3. No types, where the captions stay but no class
  // is made.
  const Case cases[] = {
      {"five types", [](StockTest&) {}, {"Sheep", "Cattle", "Deer", "Dairy", "Other"}, 3, "Ewes:1 Cows:4", 4},
      {"six types: five tabs",
       [](StockTest& t) {
         t.Farm("INSERT INTO [Stock Types] ([Type ID], [Account Code], Icon) VALUES (6, 1010, 'type6.png')");
       },
       {"Sheep", "Cattle", "Deer", "Dairy", "Other"},
       4,
       "Ewes:1 Other Stock:5",
       5},
      {"type 2 without a level",
       [](StockTest& t) { t.Farm("UPDATE [Account Codes] SET [Account Level] = Null WHERE [Account Code] = 1020"); },
       {"Sheep", "Deer", "Dairy", "Other"},
       1,
       "Ewes:1 Stags:3",
       3},
      {"no stock types: the captions stay, no list",
       [](StockTest& t) { t.Farm("DELETE FROM [Stock Types]"); },
       {"Sheep", "Cattle", "Deer", "Dairy", "Other"},
       2,
       "",
       0},
  };
  // Each case rebuilds the fixture and a new session, so the tabs and classes made by an earlier
  // case cannot carry over. Pictures are given before the case's own changes to the farm.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TearDown();
    session = SettingsSession();
    SetUp();
    GivePictures();
    c.arrange(*this);
    OpenStock();
    EXPECT_EQ(StockTabs(), c.tabs);
    Page().tab_Stock->SetCurrTab(c.tab);
    EXPECT_EQ(Page().tab_Stock->CurrTab(), c.tab);
    QStringList classes;
    for (const QString& row :
         FarmRows("SELECT [Class Name] & ':' & [Stock Type ID] FROM [Stock Class Names] ORDER BY [Class ID]"))
      classes << row;
    EXPECT_EQ(classes.join(' '), c.classes);
    if (c.pictureType > 0) {
      EXPECT_EQ(ListedNames().size(), 1);
      // The expected width is 10 times the type id, which is how the check tells which type's
      // picture the tab shows.
      EXPECT_EQ(PictureWidth(), 10 * c.pictureType);
    } else {
      EXPECT_TRUE(ListedNames().isEmpty());
      EXPECT_EQ(PictureWidth(), 0);
    }
    // On failure the collected error reports are printed with the message.
    EXPECT_TRUE(Reports().empty()) << ReportsText().toStdString();
  }
}

// Clearing the level of account 1020 drops the Cattle tab, so tab 1 is Deer (type 3) and tab 2 is
// Dairy (type 4). Dairy's icon is cleared, so it has no picture.
TEST_F(StockTest, AClassAddedOnATabIsListedThereAndATabWithoutAPictureShowsNone) {
  GivePictures();
  Farm("UPDATE [Account Codes] SET [Account Level] = Null WHERE [Account Code] = 1020");
  Farm("UPDATE [Stock Types] SET Icon = Null WHERE [Type ID] = 4");
  OpenStock();
  // The first tab shows the Sheep picture, 10 wide for type 1.
  EXPECT_EQ(PictureWidth(), 10);
  // The class is added after the page opened, so switching to its tab must reload the list from
  // the file.
  AddClass("Hinds", 3);
  Page().tab_Stock->SetCurrTab(1);
  EXPECT_EQ(ListedNames(), QStringList{"Hinds"});
  EXPECT_EQ(PictureWidth(), 30);
  Page().tab_Stock->SetCurrTab(2);  // Dairy, type 4: no picture of its own
  // Dairy was empty, so the switch made its default Cows class.
  EXPECT_EQ(ListedNames(), QStringList{"Cows"});
  EXPECT_EQ(PictureWidth(), 0);
}

// Overwrites the Cattle picture with text, so loading it fails when that tab is chosen.
TEST_F(StockTest, ATabWhosePictureCannotBeReadIsRefusedInThePlainBoxAndKeepsWhatWasDone) {
  GivePictures();
  temp.WriteFile("program/Resources/type2.png", "not a picture");
  OpenStock();
  Page().tab_Stock->SetCurrTab(1);
  // The tab stays at 0, yet the Bulls default class and the Cattle caption below were already made
  // before the picture failed, and they are kept.
  EXPECT_EQ(Page().tab_Stock->CurrTab(), 0) << "the switch is refused";
  ASSERT_EQ(Boxes().size(), 1u);
  EXPECT_TRUE(Boxes()[0].plain);
  EXPECT_EQ(Boxes()[0].prompt, "Invalid picture");
  // The list, its default class and the captions were done before the picture.
  EXPECT_EQ(FarmRows("SELECT [Class Name] FROM [Stock Class Names] ORDER BY [Class ID]"), (QStringList{"Ewes", "Bulls"}));
  EXPECT_EQ(Page().cmd_AddStock->Caption(), "&Add Cattle");
  EXPECT_TRUE(Reports().empty()) << ReportsText().toStdString();
}

// The doubled quotes in the SQL literal store the level as O'Brien's. The tab caption, the class
// query and the button caption must all cope with a real apostrophe in it.
TEST_F(StockTest, ALevelWithAnApostropheListsItsClasses) {
  Farm("UPDATE [Account Codes] SET [Account Level] = 'O''Brien''s' WHERE [Account Code] = 1010");
  AddClass("Ewes", 1);
  AddClass("Rams", 1);
  OpenStock();
  EXPECT_EQ(StockTabs().value(0), "O'Brien's");
  EXPECT_EQ(ListedNames(), (QStringList{"Ewes", "Rams"}));
  EXPECT_EQ(Page().cmd_AddStock->Caption(), "&Add O'Brien's");
  EXPECT_TRUE(Reports().empty()) << ReportsText().toStdString();
}

// The classes are added out of alphabetic order, so the unsorted list (Wethers, Ewes, Hoggets)
// differs from the sorted one.
TEST_F(StockTest, TheSortBoxWritesItsOptionAndReloadsTheListAtOnce) {
  AddClass("Wethers", 1);
  AddClass("Ewes", 1);
  AddClass("Hoggets", 1);
  StockPage& page = OpenStock();
  // With no stored option the box starts checked and the list comes out sorted.
  ASSERT_EQ(page.chk_StockSort->Value(), forms::vbChecked);  // no option stored: sorted
  EXPECT_EQ(ListedNames(), (QStringList{"Ewes", "Hoggets", "Wethers"}));
  // Unchecking writes "Y" under SORT/UnsortedStock and clears the session flag. It also reloads
  // the list at once, with no tab switch.
  page.chk_StockSort->SetValue(forms::vbUnchecked);
  EXPECT_EQ(ReadIni("SORT", "UnsortedStock", GetIniPath()), "Y");
  EXPECT_FALSE(session.gSortStock);
  EXPECT_EQ(ListedNames(), (QStringList{"Wethers", "Ewes", "Hoggets"}));
  // Checking it again writes "N" and puts the list back in alphabetic order.
  page.chk_StockSort->SetValue(forms::vbChecked);
  EXPECT_EQ(ReadIni("SORT", "UnsortedStock", GetIniPath()), "N");
  EXPECT_EQ(ListedNames(), (QStringList{"Ewes", "Hoggets", "Wethers"}));
  EXPECT_TRUE(Reports().empty()) << ReportsText().toStdString();
}

// Clearing the only row's name raises one Required Field box with no buttons and style 6, and the
// cell gets its old name back.
TEST_F(StockTest, AClearedNameIsRefusedAndTheOldNameComesBack) {
  AddClass("Ewes", 1);
  StockPage& page = OpenStock();
  EmptyCell(page.tgrd_StockNames, 0, 0);
  ASSERT_EQ(Boxes().size(), 1u);
  const suite::MessageBoxCall box = LastBox();
  EXPECT_EQ(box.prompt, "Need to enter a Stock name");
  EXPECT_EQ(box.buttons, 0);
  EXPECT_EQ(box.title, "Kowhai Downs Station");
  EXPECT_EQ(box.heading, "Required Field");
  EXPECT_EQ(box.detail, "");
  EXPECT_EQ(box.style, 6);
  EXPECT_EQ(page.tgrd_StockNames->Columns(0).Text(), "Ewes");
  // Ending the edit and updating the record afterwards must still leave Ewes on file.
  page.tgrd_StockNames->SetEditActive(false);
  page.dat_Stock->UpdateRecord();
  EXPECT_EQ(FarmRows("SELECT [Class Name] FROM [Stock Class Names]"), QStringList{"Ewes"});
}

// Renaming the second row to the first's name, then moving to another cell, brings exactly one
// Duplicate Value box.
TEST_F(StockTest, ANameAnotherClassHasIsToldOnceAndTheGridSaysNothingOfItsOwn) {
  AddClass("Ewes", 1);
  AddClass("Hoggets", 1);
  StockPage& page = OpenStock();
  ASSERT_EQ(ListedNames(), (QStringList{"Ewes", "Hoggets"}));
  TypeInto(page.tgrd_StockNames, 1, 0, QStringLiteral("Ewes"));
  ClickCell(page.tgrd_StockNames, 0, 0);
  ASSERT_EQ(Boxes().size(), 1u);
  EXPECT_EQ(LastBox().prompt, "Stock names must be unique");
  EXPECT_EQ(LastBox().heading, "Duplicate Value");
  EXPECT_EQ(LastBox().buttons, 0);
  EXPECT_EQ(LastBox().style, 6);
  // The grid's own error messages stay empty, and both names are left unchanged on file.
  EXPECT_TRUE(ownMessages.isEmpty()) << ownMessages.join('\n').toStdString();
  EXPECT_EQ(FarmRows("SELECT [Class Name] FROM [Stock Class Names] ORDER BY [Class ID]"),
            (QStringList{"Ewes", "Hoggets"}));
}

// A listed class whose stock type another program cleared takes the type of its tab when its
// name is edited, with the new name.
TEST_F(StockTest, AClassWithoutAStockTypeTakesItsTabsTypeWithAnEditedName) {
  // The Hoggets id is kept so its type can be cleared directly after the page has listed it.
  AddClass("Ewes", 1);
  const std::int32_t hoggets = AddClass("Hoggets", 1);
  StockPage& page = OpenStock();
  ASSERT_EQ(ListedNames(), (QStringList{"Ewes", "Hoggets"}));
  Farm(QStringLiteral("UPDATE [Stock Class Names] SET [Stock Type ID] = Null WHERE [Class ID] = %1").arg(hoggets));
  // The edit is committed by clicking another cell. The row is written with the new name and type
  // 1, the Sheep tab it sits on, with no box.
  TypeInto(page.tgrd_StockNames, 1, 0, QStringLiteral("Hoggs"));
  ClickCell(page.tgrd_StockNames, 0, 0);
  EXPECT_EQ(FarmRows(QStringLiteral("SELECT [Class Name], [Stock Type ID] FROM [Stock Class Names] WHERE [Class ID] = "
                                    "%1")
                         .arg(hoggets)),
            QStringList{"Hoggs|1"});
  EXPECT_TRUE(Boxes().empty());
  EXPECT_TRUE(Reports().empty()) << ReportsText().toStdString();
}

// --- the stock import program ---------------------------------------------------------------------

class StockImportTest : public StockTest {
 protected:
  void SetUp() override {
    StockTest::SetUp();
    WriteIni(QStringLiteral("KORIMO"), QStringLiteral("ProgramDirectory"), QStringLiteral(KORIMO_STANDIN_DIR),
             GetIniPath());
  }
  void TearDown() override {
    StockTest::TearDown();
    standIns.EndAll();
  }
  void Press() {
    // Events are processed after the click so that work queued by it has run before the test
    // checks.
    Page().cmd_AddBulk->Click();
    QApplication::processEvents();
  }
  // A start line reads "start <pid> <flag>", so its second field is the pid. A missing index gives
  // an empty string and so 0.
  std::int64_t StartedPid(int index) { return standIns.Starts().value(index).section(' ', 1, 1).toLongLong(); }
  // Polls every 20 ms for up to 10 seconds, and returns false if the process is still alive then.
  static bool WaitGone(std::int64_t pid) {
    QDeadlineTimer deadline(10000);
    while (krlink::IsProcessAlive(pid)) {
      if (deadline.hasExpired()) return false;
      QTest::qWait(20);
    }
    return true;
  }

  korimo::test::StandIns standIns{temp, KORIMO_STANDIN_DIR, "Stock Import"};
};

TEST_F(StockImportTest, APressStartsTheProgramOnceWithTheLaunchFlag) {
  // Runs once with no switch and once with /TRUE, each on a fresh fixture. The started flag must
  // follow the session's TrueSwitch, and the window records the started pid.
  for (const char* commandLine : {"", "/TRUE"}) {
    SCOPED_TRACE(commandLine);
    TearDown();
    SetUp();
    session.CommandLine = QString::fromLatin1(commandLine);
    OpenStock();
    Press();
    ASSERT_TRUE(standIns.WaitFor("start ", 1));
    EXPECT_EQ(standIns.Starts()[0].section(' ', 2), session.TrueSwitch ? "/true" : "/false");
    EXPECT_EQ(window->StockImportProcessId, StartedPid(0));
    // The busy pointer set for the start must be back to the default.
    EXPECT_EQ(forms::Screen::MousePointer(), forms::vbDefault);
  }
}

TEST_F(StockImportTest, WhileItRunsAPressStartsNothingEvenBeforeItsWindowShows) {
  temp.SetEnv("KORIMO_STANDIN_DELAY_MS", "1500");
  OpenStock();
  Press();
  ASSERT_TRUE(standIns.WaitFor("start ", 1));
  Press();  // its window is not up yet
  QTest::qWait(300);
  EXPECT_EQ(standIns.Starts().size(), 1);
  // Once its window shows, a press brings it forward.
  krlink::ProgramProcess started(StartedPid(0));
  // Once the program has a window, a press activates it instead of starting another, and the
  // window keeps a nonzero handle.
  ASSERT_NE(started.WaitForWindow(10000), 0u);
  Press();
  EXPECT_TRUE(standIns.WaitFor("activate", 1));
  EXPECT_EQ(standIns.Starts().size(), 1);
  EXPECT_NE(window->lngStockImportHandle, 0);
  EXPECT_TRUE(Reports().empty()) << ReportsText().toStdString();
}

TEST_F(StockImportTest, OnceItHasEndedTheNextPressStartsItAgain) {
  OpenStock();
  Press();
  ASSERT_TRUE(standIns.WaitFor("start ", 1));
  const std::int64_t first = StartedPid(0);
  ::kill(static_cast<pid_t>(first), SIGTERM);
  ASSERT_TRUE(WaitGone(first));
  Press();
  ASSERT_TRUE(standIns.WaitFor("start ", 2));
  // A second start with a new pid, which the window now records.
  EXPECT_NE(StartedPid(1), first);
  EXPECT_EQ(window->StockImportProcessId, StartedPid(1));
}

TEST_F(StockImportTest, TheWindowsUnloadClosesTheProgramItStarted) {
  OpenStock();
  Press();
  ASSERT_TRUE(standIns.WaitFor("start ", 1));
  const std::int64_t pid = StartedPid(0);
  ASSERT_NE(krlink::ProgramProcess(pid).WaitForWindow(10000), 0u);
  // The pages are emptied before unloading. Unload must then end the started program and reset the
  // recorded pid to 0.
  window->Pages() = PageTable{};
  EXPECT_TRUE(window->Unload());
  EXPECT_TRUE(WaitGone(pid));
  EXPECT_EQ(window->StockImportProcessId, 0);
  window.reset();
}

TEST_F(StockImportTest, WithoutTheProgramAPressDoesNothing) {
  // Points the program directory at an existing empty directory, so there is no program to start.
  // A press then starts nothing, shows no box and reports nothing.
  WriteIni(QStringLiteral("KORIMO"), QStringLiteral("ProgramDirectory"), temp.Path("empty"), GetIniPath());
  QDir().mkpath(temp.Path("empty"));
  OpenStock();
  Press();
  QTest::qWait(200);
  EXPECT_TRUE(standIns.Starts().isEmpty());
  EXPECT_TRUE(Boxes().empty());
  EXPECT_TRUE(Reports().empty()) << ReportsText().toStdString();
  EXPECT_EQ(forms::Screen::MousePointer(), forms::vbDefault);
  EXPECT_EQ(window->StockImportProcessId, 0);
}

}  // namespace
}  // namespace settings::test
