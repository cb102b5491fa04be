// The pay details under the real process locale: a pay rate and a deduction's percentage typed
// as a user of the region types them are stored as the same numbers under every locale, and
// shown again in the region's form.
#include "addressbook/frmPaydetails.h"
#include "addressbook/tests/fixture.h"
#include "platform/dao/Recordset.h"
#include "platform/forms/Controls.h"
#include "platform/grid/TDBGrid.h"
#include "platform/vb/DateTime.h"
#include "platform/vb/Regional.h"
#include "tools/dbdump/DbDump.h"
#include "tools/mkdata/Builder.h"

#include <QApplication>
#include <QLineEdit>
#include <QTest>

#include <memory>

namespace addressbook::test {
namespace {

class LocalePayWindow : public frmPaydetails {
 public:
  using frmPaydetails::cmdOK_Click;
  using frmPaydetails::Form_Activate;
  using frmPaydetails::frmPaydetails;
};

class PayDetailsLocaleTest : public BookTest {
 protected:
  void SetUp() override {
    BookTest::SetUp();
    mkdata::AddDemoRows(FarmPath(), WagePath());
    book.FixedToday = vb::DateSerial(2026, 12, 11);
    dao::Database farm = dao::DBEngine().OpenDatabase(FarmPath());
    LoadDefaultBankIDs(book, farm);
    farm.Close();
  }
  void TearDown() override { window.reset(); }

  LocalePayWindow& Open(std::int32_t addressID) {
    window = std::make_unique<LocalePayWindow>(book);
    window->SetAddressID(addressID);
    window->Load();
    window->Form_Activate();
    window->show();
    QApplication::setActiveWindow(window.get());
    return *window;
  }
  PayDetailsEditor& Editor() const { return window->Editor(); }

  // A stored value as the data dump writes it, the same text under every locale.
  QString Stored(const QString& sql) const {
    dao::Database wage = dao::DBEngine().OpenDatabase(WagePath());
    dao::Recordset rs = wage.OpenRecordset(sql, dao::dbOpenSnapshot);
    const QString text = rs.EOF_() ? QStringLiteral("no row") : dbdump::FormatValue(rs.Fields(0).Value());
    rs.Close();
    wage.Close();
    return text;
  }

  // The open cell editor of the grid.
  QLineEdit* CellEditor(grid::TDBGrid* grid) const {
    for (auto* line : grid->viewport()->findChildren<QLineEdit*>())
      if (line->isVisible()) return line;
    return nullptr;
  }

  std::unique_ptr<LocalePayWindow> window;
};

TEST_F(PayDetailsLocaleTest, APayRateAndAPercentageTypedInTheRegionsFormAreStoredAsTheSameNumbers) {
  const vb::Regional& region = vb::Regional::Current();
  ASSERT_EQ(region.localeName, qEnvironmentVariable("LC_ALL").section('.', 0, 0)) << "the process locale is in force";
  const bool comma = region.decimalSeparator == QLatin1Char(',');
  const QString rate = comma ? "25,50" : "25.50";
  const QString percent = comma ? "2,5" : "2.5";
  const QString rateShown = comma ? QString::fromUtf8("25,50 €") : "$25.50";
  const QString percentShown = comma ? "2,50" : "2.50";

  LocalePayWindow& w = Open(2);  // James McKenzie
  forms::TextBox* payRate = Editor().Text(2);
  Editor().Text_GotFocus(2);
  payRate->selectAll();
  QTest::keyClicks(payRate, rate);
  Editor().Text_LostFocus(2);
  EXPECT_EQ(payRate->Text(), rateShown);

  // A deduction chosen in the grid, then its percentage typed into the Percent cell.
  grid::TDBGrid* grid = Editor().tgrdDeductions();
  grid::XArray array = book.DeductXArray;
  array.SetValue(0, 1, vb::Variant(std::int32_t{8}));  // Union Fees
  grid->ReBind();
  grid->SetRow(0);
  grid->SetCol(3);
  for (QChar ch : percent) {
    QWidget* target = CellEditor(grid) != nullptr ? static_cast<QWidget*>(CellEditor(grid)) : grid;
    QTest::keyClick(target, ch.toLatin1());
  }
  ASSERT_NE(CellEditor(grid), nullptr);
  QTest::keyClick(CellEditor(grid), Qt::Key_Return);
  QApplication::processEvents();
  w.cmdOK_Click();
  ASSERT_FALSE(w.Loaded());
  EXPECT_TRUE(components.messageBox.Calls().empty());

  EXPECT_EQ(Stored("SELECT PayRate FROM Employees WHERE EmployeeID = 2"), "25.5");
  EXPECT_EQ(Stored("SELECT SpecialRate FROM EmployeeDeductions WHERE EmployeeID = 2 AND DeductID = 8"), "2.5");
  EXPECT_EQ(Stored("SELECT FixedAmount FROM EmployeeDeductions WHERE EmployeeID = 2 AND DeductID = 8"), "0");

  // Reopened: the boxes show the stored numbers in the region's form.
  window.reset();
  Open(2);
  EXPECT_EQ(Editor().Text(2)->Text(), rateShown);
  EXPECT_EQ(Editor().tgrdDeductions()->CellText(0, 3), percentShown);
}

}  // namespace
}  // namespace addressbook::test
