// The list sheets: the column-definition files they write, the grid editor's properties and
// Start, the tax steps of the editor's menu event, and the files that cannot be written.
#include "settings/windows/ListSheets.h"
#include "settings/windows/tests/WagesFixture.h"

#include "CommonCode/krFunctions.h"

#include <QDir>
#include <QFile>

namespace settings::test {
namespace {

class SheetsTest : public WagesTest {
 protected:
  // Builds the file's path from the data root and the table name, and returns the whole file, or
  // an empty QByteArray when it cannot be opened, so a missing file fails the comparison instead
  // of stopping the test.
  QByteArray File(const char* table) const {
    QFile file(QDir(GetDataRoot()).filePath(QString::fromLatin1(table)));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
  }
  // The current tax rate of the list: the demo's "Main - M".
  WagesPage& OpenOnMainRate() {
    WagesPage& page = OpenWages();
    // ShowTaxSteps reads the rate the recordset stands on, so moving to TaxTypeID 1 here is what
    // puts 1 into the steps' caption, query and file.
    page.dat_taxrates->Recordset().FindFirst(QStringLiteral("TaxTypeID = 1"));
    return page;
  }
};

// Payments sheet: the column file on disk, every call the recording grid editor receives, and that
// nothing stays open or reported afterwards.
TEST_F(SheetsTest, PaymentsWriteTheirFileAndStartTheEditorOnTheWageDatabase) {
  OpenWages();
  ShowPayments(*window);
  // Each line holds a quoted caption, a quoted field name and four numbers; the id field comes
  // last with 0 as its first number, and only the first column ends in 1.
  EXPECT_EQ(File("PaymentNames"), QByteArray("\"Payment\",\"PayUnitname\",30,18,2000,1\r\n"
                                             "\"Calculation\",\"Calculation\",10,6,1000,0\r\n"
                                             "\"Salary\",\"Salary\",5,1,500,0\r\n"
                                             "\"PaymentNameID\",\"PaymentNameID\",0,18,0,0\r\n"));
  // The query selects the id first, although the file lists it last.
  const QString query =
      "SELECT DISTINCTROW PaymentNames.[PaymentNameID], PaymentNames.[PayUnitname], PaymentNames.Calculation, "
      "PaymentNames.Salary FROM PaymentNames ORDER BY PaymentNames.[PayUnitname]";
  // All the properties are set before Start; "Started" is recorded after Start, and the sheet then
  // closes the editor. The number after Start is 3 here with four file lines, and 2 with three
  // lines in the lists below.
  EXPECT_EQ(gridEditors.calls,
            QStringList({"SetPrompt Edit existing payments", "SetNoDelete 0", "SetNumHeadLines 1", "SetRadioField 0",
                         "SetShowRecordCount 1", "SetDatabaseName " + GetWageFileName(),
                         "Start 3 PaymentNames 1 " + query + " Payments", "Started Payments", "Close"}));
  // The editor is pointed at the same data root the file was written to.
  EXPECT_EQ(gridEditors.dataFolder, GetDataRoot());
  ASSERT_EQ(gridEditors.starts.size(), 1u);
  EXPECT_EQ(gridEditors.starts[0].file, File("PaymentNames"));  // written before Start read it
  // After Close no module is alive and the window keeps none, so a later sheet starts from
  // nothing.
  EXPECT_EQ(gridEditors.liveModules, 0);
  EXPECT_FALSE(window->HoldsDataModule());
  EXPECT_TRUE(Reports().empty()) << ReportsText().toStdString();
}

// Three lists share one shape, each checked by its file, its first call and its Start line.
TEST_F(SheetsTest, EachListHasItsFileQueryAndCaption) {
  OpenWages();
  struct Case {
    void (*show)(frm_setup&);
    const char* table;
    QByteArray file;
    const char* sql;
    const char* caption;
  };
  const Case cases[] = {
      {ShowTaxAllow, "TaxAllowName",
       "\"Taxable Allowance\",\"taxAllowancename\",30,18,2000,1\r\n\"Rate\",\"taxallowrate\",10,6,1000,0\r\n"
       "\"TaxNameID\",\"TaxNameID\",0,18,0,0\r\n",
       "SELECT DISTINCTROW TaxAllowName.[TaxNameID], TaxAllowName.[taxAllowancename], TaxAllowName.[taxallowrate] "
       "FROM TaxAllowName order by TaxAllowName.[taxAllowancename];",
       "Taxable Allowances"},
      {ShowNonTaxAllow, "NonTaxAllowName",
       "\"Non Taxable Allowance\",\"NonTaxallowname\",30,18,2000,1\r\n\"Rate\",\"NonTaxRate\",10,6,1000,0\r\n"
       "\"NonTaxNameID\",\"NonTaxNameID\",0,18,0,0\r\n",
       "SELECT DISTINCTROW NonTaxAllowName.[NonTaxNameID], NonTaxAllowName.[NonTaxallowname], "
       "NonTaxAllowName.[NonTaxRate] FROM NonTaxAllowName order by NonTaxAllowName.[NonTaxallowname];",
       "Nontaxable Allowances"},
      {[](frm_setup& frm) { ShowAwards(frm, {}); }, "EmployeeAwardType",
       "\"Occupation\",\"Employeetype\",30,18,2000,1\r\n\"Unit of Pay\",\"Unitofpay\",10,18,1000,0\r\n"
       "\"EmployeetypeID\",\"EmployeetypeID\",0,18,0,0\r\n",
       "SELECT DISTINCTROW EmployeeAwardType.EmployeetypeID, EmployeeAwardType.Employeetype, "
       "EmployeeAwardType.Unitofpay FROM EmployeeAwardType order by EmployeeAwardType.Employeetype;",
       "Occupations"},
  };
  for (const Case& c : cases) {
    // Cleared for each case, so indexes 0 and 6 refer to this sheet's calls only.
    gridEditors.calls.clear();
    c.show(*window);
    EXPECT_EQ(File(c.table), c.file) << c.table;
    // These lists set an empty prompt, where Payments sets a text.
    EXPECT_EQ(gridEditors.calls.value(0), "SetPrompt ") << c.table;
    // Index 6 follows the six property calls in the order the Payments test shows, so it is the
    // Start call.
    EXPECT_EQ(gridEditors.calls.value(6),
              QStringLiteral("Start 2 %1 1 %2 %3")
                  .arg(QString::fromLatin1(c.table), QString::fromLatin1(c.sql), QString::fromLatin1(c.caption)));
  }
  EXPECT_TRUE(Reports().empty()) << ReportsText().toStdString();
}

TEST_F(SheetsTest, TheStepsOfTheCurrentRateCarryItsIdInTheFileAndTheQuery) {
  OpenOnMainRate();
  // The rates data control is handed in, and its current record gives the rate's id and name.
  ShowTaxSteps(*window, WagesPageOf(*window).dat_taxrates);
  ASSERT_EQ(gridEditors.starts.size(), 1u);
  const auto& start = gridEditors.starts[0];
  // The caption is "Tax Steps for " followed by the current rate's name.
  EXPECT_EQ(start.Caption, "Tax Steps for Main - M");
  EXPECT_EQ(start.NumCols, 3);
  // The outer steps sheet is editable; the one opened from its menu is not.
  EXPECT_TRUE(start.editit);
  EXPECT_EQ(start.sql,
            "SELECT DISTINCTROW TaxSteps.[TaxStepsID], TaxSteps.[upperlimit], TaxSteps.[taxrate], TaxSteps.[taxtypeID] "
            "From TaxSteps WHERE (((TaxSteps.[taxtypeID])= 1)) order by TaxSteps.[upperlimit];");
  // The taxtypeID line carries the rate id as its third number (1 here, 7 in the nested sheet
  // below), and the WHERE clause carries the same id.
  EXPECT_EQ(start.file, QByteArray("\"Upper Limit\",\"upperlimit\",30,5,2000,1\r\n"
                                   "\"Rate\",\"taxrate\",30,6,2000,0\r\n"
                                   "\"TaxStepsID\",\"TaxStepsID\",0,18,0,0\r\n"
                                   "\"taxtypeID\",\"taxtypeID\",0,19,1,0\r\n"));
}

// A menu event raised while the outer steps sheet runs opens a second, read-only steps sheet on
// the same module, and the outer run then carries on.
TEST_F(SheetsTest, TheMenuEventOpensTheStepsReadOnlyOnTheSameModuleAndTheOuterSheetGoesOn) {
  OpenOnMainRate();
  int liveAfterNested = -1;
  // The hook runs inside each recorded Start; it acts only for the outer caption, so the nested
  // Start does not raise the event again.
  gridEditors.onStart = [&](editors::GridDataModule& module, const editors::testing::RecordedStart& start) {
    if (start.Caption != QLatin1String("Tax Steps for Main - M")) return;
    std::int32_t x = 7;
    // Raising the menu event with 7 opens the nested sheet for tax type 7 before the outer Start
    // has returned.
    emit module.MenuSelect(x);
    // Read during the outer run, after the nested sheet has closed: 1 means no second module was
    // made.
    liveAfterNested = gridEditors.liveModules;
    // The outer sheet's module is still there to be used.
    module.SetPrompt(QStringLiteral("still open"));
  };
  ShowTaxSteps(*window, WagesPageOf(*window).dat_taxrates);
  ASSERT_EQ(gridEditors.starts.size(), 2u);
  const auto& nested = gridEditors.starts[1];
  // The nested Start receives the very module the outer one was given.
  EXPECT_EQ(nested.module, gridEditors.starts[0].module);
  EXPECT_EQ(nested.NumCols, 3);
  EXPECT_EQ(nested.Tablename, "TaxSteps");
  EXPECT_FALSE(nested.editit);
  EXPECT_EQ(nested.Caption, "Tax Steps");
  EXPECT_TRUE(nested.sql.contains(QStringLiteral("((TaxSteps.[taxtypeID])= 7))")));
  // The nested file's first caption is "UpperLimit" with no space, unlike the outer "Upper Limit".
  EXPECT_TRUE(nested.file.startsWith("\"UpperLimit\",\"upperlimit\",30,5,2000,1\r\n"));
  EXPECT_TRUE(nested.file.endsWith("\"taxtypeID\",\"taxtypeID\",0,19,7,0\r\n"));
  EXPECT_EQ(liveAfterNested, 1);
  EXPECT_EQ(gridEditors.created, 1);
  // Skipping the six property calls: the nested Start, Started and Close all come inside the outer
  // Start, then the hook's SetPrompt, then the outer Started.
  EXPECT_EQ(gridEditors.calls.mid(6),
            QStringList({"Start 3 TaxSteps 1 " + gridEditors.starts[0].sql + " Tax Steps for Main - M",
                         "Start 3 TaxSteps 0 " + nested.sql + " Tax Steps", "Started Tax Steps", "Close",
                         "SetPrompt still open", "Started Tax Steps for Main - M"}));
  // The nested Close released the shared module, so none is left when the outer run ends.
  EXPECT_EQ(gridEditors.liveModules, 0);
  // The outer run's Close_Data finds no module left.
  ASSERT_EQ(Reports().size(), 1u) << ReportsText().toStdString();
  // Exactly one report is expected, error 91, and the last word of its source names Close_Data.
  EXPECT_EQ(Reports()[0].number, 91);
  EXPECT_EQ(Reports()[0].sourceAndProcedure.section(' ', -1), "frm_setup.Close_Data");
}

TEST_F(SheetsTest, AFileThatCannotBeWrittenStopsTheSheetBeforeTheEditor) {
  OpenWages();
  // A folder where the file belongs: it cannot be written, as in a read-only data folder (the
  // tests may run with rights that write anywhere).
  ASSERT_TRUE(QDir(GetDataRoot()).mkpath(QStringLiteral("PaymentNames/held")));
  ShowPayments(*window);
  ASSERT_EQ(Reports().size(), 1u) << ReportsText().toStdString();
  EXPECT_EQ(Reports()[0].sourceAndProcedure.section(' ', -1), "frm_setup.ShowPayments");
  // The failed write is reported as error 75 from ShowPayments, and no editor is made or started.
  EXPECT_EQ(Reports()[0].number, 75);
  EXPECT_EQ(gridEditors.created, 0);
  EXPECT_TRUE(gridEditors.starts.empty());
}

}  // namespace
}  // namespace settings::test
