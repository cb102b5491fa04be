#include "settings/windows/bas_GSTsettings.h"

#include "settings/windows/GSTPage.h"
#include "settings/windows/bas_SETUP.h"
#include "settings/windows/bas_SetUpfrmRs.h"
#include "settings/windows/frm_setup.h"
#include "settings/core/krReadGlobals.h"
#include "settings/windows/krTGCombo.h"

#include "CommonCode/KRDatePicker.h"
#include "CommonCode/Messages.h"
#include "CommonCode/krAppGlobals.h"
#include "CommonCode/krDaoHelpers.h"
#include "CommonCode/krFunctions.h"
#include "CommonCode/krGrid.h"
#include "CommonCode/krTranslation.h"
#include "platform/dao/Dao.h"
#include "platform/forms/Controls.h"
#include "platform/forms/DataControl.h"
#include "platform/forms/Lists.h"
#include "platform/grid/TDBGrid.h"
#include "platform/suite/Components.h"
#include "platform/vb/Conversions.h"
#include "platform/vb/Format.h"
#include "platform/vb/VbError.h"

#include <QCoreApplication>

#include <array>
#include <exception>
#include <optional>
#include <vector>

namespace settings {

namespace {

constexpr int kTypeColumns = 9;  // TaxTypeID .. Country
constexpr int kIdColumn = 0;

// The window's farm database while it is open; else one opened for the call and closed after it.
class FarmConnection {
 public:
  explicit FarmConnection(SettingsSession& session) {
    if (!session.gFarmDatabase.IsNothing()) {
      db_ = session.gFarmDatabase;
    } else {
      db_ = dao::DBEngine().OpenDatabase(GetDataFileName());
      own_ = true;
    }
  }
  ~FarmConnection() {
    if (own_) CloseQuietly(db_);
  }
  FarmConnection(const FarmConnection&) = delete;
  FarmConnection& operator=(const FarmConnection&) = delete;
  dao::Database& Db() { return db_; }

 private:
  dao::Database db_;
  bool own_ = false;
};

QString CellText(const grid::XArray& rows, int row, int col) {
  const vb::Variant& value = rows.Value(row, col);
  return value.IsNull() || value.IsEmpty() ? QString() : vb::CStr(value);
}

// A cell's Long value; an empty cell is 0.
std::int32_t CellLong(const grid::XArray& rows, int row, int col) {
  const QString text = CellText(rows, row, col);
  return text.isEmpty() ? 0 : vb::CLng(vb::Variant(text));
}

// A True/False cell; an empty cell is False.
bool CellBool(const grid::XArray& rows, int row, int col) {
  const QString text = CellText(rows, row, col);
  return !text.isEmpty() && vb::CBool(vb::Variant(text));
}

grid::XArray& GSTTypes(SettingsSession& session) {
  if (!session.gGSTTypes) vb::Raise(vb::kErrObjectVariableNotSet);
  return *session.gGSTTypes;
}

}  // namespace

// --- set-up ---------------------------------------------------------------------------------------

void SetUpGST(frm_setup& frm, int& frame) {
  SettingsSession& s = frm.Session();
  try {
    FarmConnection farm(s);
    if (s.gGSTFrame == 0) {
      s.gGSTFrame = frame;
    } else {
      frame = s.gGSTFrame;
    }
    if (s.gGSTPageReady) return;
    const std::vector<vb::Variant> names{vb::Variant(GetTaxName()), vb::Variant(GetSetupTaxNumberName())};
    bool ratesRead = true;
    if (frame != 3) {
      s.gGSTIndex = 0;
      GSTPage& page = GSTPageOf(frm);
      page.dat_GSTRates->SetDatabaseName(GetDataFileName());
      page.dat_GSTRates->SetRecordSource(
          QStringLiteral("SELECT DISTINCTROW TaxRates.TaxRateNumber, TaxRates.[Rate %] ") +
          QStringLiteral("From TaxRates ") + QStringLiteral("ORDER BY TaxRates.TaxRateNumber;"));
      try {
        page.dat_GSTRates->Refresh();
      } catch (const vb::VbError&) {
        // Without readable rates the short page stands in for the full one for the whole run.
        ratesRead = false;
        s.gGSTIndex = 1;
        frame = 3;
        s.gGSTFrame = 3;
      }
      if (ratesRead) {
        if (IsDevelopmentMode()) {
          page.cmd_AddGSTType->SetVisible(true);
          page.cmd_AddGSTType->SetCaption(TranslateText(QStringLiteral("Add |0| types"), names));
        }
        SetUpGSTTypesGrid(s, TranslateText(QStringLiteral("|0| Type"), names), page.tgrd_GSTTypes);
        SetGridColumnCaptions(page.tgrd_GSTRates, {QStringLiteral("Rate"), QStringLiteral("Percent"), vb::Variant()});
      }
    } else {
      s.gGSTIndex = 1;
    }
    if (ratesRead) {
      const auto at = static_cast<std::size_t>(s.gGSTIndex);
      frm.Control<forms::Label>(QStringLiteral("lbl_gstStart"), s.gGSTIndex)
          ->SetCaption(TranslateText(QStringLiteral("|0| Start Date"), names));
      frm.Control<forms::Label>(QStringLiteral("lbl_GSTRates"), s.gGSTIndex)
          ->SetCaption(TranslateText(QStringLiteral("|0| Rates (Percentage)"), names));
      // The box of the frame shown, so the save never reads an empty one.
      SetupControls& c = frm.C();
      const vb::Date start = GetGSTStartDate(s, farm.Db());
      c.txt_GSTDate[at]->SetText(vb::Format(vb::Variant(start), QStringLiteral("short date")));
      c.DatePicker_GSTDate[at]->SetDateSelected(start);
      c.txt_Regist[0]->SetVisible(false);
      c.cmdPartners->SetVisible(true);
      frm.Control<forms::Label>(QStringLiteral("lbl_GSTReg"), s.gGSTIndex)
          ->SetCaption(TranslateText(QStringLiteral("|1| Registration Numbers"), names));
      if (s.gGSTIndex == 0) {
        GSTPage& page = GSTPageOf(frm);
        page.tgrd_GSTRates->SetHeadLines(2);
        page.tgrd_GSTTypes->SetHeadLines(2);
      }
    }
    SetGSTPeriods(frm, s.gGSTIndex);
    ShowStoredGSTBoxes(frm, s.gGSTIndex);
    s.gGSTPageReady = true;
  } catch (const std::exception& e) {
    ReportError(e, QStringLiteral("SetUpGST"));
  }
}

void ShowStoredGSTBoxes(frm_setup& frm, int index) {
  SetupControls& c = frm.C();
  const auto at = static_cast<std::size_t>(index);
  // The short page's boxes are bound to nothing: they show what the farm row holds.
  if (index == 1) {
    const vb::Variant number = FarmDetail(frm, QStringLiteral("GST Reg Number"));
    c.txt_Regist[at]->SetText(number.IsNull() ? QString() : vb::CStr(number));
    const vb::Variant rate = FarmDetail(frm, QStringLiteral("GST Rate"));
    c.txt_GSTRate[at]->SetText(vb::IsNumeric(rate) && !rate.IsNull() ? vb::CStr(rate) : QString());
  }
  // Without value-added tax the page saves nothing: what it shows cannot be changed.
  const bool editable = GetValueAddedTax();
  for (QWidget* control : std::initializer_list<QWidget*>{c.txt_Regist[at], c.txt_GSTRate[at], c.txt_GSTDate[at],
                                                          c.DatePicker_GSTDate[at], c.lst_ReturnPeriod[at]})
    control->setEnabled(editable);
}

void SetUpGSTTypesGrid(SettingsSession& session, const QString& caption, grid::TDBGrid* grid) {
  const std::vector<GridColumnDefinition> columns{
      {QString(), 0, false, false, QStringLiteral("TaxTypeID")},
      {caption, 2000, true, false, QStringLiteral("TaxTypeName")},
      {QString(), 0, false, false, QStringLiteral("TaxNumber")},
      {QStringLiteral("Percent"), 750, true, false, QStringLiteral("TaxRateNumber")},
      {QStringLiteral("Expense"), 750, true, true, QStringLiteral("IsExpense")},
      {QStringLiteral("Order"), 500, true, false, QStringLiteral("DisplayOrder")},
      {QString(), 0, false, false, QStringLiteral("Hidden")},
      {QString(), 0, false, false, QStringLiteral("Multiplier")}};
  SetGridColumns(grid, columns, 8);
  // The selection as the program always wrote it, two blanks before "and" included.
  session.gGSTTypesSQL =
      QStringLiteral(
          "SELECT DISTINCTROW TaxTypeID, TaxTypeName, TaxNumber, TaxRateNumber, IsExpense, DisplayOrder, "
          "TaxTypes.Hidden, TaxTypes.Multiplier, TaxTypes.Country ") +
      QStringLiteral("From TaxTypes ") + QStringLiteral("Where Country = ") + QString::number(GetCountryCode()) +
      QStringLiteral("  and Hidden = false ") + QStringLiteral("ORDER BY DisplayOrder;");
  FillTaxArray(session, session.gGSTTypesSQL, GetDataFileName(), grid);
  // The grid shows every column of its array; the country has no column of its own.
  for (int c = static_cast<int>(columns.size()); c < grid->Columns().Count(); ++c) grid->Columns(c).SetVisible(false);
  FillGSTRateList(session, grid);
  // Never narrower than their captions and entries, so "Expense" and "Order" read whole.
  for (int c : {3, 4, 5})
    if (TextColumnWidth(grid, c) > grid->Columns(c).Width()) FitColumnToText(grid, c);
}

void FillGSTRateList(SettingsSession& session, grid::TDBGrid* grid) {
  FillGridComboFromTable(session, grid, QStringLiteral("TaxRates"), QStringLiteral("TaxRateNumber"),
                         QStringLiteral("TaxRateNumber"), QStringLiteral("Rate %"), GetDataFileName(), true, -1, true);
}

void FillTaxArray(SettingsSession& session, const QString& sql, const QString& path, grid::TDBGrid* grid) {
  dao::Database db;
  dao::Recordset rs;
  try {
    db = dao::DBEngine().OpenDatabase(path);
    rs = db.OpenRecordset(sql, dao::dbOpenSnapshot);
    int count = 0;
    if (!rs.EOF_()) {
      rs.MoveLast();
      count = rs.RecordCount();
      rs.MoveFirst();
    }
    grid::XArray rows;
    rows.ReDim(0, count - 1, 0, kTypeColumns - 1);
    for (int r = 0; r < count && !rs.EOF_(); ++r, rs.MoveNext()) {
      for (int c = 0; c < kTypeColumns; ++c) {
        const vb::Variant value = rs.Fields(c).Value();
        if (!value.IsNull()) rows.SetValue(r, c, vb::Variant(vb::CStr(value)));
      }
    }
    session.gGSTTypes = rows;
    grid->SetArray(rows);
    grid->Refresh();
    grid->ReBind();
  } catch (const std::exception& e) {
    ReportError(e, QStringLiteral("FillTaxArray"));
  }
  CloseQuietly(rs);
  CloseQuietly(db);
}

// --- types ----------------------------------------------------------------------------------------

void AddGSTType(SettingsSession& session, grid::TDBGrid* grid) {
  grid::XArray& types = GSTTypes(session);
  const int ub = types.UpperBound(1);
  if (grid->RowCount() > 0) grid->SetRow(grid->RowCount() - 1);
  int added = 0;
  if (grid->RowCount() == 0 || grid->Bookmark().IsNull()) {
    added = ub + 1;
    types.ReDim(0, added, 0, kTypeColumns - 1);
  } else {
    added = grid->Row();
    types.Insert(1, added);
  }
  grid->SetArray(types);
  grid->ReBind();
  types.SetValue(added, 0, vb::Variant(QStringLiteral("0")));
  types.SetValue(added, 1, vb::Variant(QStringLiteral("New type")));
  types.SetValue(added, 3, vb::Variant(QStringLiteral("0")));
  types.SetValue(added, 4, vb::Variant(QStringLiteral("False")));
  types.SetValue(added, 6, vb::Variant(QStringLiteral("False")));
  types.SetValue(added, 5, vb::Variant(QString::number(ub)));
  grid->SetRow(added);
  grid->Refresh();
  grid->SetFocus();
}

bool SaveGSTTypes(SettingsSession& session, dao::Database& db) {
  if (!session.gGSTPageReady || session.gGSTTypesSQL.isEmpty() || !session.gGSTTypes) return true;
  grid::XArray& types = *session.gGSTTypes;
  dao::Workspace ws = dao::DBEngine().Workspaces(0);
  dao::Recordset rs;
  bool begun = false;
  // Rows given a TaxTypeID by this save: it is taken back when the save is undone.
  std::vector<int> keyed;
  try {
    rs = db.OpenRecordset(session.gGSTTypesSQL, dao::dbOpenDynaset);
    ws.BeginTrans();
    begun = true;
    // The TaxNumber index is unique over every country's types, hidden ones included.
    std::int32_t nextNumber = 0;
    for (int r = 0; r <= types.UpperBound(1); ++r) {
      const std::int32_t key = CellLong(types, r, kIdColumn);
      if (key > 0) {
        rs.FindFirst(QStringLiteral("[TaxTypeID]=") + QString::number(key));
        if (rs.NoMatch()) {
          MsgBoxStub(QStringLiteral("Something wrong here - ID missing from dbase"), vbOKOnly, GetFirmName(),
                     QStringLiteral("An Error has Occurred"), QString(), kMsgStyleInformation, session.TrueSwitch);
          continue;
        }
        rs.Edit();
        SaveValues(session, rs, r, 0);
      } else {
        if (nextNumber == 0) {
          dao::Recordset top =
              db.OpenRecordset(QStringLiteral("SELECT Max(TaxNumber) FROM TaxTypes"), dao::dbOpenSnapshot);
          const vb::Variant highest = top.Fields(0).Value();
          top.Close();
          nextNumber = (highest.IsNull() ? 0 : vb::CLng(highest)) + 1;
        }
        rs.AddNew();
        SaveValues(session, rs, r, nextNumber++);
        rs.SetBookmark(rs.LastModified());
        types.SetValue(r, kIdColumn, vb::Variant(vb::CStr(rs.Fields(kIdColumn).Value())));
        keyed.push_back(r);
      }
    }
    rs.Close();
    ws.CommitTrans();
    return true;
  } catch (const std::exception& e) {
    if (begun) RollbackQuietly(ws);
    CloseQuietly(rs);
    for (int r : keyed) types.SetValue(r, kIdColumn, vb::Variant(QStringLiteral("0")));
    ReportError(e, QStringLiteral("SaveGSTTypes"));
    return false;
  }
}

void SaveValues(SettingsSession& session, dao::Recordset& rs, int row, std::int32_t newNumber) {
  const grid::XArray& types = GSTTypes(session);
  try {
    rs.Fields(1).SetValue(types.Value(row, 1));
    rs.Fields(3).SetValue(vb::Variant(CellLong(types, row, 3)));
    rs.Fields(4).SetValue(vb::Variant(CellBool(types, row, 4)));
    rs.Fields(5).SetValue(vb::Variant(CellLong(types, row, 5)));
    rs.Fields(6).SetValue(vb::Variant(CellBool(types, row, 6)));
    rs.Fields(7).SetValue(vb::Variant(vb::CLng(rs.Fields(4).Value())));
    if (rs.Fields(8).Value().IsNull()) rs.Fields(8).SetValue(vb::Variant(GetCountryCode()));
    if (newNumber > 0) rs.Fields(2).SetValue(vb::Variant(newNumber));
    rs.Update();
  } catch (...) {
    rs.CancelUpdate();
    throw;
  }
}

void ReleaseGSTTypesArray(SettingsSession& session) { session.gGSTTypes.reset(); }

// --- the start date -------------------------------------------------------------------------------

bool ValidateGSTDate(const SettingsSession& session, const QString& /*dateText*/) {
  try {
    const QString prompt =
        TranslateText(QStringLiteral("It is recommended that the |0| start date is the date that |0| first needed to "
                                     "be accounted for, not the begining of the current year."),
                      {vb::Variant(GetTaxName())}) +
        QStringLiteral("\r\n\r\n") + QStringLiteral("Do you still want to make this change?");
    return MsgBoxStub(prompt, vbYesNo, GetFirmName(), QStringLiteral("Please Confirm"),
                      QStringLiteral("GST Date Changed"), kMsgStyleQuestion, session.TrueSwitch) == vbYes;
  } catch (const std::exception& e) {
    ReportError(e, QStringLiteral("ValidateGSTDate"));
    return false;
  }
}

void ResetTaxReturns(const SettingsSession& session, dao::Database& db, vb::Date date) {
  if (!session.gGSTTrans) return;
  dao::Recordset rs;
  try {
    rs = db.OpenRecordset(QStringLiteral("SELECT TaxReturnID, StartDate, RtnType ") +
                              QStringLiteral("From TaxReturns ") + QStringLiteral("WHERE TaxReturns.StartDate>=") +
                              SQLDate(vb::Variant(date)) + QStringLiteral(" ") +
                              QStringLiteral("ORDER BY RtnType, TaxReturns.TaxReturnID;"),
                          dao::dbOpenSnapshot);
    if (rs.EOF_()) {
      if (IsDebugMode())
        suite::MsgBox(QStringLiteral("No returns to delete"), suite::kIconInformation | suite::kButtonsOk,
                      QCoreApplication::applicationName());
      rs.Close();
      return;
    }
    const std::vector<vb::Variant> texts{vb::Variant(vb::Format(vb::Variant(date), QStringLiteral("short date"))),
                                         vb::Variant(GetTaxName())};
    if (MsgBoxStub(TranslateText(
                       QStringLiteral("Delete |1| returns dated |0| or after to enable them to be regenerated"), texts),
                   vbYesNo, GetFirmName(), QStringLiteral("Please Confirm"), QString(), kMsgStyleQuestion,
                   session.TrueSwitch) != vbYes) {
      rs.Close();
      return;
    }
    // The lowest return number of each kind from the date on.
    std::array<std::optional<std::int32_t>, 3> first;
    for (int kind = 0; kind < 3; ++kind) {
      rs.FindFirst(QStringLiteral("RtnType=") + QString::number(kind));
      if (!rs.NoMatch()) first[static_cast<std::size_t>(kind)] = vb::CLng(rs.Fields(0).Value());
    }
    rs.Close();

    static const char* const kColumns[3] = {"TaxReturnID", "PAYERtnID", "IncomeTaxRtnID"};
    dao::Workspace ws = dao::DBEngine().Workspaces(0);
    ws.BeginTrans();
    try {
      for (int kind = 0; kind < 3; ++kind) {
        const std::optional<std::int32_t>& from = first[static_cast<std::size_t>(kind)];
        if (!from) continue;
        const QString number = QString::number(*from);
        const QString column = QString::fromLatin1(kColumns[kind]);
        db.Execute(QStringLiteral("DELETE DISTINCTROW TaxReturns.TaxReturnID ") + QStringLiteral("From TaxReturns ") +
                       QStringLiteral("WHERE RtnType = ") + QString::number(kind) +
                       QStringLiteral(" AND [TaxReturnID]>=") + number + QStringLiteral(";"),
                   dao::dbFailOnError);
        db.Execute(QStringLiteral("UPDATE DISTINCTROW TransactionDetails SET ") + column + QStringLiteral(" = 0 ") +
                       QStringLiteral("WHERE ") + column + QStringLiteral(">=") + number + QStringLiteral(";"),
                   dao::dbFailOnError);
      }
      ws.CommitTrans();
    } catch (const std::exception& e) {
      RollbackQuietly(ws);
      MsgBoxStub(QStringLiteral("Error deleting TAX Returns: ") + vb::ToVbError(e).Description(), vbOKOnly,
                 GetFirmName(), QStringLiteral("An Error has Occurred"), QString(), kMsgStyleInformation,
                 session.TrueSwitch);
    }
  } catch (const std::exception& e) {
    ReportError(e, QStringLiteral("ResetTaxReturns"));
  }
  CloseQuietly(rs);
}

}  // namespace settings
