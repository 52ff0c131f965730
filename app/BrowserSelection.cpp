#include "app/BrowserSelection.h"

#include <string>

#include "app/App.h"
#include "previews/Localize.h"
#include "runtime/core/Exceptions.h"

namespace {

// The toolbar items that follow the selection, by position: Find Files, Inspect, Reveal,
// Launch, Save Preview and Trash. The two spaces are never touched.
constexpr int kItemPositions[6] = {0, 2, 3, 4, 5, 7};

void enable(const rt::MenuBar& bar, const char* name, bool on) {
  if (rt::Ref<rt::MenuItem> item = bar.Find(name)) item->setEnabled(on);
}

}  // namespace

bool BrowserSelection::ObjectClicked(const rt::Ref<PreviewableObject>& item) {
  if (item && grid_.SelectionCount() == 1) {
    rt::Ref<DST_Preview> p = item.as<DST_Preview>();
    if (p && p->isKosher()) {
      ShowStats(*p);
      p_LaunchMenu = App::DST_EditorString(p->myFolderItem);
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
  try {
    SetButtons(grid_.SelectionCount());
    // With no design selected the caption is the plain one, as for any failure below; that
    // case is the usual one at start-up and costs no exception.
    rt::Ref<DST_Preview> p = grid_.SelectedItem().as<DST_Preview>();
    p_LaunchMenu = p ? App::DST_EditorString(p->myFolderItem) : Localize::kLOC_Launch_External();
  } catch (const std::exception&) {
    p_LaunchMenu = Localize::kLOC_Launch_External();
  }
}

bool BrowserSelection::ShouldLaunchSelection() const {
  rt::Ref<DST_Preview> p = grid_.SelectedItem().as<DST_Preview>();
  if (!p) throw rt::NilObjectException();
  return !App::isEditorFor(p->myFolderItem);
}
