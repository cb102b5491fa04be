// The settings window's pages: showing the frame of a tab, the first control of a page focused,
// a page chosen by its Ctrl key, and the save of one page (cmd_OK_Click).
#include "settings/core/PageSaves.h"
#include "settings/core/Reporting.h"
#include "settings/windows/SetupConventions.h"
#include "settings/windows/frm_setup.h"

#include "CommonCode/Messages.h"
#include "CommonCode/krFunctions.h"
#include "CommonCode/krTranslation.h"
#include "platform/dao/DaoErrors.h"
#include "platform/forms/Colours.h"
#include "platform/forms/CommonControls.h"
#include "platform/forms/Controls.h"
#include "platform/forms/DataControl.h"
#include "platform/forms/KeyCodes.h"
#include "platform/vb/VbError.h"

#include <exception>
#include <optional>

namespace settings {

namespace {

// Where a shown page frame stands under the tabs, in twips (its width stays).
constexpr int kFrameLeft = 120;
constexpr int kFrameTop = 120;

bool IsPageFrame(int frame) { return frame >= 0 && frame < kPageFrameCount; }

QString TabName(frm_setup& frm, int page) {
  forms::IndexTab* tab = frm.C().tab_Setup;
  if (page >= 0 && page < tab->NumTabs()) return tab->TabCaption(page);
  return QString();
}

// A required value missing: told in a box, or raised to a caller that asked for it.
bool RefuseMissing(SettingsSession& s, const QString& missing, bool raise) {
  const QString message = TranslateText(QStringLiteral("You must fill |0|."), {vb::Variant(missing)});
  if (raise) vb::Raise(kErrRequiredValueMissing, message, QStringLiteral("ResetVars"));
  MsgBoxStub(message, vbOKOnly, GetFirmName(), QStringLiteral("Input Required"), QString(), kMsgStyleInformation,
             s.TrueSwitch);
  return false;
}

// The entry of the tab's frame in the table of pages; none for a tab outside the list or a frame
// outside the table.
const PageFrame* FrameOfTab(frm_setup& frm, int page) {
  const SettingsSession& s = frm.Session();
  if (page < 0 || page >= static_cast<int>(s.SetupPages.size())) return nullptr;
  const int frame = s.SetupPages[static_cast<std::size_t>(page)].Frame;
  return IsPageFrame(frame) ? &frm.Pages()[static_cast<std::size_t>(frame)] : nullptr;
}

// The required value the page's boxes lack ("" when none): the page is then refused before any of
// it is written.
QString MissingFromBoxes(frm_setup& frm, const PageFrame* frame) {
  return frame != nullptr && frame->Missing ? frame->Missing(frm) : QString();
}

// What the page refuses in its boxes (PageFrame::Refused), told before anything is written.
QString RefusedFromBoxes(frm_setup& frm, const PageFrame* frame) {
  return frame != nullptr && frame->Refused ? frame->Refused(frm) : QString();
}

}  // namespace

void ChangeZOrder(int page, frm_setup& frm, int /*previousPage*/) {
  RunReported(QStringLiteral("ChangeZOrder"), [&] {
    SettingsSession& s = frm.Session();
    // A tab outside the list is the runtime's subscript error.
    int frame = PageOfTab(s, page).Frame;
    if (!IsPageFrame(frame)) return;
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
  if ((Shift & forms::vbCtrlMask) == 0) return;
  if (KeyCode == forms::vbKeyT) {
    elsTitleBarClick(1, frm);
    return;
  }
  const std::vector<SetupPage>& pages = frm.Session().SetupPages;
  for (std::size_t i = 0; i < pages.size(); ++i) {
    const QString& key = pages[i].Key;
    if (key.trimmed().isEmpty()) continue;
    if (key.at(0).unicode() == KeyCode) {
      KeyCode = 0;
      frm.C().tab_Setup->SetCurrTab(static_cast<int>(i));
      return;
    }
  }
}

bool cmd_OK_Click(frm_setup& frm, int page, bool raise) {
  SettingsSession& s = frm.Session();
  SetupControls& c = frm.C();
  // None for a tab outside the list or a frame outside the table of pages.
  const PageFrame* frame = FrameOfTab(frm, page);
  if (const QString missing = MissingFromBoxes(frm, frame); !missing.isEmpty()) return RefuseMissing(s, missing, raise);
  if (const QString refused = RefusedFromBoxes(frm, frame); !refused.isEmpty()) {
    MsgBoxStub(refused, vbOKOnly, GetFirmName(), QStringLiteral("Invalid Entry"), QString(), kMsgStyleInvalidEntry,
               s.TrueSwitch);
    return false;
  }
  // The window collects its boxes, the core saves them in one transaction, the window tells what
  // the save has to tell once it has ended. Any other error is not one of the page's data: rolled
  // back and passed on.
  PageSaveResult result;
  try {
    const PageValues values = frame != nullptr && frame->Values ? frame->Values(frm) : PageValues{};
    result = SavePage(s, s.gFarmDatabase, values, [&](PageSaveData& data) {
      c.dat_FarmDetails->UpdateRecord();
      c.dat_FarmDetails->UpdateControls();
      // A tab outside the list fails the save here; a tab in it whose frame is a page's has `frame`.
      if (IsPageFrame(PageOfTab(s, page).Frame) && frame->Save) {
        PageSave save{data, frm};
        frame->Save(save);
      }
    });
  } catch (const vb::VbError& e) {
    result.failure = e;
  }
  result.told.Tell(s);
  const std::optional<vb::VbError>& failure = result.failure;
  const bool saved = result.saved;
  const QString& missing = result.missing;

  if (failure) {
    const QString firm = GetFirmName();
    const QString detail = QStringLiteral("Error %1").arg(failure->Number());
    const QString heading = QStringLiteral("An Error has Occurred");
    if (failure->Number() == forms::kErrBoundValueInvalid) {
      MsgBoxStub(QStringLiteral("Invalid entry caused error while updating the database"), vbOKOnly, firm, heading,
                 detail, kMsgStyleInformation, s.TrueSwitch);
      return false;
    }
    // The boxes show what is stored again.
    try {
      if (c.dat_FarmDetails->HasRecordset()) c.dat_FarmDetails->Refresh();
    } catch (const std::exception&) {
      // they keep what they showed
    }
    if (failure->Number() == dao::kErrInputTableNotFound) {
      MsgBoxStub(QStringLiteral("Query Missing!  Need to update your database"), vbOKOnly, firm, heading, detail,
                 kMsgStyleInformation, s.TrueSwitch);
      return true;
    }
    const std::vector<vb::Variant> name{vb::Variant(TabName(frm, page))};
    // A farm file that takes no writes is the cause, told as closing tells it.
    if (dao::IsFileNotWritable(failure->Number()) &&
        frm.TellFarmReadOnly(TranslateText(QStringLiteral("The |0| page could not be saved"), name),
                             QStringLiteral("Nothing of it was changed."))) {
      return true;
    }
    LogError(failure->Description(), QStringLiteral("SETUP"), QStringLiteral("cmd_OK_Click_Error"));
    MsgBoxStub(TranslateText(QStringLiteral("The |0| page could not be saved. Nothing of it was changed."), name) +
                   QStringLiteral("\r\n\r\n") + failure->Description(),
               vbOKOnly, firm, heading, detail, kMsgStyleInformation, s.TrueSwitch);
    return true;
  }

  if (frame != nullptr && frame->Saved) frame->Saved(frm, result);
  if (!saved) return RefuseMissing(s, missing, raise);
  return true;
}

}  // namespace settings
