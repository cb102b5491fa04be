/*
 * Helpers of the pay-details window. They cache the pay items' rates and salary flags in the
 * session, find the current employee, sum the money columns of the detail grid
 * (session.WageXArray) into the window's total labels, and write edited grid lines back to the
 * detail table of the kind being shown before PAYE is worked out again. AfterDetailEdit is the
 * entry after a cell edit: it recalculates the row for the current detail kind, then refreshes the
 * matching total. For payments and taxable allowances, that refresh goes on to save the grid and
 * recalculate PAYE.
 */
#include "wagebook/core/modPayDetails.h"

#include "CommonCode/Messages.h"
#include "CommonCode/krAppGlobals.h"
#include "CommonCode/krFunctions.h"
#include "CommonCode/krGrid.h"
#include "CommonCode/krTranslation.h"
#include "platform/forms/Controls.h"
#include "platform/forms/DataControl.h"
#include "platform/forms/Lists.h"
#include "platform/grid/TDBGrid.h"
#include "platform/vb/Format.h"
#include "platform/vb/Conversions.h"
#include "platform/vb/VbError.h"
#include "wagebook/core/WageControls.h"
#include "wagebook/core/PayLookups.h"
#include "wagebook/core/modDeductions.h"
#include "wagebook/core/modPAYE.h"

#include <exception>

namespace wagebook {

// A pay counts as committed only when its Reference is neither Null nor Empty and its text is
// non-empty, so a Reference of "" is uncommitted.
bool IsCommittedReference(const vb::Variant& reference) {
  return !reference.IsNull() && !reference.IsEmpty() && !vb::CStr(reference).isEmpty();
}

// With no recordset, or with the recordset at BOF or EOF, there is no current row, and that reads
// as not committed.
bool ShownPayCommitted(const WageControls& window) {
  if (!window.datPays->HasRecordset()) return false;
  forms::DataRecordset rs = window.datPays->Recordset();
  if (rs.EOF_() || rs.BOF()) return false;
  return IsCommittedReference(rs.Fields(QStringLiteral("Reference")).Value());
}

bool PayeEditable(const WageSession& session) { return session.PayeEditable; }
void SetPayeEditable(WageSession& session, bool value) { session.PayeEditable = value; }

// Field 0 is the item ID and field 1 the rate; Salary is read by name only when HasSalary. The
// fourth parameter is unused. If an error is reported, PayInfoArray keeps its previous contents,
// because it is replaced only after every row is read.
void FillpayInfoArray(WageSession& session, const QString& ItemListSQL, bool HasSalary, bool) {
  try {
    dao::Recordset rs = session.WageDB.OpenRecordset(ItemListSQL, dao::dbOpenSnapshot);
    if (rs.EOF_()) {
      // An empty list: nothing of the previous grid's items may be answered for any more.
      session.PayInfoArray.assign(1, PayInfoRec{});
      rs.Close();
      return;
    }
    // A DAO snapshot's RecordCount is only reliable after moving to the last row, hence MoveLast
    // before counting and MoveFirst before reading.
    rs.MoveLast();
    const int n = rs.RecordCount();
    // Sized one past the row count, so a default entry (ItemID 0, rate 0, not salary) always
    // trails the rows read.
    std::vector<PayInfoRec> items(static_cast<std::size_t>(n) + 1);
    rs.MoveFirst();
    // A Null field leaves that entry's default in place. The EOF test stops the loop early if
    // fewer rows come back than were counted.
    for (int i = 0; i < n && !rs.EOF_(); ++i, rs.MoveNext()) {
      const vb::Variant id = rs.Fields(0).Value();
      if (!id.IsNull()) items[i].ItemID = vb::CLng(id);
      const vb::Variant rate = rs.Fields(1).Value();
      if (!rate.IsNull()) items[i].Rate = vb::CSng(rate);
      if (HasSalary) {
        const vb::Variant salary = rs.Fields(QStringLiteral("Salary")).Value();
        if (!salary.IsNull()) items[i].Salary = vb::CBool(salary);
      }
    }
    session.PayInfoArray = std::move(items);
    // A failure to close is swallowed here, so it never reaches the outer handler's report.
    try {
      rs.Close();
    } catch (const vb::VbError&) {
      // The rows are read: closing the recordset loses nothing.
    }
  } catch (const vb::VbError& e) {
    ReportError(e, QStringLiteral("FillpayInfoArray"));
  }
}

// The first cached entry with the ID wins. An item not cached gives an Empty Variant, which
// callers can tell apart from a salary flag of false.
vb::Variant IsSalaryItem(const WageSession& session, std::int32_t ItemID) {
  for (const PayInfoRec& item : session.PayInfoArray)
    if (item.ItemID == ItemID) return vb::Variant(item.Salary);
  return vb::Variant();
}

// An item not cached gives 0, the same as an item whose rate is 0.
float GetItemRate(const WageSession& session, std::int32_t ItemID) {
  for (const PayInfoRec& item : session.PayInfoArray)
    if (item.ItemID == ItemID) return item.Rate;
  return 0;
}

bool IsNumericCell(const QString& Value) { return vb::IsNumeric(vb::Variant(Value)); }

// The message box uses the VB codes 4 (Yes/No buttons) and 6 (Yes). PAYE is saved and true
// returned only on Yes; any other answer leaves the pay untouched.
bool ConfirmPayeOverwrite(WageSession& session, vb::Currency PAYE) {
  const QString prompt =
      TranslateText(QStringLiteral("Are you sure you want to overwrite the calculated |0|?"), {vb::Variant(GetPayeName())});
  if (MsgBoxStub(prompt, 4, GetFirmName(), QStringLiteral("Please Confirm"), QString(), kMsgStyleQuestion, true) != 6)
    return false;
  SavePAYE(session, PAYE);
  return true;
}

// The one-off interval is the PayInterval row with zero days and zero pays per year. Both a
// missing row and any error give 0, and the error is not reported.
std::int32_t GetOneOffInterval(WageSession& session) {
  try {
    dao::Recordset rs = session.WageDB.OpenRecordset(
        QStringLiteral("SELECT DISTINCTROW PayIntervalID From PayInterval WHERE Numberofdays=0 AND Paysperyear=0;"),
        dao::dbOpenSnapshot, dao::dbReadOnly);
    std::int32_t id = 0;
    if (!rs.EOF_()) {
      const vb::Variant value = rs.Fields(QStringLiteral("PayIntervalID")).Value();
      if (!value.IsNull()) id = vb::CLng(value);
    }
    rs.Close();
    return id;
  } catch (const std::exception&) {
    return 0;
  }
}

// Mode "employee" matches EmployeeID, "address" matches AddressID; any other mode returns at once.
// The loop runs to EmpCount inclusive. With no match, the current employee, address and index stay
// as they were.
void SetEmpArray(WageSession& session, std::int32_t ID, const QString& Mode) {
  try {
    const bool byEmployee = Mode == QStringLiteral("employee");
    if (!byEmployee && Mode != QStringLiteral("address")) return;
    for (int i = 0; i <= session.EmpCount(); ++i) {
      const EmployeeRec& rec = session.EmpArray[static_cast<std::size_t>(i)];
      if ((byEmployee ? rec.EmployeeID : rec.AddressID) != ID) continue;
      session.CurrentEmployeeID = rec.EmployeeID;
      session.CurrentAddressID = rec.AddressID;
      session.CurrentEmpIndex = i;
      return;
    }
  } catch (const vb::VbError& e) {
    ReportError(e, QStringLiteral("SetEmpArray"));
  }
}

// The loop does not stop at a match, so the last list item carrying the current employee's ID ends
// up selected. With none, the selection is unchanged.
void SelectCurrentEmp(WageSession& session, forms::ComboBox& Combo) {
  try {
    for (int i = 0; i < Combo.ListCount(); ++i)
      if (Combo.ItemData(i) == session.CurrentEmployeeID) Combo.SetListIndex(i);
  } catch (const vb::VbError& e) {
    ReportError(e, QStringLiteral(" SelectCurrentEmp"));
  }
}

}  // namespace wagebook

namespace wagebook {

namespace {

// A money column of the grid, each line counted at its cents (LineCents) as the pay's totals are.
vb::Currency SumAsMoney(const WageSession& session, std::int32_t column) {
  // Cells that are Null, Empty or not numeric are skipped rather than failing the sum. For
  // example, cells 10.004, "abc" and 5 add up as LineCents(10.004) + LineCents(5).
  const grid::XArray& lines = session.WageXArray;
  vb::Currency total{};
  for (int r = 0; r <= lines.UpperBound(1); ++r) {
    const vb::Variant cell = lines.Value(r, column);
    if (cell.IsNullOrEmpty() || !vb::IsNumeric(cell)) continue;
    total += LineCents(vb::CCur(cell));
  }
  return total;
}

QString AsCurrency(vb::Currency value) { return vb::Format(vb::Variant(value), QStringLiteral("Currency")); }

// An unknown kind gives null, which makes SaveWageGrid skip both the save and the PAYE
// recalculation.
const QString* DetailTable(std::int16_t kind) {
  static const QString tables[] = {QStringLiteral("PaymentDetails"), QStringLiteral("TaxAllowDetails"),
                                   QStringLiteral("NonTaxAllowDetails"), QStringLiteral("DeductionDetails"),
                                   QStringLiteral("ContributionDetails")};
  switch (kind) {
    case kDetailPayments: return &tables[0];
    case kDetailTaxableAllowances: return &tables[1];
    case kDetailNonTaxAllowances: return &tables[2];
    case kDetailDeductions: return &tables[3];
    case kDetailContributions: return &tables[4];
    default: return nullptr;
  }
}

// Only a change of the item column (1) fills in defaults. The worked calculated-on amount goes to
// column 2 and the percentage to column 3. The amount goes to column 4 for deductions but column 5
// for contributions, whose column 4 ShowContributionTotal sums as ESCT.
void SetRowDefaults(WageSession& session, std::int16_t ColIndex, vb::Currency TaxableTotal, grid::TDBGrid& Grid,
                    bool contribution) {
  if (ColIndex != 1) return;
  const std::int32_t itemID = vb::CLng(Grid.Columns(1).Value());
  const float paysPerYear = GetPaysPerYear(session);
  float specialRate = 0;
  vb::Currency fixedAmount{};
  float percentage = 0;
  vb::Currency calculatedOn{}, amount{};
  if (contribution) {
    GetEmpContribution(session, itemID, specialRate, fixedAmount);
    CalcContributionAmount(session, specialRate, fixedAmount, TaxableTotal, itemID, paysPerYear, percentage,
                           calculatedOn, amount);
  } else {
    GetEmpDeduct(session, itemID, specialRate, fixedAmount);
    CalcDeductAmount(session, specialRate, fixedAmount, TaxableTotal, itemID, paysPerYear, percentage, calculatedOn,
                     amount);
  }
  Grid.Columns(2).SetValue(vb::Variant(calculatedOn));
  Grid.Columns(3).SetValue(vb::Variant(percentage));
  Grid.Columns(contribution ? 5 : 4).SetValue(vb::Variant(amount));
}

}  // namespace

// The pay slip is refreshed even when the detail kind has no table and nothing was saved.
void SaveWageGrid(WageSession& session, WageControls& Form) {
  if (const QString* table = DetailTable(session.CurrentDetailKind)) {
    session.Windows().SaveWageXArray(session, *table);
    session.Windows().ReCalcPAYE(session, Form);
  }
  session.Windows().RefreshPaySlip(session, Form);
}

void AfterDetailEdit(WageSession& session, WageControls& Form, std::int16_t ColIndex, const QString& CellText,
                     grid::TDBGrid& Grid) {
  // The taxable total is parsed from the label's caption, not from stored data, so it is whatever
  // the label shows at this moment.
  const vb::Currency taxableTotal = RoundCents(vb::Variant(Form.lblTotalTaxable->Caption()));
  // A non-numeric cell leaves the row and the totals as they were.
  if (!IsNumericCell(CellText)) return;
  switch (session.CurrentDetailKind) {
    case kDetailPayments:
      session.Windows().RecalcPaymentRow(session, Grid, ColIndex, CellText);
      UpdateGross(session, Form);
      break;
    case kDetailTaxableAllowances:
      session.Windows().RecalcAllowanceRow(session, Grid, ColIndex, CellText);
      UpdateTaxable(session, Form);
      break;
    case kDetailNonTaxAllowances:
      session.Windows().RecalcAllowanceRow(session, Grid, ColIndex, CellText);
      ShowNonTaxTotal(session, Form);
      break;
    case kDetailDeductions:
      session.Windows().RecalcDeductionRow(session, Grid, ColIndex, CellText, taxableTotal);
      ShowDeductionTotal(session, Form);
      break;
    case kDetailContributions:
      session.Windows().RecalcContributionRow(session, Grid, ColIndex, CellText,
                                                                         taxableTotal);
      ShowContributionTotal(session, Form);
      break;
    default: break;
  }
}

void ShowDeductionTotal(WageSession& session, WageControls& Form) {
  // Deduction amounts sit in column 4.
  Form.lblDeduct->SetCaption(AsCurrency(SumAsMoney(session, 4)));
}

void ShowContributionTotal(WageSession& session, WageControls& Form) {
  // For contributions, column 5 totals into the KiwiSaver label and column 4 into the ESCT label.
  Form.lblKiwiSaver->SetCaption(AsCurrency(SumAsMoney(session, 5)));
  Form.lblESCT->SetCaption(AsCurrency(SumAsMoney(session, 4)));
}

void ShowNonTaxTotal(WageSession& session, WageControls& Form) {
  Form.lblNonTax->SetCaption(AsCurrency(SumAsMoney(session, 4)));
}

// Only an uncommitted pay is written back and has its PAYE recalculated; a committed pay just gets
// its label updated.
void UpdateTaxable(WageSession& session, WageControls& Form) {
  Form.lblTaxable->SetCaption(AsCurrency(SumAsMoney(session, 4)));
  const vb::Variant reference = Form.datPays->Recordset().Fields(QStringLiteral("Reference")).Value();
  if (!IsCommittedReference(reference)) SaveWageGrid(session, Form);
}

void UpdateGross(WageSession& session, WageControls& Form) {
  // Hours come from column 2 and gross from column 4 of the grid lines.
  const float hours = static_cast<float>(SumXArrayColumn(session.WageXArray, 2));
  const vb::Currency gross = SumAsMoney(session, 4);
  // The total labels show the sums as text; only the sums are written, not those captions.
  Form.datPays->UpdateControls();
  forms::DataRecordset rs = Form.datPays->Recordset();
  rs.Edit();
  rs.Fields(QStringLiteral("Hours")).SetValue(vb::Variant(hours));
  rs.Fields(QStringLiteral("Gross")).SetValue(vb::Variant(gross));
  rs.Update();
  // The bound total labels show the row as written (writing their old captions back would undo it).
  Form.datPays->UpdateControls();
  Form.lblGross->SetCaption(vb::Format(vb::Variant(gross), QStringLiteral("currency")));
  // Only a gross above 0 triggers a PAYE recalculation.
  if (gross > vb::Currency{}) {
    session.Windows().ReCalcPAYE(session, Form);
  } else {
    // No PAYE is worked out on a gross of nothing or less; the total taxable beside it follows
    // all the same (and the take-home pay after it).
    Form.lblTotalTaxable->SetCaption(vb::CStr(vb::Variant(RoundCents(vb::Variant(Form.lblTaxable->Caption())) + gross)));
  }
}

void SetDeductionRowDefaults(WageSession& session, std::int16_t ColIndex, vb::Currency TaxableTotal,
                             grid::TDBGrid& Grid) {
  SetRowDefaults(session, ColIndex, TaxableTotal, Grid, false);
}

void SetContributionRowDefaults(WageSession& session, std::int16_t ColIndex, vb::Currency TaxableTotal,
                                grid::TDBGrid& Grid) {
  SetRowDefaults(session, ColIndex, TaxableTotal, Grid, true);
}

void HighlightTotalLabel(WageSession& session, WageControls& Form, forms::Label& Label, grid::TDBGrid& Grid) {
  // Grid.Update commits the cell being edited first, so the save below includes it.
  Grid.Update();
  // The grid is written back, and PAYE recalculated, only while PAYE is editable.
  if (PayeEditable(session)) SaveWageGrid(session, Form);
  // The previously highlighted label gets the normal colours back before the session holds a
  // pointer to the new one, so exactly one label shows highlighted.
  if (session.HighlightedTotalLabel) {
    session.HighlightedTotalLabel->SetBackColor(kTotalLabelBackColor);
    session.HighlightedTotalLabel->SetForeColor(kTotalLabelForeColor);
  }
  session.HighlightedTotalLabel = &Label;
  Label.SetBackColor(kHighlightBackColor);
  Label.SetForeColor(kHighlightForeColor);
}

}  // namespace wagebook
