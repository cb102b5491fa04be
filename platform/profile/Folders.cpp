#include "platform/profile/Folders.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

#include "platform/profile/Paths.h"

namespace profile {
namespace {

QString Env(const char* name) { return qEnvironmentVariable(name); }

QString HomeFolder() {
  const QString home = Env("HOME");
  return home.isEmpty() ? QDir::homePath() : home;
}

// The XDG rule: an unset or empty (or relative) variable means the default under the home folder.
QString XdgFolder(const char* variable, const char* fallbackUnderHome) {
  const QString value = Env(variable);
  if (!value.isEmpty() && QDir::isAbsolutePath(value)) return QDir::cleanPath(value);
  return QDir::cleanPath(HomeFolder() + QLatin1Char('/') + QLatin1String(fallbackUnderHome));
}

}  // namespace

QString PublicDocumentsFolder() {
  const QString value = Env("KORIMO_PUBLIC_DOCUMENTS");
  if (!value.isEmpty()) return QDir::cleanPath(QDir(value).absolutePath());
  return XdgFolder("XDG_DATA_HOME", ".local/share") + QStringLiteral("/korimo");
}

// Found whatever the letter case of the folders on disk, so that every part of the suite (the
// configuration, the error log, the programs' own files) uses the one folder that exists.
QString CommonFolder() { return ResolveCase(PublicDocumentsFolder() + QStringLiteral("/Korimo/Common")); }

QString DataRootFolder() { return ResolveCase(PublicDocumentsFolder() + QStringLiteral("/data")); }

QString WindowsFolder() {
  const QString value = Env("KORIMO_WINDOWS_DIR");
  if (!value.isEmpty()) return QDir::cleanPath(QDir(value).absolutePath());
  return XdgFolder("XDG_CONFIG_HOME", ".config") + QStringLiteral("/korimo");
}

QString ProgramFolder() {
  if (QCoreApplication::instance()) return QDir::cleanPath(QCoreApplication::applicationDirPath());
  // Before the application object exists: the kernel's link to the running file.
  const QFileInfo self(QStringLiteral("/proc/self/exe"));
  const QString target = self.symLinkTarget();
  return target.isEmpty() ? CurrentFolder() : QFileInfo(target).absolutePath();
}

QString CurrentFolder() { return QDir::cleanPath(QDir::currentPath()); }

}  // namespace profile
