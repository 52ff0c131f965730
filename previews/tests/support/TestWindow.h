#pragma once

#include <string>
#include <vector>

#include "previews/BrowserWindow.h"
#include "runtime/threads/Clock.h"

// The main window's bookkeeping as the folder scanner uses it, with every batch recorded.
class TestWindow final : public BrowserWindow {
 public:
  bool alreadyAdded(const rt::Ref<rt::FolderItem>& f) override;
  rt::Ref<rt::Dictionary> Added_Files() override;
  void Add_DST(const rt::Ref<rt::Array<rt::Ref<DST_Preview>>>& previews) override;
  void Unreached(const std::string& path, const std::vector<std::string>& names,
                 Unreach why) override;

  // The file names of each batch, in order.
  std::vector<std::vector<std::string>> batches;
  // Every file handed over, as paths at the hand-over.
  std::vector<std::string> files;
  // Every preview handed over, whose file may have moved since.
  std::vector<rt::Ref<DST_Preview>> previews;
  // What each scan told it could not read: the folder's path, then the names.
  std::vector<std::vector<std::string>> unreached;
  // Why, for each report of unreached.
  std::vector<Unreach> unreachedWhy;

 private:
  rt::Ref<rt::Dictionary> added_;
};
