#pragma once
// The configuration file Korimo.ini: locating it, reading and writing single keys, the
// programs' own checks that a section and a key exist (a missing one is noted in KRErrors.log),
// and the typed getters with their defaults. Nothing is remembered between calls: every call
// works the path out again and sees the file as it is now (but within a SettingsReadOnce); only a
// key's answer from the file as it still stands on the disk is not worked out again.
#include "platform/vb/Variant.h"

#include <QString>

#include <cstdint>
#include <optional>

// While one is alive, a piece of work reads each setting once: ReadIni reads each file once and
// answers a section and key from what it read then (a missing key is noted once), and GetIniPath
// keeps the path it found first. A figure worked out many times over (a pay's tax
// and lines) is then worked out under one configuration, without reading the file for each.
// WriteIni forgets what was kept. Scopes nest; the outermost one ends the keeping.
class SettingsReadOnce {
 public:
  SettingsReadOnce();
  ~SettingsReadOnce();
  SettingsReadOnce(const SettingsReadOnce&) = delete;
  SettingsReadOnce& operator=(const SettingsReadOnce&) = delete;
};

// While one is alive, this process's configuration readers (ReadIni of the configuration file,
// and so every getter built on it) answer the keys set in it with its values; the file is not
// written, so other programs and a later run never see them. Dropping it puts the file's values
// back in force. One at a time.
class SettingOverrides {
 public:
  SettingOverrides();
  ~SettingOverrides();
  SettingOverrides(const SettingOverrides&) = delete;
  SettingOverrides& operator=(const SettingOverrides&) = delete;
  // Sections and keys are matched without regard to letter case, as the profile functions do.
  void Set(const QString& section, const QString& key, const QString& value);
};

// The configuration file: the common folder's Korimo.ini when that is an ordinary file, else
// the bare name "Korimo.ini", which the profile functions look up in the Windows folder.
QString GetIniPath();

// The value of a key, "" when it is missing or empty (callers apply their defaults). The section
// is read in capitals. A missing section (of any file but "WIN.INI") or key is noted in the error
// log, except for the key "Invalid Index". Values are cut to 1,022 characters. Never raises.
QString ReadIni(const QString& section, const QString& key, const QString& file);

// Writes one key through the profile functions (the section as given, not in capitals),
// creating the file, section or key when missing. A write that fails (a read-only file, a
// missing folder, a name or value holding a line break) raises 75 and changes nothing.
void WriteIni(const QString& section, const QString& key, const QString& value, const QString& file);
// WriteIni into GetIniPath().
void WriteSetting(const QString& section, const QString& key, const QString& value);

// The programs' own scans, which open `file` as given (a bare name in the current folder) and
// compare header lines exactly: "[" & section & "]".
// nullopt when no such file exists; else whether the header line is in the file.
std::optional<bool> IniSectionExists(const QString& file, const QString& section);
// Whether a line holding "=" and beginning with `key` (case-sensitive, so "Firm" is also found
// in "FirmName=") follows the section's header before the next header line.
bool IniKeyExists(const QString& file, const QString& section, const QString& key);
bool LineHasEquals(const QString& line);
// Not empty, first character "[" and last "]" (no trimming).
bool IsSectionLine(const QString& line);

// Paths, as native paths (configured values written with "\" or a drive are mapped by the path
// policy of platform/profile, and existing files are found whatever their letter case).
QString GetDataRoot();          // [KORIMO] DataRoot, else the public documents folder + "/data"
QString GetDataFileName();      // [KORIMO] DataFileName, else GetDataRoot() + "/Farm32.mdb"
QString GetWageFileName();      // [KORIMO] WageFileName, else GetDataRoot() + "/Wage32.mdb"
QString GetModuleFileName();    // [KORIMO] ModuleFileName, else GetCommonFolder() + "/Modules.mdb"
QString GetProgramDirectory();  // [KORIMO] ProgramDirectory, else the running program's folder
QString GetHelpFolder();        // GetProgramDirectory() + "/Help"
QString GetCheckOffBitmap();    // GetProgramDirectory() + "/Resources/chkoff95.bmp"
QString GetCheckOnBitmap();     // GetProgramDirectory() + "/Resources/chkon95.bmp"
QString GetDiaryFileName();         // [KORIMO] DiaryFileName, else GetDataRoot() + "/Diary.mdb"
QString GetExportFileName();        // [KORIMO] ExportFileName, else GetCommonFolder() + "/Export.mdb"
QString GetImportWizardFileName();  // [KORIMO] ImportWizardFileName, else GetDataRoot() + "/Import.mdb"
QString GetInternetFileName();      // [KORIMO] InternetFileName, else GetDataRoot() + "/Internet.mdb"
QString GetMapFileName();           // [MAP] MapFileName, else GetDataRoot() + "/map/farmmap.gds"
QString GetWizardFileName();        // [KORIMO] WizardFileName, else GetCommonFolder() + "/Wizards.mdb"

// Texts.
QString GetFirmName(const vb::Variant& unused = vb::Variant());  // [START] Firm, else "Korimo"
QString GetTaxName();        // [TAX] TaxName, else "GST"
QString GetTaxNumberName();  // [TAX] TaxNumberName, else GetTaxName()
// The telephone country code as configured (krTranslation's GetCountryCode, which the programs
// call): [WINDOWS] Country when numeric (0 when out of the 32-bit range); else the system's
// country ([INTL] iCountry of WIN.INI, or when that is empty the region of the user's locale: NZ
// 64, AU 61, BR 55, UY 598, others 1) when it is 55, 61, 64 or 598; else 64.
std::int32_t ConfiguredCountryCode();
// The installation's language as configured (krTranslation's GetLanguage): [WINDOWS] Language as
// written; else the system's language ([INTL] sLanguage of WIN.INI, or when that is empty the
// language of the user's locale) by its first two letters: ES "Spanish", DE "German", PT
// "Portuguese"; else "English".
QString ConfiguredLanguage();
QString GetIncomeTaxName();  // [TAX] IncomeTaxName, else "PAYG Instalment" in country 61, else "Income Tax"
QString GetPayeName();       // [TAX] PayAsYouEarn, else "PAYE"
QString GetCatchPhrase();    // [START] CatchPhrase as written
// [TAX] GSTRate as a single-precision number written back as text ("12.50" gives "12.5"); a
// missing or non-numeric value gives the country's rate: "10" in 61, "23" in 598, else "15".
QString GetGSTRate();
QString GetInvoiceBasisName();  // [TAX] InvoiceBasis, else "Accural Basis" in country 61, else "Invoice Basis"
QString GetPaymentBasisName();  // [TAX] PaymentBasis, else "Cash Basis" in country 61, else "Payments Basis"
// A window's help context as configured: [HELPCONTEXTIDS] key as written, "" when missing. The
// caller converts it to a number.
QString GetHelpContextID(const QString& key);

// Numbers: a value numeric in the user's locale is rounded to a 32-bit number (halves to even);
// any other value gives the default; a number out of the 32-bit range gives 0.
std::int32_t GetPayeAccount();     // [TAX] PAYEAccount, 401002
std::int32_t GetWageAccount();     // [TAX] WageAccount, 401001
std::int32_t GetPaymentAccount();  // [TAX] PaymentAccount, 401005
std::int32_t GetAdjustAccount();   // [TAX] AdjustAccount, 401008
std::int32_t GetPayeFrequency();   // [TAX] PAYEFreq, 1
std::int32_t GetPayeAddressID();   // [TAX] PAYEAddressID, 0
std::int32_t GetIncomeTaxFreq();   // [TAX] IncomeTaxFreq, 3 in country 61, else 12

vb::Date GetPayeStart();  // [TAX] PAYEStart when it reads as a date in the user's locale, else day 0
vb::Date GetITaxStart();  // [TAX] ITaxStart when it reads as a date in the user's locale, else day 0

// Switches (letter case ignored).
bool GetPayeNonCash();  // [TAX] PAYENonCash: true only for "Y"
bool GetCodeOrder();    // [OPTIONS] CodeOrder: false only for "FALSE"
bool GetAllLeave();     // [WAGE] AllLeave: false only for "N"
bool IsDebugMode();     // [DEBUG] Debug: true when it begins with "Y"
bool IsDevelopmentMode();  // [DEBUG] Development: true only for "Y"
bool GetUnsortedStock();   // [SORT] UnsortedStock: false only for "Y"
bool GetHideLocked();      // [OPTIONS] HideLocked: false only for "N"
bool GetCashBasis();       // [TAX] CashBasis: false only for "N" (a small n counts as yes)
bool GetValueAddedTax();   // [TAX] ValueAddedTax: true when its first character after blanks is "Y"

// Grid colours: [COLOURS] key holds "red,green,blue".
QString GetColourSetting(const QString& key);
// The three colour values last loaded (all 0 at start).
struct LoadedColourParts {
  std::int32_t red = 0;
  std::int32_t green = 0;
  std::int32_t blue = 0;
};
const LoadedColourParts& LoadedColour();
// Sets the loaded colour from [COLOURS] key; a part that is missing or does not convert to a
// 32-bit number leaves that value as it was.
void LoadColour(const QString& key);
