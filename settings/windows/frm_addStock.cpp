/*
 * Builds and runs the add-stock dialog, whose entries are written into the shared SettingsSession
 * rather than returned. Build lays out the controls and Connect wires their events; Form_Load then
 * fills the two combo boxes, sets gIndividual and gSex to match their first items and shows the
 * kept gNumberInMob. The number box is checked by NumberFits before savenumber stores it, both
 * when focus leaves the box and when the dialog closes. cmd_cancel_Click sets cancelled_ before
 * unloading, so Form_QueryUnload skips the number check and Form_Unload skips storing the name.
 */
#include "settings/windows/frm_addStock.h"

#include "settings/core/SettingsSession.h"
#include "settings/core/krReadGlobals.h"
#include "settings/windows/SetupConventions.h"
#include "settings/windows/StockPictures.h"

#include "CommonCode/Messages.h"
#include "CommonCode/krDaoHelpers.h"
#include "CommonCode/krFunctions.h"
#include "CommonCode/krTranslation.h"
#include "CommonCode/krWindowHelpers.h"
#include "platform/dao/Dao.h"
#include "platform/dao/ScopedClose.h"
#include "platform/forms/Controls.h"
#include "platform/forms/KeyCodes.h"
#include "platform/forms/Lists.h"
#include "platform/forms/Placing.h"
#include "platform/forms/Shape.h"
#include "platform/vb/Conversions.h"
#include "platform/vb/VbError.h"

#include <optional>

namespace settings {

namespace {

// Puts a caption in the fixed left column; the 45-twip drop lines its text up with the 330-twip
// boxes placed at the same top.
forms::Label* LabelAt(QWidget* in, const char* name, const char* caption, double top) {
  auto* label = forms::PlaceControl<forms::Label>(in, name, 1260, top + 45, 1320, 285);
  label->SetCaption(QString::fromLatin1(caption));
  return label;
}

}  // namespace

frm_addStock::frm_addStock(SettingsSession& session, QWidget* owner)
    : forms::Form(owner, QStringLiteral("frm_addStock")), session_(session) {
  SetCaption(QStringLiteral("Add Stock"));
  Build();
  Connect();
}

frm_addStock::~frm_addStock() = default;

void frm_addStock::Build() {
  // As high as its buttons and a margin below them.
  Move(0, 0, 5760, 3840);
  picFormPic = forms::PlaceControl<forms::PictureBox>(this, "picFormPic", 180, 180, 900, 900);
  picFormPic->SetStretch(true);
  lbl_season = forms::PlaceControl<forms::Label>(this, "lbl_season", 1260, 180, 4200, 285);
  lbl_PaddockName = LabelAt(this, "lbl_PaddockName", "Name/Tag", 660);
  txt_StockName = forms::PlaceControl<forms::TextBox>(this, "txt_StockName", 2640, 660, 2880, 330);
  // The name is cut at 50 characters as it is typed.
  txt_StockName->SetMaxLength(50);
  lbl_Details = LabelAt(this, "lbl_Details", "Number", 1110);
  txt_NumberInMob = forms::PlaceControl<forms::TextBox>(this, "txt_NumberInMob", 2640, 1110, 1200, 330);
  lbl_Individual = LabelAt(this, "lbl_Individual", "Individual", 1560);
  // A dropdown list cannot be typed into, so Text() is always one of the items added in Form_Load,
  // which the two Click handlers compare against.
  cbo_individual = new forms::ComboBox(this, QStringLiteral("cbo_individual"), -1, forms::vbComboDropdownList);
  cbo_individual->Move(2640, 1560, 1200, 330);
  lbl_Sex = LabelAt(this, "lbl_Sex", "Sex", 2010);
  cbo_Sex = new forms::ComboBox(this, QStringLiteral("cbo_Sex"), -1, forms::vbComboDropdownList);
  cbo_Sex->Move(2640, 2010, 1200, 330);
  lbl_Description = LabelAt(this, "lbl_Description", "Description", 2460);
  txt_Description = forms::PlaceControl<forms::TextBox>(this, "txt_Description", 2640, 2460, 2880, 330);
  cmd_Okay = forms::PlaceControl<forms::CommandButton>(this, "cmd_Okay", 2880, 3240, 1200, 375);
  cmd_Okay->SetCaption(QStringLiteral("&OK"));
  cmd_cancel = forms::PlaceControl<forms::CommandButton>(this, "cmd_cancel", 4200, 3240, 1200, 375);
  cmd_cancel->SetCaption(QStringLiteral("Cancel"));
  // Escape presses this button, so it runs cmd_cancel_Click.
  cmd_cancel->SetCancel(true);
  shpBorder = new forms::Shape(this, QStringLiteral("shpBorder"));
}

void frm_addStock::Connect() {
  connect(cbo_individual, &forms::ComboBox::Click, this, [this] { cbo_individual_Click(); });
  connect(cbo_Sex, &forms::ComboBox::Click, this, [this] { cbo_Sex_Click(); });
  connect(txt_StockName, &forms::TextBox::KeyPress, this, [this](int& key) { txt_StockName_KeyPress(key); });
  // The name is stored each time focus leaves its box, not only on OK; Cancel clears it again
  // afterwards.
  connect(txt_StockName, &forms::TextBox::Validate, this, [this](bool&) { savename(); });
  connect(txt_NumberInMob, &forms::TextBox::KeyPress, this, [this](int& key) { txt_NumberInMob_KeyPress(key); });
  // Setting cancel keeps focus in the number box while its text does not fit, and only text that
  // fits is stored.
  connect(txt_NumberInMob, &forms::TextBox::Validate, this, [this](bool& cancel) {
    cancel = !NumberFits();
    if (!cancel) savenumber();
  });
  connect(cmd_Okay, &forms::CommandButton::Click, this, [this] { cmd_Okay_Click(); });
  connect(cmd_cancel, &forms::CommandButton::Click, this, [this] { cmd_cancel_Click(); });
}

void frm_addStock::Form_Load() {
  try {
    // The database is opened only to read the current season; ScopedClose closes it when the try
    // block ends, whether or not a step throws.
    dao::Database db = dao::DBEngine().OpenDatabase(GetDataFileName());
    dao::ScopedClose closing(db);
    LoadStockPicture(session_, picFormPic);
    // The season is shown with 1900 added and a space before it: 124 read from the database shows
    // as " 2024" in the |0| place.
    lbl_season->SetCaption(
        TranslateText(QStringLiteral("Current season -|0|"),
                      {vb::Variant(QLatin1Char(' ') + QString::number(GetCurrentSeason(db) + 1900))}));
    ApplySkin(this);
    cbo_individual->AddItem(QStringLiteral("False"));
    cbo_individual->AddItem(QStringLiteral("True"));
    cbo_individual->SetListIndex(0);
    // Set directly, so the session matches the shown item whatever SetListIndex raises.
    session_.gIndividual = false;
    cbo_Sex->AddItem(QStringLiteral("Female"));
    cbo_Sex->AddItem(QStringLiteral("Male"));
    cbo_Sex->SetListIndex(0);
    // "F" matches the first item, "Female", just selected.
    session_.gSex = QStringLiteral("F");
    // The number kept shows, so that what is stored is what the user saw.
    txt_NumberInMob->SetText(session_.gNumberInMob == 0 ? QString() : QString::number(session_.gNumberInMob));
    // TrueSwitch picks centring on the owning window over centring on the screen.
    if (session_.TrueSwitch) {
      CentreForm(this);
    } else {
      CentreFormOnScreen(this);
    }
  } catch (const std::exception& e) {
    // Any standard exception becomes a VB error and is raised again with its number kept and this
    // place put before its description.
    const vb::VbError error = vb::ToVbError(e);
    vb::Raise(error.Number(), QStringLiteral("frm_StockDetails - Form_Load ") + error.Description());
  }
}

void frm_addStock::Form_Resize() {
  try {
    // The border follows the inner size on every resize.
    shpBorder->Move(0, 0, ScaleWidth(), ScaleHeight());
  } catch (const std::exception&) {
    // the border is only drawn
  }
}

void frm_addStock::Form_QueryUnload(int& cancel, int /*unloadMode*/) {
  // Only OK and the close box are checked; a cancelled dialog closes whatever the number box
  // holds.
  if (!cancelled_ && !NumberFits()) cancel = 1;
}

void frm_addStock::Form_Unload(int& /*cancel*/) {
  try {
    // Hidden first, then stored. savenumber runs even after Cancel, so a typed number is kept
    // (letters store 0), while the name stays as cmd_cancel_Click cleared it.
    Hide();
    savenumber();
    if (!cancelled_) savename();
  } catch (const std::exception&) {
    // what could be kept is kept
  }
}

void frm_addStock::cbo_individual_Click() {
  // "True" means one animal: the number is forced to 1 and locked. Going back to "False" empties
  // and unlocks the box, so the count must be typed again.
  const bool one = cbo_individual->Text() == QLatin1String("True");
  txt_NumberInMob->SetText(one ? QStringLiteral("1") : QString());
  txt_NumberInMob->SetLocked(one);
  session_.gIndividual = one;
}

void frm_addStock::cbo_Sex_Click() {
  // Only two items exist, so anything but "Female" is stored as "M".
  session_.gSex = cbo_Sex->Text() == QLatin1String("Female") ? QStringLiteral("F") : QStringLiteral("M");
}

void frm_addStock::txt_StockName_KeyPress(int& KeyAscii) {
  // Enter moves on to the number box; setting KeyAscii to 0 keeps the key out of the name.
  if (KeyAscii == forms::vbKeyReturn) {
    txt_NumberInMob->SetFocus();
    KeyAscii = 0;
  } else if (KeyAscii == 34 || KeyAscii == 39) {
    KeyAscii = 0;
  }
}

void frm_addStock::txt_NumberInMob_KeyPress(int& KeyAscii) {
  if (KeyAscii == forms::vbKeyReturn) {
    // Enter only moves focus to OK; it does not press it.
    cmd_Okay->SetFocus();
    KeyAscii = 0;
  }
}

void frm_addStock::cmd_Okay_Click() {
  try {
    // Unload goes through Form_QueryUnload, which may keep the dialog open, and Form_Unload; an
    // exception is swallowed so the click itself never fails.
    Unload();
  } catch (const std::exception&) {
    // closing is all it does
  }
}

void frm_addStock::cmd_cancel_Click() {
  // The name is cleared and cancelled_ set before the shared close path, so Form_Unload does not
  // store the name again and the caller finds gStockName empty.
  session_.gStockName.clear();
  cancelled_ = true;
  cmd_Okay_Click();
}

namespace {

// The number in the box as the class counts it; none when it is no number or beyond the count.
std::optional<std::int32_t> NumberOf(const QString& text) {
  // IsNumeric screens out letters and empty text. CDbl then CLng turn "3.7" into 4, and a CLng
  // VbError for a value past its range (for example "99999999999") gives none.
  const vb::Variant value(text);
  if (!vb::IsNumeric(value)) return std::nullopt;
  try {
    return vb::CLng(vb::CDbl(value));
  } catch (const vb::VbError&) {
    return std::nullopt;
  }
}

}  // namespace

bool frm_addStock::NumberFits() {
  const QString text = txt_NumberInMob->Text();
  // An empty box is no animals; anything else must be a number the class can count, or is told
  // as the settings window tells a number box's entry.
  if (NumberOf(text) || text.trimmed().isEmpty()) return true;
  // IsNumeric tells the two failures apart: numeric text that NumberOf rejected was too large, any
  // other text is no number.
  MsgBoxStub(vb::IsNumeric(vb::Variant(text)) ? QStringLiteral("Number is too large")
                                              : QStringLiteral("Number needs to be a number"),
             vbOKOnly, GetFirmName(), QStringLiteral("Invalid Entry"), QString(), kMsgStyleInvalidEntry,
             session_.TrueSwitch);
  // The box falls back to the kept number, with 0 shown as empty, so the next check passes.
  txt_NumberInMob->SetText(session_.gNumberInMob == 0 ? QString() : QString::number(session_.gNumberInMob));
  return false;
}

void frm_addStock::savenumber() {
  const QString text = txt_NumberInMob->Text();
  // A countable number is stored; non-numeric text, empty included, stores 0; numeric text too
  // large for CLng leaves gNumberInMob as it was.
  if (const std::optional<std::int32_t> number = NumberOf(text)) {
    session_.gNumberInMob = *number;
  } else if (!vb::IsNumeric(vb::Variant(text))) {
    session_.gNumberInMob = 0;
  }
}

void frm_addStock::savename() { session_.gStockName = txt_StockName->Text(); }

void frm_addStock::savedescription() {
  // The description is only kept for a mob, not for a single animal.
  if (!session_.gIndividual) session_.gDescription = txt_Description->Text();
}

}  // namespace settings
