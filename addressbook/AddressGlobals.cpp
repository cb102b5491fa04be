/*
 * Helpers for the address book forms. They set fixed English captions on the address and pay
 * forms, changing the bank fields by country code. They read, or create when missing, default rows
 * for banks, employee type, pay interval and tax type through DAO recordsets. They also show the
 * standard message boxes. BookState carries the shared state: prompts, book mode, default bank
 * IDs, an optional fixed date and lazily created Settings. SetPaymentLabel hands out the bank IDs
 * that LoadDefaultBankIDs stored, so it gives meaningful IDs only after that call.
 */
#include "addressbook/AddressGlobals.h"

#include "CommonCode/ErrorBox.h"
#include "CommonCode/Messages.h"
#include "CommonCode/krAppGlobals.h"
#include "CommonCode/krFunctions.h"
#include "CommonCode/krTranslation.h"
#include "platform/dao/ScopedClose.h"
#include "platform/forms/CommonControls.h"
#include "platform/forms/Controls.h"
#include "platform/forms/Form.h"
#include "CommonCode/krDAOVBCombo.h"
#include "platform/dao/DaoErrors.h"
#include "platform/dao/Database.h"
#include "platform/dao/DaoTypes.h"
#include "platform/dao/Recordset.h"
#include "platform/forms/Lists.h"
#include "platform/vb/Conversions.h"
#include "platform/vb/DateTime.h"
#include "platform/vb/VbError.h"

namespace addressbook {

namespace {

// Every message built here goes through MsgBoxStub with the firm name as its title, so callers
// give only prompt, buttons, heading, detail and style.
void Message(const QString& prompt, std::int32_t buttons, const QString& heading, const QString& detail,
             std::int32_t style) {
  MsgBoxStub(prompt, buttons, GetFirmName(), heading, detail, style, true);
}

}  // namespace

// Settings is created on the first call and the same object is returned after that. The reference
// lives as long as the book keeps the pointer.
Settings& BookSettings(BookState& book) {
  if (!book.BookSettings) book.BookSettings = std::make_unique<Settings>();
  return *book.BookSettings;
}

// MsgNoNameEntered shows NewEntryPrompt, so this must run before that message or the message shows
// whatever the field held.
void LoadAddressPrompts(BookState& book) {
  book.ShowFormerTip = QStringLiteral("Click to SHOW those no longer employeed");
  book.HideFormerTip = QStringLiteral("Click to HIDE those no longer employeed");
  book.NewEntryPrompt = QStringLiteral("Enter the Company/Employee name for the New Entry");
}

void TranslateAddressCaptions(const BookState& book, forms::Form& frm) {
  const std::vector<vb::Variant> args{vb::Variant(GetTaxNumberName())};

  auto* tabs = frm.Control<forms::IndexTab>(QStringLiteral("Tab1"));
  tabs->SetTabCaption(0, QStringLiteral("Addresses"));
  // Mode 1 has a pay tab, which pushes Notes to the third tab; other modes have only Addresses and
  // Notes.
  if (book.BookMode == 1) {
    tabs->SetTabCaption(1, QStringLiteral("Pay Information"));
    tabs->SetTabCaption(2, QStringLiteral("Notes"));
  } else {
    tabs->SetTabCaption(1, QStringLiteral("Notes"));
  }

  // Each entry's position is the index of its label1 control. The 25 entries fill indexes 0–24, so
  // labels 25 and 26 are set by hand below.
  static const char* const kLabels[] = {
      "Company/Employee", "Title",    "Initials",          "First Names",      "Last Name",
      "Street Address",   "PO Box",   "City",              "State",            "Country",
      "Post Code/Zip",    "Phone",    "Fax",               "Mobile",           "E-mail",
      "Website",          "Bank Account Name", "Bank Number", "Branch",        "Account",
      "Suffix",           "Customer Number",   "Show in Cashbook", "Show in Rovevudo", "Cashbook Heading"};
  auto label = [&frm](int index) { return frm.Control<forms::Label>(QStringLiteral("label1"), index); };
  for (int i = 0; i < static_cast<int>(std::size(kLabels)); ++i) label(i)->SetCaption(QString::fromUtf8(kLabels[i]));
  // TranslateText puts the tax number name in place of |0|, so a name of "ABC" gives "ABC Number".
  label(25)->SetCaption(TranslateText(QStringLiteral("|0| Number"), args));
  label(26)->SetCaption(QStringLiteral("Bank"));

  frm.Control<forms::CommandButton>(QStringLiteral("cmdEditPays"))->SetCaption(QStringLiteral("&Edit Pay Details"));
  frm.Control<forms::CommandButton>(QStringLiteral("cmdAdd"))->SetCaption(QStringLiteral("&Add"));
  frm.Control<forms::CommandButton>(QStringLiteral("cmdDelete"))->SetCaption(QStringLiteral("&Delete"));
  frm.Control<forms::CommandButton>(QStringLiteral("cmdClose"))->SetCaption(QStringLiteral("&Close"));
  frm.Control<forms::Label>(QStringLiteral("lblCtrlEnter"))->SetCaption(QStringLiteral("Ctrl Enter for a new line"));
  frm.Control<forms::Label>(QStringLiteral("lblmerge"))
      ->SetCaption(QStringLiteral("Address Book information can be merged into Notepad files"));

  const std::int32_t country = GetCountryCode();
  auto text = [&frm](int index) { return frm.Control<forms::TextBox>(QStringLiteral("Text1"), index); };
  // For country code 61 the branch box is hidden and its labels are cleared. Text 20 takes three
  // characters at the width of text 19, so the two boxes around the hyphen read as one code.
  if (country == 61) {
    // Bank, hyphen and branch read as one six-digit BSB.
    label(26)->SetCaption(QStringLiteral("BSB"));
    label(18)->SetCaption(QString());
    label(20)->SetCaption(QString());
    text(22)->SetVisible(false);
    frm.Control<forms::Label>(QStringLiteral("lblHyphen"))->SetVisible(true);
    text(20)->SetMaxLength(3);
    text(20)->SetWidth(text(19)->Width());
  }
  // For code 27 the hyphen shows and text 20 accepts six characters. Text 22 and the other
  // captions keep their defaults.
  if (country == 27) {
    frm.Control<forms::Label>(QStringLiteral("lblHyphen"))->SetVisible(true);
    text(20)->SetMaxLength(6);
  }
  // The address form must also hold Payslabel controls 0–13, because the pay captions are set here
  // too.
  TranslatePayCaptions(frm);
}

void TranslatePayCaptions(forms::Form& frm) {
  // Each entry's position is its Payslabel index; the 14 entries cover indexes 0–13.
  static const char* const kPayLabels[] = {"Birth Date", "Tax Office Number", "Occupation", "Tax Type",
                                           "Pay Rate",   "Salary",            "Pay Interval", "Date Hired",
                                           "Date Finished", "Bank",           "Tax Code",   "Heading",
                                           "Enterprise", "Cashbook"};
  for (int i = 0; i < static_cast<int>(std::size(kPayLabels)); ++i) {
    frm.Control<forms::Label>(QStringLiteral("Payslabel"), i)->SetCaption(QString::fromUtf8(kPayLabels[i]));
  }
}

// The pay details form uses the same Payslabel captions as the address form, plus its own title
// and OK button.
void SetPayDetailsCaptions(forms::Form& frm) {
  TranslatePayCaptions(frm);
  frm.SetCaption(QStringLiteral("Employee Pay Information"));
  frm.Control<forms::CommandButton>(QStringLiteral("cmdOK"))->SetCaption(QStringLiteral("&OK"));
}

// When FixedToday is set it replaces the system date, so date logic gives the same answer on every
// run.
vb::Date BookToday(const BookState& book) { return book.FixedToday ? *book.FixedToday : vb::Today(); }

void ShowWindowError(const QString& form, int number, const QString& description, const QString& procedure) {
  // The form and procedure are joined with a dot, so form "A" and procedure "B" show "A.B" as the
  // source.
  ShowErrorBox(number, description, form + QLatin1Char('.') + procedure, true);
}

void ShowWindowError(const QString& form, const std::exception& error, const QString& procedure) {
  // Any std::exception becomes a VB error number and description, so both overloads show the same
  // box.
  const vb::VbError e = vb::ToVbError(error);
  ShowWindowError(form, e.Number(), e.Description(), procedure);
}

namespace {

// The first row's first field as a Long, or `none` when the query has no row.
std::int32_t FirstId(dao::Database& db, const QString& sql, std::int32_t none) {
  // A snapshot is enough because the row is only read.
  dao::Recordset rs = db.OpenRecordset(sql, dao::dbOpenSnapshot);
  std::int32_t id = none;
  // The guard closes the recordset if CLng throws. On the normal path the explicit Close runs
  // first.
  dao::ScopedClose closing(rs);
  if (!rs.EOF_()) id = vb::CLng(rs.Fields(0).Value());
  rs.Close();
  return id;
}

// Runs `body` on a recordset opened for the call and closes it on every way out.
template <class Body>
auto WithRecordset(dao::Database& db, const QString& source, Body body) {
  dao::Recordset rs = db.OpenRecordset(source, dao::dbOpenDynaset);
  dao::ScopedClose closing(rs);
  auto result = body(rs);
  rs.Close();
  return result;
}

// The id field of the row just added through `rs`.
std::int32_t AddedId(dao::Recordset& rs, const QString& idField) {
  // After Update, DAO leaves the current record where it was before AddNew, so the LastModified
  // bookmark moves back to the new row before its id is read.
  rs.SetBookmark(rs.LastModified());
  return vb::CLng(rs.Fields(idField).Value());
}

}  // namespace

// Each default is the lowest BanksID of its account type. With no such bank, cash falls back to 0
// and e-payment to 995, the first ID that FillPaymentBankCombo treats as non-cash.
void LoadDefaultBankIDs(BookState& book, dao::Database& db) {
  const QString head = QStringLiteral("SELECT DISTINCTROW Banks.BanksID From Banks ");
  book.DefaultCashBankID = FirstId(db, head + QStringLiteral("Where AccountType = 0 ORDER BY Banks.BanksID;"), 0);
  book.DefaultEPaymentBankID = FirstId(db, head + QStringLiteral("Where AccountType = 1 ORDER BY Banks.BanksID;"), 995);
}

// BankID is an output: it becomes the stored default for the kind of payment chosen, and the
// caption follows that kind.
void SetPaymentLabel(const BookState& book, bool NonCash, forms::Label* Label, std::int32_t& BankID) {
  if (NonCash) {
    BankID = book.DefaultEPaymentBankID;
    Label->SetCaption(QStringLiteral("Payments (Net)"));
  } else {
    BankID = book.DefaultCashBankID;
    Label->SetCaption(QStringLiteral("Cashbook (Gross)"));
  }
}

void FillPaymentBankCombo(forms::Form& Host, std::int32_t BankID, forms::ComboBox* Combo, dao::Database& db) {
  const QString head = QStringLiteral("SELECT DISTINCTROW Banks.BanksID, Banks.Name From Banks ");
  auto* nonCash = Host.Control<forms::CheckBox>(QStringLiteral("chkNonCash"));
  QString sql;
  // The ID alone picks the list. Below 995 it lists every bank under 995 and clears the check box.
  // From 995 up it lists only e-payment banks (AccountType 1) and ticks it. The fallback 995 from
  // LoadDefaultBankIDs therefore gives the e-payment list.
  if (BankID < 995) {
    sql = head + QStringLiteral("WHERE (((Banks.BanksID)<995));");
    nonCash->SetValue(forms::vbUnchecked);
  } else {
    sql = head + QStringLiteral("WHERE Banks.BanksID>994 and AccountType = 1;");
    nonCash->SetValue(forms::vbChecked);
  }
  Combo->SetEnabled(true);
  // BankID is passed with the query, along with fixed flag arguments.
  FillDaoVBCombo(sql, Combo, db, BankID, false, QString(), false, true, false);
}

std::int32_t GetDefaultEmployeeTypeID(dao::Database& db) {
  // Opening the whole table gives its first row. An empty table first gets a default Shearer/Head
  // row, and MoveLast reaches it before the id is read.
  return WithRecordset(db, QStringLiteral("EmployeeAwardType"), [](dao::Recordset& rs) {
    if (rs.EOF_()) {
      rs.AddNew();
      rs.Fields(QStringLiteral("employeetype")).SetValue(vb::Variant("Shearer"));
      rs.Fields(QStringLiteral("unitofpay")).SetValue(vb::Variant("Head"));
      rs.Update();
      rs.MoveLast();
    }
    return vb::CLng(rs.Fields(QStringLiteral("EmployeetypeID")).Value());
  });
}

std::int32_t GetDefaultPayIntervalID(dao::Database& db) {
  // An empty table gets a weekly default. 52.14 pays a year is 365 / 7 ≈ 52.14.
  return WithRecordset(db, QStringLiteral("PayInterval"), [](dao::Recordset& rs) {
    if (rs.EOF_()) {
      rs.AddNew();
      rs.Fields(QStringLiteral("intervalname")).SetValue(vb::Variant("Weekly"));
      rs.Fields(QStringLiteral("numberofdays")).SetValue(vb::Variant(std::int32_t{7}));
      rs.Fields(QStringLiteral("paysperyear")).SetValue(vb::Variant(52.14));
      rs.Fields(QStringLiteral("Order")).SetValue(vb::Variant(std::int32_t{1}));
      rs.Update();
      rs.MoveLast();
    }
    return vb::CLng(rs.Fields(QStringLiteral("PayIntervalID")).Value());
  });
}

std::int32_t GetDefaultTaxTypeID(dao::Database& db) {
  const QString country = QString::number(GetCountryCode());
  // Rows for this country code or for code 0 both qualify. The lowest Order wins, and 0 means no
  // row matched.
  const std::int32_t found = WithRecordset(
      db,
      QStringLiteral("select top 1 taxtypeid, Taxname, [Order] from TaxTypes where CountryPhone = ") + country +
          QStringLiteral(" or CountryPhone=0 order by taxTypes.[order]"),
      [](dao::Recordset& rs) { return rs.EOF_() ? std::int32_t{0} : vb::CLng(rs.Fields(QStringLiteral("TaxTypeID")).Value()); });
  if (found != 0) return found;
  // The new row is added through the table, so that it gets CountryPhone 0 and the next call
  // finds it whatever the country.
  return WithRecordset(db, QStringLiteral("TaxTypes"), [](dao::Recordset& rs) {
    rs.AddNew();
    rs.Fields(QStringLiteral("TaxName")).SetValue(vb::Variant("General"));
    rs.Fields(QStringLiteral("Order")).SetValue(vb::Variant(std::int32_t{0}));
    rs.Fields(QStringLiteral("CountryPhone")).SetValue(vb::Variant(std::int32_t{0}));
    rs.Update();
    return AddedId(rs, QStringLiteral("TaxTypeID"));
  });
}

// Returns the DeductID of the employee's deduction named kiwisaver, or 0 when there is none. When
// several rows match, the first one opened wins.
std::int32_t GetKiwiSaverDeductID(dao::Database& db, std::int32_t EmployeeID) {
  return WithRecordset(db,
                       QStringLiteral("SELECT EmployeeDeductions.* From EmployeeDeductions WHERE "
                                      "EmployeeDeductions.EmployeeID=") +
                           QString::number(EmployeeID) + QStringLiteral(" AND EmployeeDeductions.TaxName=\"kiwisaver\""),
                       [](dao::Recordset& rs) {
                         return rs.EOF_() ? std::int32_t{0} : vb::CLng(rs.Fields(QStringLiteral("DeductID")).Value());
                       });
}

// An unknown enrol type gives false. A matching row counts as a member unless KSMember is a
// non-null zero; a null KSMember counts as a member.
bool GetKiwiSaverMember(dao::Database& db, std::int32_t KiwiSaverEnrolID) {
  return WithRecordset(db,
                       QStringLiteral("SELECT KiwiSaverEnrollType.* From KiwiSaverEnrollType WHERE "
                                      "KiwiSaverEnrollType.KSEnrollTypeID=") +
                           QString::number(KiwiSaverEnrolID),
                       [](dao::Recordset& rs) {
                         if (rs.EOF_()) return false;
                         const vb::Variant member = rs.Fields(QStringLiteral("KSMember")).Value();
                         return member.IsNull() || vb::CDbl(member) != 0;
                       });
}

void MsgSelectionRequired() {
  Message(QStringLiteral("Please Select Record From The Selection Box !"), vbOKOnly,
          QStringLiteral("Selection Required"), QString(), kMsgStyleInformation);
}

void MsgNoNameEntered(const BookState& book) {
  Message(book.NewEntryPrompt, vbOKOnly, QStringLiteral("No Name Entered!"), QString(), kMsgStyleInformation);
}

// Only a Yes answer confirms; No or closing the box gives false.
bool ConfirmDeleteAddress(const QString& name) {
  const std::int32_t answer =
      MsgBoxStub(TranslateText(QStringLiteral("Are you sure you want to delete |0|"), {vb::Variant(name)}), vbYesNo,
                 GetFirmName(), QStringLiteral("Confirm Deletion?"), QString(), kMsgStyleQuestion, true);
  return answer == vbYes;
}

void MsgWagesExist(const QString& name) {
  Message(TranslateText(QStringLiteral("Need to delete wages for |0| first"), {vb::Variant(name)}), vbOKOnly,
          QStringLiteral("Cannot Delete Employee"), QStringLiteral("Wages Exist"), kMsgStyleInformation);
}

void MsgCashbookExists(const QString& name) {
  Message(TranslateText(QStringLiteral("Need to delete Cashbook entries for |0| first"), {vb::Variant(name)}),
          vbOKOnly, QStringLiteral("Cannot Delete Employee"), QStringLiteral("Cashbook Data Exists"),
          kMsgStyleInformation);
}

// All three "cannot delete" messages share one heading and differ in text and detail, so callers
// pick one by which data still exists.
void MsgWagesAndCashbookExist(const QString& name) {
  Message(TranslateText(QStringLiteral("Need to delete Cashbook and Rovevudo entries for |0| first"),
                        {vb::Variant(name)}),
          vbOKOnly, QStringLiteral("Cannot Delete Employee"), QStringLiteral("Wages/Cashbook Data Exists"),
          kMsgStyleInformation);
}

void MsgSelectFromList() {
  // MsgBoxStub is called directly here with an empty title instead of the firm name used by
  // Message.
  MsgBoxStub(QStringLiteral("Select Record From The List"), vbOKOnly, QString(), QStringLiteral("Selection Required"),
             QString(), kMsgStyleInformation, true);
}

void MsgDefaultBanksCrossed() {
  Message(QStringLiteral("The default cashbook bank is an e-payment account and the default e-payment bank is a "
                         "cashbook account, so the bank list cannot keep to one kind of account. Please check the "
                         "default banks."),
          vbOKOnly, QStringLiteral("Default Banks"), QString(), kMsgStyleInformation);
}

// Maps a DAO error number to its text through the dao layer's table.
QString DataErrorText(int errorNumber) { return dao::DaoErrorText(errorNumber); }

void MsgDataError(std::int16_t errorNumber) {
  // The 16-bit number is widened for the lookup, and its text fills |0| in the prompt.
  Message(TranslateText(QStringLiteral("Data error: |0|"), {vb::Variant(DataErrorText(errorNumber))}),
          vbOKOnly, QStringLiteral("An Error has Occurred"), QString(), kMsgStyleInformation);
}

}  // namespace addressbook
