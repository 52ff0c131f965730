// A small preview is drawn without the GL: the thumbnailer must not pay for starting a driver.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

#include "engine/EM_File.h"
#include "engine/PreviewPicture.h"
#include "support/Designs.h"

namespace {

using designs::design;
using designs::stitch;

TEST(MemoryOnly, ASmallPreviewLoadsNoGLDriver) {
  const EM_File f = design({stitch(40, 10), stitch(-20, 30), stitch(25, -35)});
  for (int side : {16, 128, 256}) ASSERT_TRUE(f.PreviewGL({0x336699}, side, side, 4.5, 0xFFFFFFFF));
  std::ifstream maps("/proc/self/maps");
  const std::string mapped{std::istreambuf_iterator<char>(maps), std::istreambuf_iterator<char>()};
  ASSERT_FALSE(mapped.empty());
  EXPECT_EQ(mapped.find("_dri.so"), std::string::npos);
  EXPECT_EQ(mapped.find("libLLVM"), std::string::npos);
}

}  // namespace
