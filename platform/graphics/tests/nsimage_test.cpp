/*
 * Tests the NSImage wrapper: named system images from the theme or, with the theme hidden, from
 * the program's own pictures, conversion to a picture with Operator_Convert, copies and round
 * trips through Core Graphics, native exceptions surfacing as rt::ObjCException, nil wrappers, a
 * pixel budget that refuses huge sizes, and drawing. The tests share state. Named images are
 * shared between callers, so a test that resizes one sets it back to 32 × 32. Drawing goes to
 * whichever CGContextGraphicsPort was created last and still lives.
 */
#include <gtest/gtest.h>

#include "os/objc/ThemeIcon.h"
#include "platform/graphics/CGContextGraphicsPort.h"
#include "platform/graphics/NSImage.h"
#include "support/Quarters.h"

using namespace Cocoa;

namespace {

using Named = rt::Ref<NSImage> (*)();

// Every named-image factory, so one loop can check that each loads at the default 32 points and
// converts.
const Named kAllNames[] = {&NSImage::Advanced,
                           &NSImage::ApplicationIcon,
                           &NSImage::Bonjour,
                           &NSImage::Caution,
                           &NSImage::ColorPanel,
                           &NSImage::Computer,
                           &NSImage::DotMac,
                           &NSImage::Everyone,
                           &NSImage::Folder,
                           &NSImage::FolderBurnable,
                           &NSImage::FolderSmart,
                           &NSImage::FontPanel,
                           &NSImage::Info,
                           &NSImage::MixedState,
                           &NSImage::MobileMe,
                           &NSImage::MultipleDocuments,
                           &NSImage::Network,
                           &NSImage::PreferencesGeneral,
                           &NSImage::StatusAvailable,
                           &NSImage::StatusNone,
                           &NSImage::StatusPartiallyAvailable,
                           &NSImage::StatusUnavailable,
                           &NSImage::TrashEmpty,
                           &NSImage::TrashFull,
                           &NSImage::User,
                           &NSImage::UserAccounts,
                           &NSImage::UserGroup,
                           &NSImage::UserGuest};

// Whether the picture shows something and lets something through.
bool drawnWithAlpha(const rt::Ref<rt::Picture>& picture) {
  // Both flags only ever go from false to true. One fully opaque and one fully transparent pixel
  // anywhere are enough, and a picture that is all opaque or all clear fails.
  bool opaque = false, clear = false;
  for (int y = 0; y < picture->Height(); ++y)
    for (int x = 0; x < picture->Width(); ++x) {
      const int a = qAlpha(picture->pixels().pixel(x, y));
      opaque |= a == 255;
      clear |= a == 0;
    }
  return opaque && clear;
}

// A 2 x 2 image: top row red and green, bottom row blue and white.
rt::Ref<NSImage> quarters() {
  return MakeNSImage(rt::New<CoreGraphics::CGImage>(testing_support::newQuartersImage(), true));
}

TEST(SystemImages, ToolbarImagesLoadFromTheThemeAtTheAskedSize) {
  // Each name is resized to 48 to show that the conversion follows the asked size rather than the
  // default 32.
  for (Named named : {&NSImage::Folder, &NSImage::Info, &NSImage::TrashEmpty}) {
    auto image = named();
    ASSERT_TRUE(image);
    image->SetSize({48, 48});
    auto picture = image->Operator_Convert();
    EXPECT_EQ(picture->Width(), 48);
    EXPECT_EQ(picture->Height(), 48);
    EXPECT_TRUE(picture->hasAlphaChannel());
    EXPECT_TRUE(drawnWithAlpha(picture));
    image->SetSize({32, 32});  // the named image is shared by every caller
  }
}

TEST(SystemImages, EveryNameLoadsAndConverts) {
  for (Named named : kAllNames) {
    auto image = named();
    ASSERT_TRUE(image);
    // Every named image starts at 32 points wide, and this holds whatever the test order because
    // the toolbar test puts its sizes back.
    EXPECT_EQ(image->Size().width, 32);
    EXPECT_EQ(image->Operator_Convert()->Width(), 32);
  }
}

TEST(SystemImages, HiddenThemeFallsBackToOurPictures) {
  // The hidden flag is global, so it is cleared right after the single conversion and before any
  // check runs.
  os::objc::ThemeIcon::setThemeHidden(true);
  auto picture = NSImage::Folder()->Operator_Convert();
  os::objc::ThemeIcon::setThemeHidden(false);
  EXPECT_EQ(picture->Width(), 32);
  EXPECT_TRUE(drawnWithAlpha(picture));
  // Our folder is blue.
  const QRgb middle = picture->pixels().pixel(16, 20);
  // Pixel (16, 20) of the 32-pixel picture lies inside the folder, where the fallback's colouring
  // has more blue than red.
  EXPECT_GT(qBlue(middle), qRed(middle));
}

TEST(SystemImages, TwoCallsGiveTwoWrappersOfOneImage) {
  // Each call makes a fresh wrapper, so the pointers differ, while Operator_Compare answering 0
  // shows that both wrap equal images. An unknown name gives null, not an empty image.
  auto a = NSImage::Info(), b = NSImage::Info();
  EXPECT_NE(a.get(), b.get());
  EXPECT_EQ(a->Operator_Compare(b.get()), 0);
  EXPECT_EQ(NSImage::LoadByName("NoSuchImage"), nullptr);
}

TEST(SystemImages, NativeExceptionArrivesWithNameAndReason) {
  auto image = NSImage::Folder();
  try {
    // A negative width is refused on the native side and raised before the size changes.
    image->SetSize({-1, 5});
    FAIL() << "no exception";
  } catch (const rt::ObjCException& e) {
    EXPECT_EQ(e.Name(), "NSInvalidArgumentException");
    EXPECT_NE(e.Reason().find("setSize:"), std::string::npos);
    // handle() gives the native exception object. Reading its class inside the catch shows that
    // the rt exception keeps it alive after the native one has unwound.
    auto* thrown = static_cast<os::objc::id>(e.handle());
    ASSERT_NE(thrown, nullptr);
    EXPECT_EQ(thrown->isa()->name(), "NSException");  // still alive while the caller holds it
  }
  EXPECT_EQ(image->Size().width, 32);  // unchanged
}

TEST(SystemImages, UnknownSelectorIsANativeException) {
  // A selector the object does not answer also raises natively and arrives as the same
  // rt::ObjCException type.
  EXPECT_THROW(NSObject::Send<void>(NSImage::Folder()->ID(), "noSuchMessage"), rt::ObjCException);
}

TEST(SystemImages, CopyAndRoundTripThroughCoreGraphics) {
  auto image = NSImage::TrashEmpty();
  // Copy makes a distinct native object, not a second wrapper of the same one.
  auto copy = image->Copy();
  EXPECT_NE(copy->ID(), image->ID());
  // A trip through MakeCGImage and back with MakeNSImage keeps the 32-point size.
  auto back = MakeNSImage(image->MakeCGImage());
  EXPECT_EQ(back->Size().width, 32);
  EXPECT_EQ(back->Operator_Convert()->Width(), 32);
}

TEST(SystemImages, NilCases) {
  // For a wrapper of nullptr, queries answer empty or null defaults, Copy gives another nil
  // wrapper, and only Operator_Convert throws, with NilObjectException.
  auto nil = rt::New<NSImage>(nullptr, false);
  EXPECT_EQ(nil->Description(), "");
  EXPECT_EQ(nil->ClassObjectID(), nullptr);
  EXPECT_FALSE(nil->MakeCGImage());
  EXPECT_THROW(nil->Operator_Convert(), rt::NilObjectException);
  EXPECT_EQ(nil->Copy()->ID(), nullptr);
  EXPECT_EQ(NSObject::Allocate("NoSuchClass"), nullptr);
  EXPECT_EQ(NSObject::Initialize(nullptr), nullptr);
}

// An image asked for more pixels than the program draws into one picture gives no Core Graphics
// image and no picture, at once and without taking the memory.
TEST(SystemImages, ASizeBeyondThePixelBudgetGivesNoImage) {
  // The cases are sides whose area passes the budget, sides so large that the pixel count passes
  // 64 bits, and a single row whose length alone is too many.
  const struct {
    const char* name;
    NSSize size;
  } cases[] = {
      {"40,000 a side", {40000, 40000}},
      {"100,000 a side", {100000, 100000}},
      {"1e10 a side, past 64 bits of pixels", {1e10f, 1e10f}},
      {"a single row too long", {1e9f, 1}},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.name);
    // Two images are tried: a copy of a named image, so that the shared one keeps its size, and
    // the 2 × 2 bitmap image.
    for (auto image : {NSImage::Folder()->Copy(), quarters()}) {
      image->SetSize(k.size);
      EXPECT_FALSE(image->MakeCGImage());
      EXPECT_THROW(image->Operator_Convert(), rt::NilObjectException);
      // The new port gives Draw a target. Pixel (1, 1) still at alpha 0 shows that the oversized
      // image drew nothing.
      auto picture = rt::New<rt::Picture>(4, 4);
      auto port = rt::New<CoreGraphics::CGContextGraphicsPort>(picture->Graphics());
      image->Draw(NSPoint{0, 0}, NSImage::NSComposite::SourceOver, 1);
      EXPECT_EQ(qAlpha(picture->pixels().pixel(1, 1)), 0);
    }
  }
  // A 64 × 64 size still converts, so the budget does not refuse every resize.
  auto within = quarters();
  within->SetSize({64, 64});
  EXPECT_EQ(within->Operator_Convert()->Width(), 64);
}

}  // namespace

namespace {

// Channels may differ by up to 2, which absorbs rounding in blending and premultiplication. For
// example, 127 against an expected 128 passes.
bool near(QRgb a, QRgb b) {
  auto close = [](int x, int y) { return std::abs(x - y) <= 2; };
  return close(qRed(a), qRed(b)) && close(qGreen(a), qGreen(b)) && close(qBlue(a), qBlue(b)) &&
         close(qAlpha(a), qAlpha(b));
}

}  // namespace

// Drawing goes into the newest port's picture (white, 8 x 8; points y upwards), from the source
// rectangle, with the operation and the fraction.
TEST(SystemImages, DrawUsesTheSourceTheOperationAndTheFraction) {
  using Op = NSImage::NSComposite;
  // from is a rectangle of the 2 × 2 source in its own points with y upwards, and to is where that
  // rectangle lands in the 8 × 8 picture.
  struct Case {
    const char* name;
    NSRect from, to;
    Op op;
    double fraction;
    int x, y;  // the probed pixel, from the top left
    QRgb expected;
  };
  // With y upwards, source (0, 1) is the top-left pixel, which is red, and (0, 0) the bottom-left,
  // which is blue. corner is the picture's bottom-left quarter, rows 4 to 7 from the top, so probe
  // (1, 6) is inside it and (6, 1) is not.
  const NSRect all{0, 0, 8, 8}, corner{0, 0, 4, 4}, red{0, 1, 1, 1}, blue{0, 0, 1, 1};
  // Red at 0.5 over white gives 255 red with about 127 green and blue. Copied at 0.5, red replaces
  // the pixel at half alpha and reads back premultiplied as (128, 0, 0, 128).
  const Case cases[] = {
      {"one source pixel fills it", red, all, Op::Copy, 1, 6, 6, qRgba(255, 0, 0, 255)},
      {"another source pixel", {1, 1, 1, 1}, all, Op::SourceOver, 1, 1, 1, qRgba(0, 255, 0, 255)},
      {"outside the destination", blue, corner, Op::Copy, 1, 6, 1, qRgba(255, 255, 255, 255)},
      {"inside the destination", blue, corner, Op::Copy, 1, 1, 6, qRgba(0, 0, 255, 255)},
      {"half over white", red, all, Op::SourceOver, 0.5, 3, 3, qRgba(255, 127, 127, 255)},
      {"half copied", red, all, Op::Copy, 0.5, 3, 3, qRgba(128, 0, 0, 128)},  // premultiplied
      {"cleared", red, all, Op::Clear, 1, 3, 3, qRgba(0, 0, 0, 0)},
  };
  auto image = quarters();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case gets a fresh picture and port, so earlier draws cannot show through, and that
    // port, being the newest, receives Draw.
    auto picture = rt::New<rt::Picture>(8, 8, 32);
    auto port = rt::New<CoreGraphics::CGContextGraphicsPort>(picture->Graphics());
    port->SetInterpolationQuality(1);  // whole source pixels
    image->Draw(c.from, c.to, c.op, c.fraction);
    const QRgb got = picture->pixels().pixel(c.x, c.y);
    EXPECT_TRUE(near(got, c.expected)) << std::hex << got;
  }
}

TEST(SystemImages, DrawAtAPointDrawsTheImageAtItsSizeIntoTheNewestPort) {
  auto image = quarters();
  image->Draw(NSPoint{0, 0}, NSImage::NSComposite::SourceOver, 1);  // no port: draws nothing
  auto outer = rt::New<rt::Picture>(8, 8, 32);
  auto outerPort = rt::New<CoreGraphics::CGContextGraphicsPort>(outer->Graphics());
  auto picture = rt::New<rt::Picture>(8, 8, 32);
  {
    // The inner port lives only in this block, and while it lives it, not outerPort, receives the
    // draw.
    auto port = rt::New<CoreGraphics::CGContextGraphicsPort>(picture->Graphics());
    image->Draw(NSPoint{2, 2}, NSImage::NSComposite::SourceOver, 1);
  }
  // The image covers (2, 2) to (4, 4) with y upwards: rows 4 and 5 from the top.
  EXPECT_EQ(picture->pixels().pixel(2, 4), qRgba(255, 0, 0, 255));
  // (3, 5) is the image's bottom-right pixel, which is white, and (2, 5) its bottom-left, which is
  // blue.
  EXPECT_EQ(picture->pixels().pixel(3, 5), qRgba(255, 255, 255, 255));
  EXPECT_EQ(picture->pixels().pixel(2, 5), qRgba(0, 0, 255, 255));
  // (1, 4) lies left of the image and keeps the picture's white. The outer picture is untouched by
  // the inner draw.
  EXPECT_EQ(picture->pixels().pixel(1, 4), qRgba(255, 255, 255, 255));
  EXPECT_EQ(outer->pixels().pixel(2, 4), qRgba(255, 255, 255, 255));
  // With the inner port gone, the outer one is current again.
  image->Draw(NSPoint{2, 2}, NSImage::NSComposite::SourceOver, 1);
  // The inner port was destroyed at the end of the block, so the same Draw now reaches the outer
  // picture.
  EXPECT_EQ(outer->pixels().pixel(2, 4), qRgba(255, 0, 0, 255));
}
