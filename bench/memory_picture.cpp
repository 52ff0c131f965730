// A design of any format the engine reads, drawn in memory on a clear background as the
// thumbnailer draws its icons, written as a PNG picture: for comparing two builds' pictures
// (bench/thumbnail_difference.py), not a timing.
// usage: memory_picture -s SIZE INPUT OUTPUT (the format from INPUT's extension)
#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "engine/EM_File.h"
#include "engine/PreviewPicture.h"
#include "os/PngWriter.h"

namespace {

// The engine's format code for the extension, or -1.
int formatOf(const std::string& path) {
  std::string extension = path.substr(path.find_last_of('.') + 1);
  std::transform(extension.begin(), extension.end(), extension.begin(),
                 [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
  const std::pair<const char*, int> formats[] = {{"DST", 0}, {"EXP", 1}, {"KSM", 2},
                                                 {"DSZ", 3}, {"DSB", 4}, {"TBF", 12}};
  for (const auto& [name, code] : formats)
    if (extension == name) return code;
  return -1;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 5 || std::string(argv[1]) != "-s") {
    std::fprintf(stderr, "usage: memory_picture -s SIZE INPUT OUTPUT\n");
    return 2;
  }
  const int side = std::atoi(argv[2]);
  const int format = formatOf(argv[3]);
  if (side <= 0 || format < 0) return 2;
  const EM_File design(argv[3], format);
  if (design.data.Error != 0 || design.data.StitchCount <= 0) return 1;
  // A few distinct threads, the same for every build compared.
  std::vector<std::uint32_t> colors;
  for (int i = 0; i < std::max(1, design.data.ColorCount); ++i)
    colors.push_back(0x204080u * static_cast<std::uint32_t>(i + 1) & 0xFFFFFFu);
  // A highest byte of FF: a clear background, as the thumbnailer's.
  const auto picture = design.PreviewInMemory(colors, side, side, 4.5, 0xFFFFFFFFu, nullptr);
  if (!picture) return 1;
  const std::vector<std::uint8_t> png =
      os::encodePng(picture->pixels.data(), picture->width, picture->height,
                    static_cast<std::size_t>(picture->stride), {});
  std::ofstream out(argv[4], std::ios::binary);
  out.write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
  return out ? 0 : 1;
}
