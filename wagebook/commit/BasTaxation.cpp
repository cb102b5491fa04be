/*
 * Refreshes the two information labels of the PAYE payment settings window. ExplainPayeEntries is
 * given the texts of the wage, holding and payment lists and whether the non-cash box is ticked,
 * and each label gets one of its two texts.
 */
#include "wagebook/commit/BasTaxation.h"

#include "CommonCode/krPayeInfo.h"
#include "platform/forms/Controls.h"
#include "platform/forms/Lists.h"
#include "wagebook/commit/frmPayeInfo.h"

namespace wagebook {

void ShowTaxationInfo(frmPayeInfo& frm) {
  const PayeExplanations texts = ExplainPayeEntries(frm.cmbWage1->Text(), frm.cmbHolding1->Text(),
                                                    frm.cmbPayment->Text(), frm.chkNonCash->Value() != 0);
  frm.lbltaxationInfo->SetCaption(texts.taxationInfo);
  frm.lblPayeNoncash->SetCaption(texts.payeNoncash);
}

}  // namespace wagebook
