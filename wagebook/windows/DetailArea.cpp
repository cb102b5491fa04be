#include "wagebook/windows/DetailArea.h"

#include "CommonCode/krAppGlobals.h"
#include "CommonCode/krFunctions.h"
#include "platform/dao/Dao.h"
#include "platform/dao/ScopedClose.h"
#include "platform/forms/Colours.h"
#include "platform/forms/Controls.h"
#include "platform/forms/DataControl.h"
#include "platform/forms/Geometry.h"
#include "platform/grid/TDBGrid.h"
#include "platform/vb/Conversions.h"
#include "platform/vb/Format.h"
#include "wagebook/core/PayFigures.h"
#include "wagebook/core/modPayDetails.h"
#include "wagebook/windows/NotWorkedOut.h"
#include "wagebook/windows/basWagePAy.h"

namespace wagebook {

namespace {

void GridToFront(WageControls& window, bool focus) {
  window.tgrdwages->ZOrder(0);
  window.tgrdwages->window()->update();
  if (focus) window.tgrdwages->SetFocus();
}

QString FieldPart(dao::Recordset& rs, const char* field) { return forms::FieldText(rs.Fields(QLatin1String(field)).Value()); }

}  // namespace

void ShowPayDetail(WageSession& session, WageControls& window, grid::TDBGrid& grid) {
  switch (session.CurrentDetailKind) {
    case kDetailPayments: LoadPaymentGrid(session, window); break;
    case kDetailTaxableAllowances: LoadTaxableGrid(session, grid, session.DetailGridWidth); break;
    case kDetailPaye: ShowTaxDetails(session, window); break;
    case kDetailNonTaxAllowances: LoadNonTaxGrid(session, grid, session.DetailGridWidth); break;
    case kDetailDeductions: LoadDeductionGrid(session, window); break;
    case kDetailTakeHome: LoadPaySlipGrid(session, window); break;
    case kDetailContributions: LoadContributionGrid(session, window); break;
    default: break;
  }
  forms::DataRecordset rs = window.datPays->Recordset();
  if (rs.EOF_() || rs.BOF()) return;
  window.lblpayment[10]->SetCaption(FieldPart(rs, "PayInterval") + QStringLiteral(" (") + FieldPart(rs, "TaxCode") +
                                    QStringLiteral(")"));
}

void ShowPaymentGrid(WageSession& session, WageControls& window) {
  LoadPaymentGrid(session, window);
  GridToFront(window, true);
}

void ShowTaxableGrid(WageSession& session, WageControls& window, grid::TDBGrid& grid) {
  LoadTaxableGrid(session, grid, session.DetailGridWidth);
  GridToFront(window, true);
}

void ShowNonTaxGrid(WageSession& session, WageControls& window, grid::TDBGrid& grid) {
  LoadNonTaxGrid(session, grid, session.DetailGridWidth);
  GridToFront(window, true);
}

void ShowDeductionGrid(WageSession& session, WageControls& window) {
  LoadDeductionGrid(session, window);
  GridToFront(window, true);
}

void ShowContributionGrid(WageSession& session, WageControls& window) {
  LoadContributionGrid(session, window);
  GridToFront(window, true);
}

void ShowTaxCredit(WageSession& session, WageControls& window) {
  // A caption that is no date fails the event, as a missing table would.
  const vb::Date payDate = vb::CDate(vb::Variant(window.lblPayDate->Caption()));
  const vb::Currency contribution = RoundCents(vb::Variant(window.lblKiwiSaver->Caption()));
  window.lblTaxCredit->SetCaption(vb::CStr(vb::Variant(KiwiSaverTaxCredit(session, payDate, contribution))));
  GridToFront(window, true);
}

void ShowPayePanel(WageSession& session, WageControls& window, bool editable) {
  ShowTaxDetails(session, window);
  window.vsePAYE->ZOrder(0);
  window.txtPAYE->SetFocus();
  SetPayeEditable(*window.txtPAYE, editable);
  window.vsePAYE->window()->update();
}

void ShowPaySlipGrid(WageSession& session, WageControls& window) {
  LoadPaySlipGrid(session, window);
  window.tgrdwages->ZOrder(0);
  window.tgrdwages->Refresh();
}

namespace {

// The PAYE panel of a pay whose PAYE was not worked out: what it is to be worked out on, the
// total taxable as the window shows it and the employee's interval, tax type and code.
void ShowPayeToWorkOut(WageSession& session, WageControls& window) {
  const vb::Variant taxable(window.lblTotalTaxable->Caption());
  if (vb::IsNumeric(taxable)) window.txtCalcOn->SetText(vb::Format(vb::Variant(RoundCents(taxable)), QStringLiteral("currency")));
  dao::Recordset rs = session.WageDB.OpenRecordset(
      QStringLiteral("SELECT TaxTypes.Taxname, PayInterval.Intervalname, Employees.TaxCode FROM (Employees LEFT JOIN "
                     "TaxTypes ON Employees.TaxTypeID = TaxTypes.TaxTypeID) LEFT JOIN PayInterval ON "
                     "Employees.PayIntervalID = PayInterval.PayIntervalID WHERE Employees.EmployeeID = ") +
          QString::number(session.CurrentEmployeeID),
      dao::dbOpenSnapshot, dao::dbReadOnly);
  dao::ScopedClose closing(rs);
  if (rs.EOF_()) return;
  const auto text = [&rs](const char* field) {
    const vb::Variant v = rs.Fields(QLatin1String(field)).Value();
    return v.IsNull() ? QString() : vb::CStr(v);
  };
  const QString type = text("Taxname");
  window.txtTaxType->SetText(type.isEmpty() ? QStringLiteral("None") : type);
  window.txtTaxCode->SetText(text("TaxCode"));
  window.txtpayInterval->SetText(text("Intervalname"));
}

}  // namespace

void ShowTaxDetails(WageSession& session, WageControls& window) {
  const bool notWorkedOut = PayeNotWorkedOut(session, window);
  dao::Recordset rs = session.WageDB.OpenRecordset(
      QStringLiteral("SELECT DISTINCTROW TaxDetails.TaxableAmount, TaxDetails.PAYE, TaxTypes.Taxname, "
                     "PayInterval.Intervalname, Employees.TaxCode FROM (Employees INNER JOIN Wages ON "
                     "Employees.EmployeeID = Wages.EmployeeID) INNER JOIN ((TaxDetails INNER JOIN TaxTypes ON "
                     "TaxDetails.TaxTypeID = TaxTypes.TaxTypeID) INNER JOIN PayInterval ON TaxDetails.PayIntervalID "
                     "= PayInterval.PayIntervalID) ON (PayInterval.PayIntervalID = Employees.PayIntervalID) AND "
                     "(TaxTypes.TaxTypeID = Employees.TaxTypeID) AND (Wages.WageID = TaxDetails.WageID) WHERE "
                     "TaxDetails.WageID=") +
          QString::number(session.CurrentWageID) + QStringLiteral(";"),
      dao::dbOpenSnapshot, dao::dbReadOnly);
  dao::ScopedClose closing(rs);
  for (forms::TextBox* box : {window.txtCalcOn, window.txtPAYE, window.txtTaxType, window.txtTaxCode,
                              window.txtpayInterval}) {
    box->SetText(QString());
  }
  window.txtPAYE->setPlaceholderText(notWorkedOut ? NotWorkedOutText() : QString());
  // A row kept from before its calculation failed is no PAYE of the pay as it stands.
  if (notWorkedOut) {
    ShowPayeToWorkOut(session, window);
  } else if (!rs.EOF_()) {
    const auto money = [&rs](const char* field, forms::TextBox* box) {
      const vb::Variant v = rs.Fields(QLatin1String(field)).Value();
      if (!v.IsNull()) box->SetText(vb::Format(v, QStringLiteral("currency")));
    };
    const auto text = [&rs](const char* field, forms::TextBox* box) {
      const vb::Variant v = rs.Fields(QLatin1String(field)).Value();
      if (!v.IsNull()) box->SetText(vb::CStr(v));
    };
    money("TaxableAmount", window.txtCalcOn);
    money("PAYE", window.txtPAYE);
    text("Taxname", window.txtTaxType);
    text("TaxCode", window.txtTaxCode);
    text("Intervalname", window.txtpayInterval);
  }
  window.lblPayrollTax->SetCaption(GetPayeName());
  window.lblpayrollCalc->SetCaption(QStringLiteral("Total Taxable"));
  window.lblTaxType->SetCaption(QStringLiteral("Tax Type"));
  window.lblTaxCode->SetCaption(QStringLiteral("Tax Code"));
  window.lblPayInterval->SetCaption(QStringLiteral("Pay Interval"));
}

void SetPayeEditable(forms::TextBox& box, bool editable) {
  if (editable) {
    box.SetLocked(false);
    box.SetBackColor(forms::vbWindowBackground);
  } else {
    box.SetBackColor(kLockedBoxBackColor);
    box.SetLocked(true);
  }
}

void StoreFormSize(WageSession& session, QWidget& window) {
  session.FormWidth = forms::WidthTwips(&window);
  session.FormHeight = forms::HeightTwips(&window);
}

}  // namespace wagebook
