/*
 * Fills the GST return period list and passes the period and diary-unit choices to the core's
 * stores as soon as they are made. SetGSTPeriods fills the list from the window's farm database
 * and selects the stored period. lst_GST_Click and optDiaryChange store the user's choice.
 */
#include "settings/windows/bas_SETUP.h"

#include "settings/core/PageSaves.h"
#include "settings/core/Reporting.h"
#include "settings/windows/frm_setup.h"

#include "CommonCode/Messages.h"
#include "platform/dao/Dao.h"
#include "platform/forms/Controls.h"
#include "platform/forms/DataControl.h"
#include "platform/forms/Lists.h"
#include "platform/vb/Conversions.h"
#include "platform/vb/VbError.h"

#include <exception>

namespace settings {

void SetGSTPeriods(frm_setup& frm, int index) {
  RunReported(QStringLiteral("SetGSTPeriods"), [&] {
    forms::ListBox* list = frm.C().lst_ReturnPeriod.at(static_cast<std::size_t>(index));
    const vb::Variant stored = FarmDetail(frm, QStringLiteral("GST Period"));
    // A stored period that is not a number falls back to 2 months.
    const std::int32_t period = vb::IsNumeric(stored) ? vb::CLng(stored) : 2;
    dao::Recordset rs = frm.Session().gFarmDatabase.OpenRecordset(
        QStringLiteral("SELECT DISTINCTROW [Tax Periods].Prompt, [Tax Periods].Months ") +
            QStringLiteral("From [Tax Periods] ") + QStringLiteral("ORDER BY [Tax Periods].Months;"),
        dao::dbOpenSnapshot);
    list->Clear();
    for (; !rs.EOF_(); rs.MoveNext()) {
      list->AddItem(forms::FieldText(rs.Fields(0).Value()));
      list->SetItemData(list->NewIndex(), vb::CLng(rs.Fields(1).Value()));
    }
    rs.Close();
    // The first item whose months equal the stored period is chosen. If none matches, the list
    // stays without a selection.
    for (int i = 0; i < list->ListCount(); ++i) {
      if (list->ItemData(i) == period) {
        list->SetListIndex(i);
        break;
      }
    }
  });
}

void lst_GST_Click(frm_setup& frm, int index) {
  try {
    // index picks the full (0) or short (1) page's list. at throws for any other index, and the
    // handler reports it.
    forms::ListBox* list = frm.C().lst_ReturnPeriod.at(static_cast<std::size_t>(index));
    // Setting the list to the stored period as the page is set up raises its Click too: the core
    // writes nothing then.
    StoreGSTPeriod(frm.Session().gFarmDatabase, list->ItemData(list->ListIndex()));
  } catch (const std::exception& e) {
    ReportError(vb::ToVbError(e).Description(), QStringLiteral("SETUP"), QStringLiteral("lst_GST_Click_Error"));
  }
}

void optDiaryChange(frm_setup& frm) {
  RunReported(QStringLiteral("optDiaryChange"), [&] {
    // A set option button 0 means metric; any other state stores imperial.
    const bool metric = frm.Control<forms::OptionButton>(QStringLiteral("opt_diary"), 0)->Value();
    StoreDiaryUnits(frm.Session().gFarmDatabase, metric);
  });
}

}  // namespace settings
