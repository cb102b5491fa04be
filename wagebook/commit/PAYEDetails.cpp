/*
 * Loads and saves the PAYE payment settings window against the farm database's PayeInfo values.
 * LoadPayeDetails opens that database into frm.PayeDB and fills each list through FillSetting,
 * picking the stored choice or its configured default. It then sets the captions, the non-cash
 * tick and the start date. SavePayeDetails writes the chosen item ids back through SavePayeInfo on
 * the same handle, and ClosePayeDatabase releases it. So loading must come before saving, and
 * closing ends the handle both of them use.
 */
#include "wagebook/commit/PAYEDetails.h"

#include "CommonCode/krDAOVBCombo.h"
#include "CommonCode/krFunctions.h"
#include "CommonCode/krPayeInfo.h"
#include "CommonCode/krTranslation.h"
#include "platform/dao/DBEngine.h"
#include "platform/forms/Controls.h"
#include "platform/forms/Lists.h"
#include "platform/vb/Conversions.h"
#include "platform/vb/Format.h"
#include "platform/vb/Operators.h"
#include "wagebook/commit/BasTaxation.h"
#include "wagebook/commit/frmPayeInfo.h"
#include "wagebook/core/modFarmDetails.h"

namespace wagebook {

namespace {

// Lists the secondary-code accounts ordered by their ID when GetCodeOrder is set, and by cached
// name otherwise.
QString AccountsSql() {
  return QStringLiteral("SELECT DISTINCTROW [Secondary Codes ID], [Cached Name]") +
         QStringLiteral("From [Secondary Codes] ") +
         (GetCodeOrder() ? QStringLiteral("Order by [Secondary Codes ID];") : QStringLiteral("Order by [Cached Name];"));
}

// Fills a list with its rows (the second column shown, the first as item data) and chooses the
// stored value of the field, or the default when none is stored.
void FillSetting(dao::Database& db, const QString& sql, forms::ComboBox* list, const QString& field,
                 std::int32_t defaultValue) {
  // PayeInfo gives the field's stored value or the default passed in. For example, with no
  // PayeAccount stored, GetPayeAccount()'s id is the one FillDaoVBCombo selects.
  const std::int32_t stored = vb::CLng(PayeInfo(db, field, vb::Variant(defaultValue)));
  FillDaoVBCombo(sql, list, db, stored, false, QString(), false, true, false);
}

// The id kept as item data of the selected row, which is the query's first column.
std::int32_t ChosenId(const forms::ComboBox* list) { return list->ItemData(list->ListIndex()); }

}  // namespace

void LoadPayeDetails(frmPayeInfo& frm) {
  // db refers to frm.PayeDB itself, so this assignment opens the window's own handle, which saving
  // and closing use later.
  dao::Database& db = frm.PayeDB;
  db = dao::DBEngine().OpenDatabase(GetDataFileName());
  // In the texts below, "|1|" is replaced by args[1], the PAYE name, because the arguments are
  // counted from zero.
  const std::vector<vb::Variant> args{GetIncomeTaxName(), GetPayeName()};

  FillSetting(db,
              QStringLiteral("SELECT DISTINCTROW Months, Prompt From [Tax Periods] ") +
                  QStringLiteral("ORDER BY [Tax Periods].Months;"),
              frm.cmbFreq1, QStringLiteral("PayeFreq"), GetPayeFrequency());
  FillSetting(db, AccountsSql(), frm.cmbHolding1, QStringLiteral("PayeAccount"), GetPayeAccount());
  FillSetting(db, AccountsSql(), frm.cmbPayment, QStringLiteral("PaymentAccount"), GetPaymentAccount());
  FillSetting(db, AccountsSql(), frm.cmbWage1, QStringLiteral("WageAccount"), GetWageAccount());
  frm.lblPAYE1->SetCaption(vb::CStr(args[1]));
  const vb::Variant nonCash = PayeInfo(db, QStringLiteral("PayeNonCash"), vb::Variant(GetPayeNonCash()));
  // Only a stored or default value equal to true ticks the box; anything else leaves it unticked.
  frm.chkNonCash->SetValue(vb::Equal(nonCash, vb::Variant(true)) ? forms::vbChecked : forms::vbUnchecked);
  FillSetting(db, AccountsSql(), frm.cmbAdjust, QStringLiteral("AdjustAccount"), GetAdjustAccount());
  FillSetting(db,
              QStringLiteral("SELECT DISTINCTROW AddressID, BusName From Addresses ") +
                  QStringLiteral("Where (((Addresses.BusinessFlag) = True)) ") +
                  QStringLiteral("ORDER BY Addresses.BusName;"),
              frm.cmbTaxOffice, QStringLiteral("PayeAddressID"), GetPayeAddressID());

  frm.lblTaxOffice->SetCaption(TranslateText(QStringLiteral("Pay |1| to:"), args));
  // Runs after the lists and the tick are set, because it reads their texts and value.
  ShowTaxationInfo(frm);
  frm.lblNoncash->SetCaption(TranslateText(QStringLiteral("|1| made electronically"), args));
  frm.lblHolding->SetCaption(TranslateText(QStringLiteral("|1| Heading"), args));
  frm.lblpayment->SetCaption(TranslateText(QStringLiteral("|1| Payment Heading"), args));

  // The start is kept as a date throughout; a text is only what the box shows.
  vb::Date start = GetPayeStart();
  // A zero date means no [TAX] start is configured. GetPayeStartDefault then reads that setting
  // again and falls back to the financial-year date.
  if (start.days == 0) start = GetPayeStartDefault(db);
  // A PayeStart stored in PayeInfo wins, and start is only its default. The box shows the result
  // as a short date.
  frm.txt_GSTDate->SetText(vb::Format(PayeInfo(db, QStringLiteral("PayeStart"), vb::Variant(start)),
                                      QStringLiteral("Short Date")));
}

void SavePayeDetails(frmPayeInfo& frm) {
  // With no holding account chosen, nothing at all is saved, not even the other lists.
  if (frm.cmbHolding1->ListIndex() <= -1) return;
  dao::Database& db = frm.PayeDB;
  SavePayeInfo(db, QStringLiteral("PAYEAccount"), ChosenId(frm.cmbHolding1));
  SavePayeInfo(db, QStringLiteral("PAYEFreq"), ChosenId(frm.cmbFreq1));
  SavePayeInfo(db, QStringLiteral("WageAccount"), ChosenId(frm.cmbWage1));
  SavePayeInfo(db, QStringLiteral("PaymentAccount"), ChosenId(frm.cmbPayment));
  const QString start = frm.txt_GSTDate->Text();
  // Read back by the regional rules that wrote it, and stored as the date it reads as.
  if (frm.CheckTextDate(start, QStringLiteral("PAYE Start"))) {
    SavePayeInfo(db, QStringLiteral("PAYEStart"), vb::Variant(vb::CDate(vb::Variant(start))));
  }
  // The ids are compared as numbers written out as text. For example, adjust 410 with wage 410
  // leaves AdjustAccount as it was stored.
  if (frm.cmbAdjust->ListIndex() > -1 &&
      QString::number(ChosenId(frm.cmbAdjust)) != QString::number(ChosenId(frm.cmbWage1))) {
    SavePayeInfo(db, QStringLiteral("AdjustAccount"), ChosenId(frm.cmbAdjust));
  }
  // Any tick state other than unchecked is saved as true.
  SavePayeInfo(db, QStringLiteral("PAYENonCash"), vb::Variant(frm.chkNonCash->Value() != forms::vbUnchecked));
  // A tax office is saved only when one is chosen and its id is above zero.
  if (frm.cmbTaxOffice->ListIndex() > -1 && ChosenId(frm.cmbTaxOffice) > 0) {
    SavePayeInfo(db, QStringLiteral("PAYEAddressID"), ChosenId(frm.cmbTaxOffice));
  }
}

void ClosePayeDatabase(frmPayeInfo& frm) {
  dao::Database& db = frm.PayeDB;
  if (db.IsNothing()) return;
  // frm.PayeDB is cleared before the copy is closed, so the window's field is already empty even
  // if Close raises.
  dao::Database closing = db;
  db = dao::Database();
  closing.Close();
}

vb::Date GetPayeStartDefault(dao::Database& /*db*/) {
  const vb::Date configured = GetPayeStart();
  // A configured start is returned as it is; only a zero date falls through to the financial year.
  if (configured.days != 0) return configured;
  return GetFinancialYearDate();
}

}  // namespace wagebook
