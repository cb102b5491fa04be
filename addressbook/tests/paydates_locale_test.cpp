// A date chosen in a pay-details date box's calendar by keyboard, under the real process locale:
// the windows' key preview turns Enter into Tab, yet Enter on the highlighted day, or on the
// calendar's OK button, takes the day into the box, and the window stores it. Enter in an
// ordinary box still moves on.
#include "CommonCode/KRDatePicker.h"
#include "CommonCode/KRDatePickerButton.h"
#include "addressbook/frmPaydetails.h"
#include "addressbook/tests/fixture.h"
#include "platform/dao/Recordset.h"
#include "platform/forms/Controls.h"
#include "platform/vb/DateTime.h"
#include "platform/vb/Regional.h"
#include "tools/dbdump/DbDump.h"
#include "tools/mkdata/Builder.h"

#include <QApplication>
#include <QTest>
#include <QWindow>

#include <langinfo.h>
#include <locale.h>

#include <memory>

namespace addressbook::test {
namespace {

// A date as a user of the process locale writes it, its order and marks as the C library gives
// them (two-digit day and month, four-digit year).
QString WrittenDate(int year, int month, int day) {
  QString format = QStringLiteral("%d/%m/%Y");
  if (const locale_t process = newlocale(LC_ALL_MASK, "", static_cast<locale_t>(nullptr));
      process != static_cast<locale_t>(nullptr)) {
    format = QString::fromUtf8(nl_langinfo_l(D_FMT, process));
    freelocale(process);
  }
  format.replace(QLatin1String("%d"), QStringLiteral("%1").arg(day, 2, 10, QLatin1Char('0')));
  format.replace(QLatin1String("%m"), QStringLiteral("%1").arg(month, 2, 10, QLatin1Char('0')));
  format.replace(QLatin1String("%Y"), QString::number(year));
  format.replace(QLatin1String("%y"), QString::number(year));
  return format;
}

// How the day is taken once it is highlighted: Enter on it, or Tab on to OK (by Today), then Enter.
enum class Route { EnterOnTheDay, EnterOnOk };

struct DateCase {
  int box;            // the pay details' text box the picker serves
  const char* field;  // the Employees field it is stored in
  Route route;
};

const DateCase kCases[] = {
    {4, "DateHired", Route::EnterOnTheDay},
    {4, "DateHired", Route::EnterOnOk},
    {0, "BirthDate", Route::EnterOnTheDay},
    {0, "BirthDate", Route::EnterOnOk},
};

// The picker's calendar opened with a click on its button, 17 November 2011 highlighted from the
// 10th with the arrows, the day taken by Enter as the case says; the keys typed into the window.
void ChooseByKeyboard(KRDatePicker* picker, QWindow* window, Route route) {
  picker->SetDateSelected(vb::DateSerial(2011, 11, 10));
  auto* drop = picker->findChild<KRDatePickerButton*>(QStringLiteral("picDrop"));
  ASSERT_NE(drop, nullptr);
  QTest::mouseClick(drop, Qt::LeftButton);
  ASSERT_TRUE(picker->DroppedDown());
  ASSERT_TRUE(drop->hasFocus());
  QTest::keyClick(window, Qt::Key_Down);
  ASSERT_EQ(picker->PendingDate(), vb::DateSerial(2011, 11, 17));
  if (route == Route::EnterOnOk) {
    QTest::keyClick(window, Qt::Key_Tab);
    QTest::keyClick(window, Qt::Key_Tab);
    auto* ok = picker->findChild<KRDatePickerButton*>(QStringLiteral("picOK"));
    ASSERT_NE(ok, nullptr);
    ASSERT_TRUE(ok->Focused());
  }
  QTest::keyClick(window, Qt::Key_Return);
  // A key the window typed in turn (the Tab of its Enter) arrives now.
  QApplication::processEvents();
}

// A value the wage file holds, as the data dump writes it (a date as #yyyy-mm-dd# under every locale).
QString Stored(const QString& wagePath, const QString& sql) {
  dao::Database wage = dao::DBEngine().OpenDatabase(wagePath);
  dao::Recordset rs = wage.OpenRecordset(sql, dao::dbOpenSnapshot);
  const QString text = rs.EOF_() ? QStringLiteral("no row") : dbdump::FormatValue(rs.Fields(0).Value());
  rs.Close();
  wage.Close();
  return text;
}

void PrintTo(const DateCase& c, std::ostream* out) {
  *out << c.field << (c.route == Route::EnterOnOk ? " by OK" : " on the day");
}

class DetailsWindow : public frmPaydetails {
 public:
  using frmPaydetails::cmdOK_Click;
  using frmPaydetails::Form_Activate;
  using frmPaydetails::frmPaydetails;
};

class PayDatesByKeyboard : public BookTest, public ::testing::WithParamInterface<DateCase> {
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

  std::unique_ptr<DetailsWindow> window;
};

TEST_P(PayDatesByKeyboard, EnterTakesTheHighlightedDayAndTheWindowStoresIt) {
  const DateCase& c = GetParam();
  ASSERT_EQ(vb::Regional::Current().localeName, qEnvironmentVariable("LC_ALL").section('.', 0, 0));
  window = std::make_unique<DetailsWindow>(book);
  window->SetAddressID(2);  // James McKenzie
  window->Load();
  window->Form_Activate();
  window->show();
  QApplication::setActiveWindow(window.get());
  ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
  ASSERT_TRUE(window->KeyPreview());
  PayDetailsEditor& editor = window->Editor();
  KRDatePicker* picker = editor.Picker(c.box);
  ASSERT_NE(picker, nullptr);

  ChooseByKeyboard(picker, window->windowHandle(), c.route);
  if (HasFatalFailure()) return;
  EXPECT_FALSE(picker->DroppedDown());
  EXPECT_EQ(picker->DateSelected(), vb::DateSerial(2011, 11, 17));
  EXPECT_EQ(editor.Text(c.box)->Text().toStdString(), WrittenDate(2011, 11, 17).toStdString());

  // In the window's ordinary boxes Enter still moves on, as Tab does.
  forms::TextBox* box = editor.Text(c.box);
  box->setFocus();
  ASSERT_TRUE(box->hasFocus());
  QTest::keyClick(window->windowHandle(), Qt::Key_Return);
  QApplication::processEvents();
  EXPECT_FALSE(box->hasFocus());
  EXPECT_EQ(box->Text().toStdString(), WrittenDate(2011, 11, 17).toStdString());

  window->cmdOK_Click();
  ASSERT_FALSE(window->Loaded());
  EXPECT_TRUE(components.messageBox.Calls().empty());
  EXPECT_EQ(
      Stored(WagePath(), QStringLiteral("SELECT %1 FROM Employees WHERE EmployeeID = 2").arg(c.field)).toStdString(),
      "#2011-11-17#");
}

INSTANTIATE_TEST_SUITE_P(EveryDateBoxBothWays, PayDatesByKeyboard, ::testing::ValuesIn(kCases));

// The address window's pay page, in employees mode, holds the same date boxes under the same
// key preview (which also turns Enter into Tab at the key-down).
class PayPageDatesByKeyboard : public DemoBookTest, public ::testing::WithParamInterface<DateCase> {
 protected:
  void TearDown() override {
    if (window && window->Loaded()) window->Unload();
    window.reset();
    DemoBookTest::TearDown();
  }

  std::unique_ptr<frmAddresses> window;
};

TEST_P(PayPageDatesByKeyboard, EnterTakesTheHighlightedDayAndThePageStoresIt) {
  const DateCase& c = GetParam();
  book.BookMode = 1;
  book.BookAddressID = 3;  // Priya Sharma
  window = std::make_unique<frmAddresses>(book);
  window->Show(forms::vbModeless);
  QApplication::setActiveWindow(window.get());
  ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
  window->Control<forms::IndexTab>("Tab1")->SetCurrTab(window->PayPage());
  PayDetailsEditor& editor = window->PayEditor();
  KRDatePicker* picker = editor.Picker(c.box);
  ASSERT_NE(picker, nullptr);
  ASSERT_TRUE(picker->isVisible());

  ChooseByKeyboard(picker, window->windowHandle(), c.route);
  if (HasFatalFailure()) return;
  EXPECT_FALSE(picker->DroppedDown());
  EXPECT_EQ(editor.Text(c.box)->Text().toStdString(), WrittenDate(2011, 11, 17).toStdString());

  forms::TextBox* box = editor.Text(c.box);
  box->setFocus();
  ASSERT_TRUE(box->hasFocus());
  QTest::keyClick(window->windowHandle(), Qt::Key_Return);
  QApplication::processEvents();
  EXPECT_FALSE(box->hasFocus());

  // Closing saves the page shown.
  ASSERT_TRUE(window->Unload());
  EXPECT_TRUE(components.messageBox.Calls().empty());
  EXPECT_EQ(
      Stored(WagePath(), QStringLiteral("SELECT %1 FROM Employees WHERE AddressID = 3").arg(c.field)).toStdString(),
      "#2011-11-17#");
}

INSTANTIATE_TEST_SUITE_P(EveryDateBoxBothWays, PayPageDatesByKeyboard, ::testing::ValuesIn(kCases));

}  // namespace
}  // namespace addressbook::test
