// Index tabs with their Switch event before the change, the month calendar, up-down buttons with
// a buddy box, the progress bar and menus.
#include "platform/forms/CommonControls.h"
#include "platform/vb/Regional.h"
#include "platform/forms/Controls.h"
#include "platform/forms/Form.h"
#include "platform/forms/Menu.h"
#include "platform/forms/tests/Recorder.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QMenuBar>
#include <QStyle>
#include <QTabBar>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include <utility>

namespace forms {
namespace {

using test::Recorder;

class IndexTabTest : public ::testing::Test {
 protected:
  void SetUp() override {
    tab.resize(300, 200);
    tab.SetCaption("&Wages|&Leave|&Employees");
    QObject::connect(&tab, &IndexTab::Switch, [this](int oldTab, int& newTab, int& cancel) {
      log(QStringLiteral("%1>%2 cur %3").arg(oldTab).arg(newTab).arg(tab.CurrTab()));
      if (refuse.contains(newTab)) cancel = true;
      if (redirect >= 0) newTab = redirect;
    });
  }
  QWidget host;
  IndexTab tab{&host, "tabMain"};
  Recorder log;
  QList<int> refuse;
  int redirect = -1;
};

TEST_F(IndexTabTest, CaptionsFromOneTextStartOnTheFirstTabWithoutSwitch) {
  EXPECT_EQ(tab.NumTabs(), 3);
  EXPECT_EQ(tab.TabCaption(2), "&Employees");
  EXPECT_EQ(tab.CurrTab(), 0);
  EXPECT_EQ(tab.Caption(), "&Wages|&Leave|&Employees");
  EXPECT_EQ(log.Joined(), "");
  tab.SetTabCaption(2, "Special Leave");
  EXPECT_EQ(tab.TabBar()->tabText(2), "Special Leave");
  EXPECT_THROW(tab.TabCaption(3), vb::VbError);
}

TEST_F(IndexTabTest, SwitchComesBeforeTheChangeAndCancelKeepsTheOldTab) {
  refuse << 2;
  tab.SetCurrTab(2);
  EXPECT_EQ(tab.CurrTab(), 0);
  EXPECT_EQ(tab.TabBar()->currentIndex(), 0);
  tab.SetCurrTab(1);
  EXPECT_EQ(tab.CurrTab(), 1);
  EXPECT_EQ(tab.TabBar()->currentIndex(), 1);
  EXPECT_TRUE(tab.Page(1)->isVisibleTo(&tab));
  EXPECT_FALSE(tab.Page(0)->isVisibleTo(&tab));
  EXPECT_EQ(log.Joined(), "0>2 cur 0,0>1 cur 0");
}

TEST_F(IndexTabTest, UserClickGoesThroughSwitch) {
  host.show();
  refuse << 2;
  QTest::mouseClick(tab.TabBar(), Qt::LeftButton, {}, tab.TabBar()->tabRect(2).center());
  EXPECT_EQ(tab.CurrTab(), 0);
  EXPECT_EQ(tab.TabBar()->currentIndex(), 0);
  QTest::mouseClick(tab.TabBar(), Qt::LeftButton, {}, tab.TabBar()->tabRect(1).center());
  EXPECT_EQ(tab.CurrTab(), 1);
  EXPECT_EQ(log.Joined(), "0>2 cur 0,0>1 cur 0");
}

TEST_F(IndexTabTest, SettingTheShownTabRaisesSwitchAndHandlerMayRedirect) {
  tab.SetCurrTab(0);
  EXPECT_EQ(log.Joined(), "0>0 cur 0");
  redirect = 1;
  tab.SetCurrTab(2);
  EXPECT_EQ(tab.CurrTab(), 1);
  EXPECT_THROW(tab.SetCurrTab(3), vb::VbError);
}

TEST_F(IndexTabTest, CtrlTabCyclesThroughSwitch) {
  QTest::keyClick(&tab, Qt::Key_Tab, Qt::ControlModifier);
  QTest::keyClick(&tab, Qt::Key_Tab, Qt::ControlModifier);
  QTest::keyClick(&tab, Qt::Key_Tab, Qt::ControlModifier);
  EXPECT_EQ(tab.CurrTab(), 0);
  EXPECT_EQ(log.Joined(), "0>1 cur 0,1>2 cur 1,2>0 cur 2");
}

TEST(MonthCalendarTest, ValueFromCodeRaisesNothingAndAClickReportsTheDate) {
  QWidget host;
  MonthCalendar cal(&host, "CalWage");
  Recorder log;
  QObject::connect(&cal, &MonthCalendar::DateClick, [&](vb::Date d) { log(QString::number(d.days)); });
  QObject::connect(&cal, &QCalendarWidget::selectionChanged, [&] { log("selection"); });
  cal.SetValue(vb::Date{45000.75});  // 15 March 2023, with a time of day
  EXPECT_EQ(cal.selectedDate(), QDate(2023, 3, 15));
  EXPECT_EQ(cal.Value().days, 45000.0);
  EXPECT_EQ(log.Joined(), "");
  emit cal.clicked(QDate(2023, 3, 20));
  EXPECT_EQ(log.Joined(), "45005");
  EXPECT_THROW(cal.SetValue(vb::Date{-700000}), vb::VbError);
}

TEST(MonthCalendarTest, WeeksStartOnTheRegionsFirstDay) {
  const struct {
    const char* locale;
    Qt::DayOfWeek first;
  } cases[] = {{"en_NZ", Qt::Monday}, {"en_US", Qt::Sunday}};
  for (const auto& c : cases) {
    const vb::ScopedRegional region(QString::fromLatin1(c.locale));
    QWidget host;
    MonthCalendar cal(&host, "CalWage");
    EXPECT_EQ(cal.firstDayOfWeek(), c.first) << c.locale;
  }
}

TEST(MonthCalendarTest, TheArrowsAreReadOncePerProcess) {
  QWidget host;
  MonthCalendar first(&host, "CalWage");
  MonthCalendar second(&host, "CalPay");
  const auto arrows = [](const QWidget& cal) {
    const auto* previous = cal.findChild<QToolButton*>(QStringLiteral("qt_calendar_prevmonth"));
    const auto* next = cal.findChild<QToolButton*>(QStringLiteral("qt_calendar_nextmonth"));
    EXPECT_TRUE(previous != nullptr && next != nullptr);
    return previous == nullptr || next == nullptr ? std::pair<qint64, qint64>()
                                                  : std::pair(previous->icon().cacheKey(), next->icon().cacheKey());
  };
  EXPECT_NE(arrows(first), (std::pair<qint64, qint64>())) << "the first calendar has its arrows";
  EXPECT_EQ(arrows(first), arrows(second)) << "the second calendar's arrows are the first one's icons";
  // Whoever asks the style for a standard icon gets the one made before, with a style sheet or not.
  QWidget sheeted;
  sheeted.setStyleSheet(QStringLiteral("QWidget { border: none; }"));
  for (const QStyle* style : {QApplication::style(), sheeted.style()}) {
    EXPECT_EQ(style->standardIcon(QStyle::SP_MessageBoxWarning).cacheKey(),
              QApplication::style()->standardIcon(QStyle::SP_MessageBoxWarning).cacheKey());
  }
}

TEST(MonthCalendarTest, ValueKeepsTheDatePart) {
  QWidget host;
  MonthCalendar cal(&host, "CalWage");
  struct Case {
    double days;
    QDate date;
  } cases[] = {{0, QDate(1899, 12, 30)}, {2, QDate(1900, 1, 1)}, {36526.99, QDate(2000, 1, 1)},
               {-1.5, QDate(1899, 12, 29)}};
  for (const Case& c : cases) {
    cal.SetValue(vb::Date{c.days});
    EXPECT_EQ(cal.selectedDate(), c.date) << c.days;
  }
}

TEST(UpDownTest, StepsTheBuddyWithinTheRange) {
  QWidget host;
  TextBox txt(&host, "txt_season");
  UpDown css(&host, "css_bgtseason");
  css.SetMin(2004);
  css.SetMax(2007);
  css.SetBuddyControl(&txt);
  css.SetSyncBuddy(true);
  Recorder log;
  // The Change handler relies on the buddy showing the new value already.
  QObject::connect(&css, &UpDown::Change, [&] { log(txt.Text()); });
  txt.SetText("2005");
  css.Step(1);
  css.Step(1);
  css.Step(1);  // at Max: no change
  EXPECT_EQ(txt.Text(), "2007");
  EXPECT_EQ(css.Value(), 2007);
  txt.SetText("2006");  // typed by the user
  QTest::mouseClick(css.DownButton(), Qt::LeftButton);
  EXPECT_EQ(css.Value(), 2005);
  EXPECT_EQ(log.Joined(), "2006,2007,2005");
  css.SetWrap(true);
  css.SetValue(2004);
  css.Step(-1);
  EXPECT_EQ(css.Value(), 2007);
}

TEST(ProgressBarTest, ValueWithinRangeOnly) {
  QWidget host;
  ProgressBar bar(&host, "pbrProgress");
  bar.SetValue(50);
  EXPECT_EQ(bar.value(), 5000);
  EXPECT_THROW(bar.SetValue(101), vb::VbError);
  EXPECT_EQ(bar.Value(), 50);
  bar.SetMax(200);
  bar.SetValue(200);
  EXPECT_EQ(bar.value(), 10000);
  EXPECT_THROW(bar.SetMin(200), vb::VbError);
}

TEST(MenuTest, ArraysLoadAfterTheirLastElementAndClick) {
  test::QuitCounter quit;
  Form f(nullptr, "frmWage");
  auto* top = new Menu(&f, "mnu_helpmain", "Help");
  auto* help0 = new Menu(&f, "mnu_help", "help", top, 0);
  auto* about = new Menu(&f, "mnu_about", "About", top);
  help0->SetVisible(false);
  Menu* help1 = help0->LoadElement(1);
  Menu* help2 = help0->LoadElement(2);
  help1->SetCaption("Wages help");
  help2->SetCaption("PAYE help");
  EXPECT_FALSE(help1->Visible());  // takes the state of the element it is loaded from
  EXPECT_THROW(help0->LoadElement(1), vb::VbError);
  QStringList order;
  for (QAction* a : top->Items()->actions()) order << a->text();
  EXPECT_EQ(order.join(','), "help,Wages help,PAYE help,About");
  EXPECT_EQ(f.Control<Menu>("mnu_help", 2), help2);
  help2->SetVisible(true);
  Recorder log;
  QObject::connect(help2, &Menu::Click, [&] { log(help2->Caption()); });
  QObject::connect(about, &Menu::Click, [&] { log(about->Caption()); });
  help2->Action()->trigger();
  about->Action()->trigger();
  EXPECT_EQ(log.Joined(), "PAYE help,About");
  // Hidden top-level menus: no menu bar.
  top->SetVisible(false);
  EXPECT_FALSE(f.MenuBar()->isVisibleTo(&f));
  top->SetVisible(true);
  EXPECT_TRUE(f.MenuBar()->isVisibleTo(&f));
  about->SetChecked(true);
  EXPECT_TRUE(about->Checked());
  about->SetCaption("-");
  EXPECT_TRUE(about->Action()->isSeparator());
}

}  // namespace
}  // namespace forms
