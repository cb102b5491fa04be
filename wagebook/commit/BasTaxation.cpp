#include "wagebook/commit/BasTaxation.h"

#include "CommonCode/krFunctions.h"
#include "CommonCode/krTranslation.h"
#include "platform/forms/Controls.h"
#include "platform/forms/Lists.h"
#include "platform/vb/Strings.h"
#include "wagebook/commit/frmPayeInfo.h"

namespace wagebook {

namespace {
const QString kCrLf = QStringLiteral("\r\n");
}

void ShowTaxationInfo(frmPayeInfo& frm) {
  const std::vector<vb::Variant> args{GetPayeName(), StripTrailingColon(frm.cmbWage1->Text()),
                                      StripTrailingColon(frm.cmbHolding1->Text()),
                                      StripTrailingColon(frm.cmbPayment->Text())};
  const bool manual = frm.chkNonCash->Value() == 0;

  const QString head = QStringLiteral("To enter WAGES manually in either the Cashbook or e-Payments ") + kCrLf + kCrLf;
  const QString body = QStringLiteral("Make a 'withdrawal' entry for the Net Wage amount and split it:") + kCrLf +
                       QStringLiteral("    ") + QStringLiteral("- Taxable amount debited into |1|") + kCrLf +
                       QStringLiteral("    ") + QStringLiteral("- |0| amount credited into |2|") + kCrLf;
  QString text;
  if (manual) {
    text = head + body;
  } else {
    text = head + QStringLiteral(" Make two transactions") + kCrLf + QStringLiteral("1.") + body +
           QStringLiteral("2.  An ePayment 'Payable' entry of the |0| amount into |3|") + kCrLf;
  }
  text = TranslateText(text, args);
  text += kCrLf + QStringLiteral("Use the Rovevudo to automatically generate above entries");
  frm.lbltaxationInfo->SetCaption(text + kCrLf + kCrLf +
                                  PaymentInstructionText(manual, args[3].Get<QString>(), args[2].Get<QString>(), QString()));

  const QString tick = manual ? QStringLiteral("Tick to pay |0| electronically") : QStringLiteral("Untick to pay |0| manually");
  frm.lblPayeNoncash->SetCaption(
      TranslateText(tick, args) + kCrLf + kCrLf +
      QStringLiteral("NB Wage payments may be set to cash or electronic for each employee in the Address Book"));
}

QString PaymentInstructionText(bool flag, const QString& paymentAccount, const QString& holdingAccount,
                               const QString& partner) {
  const std::vector<vb::Variant> args{GetPayeName(), paymentAccount, partner, holdingAccount};
  const QString instruction = flag ? QStringLiteral("Use a Cashbook 'Withdrawal' to debit |0| payments into |1|.")
                                   : QStringLiteral("Use ePayments to process |0|.");
  const QString heading = partner.isEmpty() ? QStringLiteral("|0| PAYMENTS") : QStringLiteral("PAYMENTS to |2|");
  return TranslateText(heading, args) + kCrLf + TranslateText(instruction, args);
}

QString StripTrailingColon(const QString& text) {
  // The old routine cut one character too many ("Bank:" gave "Ban") and took a colon anywhere in
  // the last three characters; only a trailing colon, with the blanks before it, goes.
  const QString trimmed = vb::Trim(text);
  if (trimmed.size() < 3 || !trimmed.endsWith(QLatin1Char(':'))) return trimmed;
  const QString kept = trimmed.left(trimmed.size() - 1);
  return vb::RTrim(kept);
}

}  // namespace wagebook
