#pragma once

#include <memory>

#include "app/BrowserAdding.h"
#include "app/BrowserCommands.h"
#include "app/BrowserSelection.h"
#include "app/Toolbar_Preview.h"
#include "controls/CocoaWindow.h"
#include "controls/DuoLabel.h"
#include "controls/TexturedSlider.h"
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
class Window_Preview : public CocoaWindow, public rt::Introspectable, public BrowserWindow {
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
  rt::Ref<TexturedSlider> TexturedSlider1;

  void Mother_Action();
  void ShowMsg(const rt::String& msg);

  // Documents the desktop opens: a folder is searched, any other file becomes a preview.
  void EventBus_AppOpenDocument(const rt::Ref<rt::FolderItem>& f);
  bool alreadyAdded(const rt::Ref<rt::FolderItem>& f) override;
  rt::Ref<rt::Dictionary> Added_Files() override;
  void Add_DST(const rt::Ref<DST_Preview>& preview);
  void Add_DST(const rt::Ref<rt::Array<rt::Ref<DST_Preview>>>& previews) override;

  rt::MenuHandlers& menuHandlers() noexcept { return menuHandlers_; }

  // Adding designs: the grid takes drops of design files and folders.
  void PreviewControl1_Open();
  void PreviewControl1_DropObject(const rt::Ref<rt::DragItem>& item, int action);
  void OpenFolder();

  // The tile size follows the slider; the slider's range follows the grid.
  void TexturedSlider1_ValueChanged(float value);
  void TexturedSlider1_SliderUp();
  void TexturedSlider1_MouseEnter();
  void TexturedSlider1_MouseExit();
  void PreviewControl1_MaxSizeChanged(int n);

  // The selection and the application's activation.
  bool PreviewControl1_ObjectClicked(const rt::Ref<PreviewableObject>& item);
  void PreviewControl1_ObjectCountChanged(int n);
  void PreviewControl1_SelectionChanged(int n);
  void SetButtons(int n);
  void Event_EnableMenuItems();
  void EventBus_AppActivate();
  void EventBus_AppDeactivate();
  bool ShouldLaunchSelection() const;

  // The commands on the selection and their dispatch.
  void Toolbar_Preview1_Action(const rt::Ref<rt::ToolButton>& item);
  void PreviewControl1_DoubleClick(const rt::Ref<PreviewableObject>& item);
  void PreviewControl1_HandleContextualMenu();
  BrowserCommands& commands() noexcept { return *commands_; }
  BrowserSelection& selection() noexcept { return *selection_; }
  BrowserAdding& adding() noexcept { return *adding_; }

  RT_METHODS({"EventBus_AppOpenDocument", &Window_Preview::EventBus_AppOpenDocument},
             {"EventBus_AppActivate", &Window_Preview::EventBus_AppActivate},
             {"EventBus_AppDeactivate", &Window_Preview::EventBus_AppDeactivate})

 protected:
  void Event_Open() override;
  void Event_Close() override;

 private:
  void Layout();
  void CreateControls();
  void setToolbarIcons();
  void ConnectBrowser();
  void AddMenuHandlers();

  rt::MenuHandlers menuHandlers_;
  std::unique_ptr<BrowserAdding> adding_;
  std::unique_ptr<BrowserSelection> selection_;
  std::unique_ptr<BrowserCommands> commands_;
};
