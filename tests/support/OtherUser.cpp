/*
 * Runs checks and programs under the user "nobody" so that file permissions apply to them as to an
 * ordinary user. RunAsNobody forks a child that drops every group and takes nobody's real ids for
 * good, then passes the check's result back as the child's exit status. ScopedNobody changes only
 * the effective ids of the calling process and puts them back when it goes. ProgramForNobody uses
 * NobodyCanRun to decide whether the program can be run in place or must first be copied into a
 * temporary folder that nobody can reach.
 */
#include "tests/support/OtherUser.h"

#include "platform/vb/VbError.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>

namespace korimo::test {

gid_t NobodysGroup() {
  const passwd* user = ::getpwuid(kNobody);
  return user != nullptr ? user->pw_gid : kNobody;
}

bool BecomeNobody() { return ::setgroups(0, nullptr) == 0 && ::setgid(kNobody) == 0 && ::setuid(kNobody) == 0; }

int RunAsNobody(const std::function<int()>& check) {
  const pid_t child = ::fork();
  if (child < 0) return -1;
  if (child == 0) {
    ::unsetenv("XDG_RUNTIME_DIR");
    // The child ends with _exit, so the parent's exit handlers and buffered output never run a
    // second time. For example, a VbError numbered 53 gives 20 + 13 = 33.
    if (!BecomeNobody()) ::_exit(10);
    int result = 0;
    try {
      result = check();
    } catch (const vb::VbError& e) {
      result = 20 + (e.Number() % 20);
    } catch (...) {
      result = 19;
    }
    ::_exit(result);
  }
  int status = 0;
  if (::waitpid(child, &status, 0) != child) return -1;
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

ScopedNobody::ScopedNobody() {
  const int count = ::getgroups(0, nullptr);
  if (count < 0) return;
  groups_.resize(static_cast<std::size_t>(count));
  // The groups are saved before anything changes, because the destructor puts them back from this
  // copy.
  if (::getgroups(count, groups_.data()) != count) return;
  // The groups first: once the user is "nobody" the process may no longer change them.
  if (::setgroups(0, nullptr) != 0) return;
  // This is set as soon as the groups are dropped, so the destructor restores them even if a later
  // step fails. The group must be set before the user, because once the user is "nobody" the
  // process may no longer change its group.
  switched_ = true;
  ok_ = ::setegid(kNobody) == 0 && ::seteuid(kNobody) == 0;
}

ScopedNobody::~ScopedNobody() {
  if (!switched_) return;
  // The user back first, whose right it is to set the group and the groups. A process left as
  // "nobody" would run every later test so: it ends here instead.
  if (::seteuid(0) != 0 || ::setegid(0) != 0 || ::setgroups(groups_.size(), groups_.data()) != 0) std::abort();
}

bool NobodyCanRun(const QString& program) {
  const QByteArray name = QFile::encodeName(program);
  // access() checks the real ids, which only the forked child has changed. An effective-only
  // switch such as ScopedNobody would still answer for the administrator.
  return RunAsNobody([&name] { return ::access(name.constData(), X_OK) == 0 ? 0 : 1; }) == 0;
}

ProgramForNobody::ProgramForNobody(const QString& program) {
  if (!QFileInfo(program).isFile()) {
    why_ = QStringLiteral("%1 is not there: build it first").arg(program);
    return;
  }
  if (NobodyCanRun(program)) {
    path_ = program;
    return;
  }
  // A folder of its own in the system's temporary folder, which every user may enter.
  copyFolder_ = std::make_unique<QTemporaryDir>(QDir::tempPath() + QStringLiteral("/korimo-program-XXXXXX"));
  const QString copy = copyFolder_->path() + QLatin1Char('/') + QFileInfo(program).fileName();
  const QString unreachable =
      QStringLiteral("the user \"nobody\" cannot run %1 (a folder above it is closed to him), ").arg(program);
  if (!copyFolder_->isValid()) {
    why_ = unreachable + QStringLiteral("and no folder could be made in %1 for a copy: %2")
                             .arg(QDir::tempPath(), copyFolder_->errorString());
    return;
  }
  if (!QFile::copy(program, copy) || ::chmod(QFile::encodeName(copyFolder_->path()).constData(), 0755) != 0 ||
      ::chmod(QFile::encodeName(copy).constData(), 0755) != 0) {
    why_ = unreachable + QStringLiteral("and it could not be copied to %1").arg(copyFolder_->path());
    return;
  }
  // This last check catches a temporary folder that is itself closed to him; in that case the copy
  // is of no use.
  if (!NobodyCanRun(copy)) {
    why_ = unreachable + QStringLiteral("nor its copy in %1: the system's temporary folder %2 is closed to him")
                             .arg(copyFolder_->path(), QDir::tempPath());
    return;
  }
  path_ = copy;
}

ProgramForNobody::~ProgramForNobody() = default;

}  // namespace korimo::test
