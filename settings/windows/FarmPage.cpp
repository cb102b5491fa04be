/*
 * Wires and handles the boxes of the Farm, GST and Planner pages of the settings window, and gives
 * the page saves the values read from them. ConnectFarmPage connects each box's key, focus and
 * validate events to the window's handlers. Enter moves the focus along a fixed path from box to
 * box, and each validate handler either puts back the text held when the box got the focus or the
 * stored value. The season, overdraft limit and opening balance are written to the farm database
 * as soon as they are checked. The free functions at the end read the boxes into value structs for
 * the saves and show back what a save refused.
 */
#include "settings/windows/FarmPage.h"

#include "settings/core/BudgetSeasons.h"
#include "settings/core/Reporting.h"
#include "settings/windows/bas_SETUP.h"
#include "settings/windows/frm_setup.h"

#include "CommonCode/KRDatePicker.h"
#include "CommonCode/Messages.h"
#include "CommonCode/krFunctions.h"
#include "CommonCode/krTranslation.h"
#include "platform/dao/Dao.h"
#include "platform/forms/CommonControls.h"
#include "platform/forms/Controls.h"
#include "platform/forms/DataControl.h"
#include "platform/forms/Lists.h"
#include "platform/grid/TDBGrid.h"
#include "platform/vb/Conversions.h"
#include "platform/vb/Format.h"
#include "platform/vb/Variant.h"

#include <QLineEdit>

#include <algorithm>
#include <iterator>
#include <optional>

namespace settings {

namespace {

// The key code of Enter; the KeyPress handlers here turn it into a focus move, and all but
// txt_OpBalance_KeyPress always set the key to 0 so it goes no further.
constexpr int kEnter = 13;
// Colours as the runtime takes them: a date box holding a valid date is drawn in black, one
// without in red.
constexpr std::int64_t kBlack = 0;
constexpr std::int64_t kRed = 255;

// The farm boxes in the order Enter walks them: name, the three address lines, email, phone,
// fax (the array's indexes as the page was designed).
constexpr int kFarmBoxOrder[] = {0, 4, 3, 2, 6, 1, 5};

// An amount or rate as the user's region reads it: the same rules that judged it numeric, so
// "5,000" is five thousand in New Zealand and "9,5" nine and a half in Germany.
double RegionalNumber(const QString& text) { return vb::CDbl(vb::Variant(text)); }
// Checked before RegionalNumber is used, so CDbl is only given a text that the same rules judged
// numeric.
bool IsNumber(const QString& text) { return vb::IsNumeric(vb::Variant(text)); }

// Every invalid-entry message of these pages goes out here, with the same title and style.
void InvalidEntry(frm_setup& frm, const QString& prompt) {
  MsgBoxStub(prompt, vbOKOnly, GetFirmName(), QStringLiteral("Invalid Entry"), QString(), kMsgStyleInvalidEntry,
             frm.Session().TrueSwitch);
}

// An amount as the money boxes show it: the region's currency form, as the window's money columns
// show theirs ("$12,000.50", "12.000,50 €"), which the boxes read back as the same amount.
QString MoneyText(const vb::Currency& amount) { return vb::Format(vb::Variant(amount), QStringLiteral("Currency")); }

// The name a start-date box goes by in its message, after the label beside it.
QString DateBoxName(frm_setup& frm, int index) {
  // Indexes 0 and 1, the GST pages, take their label's caption. Index 2 gives "<PAYE name> Start
  // Date" from GetPayeName, and any other index gives "Income Tax Start Date".
  if (index < 2) return frm.Control<forms::Label>(QStringLiteral("lbl_gstStart"), index)->Caption();
  return TranslateText(QStringLiteral("|0| Start Date"),
                       {vb::Variant(index == 2 ? GetPayeName() : QStringLiteral("Income Tax"))});
}

}  // namespace

void frm_setup::ConnectFarmPage() {
  SetupControls& c = c_;
  // Each box keeps its array index, so one handler serves all seven and looks the index up in
  // kFarmBoxOrder.
  for (forms::TextBox* box : c.txt_FarmName) {
    const int index = box->Index();
    connect(box, &forms::TextBox::KeyPress, this, [this, index](int& key) { txt_FarmName_KeyPress(index, key); });
  }
  // A date box remembers what it held when it got the focus: a date refused puts it back.
  for (forms::TextBox* box : {c.txt_FinYear, c.txt_BudgetYear, c.txt_GSTDate[0], c.txt_GSTDate[1], c.txt_GSTDate[2],
                              c.txt_GSTDate[3]}) {
    // Boxes a page did not create are null and skipped. The text held here is what CheckDateBox
    // compares with and puts back.
    if (box != nullptr) connect(box, &forms::TextBox::GotFocus, this, [this, box] { heldDates_[box] = box->Text(); });
  }
  connect(c.txt_FinYear, &forms::TextBox::KeyPress, this, [this](int& key) { txt_FinYear_KeyPress(key); });
  connect(c.txt_FinYear, &forms::TextBox::LostFocus, this, [this] { txt_FinYear_LostFocus(); });
  connect(c.txt_FinYear, &forms::TextBox::Validate, this, [this](bool& cancel) { txt_FinYear_Validate(cancel); });
  connect(c.DatePicker_FinYear, &KRDatePicker::DateChanged, this,
          [this](vb::Date from, vb::Date to) { DatePicker_FinYear_DateChanged(from, to); });
  connect(c.txt_area, &forms::TextBox::GotFocus, this, [this] { txt_area_GotFocus(); });
  connect(c.txt_area, &forms::TextBox::KeyPress, this, [this](int& key) { txt_area_KeyPress(key); });
  connect(c.txt_area, &forms::TextBox::Validate, this, [this](bool& cancel) { txt_area_Validate(cancel); });

  // Elements 0 and 1 of the registration and rate arrays are wired, one for each GST page.
  for (int i = 0; i < 2; ++i) {
    const auto at = static_cast<std::size_t>(i);
    connect(c.txt_Regist[at], &forms::TextBox::KeyPress, this, [this, i](int& key) { txt_Regist_KeyPress(i, key); });
    connect(c.txt_GSTRate[at], &forms::TextBox::GotFocus, this, [this, i] { txt_GSTRate_GotFocus(i); });
    connect(c.txt_GSTRate[at], &forms::TextBox::KeyPress, this, [this, i](int& key) { txt_GSTRate_KeyPress(i, key); });
    connect(c.txt_GSTRate[at], &forms::TextBox::Validate, this,
            [this, i](bool& cancel) { txt_GSTRate_Validate(i, cancel); });
  }
  // The start dates; the Taxation page adds its two members (2, 3) to these arrays.
  for (forms::TextBox* box : c.txt_GSTDate) {
    // A date box that no page made is skipped.
    if (box == nullptr) continue;
    const int i = box->Index();
    connect(box, &forms::TextBox::KeyPress, this, [this, i](int& key) { txt_GSTDate_KeyPress(i, key); });
    connect(box, &forms::TextBox::LostFocus, this, [this, i] { txt_GSTDate_LostFocus(i); });
    connect(box, &forms::TextBox::Validate, this, [this, i](bool& cancel) { txt_GSTDate_Validate(i, cancel); });
  }
  for (std::size_t i = 0; i < c.DatePicker_GSTDate.size(); ++i) {
    // A date box may have no picker; only existing pickers are wired.
    if (c.DatePicker_GSTDate[i] == nullptr) continue;
    const int index = static_cast<int>(i);
    connect(c.DatePicker_GSTDate[i], &KRDatePicker::DateChanged, this,
            [this, index](vb::Date from, vb::Date to) { DatePicker_GSTDate_DateChanged(index, from, to); });
  }

  connect(c.txt_season, &forms::TextBox::GotFocus, this, [this] { txt_season_GotFocus(); });
  connect(c.txt_season, &forms::TextBox::KeyPress, this, [this](int& key) { txt_season_KeyPress(key); });
  connect(c.txt_season, &forms::TextBox::Validate, this, [this](bool& cancel) { txt_season_Validate(cancel); });
  connect(c.css_bgtseason, &forms::UpDown::Change, this, [this] { css_bgtseason_Change(); });
  connect(c.txt_BudgetYear, &forms::TextBox::KeyPress, this, [this](int& key) { txt_BudgetYear_KeyPress(key); });
  connect(c.txt_BudgetYear, &forms::TextBox::LostFocus, this, [this] { txt_BudgetYear_LostFocus(); });
  connect(c.txt_BudgetYear, &forms::TextBox::Validate, this,
          [this](bool& cancel) { txt_BudgetYear_Validate(cancel); });
  connect(c.DatePicker_BudgetYear, &KRDatePicker::DateChanged, this,
          [this](vb::Date from, vb::Date to) { DatePicker_BudgetYear_DateChanged(from, to); });
  connect(c.txt_odinterestrate, &forms::TextBox::KeyPress, this,
          [this](int& key) { txt_odinterestrate_KeyPress(key); });
  connect(c.txt_odinterestrate, &forms::TextBox::Validate, this,
          [this](bool& cancel) { txt_odinterestrate_Validate(cancel); });
  connect(c.txt_ODLimit, &forms::TextBox::KeyPress, this, [this](int& key) { txt_ODLimit_KeyPress(key); });
  connect(c.txt_ODLimit, &forms::TextBox::Validate, this, [this](bool& cancel) { txt_ODLimit_Validate(cancel); });
  connect(c.txt_OpBalance, &forms::TextBox::KeyPress, this, [this](int& key) { txt_OpBalance_KeyPress(key); });
  connect(c.txt_OpBalance, &forms::TextBox::Validate, this,
          [this](bool& cancel) { txt_OpBalance_Validate(cancel); });
  // Only what the user types counts as an entry waiting for its check; the window's own fills
  // do not.
  connect(c.txt_ODLimit, &QLineEdit::textEdited, this, [this] { odLimitTyped_ = true; });
  connect(c.txt_OpBalance, &QLineEdit::textEdited, this, [this] { opBalanceTyped_ = true; });
}

// --- Farm -----------------------------------------------------------------------------------------

void frm_setup::txt_FarmName_KeyPress(int Index, int& KeyAscii) {
  RunReported(QStringLiteral("frm_setup.txt_FarmName_KeyPress"), [&] {
    if (KeyAscii != kEnter) return;
    KeyAscii = 0;
    // Finds the box's place in the Enter order. For example, Enter in box 4 (place 1) moves to box
    // 3, and Enter in box 5, the last place, moves on to the financial year box.
    const auto* at = std::find(std::begin(kFarmBoxOrder), std::end(kFarmBoxOrder), Index);
    // A box outside the order takes no step, but its Enter is still swallowed.
    if (at == std::end(kFarmBoxOrder)) return;
    if (at + 1 == std::end(kFarmBoxOrder)) {
      c_.txt_FinYear->SetFocus();
    } else {
      c_.txt_FarmName[static_cast<std::size_t>(*(at + 1))]->SetFocus();
    }
  });
}

// Unlike its neighbours this handler does not use RunReported: a focus change that fails is passed
// over without any report.
void frm_setup::txt_FinYear_KeyPress(int& KeyAscii) {
  if (KeyAscii != kEnter) return;
  KeyAscii = 0;
  try {
    // Farm editions go on to the area box; every other edition goes back to the first farm box.
    if (IsFarmEdition(session_.gLaunchOption)) {
      c_.txt_area->SetFocus();
    } else {
      c_.txt_FarmName[0]->SetFocus();
    }
  } catch (const std::exception&) {
    // a box that cannot take the focus is passed over
  }
}

void frm_setup::txt_FinYear_LostFocus() {
  RunReported(QStringLiteral("frm_setup.txt_FinYear_LostFocus"), [&] {
    // The box is checked both on losing the focus and on validation; Cancel is never set, so the
    // focus always moves on.
    CheckDateBox(c_.txt_FinYear, c_.DatePicker_FinYear, QStringLiteral("Financial Year Start"));
  });
}

void frm_setup::txt_FinYear_Validate(bool& Cancel) {
  (void)Cancel;
  RunReported(QStringLiteral("frm_setup.txt_FinYear_Validate"), [&] {
    CheckDateBox(c_.txt_FinYear, c_.DatePicker_FinYear, QStringLiteral("Financial Year Start"));
  });
}

void frm_setup::DatePicker_FinYear_DateChanged(vb::Date OldDate, vb::Date NewDate) {
  (void)OldDate;
  RunReported(QStringLiteral("frm_setup.DatePicker_FinYear_DateChanged"), [&] {
    // A date picked is written into the box in the short date form.
    c_.txt_FinYear->SetText(vb::Format(vb::Variant(NewDate), QStringLiteral("Short Date")));
  });
}

void frm_setup::txt_area_GotFocus() {
  // Held so that a non-numeric area can be put back.
  RunReported(QStringLiteral("frm_setup.txt_area_GotFocus"), [&] { areaText_ = c_.txt_area->Text(); });
}

void frm_setup::txt_area_KeyPress(int& KeyAscii) {
  RunReported(QStringLiteral("frm_setup.txt_area_KeyPress"), [&] {
    if (KeyAscii != kEnter) return;
    KeyAscii = 0;
    c_.txt_FarmName[0]->SetFocus();
  });
}

void frm_setup::txt_area_Validate(bool& Cancel) {
  (void)Cancel;
  RunReported(QStringLiteral("frm_setup.txt_area_Validate"), [&] {
    // A non-number puts back the text held at focus; Cancel is not set, so the focus still leaves.
    if (!IsNumber(c_.txt_area->Text())) c_.txt_area->SetText(areaText_);
  });
}

// --- GST ------------------------------------------------------------------------------------------

void frm_setup::txt_Regist_KeyPress(int Index, int& KeyAscii) {
  RunReported(QStringLiteral("frm_setup.txt_Regist_KeyPress"), [&] {
    if (KeyAscii != kEnter) return;
    KeyAscii = 0;
    // The rates grid stands on the full page (element 0) only; the short page goes on to its rate.
    if (session_.gGSTTrans && Index == 0) {
      Control<grid::TDBGrid>(QStringLiteral("tgrd_GSTRates"))->SetFocus();
    } else {
      // On the short page, and whenever gGSTTrans is off, Enter goes to the page's own rate box.
      c_.txt_GSTRate[static_cast<std::size_t>(Index)]->SetFocus();
    }
  });
}

void frm_setup::txt_GSTRate_GotFocus(int Index) {
  // One held text serves both rate boxes: it is always the text of the box that last got the
  // focus.
  RunReported(QStringLiteral("frm_setup.txt_GSTRate_GotFocus"),
              [&] { gstRateText_ = c_.txt_GSTRate[static_cast<std::size_t>(Index)]->Text(); });
}

void frm_setup::txt_GSTRate_KeyPress(int Index, int& KeyAscii) {
  RunReported(QStringLiteral("frm_setup.txt_GSTRate_KeyPress"), [&] {
    if (KeyAscii != kEnter) return;
    KeyAscii = 0;
    c_.txt_GSTDate[static_cast<std::size_t>(Index)]->SetFocus();
  });
}

void frm_setup::txt_GSTRate_Validate(int Index, bool& Cancel) {
  RunReported(QStringLiteral("frm_setup.txt_GSTRate_Validate"), [&] {
    forms::TextBox* box = c_.txt_GSTRate[static_cast<std::size_t>(Index)];
    const QString text = box->Text();
    // A percentage: below 0 is refused as above 100 is.
    if (IsNumber(text)) {
      const double rate = RegionalNumber(text);
      // For example, "15" or "0" is kept, while "-1", "101" or "abc" brings back the held text,
      // and Cancel keeps the focus in the box.
      if (rate >= 0 && rate <= 100) return;
    }
    box->SetText(gstRateText_);
    Cancel = true;
  });
}

void frm_setup::txt_GSTDate_KeyPress(int Index, int& KeyAscii) {
  RunReported(QStringLiteral("frm_setup.txt_GSTDate_KeyPress"), [&] {
    // Only the GST pages' dates (0, 1) move on to their return period list; an Enter in the tax
    // dates (2, 3) is not swallowed and goes on to the box.
    if (KeyAscii != kEnter || Index > 1) return;
    KeyAscii = 0;
    c_.lst_ReturnPeriod[static_cast<std::size_t>(Index)]->SetFocus();
  });
}

void frm_setup::txt_GSTDate_LostFocus(int Index) {
  RunReported(QStringLiteral("frm_setup.txt_GSTDate_LostFocus"), [&] {
    const auto at = static_cast<std::size_t>(Index);
    CheckDateBox(c_.txt_GSTDate.at(at), c_.DatePicker_GSTDate.at(at), DateBoxName(*this, Index));
  });
}

void frm_setup::txt_GSTDate_Validate(int Index, bool& Cancel) {
  (void)Cancel;
  RunReported(QStringLiteral("frm_setup.txt_GSTDate_Validate"), [&] {
    const auto at = static_cast<std::size_t>(Index);
    CheckDateBox(c_.txt_GSTDate.at(at), c_.DatePicker_GSTDate.at(at), DateBoxName(*this, Index));
  });
}

void frm_setup::DatePicker_GSTDate_DateChanged(int Index, vb::Date OldDate, vb::Date NewDate) {
  (void)OldDate;
  RunReported(QStringLiteral("frm_setup.DatePicker_GSTDate_DateChanged"), [&] {
    c_.txt_GSTDate.at(static_cast<std::size_t>(Index))
        ->SetText(vb::Format(vb::Variant(NewDate), QStringLiteral("Short Date")));
  });
}

// --- Planner --------------------------------------------------------------------------------------

void frm_setup::txt_season_GotFocus() {
  RunReported(QStringLiteral("frm_setup.txt_season_GotFocus"), [&] { seasonText_ = c_.txt_season->Text(); });
}

void frm_setup::txt_season_KeyPress(int& KeyAscii) {
  RunReported(QStringLiteral("frm_setup.txt_season_KeyPress"), [&] {
    if (KeyAscii != kEnter) return;
    KeyAscii = 0;
    c_.txt_BudgetYear->SetFocus();
  });
}

void frm_setup::txt_season_Validate(bool& Cancel) {
  (void)Cancel;
  RunReported(QStringLiteral("frm_setup.txt_season_Validate"), [&] {
    // Val reads the leading number only, so "2027a" counts as 2027 and an empty box as 0. For
    // example, with seasons 2020 to 2025, "2030" is refused and the held text comes back, while
    // "2023" is stored.
    const double season = vb::Val(c_.txt_season->Text());
    if (season < session_.gFirstSeason || season > session_.gLastSeason) {
      const std::vector<vb::Variant> range{vb::Variant(QString::number(session_.gFirstSeason)),
                                           vb::Variant(QString::number(session_.gLastSeason))};
      const QString prompt =
          TranslateText(QStringLiteral("The value entered is incorrect.  Season range is |0| to |1|."), range) +
          QStringLiteral("\r\r") + QStringLiteral("You may create more 'Seasons' in the ") + CurrentPageName(*this) +
          QStringLiteral(".");
      InvalidEntry(*this, prompt);
      c_.txt_season->SetText(seasonText_);
      return;
    }
    // A season in range is stored at once, not only when the page is saved.
    saveseason();
  });
}

void frm_setup::css_bgtseason_Change() {
  RunReported(QStringLiteral("frm_setup.css_bgtseason_Change"), [&] {
    // Every season of the range is stored, the first one included.
    const double season = vb::Val(c_.txt_season->Text());
    // Out of range, the change is neither synced nor stored.
    if (season < session_.gFirstSeason || season > session_.gLastSeason) return;
    c_.css_bgtseason->SetBuddyControl(c_.txt_season);
    c_.css_bgtseason->SetSyncBuddy(true);
    saveseason();
  });
}

void frm_setup::saveseason() {
  RunReported(QStringLiteral("frm_setup.saveseason"), [&] {
    // Writes the box's text as the current season to the window's farm database.
    StoreCurrentSeason(session_.gFarmDatabase, c_.txt_season->Text());
  });
}

void frm_setup::txt_BudgetYear_KeyPress(int& KeyAscii) {
  RunReported(QStringLiteral("frm_setup.txt_BudgetYear_KeyPress"), [&] {
    if (KeyAscii != kEnter) return;
    KeyAscii = 0;
    // Enter moves the focus from the budget year to the overdraft interest rate box.
    c_.txt_odinterestrate->SetFocus();
  });
}

void frm_setup::txt_BudgetYear_LostFocus() {
  RunReported(QStringLiteral("frm_setup.txt_BudgetYear_LostFocus"), [&] {
    CheckDateBox(c_.txt_BudgetYear, c_.DatePicker_BudgetYear, QStringLiteral("Budget Year Start"));
  });
}

void frm_setup::txt_BudgetYear_Validate(bool& Cancel) {
  (void)Cancel;
  RunReported(QStringLiteral("frm_setup.txt_BudgetYear_Validate"), [&] {
    CheckDateBox(c_.txt_BudgetYear, c_.DatePicker_BudgetYear, QStringLiteral("Budget Year Start"));
  });
}

void frm_setup::DatePicker_BudgetYear_DateChanged(vb::Date OldDate, vb::Date NewDate) {
  (void)OldDate;
  RunReported(QStringLiteral("frm_setup.DatePicker_BudgetYear_DateChanged"), [&] {
    c_.txt_BudgetYear->SetText(vb::Format(vb::Variant(NewDate), QStringLiteral("Short Date")));
  });
}

void frm_setup::txt_odinterestrate_KeyPress(int& KeyAscii) {
  RunReported(QStringLiteral("frm_setup.txt_odinterestrate_KeyPress"), [&] {
    if (KeyAscii != kEnter) return;
    KeyAscii = 0;
    c_.txt_ODLimit->SetFocus();
  });
}

void frm_setup::txt_odinterestrate_Validate(bool& Cancel) {
  RunReported(QStringLiteral("frm_setup.txt_odinterestrate_Validate"), [&] {
    if (IsNumber(c_.txt_odinterestrate->Text())) return;
    // A non-number is replaced by the stored rate, or "0" when the stored one is not numeric, and
    // Cancel keeps the focus in the box.
    c_.txt_odinterestrate->SetText(StoredNumberText(QStringLiteral("OD Interest Rate")));
    Cancel = true;
  });
}

void frm_setup::txt_ODLimit_KeyPress(int& KeyAscii) {
  RunReported(QStringLiteral("frm_setup.txt_ODLimit_KeyPress"), [&] {
    if (KeyAscii != kEnter) return;
    KeyAscii = 0;
    // Enter checks and stores the limit before the focus moves on to the opening balance.
    bool cancel = false;
    txt_ODLimit_Validate(cancel);
    c_.txt_OpBalance->SetFocus();
  });
}

void frm_setup::txt_ODLimit_Validate(bool& Cancel) {
  (void)Cancel;
  // Cleared before the check, whatever its outcome, so ShowStoredOverdraft may refill the box from
  // then on.
  odLimitTyped_ = false;
  RunReported(QStringLiteral("frm_setup.txt_ODLimit_Validate"), [&] {
    const TypedAmount stored = StoreOverdraftLimit(session_.gFarmDatabase, c_.txt_ODLimit->Text());
    // "Too large" and "not a number" each get their own message, and both put the stored limit
    // back in currency form.
    if (stored == TypedAmount::Stored) return;
    InvalidEntry(*this, stored == TypedAmount::TooLarge ? QStringLiteral("Overdraft limit is too large")
                                                        : QStringLiteral("Overdraft limit needs to be a number"));
    c_.txt_ODLimit->SetText(StoredLimitText());
  });
}

void frm_setup::txt_OpBalance_KeyPress(int& KeyAscii) {
  RunReported(QStringLiteral("frm_setup.txt_OpBalance_KeyPress"), [&] {
    if (KeyAscii != kEnter) return;
    bool cancel = false;
    txt_OpBalance_Validate(cancel);
    // Only when value added tax is in use is Enter swallowed and the focus moved to the planner
    // GST box; otherwise the key goes on as typed, after the balance has been checked.
    if (GetValueAddedTax()) {
      KeyAscii = 0;
      c_.chk_PlannerGST->SetFocus();
    }
  });
}

void frm_setup::txt_OpBalance_Validate(bool& Cancel) {
  (void)Cancel;
  // Cleared before the check, as the overdraft limit's flag is, so the box may be refilled with
  // the stored balance.
  opBalanceTyped_ = false;
  RunReported(QStringLiteral("frm_setup.txt_OpBalance_Validate"), [&] {
    const TypedAmount stored = StoreOpeningBalance(session_.gFarmDatabase, c_.txt_OpBalance->Text());
    if (stored == TypedAmount::Stored) return;
    InvalidEntry(*this, stored == TypedAmount::TooLarge ? QStringLiteral("Opening Balance is too large")
                                                        : QStringLiteral("Opening Balance needs to be a number"));
    // A refused entry is replaced by the stored balance in currency form, or by "0".
    c_.txt_OpBalance->SetText(StoredBalanceText());
  });
}

// --- shared ---------------------------------------------------------------------------------------

bool frm_setup::CheckTextDate(const QString& text) const { return vb::IsDate(vb::Variant(text)); }

// Checks a date box against the date rules. A typed text that is not a date and differs from what
// the box held at focus gives way to the held text, with a message. A valid result is shown black
// in the short date form and set on the picker; anything else stays red.
void frm_setup::CheckDateBox(forms::TextBox* box, KRDatePicker* picker, const QString& name) {
  QString text = box->Text();
  const auto held = heldDates_.find(box);
  // A text equal to the held one is not told again, so a box that was invalid when it got the
  // focus does not raise a message each time it loses it.
  if (!CheckTextDate(text) && held != heldDates_.end() && held->second != text) {
    // A date typed that does not exist (31/02/2027) gives way to what the box held, then is told
    // (first: the message's own focus changes check the box again).
    text = held->second;
    box->SetText(text);
    InvalidEntry(*this, name + QStringLiteral(" needs to be a date"));
  }
  if (!CheckTextDate(text)) {
    box->SetForeColor(kRed);
    return;
  }
  box->SetForeColor(kBlack);
  const QString shown = vb::Format(vb::Variant(text), QStringLiteral("short date"));
  box->SetText(shown);
  // The picker gets the date as read back from its shown form, so box and picker agree.
  if (picker != nullptr) picker->SetDateSelected(vb::CDate(vb::Variant(shown)));
}

QString frm_setup::StoredNumberText(const QString& field) {
  const vb::Variant value = FarmDetail(*this, field);
  // A stored value that is not numeric, Null included, shows as "0".
  return vb::IsNumeric(value) ? vb::CStr(value) : QStringLiteral("0");
}

QString frm_setup::StoredLimitText() {
  const std::optional<vb::Currency> limit = EnteredOverdraftLimit(FarmDetail(*this, QStringLiteral("ODLimit")));
  // No entered limit shows "0"; otherwise the stored amount shows in the region's currency form.
  return limit ? MoneyText(*limit) : QStringLiteral("0");
}

QString frm_setup::StoredBalanceText() {
  const vb::Variant stored = FarmDetail(*this, QStringLiteral("Budget Open Balance"));
  return vb::IsNumeric(stored) && !stored.IsNull() ? MoneyText(vb::CCur(stored)) : QStringLiteral("0");
}

void frm_setup::ShowStoredOverdraft() {
  // Only boxes the user has not typed into since their last check are refilled, so an entry still
  // waiting for its check is kept.
  if (!odLimitTyped_) c_.txt_ODLimit->SetText(StoredLimitText());
  if (!opBalanceTyped_) c_.txt_OpBalance->SetText(StoredBalanceText());
}

void frm_setup::opt_diary_Click(int Index) {
  (void)Index;
  // Every option index is handled alike by optDiaryChange.
  RunReported(QStringLiteral("frm_setup.opt_diary_Click"), [&] { optDiaryChange(*this); });
}

vb::Variant FarmDetail(frm_setup& frm, const QString& field) {
  // A field of the farm row that the window's data control is on.
  return frm.C().dat_FarmDetails->Recordset().Fields(field).Value();
}

QString FarmPageRefused(frm_setup& frm) {
  // The name goes into the tax entity too: a longer one than it keeps is refused whole, before
  // the farm row takes it and the entity keeps its old name. Only a name typed is checked: the
  // field takes more than the entity, and a longer name stored already never keeps the user on
  // the page (the entity takes the name only when it changes).
  forms::TextBox* box = frm.C().txt_FarmName[0];
  if (!frm.C().dat_FarmDetails->DataChanged(box)) return QString();
  const QString label =
      IsFarmEdition(frm.Session().gLaunchOption) ? QStringLiteral("Farm Name") : QStringLiteral("Name");
  const QString refused = EntityNameRefused(frm.Session().gFarmDatabase, box->Text(), label);
  // A refusal has a sentence added saying the page was not saved; no refusal gives an empty text.
  return refused.isEmpty() ? refused : refused + QStringLiteral(" Nothing of the page was saved.");
}

QString FarmPageMissing(frm_setup& frm) {
  // A filled name gives an empty text; otherwise the name of the missing field, which depends on
  // the edition.
  if (!frm.C().txt_FarmName[0]->Text().isEmpty()) return QString();
  return IsFarmEdition(frm.Session().gLaunchOption) ? QStringLiteral("Farm Name") : QStringLiteral("Name");
}

FarmPageValues FarmPageBoxes(frm_setup& frm) {
  const SetupControls& c = frm.C();
  return FarmPageValues{c.cboUnits->Text(), c.txt_FinYear->Text()};
}

GSTPageValues GSTPageBoxes(frm_setup& frm, int index) {
  SetupControls& c = frm.C();
  const auto at = static_cast<std::size_t>(index);
  // An edit open in the types grid goes into the session's types, which the save writes.
  if (GetValueAddedTax() && frm.Session().gGSTTrans && frm.Session().gGSTPageReady) {
    auto* types = frm.Control<grid::TDBGrid>(QStringLiteral("tgrd_GSTTypes"));
    if (types->DataChanged()) types->Update();
  }
  // The values of the GST page the index selects, read from that element of each box array.
  return GSTPageValues{index, c.txt_GSTRate[at]->Text(), c.txt_GSTDate[at]->Text(), c.txt_Regist[at]->Text()};
}

void ShowGSTPageSaved(frm_setup& frm, int index, const GSTPageSaved& saved) {
  // Only a date the save refused changes the boxes: the refused date goes back into the box and
  // onto its picker.
  if (!saved.refusedDate) return;
  SetupControls& c = frm.C();
  const auto at = static_cast<std::size_t>(index);
  c.txt_GSTDate[at]->SetText(*saved.refusedDate);
  c.DatePicker_GSTDate[at]->SetDateSelected(vb::CDate(vb::Variant(*saved.refusedDate)));
}

PlannerPageValues PlannerPageBoxes(frm_setup& frm) {
  const SetupControls& c = frm.C();
  return PlannerPageValues{c.txt_season->Text(), c.txt_BudgetYear->Text(), c.txt_odinterestrate->Text()};
}

void ShowFarmRow(frm_setup& frm) { frm.C().dat_FarmDetails->Refresh(); }

// The stored season range goes to the two out parameters and becomes the up-down's limits.
void FillBudgetSeasons(frm_setup& frm, std::int16_t& lastSeason, std::int16_t& firstSeason) {
  const SeasonRange range = ReadBudgetSeasons(frm.Session().gFarmDatabase);
  lastSeason = range.last;
  firstSeason = range.first;
  frm.C().css_bgtseason->SetMax(lastSeason);
  frm.C().css_bgtseason->SetMin(firstSeason);
}

}  // namespace settings
