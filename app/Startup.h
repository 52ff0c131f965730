#pragma once

#include <functional>
#include <string>
#include <vector>

#include "app/App.h"

// The program's entry and its start-up routine: the engine, the file types, the application
// object with its menu bar and menu handlers, then the main window; then the event loop and,
// when it ends, the release of the shared state.
class Startup {
 public:
  // Where a message that stops the start goes.
  using FailureReport = std::function<void(const std::string& message)>;

  // Answers the process's exit code: 1 when the start failed, else the event loop's.
  static int Main(int argc, char** argv, const FailureReport& report = ShowFailure);

  // The steps, in the order Main runs them. InitPlugins answers "" or what went wrong.
  static std::string InitPlugins();
  static void InitFileTypes();
  static rt::Ref<App> NewAppInstance(int& argc, char** argv);
  static void ApplicationAddMenuHandlers(App& app);
  static void MakeDefaultView();
  static void ReleaseSharedState();

  // A later start hands its files to the running one: the command line's paths made absolute,
  // byte for byte; the running one opens each as the desktop's opening would.
  static std::vector<std::string> AbsolutePaths(int argc, char** argv);
  static void OpenHandedOver(const std::vector<std::string>& paths, const std::string& token);

  // A message box (and standard error); only standard error when there is no display.
  static void ShowFailure(const std::string& message);
};
