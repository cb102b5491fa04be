#pragma once
// The install folder. There is no registry: the folder of the program file serves, as it did
// when the suite's key could not be opened.
#include <QString>

namespace addressbook {

QString GetInstallDirectory();

}  // namespace addressbook
