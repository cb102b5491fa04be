#include "platform/suite/MenuProvider.h"

#include "platform/suite/Components.h"
#include "platform/suite/internal/FactorySlot.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <cassert>

namespace suite {

// Generated from data/menus/menus.json.
extern const char* const kBuiltinMenusJson;

namespace {

FactorySlot<MenuProviderFactory> menuProviderSlot;

QString& MenuFileSetting() {
  static QString path;
  return path;
}
int& LaunchOptionSetting() {
  static int option = 0;
  return option;
}

class ParseError {
 public:
  explicit ParseError(QString message) : message(std::move(message)) {}
  QString message;
};

QString Text(const QJsonObject& object, const char* key, const QString& where, const QString& fallback = {}) {
  const QJsonValue value = object.value(QLatin1String(key));
  if (value.isUndefined()) return fallback;
  if (!value.isString()) throw ParseError(where + QStringLiteral(": \"%1\" must be a text").arg(QLatin1String(key)));
  return value.toString();
}

int Number(const QJsonValue& value, const QString& where, int fallback = 0) {
  if (value.isUndefined()) return fallback;
  if (!value.isDouble() || value.toDouble() != static_cast<double>(value.toInt()))
    throw ParseError(where + QStringLiteral(" must be a whole number"));
  return value.toInt();
}

int Key(const QString& key, const QString& where) {
  bool ok = false;
  const int number = key.toInt(&ok);
  if (!ok) throw ParseError(where + QStringLiteral(": \"%1\" is not a number").arg(key));
  return number;
}

QJsonObject Object(const QJsonValue& value, const QString& where) {
  if (!value.isObject()) throw ParseError(where + QStringLiteral(" must be an object"));
  return value.toObject();
}

std::vector<MenuItem> Items(const QJsonValue& value, const QString& where) {
  if (!value.isArray()) throw ParseError(where + QStringLiteral(" must be a list"));
  std::vector<MenuItem> items;
  const QJsonArray array = value.toArray();
  for (qsizetype i = 0; i < array.size(); ++i) {
    const QString itemWhere = where + QStringLiteral("[%1]").arg(i);
    const QJsonObject object = Object(array.at(i), itemWhere);
    MenuItem item;
    item.group = Text(object, "group", itemWhere);
    item.caption = Text(object, "caption", itemWhere);
    const QJsonValue visible = object.value(QLatin1String("visible"));
    if (!visible.isUndefined() && !visible.isBool()) throw ParseError(itemWhere + QStringLiteral(": \"visible\" must be true or false"));
    item.visible = visible.toBool(true);
    item.helpFile = Text(object, "helpFile", itemWhere);
    item.helpType = Number(object.value(QLatin1String("helpType")), itemWhere + QStringLiteral(".helpType"));
    item.program = Text(object, "program", itemWhere);
    const QJsonValue arguments = object.value(QLatin1String("arguments"));
    if (arguments.isString()) {
      item.arguments = QStringList{arguments.toString()};
    } else if (arguments.isArray()) {
      for (const QJsonValue& argument : arguments.toArray()) {
        if (!argument.isString()) throw ParseError(itemWhere + QStringLiteral(": \"arguments\" must be texts"));
        item.arguments << argument.toString();
      }
    } else if (!arguments.isUndefined()) {
      throw ParseError(itemWhere + QStringLiteral(": \"arguments\" must be a text or a list of texts"));
    }
    items.push_back(item);
  }
  return items;
}

std::map<int, WindowHelp> WindowHelps(const QJsonValue& value, const QString& where) {
  std::map<int, WindowHelp> result;
  if (value.isUndefined()) return result;
  const QJsonObject object = Object(value, where);
  for (auto it = object.begin(); it != object.end(); ++it) {
    const QString entryWhere = where + QLatin1Char('.') + it.key();
    const QJsonObject entry = Object(it.value(), entryWhere);
    result[Key(it.key(), where)] = {Number(entry.value(QLatin1String("context")), entryWhere + QStringLiteral(".context")),
                                    Number(entry.value(QLatin1String("topic")), entryWhere + QStringLiteral(".topic"))};
  }
  return result;
}

MenuData Parse(const QByteArray& json) {
  QJsonParseError jsonError;
  const QJsonDocument document = QJsonDocument::fromJson(json, &jsonError);
  if (jsonError.error != QJsonParseError::NoError)
    throw ParseError(QStringLiteral("%1 at offset %2").arg(jsonError.errorString()).arg(jsonError.offset));
  if (!document.isObject()) throw ParseError(QStringLiteral("the file must hold one object"));
  const QJsonObject root = document.object();
  MenuData data;
  data.defaultLaunchOption = Number(root.value(QLatin1String("defaultLaunchOption")), QStringLiteral("defaultLaunchOption"),
                                    data.defaultLaunchOption);
  data.closingCaption = Text(root, "closingCaption", QStringLiteral("the file"));
  if (root.contains(QLatin1String("items"))) data.items = Items(root.value(QLatin1String("items")), QStringLiteral("items"));
  data.windowHelp = WindowHelps(root.value(QLatin1String("windowHelp")), QStringLiteral("windowHelp"));
  const QJsonValue options = root.value(QLatin1String("launchOptions"));
  if (!options.isUndefined()) {
    const QJsonObject object = Object(options, QStringLiteral("launchOptions"));
    for (auto it = object.begin(); it != object.end(); ++it) {
      const QString where = QStringLiteral("launchOptions.") + it.key();
      const QJsonObject entry = Object(it.value(), where);
      LaunchOptionData option;
      option.moduleName = Text(entry, "moduleName", where);
      option.moduleKey = Text(entry, "moduleKey", where, option.moduleName);
      if (entry.contains(QLatin1String("items"))) option.items = Items(entry.value(QLatin1String("items")), where + QStringLiteral(".items"));
      if (entry.contains(QLatin1String("closingCaption"))) option.closingCaption = Text(entry, "closingCaption", where);
      option.windowHelp = WindowHelps(entry.value(QLatin1String("windowHelp")), where + QStringLiteral(".windowHelp"));
      data.launchOptions[Key(it.key(), QStringLiteral("launchOptions"))] = option;
    }
  }
  return data;
}

QString TrimRight(const QString& text) {
  qsizetype end = text.size();
  while (end > 0 && text.at(end - 1) == QLatin1Char(' ')) --end;
  return text.left(end);
}

class DataMenuProvider : public MenuProviderComponent {
 public:
  DataMenuProvider(const MenuData& data, int launchOption) : option_(launchOption) {
    items_ = data.items;
    closingCaption_ = data.closingCaption;
    windowHelp_ = data.windowHelp;
    const auto found = data.launchOptions.find(option_);
    if (found == data.launchOptions.end()) return;
    const LaunchOptionData& own = found->second;
    moduleName_ = own.moduleName;
    moduleKey_ = own.moduleKey;
    if (own.items) items_ = *own.items;
    if (own.closingCaption) closingCaption_ = *own.closingCaption;
    for (const auto& [window, help] : own.windowHelp) windowHelp_[window] = help;
  }

  int LaunchOption() override { return option_; }
  QString ModuleName() override { return moduleName_; }
  QString ModuleKey() override { return moduleKey_; }
  std::vector<MenuItem> Items() override { return items_; }
  QString ClosingCaption() override { return closingCaption_; }
  bool FindItem(const QString& caption, MenuItem& item) override {
    const QString wanted = TrimRight(caption);
    for (const MenuItem& candidate : items_) {
      if (TrimRight(candidate.caption) == wanted) {
        item = candidate;
        return true;
      }
    }
    return false;
  }
  int WindowHelpContext(int window) override { return Help(window).context; }
  int WindowHelpTopic(int window) override { return Help(window).topic; }

 private:
  WindowHelp Help(int window) const {
    const auto found = windowHelp_.find(window);
    return found == windowHelp_.end() ? WindowHelp{} : found->second;
  }

  int option_;
  QString moduleName_;
  QString moduleKey_;
  std::vector<MenuItem> items_;
  QString closingCaption_;
  std::map<int, WindowHelp> windowHelp_;
};

void ReportBadFile(const QString& path, const QString& message) {
  if (std::unique_ptr<ErrorLogComponent> log = CreateErrorLog()) {
    log->Report(QStringLiteral("Menu file %1 cannot be used: %2").arg(path, message), 0, QStringLiteral("MenuProvider"),
                QString(), QStringLiteral("korimo"), 3, false);
  }
}

}  // namespace

std::optional<MenuData> ParseMenuData(const QByteArray& json, QString* error) {
  try {
    return Parse(json);
  } catch (const ParseError& failure) {
    if (error) *error = failure.message;
    return std::nullopt;
  }
}

const MenuData& BuiltinMenuData() {
  static const MenuData data = [] {
    QString error;
    std::optional<MenuData> parsed = ParseMenuData(QByteArray(kBuiltinMenusJson), &error);
    assert(parsed && "the built-in menus parse");
    return parsed ? *parsed : MenuData{};
  }();
  return data;
}

MenuData CurrentMenuData() {
  QString path = MenuFileSetting();
  if (path.isEmpty()) path = qEnvironmentVariable("KORIMO_MENU_FILE");
  if (path.isEmpty()) return BuiltinMenuData();
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) {
    ReportBadFile(path, file.errorString());
    return BuiltinMenuData();
  }
  QString error;
  std::optional<MenuData> data = ParseMenuData(file.readAll(), &error);
  if (!data) {
    ReportBadFile(path, error);
    return BuiltinMenuData();
  }
  return *data;
}

void SetMenuFile(const QString& path) {
  MenuFileSetting() = path;
}

void SetLaunchOption(int option) {
  LaunchOptionSetting() = option;
}

std::unique_ptr<MenuProviderComponent> MakeMenuProvider(const MenuData& data, int launchOption) {
  if (launchOption == 0) launchOption = LaunchOptionSetting();
  if (launchOption == 0) {
    bool ok = false;
    launchOption = qEnvironmentVariable("KORIMO_LAUNCH_OPTION").trimmed().toInt(&ok);
    if (!ok) launchOption = 0;
  }
  if (launchOption == 0) launchOption = data.defaultLaunchOption;
  return std::make_unique<DataMenuProvider>(data, launchOption);
}

std::unique_ptr<MenuProviderComponent> CreateMenuProvider() {
  if (MenuProviderFactory factory = menuProviderSlot.Get()) return factory();
  return MakeMenuProvider(CurrentMenuData());
}

void SetMenuProviderFactory(MenuProviderFactory factory) { menuProviderSlot.Set(std::move(factory)); }
MenuProviderFactory CurrentMenuProviderFactory() { return menuProviderSlot.Get(); }

}  // namespace suite
