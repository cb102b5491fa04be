#include "platform/profile/Owners.h"

#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

#include <fcntl.h>
#include <unistd.h>

namespace profile {

namespace {

// The owner and group `now` should take from `wanted`: the owner where this program may give it,
// else the group alone; `give` sets them (0 when set).
template <typename Give>
void TakeOwner(const struct stat& now, const struct stat& wanted, Give give) {
  if (now.st_uid != wanted.st_uid && give(wanted.st_uid, wanted.st_gid) == 0) return;
  // A group this program is no member of stays as it is.
  if (now.st_gid != wanted.st_gid) (void)give(static_cast<uid_t>(-1), wanted.st_gid);
}

void GiveOwner(const QByteArray& path, const struct stat& folder) {
  struct stat now {};
  if (::lstat(path.constData(), &now) != 0 || S_ISLNK(now.st_mode)) return;
  if (now.st_uid != folder.st_uid || now.st_gid != folder.st_gid)
    (void)::lchown(path.constData(), folder.st_uid, folder.st_gid);
}

}  // namespace

void KeepOwner(int fd, const struct stat& replaced) {
  struct stat now {};
  if (::fstat(fd, &now) != 0) return;
  TakeOwner(now, replaced, [fd](uid_t uid, gid_t gid) { return ::fchown(fd, uid, gid); });
}

void KeepOwner(const QString& path, const struct stat& replaced) {
  const QByteArray name = QFile::encodeName(path);
  struct stat now {};
  if (::lstat(name.constData(), &now) != 0 || S_ISLNK(now.st_mode)) return;
  TakeOwner(now, replaced, [&name](uid_t uid, gid_t gid) { return ::lchown(name.constData(), uid, gid); });
}

void OwnLikeFolder(const QString& path) {
  const QFileInfo info(path);
  struct stat folder {};
  if (::stat(QFile::encodeName(info.absolutePath()).constData(), &folder) != 0) return;
  // The folder's owner writes there himself; any other user but the administrator cannot give a
  // file away.
  if (folder.st_uid == ::geteuid() || ::geteuid() != 0) return;
  GiveOwner(QFile::encodeName(path), folder);
  if (!info.isDir() || info.isSymLink()) return;
  for (QDirIterator it(path, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                       QDirIterator::Subdirectories);
       it.hasNext();)
    GiveOwner(QFile::encodeName(it.next()), folder);
}

}  // namespace profile
