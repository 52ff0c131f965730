/*
 * Tests that check the CoreGraphics wrappers against pixels they actually produce: the geometry
 * structures' memory layout, exported constants and their zero fallback, packing of point arrays,
 * and a CGContextGraphicsPort drawing rectangles, paths, images and text into a runtime Picture.
 * Each drawing test builds a Picture, wraps its Graphics in a port, draws in the port's y-up
 * coordinates, then reads pixels back through the top-left based helper. Other tests cover the
 * port keeping its picture alive, sharing one pixel buffer with the runtime's own drawing, nil
 * wrappers, hidden framework functions and wrong reference types. The tests that hide a symbol in
 * the process-wide registry show it again before returning.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "os/corefoundation/FrameworkRegistry.h"
#include "os/coregraphics/CGFont.h"
#include "platform/graphics/CGContextGraphicsPort.h"
#include "platform/graphics/CGImage.h"
#include "platform/graphics/CoreGraphics.h"
#include "support/Quarters.h"

using namespace CoreGraphics;

namespace {

// The picture's pixel at (x, y) counted from its top-left corner.
QRgb pixel(const rt::Ref<rt::Picture>& picture, int x, int y) {
  // Rows count down from the top while the port's y counts up from the bottom, so in a 40-high
  // picture a port rectangle at (0, 0, 10, 10) covers picture rows 30 to 39.
  return picture->pixels().pixel(x, y);
}

// Copying the rectangle into four floats checks that it is exactly four packed floats in the order
// origin x, origin y, width, height.
TEST(Geometry, StructuresHaveThePlatformLayout) {
  const CGRect r = CGRectMake(1, 2, 3, 4);
  float f[4];
  std::memcpy(f, &r, sizeof f);
  EXPECT_EQ(f[0], 1);
  EXPECT_EQ(f[1], 2);
  EXPECT_EQ(f[2], 3);
  EXPECT_EQ(f[3], 4);
}

// The constants are read from the registry on each call, so hiding a symbol changes the very next
// answer to all zeros.
TEST(Geometry, ExportedConstantsAreCopiedAndFallBackToZeros) {
  const CGAffineTransform id = CGAffineTransformIdentity();
  EXPECT_EQ(id.a, 1);
  EXPECT_EQ(id.d, 1);
  EXPECT_EQ(id.tx, 0);
  EXPECT_TRUE(std::isinf(CGRectNull().origin.x));
  os::FrameworkRegistry::setHidden("Carbon.framework", "CGRectNull", true);
  os::FrameworkRegistry::setHidden("Carbon.framework", "CGAffineTransformIdentity", true);
  EXPECT_EQ(CGRectNull().origin.x, 0);
  EXPECT_EQ(CGAffineTransformIdentity().a, 0);
  os::FrameworkRegistry::setHidden("Carbon.framework", "CGRectNull", false);
  os::FrameworkRegistry::setHidden("Carbon.framework", "CGAffineTransformIdentity", false);
}

TEST(Geometry, CArrayPacksElementsBackToBack) {
  auto points = rt::New<rt::Array<CGPoint>>(std::initializer_list<CGPoint>{{1, 2}, {3, 4}, {5, 6}});
  auto block = CArray(points);
  // Three points of two 4-byte floats each give 24 bytes; byte 16 starts the third point, whose x
  // is 5.
  ASSERT_EQ(block->Size(), 24);
  EXPECT_EQ(block->SingleValue(16), 5);
  EXPECT_EQ(CArray(rt::New<rt::Array<CGRect>>())->Size(), 0);
  // A nil array raises instead of giving an empty block, unlike the empty array just above.
  EXPECT_THROW(CArray(rt::Ref<rt::Array<CGPoint>>()), rt::NilObjectException);
}

TEST(GraphicsPort, DrawsRectanglesAndPathsIntoThePicture) {
  auto picture = rt::New<rt::Picture>(40, 40);
  auto port = rt::New<CGContextGraphicsPort>(picture->Graphics());
  port->SetFillColor(rt::Color(0xFF0000), 1);
  port->FillRect(CGRectMake(0, 0, 10, 10));  // the bottom-left corner, y upwards
  port->SetFillColor(rt::Color(0x0000FF), 1);
  // The triangle (20,20), (40,20), (40,40) lies below the diagonal y = x in port coordinates.
  port->MoveToPoint(20, 20);
  port->AddLineToPoint(40, 20);
  port->AddLineToPoint(40, 40);
  port->ClosePath();
  port->FillPath();

  EXPECT_EQ(pixel(picture, 5, 35), qRgba(255, 0, 0, 255));
  // Picture row 5 is port y about 34.5, above the red square, so the square did not land at the
  // top.
  EXPECT_EQ(qAlpha(pixel(picture, 5, 5)), 0);
  // Picture (38, 10) is port (38, 29.5): above y = 20 and below y = x, so inside.
  EXPECT_EQ(pixel(picture, 38, 10), qRgba(0, 0, 255, 255));  // inside the triangle
  // Picture (22, 2) is port (22, 37.5), where y exceeds x.
  EXPECT_EQ(qAlpha(pixel(picture, 22, 2)), 0);               // above its diagonal
  // Filling consumes the current path.
  EXPECT_TRUE(port->IsPathEmpty());
}

TEST(GraphicsPort, DrawsImagesUprightAndScaled) {
  auto* ref = testing_support::newQuartersImage();  // red, green / blue, white
  auto image = rt::New<CGImage>(ref, true);
  // MakePicture keeps the image's rows top-down: red at the top left and white at the bottom
  // right.
  auto picture = image->MakePicture();
  ASSERT_EQ(picture->Width(), 2);
  EXPECT_EQ(pixel(picture, 0, 0), qRgba(255, 0, 0, 255));
  EXPECT_EQ(pixel(picture, 1, 1), qRgba(255, 255, 255, 255));

  auto big = rt::New<rt::Picture>(40, 40);
  auto port = rt::New<CGContextGraphicsPort>(big->Graphics());
  port->SetInterpolationQuality(1);
  // Scaling 2 by 2 onto 40 by 40 gives each source pixel a 20 by 20 quarter; the probes at 5 and
  // 35 stay clear of the boundary at 20 where neighbours could blend.
  port->DrawImage(image, CGRectMake(0, 0, 40, 40));
  // Red is at the picture's top left although the port's origin is at its bottom left, so
  // DrawImage does not flip the image.
  EXPECT_EQ(pixel(big, 5, 5), qRgba(255, 0, 0, 255));
  EXPECT_EQ(pixel(big, 35, 5), qRgba(0, 255, 0, 255));
  EXPECT_EQ(pixel(big, 5, 35), qRgba(0, 0, 255, 255));
}

TEST(GraphicsPort, KeepsThePictureItDrawsInto) {
  auto picture = rt::New<rt::Picture>(8, 8);
  auto graphics = picture->Graphics();
  auto port = rt::New<CGContextGraphicsPort>(graphics);
  // From here only the Graphics and the port refer to the picture.
  picture = nullptr;  // the caller keeps only the Graphics
  port->SetFillColor(rt::Color(0x00FF00), 1);
  port->FillRect(CGRectMake(0, 0, 8, 8));
  ASSERT_NE(graphics->TargetPicture(), nullptr);
  EXPECT_EQ(graphics->TargetPicture()->pixels().pixel(4, 4), qRgba(0, 255, 0, 255));
  graphics = nullptr;
  // The port alone now holds the picture, so this fill must still have somewhere valid to draw.
  port->FillRect(CGRectMake(0, 0, 8, 8));  // nothing but the port holds the picture now
}

// The runtime's own drawing and the port's land in the same pixels, whatever else shares them:
// a copy taken while the port lives keeps what it showed, and the port never writes into it.
TEST(GraphicsPort, DrawsIntoThePicturesOwnPixelsBesideTheRuntimesDrawing) {
  auto picture = rt::New<rt::Picture>(20, 20);
  auto port = rt::New<CGContextGraphicsPort>(picture->Graphics());
  port->SetFillColor(rt::Color(0xFF0000), 1);
  {
    // The copy is taken before either fill below, so both pixels probed in it stay transparent.
    const QImage copy = picture->toImage();
    auto g = picture->Graphics();
    g->setForeColor(rt::Color(0x0000FF));
    g->FillRect(0, 0, 10, 20);                  // the left half blue, by the runtime
    // Port rectangle (10, 0, 10, 10) covers picture columns 10 to 19 and rows 10 to 19.
    port->FillRect(CGRectMake(10, 0, 10, 10));  // the bottom right red, by the port
    EXPECT_EQ(qAlpha(copy.pixel(15, 15)), 0);
    EXPECT_EQ(qAlpha(copy.pixel(5, 5)), 0);
  }
  // Port rectangle (10, 10, 10, 10) covers rows 0 to 9, the top right.
  port->FillRect(CGRectMake(10, 10, 10, 10));  // the copy has gone: the top right red
  auto* context = static_cast<os::cg::CGContextRef>(const_cast<void*>(port->Reference()));
  // The context's cairo surface points at the picture's own pixel buffer, so no copy sits between
  // the port and the picture.
  EXPECT_EQ(cairo_image_surface_get_data(context->surface()), picture->pixels().constBits());
  EXPECT_EQ(pixel(picture, 5, 5), qRgb(0, 0, 255));
  EXPECT_EQ(pixel(picture, 15, 15), qRgb(255, 0, 0));
  EXPECT_EQ(pixel(picture, 15, 5), qRgb(255, 0, 0));
  auto g = picture->Graphics();
  g->setForeColor(rt::Color(0x00FF00));
  // Runtime green over columns 15 to 19 on every row covers the port's red there; the port then
  // fills rows 15 to 19 of columns 0 to 4 over the runtime's blue.
  g->FillRect(15, 0, 5, 20);  // the runtime draws over the port's work
  port->FillRect(CGRectMake(0, 0, 5, 5));
  EXPECT_EQ(pixel(picture, 17, 5), qRgb(0, 255, 0));
  EXPECT_EQ(pixel(picture, 12, 5), qRgb(255, 0, 0));
  // Picture (2, 17) lies in the port's last fill; (7, 17) lies outside it and stays blue.
  EXPECT_EQ(pixel(picture, 2, 17), qRgb(255, 0, 0));
  EXPECT_EQ(pixel(picture, 7, 17), qRgb(0, 0, 255));
}

// Members that hand the image on never count the wrapper itself, however its owner holds it.
TEST(GraphicsPort, AnImageOffTheStackDrawsAndMasks) {
  auto* ref = testing_support::newQuartersImage();
  CGImage image(ref, true);
  EXPECT_EQ(pixel(image.MakePicture(), 0, 0), qRgba(255, 0, 0, 255));
  EXPECT_TRUE(image.CreateMask()->IsMask());
  // A wrapper on the stack starts at a count of one, and it is still one after MakePicture and
  // CreateMask.
  EXPECT_EQ(image.RefCount(), 1);
}

TEST(Image, NewCGImageCopiesWhatThePictureShows) {
  // A nil picture gives no image at all, not a wrapper of nil.
  EXPECT_FALSE(CGImage::NewCGImage(nullptr));
  auto picture = rt::New<rt::Picture>(3, 2, 32);
  auto g = picture->Graphics();
  g->setForeColor(rt::Color(0xFF0000));
  g->FillRect(0, 0, 1, 2);  // the left column red
  picture->Mask()->Graphics()->setForeColor(rt::Color(0xFFFFFF));
  // White in the mask hides the right column, so that column comes back with zero alpha.
  picture->Mask()->Graphics()->FillRect(2, 0, 1, 2);  // the right column hidden
  auto image = CGImage::NewCGImage(picture);
  ASSERT_TRUE(image && !image->IsNULL());
  EXPECT_EQ(image->Width(), 3);
  EXPECT_EQ(image->Height(), 2);
  g->FillRect(0, 0, 3, 2);  // later drawing does not reach the copy
  auto back = image->MakePicture();
  EXPECT_EQ(pixel(back, 0, 1), qRgba(255, 0, 0, 255));
  // The middle column, never drawn into, comes back opaque white.
  EXPECT_EQ(pixel(back, 1, 0), qRgba(255, 255, 255, 255));
  EXPECT_EQ(qAlpha(pixel(back, 2, 0)), 0);
}

TEST(GraphicsPort, ShowsTextInTheFontSet) {
  const os::cg::ATSFontRef font = os::cg::ATSFontFindFromName("DejaVu Sans", 0);
  ASSERT_NE(font, 0u);
  auto* cgFont = os::cg::CGFontCreateWithPlatformFont(&font);
  ASSERT_NE(cgFont, nullptr);
  auto picture = rt::New<rt::Picture>(60, 60);
  auto port = rt::New<CGContextGraphicsPort>(picture->Graphics());
  os::cg::CGContextSetFont(static_cast<os::cg::CGContextRef>(const_cast<void*>(port->Reference())),
                           cgFont);
  // The test gives up its reference before drawing, so the text below relies on the context
  // keeping the font.
  cgFont->release();
  port->SetFontSize(50);
  // The baseline starts at port (5, 5); picture (20, 40) is port (20, 19.5), inside a 50-point
  // glyph that is solid from the baseline up.
  port->TranslateCTM(5, 5);
  port->SetFillColor(rt::Color(0x000000), 1);
  port->ShowText("\xE2\x96\x88");  // a full block, solid from its baseline up
  EXPECT_EQ(pixel(picture, 20, 40), qRgba(0, 0, 0, 255));
  EXPECT_EQ(qAlpha(pixel(picture, 57, 30)), 0);  // past the glyph's advance
}

TEST(GraphicsPort, NilGraphicsRaises) {
  // A nil Graphics raises at construction, so a port never exists without a target.
  EXPECT_THROW(CGContextGraphicsPort(rt::Ref<rt::Graphics>()), rt::NilObjectException);
}

TEST(Context, WrapperOfNilAnswersDefaultsWithoutCalling) {
  // The wrapped reference is nil: drawing calls do nothing, and queries answer fixed defaults
  // (path not empty, a bounding box with an infinite origin, the identity transform, a zero
  // current point) without calling the context.
  CGContext nil(nullptr, false);
  nil.FillRect(CGRectMake(0, 0, 1, 1));
  EXPECT_FALSE(nil.IsPathEmpty());
  EXPECT_TRUE(std::isinf(nil.PathBoundingBox().origin.x));
  EXPECT_EQ(nil.CTM().a, 1);
  EXPECT_EQ(nil.PathCurrentPoint().x, 0);
}

TEST(Context, MissingFunctionRaisesFunctionNotFound) {
  auto picture = rt::New<rt::Picture>(4, 4);
  auto port = rt::New<CGContextGraphicsPort>(picture->Graphics());
  // With the symbol hidden, the call raises FunctionNotFoundException rather than doing nothing;
  // it is shown again afterwards.
  os::FrameworkRegistry::setHidden("Carbon.framework", "CGContextFillRect", true);
  EXPECT_THROW(port->FillRect(CGRectMake(0, 0, 1, 1)), rt::FunctionNotFoundException);
  os::FrameworkRegistry::setHidden("Carbon.framework", "CGContextFillRect", false);
}

TEST(Context, WrongReferenceTypeIsATypeMismatch) {
  auto* space = os::cg::CGColorSpaceCreateDeviceRGB();
  // The constructor checks the reference's type and raises, so the test still owns the color space
  // and releases it.
  EXPECT_THROW(CGContext(space, false), rt::TypeMismatchException);
  space->release();
}

}  // namespace
