#pragma once

#include "grid/PreviewControl.h"
#include "previews/DST_Preview.h"
#include "runtime/core/String.h"
#include "runtime/ui/MenuBar.h"
#include "runtime/ui/Toolbar.h"
#include "runtime/ui/Window.h"

// The browser window's state that follows the grid's selection and the application's
// activation: the statistics label, the item count in the title, which toolbar items and
// selection commands of the Edit menu are on, and the caption of the launch command.
class BrowserSelection {
 public:
  BrowserSelection(PreviewControl& grid, rt::Toolbar& toolbar, rt::Window& window)
      : grid_(grid), toolbar_(toolbar), window_(window) {}
  BrowserSelection(const BrowserSelection&) = delete;
  BrowserSelection& operator=(const BrowserSelection&) = delete;

  // A press on a tile (item) or on empty space (nil); True lets a drag follow.
  bool ObjectClicked(const rt::Ref<PreviewableObject>& item);
  void ObjectCountChanged(int n);
  void SelectionChanged(int n);
  void ShowStats(const DST_Preview& p);
  // The label for the selection as it is: the statistics of one selected readable design,
  // else nothing.
  void DescribeSelection();
  // The toolbar for n selected tiles.
  void SetButtons(int n);
  void DisableButtons();
  // The window's part of the menus' enabling pass.
  void EnableMenuItems(const rt::MenuBar& bar);
  void AppActivate();
  void AppDeactivate() { DisableButtons(); }
  // False when this application itself opens the selected file. Needs a selected tile.
  bool ShouldLaunchSelection() const;

  const rt::String& LaunchMenu() const noexcept { return p_LaunchMenu; }

 private:
  void setToolbar(const bool (&on)[6]);

  PreviewControl& grid_;
  rt::Toolbar& toolbar_;
  rt::Window& window_;
  rt::String p_LaunchMenu;
};
