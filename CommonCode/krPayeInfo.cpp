#include "CommonCode/krPayeInfo.h"

#include "CommonCode/Messages.h"
#include "CommonCode/krFunctions.h"
#include "CommonCode/krTranslation.h"
#include "platform/dao/DaoTypes.h"
#include "platform/dao/Field.h"
#include "platform/dao/Recordset.h"
#include "platform/vb/Conversions.h"
#include "platform/vb/Strings.h"
#include "platform/vb/VbError.h"

#include <vector>

namespace {

const QString kTable = QStringLiteral("PayeInfo");
const QString kCrLf = QStringLiteral("\r\n");

// The old routines ran every step whatever failed before it and reported the last failure once
// at the end. A step that needs what a failed one should have produced is not run at all here
// (it could only fail again with a less telling error, or write a row that was never meant).
class LastError {
 public:
  void Note(const vb::VbError& e) { Note(e.Number(), e.Description()); }
  void Note(int number, const QString& description) {
    number_ = number;
    description_ = description;
  }
  bool Any() const { return number_ != 0; }
  void Show(const QString& procedure, const QString& fieldName) const {
    MsgBoxStub(QStringLiteral("Description - ") + description_ + QStringLiteral("(") + QString::number(number_) +
                   QStringLiteral(") was generated in ") + procedure,
               vbOKOnly, GetFirmName() + QStringLiteral(" Error"), QStringLiteral("An Error has Occurred"),
               QStringLiteral("Error ") + QString::number(number_) + QStringLiteral(" ") + fieldName,
               kMsgStyleInformation, false);
  }

 private:
  int number_ = 0;
  QString description_;
};

// Whether the value has length 0 as the runtime's Len saw it: nothing taken, or an empty text.
bool HasNoLength(const vb::Variant& v) {
  if (v.IsEmpty()) return true;
  if (v.Holds<QString>()) return v.Get<QString>().isEmpty();
  if (v.Holds<QByteArray>()) return v.Get<QByteArray>().isEmpty();
  return false;
}

}  // namespace

PayeInfoRow::PayeInfoRow(dao::Database& db) {
  try {
    rs_ = db.OpenRecordset(kTable, dao::dbOpenSnapshot);
    opened_ = true;
  } catch (const vb::VbError& e) {
    openError_ = e.Number();
    openDescription_ = e.Description();
  }
}

PayeInfoRow::~PayeInfoRow() {
  if (!opened_) return;
  try {
    rs_.Close();
  } catch (const vb::VbError&) {
    // A snapshot's rows are in memory: closing it lets go of nothing another reader could miss.
  }
}

vb::Variant PayeInfoRow::Value(const QString& fieldName, const vb::Variant& defaultValue) {
  LastError error;
  if (!opened_) error.Note(openError_, openDescription_);
  vb::Variant result;
  if (opened_) {
    try {
      if (!rs_.EOF_()) {
        vb::Variant value = rs_.Fields(fieldName).Value();
        if (!value.IsNull()) result = std::move(value);
      }
    } catch (const vb::VbError& e) {
      error.Note(e);
    }
  }
  if (HasNoLength(result)) result = defaultValue;
  if (error.Any()) error.Show(QStringLiteral("commoncode.payeinfo"), fieldName);
  return result;
}

vb::Variant PayeInfo(dao::Database& db, const QString& fieldName, const vb::Variant& defaultValue) {
  return PayeInfoRow(db).Value(fieldName, defaultValue);
}

void WritePayeInfo(dao::Database& db, const QString& fieldName, const vb::Variant& value) {
  dao::Recordset rs = db.OpenRecordset(kTable, dao::dbOpenDynaset);
  bool editing = false;
  try {
    dao::Field field = rs.Fields(fieldName);
    if (rs.EOF_()) {
      rs.AddNew();
    } else {
      rs.Edit();
    }
    editing = true;
    bool assigned = true;
    switch (field.Type()) {
      case dao::dbLong:
        field = vb::Variant(vb::CLng(value));
        break;
      case dao::dbText:
        field = vb::Variant(vb::CStr(value));
        break;
      case dao::dbDate:
        field = vb::Variant(vb::CDate(value));
        break;
      case dao::dbBoolean:
        field = vb::Variant(vb::CBool(value));
        break;
      default:
        assigned = false;  // other types were never written by these settings
        break;
    }
    if (assigned) {
      rs.Update();
    } else {
      rs.CancelUpdate();
    }
    editing = false;
  } catch (const vb::VbError&) {
    // A value that did not convert leaves the row as it was (and adds none to an empty table).
    if (editing) {
      try {
        rs.CancelUpdate();
      } catch (const vb::VbError&) {
        // The error on its way out is the one to report; the row was never written.
      }
    }
    try {
      rs.Close();
    } catch (const vb::VbError&) {
      // The error on its way out is the one to report; closing loses nothing.
    }
    throw;
  }
  rs.Close();
}

void SavePayeInfo(dao::Database& db, const QString& fieldName, const vb::Variant& value) {
  try {
    WritePayeInfo(db, fieldName, value);
  } catch (const vb::VbError& e) {
    LastError error;
    error.Note(e);
    error.Show(QStringLiteral("commoncode.savepayeinfo"), fieldName);
  }
}

QString StripTrailingColon(const QString& text) {
  // The old routine cut one character too many ("Bank:" gave "Ban") and took a colon anywhere in
  // the last three characters; only a trailing colon, with the blanks before it, goes.
  const QString trimmed = vb::Trim(text);
  if (trimmed.size() < 3 || !trimmed.endsWith(QLatin1Char(':'))) return trimmed;
  return vb::RTrim(trimmed.left(trimmed.size() - 1));
}

QString PaymentInstructionText(bool flag, const QString& paymentAccount, const QString& holdingAccount,
                               const QString& partner) {
  const std::vector<vb::Variant> args{GetPayeName(), paymentAccount, partner, holdingAccount};
  const QString instruction = flag ? QStringLiteral("Use a Cashbook 'Withdrawal' to debit |0| payments into |1|.")
                                   : QStringLiteral("Use ePayments to process |0|.");
  const QString heading = partner.isEmpty() ? QStringLiteral("|0| PAYMENTS") : QStringLiteral("PAYMENTS to |2|");
  return TranslateText(heading, args) + kCrLf + TranslateText(instruction, args);
}

PayeExplanations ExplainPayeEntries(const QString& wageAccount, const QString& holdingAccount,
                                    const QString& paymentAccount, bool electronic) {
  const std::vector<vb::Variant> args{GetPayeName(), StripTrailingColon(wageAccount),
                                      StripTrailingColon(holdingAccount), StripTrailingColon(paymentAccount)};
  const QString head = QStringLiteral("To enter WAGES manually in either the Cashbook or e-Payments ") + kCrLf + kCrLf;
  const QString split = QStringLiteral("Make a 'withdrawal' entry for the Net Wage amount and split it:") + kCrLf +
                        QStringLiteral("    - Taxable amount debited into |1|") + kCrLf +
                        QStringLiteral("    - |0| amount credited into |2|") + kCrLf;
  QString text = electronic ? head + QStringLiteral(" Make two transactions") + kCrLf + QStringLiteral("1.") + split +
                                  QStringLiteral("2.  An ePayment 'Payable' entry of the |0| amount into |3|") + kCrLf
                            : head + split;
  text = TranslateText(text, args) + kCrLf + QStringLiteral("Use the Rovevudo to automatically generate above entries");

  PayeExplanations texts;
  texts.taxationInfo = text + kCrLf + kCrLf +
                       PaymentInstructionText(!electronic, vb::CStr(args[3]), vb::CStr(args[2]), QString());
  const QString tick =
      electronic ? QStringLiteral("Untick to pay |0| manually") : QStringLiteral("Tick to pay |0| electronically");
  texts.payeNoncash =
      TranslateText(tick, args) + kCrLf + kCrLf +
      QStringLiteral("NB Wage payments may be set to cash or electronic for each employee in the Address Book");
  return texts;
}
