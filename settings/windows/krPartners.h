#pragma once
// The tax entities (table Partners of the farm database): their edit in the suite's grid editor,
// after which the core tidies them (UpdatePartnerTable).
namespace settings {

class frm_setup;

// Writes the column-definition file "Partners" in the data folder (a folder that cannot be
// written raises, and the editor does not start), opens the entities in the grid editor through
// the window's startdata ("Edit Tax Entities - only one default"), then tidies the table on the
// farm file (a file that cannot be opened is reported as "UpdatePartnerTable").
void EditTaxEntities(frm_setup& form);

}  // namespace settings
