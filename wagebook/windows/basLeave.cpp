#include "wagebook/windows/basLeave.h"

#include "wagebook/core/modMain.h"

#include "CommonCode/Messages.h"
#include "CommonCode/krAppGlobals.h"
#include "CommonCode/krFunctions.h"
#include "CommonCode/krGrid.h"
#include "platform/dao/DBEngine.h"
#include "platform/dao/ScopedClose.h"
#include "platform/dao/Transaction.h"
#include "platform/dao/Workspace.h"
#include "platform/forms/CommonControls.h"
#include "platform/forms/Controls.h"
#include "platform/forms/DataControl.h"
#include "platform/grid/TDBGrid.h"
#include "platform/vb/Conversions.h"
#include "platform/vb/DateTime.h"
#include "platform/vb/Format.h"
#include "platform/vb/IgnoreError.h"
#include "platform/vb/VbError.h"

#include <exception>
#include <vector>

namespace wagebook {

namespace {

constexpr vb::Date kZeroDate{0};

bool IsBlank(const vb::Variant& value) {
  return value.IsNullOrEmpty() || (value.IsString() && value.Get<QString>().isEmpty());
}

QString ShortDate(vb::Date d) { return vb::Format(vb::Variant(d), QStringLiteral("Short Date")); }

vb::Variant Cell(grid::TDBGrid& grid, int column) { return grid.Columns(column).Value(); }

// An opening balance is not offered in the Description list, yet its rows show the
// kind's text, not its number.
void ShowOpeningBalanceKind(WageSession& session, grid::TDBGrid& grid) {
  dao::Recordset rs;
  dao::ScopedClose closing(rs);
  rs = session.WageDB.OpenRecordset(
      QStringLiteral("SELECT TransType FROM TransType WHERE TransTypeID = ") + QString::number(kLeaveOpeningBalance),
      dao::dbOpenSnapshot, dao::dbReadOnly);
  if (rs.EOF_() || rs.Fields(0).Value().IsNull()) return;
  grid::ValueItem item(vb::Variant(kLeaveOpeningBalance), vb::CStr(rs.Fields(0).Value()));
  item.Listed = false;
  grid.Columns(kLeaveDescriptionColumn).ValueItems().Add(item);
}
void SetCell(grid::TDBGrid& grid, int column, const vb::Variant& value) { grid.Columns(column).SetValue(value); }

// Whether a cell holds the given kind of booking (compared as numbers; no kind matches nothing).
bool IsKind(const vb::Variant& value, std::int32_t kind) {
  if (IsBlank(value) || !vb::IsNumeric(value)) return false;
  return vb::CDbl(value) == kind;
}

// The number of days a taken booking spans beyond its first day: a day and a half or two days
// end on the next day, a day or half a day on the same day.
std::int32_t DaysOffset(const vb::Variant& days, bool daysKind) {
  if (!daysKind || IsBlank(days) || !vb::IsNumeric(days)) return 0;
  const std::int32_t offset = vb::CLng(vb::Variant(vb::CDbl(days) + 0.4)) - 1;
  return offset < 0 ? 0 : offset;
}

// What a grid cell is stored as in its LeaveDetails field: dates and numbers as the user's
// regional settings wrote them, the kind as its number, comments as they are.
vb::Variant StoredLeaveValue(int column, const vb::Variant& value) {
  switch (column) {
    case kLeaveDescriptionColumn: return vb::Variant(vb::CLng(value));
    case kLeaveDaysColumn: return vb::Variant(vb::CSng(value));
    case kLeaveDateFromColumn:
    case kLeaveDateToColumn: return vb::Variant(LeaveCellDate(value));
    default: return value;
  }
}

}  // namespace

vb::Date LeaveCellDate(const vb::Variant& value) {
  if (value.Holds<vb::Date>()) return value.Get<vb::Date>();
  return vb::CDate(value);
}

// ---- the leave year ----

LeaveYear GetCurrentYear(WageSession& session) {
  LeaveYear year;
  try {
    const vb::Date hired = session.EmpArray.at(static_cast<size_t>(session.CurrentEmpIndex)).DateHired;
    const vb::Date today = session.Today();
    if (hired > today) {
      year.start = hired;
      year.end = vb::DateAdd(QStringLiteral("d"), -1, vb::DateAdd(QStringLiteral("yyyy"), 1, hired));
      return year;
    }
    // Counted from the hire date each time, so that 29 February stays the anniversary in leap years.
    int n = 1;
    while (today > vb::DateAdd(QStringLiteral("yyyy"), n, hired)) {
      if (++n > 32767) vb::Raise(vb::kErrOverflow);
    }
    year.start = vb::DateAdd(QStringLiteral("yyyy"), n - 1, hired);
    year.end = vb::DateAdd(QStringLiteral("d"), -1, vb::DateAdd(QStringLiteral("yyyy"), n, hired));
  } catch (const std::exception& e) {
    ReportError(e, QStringLiteral("GetCurrentYear"));
  }
  return year;
}

// ---- loading ----

void FillLeaveData(WageSession& session, WageControls& form, int tabIndex) {
  try {
    grid::TDBGrid& grid = *form.tgrdLeave;
    session.LeaveXArray = grid::XArray();
    const LeaveYear year = GetCurrentYear(session);
    session.CurrentLeaveType = tabIndex + 1;
    session.LeaveEmployeeID = session.CurrentEmployeeID;

    session.LeaveSelectSQL = QStringLiteral("SELECT LeaveDetails.LeaveID, ") + QStringLiteral("LeaveDetails.EmployeeID, ") +
                             QStringLiteral("LeaveDetails.LeaveTypeID, ") + QStringLiteral("LeaveDetails.TransTypeID, ") +
                             QStringLiteral("LeaveDetails.NumberofDays, ") + QStringLiteral("LeaveDetails.DateFrom, ") +
                             QStringLiteral("LeaveDetails.DateTo, ") + QStringLiteral("LeaveDetails.Comments ") +
                             QStringLiteral("FROM LeaveDetails");
    session.LeaveWhereSQL = QStringLiteral(" WHERE LeaveDetails.EmployeeID = ") + QString::number(session.CurrentEmployeeID) +
                            QStringLiteral(" AND LeaveDetails.LeaveTypeID = ") + QString::number(session.CurrentLeaveType) +
                            QStringLiteral(" AND LeaveDetails.TransTypeID > 0");
    if (form.optWhichYears[0]->Value()) {
      // A record belongs to the leave year by its first day alone.
      session.LeaveWhereSQL += QStringLiteral(" And (LeaveDetails.[DateFrom] >= ") + SQLDate(vb::Variant(year.start)) +
                               QStringLiteral(" AND LeaveDetails.[DateFrom] <= ") + SQLDate(vb::Variant(year.end)) +
                               QStringLiteral(")");
      form.lblfDate->SetCaption(ShortDate(year.start));
      form.lbltDate->SetCaption(ShortDate(year.end));
      form.lblHired->SetCaption(QStringLiteral("From"));
    } else {
      const vb::Date hired = session.EmpArray.at(static_cast<size_t>(session.CurrentEmpIndex)).DateHired;
      form.lblfDate->SetCaption(hired > kZeroDate ? ShortDate(hired) : QString());
      form.lbltDate->SetCaption(ShortDate(session.Today()));
      form.lblHired->SetCaption(QStringLiteral("Hired"));
    }
    const QString sql = session.LeaveSelectSQL + session.LeaveWhereSQL + QStringLiteral(" ORDER BY LeaveDetails.DateFrom");

    // The filling comes first: a grid without columns gets them from it, and the captions and
    // the kind's list are attached to those columns.
    std::int32_t width = 0;
    fillgridarray(session.WageDB, sql, session.LeaveXArray, &grid, width, true, 8, 3);
    std::vector<vb::Variant> captions;
    for (const char* caption : {"LeaveID", "EmployeeID", "LeaveTypeID", "Description",
                                session.CurrentLeaveType == kLeaveInLieu ? "Hours" : "Days", "Date From", "Date To",
                                "Comments"}) {
      captions.emplace_back(QString::fromLatin1(caption));
    }
    captions.emplace_back(QString());
    SetGridColumnValues(&grid, captions);
    FormatGrid(&grid, true);
    FillGridCombo(&grid, QStringLiteral("TransType"), QStringLiteral("Description"), QStringLiteral("TransTypeID"),
                  QStringLiteral("TransType"), GetWageFileName(),
                  QStringLiteral("SELECT TransType.TransTypeID, TransType.TransType FROM TransType WHERE TransTypeID > 1"),
                  true, 10, false, QString(), false, false);
    ShowOpeningBalanceKind(session, grid);
    ShowLeaveTotals(session, form);
  } catch (const std::exception& e) {
    ReportError(e, QStringLiteral("FillLeaveData"));
  }
}

void InitLeave(WageSession& session, WageControls& form, int tabIndex) {
  try {
    session.CurrentLeaveType = 0;
    FillLeaveData(session, form, tabIndex);
  } catch (const std::exception& e) {
    ReportError(e, QStringLiteral("InitLeave"));
  }
}

// ---- totals ----

void ShowLeaveTotals(WageSession& session, WageControls& form) {
  // A total that cannot be worked out keeps its box as it was; the others are still shown.
  const auto step = [](const auto& f) { vb::TryIgnoring(vb::IgnoredErrors::AnyError(), f); };
  float allocated = 0;
  float taken = 0;
  float opening = 0;
  float carried = 0;
  step([&] { form.tgrdLeave->Update(); });
  // The balance an employee brought in is a row of the shown set when it is dated inside it (all
  // years, or the leave year it was entered in); before the set it is in the carried-forward sum.
  step([&] {
    opening = static_cast<float>(
        SumXArrayColumnWhere(session.LeaveXArray, kLeaveDaysColumn, kLeaveDescriptionColumn, kLeaveOpeningBalance));
  });
  step([&] {
    allocated = static_cast<float>(SumXArrayColumnWhere(session.LeaveXArray, kLeaveDaysColumn, kLeaveDescriptionColumn,
                                                        kLeaveAllocated)) -
                static_cast<float>(SumXArrayColumnWhere(session.LeaveXArray, kLeaveDaysColumn, kLeaveDescriptionColumn,
                                                        kLeaveDeducted));
  });
  step([&] {
    taken = static_cast<float>(
        SumXArrayColumnWhere(session.LeaveXArray, kLeaveDaysColumn, kLeaveDescriptionColumn, kLeaveTaken));
  });
  const QString oneDecimal = QStringLiteral("0.0");
  if (form.optWhichYears[0]->Value()) {
    step([&] { form.lblCForward->SetVisible(true); });
    step([&] { form.txtLeaveCForward->SetVisible(true); });
    float before = 0;
    step([&] {
      before = GetLeaveCarriedForward(session, form.lblfDate->Caption(), session.CurrentLeaveType,
                                      session.CurrentEmployeeID);
    });
    carried = before + opening;
    step([&] { form.txtLeaveCForward->SetText(vb::Format(vb::Variant(carried), oneDecimal)); });
  } else {
    // Over all years only a balance brought in is carried: shown when there is one, so that the
    // boxes add up to what is available.
    carried = opening;
    const bool shown = carried != 0;
    step([&] { form.lblCForward->SetVisible(shown); });
    step([&] { form.txtLeaveCForward->SetVisible(shown); });
    if (shown) step([&] { form.txtLeaveCForward->SetText(vb::Format(vb::Variant(carried), oneDecimal)); });
  }
  step([&] { form.txtLeaveAdded->SetText(vb::Format(vb::Variant(allocated), oneDecimal)); });
  step([&] { form.txtLeaveTaken->SetText(vb::Format(vb::Variant(taken), oneDecimal)); });
  step([&] { form.txtLeaveAvailable->SetText(vb::Format(vb::Variant(carried + allocated - taken), oneDecimal)); });
}

float GetLeaveCarriedForward(WageSession& session, const QString& startText, std::int32_t leaveType,
                             std::int32_t employeeID) {
  // Matched by the employee's own records: two employee rows of one address keep their balances.
  const QString sql =
      QStringLiteral("SELECT DISTINCTROW Sum(IIf([TransType]![Added],[NumberofDays],-[NumberofDays])) AS Days ") +
      QStringLiteral("FROM TransType INNER JOIN LeaveDetails ON TransType.TransTypeID = LeaveDetails.TransTypeID ") +
      QStringLiteral("Where (((LeaveDetails.DateTo) < ") + SQLDate(vb::Variant(LeaveCellDate(vb::Variant(startText)))) +
      QStringLiteral(") And ((LeaveDetails.EmployeeID) = ") + QString::number(employeeID) + QStringLiteral(")) ") +
      QStringLiteral("GROUP BY LeaveDetails.LeaveTypeID ") + QStringLiteral("HAVING (((LeaveDetails.LeaveTypeID)=") +
      QString::number(leaveType) + QStringLiteral("));");
  dao::Recordset rs = session.WageDB.OpenRecordset(sql, dao::dbOpenSnapshot);
  float days = 0;
  dao::ScopedClose closing(rs);
  if (!rs.EOF_()) {
    const vb::Variant value = rs.Fields(QStringLiteral("Days")).Value();
    if (!value.IsNull()) days = vb::CSng(value);
  }
  rs.Close();
  return days;
}

// ---- checking and completing rows ----

bool ValidateLeaveField(WageSession& session, std::int16_t column, grid::TDBGrid& grid, vb::Date yearEnd,
                        vb::Date yearStart) {
  try {
    const bool taken = IsKind(Cell(grid, kLeaveDescriptionColumn), kLeaveTaken);
    const bool daysKind = session.CurrentLeaveType != kLeaveInLieu;
    const std::int32_t offset = DaysOffset(Cell(grid, kLeaveDaysColumn), daysKind);
    const auto plusOffset = [offset](vb::Date d) { return vb::DateAdd(QStringLiteral("d"), offset, d); };

    switch (column) {
      case kLeaveDaysColumn: {
        const vb::Variant days = Cell(grid, kLeaveDaysColumn);
        if (IsBlank(days) || !vb::IsNumeric(days)) {
          SetCell(grid, kLeaveDaysColumn, vb::Variant(0));
          break;
        }
        const double number = vb::CDbl(days);
        SetCell(grid, kLeaveDaysColumn, vb::Variant(vb::Format(vb::Variant(number), QStringLiteral("fixed"))));
        const vb::Variant from = Cell(grid, kLeaveDateFromColumn);
        if (daysKind && taken && number > 0 && vb::IsDate(from) && !vb::IsDate(Cell(grid, kLeaveDateToColumn))) {
          SetCell(grid, kLeaveDateToColumn, vb::Variant(ShortDate(plusOffset(LeaveCellDate(from)))));
        }
        break;
      }
      case kLeaveDateFromColumn: {
        const vb::Variant typed = Cell(grid, kLeaveDateFromColumn);
        vb::Date from = vb::IsDate(typed) ? LeaveCellDate(typed) : session.Today();
        if (yearEnd > kZeroDate) {
          if (from > yearEnd) {
            from = yearEnd;
          } else if (from < yearStart) {
            from = yearStart;
          }
        }
        SetCell(grid, kLeaveDateFromColumn, vb::Variant(ShortDate(from)));
        if (daysKind) {
          if (!taken) {
            SetCell(grid, kLeaveDateToColumn, vb::Variant(ShortDate(from)));
          } else if (offset > 0) {
            SetCell(grid, kLeaveDateToColumn, vb::Variant(ShortDate(plusOffset(from))));
          }
        }
        // A missing last day is taken as before the first; a booking of leave taken whose days
        // are still to come waits for them (the days give its last day).
        const vb::Variant to = Cell(grid, kLeaveDateToColumn);
        const bool daysToCome = daysKind && taken && IsBlank(Cell(grid, kLeaveDaysColumn));
        if ((!vb::IsDate(to) && !daysToCome) || (vb::IsDate(to) && LeaveCellDate(to) < from))
          SetCell(grid, kLeaveDateToColumn, vb::Variant(ShortDate(from)));
        break;
      }
      case kLeaveDateToColumn: {
        const vb::Variant typed = Cell(grid, kLeaveDateToColumn);
        const vb::Variant fromCell = Cell(grid, kLeaveDateFromColumn);
        const bool hasFrom = vb::IsDate(fromCell);
        vb::Date to{};
        if (!vb::IsDate(typed)) {
          if (hasFrom) {
            to = LeaveCellDate(fromCell);
            if (daysKind && taken && offset >= 1) to = plusOffset(to);
          } else {
            to = session.Today();
          }
        } else {
          to = LeaveCellDate(typed);
        }
        if (hasFrom && LeaveCellDate(fromCell) > to) to = LeaveCellDate(fromCell);
        SetCell(grid, kLeaveDateToColumn, vb::Variant(ShortDate(to)));
        break;
      }
      default: break;  // the kind and the comment are taken as entered
    }
    return true;
  } catch (const std::exception& e) {
    // The grid refuses the cell with its own "Invalid Entry".
    LogError(e, QStringLiteral("ValidateLeaveField"));
    return false;
  }
}

bool FormatLeaveDates(WageSession& session, WageControls& form, vb::Date yearStart, vb::Date yearEnd) {
  grid::TDBGrid& grid = *form.tgrdLeave;
  const vb::Date today = session.Today();
  vb::Date defaultDate = today;
  if (today > yearEnd) {
    defaultDate = yearEnd;
  } else if (today < yearStart) {
    defaultDate = yearStart;
  }
  if (IsBlank(Cell(grid, kLeaveDescriptionColumn))) return false;
  if (IsBlank(Cell(grid, kLeaveDaysColumn))) SetCell(grid, kLeaveDaysColumn, vb::Variant(0));
  if (IsBlank(Cell(grid, kLeaveDateFromColumn))) SetCell(grid, kLeaveDateFromColumn, vb::Variant(ShortDate(defaultDate)));
  const vb::Variant from = Cell(grid, kLeaveDateFromColumn);
  const vb::Variant to = Cell(grid, kLeaveDateToColumn);
  if (IsBlank(to) || LeaveCellDate(to) < LeaveCellDate(from)) SetCell(grid, kLeaveDateToColumn, from);
  return true;
}

// ---- saving ----

void SaveLeaveXArray(WageSession& session, WageControls& form) {
  if (session.LeaveEmployeeID == 0 || session.LeaveEmployeeID != session.CurrentEmployeeID ||
      session.CurrentLeaveType <= 0) {
    return;
  }
  grid::TDBGrid& grid = *form.tgrdLeave;
  try {
    grid.Update();
  } catch (const vb::VbError&) {
    // A row the grid will not write (it has no kind of booking; the user was told) is left out,
    // as the save leaves out every such row; the rest is saved.
    grid.SetDataChanged(false);
  }

  try {
    grid::XArray rows = session.LeaveXArray;
    const int lastRow = rows.UpperBound(1);
    const int lastColumn = rows.UpperBound(2);
    // The loaded set goes and the grid's rows come in one step: a failure keeps the stored set.
    dao::Transaction transaction(session.WageDB);
    dao::Recordset rs;
    dao::ScopedClose closing(rs);
    session.WageDB.Execute(QStringLiteral("Delete * FROM LeaveDetails") + session.LeaveWhereSQL, dao::dbFailOnError);
    // Opened on the loaded set (none of it is left), so that adding does not read the table.
    rs = session.WageDB.OpenRecordset(session.LeaveSelectSQL + session.LeaveWhereSQL, dao::dbOpenDynaset);
    for (int r = 0; r <= lastRow; ++r) {
      if (IsBlank(rows.Value(r, kLeaveDescriptionColumn))) continue;
      rs.AddNew();
      rs.Fields(QStringLiteral("EmployeeID")).SetValue(vb::Variant(session.CurrentEmployeeID));
      rs.Fields(QStringLiteral("LeaveTypeID")).SetValue(vb::Variant(session.CurrentLeaveType));
      if (!vb::IsDate(rows.Value(r, kLeaveDateFromColumn))) {
        rows.SetValue(r, kLeaveDateFromColumn, vb::Variant(ShortDate(session.Today())));
      }
      if (!vb::IsDate(rows.Value(r, kLeaveDateToColumn))) {
        rows.SetValue(r, kLeaveDateToColumn, rows.Value(r, kLeaveDateFromColumn));
      }
      for (int c = kLeaveDescriptionColumn; c <= lastColumn; ++c) {
        const vb::Variant value = rows.Value(r, c);
        if (value.IsNullOrEmpty()) continue;
        rs.Fields(c).SetValue(StoredLeaveValue(c, value));
      }
      rs.Update();
    }
    rs.Close();
    transaction.Commit();
  } catch (const std::exception& e) {
    LogError(e, QStringLiteral("SaveLeaveXArray"));
    MsgBoxStub(QStringLiteral("The leave could not be saved. Nothing was changed.\r\n\r\n") + vb::ToVbError(e).Description(),
               vbOKOnly,
               GetFirmName(), QStringLiteral("An Error has Occurred"), QString(), kMsgStyleInformation, true);
  }
}

void HidePayControls(const WageControls& form) {
  form.cmdAddPay->SetVisible(false);
  form.cmdDelete->SetVisible(false);
  form.cmdMemo->SetVisible(false);
  form.cmdQuick->SetVisible(false);
  form.datPays->SetVisible(false);
}

}  // namespace wagebook
