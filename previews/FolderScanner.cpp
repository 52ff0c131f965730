#include "previews/FolderScanner.h"

#include <sys/stat.h>

#include <chrono>
#include <utility>

#include "previews/ApplicationServices.h"
#include "previews/EngineRenderer.h"
#include "previews/FT_Embroidery.h"
#include "previews/Globals.h"
#include "previews/ScopedCount.h"
#include "previews/ThreadPoolManager.h"
#include "runtime/threads/Scheduler.h"
#include "runtime/threads/Thread.h"

namespace {

constexpr int kHandOversPerYield = 4;
constexpr int kPauseMs = 3;
// A long walk hands what it has found to the window at least this often, and in batches no
// larger than this, so the first tiles show while a big folder is still being read.
constexpr rt::Clock::Time kBatchPeriod = std::chrono::milliseconds(100);
constexpr std::int64_t kBatchItems = 500;
// The header's error for a file that did not open.
constexpr std::int32_t kUnopenedFile = 2;

bool isDesignFile(const rt::FolderItem& f) {
  rt::Ref<rt::FileType> design = FT_Embroidery::TajimaDST();
  return design && f.Type() == design->Name();
}

}  // namespace

FolderScanner::FolderScanner(BrowserWindow* win, rt::Ref<rt::FolderItem> folder, bool subScan)
    : FolderScanner(win, std::move(folder), subScan, std::make_shared<Visited>()) {}

FolderScanner::FolderScanner(BrowserWindow* win, rt::Ref<rt::FolderItem> folder, bool subScan,
                             std::shared_ptr<Visited> visited)
    : visited_(std::move(visited)) {
  try {
    if (!folder || folder->Alias()) return;
    scanFolder = std::move(folder);
    SubScan = subScan;
    myWindow = win;
  } catch (...) {
    rt::rethrowIfUnwinding();
  }
}

void FolderScanner::DoWork() {
  try {
    if (!worthWalking() || !firstVisit()) return;
    const ScopedCount scanning(Globals::ScannerThreadCount);
    walk();
  } catch (...) {
    rt::rethrowIfUnwinding();
    // A folder that fails a query ends the walk; what was found is still handed over.
  }
}

void FolderScanner::WorkCompleted() {
  handOver();
}

void FolderScanner::handOver() {
  if (myItems->Ubound() < 0 || !myWindow) return;
  // The window keeps the array it is given; the walk goes on in a new one.
  const auto batch = std::exchange(myItems, rt::New<rt::Array<rt::Ref<DST_Preview>>>());
  myWindow->Add_DST(batch);
}

rt::Clock::Time FolderScanner::now() {
  rt::Scheduler* scheduler = rt::Scheduler::currentOrNull();
  return scheduler ? scheduler->clock().now() : rt::Clock::steady().now();
}

void FolderScanner::FileAction(const rt::Ref<rt::FolderItem>& f) {
  try {
    // A file that went or cannot be read since the folder was listed is passed over.
    if (f && isDesignFile(*f) && f->Exists() && f->IsReadable() && !myWindow->alreadyAdded(f)) {
      // The header is read on the render thread, while this thread sleeps.
      auto preview = rt::New<DST_Preview>(f, EngineRenderer::ReadHeader(*f));
      if (preview->myHeader->Error() != kUnopenedFile) myItems->Append(preview);
    }
    WayYield();
  } catch (...) {
    rt::rethrowIfUnwinding();
    scanFolder = nullptr;
  }
}

bool FolderScanner::worthWalking() const {
  const rt::String name = scanFolder->Name();
  return scanFolder->Visible() && !name.bytes().starts_with(".") && scanFolder->IsReadable() &&
         scanFolder->Count() != 0;
}

bool FolderScanner::firstVisit() const {
  struct stat info {};
  if (stat(scanFolder->path().c_str(), &info) != 0) return false;
  return visited_->insert({info.st_dev, info.st_ino}).second;
}

void FolderScanner::walk() {
  const std::int64_t n = scanFolder->Count();
  rt::Clock::Time batchStart = now();
  for (std::int64_t i = 1; i <= n; ++i) {
    if (myItems->Ubound() + 1 >= kBatchItems || now() - batchStart >= kBatchPeriod) {
      handOver();
      batchStart = now();
    }
    if (Globals::StopThreads) return;
    WayYield();
    if (!myWindow) return;
    if (rt::Ref<rt::FolderItem> f = scanFolder ? scanFolder->Item(i) : nullptr) {
      if (SubScan && f->Directory() && !isSelfOrAncestor(*f))
        ThreadPoolManager::Queue(
            rt::Ref<FolderScanner>(new FolderScanner(myWindow, f, SubScan, visited_)));
      else
        FileAction(f);
    }
    rt::yieldPoint();
  }
}

// Paths compare byte for byte: names differing only in case are different folders here.
bool FolderScanner::isSelfOrAncestor(const rt::FolderItem& f) const {
  return scanFolder->AbsolutePath().bytes().starts_with(f.AbsolutePath().bytes());
}

void FolderScanner::WayYield() {
  for (int i = 0; i < kHandOversPerYield; ++i) {
    previews::App().YieldToNextThread();
    rt::yieldPoint();
  }
  if (rt::Ref<rt::Thread> thread = previews::App().CurrentThread()) thread->Sleep(kPauseMs);
}
