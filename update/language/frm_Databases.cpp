/*
 * Gives the hidden Databases window its list of database paths, built by the same rules as
 * TranslationFiles. The paths are added one by one to lst_databases, which frm_Timer then reads.
 * Form_Load picks the source: the ten standard files under the session's data-set folder when that
 * is set, otherwise the configuration file's [KORIMO] and [MAP] entries.
 */
#include "update/language/frm_Databases.h"

#include "CommonCode/krFunctions.h"
#include "platform/forms/Lists.h"
#include "platform/profile/Folders.h"
#include "platform/profile/Paths.h"
#include "platform/profile/TextFile.h"

namespace update {

frm_Databases::frm_Databases(UpdateSession& session, QWidget* parent)
    : forms::Form(parent, QStringLiteral("frm_Databases")), session_(session) {
  SetCaption(QStringLiteral("Databases"));
  // The list box starts empty and stays so until Form_Load runs.
  lst_databases = new forms::ListBox(this, QStringLiteral("lst_databases"));
}

void frm_Databases::Form_Load() {
  if (!session_.LanguageDataPath.isEmpty()) {
    ListStandardDatabases();
  } else {
    ReadIniFile();
  }
}

void frm_Databases::ListStandardDatabases() {
  static const char* const kNames[] = {"Farm32.mdb",   "Diary.mdb",  "Wizards.mdb", "Modules.mdb",  "Internet.mdb",
                                       "Export.mdb",   "Import.mdb", "Wage32.mdb",  "map\\Map.mdb", "Cashbook.mdb"};
  for (const char* name : kNames) {
    // Each entry is the folder, a backslash and the name, such as ...\map\Map.mdb, passed through
    // NativeSpelling and lower-cased.
    lst_databases->AddItem(
        profile::NativeSpelling(session_.LanguageDataPath + QLatin1Char('\\') + QLatin1String(name)).toLower());
  }
}

void frm_Databases::ReadIniFile() {
  QString path = GetIniPath();
  // The bare name: the profile functions read the Windows folder's copy.
  if (profile::FolderOf(path).isEmpty()) {
    const QString windows = profile::WindowsFolder();
    // With no Windows folder, nothing is added and the list stays empty.
    if (windows.isEmpty()) return;
    path = profile::JoinPath(windows, QStringLiteral("Korimo.ini"));
  }
  const auto document = profile::ReadTextFile(profile::NativePath(path));
  bool listed = false;
  for (const profile::TextLine& entry : document->lines) {
    const QString& line = entry.text;
    const QString upper = line.toUpper();
    if (upper == QLatin1String("[KORIMO]") || upper == QLatin1String("[MAP]")) {
      listed = true;
    } else if (line.startsWith(QLatin1Char('['))) {
      listed = false;
    } else if (!listed || line.startsWith(QLatin1Char(';')) || line.startsWith(QLatin1Char('\''))) {
      continue;
    } else if (upper.contains(QLatin1String(".MDB"))) {
      // The text after the first "=" is added. Without an "=", indexOf gives -1, so the whole line
      // is added.
      lst_databases->AddItem(profile::NativeSpelling(line.mid(line.indexOf(QLatin1Char('=')) + 1)).toLower());
    } else if (upper.contains(QLatin1String(".GDS"))) {
      const QString folder = ExtractRoot(line.mid(line.indexOf(QLatin1Char('=')) + 1));
      // A .gds entry adds Map.mdb from the folder holding it: C:\Maps\World.gds adds
      // C:\Maps\Map.mdb before respelling and lower-casing.
      lst_databases->AddItem(profile::NativeSpelling(folder + QLatin1Char('\\') + QStringLiteral("Map.mdb")).toLower());
    }
  }
}

QString frm_Databases::ExtractRoot(const QString& FullPath) { return profile::FolderOf(FullPath); }

}  // namespace update
