#include "runtime/core/ScriptRunner.h"

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <syslog.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>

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
    if (wanted && ::pipe2(ends, O_CLOEXEC | O_NONBLOCK) == 0) {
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

  bool open() const noexcept { return read_ >= 0; }
  void giveTo(posix_spawn_file_actions_t& actions) const {
    if (write_ >= 0) posix_spawn_file_actions_adddup2(&actions, write_, STDOUT_FILENO);
  }
  // Until the pipe has something to read, the script has closed it, or `ms` have passed.
  void await(int ms) const {
    pollfd look{read_, POLLIN, 0};
    if (read_ >= 0) ::poll(&look, 1, ms);
  }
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

// How long a script whose output is read without a pause is left between looks at it.
constexpr int kLookEveryMs = 5;

}  // namespace

bool ScriptRunner::Run(const Ref<FolderItem>& script, const std::vector<Variant>& params) {
  return Run(script, params, nullptr);
}

bool ScriptRunner::Run(const Ref<FolderItem>& script, const std::vector<Variant>& params,
                       const std::function<void()>& pause, std::string* output) {
  const std::string path = script->path().native();
  std::vector<std::string> arguments{path};
  for (const Variant& param : params) arguments.push_back(param.StringValue().bytes());
  std::vector<char*> argv;
  for (std::string& argument : arguments) argv.push_back(argument.data());
  argv.push_back(nullptr);

  OutputPipe pipe(output != nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  pipe.giveTo(actions);
  pid_t child = 0;
  const int spawnError =
      ::posix_spawn(&child, path.c_str(), &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  pipe.closeWriteEnd();
  if (spawnError) {
    report(path, std::string("cannot be started: ") + std::strerror(spawnError));
    return false;
  }
  int status = 0;
  for (;;) {
    if (output) pipe.drainInto(*output);
    // While there is output to read, the script is looked at in turns even without a pause, so
    // that it never waits on a full pipe.
    const bool turns = pause || pipe.open();
    const pid_t ended = ::waitpid(child, &status, turns ? WNOHANG : 0);
    if (ended == child) break;
    if (ended == 0) {
      if (pause) {
        pause();
      } else {
        pipe.await(kLookEveryMs);
      }
    } else if (errno != EINTR) {
      report(path, std::string("was lost: ") + std::strerror(errno));
      return false;
    }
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
