#include <gtest/gtest.h>

#include "runtime/core/Color.h"

namespace {

TEST(Color, ChannelsOfTheHexForm) {
  const rt::Color c(0xF4BCAC);
  EXPECT_EQ(c.Red(), 244);
  EXPECT_EQ(c.Green(), 188);
  EXPECT_EQ(c.Blue(), 172);
  EXPECT_EQ(rt::RGB(244, 188, 172), c);
  // The highest byte is kept but is no colour channel.
  EXPECT_EQ(rt::Color(0xFF0000B4).Blue(), 180);
  EXPECT_EQ(rt::Color(0xFF0000B4).Value(), 0xFF0000B4u);
}

TEST(Color, RGBHoldsChannelsInRange) {
  EXPECT_EQ(rt::RGB(-5, 300, 128).Value(), 0x00FF80u);
}

}  // namespace
