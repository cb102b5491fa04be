// The taxation page on the demo farm: its lists filled from PayeInfo or the configuration at every
// visit, the names of PAYE and the income tax in its texts, the adjustment account's check, the
// rebates editor's opening, and the page's save of PayeInfo, all or nothing.
#include "SetupFixture.h"

#include "settings/core/tests/TaxRows.h"
#include "settings/windows/TableEditor.h"
#include "settings/windows/TaxationPage.h"
#include "settings/windows/frm_setup.h"

#include "CommonCode/KRDatePicker.h"
#include "CommonCode/krFunctions.h"
#include "platform/forms/Lists.h"
#include "platform/vb/DateTime.h"
#include "platform/vb/Regional.h"
#include "tools/dbdump/DbDump.h"

#include <QWidget>

namespace settings::test {
namespace {

// The rebates editor as the page drives it: every call in order.
class RecordingTableEditor : public TableEditor {
 public:
  // Each setter call is logged as "Name=value". The log is a reference to a list owned by the
  // fixture, so the list must outlive the editor.
  explicit RecordingTableEditor(QStringList& calls) : calls_(calls) {}
  // The destructor logs "released", so the test can see the editor is destroyed after its modal
  // showing.
  ~RecordingTableEditor() override { calls_ << "released"; }
  void SetDBName(const QString& value) override { calls_ << "DBName=" + value; }
  void SetDBTablename(const QString& value) override { calls_ << "DBTablename=" + value; }
  void SetDefSQL(const QString& value) override { calls_ << "DefSQL=" + value; }
  void SetNumColumns(std::int32_t value) override { calls_ << "NumColumns=" + QString::number(value); }
  void SetIDColumn(std::int32_t value) override { calls_ << "IDColumn=" + QString::number(value); }
  void SetIDColName(const QString& value) override { calls_ << "IDColName=" + value; }
  // Logs the owner's object name, or "none" when no owner is passed.
  void ShowModal(QWidget* owner) override { calls_ << "ShowModal=" + (owner != nullptr ? owner->objectName() : "none"); }

 private:
  QStringList& calls_;
};

// The explanation expected with the default names and the electronic tick off; the club edition
// shows the same text.
const char* const kManualInfo =
    "To enter WAGES manually in either the Cashbook or e-Payments \r\n"
    "\r\n"
    "Make a 'withdrawal' entry for the Net Wage amount and split it:\r\n"
    "    - Taxable amount debited into PAYE : Wage Account\r\n"
    "    - PAYE amount credited into PAYE : PAYE Account\r\n"
    "\r\n"
    "Use the Rovevudo to automatically generate above entries\r\n"
    "\r\n"
    "PAYE PAYMENTS\r\n"
    "Use a Cashbook 'Withdrawal' to debit PAYE payments into PAYE : PAYE Payment Account.";

// The window's page services with the rebates editor recorded in its place (none once `none`
// is set).
class RecordingRebates : public PageServices {
 public:
  explicit RecordingRebates(QStringList& calls) : calls_(calls) {}
  bool none = false;
  // Returns no editor once `none` is set, and logs nothing then. Otherwise it logs "new" before
  // making the recording editor.
  std::unique_ptr<TableEditor> NewRebatesEditor(frm_setup&) override {
    if (none) return nullptr;
    calls_ << "new";
    return std::make_unique<RecordingTableEditor>(calls_);
  }

 private:
  QStringList& calls_;
};

class TaxationTest : public SetupTest {
 protected:
  void SetUp() override {
    SetupTest::SetUp();
    // Empties PayeInfo so that every test starts with nothing stored and the page falls back to
    // the configured values.
    Exec(FarmPath(), "DELETE FROM PayeInfo");
  }
  // The window for the launch option with the taxation page shown.
  frm_setup& OpenTaxation(int launchOption = 14) {
    Open(launchOption);
    // The services are swapped in after the window opens but before the visit, so the rebates
    // button uses the recording editor.
    window->SetServices(recordingRebates);
    Visit();
    return *window;
  }
  // Finds the tab whose page shows the given frame; frame 5 is the taxation page. Fails the test
  // and returns -1 if no tab shows it.
  int TabOf(int frame) const {
    for (std::size_t i = 0; i < session.SetupPages.size(); ++i)
      if (session.SetupPages[i].Frame == frame) return static_cast<int>(i);
    ADD_FAILURE() << "no tab shows frame " << frame;
    return -1;
  }
  void Visit() {
    C().tab_Setup->SetCurrTab(TabOf(5));
    QApplication::processEvents();
  }
  // Leaves the page for the first tab, which saves it.
  void Leave() {
    C().tab_Setup->SetCurrTab(0);
    QApplication::processEvents();
  }
  TaxationPage& Page() { return TaxationPageOf(*window); }
  QStringList Stored() {
    // Opens the file afresh on each call, so what is read is what was written to disk, not what
    // the page holds.
    dao::Database db = dao::DBEngine().OpenDatabase(FarmPath());
    const QStringList fields = PayeInfoFields(db);
    db.Close();
    return fields;
  }
  static QStringList Entries(const forms::ComboBox* list) {
    QStringList entries;
    for (int i = 0; i < list->ListCount(); ++i) entries << list->List(i);
    return entries;
  }
  // Looks up an entry by its item data, such as an account code or a frequency.
  int PositionOf(const forms::ComboBox* list, std::int32_t id) {
    for (int i = 0; i < list->ListCount(); ++i)
      if (list->ItemData(i) == id) return i;
    ADD_FAILURE() << "no entry " << id;
    return -1;
  }

  // Declared before the services object, which keeps a reference to it, so the list is constructed
  // first.
  QStringList editorCalls;
  RecordingRebates recordingRebates{editorCalls};
};

TEST_F(TaxationTest, WithoutPayeInfoTheConfiguredValuesAreShownAndLeavingStoresThem) {
  OpenTaxation(14);
  TaxationPage& p = Page();
  EXPECT_EQ(p.tabTaxation->Caption(), "PAYE|Income Tax|Rebates");
  EXPECT_EQ(p.cmbFreq1[0]->Text(), "Monthly");
  EXPECT_EQ(p.cmbHolding1->Text(), "PAYE : PAYE Account");
  EXPECT_EQ(p.cmbWage1->Text(), "PAYE : Wage Account");
  EXPECT_EQ(p.cmbPayment->Text(), "PAYE : PAYE Payment Account");
  EXPECT_EQ(p.cmbAdjust->Text(), "PAYE : Adjust Account");
  EXPECT_EQ(Entries(p.cmbTaxOffice),
            QStringList({"Central Hawke's Bay Accountants", "Inland Revenue", "Waipukurau Farm Supplies Ltd"}));
  EXPECT_EQ(p.cmbTaxOffice->ListIndex(), -1);
  EXPECT_EQ(C().txt_GSTDate[2]->Text(), "1/07/2026");
  EXPECT_EQ(C().txt_GSTDate[3]->Text(), "1/07/2026");
  EXPECT_EQ(C().DatePicker_GSTDate[2]->DateSelected(), vb::DateSerial(2026, 7, 1));
  EXPECT_EQ(C().DatePicker_GSTDate[3]->DateSelected(), vb::DateSerial(2026, 7, 1));
  EXPECT_EQ(p.cmbFreq1[1]->Text(), "Annually");
  EXPECT_EQ(p.chkNonCash->Value(), 0);

  // The names of PAYE and the income tax in the captions and tool tips.
  const std::pair<QString, QString> texts[] = {
      {p.lblTaxOffice->Caption(), "Pay PAYE to:"},
      {p.lblPAYE1->Caption(), "PAYE"},
      {p.lblpayment->Caption(), "PAYE payment heading"},
      {p.lblNoncash->Caption(), "PAYE made electronically"},
      {p.lblHolding->Caption(), "PAYE Heading"},
      {p.lblIncomeTax->Caption(), "Income Tax"},
      {p.lblITaxRate->Caption(), "Income Tax Percent"},
      {p.lblAdjust->Caption(), "Wage Deductions Heading"},
      {p.cmbHolding1->ToolTipText(), "For storing PAYE"},
      {p.cmbPayment->ToolTipText(), "For paying PAYE"},
      {p.cmbWage1->ToolTipText(), "For storing total payment "},
      {p.cmbTaxOffice->ToolTipText(), "Select who to pay PAYE to"},
      {p.cmbAdjust->ToolTipText(), "Non taxable wage adjustments"},
      {p.cmdPartners->Caption(), "&Tax Entities"},
      {p.cmbRebates->Caption(), "&Rebates"},
      {p.lbltaxationInfo->Caption(), kManualInfo},
      {p.lblPayeNoncash->Caption(), "Tick to pay PAYE electronically\r\n\r\n"
                                    "NB Wage payments may be set to cash or electronic for each employee in the "
                                    "Address Book"},
  };
  for (const auto& [shown, expected] : texts) EXPECT_EQ(shown, expected);
  for (QWidget* shown : std::initializer_list<QWidget*>{p.cmbFreq1[1], p.lblFreq, p.cmdPartners, C().txt_GSTDate[3],
                                                        C().DatePicker_GSTDate[3], p.lblITaxStart, p.cmbAdjust,
                                                        p.cmbTaxOffice})
    EXPECT_FALSE(shown->isHidden()) << shown->objectName().toStdString();
  EXPECT_TRUE(p.cmbRebates->isHidden());
  EXPECT_TRUE(p.lblRebates->isHidden());
  // Showing the page writes nothing; the row appears only when the page is left.
  EXPECT_TRUE(Stored().isEmpty());  // the page itself writes nothing

  Leave();
  // The frequencies are months per period: Monthly is stored as 1 and Annually as 12. With no tax
  // office chosen (index -1) the address is written as Null.
  EXPECT_EQ(Stored(), QStringList({"PayeAccount=401002", "PayeFreq=1", "WageAccount=401001", "PaymentAccount=401005",
                                   "PayeStart=2026-07-01", "PayeNonCash=False", "PayeAddressID=Null",
                                   "AdjustAccount=401008", "TaxFreq=12", "ITaxStart=2026-07-01"}));
  EXPECT_TRUE(Boxes().empty());
  EXPECT_TRUE(Reports().empty());
}

TEST_F(TaxationTest, TheChoicesTheUserMakesAreStoredWithTheParty) {
  OpenTaxation(14);
  TaxationPage& p = Page();
  // Picks the frequency whose item data is 2, which is stored as PayeFreq=2.
  p.cmbFreq1[0]->SetListIndex(PositionOf(p.cmbFreq1[0], 2));
  p.cmbTaxOffice->SetListIndex(1);  // Inland Revenue
  const std::int32_t party = p.cmbTaxOffice->ItemData(1);
  p.chkNonCash->SetValue(forms::vbChecked);
  C().txt_GSTDate[2]->SetText("15/08/2026");
  // Text that is not a date is stored as a Null ITaxStart, not as an error.
  C().txt_GSTDate[3]->SetText("not a date");
  Leave();
  EXPECT_EQ(Stored(), QStringList({"PayeAccount=401002", "PayeFreq=2", "WageAccount=401001", "PaymentAccount=401005",
                                   "PayeStart=2026-08-15", "PayeNonCash=True",
                                   "PayeAddressID=" + QString::number(party), "AdjustAccount=401008", "TaxFreq=12",
                                   "ITaxStart=Null"}));
}

TEST_F(TaxationTest, UnderACommaDecimalRegionTheDatesAreReadAndStoredAsDates) {
  // Under de_DE the dates are shown as day.month.year and typed in that form, yet stored as plain
  // dates.
  const vb::ScopedRegional region{QStringLiteral("de_DE")};
  OpenTaxation(14);
  EXPECT_EQ(C().txt_GSTDate[2]->Text(), "01.07.2026");
  C().txt_GSTDate[2]->SetText("15.08.2026");
  Leave();
  EXPECT_TRUE(Stored().contains("PayeStart=2026-08-15")) << Stored().join(", ").toStdString();
  EXPECT_TRUE(Stored().contains("ITaxStart=2026-07-01"));
  EXPECT_TRUE(Reports().empty());
}

TEST_F(TaxationTest, AStoredValueNotInItsListShowsNoChoiceAndStaysStored) {
  // Stored values that no list holds: wage 999999, frequency 7 and tax office 4242. TaxFreq 6
  // shows as Six Monthly.
  Exec(FarmPath(),
       "INSERT INTO PayeInfo (PayeAccount, PayeFreq, WageAccount, PaymentAccount, AdjustAccount, TaxFreq, "
       "PayeAddressID) VALUES (401002, 7, 999999, 401005, 401000, 6, 4242)");
  OpenTaxation(14);
  TaxationPage& p = Page();
  EXPECT_EQ(p.cmbWage1->ListIndex(), -1);
  EXPECT_EQ(p.cmbFreq1[0]->ListIndex(), -1);  // no period of 7 months
  EXPECT_EQ(p.cmbTaxOffice->ListIndex(), -1);
  EXPECT_EQ(p.cmbFreq1[1]->Text(), "Six Monthly");
  EXPECT_EQ(p.cmbAdjust->Text(), "PAYE : PAYE");
  // The explanation names no wage account.
  EXPECT_TRUE(p.lbltaxationInfo->Caption().contains("    - Taxable amount debited into \r\n"))
      << p.lbltaxationInfo->Caption().toStdString();
  Leave();
  // Leaving writes back every unmatched value as it was stored, not a blank.
  EXPECT_EQ(Stored(), QStringList({"PayeAccount=401002", "PayeFreq=7", "WageAccount=999999", "PaymentAccount=401005",
                                   "PayeStart=2026-07-01", "PayeNonCash=False", "PayeAddressID=4242",
                                   "AdjustAccount=401000", "TaxFreq=6", "ITaxStart=2026-07-01"}));
  EXPECT_TRUE(Reports().empty());
}

TEST_F(TaxationTest, WithoutAPayeHoldingAccountThePageWritesNothing) {
  // PayeAccount 999999 matches no holding account, so the save writes nothing, even after the
  // changes made below.
  Exec(FarmPath(), "INSERT INTO PayeInfo (PayeAccount, WageAccount) VALUES (999999, 401001)");
  OpenTaxation(14);
  Page().cmbWage1->SetListIndex(0);
  Page().chkNonCash->SetValue(forms::vbChecked);
  const QStringList before = Stored();
  Leave();
  EXPECT_EQ(Stored(), before);
}

TEST_F(TaxationTest, ThePageIsReadAfreshAtEveryVisit) {
  OpenTaxation(14);
  Leave();
  // Changes the row behind the page's back. The next visit must show the new wage account, the
  // tick and the electronic explanation.
  Exec(FarmPath(), "UPDATE PayeInfo SET WageAccount = 401008, PayeNonCash = True");
  Visit();
  EXPECT_EQ(Page().cmbWage1->Text(), "PAYE : Adjust Account");
  EXPECT_EQ(Page().chkNonCash->Value(), 1);
  EXPECT_TRUE(Page().lbltaxationInfo->Caption().endsWith("Use ePayments to process PAYE."));
}

TEST_F(TaxationTest, TheAdjustmentAccountCannotBeTheWageAccount) {
  // The /TRUE switch shows up as the box's launch flag.
  session.CommandLine = "/TRUE";
  OpenTaxation(14);
  TaxationPage& p = Page();
  const int wage = p.cmbWage1->ListIndex();
  const int adjust = p.cmbAdjust->ListIndex();
  ASSERT_NE(wage, adjust);

  // Never focused: back to the first entry.
  p.cmbAdjust->SetListIndex(wage);
  ASSERT_EQ(Boxes().size(), 1u);
  const suite::MessageBoxCall& box = Boxes()[0];
  EXPECT_EQ(box.prompt, "Adjustments should not be put into the same account as the taxable Wage amount");
  EXPECT_EQ(box.buttons, 0);
  EXPECT_EQ(box.title, GetFirmName());
  EXPECT_EQ(box.heading, "Invalid Selection");
  EXPECT_EQ(box.detail, "");
  EXPECT_EQ(box.style, 3);
  EXPECT_TRUE(box.launchFlag);
  EXPECT_EQ(p.cmbAdjust->ListIndex(), 0);

  // Focused on its own entry: that entry comes back.
  p.cmbAdjust->SetListIndex(adjust);
  // Focusing stores the current entry in mAdjustIndex. A refused choice restores that entry and
  // raises a second box.
  p.cmbAdjust_GotFocus();
  EXPECT_EQ(p.mAdjustIndex, adjust);
  p.cmbAdjust->SetListIndex(wage);
  EXPECT_EQ(Boxes().size(), 2u);
  EXPECT_EQ(p.cmbAdjust->ListIndex(), adjust);

  // Any other account is taken without a word.
  const int other = wage == 1 ? 2 : 1;
  p.cmbAdjust->SetListIndex(other);
  EXPECT_EQ(Boxes().size(), 2u);
  EXPECT_EQ(p.cmbAdjust->ListIndex(), other);
  EXPECT_TRUE(Reports().empty());
}

TEST_F(TaxationTest, TheAdjustmentAccountEqualToTheWageAccountIsNotWritten) {
  // An adjustment equal to the wage account that is already stored raises no box on loading and is
  // written back unchanged. The missing PayeFreq is written as 1.
  Exec(FarmPath(), "INSERT INTO PayeInfo (PayeAccount, WageAccount, AdjustAccount) VALUES (401002, 401001, 401001)");
  OpenTaxation(14);
  EXPECT_TRUE(Boxes().empty());  // filling the lists checks nothing
  Leave();
  EXPECT_TRUE(Stored().contains("AdjustAccount=401001"));
  EXPECT_TRUE(Stored().contains("PayeFreq=1"));
}

TEST_F(TaxationTest, TheClubEditionHasNoTaxOfficeOrAdjustmentList) {
  Exec(FarmPath(), "INSERT INTO PayeInfo (PayeAccount) VALUES (401002)");
  // Launch option 16 hides the adjustment and tax office lists and fills no tax office entries.
  // The save still writes a Null address and TaxFreq 12.
  OpenTaxation(16);
  TaxationPage& p = Page();
  for (QWidget* hidden : std::initializer_list<QWidget*>{p.cmbAdjust, p.lblAdjust, p.cmbTaxOffice, p.lblTaxOffice})
    EXPECT_TRUE(hidden->isHidden()) << hidden->objectName().toStdString();
  EXPECT_EQ(p.cmbTaxOffice->ListCount(), 0);
  EXPECT_EQ(p.lbltaxationInfo->Caption(), kManualInfo);
  EXPECT_TRUE(p.lblPayeNoncash->Caption().startsWith("Tick to pay PAYE electronically"));
  Leave();
  EXPECT_TRUE(Stored().contains("PayeAddressID=Null"));
  EXPECT_TRUE(Stored().contains("TaxFreq=12"));
}

TEST_F(TaxationTest, TheConfiguredNamesAndTheTickChangeTheTexts) {
  // Configuring PAYG as the name and a start date changes the date shown and every PAYE text.
  Configure("[TAX]\r\nPayAsYouEarn=PAYG\r\nPAYEStart=1/04/2007");
  OpenTaxation(14);
  TaxationPage& p = Page();
  EXPECT_EQ(C().txt_GSTDate[2]->Text(), "1/04/2007");
  EXPECT_EQ(p.cmbHolding1->ToolTipText(), "For storing PAYG");
  EXPECT_EQ(p.lblTaxOffice->Caption(), "Pay PAYG to:");
  // Ticking switches the explanation at once to the two-transaction text with an ePayments ending.
  p.chkNonCash->SetValue(forms::vbChecked);
  EXPECT_EQ(p.lbltaxationInfo->Caption(),
            "To enter WAGES manually in either the Cashbook or e-Payments \r\n"
            "\r\n"
            " Make two transactions\r\n"
            "1.Make a 'withdrawal' entry for the Net Wage amount and split it:\r\n"
            "    - Taxable amount debited into PAYE : Wage Account\r\n"
            "    - PAYG amount credited into PAYE : PAYE Account\r\n"
            "2.  An ePayment 'Payable' entry of the PAYG amount into PAYE : PAYE Payment Account\r\n"
            "\r\n"
            "Use the Rovevudo to automatically generate above entries\r\n"
            "\r\n"
            "PAYG PAYMENTS\r\n"
            "Use ePayments to process PAYG.");
  EXPECT_TRUE(p.lblPayeNoncash->Caption().startsWith("Untick to pay PAYG manually\r\n\r\n"));
  // Changing the wage account rewrites the explanation with the new account name.
  p.cmbWage1->SetListIndex(PositionOf(p.cmbWage1, 401008));
  EXPECT_TRUE(p.lbltaxationInfo->Caption().contains("debited into PAYE : Adjust Account\r\n"));
}

TEST_F(TaxationTest, TheConfigurationOrdersTheAccountsAndGivesTheElectronicTick) {
  const QString ini = QStringLiteral("public/Korimo/Common/Korimo.ini");
  const QByteArray configured = temp.ReadFile(ini);
  const struct {
    const char* lines;
    const char* order;
    int tick;
  } cases[] = {{"", "[Secondary Codes ID]", 0},
               {"[OPTIONS]\r\nCodeOrder=FALSE\r\n[TAX]\r\nPAYENonCash=y", "[Cached Name]", 1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.order);
    // Restores the original configuration before each case, so the second case does not inherit
    // the first one's lines.
    temp.WriteFile(ini, configured);
    Configure(c.lines);
    OpenTaxation(14);
    const QStringList expected = korimo::test::Rows(
        FarmPath(), QStringLiteral("SELECT [Cached Name] FROM [Secondary Codes] WHERE [Cached Name] IS NOT NULL "
                                   "ORDER BY %1")
                        .arg(QString::fromLatin1(c.order)));
    // More than five accounts, so the two orders can be told apart.
    ASSERT_GT(expected.size(), 5);
    for (forms::ComboBox* list : {Page().cmbHolding1, Page().cmbWage1, Page().cmbPayment, Page().cmbAdjust})
      EXPECT_EQ(Entries(list), expected) << list->objectName().toStdString();
    EXPECT_EQ(Page().chkNonCash->Value(), c.tick);
    // Unloads and drops the window so the next case opens a fresh one.
    window->Pages() = PageTable{};
    window->Unload();
    window.reset();
  }
}

TEST_F(TaxationTest, AustraliaShowsTheRebatesWhichOpenTheEditorOnItsCountry) {
  // Country 61 shows the rebates button and label and renames the income tax to PAYG Instalment,
  // with Three Monthly as its period.
  Configure("[WINDOWS]\r\nCountry=61");
  OpenTaxation(14);
  TaxationPage& p = Page();
  EXPECT_FALSE(p.cmbRebates->isHidden());
  EXPECT_FALSE(p.lblRebates->isHidden());
  EXPECT_EQ(p.lblIncomeTax->Caption(), "PAYG Instalment");
  EXPECT_EQ(p.lblITaxRate->Caption(), "PAYG Instalment Percent");
  EXPECT_EQ(p.cmbFreq1[1]->Text(), "Three Monthly");
  p.cmbRebates->Click();
  // The click makes the editor and sets its database, table, query filtered on country 61, five
  // columns and RebateID as column 0. It then shows it modally over frm_setup and releases it, in
  // that order.
  EXPECT_EQ(editorCalls,
            QStringList({"new", "DBName=" + GetDataFileName(), "DBTablename=TaxRebates",
                         "DefSQL=SELECT DISTINCTROW RebateID, RebateName, SecCode, Rate, IsQuantity, Country From "
                         "TaxRebates WHERE TaxRebates.Country=61;",
                         "NumColumns=5", "IDColumn=0", "IDColName=RebateID", "ShowModal=frm_setup", "released"}));
  EXPECT_TRUE(Reports().empty());
}

TEST_F(TaxationTest, AWindowWithoutTheRebatesEditorReportsTheButton) {
  Configure("[WINDOWS]\r\nCountry=61");
  OpenTaxation(14);
  // With no editor available the click raises one error report naming frm_setup.cmbRebates_Click.
  recordingRebates.none = true;
  Page().cmbRebates->Click();
  ASSERT_EQ(Reports().size(), 1u);
  EXPECT_TRUE(Reports()[0].sourceAndProcedure.endsWith("frm_setup.cmbRebates_Click"))
      << Reports()[0].sourceAndProcedure.toStdString();
}

TEST_F(TaxationTest, ARefusedWriteLeavesPayeInfoAsItWas) {
  Exec(FarmPath(),
       "INSERT INTO PayeInfo (PayeAccount, PayeFreq, WageAccount, PaymentAccount) VALUES (401000, 3, 401000, 401000)");
  // The file refuses the fourth key, after three have been written.
  PlantTrigger(FarmPath(),
               "CREATE TRIGGER refuse_payment BEFORE UPDATE ON PayeInfo WHEN NEW.PaymentAccount IS NOT "
               "OLD.PaymentAccount BEGIN SELECT RAISE(ABORT, 'payment account refused'); END;");
  OpenTaxation(14);
  TaxationPage& p = Page();
  for (auto [list, id] : {std::pair{p.cmbHolding1, 401002}, {p.cmbWage1, 401001}, {p.cmbPayment, 401005}})
    list->SetListIndex(PositionOf(list, id));
  p.cmbFreq1[0]->SetListIndex(0);
  // The dump taken before the save must equal the one after it, so the keys written earlier are
  // undone too. The save reports this with an error box.
  const QString before = dbdump::DumpFile(FarmPath(), dbdump::Options{true});
  EXPECT_TRUE(cmd_OK_Click(*window, TabOf(5), false));
  EXPECT_EQ(dbdump::DumpFile(FarmPath(), dbdump::Options{true}), before);
  ASSERT_FALSE(Boxes().empty());
  EXPECT_TRUE(Boxes().back().prompt.startsWith("The Taxation page could not be saved. Nothing of it was changed."))
      << Boxes().back().prompt.toStdString();
  EXPECT_EQ(Boxes().back().heading, "An Error has Occurred") << Boxes().back().detail.toStdString();
}

}  // namespace
}  // namespace settings::test
