// The calendar pop-up and the month list: content, highlighting, keys, mouse, closing rules and
// the watching of the host window.
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMetaObject>
#include <QTimer>

#include <functional>

#include "CommonCode/tests/krdatepicker_support.h"
#include "platform/forms/Controls.h"
#include "platform/forms/Form.h"

using krdatepicker_test::Host;
using krdatepicker_test::Ymd;
namespace D = KRDatePickerDates;

namespace {

class KRDatePickerPopup : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(host.Show()); }

  void Open(vb::Date selected) {
    host.picker->SetDateSelected(selected);
    host.changes.clear();
    host.picker->DropDown();
    ASSERT_TRUE(host.picker->DroppedDown());
  }
  void Key(int key) { QTest::keyClick(QApplication::focusWidget(), static_cast<Qt::Key>(key)); }
  QColor Back(QWidget* w) const { return w->palette().color(QPalette::Window); }
  // The highlighted day: its cell has the highlight colour and the frame sits on it.
  void ExpectHighlighted(vb::Date d) {
    const int cell = host.CellOf(d);
    ASSERT_GE(cell, 0);
    EXPECT_EQ(Back(host.Day(cell)), host.picker->SelectedDayColour());
    EXPECT_EQ(host.Selection()->geometry(), host.Day(cell)->geometry());
    EXPECT_EQ(host.Description()->text(), D::Format(d, "d mmm yyyy"));
  }

  Host host;
};

TEST_F(KRDatePickerPopup, OpensUnderTheControlWithItsLaidOutParts) {
  Open(Ymd(2009, 2, 10));
  QWidget* canvas = host.Canvas();
  EXPECT_TRUE(canvas->isVisible());
  EXPECT_TRUE(canvas->isWindow());
  EXPECT_EQ(canvas->size(), QSize(183, 173));
  // Its top line covers the control's bottom line.
  EXPECT_EQ(canvas->pos(), host.picker->mapToGlobal(QPoint(0, 19)));
  EXPECT_TRUE(host.Drop()->hasFocus());
  EXPECT_FALSE(canvas->isActiveWindow());
  EXPECT_TRUE(host.window->isActiveWindow());
  for (int i = 0; i < 42; ++i) {
    EXPECT_EQ(host.Day(i)->geometry(), QRect(8 + 24 * (i % 7), 45 + 17 * (i / 7), 22, 15)) << i;
  }
  EXPECT_EQ(host.Part("picOK")->geometry(), QRect(139, 152, 40, 17));
  EXPECT_EQ(host.Part("picToday")->geometry(), QRect(8, 152, 40, 17));
  EXPECT_EQ(host.Description()->geometry(), QRect(48, 152, 87, 17));
  EXPECT_EQ(host.Title()->text(), QStringLiteral("February 2009"));
  // The title is centred over the day area.
  const QLabel* title = host.Title();
  EXPECT_LE(std::abs((175 - title->width()) / 2 - title->x()), 1);
}

TEST_F(KRDatePickerPopup, FebruaryTwoThousandNineFillsFourRowsThenMarch) {
  host.picker->SetFirstDayOfWeek(1);
  Open(Ymd(2009, 2, 10));
  const QColor grey = host.picker->palette().color(QPalette::Disabled, QPalette::WindowText);
  for (int i = 0; i < 42; ++i) {
    const bool february = i < 28;
    EXPECT_EQ(host.Day(i)->text(), QString::number(february ? i + 1 : i - 27)) << i;
    EXPECT_EQ(host.Day(i)->palette().color(QPalette::WindowText), february ? QColor(Qt::black) : grey) << i;
  }
  EXPECT_EQ(host.Day(41)->toolTip(), QStringLiteral("14/03/2009"));
}

TEST_F(KRDatePickerPopup, WithoutNeighbouringDaysTheOuterCellsAreEmptyAndDead) {
  host.picker->SetFirstDayOfWeek(2);
  host.picker->SetShowNonMonthDays(false);
  host.picker->SetUseHandCursor(true);
  Open(Ymd(2009, 3, 10));  // starts on a Sunday: six empty cells first
  for (int i = 0; i < 6; ++i) {
    EXPECT_TRUE(host.Day(i)->text().isEmpty()) << i;
    EXPECT_TRUE(host.Day(i)->toolTip().isEmpty()) << i;
    EXPECT_FALSE(host.Day(i)->testAttribute(Qt::WA_SetCursor)) << i;
  }
  EXPECT_EQ(host.Day(6)->text(), QStringLiteral("1"));
  EXPECT_EQ(host.Day(6)->cursor().shape(), Qt::PointingHandCursor);
  QTest::mouseClick(host.Day(2), Qt::LeftButton);
  ExpectHighlighted(Ymd(2009, 3, 10));
  // A double click on an empty cell confirms the date already highlighted.
  QTest::mouseClick(host.Day(12), Qt::LeftButton);
  QTest::mouseDClick(host.Day(40), Qt::LeftButton);
  EXPECT_FALSE(host.picker->DroppedDown());
  EXPECT_EQ(host.picker->DateSelected(), Ymd(2009, 3, 7));
}

TEST_F(KRDatePickerPopup, KeysMoveTheHighlightedDate) {
  struct Case { vb::Date from; int key; vb::Date to; };
  const Case cases[] = {
      {Ymd(2009, 1, 31), Qt::Key_PageDown, Ymd(2009, 2, 28)},
      {Ymd(2008, 1, 31), Qt::Key_PageDown, Ymd(2008, 2, 29)},
      {Ymd(2009, 3, 31), Qt::Key_PageUp, Ymd(2009, 2, 28)},
      {Ymd(2009, 3, 15), Qt::Key_Left, Ymd(2009, 3, 14)},
      {Ymd(2009, 3, 31), Qt::Key_Right, Ymd(2009, 4, 1)},
      {Ymd(2009, 3, 3), Qt::Key_Up, Ymd(2009, 2, 24)},
      {Ymd(2009, 3, 15), Qt::Key_Down, Ymd(2009, 3, 22)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.from.days << " key " << c.key);
    Open(c.from);
    Key(c.key);
    EXPECT_EQ(host.picker->PendingDate(), c.to);
    EXPECT_EQ(host.Title()->text(), D::Format(c.to, "mmmm yyyy"));
    ExpectHighlighted(c.to);
    EXPECT_EQ(host.picker->DateSelected(), c.from) << "moving does not select";
    EXPECT_TRUE(host.picker->DroppedDown());
    host.picker->CloseDropDown();
  }
}

TEST_F(KRDatePickerPopup, EnterSelectsEscapeCancels) {
  Open(Ymd(2009, 1, 31));
  Key(Qt::Key_PageDown);
  Key(Qt::Key_Escape);
  EXPECT_FALSE(host.picker->DroppedDown());
  EXPECT_EQ(host.picker->DateSelected(), Ymd(2009, 1, 31));
  EXPECT_TRUE(host.Text()->hasFocus());
  EXPECT_TRUE(host.changes.empty());

  Open(Ymd(2009, 1, 31));
  Key(Qt::Key_Right);
  Key(Qt::Key_Return);
  EXPECT_FALSE(host.picker->DroppedDown());
  EXPECT_EQ(host.picker->DateSelected(), Ymd(2009, 2, 1));
  EXPECT_EQ(host.Text()->text(), QStringLiteral("1 Feb 2009"));
  EXPECT_TRUE(host.Text()->hasFocus());
  ASSERT_EQ(host.changes.size(), 1u);
}

TEST_F(KRDatePickerPopup, TodayAndHomeAlwaysSelectToday) {
  Open(Ymd(2001, 5, 5));
  Key(Qt::Key_PageUp);
  Key(Qt::Key_Home);
  EXPECT_FALSE(host.picker->DroppedDown());
  EXPECT_EQ(host.picker->DateSelected(), D::Today());

  Open(Ymd(2001, 5, 5));
  QTest::mouseClick(host.Part("imgRight"), Qt::LeftButton);
  QTest::mouseClick(host.Part("picToday"), Qt::LeftButton);
  EXPECT_FALSE(host.picker->DroppedDown());
  EXPECT_EQ(host.picker->DateSelected(), D::Today());
}

TEST_F(KRDatePickerPopup, TodayShowsTheBandColourUnlessHighlighted) {
  const vb::Date today = D::Today();
  const vb::Date other = D::AddDays(today, D::Day(today) > 14 ? -7 : 7);
  Open(other);
  const QColor band = host.Part("picDaysHeaderBackground")->palette().color(QPalette::Window);
  EXPECT_EQ(Back(host.Day(host.CellOf(today))), band);
  ExpectHighlighted(other);
  QTest::mouseClick(host.Day(host.CellOf(today)), Qt::LeftButton);
  ExpectHighlighted(today);
  EXPECT_EQ(Back(host.Day(host.CellOf(other))), host.Day(0)->palette().color(QPalette::Base));
}

TEST_F(KRDatePickerPopup, ClickingAGreyDaySwitchesMonthAndOkSelects) {
  host.picker->SetFirstDayOfWeek(1);
  Open(Ymd(2009, 2, 10));
  QTest::mouseClick(host.Day(30), Qt::LeftButton);  // 3 March
  EXPECT_EQ(host.picker->PendingDate(), Ymd(2009, 3, 3));
  EXPECT_EQ(host.Title()->text(), QStringLiteral("March 2009"));
  ExpectHighlighted(Ymd(2009, 3, 3));
  EXPECT_TRUE(host.changes.empty());
  QTest::mouseClick(host.Part("picOK"), Qt::LeftButton);
  EXPECT_EQ(host.picker->DateSelected(), Ymd(2009, 3, 3));
  EXPECT_FALSE(host.picker->DroppedDown());
}

TEST_F(KRDatePickerPopup, ArrowsHeaderAndDescriptionBrowseMonths) {
  Open(Ymd(2009, 1, 31));
  QTest::mouseClick(host.Part("imgRight"), Qt::LeftButton);
  EXPECT_EQ(host.Title()->text(), QStringLiteral("February 2009"));
  QTest::mouseClick(host.Part("imgLeft"), Qt::LeftButton);
  QTest::mouseClick(host.Part("imgLeft"), Qt::LeftButton);
  EXPECT_EQ(host.Title()->text(), QStringLiteral("December 2008"));
  QWidget* band = host.Part("picMonthHeaderBackground");
  const QLabel* title = host.Title();
  QTest::mouseClick(band, Qt::LeftButton, {}, QPoint(title->x() + title->width() + 3, 9));
  EXPECT_EQ(host.Title()->text(), QStringLiteral("January 2009"));
  QTest::mouseClick(band, Qt::LeftButton, {}, QPoint(title->x() - 3, 9));
  EXPECT_EQ(host.Title()->text(), QStringLiteral("December 2008"));
  EXPECT_EQ(host.picker->PendingDate(), Ymd(2009, 1, 31)) << "browsing leaves the highlighted date";
  // The description line goes back to the highlighted date's month.
  QTest::mouseClick(host.Description(), Qt::LeftButton);
  EXPECT_EQ(host.Title()->text(), QStringLiteral("January 2009"));
}

TEST_F(KRDatePickerPopup, SettingTheSameValueDoesNotEvenRefresh) {
  Open(Ymd(2009, 1, 31));
  QTest::mouseClick(host.Part("imgRight"), Qt::LeftButton);
  host.picker->SetDateSelected(Ymd(2009, 1, 31));
  EXPECT_EQ(host.Title()->text(), QStringLiteral("February 2009"));
  // The same day at another time is a new value: the calendar goes back to it.
  host.picker->SetDateSelected(vb::Date{Ymd(2009, 1, 31).days + 0.5});
  EXPECT_EQ(host.Title()->text(), QStringLiteral("January 2009"));
}

TEST_F(KRDatePickerPopup, TextAreaArrowKeysOpenAndClose) {
  host.picker->SetDateSelected(Ymd(2009, 1, 31));
  QTest::keyClick(host.Text(), Qt::Key_Down);
  EXPECT_TRUE(host.picker->DroppedDown());
  EXPECT_TRUE(host.Drop()->hasFocus());
  host.Text()->setFocus();
  EXPECT_TRUE(host.picker->DroppedDown()) << "the focus stayed inside the control";
  QTest::keyClick(host.Text(), Qt::Key_Down);
  EXPECT_TRUE(host.Drop()->hasFocus());
  host.Text()->setFocus();
  QTest::keyClick(host.Text(), Qt::Key_Up);
  EXPECT_FALSE(host.picker->DroppedDown());
  // Enter with a typed date moves the calendar; Enter again on the same day selects it.
  QTest::keyClick(host.Text(), Qt::Key_Down);
  host.Text()->setFocus();
  host.Text()->setText(QStringLiteral("14/02/2009"));
  QTest::keyClick(host.Text(), Qt::Key_Return);
  EXPECT_TRUE(host.picker->DroppedDown());
  EXPECT_EQ(host.picker->PendingDate(), Ymd(2009, 2, 14));
  EXPECT_EQ(host.picker->DateSelected(), Ymd(2009, 1, 31));
  QTest::keyClick(host.Text(), Qt::Key_Return);
  EXPECT_FALSE(host.picker->DroppedDown());
  EXPECT_EQ(host.picker->DateSelected(), Ymd(2009, 2, 14));
}

TEST_F(KRDatePickerPopup, DropButtonTogglesAndTabPassesOverIt) {
  QTest::mouseClick(host.Drop(), Qt::LeftButton);
  EXPECT_TRUE(host.picker->DroppedDown());
  QTest::mouseClick(host.Drop(), Qt::LeftButton);
  EXPECT_FALSE(host.picker->DroppedDown());
  EXPECT_TRUE(host.Text()->hasFocus());
  QTest::keyClick(host.Text(), Qt::Key_Tab);
  EXPECT_TRUE(host.after->hasFocus()) << QApplication::focusWidget()->objectName().toStdString();
  // A key on the focused drop-down button opens the calendar, Tab leaves it closed.
  host.Drop()->setFocus();
  QTest::keyClick(host.Drop(), Qt::Key_Tab);
  EXPECT_FALSE(host.picker->DroppedDown());
  host.Drop()->setFocus();
  QTest::keyClick(host.Drop(), Qt::Key_A);
  EXPECT_TRUE(host.picker->DroppedDown());
}

TEST_F(KRDatePickerPopup, FocusLeavingTheControlClosesWithoutSelecting) {
  Open(Ymd(2009, 1, 31));
  Key(Qt::Key_Right);
  host.after->setFocus();
  EXPECT_FALSE(host.picker->DroppedDown());
  EXPECT_EQ(host.picker->DateSelected(), Ymd(2009, 1, 31));
  EXPECT_TRUE(host.changes.empty());
}

// ---- the OK and Today buttons by keyboard ----

class KRDatePickerButtonKeys : public KRDatePickerPopup {
 protected:
  KRDatePickerButton* Ok() const { return host.Part<KRDatePickerButton>(QStringLiteral("picOK")); }
  KRDatePickerButton* TodayButton() const { return host.Part<KRDatePickerButton>(QStringLiteral("picToday")); }
  // The calendar button holding the focus: "picToday", "picOK" or "" for none.
  std::string Focused() const {
    if (Ok()->Focused()) return TodayButton()->Focused() ? "both" : "picOK";
    return TodayButton()->Focused() ? "picToday" : "";
  }
  // A key typed into the window and whatever it typed itself (a Tab key-down) done.
  void KeyAndWhatFollows(int key) {
    Key(key);
    QApplication::processEvents();
  }
};

TEST_F(KRDatePickerButtonKeys, TabTakesTheFocusToTodayThenOkThenOutOfTheControl) {
  Open(Ymd(2009, 1, 31));
  EXPECT_EQ(Focused(), "");
  Key(Qt::Key_Tab);
  EXPECT_EQ(Focused(), "picToday");
  EXPECT_TRUE(host.picker->DroppedDown());
  EXPECT_TRUE(host.window->isActiveWindow()) << "the host keeps the keyboard";
  Key(Qt::Key_Tab);
  EXPECT_EQ(Focused(), "picOK");
  Key(Qt::Key_Backtab);
  EXPECT_EQ(Focused(), "picToday");
  Key(Qt::Key_Backtab);
  EXPECT_EQ(Focused(), "");
  EXPECT_TRUE(host.Drop()->hasFocus());
  EXPECT_TRUE(host.picker->DroppedDown());
  Key(Qt::Key_Tab);
  Key(Qt::Key_Tab);
  Key(Qt::Key_Tab);
  EXPECT_TRUE(host.after->hasFocus());
  EXPECT_FALSE(host.picker->DroppedDown());
  EXPECT_EQ(Focused(), "");
  EXPECT_TRUE(host.changes.empty());
}

TEST_F(KRDatePickerButtonKeys, KeysOnAFocusedButton) {
  struct Case {
    int tabs;  // 1 Today, 2 OK
    int key;
    bool open;             // the calendar afterwards
    const char* focused;   // the button focused afterwards
    bool selectsPending;   // the highlighted date (one day on) was selected
    bool selectsToday;
    bool leftTheControl;   // the focus went on to the next control
  };
  const Case cases[] = {
      {2, Qt::Key_Return, false, "", true, false, false},
      {2, Qt::Key_Enter, false, "", true, false, false},
      {2, Qt::Key_Space, false, "", true, false, false},
      {1, Qt::Key_Return, false, "", false, true, false},
      {1, Qt::Key_Space, false, "", false, true, false},
      {2, Qt::Key_Escape, false, "", false, false, false},
      {1, Qt::Key_Escape, false, "", false, false, false},
      {1, Qt::Key_Right, true, "picOK", false, false, false},
      {1, Qt::Key_Down, true, "picOK", false, false, false},
      {2, Qt::Key_Right, false, "", false, false, true},
      {2, Qt::Key_Down, false, "", false, false, true},
      {1, Qt::Key_Left, true, "picToday", false, false, false},
      {2, Qt::Key_Up, true, "picOK", false, false, false},
      {2, Qt::Key_PageDown, true, "picOK", false, false, false},
  };
  const vb::Date from = Ymd(2001, 5, 5);
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "tabs " << c.tabs << " key " << c.key);
    host.Text()->setFocus();
    Open(from);
    Key(Qt::Key_Right);  // the highlighted date one day on, not yet selected
    for (int i = 0; i < c.tabs; ++i) Key(Qt::Key_Tab);
    KeyAndWhatFollows(c.key);
    EXPECT_EQ(host.picker->DroppedDown(), c.open);
    EXPECT_EQ(Focused(), c.focused);
    const vb::Date selected = c.selectsToday ? D::Today() : c.selectsPending ? D::AddDays(from, 1) : from;
    EXPECT_EQ(host.picker->DateSelected(), selected);
    EXPECT_EQ(host.changes.size(), c.selectsPending || c.selectsToday ? 1u : 0u);
    EXPECT_EQ(host.picker->PendingDate(), c.selectsToday ? D::Today() : D::AddDays(from, 1));
    if (c.selectsPending || c.selectsToday) {
      EXPECT_TRUE(host.Text()->hasFocus());
    }
    EXPECT_EQ(host.after->hasFocus(), c.leftTheControl);
    host.picker->CloseDropDown();
  }
}

TEST_F(KRDatePickerButtonKeys, FocusLeavingTheControlFromAButtonClosesTheCalendar) {
  Open(Ymd(2009, 1, 31));
  Key(Qt::Key_Tab);
  Key(Qt::Key_Tab);
  ASSERT_EQ(Focused(), "picOK");
  host.after->setFocus();
  EXPECT_FALSE(host.picker->DroppedDown());
  EXPECT_EQ(Focused(), "");
  EXPECT_EQ(host.picker->DateSelected(), Ymd(2009, 1, 31));
  // The month list gives the focus back to the drop-down button.
  Open(Ymd(2009, 1, 31));
  Key(Qt::Key_Tab);
  QTest::mousePress(host.Title(), Qt::LeftButton, {}, QPoint(5, 8));
  QTest::mouseRelease(host.Title(), Qt::LeftButton, {}, QPoint(5, 8));
  EXPECT_EQ(Focused(), "");
  EXPECT_TRUE(host.Drop()->hasFocus());
  EXPECT_TRUE(host.picker->DroppedDown());
}

TEST_F(KRDatePickerButtonKeys, APressGivesTheButtonTheFocus) {
  Open(Ymd(2009, 1, 31));
  host.Text()->setFocus();
  // Pressed and dragged off before the release: the focus, but no click.
  QTest::mousePress(Ok(), Qt::LeftButton);
  QTest::mouseMove(Ok(), QPoint(-5, -5));
  QTest::mouseRelease(Ok(), Qt::LeftButton, {}, QPoint(-5, -5));
  EXPECT_TRUE(host.picker->DroppedDown());
  EXPECT_EQ(Focused(), "picOK");
  Key(Qt::Key_Space);
  EXPECT_FALSE(host.picker->DroppedDown());
  EXPECT_TRUE(host.Text()->hasFocus());
}

// The focus rectangle: a dotted outline 3 pixels in from every edge of the focused button, the
// rest of the button drawn as without the focus.
TEST_F(KRDatePickerButtonKeys, AFocusedButtonShowsItsFocusRectangle) {
  Open(Ymd(2009, 1, 31));
  for (int tabs : {1, 2}) {
    KRDatePickerButton* button = tabs == 1 ? TodayButton() : Ok();
    SCOPED_TRACE(button->objectName().toStdString());
    host.picker->CloseDropDown();
    Open(Ymd(2009, 1, 31));
    const QImage plain = button->grab().toImage();
    for (int i = 0; i < tabs; ++i) Key(Qt::Key_Tab);
    ASSERT_TRUE(button->Focused());
    const QImage focused = button->grab().toImage();
    ASSERT_EQ(plain.size(), focused.size());
    const QRect outline = QRect(QPoint(0, 0), plain.size()).adjusted(3, 3, -3, -3);
    int top = 0, bottom = 0, left = 0, right = 0, elsewhere = 0;
    for (int y = 0; y < plain.height(); ++y) {
      for (int x = 0; x < plain.width(); ++x) {
        if (plain.pixel(x, y) == focused.pixel(x, y)) continue;
        const bool onX = x >= outline.left() && x <= outline.right();
        const bool onY = y >= outline.top() && y <= outline.bottom();
        if (y == outline.top() && onX) ++top;
        else if (y == outline.bottom() && onX) ++bottom;
        else if (x == outline.left() && onY) ++left;
        else if (x == outline.right() && onY) ++right;
        else ++elsewhere;
      }
    }
    EXPECT_GT(top, 5);
    EXPECT_GT(bottom, 5);
    EXPECT_GT(left, 1);
    EXPECT_GT(right, 1);
    EXPECT_EQ(elsewhere, 0);
    // Without the focus again, the button is drawn as before.
    Key(Qt::Key_Escape);
    EXPECT_FALSE(button->Focused());
    EXPECT_EQ(button->grab().toImage(), plain);
  }
}

TEST_F(KRDatePickerPopup, BrowsedMonthStaysAfterEscapeUntilSomethingIsHighlighted) {
  Open(Ymd(2009, 1, 31));
  QTest::mouseClick(host.Part("imgRight"), Qt::LeftButton);
  QTest::mouseClick(host.Part("imgRight"), Qt::LeftButton);
  Key(Qt::Key_Escape);
  host.picker->DropDown();
  EXPECT_EQ(host.Title()->text(), QStringLiteral("March 2009"));
}

// ---- the month list ----

class KRDatePickerMonthList : public KRDatePickerPopup {
 protected:
  void Press() {
    QTest::mousePress(host.Title(), Qt::LeftButton, {}, QPoint(5, 8));
    ASSERT_TRUE(host.picker->MonthListShown());
  }
  // Moves the held pointer to a screen position.
  void MoveTo(const QPoint& global) {
    QTest::mouseMove(host.Title(), host.Title()->mapFromGlobal(global));
  }
  void Release() { QTest::mouseRelease(host.Title(), Qt::LeftButton, {}, QPoint(5, 8)); }
  QPoint RowCentre(int k) const { return host.List()->geometry().topLeft() + QPoint(50, 16 * k + 8); }
  QTimer* Ticker() const { return host.picker->findChild<QTimer*>(QStringLiteral("TimerMonthTicker")); }
  QStringList Rows() const {
    QStringList rows;
    for (int k = 0; k < 7; ++k) rows << host.MonthRow(k)->text();
    return rows;
  }
  bool IsHighlighted(int k) const {
    return host.MonthRow(k)->palette().color(QPalette::Window) == QColor(Qt::black) &&
           host.MonthRow(k)->palette().color(QPalette::WindowText) == QColor(Qt::white);
  }
};

TEST_F(KRDatePickerMonthList, ListsThreeMonthsEitherSideOverTheTitle) {
  Open(Ymd(2009, 3, 31));
  Press();
  EXPECT_EQ(Rows(), (QStringList{"December 2008", "January 2009", "February 2009", "March 2009", "April 2009",
                                 "May 2009", "June 2009"}));
  QWidget* list = host.List();
  EXPECT_TRUE(list->isVisible());
  EXPECT_EQ(list->size(), QSize(100, 112));
  // Left edge with the title, centre row over the bottom of the header band.
  const QWidget* band = host.Part("picMonthHeaderBackground");
  const QPoint bandTop = band->mapToGlobal(QPoint(0, 0));
  EXPECT_EQ(list->x(), bandTop.x() + host.Title()->x());
  EXPECT_EQ(list->y(), bandTop.y() + 19 - 64 - 2);
  for (int k = 0; k < 7; ++k) EXPECT_FALSE(IsHighlighted(k)) << k;
  Release();
  EXPECT_FALSE(host.picker->MonthListShown());
  EXPECT_EQ(host.Title()->text(), QStringLiteral("March 2009")) << "nothing touched, nothing chosen";
}

TEST_F(KRDatePickerMonthList, ReleasingOnARowShowsItsMonth) {
  Open(Ymd(2009, 3, 31));
  Press();
  MoveTo(RowCentre(5));
  EXPECT_TRUE(IsHighlighted(5));
  MoveTo(RowCentre(2));
  EXPECT_TRUE(IsHighlighted(2));
  EXPECT_FALSE(IsHighlighted(5));
  Release();
  EXPECT_EQ(host.Title()->text(), QStringLiteral("February 2009"));
  EXPECT_EQ(host.picker->ViewDate(), Ymd(2009, 2, 28));
  EXPECT_EQ(host.picker->DateSelected(), Ymd(2009, 3, 31)) << "only the shown month changes";
  EXPECT_TRUE(host.Drop()->hasFocus());
}

TEST_F(KRDatePickerMonthList, APlainClickAfterwardsChoosesNothing) {
  Open(Ymd(2009, 3, 31));
  Press();
  MoveTo(RowCentre(6));
  Release();
  ASSERT_EQ(host.Title()->text(), QStringLiteral("June 2009"));
  // The next opening starts clean: releasing without touching the list keeps the month.
  Press();
  for (int k = 0; k < 7; ++k) EXPECT_FALSE(IsHighlighted(k)) << k;
  Release();
  EXPECT_EQ(host.Title()->text(), QStringLiteral("June 2009"));
}

TEST_F(KRDatePickerMonthList, HoldingAboveScrollsBackOneMonthPerTick) {
  Open(Ymd(2009, 3, 31));
  Press();
  MoveTo(RowCentre(4));
  MoveTo(host.List()->geometry().topLeft() + QPoint(50, -20));
  QTimer* ticker = Ticker();
  ASSERT_NE(ticker, nullptr);
  EXPECT_TRUE(ticker->isActive());
  EXPECT_EQ(ticker->interval(), 400);
  // Further moves above the list do not hold back the next tick.
  const int remaining = ticker->remainingTime();
  MoveTo(host.List()->geometry().topLeft() + QPoint(40, -30));
  EXPECT_LE(ticker->remainingTime(), remaining);
  for (int tick = 0; tick < 5; ++tick) QMetaObject::invokeMethod(ticker, "timeout");
  EXPECT_EQ(host.MonthRow(3)->text(), QStringLiteral("October 2008"));
  EXPECT_EQ(host.MonthRow(0)->text(), QStringLiteral("July 2008"));
  EXPECT_TRUE(IsHighlighted(4)) << "the highlighted row stays and now shows another month";
  // Below the list it runs forward; beside it, or back inside, it stops.
  MoveTo(host.List()->geometry().bottomLeft() + QPoint(50, 20));
  host.picker->ScrollMonthList();
  EXPECT_EQ(host.MonthRow(3)->text(), QStringLiteral("November 2008"));
  MoveTo(host.List()->geometry().topLeft() + QPoint(-20, -20));
  EXPECT_FALSE(ticker->isActive());
  MoveTo(host.List()->geometry().bottomLeft() + QPoint(50, 20));
  EXPECT_TRUE(ticker->isActive());
  MoveTo(RowCentre(1));
  EXPECT_FALSE(ticker->isActive());
  Release();
  EXPECT_EQ(host.Title()->text(), QStringLiteral("September 2008"));
  EXPECT_FALSE(ticker->isActive());
}

// ---- the host window ----

TEST_F(KRDatePickerPopup, HostEventsCloseOrMoveThePopups) {
  QWindow* native = host.window->windowHandle();
  ASSERT_NE(native, nullptr);
  struct Press { const char* what; Qt::MouseButton button; QPoint at; bool stillOpen; };
  const Press presses[] = {
      {"press on the host outside", Qt::LeftButton, QPoint(250, 150), false},
      {"right press on the host", Qt::RightButton, QPoint(250, 150), false},
      {"press on another control", Qt::LeftButton, QPoint(30, 205), false},
      {"press inside the control", Qt::LeftButton, QPoint(30, 45), true},
      {"middle press", Qt::MiddleButton, QPoint(250, 150), true},
  };
  for (const Press& p : presses) {
    SCOPED_TRACE(p.what);
    Open(Ymd(2009, 3, 31));
    QTest::mousePress(native, p.button, {}, p.at);
    EXPECT_EQ(host.picker->DroppedDown(), p.stillOpen);
    QTest::mouseRelease(native, p.button, {}, p.at);
    EXPECT_EQ(host.Canvas()->isVisible(), p.stillOpen);
    EXPECT_EQ(host.picker->DateSelected(), Ymd(2009, 3, 31));
    host.picker->CloseDropDown();
  }
  struct Action { const char* what; std::function<void()> act; };
  const Action actions[] = {
      {"host resized", [&] { host.window->resize(330, 270); }},
      {"host hidden", [&] { host.window->hide(); }},
      {"control hidden", [&] { host.picker->hide(); }},
  };
  for (const Action& a : actions) {
    SCOPED_TRACE(a.what);
    if (!host.window->isVisible()) {
      ASSERT_TRUE(host.Show());
    }
    host.picker->show();
    Open(Ymd(2009, 3, 31));
    a.act();
    QApplication::processEvents();
    EXPECT_FALSE(host.picker->DroppedDown());
    EXPECT_FALSE(host.Canvas()->isVisible());
  }
}

TEST_F(KRDatePickerPopup, MovingTheHostClosesTheMonthListAndTakesTheCalendarAlong) {
  Open(Ymd(2009, 3, 31));
  QTest::mousePress(host.Title(), Qt::LeftButton, {}, QPoint(5, 8));
  ASSERT_TRUE(host.picker->MonthListShown());
  host.window->move(host.window->pos() + QPoint(37, 21));
  QApplication::processEvents();
  EXPECT_FALSE(host.picker->MonthListShown());
  EXPECT_FALSE(host.List()->isVisible());
  EXPECT_TRUE(host.picker->DroppedDown());
  EXPECT_EQ(host.Canvas()->pos(), host.picker->mapToGlobal(QPoint(0, 19)));
}

TEST_F(KRDatePickerPopup, PaletteChangeRecolours) {
  Open(Ymd(2009, 3, 31));
  QPalette dark = host.window->palette();
  dark.setColor(QPalette::Button, QColor(40, 60, 120));
  host.window->setPalette(dark);
  QApplication::processEvents();
  const QWidget* band = host.Part("picDaysHeaderBackground");
  EXPECT_EQ(band->palette().color(QPalette::Window), QColor(40, 60, 120));
  // White day names on a dark band.
  EXPECT_EQ(host.Part("lblDOW(0)")->palette().color(QPalette::WindowText), QColor(Qt::white));
  EXPECT_EQ(host.picker->SelectedDayColour(), QColor(251, 230, 148));
}

TEST(KRDatePickerHooks, AreRemovedWithTheControl) {
  Host host;
  ASSERT_TRUE(host.Show());
  EXPECT_EQ(host.HookCount(), 2);
  host.picker->DropDown();
  delete host.picker;
  host.picker = nullptr;
  EXPECT_EQ(host.HookCount(), 0);
  // The host keeps working without the control.
  host.window->resize(200, 200);
  host.window->move(150, 150);
  QTest::mouseClick(host.window->windowHandle(), Qt::LeftButton, {}, QPoint(100, 100));
  QApplication::processEvents();
  // Showing again does not hook twice.
  Host other;
  ASSERT_TRUE(other.Show());
  other.window->hide();
  other.window->show();
  QApplication::processEvents();
  EXPECT_EQ(other.HookCount(), 2);
  // A control moved to another window follows it.
  QWidget second;
  other.picker->setParent(&second);
  second.show();
  QApplication::processEvents();
  EXPECT_EQ(other.HookCount(), 0);
  EXPECT_EQ(second.findChildren<QObject*>(QStringLiteral("KRDatePickerHook"), Qt::FindDirectChildrenOnly).size(), 1);
}

}  // namespace

namespace {

TEST(KRDatePickerHooks, FollowAFormInsideAMultipleDocumentArea) {
  vb::ScopedRegional regional(QStringLiteral("en_NZ"));
  QWidget main;
  main.setGeometry(50, 50, 600, 450);
  auto* area = new QMdiArea(&main);
  area->setGeometry(0, 0, 600, 450);
  auto* form = new QWidget;
  form->resize(250, 150);
  auto* picker = new KRDatePicker(form);
  picker->setGeometry(10, 10, 150, 20);
  QMdiSubWindow* sub = area->addSubWindow(form);
  sub->move(30, 30);
  main.show();
  main.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&main));
  EXPECT_EQ(sub->findChildren<QObject*>(QStringLiteral("KRDatePickerHook"), Qt::FindDirectChildrenOnly).size(), 1);
  EXPECT_EQ(main.findChildren<QObject*>(QStringLiteral("KRDatePickerHook"), Qt::FindDirectChildrenOnly).size(), 1);

  auto* canvas = picker->findChild<QWidget*>(QStringLiteral("picCanvas"));
  picker->DropDown();
  ASSERT_TRUE(picker->DroppedDown());
  const QPoint before = canvas->pos();
  sub->move(sub->pos() + QPoint(25, 15));
  EXPECT_EQ(canvas->pos(), before + QPoint(25, 15));
  EXPECT_EQ(canvas->pos(), picker->mapToGlobal(QPoint(0, 19)));
  main.move(main.pos() + QPoint(10, 10));
  QApplication::processEvents();
  EXPECT_EQ(canvas->pos(), picker->mapToGlobal(QPoint(0, 19)));
  EXPECT_TRUE(picker->DroppedDown());
  sub->resize(sub->width() + 20, sub->height());
  EXPECT_FALSE(picker->DroppedDown());
}

TEST(KRDatePickerDrawing, ButtonsFollowThePointer) {
  Host host;
  ASSERT_TRUE(host.Show());
  KRDatePickerButton* drop = host.Drop();
  EXPECT_EQ(drop->State(), KRDatePickerButton::kNormal);
  QTest::mousePress(drop, Qt::LeftButton);
  EXPECT_EQ(drop->State(), KRDatePickerButton::kPressed);
  QTest::mouseRelease(drop, Qt::LeftButton);
  EXPECT_EQ(drop->State(), KRDatePickerButton::kHot);
  QEvent leave(QEvent::Leave);
  QApplication::sendEvent(drop, &leave);
  EXPECT_EQ(drop->State(), KRDatePickerButton::kNormal);
  // Held and dragged off, it is drawn raised; released outside, it does not click.
  host.picker->CloseDropDown();
  QTest::mousePress(drop, Qt::LeftButton);
  QTest::mouseMove(drop, QPoint(-5, -5));
  EXPECT_EQ(drop->State(), KRDatePickerButton::kNormal);
  QTest::mouseRelease(drop, Qt::LeftButton, {}, QPoint(-5, -5));
  EXPECT_FALSE(host.picker->DroppedDown());
  // The right button alone does not press it.
  QTest::mousePress(drop, Qt::RightButton);
  EXPECT_EQ(drop->State(), KRDatePickerButton::kHot);
  QTest::mouseRelease(drop, Qt::RightButton);
  EXPECT_FALSE(host.picker->DroppedDown());
}

TEST(KRDatePickerDrawing, HandCursorOnlyWhenAsked) {
  Host host;
  host.picker->SetShowNonMonthDays(false);
  host.picker->SetDateSelected(Ymd(2009, 3, 10));
  host.picker->SetFirstDayOfWeek(2);
  const QStringList clickable{"imgLeft", "imgRight", "lblDateTitle", "lblDateDescription", "picOK", "picToday",
                              "lblDay(6)"};
  for (bool hand : {false, true, false}) {
    host.picker->SetUseHandCursor(hand);
    for (const QString& name : clickable) {
      EXPECT_EQ(host.Part(name)->testAttribute(Qt::WA_SetCursor), hand) << name.toStdString();
    }
    EXPECT_FALSE(host.Day(0)->testAttribute(Qt::WA_SetCursor)) << "an empty cell";
  }
}

// On a window with Default and Cancel buttons, Escape and Enter act on the open calendar only;
// once it is closed they are the window's again.
TEST(KRDatePickerOnAWindow, EscapeAndEnterCloseTheCalendarNotTheWindow) {
  const vb::ScopedRegional regional(QStringLiteral("en_NZ"));
  forms::Form form(nullptr, QStringLiteral("frmCommit"));
  form.setGeometry(100, 100, 320, 200);
  auto* picker = new KRDatePicker(&form);
  picker->setGeometry(20, 20, 160, 20);
  auto* commit = new forms::CommandButton(&form, QStringLiteral("cmdCommit"));
  commit->SetDefault(true);
  commit->setGeometry(20, 150, 80, 24);
  auto* cancel = new forms::CommandButton(&form, QStringLiteral("cmdCancel"));
  cancel->SetCancel(true);
  cancel->setGeometry(120, 150, 80, 24);
  int commits = 0;
  int cancels = 0;
  QObject::connect(commit, &forms::CommandButton::Click, [&] { ++commits; });
  QObject::connect(cancel, &forms::CommandButton::Click, [&] { ++cancels; });
  form.Show();
  form.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
  // On the drop-down button, and on the focused Today button.
  for (const int tabs : {0, 1}) {
    for (const Qt::Key key : {Qt::Key_Escape, Qt::Key_Return}) {
      picker->DropDown();
      ASSERT_TRUE(picker->DroppedDown());
      for (int i = 0; i < tabs; ++i) QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
      ASSERT_TRUE(picker->DroppedDown());
      QTest::keyClick(QApplication::focusWidget(), key);
      EXPECT_FALSE(picker->DroppedDown()) << key;
      EXPECT_EQ(commits + cancels, 0) << key;
      EXPECT_TRUE(form.isVisible());
    }
  }
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
  EXPECT_EQ(cancels, 1);
  form.Unload();
}

}  // namespace
