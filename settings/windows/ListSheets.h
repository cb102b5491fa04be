#pragma once
// The list sheets of the settings window (members of frm_setup in the old program): the payments,
// the taxable and non-taxable allowances, the occupations and a tax rate's steps, each edited in
// the suite's grid editor (startdata) after its column-definition file has been written to the
// data folder. Errors are reported under "frm_setup." and the member's name; a file that cannot
// be written stops the member before the editor.
#include "platform/editors/ColumnDefinitions.h"

#include <QString>

#include <cstdint>
#include <functional>
#include <vector>

namespace forms {
class DataControl;
}

namespace settings {

class frm_setup;

void ShowPayments(frm_setup& frm);
void ShowTaxAllow(frm_setup& frm);
void ShowNonTaxAllow(frm_setup& frm);
// Then `edited` runs (the wages page fills its occupation combo again).
void ShowAwards(frm_setup& frm, const std::function<void()>& edited);
// The steps of the current tax rate of `taxRates` (the wages page's dat_taxrates), captioned
// "Tax Steps for <TaxName>".
void ShowTaxSteps(frm_setup& frm, forms::DataControl* taxRates);
// The editor's menu event: the steps of the tax type, read-only, on the data module the window
// holds, then Close_Data.
void SetUpTaxSteps(frm_setup& frm, std::int32_t& id);

// The table's column-definition file in the data folder (GetDataRoot), replaced.
void WriteColumnFile(const QString& table, const std::vector<editors::ColumnDefinition>& lines);

}  // namespace settings
