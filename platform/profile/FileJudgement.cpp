#include "platform/profile/SafeFileActs.h"
#include "platform/profile/internal/Walk.h"
#include "platform/vb/VbError.h"

#include <QDir>

#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <vector>

// The judgement of a file to write into, and of a database's side file.
namespace profile {

using namespace detail;

namespace {

// Whether `gid` is the user `uid`'s own group (his first group, with no other member listed), as a
// system with a group for each user gives every file he makes: its bits are his alone.
bool OwnGroupOf(uid_t uid, gid_t gid) {
  passwd entry{};
  passwd* user = nullptr;
  std::vector<char> buffer(16384);
  if (::getpwuid_r(uid, &entry, buffer.data(), buffer.size(), &user) != 0 || user == nullptr) return false;
  if (user->pw_gid != gid) return false;
  const QByteArray name(user->pw_name);
  group groupEntry{};
  group* found = nullptr;
  std::vector<char> groupBuffer(16384);
  if (::getgrgid_r(gid, &groupEntry, groupBuffer.data(), groupBuffer.size(), &found) != 0 || found == nullptr)
    return false;
  for (char** member = found->gr_mem; member != nullptr && *member != nullptr; ++member)
    if (name != *member) return false;
  return true;
}

// Whether the user `uid` may read a file of status `st` (the administrator does).
bool UserMayRead(uid_t uid, const struct stat& st) {
  if (uid == 0 || uid == st.st_uid || (st.st_mode & S_IROTH) != 0) return true;
  if ((st.st_mode & S_IRGRP) == 0) return false;
  // A member of the file's group: its first group, or one it is listed in.
  passwd entry{};
  passwd* user = nullptr;
  std::vector<char> buffer(16384);
  if (::getpwuid_r(uid, &entry, buffer.data(), buffer.size(), &user) != 0 || user == nullptr) return false;
  if (user->pw_gid == st.st_gid) return true;
  int count = 64;
  std::vector<gid_t> groups(static_cast<std::size_t>(count));
  if (::getgrouplist(user->pw_name, user->pw_gid, groups.data(), &count) < 0) {
    groups.resize(static_cast<std::size_t>(count));
    if (::getgrouplist(user->pw_name, user->pw_gid, groups.data(), &count) < 0) return false;
  }
  groups.resize(static_cast<std::size_t>(count));
  return std::find(groups.begin(), groups.end(), st.st_gid) != groups.end();
}

}  // namespace

QString WhyNotToWrite(const struct stat& st, const QString& path) {
  if (!S_ISREG(st.st_mode)) return NotPlainText(path);
  if (st.st_nlink == 1) return QString();
  return QStringLiteral(
             "%1 has another name too (a hard link), so the programs do not write to it: what they wrote would "
             "reach the file of that other name. Put a copy of the file in its place (or remove it) and try again.")
      .arg(QDir::toNativeSeparators(path));
}

void CheckFileToWrite(int fd, const QString& path, struct stat* read) {
  struct stat st {};
  if (::fstat(fd, &st) != 0) RaiseFileActError(errno);
  const QString why = WhyNotToWrite(st, path);
  if (!why.isEmpty()) vb::Raise(vb::kErrPathFileAccess, why);
  if (read != nullptr) *read = st;
}

QString SideFileRefused(const struct stat& side, const struct stat& db, const QString& sidePath) {
  const QString plain = WhyNotToWrite(side, sidePath);
  if (!plain.isEmpty()) return plain;
  const uid_t self = ::geteuid();
  const bool ownerReads = side.st_uid == self || UserMayRead(side.st_uid, db);
  // What the side file lets its group and everyone do, within what the database lets them.
  const mode_t others = side.st_mode & S_IRWXO;
  const mode_t group = (side.st_mode & S_IRWXG) >> 3;
  const mode_t groupMay = side.st_gid == db.st_gid ? (db.st_mode & S_IRWXG) >> 3 : db.st_mode & S_IRWXO;
  // A side file SQLite made for a user who is no administrator has his first group and the
  // database's bits: where that group is his alone, its bits give no one else anything.
  const bool groupFits = (group & ~groupMay) == 0 || (side.st_gid != db.st_gid && OwnGroupOf(side.st_uid, side.st_gid));
  if (ownerReads && (others & ~db.st_mode & S_IRWXO) == 0 && groupFits) return QString();
  return QStringLiteral(
             "%1 belongs to a user who may not read the database beside it, or lets others read or write it who may "
             "not, so the programs do not use it: the database's pages would reach that user. Close every program "
             "that uses the database, remove %1 and try again.")
      .arg(QDir::toNativeSeparators(sidePath));
}

}  // namespace profile
