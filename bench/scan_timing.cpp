// Whole-program timing: a dropped folder of 10,000 small designs in 100 folders, scanned by
// the thread pool on the real clock while the event loop runs. Reports the time to the first
// and the last batch, the share of that time beyond the scanners' own pauses, the peak memory
// per design, and how soon a design dropped once 400 have come reaches the window, and where.
#include <QTimer>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "app/App.h"
#include "previews/BrowserWindow.h"
#include "previews/FT_Embroidery.h"
#include "previews/FolderScanner.h"
#include "previews/ThreadPoolManager.h"
#include "runtime/plugins/PluginEntrypoints.h"
#include "runtime/plugins/PluginHost.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr int kFolders = 100;
constexpr int kDesignsPerFolder = 100;
constexpr int kDesigns = kFolders * kDesignsPerFolder;
constexpr int kWorkers = 3;
// The scanners' designed pauses: 3 ms per item of a folder, twice that per design file.
constexpr double kPauseSeconds = 0.003;

long residentKilobytes(const char* field) {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line))
    if (line.rfind(field, 0) == 0) return std::stol(line.substr(std::string(field).size()));
  return 0;
}

fs::path makeTree(const fs::path& design) {
  std::ifstream in(design, std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const fs::path root = fs::temp_directory_path() / "brodelle-scan-timing";
  fs::remove_all(root);
  for (int f = 0; f < kFolders; ++f) {
    const fs::path folder = root / ("folder " + std::to_string(f));
    fs::create_directories(folder);
    for (int d = 0; d < kDesignsPerFolder; ++d)
      std::ofstream(folder / ("design " + std::to_string(d) + ".dst"), std::ios::binary) << bytes;
  }
  return root;
}

// The main window's part: counts what arrives and ends the run with the last design.
class Window final : public BrowserWindow {
 public:
  Window(Clock::time_point start, fs::path dropped) : start_(start), dropped_(std::move(dropped)) {}
  bool alreadyAdded(const rt::Ref<rt::FolderItem>& f) override {
    const rt::Variant key(f->URLPath());
    if (Added_Files()->HasKey(key)) return true;
    Added_Files()->Value(key, nullptr);
    return false;
  }
  rt::Ref<rt::Dictionary> Added_Files() override {
    if (!added_) added_ = rt::New<rt::Dictionary>();
    return added_;
  }
  void Add_DST(const rt::Ref<rt::Array<rt::Ref<DST_Preview>>>& previews) override {
    if (designs_ == 0) first = Clock::now() - start_;
    for (std::int64_t k = 0; k <= previews->Ubound(); ++k) {
      if ((*previews)[k]->myFolderItem->path() == dropped_) {
        dropLatency = Clock::now() - droppedAt_;
        dropPlace = designs_ + k + 1;
      }
    }
    designs_ += previews->Ubound() + 1;
    batches_.push_back(previews);  // the grid keeps them
    if (droppedAt_ == Clock::time_point{} && designs_ >= kDropAfter) {
      dropWhile = designs_;
      droppedAt_ = Clock::now();
      ThreadPoolManager::RunNow(rt::New<FolderScanner>(this, std::vector<fs::path>{dropped_}));
    }
    if (designs_ >= kDesigns + 1) {
      last = Clock::now() - start_;
      App::instance()->Quit();
    }
  }
  Clock::duration first{}, last{}, dropLatency{};
  long dropWhile = 0, dropPlace = 0;

 private:
  static constexpr long kDropAfter = 400;
  Clock::time_point start_, droppedAt_{};
  fs::path dropped_;
  rt::Ref<rt::Dictionary> added_;
  long designs_ = 0;
  std::vector<rt::Ref<rt::Array<rt::Ref<DST_Preview>>>> batches_;
};

double seconds(Clock::duration d) {
  return std::chrono::duration<double>(d).count();
}

}  // namespace

int main(int argc, char** argv) {
  App app(argc, argv);
  rt::PluginHost host;
  host.load(HOOPKIT_PATH);
  rt::InitPluginEntrypoints(host);
  FT_Embroidery::_Initialize();
  const fs::path root = makeTree(fs::path(RESOURCES_DIR) / "AlertIcon.DST");
  // The design dropped during the scan, outside the tree.
  const fs::path dropped = root.parent_path() / "brodelle-scan-timing dropped.dst";
  fs::copy_file(fs::path(RESOURCES_DIR) / "AlertIcon.DST", dropped,
                fs::copy_options::overwrite_existing);

  const long before = residentKilobytes("VmRSS:");
  ThreadPoolManager::SetHints(1, kWorkers);
  const Clock::time_point start = Clock::now();
  Window window(start, dropped);
  ThreadPoolManager::Queue(rt::New<FolderScanner>(&window, rt::New<rt::FolderItem>(root), true));
  QTimer::singleShot(std::chrono::minutes(5), [&] { app.Quit(); });
  app.exec();
  const long peak = residentKilobytes("VmHWM:");

  const double total = seconds(window.last);
  // Each design costs two pauses, each folder one per entry; the workers pause side by side.
  const double paused = (kDesigns * 2 + kFolders) * kPauseSeconds / kWorkers;
  std::printf("designs                 %d in %d folders\n", kDesigns, kFolders);
  std::printf("first batch             %.3f s\n", seconds(window.first));
  std::printf("last batch              %.3f s\n", total);
  std::printf("designed pauses         %.3f s\n", paused);
  std::printf("beyond the pauses       %.1f %% of the total\n", 100 * (total - paused) / total);
  std::printf("peak memory             %ld KB above the start, %.1f KB per design\n", peak - before,
              double(peak - before) / kDesigns);
  std::printf("dropped design          %.3f s after its drop at %ld designs, tile %ld\n",
              seconds(window.dropLatency), window.dropWhile, window.dropPlace);
  fs::remove_all(root);
  fs::remove(dropped);
  return window.last == Clock::duration{} ? 1 : 0;
}
