#pragma once

#include "previews/ApplicationServices.h"
#include "previews/EM_File.h"
#include "runtime/core/FolderItem.h"
#include "runtime/ui/Application.h"
#include "windows/Window_About.h"
#include "windows/Window_Crash.h"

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

  rt::Ref<hoopkit::EM_File> AlertDST() const override { return alertDST_; }
  void YieldToNextThread() override { rt::Application::YieldToNextThread(); }
  rt::Ref<rt::Thread> CurrentThread() const override { return rt::Application::CurrentThread(); }

  // The open event: reads the fallback design from the resources. Raises NilObjectException
  // when there is no Resources folder.
  void Open() override;
  // Both About commands show the one About window, made anew after it was closed.
  bool _AppleAbout_Action() { return showAbout(); }
  bool _Help_About_Action() { return showAbout(); }
  rt::Ref<Window_About> win_About;

  // The Help menu's pages of the maker's web site, in the default web browser.
  bool _Help_Contact_Action();
  bool _Help_More_Action();
  bool _Help_Web_Action();

  // Whether the desktop opens f with this application itself; False when it has no default
  // application for f or anything fails on the way.
  static bool isEditorFor(const rt::Ref<rt::FolderItem>& f);
  // The launch command's caption for f: "Launch with " and the name of the application that
  // opens f, or "Launch with External Editor" when there is none.
  static rt::String DST_EditorString(const rt::Ref<rt::FolderItem>& f);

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

  rt::Ref<hoopkit::EM_File> alertDST_;
  rt::Ref<Window_About> closedAbout_;
  std::vector<rt::Ref<Window_Crash>> crashWindows_;
};
