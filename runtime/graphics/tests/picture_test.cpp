/*
 * Tests rt::Picture: construction by size and depth, its single Graphics, held pixels, masks made
 * on demand, pictures built from raw pixel buffers in several layouts, and picture files opened
 * from disk. A global GuiEnvironment starts a QGuiApplication before the first test runs. TempDir
 * gives each PictureOpen test a fresh directory under /tmp and removes it afterwards. Most pixel
 * checks go through shown, which reads toImage unpremultiplied, so what they compare already has
 * the mask applied.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <QBuffer>
#include <QGuiApplication>
#include <array>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <vector>

#include "runtime/core/FolderItem.h"
#include "runtime/graphics/Graphics.h"
#include "runtime/graphics/Picture.h"
#include "support/PictureTesting.h"

namespace {

using testing_support::GuiEnvironment;
using testing_support::pixel;
using testing_support::shown;
// Registering in a static initializer makes gtest set up the QGuiApplication before any test and
// tear it down after the last; the variable exists only to run the call.
[[maybe_unused]] const auto* const gui = ::testing::AddGlobalTestEnvironment(new GuiEnvironment);

class TempDir : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp replaces the six X's in place, so the pattern must be a writable array rather than a
    // string literal.
    char pattern[] = "/tmp/picture_test.XXXXXX";
    // ASSERT stops the test at once when no directory could be made, so no test body runs without
    // one.
    ASSERT_NE(mkdtemp(pattern), nullptr);
    dir = pattern;
  }
  void TearDown() override { std::filesystem::remove_all(dir); }
  std::filesystem::path dir;
};

// Given a depth, the picture starts opaque white with no alpha channel; (2, 1) is the last pixel
// of the 3 x 2 picture.
TEST(Picture, DepthConstructorMakesOpaqueWhite) {
  auto p = rt::New<rt::Picture>(3, 2, 32);
  EXPECT_EQ(p->Width(), 3);
  EXPECT_EQ(p->Height(), 2);
  EXPECT_EQ(p->Depth(), 32);
  EXPECT_FALSE(p->hasAlphaChannel());
  EXPECT_EQ(shown(p, 2, 1), 0xFFFFFFFFu);
}

// Without a depth, the picture is 32-bit with an alpha channel and starts fully transparent.
TEST(Picture, WidthAndHeightAloneMakesTransparentWithAlpha) {
  auto p = rt::New<rt::Picture>(4, 4);
  EXPECT_TRUE(p->hasAlphaChannel());
  EXPECT_EQ(p->Depth(), 32);
  EXPECT_EQ(qAlpha(shown(p, 3, 3)), 0);
}

// A zero or negative width or height throws with or without a depth; depth 7 is refused while
// depth 8 is accepted.
TEST(Picture, RejectsImpossibleSizesAndDepths) {
  for (auto [w, h] : std::array<std::pair<int, int>, 3>{{{0, 5}, {5, 0}, {-1, 1}}}) {
    EXPECT_THROW(rt::New<rt::Picture>(w, h), rt::OutOfBoundsException) << w << "x" << h;
    EXPECT_THROW(rt::New<rt::Picture>(w, h, 32), rt::OutOfBoundsException) << w << "x" << h;
  }
  EXPECT_THROW(rt::New<rt::Picture>(5, 5, 7), rt::OutOfBoundsException);
  EXPECT_NO_THROW(rt::New<rt::Picture>(5, 5, 8));
}

// Graphics answers the same object on every call, so settings made through one call are still
// there on the next.
TEST(Picture, KeepsOneGraphicsWithItsSettings) {
  auto p = rt::New<rt::Picture>(8, 8, 32);
  p->Graphics()->setForeColor(rt::Color(0x123456));
  p->Graphics()->setPenWidth(3);
  EXPECT_EQ(p->Graphics(), p->Graphics());
  EXPECT_EQ(p->Graphics()->ForeColor(), rt::Color(0x123456));
  EXPECT_EQ(p->Graphics()->PenWidth(), 3);
}

// g keeps the Graphics alive after the picture is destroyed at the end of the block; it then
// reports width 0, and drawing neither throws nor touches anything.
TEST(Picture, GraphicsOutlivingItsPictureDrawsNothing) {
  rt::Ref<rt::Graphics> g;
  {
    auto p = rt::New<rt::Picture>(8, 8, 32);
    g = p->Graphics();
  }
  EXPECT_EQ(g->Width(), 0);
  EXPECT_NO_THROW(g->FillRect(0, 0, 8, 8));
}

// Held pixels stay at their address however the picture is copied and drawn on, and copies
// taken meanwhile keep what they showed; let go, copies share the pixels again.
TEST(Picture, HeldPixelsStayWhereTheyAre) {
  auto picture = rt::New<rt::Picture>(4, 4);
  const QImage before = picture->toImage();  // shares the pixels
  // Holding gives the picture a buffer of its own, no longer shared with before, so the address
  // differs.
  const uchar* held = picture->holdPixels();
  EXPECT_NE(held, before.constBits());
  const QImage during = picture->toImage();
  // The fill lands in the held buffer in place: the address stays the same, and during still shows
  // the transparent pixels it had.
  picture->Graphics()->FillRect(0, 0, 4, 4);
  EXPECT_EQ(picture->pixels().constBits(), held);
  EXPECT_EQ(qAlpha(during.pixel(1, 1)), 0);
  EXPECT_EQ(qAlpha(picture->pixels().pixel(1, 1)), 255);
  // Once released, the next toImage shares the held buffer instead of copying it.
  picture->releasePixels();
  EXPECT_EQ(picture->toImage().constBits(), held);
}

// The mask is made at the first Mask call and then kept; it is black where the picture is opaque
// and white where it is transparent.
TEST(PictureMask, IsMadeOnDemandFromTheCurrentOpacity) {
  auto opaque = rt::New<rt::Picture>(4, 4, 32);
  EXPECT_FALSE(opaque->hasMask());
  auto mask = opaque->Mask();
  EXPECT_TRUE(opaque->hasMask());
  EXPECT_EQ(opaque->Mask(), mask);
  EXPECT_EQ(mask->Width(), 4);
  EXPECT_EQ(shown(mask, 1, 1), 0xFF000000u);    // black: shown
  EXPECT_EQ(shown(opaque, 1, 1), 0xFFFFFFFFu);  // making the mask changed nothing

  auto clear = rt::New<rt::Picture>(4, 4);
  EXPECT_EQ(shown(clear->Mask(), 1, 1), 0xFFFFFFFFu);  // white: hidden
}

// A white mask pixel hides, grey 0x80 gives about half opacity (127 within 2) and untouched black
// shows, even though the picture itself is then filled opaque red.
TEST(PictureMask, DecidesOpacityWhateverIsDrawnIntoThePicture) {
  auto p = rt::New<rt::Picture>(3, 1, 32);
  p->Graphics()->setForeColor(rt::Color(0xFF0000));
  auto mg = p->Mask()->Graphics();
  EXPECT_EQ(shown(p, 0, 0), 0xFFFFFFFFu);  // shown once before the mask and pixels change
  mg->setForeColor(rt::Color(0xFFFFFF));
  mg->FillRect(0, 0, 1, 1);
  mg->setForeColor(rt::Color(0x808080));
  mg->FillRect(1, 0, 1, 1);
  p->Graphics()->FillRect(0, 0, 3, 1);  // opaque red into the picture itself

  EXPECT_EQ(qAlpha(shown(p, 0, 0)), 0);
  EXPECT_NEAR(qAlpha(shown(p, 1, 0)), 127, 2);
  EXPECT_EQ(qRed(shown(p, 1, 0)), 255);
  EXPECT_EQ(shown(p, 2, 0), 0xFFFF0000u);
}

// A 2 x 2 buffer: top-left red, top-right green, bottom-left blue, bottom-right grey 0x40,
// written in the given layout.
std::vector<std::uint8_t> quad(const rt::PixelLayout& layout, std::uint8_t alpha) {
  // Colours in row-major order: pixel (x, y) takes entry y * 2 + x.
  const std::array<std::array<std::uint8_t, 3>, 4> rgb{
      {{0xFF, 0, 0}, {0, 0xFF, 0}, {0, 0, 0xFF}, {0x40, 0x40, 0x40}}};
  // rowBytes 0 means tightly packed rows: 2 pixels of 4 bytes each, 8 bytes.
  const std::ptrdiff_t stride = layout.rowBytes ? layout.rowBytes : 8;
  // Filler 0xEE marks padding; with rowBytes 12, the last 4 bytes of each row stay 0xEE and must
  // not show up in the picture.
  std::vector<std::uint8_t> bytes(2 * stride, 0xEE);
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 2; ++x) {
      auto c = rgb[y * 2 + x];
      if (layout.alpha == rt::PixelLayout::Alpha::Premultiplied)
        for (auto& v : c) v = static_cast<std::uint8_t>(v * alpha / 255);
      // Bottom-up layouts store row y at 1 - y, so the top row comes second in memory.
      const int row = layout.bottomUp ? 1 - y : y;
      std::uint8_t* p = bytes.data() + row * stride + x * 4;
      const bool bgra = layout.channels == rt::PixelLayout::Channels::BGRA;
      // BGRA swaps only the first and third bytes; green and alpha keep their places.
      p[0] = bgra ? c[2] : c[0];
      p[1] = c[1];
      p[2] = bgra ? c[0] : c[2];
      p[3] = alpha;
    }
  return bytes;
}

TEST(PictureFromPixels, HonoursOrientationChannelOrderStrideAndAlpha) {
  using L = rt::PixelLayout;
  struct Case {
    L layout;
    std::uint8_t alpha;
    int shownAlpha;
  };
  // The first case writes alpha 0 under Ignored yet expects 255, since that byte is not read; the
  // last two expect alpha 128 and, once unpremultiplied, the same colours within 2.
  const Case cases[] = {
      {{L::Channels::BGRA, L::Alpha::Ignored, false, 0}, 0, 255},
      {{L::Channels::BGRA, L::Alpha::Ignored, true, 0}, 255, 255},
      {{L::Channels::RGBA, L::Alpha::Ignored, false, 0}, 255, 255},
      {{L::Channels::RGBA, L::Alpha::Ignored, true, 12}, 255, 255},
      {{L::Channels::BGRA, L::Alpha::Straight, false, 0}, 128, 128},
      {{L::Channels::BGRA, L::Alpha::Premultiplied, true, 0}, 128, 128},
  };
  for (const auto& c : cases) {
    const auto bytes = quad(c.layout, c.alpha);
    auto p = rt::Picture::fromPixels(bytes.data(), 2, 2, c.layout);
    ASSERT_TRUE(p);
    SCOPED_TRACE(::testing::Message() << "bottomUp " << c.layout.bottomUp << " stride "
                                      << c.layout.rowBytes << " alpha " << int(c.alpha));
    // Only layouts that read the fourth byte give a picture with an alpha channel.
    EXPECT_EQ(p->hasAlphaChannel(), c.layout.alpha != L::Alpha::Ignored);
    const QImage image = p->toImage();
    const QRgb expected[] = {qRgb(0xFF, 0, 0), qRgb(0, 0xFF, 0), qRgb(0, 0, 0xFF),
                             qRgb(0x40, 0x40, 0x40)};
    for (int i = 0; i < 4; ++i) {
      // i % 2 and i / 2 walk the pixels in the same order as quad writes them.
      const QRgb got = pixel(image, i % 2, i / 2);
      EXPECT_EQ(qAlpha(got), c.shownAlpha) << i;
      EXPECT_NEAR(qRed(got), qRed(expected[i]), 2) << i;
      EXPECT_NEAR(qGreen(got), qGreen(expected[i]), 2) << i;
      EXPECT_NEAR(qBlue(got), qBlue(expected[i]), 2) << i;
    }
  }
}

// rowBytes 7 is shorter than one row of 2 x 4 = 8 bytes; zero or negative sizes and null pixels
// are refused the same way.
TEST(PictureFromPixels, RefusesImpossibleLayouts) {
  const std::vector<std::uint8_t> bytes(64);
  rt::PixelLayout tooShort;
  tooShort.rowBytes = 7;
  EXPECT_FALSE(rt::Picture::fromPixels(bytes.data(), 2, 2, tooShort));
  EXPECT_FALSE(rt::Picture::fromPixels(bytes.data(), 0, 2, {}));
  EXPECT_FALSE(rt::Picture::fromPixels(bytes.data(), 2, -1, {}));
  EXPECT_FALSE(rt::Picture::fromPixels(nullptr, 2, 2, {}));
}

using PictureOpen = TempDir;

void write(const std::filesystem::path& path, const QByteArray& bytes) {
  // Binary mode keeps the PNG bytes exactly as encoded.
  std::ofstream(path, std::ios::binary).write(bytes.data(), bytes.size());
}

TEST_F(PictureOpen, ReadsAPictureFileWithItsAlpha) {
  // Opaque blue everywhere except (2, 1), which is fully transparent red; unpremultiplied, blue
  // reads 0xFF0000FF.
  QImage source(3, 2, QImage::Format_ARGB32);
  source.fill(qRgba(0, 0, 0xFF, 0xFF));
  source.setPixel(2, 1, qRgba(0xFF, 0, 0, 0));
  QByteArray png;
  QBuffer buffer(&png);
  buffer.open(QIODevice::WriteOnly);
  ASSERT_TRUE(source.save(&buffer, "PNG"));
  const auto path = dir / "p\xe9.png";  // a name that is not UTF-8
  write(path, png);

  auto p = rt::Picture::Open(path);
  ASSERT_TRUE(p);
  EXPECT_EQ(p->Width(), 3);
  EXPECT_EQ(p->Height(), 2);
  EXPECT_TRUE(p->hasAlphaChannel());
  EXPECT_EQ(shown(p, 0, 0), 0xFF0000FFu);
  EXPECT_EQ(qAlpha(shown(p, 2, 1)), 0);

  // Open also takes a FolderItem; a null Ref throws NilObjectException instead of answering nil.
  auto fromItem = rt::Picture::Open(rt::New<rt::FolderItem>(path));
  ASSERT_TRUE(fromItem);
  EXPECT_EQ(fromItem->Width(), 3);
  EXPECT_THROW(rt::Picture::Open(rt::Ref<rt::FolderItem>()), rt::NilObjectException);
}

// Bytes that are no image, a bare PNG signature, a missing file and a directory all give null
// instead of throwing.
TEST_F(PictureOpen, AnswersNilForWhatIsNoPicture) {
  write(dir / "design.dst", QByteArray(600, 'x'));
  write(dir / "truncated.png", QByteArray("\x89PNG\r\n\x1a\n", 8));
  EXPECT_FALSE(rt::Picture::Open(dir / "design.dst"));
  EXPECT_FALSE(rt::Picture::Open(dir / "truncated.png"));
  EXPECT_FALSE(rt::Picture::Open(dir / "missing.png"));
  EXPECT_FALSE(rt::Picture::Open(dir));
}

}  // namespace
