#pragma once
// The tax entities (table Partners of the farm database): their edit in the suite's grid editor,
// after which the core tidies them (UpdatePartnerTable).
#include <QString>

#include <cstdint>
#include <functional>

namespace settings {

// The window's list sheet in the grid editor (frm_setup::startdata), handed in by the window.
using StartListSheet =
    std::function<void(std::int32_t& NumCols, QString& Tablename, bool& editit, QString& sql, QString& Caption,
                       QString& prompt, QString& DBName, bool& NoDelete, std::int16_t& NumHeadLines, bool& RadioField)>;

// Writes the column-definition file "Partners" in the data folder (a folder that cannot be
// written raises, and the editor does not start), opens the entities in the grid editor through
// the window's `startdata` ("Edit Tax Entities - only one default"), then tidies the table on the
// farm file (a file that cannot be opened is reported as "UpdatePartnerTable").
void EditTaxEntities(const StartListSheet& startdata);

}  // namespace settings
