#include "CommonCode/DataSetOwner.h"

#include <QFile>

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <vector>

#include "CommonCode/krTranslation.h"
#include "platform/profile/Paths.h"

namespace {

QString UserName(uid_t uid) {
  std::vector<char> buffer(16384);
  passwd entry{};
  passwd* found = nullptr;
  if (::getpwuid_r(uid, &entry, buffer.data(), buffer.size(), &found) == 0 && found != nullptr &&
      found->pw_name != nullptr && *found->pw_name != '\0')
    return QString::fromLocal8Bit(found->pw_name);
  return QString::number(uid);
}

}  // namespace

QString OtherUserOwningDataSet(const QString& dataSetFolder) {
  if (::geteuid() != 0 || dataSetFolder.isEmpty()) return QString();
  const QByteArray path = QFile::encodeName(profile::NativePath(dataSetFolder));
  struct stat st {};
  // The link at the folder's name first: its owner may lead it elsewhere at any time.
  if (::lstat(path.constData(), &st) != 0) return QString();
  if (st.st_uid != 0) return UserName(st.st_uid);
  if (S_ISLNK(st.st_mode) && ::stat(path.constData(), &st) == 0 && st.st_uid != 0) return UserName(st.st_uid);
  return QString();
}

QString DataSetOfAnotherUserText(const QString& dataSetFolder, const QString& owner, const QString& what,
                                 const QString& step) {
  return TranslateText(QStringLiteral("The data set in |0| belongs to the user |1|. This program runs as the "
                                      "administrator (root), who does no work in a data set another user owns, so "
                                      "|2|: nothing in it has been changed. Log in as |1| and start the update "
                                      "program there: |3|."),
                       {profile::NativeSpelling(dataSetFolder), owner, what, step});
}

DataSetOfAnotherUser::DataSetOfAnotherUser(const QString& dataSetFolder, const QString& owner, const QString& what,
                                           const QString& step)
    : vb::VbError(vb::kErrPathFileAccess, DataSetOfAnotherUserText(dataSetFolder, owner, what, step)) {}
