// The Planner page's budget GST account on the demo farm with value-added tax: the name beside
// the code, the check box, the picker, and the old account it hands the core, whose removal of
// that account's budget lines core/tests check.
#include "SetupFixture.h"

#include "settings/windows/frm_ListAccounts.h"

#include "platform/forms/Lists.h"
#include "platform/vb/Regional.h"

#include <QTimer>

namespace settings::test {
namespace {


// What the picker showed when it came up.
struct Shown {
  QString caption;
  QStringList entries;
  // Stays -2 only when no picker was found, because the fields are filled only once one is; -1 is
  // a picker that came up with no entry chosen.
  int selected = -2;
};

// The settings window on the demo farm with value-added tax on and four budget lines: two for 4670
// and one each for 2010 and 1010, so Lines(4670) starts at 2 and reads 0 once that account's lines
// are removed.
class BudgetGSTTest : public SetupTest {
 protected:
  void SetUp() override {
    SetupTest::SetUp();
    Configure("[TAX]\r\nValueAddedTax=Y");
    // Emptied first so that the counts come from these four lines alone.
    Exec(FarmPath(), QStringLiteral("DELETE FROM [Budget Details]"));
    for (int code : {4670, 4670, 2010, 1010})
      Exec(FarmPath(),
           QStringLiteral("INSERT INTO [Budget Details] ([Account Code], Description) VALUES (%1, 'line')").arg(code));
  }
  // Events are processed after the tab is chosen so that the tab's showing has run before a test
  // reads the Planner controls.
  frm_setup& OpenPlanner() {
    Open(14);
    C().tab_Setup->SetCurrTab(kPlannerTab);
    QApplication::processEvents();
    return *window;
  }
  int Lines(int code) {
    return vb::CLng(Scalar(
        FarmPath(), QStringLiteral("SELECT Count(*) FROM [Budget Details] WHERE [Account Code] = %1").arg(code)));
  }
  // Clicks Change; once the picker shows its list, `act` does what the user does in it.
  Shown Change(const std::function<void(frm_ListAccounts&)>& act) {
    // Filled by the timer's callback, which runs from the event loop while the Change click is
    // still being handled, and returned once the click is done.
    Shown shown;
    QTimer::singleShot(0, [&] {
      frm_ListAccounts* picker = nullptr;
      (void)QTest::qWaitFor([&] {
        for (QWidget* top : QApplication::topLevelWidgets())
          if (auto* p = qobject_cast<frm_ListAccounts*>(top); p && p->isVisible() && p->lst_Accounts->ListCount() > 0)
            picker = p;
        return picker != nullptr;
      });
      // Without a picker the test fails and any picker form is unloaded, so the click does not
      // stay waiting on it.
      if (picker == nullptr) {
        ADD_FAILURE() << "no picker";
        for (QWidget* top : QApplication::topLevelWidgets())
          if (auto* p = qobject_cast<frm_ListAccounts*>(top)) p->Unload();
        return;
      }
      // Read before `act` runs, so it records what the picker showed when it came up, not what the
      // user's action left.
      shown.caption = picker->Caption();
      for (int i = 0; i < picker->lst_Accounts->ListCount(); ++i) shown.entries << picker->lst_Accounts->List(i);
      shown.selected = picker->lst_Accounts->ListIndex();
      act(*picker);
    });
    // Pressing the button runs its click, which shows the picker the timer's callback works on.
    C().cmd_ChangeGSTAcct->SetValue(true);
    return shown;
  }
  // Chooses the last entry with that text; if no entry matches, the choice stays as it was and OK
  // is still pressed.
  static void Choose(frm_ListAccounts& picker, const QString& name) {
    for (int i = 0; i < picker.lst_Accounts->ListCount(); ++i)
      if (picker.lst_Accounts->List(i) == name) picker.lst_Accounts->SetListIndex(i);
    picker.cmd_Ok->SetValue(true);
  }
};

// In the picker Enter takes the account chosen, as OK does; Escape takes none, as Cancel does.
TEST_F(BudgetGSTTest, EnterTakesTheAccountChosenAndEscapeNone) {
  OpenPlanner();
  const QString before = C().txt_GSTAccount->Text();
  Change([](frm_ListAccounts& p) {
    p.lst_Accounts->setFocus();
    QTest::keyClick(p.lst_Accounts, Qt::Key_Escape);
  });
  EXPECT_EQ(C().txt_GSTAccount->Text(), before);
  Change([](frm_ListAccounts& p) {
    for (int i = 0; i < p.lst_Accounts->ListCount(); ++i)
      if (p.lst_Accounts->List(i) == QLatin1String("Sheep Sales")) p.lst_Accounts->SetListIndex(i);
    p.lst_Accounts->setFocus();
    QTest::keyClick(p.lst_Accounts, Qt::Key_Return);
  });
  EXPECT_NE(C().txt_GSTAccount->Text(), before);
}

// The first tick fills the empty box with the default 4670 and leaves the label as it was;
// unticking clears the label but keeps the code, and ticking again shows that code's name.
TEST_F(BudgetGSTTest, TickingWithAnEmptyBoxGivesTheDefaultAccountAndThenItsName) {
  OpenPlanner();
  ASSERT_EQ(C().chk_PlannerGST->Value(), 0);
  C().txt_GSTAccount->SetText(QString());
  C().lbl_AccountName->SetCaption(QStringLiteral("as before"));
  C().chk_PlannerGST->SetValue(1);
  EXPECT_EQ(C().txt_GSTAccount->Text(), "4670");
  EXPECT_EQ(C().lbl_AccountName->Caption(), "as before");

  C().chk_PlannerGST->SetValue(0);
  EXPECT_EQ(C().lbl_AccountName->Caption(), "");
  EXPECT_EQ(C().txt_GSTAccount->Text(), "4670");
  C().chk_PlannerGST->SetValue(1);
  EXPECT_EQ(C().lbl_AccountName->Caption(), "GST");
  EXPECT_TRUE(Reports().empty());
}

// Account 1030 is hidden from the cash book, and 2010 gets a name holding an ampersand to test how
// the label shows it.
TEST_F(BudgetGSTTest, ThePickerListsEveryHeadingByNameAndChoosingOneClearsTheOldAccountsBudgetLines) {
  Exec(FarmPath(), QStringLiteral("UPDATE [Account Codes] SET [Show in CashBk] = False WHERE [Account Code] = 1030"));
  Exec(FarmPath(),
       QStringLiteral("UPDATE [Account Codes] SET [Account Name] = 'Wages & Salaries' WHERE [Account Code] = 2010"));
  OpenPlanner();
  C().chk_PlannerGST->SetValue(1);
  ASSERT_EQ(C().txt_GSTAccount->Text(), "4670");
  const Shown shown = Change([](frm_ListAccounts& p) { Choose(p, QStringLiteral("Wages & Salaries")); });
  EXPECT_EQ(shown.caption, "Headings");
  EXPECT_EQ(
      shown.entries.join('|'),
      "Cattle Sales|Cheque Account|Dairy Income|Deer Sales|GST|Other Stock Sales|PAYE|Sheep Sales|Wages & Salaries");
  // In the sorted list GST comes after Cattle Sales, Cheque Account, Dairy Income and Deer Sales,
  // so the box's 4670 selects index 4.
  EXPECT_EQ(shown.selected, 4) << "the account in the box";
  EXPECT_EQ(C().txt_GSTAccount->Text(), "2010");
  // A label treats a single & as a mnemonic marker, so the caption doubles it to show one.
  EXPECT_EQ(C().lbl_AccountName->Caption(), "Wages && Salaries") << "the label shows the & itself";
  // The old account is the one handed to the core (core/tests: which lines go).
  EXPECT_EQ(Lines(4670), 0);
  EXPECT_EQ(Lines(2010), 1);
  EXPECT_EQ(forms::Screen::MousePointer(), forms::vbDefault);
  EXPECT_TRUE(Reports().empty());

  // The box is stored with the page.
  C().tab_Setup->SetCurrTab(0);
  EXPECT_EQ(vb::CLng(Scalar(FarmPath(), QStringLiteral("SELECT [Bgt GST Account] FROM [Farm Details]"))), 2010);
}

// The box's code reaches the core and the farm row as a number, not as regional text (core/tests:
// the lines the core removes under each region).
TEST_F(BudgetGSTTest, UnderACommaDecimalRegionTheChangeHandsOnTheOldCodeAndStoresTheNewOne) {
  // Scoped to this test, so the comma-decimal region is undone when the test ends.
  const vb::ScopedRegional region{QStringLiteral("de_DE")};
  OpenPlanner();
  C().chk_PlannerGST->SetValue(1);
  Change([](frm_ListAccounts& p) { Choose(p, QStringLiteral("Sheep Sales")); });
  EXPECT_EQ(C().txt_GSTAccount->Text(), "1010");
  EXPECT_EQ(C().lbl_AccountName->Caption(), "Sheep Sales");
  EXPECT_EQ(Lines(4670), 0);
  EXPECT_TRUE(Reports().empty());
  C().tab_Setup->SetCurrTab(0);
  EXPECT_EQ(vb::CLng(Scalar(FarmPath(), QStringLiteral("SELECT [Bgt GST Account] FROM [Farm Details]"))), 1010);
}

TEST_F(BudgetGSTTest, CancelOrTheSameAccountAgainChangesNothing) {
  OpenPlanner();
  C().chk_PlannerGST->SetValue(1);
  // The cases run in turn on one window, and each must leave 4670 with its two lines, so every
  // case starts from the same state.
  struct Case {
    const char* name;
    std::function<void(frm_ListAccounts&)> act;
  };
  const Case cases[] = {
      {"cancel",
       [](frm_ListAccounts& p) {
         p.lst_Accounts->SetListIndex(0);
         p.cmd_cancel->SetValue(true);
       }},
      {"same account", [](frm_ListAccounts& p) { Choose(p, QStringLiteral("GST")); }},
      {"OK without a choice",
       [](frm_ListAccounts& p) {
         // An index of -1 means no entry is chosen when OK is pressed.
         p.lst_Accounts->SetListIndex(-1);
         p.cmd_Ok->SetValue(true);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Change(c.act);
    EXPECT_EQ(C().txt_GSTAccount->Text(), "4670");
    EXPECT_EQ(C().lbl_AccountName->Caption(), "GST");
    EXPECT_EQ(Lines(4670), 2);
  }
  EXPECT_TRUE(Reports().empty());
}

TEST_F(BudgetGSTTest, ChangingWhileUntickedTicksFirstAndAnUnknownAccountStartsWithNoEntryChosen) {
  OpenPlanner();
  // 4999 is not in the list, so the picker starts with nothing chosen. Because 4999 is the old
  // account, the two 4670 lines stay.
  C().txt_GSTAccount->SetText(QStringLiteral("4999"));
  const Shown shown = Change([](frm_ListAccounts& p) { Choose(p, QStringLiteral("PAYE")); });
  EXPECT_EQ(shown.selected, -1);
  EXPECT_EQ(C().chk_PlannerGST->Value(), 1);
  EXPECT_EQ(C().txt_GSTAccount->Text(), "4010");
  EXPECT_EQ(C().lbl_AccountName->Caption(), "PAYE");
  EXPECT_EQ(Lines(4670), 2);
}

TEST_F(BudgetGSTTest, AHeadingWithoutANameIsAnEmptyEntryThatCanBeChosen) {
  // A heading with a Null name becomes an empty entry that sorts first, and the list still holds
  // nine entries.
  Exec(FarmPath(), QStringLiteral("UPDATE [Account Codes] SET [Account Name] = Null WHERE [Account Code] = 1050"));
  OpenPlanner();
  C().chk_PlannerGST->SetValue(1);
  // Set to a name so that the clearing to "" shows.
  C().lbl_AccountName->SetCaption(QStringLiteral("GST"));
  const Shown shown = Change([](frm_ListAccounts& p) { Choose(p, QString()); });
  ASSERT_EQ(shown.entries.size(), 9);
  EXPECT_EQ(shown.entries[0], "");
  EXPECT_EQ(C().txt_GSTAccount->Text(), "1050");
  EXPECT_EQ(C().lbl_AccountName->Caption(), "");
  EXPECT_EQ(Lines(4670), 0);
}

// The lines the file refuses to give up (core/tests: none of them goes) leave the box on the old
// account, and the button reports the failure.
TEST_F(BudgetGSTTest, LinesThatCannotBeDeletedKeepTheOldAccountAndAreReported) {
  // Deleting a budget line described 'kept' aborts, so 4670 has three lines and one of them cannot
  // go.
  PlantTrigger(FarmPath(),
               "CREATE TRIGGER keep_budget BEFORE DELETE ON \"Budget Details\" WHEN OLD.Description = 'kept' "
               "BEGIN SELECT RAISE(ABORT, 'budget line kept'); END;");
  Exec(FarmPath(), QStringLiteral("INSERT INTO [Budget Details] ([Account Code], Description) VALUES (4670, 'kept')"));
  OpenPlanner();
  C().chk_PlannerGST->SetValue(1);
  Change([](frm_ListAccounts& p) { Choose(p, QStringLiteral("Wages")); });
  EXPECT_EQ(C().txt_GSTAccount->Text(), "4670");
  EXPECT_EQ(C().lbl_AccountName->Caption(), "GST");
  // The click reports once, leaves the box and its name as they were, and puts the mouse pointer
  // back to the default.
  ASSERT_EQ(Reports().size(), 1u);
  EXPECT_TRUE(Reports()[0].sourceAndProcedure.contains("frm_setup.cmd_ChangeGSTAcct_Click"));
  EXPECT_EQ(forms::Screen::MousePointer(), forms::vbDefault);
}

// 40000 is above 32767, the largest signed 16-bit value. Number 6 is the Basic overflow error, and
// neither the box nor the budget lines change.
TEST_F(BudgetGSTTest, ACodeBeyondSixteenBitsIsReportedAndChangesNothing) {
  OpenPlanner();
  C().chk_PlannerGST->SetValue(1);
  C().txt_GSTAccount->SetText(QStringLiteral("40000"));
  C().cmd_ChangeGSTAcct->SetValue(true);
  ASSERT_EQ(Reports().size(), 1u);
  EXPECT_TRUE(Reports()[0].sourceAndProcedure.contains("frm_setup.cmd_ChangeGSTAcct_Click"));
  EXPECT_EQ(Reports()[0].number, 6);
  EXPECT_EQ(C().txt_GSTAccount->Text(), "40000");
  EXPECT_EQ(Lines(4670), 2);
}

TEST_F(BudgetGSTTest, EnterInTheCheckBoxGoesToTheChangeButton) {
  OpenPlanner();
  C().chk_PlannerGST->SetFocus();
  // 13 is the Enter key's code. The handler sets it to 0, so the key goes no further, and moves
  // the focus; a space comes back unchanged.
  int key = 13;
  window->chk_PlannerGST_KeyPress(key);
  EXPECT_EQ(key, 0);
  EXPECT_EQ(QApplication::focusWidget(), C().cmd_ChangeGSTAcct);
  key = ' ';
  window->chk_PlannerGST_KeyPress(key);
  EXPECT_EQ(key, ' ');
}

TEST_F(BudgetGSTTest, ActivatingTheWindowShowsTheNameOnlyWithTheBoxTickedAndValueAddedTax) {
  struct Case {
    const char* name;
    bool ticked;
    bool valueAddedTax;
    QString shown;
  };
  const Case cases[] = {
      {"ticked", true, true, "Wages"}, {"unticked", false, true, ""}, {"without value-added tax", true, false, ""}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case stores its tick state with account 2010, whose name is Wages.
    Exec(FarmPath(), QStringLiteral("UPDATE [Farm Details] SET [Budget GST] = %1, [Bgt GST Account] = 2010")
                         .arg(c.ticked ? "True" : "False"));
    // The case without value-added tax is the last one, because it rewrites the shared
    // configuration file and later cases would otherwise read the tax as off.
    if (!c.valueAddedTax) {
      const QString ini = QStringLiteral("public/Korimo/Common/Korimo.ini");
      temp.WriteFile(ini, temp.ReadFile(ini).replace("ValueAddedTax=Y", "ValueAddedTax=N"));
    }
    components.UseMenus(suite::BuiltinMenuData(), 14);
    // A fresh window for each case, shown with its label cleared, so that the name seen after
    // Form_Activate can only come from the activation.
    auto activated = std::make_unique<Activated>(session);
    activated->Show();
    activated->C().lbl_AccountName->SetCaption(QString());
    activated->Form_Activate();
    EXPECT_EQ(activated->C().lbl_AccountName->Caption(), c.shown);
    activated->Pages() = PageTable{};
    // Unloaded at the end of each case so the next case builds its own window on the updated farm
    // row.
    activated->Unload();
  }
  EXPECT_TRUE(Reports().empty());
}

}  // namespace
}  // namespace settings::test
