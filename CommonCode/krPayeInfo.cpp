#include "CommonCode/krPayeInfo.h"

#include "CommonCode/Messages.h"
#include "CommonCode/krFunctions.h"
#include "platform/dao/DaoTypes.h"
#include "platform/dao/Field.h"
#include "platform/dao/Recordset.h"
#include "platform/vb/Conversions.h"
#include "platform/vb/VbError.h"

namespace {

const QString kTable = QStringLiteral("PayeInfo");

// The old routines ran every step whatever failed before it and reported the last failure once
// at the end. A step that needs what a failed one should have produced is not run at all here
// (it could only fail again with a less telling error, or write a row that was never meant).
class LastError {
 public:
  void Note(const vb::VbError& e) {
    number_ = e.Number();
    description_ = e.Description();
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

void CloseQuietly(dao::Recordset& rs, LastError& error) {
  try {
    rs.Close();
  } catch (const vb::VbError& e) {
    error.Note(e);
  }
}

}  // namespace

vb::Variant PayeInfo(dao::Database& db, const QString& fieldName, const vb::Variant& defaultValue) {
  LastError error;
  vb::Variant result;
  dao::Recordset rs;
  bool opened = false;
  try {
    rs = db.OpenRecordset(kTable, dao::dbOpenSnapshot);
    opened = true;
  } catch (const vb::VbError& e) {
    error.Note(e);
  }
  if (opened) {
    try {
      if (!rs.EOF_()) {
        vb::Variant value = rs.Fields(fieldName).Value();
        if (!value.IsNull()) result = std::move(value);
      }
    } catch (const vb::VbError& e) {
      error.Note(e);
    }
  }
  if (HasNoLength(result)) result = defaultValue;
  if (opened) CloseQuietly(rs, error);
  if (error.Any()) error.Show(QStringLiteral("commoncode.payeinfo"), fieldName);
  return result;
}

void SavePayeInfo(dao::Database& db, const QString& fieldName, const vb::Variant& value) {
  LastError error;
  dao::Recordset rs;
  try {
    rs = db.OpenRecordset(kTable, dao::dbOpenDynaset);
  } catch (const vb::VbError& e) {
    error.Note(e);
    error.Show(QStringLiteral("commoncode.savepayeinfo"), fieldName);
    return;
  }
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
  } catch (const vb::VbError& e) {
    error.Note(e);
  }
  // A value that did not convert leaves the row as it was (and adds none to an empty table).
  if (editing) {
    try {
      rs.CancelUpdate();
    } catch (const vb::VbError&) {
    }
  }
  CloseQuietly(rs, error);
  if (error.Any()) error.Show(QStringLiteral("commoncode.savepayeinfo"), fieldName);
}
