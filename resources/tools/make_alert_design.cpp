// Writes the fallback design, a caution sign in two threads, as a DST file with its header:
// the triangle's outline in running stitches gone round twice, then after a colour change an
// exclamation mark in zigzag.
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <vector>

#include "engine/DstDesignWriter.h"

using namespace dst_writer;

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s <file.DST>\n", argv[0]);
    return 2;
  }
  DesignWriter design;
  const Point apex{0, 300}, right{340, -280}, left{-340, -280};
  design.moveTo(left, kJump);
  for (int round = 0; round < 2; ++round) {
    design.runTo(apex, 25);
    design.runTo(right, 25);
    design.runTo(left, 25);
  }
  design.colourChange();
  design.moveTo({-22, 150}, kJump);
  design.zigzagColumn(-22, 22, 150, -90, 4);
  design.moveTo({-22, -150}, kJump);
  design.zigzagColumn(-22, 22, -150, -200, 4);

  const std::vector<uint8_t> bytes = design.file("AlertIcon");
  std::ofstream out(argv[1], std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()),
            static_cast<std::streamsize>(bytes.size()));
  return out ? 0 : 1;
}
