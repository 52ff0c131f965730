/*
 * Builds the main browser window and routes its events to three helpers. The constructor lays out
 * the window and makes its controls, then builds the adding, selection and command helpers over
 * the grid and toolbar, and then the menu handlers; most later methods only forward to one helper.
 * One window is kept in a static, made and shown on first request. Opening subscribes it to three
 * bus events. Closing unsubscribes it, stops the background threads and quits, while a timer fills
 * the status line from thread counts.
 */
#include "app/Window_Preview.h"

#include <QMainWindow>
#include <QMenuBar>
#include <QToolBar>

#include "app/MenuBar1.h"
#include "platform/graphics/NSImage.h"
#include "previews/BundleResources.h"
#include "previews/EventBus.h"
#include "previews/FolderScanner.h"
#include "previews/Globals.h"
#include "previews/Localize.h"
#include "previews/ThreadPoolManager.h"
#include "runtime/core/Arithmetic.h"
#include "runtime/ui/Application.h"
#include "runtime/ui/BusyCursor.h"

namespace {

// Holds the one window; a function-local static, so it exists on first use and Release can clear
// it.
rt::Ref<Window_Preview>& instance() {
  static rt::Ref<Window_Preview> window;
  return window;
}

// Each name has an EventBus_ method with the same ending listed in RT_METHODS; Event_Open
// subscribes and Event_Close unsubscribes this same list, which keeps the two paired.
constexpr const char* kBusEvents[] = {"AppDeactivate", "AppActivate", "AppOpenDocument"};

// A system image as a picture; nil when the desktop has no such image.
rt::Ref<rt::Picture> pictureOf(const rt::Ref<Cocoa::NSImage>& image) {
  return image ? image->Operator_Convert() : nullptr;
}

}  // namespace

// CreateControls must run before ConnectBrowser, which takes the grid and the toolbar by
// reference.
Window_Preview::Window_Preview() : CocoaWindow(900, 600) {
  Layout();
  CreateControls();
  ConnectBrowser();
  AddMenuHandlers();
  menuHandlers_.attach(mainWindow());
}

// The application-wide FileOpenFolder handler captures this window; an empty handler in its place
// keeps a later Find Files from calling into a destroyed window.
Window_Preview::~Window_Preview() {
  if (rt::Application* app = rt::Application::instance()) app->AddMenuHandler("FileOpenFolder", {});
}

rt::Ref<Window_Preview> Window_Preview::Instance() {
  if (instance().isNil()) {
    instance() = rt::New<Window_Preview>();
    LoadBundlePictures();  // read before the window shows, not while its first frame is drawn
    instance()->Show();
  }
  return instance();
}

// Drops the static reference; a later Instance() call builds and shows a new window.
void Window_Preview::Release() {
  instance() = nullptr;
}

void Window_Preview::Layout() {
  setMenuBar(MenuBar1::Instance());
  setTitle("Brodelle");
  setSize(900, 600);
  setFrameKind(Frame::Document);
  setPlacement(Placement::Default);
  setResizeable(true);
  setMinWidth(256);
  setMinHeight(256);
  setMaxWidth(4096);
  setMaxHeight(4096);
}

void Window_Preview::CreateControls() {
  ProgressWheel1 = rt::New<rt::ProgressWheel>();
  // Bottom left, in the strip below the grid: 583 + 14 = 597 of the 600-pixel height.
  ProgressWheel1->setBounds(3, 583, 14, 14);
  ProgressWheel1->setLocks(true, false, false, true);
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
  // One pixel past the left, top and right edges (x from -1 to 901 of 900) and down to 580,
  // leaving the bottom 20 pixels to the wheel, the label and the slider.
  PreviewControl1->setBounds(-1, -1, 902, 581);
  PreviewControl1->setLocks(true, true, true, true);
  PreviewControl1->setAcceptFocus(false);
  addControl(PreviewControl1);

  L_Msg = rt::New<DuoLabel>();
  // From x 19 to 689, where the slider begins; 689 + 188 = 877 leaves 23 pixels at the right.
  L_Msg->setBounds(19, 583, 670, 14);
  L_Msg->setLocks(true, false, true, true);
  L_Msg->setTextAlign(0);
  L_Msg->setMultiline(false);
  L_Msg->setTextFont("SmallSystem");
  L_Msg->setTextSize(0);
  addControl(L_Msg);

  TexturedSlider1 = rt::New<TexturedSlider>();
  TexturedSlider1->setBounds(689, 584, 188, 14);
  TexturedSlider1->setLocks(false, false, true, true);
  // 64 to 800 is only the starting range: the grid's MaxSizeChanged sets a new maximum, and the
  // knob starts at the grid's current tile size.
  TexturedSlider1->setMinimum(64);
  TexturedSlider1->setMaximum(800);
  TexturedSlider1->setValue(PreviewControl1->GridSize());
  TexturedSlider1->ValueChanged.attach([this](float v) { TexturedSlider1_ValueChanged(v); });
  TexturedSlider1->SliderUp.attach([this] { TexturedSlider1_SliderUp(); });
  TexturedSlider1->MouseEnter.attach([this] { TexturedSlider1_MouseEnter(); });
  TexturedSlider1->MouseExit.attach([this] { TexturedSlider1_MouseExit(); });
  PreviewControl1->MaxSizeChanged.attach([this](int n) { PreviewControl1_MaxSizeChanged(n); });
  addControl(TexturedSlider1);
}

void Window_Preview::TexturedSlider1_ValueChanged(float value) {
  PreviewControl1->setGridSize(rt::ToInteger(value));
}

// A drag on the slider moves its knob, never the window.
void Window_Preview::TexturedSlider1_MouseEnter() {
  setMovable(false);
}

void Window_Preview::TexturedSlider1_MouseExit() {
  setMovable(true);
}

void Window_Preview::TexturedSlider1_SliderUp() {
  // Dragging resizes the grid through ValueChanged; releasing the knob ends with one more update.
  PreviewControl1->Update(false);
}

void Window_Preview::PreviewControl1_MaxSizeChanged(int n) {
  TexturedSlider1->setMaximum(n);
}

void Window_Preview::Event_Open() {
  rt::BusyCursorOff busyOff;
  setBottomThickness(22);
  ThreadPoolManager::SetHints(1, 3);
  setToolbarIcons();
  PreviewControl1->canvas().SetFocus();
  for (const char* event : kBusEvents) {
    // The window is passed as a reference-counted Variant; Event_Close passes the same kind of
    // value to unsubscribe.
    Event_Bus::Ebus()->subscribe(event, rt::Variant(rt::Ref<Window_Preview>(this)));
  }
  CocoaWindow::Event_Open();
}

void Window_Preview::setToolbarIcons() {
  // Positions 0, 2 and 7 are Find, Inspect and Trash in Toolbar_Preview's append order; pictureOf
  // gives nil when the desktop has no such image.
  Toolbar_Preview1->Item(0)->setIcon(pictureOf(Cocoa::NSImage::Folder()));
  Toolbar_Preview1->Item(2)->setIcon(pictureOf(Cocoa::NSImage::Info()));
  Toolbar_Preview1->Item(7)->setIcon(pictureOf(Cocoa::NSImage::TrashEmpty()));
}

void Window_Preview::Event_Close() {
  for (const char* event : kBusEvents) {
    Event_Bus::Ebus()->unsubscribe(event, rt::Variant(rt::Ref<Window_Preview>(this)));
  }
  // Unsubscribed first, so no bus event reaches a closing window; the stop flag is set before the
  // application is asked to quit.
  Globals::StopThreads = true;
  CocoaWindow::Event_Close();
  if (rt::Application* app = rt::Application::instance()) app->Quit();
}

void Window_Preview::Mother_Action() {
  // Finding files outranks saving icons: with both kinds of thread running, only the finding
  // message shows.
  if (Globals::ScannerThreadCount >= 1) {
    ShowMsg(Localize::kLOC_FindingFiles(""));
  } else if (Globals::IconThreadCount >= 1) {
    ShowMsg(Localize::kLOC_SavingIcons(""));
  } else {
    // An empty message stops the wheel, so the busy check must come after this call to turn it
    // back on.
    ShowMsg("");
    // A command still waiting on its file (on a share that does not answer) turns the wheel.
    if (commands_ && commands_->Busy()) ProgressWheel1->setTurning(true);
  }
}

void Window_Preview::ShowMsg(const rt::String& msg) {
  L_Msg->setText(msg);
  // The wheel turns exactly while a message is shown, apart from Mother_Action turning it for a
  // busy command.
  ProgressWheel1->setTurning(!msg.empty());
}

void Window_Preview::ConnectBrowser() {
  // Declared after the controls, the helpers are destroyed before the grid and toolbar they hold
  // references to; they reach back into the window only through these hooks.
  adding_ = std::make_unique<BrowserAdding>(*PreviewControl1);
  selection_ = std::make_unique<BrowserSelection>(*PreviewControl1, *Toolbar_Preview1, *this);
  commands_ = std::make_unique<BrowserCommands>(
      *PreviewControl1, mainWindow(),
      BrowserCommands::WindowHooks{
          [this](int n) { SetButtons(n); }, [this](const rt::String& msg) { ShowMsg(msg); },
          [this] { OpenFolder(); }, [this] { return selection_->LaunchMenu(); },
          [this] { return ShouldLaunchSelection(); }});
  PreviewControl1->Open.attach([this] { PreviewControl1_Open(); });
  PreviewControl1->DropObject.attach([this](const rt::Ref<rt::DragItem>& item, int action) {
    PreviewControl1_DropObject(item, action);
  });
  PreviewControl1->ObjectClicked.attach([this](const rt::Ref<PreviewableObject>& item) {
    return PreviewControl1_ObjectClicked(item);
  });
  PreviewControl1->ObjectCountChanged.attach(
      [this](int n) { PreviewControl1_ObjectCountChanged(n); });
  PreviewControl1->SelectionChanged.attach([this](int n) { PreviewControl1_SelectionChanged(n); });
  PreviewControl1->DoubleClick.attach(
      [this](const rt::Ref<PreviewableObject>& item) { PreviewControl1_DoubleClick(item); });
  PreviewControl1->ObjectReadAnew.attach(
      [this](const rt::Ref<PreviewableObject>& item) { selection_->ObjectReadAnew(item); });
  PreviewControl1->HandleContextualMenu.attach([this] { PreviewControl1_HandleContextualMenu(); });
  Toolbar_Preview1->Action.attach(
      [this](rt::Ref<rt::ToolButton> item) { Toolbar_Preview1_Action(item); });
}

void Window_Preview::AddMenuHandlers() {
  // Wraps a command without a result in a handler that answers true, marking the menu item as
  // handled.
  const auto bind = [this](const char* name, std::function<void()> command) {
    menuHandlers_.AddMenuHandler(name, [command = std::move(command)] {
      command();
      return true;
    });
  };
  bind("EditSetPreview", [this] { commands_->SavePreviews(); });
  bind("FileOpenFolder", [this] { OpenFolder(); });
  bind("editInspect", [this] { commands_->Inspect(); });
  bind("EditReveal", [this] { commands_->Reveal(); });
  bind("EditLaunch", [this] { commands_->Launch(); });
  bind("EditTrash", [this] { commands_->Trash(); });
  bind("EditSelectAll", [this] {
    commands_->SelectAll();
    selection_->DescribeSelection();
  });
  menuHandlers_.setEnableMenuItems([this] { Event_EnableMenuItems(); });
  // Find Files works from any window in front, as its menu does.
  if (rt::Application* app = rt::Application::instance()) {
    // Registered on the application as well as on this window; the destructor clears it.
    app->AddMenuHandler("FileOpenFolder", [this] {
      OpenFolder();
      return true;
    });
  }
}

// From here on each method forwards to one helper: adding for new files, selection for the
// selection and activation, commands for actions.
void Window_Preview::EventBus_AppOpenDocument(const rt::Ref<rt::FolderItem>& f) {
  adding_->EventBus_AppOpenDocument(f);
}

rt::Ref<rt::Dictionary> Window_Preview::Added_Files() {
  return adding_->Added_Files();
}

bool Window_Preview::alreadyAdded(const rt::Ref<rt::FolderItem>& f) {
  return adding_->alreadyAdded(f);
}

void Window_Preview::Add_DST(const rt::Ref<DST_Preview>& preview) {
  adding_->Add_DST(preview);
}

void Window_Preview::Add_DST(const rt::Ref<rt::Array<rt::Ref<DST_Preview>>>& previews) {
  adding_->Add_DST(previews);
}

void Window_Preview::PreviewControl1_Open() {
  adding_->PreviewControl1_Open();
}

void Window_Preview::PreviewControl1_DropObject(const rt::Ref<rt::DragItem>& item, int action) {
  adding_->PreviewControl1_DropObject(item, action);
}

void Window_Preview::OpenFolder() {
  adding_->OpenFolder(mainWindow());
}

bool Window_Preview::PreviewControl1_ObjectClicked(const rt::Ref<PreviewableObject>& item) {
  return selection_->ObjectClicked(item);
}

void Window_Preview::PreviewControl1_ObjectCountChanged(int n) {
  selection_->ObjectCountChanged(n);
}

void Window_Preview::PreviewControl1_SelectionChanged(int n) {
  selection_->SelectionChanged(n);
}

void Window_Preview::SetButtons(int n) {
  selection_->SetButtons(n);
}

void Window_Preview::Event_EnableMenuItems() {
  selection_->EnableMenuItems(*MenuBar1::Instance());
}

void Window_Preview::EventBus_AppActivate() {
  selection_->AppActivate();
}

void Window_Preview::EventBus_AppDeactivate() {
  selection_->AppDeactivate();
}

bool Window_Preview::ShouldLaunchSelection() const {
  return selection_->ShouldLaunchSelection();
}

void Window_Preview::Toolbar_Preview1_Action(const rt::Ref<rt::ToolButton>& item) {
  // Dispatch goes by the item's name as set in Toolbar_Preview, not by its position.
  commands_->Toolbar_Action(item->Name());
}

void Window_Preview::PreviewControl1_DoubleClick(const rt::Ref<PreviewableObject>& item) {
  commands_->PreviewControl1_DoubleClick(item);
}

void Window_Preview::PreviewControl1_HandleContextualMenu() {
  commands_->PreviewControl1_HandleContextualMenu();
}
