// The dialog "Setup Information" on the demo farm, loaded and closed headless: its wording by
// launch option, the unit systems and the diary's field definitions, the farm details and GST
// rates it writes, the tax office and the PAYE settings it completes.
#include "settings/windows/frm_Units.h"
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
    base_ = temp.ReadFile(kIni);
    Ini();
    // Each row's three columns from the system chosen; one column per system says which.
    Diary("DELETE FROM [Field Definition]");
    for (int row = 1; row <= 3; ++row)
      Diary(QStringLiteral("INSERT INTO [Field Definition] (ActivityTypeID, [Field Caption], Unit, Equation, "
                           "MetricFieldCaption, MetricFieldUnits, MetricFieldEquation, ImperialFieldCaption, "
                           "ImperialFieldUnits, ImperialFieldEquation) VALUES (%1, 'Weight', '?', '', 'Weight', "
                           "'kg', 'x*1', 'Weight', 'lb', 'x*2.2')")
                .arg(row));
  }
  void Ini(const QByteArray& lines = QByteArray()) {
    temp.WriteFile(kIni, base_);
    Configure("[WINDOWS]\r\nCountry=64\r\n" + lines);
  }
  static constexpr const char* kIni = "public/Korimo/Common/Korimo.ini";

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
  vb::Variant FarmScalar(const QString& sql) const { return Scalar(FarmPath(), sql); }
  QString FarmText(const QString& sql) const { return forms::FieldText(FarmScalar(sql)); }
  void Diary(const QString& sql) const { Exec(GetDiaryFileName(), sql); }
  // The diary's three shown columns, row by row.
  QStringList FieldDefinitions() const {
    return korimo::test::Rows(GetDiaryFileName(),
                              "SELECT [Field Caption], Unit, Equation FROM [Field Definition] ORDER BY ActivityTypeID");
  }
  QString Dump(const char* table) const {
    return dbdump::DumpFile(FarmPath(), dbdump::Options{true})
        .section(QStringLiteral("table ") + QString::fromLatin1(table) + "\n", 1, 1)
        .section(QStringLiteral("\ntable "), 0, 0);
  }
  QString ReportsText() const {
    QStringList texts;
    for (const auto& r : Reports()) texts << r.description + QStringLiteral(" @ ") + r.sourceAndProcedure;
    return texts.join(QLatin1Char('\n'));
  }

  std::unique_ptr<frm_Units> units;
  QByteArray base_;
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

// Escape closes the dialog as OK and the close box do: what it holds is saved.
TEST_F(UnitsTest, EscapeClosesAndSavesAsOKDoes) {
  frm_Units& w = Load(14);
  w.show();
  QApplication::processEvents();
  w.txt_farmname->SetText("Kowhai Downs");
  w.txt_farmname->setFocus();
  QTest::keyClick(w.txt_farmname, Qt::Key_Escape);
  QApplication::processEvents();
  EXPECT_FALSE(w.Loaded());
  EXPECT_EQ(FarmText("SELECT [Farm Name] FROM [Farm Details]"), "Kowhai Downs");
}

TEST_F(UnitsTest, TheStoredUnitsAreTickedAndAClickRewritesTheFieldDefinitions) {
  Farm("UPDATE [Farm Details] SET [Diary Units] = 'M', [Effective Area] = 512.4");
  frm_Units& w = Load(14);
  EXPECT_EQ(w.Caption(), "Setup Information");
  EXPECT_TRUE(w.opt_diary[1]->Value());
  EXPECT_FALSE(w.opt_diary[0]->Value());
  EXPECT_TRUE(w.mMetricUnits);
  EXPECT_EQ(w.lbl_area->Caption(), "Area (hectares)");
  EXPECT_FALSE(w.lbl_area->isHidden());
  EXPECT_EQ(w.txt_farmarea->Text(), "512");
  EXPECT_EQ(w.lbl_taxrate->Caption(), "GST rate");
  EXPECT_EQ(w.lbl_taxBasis->Caption(), "GST basis");
  EXPECT_EQ(w.txt_taxrate->Text(), "15");
  EXPECT_EQ(w.txtTaxoffice->Text(), "Inland Revenue");
  EXPECT_EQ(w.cmb_taxbasis->ListCount(), 2);
  EXPECT_EQ(w.cmb_taxbasis->Text(), "Payments Basis");
  // Loading ticked the stored system, which wrote its columns.
  EXPECT_EQ(FieldDefinitions(), (QStringList{"Weight|kg|x*1", "Weight|kg|x*1", "Weight|kg|x*1"}));

  w.opt_diary[0]->SetValue(true);
  EXPECT_FALSE(w.mMetricUnits);
  EXPECT_EQ(w.lbl_area->Caption(), "Area (acre)");
  EXPECT_EQ(FieldDefinitions(), (QStringList{"Weight|lb|x*2.2", "Weight|lb|x*2.2", "Weight|lb|x*2.2"}));
  EXPECT_TRUE(Close());
  EXPECT_EQ(FarmText("SELECT [Diary Units] FROM [Farm Details]"), "I");
  EXPECT_TRUE(Boxes().empty());
  EXPECT_TRUE(Reports().empty()) << ReportsText().toStdString();
}

TEST_F(UnitsTest, ABlankRequiredCaptionLeavesEveryFieldDefinitionAsItWas) {
  Farm("UPDATE [Farm Details] SET [Diary Units] = 'I'");
  Diary("UPDATE [Field Definition] SET MetricFieldCaption = Null WHERE ActivityTypeID = 2");
  frm_Units& w = Load(14);
  EXPECT_EQ(w.lbl_area->Caption(), "Area (acres)");
  const QStringList imperial{"Weight|lb|x*2.2", "Weight|lb|x*2.2", "Weight|lb|x*2.2"};
  ASSERT_EQ(FieldDefinitions(), imperial);
  w.opt_diary[1]->SetValue(true);
  EXPECT_EQ(FieldDefinitions(), imperial);
  ASSERT_EQ(Boxes().size(), 1u);
  EXPECT_EQ(Boxes()[0].prompt,
            "Field Definition table contains blanks.\rPlease contact Tarvan for a new copy of skeleton diary data");
  EXPECT_EQ(Boxes()[0].heading, "An Error has Occurred");
  EXPECT_EQ(Boxes()[0].buttons, 0);
  EXPECT_EQ(Boxes()[0].style, 6);
  EXPECT_EQ(w.lbl_area->Caption(), "Area (hectare)");
}

TEST_F(UnitsTest, TheRateReachesTheFarmAndEveryRateAboveZeroWhateverTheRegion) {
  struct Case {
    const char* region;
    const char* typed;
    float rate;
    const char* basis;  // the entry chosen
    const char* cashBasis;
  };
  const Case cases[] = {{"en_NZ", "15", 15.0f, "Payments Basis", "Y"},
                        {"en_NZ", "12.5", 12.5f, "Invoice Basis", "N"},
                        {"de_DE", "12,5", 12.5f, "Payments Basis", "Y"},
                        {"en_NZ", "abc", 15.0f, "Payments Basis", "Y"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.region) + " " + c.typed);
    vb::ScopedRegional regional{QString::fromLatin1(c.region)};
    Farm("UPDATE TaxRates SET [Rate %] = 9 WHERE TaxRateNumber = 1");
    frm_Units& w = Load(14);
    w.txt_farmname->SetText("Kowhai Downs");
    w.txt_taxrate->SetText(QString::fromLatin1(c.typed));
    w.cmb_taxbasis->SetText(QString::fromLatin1(c.basis));
    w.cmb_taxbasis->SetListIndex(QString::fromLatin1(c.basis) == "Invoice Basis" ? 1 : 0);
    ASSERT_TRUE(Close());
    EXPECT_FLOAT_EQ(static_cast<float>(vb::CDbl(FarmScalar("SELECT [GST Rate] FROM [Farm Details]"))), c.rate);
    EXPECT_FLOAT_EQ(static_cast<float>(vb::CDbl(FarmScalar("SELECT [Rate %] FROM TaxRates WHERE TaxRateNumber = 1"))),
                    c.rate);
    EXPECT_EQ(vb::CDbl(FarmScalar("SELECT [Rate %] FROM TaxRates WHERE TaxRateNumber = 2")), 0);
    EXPECT_EQ(FarmText("SELECT [Farm Name] FROM [Farm Details]"), "Kowhai Downs");
    EXPECT_EQ(ReadIni("TAX", "CashBasis", GetIniPath()), c.cashBasis);
    EXPECT_TRUE(Reports().empty()) << ReportsText().toStdString();
  }
}

TEST_F(UnitsTest, AnEmptyNameAsksAndOKKeepsTheDialog) {
  session.TrueSwitch = true;
  for (const int answer : {vbOK, vbCancel}) {
    SCOPED_TRACE(answer);
    frm_Units& w = Load(14);
    w.txt_farmname->SetText("  ");
    w.txt_taxrate->SetText("20");
    components.messageBox.Answer(answer);
    const std::size_t before = Boxes().size();
    EXPECT_EQ(Close(), answer == vbCancel);
    ASSERT_EQ(Boxes().size(), before + 1);
    const suite::MessageBoxCall& box = Boxes().back();
    EXPECT_EQ(box.prompt, "Need Farm Name");
    EXPECT_EQ(box.buttons, 1);
    EXPECT_EQ(box.title, "Kowhai Downs Station");
    EXPECT_EQ(box.heading, "Please Confirm");
    EXPECT_EQ(box.detail, "");
    EXPECT_EQ(box.style, 6);
    EXPECT_TRUE(box.launchFlag);
    // Nothing of the farm details is written either way.
    EXPECT_EQ(vb::CDbl(FarmScalar("SELECT [GST Rate] FROM [Farm Details]")), 15);
    EXPECT_EQ(FarmText("SELECT [Farm Name] FROM [Farm Details]"), "Kowhai Downs Station");
    if (units->Loaded()) {
      units->txt_farmname->SetText("Kowhai Downs Station");
      units->txt_taxrate->SetText("15");
      ASSERT_TRUE(Close());
    }
  }
}

TEST_F(UnitsTest, OutsideTheFarmEditionsTheUnitsAndAreaStayAsStored) {
  struct Case {
    int option;
    const char* label;
  };
  const Case cases[] = {{11, "Business Name"}, {16, "Club Name"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.option);
    Farm("UPDATE [Farm Details] SET [Diary Units] = 'M', [Effective Area] = 250");
    frm_Units& w = Load(c.option);
    EXPECT_EQ(w.lbl_name->Caption(), c.label);
    for (QWidget* hidden :
         std::initializer_list<QWidget*>{w.lbl_diary, w.opt_diary[0], w.opt_diary[1], w.lbl_optDiary[0],
                                         w.lbl_optDiary[1], w.lbl_area, w.txt_farmarea})
      EXPECT_TRUE(hidden->isHidden()) << hidden->objectName().toStdString();
    w.txt_farmname->SetText("Riverside Club");
    ASSERT_TRUE(Close());
    EXPECT_EQ(FarmText("SELECT [Diary Units] FROM [Farm Details]"), "M");
    EXPECT_EQ(vb::CDbl(FarmScalar("SELECT [Effective Area] FROM [Farm Details]")), 250);
    EXPECT_EQ(FarmText("SELECT [Farm Name] FROM [Farm Details]"), "Riverside Club");
    // The field definitions are the farm editions' alone.
    EXPECT_EQ(FieldDefinitions(), (QStringList{"Weight|?|", "Weight|?|", "Weight|?|"}));
  }
}

TEST_F(UnitsTest, AnEmptyPayeInfoGetsItsDefaultsAndTheMissingSecondaryCodes) {
  Farm("DELETE FROM PayeInfo");
  Farm("DELETE FROM [Secondary Codes] WHERE [Secondary Codes ID] IN (401001, 401005, 401008)");
  Farm(
      "UPDATE [Secondary Codes] SET Name = 'Tax owed', [Cached Name] = 'PAYE : Tax owed' "
      "WHERE [Secondary Codes ID] = 401002");
  Ini("[TAX]\r\nAdjustAccount=401051");
  Load(14);
  ASSERT_TRUE(Close());
  EXPECT_EQ(vb::CLng(FarmScalar("SELECT Count(*) FROM PayeInfo")), 1);
  const QString paye = "SELECT %1 FROM PayeInfo";
  EXPECT_EQ(vb::CLng(FarmScalar(paye.arg("PayeAccount"))), 401002);
  EXPECT_EQ(vb::CLng(FarmScalar(paye.arg("WageAccount"))), 401001);
  EXPECT_EQ(vb::CLng(FarmScalar(paye.arg("PaymentAccount"))), 401005);
  EXPECT_EQ(vb::CLng(FarmScalar(paye.arg("AdjustAccount"))), 401051);
  EXPECT_EQ(vb::CLng(FarmScalar(paye.arg("PayeFreq"))), 1);
  EXPECT_EQ(vb::CLng(FarmScalar(paye.arg("TaxFreq"))), 12);
  EXPECT_FALSE(vb::CBool(FarmScalar(paye.arg("PayeNonCash"))));
  EXPECT_EQ(vb::CDate(FarmScalar(paye.arg("PayeStart"))), vb::DateSerial(2026, 7, 1));
  EXPECT_TRUE(FarmScalar(paye.arg("ITaxStart")).IsNull());
  // The tax office is a new address, kept in PayeInfo.
  const QString address = FarmText(paye.arg("PayeAddressID"));
  EXPECT_EQ(FarmText("SELECT BusName FROM Addresses WHERE AddressID = " + address), "Inland Revenue");

  const QStringList codes = korimo::test::Rows(
      FarmPath(),
      "SELECT [Secondary Codes ID], [Main Code ID], Name, [Cached Name], TaxNumID, Englishname, Spanishname, "
      "Portuguesename FROM [Secondary Codes] WHERE [Secondary Codes ID] IN (401001, 401002, 401005, 401051) ORDER BY "
      "[Secondary Codes ID]");
  EXPECT_EQ(codes, (QStringList{
                       "401001|4010|Wage Account|PAYE : Wage Account|4|Wage Account|Wage Account|Wage Account",
                       "401002|4010|Tax owed|PAYE : Tax owed|4|PAYE Account|PAYE Account|PAYE Account",
                       "401005|4010|PAYE Payment Account|PAYE : PAYE Payment Account|4|PAYE Payment Account|PAYE "
                       "Payment Account|PAYE Payment Account",
                       "401051|4010|Adjust Account|PAYE : Adjust Account|4|Adjust Account|Adjust Account|Adjust "
                       "Account",
                   }));
  EXPECT_TRUE(Reports().empty()) << ReportsText().toStdString();
}

TEST_F(UnitsTest, WithoutATaxOfficeTheAddressesAndPayeInfoStayAsTheyWere) {
  const QString addresses = Dump("Addresses");
  const QString payeInfo = Dump("PayeInfo");
  frm_Units& w = Load(14);
  w.txtTaxoffice->SetText("");
  ASSERT_TRUE(Close());
  EXPECT_EQ(Dump("Addresses"), addresses);
  EXPECT_EQ(Dump("PayeInfo"), payeInfo);
}

TEST_F(UnitsTest, TheTaxOfficeNameDefaultsByCountry) {
  struct Case {
    const char* lines;
    const char* name;
  };
  const Case cases[] = {{"", "Inland Revenue"},
                        {"[IMPORT]\r\nTaxOfficeName=", "Inland Revenue"},
                        {"[IMPORT]\r\nTaxOfficeName=IRD Hamilton", "IRD Hamilton"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.lines);
    Ini(c.lines);
    frm_Units& w = Load(14);
    EXPECT_EQ(w.GetTaxofficename(), c.name);
    units->Unload();
  }
  for (const auto& [country, name] : {std::pair{"61", "ATO Tax Office"}, std::pair{"598", "Tax Office"}}) {
    SCOPED_TRACE(country);
    temp.WriteFile(kIni, base_ + "\r\n[WINDOWS]\r\nCountry=" + country + "\r\n");
    frm_Units& w = Load(14);
    EXPECT_EQ(w.GetTaxofficename(), name);
    units->Unload();
  }
}

TEST_F(UnitsTest, AFailedRateUpdateKeepsTheDialogAndTheFarmDetails) {
  PlantTrigger(FarmPath(),
               "CREATE TRIGGER refuse_rate BEFORE UPDATE ON TaxRates BEGIN SELECT RAISE(ABORT, 'rate refused'); END;");
  const QString details = Dump("\"Farm Details\"");
  frm_Units& w = Load(14);
  w.txt_farmname->SetText("Kowhai Downs");
  w.txt_taxrate->SetText("12.5");
  EXPECT_FALSE(Close());
  EXPECT_EQ(Dump("\"Farm Details\""), details);
  ASSERT_EQ(Reports().size(), 1u);
  EXPECT_TRUE(Reports()[0].sourceAndProcedure.endsWith("UpdateTaxRates")) << ReportsText().toStdString();
  EXPECT_EQ(w.txt_farmname->Text(), "Kowhai Downs");
  PlantTrigger(FarmPath(), "DROP TRIGGER refuse_rate;");
  EXPECT_TRUE(Close());
  EXPECT_FLOAT_EQ(static_cast<float>(vb::CDbl(FarmScalar("SELECT [GST Rate] FROM [Farm Details]"))), 12.5f);
}

}  // namespace
}  // namespace settings::test
