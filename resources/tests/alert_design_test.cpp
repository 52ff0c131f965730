#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "engine/EM_File.h"

namespace {

const std::string kAlertDesign = std::string(BRODELLE_BUNDLE_DIR) + "/Resources/AlertIcon.DST";

TEST(AlertDesign, ReadsAsAValidDesignWithAHeaderThatMatchesItsStitches) {
  EM_File design(kAlertDesign, 0);
  ASSERT_EQ(design.data.Error, 0);
  ASSERT_NE(design.Header, nullptr);
  const DST_Header& header = *design.Header;
  EXPECT_EQ(header.Error, 0);
  EXPECT_EQ(header.Name, "AlertIcon");
  // Two threads: the triangle and the exclamation mark.
  EXPECT_EQ(design.data.ColorCount, 2);
  EXPECT_EQ(header.ColorCount, 2);
  EXPECT_EQ(header.StitchCount, design.data.StitchCount);
  EXPECT_GT(design.data.StitchCount, 100);
  // The header's extents are those of the stitches, around the origin as a preview expects.
  EXPECT_EQ(header.posX, design.data.posX);
  EXPECT_EQ(header.negX, design.data.negX);
  EXPECT_EQ(header.posY, design.data.posY);
  EXPECT_EQ(header.negY, design.data.negY);
  EXPECT_LT(header.negX, 0);
  EXPECT_LT(header.negY, 0);
  EXPECT_GT(header.posX, 0);
  EXPECT_GT(header.posY, 0);
  EXPECT_DOUBLE_EQ(header.Width, 68.0);
  EXPECT_DOUBLE_EQ(header.Height, 58.0);
  EXPECT_EQ(std::filesystem::file_size(kAlertDesign), 512u + 3u * design.data.StitchCount);
}

}  // namespace
