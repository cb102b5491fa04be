// The GST page on the demo farm (country 64, GST 15 %, the four NZ types): which frame it shows,
// its captions, the types grid and what its save hands the core, the rates grid's checks, the
// return period, and the page save that removes the tax returns from a changed start date. The
// types' save, the start date's warning and the removal of returns are checked in core/tests.
#include "WagesFixture.h"

#include "settings/core/tests/TaxRows.h"
#include "settings/windows/GSTPage.h"
#include "settings/windows/bas_GSTsettings.h"
#include "settings/windows/frm_setup.h"

#include "CommonCode/KRDatePicker.h"
#include "CommonCode/Messages.h"
#include "platform/forms/Controls.h"
#include "platform/vb/DateTime.h"
#include "platform/vb/Regional.h"

namespace settings::test {
namespace {

class GSTTest : public WagesTest {
 protected:
  void SetUp() override {
    WagesTest::SetUp();
    base_ = temp.ReadFile(kIni);
    Tax();
  }
  // The configuration with value-added tax on, the [TAX] lines and other sections given.
  void Tax(const QByteArray& taxLines = QByteArray(), const QByteArray& other = QByteArray()) {
    temp.WriteFile(kIni, base_);
    Configure("[TAX]\r\nValueAddedTax=Y\r\n" + taxLines + "\r\n" + other);
  }
  static constexpr const char* kIni = "public/Korimo/Common/Korimo.ini";
  QByteArray base_;

  frm_setup& OpenGST(int launchOption = 14) {
    PageTable pages = ProgramPages();
    AddGSTPage(pages);
    return Open(launchOption, std::move(pages));
  }
  // The GST frame set up as the page switch sets it up; the frame that comes back.
  int SetUpFrame(int frame) {
    SetUpGST(*window, frame, [this] { return GSTPageOf(*window).Controls(); });
    return frame;
  }
  // The GST tab chosen as the user chooses it, whichever frame it shows.
  void ShowGSTTab() {
    const int tab = TabOf(9) != -1 ? TabOf(9) : TabOf(3);
    ASSERT_NE(tab, -1);
    C().tab_Setup->SetCurrTab(tab);
    QApplication::processEvents();
  }
  // The GST tab chosen as the user chooses it: its frame set up and shown.
  void ShowGST() {
    const int tab = TabOf(9);
    ASSERT_NE(tab, -1);
    C().tab_Setup->SetCurrTab(tab);
    QApplication::processEvents();
    ASSERT_TRUE(C().vse_frame[9]->isVisible());
  }
  int TabOf(int frame) const {
    for (std::size_t i = 0; i < session.SetupPages.size(); ++i)
      if (session.SetupPages[i].Frame == frame) return static_cast<int>(i);
    return -1;
  }
  GSTPage& Page() { return GSTPageOf(*window); }
  forms::Label* Label(const char* name, int index) {
    return window->Control<forms::Label>(QString::fromLatin1(name), index);
  }
  // SQL straight on the farm file, as another program or a damaged file leaves it.
  void Raw(const char* sql) { PlantTrigger(FarmPath(), sql); }
  void Farm(const QString& sql) const { Exec(FarmPath(), sql); }
  vb::Variant FarmScalar(const QString& sql) const { return Scalar(FarmPath(), sql); }
  QStringList FarmColumn(const QString& sql) const { return korimo::test::Rows(FarmPath(), sql); }
  QStringList TypeNames() { return GridColumn(Page().tgrd_GSTTypes, 1); }
};

// --- frames and captions --------------------------------------------------------------------------

TEST_F(GSTTest, TheFirstFrameSetUpStaysTheGSTFrameForTheRun) {
  for (const int first : {3, 9}) {
    SCOPED_TRACE(first);
    session = SettingsSession{};
    OpenGST();
    const int other = first == 3 ? 9 : 3;
    EXPECT_EQ(SetUpFrame(first), first);
    EXPECT_EQ(SetUpFrame(other), first);
    EXPECT_EQ(session.gGSTIndex, first == 3 ? 1 : 0);
    EXPECT_TRUE(session.gGSTPageReady);
    CloseWindow();
  }
}

TEST_F(GSTTest, RatesThatCannotBeReadTurnThePageIntoFrameThreeWithItsDesignCaptions) {
  Tax("TaxName=VAT");
  Raw("ALTER TABLE TaxRates RENAME TO TaxRatesGone;");
  OpenGST();
  EXPECT_EQ(SetUpFrame(9), 3);
  EXPECT_EQ(session.gGSTFrame, 3);
  EXPECT_EQ(session.gGSTIndex, 1);
  EXPECT_EQ(SetUpFrame(9), 3);
  EXPECT_EQ(C().lst_ReturnPeriod[1]->ListCount(), 5);
  EXPECT_EQ(C().lst_ReturnPeriod[1]->Text(), "Two Monthly");
  EXPECT_EQ(Label("lbl_gstStart", 1)->Caption(), "GST Start Date");
  EXPECT_EQ(Label("lbl_GSTRates", 1)->Caption(), "GST Rate (Percentage)");
  EXPECT_EQ(Label("lbl_GSTReg", 1)->Caption(), "GST Registration Number");
  EXPECT_TRUE(Reports().empty()) << ReportsText().toStdString();
}

TEST_F(GSTTest, CaptionsFollowTheTaxNameTheNumberNameAndDevelopmentMode) {
  struct Case {
    const char* tax;
    const char* debug;
    bool addShown;
    const char* add;
    const char* typeColumn;
    const char* registration;
    const char* start;
  };
  const Case cases[] = {
      {"", "", false, "&Add GST Type", "GST Type", "GST Registration Numbers", "GST Start Date"},
      {"", "Development=Y", true, "Add GST types", "GST Type", "GST Registration Numbers", "GST Start Date"},
      {"TaxNumberName=", "Development=N", false, "&Add GST Type", "GST Type", "GST Registration Numbers",
       "GST Start Date"},
      {"TaxNumberName=IRD\r\nTaxName=VAT", "Development=Y", true, "Add VAT types", "VAT Type",
       "IRD Registration Numbers", "VAT Start Date"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.tax) + " " + c.debug);
    Tax(c.tax, QByteArray("[DEBUG]\r\n") + c.debug);
    session = SettingsSession{};
    OpenGST();
    SetUpFrame(9);
    EXPECT_EQ(Page().cmd_AddGSTType->Visible(), c.addShown);
    EXPECT_EQ(Page().cmd_AddGSTType->Caption(), c.add);
    EXPECT_EQ(Page().tgrd_GSTTypes->Columns(1).Caption(), c.typeColumn);
    EXPECT_EQ(Label("lbl_GSTReg", 0)->Caption(), c.registration);
    EXPECT_EQ(Label("lbl_gstStart", 0)->Caption(), c.start);
    EXPECT_FALSE(C().txt_Regist[0]->Visible());
    EXPECT_TRUE(C().cmdPartners->Visible());
    EXPECT_EQ(C().cmdPartners->Caption(), "&Tax Entities");
    CloseWindow();
  }
}

TEST_F(GSTTest, BothFramesShowTheStoredStartDate) {
  for (const int frame : {3, 9}) {
    SCOPED_TRACE(frame);
    session = SettingsSession{};
    OpenGST();
    const int at = frame == 9 ? 0 : 1;
    C().txt_GSTDate[static_cast<std::size_t>(at)]->SetText("");
    SetUpFrame(frame);
    EXPECT_EQ(C().txt_GSTDate[static_cast<std::size_t>(at)]->Text(), "1/04/2026");
    EXPECT_EQ(C().DatePicker_GSTDate[static_cast<std::size_t>(at)]->DateSelected(), vb::DateSerial(2026, 4, 1));
    CloseWindow();
  }
}

// The short page's boxes show what [Farm Details] holds (the demo: 111-222-333 and 15); without
// value-added tax the page saves nothing, so its boxes take no entry.
TEST_F(GSTTest, WithoutValueAddedTaxTheShortPageShowsTheStoredValuesAndTakesNoEntry) {
  Configure("[TAX]\r\nValueAddedTax=N");
  OpenGST();
  const int tab = TabOf(3);
  ASSERT_NE(tab, -1);
  C().tab_Setup->SetCurrTab(tab);
  QApplication::processEvents();
  ASSERT_TRUE(C().vse_frame[3]->isVisible());
  EXPECT_EQ(C().txt_Regist[1]->Text(), "111-222-333");
  EXPECT_EQ(C().txt_GSTRate[1]->Text(), "15");
  EXPECT_EQ(C().txt_GSTDate[1]->Text(), "1/04/2026");
  for (QWidget* box : std::initializer_list<QWidget*>{C().txt_Regist[1], C().txt_GSTRate[1], C().txt_GSTDate[1],
                                                      C().DatePicker_GSTDate[1], C().lst_ReturnPeriod[1]})
    EXPECT_FALSE(box->isEnabled()) << box->objectName().toStdString();
  EXPECT_TRUE(Reports().empty()) << ReportsText().toStdString();
}

// With value-added tax on, the GST page that is shown is the one saved: here the full page's rates
// cannot be read, so the short page stands in its place, and what is typed there is stored when the
// page is left.
TEST_F(GSTTest, WhatTheShownGSTPageHoldsIsWhatIsSaved) {
  const struct {
    const char* region;
    const char* rate;
    const char* date;
  } cases[] = {{"en_NZ", "12.5", "1/05/2026"}, {"de_DE", "12,5", "01.05.2026"}};
  Raw("ALTER TABLE TaxRates RENAME TO TaxRatesGone;");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.region);
    vb::ScopedRegional region{QString::fromLatin1(c.region)};
    Farm("UPDATE [Farm Details] SET [GST Reg Number] = '111-222-333', [GST Rate] = 15, "
         "[GST Start Date] = #4/1/2026#");
    session = SettingsSession{};
    OpenGST();
    ShowGSTTab();
    ASSERT_TRUE(C().vse_frame[3]->isVisible());
    ASSERT_TRUE(C().txt_Regist[1]->isEnabled());
    C().txt_Regist[1]->SetText("999-888-777");
    C().txt_GSTRate[1]->SetText(QString::fromLatin1(c.rate));
    C().txt_GSTDate[1]->SetText(QString::fromLatin1(c.date));
    components.messageBox.Answer(vbYes);  // the new start date (returns on it are left: dismissed)
    C().tab_Setup->SetCurrTab(0);
    EXPECT_EQ(C().tab_Setup->CurrTab(), 0);
    EXPECT_EQ(vb::CStr(FarmScalar("SELECT [GST Reg Number] FROM [Farm Details]")), "999-888-777");
    EXPECT_EQ(vb::CDbl(FarmScalar("SELECT [GST Rate] FROM [Farm Details]")), 12.5);
    EXPECT_EQ(vb::CDate(FarmScalar("SELECT [GST Start Date] FROM [Farm Details]")), vb::DateSerial(2026, 5, 1));
    CloseWindow();
  }
}

// Enter in the short page's registration number goes on to its rate, also where the full page
// (with the rates grid) was to be the GST page.
TEST_F(GSTTest, EnterInTheRegistrationNumberGoesOnToTheRateOnThePageShown) {
  Raw("ALTER TABLE TaxRates RENAME TO TaxRatesGone;");
  OpenGST();
  ASSERT_TRUE(session.gGSTTrans);
  ShowGSTTab();
  ASSERT_TRUE(C().vse_frame[3]->isVisible());
  const std::size_t reports = Reports().size();
  C().txt_Regist[1]->setFocus();
  QTest::keyClick(C().txt_Regist[1], Qt::Key_Return);
  EXPECT_EQ(QApplication::focusWidget(), C().txt_GSTRate[1]);
  EXPECT_EQ(Reports().size(), reports) << ReportsText().toStdString();
}

// A start date that does not exist is told and the box shows the stored date again.
TEST_F(GSTTest, AStartDateThatDoesNotExistIsToldAndTheStoredOneShown) {
  for (const char* region : {"en_NZ", "de_DE"}) {
    SCOPED_TRACE(region);
    vb::ScopedRegional regional{QString::fromLatin1(region)};
    session = SettingsSession{};
    OpenGST();
    ShowGST();
    const std::size_t before = Boxes().size();
    const QString shown = C().txt_GSTDate[0]->Text();
    C().txt_GSTDate[0]->setFocus();
    C().txt_GSTDate[0]->SetText(QString::fromLatin1(region[0] == 'd' ? "31.02.2027" : "31/02/2027"));
    C().lst_ReturnPeriod[0]->setFocus();
    ASSERT_EQ(Boxes().size(), before + 1);
    EXPECT_EQ(Boxes().back().prompt, "GST Start Date needs to be a date");
    EXPECT_EQ(C().txt_GSTDate[0]->Text(), shown);
    CloseWindow();
  }
}

// --- the types ------------------------------------------------------------------------------------

class GSTTypesTest : public GSTTest {
 protected:
  void SetUp() override {
    GSTTest::SetUp();
    // A hidden type and an Australian one hold the highest numbers; one of ours sorts first.
    Farm(
        "INSERT INTO TaxTypes (TaxTypeName, TaxNumber, TaxRateNumber, Multiplier, IsExpense, DisplayOrder, Hidden, "
        "Country) VALUES ('Old GST', 40, 1, 0, False, 0, True, 64)");
    Farm(
        "INSERT INTO TaxTypes (TaxTypeName, TaxNumber, TaxRateNumber, Multiplier, IsExpense, DisplayOrder, Hidden, "
        "Country) VALUES ('GST on Sales', 41, 1, 0, False, 0, False, 61)");
    Farm(
        "INSERT INTO TaxTypes (TaxTypeName, TaxNumber, TaxRateNumber, Multiplier, IsExpense, DisplayOrder, Hidden, "
        "Country) VALUES ('Imported Goods', 5, 1, -1, True, 0, False, 64)");
    OpenGST();
    ShowGST();
  }
  // Saved as the page save does: what the save has to tell is told once it has ended.
  bool Save() {
    SaveNotices told;
    const bool saved = SaveGSTTypes(session, session.gFarmDatabase, told);
    told.Tell(session);
    return saved;
  }
};

TEST_F(GSTTypesTest, OnlyTheLocalCountrysVisibleTypesShowInTheirOrder) {
  EXPECT_EQ(TypeNames(), (QStringList{"Imported Goods", "GST on Income", "GST on Expenses", "Zero Rated", "Exempt"}));
  grid::TDBGrid* grid = Page().tgrd_GSTTypes;
  QStringList shown;
  for (int c = 0; c < grid->Columns().Count(); ++c)
    if (grid->Columns(c).Visible()) shown << grid->Columns(c).Caption();
  EXPECT_EQ(shown, (QStringList{"GST Type", "Percent", "Expense", "Order"}));
  // The rate column shows each type's rate, the Expense column the stored flag.
  EXPECT_EQ(GridColumn(Page().tgrd_GSTTypes, 3), (QStringList{"15", "15", "15", "0", "0"}));
  EXPECT_EQ(vb::CStr(session.gGSTTypes->Value(2, 4)), "True");
  EXPECT_EQ(session.gGSTTypesSQL,
            "SELECT DISTINCTROW TaxTypeID, TaxTypeName, TaxNumber, TaxRateNumber, IsExpense, DisplayOrder, "
            "TaxTypes.Hidden, TaxTypes.Multiplier, TaxTypes.Country From TaxTypes Where Country = 64  and Hidden = "
            "false ORDER BY DisplayOrder;");
}

// The add button puts a new type into the page's types before the last row; the save hands it to
// the core (core/tests: its number, country and multiplier, a second save, a failed row).
TEST_F(GSTTypesTest, AnAddedTypeIsInsertedBeforeTheLastRowAndTheSaveStoresIt) {
  Page().cmd_AddGSTType->SetVisible(true);
  Page().cmd_AddGSTType->Click();
  EXPECT_EQ(TypeNames(),
            (QStringList{"Imported Goods", "GST on Income", "GST on Expenses", "Zero Rated", "New type", "Exempt"}));
  const grid::XArray& types = *session.gGSTTypes;
  EXPECT_EQ(vb::CStr(types.Value(4, 5)), "4");
  EXPECT_EQ(vb::CStr(types.Value(4, 3)), "0");
  EXPECT_EQ(vb::CStr(types.Value(4, 4)), "False");

  ASSERT_TRUE(Save());
  const QString added = QStringLiteral("SELECT %1 FROM TaxTypes WHERE TaxTypeName = 'New type'");
  EXPECT_EQ(vb::CLng(FarmScalar(added.arg("TaxNumber"))), 42);  // the highest of the table, 41, + 1
  EXPECT_EQ(vb::CLng(FarmScalar(added.arg("DisplayOrder"))), 4);
  EXPECT_EQ(vb::CStr(types.Value(4, 0)), vb::CStr(FarmScalar(added.arg("TaxTypeID"))));
  EXPECT_TRUE(Reports().empty()) << ReportsText().toStdString();
}

TEST_F(GSTTypesTest, TheExpenseCellSwitchesWithEachClick) {
  grid::TDBGrid* grid = Page().tgrd_GSTTypes;
  const auto click = [&] {
    grid->SetRow(1);
    grid->SetCol(4);
    grid->setFocus();
    QTest::keyClick(grid, Qt::Key_Space);
    QApplication::processEvents();
    grid->Update();
    return vb::CStr(session.gGSTTypes->Value(1, 4));
  };
  EXPECT_EQ(click(), "True");
  EXPECT_EQ(click(), "False");
  EXPECT_TRUE(Reports().empty()) << ReportsText().toStdString();
}

TEST_F(GSTTypesTest, NamesAndNumbersOutsideTheirRangeAreRefused) {
  struct Case {
    int col;
    const char* typed;
    const char* kept;
    bool told;
  };
  const Case cases[] = {{1, "ABCDEFGHIJKLMNOPQRSTU", "GST on Income", true},
                        {5, "40000", "1", false},
                        {5, "-1", "1", false},
                        {3, "x", "15", false}};
  grid::TDBGrid* grid = Page().tgrd_GSTTypes;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    const std::size_t before = Boxes().size();
    TypeInto(grid, 1, c.col, QString::fromLatin1(c.typed));
    if (QWidget* editor = OpenEditor(grid)) QTest::keyClick(editor, Qt::Key_Escape);
    QApplication::processEvents();
    EXPECT_EQ(grid->CellText(1, c.col), c.kept);
    ASSERT_EQ(Boxes().size(), before + (c.told ? 1 : 0));
    if (c.told) {
      EXPECT_EQ(Boxes().back().heading, "Entry Too Long");
    }
  }
  const std::size_t before = Boxes().size();
  EmptyCell(grid, 1, 1);
  if (QWidget* editor = OpenEditor(grid)) QTest::keyClick(editor, Qt::Key_Escape);
  EXPECT_EQ(grid->CellText(1, 1), "GST on Income");
  EXPECT_EQ(Boxes().size(), before);
  TypeInto(grid, 1, 5, "7");
  TypeInto(grid, 1, 1, "Sales");
  grid->Update();
  EXPECT_EQ(vb::CStr(session.gGSTTypes->Value(1, 5)), "7");
  EXPECT_EQ(vb::CStr(session.gGSTTypes->Value(1, 1)), "Sales");
}

TEST_F(GSTTypesTest, ThePageSaveWritesTheTypes) {
  session.gGSTTypes->SetValue(1, 1, vb::Variant(QStringLiteral("Sales")));
  EXPECT_TRUE(cmd_OK_Click(*window, TabOf(9), false));
  EXPECT_EQ(vb::CStr(FarmScalar("SELECT TaxTypeName FROM TaxTypes WHERE TaxNumber = 1")), "Sales");
}

// --- the rates ------------------------------------------------------------------------------------

TEST_F(GSTTest, ARateNumberIsUsedOnceAndLettersAreRefusedQuietly) {
  OpenGST();
  ShowGST();
  grid::TDBGrid* rates = Page().tgrd_GSTRates;
  EXPECT_EQ(GridColumn(rates, 0), (QStringList{"1", "2"}));
  struct Case {
    int col;
    const char* typed;
    bool told;
  };
  const Case cases[] = {{0, "2", true}, {0, "abc", false}, {1, "abc", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    const std::size_t before = Boxes().size();
    TypeInto(rates, 0, c.col, QString::fromLatin1(c.typed));
    if (QWidget* editor = OpenEditor(rates)) QTest::keyClick(editor, Qt::Key_Escape);
    QApplication::processEvents();
    ASSERT_EQ(Boxes().size(), before + (c.told ? 1 : 0));
    if (c.told) {
      const suite::MessageBoxCall& box = Boxes().back();
      EXPECT_EQ(box.prompt, "Rate can only be used once");
      EXPECT_EQ(box.buttons, 0);
      EXPECT_EQ(box.title, "Kowhai Downs Station");
      EXPECT_EQ(box.heading, "Duplicate Tax Rate");
      EXPECT_EQ(box.detail, "Tax Rates");
      EXPECT_EQ(box.style, 6);
      EXPECT_TRUE(box.launchFlag);
    }
    EXPECT_EQ(rates->CellText(0, 0), "1");
    EXPECT_EQ(rates->CellText(0, 1), "15.00");
  }
  EXPECT_EQ(FarmColumn("SELECT TaxRateNumber FROM TaxRates ORDER BY TaxRateNumber"), (QStringList{"1", "2"}));
  // The row's own number counts as used too (the grid raises nothing for an unchanged cell, so
  // the rule is asked directly).
  rates->SetRow(0);
  rates->SetCol(0);
  bool cancel = false;
  Page().tgrd_GSTRates_BeforeColUpdate(0, vb::Variant(1), cancel);
  EXPECT_TRUE(cancel);
  EXPECT_EQ(Boxes().back().prompt, "Rate can only be used once");
  // A new percentage reaches TaxRates and the types' rate list.
  TypeInto(rates, 0, 1, "12.5");
  rates->Update();
  QApplication::processEvents();
  EXPECT_FLOAT_EQ(static_cast<float>(vb::CDbl(FarmScalar("SELECT [Rate %] FROM TaxRates WHERE TaxRateNumber = 1"))),
                  12.5f);
  EXPECT_EQ(Page().tgrd_GSTTypes->CellText(0, 3), "12.5");
}

// --- the return period ----------------------------------------------------------------------------

TEST_F(GSTTest, AMissingPeriodChoosesTwoMonthsAndStoresIt) {
  struct Case {
    const char* rows;  // WHERE clause of the [Tax Periods] rows removed
    int chosen;
    const char* stored;
  };
  const Case cases[] = {{"Months = 0", 1, "2"}, {"Months = 2", -1, ""}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.rows);
    Farm("UPDATE [Farm Details] SET [GST Period] = Null");
    Farm(QStringLiteral("DELETE FROM [Tax Periods] WHERE ") + QString::fromLatin1(c.rows));
    session = SettingsSession{};
    OpenGST();
    SetUpFrame(3);
    EXPECT_EQ(C().lst_ReturnPeriod[1]->ListIndex(), c.chosen);
    EXPECT_EQ(forms::FieldText(FarmScalar("SELECT [GST Period] FROM [Farm Details]")), c.stored);
    CloseWindow();
  }
}

TEST_F(GSTTest, ChoosingAPeriodStoresItAtOnce) {
  OpenGST();
  SetUpFrame(9);
  C().lst_ReturnPeriod[0]->SetListIndex(4);
  EXPECT_EQ(vb::CLng(FarmScalar("SELECT [GST Period] FROM [Farm Details]")), 12);
}

// --- the start date -------------------------------------------------------------------------------

class ResetTest : public GSTTest {
 protected:
  void SetUp() override {
    GSTTest::SetUp();
    PlantTaxReturns([this](const QString& sql) { Farm(sql); });
    session.gGSTTrans = true;
  }
  QStringList Returns() const { return FarmColumn("SELECT TaxReturnID FROM TaxReturns ORDER BY TaxReturnID"); }
};

TEST_F(ResetTest, ThePageSaveRemovesTheReturnsFromAConfirmedNewStartDate) {
  for (const char* region : {"de_DE"}) {
    vb::ScopedRegional regional{QString::fromLatin1(region)};
    Farm("UPDATE [Farm Details] SET [GST Start Date] = #6/1/2026#");
    OpenGST();
    SetUpFrame(9);
    C().txt_GSTDate[0]->SetText("01.04.2026");
    components.messageBox.Answers({vbYes, vbYes});
    EXPECT_TRUE(cmd_OK_Click(*window, TabOf(9), false));
    EXPECT_EQ(vb::CDate(FarmScalar("SELECT [GST Start Date] FROM [Farm Details]")), vb::DateSerial(2026, 4, 1));
    EXPECT_EQ(Returns(), (QStringList{"10", "11", "12"}));
  }
}

// The questions of a changed start date are asked before the save's transaction begins: while the
// user reads them, another program can write to the farm file, although the page's bound rate box
// is written by the same save.
TEST_F(ResetTest, AnotherProgramWritesToTheFarmFileWhileTheStartDateQuestionsAreAsked) {
  Farm("UPDATE [Farm Details] SET [GST Start Date] = #6/1/2026#, [GST Rate] = 15");
  OpenGST();
  SetUpFrame(9);
  C().txt_GSTRate[0]->SetText("12.5");
  C().txt_GSTDate[0]->SetText("1/04/2026");
  const QString path = FarmPath();
  QStringList asked;
  std::vector<bool> writable;
  suite::SetMessageBoxFactory([&] {
    return suite::MessageBoxFromFunction([&](const suite::MessageBoxCall& call) {
      asked << call.prompt.left(30);
      writable.push_back(AnotherProgramCanWrite(path));
      return static_cast<int>(vbYes);
    });
  });
  EXPECT_TRUE(cmd_OK_Click(*window, TabOf(9), false));
  EXPECT_EQ(asked, (QStringList{"It is recommended that the GST", "Delete GST returns dated 1/04/"}));
  EXPECT_EQ(writable, (std::vector<bool>{true, true}));
  EXPECT_EQ(vb::CDbl(FarmScalar("SELECT [GST Rate] FROM [Farm Details]")), 12.5);
  EXPECT_EQ(vb::CDate(FarmScalar("SELECT [GST Start Date] FROM [Farm Details]")), vb::DateSerial(2026, 4, 1));
  EXPECT_EQ(Returns(), (QStringList{"10", "11", "12"}));
}

}  // namespace
}  // namespace settings::test
