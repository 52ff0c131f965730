// The engine reached through the application's binding classes over the real plug-in.
#include <gtest/gtest.h>

#include <QImage>

#include "previews/DST_Header.h"
#include "previews/EM_File.h"
#include "previews/Iconize.h"
#include "previews/Stitch.h"
#include "runtime/core/Exceptions.h"
#include "support/EngineFixture.h"

namespace {

using hoopkit::DST_Header;
using hoopkit::EM_File;

// Makes a new folder item for the path on each call. Paths that do not exist are passed as well,
// to reach the error branches.
rt::Ref<rt::FolderItem> item(const std::string& path) {
  return rt::New<rt::FolderItem>(path);
}

// Alternates between two colours, starting with 0xFF0000 at index 0. A count of 0 gives an empty
// list, which is used below to ask for a picture with too few colours.
rt::Ref<rt::Array<rt::Color>> palette(int count) {
  auto colors = rt::New<rt::Array<rt::Color>>();
  for (int i = 0; i < count; ++i) colors->Append(rt::Color(i % 2 ? 0x0000FF : 0xFF0000));
  return colors;
}

class BindingTest : public EngineFixture {
 protected:
  // Taken when the fixture is built. Tests that keep their objects in an inner block compare
  // against it afterwards to show that every object they made was freed.
  const long liveAtStart_ = rt::Object::liveObjects();
};

TEST_F(BindingTest, HeaderReadsTheFieldsOfARealFile) {
  {
    auto header = rt::New<DST_Header>(item(star("star.dst")));
    EXPECT_EQ(header->Error(), 0);
    EXPECT_GT(header->StitchCount(), 0);
    EXPECT_GT(header->Width(), 0);
    EXPECT_GT(header->Height(), 0);
    // For this design negX is negative and posX is not. Width is their span over ten: a span from
    // -250 to 250 would give 50.
    EXPECT_LT(header->negX(), 0);
    EXPECT_GE(header->posX(), 0);
    EXPECT_DOUBLE_EQ(header->Width(), (header->posX() - header->negX()) / 10.0);
    EXPECT_FALSE(header->Operator_Convert().empty());
  }
  // Every reference made in the block has gone out of scope, so the live count is back to its
  // start.
  EXPECT_EQ(rt::Object::liveObjects(), liveAtStart_);
}

TEST_F(BindingTest, HeaderOfAMissingOrNilFileReportsAnError) {
  // A missing file and a nil folder item both give a nonzero error. A header made without a file
  // reports zero stitches.
  EXPECT_NE(rt::New<DST_Header>(item(tree_.path("gone.dst")))->Error(), 0);
  EXPECT_NE(rt::New<DST_Header>(rt::Ref<rt::FolderItem>())->Error(), 0);
  EXPECT_EQ(rt::New<DST_Header>()->StitchCount(), 0);
}

TEST_F(BindingTest, DesignReadsAndDrawsAtTheRequestedSize) {
  {
    const std::string path = star("star.dst");
    auto design = rt::New<EM_File>(item(path), 0);
    ASSERT_EQ(design->Error(), 0);
    EXPECT_EQ(design->File()->path(), path);
    ASSERT_FALSE(design->Header().isNil());
    EXPECT_EQ(design->Header()->StitchCount(), design->StitchCount());

    // The size is given as height then width: 140, 176 gives a picture 176 wide and 140 high.
    auto picture = design->PreviewGL(palette(design->ColorCount()), 140, 176);
    ASSERT_FALSE(picture.isNil());
    EXPECT_EQ(picture->Width(), 176);
    EXPECT_EQ(picture->Height(), 140);
    // The design keeps no reference to the picture it returns.
    EXPECT_EQ(picture->refCount(), 1) << "the caller owns the only reference";
    const QImage image = picture->toImage();
    EXPECT_EQ(qBlue(image.pixel(0, 0)), 254) << "white background";
    bool stitched = false;
    for (int y = 0; y < image.height() && !stitched; ++y)
      for (int x = 0; x < image.width(); ++x) stitched |= qGreen(image.pixel(x, y)) < 100;
    EXPECT_TRUE(stitched);

    // An empty palette gives a nil picture unless the design has no colours at all.
    EXPECT_TRUE(design->PreviewGL(palette(0), 140, 176).isNil() || design->ColorCount() == 0)
        << "too few colours";
    EXPECT_TRUE(design->PreviewGL(palette(design->ColorCount()), 0, 0).isNil());
  }
  EXPECT_EQ(rt::Object::liveObjects(), liveAtStart_);
}

TEST_F(BindingTest, StitchesAndCountsComeBackOwned) {
  {
    auto design = rt::New<EM_File>(item(star("star.dst")));
    auto first = design->Stitch(0);
    ASSERT_FALSE(first.isNil());
    EXPECT_EQ(design->Stitch(design->StitchCount() + 5), nullptr);
    EXPECT_EQ(design->Stitch(-1), nullptr);
    auto counts = design->GetStitchCountsByThread();
    ASSERT_FALSE(counts.isNil());
    // The design keeps its own reference to the counts list, besides the caller's.
    EXPECT_EQ(counts->refCount(), 2) << "the design's and ours";
    long total = 0;
    for (int32_t n : *counts) total += n;
    EXPECT_GT(total, 0);

    // Rebuilds a stitch from the first three bytes of its DST record and expects the same
    // displacement. A stitch made from nothing has DX 0.
    auto decoded = rt::New<hoopkit::Stitch>(first->as_DST().bytes()[0], first->as_DST().bytes()[1],
                                            first->as_DST().bytes()[2]);
    EXPECT_EQ(decoded->DX(), first->DX());
    EXPECT_EQ(decoded->DY(), first->DY());
    EXPECT_EQ(rt::New<hoopkit::Stitch>()->DX(), 0);
  }
  EXPECT_EQ(rt::Object::liveObjects(), liveAtStart_);
}

TEST_F(BindingTest, ADesignThatDoesNotReadHasNoCountsAndAFailedHeader) {
  auto design = rt::New<EM_File>(item(tree_.path("gone.dst")));
  // A missing file gives error 2, and the header the design still holds carries the same code.
  EXPECT_EQ(design->Error(), 2);
  EXPECT_TRUE(design->GetStitchCountsByThread().isNil());
  ASSERT_FALSE(design->Header().isNil());
  EXPECT_EQ(design->Header()->Error(), 2);
}

TEST_F(BindingTest, PreviewGlaDrawsOntoTheCallersPicture) {
  auto design = rt::New<EM_File>(item(star("star.dst")));
  auto picture = rt::New<rt::Picture>(90, 70, 32);
  rt::Ref<rt::Picture> pic = picture;
  EXPECT_TRUE(
      design->PreviewGLA(pic, 4.5, rt::New<rt::Array<int32_t>>(-1), palette(design->ColorCount())));
  // PreviewGLA draws into the picture passed in and leaves the reference pointing at it. A nil
  // picture gives false.
  EXPECT_EQ(pic, picture);
  rt::Ref<rt::Picture> nil;
  EXPECT_FALSE(design->PreviewGLA(nil, 4.5, rt::New<rt::Array<int32_t>>(-1), palette(2)));
}

}  // namespace
