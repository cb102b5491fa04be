/*
 * Builds the list of database paths a translation run works through. When the session has a
 * data-set folder, the list is the fixed set of files under it. Otherwise it is the entries read
 * from the configuration file. Each path is passed through NativeSpelling and lower-cased, with
 * order and duplicates kept.
 */
#include "update/language/TranslationFiles.h"

#include "CommonCode/krFunctions.h"
#include "platform/profile/Folders.h"
#include "platform/profile/Paths.h"
#include "platform/profile/TextFile.h"

namespace update {

namespace {

QStringList StandardDatabases(const QString& folder) {
  // Example: folder C:\Data yields C:\Data\map\Map.mdb as the ninth entry, respelled and
  // lower-cased.
  static const char* const kNames[] = {"Farm32.mdb",   "Diary.mdb",  "Wizards.mdb", "Modules.mdb",  "Internet.mdb",
                                       "Export.mdb",   "Import.mdb", "Wage32.mdb",  "map\\Map.mdb", "Cashbook.mdb"};
  QStringList files;
  for (const char* name : kNames)
    files << profile::NativeSpelling(folder + QLatin1Char('\\') + QLatin1String(name)).toLower();
  return files;
}

}  // namespace

QStringList TranslationFiles(const UpdateSession& session) {
  if (!session.LanguageDataPath.isEmpty()) return StandardDatabases(session.LanguageDataPath);
  return ConfiguredDatabases();
}

QStringList ConfiguredDatabases() {
  QStringList files;
  QString path = GetIniPath();
  // The bare name: the profile functions read the Windows folder's copy.
  if (profile::FolderOf(path).isEmpty()) {
    const QString windows = profile::WindowsFolder();
    // With no Windows folder to fall back to, the list is empty.
    if (windows.isEmpty()) return files;
    path = profile::JoinPath(windows, QStringLiteral("Korimo.ini"));
  }
  const auto document = profile::ReadTextFile(profile::NativePath(path));
  // listed is true only between a [KORIMO] or [MAP] heading, in any case, and the next line
  // starting with "[".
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
      // The value after the first "=" is taken, so "Farm=C:\Data\Farm32.mdb" gives
      // C:\Data\Farm32.mdb, respelled and lower-cased. A line without "=" is taken whole. A line
      // naming both .mdb and .gds takes this branch.
      files << profile::NativeSpelling(line.mid(line.indexOf(QLatin1Char('=')) + 1)).toLower();
    } else if (upper.contains(QLatin1String(".GDS"))) {
      const QString folder = ExtractRoot(line.mid(line.indexOf(QLatin1Char('=')) + 1));
      // Example: "Map=C:\Maps\World.gds" adds C:\Maps\Map.mdb, respelled and lower-cased.
      files << profile::NativeSpelling(folder + QLatin1Char('\\') + QStringLiteral("Map.mdb")).toLower();
    }
  }
  return files;
}

QString ExtractRoot(const QString& FullPath) { return profile::FolderOf(FullPath); }

}  // namespace update
