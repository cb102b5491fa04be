// The Leave tab of the main wage window on the demo data set: the leave year, what the tab
// shows for each year choice and leave type, the checks and completions of the grid's cells and
// rows, saving the shown set (whole or not at all), the carried-forward balance, dates in the
// user's regional form, and the Employees tab started from the Leave tab.
#include "WageWindowFixture.h"

#include "tests/support/StandIns.h"

#include "wagebook/windows/basLeave.h"

#include "CommonCode/krFunctions.h"
#include "platform/dao/DBEngine.h"
#include "platform/dao/Workspace.h"
#include "platform/vb/DateTime.h"
#include "platform/vb/Format.h"
#include "platform/vb/Regional.h"
#include "tests/support/QtPrint.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QRegularExpression>

#include <gtest/gtest.h>
#include <sqlite3.h>

namespace wagebook {
namespace {

using test::WageWindowTest;

vb::Date D(int y, int m, int d) { return vb::DateSerial(y, m, d); }
QString Short(vb::Date d) { return vb::Format(vb::Variant(d), QStringLiteral("Short Date")); }

TEST(LeaveYearTest, TheYearRunsFromTheLastAnniversaryOnOrBeforeTheDayBefore) {
  struct Case {
    vb::Date hired, today, start, end;
  } cases[] = {
      {D(2020, 3, 10), D(2024, 3, 9), D(2023, 3, 10), D(2024, 3, 9)},
      {D(2020, 3, 10), D(2024, 3, 10), D(2023, 3, 10), D(2024, 3, 9)},  // the anniversary ends the old year
      {D(2020, 3, 10), D(2024, 3, 11), D(2024, 3, 10), D(2025, 3, 9)},
      {D(2020, 3, 10), D(2020, 3, 10), D(2020, 3, 10), D(2021, 3, 9)},  // hired today
      {D(2027, 1, 1), D(2026, 12, 13), D(2027, 1, 1), D(2027, 12, 31)},  // hired in the future
      {D(2020, 2, 29), D(2023, 3, 1), D(2023, 2, 28), D(2024, 2, 28)},   // 29 February in a common year
  };
  for (const Case& k : cases) {
    WageSession session;
    EmployeeRec rec;
    rec.DateHired = k.hired;
    session.EmpArray.push_back(rec);
    session.CurrentEmpIndex = 1;
    session.Clock = [&k] { return k.today; };
    const LeaveYear year = GetCurrentYear(session);
    EXPECT_EQ(Short(year.start), Short(k.start)) << "today " << Short(k.today).toStdString();
    EXPECT_EQ(Short(year.end), Short(k.end)) << "today " << Short(k.today).toStdString();
  }
}

class LeaveTest : public WageWindowTest {
 protected:
  void SetUp() override {
    WageWindowTest::SetUp();
    windows.onFillLeaveData = FillLeaveData;
    windows.onInitLeave = InitLeave;
    windows.onSaveLeaveXArray = SaveLeaveXArray;
    session.Clock = [this] { return today; };
  }

  // James McKenzie's Leave tab with the year choice kept as given ("N": current year).
  void OpenLeave(const char* allLeave = nullptr) {
    if (allLeave) WriteSetting(QStringLiteral("WAGE"), QStringLiteral("AllLeave"), QString::fromLatin1(allLeave));
    Start();
    Choose("McKenzie, James");
    c->tabMain->SetCurrTab(1);
    g = c->tgrdLeave;
  }

  // The grid's shown rows: kind, days, from, to, comment.
  QStringList Shown() const {
    QStringList rows;
    for (int r = 0; r < g->RowCount(); ++r) {
      QStringList cells;
      for (int col = kLeaveDescriptionColumn; col <= kLeaveCommentsColumn; ++col) cells << g->CellText(r, col);
      rows << cells.join('|');
    }
    return rows;
  }

  // The stored records of an employee: type, kind, days, from, to, comment.
  QStringList Stored(int employee = 2) {
    QStringList rows;
    dao::Recordset rs = session.WageDB.OpenRecordset(
        QStringLiteral("SELECT LeaveTypeID, TransTypeID, NumberofDays, DateFrom, DateTo, Comments FROM LeaveDetails "
                       "WHERE EmployeeID = %1 ORDER BY LeaveTypeID, DateFrom, TransTypeID")
            .arg(employee),
        dao::dbOpenSnapshot);
    for (; !rs.EOF_(); rs.MoveNext()) {
      const auto date = [&](int f) { return vb::Format(rs.Fields(f).Value(), QStringLiteral("yyyy-mm-dd")); };
      rows << QStringLiteral("%1|%2|%3|%4|%5|%6")
                  .arg(vb::CStr(rs.Fields(0).Value()), vb::CStr(rs.Fields(1).Value()),
                       QString::number(vb::CDbl(rs.Fields(2).Value())), date(3), date(4),
                       rs.Fields(5).Value().IsNull() ? QStringLiteral("(null)") : vb::CStr(rs.Fields(5).Value()));
    }
    rs.Close();
    return rows;
  }

  // Enters a cell as the user does: the cell's editor gets the text and the edit ends.
  void EnterCell(int row, int col, const QString& text) {
    g->SetRow(row);
    g->SetCol(col);
    g->SetEditActive(true);
    QWidget* editor = Editor();
    ASSERT_NE(editor, nullptr) << "no editor in column " << col;
    if (auto* combo = qobject_cast<QComboBox*>(editor)) {
      combo->setEditText(text);
    } else if (auto* line = qobject_cast<QLineEdit*>(editor)) {
      line->setText(text);
    }
    g->SetEditActive(false);
    QApplication::processEvents();
  }
  QWidget* Editor() const {
    for (auto* e : g->viewport()->findChildren<QComboBox*>())
      if (e->isVisible()) return e;
    for (auto* e : g->viewport()->findChildren<QLineEdit*>())
      if (e->isVisible() && !qobject_cast<QComboBox*>(e->parentWidget())) return e;
    return nullptr;
  }
  QString Totals() const {
    return QStringList{c->txtLeaveCForward->isVisibleTo(c->vseWage[1]) ? c->txtLeaveCForward->Text() : QStringLiteral("-"),
                       c->txtLeaveAdded->Text(), c->txtLeaveTaken->Text(), c->txtLeaveAvailable->Text()}
        .join(' ');
  }

  // Every report in a failure message.
  std::string Reports() const {
    std::string text;
    for (const auto& r : components.errorLog.Reports())
      text += (r.sourceAndProcedure + ": " + r.description + "\n").toStdString();
    return text;
  }

  vb::ScopedRegional regional{QStringLiteral("en_NZ")};
  vb::Date today = D(2026, 12, 13);
  grid::TDBGrid* g = nullptr;
};

TEST_F(LeaveTest, AllYearsListsEveryRecordOfTheTypeWithTheTotals) {
  OpenLeave();  // no AllLeave kept: all years
  EXPECT_TRUE(c->optWhichYears[1]->Value());
  EXPECT_TRUE(c->vseWage[1]->isVisible());
  EXPECT_FALSE(c->vseWage[0]->isVisible());
  for (QWidget* w : std::initializer_list<QWidget*>{c->cmdAddPay, c->cmdDelete, c->cmdMemo, c->cmdQuick, c->datPays})
    EXPECT_FALSE(w->isVisible()) << w->objectName().toStdString();
  EXPECT_EQ(Shown(), (QStringList{"Opening Balance|6.00|14/08/2023|14/08/2023|Balance brought forward",
                                  "Leave Allocated|20.00|1/07/2026|1/07/2026|Annual leave 2026/27",
                                  "Leave Taken|5.00|19/10/2026|23/10/2026|School holidays"}));
  // The balance brought in counts in all years as it does as carried forward in the current year,
  // and shows as carried forward, so that the boxes add up.
  EXPECT_EQ(Totals(), "6.0 20.0 5.0 21.0");
  EXPECT_TRUE(c->lblCForward->isVisibleTo(c->vseWage[1]));
  EXPECT_EQ(c->lblCForward->Caption(), "Carried Forward");
  EXPECT_EQ(c->lblHired->Caption(), "Hired");
  EXPECT_EQ(c->lblfDate->Caption(), "14/08/2023");
  EXPECT_EQ(c->lbltDate->Caption(), "13/12/2026");
  const QStringList captions{"LeaveID", "EmployeeID", "LeaveTypeID", "Description", "Days", "Date From", "Date To", "Comments"};
  for (int col = 0; col < 8; ++col) {
    EXPECT_EQ(g->Columns(col).Caption(), captions[col]);
    EXPECT_EQ(g->Columns(col).Visible(), col >= 3) << col;
  }
  // The kinds offered: those above 1; an opening balance is shown by its kind's text only.
  const grid::ValueItems& kinds = g->Columns(kLeaveDescriptionColumn).ValueItems();
  QStringList offered;
  for (int i : kinds.ListOrder()) offered << kinds.Item(i).Shown();
  offered.sort();
  EXPECT_EQ(offered, (QStringList{"Allocation Deducted", "Leave Allocated", "Leave Taken"}));
  EXPECT_TRUE(components.messageBox.Calls().empty());
  EXPECT_TRUE(components.errorLog.Reports().empty()) << Reports();
}

TEST_F(LeaveTest, CurrentYearShowsTheYearsRecordsAndCarriesTheRestForward) {
  OpenLeave("N");
  EXPECT_TRUE(c->optWhichYears[0]->Value());
  EXPECT_EQ(c->lblHired->Caption(), "From");
  EXPECT_EQ(c->lblfDate->Caption(), "14/08/2026");
  EXPECT_EQ(c->lbltDate->Caption(), "13/08/2027");
  EXPECT_EQ(Shown(), (QStringList{"Leave Taken|5.00|19/10/2026|23/10/2026|School holidays"}));
  // Brought in 6 and allocated 20 before the year began.
  EXPECT_EQ(Totals(), "26.0 0.0 5.0 21.0");

  // Another leave type: In Lieu is counted in hours; nothing booked leaves one empty row.
  c->tabLeave->SetCurrTab(3);
  EXPECT_EQ(g->Columns(kLeaveDaysColumn).Caption(), "Hours");
  EXPECT_EQ(Shown(), (QStringList{"||||"}));
  EXPECT_EQ(Totals(), "0.0 0.0 0.0 0.0");
  EXPECT_EQ(session.CurrentLeaveType, 4);
  EXPECT_TRUE(components.errorLog.Reports().empty()) << Reports();
}

TEST_F(LeaveTest, AnOpeningBalanceInsideTheShownSetCountsAsCarriedForward) {
  // In the first leave year (14/08/2023 to 13/08/2024) the opening balance is a row of the year.
  // Over all years the Carried Forward box shows it, and is hidden when no balance was brought in.
  struct Case {
    const char* allLeave;
    vb::Date today;
    QStringList shown;
    const char* totals;
    bool withoutOpening = false;
  } cases[] = {
      {"N", D(2024, 8, 1), {"Opening Balance|6.00|14/08/2023|14/08/2023|Balance brought forward"}, "6.0 0.0 0.0 6.0"},
      {"Y", D(2024, 8, 1), {}, "6.0 20.0 5.0 21.0"},
      {"N", D(2026, 12, 13), {}, "26.0 0.0 5.0 21.0"},
      {"Y", D(2026, 12, 13), {}, "6.0 20.0 5.0 21.0"},
      {"Y", D(2026, 12, 13), {}, "- 20.0 5.0 15.0", true},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(std::string(k.allLeave) + " " + Short(k.today).toStdString());
    today = k.today;
    if (k.withoutOpening)
      test::Exec(test::WagePath(temp), QStringLiteral("DELETE FROM LeaveDetails WHERE EmployeeID = 2 AND TransTypeID = 1"));
    OpenLeave(k.allLeave);
    if (!k.shown.isEmpty()) {
      EXPECT_EQ(Shown(), k.shown);
    }
    EXPECT_EQ(Totals(), QString::fromLatin1(k.totals));
    window->Unload();
    window = nullptr;
  }
  EXPECT_TRUE(components.errorLog.Reports().empty()) << Reports();
}

TEST_F(LeaveTest, CarriedForwardIsTheEmployeesOwnWhenTwoEmployeeRowsShareAnAddress) {
  // A second employee row on James's address with leave of its own.
  test::Exec(test::WagePath(temp),
             QStringLiteral("INSERT INTO Employees (EmployeeID, AddressID, EmployeeTypeID, TaxTypeID, PayIntervalID, "
                            "DateHired, DateFinished, TaxCode) VALUES (9, 2, 2, 1, 1, #08/14/2023#, #01/31/2024#, 'M')"));
  test::Exec(test::WagePath(temp),
             QStringLiteral("INSERT INTO LeaveDetails (EmployeeID, LeaveTypeID, TransTypeID, NumberofDays, DateFrom, "
                            "DateTo) VALUES (9, 1, 4, 3, #01/10/2024#, #01/10/2024#)"));
  // Begun before the year and ended inside it: neither shown nor carried.
  test::Exec(test::WagePath(temp),
             QStringLiteral("INSERT INTO LeaveDetails (EmployeeID, LeaveTypeID, TransTypeID, NumberofDays, DateFrom, "
                            "DateTo) VALUES (2, 1, 2, 4, #08/10/2026#, #08/15/2026#)"));
  // Begun on the year's last day and ended after it: shown and counted in the year.
  test::Exec(test::WagePath(temp),
             QStringLiteral("INSERT INTO LeaveDetails (EmployeeID, LeaveTypeID, TransTypeID, NumberofDays, DateFrom, "
                            "DateTo) VALUES (2, 1, 2, 2, #08/13/2027#, #08/16/2027#)"));
  OpenLeave("N");
  EXPECT_EQ(Shown(), (QStringList{"Leave Taken|5.00|19/10/2026|23/10/2026|School holidays",
                                  "Leave Taken|2.00|13/08/2027|16/08/2027|"}));
  EXPECT_EQ(Totals(), "26.0 0.0 7.0 19.0");
  EXPECT_FLOAT_EQ(GetLeaveCarriedForward(session, QStringLiteral("14/08/2026"), 1, 2), 26);
  EXPECT_FLOAT_EQ(GetLeaveCarriedForward(session, QStringLiteral("14/08/2026"), 1, 9), 3);
  EXPECT_FLOAT_EQ(GetLeaveCarriedForward(session, QStringLiteral("14/08/2026"), 2, 2), 0);
  // A record that ends on the year's first day is not yet carried.
  EXPECT_FLOAT_EQ(GetLeaveCarriedForward(session, QStringLiteral("1/07/2026"), 1, 2), 6);
}

class LeaveYear2024Test : public LeaveTest {
 protected:
  void SetUp() override {
    LeaveTest::SetUp();
    test::Exec(test::WagePath(temp), QStringLiteral("UPDATE Employees SET DateHired = #03/10/2020# WHERE EmployeeID = 2"));
    test::Exec(test::WagePath(temp), QStringLiteral("DELETE FROM LeaveDetails WHERE EmployeeID = 2"));
    today = D(2024, 3, 9);
  }
};

TEST_F(LeaveYear2024Test, DaysAndDateFromCompleteDateTo) {
  OpenLeave("N");
  ASSERT_EQ(c->lblfDate->Caption(), "10/03/2023");
  ASSERT_EQ(c->lbltDate->Caption(), "9/03/2024");
  ASSERT_EQ(Shown(), (QStringList{"||||"}));
  struct Case {
    const char* kind;
    const char* days;
    const char* from;
    const char* shownDays;
    const char* to;
  } cases[] = {
      {"Leave Taken", "1", "4/03/2024", "1.00", "4/03/2024"},
      {"Leave Taken", "3", "4/03/2024", "3.00", "6/03/2024"},
      {"Leave Taken", "1.5", "4/03/2024", "1.50", "5/03/2024"},
      {"Leave Taken", "0.5", "4/03/2024", "0.50", "4/03/2024"},
      {"Leave Allocated", "5", "4/03/2024", "5.00", "4/03/2024"},
      // Outside the leave year the first day is kept inside it.
      {"Leave Taken", "1", "20/03/2024", "1.00", "9/03/2024"},
      {"Leave Taken", "2", "1/01/2023", "2.00", "11/03/2023"},
      // Days that are no number count as none.
      {"Leave Taken", "many", "4/03/2024", "0", "4/03/2024"},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(std::string(k.kind) + " " + k.days + " " + k.from);
    g->SetDataChanged(false);
    EnterCell(0, kLeaveDescriptionColumn, QString::fromLatin1(k.kind));
    EnterCell(0, kLeaveDaysColumn, QString::fromLatin1(k.days));
    EnterCell(0, kLeaveDateFromColumn, QString::fromLatin1(k.from));
    const QString from = QString::fromLatin1(k.from);
    const QString expectedFrom = from == "20/03/2024" ? QStringLiteral("9/03/2024")
                                 : from == "1/01/2023" ? QStringLiteral("10/03/2023")
                                                       : from;
    EXPECT_EQ(g->CellText(0, kLeaveDaysColumn), k.shownDays);
    EXPECT_EQ(g->CellText(0, kLeaveDateFromColumn), expectedFrom);
    EXPECT_EQ(g->CellText(0, kLeaveDateToColumn), k.to);
  }
  // Days entered after the first day (a taken booking without a last day yet).
  g->SetDataChanged(false);
  EnterCell(0, kLeaveDescriptionColumn, QStringLiteral("Leave Taken"));
  EnterCell(0, kLeaveDateToColumn, QStringLiteral("soon"));
  EXPECT_EQ(g->CellText(0, kLeaveDateToColumn), "9/03/2024") << "no first day: today";
  g->SetDataChanged(false);
  EnterCell(0, kLeaveDescriptionColumn, QStringLiteral("Leave Taken"));
  EnterCell(0, kLeaveDateToColumn, QStringLiteral("2/03/2024"));
  EnterCell(0, kLeaveDateFromColumn, QStringLiteral("4/03/2024"));
  EXPECT_EQ(g->CellText(0, kLeaveDateToColumn), "4/03/2024") << "never before the first day";
  EnterCell(0, kLeaveDateToColumn, QStringLiteral("1/03/2024"));
  EXPECT_EQ(g->CellText(0, kLeaveDateToColumn), "4/03/2024");
  EnterCell(0, kLeaveDateToColumn, QStringLiteral("8/03/2024"));
  EXPECT_EQ(g->CellText(0, kLeaveDateToColumn), "8/03/2024");
  EXPECT_TRUE(components.messageBox.Calls().empty());
  EXPECT_TRUE(components.errorLog.Reports().empty()) << Reports();
}

TEST_F(LeaveYear2024Test, InLieuHoursWorkOutNoLastDay) {
  OpenLeave("N");
  c->tabLeave->SetCurrTab(3);
  EnterCell(0, kLeaveDescriptionColumn, QStringLiteral("Leave Taken"));
  EnterCell(0, kLeaveDaysColumn, QStringLiteral("16"));
  EnterCell(0, kLeaveDateFromColumn, QStringLiteral("4/03/2024"));
  EXPECT_EQ(g->CellText(0, kLeaveDaysColumn), "16.00");
  EXPECT_EQ(g->CellText(0, kLeaveDateToColumn), "4/03/2024") << "only never before the first day";
}

TEST_F(LeaveYear2024Test, ACellThatCannotBeCheckedIsRefusedAndKeepsItsOldValue) {
  OpenLeave("N");
  EnterCell(0, kLeaveDescriptionColumn, QStringLiteral("Leave Taken"));
  EnterCell(0, kLeaveDaysColumn, QStringLiteral("2"));
  components.messageBox.Answer(suite::kAnswerOk);
  EnterCell(0, kLeaveDaysColumn, QStringLiteral("3000000000"));  // beyond any day count
  ASSERT_EQ(components.messageBox.Calls().size(), 1u);
  const suite::MessageBoxCall& call = components.messageBox.Calls()[0];
  EXPECT_EQ(call.prompt, "");
  EXPECT_EQ(call.heading, "Invalid Entry");
  EXPECT_EQ(call.buttons, 0);
  EXPECT_EQ(call.style, 3);
  EXPECT_EQ(g->CellText(0, kLeaveDaysColumn), "2.00");
  ASSERT_FALSE(components.errorLog.Reports().empty());
  EXPECT_TRUE(components.errorLog.Reports().back().sourceAndProcedure.endsWith("ValidateLeaveField"));
}

TEST_F(LeaveYear2024Test, ARowWithoutAKindIsRefusedAndKeepsTheUserOnIt) {
  OpenLeave("N");
  EnterCell(0, kLeaveDateFromColumn, QStringLiteral("4/03/2024"));
  components.messageBox.Answer(suite::kAnswerOk);
  g->setFocus();
  g->SetRow(1);  // onto the new-row line
  ASSERT_EQ(components.messageBox.Calls().size(), 1u) << "the grid shows no message of its own";
  const suite::MessageBoxCall& call = components.messageBox.Calls()[0];
  EXPECT_EQ(call.prompt,
            "This record entry is invalid. The From Date, Leave Type and Days fields must all contain data.");
  EXPECT_EQ(call.heading, "Invalid Data");
  EXPECT_EQ(call.buttons, 0);
  EXPECT_EQ(call.style, 6);
  EXPECT_EQ(g->Row(), 0);
  EXPECT_TRUE(g->DataChanged());

  // With a kind the row is completed and written: no days count as none, the last day is the first.
  EnterCell(0, kLeaveDescriptionColumn, QStringLiteral("Leave Taken"));
  EnterCell(0, kLeaveDateFromColumn, QString());  // not a date: today
  g->Update();
  EXPECT_EQ(Shown(), (QStringList{"Leave Taken|0|9/03/2024|9/03/2024|"}));
  EXPECT_EQ(Totals(), "0.0 0.0 0.0 0.0");
}

TEST_F(LeaveYear2024Test, EitherOrderOfDaysAndFirstDayGivesTheSameLastDay) {
  OpenLeave("N");
  const struct {
    const char* order;
    int first, second;
    const char* firstText;
    const char* secondText;
  } orders[] = {{"days first", kLeaveDaysColumn, kLeaveDateFromColumn, "3", "4/03/2024"},
                {"first day first", kLeaveDateFromColumn, kLeaveDaysColumn, "4/03/2024", "3"}};
  for (const auto& o : orders) {
    SCOPED_TRACE(o.order);
    g->SetDataChanged(false);
    EnterCell(0, kLeaveDescriptionColumn, QStringLiteral("Leave Taken"));
    EnterCell(0, o.first, QString::fromLatin1(o.firstText));
    EnterCell(0, o.second, QString::fromLatin1(o.secondText));
    EXPECT_EQ(g->CellText(0, kLeaveDateToColumn), "6/03/2024");
  }
  g->Update();
  c->tabMain->SetCurrTab(0);
  EXPECT_EQ(Stored(), (QStringList{"1|2|3|2024-03-04|2024-03-06|(null)"}));
  EXPECT_TRUE(components.messageBox.Calls().empty());
}

TEST_F(LeaveTest, TheFirstEntryOfAnEmptyLeaveTypeIsWrittenAndCountedAtOnce) {
  Start();
  Choose("Tipene, Mere");
  c->tabMain->SetCurrTab(1);
  g = c->tgrdLeave;
  c->tabLeave->SetCurrTab(2);  // Special Leave: none yet
  ASSERT_EQ(Shown(), (QStringList{"||||"}));
  EnterCell(0, kLeaveDescriptionColumn, QStringLiteral("Leave Allocated"));
  EnterCell(0, kLeaveDaysColumn, QStringLiteral("1"));
  EnterCell(0, kLeaveDateFromColumn, QStringLiteral("1/12/2026"));
  EnterCell(0, kLeaveCommentsColumn, QStringLiteral("Tangi"));
  g->setFocus();
  QTest::keyClick(g, Qt::Key_Down);
  QApplication::processEvents();
  EXPECT_TRUE(components.messageBox.Calls().empty());
  EXPECT_EQ(Shown().value(0), "Leave Allocated|1.00|1/12/2026|1/12/2026|Tangi");
  EXPECT_EQ(Totals().section(' ', 1), "1.0 0.0 1.0");
  c->tabMain->SetCurrTab(0);
  EXPECT_EQ(Stored(5), (QStringList{"1|1|6|2022-02-21|2022-02-21|Balance brought forward",
                                    "1|4|20|2026-07-01|2026-07-01|Annual leave 2026/27",
                                    "1|2|5|2026-10-19|2026-10-23|School holidays", "3|4|1|2026-12-01|2026-12-01|Tangi"}));
}

TEST_F(LeaveTest, AWrittenRowIsCompletedWithTodayAndCounted) {
  OpenLeave();  // all years: the row's default day is today
  EnterCell(3, kLeaveDescriptionColumn, QStringLiteral("Leave Taken"));
  EnterCell(3, kLeaveDaysColumn, QStringLiteral("2"));
  g->Update();
  EXPECT_EQ(Shown().value(3), "Leave Taken|2.00|13/12/2026|13/12/2026|");
  EXPECT_EQ(Totals(), "6.0 20.0 7.0 19.0");
  // A cell of a loaded row is written at once and counted.
  EnterCell(1, kLeaveDaysColumn, QStringLiteral("22"));
  EXPECT_FALSE(g->DataChanged());
  EXPECT_EQ(Totals(), "6.0 22.0 7.0 21.0");
}

TEST_F(LeaveTest, OnlyTheGridsRowWriteErrorGoesWithoutTheGridsOwnMessage) {
  OpenLeave();
  struct Case {
    int error, response;
  } cases[] = {{grid::kDataErrorRowWrite, 0}, {3022, 1}, {7, 1}};
  for (const Case& k : cases) {
    int response = 1;
    window->tgrdLeave_Error(k.error, response);
    EXPECT_EQ(response, k.response) << k.error;
  }
}

TEST_F(LeaveTest, DeletingARowAsksFirst) {
  OpenLeave();
  g->setFocus();
  g->SetRow(2);
  components.messageBox.Answer(suite::kAnswerNo);
  QTest::keyClick(g, Qt::Key_Delete);
  ASSERT_EQ(components.messageBox.Calls().size(), 1u);
  const suite::MessageBoxCall& ask = components.messageBox.Calls()[0];
  EXPECT_EQ(ask.prompt, "Are you sure you want to delete this entry?");
  EXPECT_EQ(ask.heading, "Please Confirm");
  EXPECT_EQ(ask.detail, "Delete Entry?");
  EXPECT_EQ(ask.buttons, 4);
  EXPECT_EQ(ask.style, 9);
  EXPECT_EQ(g->RowCount(), 3);
  components.messageBox.Answer(suite::kAnswerYes);
  QTest::keyClick(g, Qt::Key_Delete);
  EXPECT_EQ(g->RowCount(), 2);
  EXPECT_EQ(Totals(), "6.0 20.0 0.0 26.0");
}

TEST_F(LeaveTest, LeavingTheSetSavesItAndKeepsWhatWasNotLoaded) {
  // Records the save must not touch: a kind-0 record, another type, another employee.
  test::Exec(test::WagePath(temp),
             QStringLiteral("INSERT INTO LeaveDetails (EmployeeID, LeaveTypeID, TransTypeID, NumberofDays, DateFrom, DateTo) "
                            "VALUES (2, 1, 0, 9, #02/01/2026#, #02/01/2026#)"));
  test::Exec(test::WagePath(temp),
             QStringLiteral("INSERT INTO LeaveDetails (EmployeeID, LeaveTypeID, TransTypeID, NumberofDays, DateFrom, DateTo) "
                            "VALUES (2, 2, 2, 1, #03/02/2026#, #03/02/2026#)"));
  OpenLeave();
  const QStringList others = Stored(1);
  EnterCell(2, kLeaveCommentsColumn, QStringLiteral("Spring break"));
  EnterCell(3, kLeaveDescriptionColumn, QStringLiteral("Allocation Deducted"));
  EnterCell(3, kLeaveDaysColumn, QStringLiteral("1.5"));
  EnterCell(3, kLeaveDateFromColumn, QStringLiteral("2/11/2026"));
  c->tabLeave->SetCurrTab(1);  // the annual leave is saved, the sick leave shown
  EXPECT_EQ(Stored(), (QStringList{"1|1|6|2023-08-14|2023-08-14|Balance brought forward",
                                   "1|0|9|2026-02-01|2026-02-01|(null)",
                                   "1|4|20|2026-07-01|2026-07-01|Annual leave 2026/27",
                                   "1|2|5|2026-10-19|2026-10-23|Spring break",
                                   "1|3|1.5|2026-11-02|2026-11-02|(null)",
                                   "2|2|1|2026-03-02|2026-03-02|(null)"}));
  EXPECT_EQ(Stored(1), others);
  EXPECT_EQ(Shown(), (QStringList{"Leave Taken|1.00|2/03/2026|2/03/2026|"}));

  // All rows deleted: the loaded set goes, nothing is written, the rest stays.
  components.messageBox.Answer(suite::kAnswerYes);
  g->setFocus();
  g->SetRow(0);
  QTest::keyClick(g, Qt::Key_Delete);
  c->tabMain->SetCurrTab(0);
  EXPECT_EQ(Stored().filter(QRegularExpression("^2\\|")), QStringList());
  EXPECT_EQ(Stored().size(), 5);
  EXPECT_TRUE(c->vseWage[0]->isVisible());
  EXPECT_FALSE(c->vseWage[1]->isVisible());
  EXPECT_TRUE(c->cmdAddPay->isVisible());
  EXPECT_EQ(ReadIni(QStringLiteral("WAGE"), QStringLiteral("AllLeave"), GetIniPath()), "Y");
  EXPECT_TRUE(components.errorLog.Reports().empty()) << Reports();
}

TEST_F(LeaveTest, ChangingTheYearChoiceSavesTheShownSetAndLoadsTheOther) {
  OpenLeave();
  EnterCell(1, kLeaveCommentsColumn, QStringLiteral("Annual leave, pro rata"));
  QTest::mouseClick(c->optWhichYears[0], Qt::LeftButton);
  EXPECT_TRUE(Stored().contains("1|4|20|2026-07-01|2026-07-01|Annual leave, pro rata"));
  EXPECT_EQ(Shown(), (QStringList{"Leave Taken|5.00|19/10/2026|23/10/2026|School holidays"}));
  EXPECT_EQ(Totals(), "26.0 0.0 5.0 21.0");
  // The current year's set alone is saved: the records before it stay as they are.
  EnterCell(0, kLeaveDaysColumn, QStringLiteral("4"));
  QTest::mouseClick(c->optWhichYears[1], Qt::LeftButton);
  EXPECT_EQ(Stored(), (QStringList{"1|1|6|2023-08-14|2023-08-14|Balance brought forward",
                                   "1|4|20|2026-07-01|2026-07-01|Annual leave, pro rata",
                                   "1|2|4|2026-10-19|2026-10-23|School holidays"}));
  EXPECT_EQ(Totals(), "6.0 20.0 4.0 22.0");
  EXPECT_TRUE(components.errorLog.Reports().empty()) << Reports();
}

// A trigger of the test's own that refuses the second leave record written.
void RefuseSecondInsert(const QString& path) {
  sqlite3* raw = nullptr;
  ASSERT_EQ(sqlite3_open(path.toUtf8().constData(), &raw), SQLITE_OK);
  const char* sql =
      "CREATE TRIGGER refuse_second BEFORE INSERT ON LeaveDetails WHEN (SELECT count(*) FROM LeaveDetails "
      "WHERE EmployeeID = 2) >= 1 BEGIN SELECT RAISE(ABORT, 'leave refused'); END;";
  char* message = nullptr;
  EXPECT_EQ(sqlite3_exec(raw, sql, nullptr, nullptr, &message), SQLITE_OK) << (message ? message : "");
  sqlite3_free(message);
  sqlite3_close(raw);
}

TEST_F(LeaveTest, AFailedSaveKeepsTheStoredSetAndTellsTheUser) {
  OpenLeave();
  const QStringList before = Stored();
  ASSERT_EQ(before.size(), 3);
  EnterCell(1, kLeaveDaysColumn, QStringLiteral("25"));
  RefuseSecondInsert(test::WagePath(temp));  // the delete goes through, the second insert fails
  components.messageBox.Answer(suite::kAnswerOk);
  c->tabMain->SetCurrTab(0);
  EXPECT_EQ(Stored(), before);
  ASSERT_EQ(components.messageBox.Calls().size(), 1u);
  ASSERT_EQ(components.errorLog.Reports().size(), 1u);
  const suite::MessageBoxCall& box = components.messageBox.Calls()[0];
  EXPECT_FALSE(components.errorLog.Reports()[0].description.isEmpty());
  EXPECT_EQ(box.prompt, "The leave could not be saved. Nothing was changed.\r\n\r\n" +
                            components.errorLog.Reports()[0].description);
  EXPECT_EQ(box.heading, "An Error has Occurred");
  EXPECT_EQ(box.buttons, 0);
  EXPECT_EQ(box.style, 6);
  EXPECT_TRUE(components.errorLog.Reports()[0].sourceAndProcedure.endsWith("SaveLeaveXArray"));
  EXPECT_EQ(dao::DBEngine().Workspaces(0).TransactionLevel(), 0);
}

TEST_F(LeaveTest, DatesKeepTheirDayThroughSaveAndLoadInEachRegion) {
  for (const char* region : {"en_US", "en_NZ"}) {
    SCOPED_TRACE(region);
    vb::ScopedRegional regional(QString::fromLatin1(region));
    test::Exec(test::WagePath(temp), QStringLiteral("DELETE FROM LeaveDetails WHERE EmployeeID = 2 AND Comments Is Null"));
    OpenLeave();
    ASSERT_EQ(Stored().size(), 3);
    // Typed as the region writes 3 April 2026 (4/3/2026 in the United States, 3/04/2026 here).
    EnterCell(3, kLeaveDescriptionColumn, QStringLiteral("Leave Taken"));
    EnterCell(3, kLeaveDaysColumn, QStringLiteral("1"));
    EnterCell(3, kLeaveDateFromColumn, Short(D(2026, 4, 3)));
    c->tabMain->SetCurrTab(0);
    EXPECT_TRUE(Stored().contains("1|2|1|2026-04-03|2026-04-03|(null)")) << Stored().join('\n').toStdString();
    c->tabMain->SetCurrTab(1);
    EXPECT_TRUE(Shown().contains("Leave Taken|1.00|" + Short(D(2026, 4, 3)) + "|" + Short(D(2026, 4, 3)) + "|"));
    c->tabMain->SetCurrTab(0);  // saved again as loaded
    EXPECT_TRUE(Stored().contains("1|2|1|2026-04-03|2026-04-03|(null)"));
    EXPECT_TRUE(Stored().contains("1|2|5|2026-10-19|2026-10-23|School holidays")) << Stored().join('\n').toStdString();
    window->Unload();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
  EXPECT_TRUE(components.messageBox.Calls().empty());
}

TEST_F(LeaveTest, ACharacterTypedInTheKindColumnOpensItsList) {
  OpenLeave();
  g->setFocus();
  g->SetRow(3);
  g->SetCol(kLeaveDescriptionColumn);
  QTest::keyClick(g, 'L');
  QApplication::processEvents();
  auto* combo = qobject_cast<QComboBox*>(Editor());
  ASSERT_NE(combo, nullptr);
  EXPECT_TRUE(combo->view()->isVisible());
  combo->hidePopup();
  // Elsewhere a character only starts the edit.
  QTest::keyClick(combo, Qt::Key_Escape);
  g->SetDataChanged(false);
  g->SetRow(0);
  g->SetCol(kLeaveCommentsColumn);
  QTest::keyClick(g, 'X');
  QApplication::processEvents();
  for (auto* list : g->viewport()->findChildren<QComboBox*>()) EXPECT_FALSE(list->view()->isVisible());
}

TEST_F(LeaveTest, ClickingATotalBoxGoesBackToTheGrid) {
  OpenLeave();
  for (forms::TextBox* box : {c->txtLeaveAvailable, c->txtLeaveTaken, c->txtLeaveTotal}) {
    c->cboEmployee->setFocus();
    QTest::mouseClick(box, Qt::LeftButton);
    QApplication::processEvents();
    EXPECT_EQ(QApplication::focusWidget(), c->tgrdLeave) << box->objectName().toStdString();
  }
}

// The Employees tab with the tests' stand-in as the address book.
class EmployeesTabTest : public LeaveTest {
 protected:
  // The stand-in's start, waited for.
  QStringList Starts() const {
    standIns.WaitFor("start ", 1);
    return standIns.Starts();
  }
  korimo::test::StandIns standIns{temp, KORIMO_STANDIN_DIR};
};

TEST_F(EmployeesTabTest, FromTheLeaveTabTheLeaveIsSavedTheAddressBookStartedAndTheLeaveShownAgain) {
  OpenLeave("N");
  c->optWhichYears[1]->SetValue(true);  // all years, kept when the tab is left
  EnterCell(2, kLeaveCommentsColumn, QStringLiteral("Spring break"));
  const grid::XArray shown = session.LeaveXArray;
  c->tabMain->SetCurrTab(2);
  EXPECT_TRUE(Stored().contains("1|2|5|2026-10-19|2026-10-23|Spring break"));
  EXPECT_EQ(ReadIni(QStringLiteral("WAGE"), QStringLiteral("AllLeave"), GetIniPath()), "Y");
  const QStringList starts = Starts();
  ASSERT_EQ(starts.size(), 1);
  EXPECT_EQ(starts[0].section(' ', 2), "1,2,True,True");
  EXPECT_EQ(c->tabMain->CurrTab(), 1);
  EXPECT_EQ(window->GlobalOldTab(), 1);
  EXPECT_TRUE(c->vseWage[1]->isVisible());
  EXPECT_FALSE(session.LeaveXArray.SameAs(shown)) << "loaded again";
  EXPECT_EQ(Shown().value(2), "Leave Taken|5.00|19/10/2026|23/10/2026|Spring break");
  EXPECT_TRUE(components.messageBox.Calls().empty());
  EXPECT_TRUE(components.errorLog.Reports().empty()) << Reports();
}

TEST_F(EmployeesTabTest, FromTheWagesTabOnlyTheAddressBookStarts) {
  Start();
  Choose("McKenzie, James");
  calls.clear();
  c->tabMain->SetCurrTab(2);
  ASSERT_EQ(Starts().size(), 1);
  EXPECT_EQ(Starts()[0].section(' ', 2), "1,2,True,True");
  EXPECT_EQ(c->tabMain->CurrTab(), 0);
  EXPECT_TRUE(c->vseWage[0]->isVisible());
  EXPECT_EQ(session.CurrentLeaveType, 0) << "no leave loaded";
}

}  // namespace
}  // namespace wagebook
