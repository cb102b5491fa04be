#pragma once
// The tax entities (table Partners of the farm database): their edit in the suite's grid editor
// and the tidying after it.
namespace settings {

class frm_setup;

// Writes the column-definition file "Partners" in the data folder (a folder that cannot be
// written raises, and the editor does not start), opens the entities in the grid editor through
// the window's startdata ("Edit Tax Entities - only one default"), then tidies the table.
void EditTaxEntities(frm_setup& form);

// After an edit, in one transaction: rows without a name go; of the default rows, by PartnerID,
// the first with a tax number stays the default (else the first), the others are cleared; the
// farm's GST registration number takes the kept default's number when it has one. A failure
// changes nothing and is reported ("UpdatePartnerTable").
void UpdatePartnerTable();

}  // namespace settings
