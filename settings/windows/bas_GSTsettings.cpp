/*
 * Sets up the settings window's GST page and keeps its list of GST types. SetUpGST runs once per
 * window. It settles which of the two frames is the GST frame, binds the full page's rates control
 * and builds the types grid through SetUpGSTTypesGrid. It then fills the captions, start date,
 * return periods and stored boxes of whichever frame is shown. SetUpGSTTypesGrid defines the
 * columns, keeps the query in gGSTTypesSQL and loads it with FillTaxArray, which replaces
 * gGSTTypes and the grid's array together. gGSTIndex is 0 for the full frame and 1 for the short
 * one, and it picks the control in every indexed control array.
 */
#include "settings/windows/bas_GSTsettings.h"

#include "settings/core/krReadGlobals.h"
#include "settings/windows/SetupConventions.h"
#include "settings/windows/bas_SETUP.h"
#include "settings/windows/frm_setup.h"
#include "settings/windows/krTGCombo.h"

#include "CommonCode/KRDatePicker.h"
#include "CommonCode/Messages.h"
#include "CommonCode/krAppGlobals.h"
#include "CommonCode/krFunctions.h"
#include "CommonCode/krGrid.h"
#include "CommonCode/krTranslation.h"
#include "platform/dao/Dao.h"
#include "platform/dao/ScopedClose.h"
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

// The number of fields the types query returns. Each row of the loaded array has these nine cells,
// although the grid defines only eight columns.
constexpr int kTypeColumns = 9;  // TaxTypeID .. Country

// The window's farm database while it is open; else one opened for the call and closed after it.
class FarmConnection {
 public:
  // Borrows the session's open farm database when there is one. Otherwise it opens the data file
  // and marks it owned, so the destructor closes it.
  explicit FarmConnection(SettingsSession& session) {
    if (!session.gFarmDatabase.IsNothing()) {
      db_ = session.gFarmDatabase;
    } else {
      db_ = dao::DBEngine().OpenDatabase(GetDataFileName());
      own_ = true;
    }
  }
  ~FarmConnection() {
    if (own_) dao::CloseHandle(db_);
  }
  // Copying is deleted because a copy would close an owned handle a second time.
  FarmConnection(const FarmConnection&) = delete;
  FarmConnection& operator=(const FarmConnection&) = delete;
  dao::Database& Db() { return db_; }

 private:
  dao::Database db_;
  bool own_ = false;
};

}  // namespace

// --- set-up ---------------------------------------------------------------------------------------

void SetUpGST(frm_setup& frm, int& frame, const std::function<GSTPageControls()>& fullPage) {
  SettingsSession& s = frm.Session();
  try {
    FarmConnection farm(s);
    // A gGSTFrame of 0 means no GST frame is recorded yet. The first call records its frame, and
    // later calls hand the recorded one back through frame. So a page that fell back to frame 3
    // stays there even when frame 9 is asked for again.
    if (s.gGSTFrame == 0) {
      s.gGSTFrame = frame;
    } else {
      frame = s.gGSTFrame;
    }
    // The ready flag is set only after every step below has succeeded.
    if (s.gGSTPageReady) return;
    const std::vector<vb::Variant> names{vb::Variant(GetTaxName()), vb::Variant(GetSetupTaxNumberName())};
    bool ratesRead = true;
    // Any frame other than 3 is treated as the full page at index 0, and only this path calls
    // fullPage.
    if (frame != 3) {
      s.gGSTIndex = 0;
      const GSTPageControls page = fullPage();
      page.dat_GSTRates->SetDatabaseName(GetDataFileName());
      page.dat_GSTRates->SetRecordSource(
          QStringLiteral("SELECT DISTINCTROW TaxRates.TaxRateNumber, TaxRates.[Rate %] ") +
          QStringLiteral("From TaxRates ") + QStringLiteral("ORDER BY TaxRates.TaxRateNumber;"));
      // Only VB errors from the refresh are caught here. Any other error reaches the outer handler
      // and leaves the page not ready.
      try {
        page.dat_GSTRates->Refresh();
      } catch (const vb::VbError&) {
        // Without readable rates the short page stands in for the full one for the whole run.
        ratesRead = false;
        s.gGSTIndex = 1;
        frame = 3;
        s.gGSTFrame = 3;
      }
      // The add button, types grid and rates captions belong to the full page, so they are set
      // only when the rates were read.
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
      // Turns the index into a position in the control vectors: 0 for the full frame's controls, 1
      // for the short frame's.
      const auto at = static_cast<std::size_t>(s.gGSTIndex);
      frm.Control<forms::Label>(QStringLiteral("lbl_gstStart"), s.gGSTIndex)
          ->SetCaption(TranslateText(QStringLiteral("|0| Start Date"), names));
      frm.Control<forms::Label>(QStringLiteral("lbl_GSTRates"), s.gGSTIndex)
          ->SetCaption(TranslateText(QStringLiteral("|0| Rates (Percentage)"), names));
      // The box of the frame shown, so the save never reads an empty one.
      SetupControls& c = frm.C();
      // The stored start date goes into both the text box, as a short date, and the date picker,
      // so the two agree when the page opens.
      const vb::Date start = GetGSTStartDate(s, farm.Db());
      c.txt_GSTDate[at]->SetText(vb::Format(vb::Variant(start), QStringLiteral("short date")));
      c.DatePicker_GSTDate[at]->SetDateSelected(start);
      // Hides the full frame's registration box and shows the partners button, whichever frame is
      // being set up.
      c.txt_Regist[0]->SetVisible(false);
      c.cmdPartners->SetVisible(true);
      frm.Control<forms::Label>(QStringLiteral("lbl_GSTReg"), s.gGSTIndex)
          ->SetCaption(TranslateText(QStringLiteral("|1| Registration Numbers"), names));
      // The two header lines apply only to the full page's grids. fullPage is asked again because
      // the first page value was local to the branch above.
      if (s.gGSTIndex == 0) {
        const GSTPageControls page = fullPage();
        page.tgrd_GSTRates->SetHeadLines(2);
        page.tgrd_GSTTypes->SetHeadLines(2);
      }
    }
    // Periods and stored boxes are filled even after the fallback, using whichever index is now
    // current.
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
    // A Null registration number shows as an empty box rather than as text.
    const vb::Variant number = FarmDetail(frm, QStringLiteral("GST Reg Number"));
    c.txt_Regist[at]->SetText(number.IsNull() ? QString() : vb::CStr(number));
    const vb::Variant rate = FarmDetail(frm, QStringLiteral("GST Rate"));
    // The rate is shown only when it is a non-Null number; anything else leaves the box empty.
    c.txt_GSTRate[at]->SetText(vb::IsNumeric(rate) && !rate.IsNull() ? vb::CStr(rate) : QString());
  }
  // Without value-added tax the page saves nothing: what it shows cannot be changed.
  const bool editable = GetValueAddedTax();
  // The five boxes at the given index are enabled or disabled together. This happens for the full
  // page as well, although only the short page's boxes are refilled above.
  for (QWidget* control : std::initializer_list<QWidget*>{c.txt_Regist[at], c.txt_GSTRate[at], c.txt_GSTDate[at],
                                                          c.DatePicker_GSTDate[at], c.lst_ReturnPeriod[at]})
    control->setEnabled(editable);
}

void SetUpGSTTypesGrid(SettingsSession& session, const QString& caption, grid::TDBGrid* grid) {
  // Each definition gives a caption, width, visibility, a flag set only for the boolean IsExpense,
  // and a field. The zero-width entries keep TaxTypeID, TaxNumber, Hidden and Multiplier in the
  // array but out of sight.
  const std::vector<GridColumnDefinition> columns{
      {QString(), 0, false, false, QStringLiteral("TaxTypeID")},
      {caption, 2000, true, false, QStringLiteral("TaxTypeName")},
      {QString(), 0, false, false, QStringLiteral("TaxNumber")},
      {QStringLiteral("Percent"), 750, true, false, QStringLiteral("TaxRateNumber")},
      {QStringLiteral("Expense"), 750, true, true, QStringLiteral("IsExpense")},
      {QStringLiteral("Order"), 500, true, false, QStringLiteral("DisplayOrder")},
      {QString(), 0, false, false, QStringLiteral("Hidden")},
      {QString(), 0, false, false, QStringLiteral("Multiplier")}};
  // Eight columns are defined here while the query returns nine; the ninth, Country, is hidden
  // after the array is loaded.
  SetGridColumns(grid, columns, 8);
  // The selection as the program always wrote it, two blanks before "and" included.
  session.gGSTTypesSQL =
      QStringLiteral(
          "SELECT DISTINCTROW TaxTypeID, TaxTypeName, TaxNumber, TaxRateNumber, IsExpense, DisplayOrder, "
          "TaxTypes.Hidden, TaxTypes.Multiplier, TaxTypes.Country ") +
      QStringLiteral("From TaxTypes ") + QStringLiteral("Where Country = ") + QString::number(GetCountryCode()) +
      QStringLiteral("  and Hidden = false ") + QStringLiteral("ORDER BY DisplayOrder;");
  // FillTaxArray opens its own connection on the data file, separate from the window's farm
  // database.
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
  dao::ScopedClose closing(rs, db);
  try {
    db = dao::DBEngine().OpenDatabase(path);
    rs = db.OpenRecordset(sql, dao::dbOpenSnapshot);
    int count = 0;
    // A snapshot's RecordCount covers every record only once the last one has been visited. Hence
    // MoveLast before reading the count and MoveFirst after; an empty result keeps count 0.
    if (!rs.EOF_()) {
      rs.MoveLast();
      count = rs.RecordCount();
      rs.MoveFirst();
    }
    grid::XArray rows;
    // With no records this asks for rows 0 to -1, meaning an array with no rows but nine columns.
    rows.ReDim(0, count - 1, 0, kTypeColumns - 1);
    // Both the count and EOF bound the loop, so a recordset shorter than its count leaves the last
    // rows unset instead of reading past the end.
    for (int r = 0; r < count && !rs.EOF_(); ++r, rs.MoveNext()) {
      for (int c = 0; c < kTypeColumns; ++c) {
        const vb::Variant value = rs.Fields(c).Value();
        // Every value is stored as text. A Null field leaves its cell as the ReDim left it.
        if (!value.IsNull()) rows.SetValue(r, c, vb::Variant(vb::CStr(value)));
      }
    }
    // The session's array and the grid are replaced only after every row has been read, so an
    // earlier error leaves both unchanged.
    session.gGSTTypes = rows;
    grid->SetArray(rows);
    grid->Refresh();
    grid->ReBind();
  } catch (const std::exception& e) {
    ReportError(e, QStringLiteral("FillTaxArray"));
  }
}

// --- types ----------------------------------------------------------------------------------------

void AddGSTType(SettingsSession& session, grid::TDBGrid* grid) {
  grid::XArray& types = GSTTypes(session);
  // ub is the last row index before the add, and it later becomes the new row's DisplayOrder. For
  // example, rows 0 to 4 give ub 4.
  const int ub = types.UpperBound(1);
  // Moving to the last row makes Row and Bookmark below refer to it.
  if (grid->RowCount() > 0) grid->SetRow(grid->RowCount() - 1);
  int added = 0;
  // With no rows, or a last row without a bookmark, the array grows by one row at ub + 1. For
  // example, rows 0 to 4 gain a row 5.
  if (grid->RowCount() == 0 || grid->Bookmark().IsNull()) {
    added = ub + 1;
    types.ReDim(0, added, 0, kTypeColumns - 1);
  } else {
    // Otherwise the new row is inserted at the last row's index. For example, it goes in at 4 when
    // the grid shows rows 0 to 4.
    added = grid->Row();
    types.Insert(1, added);
  }
  grid->SetArray(types);
  grid->ReBind();
  // The defaults are id "0", rate number "0", not an expense and not hidden. Cells 2, 7 and 8 are
  // left unset.
  types.SetValue(added, 0, vb::Variant(QStringLiteral("0")));
  types.SetValue(added, 1, vb::Variant(QStringLiteral("New type")));
  types.SetValue(added, 3, vb::Variant(QStringLiteral("0")));
  types.SetValue(added, 4, vb::Variant(QStringLiteral("False")));
  types.SetValue(added, 6, vb::Variant(QStringLiteral("False")));
  types.SetValue(added, 5, vb::Variant(QString::number(ub)));
  // The grid moves to the new row and is refreshed so it shows the values written after the
  // rebind.
  grid->SetRow(added);
  grid->Refresh();
  grid->SetFocus();
}

}  // namespace settings
