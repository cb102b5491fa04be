// The chart of accounts pages on the demo farm: the grids' captions and hide option, the cell
// checks, and which of the window's events hand a renamed heading to the core's secondary
// headings and page save (whose rules core/tests check), and what the window tells of them.
#include "SetupFixture.h"


#include "CommonCode/krFunctions.h"
#include "platform/editors/testing/RecordingHeadingsEditor.h"
#include "platform/forms/DataControl.h"
#include "platform/grid/TDBGrid.h"
#include "platform/vb/Regional.h"

#include <QComboBox>
#include <QLineEdit>

namespace settings::test {
namespace {

constexpr int kHeadingsTab = 1;  // frame 1 in the farm module of the demo

class HeadingsTest : public SetupTest {
 protected:
  // The farm module with its headings page shown.
  frm_setup& OpenHeadings() {
    Open(14);
    C().tab_Setup->SetCurrTab(kHeadingsTab);
    QApplication::processEvents();
    return *window;
  }
  grid::TDBGrid* Codes() { return C().tgrd_Codes; }
  QStringList Captions(grid::TDBGrid* grid) {
    QStringList captions;
    for (int i = 0; i < grid->Columns().Count(); ++i) captions << grid->Columns(i).Caption();
    return captions;
  }
  QStringList ListedCodes() {
    QStringList codes;
    for (int row = 0; row < Codes()->RowCount(); ++row) codes << Codes()->CellText(row, 0);
    return codes;
  }
  int RowOf(int code) { return static_cast<int>(ListedCodes().indexOf(QString::number(code))); }
  // The cell's check with the new value as the grid holds it while its edit ends.
  bool Refused(grid::TDBGrid* grid, int code, int col, const vb::Variant& value) {
    grid->SetRow(RowOf(code));
    grid->SetCol(col);
    grid->Columns(col).SetValue(value);
    bool cancel = false;
    if (grid == C().tgrd_Codes) {
      window->tgrd_Codes_BeforeColUpdate(col, vb::Variant(), cancel);
    } else {
      window->tgrd_codes2_BeforeColUpdate(col, vb::Variant(), cancel);
    }
    return cancel;
  }
  // Types into a cell as the user does and ends the edit with Enter.
  void TypeIn(grid::TDBGrid* grid, int row, int col, const QString& text) {
    grid->SetRow(row);
    grid->SetCol(col);
    for (QChar ch : text) {
      QWidget* target = Editor(grid) ? Editor(grid) : static_cast<QWidget*>(grid);
      QTest::keyClick(target, ch.toLatin1());
    }
    QWidget* editor = Editor(grid);
    ASSERT_NE(editor, nullptr);
    QTest::keyClick(editor, Qt::Key_Return);
    QApplication::processEvents();
  }
  QWidget* Editor(grid::TDBGrid* grid) const {
    for (auto* line : grid->viewport()->findChildren<QLineEdit*>(QString(), Qt::FindDirectChildrenOnly))
      if (line->isVisible()) return line;
    return nullptr;
  }
  QString Stored(const QString& sql) { return vb::CStr(Scalar(FarmPath(), sql)); }
};

TEST_F(HeadingsTest, TheGSTTypeGridTakesItsCaptionsAndListsEveryHeadingWithDetails) {
  // The cashbook's headings page is frame 10, the farm's frame 1; tgrd_codes2 is captioned for both.
  for (const auto& [launch, frame] : {std::pair{11, 10}, std::pair{14, 1}}) {
    SCOPED_TRACE(launch);
    TearDown();
    SetUp();
    Configure("[OPTIONS]\r\nHideLocked=N");
    Open(launch);
    C().tab_Setup->SetCurrTab(kHeadingsTab);
    QApplication::processEvents();
    EXPECT_EQ(ShownFrames(), QList<int>{frame});
    EXPECT_EQ(Captions(C().tgrd_codes2).join('|'),
              "Account Code|Heading Names|GST Type|Show in CashBk|Income Tax|Accountants Code|Gross Margin|Planner "
              "Use|Category");
    EXPECT_EQ(C().chkDetails->Value(), 1);
    EXPECT_EQ(ListedCodes().join(' '), "1010 1020 1030 1040 1050 2010 4010 4670 6100");
    EXPECT_EQ(Codes()->CellText(RowOf(2010), 7), Stored("SELECT [Category Name] FROM [Account Categories] WHERE "
                                                        "[Account Category ID] = 2"));
    EXPECT_EQ(C().tgrd_codes2->HeadLines(), 1);
    EXPECT_TRUE(Reports().empty());
  }
}

TEST_F(HeadingsTest, SpanishInAnyCaseGivesTheHeadingsThreeLines) {
  struct Case {
    QByteArray language;
    int lines;
  };
  for (const Case& c : {Case{"Spanish", 3}, Case{"SPANISH", 3}, Case{"spanish", 3}, Case{"German", 1}}) {
    SCOPED_TRACE(c.language.constData());
    TearDown();
    SetUp();
    Configure("[WINDOWS]\r\nLanguage=" + c.language);
    OpenHeadings();
    EXPECT_EQ(C().tgrd_codes2->HeadLines(), c.lines);
  }
}

TEST_F(HeadingsTest, AFarmWithoutGSTTypesNamesTheGSTPercentageColumn) {
  Exec(FarmPath(), QStringLiteral("DROP TABLE TaxTypes"));
  OpenHeadings();
  EXPECT_EQ(Codes()->Columns(2).Caption(), "GST Percentage");
  EXPECT_EQ(C().tgrd_codes2->Columns(2).ValueItems().Count(), 0);
  EXPECT_EQ(Codes()->CellText(RowOf(1010), 2), "Yes");
}

TEST_F(HeadingsTest, TheDetailsBoxWritesTheHideOptionAndShowingThePageAgainKeepsTheWidths) {
  // The filter on the cashbook's headings is a literal of the query, whatever the region.
  for (const char* region : {"en_NZ", "de_DE"}) {
    SCOPED_TRACE(region);
    TearDown();
    SetUp();
    vb::ScopedRegional regional{QString::fromLatin1(region)};
    Configure("[OPTIONS]\r\nHideLocked=N");
    Exec(FarmPath(), QStringLiteral("UPDATE [Account Codes] SET [Show in CashBk] = False WHERE [Account Code] = 1030"));
    OpenHeadings();
    grid::TDBGrid* codes2 = C().tgrd_codes2;
    auto widths = [&] {
      QList<double> list;
      for (int i = 0; i < codes2->Columns().Count(); ++i) list << codes2->Columns(i).Width();
      list << codes2->Width();
      return list;
    };
    const QList<double> shown = widths();

    C().chkDetails->SetValue(0);
    EXPECT_TRUE(GetHideLocked());
    EXPECT_FALSE(ListedCodes().contains("1030"));
    EXPECT_EQ(ListedCodes().size(), 8);
    for (int col : {3, 7, 8}) EXPECT_FALSE(codes2->Columns(col).Visible()) << col;
    EXPECT_EQ(codes2->Columns(1).Caption(), "Cashbook Headings");
    EXPECT_NEAR(codes2->Left(), 200, 15) << "twips on whole pixels";
    const QList<double> hidden = widths();

    for (int i = 0; i < 3; ++i) {
      C().tab_Setup->SetCurrTab(kEnterpriseTab);
      C().tab_Setup->SetCurrTab(kHeadingsTab);
    }
    EXPECT_EQ(widths(), hidden);
    C().chkDetails->SetValue(1);
    EXPECT_FALSE(GetHideLocked());
    EXPECT_EQ(widths(), shown);
    EXPECT_TRUE(ListedCodes().contains("1030"));
    EXPECT_TRUE(Reports().empty());
  }
}

// Leaving the edited row hands the grid's row and the secondary headings to the core; leaving the
// page runs the page save, which copies the name into the language's column (core/tests check
// which column, a failure of either, and the rest of the save).
TEST_F(HeadingsTest, ARenamedHeadingReachesItsSecondaryHeadingsOnLeavingTheRowAndTheLanguageColumnOnLeavingThePage) {
  const QString language = "SELECT EnglishAccountName FROM [Account Codes] WHERE [Account Code] = 2010";
  OpenHeadings();
  TypeIn(Codes(), RowOf(2010), 1, QStringLiteral("Staff Wages"));
  EXPECT_TRUE(session.gAccountCodesChanged);
  Codes()->SetRow(RowOf(1010));  // leaving the row writes it
  QApplication::processEvents();
  EXPECT_EQ(Stored("SELECT [Account Name] FROM [Account Codes] WHERE [Account Code] = 2010"), "Staff Wages");
  EXPECT_EQ(Stored("SELECT [Cached Name] FROM [Secondary Codes] WHERE [Secondary Codes ID] = 201000"),
            "Staff Wages : Wages");
  EXPECT_EQ(Stored(language), "Wages");
  EXPECT_EQ(Stored("SELECT [GST Percentage] FROM [Account Codes] WHERE [Account Code] = 2010"), "0")
      << "the row's other values as they were";

  C().tab_Setup->SetCurrTab(kEnterpriseTab);
  EXPECT_EQ(Stored(language), "Staff Wages");
  EXPECT_FALSE(session.gAccountCodesChanged);
  EXPECT_TRUE(Boxes().empty());
  EXPECT_TRUE(Reports().empty());
}

// The secondary headings the file refuses (core/tests: nothing of them stays) are reported by the
// grid's handler; the row the grid wrote before them stays written.
TEST_F(HeadingsTest, SecondaryHeadingsThatCannotBeWrittenAreReportedAndTheRowStaysWritten) {
  PlantTrigger(FarmPath(),
               "CREATE TRIGGER refuse_tax BEFORE UPDATE OF TaxNumID ON \"Secondary Codes\" "
               "BEGIN SELECT RAISE(ABORT, 'tax type refused'); END;");
  OpenHeadings();
  TypeIn(Codes(), RowOf(2010), 1, QStringLiteral("Staff Wages"));
  Codes()->SetRow(RowOf(1010));
  QApplication::processEvents();
  EXPECT_EQ(Stored("SELECT [Account Name] FROM [Account Codes] WHERE [Account Code] = 2010"), "Staff Wages")
      << "the row itself is written";
  EXPECT_EQ(Stored("SELECT [Cached Name] FROM [Secondary Codes] WHERE [Secondary Codes ID] = 201000"), "Wages : Wages");
  ASSERT_FALSE(Reports().empty());
  EXPECT_TRUE(Reports()[0].sourceAndProcedure.contains("frm_setup.tgrd_Codes_AfterUpdate"));
}

// A language without its column is no failure: the save goes on without that copy and the user
// is told so in a notice of its own, once the save has ended (no error box, nothing logged); the
// page is left. Which column takes the names is the core's (core/tests).
TEST_F(HeadingsTest, AStrangeLanguageIsToldInANoticeOnceThePageIsLeft) {
  Configure("[WINDOWS]\r\nLanguage=Bad]; DROP TABLE x");
  OpenHeadings();
  TypeIn(Codes(), RowOf(2010), 1, QStringLiteral("Staff Wages"));
  C().tab_Setup->SetCurrTab(kEnterpriseTab);
  EXPECT_EQ(C().tab_Setup->CurrTab(), kEnterpriseTab);
  EXPECT_TRUE(Reports().empty());
  ASSERT_EQ(Boxes().size(), 1u);
  EXPECT_EQ(Boxes().back().prompt,
            "The headings were saved, but their names could not be copied into the language Bad]; DROP TABLE x: "
            "[Account Codes] has no column for it.");
  EXPECT_EQ(Boxes().back().heading, "Headings Saved");
  EXPECT_EQ(Boxes().back().style, 6);
  EXPECT_FALSE(session.gAccountCodesChanged);
}

TEST_F(HeadingsTest, APageWithoutEditsRunsNoStatementAndAMissingQueryIsToldAndLeavesTheFlagRaised) {
  OpenHeadings();
  {
    dao::Database farm = dao::DBEngine().OpenDatabase(FarmPath());
    farm.QueryDefs().Delete(QStringLiteral("qry_UpdateAccountantsCode"));
    farm.Close();
  }
  C().tab_Setup->SetCurrTab(kEnterpriseTab);
  EXPECT_TRUE(Boxes().empty()) << "no edit: the saved queries are not run";

  C().tab_Setup->SetCurrTab(kHeadingsTab);
  TypeIn(Codes(), RowOf(2010), 1, QStringLiteral("Staff Wages"));
  C().tab_Setup->SetCurrTab(kEnterpriseTab);
  ASSERT_EQ(Boxes().size(), 1u);
  EXPECT_EQ(Boxes()[0].prompt, "Query Missing!  Need to update your database");
  EXPECT_EQ(Boxes()[0].detail, "Error 3078");
  EXPECT_TRUE(session.gAccountCodesChanged);
}

TEST_F(HeadingsTest, TheCellChecksRefuseWhatWouldBreakTheCashbookOrThePlanner) {
  Exec(FarmPath(), QStringLiteral("INSERT INTO TransactionDetails ([Account Code]) VALUES (101000)"));
  OpenHeadings();
  grid::TDBGrid* codes2 = C().tgrd_codes2;
  struct Case {
    const char* name;
    grid::TDBGrid* grid;
    int code;
    int col;
    vb::Variant value;
    bool refused;
    QString prompt;  // "" for no box
    QString heading;
  };
  const Case cases[] = {
      {"blank name", Codes(), 2010, 1, vb::Variant(QString()), true, "Headings may not be blank", "Invalid Data"},
      {"blank name, GST types", codes2, 2010, 1, vb::Variant(QString()), true, "Headings may not be blank",
       "Action Required"},
      {"cashbook heading used", Codes(), 1010, 3, vb::Variant(0), true, "Sheep Sales has already been used in the cashbook",
       "Action Required"},
      {"cashbook heading unused", Codes(), 1020, 3, vb::Variant(0), false, "", ""},
      {"default account out of the cashbook", Codes(), 6100, 3, vb::Variant(0), true,
       "Cheque Account need to be available for the cashbook", "Action Required"},
      {"planner heading's gross margin", Codes(), 2010, 5, vb::Variant(QString()), true, "Planner tabs may not be blank",
       "Action Required"},
      {"other heading's gross margin", Codes(), 4010, 5, vb::Variant(QString()), false, "", ""},
      {"GST types grid's gross margin", codes2, 1010, 6, vb::Variant(QString()), true, "Planner tabs may not be blank",
       "Action Required"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::size_t before = Boxes().size();
    EXPECT_EQ(Refused(c.grid, c.code, c.col, c.value), c.refused);
    if (c.prompt.isEmpty()) {
      EXPECT_EQ(Boxes().size(), before);
    } else {
      ASSERT_EQ(Boxes().size(), before + 1);
      EXPECT_EQ(Boxes().back().prompt, c.prompt);
      EXPECT_EQ(Boxes().back().heading, c.heading);
      EXPECT_EQ(Boxes().back().style, 6);
    }
    c.grid->SetDataChanged(false);
  }
  EXPECT_TRUE(Reports().empty());
}

TEST_F(HeadingsTest, RenamingTheDefaultCashbookAccountAsksFirst) {
  OpenHeadings();
  components.messageBox.Answer(suite::kAnswerNo);
  EXPECT_TRUE(Refused(Codes(), 6100, 1, vb::Variant(QStringLiteral("Bank"))));
  ASSERT_EQ(Boxes().size(), 1u);
  EXPECT_EQ(Boxes()[0].prompt, "Cheque Account is the default cashbbok account.\r\n\r\nDo you really want to change it?");
  EXPECT_EQ(Boxes()[0].heading, "Please Confirm");
  EXPECT_EQ(Boxes()[0].buttons, 4);
  EXPECT_EQ(Boxes()[0].style, 9);
  Codes()->SetDataChanged(false);

  components.messageBox.Answer(suite::kAnswerYes);
  EXPECT_FALSE(Refused(Codes(), 6100, 1, vb::Variant(QString(60, QLatin1Char('x')))));
  EXPECT_EQ(vb::CStr(Codes()->Columns(1).Value()).size(), 50);
}

TEST_F(HeadingsTest, ALetterInAListColumnSendsOneDownKeyPerColumnEdit) {
  OpenHeadings();
  struct Step {
    int col;
    int key;
    bool sentAfter;
  };
  // The flag records the key sent; the next column update clears it.
  const Step steps[] = {{1, 'a', false}, {3, 'y', true}, {3, 'e', true}, {2, ' ', true}};
  for (const Step& step : steps) {
    Codes()->SetCol(step.col);
    int key = step.key;
    window->tgrd_Codes_KeyPress(key);
    EXPECT_EQ(window->DownKeySent, step.sentAfter) << step.col << " " << step.key;
    EXPECT_EQ(key, step.key);
  }
  window->tgrd_Codes_AfterColUpdate(3);
  EXPECT_FALSE(window->DownKeySent);
  Codes()->SetCol(2);
  int key = 13;
  window->tgrd_Codes_KeyPress(key);
  EXPECT_FALSE(window->DownKeySent);
}

TEST_F(HeadingsTest, TheSecondaryHeadingsButtonSavesThenOpensTheEditorOnTheCurrentHeading) {
  editors::testing::RecordingHeadingsEditors editors;
  OpenHeadings();
  session.TrueSwitch = true;
  // What the user does in the editor shows on the page when it closes.
  editors.onLaunch = [&](std::int32_t) {
    Exec(FarmPath(), QStringLiteral("UPDATE [Account Codes] SET [Account Name] = 'Tax' WHERE [Account Code] = 4010"));
  };
  TypeIn(Codes(), RowOf(2010), 1, QStringLiteral("Staff Wages"));
  Codes()->SetRow(RowOf(4010));
  QApplication::processEvents();
  window->cmd_secheads_Click();
  EXPECT_EQ(editors.calls, (QStringList{"SetMainHeading 401000", "Launch 1"}));
  EXPECT_EQ(Stored("SELECT EnglishAccountName FROM [Account Codes] WHERE [Account Code] = 2010"), "Staff Wages")
      << "the page was saved first";
  EXPECT_EQ(Codes()->CellText(RowOf(4010), 1), "Tax");
  EXPECT_TRUE(Reports().empty());
}

}  // namespace
}  // namespace settings::test
