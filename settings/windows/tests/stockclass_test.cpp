// Adding a stock class through the class dialog, and the stock-class editor opened on a class.
#include "settings/windows/frm_addStock.h"
#include "settings/windows/tests/StockFixture.h"

#include "CommonCode/Messages.h"
#include "platform/editors/testing/RecordingStockClassEditor.h"
#include "platform/forms/Geometry.h"
#include "platform/forms/Lists.h"
#include "platform/vb/Regional.h"

namespace settings::test {
namespace {

using AddAction = std::function<void(frm_addStock&)>;

// Drives the stock page's add and edit buttons against the fixture's farm data, with the
// stock-class editor replaced by one that records its calls.
class StockClassTest : public StockTest {
 protected:
  // Presses "&Add <tab>" with one action a dialog shown.
  int Adding(std::vector<AddAction> actions) {
    // Returns how many dialogs were shown: each action answers one dialog, in order.
    return WithDialogs<frm_addStock>([&] { Page().cmd_AddStock->Click(); }, std::move(actions));
  }
  // A dialog filled in and closed with OK.
  static AddAction Enter(const QString& name, const QString& number) {
    // Name and number are captured by value, so the action stays valid after the caller's strings
    // are gone.
    return [name, number](frm_addStock& d) {
      d.txt_StockName->SetText(name);
      d.txt_NumberInMob->SetText(number);
      d.cmd_Okay->Click();
    };
  }
  static AddAction CancelIt() {
    return [](frm_addStock& d) { d.cmd_cancel->Click(); };
  }
  // The class name of the record the stock data control stands on.
  QString CurrentName() { return vb::CStr(Page().dat_Stock->Recordset().Fields(QStringLiteral("Class Name")).Value()); }
  int ClassCount() { return vb::CLng(FarmValue("SELECT Count(*) FROM [Stock Class Names]")); }

  // Records each Edit call, the farm path it was given and how many editors were released.
  editors::testing::RecordingStockClassEditors editors;
};

TEST_F(StockClassTest, ANewNameOnSheepIsAddedWithItsSeasonsListedAndOpenedInTheEditor) {
  OpenStock();
  // One dialog, closed with OK, adds the class.
  ASSERT_EQ(Adding({Enter("Hoggets", "2.5")}), 1);
  const std::int32_t id = IdOf("Hoggets");
  ASSERT_NE(id, 0);
  EXPECT_EQ(FarmRows(QStringLiteral("SELECT [Class Name], [Stock Type ID], Sex, Individual FROM [Stock Class Names] "
                                    "WHERE [Class ID] = %1")
                         .arg(id)),
            QStringList{"Hoggets|1|F|False"});
  // One row per season, 2007 to 2009, each with the 2 kept from the typed "2.5".
  EXPECT_EQ(SeasonRows(id), (QStringList{"2007|2", "2008|2", "2009|2"}));
  EXPECT_EQ(ListedNames(), (QStringList{"Ewes", "Hoggets"}));
  // The editor is called with the new class's id and type 1; the last value is 0 here and 1 when
  // the command line is "/TRUE".
  EXPECT_EQ(editors.calls, QStringList{QStringLiteral("Edit %1 1 0").arg(id)});
  EXPECT_EQ(editors.farmPath, GetDataFileName());
  EXPECT_EQ(CurrentName(), "Hoggets");
  EXPECT_TRUE(Reports().empty()) << ReportsText().toStdString();
}

TEST_F(StockClassTest, TheNumberKeptIsTheNumberTheBoxShows) {
  const struct {
    const char* typed;
    int stored;
  } cases[] = {{"2.5", 2}, {"3.5", 4}, {"120", 120}, {"", 0}};
  OpenStock();
  int n = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    const QString name = QStringLiteral("Mob %1").arg(++n);
    Adding({Enter(name, QString::fromLatin1(c.typed))});
    // The session keeps the number, and it is the number written into the first season's row.
    EXPECT_EQ(session.gNumberInMob, c.stored);
    EXPECT_EQ(SeasonRows(IdOf(name)).value(0), QStringLiteral("2007|%1").arg(c.stored));
  }
}

TEST_F(StockClassTest, TheDialogShowsTheNumberKeptAndAnEmptiedBoxGivesNoAnimals) {
  OpenStock();
  Adding({Enter("Hoggets", "500")});
  QString shown;
  Adding({[&](frm_addStock& d) {
    // Read as the second dialog opens: it shows 500, the number kept by the first add.
    shown = d.txt_NumberInMob->Text();
    d.txt_StockName->SetText(QStringLiteral("Wethers"));
    d.txt_NumberInMob->SetText(QString());
    d.cmd_Okay->Click();
  }});
  EXPECT_EQ(shown, "500");
  EXPECT_EQ(SeasonRows(IdOf("Wethers")), (QStringList{"2007|0", "2008|0", "2009|0"}));
}

// A number beyond what a class can count is told, the box shows the number kept again, and the
// dialog stays until it holds a number it can count: the class never gets 0 animals for it.
TEST_F(StockClassTest, ANumberTooLargeIsToldAndTheKeptNumberShownAgain) {
  const struct {
    const char* region;
    const char* typed;
  } cases[] = {{"en_NZ", "99999999999"}, {"de_DE", "99.999.999.999"}};
  OpenStock();
  Adding({Enter("Hoggets", "12")});
  int n = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.region);
    // Sets the region only for this case.
    vb::ScopedRegional region{QString::fromLatin1(c.region)};
    const QString name = QStringLiteral("Wethers %1").arg(++n);
    Adding({[&](frm_addStock& d) {
      d.txt_StockName->SetText(name);
      d.txt_NumberInMob->SetText(QString::fromLatin1(c.typed));
      d.cmd_Okay->Click();
      EXPECT_TRUE(d.Loaded());
      EXPECT_EQ(LastBox().prompt, "Number is too large");
      EXPECT_EQ(LastBox().heading, "Invalid Entry");
      // The box shows 12 again, the number kept by the first add, so the second OK accepts it.
      EXPECT_EQ(d.txt_NumberInMob->Text(), "12");
      d.cmd_Okay->Click();
      EXPECT_FALSE(d.Loaded());
    }});
    EXPECT_EQ(SeasonRows(IdOf(name)).value(0), "2007|12");
  }
  EXPECT_TRUE(Reports().empty()) << ReportsText().toStdString();
}

// Letters for the number are told as the window's other number boxes tell theirs: the box shows
// the number kept again, and the dialog stays (on OK, or on leaving the box) until it holds a
// number; the class never gets 0 animals for them.
TEST_F(StockClassTest, LettersForTheNumberAreToldAndTheKeptNumberShownAgain) {
  OpenStock();
  Adding({Enter("Hoggets", "12")});
  // Boxes already shown, so the letters' boxes are counted from here.
  const std::size_t before = Boxes().size();
  Adding({[&](frm_addStock& d) {
    d.txt_StockName->SetText(QStringLiteral("Wethers"));
    d.txt_NumberInMob->SetText(QStringLiteral("abc"));
    d.cmd_Okay->Click();
    EXPECT_TRUE(d.Loaded());
    ASSERT_EQ(Boxes().size(), before + 1);
    EXPECT_EQ(LastBox().prompt, "Number needs to be a number");
    EXPECT_EQ(LastBox().heading, "Invalid Entry");
    EXPECT_EQ(LastBox().style, kMsgStyleInvalidEntry);
    EXPECT_EQ(d.txt_NumberInMob->Text(), "12");

    d.txt_NumberInMob->SetText(QStringLiteral("ten"));
    bool cancel = false;
    // Raised directly, as on leaving the box; setting cancel keeps the user in the box, and a
    // second box is shown.
    emit d.txt_NumberInMob->Validate(cancel);
    EXPECT_TRUE(cancel);
    EXPECT_EQ(Boxes().size(), before + 2);
    EXPECT_EQ(d.txt_NumberInMob->Text(), "12");
    d.cmd_Okay->Click();
    EXPECT_FALSE(d.Loaded());
  }});
  EXPECT_EQ(session.gNumberInMob, 12);
  EXPECT_EQ(SeasonRows(IdOf("Wethers")).value(0), "2007|12");
  EXPECT_TRUE(Reports().empty()) << ReportsText().toStdString();
}

// The dialog ends a margin below its buttons.
TEST_F(StockClassTest, TheDialogEndsBelowItsButtons) {
  OpenStock();
  Adding({[](frm_addStock& d) {
    // Pixels from the bottom of the OK button to the bottom of the dialog: more than none and at
    // most 360 twips.
    const int foot = d.height() - (d.cmd_Okay->y() + d.cmd_Okay->height());
    EXPECT_GT(foot, 0);
    EXPECT_LE(forms::PixelsToTwips(foot), 360);
    d.cmd_cancel->Click();
  }});
}

// Escape closes the dialog as Cancel does: nothing is added.
TEST_F(StockClassTest, EscapeClosesTheDialogAsCancelDoes) {
  OpenStock();
  Adding({[](frm_addStock& d) {
    d.txt_StockName->SetFocus();
    // Typed key by key, so the dialog's own key handling sees Escape.
    QTest::keyClicks(d.txt_StockName, "Hoggets");
    QTest::keyClick(d.txt_StockName, Qt::Key_Escape);
    EXPECT_FALSE(d.Loaded());
  }});
  // One class, the fixture's Ewes, and the editor never opened.
  EXPECT_EQ(ClassCount(), 1);
  EXPECT_TRUE(editors.calls.isEmpty());
}

TEST_F(StockClassTest, OneAnimalLocksTheNumberAtOneAndQuotesCannotBeTyped) {
  OpenStock();
  Adding({[](frm_addStock& d) {
    EXPECT_EQ(d.lbl_season->Caption(), "Current season - 2007");
    EXPECT_EQ(d.cbo_individual->Text(), "False");
    EXPECT_EQ(d.cbo_Sex->Text(), "Female");
    d.txt_StockName->SetFocus();
    // Typed through the key filter, both kinds of quote are dropped.
    QTest::keyClicks(d.txt_StockName, "Ram \"Big\" O'Neil");
    EXPECT_EQ(d.txt_StockName->Text(), "Ram Big ONeil");
    // Index 1 is True in the individual list; it sets the number to 1 and locks the box.
    d.cbo_individual->SetListIndex(1);
    EXPECT_EQ(d.txt_NumberInMob->Text(), "1");
    EXPECT_TRUE(d.txt_NumberInMob->Locked());
    // Index 1 of the sex list is stored as M.
    d.cbo_Sex->SetListIndex(1);
    d.cmd_Okay->Click();
  }});
  const std::int32_t id = IdOf("Ram Big ONeil");
  EXPECT_EQ(FarmRows(QStringLiteral("SELECT Sex, Individual FROM [Stock Class Names] WHERE [Class ID] = %1").arg(id)),
            QStringList{"M|True"});
  EXPECT_EQ(SeasonRows(id).value(0), "2007|1");
}

TEST_F(StockClassTest, ANameWithNumbersThisSeasonIsRefusedAndTheDialogOpensAgainUntilCancel) {
  OpenStock();
  Adding({[](frm_addStock& d) {
    d.txt_StockName->SetText(QStringLiteral("O'Brien"));  // pasted: the key filter does not see it
    d.cmd_Okay->Click();
  }});
  ASSERT_NE(IdOf("O'Brien"), 0);
  editors.calls.clear();
  const int before = static_cast<int>(Boxes().size());
  // Three dialogs: O'Brien is refused, then "ewes" is refused in any case of letters against Ewes,
  // and the third is cancelled.
  EXPECT_EQ(Adding({Enter("O'Brien", "4"), Enter("ewes", "4"), CancelIt()}), 3);
  ASSERT_EQ(static_cast<int>(Boxes().size()), before + 2);
  const suite::MessageBoxCall& refusal = Boxes()[static_cast<std::size_t>(before)];
  // The refusal puts the name in upper case and has two spaces before the season.
  EXPECT_EQ(refusal.prompt, "The stock name O'BRIEN has already been used in the  2007 season.  Please try again.");
  EXPECT_EQ(refusal.heading, "Invalid Entry");
  EXPECT_EQ(refusal.buttons, 0);
  EXPECT_EQ(refusal.style, 6);
  EXPECT_EQ(Boxes()[static_cast<std::size_t>(before) + 1].prompt,
            "The stock name EWES has already been used in the  2007 season.  Please try again.");
  // Still only Ewes and O'Brien, and no editor opened for the refused names.
  EXPECT_EQ(ClassCount(), 2);
  EXPECT_TRUE(editors.calls.isEmpty());
}

TEST_F(StockClassTest, ANameWhoseClassLacksTheCurrentSeasonGetsOnlyItsMissingRows) {
  // Steers, of type 2, has only a 2008 row, holding 40.
  const std::int32_t cattle = AddClass("Steers", 2);
  Farm(QStringLiteral("INSERT INTO [Stock Details] ([Class ID], Season, [Number In Mob]) VALUES (%1, 2008, 40)")
           .arg(cattle));
  OpenStock();
  Adding({Enter("Steers", "7")});
  EXPECT_EQ(ClassCount(), 2);  // Ewes and Steers
  // Only the missing 2007 and 2009 rows are added with the typed 7; the 2008 row keeps 40 and the
  // class keeps its type.
  EXPECT_EQ(SeasonRows(cattle), (QStringList{"2007|7", "2008|40", "2009|7"}));
  EXPECT_EQ(
      FarmRows(QStringLiteral("SELECT [Stock Type ID] FROM [Stock Class Names] WHERE [Class ID] = %1").arg(cattle)),
      QStringList{"2"});
}

TEST_F(StockClassTest, CancelAddsNothingAndTheCloseBoxKeepsTheEntriesAsOKDoes) {
  OpenStock();
  Adding({[](frm_addStock& d) {
    d.txt_StockName->SetText(QStringLiteral("Hoggets"));
    d.cmd_cancel->Click();
  }});
  EXPECT_EQ(ClassCount(), 1);
  EXPECT_TRUE(editors.calls.isEmpty());
  Adding({[](frm_addStock& d) {
    d.txt_StockName->SetText(QStringLiteral("Hoggets"));
    d.txt_NumberInMob->SetText(QStringLiteral("9"));
    // The close box keeps the typed entries and adds the class, as OK does.
    d.close();
  }});
  EXPECT_EQ(SeasonRows(IdOf("Hoggets")).value(0), "2007|9");
  EXPECT_EQ(editors.calls.size(), 1);
}

TEST_F(StockClassTest, AClassAddedOnATabAfterALevellessTypeTakesThatTabsType) {
  // With no level on account 1020, the Deer tab's class takes its type from the tab.
  Farm("UPDATE [Account Codes] SET [Account Level] = Null WHERE [Account Code] = 1020");
  OpenStock();
  Page().tab_Stock->SetCurrTab(1);  // Deer
  Adding({Enter("Hinds", "30")});
  const std::int32_t id = IdOf("Hinds");
  EXPECT_EQ(FarmRows(QStringLiteral("SELECT [Stock Type ID] FROM [Stock Class Names] WHERE [Class ID] = %1").arg(id)),
            QStringList{"3"});
  EXPECT_EQ(ListedNames(), (QStringList{"Hinds", "Stags"}));
  // Type 3 is passed to the editor, as stored for the class.
  EXPECT_EQ(editors.calls, QStringList{QStringLiteral("Edit %1 3 0").arg(id)});
}

TEST_F(StockClassTest, EditDetailsOpensTheCurrentClassAndKeepsItCurrentAfterARename) {
  AddClass("Ewes", 1);
  const std::int32_t hoggets = AddClass("Hoggets", 1);
  AddClass("Wethers", 1);
  // "/TRUE" makes the editor's last value 1.
  session.CommandLine = "/TRUE";
  OpenStock();
  // Row 1 is Hoggets, the list being sorted Ewes, Hoggets, Wethers.
  ClickCell(Page().tgrd_StockNames, 1, 0);
  editors.onEdit = [&](std::int32_t id) {
    // Renames the class while the editor has it open, as an edit in the editor would.
    Farm(QStringLiteral("UPDATE [Stock Class Names] SET [Class Name] = 'Zebu' WHERE [Class ID] = %1").arg(id));
  };
  Page().cmd_EditStock->Click();
  // Lets queued events run, so the page handles the editor's return before the checks.
  QApplication::processEvents();
  EXPECT_EQ(editors.calls, QStringList{QStringLiteral("Edit %1 1 1").arg(hoggets)});
  EXPECT_EQ(editors.released, 1);
  EXPECT_EQ(ListedNames(), (QStringList{"Ewes", "Wethers", "Zebu"}));
  // After the refresh, the renamed class, now sorted last, stays the current record.
  EXPECT_EQ(CurrentName(), "Zebu");
  EXPECT_TRUE(Reports().empty()) << ReportsText().toStdString();
}

TEST_F(StockClassTest, EditDetailsWithoutAnEditorIsReported) {
  OpenStock();
  // A factory that returns no editor makes Edit Details report the failure from
  // cmd_EditStock_Click.
  editors::SetStockClassEditorFactory([](const QString&) { return std::unique_ptr<editors::StockClassEditor>(); });
  Page().cmd_EditStock->Click();
  QApplication::processEvents();
  ASSERT_EQ(Reports().size(), 1u);
  EXPECT_EQ(Reports()[0].sourceAndProcedure.section(' ', -1), "frm_setup.cmd_EditStock_Click");
}

}  // namespace
}  // namespace settings::test
