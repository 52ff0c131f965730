// Pictures drawn in memory on several threads at once: each thread's drawing has its own state,
// so every picture is the one drawn alone.
#include <gtest/gtest.h>

#include <atomic>
#include <latch>
#include <memory>
#include <thread>
#include <vector>

#include "engine/EM_File.h"
#include "engine/PreviewPicture.h"
#include "support/Designs.h"

namespace {

using designs::change;
using designs::design;
using designs::jump;
using designs::stitch;

// A zigzag of `rows` rows, a thread change every ten, leaning by `lean`: enough primitives that
// drawings on two threads overlap many times over.
EM_File zigzag(int rows, int lean) {
  std::vector<StitchData> records;
  for (int row = 0; row < rows; ++row) {
    if (row % 10 == 9) records.push_back(change());
    records.push_back(stitch(row % 2 ? -60 : 60, 4 + lean));
  }
  records.push_back(jump(-30, -20));
  return design(records);
}

struct Drawing {
  EM_File design;
  std::vector<uint32_t> colors;
  int side;
  uint32_t back;
};

std::vector<std::uint8_t> draw(const Drawing& d) {
  const auto picture = d.design.PreviewInMemory(d.colors, d.side, d.side, 1, d.back);
  return picture ? picture->pixels : std::vector<std::uint8_t>{};
}

TEST(MemoryThreads, PicturesDrawnAtOnceEqualThoseDrawnOneAfterAnother) {
  const std::vector<uint32_t> colors{0xC01010, 0x10A040, 0x2040E0, 0x202020, 0xE0C000, 0x8020A0};
  // Different sizes, colours, backgrounds (an opaque one and a clear one), so the two threads'
  // textures, rings and batches differ.
  const Drawing drawings[] = {{zigzag(40, 1), colors, 96, 0x00FFFFFF},
                              {zigzag(33, -2), {colors.rbegin(), colors.rend()}, 176, 0xFF000000}};
  std::vector<std::uint8_t> alone[2];
  for (int i = 0; i < 2; ++i) {
    alone[i] = draw(drawings[i]);
    ASSERT_FALSE(alone[i].empty()) << i;
  }

  constexpr int kRounds = 25;
  std::latch start(2);
  std::atomic<int> differing[2] = {0, 0};
  std::vector<std::thread> threads;
  for (int i = 0; i < 2; ++i)
    threads.emplace_back([&, i] {
      // Both start together, so that their drawings overlap.
      start.arrive_and_wait();
      for (int round = 0; round < kRounds; ++round)
        if (draw(drawings[i]) != alone[i]) differing[i].fetch_add(1);
    });
  for (std::thread& t : threads) t.join();
  EXPECT_EQ(differing[0].load(), 0);
  EXPECT_EQ(differing[1].load(), 0);
}

}  // namespace
