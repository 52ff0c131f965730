#include "app/Window_Preview.h"

#include <QMainWindow>
#include <QMenuBar>
#include <QToolBar>
#include <boost/context/fiber.hpp>

#include "app/MenuBar1.h"
#include "platform/graphics/NSImage.h"
#include "previews/EventBus.h"
#include "previews/FolderScanner.h"
#include "previews/Globals.h"
#include "previews/Localize.h"
#include "previews/ThreadPoolManager.h"
#include "runtime/ui/Application.h"
#include "runtime/ui/BusyCursor.h"

namespace {

rt::Ref<Window_Preview>& instance() {
  static rt::Ref<Window_Preview> window;
  return window;
}

constexpr const char* kBusEvents[] = {"AppDeactivate", "AppActivate", "AppOpenDocument"};

// A system image as a picture; nil when the desktop has no such image.
rt::Ref<rt::Picture> pictureOf(const rt::Ref<Cocoa::NSImage>& image) {
  return image ? image->Operator_Convert() : nullptr;
}

}  // namespace

Window_Preview::Window_Preview() : rt::Window(900, 600) {
  Layout();
  CreateControls();
  menuHandlers_.attach(mainWindow());
}

Window_Preview::~Window_Preview() = default;

rt::Ref<Window_Preview> Window_Preview::Instance() {
  if (instance().isNil()) {
    instance() = rt::New<Window_Preview>();
    instance()->Show();
  }
  return instance();
}

void Window_Preview::Release() {
  instance() = nullptr;
}

void Window_Preview::Layout() {
  mainWindow()->setMenuBar(MenuBar1::Instance()->newWidget(mainWindow()));
  setTitle("Brodelle");
  setSize(900, 600);
  setFrameKind(Frame::Document);
  setPlacement(Placement::Default);
  setResizeable(true);
  setMinimumSize(QSize(256, 256));
  setMaximumSize(QSize(4096, 4096));
}

void Window_Preview::CreateControls() {
  ProgressWheel1 = rt::New<rt::ProgressWheel>();
  ProgressWheel1->setBounds(3, 583, 14, 14);
  ProgressWheel1->setLocks(true, false, false, true);
  ProgressWheel1->setVisible(false);
  addControl(ProgressWheel1);

  Mother = rt::New<rt::Timer>();
  Mother->setPeriod(750);
  Mother->Action.attach([this] { Mother_Action(); });
  Mother->setMode(2);

  Toolbar_Preview1 = rt::New<Toolbar_Preview>();
  mainWindow()->addToolBar(Toolbar_Preview1->widget());
  // The toolbar takes its room from the content area; the content keeps its design size.
  setSize(900, 600);

  PreviewControl1 = rt::New<PreviewControl>();
  PreviewControl1->HasBorder = true;
  PreviewControl1->setBounds(-1, -1, 902, 581);
  PreviewControl1->setLocks(true, true, true, true);
  PreviewControl1->setAcceptFocus(false);
  addControl(PreviewControl1);

  L_Msg = rt::New<DuoLabel>();
  L_Msg->setBounds(19, 583, 670, 14);
  L_Msg->setLocks(true, false, true, true);
  L_Msg->setTextAlign(0);
  L_Msg->setMultiline(false);
  L_Msg->setTextFont("SmallSystem");
  L_Msg->setTextSize(0);
  addControl(L_Msg);
}

void Window_Preview::Event_Open() {
  rt::BusyCursorOff busyOff;
  ThreadPoolManager::SetHints(1, 3);
  setToolbarIcons();
  PreviewControl1->canvas().SetFocus();
  for (const char* event : kBusEvents) {
    Event_Bus::Ebus()->subscribe(event, rt::Variant(rt::Ref<Window_Preview>(this)));
  }
  rt::Window::Event_Open();
}

void Window_Preview::setToolbarIcons() {
  Toolbar_Preview1->Item(0)->setIcon(pictureOf(Cocoa::NSImage::Folder()));
  Toolbar_Preview1->Item(2)->setIcon(pictureOf(Cocoa::NSImage::Info()));
  Toolbar_Preview1->Item(7)->setIcon(pictureOf(Cocoa::NSImage::TrashEmpty()));
}

void Window_Preview::Event_Close() {
  for (const char* event : kBusEvents) {
    Event_Bus::Ebus()->unsubscribe(event, rt::Variant(rt::Ref<Window_Preview>(this)));
  }
  Globals::StopThreads = true;
  rt::Window::Event_Close();
  if (rt::Application* app = rt::Application::instance()) app->Quit();
}

void Window_Preview::Mother_Action() {
  if (Globals::ScannerThreadCount >= 1) {
    ShowMsg(Localize::kLOC_FindingFiles(""));
  } else if (Globals::IconThreadCount >= 1) {
    ShowMsg(Localize::kLOC_SavingIcons(""));
  } else {
    ShowMsg("");
  }
}

void Window_Preview::ShowMsg(const rt::String& msg) {
  L_Msg->setText(msg);
  ProgressWheel1->setVisible(!msg.empty());
}

void Window_Preview::EventBus_AppOpenDocument(const rt::Ref<rt::FolderItem>& f) {
  if (f.isNil()) return;
  if (f->Directory()) {
    ThreadPoolManager::Queue(rt::New<FolderScanner>(this, f, true));
  } else if (!alreadyAdded(f)) {
    Add_DST(rt::New<DST_Preview>(f));
  }
  rt::Application::instance()->YieldToNextThread();
}

rt::Ref<rt::Dictionary> Window_Preview::Added_Files() {
  if (mAdded_Files.isNil()) mAdded_Files = rt::New<rt::Dictionary>();
  return mAdded_Files;
}

bool Window_Preview::alreadyAdded(const rt::Ref<rt::FolderItem>& f) {
  rt::BusyCursorOff busyOff;
  const rt::String key = f->URLPath();
  if (Added_Files()->HasKey(key)) return true;
  Added_Files()->Value(key, rt::Variant());
  return false;
}

void Window_Preview::Add_DST(const rt::Ref<DST_Preview>& preview) {
  try {
    PreviewControl1->AddObject(preview, true);
  } catch (const boost::context::detail::forced_unwind&) {
    throw;
  } catch (...) {
    // A preview the grid cannot take is left out; nothing is reported.
  }
}

void Window_Preview::Add_DST(const rt::Ref<rt::Array<rt::Ref<DST_Preview>>>& previews) {
  try {
    std::vector<rt::Ref<PreviewableObject>> items;
    for (auto i = 0 * previews->Ubound(); i <= previews->Ubound(); ++i) {
      items.push_back((*previews)[i]);
    }
    PreviewControl1->AddObjects(items, true);
  } catch (const boost::context::detail::forced_unwind&) {
    throw;
  } catch (...) {
    // As above: the group is left out.
  }
}
