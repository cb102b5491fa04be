#pragma once
// The suite's menu provider: what the menu program tells a program it starts (the launch
// option, the calling module's name and key), the suite's menu items by group, the caption of
// the closing entry and the two help ids of each window number.
//
// The data come from a JSON file: SetMenuFile(), else $KORIMO_MENU_FILE, else the copy built in
// from data/menus/menus.json. A file that cannot be read or parsed is reported to the error log
// and the built-in copy serves. Layout:
//   {
//     "defaultLaunchOption": 14,
//     "closingCaption": "Close",
//     "items": [ {"group": "Modules", "caption": "Wages", "visible": true,
//                 "helpFile": "", "helpType": 0,
//                 "program": "KRWageBook", "arguments": ["x"]}, ... ],
//     "windowHelp": { "7": {"context": 7000, "topic": 7001}, ... },
//     "launchOptions": { "16": {"moduleName": "CLUB", "moduleKey": "CB_WAGE_PAY",
//                               "items": [...], "closingCaption": "...", "windowHelp": {...}}, ... }
//   }
// A launch option's own items and closing caption replace the common ones; its window help ids
// replace those of the same window number. The launch option in force is the one given to the
// provider, else SetLaunchOption(), else $KORIMO_LAUNCH_OPTION (the menu program sets it when it
// starts a program), else the file's default.
#include <QString>
#include <QStringList>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <vector>

namespace suite {

struct MenuItem {
  QString caption;
  bool visible = true;
  QString group;  // "Modules", "Tools", "Reports" or "Help"
  QString helpFile;
  int helpType = 0;
  // The suite program the item starts when no menu program hosts the caller ("" none), and its
  // argument list (one text, or a list of texts, in the file).
  QString program;
  QStringList arguments;
};

struct WindowHelp {
  int context = 0;
  int topic = 0;
};

struct LaunchOptionData {
  QString moduleName;
  QString moduleKey;
  std::optional<std::vector<MenuItem>> items;
  std::optional<QString> closingCaption;
  std::map<int, WindowHelp> windowHelp;
};

struct MenuData {
  int defaultLaunchOption = 14;
  QString closingCaption;
  std::vector<MenuItem> items;
  std::map<int, WindowHelp> windowHelp;
  std::map<int, LaunchOptionData> launchOptions;
};

// Parses the JSON form; nullopt with a message in *error when it is not valid.
std::optional<MenuData> ParseMenuData(const QByteArray& json, QString* error);
// The built-in copy.
const MenuData& BuiltinMenuData();
// The data in force (see above).
MenuData CurrentMenuData();

void SetMenuFile(const QString& path);  // "" goes back to $KORIMO_MENU_FILE or the built-in copy
void SetLaunchOption(int option);       // 0 goes back to $KORIMO_LAUNCH_OPTION or the default

class MenuProviderComponent {
 public:
  virtual ~MenuProviderComponent() = default;
  virtual int LaunchOption() = 0;
  virtual QString ModuleName() = 0;
  virtual QString ModuleKey() = 0;
  virtual std::vector<MenuItem> Items() = 0;
  virtual QString ClosingCaption() = 0;
  // The first item whose caption, without trailing blanks, equals the caption without trailing
  // blanks (letter case counts); false and `item` untouched when there is none.
  virtual bool FindItem(const QString& caption, MenuItem& item) = 0;
  // 0 for a window number the provider does not know.
  virtual int WindowHelpContext(int window) = 0;
  virtual int WindowHelpTopic(int window) = 0;
};

// A provider over the data; launch option 0 chooses as described above.
std::unique_ptr<MenuProviderComponent> MakeMenuProvider(const MenuData& data, int launchOption = 0);

using MenuProviderFactory = std::function<std::unique_ptr<MenuProviderComponent>()>;
std::unique_ptr<MenuProviderComponent> CreateMenuProvider();
void SetMenuProviderFactory(MenuProviderFactory factory);
MenuProviderFactory CurrentMenuProviderFactory();

}  // namespace suite
