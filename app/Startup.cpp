#include "app/Startup.h"

#include <QApplication>
#include <QMessageBox>
#include <cstdio>
#include <cstdlib>

#include "app/EnginePlugin.h"
#include "app/KeyLog.h"
#include "app/MenuBar1.h"
#include "app/RunningInstance.h"
#include "app/Window_Preview.h"
#include "previews/EngineRenderer.h"
#include "previews/EventBus.h"
#include "previews/FT_Embroidery.h"
#include "previews/Globals.h"
#include "previews/ThreadPoolManager.h"
#include "runtime/core/Bundle.h"
#include "runtime/core/Logging.h"
#include "runtime/threads/JobThread.h"
#include "runtime/ui/Activation.h"
#include "runtime/ui/ContainerControl.h"
#include "windows/AlertWindowOpener.h"

int Startup::Main(int argc, char** argv, const FailureReport& report) {
  // The program writes nothing but thumbnails and the trash: the OpenGL driver keeps its
  // compiled shaders in memory only (unless the user's environment asks otherwise).
  setenv("MESA_SHADER_CACHE_DISABLE", "true", 0);
  if (std::string failure = InitPlugins(); !failure.empty()) {
    report(failure);
    return 1;
  }
  InitFileTypes();
  int code = 0;
  {
    // Ends after the application object, whose scheduler's threads may be waiting on it.
    const EngineRenderer renderer;
    // Before the application object, which under X11 takes the startup identifier for itself.
    const std::string token = rt::Activation::takeLauncherToken();
    rt::Ref<App> app = NewAppInstance(argc, argv);
    KeyLog::installWhenWanted();
    RunningInstance instance;
    if (!instance.Claim(OpenHandedOver)) {
      if (instance.HandOver(AbsolutePaths(argc, argv), token)) {
        ReleaseSharedState();
        return 0;  // the running window has the files
      }
      // Refused: that start is quitting and has let the name go, so this one takes it (or runs
      // on its own) and opens the files itself.
      instance.Claim(OpenHandedOver);
    }
    ApplicationAddMenuHandlers(*app);
    // The first window comes forward with this start's own token.
    rt::Activation::activateWith(token, [] { MakeDefaultView(); });
    code = app->exec();
    instance.Release();
    ReleaseSharedState();
  }
  if (rt::JobThread::anyLeftRunning() || rt::ContainerControl::anyLookOut()) {
    // A thread is blocked in the kernel (a read, or a look at a dragged item, on a share that
    // stopped answering): the process ends now, destroying nothing that thread could still
    // touch. The exit handlers would not only tear down the engine under it: a leak checker's
    // end-of-process check, which must stop every thread, waits for good on one that a file
    // system holds.
    std::fflush(nullptr);
    std::_Exit(code);
  }
  EnginePlugin::Release();
  return code;
}

std::vector<std::string> Startup::AbsolutePaths(int argc, char** argv) {
  std::vector<std::string> paths;
  for (int i = 1; i < argc; ++i) {
    std::error_code error;
    const std::filesystem::path path = std::filesystem::absolute(argv[i], error);
    if (!error && !path.empty()) paths.push_back(path.lexically_normal().native());
  }
  return paths;
}

void Startup::OpenHandedOver(const std::vector<std::string>& paths, const std::string& token) {
  rt::Application* app = rt::Application::instance();
  if (!app) return;
  for (const std::string& path : paths) {
    app->openDocumentEvent(rt::New<rt::FolderItem>(std::filesystem::path(path)));
  }
  // Forward, as the desktop's own opening would bring it: with the later start's token, which
  // its launcher issued for the window that start would have shown.
  qCInfo(lcApp, "handed over: %zu files, %s", paths.size(),
         token.empty() ? "no activation token" : "activation token given");
  rt::Activation::activateWith(token, [] { Window_Preview::Instance()->Show(); });
}

std::string Startup::InitPlugins() {
  rt::Ref<rt::FolderItem> executable = rt::Bundle::ExecutableFile();
  if (executable.isNil() || executable->Parent().isNil() ||
      executable->Parent()->Parent().isNil()) {
    return "Brodelle cannot start because it cannot find its own program file.";
  }
  return EnginePlugin::Load(executable->Parent()->Parent()->ShellPath().toStdString());
}

void Startup::InitFileTypes() {
  FT_Embroidery::_Initialize();
}

rt::Ref<App> Startup::NewAppInstance(int& argc, char** argv) {
  rt::Ref<App> app = rt::New<App>(argc, argv);
  AlertWindowOpener::installShared();
  app->setMenuBar(MenuBar1::Instance());
  return app;
}

void Startup::ApplicationAddMenuHandlers(App& app) {
  app.AddMenuHandler("AppleAbout", [&app] { return app._AppleAbout_Action(); });
  app.AddMenuHandler("Help_About", [&app] { return app._Help_About_Action(); });
  app.AddMenuHandler("Help_Contact", [&app] { return app._Help_Contact_Action(); });
  app.AddMenuHandler("Help_More", [&app] { return app._Help_More_Action(); });
  app.AddMenuHandler("Help_Web", [&app] { return app._Help_Web_Action(); });
}

void Startup::MakeDefaultView() {
  Window_Preview::Instance();
}

// While the engine is still loaded: the windows, the menu bar and the Inspectors' registry,
// then the thread pool, whose workers unwind where they stand and drop the previews they hold.
void Startup::ReleaseSharedState() {
  Window_Preview::Release();
  MenuBar1::Release();
  Globals::Release();
  ThreadPoolManager::Release();
}

void Startup::ShowFailure(const std::string& message) {
  qCCritical(lcApp, "%s", message.c_str());
  const bool display =
      std::getenv("DISPLAY") || std::getenv("WAYLAND_DISPLAY") || std::getenv("QT_QPA_PLATFORM");
  if (!display) return;
  int argc = 1;
  char name[] = "brodelle";
  char* argv[] = {name, nullptr};
  QApplication qt(argc, argv);
  // The message may name a path, shown as it stands.
  QMessageBox box(QMessageBox::Critical, "Brodelle", QString::fromStdString(message));
  box.setTextFormat(Qt::PlainText);
  box.exec();
}
