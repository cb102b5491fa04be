#pragma once
// What one page of the settings window asks of the program's other windows: the grid editor's
// menu event opens a tax type's steps (SetUpTaxSteps), the enterprises page deletes its current
// row after asking (DeleteRecordsetRecord, the wage lists' routine) and the taxation page gets its
// rebates editor (NewRebatesEditor). The window holds them (frm_setup::Services()); the program's
// own are Program(), and a test hands the window a recorder derived from them for the one routine
// it looks at.
#include "settings/windows/TableEditor.h"

#include <QString>

#include <cstdint>
#include <memory>

namespace forms {
class DataControl;
}

namespace settings {

class frm_setup;

class PageServices {
 public:
  virtual ~PageServices() = default;

  // The steps of the tax type `taxId`, read-only, on the data module the window holds.
  virtual void SetUpTaxSteps(frm_setup& frm, std::int32_t& taxId);
  // Deletes the current row of a list's data control after asking.
  virtual void DeleteRecordsetRecord(frm_setup& frm, forms::DataControl* data, const QString& fieldName,
                                     const QString& kind);
  // A new, loaded rebates table editor for the taxation page to set up and show.
  virtual std::unique_ptr<TableEditor> NewRebatesEditor(frm_setup& frm);

  // The program's own: each routine opens its window.
  static PageServices& Program();
};

}  // namespace settings
