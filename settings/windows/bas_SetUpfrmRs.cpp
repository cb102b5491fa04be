/*
 * Runs the settings window's page frames, keyboard shortcuts and help menu. SetUpSettingsForm
 * clears every page's ready flag, loads the help menus and seasons, and then calls gSetupSetup.
 * ChangeZOrder maps a tab to its frame and runs that frame's set-up, which may swap the frame. It
 * then places and shows the resulting frame and hides all the others; FocusPageControl gives focus
 * through the page's Focus entry. LoadMenus builds the help menu elements from the suite's menu
 * provider, and HelpMenu opens the file found for a chosen caption.
 */
#include "settings/windows/bas_SetUpfrmRs.h"

#include "settings/core/Reporting.h"
#include "settings/windows/FarmPage.h"
#include "settings/windows/bas_SETUP.h"
#include "settings/windows/frm_setup.h"

#include "CommonCode/krFunctions.h"
#include "CommonCode/krWindowHelpers.h"
#include "platform/forms/Colours.h"
#include "platform/forms/CommonControls.h"
#include "platform/forms/Controls.h"
#include "platform/forms/KeyCodes.h"
#include "platform/forms/Menu.h"
#include "platform/forms/Runtime.h"
#include "platform/suite/Components.h"
#include "platform/suite/MenuProvider.h"
#include "platform/vb/Strings.h"
#include "platform/vb/VbError.h"

#include <QCoreApplication>

#include <exception>

namespace settings {

namespace {

// Where a shown page frame stands under the tabs, in twips (its width stays).
constexpr int kFrameLeft = 120;
constexpr int kFrameTop = 120;

// The frame of a tab's entry; a tab outside the list is the runtime's subscript error.
int FrameOfPage(const SettingsSession& session, int page) {
  // A page index outside SetupPages raises the subscript error, which RunReported in ChangeZOrder
  // reports.
  if (page < 0 || page >= static_cast<int>(session.SetupPages.size())) vb::Raise(vb::kErrSubscriptOutOfRange);
  return session.SetupPages[static_cast<std::size_t>(page)].Frame;
}

// Frames 0 to kPageFrameCount - 1 are page frames; any other value makes ChangeZOrder and
// FocusPageControl do nothing.
bool IsPageFrame(int frame) { return frame >= 0 && frame < kPageFrameCount; }

}  // namespace

void SetUpSettingsForm(frm_setup& frm) {
  SettingsSession& s = frm.Session();
  // All five ready flags are cleared so each page runs its set-up again on its first showing in
  // this window.
  s.gHeadingsPageReady = false;
  s.gEnterprisesPageReady = false;
  s.gGSTPageReady = false;
  s.gWageListsPageReady = false;
  s.gContributionsPageReady = false;
  forms::MousePointer hourglass(forms::vbHourglass);
  LoadMenus(frm);
  frm.SetKeyPreview(true);
  FillBudgetSeasons(frm, s.gLastSeason, s.gFirstSeason);
  gSetupSetup(frm);
}

void ChangeZOrder(int page, frm_setup& frm, int /*previousPage*/) {
  RunReported(QStringLiteral("ChangeZOrder"), [&] {
    SettingsSession& s = frm.Session();
    int frame = FrameOfPage(s, page);
    if (!IsPageFrame(frame)) return;
    // The set-up takes frame by reference and may change it, as SetUpGST does in turning 9 into 3.
    // The check after it stops when the result is not a page frame.
    if (const auto& setUp = frm.Pages()[static_cast<std::size_t>(frame)].SetUp) setUp(frm, frame);
    if (!IsPageFrame(frame)) return;
    forms::Frame* shown = frm.C().vse_frame[static_cast<std::size_t>(frame)];
    shown->SetBackColor(forms::vbButtonFace);
    shown->Move(kFrameLeft, kFrameTop, -1, kPageFrameHeight);
    shown->SetVisible(true);
    shown->ZOrder(0);
    shown->SetFocus();
    FocusPageControl(frame, frm);
    // The frame left goes: the previous page's, or the one its set-up showed in its place (and on
    // the first showing, the one the design left up).
    for (forms::Frame* other : frm.C().vse_frame)
      if (other != shown) other->SetVisible(false);
  });
}

void FocusPageControl(int frame, frm_setup& frm) {
  if (!IsPageFrame(frame)) return;
  if (const auto& focus = frm.Pages()[static_cast<std::size_t>(frame)].Focus) focus(frm);
}

void FormKeyDown(int& KeyCode, int Shift, frm_setup& frm) {
  // Only Ctrl combinations are handled.
  if ((Shift & forms::vbCtrlMask) == 0) return;
  if (KeyCode == forms::vbKeyT) {
    elsTitleBarClick(1, frm);
    return;
  }
  const std::vector<SetupPage>& pages = frm.Session().SetupPages;
  for (std::size_t i = 0; i < pages.size(); ++i) {
    const QString& key = pages[i].Key;
    // Blank keys are skipped, which also keeps at(0) off an empty string.
    if (key.trimmed().isEmpty()) continue;
    // A key matches when its first character's code equals the key code. Letter key codes equal
    // the uppercase letters' codes, so Ctrl+G picks a page whose key starts with "G". KeyCode is
    // then zeroed so the key goes no further.
    if (key.at(0).unicode() == KeyCode) {
      KeyCode = 0;
      frm.C().tab_Setup->SetCurrTab(static_cast<int>(i));
      return;
    }
  }
}

void elsTitleBarClick(int button, frm_setup& frm) {
  SetupControls& c = frm.C();
  // Only title button 3 opens the help menu, placed 10 units right of that button and 10 below the
  // button strip.
  if (button != 3) return;
  forms::CommandButton* pressed = c.els_TitleButton[3];
  const double x = pressed->Left() + c.els_Buttons->Left() + 10;
  const double y = c.els_Buttons->Top() + c.els_Buttons->Height() + 10;
  frm.PopupMenu(c.mnu_helpmain, x, y);
}

void LoadMenus(frm_setup& frm) {
  SettingsSession& s = frm.Session();
  RunReported(QStringLiteral("LoadMenus"), [&] {
    const auto provider = suite::CreateMenuProvider();
    int count = 0;
    for (const suite::MenuItem& item : provider->Items()) {
      // Only items of the Help group make menu elements; count numbers them from 0.
      if (item.group != QLatin1String("Help")) continue;
      forms::Menu* element = frm.Control<forms::Menu>(QStringLiteral("mnu_help"), 0);
      // Element 0 already exists on the form and is only captioned. Each later item loads a new
      // element with the next index and its own visibility.
      if (count > 0) {
        element = element->LoadElement(count);
        element->SetVisible(item.visible);
      }
      // A help-type 1 item sets gHelpFile to its file in the program directory; a later type-1
      // item replaces an earlier one.
      if (item.helpType == 1) s.gHelpFile = GetProgramDirectory() + QLatin1Char('/') + vb::RTrim(item.helpFile);
      element->SetCaption(vb::RTrim(item.caption));
      ++count;
    }
    s.gMenuProviderText = provider->ClosingCaption();
  });
}

void HelpMenu(const QString& caption, frm_setup& frm) {
  SettingsSession& s = frm.Session();
  try {
    std::int16_t helpType = 0;
    QString fileName;
    FindHelpItem(caption, helpType, fileName);
    // With no file for the caption, gHelpShown is cleared, a message names the caption and nothing
    // opens.
    if (fileName.isEmpty()) {
      s.gHelpShown = false;
      suite::MsgBox(QStringLiteral("Didn't find the helpfile name for ") + caption, suite::kButtonsOk,
                    QCoreApplication::applicationName());
      return;
    }
    s.gHelpShown = true;
    const QString path = GetHelpFolder() + QLatin1Char('/') + fileName;
    // Types 1 and 2 make the file the application's help file and open it at a context id; any
    // other type shows the file's contents.
    switch (helpType) {
      case 1:
        forms::SetAppHelpFile(path);
        frm.SetHelpContextID(s.gHelpContextID);
        ShowHelpContext(forms::AppHelpFile(), s.gHelpContextID);
        forms::DoEvents();
        break;
      case 2:
        forms::SetAppHelpFile(path);
        frm.SetHelpContextID(s.gHelpTopicID);
        ShowHelpContext(forms::AppHelpFile(), s.gHelpContextID);
        forms::DoEvents();
        break;
      default: ShowHelpContents(path); break;
    }
  } catch (const std::exception& e) {
    const vb::VbError error = vb::ToVbError(e);
    // Any error is raised again as a VB error with its number and source kept and the procedure's
    // name put before its description.
    vb::Raise(error.Number(), QStringLiteral("SetUpFormRs - HelpMenu\r\n") + error.Description(), error.Source());
  }
}

}  // namespace settings
