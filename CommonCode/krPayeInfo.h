#pragma once
// The farm's PAYE payment settings, and the texts that explain them: one field of the one row of the farm database's PayeInfo
// table, read or written by name (letters compared without case). Nothing is cached: each call
// opens and closes its own recordset, so every read sees the latest write of any program; only a
// PayeInfoRow, which a caller holds while nobody can write the row, answers several fields from
// one reading.
//
// Neither PayeInfo, PayeInfoRow nor SavePayeInfo raises. A failure shows one message through MsgBoxStub, prompt
// "Description - <description>(<number>) was generated in commoncode.payeinfo" (or
// "commoncode.savepayeinfo"), title "<Firm> Error", heading "An Error has Occurred", detail
// "Error <number> <FieldName>"; when several steps fail, the last failure is the one shown.
#include "platform/dao/Database.h"
#include "platform/dao/Recordset.h"
#include "platform/vb/Variant.h"

#include <QString>

// The field's value in the table's first row; `defaultValue` when there is no row, the field is
// Null or holds "" (a stored 0 or False is returned as it is), or the read failed (a missing
// table or field).
vb::Variant PayeInfo(dao::Database& db, const QString& fieldName, const vb::Variant& defaultValue);

// The row read once, for work that reads several fields while the row cannot change (the farm's
// write lock held): each Value answers, and tells a failure, exactly as PayeInfo does for its
// field, the failure to open the table told again for every field asked.
class PayeInfoRow {
 public:
  explicit PayeInfoRow(dao::Database& db);
  ~PayeInfoRow();
  PayeInfoRow(const PayeInfoRow&) = delete;
  PayeInfoRow& operator=(const PayeInfoRow&) = delete;
  vb::Variant Value(const QString& fieldName, const vb::Variant& defaultValue);

 private:
  dao::Recordset rs_;
  bool opened_ = false;
  int openError_ = 0;
  QString openDescription_;
};

// Writes the value into the first row, or into a new row when the table has none, converted by
// the field's type: a Long as a whole number, a Text as text, a Date as a date (a text read by
// the regional settings), a Yes/No as a Boolean. A field of any other type is left alone. A
// value that does not convert, or a field the table lacks, writes nothing.
void SavePayeInfo(dao::Database& db, const QString& fieldName, const vb::Variant& value);

// SavePayeInfo's write, raising its error instead of showing it (nothing of the row changed), for
// a caller that writes several fields as one piece of work.
void WritePayeInfo(dao::Database& db, const QString& fieldName, const vb::Variant& value);

// The text trimmed, without one trailing ":" and the blanks before it ("Wages :" → "Wages"); a
// text of fewer than three characters comes back trimmed.
QString StripTrailingColon(const QString& text);

// The PAYE payment heading and instruction, with the PAYE name of the configuration: manual
// (flag True) into the payment account, else through the electronic payments; the heading names
// the partner when one is given.
QString PaymentInstructionText(bool flag, const QString& paymentAccount, const QString& holdingAccount,
                               const QString& partner);

// How wages and PAYE are entered by hand, for the wage, PAYE holding and payment accounts as
// their lists show them (a trailing " :" dropped) and whether PAYE is paid electronically:
// `taxationInfo` the ten-line (manual) or twelve-line (electronic) steps, `payeNoncash` what the
// electronic tick does.
struct PayeExplanations {
  QString taxationInfo;
  QString payeNoncash;
};
PayeExplanations ExplainPayeEntries(const QString& wageAccount, const QString& holdingAccount,
                                    const QString& paymentAccount, bool electronic);
