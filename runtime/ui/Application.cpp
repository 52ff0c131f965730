#include "runtime/ui/Application.h"

#include <QApplication>
#include <QFileOpenEvent>
#include <QGuiApplication>
#include <QInputEvent>
#include <cstdlib>
#include <optional>
#include <stdexcept>
#include <utility>
#include <vector>

#include "runtime/core/Bundle.h"
#include "runtime/core/Logging.h"
#include "runtime/core/Unhandled.h"
#include "runtime/threads/Scheduler.h"
#include "runtime/threads/Thread.h"
#include "runtime/ui/Activation.h"
#include "runtime/ui/SessionEnd.h"

namespace rt {

namespace {

// An item for a path as the desktop or the command line gives it, relative to the working
// folder; nil when it cannot be made absolute.
Ref<FolderItem> absoluteItem(const std::string& given) {
  std::error_code error;
  std::filesystem::path path = std::filesystem::absolute(given, error).lexically_normal();
  if (error || path.empty()) return nullptr;
  if (!path.has_filename() && path.has_parent_path() && path != path.root_path()) {
    path = path.parent_path();
  }
  return New<FolderItem>(std::move(path));
}

// Qt must never see a C++ exception: one that leaves an event handler is reported here and the
// event counts as not handled. No thread is ever parked beneath a dispatch (the scheduler refuses
// its yields there), so the unwinding of a killed thread never has to pass through Qt.
class GuardedApplication final : public QApplication {
 public:
  using QApplication::QApplication;

  bool notify(QObject* receiver, QEvent* event) override {
    switch (event->type()) {
      case QEvent::MouseButtonPress:
      case QEvent::MouseButtonRelease:
      case QEvent::KeyPress:
      case QEvent::KeyRelease:
        // The user's last input: what a program started now may come forward for.
        Activation::noteInput(static_cast<QInputEvent*>(event)->timestamp());
        break;
      default:
        break;
    }
    std::exception_ptr failure;
    try {
      const QtDispatchScope dispatch;
      return QApplication::notify(receiver, event);
    } catch (...) {
      failIfUnwinding();
      failure = std::current_exception();
    }
    Application::reportUnhandled(failure);
    return false;
  }

 protected:
  // The desktop hands documents to a running application through this event.
  bool event(QEvent* event) override {
    if (event->type() != QEvent::FileOpen) return QApplication::event(event);
    std::string path = static_cast<QFileOpenEvent*>(event)->file().toStdString();
    if (Application* app = Application::instance(); app && !path.empty()) {
      app->openDocumentEvent(absoluteItem(path));
    }
    return true;
  }
};

// The runtime exception inside `failure`, or a new one carrying the message of any other
// kind. Found outside the catch block, so that the handler runs with no exception being
// handled (it may yield to other threads); `failure` keeps the object alive.
RuntimeException* runtimeExceptionIn(const std::exception_ptr& failure,
                                     std::optional<RuntimeException>& wrapper) {
  RuntimeException* found = nullptr;
  try {
    std::rethrow_exception(failure);
  } catch (RuntimeException& e) {
    found = &e;
  } catch (const std::exception& e) {
    wrapper.emplace(e.what());
  } catch (...) {
    wrapper.emplace("An unknown exception was not handled.");
  }
  return found ? found : &*wrapper;
}

}  // namespace

Application::Application(int& argc, char** argv) : argc_(argc), argv_(argv) {
  if (instance_) throw std::logic_error("there is already an application object");
  qt_ = std::make_unique<GuardedApplication>(argc, argv);
  scheduler_ = std::make_unique<Scheduler>();
  sessionEnd_ = std::make_unique<SessionEndWatch>([this] { quitClosingWindows(); });
  instance_ = this;
  setUnhandledHandler(&Application::reportUnhandled);
  QObject::connect(qt_.get(), &QGuiApplication::applicationStateChanged,
                   [this](Qt::ApplicationState state) {
                     guarded([this, state] { stateChanged(state == Qt::ApplicationActive); });
                   });
}

Application::~Application() {
  sessionEnd_.reset();  // the signal ends the process again, as it did before
  menuBar_ = nullptr;   // its menus are widgets, which must go before Qt
  instance_ = nullptr;
  setUnhandledHandler(nullptr);
  scheduler_.reset();  // parked threads unwind while the widgets still exist
  qt_.reset();
}

Application* Application::instance() noexcept {
  return instance_;
}

int Application::exec() {
  QMetaObject::invokeMethod(
      qt_.get(), [this] { raiseOpenAndDocuments(); }, Qt::QueuedConnection);
  const int code = QApplication::exec();
  // Calls posted before the loop ended (among them the release of a window closed on the way
  // out) run while Qt is whole: left in the queue, Qt would destroy them, and the windows
  // they hold, under its own queue lock, which a widget's destructor takes again.
  QCoreApplication::sendPostedEvents();
  return code;
}

void Application::raiseOpenAndDocuments() {
  if (opened_) return;
  opened_ = true;
  // A failing Open is reported; the documents the user asked for still open.
  guarded([this] { Open(); });
  for (const Ref<FolderItem>& item : commandLineDocuments()) openDocumentEvent(item);
}

// The bytes the system gave, which Qt has stripped of its own options by now: a file name need
// not be text in any encoding.
std::vector<Ref<FolderItem>> Application::commandLineDocuments() const {
  std::vector<Ref<FolderItem>> items;
  for (int i = 1; i < argc_ && argv_[i]; ++i) {
    if (Ref<FolderItem> item = absoluteItem(argv_[i])) items.push_back(item);
  }
  return items;
}

void Application::openDocumentEvent(const Ref<FolderItem>& item) {
  if (item) OpenDocument(item);
}

void Application::stateChanged(bool active) {
  if (active == active_) return;
  active_ = active;
  if (active) {
    Activate();
  } else {
    Deactivate();
  }
}

Ref<rt::MenuBar> Application::MenuBar() const {
  return menuBar_;
}

void Application::setMenuBar(const Ref<rt::MenuBar>& bar) {
  menuBar_ = bar;
}

void Application::guarded(const std::function<void()>& work) {
  std::exception_ptr failure;
  try {
    const QtDispatchScope dispatch;
    work();
  } catch (...) {
    failIfUnwinding();
    failure = std::current_exception();
  }
  if (failure) reportUnhandled(failure);
}

void Application::Quit() {
  QCoreApplication::quit();
}

void Application::quitClosingWindows() {
  QApplication::closeAllWindows();
  Quit();
}

Ref<FolderItem> Application::ExecutableFile() const {
  return Bundle::ExecutableFile();
}

void Application::YieldToNextThread() {
  Scheduler::current().yieldToNextThread();
}

Ref<Thread> Application::CurrentThread() const {
  Scheduler* scheduler = Scheduler::currentOrNull();
  return scheduler ? scheduler->currentThread() : nullptr;
}

bool Application::UnhandledException(RuntimeException&) {
  return false;
}

void Application::reportUnhandled(std::exception_ptr failure) {
  std::optional<RuntimeException> wrapper;
  RuntimeException& error = *runtimeExceptionIn(failure, wrapper);
  bool handled = false;
  std::exception_ptr handlerFailure;
  if (instance_) {
    try {
      handled = instance_->UnhandledException(error);
    } catch (...) {
      rethrowIfUnwinding();
      handlerFailure = std::current_exception();
    }
  }
  if (handled) return;
  qCCritical(lcRuntime, "Unhandled %s: %s", error.className(), error.what());
  if (handlerFailure) {
    std::optional<RuntimeException> handlerWrapper;
    qCCritical(lcRuntime, "  and the handler failed: %s",
               runtimeExceptionIn(handlerFailure, handlerWrapper)->what());
  }
  if (!instance_) std::abort();
  QCoreApplication::exit(1);
}

}  // namespace rt
