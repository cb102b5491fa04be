// The program's own page services: each routine opens its window. Apart from the interface,
// which the window's header includes, since these reach the windows they open.
#include "settings/windows/PageServices.h"

#include "settings/windows/ListSheets.h"
#include "settings/windows/bas_Deductions.h"
#include "settings/windows/frm_Rebates.h"
#include "settings/windows/frm_setup.h"

namespace settings {

void PageServices::SetUpTaxSteps(frm_setup& frm, std::int32_t& taxId) { settings::SetUpTaxSteps(frm, taxId); }

void PageServices::DeleteRecordsetRecord(frm_setup& frm, forms::DataControl* data, const QString& fieldName,
                                         const QString& kind) {
  (void)frm;
  settings::DeleteRecordsetRecord(data, fieldName, kind);
}

std::unique_ptr<TableEditor> PageServices::NewRebatesEditor(frm_setup& frm) {
  return NewRebatesTableEditor(frm.Session());
}

PageServices& PageServices::Program() {
  // No state: every window may share it.
  static PageServices program;
  return program;
}

}  // namespace settings
