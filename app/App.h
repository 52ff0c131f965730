#pragma once

#include "previews/ApplicationServices.h"
#include "previews/EM_File.h"
#include "runtime/core/FolderItem.h"
#include "runtime/ui/Application.h"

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
  // "AppActivate", "AppDeactivate" and "AppOpenDocument" with the item, to the event bus.
  void Activate() override;
  void Deactivate() override;
  void OpenDocument(rt::Ref<rt::FolderItem> item) override;

 private:
  rt::Ref<hoopkit::EM_File> alertDST_;
};
