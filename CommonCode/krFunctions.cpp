#include "CommonCode/krFunctions.h"

#include "CommonCode/DataSetOwner.h"
#include "CommonCode/KRAPIUtils.h"
#include "CommonCode/krAppGlobals.h"
#include "platform/profile/Folders.h"
#include "platform/profile/Paths.h"
#include "platform/profile/PrivateProfile.h"
#include "platform/profile/TextFile.h"
#include "platform/profile/WriteRefused.h"
#include "platform/vb/Conversions.h"
#include "platform/vb/IgnoreError.h"
#include "platform/vb/Regional.h"
#include "platform/vb/VbError.h"

#include <QHash>
#include <QRegularExpression>
#include <QSet>

namespace {

const QString kIniName = QStringLiteral("Korimo.ini");

// The profile functions' buffer: 1,024 characters of which 1,023 are offered, so a value keeps
// at most 1,022.
constexpr int kProfileBuffer = 1023;

// The lines of `file` as the scans open it (the path as given, a bare name in the current
// folder); nullptr when there is no such file.
std::shared_ptr<const profile::TextDocument> ScanLines(const QString& file) {
  return profile::ReadTextFileIfExists(profile::NativePath(file));
}

bool HasHeader(const profile::TextDocument& doc, const QString& header) {
  for (const profile::TextLine& line : doc.lines) {
    if (line.text == header) return true;
  }
  return false;
}

QString Setting(const QString& section, const QString& key) { return ReadIni(section, key, GetIniPath()); }

QString TextSetting(const QString& section, const QString& key, const QString& fallback) {
  const QString value = Setting(section, key);
  return value.isEmpty() ? fallback : value;
}

// A configured path in native form, or the default (found whatever its letter case). The
// default is worked out only when needed, since it may read another key.
template <typename Fallback>
QString PathSetting(const QString& section, const QString& key, Fallback fallback) {
  const QString value = Setting(section, key);
  return value.isEmpty() ? profile::ResolveCase(fallback()) : profile::NativePath(value);
}

template <typename Fallback>
QString PathSetting(const QString& key, Fallback fallback) {
  return PathSetting(QStringLiteral("KORIMO"), key, fallback);
}

// A file of the current data set: a configured path only in a folder the program's start judged
// (InTheStartedDataSet); a default lies in the data root (GetDataRoot, judged the same way) or in
// the common folder.
template <typename Fallback>
QString DataSetFileSetting(const QString& section, const QString& key, Fallback fallback) {
  const QString value = Setting(section, key);
  return value.isEmpty() ? profile::ResolveCase(fallback()) : InTheStartedDataSet(profile::NativePath(value), false);
}

template <typename Fallback>
QString DataSetFileSetting(const QString& key, Fallback fallback) {
  return DataSetFileSetting(QStringLiteral("KORIMO"), key, fallback);
}

// What a path found once per process is found for: a configured path as this system spells it
// (its drive mapped onto the folder standing for it, so a change of that folder is seen), with
// the current folder when it is relative to that; `kind` tells the settings apart.
QString SpelledKey(QChar kind, const QString& configured) {
  const QString path = profile::NativeSpelling(configured);
  QString key = kind + path;
  if (!path.startsWith(QLatin1Char('/'))) key += QLatin1Char('\n') + profile::CurrentFolder();
  return key;
}

// The path `find` gives, found on disk once per process for `from` (what it is made from). While
// a stand-in is in force it is found each time, since it may name the stand-in.
template <typename Find>
QString FoundOnce(QHash<QString, QString>& found, const QString& from, Find find) {
  if (profile::StandInsInForce()) return find();
  if (const auto it = found.constFind(from); it != found.cend()) return it.value();
  const QString path = find();
  found.insert(from, path);
  return path;
}

// The default is worked out only when the value is not numeric, since it may read another key.
template <typename Fallback>
std::int32_t NumberSettingOr(const QString& section, const QString& key, Fallback fallback) {
  std::int32_t result = 0;
  try {
    const vb::Variant value(Setting(section, key));
    result = vb::IsNumeric(value) ? vb::CLng(value) : fallback();
  } catch (const vb::VbError&) {
    // Out of the 32-bit range: the starting value stays.
  }
  return result;
}

std::int32_t NumberSetting(const QString& section, const QString& key, std::int32_t fallback) {
  return NumberSettingOr(section, key, [fallback] { return fallback; });
}

vb::Date DateSetting(const QString& section, const QString& key) {
  try {
    const vb::Variant value(Setting(section, key));
    if (vb::IsDate(value)) return vb::CDate(value);
  } catch (const vb::VbError&) {
    // A setting that does not convert to a date is no date. Only a read.
  }
  return vb::Date{};
}

// A text whose default depends on the country; the country is read only when the key is empty.
QString CountryTextSetting(const QString& section, const QString& key, const QString& australia,
                           const QString& elsewhere) {
  const QString value = Setting(section, key);
  if (!value.isEmpty()) return value;
  return ConfiguredCountryCode() == 61 ? australia : elsewhere;
}

bool UpperSettingIs(const QString& section, const QString& key, const QString& upper) {
  return Setting(section, key).toUpper() == upper;
}

LoadedColourParts gLoadedColour;

// A configuration file as ReadIni reads it: as the profile functions find it, and as the
// programs' own scans open it (nullopt when it exists but cannot be scanned).
struct IniFile {
  std::shared_ptr<const profile::TextDocument> profile;
  std::optional<std::shared_ptr<const profile::TextDocument>> scanned;
};

IniFile ReadIniFile(const QString& file) {
  IniFile ini;
  ini.profile = profile::ReadProfileFile(file);
  // Both usually find the same file (a configuration file is named by its full path): read it once.
  if (ini.profile && profile::ProfileFilePath(file) == profile::NativePath(file)) {
    ini.scanned = ini.profile;
    return ini;
  }
  try {
    ini.scanned = ScanLines(file);
  } catch (const vb::VbError&) {
    // A file that cannot be read has no lines to find. Only a read.
  }
  return ini;
}

// What the open SettingsReadOnce scopes have read: the files, whose answers are kept with the
// answers of every reading (gAnswers below), and the configuration file's path.
struct KeptSettings {
  int scopes = 0;
  // The files read, each once: by the name as given.
  QHash<QString, IniFile> files;
  std::optional<QString> iniPath;
};
KeptSettings gKept;

// The values of the live SettingOverrides, by section and key in capitals; null when there is none.
QHash<QString, QString>* gOverrides = nullptr;

QString OverrideKey(const QString& section, const QString& key) {
  return section.toUpper() + QLatin1Char('\n') + key.toUpper();
}

QString FindIniPath() {
  // A common folder that cannot be found, for any reason, leaves the bare name, found in the
  // Windows folder: only a look-up.
  QString found = kIniName;
  vb::TryIgnoring(vb::IgnoredErrors::AnyError(), [&] {
    const QString candidate = profile::ResolveCase(profile::JoinPath(GetCommonFolder(), kIniName));
    if (profile::IsOrdinaryFile(candidate)) found = candidate;
  });
  return found;
}

}  // namespace

SettingOverrides::SettingOverrides() {
  if (gOverrides != nullptr) vb::Raise(vb::kErrInvalidProcedureCall);
  gOverrides = new QHash<QString, QString>();
}

SettingOverrides::~SettingOverrides() {
  delete gOverrides;
  gOverrides = nullptr;
}

void SettingOverrides::Set(const QString& section, const QString& key, const QString& value) {
  gOverrides->insert(OverrideKey(section, key), value);
}

SettingsReadOnce::SettingsReadOnce() { ++gKept.scopes; }

SettingsReadOnce::~SettingsReadOnce() {
  if (--gKept.scopes == 0) gKept = KeptSettings{};
}

namespace {

// The country the user's region names, as the system's country setting would give it.
std::int32_t RegionCountryCode() {
  QString name = vb::Regional::Current().localeName;
  name = name.section(QLatin1Char('.'), 0, 0).section(QLatin1Char('@'), 0, 0);
  static const QRegularExpression kSeparator(QStringLiteral("[_-]"));
  const QString region = name.section(kSeparator, 1, 1).toUpper();
  if (region == QLatin1String("NZ")) return 64;
  if (region == QLatin1String("AU")) return 61;
  if (region == QLatin1String("BR")) return 55;
  if (region == QLatin1String("UY")) return 598;
  return 1;
}

// The two-letter language of the user's locale in capitals ("ES" for es_UY), as the start of the
// system's language setting would give it.
QString RegionLanguage() {
  const QString name = vb::Regional::Current().localeName;
  static const QRegularExpression kSeparator(QStringLiteral("[_.@-]"));
  return name.section(kSeparator, 0, 0).left(2).toUpper();
}

}  // namespace

QString GetIniPath() {
  if (gKept.scopes == 0) return FindIniPath();
  if (!gKept.iniPath) gKept.iniPath = FindIniPath();
  return *gKept.iniPath;
}

bool LineHasEquals(const QString& line) { return line.contains(QLatin1Char('=')); }

bool IsSectionLine(const QString& line) {
  return !line.isEmpty() && line.front() == QLatin1Char('[') && line.back() == QLatin1Char(']');
}

std::optional<bool> IniSectionExists(const QString& file, const QString& section) {
  const auto doc = ScanLines(file);
  if (!doc) return std::nullopt;
  return HasHeader(*doc, QLatin1Char('[') + section + QLatin1Char(']'));
}

namespace {

// Whether the section `header` of a scanned file holds an entry starting with `key`.
bool KeyInSection(const profile::TextDocument& doc, const QString& header, const QString& key) {
  bool inSection = false;
  for (const profile::TextLine& line : doc.lines) {
    if (!inSection) {
      inSection = line.text == header;
      continue;
    }
    if (LineHasEquals(line.text)) {
      if (line.text.startsWith(key)) return true;
    } else if (IsSectionLine(line.text)) {
      return false;
    }
  }
  return false;
}

}  // namespace

bool IniKeyExists(const QString& file, const QString& section, const QString& key) {
  const auto doc = ScanLines(file);
  const QString header = QLatin1Char('[') + section + QLatin1Char(']');
  return doc && HasHeader(*doc, header) && KeyInSection(*doc, header, key);
}

namespace {

// A missing key is read again on most actions: its line is written once per run, so that the
// log keeps showing real errors.
void LogMissingOnce(const QString& line) {
  static QSet<QString> logged;
  if (logged.contains(line)) return;
  logged.insert(line);
  LogError(line);
}

QString ReadIniFrom(const IniFile& ini, const QString& section, const QString& key, const QString& file) {
  const QString context = QStringLiteral("Section=") + section + QStringLiteral(", Key=") + key;
  const QString upper = section.toUpper();
  const QString value = profile::ProfileString(ini.profile.get(), upper, key, QString(), kProfileBuffer);
  // A file that exists but cannot be scanned: the value as read, nothing noted.
  if (!ini.scanned) return value;
  // One scan answers both checks.
  const auto& doc = *ini.scanned;
  const QString header = QLatin1Char('[') + upper + QLatin1Char(']');
  if (doc && HasHeader(*doc, header)) {
    if (KeyInSection(*doc, header, key)) return value;
    if (!context.endsWith(QLatin1String("Key=Invalid Index"))) {
      LogMissingOnce(QStringLiteral("A key from ") + file + QStringLiteral(" is missing.") + context);
    }
  } else if (file != QLatin1String("WIN.INI")) {
    LogMissingOnce(QStringLiteral("A section from ") + file + QStringLiteral(" is missing.") + context);
  }
  return value;
}

// The answers given from one reading of a file, by section and key. The reading is the profile
// functions' documents, which stay the same objects while the file is unchanged on the disk (its
// device, inode, size and times, see profile::ReadTextFile): a key asked again is then answered
// without a scan, and any change to the file brings new documents and so new answers. Holding the
// documents keeps their addresses from being taken by later readings.
struct Answers {
  IniFile ini;
  QHash<QString, QString> values;
};
// By the file's name as given; process-wide, as the documents are.
QHash<QString, Answers> gAnswers;

bool SameReading(const IniFile& a, const IniFile& b) {
  if (a.profile != b.profile || a.scanned.has_value() != b.scanned.has_value()) return false;
  return !a.scanned || *a.scanned == *b.scanned;
}

QString AnswerFrom(const IniFile& ini, const QString& section, const QString& key, const QString& file) {
  Answers& answers = gAnswers[file];
  if (!SameReading(answers.ini, ini)) answers = Answers{ini, {}};
  const QString asked = section + QLatin1Char('\n') + key;
  const auto found = answers.values.constFind(asked);
  if (found != answers.values.constEnd()) return *found;
  const QString value = ReadIniFrom(ini, section, key, file);
  answers.values.insert(asked, value);
  return value;
}

}  // namespace

QString ReadIni(const QString& section, const QString& key, const QString& file) {
  if (gOverrides != nullptr) {
    const auto overridden = gOverrides->constFind(OverrideKey(section, key));
    if (overridden != gOverrides->constEnd() &&
        profile::ProfileFilePath(file) == profile::ProfileFilePath(GetIniPath())) {
      return *overridden;
    }
  }
  if (gKept.scopes == 0) return AnswerFrom(ReadIniFile(file), section, key, file);
  auto ini = gKept.files.constFind(file);
  if (ini == gKept.files.constEnd()) ini = gKept.files.insert(file, ReadIniFile(file));
  return AnswerFrom(*ini, section, key, file);
}

void WriteIni(const QString& section, const QString& key, const QString& value, const QString& file) {
  gKept.files.clear();
  gKept.iniPath.reset();
  // A file this process writes is read afresh, whatever name it is asked by.
  gAnswers.clear();
  QString refusal;
  if (!profile::WritePrivateProfileString(section, key, value, file, &refusal)) {
    profile::TellWriteRefused(profile::ProfileFilePath(file));
    // What refused it, where that was named (a link the write does not follow).
    vb::Raise(vb::kErrPathFileAccess, vb::ErrorDescription(vb::kErrPathFileAccess) + QStringLiteral(": ") + file +
                                          (refusal.isEmpty() ? QString() : QStringLiteral(". ") + refusal));
  }
}

void WriteSetting(const QString& section, const QString& key, const QString& value) {
  WriteIni(section, key, value, GetIniPath());
}

QString GetDataRoot() {
  return InTheStartedDataSet(
      PathSetting(QStringLiteral("DataRoot"), [] { return GetCommonDocumentsFolder() + QStringLiteral("/data"); }),
      true);
}

QString GetDataFileName() {
  // Each commit of a pay opens the farm's file by this name, and finding the file on disk reads
  // each folder of its path: it is found once per process for what it is made from (the file's
  // setting, else the data folder's, else the common documents folder).
  static QHash<QString, QString> found;
  const QString file = Setting(QStringLiteral("KORIMO"), QStringLiteral("DataFileName"));
  QString from;
  if (!file.isEmpty()) {
    from = SpelledKey(QLatin1Char('F'), file);
  } else {
    const QString root = Setting(QStringLiteral("KORIMO"), QStringLiteral("DataRoot"));
    from = root.isEmpty() ? QLatin1Char('C') + GetCommonDocumentsFolder() : SpelledKey(QLatin1Char('R'), root);
  }
  // What was found before the program's start judged the set is judged as what is found after.
  return InTheStartedDataSet(FoundOnce(found, from,
                                       [] {
                                         return DataSetFileSetting(QStringLiteral("DataFileName"), [] {
                                           return profile::JoinPath(GetDataRoot(), QStringLiteral("Farm32.mdb"));
                                         });
                                       }),
                             false);
}

QString GetWageFileName() {
  return DataSetFileSetting(QStringLiteral("WageFileName"),
                            [] { return profile::JoinPath(GetDataRoot(), QStringLiteral("Wage32.mdb")); });
}

QString GetModuleFileName() {
  return DataSetFileSetting(QStringLiteral("ModuleFileName"),
                            [] { return profile::JoinPath(GetCommonFolder(), QStringLiteral("Modules.mdb")); });
}

QString GetProgramDirectory() {
  // Each picture of a window's skin is looked for in it: found once per process for its setting
  // (the program's own folder when there is none).
  static QHash<QString, QString> found;
  const QString folder = Setting(QStringLiteral("KORIMO"), QStringLiteral("ProgramDirectory"));
  return FoundOnce(found, folder.isEmpty() ? QStringLiteral("P") : SpelledKey(QLatin1Char('D'), folder),
                   [] { return PathSetting(QStringLiteral("ProgramDirectory"), &profile::ProgramFolder); });
}

QString GetHelpFolder() {
  // The Help folder does not come or go while the program runs, and one that is missing is looked
  // for through a scan of the program folder for each spelling: it is looked up once per process
  // (and per program folder).
  static QHash<QString, QString> found;
  const QString folder = GetProgramDirectory();
  if (const auto it = found.constFind(folder); it != found.cend()) return it.value();
  const QString help = profile::ResolveCase(profile::JoinPath(folder, QStringLiteral("Help")));
  found.insert(folder, help);
  return help;
}

QString GetCheckOffBitmap() {
  return profile::ResolveCase(GetProgramDirectory() + QStringLiteral("/Resources/chkoff95.bmp"));
}

QString GetCheckOnBitmap() {
  return profile::ResolveCase(GetProgramDirectory() + QStringLiteral("/Resources/chkon95.bmp"));
}

QString GetFirmName(const vb::Variant& /*unused*/) {
  return TextSetting(QStringLiteral("START"), QStringLiteral("Firm"), QStringLiteral("Korimo"));
}

QString GetTaxName() { return TextSetting(QStringLiteral("TAX"), QStringLiteral("TaxName"), QStringLiteral("GST")); }

QString GetTaxNumberName() {
  const QString value = Setting(QStringLiteral("TAX"), QStringLiteral("TaxNumberName"));
  return value.isEmpty() ? GetTaxName() : value;
}

std::int32_t ConfiguredCountryCode() {
  const QString configured = ReadIni(QStringLiteral("WINDOWS"), QStringLiteral("Country"), GetIniPath());
  if (vb::IsNumeric(vb::Variant(configured))) {
    try {
      return vb::CLng(vb::Variant(configured));
    } catch (const vb::VbError&) {
      return 0;
    }
  }
  QString system = ReadIni(QStringLiteral("INTL"), QStringLiteral("iCountry"), QStringLiteral("WIN.INI"));
  if (system.isEmpty()) system = QString::number(RegionCountryCode());
  try {
    if (vb::IsNumeric(vb::Variant(system))) {
      const double code = vb::CDbl(vb::Variant(system));
      if (code == 55 || code == 61 || code == 64 || code == 598) return static_cast<std::int32_t>(code);
    }
  } catch (const vb::VbError&) {
    // A code that does not convert is none: New Zealand's follows.
  }
  return 64;
}

QString ConfiguredLanguage() {
  const QString configured = ReadIni(QStringLiteral("WINDOWS"), QStringLiteral("Language"), GetIniPath());
  if (!configured.isEmpty()) return configured;
  QString system = ReadIni(QStringLiteral("INTL"), QStringLiteral("sLanguage"), QStringLiteral("WIN.INI"));
  if (system.isEmpty()) system = RegionLanguage();
  const QString code = system.left(2).toUpper();
  if (code == QLatin1String("ES")) return QStringLiteral("Spanish");
  if (code == QLatin1String("DE")) return QStringLiteral("German");
  if (code == QLatin1String("PT")) return QStringLiteral("Portuguese");
  return QStringLiteral("English");
}

QString GetIncomeTaxName() {
  return CountryTextSetting(QStringLiteral("TAX"), QStringLiteral("IncomeTaxName"), QStringLiteral("PAYG Instalment"),
                            QStringLiteral("Income Tax"));
}

QString GetPayeName() {
  return TextSetting(QStringLiteral("TAX"), QStringLiteral("PayAsYouEarn"), QStringLiteral("PAYE"));
}

QString GetHelpContextID(const QString& key) { return Setting(QStringLiteral("HELPCONTEXTIDS"), key); }

std::int32_t GetPayeAccount() { return NumberSetting(QStringLiteral("TAX"), QStringLiteral("PAYEAccount"), 401002); }
std::int32_t GetWageAccount() { return NumberSetting(QStringLiteral("TAX"), QStringLiteral("WageAccount"), 401001); }
std::int32_t GetPaymentAccount() {
  return NumberSetting(QStringLiteral("TAX"), QStringLiteral("PaymentAccount"), 401005);
}
std::int32_t GetAdjustAccount() { return NumberSetting(QStringLiteral("TAX"), QStringLiteral("AdjustAccount"), 401008); }
std::int32_t GetPayeFrequency() { return NumberSetting(QStringLiteral("TAX"), QStringLiteral("PAYEFreq"), 1); }
std::int32_t GetPayeAddressID() { return NumberSetting(QStringLiteral("TAX"), QStringLiteral("PAYEAddressID"), 0); }

vb::Date GetPayeStart() { return DateSetting(QStringLiteral("TAX"), QStringLiteral("PAYEStart")); }

bool GetPayeNonCash() { return UpperSettingIs(QStringLiteral("TAX"), QStringLiteral("PAYENonCash"), QStringLiteral("Y")); }
bool GetCodeOrder() { return !UpperSettingIs(QStringLiteral("OPTIONS"), QStringLiteral("CodeOrder"), QStringLiteral("FALSE")); }
bool GetAllLeave() { return !UpperSettingIs(QStringLiteral("WAGE"), QStringLiteral("AllLeave"), QStringLiteral("N")); }
bool IsDebugMode() {
  return Setting(QStringLiteral("DEBUG"), QStringLiteral("Debug")).left(1).toUpper() == QLatin1String("Y");
}

QString GetDiaryFileName() {
  return DataSetFileSetting(QStringLiteral("DiaryFileName"),
                            [] { return profile::JoinPath(GetDataRoot(), QStringLiteral("Diary.mdb")); });
}

QString GetExportFileName() {
  return DataSetFileSetting(QStringLiteral("ExportFileName"),
                            [] { return profile::JoinPath(GetCommonFolder(), QStringLiteral("Export.mdb")); });
}

QString GetImportWizardFileName() {
  return DataSetFileSetting(QStringLiteral("ImportWizardFileName"),
                            [] { return profile::JoinPath(GetDataRoot(), QStringLiteral("Import.mdb")); });
}

QString GetInternetFileName() {
  return DataSetFileSetting(QStringLiteral("InternetFileName"),
                            [] { return profile::JoinPath(GetDataRoot(), QStringLiteral("Internet.mdb")); });
}

QString GetMapFileName() {
  return DataSetFileSetting(QStringLiteral("MAP"), QStringLiteral("MapFileName"),
                            [] { return profile::JoinPath(GetDataRoot(), QStringLiteral("map/farmmap.gds")); });
}

QString GetWizardFileName() {
  return DataSetFileSetting(QStringLiteral("WizardFileName"),
                            [] { return profile::JoinPath(GetCommonFolder(), QStringLiteral("Wizards.mdb")); });
}

QString GetCatchPhrase() { return Setting(QStringLiteral("START"), QStringLiteral("CatchPhrase")); }

QString GetGSTRate() {
  try {
    const vb::Variant value(Setting(QStringLiteral("TAX"), QStringLiteral("GSTRate")));
    if (vb::IsNumeric(value)) return vb::CStr(vb::Variant(vb::CSng(value)));
  } catch (const vb::VbError&) {
    // Beyond a single: the country's rate.
  }
  switch (ConfiguredCountryCode()) {
    case 61: return QStringLiteral("10");
    case 598: return QStringLiteral("23");
    default: return QStringLiteral("15");
  }
}

QString GetInvoiceBasisName() {
  // "Accural" is the wording the Australian reports have always carried.
  return CountryTextSetting(QStringLiteral("TAX"), QStringLiteral("InvoiceBasis"), QStringLiteral("Accural Basis"),
                            QStringLiteral("Invoice Basis"));
}

QString GetPaymentBasisName() {
  return CountryTextSetting(QStringLiteral("TAX"), QStringLiteral("PaymentBasis"), QStringLiteral("Cash Basis"),
                            QStringLiteral("Payments Basis"));
}

std::int32_t GetIncomeTaxFreq() {
  return NumberSettingOr(QStringLiteral("TAX"), QStringLiteral("IncomeTaxFreq"),
                         [] { return ConfiguredCountryCode() == 61 ? 3 : 12; });
}

vb::Date GetITaxStart() { return DateSetting(QStringLiteral("TAX"), QStringLiteral("ITaxStart")); }

bool GetCashBasis() { return Setting(QStringLiteral("TAX"), QStringLiteral("CashBasis")) != QLatin1String("N"); }
bool GetUnsortedStock() { return !UpperSettingIs(QStringLiteral("SORT"), QStringLiteral("UnsortedStock"), QStringLiteral("Y")); }
bool GetHideLocked() { return !UpperSettingIs(QStringLiteral("OPTIONS"), QStringLiteral("HideLocked"), QStringLiteral("N")); }
bool IsDevelopmentMode() { return UpperSettingIs(QStringLiteral("DEBUG"), QStringLiteral("Development"), QStringLiteral("Y")); }

bool GetValueAddedTax() {
  QString value = Setting(QStringLiteral("TAX"), QStringLiteral("ValueAddedTax"));
  // Only blanks are passed over, not tabs.
  qsizetype first = 0;
  while (first < value.size() && value.at(first) == QLatin1Char(' ')) ++first;
  return value.mid(first, 1).toUpper() == QLatin1String("Y");
}

QString GetColourSetting(const QString& key) { return Setting(QStringLiteral("COLOURS"), key); }

const LoadedColourParts& LoadedColour() { return gLoadedColour; }

void LoadColour(const QString& key) {
  const QString text = GetColourSetting(key);
  std::int32_t* parts[] = {&gLoadedColour.red, &gLoadedColour.green, &gLoadedColour.blue};
  for (std::int16_t n = 1; n <= 3; ++n) {
    try {
      *parts[n - 1] = vb::CLng(vb::Variant(GetToken(text, QStringLiteral(","), n)));
    } catch (const vb::VbError&) {
      // This part stays as it was; the next one is still tried.
    }
  }
}
