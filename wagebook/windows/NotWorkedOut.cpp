#include "wagebook/windows/NotWorkedOut.h"

#include "CommonCode/krFunctions.h"
#include "CommonCode/krTranslation.h"
#include "platform/dao/Dao.h"
#include "platform/dao/ScopedClose.h"
#include "platform/forms/Controls.h"
#include "platform/forms/DataControl.h"
#include "platform/vb/Conversions.h"
#include "wagebook/core/modPayDetails.h"

namespace wagebook {

namespace {

// A label showing a text of its own in place of its caption, or its caption again.
void ShowInPlaceOfCaption(forms::Label& label, bool inPlace) {
  const QString shown = inPlace ? NotWorkedOutText() : label.Caption();
  if (label.text() != shown && (inPlace || label.text() == NotWorkedOutText())) label.setText(shown);
}

}  // namespace

QString NotWorkedOutText() { return QStringLiteral("Not worked out"); }

bool PayeNotWorkedOut(WageSession& session, WageControls& window) {
  bool notWorkedOut = false;
  if (session.CurrentWageID != 0) {
    dao::Recordset rs = session.WageDB.OpenRecordset(
        QStringLiteral("SELECT PayeNotCalculated, Reference FROM Wages WHERE WageID = ") +
            QString::number(session.CurrentWageID),
        dao::dbOpenSnapshot, dao::dbReadOnly);
    dao::ScopedClose closing(rs);
    if (!rs.EOF_()) {
      const vb::Variant mark = rs.Fields(0).Value();
      notWorkedOut = !mark.IsNull() && vb::CBool(mark) && !IsCommittedReference(rs.Fields(1).Value());
    }
  }
  session.PayeNotWorkedOutWageID = notWorkedOut ? session.CurrentWageID : 0;
  ShowPayeNotWorkedOut(session, window);
  return notWorkedOut;
}

void ShowPayeNotWorkedOut(WageSession& session, WageControls& window) {
  const bool notWorkedOut =
      session.PayeNotWorkedOutWageID != 0 && session.PayeNotWorkedOutWageID == session.CurrentWageID;
  ShowInPlaceOfCaption(*window.lblPaye, notWorkedOut);
  ShowInPlaceOfCaption(*window.lblTakehome, notWorkedOut);
  // The status of an uncommitted pay shown; a committed one's, or none, is left as it is.
  if (!window.datPays->HasRecordset()) return;
  forms::DataRecordset rs = window.datPays->Recordset();
  if (rs.EOF_() || rs.BOF() || ShownPayCommitted(window)) return;
  window.lblpayment[8]->SetCaption(notWorkedOut ? TranslateText(QStringLiteral("Uncommitted, |0| not worked out"),
                                                                {vb::Variant(GetPayeName())})
                                                : QStringLiteral("Uncommitted"));
}

}  // namespace wagebook
