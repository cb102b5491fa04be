#include "platform/profile/Owners.h"

#include "platform/profile/SafeFileActs.h"
#include "platform/vb/VbError.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace profile {

namespace {

// The owner and group `now` should take from `wanted`: the owner where this program may give it,
// else the group alone; `give` sets them (0 when set). A file with another name besides (a hard
// link) may be another's file and is left alone.
template <typename Give>
void TakeOwner(const struct stat& now, const struct stat& wanted, Give give) {
  if (S_ISREG(now.st_mode) && now.st_nlink != 1) return;
  if (now.st_uid != wanted.st_uid && give(wanted.st_uid, wanted.st_gid) == 0) return;
  // A group this program is no member of stays as it is.
  if (now.st_gid != wanted.st_gid) (void)give(static_cast<uid_t>(-1), wanted.st_gid);
}

// The open folder whose owner and group what this program makes in the open folder `folder` takes:
// that folder, unless its owner can have made it only as one who may write the folder above it
// (another user's folder his group, or everyone, may write: a subfolder maker's, say a `backup/`
// a group member made in the administrator's shared data set), then the folder above it, asked
// the same. A folder whose owner also owns the folder above it is asked about that one; a folder
// in one that only its owner may write was given its owner by one who could. Each folder is looked
// at by descriptor.
OpenFile OwnersFolder(int folder) {
  const auto duplicate = [](int fd) { return OpenFile(::fcntl(fd, F_DUPFD_CLOEXEC, 0)); };
  OpenFile owners = duplicate(folder);
  OpenFile at = duplicate(folder);
  while (at) {
    struct stat here {};
    struct stat above {};
    OpenFile up(::openat(at.Fd(), "..", O_PATH | O_DIRECTORY | O_CLOEXEC));
    if (!up || ::fstat(at.Fd(), &here) != 0 || ::fstat(up.Fd(), &above) != 0) break;
    if (above.st_dev == here.st_dev && above.st_ino == here.st_ino) break;  // the root
    if (above.st_uid != here.st_uid) {
      // A folder only its owner may write, or one whose names only their makers may take away
      // (sticky, as /tmp): what was made in it is its maker's own.
      if ((above.st_mode & (S_IWGRP | S_IWOTH)) == 0 || (above.st_mode & S_ISVTX) != 0) break;
      owners = duplicate(up.Fd());
    }
    at = std::move(up);
  }
  return owners;
}

}  // namespace

void KeepOwner(int fd, const struct stat& replaced) {
  struct stat now {};
  if (::fstat(fd, &now) != 0) return;
  TakeOwner(now, replaced, [fd](uid_t uid, gid_t gid) { return ::fchown(fd, uid, gid); });
}

void KeepAccess(int fd, const struct stat& source, mode_t added) {
  // The owner first: giving a file away clears bits the permissions then set again.
  KeepOwner(fd, source);
  struct stat now {};
  if (::fstat(fd, &now) != 0) RaiseFileActError(errno);
  mode_t mode = (source.st_mode & 0777) | added;
  if (now.st_gid != source.st_gid) mode = (mode & ~static_cast<mode_t>(S_IRWXG)) | (mode & ((mode & S_IRWXO) << 3));
  SetMode(fd, mode);
}

void OwnLikeFolder(int fd, int folder) {
  // Any other user but the administrator cannot give a file away.
  if (::geteuid() != 0) return;
  const OpenFile owners = OwnersFolder(folder);
  struct stat wanted {};
  struct stat holder {};
  struct stat now {};
  if (!owners || ::fstat(owners.Fd(), &wanted) != 0 || ::fstat(folder, &holder) != 0 || ::fstat(fd, &now) != 0) return;
  // The folder's owner writes there himself; in a subfolder maker's folder what is made takes the
  // owner and group of the folder that is not his (the administrator's own, say).
  if (wanted.st_dev == holder.st_dev && wanted.st_ino == holder.st_ino && wanted.st_uid == ::geteuid()) return;
  // A file with another name besides (a hard link) is no file made now.
  if (S_ISREG(now.st_mode) && now.st_nlink != 1) return;
  if (now.st_uid != wanted.st_uid || now.st_gid != wanted.st_gid)
    (void)::fchownat(fd, "", wanted.st_uid, wanted.st_gid, AT_EMPTY_PATH);
}

}  // namespace profile
