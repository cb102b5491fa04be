/*
 * Reads a file's fixed version block and formats it as four dotted parts, or shows an information
 * box when the file carries none.
 */
#include "settings/core/bas_verinfo.h"

#include "CommonCode/Messages.h"
#include "CommonCode/krFunctions.h"
#include "platform/sysinfo/FileVersion.h"

namespace settings {

QString GetVersionInfo(SettingsSession& session, const QString& fileName) {
  const std::optional<sysinfo::FixedFileInfo> info =
      sysinfo::GetFileVersionInfoSize(fileName) < 1 ? std::nullopt : sysinfo::GetFixedFileInfo(fileName);
  if (!info) {
    MsgBoxStub(QStringLiteral("No Version Info available!"), vbOKOnly, GetFirmName(), QStringLiteral("Information"),
               QString(), kMsgStyleInformation, session.TrueSwitch);
    return QString();
  }
  // Each 32-bit half holds two parts, high 16 bits first; e.g. MS 0x00020005 gives "2.5".
  return QStringLiteral("%1.%2.%3.%4")
      .arg(info->fileVersionMS >> 16)
      .arg(info->fileVersionMS & 0xFFFFu)
      .arg(info->fileVersionLS >> 16)
      .arg(info->fileVersionLS & 0xFFFFu);
}

}  // namespace settings
