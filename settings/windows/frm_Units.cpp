#include "settings/windows/frm_Units.h"

#include "settings/core/Reporting.h"
#include "settings/core/SettingsSession.h"
#include "settings/core/krLoadGlobals.h"
#include "settings/core/krReadGlobals.h"

#include "CommonCode/KRValidation.h"
#include "CommonCode/Messages.h"
#include "CommonCode/krFunctions.h"
#include "CommonCode/krPayeInfo.h"
#include "CommonCode/krTranslation.h"
#include "CommonCode/krWindowHelpers.h"
#include "platform/dao/Dao.h"
#include "platform/dao/DaoErrors.h"
#include "platform/dao/ScopedClose.h"
#include "platform/dao/Transaction.h"
#include "platform/forms/Controls.h"
#include "platform/forms/DataControl.h"
#include "platform/forms/Lists.h"
#include "platform/forms/Placing.h"
#include "platform/forms/Runtime.h"
#include "platform/vb/Conversions.h"
#include "platform/vb/VbError.h"

#include <QTimer>

#include <exception>
#include <vector>

namespace settings {

namespace {

forms::Label* LabelAt(QWidget* in, const char* name, int index, const char* caption, double left, double top,
                      double width) {
  auto* label = forms::PlaceControl<forms::Label>(in, name, index, left, top + 45, width, 285);
  label->SetCaption(QString::fromLatin1(caption));
  return label;
}

void CancelQuietly(dao::Recordset& rs) {
  try {
    if (!rs.IsNothing() && rs.EditMode() != dao::dbEditNone) rs.CancelUpdate();
  } catch (const std::exception&) {
    // the change is dropped with the recordset
  }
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
  els_Form = forms::PlaceControl<forms::Frame>(this, "els_Form", -1, 0, 0, 5520, 4680);
  els_Form->SetBorderStyle(0);
  QWidget* f = els_Form;
  lbl_name = LabelAt(f, "lbl_name", -1, "Farm name", 240, 240, 1680);
  txt_farmname = forms::PlaceControl<forms::TextBox>(f, "txt_farmname", -1, 2040, 240, 3240, 330);
  lbl_area = LabelAt(f, "lbl_area", -1, "Area ", 240, 690, 1680);
  txt_farmarea = forms::PlaceControl<forms::TextBox>(f, "txt_farmarea", -1, 2040, 690, 1200, 330);
  lbl_area->SetVisible(false);
  txt_farmarea->SetVisible(false);
  lbl_diary = LabelAt(f, "lbl_diary", -1, "Units of measure", 240, 1140, 3000);
  const char* const systems[2] = {"Imperial (Acres, Pounds, Yards)", "Metric (Hectares, Kgs, Metres)"};
  for (int i = 0; i < 2; ++i) {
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
  forms::Screen::SetMousePointer(forms::vbHourglass);
  try {
    db_ = dao::DBEngine().OpenDatabase(GetDataFileName());
    dao::Recordset details = db_.OpenRecordset(QStringLiteral("SELECT * FROM [Farm Details]"), dao::dbOpenSnapshot);
    const std::vector<vb::Variant> tax{vb::Variant(GetTaxName())};
    lbl_taxrate->SetCaption(TranslateText(QStringLiteral("|0| rate"), tax));
    lbl_taxBasis->SetCaption(TranslateText(QStringLiteral("|0| basis"), tax));
    if (!details.EOF_()) {
      details.MoveFirst();
      if (!IsFarmEdition(session_.gLaunchOption)) {
        lbl_name->SetCaption(session_.gLaunchOption == 11 ? QStringLiteral("Business Name")
                                                          : QStringLiteral("Club Name"));
        for (QWidget* control :
             std::initializer_list<QWidget*>{lbl_diary, opt_diary[0], opt_diary[1], lbl_optDiary[0], lbl_optDiary[1]})
          control->setVisible(false);
      } else {
        const vb::Variant units = details.Fields(QStringLiteral("Diary Units")).Value();
        QString unit;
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
      cmb_taxbasis->SetListIndex(GetCashBasis() ? 0 : 1);
      details.Close();
    } else {
      details.Close();
      // Nothing to set up: the dialog goes as soon as its load has ended.
      QTimer::singleShot(0, this, [this] { UnloadUnitsForm(); });
    }
    ApplySkin(this);
    forms::Screen::SetMousePointer(forms::vbDefault);
  } catch (...) {
    forms::Screen::SetMousePointer(forms::vbDefault);
    throw;
  }
}

void frm_Units::Form_Unload(int& cancel) {
  failed_ = false;
  bool nameGiven = true;
  bool ok = false;
  try {
    ok = UpdateFarmDetails(nameGiven);
  } catch (const std::exception&) {
    // reported where it failed
  }
  // An empty name the user wants to give after all, or farm details that could not be stored.
  if ((!nameGiven && ok) || failed_) {
    cancel = 1;
    return;
  }
  try {
    UpdatePAYEInfo();
  } catch (const std::exception&) {
    // reported where it failed
  }
  if (failed_) {
    cancel = 1;
    return;
  }
  dao::CloseHandle(db_);
  db_ = dao::Database();
}

void frm_Units::UnloadUnitsForm() { Unload(); }

void frm_Units::cmd_Okay_Click() {
  RunReported(FormPlace("frm_Units", "cmd_Okay_Click"), [&] { Unload(); });
}

// --- units ----------------------------------------------------------------------------------------

void frm_Units::opt_diary_Click(int /*Index*/) {
  RunReported(FormPlace("frm_Units", "opt_diary_Click"), [&] {
    QString unit;
    QString system;
    if (opt_diary[0]->Value()) {
      mMetricUnits = false;
      unit = QStringLiteral("acre");
      system = QStringLiteral("Imperial");
    } else {
      mMetricUnits = true;
      unit = QStringLiteral("hectare");
      system = QStringLiteral("Metric");
    }
    updatefielddefs(system);
    lbl_area->SetCaption(TranslateText(QStringLiteral("Area (|0|)"), {vb::Variant(unit)}));
  });
}

void frm_Units::updatefielddefs(const QString& UnitType) {
  if (!IsFarmEdition(session_.gLaunchOption)) return;
  dao::Database diary;
  dao::Recordset rs;
  dao::ScopedClose closing(rs, diary);
  try {
    diary = dao::DBEngine().OpenDatabase(GetDiaryFileName());
    rs = diary.OpenRecordset(QStringLiteral("SELECT * FROM [Field Definition]"), dao::dbOpenDynaset);
    dao::Transaction transaction(diary);
    const QString targets[3] = {QStringLiteral("Field Caption"), QStringLiteral("Unit"), QStringLiteral("Equation")};
    const QString sources[3] = {UnitType + QStringLiteral("FieldCaption"), UnitType + QStringLiteral("FieldUnits"),
                                UnitType + QStringLiteral("FieldEquation")};
    for (; !rs.EOF_(); rs.MoveNext()) {
      rs.Edit();
      for (int i = 0; i < 3; ++i) {
        try {
          rs.Fields(targets[i]).SetValue(rs.Fields(sources[i]).Value());
        } catch (const vb::VbError&) {
          // a column the file lacks leaves the field as it was
        }
      }
      rs.Update();
    }
    rs.Close();
    transaction.Commit();
  } catch (const std::exception& e) {
    CancelQuietly(rs);
    const vb::VbError error = vb::ToVbError(e);
    const QString prompt =
        error.Number() == dao::kErrFieldRequired
            ? QStringLiteral("Field Definition table contains blanks.") + QStringLiteral("\r") +
                  TranslateText(QStringLiteral("Please contact |0| for a new copy of skeleton diary data"),
                                {vb::Variant(QStringLiteral("Tarvan"))})
            : error.Description() + QStringLiteral(" in UpdateFieldDefs - Units");
    MsgBoxStub(prompt, vbOKOnly, GetFirmName(), QStringLiteral("An Error has Occurred"), QString(),
               kMsgStyleInformation, session_.TrueSwitch);
  }
}

// --- the save -------------------------------------------------------------------------------------

bool frm_Units::UpdateFarmDetails(bool& nameGiven) {
  QString rateText = GetGSTRate();
  nameGiven = true;
  dao::Recordset rs;
  dao::ScopedClose closing(rs);
  try {
    const bool farmEdition = IsFarmEdition(session_.gLaunchOption);
    QString name;
    QString prompt;
    if (!txt_farmname->Text().trimmed().isEmpty()) {
      name = txt_farmname->Text();
    } else {
      nameGiven = false;
      if (farmEdition) {
        prompt = QStringLiteral("|0| Farm Name");
      } else if (session_.gLaunchOption == 11) {
        prompt = QStringLiteral("|0| Business Name");
      } else if (session_.gLaunchOption == 16) {
        prompt = QStringLiteral("|0| Club Name");
      }
      prompt = prompt.isEmpty() ? QString() : TranslateText(prompt, {vb::Variant(QStringLiteral("Need"))});
    }
    if (vb::IsNumeric(vb::Variant(txt_taxrate->Text()))) rateText = txt_taxrate->Text();
    float area = 0;
    if (farmEdition) {
      const vb::Variant typed(txt_farmarea->Text());
      if (vb::IsNumeric(typed)) {
        const vb::Variant value = GetVal(typed, QStringLiteral("csng"));
        if (!value.IsEmpty() && vb::CDbl(value) > 0) area = vb::CSng(value);
      }
      if (area == 0) area = 1;
    }
    const float rate = vb::CSng(vb::Variant(rateText));

    if (!nameGiven) {
      return MsgBoxStub(prompt, vbOKCancel, GetFirmName(), QStringLiteral("Please Confirm"), QString(),
                        kMsgStyleInformation, session_.TrueSwitch) == vbOK;
    }
    rs = db_.OpenRecordset(QStringLiteral("SELECT * FROM [Farm Details]"), dao::dbOpenDynaset);
    dao::Transaction transaction(db_);
    rs.Edit();
    // Outside the farm editions the units and the area are not shown, so they stay as stored.
    if (farmEdition) {
      rs.Fields(QStringLiteral("Diary Units"))
          .SetValue(vb::Variant(mMetricUnits ? QStringLiteral("M") : QStringLiteral("I")));
      rs.Fields(QStringLiteral("Effective Area")).SetValue(vb::Variant(area));
    }
    rs.Fields(QStringLiteral("Farm Name")).SetValue(vb::Variant(name));
    rs.Fields(QStringLiteral("GST Rate")).SetValue(vb::Variant(rate));
    rs.Update();
    rs.Close();
    if (!name.isEmpty()) UpdatePartnerTable(db_, name, QStringLiteral("PartnerName"));
    if (!UpdateTaxRates(rate)) {
      failed_ = true;
      return false;
    }
    transaction.Commit();
    WriteIni(QStringLiteral("TAX"), QStringLiteral("CashBasis"),
             cmb_taxbasis->ListIndex() == 0 ? QStringLiteral("Y") : QStringLiteral("N"), GetIniPath());
    return true;
  } catch (const std::exception& e) {
    CancelQuietly(rs);
    ReportError(vb::ToVbError(e).Description(), QStringLiteral("frm_units"), QStringLiteral("UpdateFarmDetails"));
    failed_ = true;
    return false;
  }
}

bool frm_Units::UpdateTaxRates(float rate) {
  try {
    db_.Execute(QStringLiteral("UPDATE DISTINCTROW TaxRates SET TaxRates.[Rate %] = ") +
                    QString::number(static_cast<double>(rate), 'g', 7) + QStringLiteral(" ") +
                    QStringLiteral("WHERE (((TaxRates.[Rate %])>0));"),
                dao::dbFailOnError);
    return true;
  } catch (const std::exception& e) {
    ReportError(e, QStringLiteral("UpdateTaxRates"));
    return false;
  }
}

bool frm_Units::UpdatePAYEInfo() {
  if (txtTaxoffice->Text().isEmpty()) return false;
  dao::Recordset rs;
  dao::ScopedClose closing(rs);
  try {
    std::int32_t id = vb::CLng(PayeInfo(db_, QStringLiteral("PayeAddressID"), vb::Variant(GetPayeAddressID())));
    dao::Transaction transaction(db_);
    rs =
        db_.OpenRecordset(QStringLiteral("Select Distinctrow * from Addresses Where AddressID= ") + QString::number(id),
                          dao::dbOpenDynaset);
    if (rs.EOF_()) {
      id = 0;
      rs.AddNew();
    } else {
      rs.Edit();
    }
    rs.Fields(QStringLiteral("BusName")).SetValue(vb::Variant(txtTaxoffice->Text()));
    rs.Update();
    if (id == 0) {
      rs.SetBookmark(rs.LastModified());
      id = vb::CLng(rs.Fields(QStringLiteral("AddressID")).Value());
      WritePayeInfo(db_, QStringLiteral("PayeAddressID"), vb::Variant(id));
    }
    rs.Close();
    if (!CheckPAYEAccounts()) {
      failed_ = true;
      return false;
    }
    transaction.Commit();
    return true;
  } catch (const std::exception& e) {
    CancelQuietly(rs);
    ReportError(e, QStringLiteral(" UpdatePAYEInfo"));
    failed_ = true;
    return false;
  }
}

bool frm_Units::CheckPAYEAccounts() {
  dao::Recordset rs;
  dao::ScopedClose closing(rs);
  const bool failedBefore = failed_;
  failed_ = false;
  try {
    const std::vector<vb::Variant> paye{
        vb::Variant(GetCountryCode() == 61 ? QStringLiteral("PAYG") : QStringLiteral("PAYE"))};
    rs = db_.OpenRecordset(QStringLiteral("Select distinctrow * From PayeInfo "), dao::dbOpenDynaset);
    if (rs.EOF_()) {
      rs.AddNew();
    } else {
      rs.Edit();
    }
    const auto fill = [&](const char* field, const vb::Variant& value) {
      dao::Field& f = rs.Fields(QString::fromLatin1(field));
      if (f.Value().IsNull()) f.SetValue(value);
      return f.Value();
    };
    const auto account = [&](const char* field, std::int32_t fallback, const QString& name) {
      const vb::Variant value = fill(field, vb::Variant(fallback));
      if (!value.IsNull()) CheckPayeAcctsSecCodes(vb::CLng(value), name);
    };
    account("PayeAccount", GetPayeAccount(), TranslateText(QStringLiteral("|0| Account"), paye));
    fill("PayeFreq", vb::Variant(GetPayeFrequency()));
    account("WageAccount", GetWageAccount(), QStringLiteral("Wage Account"));
    account("PaymentAccount", GetPaymentAccount(), TranslateText(QStringLiteral("|0| Payment Account"), paye));
    const QString start = GetPAYEStart(session_, db_);
    if (vb::IsDate(vb::Variant(start))) fill("PayeStart", vb::Variant(vb::CDate(vb::Variant(start))));
    fill("PayeNonCash", vb::Variant(GetPayeNonCash()));
    fill("PayeAddressID", vb::Variant(GetPayeAddressID()));
    account("AdjustAccount", GetAdjustAccount(), QStringLiteral("Adjust Account"));
    fill("TaxFreq", vb::Variant(GetIncomeTaxFreq()));
    rs.Update();
    rs.Close();
    // A secondary code that could not be written (reported) leaves the piece of work undone.
    const bool codesWritten = !failed_;
    failed_ = failedBefore;
    return codesWritten;
  } catch (const std::exception& e) {
    CancelQuietly(rs);
    ReportError(e, QStringLiteral(" CheckPAYEAccounts"));
    failed_ = failedBefore;
    return false;
  }
}

void frm_Units::CheckPayeAcctsSecCodes(std::int32_t account, const QString& accountName) {
  dao::Recordset rs;
  dao::ScopedClose closing(rs);
  try {
    // Secondary codes are numbered main account × 100 + n.
    const std::int32_t main = account / 100;
    dao::Recordset heading = db_.OpenRecordset(
        QStringLiteral("Select Distinctrow [Account Name], TaxNumber From [Account Codes] Where [Account Code] = ") +
            QString::number(main),
        dao::dbOpenSnapshot);
    if (heading.EOF_()) {
      heading.Close();
      return;
    }
    const QString mainName = forms::FieldText(heading.Fields(0).Value());
    const vb::Variant taxNumber = heading.Fields(1).Value();
    heading.Close();
    rs = db_.OpenRecordset(
        QStringLiteral("Select distinctrow [Main code ID], [Cached Name], Name, Englishname, Spanishname, "
                       "Portuguesename, TaxnumID, [Secondary Codes ID] ") +
            QStringLiteral("From [Secondary codes] Where [Secondary Codes ID]= ") + QString::number(account),
        dao::dbOpenDynaset);
    if (!rs.EOF_()) {
      rs.Close();
      return;
    }
    rs.AddNew();
    rs.Fields(QStringLiteral("Secondary Codes ID")).SetValue(vb::Variant(account));
    rs.Fields(QStringLiteral("Main code ID")).SetValue(vb::Variant(main));
    for (int column = 2; column <= 5; ++column) rs.Fields(column).SetValue(vb::Variant(accountName));
    rs.Fields(QStringLiteral("Cached Name")).SetValue(vb::Variant(mainName + QStringLiteral(" : ") + accountName));
    rs.Fields(QStringLiteral("TaxnumID")).SetValue(vb::Variant(taxNumber.IsNull() ? 0 : vb::CLng(taxNumber)));
    rs.Update();
    rs.Close();
  } catch (const std::exception& e) {
    CancelQuietly(rs);
    ReportError(e, QStringLiteral(" CheckPayeAcctsseccode"));
    failed_ = true;
  }
}

QString frm_Units::GetTaxofficename() {
  QString name;
  try {
    name = ReadIni(QStringLiteral("IMPORT"), QStringLiteral("TaxOfficeName"), GetIniPath());
  } catch (const std::exception&) {
    // the default applies
  }
  if (!name.isEmpty()) return name;
  switch (GetCountryCode()) {
    case 61: return QStringLiteral("ATO Tax Office");
    case 598: return QStringLiteral("Tax Office");
    default: return QStringLiteral("Inland Revenue");
  }
}

// --- entry boxes ----------------------------------------------------------------------------------

void frm_Units::txt_farmname_GotFocus() {
  txt_farmname->SetSelStart(0);
  txt_farmname->SetSelLength(static_cast<int>(txt_farmname->Text().trimmed().size()));
}

void frm_Units::txt_farmarea_GotFocus() { txt_farmarea->SetSelLength(static_cast<int>(txt_farmarea->Text().size())); }

void frm_Units::txt_taxrate_GotFocus() {
  txt_taxrate->SetSelStart(0);
  txt_taxrate->SetSelLength(static_cast<int>(txt_taxrate->Text().trimmed().size()));
}

void frm_Units::txtTaxoffice_GotFocus() {
  txtTaxoffice->SetSelStart(0);
  txtTaxoffice->SetSelLength(static_cast<int>(txtTaxoffice->Text().trimmed().size()));
}

}  // namespace settings
