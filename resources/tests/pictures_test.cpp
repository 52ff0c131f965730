/*
 * Checks the bundle's picture accessors, with the bundle placed by pointing the executable file
 * into a test folder. A missing picture answers nil until its file appears, and is then kept. A
 * PNG whose header claims huge dimensions is refused. Every picture, and each double-size variant,
 * loads at its expected pixel size. The spinner strip holds distinct frames.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include <unistd.h>

#include "previews/BundleResources.h"
#include "runtime/core/Bundle.h"

namespace {

namespace fs = std::filesystem;

// Stands the program in a bundle for the test's lifetime.
class InBundle {
 public:
  // The tests place pictures in root/Resources, beside the bin folder given here as the
  // executable's home.
  explicit InBundle(const fs::path& root) { rt::Bundle::setExecutableFile(root / "bin/brodelle"); }
  ~InBundle() { rt::Bundle::setExecutableFile(std::nullopt); }
};

void putBigEndian(std::string& out, uint32_t v) {
  // Writes the most significant byte first: 13 gives the bytes 00 00 00 0D.
  for (int shift = 24; shift >= 0; shift -= 8) out += static_cast<char>((v >> shift) & 0xFF);
}

// The reflected CRC-32 used by PNG chunks, worked bit by bit without a table. 0 - (crc & 1) is all
// ones only when the low bit is set, so the polynomial is XORed in only then.
uint32_t crc32(const std::string& bytes) {
  uint32_t crc = 0xFFFFFFFF;
  for (unsigned char b : bytes) {
    crc ^= b;
    for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xEDB88320 & (0 - (crc & 1)));
  }
  return ~crc;
}

// A PNG that is nothing but a signature and a valid header claiming width x height pixels.
std::string pngHeaderOnly(uint32_t width, uint32_t height) {
  // The CRC covers the chunk type and data but not the length. That is why the length of 13 data
  // bytes is written before the chunk (4 width, 4 height, then 5 more).
  std::string chunk("IHDR");
  putBigEndian(chunk, width);
  putBigEndian(chunk, height);
  // The explicit length of 5 keeps the zero bytes, which would otherwise end the literal.
  chunk += std::string("\x08\x06\0\0\0", 5);  // 8 bits RGBA, no interlace
  std::string png("\x89PNG\r\n\x1a\n", 8);
  putBigEndian(png, 13);
  png += chunk;
  putBigEndian(png, crc32(chunk));
  return png;
}

TEST(BundlePictures, MissingPictureIsNilUntilItArrives) {
  fs::path root = fs::temp_directory_path() / ("bundle-" + std::to_string(::getpid()));
  fs::create_directories(root / "Resources");
  InBundle bundle(root);
  EXPECT_TRUE(Eye32a().isNil());
  // A second lookup of the missing file is still nil, and a later call still finds the file once
  // it arrives.
  EXPECT_TRUE(Eye32a().isNil());
  fs::copy_file(fs::path(BRODELLE_BUNDLE_DIR) / "Resources/Eye32a.png",
                root / "Resources/Eye32a.png");
  rt::Ref<rt::Picture> eye = Eye32a();
  ASSERT_FALSE(eye.isNil());
  // With the folder removed, the same picture object is answered, so a found picture is kept.
  fs::remove_all(root);
  EXPECT_EQ(Eye32a(), eye);
}

TEST(BundlePictures, OversizedHeaderIsNoPicture) {
  fs::path root = fs::temp_directory_path() / ("huge-" + std::to_string(::getpid()));
  fs::create_directories(root / "Resources");
  std::ofstream(root / "Resources/TopShadow.png", std::ios::binary)
      << pngHeaderOnly(100000, 100000);
  InBundle bundle(root);
  EXPECT_TRUE(TopShadow().isNil());
  // A file that is no picture at all is nil as well.
  std::ofstream(root / "Resources/TopShadow.png", std::ios::binary) << "not a picture";
  EXPECT_TRUE(TopShadow().isNil());
  fs::remove_all(root);
}

TEST(BundlePictures, EveryPictureAtItsSize) {
  InBundle bundle(BRODELLE_BUNDLE_DIR);
  struct Case {
    rt::Ref<rt::Picture> (*accessor)();
    const char* name;
    int width, height;  // 0: any size
  } cases[] = {
      {FinderIcon32, "FinderIcon32", 32, 32},
      {Icon3, "Icon3", 512, 512},
      {AlertCautionIcon64, "AlertCautionIcon64", 64, 64},
      {TexturedSliderThumbN, "TexturedSliderThumbN", 0, 0},
      {TexturedSliderThumbP, "TexturedSliderThumbP", 0, 0},
      {TexturedSliderTrackLeft, "TexturedSliderTrackLeft", 0, 0},
      {TexturedSliderTrackFill, "TexturedSliderTrackFill", 0, 0},
      {TexturedSliderTrackRight, "TexturedSliderTrackRight", 0, 0},
      {TexturedSliderPhotoSmall, "TexturedSliderPhotoSmall", 17, 14},
      {TexturedSliderPhotoLarge, "TexturedSliderPhotoLarge", 17, 14},
      {GenericFolderIconLG, "GenericFolderIconLG", 48, 48},
      {SpinnerFlat2, "SpinnerFlat2", 16, 192},
      {TopShadow, "TopShadow", 0, 0},
      {Launch32a, "Launch32a", 32, 32},
      {Eye32a, "Eye32a", 32, 32},
  };
  for (const Case& c : cases) {
    rt::Ref<rt::Picture> picture = c.accessor();
    ASSERT_FALSE(picture.isNil()) << c.name;
    // A second call answers the same object.
    EXPECT_EQ(c.accessor(), picture) << c.name;
    // A width of zero checks only that the picture exists.
    if (c.width) {
      EXPECT_EQ(picture->Width(), c.width) << c.name;
      EXPECT_EQ(picture->Height(), c.height) << c.name;
    }
  }
  // The icons at twice their size, for screens at 200 %.
  const Case twice[] = {
      {FinderIcon32At2x, "FinderIcon32@2x", 64, 64},
      {AlertCautionIcon64At2x, "AlertCautionIcon64@2x", 128, 128},
      {GenericFolderIconLGAt2x, "GenericFolderIconLG@2x", 96, 96},
      {Launch32aAt2x, "Launch32a@2x", 64, 64},
      {Eye32aAt2x, "Eye32a@2x", 64, 64},
  };
  for (const Case& c : twice) {
    rt::Ref<rt::Picture> picture = c.accessor();
    ASSERT_FALSE(picture.isNil()) << c.name;
    EXPECT_EQ(picture->Width(), c.width) << c.name;
    EXPECT_EQ(picture->Height(), c.height) << c.name;
  }
  // The track ends and the middle share one height, so the track lines up.
  EXPECT_EQ(TexturedSliderTrackLeft()->Height(), TexturedSliderTrackFill()->Height());
  EXPECT_EQ(TexturedSliderTrackRight()->Height(), TexturedSliderTrackFill()->Height());
}

TEST(BundlePictures, SpinnerFramesAreMasksOfSpokes) {
  InBundle bundle(BRODELLE_BUNDLE_DIR);
  QImage strip = SpinnerFlat2()->toImage();
  // Each frame: white (hidden) corners around darker spokes; frames differ from each other.
  for (int frame = 0; frame < 12; ++frame) {
    // The strip is 16 x 192: twelve 16 x 16 frames stacked, so frame n starts at row 16n, and its
    // top-left pixel is white.
    EXPECT_EQ(strip.pixel(0, frame * 16), qRgb(255, 255, 255)) << frame;
  }
  // The first two frames must differ.
  EXPECT_NE(strip.copy(0, 0, 16, 16), strip.copy(0, 16, 16, 16));
}

}  // namespace
