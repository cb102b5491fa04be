// Deleting a stock class from the stock page: the chooser of a used class, its answers, and what
// the page hands the core's deletion, whose usage check, moves, deletes and failures at each
// write step core/tests check.
#include "settings/windows/frm_chooseMob.h"
#include "settings/windows/tests/StockFixture.h"

#include "platform/forms/Lists.h"

namespace settings::test {
namespace {

using ChooserAction = std::function<void(frm_chooseMob&)>;

class StockDeleteTest : public StockTest {
 public:
  void SetUp() override {
    StockTest::SetUp();
    Diary("DELETE FROM AnimalMultipleList");
    for (const char* table :
         {"Feed Demand", "Feed Demand Profile", "Feed Profile", "Budget Details", "Stock Reconciliations"})
      Farm(QStringLiteral("DELETE FROM [%1]").arg(QString::fromLatin1(table)));
  }

 protected:
  QString DiaryPath() const { return GetDiaryFileName(); }
  void Diary(const QString& sql) const { Exec(DiaryPath(), sql); }
  QStringList DiaryRows(const QString& sql) const { return korimo::test::Rows(DiaryPath(), sql); }

  // Presses "&Delete <tab>" on the class of the list's row, the chooser answered by the actions.
  int Deleting(int row, std::vector<ChooserAction> actions) {
    ClickCell(Page().tgrd_StockNames, row, 0);
    return WithDialogs<frm_chooseMob>([&] { Page().cmd_DeleteStock->Click(); }, std::move(actions));
  }
  static ChooserAction Choose(const QString& item) {
    return [item](frm_chooseMob& c) {
      for (int i = 0; i < c.lst_mobs->ListCount(); ++i)
        if (c.lst_mobs->List(i) == item) c.lst_mobs->SetListIndex(i);
      EXPECT_EQ(c.lbl_choosen->Caption(), item);
      c.cmd_Okay->Click();
    };
  }
  static ChooserAction Press(forms::CommandButton* frm_chooseMob::*button) {
    return [button](frm_chooseMob& c) { (c.*button)->Click(); };
  }
};

// The chooser offers every other class and hands the one chosen, by its id and name, to the core,
// which moves the entries to it and deletes the class (core/tests: the moves, the deletion and
// its confirmation); the list then shows the classes left.
TEST_F(StockDeleteTest, TheChooserOffersTheOtherClassesAndTheChosenOneTakesOverTheEntries) {
  UsedHoggets();
  OpenStock();
  ASSERT_EQ(ListedNames(), (QStringList{"Ewes", "Hoggets"}));
  QStringList items;
  QString caption;
  ASSERT_EQ(Deleting(1, {[&](frm_chooseMob& c) {
                       for (int i = 0; i < c.lst_mobs->ListCount(); ++i) items << c.lst_mobs->List(i);
                       caption = c.Caption();
                       EXPECT_EQ(c.lbl_msg->Caption(),
                                 "Choose a mob to use for 'Hoggets' entries in the Feed, Diary and Budget");
                       // The message reads whole: it wraps within the label.
                       const QRect needed = c.lbl_msg->fontMetrics().boundingRect(
                           QRect(0, 0, c.lbl_msg->width(), 10000), Qt::TextWordWrap, c.lbl_msg->Caption());
                       EXPECT_TRUE(c.lbl_msg->wordWrap());
                       EXPECT_LE(needed.height(), c.lbl_msg->height());
                       Choose("Ewes:Sheep")(c);
                     }}),
            1);
  EXPECT_EQ(caption, "Deleting Hoggets");
  EXPECT_EQ(items, (QStringList{"Ewes:Sheep", "Steers:Cattle"}));
  EXPECT_EQ(NameRows(), (QStringList{"Ewes", "Ewes", "Ewes", "Ewes"}));
  EXPECT_EQ(DiaryEntries(), (QStringList{"1 Ewes 2007", "2 Ewes 2007", "3 Ewes 2008", "4 Ewes 2008"}));
  EXPECT_EQ(ListedNames(), QStringList{"Ewes"});
  EXPECT_TRUE(Reports().empty()) << ReportsText().toStdString();
}

// The button hands the list's current class to the core, which asks once for an unused one
// (core/tests: the question, the deletion); the list then shows the classes left.
TEST_F(StockDeleteTest, AnUnusedClassIsDeletedAfterOneQuestionAndLeavesTheList) {
  for (const int answer : {suite::kAnswerNo, suite::kAnswerYes}) {
    SCOPED_TRACE(answer);
    TearDown();
    session = SettingsSession();
    SetUp();
    AddClass("Ewes", 1);
    const std::int32_t unused = AddClass("Hoggets", 1);
    AddSeason(unused, 2007);
    OpenStock();
    components.messageBox.Answer(answer);
    const std::size_t before = Boxes().size();
    EXPECT_EQ(Deleting(1, {}), 0);
    ASSERT_GT(Boxes().size(), before);
    EXPECT_EQ(Boxes()[before].prompt, "Delete Hoggets?");
    EXPECT_EQ(ListedNames(), answer == suite::kAnswerYes ? QStringList{"Ewes"} : (QStringList{"Ewes", "Hoggets"}));
    EXPECT_TRUE(ownMessages.isEmpty()) << ownMessages.join('\n').toStdString();
    EXPECT_TRUE(Reports().empty()) << ReportsText().toStdString();
  }
}

TEST_F(StockDeleteTest, WithNothingChosenOKAsksWhetherToGiveTheEntriesUp) {
  struct Case {
    const char* name;
    std::vector<int> answers;
    bool closeBox;  // the chooser is left through its close box after the answers
    bool deleted;
    int questions;
  };
  const Case cases[] = {
      {"Yes deletes, the entries stay as they are", {suite::kAnswerYes}, false, true, 1},
      {"No keeps the chooser, Cancel then keeps the class", {suite::kAnswerNo, suite::kAnswerCancel}, false, false, 2},
      {"the close box keeps the class", {suite::kAnswerNo}, true, false, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TearDown();
    session = SettingsSession();
    SetUp();
    UsedHoggets();
    OpenStock();
    for (int answer : c.answers) components.messageBox.Answer(answer);
    const std::size_t boxesBefore = Boxes().size();
    bool stillShown = false;
    Deleting(1, {[&](frm_chooseMob& chooser) {
               for (std::size_t i = 0; i < c.answers.size(); ++i) {
                 chooser.cmd_Okay->Click();
                 QApplication::processEvents();
               }
               stillShown = chooser.isVisible();
               if (c.closeBox) chooser.close();
             }});
    ASSERT_GE(Boxes().size(), boxesBefore + static_cast<std::size_t>(c.questions));
    const suite::MessageBoxCall& question = Boxes()[boxesBefore];
    EXPECT_EQ(question.prompt,
              "No mob has been choosen.  Do you want to lose Hoggets entries\r\n\r\nSelecting YES will delete ALL "
              "entries associated with this Mob/Animal");
    EXPECT_EQ(question.buttons, 3);
    EXPECT_EQ(question.style, 9);
    EXPECT_EQ(question.heading, "Please Confirm");
    EXPECT_EQ(stillShown, c.closeBox);
    EXPECT_EQ(ClassNames().contains("Hoggets"), !c.deleted);
    // Given up or kept, the entries keep their names and their MobIDs.
    EXPECT_EQ(NameRows(), (QStringList{"Hoggets", "Hoggets", "Hoggets", "Hoggets"}));
    EXPECT_EQ(DiaryRows("SELECT Count(*) FROM AnimalMultipleList"), QStringList{"4"});
  }
}

TEST_F(StockDeleteTest, TheChosenClassIsTakenByItsIdWhateverItsNameHolds) {
  AddClass("A:B", 2);
  hoggets = AddClass("Hoggets", 1);
  AddNameRows("Hoggets");
  OpenStock();
  Deleting(0, {Choose("A:B:Cattle")});
  EXPECT_EQ(NameRows(), (QStringList{"A:B", "A:B", "A:B", "A:B"}));
  EXPECT_EQ(ClassNames(), QStringList{"A:B"});
}

TEST_F(StockDeleteTest, AChoiceSurvivesTheChoosersNextActivation) {
  UsedHoggets();
  OpenStock();
  Deleting(1, {[](frm_chooseMob& c) {
             c.lst_mobs->SetListIndex(1);  // Steers:Cattle
             c.SetUpChooseMobForm();       // as at its next activation
             EXPECT_EQ(c.lst_mobs->ListIndex(), 1);
             EXPECT_EQ(c.lbl_choosen->Caption(), "Steers:Cattle");
             c.cmd_Okay->Click();
           }});
  EXPECT_EQ(NameRows(), (QStringList{"Steers", "Steers", "Steers", "Steers"}));
}

// In the chooser Enter takes the class chosen, as OK does, and Escape calls the deletion off, as
// Cancel does.
TEST_F(StockDeleteTest, EnterChoosesAndEscapeCallsTheDeletionOff) {
  UsedHoggets();
  OpenStock();
  Deleting(1, {[](frm_chooseMob& c) {
             c.lst_mobs->setFocus();
             QTest::keyClick(c.lst_mobs, Qt::Key_Escape);
             EXPECT_FALSE(c.isVisible());
           }});
  EXPECT_EQ(ClassNames(), (QStringList{"Ewes", "Hoggets", "Steers"}));
  EXPECT_EQ(NameRows(), (QStringList{"Hoggets", "Hoggets", "Hoggets", "Hoggets"}));
  Deleting(1, {[](frm_chooseMob& c) {
             c.lst_mobs->SetListIndex(0);  // Ewes:Sheep
             c.lst_mobs->setFocus();
             QTest::keyClick(c.lst_mobs, Qt::Key_Return);
             EXPECT_FALSE(c.isVisible());
           }});
  EXPECT_EQ(ClassNames(), (QStringList{"Ewes", "Steers"}));
  EXPECT_EQ(NameRows(), (QStringList{"Ewes", "Ewes", "Ewes", "Ewes"}));
}

}  // namespace
}  // namespace settings::test
