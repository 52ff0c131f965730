#include "runtime/core/ScriptRunner.h"

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/epoll.h>
#include <sys/mman.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <syslog.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QSocketNotifier>
#include <QThread>
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <new>
#include <string>
#include <string_view>
#include <system_error>
#include <thread>

#include "runtime/core/Logging.h"

extern char** environ;

namespace rt {

namespace {

// The read end of a pipe whose write end is the script's standard output; -1 when none is
// wanted (or none could be made, which the script then writes to ours).
class OutputPipe {
 public:
  explicit OutputPipe(bool wanted) {
    int ends[2];
    // Only this end is non-blocking: the script's writes wait while the pipe is full.
    if (wanted && ::pipe2(ends, O_CLOEXEC) == 0) {
      ::fcntl(ends[0], F_SETFL, O_NONBLOCK);
      read_ = ends[0];
      write_ = ends[1];
    }
  }
  ~OutputPipe() {
    closeWriteEnd();
    if (read_ >= 0) ::close(read_);
  }
  OutputPipe(const OutputPipe&) = delete;
  OutputPipe& operator=(const OutputPipe&) = delete;

  void giveTo(posix_spawn_file_actions_t& actions) const {
    if (write_ >= 0) posix_spawn_file_actions_adddup2(&actions, write_, STDOUT_FILENO);
  }
  int descriptor() const noexcept { return read_; }
  void closeWriteEnd() {
    if (write_ >= 0) ::close(write_);
    write_ = -1;
  }
  // What has arrived so far, without waiting: the script keeps writing while it runs, and a
  // full pipe would stop it. At its end the pipe is closed.
  void drainInto(std::string& output) {
    char buffer[4096];
    while (read_ >= 0) {
      const ssize_t n = ::read(read_, buffer, sizeof buffer);
      if (n > 0) {
        output.append(buffer, static_cast<std::size_t>(n));
      } else if (n == 0) {
        ::close(read_);
        read_ = -1;
      } else if (errno != EINTR) {
        return;
      }
    }
  }

 private:
  int read_ = -1;
  int write_ = -1;
};

// A file in memory holding the bytes a script reads on its standard input, at its start; -1 when
// none could be made.
int inputFile(const std::string& input) {
  const int file = ::memfd_create("script-input", MFD_CLOEXEC);
  if (file < 0) return -1;
  for (std::size_t written = 0; written < input.size();) {
    const ssize_t n = ::write(file, input.data() + written, input.size() - written);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      ::close(file);
      return -1;
    }
    written += static_cast<std::size_t>(n);
  }
  if (::lseek(file, 0, SEEK_SET) != 0) {
    ::close(file);
    return -1;
  }
  return file;
}

// A descriptor that becomes readable once `child` has ended, which leaves it to be reaped; -1
// when none can be had. It is the kernel's process descriptor where there is one (Linux 5.3
// on); else a pipe whose writing end a thread of its own closes when the child ends.
int endOf(pid_t child) {
#if defined(SYS_pidfd_open)
  const long descriptor = ::syscall(SYS_pidfd_open, child, 0);
  if (descriptor >= 0) return static_cast<int>(descriptor);
#endif
  int ends[2];
  if (::pipe2(ends, O_CLOEXEC) != 0) return -1;
  try {
    std::thread([child, writing = ends[1]] {
      siginfo_t info{};
      while (::waitid(P_PID, child, &info, WEXITED | WNOWAIT) != 0 && errno == EINTR) {
      }
      ::close(writing);
    }).detach();
  } catch (const std::system_error&) {
    ::close(ends[0]);
    ::close(ends[1]);
    return -1;
  }
  return ends[0];
}

// True once the child has been reaped, its status in `status`.
bool reaped(pid_t child, int& status, int options) {
  for (;;) {
    const pid_t ended = ::waitpid(child, &status, options);
    if (ended == child) return true;
    if (ended == 0 || errno != EINTR) return false;
  }
}

// Reaps a child that nobody waits for any longer once it ends, from the event loop; it goes
// with the application object, and the descriptor with it.
class Reaper final : public QObject {
 public:
  Reaper(pid_t child, int ended, QObject* parent)
      : QObject(parent), ended_(ended), notifier_(ended, QSocketNotifier::Read, this) {
    connect(&notifier_, &QSocketNotifier::activated, this, [this, child] {
      int status = 0;
      if (!reaped(child, status, WNOHANG)) return;
      notifier_.setEnabled(false);
      deleteLater();
    });
  }
  ~Reaper() override {
    notifier_.setEnabled(false);
    ::close(ended_);
  }
  Reaper(const Reaper&) = delete;
  Reaper& operator=(const Reaper&) = delete;

 private:
  int ended_;
  QSocketNotifier notifier_;
};

// Hands the child and its descriptor to a reaper of the event loop. With no loop on this thread
// the child is left to the system, which reaps it when the process ends.
void reapLater(pid_t child, int ended) noexcept {
  QCoreApplication* app = QCoreApplication::instance();
  if (app && app->thread() == QThread::currentThread()) {
    try {
      new Reaper(child, ended, app);
      return;
    } catch (const std::bad_alloc&) {
    }
  }
  ::close(ended);
}

// Without a wait of the caller's: blocks until the descriptor is readable.
void block(int descriptor) {
  pollfd watched{descriptor, POLLIN, 0};
  while (::poll(&watched, 1, -1) < 0 && errno == EINTR) {
  }
}

bool readableNow(int descriptor) {
  pollfd watched{descriptor, POLLIN, 0};
  return ::poll(&watched, 1, 0) == 1;
}

// One descriptor readable when either of two is: the script's end and its output.
int eitherOf(int ended, int output) {
  if (output < 0) return -1;
  const int either = ::epoll_create1(EPOLL_CLOEXEC);
  if (either < 0) return -1;
  for (int watched : {ended, output}) {
    epoll_event event{};
    event.events = EPOLLIN;
    event.data.fd = watched;
    ::epoll_ctl(either, EPOLL_CTL_ADD, watched, &event);
  }
  return either;
}

// This process's environment with the changes: "NAME=value" sets, "NAME" clears.
std::vector<std::string> changedEnvironment(const std::vector<std::string>& changes) {
  const auto nameOf = [](std::string_view entry) { return entry.substr(0, entry.find('=')); };
  std::vector<std::string> result;
  for (char** entry = environ; *entry; ++entry) {
    const std::string_view name = nameOf(*entry);
    const bool changed = std::any_of(changes.begin(), changes.end(),
                                     [&](const std::string& c) { return nameOf(c) == name; });
    if (!changed) result.emplace_back(*entry);
  }
  for (const std::string& change : changes) {
    if (change.find('=') != std::string::npos) result.push_back(change);
  }
  return result;
}

}  // namespace

bool ScriptRunner::Run(const Ref<FolderItem>& script, const std::vector<Variant>& params) {
  return Run(script, params, nullptr);
}

bool ScriptRunner::Run(const Ref<FolderItem>& script, const std::vector<Variant>& params,
                       const std::function<void(int descriptor)>& wait, std::string* output,
                       const std::string* input, const std::vector<std::string>& environment) {
  const std::string path = script->path().native();
  std::vector<std::string> arguments{path};
  for (const Variant& param : params) arguments.push_back(param.StringValue().bytes());
  std::vector<char*> argv;
  for (std::string& argument : arguments) argv.push_back(argument.data());
  argv.push_back(nullptr);

  const int in = input ? inputFile(*input) : -1;
  if (input && in < 0) {
    report(path, std::string("cannot be given its input: ") + std::strerror(errno));
    return false;
  }
  OutputPipe pipe(output != nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  pipe.giveTo(actions);
  if (in >= 0) posix_spawn_file_actions_adddup2(&actions, in, STDIN_FILENO);
  std::vector<std::string> variables = changedEnvironment(environment);
  std::vector<char*> envp;
  for (std::string& variable : variables) envp.push_back(variable.data());
  envp.push_back(nullptr);
  pid_t child = 0;
  const int spawnError = ::posix_spawn(&child, path.c_str(), &actions, nullptr, argv.data(),
                                       environment.empty() ? environ : envp.data());
  posix_spawn_file_actions_destroy(&actions);
  pipe.closeWriteEnd();
  if (in >= 0) ::close(in);
  if (spawnError) {
    report(path, std::string("cannot be started: ") + std::strerror(spawnError));
    return false;
  }
  // Without a descriptor to wait on (none left to the process), the caller blocks instead,
  // reading what the script writes to its end.
  const int ended = wait || output ? endOf(child) : -1;
  if (ended >= 0) {
    const std::function<void(int)>& waitFor = wait ? wait : block;
    const int either = eitherOf(ended, pipe.descriptor());
    try {
      // The output is read as it comes, so that the script never waits on a full pipe; a pipe
      // at its end leaves the set by itself, being closed.
      for (;;) {
        if (output) pipe.drainInto(*output);
        if (readableNow(ended)) break;
        waitFor(either >= 0 ? either : ended);
      }
    } catch (...) {
      if (either >= 0) ::close(either);
      reapLater(child, ended);
      throw;
    }
    if (either >= 0) ::close(either);
    ::close(ended);
  } else if (output) {
    while (pipe.descriptor() >= 0) {
      block(pipe.descriptor());
      pipe.drainInto(*output);
    }
  }
  int status = 0;
  if (!reaped(child, status, 0)) {
    report(path, std::string("was lost: ") + std::strerror(errno));
    return false;
  }
  if (output) pipe.drainInto(*output);
  if (WIFEXITED(status) && WEXITSTATUS(status) == 0) return true;
  report(path, WIFEXITED(status) ? "failed with status " + std::to_string(WEXITSTATUS(status))
                                 : "ended by signal " + std::to_string(WTERMSIG(status)));
  return false;
}

void ScriptRunner::report(const std::string& script, const std::string& problem) {
  qCWarning(lcRuntime, "Script %s %s", script.c_str(), problem.c_str());
  ::syslog(LOG_ERR, "Script %s %s", script.c_str(), problem.c_str());
}

}  // namespace rt
