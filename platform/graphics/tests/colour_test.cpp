/*
 * Tests the CoreGraphics colour wrappers: colour spaces found by name and their component counts,
 * colours built from a space and an array of doubles that pass through as singles, copies, alpha
 * variants, nil handling, and the Pattern member that wraps a colour's native pattern.
 */
#include <gtest/gtest.h>

#include "os/coregraphics/CGColor.h"
#include "platform/graphics/CGColor.h"
#include "platform/graphics/CGPattern.h"

using namespace CoreGraphics;

namespace {

TEST(ColorSpace, NamesTable) {
  struct Case {
    const char* name;
    std::int32_t components;
  };
  // Space component counts leave out alpha: three for both RGB spaces and one for grey.
  for (const Case c : {Case{"kCGColorSpaceGenericRGB", 3}, Case{"kCGColorSpaceGenericGray", 1},
                       Case{"kCGColorSpaceSRGB", 3}}) {
    auto space = CGColorSpace::CreateWithName(c.name);
    ASSERT_TRUE(space) << c.name;
    EXPECT_EQ(space->ComponentCount(), c.components) << c.name;
  }
  // An unknown name answers nil rather than falling back to some default space.
  EXPECT_FALSE(CGColorSpace::CreateWithName("kCGColorSpaceNoSuchSpace"));
}

TEST(Color, ComponentsPassThroughSingles) {
  auto rgb = CGColorSpace::GenericRGB();
  auto color = rt::New<CGColor>(
      rgb, rt::New<rt::Array<double>>(std::initializer_list<double>{0.1, 0.5, 1, 0.25}));
  auto components = color->Components();
  ASSERT_EQ(components->Ubound(), 3);
  // Because it is stored as a single, 0.1 comes back as the float nearest 0.1 widened to double,
  // not as the double 0.1. The value 0.5 is exact either way.
  EXPECT_EQ((*components)[0], static_cast<double>(0.1f));
  EXPECT_EQ((*components)[1], 0.5);
  EXPECT_EQ(color->Alpha(), 0.25);
  // The colour counts alpha, four in all, while its RGB space counts three.
  EXPECT_EQ(color->ComponentCount(), 4);
  EXPECT_EQ(color->ColorSpace()->ComponentCount(), 3);
}

TEST(Color, ShortComponentArrayIsNeverReadPastItsEnd) {
  auto color = rt::New<CGColor>(CGColorSpace::GenericRGB(),
                                rt::New<rt::Array<double>>(std::initializer_list<double>{1}));
  auto components = color->Components();
  // Ubound 3 means four slots, the space's three components plus alpha, even though only one value
  // was given. The slots that were never filled read 0.
  ASSERT_EQ(components->Ubound(), 3);
  EXPECT_EQ((*components)[3], 0);
}

TEST(Color, CopiesAndNils) {
  auto grey = rt::New<CGColor>(CGColorSpace::GenericGray(),
                               rt::New<rt::Array<double>>(std::initializer_list<double>{0.5, 1}));
  auto copy = rt::New<CGColor>(grey);
  EXPECT_TRUE(copy->Equals(grey));
  auto faded = rt::New<CGColor>(grey, 0.5);
  EXPECT_EQ(faded->Alpha(), 0.5);
  EXPECT_FALSE(faded->Equals(grey));
  EXPECT_FALSE(grey->Equals(nullptr));
  // Copying a nil colour gives a wrapper of nil, whose queries answer 0 and nil.
  auto ofNil = rt::New<CGColor>(rt::Ref<CGColor>());
  EXPECT_TRUE(ofNil->IsNULL());
  EXPECT_EQ(ofNil->Alpha(), 0);
  EXPECT_FALSE(ofNil->ColorSpace());
  // Constructing directly with no colour space raises, rather than holding nil.
  EXPECT_THROW(CGColor(rt::Ref<CGColorSpace>(), rt::New<rt::Array<double>>()),
               rt::NilObjectException);
}

TEST(Color, PatternIsAlwaysANewWrapper) {
  auto plain = rt::New<CGColor>(CGColorSpace::GenericGray(),
                                rt::New<rt::Array<double>>(std::initializer_list<double>{0.5, 1}));
  auto none = plain->Pattern();
  ASSERT_TRUE(none);
  EXPECT_TRUE(none->IsNULL());
  EXPECT_TRUE(rt::New<CGColor>(nullptr, false)->Pattern()->IsNULL());

  const os::cg::CGPatternCallbacks callbacks{0, [](void*, os::cg::CGContext*) {}, nullptr};
  os::cg::CGPatternRef tile = os::cg::CGPatternCreate(nullptr, {{0, 0}, {4, 4}}, {1, 0, 0, 1, 0, 0},
                                                      4, 4, 0, true, &callbacks);
  ASSERT_NE(tile, nullptr);
  auto* space = os::cg::CGColorSpaceCreateDeviceRGB();
  // Owned, so the wrapper takes over the count the new native colour came with; that colour holds
  // its own count on tile.
  auto patterned = rt::New<CGColor>(new os::cg::CGColor(space, {0, 0, 0, 1}, tile), true);
  space->release();
  auto pattern = patterned->Pattern();
  EXPECT_EQ(pattern->Reference(), tile);
  EXPECT_EQ(pattern->RefCount(), 3);  // the test's, the colour's and the new wrapper's
  // Pattern makes a new wrapper on each call, even when both calls wrap no pattern.
  EXPECT_NE(plain->Pattern().get(), none.get());
  tile->release();
}

}  // namespace
