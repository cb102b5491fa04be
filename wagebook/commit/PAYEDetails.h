#pragma once
// The data work of the PAYE payment settings window: loading the lists and values from the farm
// database, writing them back to PayeInfo, and the farm database the window keeps open from its
// loading to its unloading.
#include "platform/dao/Database.h"
#include "platform/vb/Variant.h"

namespace wagebook {

class frmPayeInfo;

// Opens the window's farm database (PayeDB, kept until ClosePayeDatabase) and fills the window: the lists with
// the stored choice or the [TAX] default, the electronic-payment tick, the captions with the
// PAYE name, the information texts and the start date.
void LoadPayeDetails(frmPayeInfo& frm);
// Writes the window's values to PayeInfo, in a fixed order; nothing unless the PAYE holding
// account is chosen. A step that fails (a list left without a choice) raises and ends the
// saving there.
void SavePayeDetails(frmPayeInfo& frm);
// Closes and releases the window's farm database.
void ClosePayeDatabase(frmPayeInfo& frm);
// The PAYE start offered when PayeInfo has none: [TAX] PAYEStart when it reads as a date, else
// the start of the farm's financial year. `db` is not used.
vb::Date GetPayeStartDefault(dao::Database& db);

}  // namespace wagebook
