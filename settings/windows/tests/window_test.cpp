// The settings window's life cycle, page switching, keys, the save's frame and the slots the
// list sheets and the stock page use.
#include "SetupFixture.h"

#include "settings/windows/frm_setup.h"

#include "CommonCode/KRDatePicker.h"
#include "platform/editors/testing/RecordingGridEditor.h"
#include "platform/forms/Colours.h"
#include "platform/forms/DataControl.h"
#include "platform/forms/Geometry.h"
#include "platform/forms/KeyCodes.h"
#include "platform/forms/Lists.h"
#include "platform/forms/Menu.h"
#include "platform/link/Link.h"
#include "platform/vb/DateTime.h"
#include "tools/dbdump/DbDump.h"

#include <QRegularExpression>
#include <QTabBar>
#include <QTimer>

namespace settings::test {
namespace {

// Frame numbers, used both as page-table indexes and as vse_frame indexes. The Farm page owns
// frame 0 and the Planner owns frame 4, and tab 4 brings up frame 4.
constexpr int kFarm = 0;
constexpr int kPlanner = 4;

// Adds to SetupTest a farm page whose save can be told to refuse, along with helpers for clicking
// tabs, typing Ctrl keys into the farm name box and dumping the farm database.
class WindowTest : public SetupTest {
 protected:
  // A page on the farm frame whose save answers as the test says.
  TestPage farmPage;
  // The flag is read when the page body runs, not when it is installed, so a test can change it
  // after Open. ClosingSaves… also reads it through `this` as its own flag.
  bool farmPageAnswers = true;

  // Starts from ProgramPages and puts farmPage in frame 0's place. The body captures `this`, so
  // the fixture must outlive the window that calls it.
  PageTable PagesWithFarmPage() {
    PageTable pages = ProgramPages();
    // A refusal is a missing field name plus saved = false. The window turns that into the "You
    // must fill Farm Name." box and stays on the current tab.
    farmPage.body = [this](PageSave& save) {
      if (!farmPageAnswers) {
        save.missing = QStringLiteral("Farm Name");
        save.saved = false;
      }
    };
    farmPage.Install(pages, kFarm);
    return pages;
  }

  // Sends a real mouse click to the tab's centre, so the switch goes through the tab bar's own
  // click handling, not SetCurrTab.
  void ClickTab(int tab) {
    QTabBar* bar = C().tab_Setup->TabBar();
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(tab).center());
  }
  // Ctrl with the key, typed into the farm name box; returns the key codes the box saw.
  QList<int> CtrlKeyInFarmName(Qt::Key key) {
    // Element 0 of the txt_FarmName control array.
    forms::TextBox* box = C().txt_FarmName[0];
    QList<int> seen;
    // Collects every KeyDown code except Ctrl itself. A key the window takes first leaves the list
    // empty.
    const auto connection = QObject::connect(box, &forms::TextBox::KeyDown, [&seen](int& keyCode, int) {
      if (keyCode != forms::vbKeyControl) seen << keyCode;
    });
    box->setFocus();
    QTest::keyClick(box, key, Qt::ControlModifier);
    // Disconnecting before the return matters: the lambda holds `seen` by reference, and that
    // local is gone afterwards.
    QObject::disconnect(connection);
    return seen;
  }
  // A dump of the whole farm file, compared before and after a save to show that nothing was
  // written.
  QString FarmDump() { return dbdump::DumpFile(FarmPath(), dbdump::Options{true}); }
};

// --- switching and keys -------------------------------------------------------------------------

TEST_F(WindowTest, APageThatRefusesItsSaveKeepsTheTabAndTheFrame) {
  // Set before Open, so the very first save attempt already refuses.
  farmPageAnswers = false;
  Open(14, PagesWithFarmPage());
  // Leaving tab 0 saves the farm page first. Its refusal keeps tab 0 current and leaves only frame
  // 0 shown.
  ClickTab(4);
  EXPECT_EQ(C().tab_Setup->CurrTab(), 0);
  EXPECT_EQ(ShownFrames(), QList<int>{kFarm});
  // Ctrl+P names a page here, so the window takes the key and tries the save again, and is refused
  // again.
  EXPECT_EQ(CtrlKeyInFarmName(Qt::Key_P), QList<int>{});  // consumed, and still refused
  EXPECT_EQ(C().tab_Setup->CurrTab(), 0);
  EXPECT_EQ(ShownFrames(), QList<int>{kFarm});
  // Two saves, one for the click and one for Ctrl+P, and one box for each refusal.
  EXPECT_EQ(farmPage.saves, 2);
  ASSERT_EQ(Boxes().size(), 2u);
  // The title is the farm name that the load puts in txt_FarmName[0].
  for (const suite::MessageBoxCall& box : Boxes()) {
    EXPECT_EQ(box.prompt, "You must fill Farm Name.");
    EXPECT_EQ(box.heading, "Input Required");
    EXPECT_EQ(box.title, "Kowhai Downs Station");
    EXPECT_EQ(box.buttons, 0);
    EXPECT_EQ(box.style, 6);
    EXPECT_FALSE(box.launchFlag);
  }
}

// With the farm page accepting, one click saves once, shows the Planner frame in the farm frame's
// place and hides frame 0.
TEST_F(WindowTest, AnAcceptedSaveShowsTheNewPagesFrameInItsPlaceAndHidesTheOldOne) {
  Open(14, PagesWithFarmPage());
  ClickTab(4);
  EXPECT_EQ(C().tab_Setup->CurrTab(), 4);
  EXPECT_EQ(ShownFrames(), QList<int>{kPlanner});
  forms::Frame* planner = C().vse_frame[kPlanner];
  EXPECT_EQ(planner->Left(), 120);
  EXPECT_EQ(planner->Top(), 120);
  EXPECT_EQ(planner->Height(), 6735);
  EXPECT_EQ(planner->BackColor(), forms::vbButtonFace);
  // Showing the frame also moves focus into it, here to txt_season.
  EXPECT_EQ(QApplication::focusWidget(), C().txt_season);
  EXPECT_EQ(farmPage.saves, 1);

  // Ctrl+F goes back (the Planner page saves nothing) and the key goes no further.
  C().txt_season->setFocus();
  // This connection is never undone; `seen` lives to the end of the test, so that is harmless.
  QList<int> seen;
  QObject::connect(C().txt_season, &forms::TextBox::KeyDown, [&seen](int& keyCode, int) {
    if (keyCode != forms::vbKeyControl) seen << keyCode;
  });
  // Ctrl+F switches back to tab 0. The Planner's save writes nothing, so no box appears, and focus
  // lands on the farm name box.
  QTest::keyClick(C().txt_season, Qt::Key_F, Qt::ControlModifier);
  EXPECT_TRUE(seen.isEmpty());
  EXPECT_EQ(C().tab_Setup->CurrTab(), 0);
  EXPECT_EQ(ShownFrames(), QList<int>{kFarm});
  EXPECT_EQ(QApplication::focusWidget(), C().txt_FarmName[0]);
  EXPECT_TRUE(Boxes().empty());
}

TEST_F(WindowTest, KeysWithoutAPageOfTheirOwnReachTheFocusedBox) {
  // Changing frame 4's key to lower case in the modules database's Setup table means Ctrl+P
  // matches no page.
  Exec(ModulesPath(), "UPDATE Setup SET [Key] = 'p' WHERE modules = 'FARM' AND Frame = 4");
  Open(14, PagesWithFarmPage());
  struct Case {
    Qt::Key key;
    int code;
  };
  // A lower-case Key answers to no key; Ctrl+T is the hidden Tools button's, even with a
  // Taxation page keyed T; no page has Q.
  for (const Case& c : {Case{Qt::Key_P, 80}, Case{Qt::Key_T, 84}, Case{Qt::Key_Q, 81}}) {
    SCOPED_TRACE(c.code);
    // Each key passes through and the tab stays at 0. No switch is attempted, so the farm page is
    // never saved.
    EXPECT_EQ(CtrlKeyInFarmName(c.key), QList<int>{c.code});
    EXPECT_EQ(C().tab_Setup->CurrTab(), 0);
  }
  EXPECT_EQ(farmPage.saves, 0);
  EXPECT_TRUE(Boxes().empty());
}

TEST_F(WindowTest, ThePagesSetUpRunsEachTimeItsFrameIsShownAndMayShowAnotherFrame) {
  // Frame 3's set-up shows frame 9 in its place, as the GST set-up does.
  QList<int> setUps;
  PageTable pages = PagesWithFarmPage();
  // SetUp takes the frame by reference. Writing 9 into it makes the window show frame 9 instead of
  // frame 3.
  pages[3].SetUp = [&setUps](frm_setup&, int& frame) {
    setUps << frame;
    frame = 9;
  };
  pages[kPlanner].SetUp = [&setUps](frm_setup&, int& frame) { setUps << frame; };
  Open(14, std::move(pages));
  C().tab_Setup->SetCurrTab(3);
  EXPECT_EQ(ShownFrames(), QList<int>{9});
  C().tab_Setup->SetCurrTab(4);
  // Repeating the current tab saves that page but does not run its set-up again, so setUps gains
  // nothing.
  C().tab_Setup->SetCurrTab(4);  // the tab shown: saved, nothing set up again
  EXPECT_EQ(ShownFrames(), QList<int>{kPlanner});
  // Each set-up records the frame before any change, so the list holds 3, not 9.
  EXPECT_EQ(setUps, (QList<int>{3, kPlanner}));
  // Only the first switch left the farm page, so the farm page was saved once.
  EXPECT_EQ(farmPage.saves, 1);
}

TEST_F(WindowTest, AFailingSetUpIsReportedAndLeavesThePreviousFrameUp) {
  PageTable pages = PagesWithFarmPage();
  // The raised error is caught and reported under ChangeZOrder. The tab still becomes 4, but frame
  // 0 stays up.
  pages[kPlanner].SetUp = [](frm_setup&, int&) { vb::Raise(3021, QStringLiteral("No current record.")); };
  Open(14, std::move(pages));
  ClickTab(4);
  EXPECT_EQ(C().tab_Setup->CurrTab(), 4);
  EXPECT_EQ(ShownFrames(), QList<int>{kFarm});
  ASSERT_EQ(Reports().size(), 1u);
  // section(' ', -1) keeps the last space-separated word, so only the procedure name is compared.
  EXPECT_EQ(Reports()[0].sourceAndProcedure.section(' ', -1), "ChangeZOrder");
  EXPECT_EQ(Reports()[0].description, "No current record.");
}

TEST_F(WindowTest, TheHelpButtonPopsTheHelpMenuUpUnderTheButtons) {
  Open(14);
  QPoint shownAt;
  // The popup runs its own event loop, so this timer, firing inside it, records where it opened
  // and closes it so mouseClick can return.
  QTimer::singleShot(200, [&shownAt] {
    if (QWidget* popup = QApplication::activePopupWidget()) {
      shownAt = popup->pos();
      popup->close();
    }
  });
  QTest::mouseClick(C().els_TitleButton[3], Qt::LeftButton);
  // The expected corner in twips: the button's Left plus the strip's Left plus 10, and 10 below
  // the strip's bottom. It is then turned into pixels and global coordinates.
  const int x = C().els_TitleButton[3]->Left() + C().els_Buttons->Left() + 10;
  const int y = C().els_Buttons->Top() + C().els_Buttons->Height() + 10;
  EXPECT_EQ(shownAt, window->mapToGlobal(QPoint(forms::TwipsToPixels(x), forms::TwipsToPixels(y))));
  EXPECT_TRUE(Reports().empty());
}

// --- the save -------------------------------------------------------------------------------------

TEST_F(WindowTest, AFailingWriteRollsBackEverythingThePageWrote) {
  struct Case {
    const char* failure;
    int number;
    QString prompt;
  };
  const Case cases[] = {
      {"a write the page cannot make", 3022,
       "The Farm page could not be saved. Nothing of it was changed.\r\n\r\nThe changes were not successful."},
      {"a missing table", 3078, "Query Missing!  Need to update your database"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.failure);
    TestPage page;
    // The page first writes Phone and Effective Area. In the 3078 case, the update of a missing
    // table under dbFailOnError fails before the explicit Raise is reached.
    page.body = [&c](PageSave& save) {
      save.db.Execute(QStringLiteral("UPDATE [Farm Details] SET Phone = '06 000 0000', [Effective Area] = 700"),
                      dao::dbFailOnError);
      if (c.number == 3078) save.db.Execute(QStringLiteral("UPDATE [No Such Table] SET X = 1"), dao::dbFailOnError);
      vb::Raise(c.number, QStringLiteral("The changes were not successful."));
    };
    PageTable pages = ProgramPages();
    page.Install(pages, kFarm);
    Open(14, std::move(pages));
    const QString before = FarmDump();
    const std::size_t boxesBefore = Boxes().size();

    // A failed write returns true, so the window is not held. Contrast the refusals at 232 and
    // 251, which return false.
    EXPECT_TRUE(cmd_OK_Click(*window, 0, false));
    // The dump is unchanged, so the page's writes were rolled back. txt_area still reads 640, not
    // the 700 the page wrote.
    EXPECT_EQ(FarmDump(), before);
    EXPECT_EQ(C().txt_area->Text(), "640");
    ASSERT_EQ(Boxes().size(), boxesBefore + 1);
    const suite::MessageBoxCall& box = Boxes().back();
    EXPECT_EQ(box.prompt, c.prompt);
    EXPECT_EQ(box.heading, "An Error has Occurred");
    EXPECT_EQ(box.detail, QStringLiteral("Error %1").arg(c.number));
    EXPECT_EQ(box.style, 6);
    // No transaction is left open after the failure.
    EXPECT_EQ(dao::DBEngine().Workspaces(0).TransactionLevel(), 0);
    // Each case opens its own window with its own page table.
    CloseWindow();
  }
  // Only the 3022 case is reported; the 3078 case is only shown in a box.
  ASSERT_EQ(Reports().size(), 1u);  // the missing table is only shown
  EXPECT_EQ(Reports()[0].sourceAndProcedure, "SETUP cmd_OK_Click_Error");
  EXPECT_EQ(Reports()[0].description, "The changes were not successful.");
}

// Text that the area field cannot take fails the whole save, including the farm name change made
// beside it.
TEST_F(WindowTest, AValueTheFieldCannotTakeKeepsTheUserOnThePageWithNothingWritten) {
  Open(14);
  const QString before = FarmDump();
  C().txt_FarmName[0]->SetText("Totara Flats");
  C().txt_area->SetText("many");
  EXPECT_FALSE(cmd_OK_Click(*window, 0, false));
  EXPECT_EQ(FarmDump(), before);
  ASSERT_EQ(Boxes().size(), 1u);
  EXPECT_EQ(Boxes()[0].prompt, "Invalid entry caused error while updating the database");
  EXPECT_EQ(Boxes()[0].detail, "Error 524");
  // Unlike the rolled-back write at 212, the box keeps what was typed.
  EXPECT_EQ(C().txt_area->Text(), "many");  // left for the user to correct
}

// A refusal is not a rollback: the page's own Fax write stays, and the bound Phone box,
// txt_FarmName[1], is written too.
TEST_F(WindowTest, AMissingValueKeepsThePagesOtherWritesAndTheBoundBoxes) {
  TestPage page;
  page.body = [](PageSave& save) {
    save.db.Execute(QStringLiteral("UPDATE [Farm Details] SET Fax = '06 111 2222'"), dao::dbFailOnError);
    save.missing = QStringLiteral("Farm Name");
    save.saved = false;
  };
  PageTable pages = ProgramPages();
  page.Install(pages, kFarm);
  Open(14, std::move(pages));
  C().txt_FarmName[1]->SetText("06 858 0000");
  EXPECT_FALSE(cmd_OK_Click(*window, 0, false));
  EXPECT_EQ(vb::CStr(Scalar(FarmPath(), "SELECT Fax FROM [Farm Details]")), "06 111 2222");
  EXPECT_EQ(vb::CStr(Scalar(FarmPath(), "SELECT Phone FROM [Farm Details]")), "06 858 0000");
  ASSERT_EQ(Boxes().size(), 1u);
  EXPECT_EQ(Boxes()[0].prompt, "You must fill Farm Name.");
}

// The configuration is pointed at a folder that does not exist only after Open, so the window
// loads normally and only the save meets the missing file.
TEST_F(WindowTest, AFarmDatabaseThatCannotBeOpenedIsShownAndDoesNotHoldTheWindow) {
  Open(14);
  QString ini = QString::fromUtf8(temp.ReadFile("public/Korimo/Common/Korimo.ini"));
  ini.replace(QRegularExpression("DataFileName=[^\r\n]*"), "DataFileName=" + temp.Path("nowhere/Farm32.mdb"));
  temp.WriteFile("public/Korimo/Common/Korimo.ini", ini.toUtf8());
  // Index 1 saves the Headings page, as its prompt shows. The failure is shown as error 3024, and
  // the call still returns true.
  EXPECT_TRUE(cmd_OK_Click(*window, 1, false));
  ASSERT_EQ(Boxes().size(), 1u);
  EXPECT_TRUE(Boxes()[0].prompt.startsWith("The Headings page could not be saved. Nothing of it was changed.\r\n\r\n"));
  EXPECT_EQ(Boxes()[0].detail, "Error 3024");
}

// Every frame's Save records its number. Only the Planner refuses, and only while the flag is
// false.
TEST_F(WindowTest, ClosingSavesEveryPageInTabOrderAndStopsAtTheFirstMissingValue) {
  QList<int> saved;
  PageTable pages = ProgramPages();
  for (int frame = 0; frame < kPageFrameCount; ++frame) {
    pages[static_cast<std::size_t>(frame)].Save = [&saved, frame, this](PageSave& save) {
      saved << frame;
      if (frame == kPlanner && farmPageAnswers == false) {
        save.missing = QStringLiteral("Current Season");
        save.saved = false;
      }
    };
  }
  farmPageAnswers = false;
  Open(14, std::move(pages));
  // Closing from the control menu is cancelled by the refusal, so the window stays loaded.
  EXPECT_FALSE(window->Unload(forms::vbFormControlMenu));
  EXPECT_TRUE(window->Loaded());
  // Saving stops at frame 4; the later frames' saves are never called.
  EXPECT_EQ(saved, (QList<int>{0, 1, 2, 3, 4}));  // the pages after the Planner are not saved
  ASSERT_EQ(Boxes().size(), 1u);
  const suite::MessageBoxCall& box = Boxes()[0];
  // The refusal reaches Query_Unload as an error whose description is the missing-value text. The
  // box title adds " Error" to the farm name.
  EXPECT_EQ(box.prompt,
            "Description - You must fill Current Season.(-2147221405) was generated in frm_Setup.Query_Unload");
  EXPECT_EQ(box.title, "Kowhai Downs Station Error");
  EXPECT_EQ(box.heading, "An Error has Occurred");
  EXPECT_EQ(box.detail, "Error -2147221405");
  EXPECT_EQ(box.style, 6);

  saved.clear();
  farmPageAnswers = true;
  EXPECT_TRUE(window->Unload(forms::vbFormControlMenu));
  // The order is the tabs' order, not the frame numbers': frame 8 comes before frame 7.
  EXPECT_EQ(saved, (QList<int>{0, 1, 2, 3, 4, 5, 6, 8, 7}));
  // A completed close lets go of the session's farm database.
  EXPECT_TRUE(session.gFarmDatabase.IsNothing());
  window.reset();
}

TEST_F(WindowTest, ClosingShutsTheHelpWindowsOnlyWhenAHelpItemOpenedOne) {
  for (const bool shown : {false, true}) {
    SCOPED_TRACE(shown);
    Open(14);
    // Set after Open, so only the close reads it.
    session.gHelpShown = shown;
    const std::size_t before = components.help.Calls().size();
    EXPECT_TRUE(window->Unload(forms::vbFormControlMenu));
    window.reset();
    const auto& calls = components.help.Calls();
    // gHelpShown adds exactly one help call, a kCloseAll; otherwise no help call is made.
    ASSERT_EQ(calls.size(), before + (shown ? 1 : 0));
    if (shown) {
      EXPECT_EQ(calls.back().kind, suite::HelpCall::kCloseAll);
    }
  }
}

// --- load, activation and unload ------------------------------------------------------------------

TEST_F(WindowTest, TheLoadFillsTheFirstValuesOfTheFarmAndPlannerPages) {
  // Written before Open, so the load shows the stored rate.
  Exec(FarmPath(), "UPDATE [Farm Details] SET [OD Interest Rate] = 9.5");
  // The load reads this command line to set TrueSwitch, as the launch-switch test spells out.
  session.CommandLine = "/true";
  Open(14);
  EXPECT_EQ(window->Caption(), "Kowhai Downs Station Configuration");
  EXPECT_EQ(C().els_TitleBar->Caption(), " Setup");
  EXPECT_TRUE(session.TrueSwitch);
  EXPECT_TRUE(window->KeyPreview());
  EXPECT_EQ(C().txt_FarmName[0]->Text(), "Kowhai Downs Station");
  EXPECT_EQ(C().txt_FinYear->Text(), "1/07/2026");
  EXPECT_EQ(C().DatePicker_FinYear->DateSelected(), vb::DateSerial(2026, 7, 1));
  EXPECT_EQ(C().txt_season->Text(), "2026");
  EXPECT_EQ(C().txt_odinterestrate->Text(), "9.5");
  EXPECT_EQ(C().cboUnits->List(0), "acres");
  EXPECT_EQ(C().cboUnits->List(1), "hectares");
  EXPECT_EQ(C().chk_StockSort->Value(), forms::vbChecked);
  EXPECT_TRUE(C().cmd_DeleteStock->Visible());
  EXPECT_TRUE(C().txt_season->Visible());
  // The demo's map seasons in use.
  EXPECT_EQ(C().css_bgtseason->Min(), 2024);
  EXPECT_EQ(C().css_bgtseason->Max(), 2027);
  // The header colour, darkened until the firm's name reads on the page.
  EXPECT_NE(C().lbl_firm->ForeColor(), forms::RGB(198, 214, 232));
}

// Every page's tab shows in the row at the window's size: none hides behind scroll arrows, with
// or without value-added tax, and for the longest list (every module's pages).
TEST_F(WindowTest, EveryTabShowsInTheRow) {
  // Three configurations: no tax, tax, and the MAP module, which gives every module's pages.
  struct Case {
    const char* name;
    QByteArray tax;
    const char* module;
  };
  for (const Case& c : {Case{"farm", "N", "FARM"}, Case{"farm with GST", "Y", "FARM"}, Case{"every page", "Y", "MAP"}}) {
    SCOPED_TRACE(c.name);
    // Rewrites the configuration's TAX section before each window is shown.
    Configure("[TAX]\r\nValueAddedTax=" + c.tax);
    suite::MenuData menus = suite::BuiltinMenuData();
    // Changes launch option 14's module, which decides which pages the window lists.
    menus.launchOptions[14].moduleName = QString::fromLatin1(c.module);
    components.UseMenus(menus, 14);
    Show();
    QTabBar* bar = C().tab_Setup->TabBar();
    // More than eight tabs, so the row really is crowded.
    ASSERT_GT(bar->count(), 8);
    for (int i = 0; i < bar->count(); ++i)
      EXPECT_LE(bar->tabRect(i).right(), bar->width()) << bar->tabText(i).toStdString();
    EXPECT_LE(bar->sizeHint().width(), bar->width());
    // The window itself must also fit the screen's width.
    EXPECT_LE(forms::WidthTwips(window.get()), forms::ScreenWidthTwips(window.get()));
    CloseWindow();
  }
}

TEST_F(WindowTest, TheLaunchSwitchIsOnlyTheExactWordInAnyCase) {
  const std::pair<const char*, bool> cases[] = {{"/TRUE", true}, {"/true", true}, {"/TRUE x", false}, {"", false}};
  for (const auto& [line, expected] : cases) {
    SCOPED_TRACE(line);
    session.CommandLine = line;
    // TrueSwitch is preset to the opposite value, so each case shows Open both setting and
    // clearing it.
    session.TrueSwitch = !expected;
    Open(16);
    EXPECT_EQ(session.TrueSwitch, expected);
    window->Unload();
    window.reset();
  }
}

TEST_F(WindowTest, TheClubHidesTheSeasonAndAreaBoxes) {
  // Launch option 16 hides the six controls listed below.
  Open(16);
  for (QWidget* control : std::initializer_list<QWidget*>{C().txt_season, C().css_bgtseason, C().txt_BudgetYear,
                                                          C().DatePicker_BudgetYear, C().txt_area, C().lst_enterprise})
    EXPECT_TRUE(control->isHidden()) << control->objectName().toStdString();
}

TEST_F(WindowTest, TheSeasonRangeSpansTheSeasonsInUse) {
  // Two 'C' rows at seasons 123 and 128 widen the range to 2023–2028. The 'X' row at 130 leaves
  // the top at 2028.
  Exec(FarmPath(), "INSERT INTO [Map Layers] (Season, Use) VALUES (123, 'C')");
  Exec(FarmPath(), "INSERT INTO [Map Layers] (Season, Use) VALUES (128, 'C')");
  Exec(FarmPath(), "INSERT INTO [Map Layers] (Season, Use) VALUES (130, 'X')");
  Open(14);
  EXPECT_EQ(session.gFirstSeason, 2023);
  EXPECT_EQ(session.gLastSeason, 2028);
  EXPECT_EQ(C().css_bgtseason->Min(), 2023);
  EXPECT_EQ(C().css_bgtseason->Max(), 2028);
}

TEST_F(WindowTest, ActivationReadsTheStoredOverdraftAndTheHelpOfWindowEight) {
  // A negative stored limit and a Null opening balance, to check how activation shows them.
  Exec(FarmPath(), "UPDATE [Farm Details] SET ODLimit = -5000, [Budget Open Balance] = Null");
  struct Case {
    QByteArray setting;
    int topic;
  };
  // An empty or unreadable SetupHowDoI counts as no topic; the help file is set all the same.
  for (const Case& c : {Case{"", 0}, Case{"abc", 0}, Case{"77", 77}}) {
    SCOPED_TRACE(c.setting.toStdString());
    // Appends a HELPCONTEXTIDS section for this case. It is cut off again at 427.
    temp.WriteFile("public/Korimo/Common/Korimo.ini", temp.ReadFile("public/Korimo/Common/Korimo.ini") +
                                                          "\r\n[HELPCONTEXTIDS]\r\nSetupHowDoI=" + c.setting + "\r\n");
    components.UseMenus(suite::BuiltinMenuData(), 14);
    // A window of its own, so Form_Activate can be called directly after typing into the limit
    // box.
    auto activated = std::make_unique<Activated>(session);
    activated->Show();
    activated->C().txt_ODLimit->SetText("123");
    activated->Form_Activate();
    // The stored -5000 replaces the typed 123 and is shown without its sign.
    EXPECT_EQ(activated->C().txt_ODLimit->Text(), "$5,000.00");  // as it is entered, in money form
    EXPECT_EQ(activated->C().txt_OpBalance->Text(), "0");
    EXPECT_EQ(session.gHelpContextID, 8000);
    EXPECT_EQ(session.gHelpTopicID, c.topic);
    EXPECT_EQ(activated->HelpContextID(), 8000);
    EXPECT_TRUE(forms::AppHelpFile().endsWith("/Korimo.chm"));
    activated->Unload();
    // The configuration's section is written again for the next case.
    QString ini = QString::fromUtf8(temp.ReadFile("public/Korimo/Common/Korimo.ini"));
    // Cuts the file back at the section's start, so each case appends to the original text.
    ini = ini.left(ini.indexOf("\r\n[HELPCONTEXTIDS]"));
    temp.WriteFile("public/Korimo/Common/Korimo.ini", ini.toUtf8());
  }
  EXPECT_TRUE(Reports().empty());
}

TEST_F(WindowTest, TheHelpMenuTakesTheProvidersHelpItems) {
  suite::MenuData menus;
  menus.closingCaption = QStringLiteral("Close Korimo");
  const auto item = [](const char* group, const char* caption, bool visible, const char* file, int type) {
    suite::MenuItem i;
    i.group = group;
    i.caption = caption;
    i.visible = visible;
    i.helpFile = file;
    i.helpType = type;
    return i;
  };
  // The items test trimming, a non-Help group, a lower-case "help" group, hidden items and a
  // type-0 item.
  menus.items = {item("Help", "How Do I  ", true, "first.chm ", 1), item("Modules", "Wages", true, "", 0),
                 item("help", "Lower", true, "lower.chm", 1), item("Help", "Topics", false, "second.chm", 1),
                 item("Help", "Contents", false, "contents.chm", 0)};
  components.UseMenus(menus, 14);
  Show();
  QStringList captions;
  QList<bool> visible;
  // Reads each loaded element of the mnu_help control array in index order.
  for (int i : window->ArrayIndexes("mnu_help")) {
    auto* element = window->Control<forms::Menu>("mnu_help", i);
    captions << element->Caption();
    visible << element->Visible();
  }
  // Captions are trimmed, the lower-case group is left out, and the hidden Help items are kept but
  // not shown.
  EXPECT_EQ(captions, (QStringList{"How Do I", "Topics", "Contents"}));
  EXPECT_EQ(visible, (QList<bool>{true, false, false}));
  // The help file ends up as Topics' file, not first.chm or contents.chm.
  EXPECT_TRUE(session.gHelpFile.endsWith("/second.chm"));
  EXPECT_EQ(session.gMenuProviderText, "Close Korimo");
}

TEST_F(WindowTest, WithoutHelpItemsTheMenuKeepsItsDesignItem) {
  suite::MenuData menus;
  components.UseMenus(menus, 14);
  Show();
  // With no Help items, only the design-time element 0, captioned "test", remains.
  EXPECT_EQ(window->ArrayIndexes("mnu_help"), QList<int>{0});
  EXPECT_EQ(window->Control<forms::Menu>("mnu_help", 0)->Caption(), "test");
  EXPECT_TRUE(session.gHelpFile.isEmpty());
}

TEST_F(WindowTest, UnloadingClosesTheStockImportProgramsWindow) {
  Open(14);
  QList<krlink::MessageId> received;
  const krlink::WindowHandle stockImport =
      krlink::HookWindow("Stock Import", [&received](krlink::MessageId message, std::int64_t, std::int64_t) {
        received << message;
        return std::optional<std::int64_t>(0);
      });
  ASSERT_NE(stockImport, 0u);
  window->lngStockImportHandle = static_cast<std::int64_t>(stockImport);
  window->StockImportProcessId = 4242;
  EXPECT_TRUE(window->Unload());
  // Unload sends that window a single close message, then clears both the handle and the process
  // id.
  EXPECT_EQ(received, QList<krlink::MessageId>{krlink::kWmClose});
  EXPECT_EQ(window->lngStockImportHandle, 0);
  EXPECT_EQ(window->StockImportProcessId, 0);
  // Unhooked before the window goes, so the hook does not outlive the test.
  krlink::UnhookWindow(stockImport);
  window.reset();
}

// --- the grid editor ------------------------------------------------------------------------------

TEST_F(WindowTest, TheGridEditorsDataModuleIsClosedOnceAndItsMenuChoiceOpensTheTaxSteps) {
  editors::testing::RecordingGridEditors gridEditors;
  Open(14);
  // Closing with no module held reports an error instead of passing silently.
  window->Close_Data();  // nothing held
  ASSERT_EQ(Reports().size(), 1u);
  EXPECT_EQ(Reports()[0].sourceAndProcedure.section(' ', -1), "frm_setup.Close_Data");

  std::shared_ptr<editors::GridEditorComponent> editor = editors::CreateGridEditor(QString());
  std::shared_ptr<DataModule> module = editor->DataModule();
  // Holding the module connects its MenuSelect signal to the window.
  window->HoldDataModule(editor, module);
  std::int32_t x = 7;
  // Page services whose tax steps sheet fails, then ones that record it in its place.
  class RefusingTaxSteps : public PageServices {
   public:
    void SetUpTaxSteps(frm_setup&, std::int32_t&) override { vb::Raise(vb::kErrObjectVariableNotSet); }
  } refusing;
  window->SetServices(refusing);
  // MenuSelect goes to SetUpTaxSteps. Its failure is reported under mDataModule_MenuSelect.
  emit module->MenuSelect(x);  // no tax steps sheet
  ASSERT_EQ(Reports().size(), 2u);
  EXPECT_EQ(Reports()[1].sourceAndProcedure.section(' ', -1), "frm_setup.mDataModule_MenuSelect");

  class RecordingTaxSteps : public PageServices {
   public:
    QList<std::int32_t> sheets;
    // The id arrives by reference; recording it shows the 7 passed through unchanged.
    void SetUpTaxSteps(frm_setup&, std::int32_t& id) override { sheets << id; }
  } recorder;
  const QList<std::int32_t>& sheets = recorder.sheets;
  window->SetServices(recorder);
  emit module->MenuSelect(x);
  EXPECT_EQ(sheets, QList<std::int32_t>{7});

  window->Close_Data();
  // Closing with a module held calls the editor's Close once, releases the module and adds no
  // report.
  EXPECT_EQ(gridEditors.calls, QStringList{"Close"});
  EXPECT_FALSE(window->HoldsDataModule());
  EXPECT_EQ(Reports().size(), 2u);
  // Let go of, the module's menu event no longer reaches the window.
  emit module->MenuSelect(x);
  EXPECT_EQ(sheets, QList<std::int32_t>{7});
  window->SetServices(PageServices::Program());  // the recorders end with this test
}

}  // namespace
}  // namespace settings::test
