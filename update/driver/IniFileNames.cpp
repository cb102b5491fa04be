/*
 * Writes file paths into keys of the configuration file: CheckIniFileName fills only an empty
 * [Korimo] key through WriteIniFileName, which tidies the path and reports a failed write in a
 * box.
 */
#include "update/driver/IniFileNames.h"

#include "CommonCode/Messages.h"
#include "CommonCode/krFunctions.h"
#include "platform/vb/VbError.h"

#include <QDir>

namespace update {

bool CheckIniFileName(const QString& IniKey, const QString& FilePath) {
  try {
    // An existing value is kept; only an empty key is written.
    if (ReadIni(QStringLiteral("Korimo"), IniKey, GetIniPath()).isEmpty()) {
      return WriteIniFileName(QStringLiteral("Korimo"), IniKey, FilePath, GetIniPath());
    }
    return true;
  } catch (...) {
    return false;
  }
}

bool WriteIniFileName(const QString& section, const QString& IniKey, const QString& value, const QString& file) {
  try {
    // A path of this system goes in tidied: no doubled separator, none at the end.
    WriteIni(section, IniKey, value.contains(QLatin1Char('\\')) || value.isEmpty() ? value : QDir::cleanPath(value),
             file);
    return true;
  } catch (const vb::VbError& e) {
    // The box shows the runtime error number.
    MsgBoxStub(QStringLiteral("I have not been able to update ") + file + QStringLiteral("with the new value for ") +
                   IniKey + QStringLiteral(".  Your new file will not be the default for your next session."),
               vbOKOnly, GetFirmName() + QStringLiteral(" Error"), QStringLiteral("An Error has Occurred"),
               QStringLiteral("Error ") + QString::number(e.Number()), kMsgStyleInformation, false);
    return false;
  }
}

}  // namespace update
