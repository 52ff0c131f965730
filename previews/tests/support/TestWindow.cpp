/*
 * Records what the folder scanner hands the window: each batch's names, every file path and
 * preview, and each unreached report with its reason. alreadyAdded tracks files by URL path in a
 * dictionary that is created on first use.
 */
#include "support/TestWindow.h"

bool TestWindow::alreadyAdded(const rt::Ref<rt::FolderItem>& f) {
  const rt::Variant key(f->URLPath());
  // The first query for a path registers it and answers false; every later query for the same path
  // answers true.
  if (Added_Files()->HasKey(key)) return true;
  Added_Files()->Value(key, nullptr);
  return false;
}

rt::Ref<rt::Dictionary> TestWindow::Added_Files() {
  if (!added_) added_ = rt::New<rt::Dictionary>();
  return added_;
}

void TestWindow::Add_DST(const rt::Ref<rt::Array<rt::Ref<DST_Preview>>>& previews) {
  std::vector<std::string> names;
  for (const rt::Ref<DST_Preview>& p : *previews) {
    names.push_back(p->myFolderItem->Name().bytes());
    files.push_back(p->myFolderItem->path().string());
    this->previews.push_back(p);
  }
  batches.push_back(names);
}

void TestWindow::Unreached(const std::string& path, const std::vector<std::string>& names,
                           Unreach why) {
  unreachedWhy.push_back(why);
  // Each report is stored as one list: the folder's path first, then the names.
  std::vector<std::string> told{path};
  told.insert(told.end(), names.begin(), names.end());
  unreached.push_back(told);
}
