#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "engine/DstCode.h"
#include "engine/EM_File.h"

namespace {

constexpr int kStitches = 100000;

// A DST design of kStitches records behind a 512-byte header, written once to a temporary file
// so that every read comes from the page cache.
class DesignFile {
 public:
  DesignFile() {
    char pattern[] = "/tmp/read-bench-XXXXXX";
    const int fd = mkstemp(pattern);
    if (fd < 0) std::abort();
    close(fd);
    path_ = pattern;
    std::vector<char> bytes(512, ' ');
    for (int i = 0; i < kStitches; ++i) {
      // A zigzag with a colour change and a jump now and then, like a fill pattern.
      const int type = i % 5000 == 4999 ? 2 : i % 1000 == 999 ? 1 : 0;
      const int dx = (i % 2 ? 1 : -1) * (10 + i % 50);
      const auto record = DST_Encode_Stitch(dx, 3 + i % 7, type);
      bytes.insert(bytes.end(), record.begin(), record.end());
    }
    std::ofstream(path_, std::ios::binary).write(bytes.data(), std::streamsize(bytes.size()));
    size_ = bytes.size();
  }
  ~DesignFile() { unlink(path_.c_str()); }

  const std::string& path() const { return path_; }
  size_t size() const { return size_; }

 private:
  std::string path_;
  size_t size_ = 0;
};

void BM_ReadDst(benchmark::State& state) {
  static const DesignFile file;
  for (auto _ : state) {
    EM_File design(file.path(), 0);
    if (design.data.Error != 0 || design.data.StitchCount != kStitches) {
      state.SkipWithError("the design did not read");
      break;
    }
    benchmark::DoNotOptimize(design.data.StitchList.data());
  }
  const double iterations = double(state.iterations());
  state.counters["records"] =
      benchmark::Counter(iterations * kStitches, benchmark::Counter::kIsRate);
  state.counters["bytes"] =
      benchmark::Counter(iterations * double(file.size()), benchmark::Counter::kIsRate,
                         benchmark::Counter::OneK::kIs1024);
}
BENCHMARK(BM_ReadDst)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
