#include "wagebook/windows/basWageRS.h"

#include "wagebook/core/WageSession.h"
#include "wagebook/windows/MenuHost.h"
#include "wagebook/windows/PHWage.h"

#include "CommonCode/Messages.h"
#include "CommonCode/krFunctions.h"
#include "CommonCode/krTranslation.h"
#include "CommonCode/krWindowHelpers.h"
#include "platform/forms/Form.h"
#include "platform/forms/Geometry.h"
#include "platform/forms/Menu.h"
#include "platform/forms/Runtime.h"
#include "platform/suite/MenuProvider.h"
#include "platform/vb/Strings.h"
#include "platform/vb/VbError.h"

#include <QWidget>

namespace wagebook {

namespace {

QString JoinHelpPath(const QString& file) { return GetHelpFolder() + QLatin1Char('/') + file; }

// The error again with the routine's name in front of its description.
[[noreturn]] void RaiseAgainFromMapFormRs(const vb::VbError& e, const QString& name) {
  throw vb::VbError(e.Number(), QStringLiteral("MapFormRs - ") + name + QStringLiteral("\r\n") + e.Description(),
                    e.Source());
}

// Element `index` of a menu array, or the missing-element error.
forms::Menu* MenuElement(const forms::Form& window, const char* name, int index) {
  return window.Control<forms::Menu>(QString::fromLatin1(name), index);
}

}  // namespace

void ReadmenuOptions() {
  try {
    const auto provider = suite::CreateMenuProvider();
    (void)provider->LaunchOption();
  } catch (const vb::VbError& e) {
    RaiseAgainFromMapFormRs(e, QStringLiteral("ReadmenuOptions"));
  }
}

void LoadMenus(WageSession& session, forms::Form& window) {
  try {
    const auto provider = suite::CreateMenuProvider();
    struct Group {
      const char* group;
      const char* array;
      int count;
      forms::Menu* first;  // the array's element 0, found at the group's first item
    };
    Group groups[] = {{"Modules", "mnu_modules", 0, nullptr},
                      {"Tools", "mnu_tools", 0, nullptr},
                      {"Reports", "mnu_reports", 0, nullptr},
                      {"Help", "mnu_help", 0, nullptr}};
    for (const suite::MenuItem& item : provider->Items()) {
      Group* group = nullptr;
      for (Group& candidate : groups) {
        if (item.group == QLatin1String(candidate.group)) group = &candidate;
      }
      if (group == nullptr) continue;
      if (group->first == nullptr) group->first = MenuElement(window, group->array, 0);
      forms::Menu* element = group->first;
      if (group->count > 0) {
        element = group->first->LoadElement(group->count);
        element->SetVisible(item.visible);
      }
      if (group == &groups[3] && item.helpType == 1) session.MenuHelpFile = JoinHelpPath(vb::RTrim(item.helpFile));
      element->SetCaption(vb::RTrim(item.caption));
      ++group->count;
    }
    if (groups[0].count > 0) {
      MenuElement(window, groups[0].array, groups[0].count - 1)->SetCaption(provider->ClosingCaption());
    }
  } catch (const std::exception& e) {
    ReportError(e, QStringLiteral("LoadMenus"));
  }
}

void elsTitleBarClick(WageSession& session, std::int16_t Index, forms::Form& window) {
  try {
    static const char* const kMenus[] = {"mnu_modulesmain", "mnu_toolsmain", nullptr, "mnu_helpmain"};
    if (Index < 0 || Index > 3) return;
    if (Index == 2) {
      HandOverMenuChoice(session, 1, session.CommandText);
      return;
    }
    const auto* buttons = window.Control<QWidget>(QStringLiteral("els_Buttons"));
    const auto* button = window.Control<QWidget>(QStringLiteral("els_TitleButton"), Index);
    // In 32 bits: a window wider than 32,767 twips is no reason to fail.
    const std::int32_t y = forms::HeightTwips(button) + forms::TopTwips(button) + 10;
    const std::int32_t x = forms::LeftTwips(buttons) + forms::LeftTwips(button) + 10;
    window.PopupMenu(window.Control<forms::Menu>(QString::fromLatin1(kMenus[Index])), x, y);
  } catch (const std::exception& e) {
    ReportError(e, QStringLiteral("elsTitleBarClick"));
  }
}

void FormKeyDown(WageSession& session, std::int16_t KeyCode, std::int16_t Shift, forms::Form& window) {
  try {
    if ((Shift & 2) == 0) return;
    switch (KeyCode) {
      case 77:  // M
        elsTitleBarClick(session, 0, window);
        break;
      case 84:  // T
        elsTitleBarClick(session, 1, window);
        break;
      case 82:  // R
        elsTitleBarClick(session, 2, window);
        break;
      case 72:  // H
        elsTitleBarClick(session, 3, window);
        break;
      default:
        break;
    }
  } catch (const std::exception& e) {
    ReportError(e, QStringLiteral("FormKeyDown"));
  }
}

void ModulesMenuClick(WageSession& session, std::int16_t Index, forms::Form& window) {
  const QString caption = MenuElement(window, "mnu_modules", Index)->Caption();
  if (caption == session.CurrentModuleName) return;
  HandOverMenuChoice(session, 0, caption);
}

void ReportsMenuClick(WageSession& session, std::int16_t Index, forms::Form& window) {
  HandOverMenuChoice(session, 1, MenuElement(window, "mnu_reports", Index)->Caption());
}

void ToolsMenuClick(WageSession& session, std::int16_t Index, forms::Form& window) {
  HandOverMenuChoice(session, 3, MenuElement(window, "mnu_tools", Index)->Caption());
}

void HelpMenu(WageSession& session, const QString& caption, forms::Form& window) {
  try {
    std::int16_t helpType = 0;
    QString helpFile;
    FindHelpItem(caption, helpType, helpFile);
    if (helpFile.isEmpty()) {
      MsgBoxStub(TranslateText(QStringLiteral("Didn't find the helpfile name for |0|"), {vb::Variant(caption)}), 0,
                 GetFirmName(), QStringLiteral("Help File Missing"), QString(), kMsgStyleInformation, true);
      return;
    }
    const QString path = JoinHelpPath(helpFile);
    switch (helpType) {
      case 1:
        forms::SetAppHelpFile(path);
        window.SetHelpContextID(session.WindowHelpContext);
        ShowHelpContext(path, session.WindowHelpContext);
        break;
      case 2:
        forms::SetAppHelpFile(path);
        window.SetHelpContextID(session.WindowHelpTopic);
        ShowHelpContents(path);
        break;
      default:
        ShowHelpContents(path);
        break;
    }
  } catch (const vb::VbError& e) {
    RaiseAgainFromMapFormRs(e, QStringLiteral("HelpMenu"));
  }
}

void SetWindowHelp(WageSession& session, forms::Form& window, std::int32_t windowNumber) {
  session.WindowHelpContext = GetWindowHelpContext(windowNumber);
  session.WindowHelpTopic = GetWindowHelpTopic(windowNumber);
  forms::SetAppHelpFile(session.MenuHelpFile);
  window.SetHelpContextID(session.WindowHelpContext);
}

void ConnectMenuClicks(forms::Form& window, const QString& array, const std::function<void(std::int16_t)>& handler) {
  for (int index : window.ArrayIndexes(array)) {
    forms::Menu* element = window.Find<forms::Menu>(array, index);
    if (element == nullptr) continue;
    QObject::connect(element, &forms::Menu::Click, &window,
                     [handler, index] { handler(static_cast<std::int16_t>(index)); });
  }
}

void HandOverMenuChoice(WageSession& session, std::int32_t startMenu, const QString& caption) {
  if (session.PHWageInstance) {
    session.PHWageInstance->SetStartMenu(startMenu);
    session.PHWageInstance->SwitchModules(caption);
    return;
  }
  HostMenuChoice(session, caption);
}

}  // namespace wagebook
