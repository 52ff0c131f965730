#include "app/BrowserSelection.h"

#include <QObject>
#include <QPointer>
#include <string>

#include "previews/FileJob.h"
#include "previews/Localize.h"
#include "runtime/core/Exceptions.h"
#include "runtime/core/Logging.h"
#include "runtime/ui/Application.h"

namespace {

// The toolbar items that follow the selection, by position: Find Files, Inspect, Reveal,
// Launch, Save Preview and Trash. The two spaces are never touched.
constexpr int kItemPositions[6] = {0, 2, 3, 4, 5, 7};

void enable(const rt::MenuBar& bar, const char* name, bool on) {
  if (rt::Ref<rt::MenuItem> item = bar.Find(name)) item->setEnabled(on);
}

}  // namespace

BrowserSelection::BrowserSelection(PreviewControl& grid, rt::Toolbar& toolbar, rt::Window& window)
    : grid_(grid), toolbar_(toolbar), window_(window), posts_(std::make_unique<QObject>()) {}

BrowserSelection::~BrowserSelection() {
  if (!LookingUp()) return;
  try {
    lookup_->Kill();
  } catch (const rt::RuntimeException&) {
    // Only the main context kills; a thread ending this window leaves it to the scheduler.
  }
}

bool BrowserSelection::LookingUp() const {
  return lookup_ && lookup_->State() != rt::Thread::NotRunning;
}

void BrowserSelection::lookUpEditor(const rt::Ref<DST_Preview>& p) {
  p_LaunchMenu = editorOf_.get() == p.get() ? App::DST_EditorString(editor_)
                                            : Localize::kLOC_Launch_External();
  if (!p->myFolderItem) return;
  if (LookingUp()) {
    if (lookingFor_.get() == p.get()) return;
    // Nobody waits for the older answer: a look-up still queued behind a read that hangs goes.
    EngineRenderer::Withdraw(*lookup_);
  }
  lookingFor_ = p;
  QPointer<QObject> posts = posts_.get();
  lookup_ = runInBackground([this, p, posts, path = p->myFolderItem->path().native()] {
    const App::Editor editor =
        runFileJob(FileJobs::Kind::commands, path, [path] { return App::EditorFor(path); });
    if (!posts) return;
    QMetaObject::invokeMethod(
        posts.data(),
        [this, p, editor] { rt::Application::guarded([&] { editorFound(p, editor); }); },
        Qt::QueuedConnection);
  });
}

void BrowserSelection::editorFound(const rt::Ref<DST_Preview>& p, const App::Editor& editor) {
  editorOf_ = p;
  editor_ = editor;
  if (lookingFor_.get() == p.get()) lookingFor_ = nullptr;
  // Shown only while that design is still the one selected.
  if (grid_.SelectionCount() != 1 || grid_.SelectedItem().get() != p.get()) return;
  p_LaunchMenu = App::DST_EditorString(editor);
  qCDebug(lcApp, "launch caption: %s", p_LaunchMenu.toStdString().c_str());
  if (!deactivated_) SetButtons(1);
}

bool BrowserSelection::ObjectClicked(const rt::Ref<PreviewableObject>& item) {
  if (item && grid_.SelectionCount() == 1) {
    rt::Ref<DST_Preview> p = item.as<DST_Preview>();
    if (p && p->isKosher()) {
      ShowStats(*p);
      lookUpEditor(p);
    } else {
      // A design that cannot be shown has no statistics; the label never speaks of another.
      grid_.setLabel("");
    }
  } else {
    grid_.setLabel("");
    SetButtons(0);
  }
  return !item.isNil();
}

void BrowserSelection::ShowStats(const DST_Preview& p) {
  grid_.setLabel(p.StatsInEnglish());
}

void BrowserSelection::ObjectReadAnew(const rt::Ref<PreviewableObject>& item) {
  if (grid_.SelectionCount() == 1 && grid_.SelectedItem().get() == item.get()) DescribeSelection();
}

void BrowserSelection::ObjectCountChanged(int n) {
  const rt::String word = n == 1 ? Localize::kLOC_Item() : Localize::kLOC_Items();
  window_.setTitle("Brodelle (" + rt::String(std::to_string(n)) + " " + word + ")");
}

void BrowserSelection::SelectionChanged(int n) {
  DescribeSelection();
  SetButtons(n);
}

void BrowserSelection::DescribeSelection() {
  rt::Ref<DST_Preview> p =
      grid_.SelectionCount() == 1 ? grid_.SelectedItem().as<DST_Preview>() : nullptr;
  if (p && p->isKosher()) {
    ShowStats(*p);
  } else {
    grid_.setLabel("");
  }
}

void BrowserSelection::setToolbar(const bool (&on)[6]) {
  for (int k = 0; k < 6; ++k) toolbar_.Item(kItemPositions[k])->setEnabled(on[k]);
}

void BrowserSelection::SetButtons(int n) {
  if (n == 0) {
    setToolbar({true, false, false, false, false, false});
  } else if (n == 1) {
    setToolbar({true, true, true, ShouldLaunchSelection(), true, true});
  } else {
    setToolbar({true, false, false, false, true, true});
  }
}

void BrowserSelection::DisableButtons() {
  setToolbar({false, false, false, false, false, false});
}

void BrowserSelection::EnableMenuItems(const rt::MenuBar& bar) {
  if (rt::Ref<rt::MenuItem> launch = bar.Find("EditLaunch")) {
    // The caption names an application: an '&' in it is shown, not a shortcut mark.
    std::string text = p_LaunchMenu.toStdString();
    for (std::size_t at = text.find('&'); at != std::string::npos; at = text.find('&', at + 2)) {
      text.insert(at, 1, '&');
    }
    launch->setText(rt::String(text));
  }
  const int m = grid_.SelectionCount(), n = grid_.ObjectCount();
  if (n == 0) return;
  const bool one = m == 1, some = m >= 1;
  if (rt::Ref<rt::MenuItem> save = bar.Find("EditSetPreview")) {
    save->setText(m <= 1 ? Localize::kLOC_Save_Preview() : Localize::kLOC_Save_Previews());
  }
  enable(bar, "EditSetPreview", some);
  enable(bar, "editInspect", one);
  enable(bar, "EditTrash", some);
  enable(bar, "EditReveal", one);
  enable(bar, "EditLaunch", one && ShouldLaunchSelection());
  enable(bar, "EditSelectAll", one || m != n);
}

void BrowserSelection::AppActivate() {
  deactivated_ = false;
  try {
    SetButtons(grid_.SelectionCount());
    // With no design selected the caption is the plain one, as for any failure below; that
    // case is the usual one at start-up and costs no exception. The desktop's choice may have
    // changed while the application was in the background: it is asked for again.
    rt::Ref<DST_Preview> p = grid_.SelectedItem().as<DST_Preview>();
    if (p)
      lookUpEditor(p);
    else
      p_LaunchMenu = Localize::kLOC_Launch_External();
  } catch (const std::exception&) {
    p_LaunchMenu = Localize::kLOC_Launch_External();
  }
}

bool BrowserSelection::ShouldLaunchSelection() const {
  rt::Ref<DST_Preview> p = grid_.SelectedItem().as<DST_Preview>();
  if (!p) throw rt::NilObjectException();
  return !(editorOf_.get() == p.get() && editor_.own);
}
