// The settings window's title bar and Help menu: the title-bar buttons, the Help menu from the
// suite's menu provider, and the help file of an item chosen.
#include "settings/core/Reporting.h"
#include "settings/windows/frm_setup.h"

#include "CommonCode/krFunctions.h"
#include "CommonCode/krWindowHelpers.h"
#include "platform/forms/CommonControls.h"
#include "platform/forms/Controls.h"
#include "platform/forms/Menu.h"
#include "platform/forms/Runtime.h"
#include "platform/suite/Components.h"
#include "platform/suite/MenuProvider.h"
#include "platform/vb/Strings.h"
#include "platform/vb/VbError.h"

#include <QCoreApplication>

#include <exception>

namespace settings {

void elsTitleBarClick(int button, frm_setup& frm) {
  SetupControls& c = frm.C();
  // Only the button at index 3 opens the Help menu; any other index returns here, including the 1
  // that FormKeyDown passes for Ctrl+T.
  if (button != 3) return;
  forms::CommandButton* pressed = c.els_TitleButton[3];
  // Adding els_Buttons' Left turns the button's position within the strip into one on the form,
  // and the popup opens 10 units right of that and 10 below the strip.
  const double x = pressed->Left() + c.els_Buttons->Left() + 10;
  const double y = c.els_Buttons->Top() + c.els_Buttons->Height() + 10;
  frm.PopupMenu(c.mnu_helpmain, x, y);
}

void LoadMenus(frm_setup& frm) {
  SettingsSession& s = frm.Session();
  RunReported(QStringLiteral("LoadMenus"), [&] {
    const auto provider = suite::CreateMenuProvider();
    int count = 0;
    // Only Help-group items are counted, and count indexes the mnu_help control array: element 0
    // is the designed one, and each later item loads a new element.
    for (const suite::MenuItem& item : provider->Items()) {
      if (item.group != QLatin1String("Help")) continue;
      forms::Menu* element = frm.Control<forms::Menu>(QStringLiteral("mnu_help"), 0);
      if (count > 0) {
        element = element->LoadElement(count);
        // Visibility is set only on loaded elements, so element 0 keeps its designed visibility.
        element->SetVisible(item.visible);
      }
      // Only items of help type 1 set the session's help file; when there are several, the last
      // one wins.
      if (item.helpType == 1) s.gHelpFile = GetProgramDirectory() + QLatin1Char('/') + vb::RTrim(item.helpFile);
      element->SetCaption(vb::RTrim(item.caption));
      ++count;
    }
    // Read from the same provider that gave the items, once they have all been loaded.
    s.gMenuProviderText = provider->ClosingCaption();
  });
}

void HelpMenu(const QString& caption, frm_setup& frm) {
  SettingsSession& s = frm.Session();
  try {
    std::int16_t helpType = 0;
    QString fileName;
    FindHelpItem(caption, helpType, fileName);
    // An empty file name means the caption was not found, and gHelpShown records whether help was
    // shown.
    if (fileName.isEmpty()) {
      s.gHelpShown = false;
      suite::MsgBox(QStringLiteral("Didn't find the helpfile name for ") + caption, suite::kButtonsOk,
                    QCoreApplication::applicationName());
      return;
    }
    s.gHelpShown = true;
    const QString path = GetHelpFolder() + QLatin1Char('/') + fileName;
    // Types 1 and 2 set the application's help file and open it at a context. Any other type,
    // including the initial 0, opens the file's contents instead.
    switch (helpType) {
      case 1:
        forms::SetAppHelpFile(path);
        frm.SetHelpContextID(s.gHelpContextID);
        ShowHelpContext(forms::AppHelpFile(), s.gHelpContextID);
        // Lets the window handle pending events once the help has opened.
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
    // Any std::exception is converted and raised again with the same number and source, its
    // description prefixed with the routine's name.
    const vb::VbError error = vb::ToVbError(e);
    vb::Raise(error.Number(), QStringLiteral("SetUpFormRs - HelpMenu\r\n") + error.Description(), error.Source());
  }
}

}  // namespace settings
