#include "CommonCode/KRAPIUtils.h"

#include "platform/profile/Folders.h"

QString GetSpecialFolder(std::int32_t folderId, std::int32_t /*flags*/) {
  switch (folderId) {
    case CSIDL_COMMON_DOCUMENTS:
      return profile::PublicDocumentsFolder();
    case CSIDL_WINDOWS:
      return profile::WindowsFolder();
    case CSIDL_PERSONAL:
      return qEnvironmentVariable("HOME");
    default:
      return QString();
  }
}

QString TrimAtNull(const QString& text) {
  const qsizetype at = text.indexOf(QChar(0));
  return at < 0 ? text : text.left(at);
}

QString GetCommonDocumentsFolder() { return GetSpecialFolder(CSIDL_COMMON_DOCUMENTS, 0); }

QString GetCommonFolder() { return profile::CommonFolder(); }
