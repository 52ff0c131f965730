// Whole-program timing of Save Preview Icons at scale: 1,000 designs of 2,000-20,000 stitches
// (written by make_design_tree into a temporary folder) handed to one icon-writing work item
// on the thread pool, on the real clock while the event loop runs, as the browser window does.
// Reports icons per second, where an icon's time goes against one render of the design at the
// icon size, and the event loop's longest gap (a GUI stall) while the icons are written.
// usage: save_preview_timing [designs | folder]   (a folder: its own .dst files, icons kept in
// $XDG_CACHE_HOME/thumbnails, as Save Preview Icons leaves them for a file manager)
//        save_preview_timing --render FILE [SIDE]   prints the median milliseconds of one render
// of the design at SIDE pixels square (the icon's side unless told) on the render thread, as
// Save Preview draws it: the yardstick of save_preview.sh
#include <spawn.h>
#include <sys/wait.h>

#include <QElapsedTimer>
#include <QTimer>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "app/App.h"
#include "os/ThumbnailCache.h"
#include "previews/DST_Preview.h"
#include "previews/DST_PreviewArray.h"
#include "previews/DesignIcon.h"
#include "previews/EM_File.h"
#include "previews/EngineRenderer.h"
#include "previews/FT_Embroidery.h"
#include "previews/Globals.h"
#include "previews/Icon_Setter.h"
#include "previews/ThreadPoolManager.h"
#include "runtime/plugins/PluginEntrypoints.h"
#include "runtime/plugins/PluginHost.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
using Cache = os::ThumbnailCache;

double seconds(Clock::duration d) {
  return std::chrono::duration<double>(d).count();
}

bool makeTree(const fs::path& root, int designs) {
  const std::string count = std::to_string(designs);
  std::vector<std::string> args = {MAKE_DESIGN_TREE, root.string(), "1", count, "2000", "20000"};
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  pid_t pid = 0;
  if (posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0) return false;
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// Median milliseconds of one render of the design at side x side on the render thread.
double renderMs(const fs::path& file, int side, rt::Color background) {
  const auto design = rt::New<hoopkit::EM_File>(rt::New<rt::FolderItem>(file), 0);
  const auto colors = Globals::DST_Colors(design->ColorCount());
  std::vector<double> ms;
  for (int i = 0; i < 15; ++i) {
    const Clock::time_point start = Clock::now();
    const auto picture = EngineRenderer::PreviewGL(design, colors, side, side, 4.5, background);
    ms.push_back(seconds(Clock::now() - start) * 1000);
    if (!picture) return -1;
  }
  std::sort(ms.begin(), ms.end());
  return ms[ms.size() / 2];
}

// The plug-in loaded and bound, as the program's start-up has it.
void loadEngine(rt::PluginHost& host) {
  host.load(HOOPKIT_PATH);
  rt::InitPluginEntrypoints(host);
  FT_Embroidery::_Initialize();
}

}  // namespace

int main(int argc, char** argv) {
  if (argc > 2 && std::string(argv[1]) == "--render") {
    App app(argc, argv);
    rt::PluginHost host;
    loadEngine(host);
    const EngineRenderer renderer;
    const int side = argc > 3 ? std::max(1, std::atoi(argv[3])) : DesignIcon::kSide;
    const double ms = renderMs(argv[2], side, rt::Color(DesignIcon::kBackground));
    if (ms < 0) return 1;
    std::printf("%.2f\n", ms);
    return 0;
  }
  const bool ownFolder = argc > 1 && fs::is_directory(argv[1]);
  int designs = argc > 1 && !ownFolder ? std::max(1, std::atoi(argv[1])) : 1000;
  App app(argc, argv);
  rt::PluginHost host;
  loadEngine(host);
  const EngineRenderer renderer;

  const fs::path scratch =
      fs::temp_directory_path() / ("brodelle-save-preview-" + std::to_string(getpid()));
  std::vector<fs::path> files;
  if (ownFolder) {
    for (const auto& entry : fs::directory_iterator(argv[1]))
      if (entry.path().extension() == ".dst") files.push_back(entry);
    designs = int(files.size());
  } else {
    setenv("XDG_CACHE_HOME", (scratch / "cache").c_str(), 1);
    if (!makeTree(scratch / "designs", designs)) return 1;
    for (const auto& entry : fs::directory_iterator(scratch / "designs")) files.push_back(entry);
  }
  std::sort(files.begin(), files.end());
  if (files.empty()) return 1;

  auto list = rt::New<DST_PreviewArray>();
  for (const fs::path& f : files) list->Append(rt::New<DST_Preview>(rt::New<rt::FolderItem>(f)));
  const fs::path largest = files.back();  // the most stitches
  const double render512 = renderMs(largest, 512, rt::Color(DesignIcon::kBackground));
  const double render128 = renderMs(largest, 128, rt::Color(DesignIcon::kBackground));

  // The event loop's longest gap between two turns of a 1 ms timer while the icons are written.
  QElapsedTimer gap;
  qint64 longestGap = 0;
  bool started = false;
  const Clock::time_point start = Clock::now();
  Clock::time_point end{};
  QTimer probe;
  QObject::connect(&probe, &QTimer::timeout, [&] {
    if (gap.isValid())
      longestGap = std::max(longestGap, gap.restart());
    else
      gap.start();
    started |= Globals::IconThreadCount > 0;
    if (started && Globals::IconThreadCount == 0) {
      end = Clock::now();
      app.Quit();
    }
  });
  probe.start(1);
  ThreadPoolManager::SetHints(1, 3);
  ThreadPoolManager::Queue(rt::New<Icon_Setter>(list));
  QTimer::singleShot(std::chrono::minutes(30), [&] { app.Quit(); });
  app.exec();

  std::size_t written = 0;
  for (const auto& entry : fs::recursive_directory_iterator(Cache::root()))
    written += entry.is_regular_file();
  const double total = seconds(end - start);
  std::printf("designs                  %d of 2,000-20,000 stitches\n", designs);
  std::printf("thumbnails written       %zu\n", written);
  std::printf("all icons                %.2f s, %.1f icons/s, %.1f ms an icon\n", total,
              designs / total, 1000 * total / designs);
  std::printf("one render of 20,000     %.1f ms at 512 px, %.1f ms at 128 px\n", render512,
              render128);
  std::printf("longest GUI gap          %lld ms\n", static_cast<long long>(longestGap));
  fs::remove_all(scratch);
  return end == Clock::time_point{} ? 1 : 0;
}
