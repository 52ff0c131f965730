// Writes a tree of distinct designs for timings and end-to-end runs: <folders> folders of
// <designs> DST files each, every design a rose of its own petal count and size in three
// threads with a stitch count spread evenly between <fewest> and <most>. With --pile, writes
// one design of <stitches> stitches piled inside a 1 mm square instead; with --disc, one design
// of <stitches> stitches filling a disc <diameter> millimetres across, layer over layer.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/DstDesignWriter.h"

namespace {

using namespace dst_writer;

std::vector<uint8_t> rose(int index, int32_t stitches) {
  DesignWriter design;
  const int petals = 2 + index % 7;
  const double radius = 200 + index % 5 * 60;  // 0.1 mm
  const double pi = std::acos(-1.0);
  // Enough turns that consecutive stitches stay a few millimetres apart.
  const int turns = 1 + stitches / 2000;
  for (int32_t i = 0; i < stitches; ++i) {
    if (i > 0 && i % (stitches / 3 + 1) == 0) design.colourChange();
    const double t = 2 * pi * turns * i / stitches + index * 0.1;
    const double r = radius * std::cos(petals * t) * (0.6 + 0.4 * i / stitches);
    design.moveTo({static_cast<int32_t>(std::lround(r * std::cos(t))),
                   static_cast<int32_t>(std::lround(r * std::sin(t)))},
                  kStitch);
  }
  return design.file("Rose " + std::to_string(index));
}

bool write(const std::filesystem::path& file, const std::vector<uint8_t>& bytes) {
  std::ofstream out(file, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()),
            static_cast<std::streamsize>(bytes.size()));
  return static_cast<bool>(out);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 4 && std::string(argv[1]) == "--pile")
    return write(argv[2], pile(std::atoi(argv[3]))) ? 0 : 1;
  if (argc == 5 && std::string(argv[1]) == "--disc")
    return write(argv[2], disc(std::atoi(argv[3]), std::atof(argv[4]))) ? 0 : 1;
  if (argc != 6) {
    std::fprintf(stderr,
                 "usage: %s <root> <folders> <designs> <fewest> <most>\n"
                 "       %s --pile <file> <stitches>\n"
                 "       %s --disc <file> <stitches> <diameter in mm>\n",
                 argv[0], argv[0], argv[0]);
    return 2;
  }
  const std::filesystem::path root = argv[1];
  const int folders = std::atoi(argv[2]), designs = std::atoi(argv[3]);
  const int fewest = std::atoi(argv[4]), most = std::atoi(argv[5]);
  const int count = folders * designs;
  for (int f = 0; f < folders; ++f) {
    const std::filesystem::path folder =
        folders == 1 ? root : root / ("Folder " + std::to_string(f + 1));
    std::filesystem::create_directories(folder);
    for (int d = 0; d < designs; ++d) {
      const int index = f * designs + d;
      const int32_t stitches = count > 1 ? fewest + (most - fewest) * index / (count - 1) : fewest;
      if (!write(folder / ("Rose " + std::to_string(index + 1) + ".dst"), rose(index, stitches)))
        return 1;
    }
  }
  return 0;
}
