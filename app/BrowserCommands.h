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
  // Whether a command's background part is still running (a command waiting on its file).
  bool Busy() const;
  void SelectAll();

  // The toolbar's Action, by item name.
  void Toolbar_Action(const rt::String& itemName);
  void PreviewControl1_DoubleClick(const rt::Ref<PreviewableObject>& item);
  void PreviewControl1_HandleContextualMenu();
  // One entry of the contextual menu: its text, and the command it runs (none for the
  // separator, "-").
  struct MenuEntry {
    rt::String text;
    void (BrowserCommands::*command)() = nullptr;
  };
  // The contextual menu's entries for the selection; empty when nothing is selected.
  std::vector<MenuEntry> ContextualMenuEntries() const;
  // An entry chosen: it runs its own command, whatever texts have changed since the menu was
  // made (the launch entry's caption, looked up meanwhile).
  void ContextualMenuAction(const MenuEntry& entry);

 private:
  // Tells that the design's file was moved or deleted since it was added.
  void reportMissing(const DST_Preview& p) const;
  // Brings the design's open Inspector forward; false when it has none.
  bool showInspector(const DST_Preview& p) const;
  void openInspector(const rt::Ref<DST_Preview>& p) const;
  // Whether a file is at the path, asked on the commands' own thread for its file system; from a
  // cooperative thread only.
  static bool fileThere(const std::string& path);
  bool confirmTrash(const std::vector<rt::Ref<DST_Preview>>& designs) const;
  // Runs work on a cooperative thread of its own under the busy cursor; an older command still
  // waiting on a file is withdrawn (it does nothing more when its file answers).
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
