/*
 * The install folder is the program file's folder, with native separators.
 */
#include "addressbook/krReadRegistry.h"

#include <QCoreApplication>
#include <QDir>

namespace addressbook {

QString GetInstallDirectory() { return QDir::toNativeSeparators(QCoreApplication::applicationDirPath()); }

}  // namespace addressbook
