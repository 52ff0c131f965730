#pragma once

#include <exception>
#include <functional>
#include <memory>
#include <vector>

#include "runtime/core/Exceptions.h"
#include "runtime/core/FolderItem.h"
#include "runtime/core/Object.h"
#include "runtime/ui/MenuBar.h"
#include "runtime/ui/MenuHandlers.h"

class QApplication;

namespace rt {

class Scheduler;
class SessionEndWatch;
class Thread;

// The runtime's application object: the Qt event loop, the scheduler of the cooperative
// threads and timers, and the route of exceptions that nothing handles. The application
// derives its own class from it; there is one per process.
class Application : public Object {
 public:
  // argc and argv must outlive the application, as with QApplication.
  Application(int& argc, char** argv);
  Application(const Application&) = delete;
  Application& operator=(const Application&) = delete;
  ~Application() override;

  // The application object, nullptr before it is made and after it is gone.
  static Application* instance() noexcept;

  // Runs the event loop until Quit; answers the exit code. The loop's first work is Open,
  // then one OpenDocument for each file or folder named on the command line, in their order.
  // Should the process end from inside the loop (Qt's platform calls exit() when its display
  // connection breaks: the X server went away), the cooperative threads are ended before the
  // other exit handlers run, as the normal quit ends them.
  int exec();
  void Quit();
  // Quits as the user's Quit command does: every window closes as by its close button, each
  // running its own Close first, then the event loop ends. The session's request to end the
  // program (SIGTERM, at logout) comes here too.
  void quitClosingWindows();

  // The files and folders named on the command line, as absolute items.
  std::vector<Ref<FolderItem>> commandLineDocuments() const;

  // The application's menu bar and its own menu handlers, which a command reaches when the
  // frontmost window has no handler for it.
  Ref<rt::MenuBar> MenuBar() const;
  void setMenuBar(const Ref<rt::MenuBar>& bar);
  void AddMenuHandler(const String& itemName, std::function<bool()> handler) {
    menuHandlers_.AddMenuHandler(itemName, std::move(handler));
  }
  const MenuHandlers& menuHandlers() const noexcept { return menuHandlers_; }

  // Raises OpenDocument for an item the desktop hands over; nil items are not passed on.
  void openDocumentEvent(const Ref<FolderItem>& item);

  // Runs work from a Qt signal or callback, reporting an exception it raises as unhandled
  // instead of letting it reach Qt. It counts as a Qt dispatch: a thread cannot yield inside.
  static void guarded(const std::function<void()>& work);

  // The program's executable file (from /proc/self/exe); nil when it cannot be read.
  Ref<FolderItem> ExecutableFile() const;

  // Hands the processor to the next ready thread; on the main context, gives every ready
  // thread one turn and returns.
  void YieldToNextThread();
  // The thread the caller runs on, nil on the main context.
  Ref<Thread> CurrentThread() const;

  // The platform's automatic busy cursor. The desktop marks an unresponsive window by itself,
  // so this is only the switch that rendering turns off for its duration (see BusyCursorOff).
  static bool AutomaticBusyCursor() noexcept { return automaticBusyCursor_; }
  static void setAutomaticBusyCursor(bool on) noexcept { automaticBusyCursor_ = on; }

  // Hands an exception that escaped an event handler, a timer's action or a thread's body to
  // the application's UnhandledException on the calling context. When that answers False (or
  // raises), the exception is written to standard error and the event loop ends with exit
  // code 1; with no application at all the program aborts. Call it outside any catch block.
  static void reportUnhandled(std::exception_ptr failure);

 protected:
  // Once, from the event loop, before any document.
  virtual void Open() {}
  // This application became the active one; another one did.
  virtual void Activate() {}
  virtual void Deactivate() {}
  // The desktop asks the application to open a file or folder, once per item.
  virtual void OpenDocument(Ref<FolderItem> item) { (void)item; }

  // An exception that nothing handled; answer True when it has been dealt with and the
  // application should go on. Exceptions other than runtime exceptions arrive as a
  // RuntimeException carrying their message.
  virtual bool UnhandledException(RuntimeException& error);

 private:
  void raiseOpenAndDocuments();
  void stateChanged(bool active);

  std::unique_ptr<QApplication> qt_;
  std::unique_ptr<Scheduler> scheduler_;
  std::unique_ptr<SessionEndWatch> sessionEnd_;
  MenuHandlers menuHandlers_;
  Ref<rt::MenuBar> menuBar_;
  bool active_ = false;
  bool opened_ = false;
  // As Qt leaves them, without its own options.
  int& argc_;
  char** argv_;
  static inline Application* instance_ = nullptr;
  static inline bool automaticBusyCursor_ = true;
};

}  // namespace rt
