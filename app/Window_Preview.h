#pragma once

#include "app/Toolbar_Preview.h"
#include "controls/DuoLabel.h"
#include "grid/PreviewControl.h"
#include "previews/BrowserWindow.h"
#include "previews/DST_Preview.h"
#include "runtime/core/Dictionary.h"
#include "runtime/core/Introspection.h"
#include "runtime/threads/Timer.h"
#include "runtime/ui/MenuHandlers.h"
#include "runtime/ui/ProgressWheel.h"
#include "runtime/ui/Window.h"

// The main browser window: the preview grid under the toolbar, and a bottom bar with the
// status line and its progress wheel. Closing it stops the background work and quits.
class Window_Preview : public rt::Window, public rt::Introspectable, public BrowserWindow {
 public:
  Window_Preview();
  ~Window_Preview() override;

  // The main window, made and shown when there is none; Release drops it at exit.
  static rt::Ref<Window_Preview> Instance();
  static void Release();

  rt::Ref<rt::ProgressWheel> ProgressWheel1;
  rt::Ref<rt::Timer> Mother;
  rt::Ref<Toolbar_Preview> Toolbar_Preview1;
  rt::Ref<PreviewControl> PreviewControl1;
  rt::Ref<DuoLabel> L_Msg;

  void Mother_Action();
  void ShowMsg(const rt::String& msg);

  // Documents the desktop opens: a folder is searched, any other file becomes a preview.
  void EventBus_AppOpenDocument(const rt::Ref<rt::FolderItem>& f);
  bool alreadyAdded(const rt::Ref<rt::FolderItem>& f) override;
  rt::Ref<rt::Dictionary> Added_Files() override;
  void Add_DST(const rt::Ref<DST_Preview>& preview);
  void Add_DST(const rt::Ref<rt::Array<rt::Ref<DST_Preview>>>& previews) override;

  rt::MenuHandlers& menuHandlers() noexcept { return menuHandlers_; }

  RT_METHODS({"EventBus_AppOpenDocument", &Window_Preview::EventBus_AppOpenDocument})

 protected:
  void Event_Open() override;
  void Event_Close() override;

 private:
  void Layout();
  void CreateControls();
  void setToolbarIcons();

  rt::Ref<rt::Dictionary> mAdded_Files;
  rt::String p_LaunchMenu;
  rt::MenuHandlers menuHandlers_;
};
