#pragma once

#include <functional>
#include <vector>

#include "grid/PreviewControl.h"
#include "previews/DST_Preview.h"
#include "runtime/core/String.h"

class QWidget;

// The commands on the browser's selection and their dispatch from the menus, the toolbar, a
// double click and the grid's contextual menu. What the commands need of their window comes
// in as the window's own operations.
class BrowserCommands {
 public:
  struct WindowHooks {
    std::function<void(int)> SetButtons;
    std::function<void(const rt::String&)> ShowMsg;
    std::function<void()> OpenFolder;
    std::function<rt::String()> LaunchCaption;
    std::function<bool()> ShouldLaunchSelection;
  };

  BrowserCommands(PreviewControl& grid, QWidget* window, WindowHooks hooks);

  void Inspect();
  void Inspect(const rt::Ref<PreviewableObject>& item);
  void Reveal();
  void Launch();
  void SavePreviews();
  void Trash();
  void SelectAll();

  // The toolbar's Action, by item name.
  void Toolbar_Action(const rt::String& itemName);
  void PreviewControl1_DoubleClick(const rt::Ref<PreviewableObject>& item);
  void PreviewControl1_HandleContextualMenu();
  // The contextual menu's entries for the selection; empty when nothing is selected.
  std::vector<rt::String> ContextualMenuEntries() const;
  // An entry chosen, by its text.
  void ContextualMenuAction(const rt::String& text);

 private:
  // The selected design's file when it is still there; a missing one is reported.
  rt::Ref<DST_Preview> selectedDesign() const;
  bool stillThere(const DST_Preview& p) const;
  bool confirmTrash(const std::vector<rt::Ref<DST_Preview>>& designs) const;
  void removeTrashedTiles(const std::vector<int>& indexes);
  void reportStayed(const std::vector<rt::Ref<DST_Preview>>& stayed) const;

  PreviewControl& grid_;
  QWidget* window_;
  WindowHooks hooks_;
};
