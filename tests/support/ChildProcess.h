#pragma once
// Another program, for tests of what one program's files do to another's: a child process of the
// test (forked, so it shares the test's code and state as it stood) that does its work and reports
// the error number it met.
#include <sys/types.h>

#include <functional>

namespace korimo::test {

// Runs `work` in a child process; the number of the VbError it raised there, 0 when none, -1
// when the child did not report within ten seconds (it is then killed).
int ErrorInChildProcess(const std::function<void()>& work);

// A child process that keeps what it opened: `work` gets `keep`, which tells the test that the
// child is ready and returns only when the child is released. The object releases the child and
// waits for it when it goes.
class ChildProcess {
 public:
  using Work = std::function<void(const std::function<void()>& keep)>;
  explicit ChildProcess(const Work& work);
  ~ChildProcess();
  ChildProcess(const ChildProcess&) = delete;
  ChildProcess& operator=(const ChildProcess&) = delete;

  // Waits up to ten seconds until the child keeps its work: 0 when it does, else the error
  // number `work` raised before (-1 when it reported nothing).
  int Ready();
  // Lets the child go on from `keep` and waits for it to end; its error number as for Ready.
  int Release();
  // Ends the child at once (SIGKILL) and waits for it.
  void Kill();
  pid_t Pid() const { return pid_; }

 private:
  int ReadReport();
  pid_t pid_ = -1;
  int toChild_ = -1;
  int fromChild_ = -1;
};

}  // namespace korimo::test
