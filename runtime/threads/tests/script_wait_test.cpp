// Waiting for a helper program: the runner waits on a descriptor that turns readable when
// the program ends; a cooperative thread sleeps on it while the others run, and a thread killed
// meanwhile leaves the program to the event loop, which reaps it when it ends. Kernels without
// process descriptors get the same, through a child process that refuses them.
#include <fcntl.h>
#include <linux/filter.h>
#include <linux/seccomp.h>
#include <poll.h>
#include <spawn.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <cerrno>
#include <chrono>
#include <cstddef>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "runtime/core/ScriptRunner.h"
#include "runtime/threads/Readable.h"
#include "runtime/threads/Scheduler.h"
#include "runtime/threads/Thread.h"
#include "runtime/threads/tests/support/FunctionThread.h"
#include "runtime/threads/tests/support/LoopUntil.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;

constexpr const char* kRefusingMarker = "BRODELLE_TEST_NO_PIDFD";

// In the child that stands for an older kernel, pidfd_open fails as it does there, for every
// thread the process starts from now on.
bool refuseProcessDescriptors() {
  sock_filter filter[] = {
      BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, nr)),
      BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, SYS_pidfd_open, 0, 1),
      BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ERRNO | ENOSYS),
      BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
  };
  sock_fprog program{static_cast<unsigned short>(std::size(filter)), filter};
  return ::prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) == 0 &&
         ::prctl(PR_SET_SECCOMP, SECCOMP_MODE_FILTER, &program) == 0;
}
const bool refusing = std::getenv(kRefusingMarker) && refuseProcessDescriptors();

// Whether the child has ended and waits to be reaped.
bool unreaped(pid_t child) {
  siginfo_t info{};
  return ::waitid(P_PID, child, &info, WEXITED | WNOHANG | WNOWAIT) == 0 && info.si_pid == child;
}
bool gone(pid_t child) {
  siginfo_t info{};
  return ::waitid(P_PID, child, &info, WEXITED | WNOHANG | WNOWAIT) != 0 && errno == ECHILD;
}
bool readable(int descriptor) {
  pollfd watched{descriptor, POLLIN, 0};
  return ::poll(&watched, 1, 0) == 1;
}

// A helper program that writes its process number and then runs until the test lets it end.
class ScriptWait : public ::testing::Test {
 protected:
  ScriptWait() {
    std::string name = (fs::temp_directory_path() / "script-wait-XXXXXX").native();
    folder_ = ::mkdtemp(name.data());
    ::mkfifo((folder_ / "gate").c_str(), 0600);
  }
  ~ScriptWait() override {
    if (gate_ >= 0) ::close(gate_);
    fs::remove_all(folder_);
  }

  // Runs the program with the runner and `wait`.
  bool run(const std::function<void(int)>& wait) {
    const std::vector<rt::Variant> params{
        rt::Variant("-c"), rt::Variant("echo $$ > \"$0\"; read line < \"$1\"; exit 0"),
        rt::Variant((folder_ / "pid").native()), rt::Variant((folder_ / "gate").native())};
    return rt::ScriptRunner::Run(rt::New<rt::FolderItem>(fs::path("/bin/sh")), params, wait);
  }
  // Once the program has been started: its process number, when it waits on the gate.
  pid_t started() {
    gate_ = ::open((folder_ / "gate").c_str(), O_WRONLY | O_CLOEXEC);  // until it reads
    pid_t pid = 0;
    std::ifstream(folder_ / "pid") >> pid;
    return pid;
  }
  void letEnd() {
    ::close(gate_);
    gate_ = -1;
  }

  fs::path folder_;
  int gate_ = -1;
};

TEST_F(ScriptWait, TheRunnerWaitsOnceOnADescriptorThatTurnsReadableWhenTheProgramEnds) {
  int calls = 0;
  pid_t child = 0;
  const bool succeeded = run([&](int descriptor) {
    ++calls;
    child = started();
    EXPECT_FALSE(readable(descriptor));
    letEnd();
    pollfd watched{descriptor, POLLIN, 0};
    ASSERT_EQ(::poll(&watched, 1, -1), 1);
    EXPECT_TRUE(unreaped(child)) << "readable only once it has ended, and left to be reaped";
  });
  EXPECT_TRUE(succeeded);
  EXPECT_EQ(calls, 1);
  EXPECT_TRUE(gone(child));
}

// The cooperative cases run on the event loop with a scheduler that follows the steady clock.
class ScriptWaitOnAThread : public ScriptWait {
 protected:
  int argc_ = 1;
  char name_[12] = "script_wait";
  char* argv_[2] = {name_, nullptr};
  QCoreApplication app_{argc_, argv_};
  rt::Scheduler scheduler_;
};

TEST_F(ScriptWaitOnAThread, TheThreadSleepsUntilTheProgramEndsWhileTheOthersRun) {
  bool succeeded = false;
  int otherTurns = 0;
  rt::Ref<Body> waiting = spawn([&] { succeeded = run(&rt::waitUntilReadable); });
  rt::Ref<Body> other = spawn([&] {
    for (;;) {
      ++otherTurns;
      rt::Scheduler::current().currentThread()->Sleep(1);
    }
  });
  ASSERT_TRUE(loopUntil([&] { return waiting->State() == rt::Thread::Sleeping; }));
  const pid_t child = started();
  const int before = otherTurns;
  ASSERT_TRUE(loopUntil([&] { return otherTurns > before + 3; }));
  EXPECT_EQ(waiting->State(), rt::Thread::Sleeping);
  letEnd();
  ASSERT_TRUE(loopUntil([&] { return waiting->State() == rt::Thread::NotRunning; }));
  EXPECT_TRUE(succeeded);
  EXPECT_TRUE(gone(child));
  other->Kill();
}

TEST_F(ScriptWaitOnAThread, AKilledWaitLeavesTheProgramToTheEventLoopWhichReapsIt) {
  bool returned = false;
  rt::Ref<Body> waiting = spawn([&] {
    run(&rt::waitUntilReadable);
    returned = true;
  });
  ASSERT_TRUE(loopUntil([&] { return waiting->State() == rt::Thread::Sleeping; }));
  const pid_t child = started();
  waiting->Kill();
  EXPECT_FALSE(returned);
  EXPECT_FALSE(unreaped(child) || gone(child)) << "the program runs on";
  letEnd();
  siginfo_t info{};
  ASSERT_EQ(::waitid(P_PID, child, &info, WEXITED | WNOWAIT), 0);  // ended, not reaped
  EXPECT_TRUE(loopUntil([&] { return gone(child); })) << "left a zombie";
}

// What the program writes is read as it comes, more than a pipe holds, while the thread sleeps.
TEST_F(ScriptWaitOnAThread, OutputIsReadAsItComes) {
  constexpr int kBytes = 200'000;
  std::string output;
  bool succeeded = false;
  rt::Ref<Body> writing = spawn([&] {
    const std::vector<rt::Variant> params{
        rt::Variant("-c"), rt::Variant("head -c " + std::to_string(kBytes) + " /dev/zero")};
    succeeded = rt::ScriptRunner::Run(rt::New<rt::FolderItem>(fs::path("/bin/sh")), params,
                                      &rt::waitUntilReadable, &output);
  });
  ASSERT_TRUE(loopUntil([&] { return writing->State() == rt::Thread::NotRunning; }));
  EXPECT_TRUE(succeeded);
  EXPECT_EQ(output, std::string(kBytes, '\0'));
}

// Kernels before 5.3 have no process descriptors: every case again, in a child process whose
// pidfd_open is refused as there.
TEST(ScriptWaitWithoutProcessDescriptors, EveryCaseHoldsToo) {
  if (std::getenv(kRefusingMarker)) {
    ASSERT_TRUE(refusing);
    errno = 0;
    EXPECT_EQ(::syscall(SYS_pidfd_open, ::getpid(), 0), -1);
    EXPECT_EQ(errno, ENOSYS);
    return;
  }
  std::string self = fs::read_symlink("/proc/self/exe").native();
  std::string filter = "--gtest_filter=ScriptWait*";
  char* argv[] = {self.data(), filter.data(), nullptr};
  std::vector<std::string> variables{std::string(kRefusingMarker) + "=1"};
  for (char** v = environ; *v; ++v) variables.emplace_back(*v);
  std::vector<char*> envp;
  for (std::string& v : variables) envp.push_back(v.data());
  envp.push_back(nullptr);
  pid_t child = 0;
  ASSERT_EQ(::posix_spawn(&child, self.c_str(), nullptr, nullptr, argv, envp.data()), 0);
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;
}

}  // namespace
