#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "grid/PreviewControl.h"
#include "previews/DST_Preview.h"
#include "runtime/core/String.h"

class QObject;
class QWidget;

namespace rt {
class Thread;
}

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
  // Ends the commands still running in the background where they stand.
  ~BrowserCommands();
  BrowserCommands(const BrowserCommands&) = delete;
  BrowserCommands& operator=(const BrowserCommands&) = delete;

  void Inspect();
  void Inspect(const rt::Ref<PreviewableObject>& item);
  // Inspect, Reveal, Launch, Save Preview and Trash return at once: what asks the file system
  // or runs a helper program runs on a cooperative thread of its own, under the busy cursor,
  // while the window goes on working.
  void Reveal();
  void Launch();
  void SavePreviews();
  void Trash();
  // Whether a command's background part is still running.
  bool Busy() const;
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
  // Tells that the design's file was moved or deleted since it was added.
  void reportMissing(const DST_Preview& p) const;
  // Brings the design's open Inspector forward; false when it has none.
  bool showInspector(const DST_Preview& p) const;
  void openInspector(const rt::Ref<DST_Preview>& p) const;
  // Whether a file is at the path, asked off the GUI thread; from a cooperative thread only.
  static bool fileThere(const std::string& path);
  bool confirmTrash(const std::vector<rt::Ref<DST_Preview>>& designs) const;
  // Runs work on a cooperative thread of its own under the busy cursor.
  void inBackground(std::function<void()> work);
  // Runs call on the main context, where a modal window may be shown.
  void post(std::function<void()> call);
  void trashInBackground(const std::vector<rt::Ref<DST_Preview>>& designs);
  void removeTiles(const std::vector<rt::Ref<DST_Preview>>& designs);
  void reportStayed(const std::vector<rt::Ref<DST_Preview>>& stayed) const;

  PreviewControl& grid_;
  QWidget* window_;
  WindowHooks hooks_;
  std::vector<rt::Ref<rt::Thread>> running_;
  // What the background commands post to the main context; posts die with it.
  std::unique_ptr<QObject> posts_;
};
