#include "platform/profile/SafeFileActs.h"
#include "platform/profile/internal/Walk.h"
#include "platform/vb/VbError.h"

#include <QDir>

#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <mutex>
#include <vector>

// The judgement of a file to write into, and of a database's side file.
namespace profile {

using namespace detail;

namespace {

// A user's entry in the system's list of users; false where he has none.
bool UserEntry(uid_t uid, passwd* entry, std::vector<char>& buffer) {
  passwd* user = nullptr;
  buffer.resize(16384);
  return ::getpwuid_r(uid, entry, buffer.data(), buffer.size(), &user) == 0 && user != nullptr;
}

// Whether another user than `uid` has `gid` as his first group (useradd -g): one of the system's
// list of users, walked whole, once at a time.
bool AnotherHasFirstGroup(uid_t uid, gid_t gid) {
  static std::mutex walking;
  const std::lock_guard<std::mutex> lock(walking);
  ::setpwent();
  passwd entry{};
  passwd* user = nullptr;
  std::vector<char> buffer(16384);
  bool found = false;
  while (!found && ::getpwent_r(&entry, buffer.data(), buffer.size(), &user) == 0 && user != nullptr)
    found = user->pw_gid == gid && user->pw_uid != uid;
  ::endpwent();
  return found;
}

// Whether `gid` is the user `uid`'s own group: his first group, no other user's first group, and
// with no other member listed; as a system with a group for each user gives every file he makes.
// Its bits are his alone.
bool OwnGroupOf(uid_t uid, gid_t gid) {
  passwd user{};
  std::vector<char> buffer;
  if (!UserEntry(uid, &user, buffer) || user.pw_gid != gid) return false;
  const QByteArray name(user.pw_name);
  group groupEntry{};
  group* found = nullptr;
  std::vector<char> groupBuffer(16384);
  if (::getgrgid_r(gid, &groupEntry, groupBuffer.data(), groupBuffer.size(), &found) != 0 || found == nullptr)
    return false;
  for (char** member = found->gr_mem; member != nullptr && *member != nullptr; ++member)
    if (name != *member) return false;
  return !AnotherHasFirstGroup(uid, gid);
}

// Whether the user `uid` is of the group `gid`: his first group, or one he is listed in.
bool InGroup(uid_t uid, gid_t gid) {
  passwd user{};
  std::vector<char> buffer;
  if (!UserEntry(uid, &user, buffer)) return false;
  if (user.pw_gid == gid) return true;
  int count = 64;
  std::vector<gid_t> groups(static_cast<std::size_t>(count));
  if (::getgrouplist(user.pw_name, user.pw_gid, groups.data(), &count) < 0) {
    groups.resize(static_cast<std::size_t>(count));
    if (::getgrouplist(user.pw_name, user.pw_gid, groups.data(), &count) < 0) return false;
  }
  groups.resize(static_cast<std::size_t>(count));
  return std::find(groups.begin(), groups.end(), gid) != groups.end();
}

// Whether the user `uid` may read and write a file of status `st` (its owner and the
// administrator may).
bool UserMayWrite(uid_t uid, const struct stat& st) {
  constexpr mode_t kReadWrite = S_IROTH | S_IWOTH;
  if (uid == 0 || uid == st.st_uid || (st.st_mode & kReadWrite) == kReadWrite) return true;
  return ((st.st_mode >> 3) & kReadWrite) == kReadWrite && InGroup(uid, st.st_gid);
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

mode_t SideFileMayHave(const struct stat& side, const struct stat& db) {
  const mode_t others = db.st_mode & S_IRWXO;
  const mode_t group = side.st_gid == db.st_gid ? db.st_mode & S_IRWXG : others << 3;
  return (db.st_mode & S_IRWXU) | group | others;
}

QString SideFileRefused(const struct stat& side, const struct stat& db, const QString& sidePath) {
  const QString plain = WhyNotToWrite(side, sidePath);
  if (!plain.isEmpty()) return plain;
  const bool ownerWrites = side.st_uid == ::geteuid() || UserMayWrite(side.st_uid, db);
  // What the side file lets its group and everyone do, within what the database lets them.
  const mode_t beyond = side.st_mode & (S_IRWXG | S_IRWXO) & ~SideFileMayHave(side, db);
  // A side file SQLite made for a user who is no administrator has his first group and the
  // database's bits: where that group is his alone, its bits give no one else anything.
  const bool fits = beyond == 0 || ((beyond & S_IRWXO) == 0 && OwnGroupOf(side.st_uid, side.st_gid));
  if (ownerWrites && fits) return QString();
  return QStringLiteral(
             "%1 belongs to a user who may not write the database beside it, or lets others read or write it who may "
             "not, so the programs do not use it: the database's pages would reach that user, or his would reach the "
             "database. Close every program that uses the database, remove %1 and try again.")
      .arg(QDir::toNativeSeparators(sidePath));
}

}  // namespace profile
