/*
 * Builds the System Information dialog and fills it when it loads. The constructor lays out two
 * frames of caption and value rows and keeps each value label in a public member. FillSystemInfo
 * later writes to those members by index, so its value order must match the caption order here.
 * Enter, Esc or OK unloads the dialog.
 */
#include "settings/windows/frm_systeminfo.h"

#include "settings/core/basLocaleInformation.h"

#include "CommonCode/krFunctions.h"
#include "CommonCode/krTranslation.h"
#include "CommonCode/krWindowHelpers.h"
#include "platform/forms/Controls.h"
#include "platform/vb/Format.h"
#include "platform/vb/Variant.h"

#include <exception>
#include <iterator>

namespace settings {

namespace {

// A caption and the label that shows its value, one row of a group.
forms::Label* Row(QWidget* group, const char* caption, const char* name, int index, int top, int valueWidth) {
  auto* label = new forms::Label(group, QString(), -1);
  label->SetCaption(QString::fromLatin1(caption));
  // The caption starts at 120 and is 1560 wide. The value starts at 1740, just past it. Both are
  // 255 high, so rows set 300 apart do not touch.
  label->Move(120, top, 1560, 255);
  auto* value = new forms::Label(group, QString::fromLatin1(name), index);
  value->Move(1740, top, valueWidth, 255);
  return value;
}

}  // namespace

frm_systeminfo::frm_systeminfo(SettingsSession& session, QWidget* parent)
    : forms::Form(parent, QStringLiteral("frm_systeminfo")), session_(session) {
  SetCaption(QStringLiteral("System Information"));
  Move(0, 0, 7320, 6840);
  SetStartUpPosition(forms::vbStartUpOwner);
  SetKeyPreview(true);

  auto* korimo = new forms::Frame(this, QStringLiteral("Frame1"), 0);
  korimo->SetCaption(QStringLiteral("Korimo.ini"));
  korimo->Move(120, 120, 7080, 3660);
  const char* const files[] = {"Data file",    "Map file",      "Diary file",  "Wage file",
                               "Modules file", "Wizards file",  "Internet file", "Import file",
                               "Export file",  "Country Phone", "Language"};
  // lbl_Korm and files both hold 11 entries, so every slot gets a row. Row i sits at 300 + 300·i,
  // so the last row (i = 10) is at 3300, inside the frame's 3660 height.
  for (int i = 0; i < static_cast<int>(lbl_Korm.size()); ++i)
    lbl_Korm[static_cast<std::size_t>(i)] = Row(korimo, files[i], "lbl_Korm", i, 300 + i * 300, 5220);

  auto* win = new forms::Frame(this, QStringLiteral("Frame1"), 1);
  win->SetCaption(QStringLiteral("Win.ini"));
  win->Move(120, 3900, 7080, 2160);
  lbl_country = Row(win, "Country", "lbl_country", -1, 300, 5220);
  // The short-date value is only 2400 wide and ends at 4140. That leaves room for lbl_fmt at 4260
  // on the same line.
  lbl_short = Row(win, "Short date", "lbl_short", -1, 600, 2400);
  lbl_fmt = new forms::Label(win, QStringLiteral("lbl_fmt"), -1);
  lbl_fmt->Move(4260, 600, 1200, 255);
  lbl_now = Row(win, "Medium date", "lbl_now", -1, 900, 5220);
  lbl_long = Row(win, "Long date", "lbl_long", -1, 1200, 5220);
  lbl_currency = Row(win, "Currency", "lbl_currency", -1, 1500, 5220);
  lbl_fixed = Row(win, "Fixed", "lbl_fixed", -1, 1800, 5220);

  cmd_Ok = new forms::CommandButton(this, QStringLiteral("cmd_Ok"));
  cmd_Ok->SetCaption(QStringLiteral("&OK"));
  cmd_Ok->Move(5985, 6180, 1215, 375);
  connect(cmd_Ok, &forms::CommandButton::Click, this, &frm_systeminfo::cmd_Ok_Click);
}

void frm_systeminfo::Form_Load() {
  FillSystemInfo(*this);
  ApplySkin(this);
}

void frm_systeminfo::Form_KeyPress(int& keyAscii) {
  // Keys other than Enter (13) and Esc (27) pass through untouched. Zeroing the code swallows the
  // key, and setting the button's value presses OK, which unloads the dialog.
  if (keyAscii != 13 && keyAscii != 27) return;
  keyAscii = 0;
  cmd_Ok->SetValue(true);
}

void frm_systeminfo::cmd_Ok_Click() { Unload(); }

void FillSystemInfo(frm_systeminfo& frm) {
  try {
    // One Variant feeds all three date formats, so they always show the same day.
    const vb::Variant now(frm.Session().Today());
    frm.lbl_now->SetCaption(vb::Format(now, QStringLiteral("medium date")));
    frm.lbl_long->SetCaption(vb::Format(now, QStringLiteral("Long date")));
    frm.lbl_short->SetCaption(vb::Format(now, QStringLiteral("Short Date")));
    const vb::Variant number(1234.5678);
    frm.lbl_currency->SetCaption(vb::Format(number, QStringLiteral("currency")));
    frm.lbl_fixed->SetCaption(vb::Format(number, QStringLiteral("fixed")));
    const QString files[] = {GetDataFileName(),     GetMapFileName(),           GetDiaryFileName(),
                             GetWageFileName(),     GetModuleFileName(),        GetWizardFileName(),
                             GetInternetFileName(), GetImportWizardFileName(), GetExportFileName()};
    // std::size(files) is 9, so this fills slots 0-8. Slots 9 and 10 are set below, in the order
    // the constructor gave their captions.
    for (std::size_t i = 0; i < std::size(files); ++i) frm.lbl_Korm[i]->SetCaption(files[i]);
    frm.lbl_Korm[9]->SetCaption(QString::number(GetCountryCode()));
    frm.lbl_Korm[10]->SetCaption(GetLanguage());
    // This reads the intl section of WIN.INI, not the suite's configuration, which matches the
    // frame it sits in.
    frm.lbl_country->SetCaption(ReadIni(QStringLiteral("intl"), QStringLiteral("sCountry"), QStringLiteral("WIN.INI")));
    frm.lbl_fmt->SetCaption(GetShortDateOrder());
  } catch (const std::exception&) {
    // The labels filled so far keep their values; the dialog shows without a message.
  }
}

}  // namespace settings
