// The save of the Farm, GST and Planner pages on the demo farm, and the farm's name and GST number
// carried into the default tax entity.
#include "SetupFixture.h"
#include "settings/core/tests/SettingsFixture.h"

#include "settings/core/krLoadGlobals.h"
#include "settings/windows/frm_setup.h"

#include "CommonCode/KRDatePicker.h"
#include "CommonCode/Messages.h"
#include "platform/forms/DataControl.h"
#include "platform/forms/Lists.h"
#include "platform/profile/Paths.h"
#include "platform/suite/TaxEntities.h"
#include "platform/vb/DateTime.h"
#include "platform/vb/Regional.h"
#include "tools/dbdump/DbDump.h"

namespace settings::test {
namespace {

class SaveTest : public SetupTest {
 protected:
  void SetFarm(const QString& assignments) const {
    Exec(FarmPath(), QStringLiteral("UPDATE [Farm Details] SET ") + assignments);
  }
  // The tab that shows the frame.
  int TabOf(int frame) const {
    for (std::size_t i = 0; i < session.SetupPages.size(); ++i)
      if (session.SetupPages[i].Frame == frame) return static_cast<int>(i);
    ADD_FAILURE() << "no tab shows frame " << frame;
    return -1;
  }

  suite::RecordingTaxEntityNotice notices;
};

// --- Farm -----------------------------------------------------------------------------------------

TEST_F(SaveTest, TheFarmNameGoesIntoTheDefaultEntityAndTheAreaIsAtLeastOne) {
  SetFarm("[Effective Area] = 0");
  Open(14);
  C().txt_FarmName[0]->SetText("Kowhai Downs");
  EXPECT_TRUE(cmd_OK_Click(*window, 0, false));
  EXPECT_EQ(vb::CStr(StoredFarmDetail("Farm Name")), "Kowhai Downs");
  EXPECT_EQ(vb::CDbl(StoredFarmDetail("Effective Area")), 1);
  EXPECT_EQ(vb::CStr(Scalar(FarmPath(), "SELECT PartnerName FROM Partners WHERE PartnerDefault = True")),
            "Kowhai Downs");
  EXPECT_EQ(notices.Calls(), std::vector<bool>{false});
  EXPECT_TRUE(Boxes().empty());
  EXPECT_TRUE(Reports().empty());
}

// The farm name goes into the tax entity too, which keeps 30 characters: a longer name is refused
// in words of what fits before anything is written, and the user stays on the page with it. A
// name of 30 characters is stored in both.
TEST_F(SaveTest, AFarmNameLongerThanTheTaxEntityKeepsIsRefusedBeforeAnythingIsWritten) {
  const QString longest = QStringLiteral("Kowhai Downs Station and Hills");  // 30 characters
  ASSERT_EQ(longest.size(), 30);
  for (const int length : {31, 50}) {
    SCOPED_TRACE(length);
    Open(14);
    const QString before = dbdump::DumpFile(FarmPath(), dbdump::Options{true});
    const std::size_t shown = Boxes().size();
    const QString name = (longest + QStringLiteral(" of the Upper Valley Road")).left(length);
    C().txt_FarmName[0]->SetText(name);
    C().txt_FarmName[4]->SetText("12 Ridge Road");
    EXPECT_FALSE(cmd_OK_Click(*window, 0, false));
    ASSERT_EQ(Boxes().size(), shown + 1);
    EXPECT_EQ(Boxes().back().prompt,
              "Farm Name can be at most 30 characters long, as the tax entity keeps no more. Nothing of the page was "
              "saved.");
    EXPECT_EQ(Boxes().back().heading, "Invalid Entry");
    EXPECT_EQ(dbdump::DumpFile(FarmPath(), dbdump::Options{true}), before);
    EXPECT_EQ(C().txt_FarmName[0]->Text(), name);
    EXPECT_TRUE(Reports().empty());
    CloseWindow();
  }
  Open(14);
  C().txt_FarmName[0]->SetText(longest);
  EXPECT_TRUE(cmd_OK_Click(*window, 0, false));
  EXPECT_EQ(vb::CStr(StoredFarmDetail("Farm Name")), longest);
  EXPECT_EQ(vb::CStr(Scalar(FarmPath(), "SELECT PartnerName FROM Partners WHERE PartnerDefault = True")), longest);
  EXPECT_TRUE(Reports().empty());
}

// The field takes 50 characters and older data may hold a longer name than the entity keeps: a
// name stored already never keeps the user on the page. The window closes untouched; another box
// changed is saved, the stored name and the entity's name as they were; a name typed over it is
// still checked.
TEST_F(SaveTest, ALongerFarmNameStoredAlreadyNeverKeepsTheUserOnThePage) {
  const QString stored = QStringLiteral("Kowhai Downs Station of the Upper Valley");  // 40 characters
  SetFarm(QStringLiteral("[Farm Name] = '") + stored + QStringLiteral("'"));
  const QString entity = vb::CStr(Scalar(FarmPath(), "SELECT PartnerName FROM Partners WHERE PartnerDefault = True"));
  Open(14);
  ASSERT_EQ(C().txt_FarmName[0]->Text(), stored);
  const QString before = dbdump::DumpFile(FarmPath(), dbdump::Options{true});
  window->close();  // the title bar's close box, nothing changed
  QApplication::processEvents();
  EXPECT_FALSE(window->Loaded());
  EXPECT_TRUE(Boxes().empty()) << Boxes().front().prompt.toStdString();
  EXPECT_EQ(dbdump::DumpFile(FarmPath(), dbdump::Options{true}), before);

  Open(14);
  C().txt_FarmName[4]->SetText("12 Ridge Road");
  EXPECT_TRUE(cmd_OK_Click(*window, 0, false));
  EXPECT_TRUE(Boxes().empty()) << Boxes().front().prompt.toStdString();
  EXPECT_EQ(vb::CStr(StoredFarmDetail("Address1")), "12 Ridge Road");
  EXPECT_EQ(vb::CStr(StoredFarmDetail("Farm Name")), stored);
  EXPECT_EQ(vb::CStr(Scalar(FarmPath(), "SELECT PartnerName FROM Partners WHERE PartnerDefault = True")), entity);

  C().txt_FarmName[0]->SetText(stored.left(39));
  EXPECT_FALSE(cmd_OK_Click(*window, 0, false));
  ASSERT_EQ(Boxes().size(), 1u);
  EXPECT_EQ(Boxes()[0].heading, "Invalid Entry");
  EXPECT_EQ(vb::CStr(StoredFarmDetail("Farm Name")), stored);
  EXPECT_TRUE(Reports().empty());
}

TEST_F(SaveTest, AnAreaOfZeroStaysOutsideTheFarmEditions) {
  SetFarm("[Effective Area] = 0");
  Open(16);
  EXPECT_TRUE(cmd_OK_Click(*window, 0, false));
  EXPECT_EQ(vb::CDbl(StoredFarmDetail("Effective Area")), 0);
}

// A name box left empty refuses the page before any of it is written: the stored name stays, and
// the user stays on the page with what was typed.
TEST_F(SaveTest, AMissingNameKeepsTheTabAndNothingOfThePageIsWritten) {
  session.CommandLine = "/TRUE";
  Open(11);
  const QString before = dbdump::DumpFile(FarmPath(), dbdump::Options{true});
  C().txt_FarmName[0]->SetText("");
  C().txt_FarmName[4]->SetText("12 Ridge Road");
  C().txt_FinYear->SetText("1/04/2027");
  EXPECT_FALSE(cmd_OK_Click(*window, 0, false));
  ASSERT_EQ(Boxes().size(), 1u);
  const suite::MessageBoxCall& box = Boxes()[0];
  EXPECT_EQ(box.prompt, "You must fill Name.");
  EXPECT_EQ(box.buttons, 0);
  EXPECT_EQ(box.title, "Kowhai Downs Station");  // the configured firm
  EXPECT_EQ(box.heading, "Input Required");
  EXPECT_EQ(box.detail, "");
  EXPECT_EQ(box.style, 6);
  EXPECT_TRUE(box.launchFlag);
  EXPECT_EQ(dbdump::DumpFile(FarmPath(), dbdump::Options{true}), before);
  EXPECT_EQ(C().txt_FarmName[4]->Text(), "12 Ridge Road");
  EXPECT_TRUE(notices.Calls().empty());
}

// Leaving the Farm page with the name cleared, then closing the window: both refuse with the
// program's own texts, the window stays, and [Farm Name] keeps the name throughout.
TEST_F(SaveTest, AClearedFarmNameIsNeverStored) {
  Open(14);
  C().txt_FarmName[0]->SetText("");
  C().tab_Setup->SetCurrTab(4);
  QApplication::processEvents();
  EXPECT_EQ(C().tab_Setup->CurrTab(), 0);
  ASSERT_EQ(Boxes().size(), 1u);
  EXPECT_EQ(Boxes()[0].prompt, "You must fill Farm Name.");
  EXPECT_EQ(vb::CStr(StoredFarmDetail("Farm Name")), "Kowhai Downs Station");

  window->close();  // the title bar's close box
  QApplication::processEvents();
  EXPECT_TRUE(window->Loaded());
  ASSERT_EQ(Boxes().size(), 2u);
  EXPECT_EQ(Boxes()[1].prompt, "Description - You must fill Farm Name.(-2147221405) was generated in "
                               "frm_Setup.Query_Unload");
  EXPECT_EQ(vb::CStr(StoredFarmDetail("Farm Name")), "Kowhai Downs Station");

  C().txt_FarmName[0]->SetText("Kowhai Downs");
  C().tab_Setup->SetCurrTab(4);
  EXPECT_EQ(C().tab_Setup->CurrTab(), 4);
  EXPECT_EQ(vb::CStr(StoredFarmDetail("Farm Name")), "Kowhai Downs");
}

TEST_F(SaveTest, TheDiaryUnitsFollowTheUnitsBoxWhenTheyHoldAValue) {
  struct Case {
    const char* stored;  // SQL literal
    const char* shown;
    vb::Variant expected;
  };
  const Case cases[] = {{"'M'", "acres", vb::Variant(QStringLiteral("I"))},
                        {"'I'", "Acres", vb::Variant(QStringLiteral("M"))},
                        {"'I'", "hectares", vb::Variant(QStringLiteral("M"))},
                        {"Null", "acres", vb::Variant::Null()}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.stored) + " " + c.shown);
    SetFarm(QStringLiteral("[Diary Units] = ") + QString::fromLatin1(c.stored));
    Open(14);
    C().cboUnits->SetText(QString::fromLatin1(c.shown));
    EXPECT_TRUE(cmd_OK_Click(*window, 0, false));
    const vb::Variant units = StoredFarmDetail("Diary Units");
    EXPECT_EQ(units.IsNull(), c.expected.IsNull());
    if (!c.expected.IsNull()) {
      EXPECT_EQ(vb::CStr(units), vb::CStr(c.expected));
    }
    window->Pages() = PageTable{};
    window->Unload();
    window.reset();
  }
}

TEST_F(SaveTest, AFailureInTheMiddleOfTheFarmPageLeavesItsTablesAsTheyWere) {
  // The file refuses a new financial year: the failure comes after the name, the entity and the
  // area are written.
  PlantTrigger(FarmPath(),
               "CREATE TRIGGER refuse_year BEFORE UPDATE ON \"Farm Details\" WHEN NEW.\"Financial Year\" IS "
               "NOT OLD.\"Financial Year\" BEGIN SELECT RAISE(ABORT, 'year refused'); END;");
  SetFarm("[Effective Area] = 0");
  Open(14);
  const QString before = dbdump::DumpFile(FarmPath(), dbdump::Options{true});
  C().txt_FarmName[0]->SetText("Kowhai Downs");
  C().txt_FinYear->SetText("1/04/2027");
  EXPECT_TRUE(cmd_OK_Click(*window, 0, false));
  EXPECT_EQ(dbdump::DumpFile(FarmPath(), dbdump::Options{true}), before);
  ASSERT_FALSE(Boxes().empty());
  EXPECT_TRUE(Boxes().back().prompt.startsWith("The Farm page could not be saved. Nothing of it was changed."))
      << Boxes().back().prompt.toStdString();
}

// Leaving a changed page of a farm file that takes no writes names the file, as closing does,
// and keeps nothing of the page.
TEST_F(SaveTest, LeavingAChangedPageOfAReadOnlyFarmFileNamesTheFile) {
  Open(14);
  const QString before = dbdump::DumpFile(FarmPath(), dbdump::Options{true});
  dao::Database readOnly = dao::DBEngine().OpenDatabase(FarmPath(), false, true);
  session.gFarmDatabase = readOnly;
  C().dat_FarmDetails->SetDatabase(readOnly);
  C().dat_FarmDetails->Refresh();
  C().txt_FarmName[0]->SetText("Kowhai Downs");
  C().tab_Setup->SetCurrTab(1);
  EXPECT_EQ(dbdump::DumpFile(FarmPath(), dbdump::Options{true}), before);
  ASSERT_EQ(Boxes().size(), 1u);
  EXPECT_EQ(Boxes()[0].heading, "Settings Not Saved");
  EXPECT_EQ(Boxes()[0].prompt, "The Farm page could not be saved: " + profile::NativePath(FarmPath()) +
                                   " is read-only. Nothing of it was changed.");
  CloseWindow();  // which closes the farm file
}

// --- GST ------------------------------------------------------------------------------------------

class GSTSaveTest : public SaveTest {
 protected:
  void SetUp() override {
    SaveTest::SetUp();
    configured_ = temp.ReadFile(kIni);
  }
  // The demo's configuration with value-added tax on and the given lines.
  void Tax(const QByteArray& lines = QByteArray()) {
    temp.WriteFile(kIni, configured_);
    Configure("[TAX]\r\nValueAddedTax=Y\r\n" + lines);
  }
  static constexpr const char* kIni = "public/Korimo/Common/Korimo.ini";
  QByteArray configured_;
  // The demo holds TaxTypes: the GST page is frame 9, its boxes element 0.
  bool SaveGST() { return cmd_OK_Click(*window, TabOf(9), false); }

  // A GST return before 1 October 2026 and one after it: a start date changed to that day and
  // confirmed removes the later one.
  void PlantReturns() const {
    Exec(FarmPath(), "DELETE FROM TaxReturns");
    Exec(FarmPath(), "INSERT INTO TaxReturns (TaxReturnID, StartDate, RtnType) VALUES (20, #4/1/2026#, 0)");
    Exec(FarmPath(), "INSERT INTO TaxReturns (TaxReturnID, StartDate, RtnType) VALUES (21, #11/1/2026#, 0)");
  }
  QStringList Returns() const {
    return korimo::test::Rows(FarmPath(), "SELECT TaxReturnID FROM TaxReturns ORDER BY TaxReturnID");
  }
  // How often the warning before a changed start date was shown since the box `from`.
  int StartDateWarnings(std::size_t from = 0) const {
    int shown = 0;
    for (std::size_t i = from; i < Boxes().size(); ++i) shown += Boxes()[i].detail == "GST Date Changed" ? 1 : 0;
    return shown;
  }
};

TEST_F(GSTSaveTest, ARateNeverSetTakesTheConfiguredRateOrTheCountrys) {
  struct Case {
    const char* settings;
    double rate;
  };
  const Case cases[] = {{"", 15},
                        {"GSTRate=12.5", 12.5},
                        {"[WINDOWS]\r\nCountry=61", 10},
                        {"[WINDOWS]\r\nCountry=598", 23},
                        {"GSTRate=abc\r\n[WINDOWS]\r\nCountry=64", 15}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.settings);
    Tax(c.settings);
    SetFarm("[GST Rate] = 0");
    Open(14);
    EXPECT_TRUE(SaveGST());
    EXPECT_FLOAT_EQ(static_cast<float>(vb::CDbl(StoredFarmDetail("GST Rate"))), static_cast<float>(c.rate));
    window->Pages() = PageTable{};
    window->Unload();
    window.reset();
  }
}

TEST_F(GSTSaveTest, WithoutValueAddedTaxThePageWritesNothing) {
  SetFarm("[GST Rate] = 0, [GST Period] = 0");
  Open(14);
  C().txt_Regist[1]->SetText("999-888-777");
  EXPECT_TRUE(cmd_OK_Click(*window, TabOf(3), false));
  EXPECT_EQ(vb::CDbl(StoredFarmDetail("GST Rate")), 0);
  EXPECT_EQ(vb::CDbl(StoredFarmDetail("GST Period")), 0);
  EXPECT_EQ(vb::CStr(StoredFarmDetail("GST Reg Number")), "111-222-333");
}

TEST_F(GSTSaveTest, AChangedStartDateIsStoredOnlyWhenTheUserConfirmsIt) {
  Tax();
  for (const bool answer : {false, true}) {
    SCOPED_TRACE(answer);
    SetFarm("[GST Start Date] = #4/1/2026#");
    PlantReturns();
    Open(14);
    const std::size_t before = Boxes().size();
    // The warning; once confirmed, the question before the returns from the date on are removed.
    components.messageBox.Answer(answer ? vbYes : vbNo);
    if (answer) components.messageBox.Answer(vbYes);
    C().txt_GSTDate[0]->SetText("1/10/2026");
    EXPECT_TRUE(SaveGST());
    EXPECT_EQ(StartDateWarnings(before), 1);
    if (answer) {
      EXPECT_EQ(vb::CDate(StoredFarmDetail("GST Start Date")), vb::DateSerial(2026, 10, 1));
      ASSERT_EQ(Boxes().size(), before + 2);
      EXPECT_TRUE(Boxes().back().prompt.startsWith("Delete GST returns dated 1/10/2026 or after"))
          << Boxes().back().prompt.toStdString();
      EXPECT_EQ(Returns(), QStringList{"20"});
    } else {
      EXPECT_EQ(vb::CDate(StoredFarmDetail("GST Start Date")), vb::DateSerial(2026, 4, 1));
      EXPECT_EQ(Boxes().size(), before + 1);
      EXPECT_EQ(Returns(), (QStringList{"20", "21"}));
      EXPECT_EQ(C().txt_GSTDate[0]->Text(), "1/04/2026");
      EXPECT_EQ(C().DatePicker_GSTDate[0]->DateSelected(), vb::DateSerial(2026, 4, 1));
    }
    window->Pages() = PageTable{};
    window->Unload();
    window.reset();
  }
}

TEST_F(GSTSaveTest, TheRegistrationNumberGoesIntoTheEntityAndThePeriodIsAtLeastOne) {
  Tax();
  SetFarm("[GST Period] = 0");
  Open(14);
  C().txt_GSTDate[0]->SetText("1/04/2026");
  C().txt_Regist[0]->SetText("123-456-789");
  EXPECT_TRUE(SaveGST());
  EXPECT_EQ(vb::CStr(StoredFarmDetail("GST Reg Number")), "123-456-789");
  EXPECT_EQ(vb::CStr(Scalar(FarmPath(), "SELECT PartnerGSTNum FROM Partners WHERE PartnerID = 1")), "123-456-789");
  EXPECT_EQ(vb::CDbl(StoredFarmDetail("GST Period")), 1);
  EXPECT_EQ(StartDateWarnings(), 0);  // the start date did not change

  // A blank number changes neither.
  C().txt_Regist[0]->SetText("");
  EXPECT_TRUE(SaveGST());
  EXPECT_EQ(vb::CStr(StoredFarmDetail("GST Reg Number")), "123-456-789");
  EXPECT_EQ(notices.Calls().size(), 1u);
}

// --- Planner --------------------------------------------------------------------------------------

TEST_F(SaveTest, TheBudgetDateGoesIntoTheSeasonsBudgetStartRowWhateverTheDateOrder) {
  struct Case {
    const char* region;
    const char* typed;
  };
  for (const Case& c : {Case{"en_NZ", "1/07/2025"}, Case{"en_US", "7/1/2025"}, Case{"de_DE", "01.07.2025"}}) {
    SCOPED_TRACE(c.region);
    vb::ScopedRegional region{QString::fromLatin1(c.region)};
    Exec(FarmPath(), "UPDATE BudgetStart SET BgtStartDate = #1/1/2000# WHERE Season = 2025");
    Open(14);
    C().txt_season->SetText("2025");
    C().txt_BudgetYear->SetText(QString::fromLatin1(c.typed));
    C().txt_odinterestrate->SetText(QStringLiteral("9") + QString(vb::Regional::Current().decimalSeparator) + QStringLiteral("5"));
    EXPECT_TRUE(cmd_OK_Click(*window, 4, false));
    EXPECT_EQ(vb::CDate(Scalar(FarmPath(), "SELECT BgtStartDate FROM BudgetStart WHERE Season = 2025")),
              vb::DateSerial(2025, 7, 1));
    EXPECT_EQ(vb::CDate(StoredFarmDetail("Budget Year")), vb::DateSerial(2025, 7, 1));
    EXPECT_DOUBLE_EQ(vb::CDbl(StoredFarmDetail("OD Interest Rate")), 9.5);
    window->Pages() = PageTable{};
    window->Unload();
    window.reset();
  }
}

TEST_F(SaveTest, TheDiaryEditionNeedsACurrentSeasonAndLeavesBudgetStartAlone) {
  Exec(FarmPath(), "UPDATE BudgetStart SET BgtStartDate = #1/1/2000# WHERE Season = 2025");
  Exec(ModulesPath(), "INSERT INTO Setup (modules, [Order], Name, [Key], Frame) VALUES ('DIARY', 99, 'Planner', 'P', 4)");
  Open(18);
  SetFarm("[Current Season] = 89");
  C().dat_FarmDetails->Refresh();
  C().txt_season->SetText("2025");
  C().txt_BudgetYear->SetText("1/07/2025");
  EXPECT_FALSE(cmd_OK_Click(*window, TabOf(4), false));
  ASSERT_EQ(Boxes().size(), 1u);
  EXPECT_EQ(Boxes()[0].prompt, "You must fill Current Season.");
  EXPECT_EQ(vb::CDate(StoredFarmDetail("Budget Year")), vb::DateSerial(2025, 7, 1));
  EXPECT_EQ(vb::CDate(Scalar(FarmPath(), "SELECT BgtStartDate FROM BudgetStart WHERE Season = 2025")),
            vb::DateSerial(2000, 1, 1));
}

// --- the default tax entity -----------------------------------------------------------------------

class PartnerTableTest : public SettingsTest {};

TEST_F(PartnerTableTest, TheFarmsOwnEntityIsTheFirstDefaultRowByNumber) {
  struct Case {
    const char* name;
    const char* rows;  // VALUES lists, "" for an empty table
    int written;       // PartnerID that takes the name (0: a new row)
    bool defaultRow;
  };
  const Case cases[] = {
      {"empty table", "", 0, true},  // a new row, numbered by the database
      {"one row", "(1, 'Farm', False)", 1, false},
      {"second row default", "(1, 'Alice', False), (2, 'Farm', True)", 2, true},
      {"two defaults", "(3, 'Farm', True), (2, 'Bob', True)", 2, true},
      {"no default", "(5, 'Alice', False), (4, 'Bob', False)", 4, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Farm(QStringLiteral("DELETE FROM Partners"));
    const QStringList rows = QString::fromLatin1(c.rows).split(QStringLiteral("), "), Qt::SkipEmptyParts);
    for (QString row : rows) {
      if (!row.endsWith(')')) row += ')';
      Farm(QStringLiteral("INSERT INTO Partners (PartnerID, PartnerName, PartnerDefault) VALUES ") + row);
    }
    SaveNotices told;
    UpdatePartnerTable(session.gFarmDatabase, QStringLiteral("O'Neill's Farm"), QStringLiteral("PartnerName"), told);
    told.Tell(session);
    const QString named = QStringLiteral(" FROM Partners WHERE PartnerName = 'O`Neill`s Farm'");
    EXPECT_EQ(vb::CLng(FirstValue(session.gFarmDatabase, QStringLiteral("SELECT Count(*)") + named)), 1);
    if (c.written > 0) {
      EXPECT_EQ(vb::CLng(FirstValue(session.gFarmDatabase, QStringLiteral("SELECT PartnerID") + named)), c.written);
    }
    EXPECT_EQ(vb::CBool(FirstValue(session.gFarmDatabase, QStringLiteral("SELECT PartnerDefault") + named)),
              c.defaultRow);
    EXPECT_EQ(vb::CLng(FirstValue(session.gFarmDatabase, QStringLiteral("SELECT Count(*) FROM Partners"))),
              std::max<int>(1, static_cast<int>(rows.size())));
  }
  EXPECT_TRUE(components.errorLog.Reports().empty());
}

TEST_F(PartnerTableTest, AFieldPartnersDoesNotHaveIsReported) {
  components.messageBox.Answer(suite::kAnswerOk);
  SaveNotices told;
  UpdatePartnerTable(session.gFarmDatabase, QStringLiteral("x"), QStringLiteral("PartnerFax"), told);
  told.Tell(session);
  ASSERT_EQ(components.errorLog.Reports().size(), 1u);
  EXPECT_TRUE(components.errorLog.Reports()[0].sourceAndProcedure.endsWith("UpdatePartnerTable"));
  ASSERT_EQ(components.messageBox.Calls().size(), 1u);
  EXPECT_EQ(components.messageBox.Calls()[0].prompt,
            "Description - Item not found in this collection.(3265) was generated in UpdatePartnerTable");
  EXPECT_EQ(vb::CStr(FirstValue(session.gFarmDatabase, QStringLiteral("SELECT PartnerName FROM Partners"))), "Farm");
}

TEST(ReplaceQuotes, EveryApostropheBecomesAGraveAccent) {
  EXPECT_EQ(ReplaceQuotes(""), "");
  EXPECT_EQ(ReplaceQuotes("Kowhai Downs"), "Kowhai Downs");
  EXPECT_EQ(ReplaceQuotes("O'Neill's ''Farm'"), "O`Neill`s ``Farm`");
}

}  // namespace
}  // namespace settings::test
