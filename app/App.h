#pragma once

#include "previews/ApplicationServices.h"
#include "previews/EM_File.h"
#include "runtime/core/FolderItem.h"
#include "runtime/threads/WaitList.h"
#include "runtime/ui/Application.h"
#include "windows/Window_About.h"
#include "windows/Window_Crash.h"

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

// The application object: the runtime's application with the bundle's resources and the
// fallback design that previews draw for designs that cannot be shown. It passes activation
// and the documents the desktop opens on to the event bus.
class App : public rt::Application, public ApplicationServices {
 public:
  App(int& argc, char** argv);
  ~App() override;

  // The bundle's Resources folder beside the folder of the executable's folder; nil when it
  // does not exist.
  rt::Ref<rt::FolderItem> ResourceFolder() const;
  static rt::Ref<rt::FolderItem> ResourceFolderOf(const rt::Ref<rt::FolderItem>& executable);

  // While the fallback design is being read, a cooperative thread that asks for it waits until
  // it is there (or is known not to be); the main context gets nil meanwhile.
  rt::Ref<hoopkit::EM_File> AlertDST() const override;
  void YieldToNextThread() override { rt::Application::YieldToNextThread(); }
  rt::Ref<rt::Thread> CurrentThread() const override { return rt::Application::CurrentThread(); }

  // The open event: reads the fallback design from the resources, off the GUI thread (a file job
  // on a cooperative thread of its own), so it returns at once. No Resources folder is reported
  // as a NilObjectException that nothing handled.
  void Open() override;
  // Whether the fallback design is still being read.
  bool ReadingAlertDST() const noexcept { return fallback_->reading; }
  // Both About commands show the one About window, made anew after it was closed.
  bool _AppleAbout_Action() { return showAbout(); }
  bool _Help_About_Action() { return showAbout(); }
  rt::Ref<Window_About> win_About;

  // The Help menu's pages of the maker's web site, in the default web browser.
  bool _Help_Contact_Action();
  bool _Help_More_Action();
  bool _Help_Web_Action();

  // The application the desktop opens the file at path with: its name (none when there is no
  // default application for the file or anything fails on the way), and whether it is this
  // application itself. It asks the file system and the desktop's database of applications: a
  // file job's work, never the GUI thread's.
  struct Editor {
    std::optional<rt::String> name;
    bool own = false;
  };
  static Editor EditorFor(const std::string& path);
  // The launch command's caption for the editor: "Launch with " and the application's name, or
  // "Launch with External Editor" when there is none.
  static rt::String DST_EditorString(const Editor& editor);

  // The design "AlertIcon.DST" of the folder when it reads without error, else nil.
  static rt::Ref<hoopkit::EM_File> ReadAlertDST(const rt::Ref<rt::FolderItem>& resources);

 protected:
  // Writes the report of an exception that nothing handled and opens a crash window with it;
  // the application goes on behind that window until the user leaves it.
  bool UnhandledException(rt::RuntimeException& error) override;

  // "AppActivate", "AppDeactivate" and "AppOpenDocument" with the item, to the event bus.
  void Activate() override;
  void Deactivate() override;
  void OpenDocument(rt::Ref<rt::FolderItem> item) override;

 private:
  bool showAbout();
  static void tellFallbackMissing(const std::filesystem::path& path);

  // The fallback design and its reading, shared with the thread that reads it and the threads
  // that wait for it, which may unwind after the application object has gone.
  struct Fallback {
    rt::Ref<hoopkit::EM_File> design;
    std::filesystem::path path;  // where it is read from, once Open has said
    bool told = false;           // whether its failing to load has been told
    bool reading = false;
    const rt::Thread* reader = nullptr;
    rt::WaitList waiters;
  };
  std::shared_ptr<Fallback> fallback_ = std::make_shared<Fallback>();
  rt::Ref<Window_About> closedAbout_;
  std::vector<rt::Ref<Window_Crash>> crashWindows_;
};
