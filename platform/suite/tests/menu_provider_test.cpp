#include "platform/suite/MenuProvider.h"

#include "platform/suite/testing/ScopedComponents.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

namespace {

using suite::CreateMenuProvider;

// Puts the process-wide settings back after each test.
class MenuProviderTest : public korimo::test::TempFolderTest {
 protected:
  void TearDown() override {
    suite::SetMenuFile({});
    suite::SetLaunchOption(0);
    qunsetenv("KORIMO_LAUNCH_OPTION");
    qunsetenv("KORIMO_MENU_FILE");
  }
};

TEST_F(MenuProviderTest, BuiltInDataServesTheFourLaunchOptions) {
  const struct {
    int option;
    const char* moduleName;
    const char* moduleKey;
  } cases[] = {{11, "CASHBOOK", "CASHBOOK"}, {14, "FARM", "FARM"}, {16, "CLUB", "CB_WAGE_PAY"}, {18, "DIARY", "DIARY"}};
  for (const auto& c : cases) {
    suite::SetLaunchOption(c.option);
    auto provider = CreateMenuProvider();
    EXPECT_EQ(provider->LaunchOption(), c.option);
    EXPECT_EQ(provider->ModuleName(), c.moduleName);
    EXPECT_EQ(provider->ModuleKey(), c.moduleKey);
    EXPECT_FALSE(provider->Items().empty());
    EXPECT_NE(provider->WindowHelpContext(7), 0);
    EXPECT_NE(provider->WindowHelpContext(8), 0);
  }
}

TEST_F(MenuProviderTest, LaunchOptionComesFromTheSetterThenTheEnvironmentThenTheDefault) {
  EXPECT_EQ(CreateMenuProvider()->LaunchOption(), 14);
  qputenv("KORIMO_LAUNCH_OPTION", "16");
  EXPECT_EQ(CreateMenuProvider()->LaunchOption(), 16);
  suite::SetLaunchOption(11);
  EXPECT_EQ(CreateMenuProvider()->LaunchOption(), 11);
  suite::SetLaunchOption(0);
  qputenv("KORIMO_LAUNCH_OPTION", "x");
  EXPECT_EQ(CreateMenuProvider()->LaunchOption(), 14);
}

TEST_F(MenuProviderTest, UnknownLaunchOptionHasNoModuleButTheCommonItems) {
  auto provider = suite::MakeMenuProvider(suite::BuiltinMenuData(), 3);
  EXPECT_EQ(provider->LaunchOption(), 3);
  EXPECT_EQ(provider->ModuleName(), "");
  EXPECT_EQ(provider->ModuleKey(), "");
  EXPECT_EQ(provider->Items().size(), suite::BuiltinMenuData().items.size());
}

const char* const kFile = R"({
  "defaultLaunchOption": 18,
  "closingCaption": "Exit",
  "items": [
    {"group": "Help", "caption": "Guide   ", "helpFile": "Guide.chm  ", "helpType": 1},
    {"group": "help", "caption": "lower", "visible": false},
    {"group": "Modules", "caption": "  Wages"}
  ],
  "windowHelp": {"7": {"context": 70, "topic": 71}, "8": {"context": 80}},
  "launchOptions": {
    "16": {"moduleName": "CLUB", "moduleKey": "CB_WAGE_PAY", "closingCaption": "Leave",
           "items": [{"group": "Help", "caption": "Club help", "helpFile": "Club.chm", "helpType": 2}],
           "windowHelp": {"8": {"context": 160, "topic": 161}}},
    "18": {"moduleName": "DIARY"}
  }
})";

TEST_F(MenuProviderTest, FileDataWithPerOptionOverrides) {
  suite::SetMenuFile(temp.WriteFile("menus.json", kFile));
  auto diary = CreateMenuProvider();
  EXPECT_EQ(diary->LaunchOption(), 18);
  EXPECT_EQ(diary->ModuleKey(), "DIARY");  // no key given: the name
  EXPECT_EQ(diary->ClosingCaption(), "Exit");
  const std::vector<suite::MenuItem> items = diary->Items();
  ASSERT_EQ(items.size(), 3u);
  EXPECT_EQ(items[0].caption, "Guide   ");  // trailing blanks kept for the caller to trim
  EXPECT_EQ(items[0].helpFile, "Guide.chm  ");
  EXPECT_TRUE(items[0].visible);
  EXPECT_EQ(items[1].group, "help");
  EXPECT_FALSE(items[1].visible);
  EXPECT_EQ(items[2].caption, "  Wages");
  EXPECT_EQ(diary->WindowHelpContext(7), 70);
  EXPECT_EQ(diary->WindowHelpTopic(7), 71);
  EXPECT_EQ(diary->WindowHelpTopic(8), 0);
  EXPECT_EQ(diary->WindowHelpContext(99), 0);

  suite::SetLaunchOption(16);
  auto club = CreateMenuProvider();
  EXPECT_EQ(club->ClosingCaption(), "Leave");
  ASSERT_EQ(club->Items().size(), 1u);
  EXPECT_EQ(club->Items()[0].caption, "Club help");
  EXPECT_EQ(club->WindowHelpContext(8), 160);
  EXPECT_EQ(club->WindowHelpContext(7), 70);  // not overridden
}

TEST_F(MenuProviderTest, FindItemComparesCaptionsWithoutTrailingBlanks) {
  auto provider = suite::MakeMenuProvider(*suite::ParseMenuData(kFile, nullptr), 18);
  const struct {
    const char* caption;
    bool found;
    const char* helpFile;
  } cases[] = {{"Guide", true, "Guide.chm  "}, {"Guide   ", true, "Guide.chm  "}, {"guide", false, ""},
               {"Wages", false, ""},           {"  Wages", true, ""},            {"Nothing", false, ""}};
  for (const auto& c : cases) {
    suite::MenuItem item;
    item.helpFile = "untouched";
    EXPECT_EQ(provider->FindItem(c.caption, item), c.found) << c.caption;
    EXPECT_EQ(item.helpFile, c.found ? QString(c.helpFile) : QString("untouched")) << c.caption;
  }
}

TEST_F(MenuProviderTest, AnItemNamesItsProgramWithOneArgumentOrAList) {
  const auto data = suite::ParseMenuData(R"({"items": [
      {"group": "Modules", "caption": "A", "program": "KRAddressBook", "arguments": "0,0,False,False"},
      {"group": "Tools", "caption": "B", "program": "X", "arguments": ["one", "two words"]},
      {"group": "Tools", "caption": "C"}]})", nullptr);
  ASSERT_TRUE(data);
  EXPECT_EQ(data->items[0].program, "KRAddressBook");
  EXPECT_EQ(data->items[0].arguments, QStringList{"0,0,False,False"});
  EXPECT_EQ(data->items[1].arguments, (QStringList{"one", "two words"}));
  EXPECT_TRUE(data->items[2].program.isEmpty());
  EXPECT_TRUE(data->items[2].arguments.isEmpty());
}

TEST_F(MenuProviderTest, BadFilesAreRejectedWithAClearMessage) {
  const struct {
    const char* json;
    const char* message;
  } cases[] = {{"{", "offset"},
               {"[]", "one object"},
               {R"({"items": {}})", "items must be a list"},
               {R"({"items": [{"caption": 5}]})", "items[0]: \"caption\" must be a text"},
               {R"({"items": [{"visible": "yes"}]})", "\"visible\" must be true or false"},
               {R"({"items": [{"helpType": 1.5}]})", "items[0].helpType must be a whole number"},
               {R"({"windowHelp": {"seven": {}}})", "\"seven\" is not a number"},
               {R"({"launchOptions": {"16": []}})", "launchOptions.16 must be an object"},
               {R"({"items": [{"arguments": 3}]})", "\"arguments\" must be a text or a list of texts"},
               {R"({"items": [{"arguments": ["a", 3]}]})", "\"arguments\" must be texts"}};
  for (const auto& c : cases) {
    QString error;
    EXPECT_FALSE(suite::ParseMenuData(c.json, &error)) << c.json;
    EXPECT_TRUE(error.contains(c.message)) << c.json << " -> " << error.toStdString();
  }
}

TEST_F(MenuProviderTest, UnusableFileIsReportedAndTheBuiltInCopyServes) {
  suite::ScopedComponents components;
  qputenv("KORIMO_MENU_FILE", temp.WriteFile("broken.json", "{\"items\": 3}").toUtf8());
  auto provider = CreateMenuProvider();
  EXPECT_EQ(provider->Items().size(), suite::BuiltinMenuData().items.size());
  ASSERT_EQ(components.errorLog.Reports().size(), 1u);
  EXPECT_TRUE(components.errorLog.Reports()[0].description.contains("items must be a list"));
  EXPECT_TRUE(components.errorLog.Reports()[0].description.contains("broken.json"));

  qputenv("KORIMO_MENU_FILE", temp.Path("missing.json").toUtf8());
  EXPECT_EQ(CreateMenuProvider()->Items().size(), suite::BuiltinMenuData().items.size());
  EXPECT_EQ(components.errorLog.Reports().size(), 2u);
}

TEST_F(MenuProviderTest, BuiltInDataHasHelpItemsOfEachTypeAndAModulesList) {
  const suite::MenuData& data = suite::BuiltinMenuData();
  int modules = 0;
  std::set<int> helpTypes;
  for (const suite::MenuItem& item : data.items) {
    if (item.group == "Modules") ++modules;
    if (item.group == "Help") {
      helpTypes.insert(item.helpType);
      EXPECT_FALSE(item.helpFile.isEmpty()) << item.caption.toStdString();
    }
  }
  EXPECT_GE(modules, 2);
  EXPECT_EQ(helpTypes, (std::set<int>{0, 1, 2}));
  EXPECT_FALSE(data.closingCaption.isEmpty());
  for (int option : {11, 14, 16, 18}) EXPECT_EQ(data.launchOptions.count(option), 1u) << option;
}

TEST_F(MenuProviderTest, InstalledFactoryReplacesTheProvider) {
  suite::ScopedComponents components;
  suite::MenuData data;
  data.items.push_back({"Only", true, "Help", "Only.chm", 1, {}, {}});
  data.launchOptions[16] = {"CLUB", "CB_WAGE_PAY", std::nullopt, std::nullopt, {}};
  components.UseMenus(data, 16);
  auto provider = CreateMenuProvider();
  EXPECT_EQ(provider->ModuleKey(), "CB_WAGE_PAY");
  ASSERT_EQ(provider->Items().size(), 1u);
}

}  // namespace
