#pragma once
// Checks run as another user, whose file permissions apply: the tests run as the administrator,
// whom no permission stops, and switch to the user "nobody" for what a user meets.
#include <QString>

#include <sys/types.h>

#include <functional>
#include <memory>
#include <vector>

class QTemporaryDir;

namespace korimo::test {

inline constexpr uid_t kNobody = 65534;
// A member of nobody's group with no name on the system: another user beside him.
inline constexpr uid_t kOtherUser = 4242;

// Nobody's group (his first one, as the system lists him).
gid_t NobodysGroup();

// Turns the calling process into "nobody" for good: first it drops every supplementary group (the
// administrator's groups would otherwise go with him, and a file only the administrator's group may
// write would stay writable), then takes his group and his user. False when a step is refused.
// For a forked child, before it runs a check or starts a program.
bool BecomeNobody();

// Runs `check` in a forked child switched to "nobody" (BecomeNobody) and gives its result as the
// child's exit status: an uncaught VbError gives 20 + its number % 20, any other exception 19, a
// failed switch 10; -1 when the child could not be run.
int RunAsNobody(const std::function<int()>& check);

// The calling process acts as "nobody" while the object lives: no supplementary group, his group
// and his user as the effective ones; the administrator's ids and groups come back when it goes.
// Ok() says whether the switch was made.
class ScopedNobody {
 public:
  ScopedNobody();
  ~ScopedNobody();
  ScopedNobody(const ScopedNobody&) = delete;
  ScopedNobody& operator=(const ScopedNobody&) = delete;

  bool Ok() const { return ok_; }

 private:
  std::vector<gid_t> groups_;
  bool switched_ = false;
  bool ok_ = false;
};

// Whether "nobody" can run the program where it is (every folder above it open to him).
bool NobodyCanRun(const QString& program);

// The program as "nobody" can run it: where it is when he can, else a copy in a fresh folder of
// the system's temporary folder open to him (a build inside a private folder, such as the
// administrator's home folder), the copy removed when the object goes. The suite's programs link
// the suite's libraries into themselves, so the program file is all they need to start. Path() is
// empty when neither serves, and Why() says why.
class ProgramForNobody {
 public:
  explicit ProgramForNobody(const QString& program);
  ~ProgramForNobody();
  ProgramForNobody(const ProgramForNobody&) = delete;
  ProgramForNobody& operator=(const ProgramForNobody&) = delete;

  QString Path() const { return path_; }
  QString Why() const { return why_; }

 private:
  std::unique_ptr<QTemporaryDir> copyFolder_;
  QString path_;
  QString why_;
};

}  // namespace korimo::test
