#pragma once

#include <memory>

#include "app/App.h"
#include "grid/PreviewControl.h"
#include "previews/DST_Preview.h"
#include "runtime/core/String.h"
#include "runtime/ui/MenuBar.h"
#include "runtime/ui/Toolbar.h"
#include "runtime/ui/Window.h"

// The browser window's state that follows the grid's selection and the application's
// activation: the statistics label, the item count in the title, which toolbar items and
// selection commands of the Edit menu are on, and the caption of the launch command.
//
// Which application opens the selected design is asked off the GUI thread (the file system and
// the desktop's database answer it): until the answer comes the caption is the general one and
// the command is on; the answer, kept for that design, then sets both.
class BrowserSelection {
 public:
  BrowserSelection(PreviewControl& grid, rt::Toolbar& toolbar, rt::Window& window);
  // Ends a look-up still running where it stands.
  ~BrowserSelection();
  BrowserSelection(const BrowserSelection&) = delete;
  BrowserSelection& operator=(const BrowserSelection&) = delete;

  // A press on a tile (item) or on empty space (nil); True lets a drag follow.
  bool ObjectClicked(const rt::Ref<PreviewableObject>& item);
  void ObjectCountChanged(int n);
  void SelectionChanged(int n);
  void ShowStats(const DST_Preview& p);
  // A tile's design read anew (its file replaced in place): the label of the selected one
  // says what its tile shows now.
  void ObjectReadAnew(const rt::Ref<PreviewableObject>& item);
  // The label for the selection as it is: the statistics of one selected readable design,
  // else nothing.
  void DescribeSelection();
  // The toolbar for n selected tiles.
  void SetButtons(int n);
  void DisableButtons();
  // The window's part of the menus' enabling pass.
  void EnableMenuItems(const rt::MenuBar& bar);
  void AppActivate();
  void AppDeactivate() {
    deactivated_ = true;
    DisableButtons();
  }
  // False when this application itself opens the selected file, as far as is known yet. Needs
  // a selected tile.
  bool ShouldLaunchSelection() const;

  const rt::String& LaunchMenu() const noexcept { return p_LaunchMenu; }
  // Whether the application of a design is being looked up.
  bool LookingUp() const;

 private:
  void setToolbar(const bool (&on)[6]);
  // Shows what is known of the design's application and asks for it afresh off the GUI
  // thread; an older look-up of another design is let go.
  void lookUpEditor(const rt::Ref<DST_Preview>& p);
  void editorFound(const rt::Ref<DST_Preview>& p, const App::Editor& editor);

  PreviewControl& grid_;
  rt::Toolbar& toolbar_;
  rt::Window& window_;
  rt::String p_LaunchMenu;
  // The design whose application was last found, and that application.
  rt::Ref<DST_Preview> editorOf_;
  App::Editor editor_;
  // The look-up under way and its design.
  rt::Ref<rt::Thread> lookup_;
  rt::Ref<DST_Preview> lookingFor_;
  // Between the application's deactivation and its next activation: the toolbar stays off.
  bool deactivated_ = false;
  // What the look-ups post to the main context; posts die with it.
  std::unique_ptr<QObject> posts_;
};
