#pragma once
// The settings program's state: what the old program kept in module globals, under the same
// names, gathered in one object so that each run (and each test) starts from a fresh one.
#include "settings/core/SettingsWindows.h"

#include "platform/dao/Dao.h"
#include "platform/grid/XArray.h"
#include "platform/sysinfo/MemoryStatus.h"
#include "platform/vb/DateTime.h"

#include <QString>
#include <QStringList>

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

namespace settings {

// One page of the settings window as the Setup table lists it: the tab's caption (25
// characters, cut or padded), its Ctrl shortcut (one character, blank for none) and the page
// frame it shows.
struct SetupPage {
  QString Name;
  QString Key;
  std::int16_t Frame = 0;
};

// The farm editions (launch options 14 and 18): farm wording, the area, seasons and budget year.
inline bool IsFarmEdition(std::int32_t launchOption) { return launchOption == 14 || launchOption == 18; }

struct SettingsSession {
  // The command line the program was started with ("/TRUE" from the suite's menu).
  QString CommandLine;
  // Started with "/TRUE": handed to every message box and to the programs the settings start.
  bool TrueSwitch = false;
  // The farm database holds the GST types table TaxTypes.
  bool gGSTTrans = false;
  // The farm database, open while the settings window is loaded.
  dao::Database gFarmDatabase;
  // What the menu provider says of the calling module: its launch option (14 and 18 farm,
  // 11 business, 16 club) and the module key that selects the pages.
  std::int32_t gLaunchOption = 0;
  QString gModuleKey;
  // The pages of the window, entry i being tab i.
  std::vector<SetupPage> SetupPages;

  // Page-filled flags: a page binds its lists on its first visit in a window only; the window's
  // first set-up clears them all.
  bool gHeadingsPageReady = false;
  bool gEnterprisesPageReady = false;
  bool gGSTPageReady = false;
  bool gWageListsPageReady = false;
  bool gContributionsPageReady = false;

  // The GST page: the local country's visible GST types behind tgrd_GSTTypes (columns TaxTypeID,
  // TaxTypeName, TaxNumber, TaxRateNumber, IsExpense, DisplayOrder, Hidden, Multiplier, Country;
  // none until the page is set up) and the selection they were read with; the index of the
  // page's members in the window's arrays (0 frame 9, 1 frame 3); the GST frame the first set-up
  // of the run fixed (0 before it).
  std::optional<grid::XArray> gGSTTypes;
  QString gGSTTypesSQL;
  int gGSTIndex = 0;
  int gGSTFrame = 0;

  // The range of seasons the budget season box offers (four-digit years).
  std::int16_t gFirstSeason = 0;
  std::int16_t gLastSeason = 0;
  // Stock classes listed sorted.
  bool gSortStock = false;
  // The stock page's tabs, in tab order: the Icon and the Type ID of each tab's stock type (""
  // and 0 where there is none), and the tab a stock dialog was opened for.
  std::array<QString, 5> gStockIcons;
  std::array<std::int32_t, 5> gStockTypeIDs{};
  std::int32_t gStockTab = 0;
  // What the stock class dialog keeps for the run: the name entered ("" adds nothing), the number
  // in the mob, one animal or not, the sex ("F" or "M") and the description.
  QString gStockName;
  std::int32_t gNumberInMob = 0;
  bool gIndividual = false;
  QString gSex;
  QString gDescription;

  // Help of the window: the help file of the Help menu, the window's two help ids, and whether
  // a Help item opened a help window (the window's close then shuts them).
  QString gHelpFile;
  std::int32_t gHelpContextID = 0;
  std::int32_t gHelpTopicID = 0;
  bool gHelpShown = false;
  QString gMenuProviderText;

  // A headings cell was edited since the last save.
  bool gAccountCodesChanged = false;
  // The highest enterprise code known to the program; it only grows during the run.
  std::int32_t gLastEnterpriseCode = 0;

  // "Today" for the readers' defaults: the machine's date unless a test sets a clock of its own.
  std::function<vb::Date()> Clock;
  vb::Date Today() const;
  // The machine's memory status for the About page: the system's unless a test sets its own.
  std::function<sysinfo::MemoryStatus()> MemorySource;
  sysinfo::MemoryStatus Memory() const;

  // The windows the core calls (SettingsWindows.h): the program's own, a test's recorder, or until
  // one is set SettingsWindows::None().
  SettingsWindows& Windows() const { return *windows_; }
  void SetWindows(SettingsWindows& windows) { windows_ = &windows; }

  // The farm file cannot be written (the file or its folder read-only), as the program's start
  // found it: closing then tells that one cause once and saves no page, and a refused write of the
  // configuration or the error log is not told apart. Refused writes the start made before it knew
  // are held here (main.cpp); nothing once it knows.
  bool gFarmReadOnly = false;
  std::optional<QStringList> gHeldRefusals = QStringList();

  // Test seam: run before each write step of a stock class's deletion with the step's name
  // ("seasons", "diary", "rename <table>", "delete <table>"); an error raised here is an error of
  // that step.
  std::function<void(const QString& step)> DeletionStep;

 private:
  SettingsWindows* windows_ = &SettingsWindows::None();
};

}  // namespace settings
