#include "tests/support/ChildProcess.h"

#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>

#include "tests/support/ErrorOf.h"

namespace korimo::test {

namespace {

constexpr int kWaitMs = 10000;

bool WriteInt(int fd, int value) { return ::write(fd, &value, sizeof value) == static_cast<ssize_t>(sizeof value); }

// The next number the other side wrote; -1 when nothing comes within the wait.
int ReadInt(int fd) {
  pollfd p{fd, POLLIN, 0};
  int value = -1;
  if (::poll(&p, 1, kWaitMs) != 1 || ::read(fd, &value, sizeof value) != static_cast<ssize_t>(sizeof value)) return -1;
  return value;
}

}  // namespace

ChildProcess::ChildProcess(const Work& work) {
  // A child that is gone must not take the test with it when the test writes to it.
  ::signal(SIGPIPE, SIG_IGN);
  int down[2], up[2];
  if (::pipe(down) != 0) return;
  if (::pipe(up) != 0) {
    ::close(down[0]);
    ::close(down[1]);
    return;
  }
  pid_ = ::fork();
  if (pid_ == 0) {
    ::close(down[1]);
    ::close(up[0]);
    const int error = ErrorOf([&] {
      work([&] {
        WriteInt(up[1], 0);
        int go = 0;
        // Released, or the test went away.
        [[maybe_unused]] const ssize_t n = ::read(down[0], &go, sizeof go);
      });
    });
    WriteInt(up[1], error);
    ::_exit(0);
  }
  ::close(down[0]);
  ::close(up[1]);
  toChild_ = down[1];
  fromChild_ = up[0];
}

ChildProcess::~ChildProcess() {
  if (pid_ > 0) Release();
  if (toChild_ >= 0) ::close(toChild_);
  if (fromChild_ >= 0) ::close(fromChild_);
}

int ChildProcess::Ready() { return pid_ > 0 ? ReadInt(fromChild_) : -1; }

int ChildProcess::Release() {
  if (pid_ <= 0) return -1;
  WriteInt(toChild_, 1);
  const int error = ReadInt(fromChild_);
  if (error < 0) ::kill(pid_, SIGKILL);
  ::waitpid(pid_, nullptr, 0);
  pid_ = -1;
  return error;
}

void ChildProcess::Kill() {
  if (pid_ <= 0) return;
  ::kill(pid_, SIGKILL);
  ::waitpid(pid_, nullptr, 0);
  pid_ = -1;
}

int ErrorInChildProcess(const std::function<void()>& work) {
  ChildProcess child([&](const std::function<void()>&) { work(); });
  return child.Release();
}

}  // namespace korimo::test
