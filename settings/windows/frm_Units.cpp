/*
 * Builds the dialog inside one borderless frame, fills it at load from [Farm Details] and the tax
 * settings, and saves on unload. Form_Load opens db_ and records what each box showed. Form_Unload
 * calls UpdateFarmDetails, which passes only the values that differ from those records to
 * SaveFarmUnits, then calls UpdatePAYEInfo, and finally closes db_. Every save helper works
 * through the db_ handle that Form_Load opened, so none of them can run before the load. Choosing
 * a unit system calls updatefielddefs at once rather than waiting for the close, and click
 * handlers run their errors through RunReported.
 */
#include "settings/windows/frm_Units.h"

#include "settings/core/FarmUnits.h"
#include "settings/core/PageSaves.h"
#include "settings/core/Reporting.h"
#include "settings/core/SettingsSession.h"
#include "settings/core/krReadGlobals.h"

#include "CommonCode/Messages.h"
#include "CommonCode/krFunctions.h"
#include "CommonCode/krTranslation.h"
#include "CommonCode/krWindowHelpers.h"
#include "platform/dao/Dao.h"
#include "platform/dao/DaoErrors.h"
#include "platform/dao/ScopedClose.h"
#include "platform/forms/Controls.h"
#include "platform/forms/Lists.h"
#include "platform/forms/Placing.h"
#include "platform/forms/Runtime.h"
#include "platform/vb/Conversions.h"

#include <QTimer>

#include <initializer_list>
#include <optional>

namespace settings {

namespace {

forms::Label* LabelAt(QWidget* in, const char* name, int index, const char* caption, double left, double top,
                      double width) {
  // The label sits 45 below the given top and is 285 high; for example, a top of 240 puts it at
  // 285. Index -1 is passed for single controls, and 0 or 1 for the members of the option and
  // label arrays.
  auto* label = forms::PlaceControl<forms::Label>(in, name, index, left, top + 45, width, 285);
  label->SetCaption(QString::fromLatin1(caption));
  return label;
}

// The box's text when the user changed it from what the dialog showed; nothing otherwise.
std::optional<QString> Changed(const QString& text, const QString& shown) {
  return text == shown ? std::nullopt : std::optional<QString>(text);
}

}  // namespace

frm_Units::frm_Units(SettingsSession& session, QWidget* owner)
    : forms::Form(owner, QStringLiteral("frm_Units")), session_(session) {
  SetCaption(QStringLiteral("Setup Information"));
  Build();
  Connect();
}

frm_Units::~frm_Units() = default;

void frm_Units::Build() {
  Move(0, 0, 5520, 4680);
  // Every control is placed in this frame (f below), and the frame covers the whole form.
  els_Form = forms::PlaceControl<forms::Frame>(this, "els_Form", -1, 0, 0, 5520, 4680);
  els_Form->SetBorderStyle(0);
  QWidget* f = els_Form;
  lbl_name = LabelAt(f, "lbl_name", -1, "Farm name", 240, 240, 1680);
  txt_farmname = forms::PlaceControl<forms::TextBox>(f, "txt_farmname", -1, 2040, 240, 3240, 330);
  lbl_area = LabelAt(f, "lbl_area", -1, "Area ", 240, 690, 1680);
  txt_farmarea = forms::PlaceControl<forms::TextBox>(f, "txt_farmarea", -1, 2040, 690, 1200, 330);
  // Area stays hidden unless Form_Load finds a farm edition.
  lbl_area->SetVisible(false);
  txt_farmarea->SetVisible(false);
  lbl_diary = LabelAt(f, "lbl_diary", -1, "Units of measure", 240, 1140, 3000);
  const char* const systems[2] = {"Imperial (Acres, Pounds, Yards)", "Metric (Hectares, Kgs, Metres)"};
  for (int i = 0; i < 2; ++i) {
    // The rows sit at tops 1500 and 1860. Each label is given top - 45 so that LabelAt's +45
    // brings it back level with its option button.
    const double top = 1500 + 360 * i;
    opt_diary[static_cast<std::size_t>(i)] =
        forms::PlaceControl<forms::OptionButton>(f, "opt_diary", i, 480, top, 300, 285);
    lbl_optDiary[static_cast<std::size_t>(i)] = LabelAt(f, "lbl_optDiary", i, systems[i], 840, top - 45, 4200);
  }
  lbl_taxrate = LabelAt(f, "lbl_taxrate", -1, "Rate", 240, 2340, 1680);
  txt_taxrate = forms::PlaceControl<forms::TextBox>(f, "txt_taxrate", -1, 2040, 2340, 900, 330);
  lbl_taxBasis = LabelAt(f, "lbl_taxBasis", -1, "Basis", 240, 2790, 1680);
  cmb_taxbasis = forms::PlaceControl<forms::ComboBox>(f, "cmb_taxbasis", -1, 2040, 2790, 2400, 330);
  Label1 = LabelAt(f, "Label1", -1, "Tax Office Name", 240, 3240, 1680);
  txtTaxoffice = forms::PlaceControl<forms::TextBox>(f, "txtTaxoffice", -1, 2040, 3240, 3240, 330);
  cmd_Okay = forms::PlaceControl<forms::CommandButton>(f, "cmd_Okay", -1, 3960, 3900, 1320, 375);
  cmd_Okay->SetCaption(QStringLiteral("&OK"));
  // Escape closes the dialog as OK and the close box do (each saves).
  cmd_Okay->SetCancel(true);
}

void frm_Units::Connect() {
  connect(cmd_Okay, &forms::CommandButton::Click, this, [this] { cmd_Okay_Click(); });
  for (forms::OptionButton* option : opt_diary) {
    // The index the control array gave the button (0 for imperial, 1 for metric) is captured for
    // the handler.
    const int index = option->Index();
    connect(option, &forms::OptionButton::Click, this, [this, index] { opt_diary_Click(index); });
  }
  connect(txt_farmname, &forms::TextBox::GotFocus, this, [this] { txt_farmname_GotFocus(); });
  connect(txt_farmarea, &forms::TextBox::GotFocus, this, [this] { txt_farmarea_GotFocus(); });
  connect(txt_taxrate, &forms::TextBox::GotFocus, this, [this] { txt_taxrate_GotFocus(); });
  connect(txtTaxoffice, &forms::TextBox::GotFocus, this, [this] { txtTaxoffice_GotFocus(); });
}

// --- life cycle -----------------------------------------------------------------------------------

void frm_Units::Form_Load() {
  // The hourglass is reset on both paths: at the end of the try block, and in the catch before the
  // error is rethrown.
  forms::Screen::SetMousePointer(forms::vbHourglass);
  try {
    db_ = dao::DBEngine().OpenDatabase(GetDataFileName());
    dao::Recordset details = db_.OpenRecordset(QStringLiteral("SELECT * FROM [Farm Details]"), dao::dbOpenSnapshot);
    const std::vector<vb::Variant> tax{vb::Variant(GetTaxName())};
    // |0| takes the tax name; the basis label below is built the same way.
    lbl_taxrate->SetCaption(TranslateText(QStringLiteral("|0| rate"), tax));
    lbl_taxBasis->SetCaption(TranslateText(QStringLiteral("|0| basis"), tax));
    if (!details.EOF_()) {
      details.MoveFirst();
      // In other editions the units controls are hidden and mMetricUnits keeps its default of
      // false.
      if (!IsFarmEdition(session_.gLaunchOption)) {
        lbl_name->SetCaption(session_.gLaunchOption == 11 ? QStringLiteral("Business Name")
                                                          : QStringLiteral("Club Name"));
        for (QWidget* control :
             std::initializer_list<QWidget*>{lbl_diary, opt_diary[0], opt_diary[1], lbl_optDiary[0], lbl_optDiary[1]})
          control->setVisible(false);
      } else {
        const vb::Variant units = details.Fields(QStringLiteral("Diary Units")).Value();
        QString unit;
        // Ticking the stored system brings the diary's field definitions in line with it.
        if (!units.IsNull() && vb::CStr(units) == QLatin1String("I")) {
          opt_diary[0]->SetValue(true);
          unit = QStringLiteral("acres");
          mMetricUnits = false;
        } else {
          opt_diary[1]->SetValue(true);
          unit = QStringLiteral("hectares");
          mMetricUnits = true;
        }
        lbl_area->SetVisible(true);
        txt_farmarea->SetVisible(true);
        txt_farmarea->SetText(QString::number(GetEffectiveArea(session_, db_)));
        lbl_area->SetCaption(TranslateText(QStringLiteral("Area (|0|)"), {vb::Variant(unit)}));
      }
      txt_farmname->SetText(GetFarmName(session_, db_));
      txt_taxrate->SetText(GetGSTRate());
      txtTaxoffice->SetText(GetTaxofficename());
      cmb_taxbasis->Clear();
      cmb_taxbasis->AddItem(GetPaymentBasisName());
      cmb_taxbasis->AddItem(GetInvoiceBasisName());
      // Index 0 is the payment basis and 1 the invoice basis; UpdateFarmDetails maps index 0 back
      // to cashBasis true.
      cmb_taxbasis->SetListIndex(GetCashBasis() ? 0 : 1);
      details.Close();
    } else {
      details.Close();
      // Nothing to set up: the dialog goes as soon as its load has ended.
      QTimer::singleShot(0, this, [this] { UnloadUnitsForm(); });
    }
    // The snapshot is taken in both branches and after every box is filled, so later comparisons
    // see only the user's edits.
    shownName_ = txt_farmname->Text();
    shownArea_ = txt_farmarea->Text();
    shownRate_ = txt_taxrate->Text();
    shownTaxOffice_ = txtTaxoffice->Text();
    shownBasis_ = cmb_taxbasis->ListIndex();
    shownMetric_ = mMetricUnits;
    ApplySkin(this);
    forms::Screen::SetMousePointer(forms::vbDefault);
  } catch (...) {
    forms::Screen::SetMousePointer(forms::vbDefault);
    throw;
  }
}

void frm_Units::Form_Unload(int& cancel) {
  bool nameGiven = true;
  // Traced cases: an empty name with OK chosen, or a refused name, returns with cancel set. An
  // empty name with Cancel chosen gives ok false, so the dialog closes with the farm details
  // unsaved, while the PAYE step below still runs.
  const bool ok = UpdateFarmDetails(nameGiven);
  // The name is to be given again: the dialog stays with the user's entries.
  if (!nameGiven && ok) {
    cancel = 1;
    return;
  }
  // A failed step was told once its transaction had ended; the next still runs, and the dialog
  // goes, so that a file that takes no writes never holds the user in it.
  UpdatePAYEInfo();
  // The handle is closed and replaced with an empty one once both steps have used it.
  dao::CloseHandle(db_);
  db_ = dao::Database();
}

void frm_Units::UnloadUnitsForm() { Unload(); }

void frm_Units::cmd_Okay_Click() {
  // RunReported tags any error with this form and handler; Unload then runs the saves in
  // Form_Unload.
  RunReported(FormPlace("frm_Units", "cmd_Okay_Click"), [&] { Unload(); });
}

// --- units ----------------------------------------------------------------------------------------

void frm_Units::opt_diary_Click(int /*Index*/) {
  RunReported(FormPlace("frm_Units", "opt_diary_Click"), [&] {
    QString unit;
    QString system;
    // The handler reads which option is now ticked: [0] is imperial, anything else is metric.
    if (opt_diary[0]->Value()) {
      mMetricUnits = false;
      unit = QStringLiteral("acre");
      system = QStringLiteral("Imperial");
    } else {
      mMetricUnits = true;
      unit = QStringLiteral("hectare");
      system = QStringLiteral("Metric");
    }
    // The field definitions are rewritten immediately; this is separate from the farm details
    // saved on close.
    updatefielddefs(system);
    lbl_area->SetCaption(TranslateText(QStringLiteral("Area (|0|)"), {vb::Variant(unit)}));
  });
}

void frm_Units::updatefielddefs(const QString& UnitType) {
  // Non-farm editions return without touching the diary.
  if (!IsFarmEdition(session_.gLaunchOption)) return;
  const std::optional<vb::VbError> error = CopyFieldDefinitions(GetDiaryFileName(), UnitType);
  if (!error) return;
  // A missing required field gets the blank-table prompt; any other error shows its description
  // with this place appended.
  const QString prompt =
      error->Number() == dao::kErrFieldRequired
          ? QStringLiteral("Field Definition table contains blanks.") + QStringLiteral("\r") +
                TranslateText(QStringLiteral("Please contact |0| for a new copy of skeleton diary data"),
                              {vb::Variant(QStringLiteral("Tarvan"))})
          : error->Description() + QStringLiteral(" in UpdateFieldDefs - Units");
  MsgBoxStub(prompt, vbOKOnly, GetFirmName(), QStringLiteral("An Error has Occurred"), QString(),
             kMsgStyleInformation, session_.TrueSwitch);
}

// --- the save -------------------------------------------------------------------------------------

// The words of the name by edition, as the empty name's question and a too long name's refusal
// give them: "Farm Name" (farm editions), "Business Name" (11), "Club Name" (16), else none.
QString frm_Units::NameWord() const {
  // Farm editions are tested first, so the values 11 and 16 are checked only when the edition is
  // not a farm edition.
  if (IsFarmEdition(session_.gLaunchOption)) return QStringLiteral("Farm Name");
  if (session_.gLaunchOption == 11) return QStringLiteral("Business Name");
  if (session_.gLaunchOption == 16) return QStringLiteral("Club Name");
  return QString();
}

bool frm_Units::UpdateFarmDetails(bool& nameGiven) {
  // A name that is only spaces counts as empty.
  nameGiven = !txt_farmname->Text().trimmed().isEmpty();
  if (!nameGiven) {
    QString prompt = NameWord();
    // |0| takes "Need". When there is no name word, the prompt stays empty.
    if (!prompt.isEmpty()) prompt = TranslateText(QStringLiteral("|0| ") + prompt, {vb::Variant(QStringLiteral("Need"))});
    // OK returns true, and with nameGiven false the unload is cancelled; Cancel returns false, and
    // the close goes ahead.
    return MsgBoxStub(prompt, vbOKCancel, GetFirmName(), QStringLiteral("Please Confirm"), QString(),
                      kMsgStyleInformation, session_.TrueSwitch) == vbOK;
  }
  FarmUnitsValues values;
  values.name = Changed(txt_farmname->Text(), shownName_);
  // The name goes into the tax entity too: one longer than it keeps is refused before anything is
  // written, and is to be given again. Only a name typed is checked, so a longer one stored already
  // never keeps the dialog open.
  if (values.name) {
    const QString word = NameWord();
    const QString refused =
        EntityNameRefused(db_, *values.name, word.isEmpty() ? QStringLiteral("Name") : word);
    if (!refused.isEmpty()) {
      MsgBoxStub(refused + QStringLiteral(" Nothing was saved."), vbOKOnly, GetFirmName(),
                 QStringLiteral("Invalid Entry"), QString(), kMsgStyleInvalidEntry, session_.TrueSwitch);
      // Returning true with nameGiven false makes Form_Unload cancel the close, and nothing has
      // been written yet.
      nameGiven = false;
      return true;
    }
  }
  values.area = Changed(txt_farmarea->Text(), shownArea_);
  // metricUnits is set only when the chosen system differs from the one shown at load.
  if (mMetricUnits != shownMetric_) values.metricUnits = mMetricUnits;
  values.rate = Changed(txt_taxrate->Text(), shownRate_);
  if (cmb_taxbasis->ListIndex() != shownBasis_) values.cashBasis = cmb_taxbasis->ListIndex() == 0;
  // Each optional field in values is filled only when changed; SaveFarmUnits receives all of them
  // at once.
  FarmUnitsSaved saved = SaveFarmUnits(session_, db_, values);
  saved.told.Tell(session_);
  // On a failure the shown values are left as they were, so a retried close offers the same
  // changes again.
  if (saved.failed) return false;
  // What is stored now is what a later close compares with.
  shownName_ = txt_farmname->Text();
  shownArea_ = txt_farmarea->Text();
  shownRate_ = txt_taxrate->Text();
  shownBasis_ = cmb_taxbasis->ListIndex();
  shownMetric_ = mMetricUnits;
  return true;
}

bool frm_Units::UpdateTaxRates(float rate) {
  SaveNotices told;
  // The rate is written inside CommitOrCollect, and its notices are told only after it returns.
  const bool done = CommitOrCollect(db_, QStringLiteral("UpdateTaxRates"), told, [&] { SetTaxRates(db_, rate); });
  told.Tell(session_);
  return done;
}

bool frm_Units::UpdatePAYEInfo() {
  const QString office = txtTaxoffice->Text();
  SaveNotices told;
  // The fourth argument says whether the user edited the office since it was last shown or saved.
  const bool done = SaveTaxOffice(session_, db_, office, office != shownTaxOffice_, told);
  told.Tell(session_);
  // The snapshot advances only on success, so a failed save is tried again on the next close.
  if (done) shownTaxOffice_ = office;
  return done;
}

bool frm_Units::CheckPAYEAccounts() {
  SaveNotices told;
  // The patching of PayeInfo and the accounts goes through CommitOrCollect, and its notices are
  // told only after it returns.
  const bool done = CommitOrCollect(db_, QStringLiteral(" CheckPAYEAccounts"), told,
                                    [&] { CompletePayeInfo(session_, db_); });
  told.Tell(session_);
  return done;
}

void frm_Units::CheckPayeAcctsSecCodes(std::int32_t account, const QString& accountName) {
  SaveNotices told;
  // Its result is not returned; any failure reaches the user only through told.
  CommitOrCollect(db_, QStringLiteral(" CheckPayeAcctsseccode"), told,
                  [&] { CompletePayeSecondaryCode(db_, account, accountName); });
  told.Tell(session_);
}

// Returns whatever TaxOfficeName gives.
QString frm_Units::GetTaxofficename() { return TaxOfficeName(); }

// --- entry boxes ----------------------------------------------------------------------------------

void frm_Units::txt_farmname_GotFocus() {
  txt_farmname->SetSelStart(0);
  // The selection length is the length of the trimmed text; for "Acme  " it is 4.
  txt_farmname->SetSelLength(static_cast<int>(txt_farmname->Text().trimmed().size()));
}

// Only the length is set here; the start of the selection stays where it was.
void frm_Units::txt_farmarea_GotFocus() { txt_farmarea->SetSelLength(static_cast<int>(txt_farmarea->Text().size())); }

void frm_Units::txt_taxrate_GotFocus() {
  txt_taxrate->SetSelStart(0);
  // Same selection rule as the farm name: start 0, length of the trimmed text.
  txt_taxrate->SetSelLength(static_cast<int>(txt_taxrate->Text().trimmed().size()));
}

void frm_Units::txtTaxoffice_GotFocus() {
  txtTaxoffice->SetSelStart(0);
  txtTaxoffice->SetSelLength(static_cast<int>(txtTaxoffice->Text().trimmed().size()));
}

}  // namespace settings
