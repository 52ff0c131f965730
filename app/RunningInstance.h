#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

// The one running Brodelle of a desktop session. The first start owns a well-known name on the
// session bus and takes the files later starts hand it there; a later start hands over its files
// and ends, so "Open with Brodelle" reaches the window already open. A start that is quitting
// lets the name go as its quit begins, so files handed over from then on are refused and the
// later start opens them itself.
class RunningInstance {
 public:
  static constexpr const char* kService = "org.brodelle.Brodelle";
  static constexpr const char* kPath = "/org/brodelle/Brodelle";
  static constexpr const char* kInterface = "org.brodelle.Brodelle";

  // What the running window does with files handed over: each an absolute path, its bytes as
  // the file system has them, taken as a plain path; with the activation token the later start
  // was launched with (empty when none), to come forward with.
  using Opener =
      std::function<void(const std::vector<std::string>& paths, const std::string& token)>;

  // Needs the application object. Without a session bus every start runs on its own.
  RunningInstance();
  ~RunningInstance();
  RunningInstance(const RunningInstance&) = delete;
  RunningInstance& operator=(const RunningInstance&) = delete;

  // Takes the name and serves the files handed over to opener until the application starts to
  // quit. Answers false when another start owns the name already.
  bool Claim(Opener opener);
  // Hands the paths (absolute) and this start's activation token to the start that owns the
  // name; answers whether it took them.
  bool HandOver(const std::vector<std::string>& paths, const std::string& token = {});
  // Lets the name go, so that a start made from now on runs on its own.
  void Release();

 private:
  class Receiver;
  class QuitWatch;
  // As the quit begins: the bus is told without waiting for its answer.
  void releaseWithoutWaiting();

  std::unique_ptr<Receiver> receiver_;
  std::unique_ptr<QuitWatch> quitWatch_;
  bool claimed_ = false;
};
