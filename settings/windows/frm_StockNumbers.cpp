/*
 * Builds a fixed layout of a picture, a name label, a hidden data control and a two-column grid
 * bound to that control, with one OK button that Escape also presses. Form_Load gives the data
 * control its database file, then loads the stock picture, sets the column captions, skins the
 * window and centres it. Closing by OK unloads the form, and Form_Unload writes the data control's
 * pending record before the window goes. Build must run before the OK button is connected, because
 * it is Build that creates the button.
 */
#include "settings/windows/frm_StockNumbers.h"

#include "settings/core/SettingsSession.h"
#include "settings/windows/SetupConventions.h"
#include "settings/windows/StockPictures.h"

#include "CommonCode/krFunctions.h"
#include "CommonCode/krGrid.h"
#include "CommonCode/krWindowHelpers.h"
#include "platform/forms/Controls.h"
#include "platform/forms/DataControl.h"
#include "platform/forms/Shape.h"
#include "platform/grid/TDBGrid.h"
#include "platform/vb/VbError.h"

namespace settings {

frm_StockNumbers::frm_StockNumbers(SettingsSession& session, QWidget* owner)
    : forms::Form(owner, QStringLiteral("frm_StockNumbers")), session_(session) {
  SetCaption(QStringLiteral("Number in Mob"));
  Build();
  // Connected only after Build, since cmd_Okay is null until Build has made it.
  connect(cmd_Okay, &forms::CommandButton::Click, this, [this] { cmd_Okay_Click(); });
}

frm_StockNumbers::~frm_StockNumbers() = default;

void frm_StockNumbers::Build() {
  Move(0, 0, 4800, 4560);
  picFormPic = new forms::PictureBox(this, QStringLiteral("picFormPic"));
  picFormPic->Move(180, 180, 900, 900);
  picFormPic->SetStretch(true);
  lbl_Stockname = new forms::Label(this, QStringLiteral("lbl_Stockname"));
  lbl_Stockname->SetUseMnemonic(false);
  lbl_Stockname->Move(1260, 420, 3300, 285);
  dat_StockDetails = new forms::DataControl(this, QStringLiteral("dat_StockDetails"));
  dat_StockDetails->Move(180, 3600, 2400, 330);
  dat_StockDetails->SetVisible(false);
  tgrd_StockDetails = new grid::TDBGrid(this, QStringLiteral("tgrd_StockDetails"));
  tgrd_StockDetails->Move(180, 1200, 4380, 2580);
  grid::Column& season = tgrd_StockDetails->Columns().Add(0);
  season.SetDataField(QStringLiteral("Season"));
  season.SetLocked(true);  // a season is the class's row, not a value to change
  grid::Column& number = tgrd_StockDetails->Columns().Add(1);
  number.SetDataField(QStringLiteral("Number in mob"));
  season.SetWidth(1500);
  number.SetWidth(2400);
  // The grid is bound here, but the data control has no database until Form_Load names one, so no
  // rows show before the load.
  tgrd_StockDetails->SetDataSource(dat_StockDetails);
  cmd_Okay = new forms::CommandButton(this, QStringLiteral("cmd_Okay"));
  cmd_Okay->SetCaption(QStringLiteral("&OK"));
  cmd_Okay->Move(3360, 3900, 1200, 375);
  // Escape closes the dialog as its one button does.
  cmd_Okay->SetCancel(true);
  shpBorder = new forms::Shape(this, QStringLiteral("shpBorder"));
}

void frm_StockNumbers::Form_Load() {
  // From this point the hidden data control reads the data file, and the bound grid fills from it.
  dat_StockDetails->SetDatabaseName(GetDataFileName());
  LoadStockPicture(session_, picFormPic);
  SetStockNumberColumns();
  ApplySkin(this);
  // TrueSwitch chooses between CentreForm and CentreFormOnScreen.
  if (session_.TrueSwitch) {
    CentreForm(this);
  } else {
    CentreFormOnScreen(this);
  }
}

void frm_StockNumbers::SetStockNumberColumns() {
  SetGridColumnCaptions(tgrd_StockDetails,
                        {vb::Variant(QStringLiteral("Season")), vb::Variant(QStringLiteral("Numbers")), vb::Variant()});
}

void frm_StockNumbers::Form_Resize() {
  try {
    // The border follows the client area on every resize; a failure is ignored because only the
    // drawing depends on it.
    shpBorder->Move(0, 0, ScaleWidth(), ScaleHeight());
  } catch (const std::exception&) {
    // the border is only drawn
  }
}

void frm_StockNumbers::cmd_Okay_Click() {
  try {
    // Unloading runs Form_Unload, which is where the edited number is written.
    Unload();
  } catch (const std::exception&) {
    // closing is all it does
  }
}

void frm_StockNumbers::Form_Unload(int& /*cancel*/) {
  try {
    // A write happens only when a recordset is open. On an error the message is shown, but cancel
    // is left untouched, so the dialog still closes and the refused value is dropped.
    if (dat_StockDetails->HasRecordset()) dat_StockDetails->UpdateRecord();
  } catch (const std::exception& e) {
    // A number the field cannot take is told as the grid tells it, and is not kept.
    forms::DataControl::ShowMessage(vb::ToVbError(e).Description());
  }
}

}  // namespace settings
