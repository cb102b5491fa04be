// The dialog "Setup Information" on the demo farm, loaded and closed headless as the program's own
// form: its wording by launch option, the unit systems and the diary's field definitions, the
// empty name's question, what it hands the core on closing and what it tells.
#include "settings/windows/frm_Units.h"
#include "settings/windows/tests/FileWatch.h"
#include "settings/windows/tests/SetupFixture.h"

#include "CommonCode/Messages.h"
#include "CommonCode/krFunctions.h"
#include "platform/forms/Controls.h"
#include "platform/forms/DataControl.h"
#include "platform/forms/Lists.h"
#include "platform/vb/Regional.h"
#include "tools/dbdump/DbDump.h"

namespace settings::test {
namespace {

class UnitsTest : public SetupTest {
 protected:
  void SetUp() override {
    SetupTest::SetUp();
    Configure("[WINDOWS]\r\nCountry=64");
    // Each row's three columns from the system chosen; one column per system says which.
    Diary("DELETE FROM [Field Definition]");
    for (int row = 1; row <= 3; ++row)
      Diary(QStringLiteral("INSERT INTO [Field Definition] (ActivityTypeID, [Field Caption], Unit, Equation, "
                           "MetricFieldCaption, MetricFieldUnits, MetricFieldEquation, ImperialFieldCaption, "
                           "ImperialFieldUnits, ImperialFieldEquation) VALUES (%1, 'Weight', 'kg', 'x*1', 'Weight', "
                           "'kg', 'x*1', 'Weight', 'lb', 'x*2.2')")
                .arg(row));
  }
  frm_Units& Load(int launchOption) {
    session.gLaunchOption = launchOption;
    units = std::make_unique<frm_Units>(session);
    units->Load();
    return *units;
  }
  // Closes the dialog as its OK button does; true when it went.
  bool Close() {
    units->cmd_Okay->Click();
    QApplication::processEvents();
    return !units->Loaded();
  }
  void TearDown() override {
    if (units && units->Loaded()) {
      // Whatever the test left, the dialog goes without asking again.
      units->txt_farmname->SetText("Closing");
      units->Unload();
    }
    units.reset();
    SetupTest::TearDown();
  }

  void Farm(const QString& sql) const { Exec(FarmPath(), sql); }
  QString FarmText(const QString& field) const { return forms::FieldText(StoredFarmDetail(field)); }
  void Diary(const QString& sql) const { Exec(GetDiaryFileName(), sql); }
  // The diary's three shown columns, row by row.
  QStringList FieldDefinitions() const {
    return korimo::test::Rows(GetDiaryFileName(),
                              "SELECT [Field Caption], Unit, Equation FROM [Field Definition] ORDER BY ActivityTypeID");
  }
  QString ReportsText() const {
    QStringList texts;
    for (const auto& r : Reports()) texts << r.description + QStringLiteral(" @ ") + r.sourceAndProcedure;
    return texts.join(QLatin1Char('\n'));
  }

  std::unique_ptr<frm_Units> units;
  vb::ScopedRegional region{QStringLiteral("en_NZ")};
};

TEST_F(UnitsTest, EveryCaptionReadsWholeInsideTheDialog) {
  frm_Units& w = Load(14);
  w.show();
  QApplication::processEvents();
  const QRect inside = w.rect();
  for (QWidget* control : w.findChildren<QWidget*>()) {
    if (!control->isVisible() || control->objectName().isEmpty() || control == w.els_Form) continue;
    SCOPED_TRACE(control->objectName().toStdString());
    EXPECT_TRUE(inside.contains(QRect(control->mapTo(&w, QPoint(0, 0)), control->size())));
    if (auto* label = qobject_cast<forms::Label*>(control)) {
      EXPECT_LE(label->sizeHint().width(), label->width());
    }
  }
}

// The stored system is ticked and its wording shown; a click on the other rewrites the diary's
// field definitions at once and the closing stores the units.
TEST_F(UnitsTest, TheStoredUnitsAreTickedAndAClickRewritesTheFieldDefinitions) {
  Farm("UPDATE [Farm Details] SET [Diary Units] = 'M', [Effective Area] = 512.4");
  frm_Units& w = Load(14);
  EXPECT_EQ(w.Caption(), "Setup Information");
  EXPECT_TRUE(w.opt_diary[1]->Value());
  EXPECT_FALSE(w.opt_diary[0]->Value());
  EXPECT_TRUE(w.mMetricUnits);
  EXPECT_EQ(w.lbl_name->Caption(), "Farm name");
  EXPECT_EQ(w.lbl_area->Caption(), "Area (hectares)");
  EXPECT_FALSE(w.lbl_area->isHidden());
  EXPECT_EQ(w.txt_farmarea->Text(), "512");
  EXPECT_EQ(w.lbl_taxrate->Caption(), "GST rate");
  EXPECT_EQ(w.lbl_taxBasis->Caption(), "GST basis");
  EXPECT_EQ(w.Label1->Caption(), "Tax Office Name");
  EXPECT_EQ(w.lbl_diary->Caption(), "Units of measure");
  EXPECT_EQ(w.lbl_optDiary[0]->Caption(), "Imperial (Acres, Pounds, Yards)");
  EXPECT_EQ(w.lbl_optDiary[1]->Caption(), "Metric (Hectares, Kgs, Metres)");
  EXPECT_EQ(w.cmd_Okay->Caption(), "&OK");
  EXPECT_EQ(w.txt_taxrate->Text(), "15");
  EXPECT_EQ(w.txtTaxoffice->Text(), "Inland Revenue");
  EXPECT_EQ(w.cmb_taxbasis->ListCount(), 2);
  EXPECT_EQ(w.cmb_taxbasis->List(0), "Payments Basis");
  EXPECT_EQ(w.cmb_taxbasis->List(1), "Invoice Basis");
  EXPECT_EQ(w.cmb_taxbasis->Text(), "Payments Basis");

  w.opt_diary[0]->SetValue(true);
  EXPECT_FALSE(w.mMetricUnits);
  EXPECT_EQ(w.lbl_area->Caption(), "Area (acre)");
  EXPECT_EQ(FieldDefinitions(), (QStringList{"Weight|lb|x*2.2", "Weight|lb|x*2.2", "Weight|lb|x*2.2"}));
  EXPECT_TRUE(Close());
  EXPECT_EQ(FarmText("Diary Units"), "I");
  // The area the box showed rounded was not typed: the stored one stays.
  EXPECT_FLOAT_EQ(static_cast<float>(vb::CDbl(StoredFarmDetail("Effective Area"))), 512.4f);
  EXPECT_TRUE(Boxes().empty());
  EXPECT_TRUE(Reports().empty()) << ReportsText().toStdString();
}

TEST_F(UnitsTest, ABlankRequiredCaptionIsToldAndLeavesEveryFieldDefinitionAsItWas) {
  Farm("UPDATE [Farm Details] SET [Diary Units] = 'I'");
  Diary("UPDATE [Field Definition] SET MetricFieldCaption = Null WHERE ActivityTypeID = 2");
  session.TrueSwitch = true;
  frm_Units& w = Load(14);
  EXPECT_EQ(w.lbl_area->Caption(), "Area (acres)");
  const QStringList imperial{"Weight|lb|x*2.2", "Weight|lb|x*2.2", "Weight|lb|x*2.2"};
  ASSERT_EQ(FieldDefinitions(), imperial);
  w.opt_diary[1]->SetValue(true);
  EXPECT_EQ(FieldDefinitions(), imperial);
  ASSERT_EQ(Boxes().size(), 1u);
  const suite::MessageBoxCall& box = Boxes()[0];
  EXPECT_EQ(box.prompt,
            "Field Definition table contains blanks.\rPlease contact Tarvan for a new copy of skeleton diary data");
  EXPECT_EQ(box.title, GetFirmName());
  EXPECT_EQ(box.heading, "An Error has Occurred");
  EXPECT_EQ(box.detail, "");
  EXPECT_EQ(box.buttons, 0);
  EXPECT_EQ(box.style, 6);
  EXPECT_TRUE(box.launchFlag);
  EXPECT_EQ(w.lbl_area->Caption(), "Area (hectare)");
}

// An empty name asks first; OK keeps the dialog, Cancel closes it without the farm details while
// the tax office and the PAYE settings are still seen to. Each case on a demo farm of its own.
struct EmptyNameCase {
  int option;
  int answer;
  const char* prompt;
};

class EmptyNameTest : public UnitsTest, public ::testing::WithParamInterface<EmptyNameCase> {};

TEST_P(EmptyNameTest, AnEmptyNameAsksAndOKKeepsTheDialog) {
  const EmptyNameCase& c = GetParam();
  session.TrueSwitch = true;
  const QString officeQuery = QStringLiteral(
      "SELECT BusName FROM Addresses INNER JOIN PayeInfo ON Addresses.AddressID = PayeInfo.PayeAddressID");
  ASSERT_NE(forms::FieldText(Scalar(FarmPath(), officeQuery)), "IRD Hamilton");
  frm_Units& w = Load(c.option);
  w.txt_farmname->SetText("  ");
  w.txt_taxrate->SetText("20");
  w.txtTaxoffice->SetText("IRD Hamilton");
  components.messageBox.Answer(c.answer);
  EXPECT_EQ(Close(), c.answer == vbCancel);
  ASSERT_EQ(Boxes().size(), 1u);
  const suite::MessageBoxCall& box = Boxes().back();
  EXPECT_EQ(box.prompt, c.prompt);
  EXPECT_EQ(box.buttons, 1);
  EXPECT_EQ(box.title, GetFirmName());
  EXPECT_EQ(box.heading, "Please Confirm");
  EXPECT_EQ(box.detail, "");
  EXPECT_EQ(box.style, 6);
  EXPECT_TRUE(box.launchFlag);
  // Nothing of the farm details is written either way.
  EXPECT_EQ(vb::CDbl(StoredFarmDetail("GST Rate")), 15);
  EXPECT_EQ(FarmText("Farm Name"), "Kowhai Downs Station");
  const QString office = forms::FieldText(Scalar(FarmPath(), officeQuery));
  EXPECT_EQ(office == "IRD Hamilton", c.answer == vbCancel) << office.toStdString();
}

INSTANTIATE_TEST_SUITE_P(Editions, EmptyNameTest,
                         ::testing::Values(EmptyNameCase{14, vbOK, "Need Farm Name"},
                                           EmptyNameCase{14, vbCancel, "Need Farm Name"},
                                           EmptyNameCase{11, vbCancel, "Need Business Name"},
                                           EmptyNameCase{16, vbCancel, "Need Club Name"}));

// Outside the farm editions the name reads as the edition's and the units and area are hidden;
// closing stores the name and leaves the units, the area and the diary as they are.
TEST_F(UnitsTest, OutsideTheFarmEditionsTheUnitsAndAreaStayAsStored) {
  const struct {
    int option;
    const char* label;
  } cases[] = {{11, "Business Name"}, {16, "Club Name"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.option);
    Farm("UPDATE [Farm Details] SET [Diary Units] = 'I', [Effective Area] = 250");
    frm_Units& w = Load(c.option);
    EXPECT_EQ(w.lbl_name->Caption(), c.label);
    for (QWidget* hidden :
         std::initializer_list<QWidget*>{w.lbl_diary, w.opt_diary[0], w.opt_diary[1], w.lbl_optDiary[0],
                                         w.lbl_optDiary[1], w.lbl_area, w.txt_farmarea})
      EXPECT_TRUE(hidden->isHidden()) << hidden->objectName().toStdString();
    w.txt_farmname->SetText("Riverside Club");
    ASSERT_TRUE(Close());
    EXPECT_EQ(FarmText("Diary Units"), "I");
    EXPECT_EQ(vb::CDbl(StoredFarmDetail("Effective Area")), 250);
    EXPECT_EQ(FarmText("Farm Name"), "Riverside Club");
    EXPECT_EQ(FieldDefinitions(), (QStringList{"Weight|kg|x*1", "Weight|kg|x*1", "Weight|kg|x*1"}));
  }
}

// Opened and closed (by OK and by Escape) with nothing changed on a farm whose PAYE settings are
// complete (as the first close on the demo, whose PayeInfo is empty, leaves them): no data file and
// no configuration file is written, for every edition.
TEST_F(UnitsTest, ClosingWithNothingChangedWritesNothing) {
  Load(14);
  ASSERT_TRUE(Close());
  ASSERT_EQ(forms::FieldText(Scalar(FarmPath(), "SELECT Count(*) FROM PayeInfo")), "1");
  for (const int option : {14, 11}) {
    for (const bool escape : {false, true}) {
      SCOPED_TRACE(option * 10 + escape);
      FileWatch files(temp.Root());
      frm_Units& w = Load(option);
      if (escape) {
        w.show();
        w.txt_farmname->setFocus();
        QTest::keyClick(w.txt_farmname, Qt::Key_Escape);
        QApplication::processEvents();
        EXPECT_FALSE(w.Loaded());
      } else {
        EXPECT_TRUE(Close());
      }
      EXPECT_EQ(files.Changed(), QStringList());
      EXPECT_TRUE(Boxes().empty());
      EXPECT_TRUE(Reports().empty()) << ReportsText().toStdString();
    }
  }
}

// Every close completes the PAYE settings, also one with nothing typed: the missing PayeInfo
// values from the configuration, the PAYE accounts' missing secondary codes, and an existing
// code's main account, tax number and display name, its names as the user gave them. Nothing the
// user sees is written.
TEST_F(UnitsTest, EveryCloseCompletesThePayeSettings) {
  Farm("DELETE FROM PayeInfo");
  Farm("INSERT INTO PayeInfo (PayeAccount, WageAccount, PaymentAccount, PayeNonCash, TaxFreq) "
       "VALUES (401002, 401001, 401005, False, 2)");
  Farm("DELETE FROM [Secondary Codes] WHERE [Secondary Codes ID] = 401008");
  Farm("UPDATE [Secondary Codes] SET Name = 'Tax owed', [Main Code ID] = 4020, TaxNumID = 0, [Cached Name] = 'old' "
       "WHERE [Secondary Codes ID] = 401002");
  const QString farmRow = korimo::test::Rows(FarmPath(), "SELECT * FROM [Farm Details]").join('\n');
  Load(14);
  EXPECT_TRUE(Close());
  EXPECT_EQ(forms::FieldText(Scalar(FarmPath(), "SELECT PayeFreq FROM PayeInfo")), "1");
  EXPECT_EQ(forms::FieldText(Scalar(FarmPath(), "SELECT AdjustAccount FROM PayeInfo")), "401008");
  // What the row held stays.
  EXPECT_EQ(korimo::test::Rows(FarmPath(), "SELECT PayeAccount, WageAccount, PaymentAccount, TaxFreq FROM PayeInfo"),
            QStringList{"401002|401001|401005|2"});
  EXPECT_EQ(korimo::test::Rows(FarmPath(), "SELECT [Secondary Codes ID], [Main Code ID], Name, [Cached Name], TaxNumID "
                                           "FROM [Secondary Codes] WHERE [Secondary Codes ID] IN (401002, 401008) "
                                           "ORDER BY [Secondary Codes ID]"),
            (QStringList{"401002|4010|Tax owed|PAYE : Tax owed|4", "401008|4010|Adjust Account|PAYE : Adjust Account|4"}));
  EXPECT_EQ(korimo::test::Rows(FarmPath(), "SELECT * FROM [Farm Details]").join('\n'), farmRow);
  EXPECT_TRUE(Boxes().empty());
  EXPECT_TRUE(Reports().empty()) << ReportsText().toStdString();
}

// What the user typed reaches the farm details, the GST rates, the configuration and the tax
// office's address.
TEST_F(UnitsTest, WhatTheUserTypedIsHandedOnAndStored) {
  frm_Units& w = Load(14);
  w.txt_farmname->SetText("Kowhai Downs");
  w.txt_farmarea->SetText("300");
  w.txt_taxrate->SetText("12.5");
  w.cmb_taxbasis->SetListIndex(1);
  w.txtTaxoffice->SetText("IRD Hamilton");
  ASSERT_TRUE(Close());
  EXPECT_EQ(FarmText("Farm Name"), "Kowhai Downs");
  EXPECT_EQ(vb::CDbl(StoredFarmDetail("Effective Area")), 300);
  EXPECT_FLOAT_EQ(static_cast<float>(vb::CDbl(StoredFarmDetail("GST Rate"))), 12.5f);
  EXPECT_FLOAT_EQ(static_cast<float>(vb::CDbl(Scalar(FarmPath(), "SELECT [Rate %] FROM TaxRates WHERE TaxRateNumber = 1"))),
                  12.5f);
  EXPECT_EQ(ReadIni("TAX", "CashBasis", GetIniPath()), "N");
  EXPECT_EQ(forms::FieldText(Scalar(FarmPath(), "SELECT BusName FROM Addresses INNER JOIN PayeInfo ON "
                                                "Addresses.AddressID = PayeInfo.PayeAddressID")),
            "IRD Hamilton");
  EXPECT_TRUE(Reports().empty()) << ReportsText().toStdString();
}

// A failed save is told, naming the step that failed, once its transaction has ended; the next
// step still runs and the dialog goes, by OK, Escape or the close box alike, however lasting the
// failure: a file that refuses the writes never holds the user in the dialog. (The same cause in
// two steps is shown once in a user action, and logged twice.)
TEST_F(UnitsTest, AFailedSaveIsToldAndTheDialogGoes) {
  PlantTrigger(FarmPath(),
               "CREATE TRIGGER refuse_rate BEFORE UPDATE ON TaxRates BEGIN SELECT RAISE(ABORT, 'rate refused'); END;");
  // The tax office's address cannot be found: the PAYE settings fail for a cause of their own.
  PlantTrigger(FarmPath(), "ALTER TABLE Addresses RENAME TO AddressesGone;");
  for (const char* way : {"OK", "Escape", "close box"}) {
    SCOPED_TRACE(way);
    frm_Units& w = Load(14);
    w.show();
    w.txt_farmname->SetText("Kowhai Downs");
    w.txt_taxrate->SetText("12.5");
    const std::size_t reports = Reports().size();
    const std::size_t boxes = Boxes().size();
    if (way == std::string("OK")) {
      w.cmd_Okay->Click();
    } else if (way == std::string("Escape")) {
      w.txt_taxrate->setFocus();
      QTest::keyClick(w.txt_taxrate, Qt::Key_Escape);
    } else {
      w.close();
    }
    QApplication::processEvents();
    EXPECT_FALSE(w.Loaded());
    ASSERT_EQ(Reports().size(), reports + 2) << ReportsText().toStdString();
    EXPECT_TRUE(Reports()[reports].sourceAndProcedure.endsWith("UpdateTaxRates")) << ReportsText().toStdString();
    EXPECT_TRUE(Reports()[reports + 1].sourceAndProcedure.endsWith(" UpdatePAYEInfo")) << ReportsText().toStdString();
    ASSERT_EQ(Boxes().size(), boxes + 2);
    EXPECT_EQ(Boxes()[boxes].heading, "An Error has Occurred");
    EXPECT_TRUE(Boxes()[boxes].prompt.endsWith("was generated in UpdateTaxRates")) << Boxes()[boxes].prompt.toStdString();
    EXPECT_TRUE(Boxes()[boxes + 1].prompt.endsWith("was generated in UpdatePAYEInfo"))
        << Boxes()[boxes + 1].prompt.toStdString();
    // Nothing of either step is stored.
    EXPECT_EQ(FarmText("Farm Name"), "Kowhai Downs Station");
    EXPECT_EQ(vb::CDbl(StoredFarmDetail("GST Rate")), 15);
    EXPECT_EQ(forms::FieldText(Scalar(FarmPath(), "SELECT Count(*) FROM PayeInfo")), "0");
  }
}

// The farm name goes into the tax entity too, which keeps 30 characters: a longer name typed is
// refused before anything is written and the dialog stays with it; a name of 30 characters is
// stored in the farm row and the entity together. A longer name stored already never keeps the
// dialog open.
TEST_F(UnitsTest, AFarmNameLongerThanTheTaxEntityKeepsIsRefusedBeforeAnythingIsWritten) {
  const QString longest = QStringLiteral("Kowhai Downs Station and Hills");  // 30 characters
  ASSERT_EQ(longest.size(), 30);
  const QString entity = QStringLiteral("SELECT PartnerName FROM Partners WHERE PartnerDefault = True");
  const QString before = dbdump::DumpFile(FarmPath(), dbdump::Options{true});
  frm_Units& w = Load(14);
  w.txt_farmname->SetText(longest + QStringLiteral("!"));
  w.txt_taxrate->SetText("12.5");
  w.txtTaxoffice->SetText("IRD Hamilton");
  EXPECT_FALSE(Close());
  ASSERT_EQ(Boxes().size(), 1u);
  EXPECT_EQ(Boxes()[0].prompt,
            "Farm Name can be at most 30 characters long, as the tax entity keeps no more. Nothing was saved.");
  EXPECT_EQ(Boxes()[0].heading, "Invalid Entry");
  EXPECT_EQ(dbdump::DumpFile(FarmPath(), dbdump::Options{true}), before);
  EXPECT_EQ(w.txt_farmname->Text(), longest + QStringLiteral("!"));

  w.txt_farmname->SetText(longest);
  EXPECT_TRUE(Close());
  EXPECT_EQ(FarmText("Farm Name"), longest);
  EXPECT_EQ(forms::FieldText(Scalar(FarmPath(), entity)), longest);
  EXPECT_FLOAT_EQ(static_cast<float>(vb::CDbl(StoredFarmDetail("GST Rate"))), 12.5f);
  EXPECT_TRUE(Reports().empty()) << ReportsText().toStdString();

  const QString stored = QStringLiteral("Kowhai Downs Station of the Upper Valley");  // 40 characters
  Farm(QStringLiteral("UPDATE [Farm Details] SET [Farm Name] = '") + stored + QStringLiteral("'"));
  frm_Units& again = Load(14);
  again.txt_taxrate->SetText("15");
  EXPECT_TRUE(Close());
  EXPECT_EQ(Boxes().size(), 1u);
  EXPECT_EQ(FarmText("Farm Name"), stored);
  EXPECT_EQ(forms::FieldText(Scalar(FarmPath(), entity)), longest);
}

}  // namespace
}  // namespace settings::test
