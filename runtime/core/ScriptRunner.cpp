#include "runtime/core/ScriptRunner.h"

#include <spawn.h>
#include <sys/wait.h>
#include <syslog.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "runtime/core/Logging.h"

extern char** environ;

namespace rt {

bool ScriptRunner::Run(const Ref<FolderItem>& script, const std::vector<Variant>& params) {
  return Run(script, params, nullptr);
}

bool ScriptRunner::Run(const Ref<FolderItem>& script, const std::vector<Variant>& params,
                       const std::function<void()>& pause) {
  const std::string path = script->path().native();
  std::vector<std::string> arguments{path};
  for (const Variant& param : params) arguments.push_back(param.StringValue().bytes());
  std::vector<char*> argv;
  for (std::string& argument : arguments) argv.push_back(argument.data());
  argv.push_back(nullptr);

  pid_t child = 0;
  if (int error = ::posix_spawn(&child, path.c_str(), nullptr, nullptr, argv.data(), environ)) {
    report(path, std::string("cannot be started: ") + std::strerror(error));
    return false;
  }
  int status = 0;
  for (;;) {
    const pid_t ended = ::waitpid(child, &status, pause ? WNOHANG : 0);
    if (ended == child) break;
    if (ended == 0) {
      pause();
    } else if (errno != EINTR) {
      report(path, std::string("was lost: ") + std::strerror(errno));
      return false;
    }
  }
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
