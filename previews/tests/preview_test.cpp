// A design file as a grid item, drawn through the real plug-in: header checks, tile
// pictures, the fallback design, identity, real size and the custom icon.
#include <glib.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>

#include <QImage>
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/DstDesignWriter.h"
#include "os/display/CGDisplay.h"
#include "previews/DST_Preview.h"
#include "previews/Globals.h"
#include "previews/Hoopkit_Helpers.h"
#include "runtime/core/Arithmetic.h"
#include "support/EngineFixture.h"
#include "support/TestApp.h"

// Passed to `posix_spawn` so the thumbnailer inherits `XDG_CACHE_HOME` as the fixture set it.
extern char** environ;

namespace {

// The process's peak resident memory from the moment it is made on (Linux resets the peak
// through clear_refs).
class PeakMemory {
 public:
  PeakMemory() {
    std::ofstream("/proc/self/clear_refs") << "5";
    start_ = status("VmHWM:");
  }
  long growthMB() const { return (status("VmHWM:") - start_) / 1024; }

 private:
  static long status(const std::string& key) {
    std::ifstream in("/proc/self/status");
    for (std::string line; std::getline(in, line);)
      if (line.rfind(key, 0) == 0) return std::stol(line.substr(key.size()));
    return 0;
  }
  long start_ = 0;
};

rt::Ref<DST_Preview> preview(const std::string& path) {
  return rt::New<DST_Preview>(rt::New<rt::FolderItem>(path));
}

// False if either picture is nil. Otherwise the two must be equal as images, pixel for pixel.
bool same(const rt::Ref<rt::Picture>& a, const rt::Ref<rt::Picture>& b) {
  return a && b && a->toImage() == b->toImage();
}

class PreviewTest : public EngineFixture {
 protected:
  // Thumbnails written by both the preview and the spawned thumbnailer land under the tree.
  PreviewTest() { setenv("XDG_CACHE_HOME", tree_.folder("cache").c_str(), 1); }
  // Restores the default display source after tests that replace it.
  ~PreviewTest() override { os::setDisplaySource({}); }

  // The fallback design as a tile of w by h.
  rt::Ref<rt::Picture> fallback(int w, int h) const {
    // Draws the app's alert design in the standard colours. Note that PreviewGL takes the height
    // before the width.
    return app_.alert->PreviewGL(Globals::DST_Colors(app_.alert->ColorCount()), h, w);
  }
  // Where a file manager looks for the file's thumbnail of the given size folder.
  std::string thumbnail(const std::string& path, const char* size = "normal") const {
    gchar* uri = g_filename_to_uri(path.c_str(), nullptr, nullptr);
    gchar* md5 = g_compute_checksum_for_string(G_CHECKSUM_MD5, uri, -1);
    std::string file = tree_.path("cache/thumbnails/") + size + "/" + md5 + ".png";
    g_free(md5);
    g_free(uri);
    return file;
  }

  TestApp app_;
};

// Nothing is drawn until `update`. The picture is then exactly 176 × 140 and differs from the
// fallback. A blue of 254 at the corner is what this test accepts as the white background.
TEST_F(PreviewTest, AGoodDesignRendersAtTheTileSizeOnlyWhenAsked) {
  auto p = preview(star("star.dst"));
  EXPECT_TRUE(p->isKosher());
  EXPECT_TRUE(p->currentImage().isNil());
  EXPECT_TRUE(p->showShadow());
  p->update(176, 140);
  ASSERT_FALSE(p->currentImage().isNil());
  EXPECT_EQ(p->currentImage()->Width(), 176);
  EXPECT_EQ(p->currentImage()->Height(), 140);
  EXPECT_FALSE(same(p->currentImage(), fallback(176, 140)));
  EXPECT_EQ(qBlue(p->currentImage()->toImage().pixel(0, 0)), 254) << "white background";
}

// Runs the thumbnailer as a thumbnail service does; answers its exit status.
int thumbnailer(const std::string& size, const std::string& input, const std::string& output) {
  std::vector<std::string> args = {THUMBNAILER_PATH, "-s", size, input, output};
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  pid_t pid = 0;
  if (posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0) return -1;
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// A zero extent on one or both sides still draws. A negative extent, zero total width or zero
// stitches gives the fallback. The thumbnailer must agree, exiting 0 for a drawn design and 1 for
// one it refuses.
TEST_F(PreviewTest, TheBrowserAndTheThumbnailerShowTheSameDesigns) {
  // A design the browser draws gets its icon in the file manager too, and one the browser shows
  // as the fallback design gets none.
  const struct {
    const char* name;
    std::initializer_list<HeaderEdit> edits;
    bool shown;
  } cases[] = {
      {"sound", {}, true},
      {"-X extent 0", {{kMinusX, 5, "0"}}, true},
      {"-Y extent 0", {{kMinusY, 5, "0"}}, true},
      {"+X and +Y extents 0", {{kPlusX, 5, "0"}, {kPlusY, 5, "0"}}, true},
      {"-X extent below 0", {{kMinusX, 5, "-12"}}, false},
      {"+Y extent below 0", {{kPlusY, 5, "-12"}}, false},
      {"no width", {{kMinusX, 5, "0"}, {kPlusX, 5, "0"}}, false},
      {"no stitches", {{kStitches, 7, "0"}}, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = star(std::string(c.name) + ".dst", c.edits);
    auto p = preview(path);
    EXPECT_EQ(p->isKosher(), c.shown);
    EXPECT_TRUE(p->currentImage().isNil()) << "nothing is drawn before a tile size is known";
    p->update(120, 90);
    ASSERT_FALSE(p->currentImage().isNil());
    EXPECT_EQ(same(p->currentImage(), fallback(120, 90)), !c.shown);
    EXPECT_EQ(thumbnailer("128", path, tree_.path(std::string(c.name) + ".png")), c.shown ? 0 : 1);
  }
}

// A missing file is not kosher. The first real tile size draws the fallback at that size.
TEST_F(PreviewTest, AFileThatDoesNotOpenShowsTheFallbackOnceATileSizeIsKnown) {
  auto p = preview(tree_.path("gone.dst"));
  EXPECT_FALSE(p->isKosher());
  EXPECT_TRUE(p->currentImage().isNil()) << "0 by 0 draws nothing";
  p->update(176, 176);
  EXPECT_TRUE(same(p->currentImage(), fallback(176, 176)));
}

// Applies to both a drawn design and a missing file. A later `update(0,0)` keeps the picture
// already on the tile instead of clearing it.
TEST_F(PreviewTest, ARenderThatAnswersNilKeepsTheTilesPicture) {
  for (const char* file : {"good.dst", "bad.dst"}) {
    SCOPED_TRACE(file);
    auto p = preview(file == std::string("good.dst") ? star(file) : tree_.path(file));
    p->update(80, 60);
    const rt::Ref<rt::Picture> shown = p->currentImage();
    ASSERT_FALSE(shown.isNil());
    p->update(0, 0);
    EXPECT_EQ(p->currentImage(), shown);
  }
}

// The header was read as sound before the file was cut to 100 bytes. The stitch data then fails at
// draw time, and the tile falls back.
TEST_F(PreviewTest, AStitchDataFailureDrawsTheFallbackAtTheTileSize) {
  auto p = preview(star("truncated.dst"));
  ASSERT_TRUE(p->isKosher());
  std::filesystem::resize_file(tree_.path("truncated.dst"), 100);
  p->update(64, 64);
  EXPECT_TRUE(same(p->currentImage(), fallback(64, 64)));
}

// Identity is the path. Equal paths compare 0, and another file or nil compares −1. A nil folder
// item raises for its identifier but `Name` answers empty.
TEST_F(PreviewTest, IdentityIsTheFilePath) {
  const std::string path = star("one.dst");
  auto a = preview(path), b = preview(path), other = preview(star("two.dst"));
  EXPECT_EQ(a->Operator_Compare(b), 0);
  EXPECT_TRUE(a->Unique_Identifier() == b->Unique_Identifier());
  EXPECT_EQ(a->Unique_Identifier().StringValue().bytes(), path);
  EXPECT_EQ(a->Operator_Compare(other), -1);
  EXPECT_EQ(a->Operator_Compare(nullptr), -1);
  auto nil = rt::New<DST_Preview>(rt::Ref<rt::FolderItem>());
  EXPECT_THROW(nil->Unique_Identifier(), rt::NilObjectException);
  EXPECT_EQ(nil->Name().bytes(), "") << "never raises";
}

// The header's label is preferred. An empty label falls back to the file name. The old getters
// answer nil and leave the tile unset.
TEST_F(PreviewTest, NameFallsBackToTheFileName) {
  EXPECT_EQ(preview(star("labelled.dst"))->Name().bytes(), "Star.DST");
  EXPECT_EQ(preview(star("blank name.dst", {{kLabel, 16, ""}}))->Name().bytes(), "blank name.dst");
  auto p = preview(star("old.dst"));
  EXPECT_TRUE(p->getRealPic_old(1).isNil());
  EXPECT_TRUE(p->getPic_OLD(10, 10).isNil());
  EXPECT_TRUE(p->currentImage().isNil());
}

TEST_F(PreviewTest, RealSizeFollowsTheDisplay) {
  os::setDisplaySource([] { return os::DisplayInfo{1440, 900, 331, 207}; });
  auto p = preview(star("real.dst"));
  for (const float scale : {1.0f, 0.25f}) {
    SCOPED_TRACE(scale);
    auto picture = p->getRealPic(scale);
    ASSERT_FALSE(picture.isNil());
    EXPECT_EQ(picture->Width(), int(rt::Round(p->Width() * (1440.0 / 331) * scale)));
    EXPECT_EQ(picture->Height(), int(rt::Round(p->Height() * (900.0 / 207) * scale)));
  }
  EXPECT_TRUE(p->currentImage().isNil()) << "the tile is left alone";

  for (const auto& info : {os::DisplayInfo{1440, 900, 0, 0}, os::DisplayInfo{1440, 900, 331, 0}}) {
    os::setDisplaySource([info] { return info; });
    EXPECT_TRUE(p->getRealPic(1).isNil());
  }
}

// The ceiling must be checked before allocating: after the nil answer, peak memory has grown by
// less than 32 MB. A zoom of 0.25 gives 8,200 × 0.25 = 2,050 pixels, which is under the ceiling.
TEST_F(PreviewTest, RealSizeBeyondTheCeilingIsNilAndAllocatesNothing) {
  // 820 mm a side at 10 pixels a millimetre: 8,200 pixels square, just over 64 megapixels.
  os::setDisplaySource([] { return os::DisplayInfo{1000, 1000, 100, 100}; });
  auto p = preview(
      star("large.dst",
           {{kPlusX, 5, "4100"}, {kMinusX, 5, "4100"}, {kPlusY, 5, "4100"}, {kMinusY, 5, "4100"}}));
  ASSERT_TRUE(p->isKosher());
  // Guards the premise that full size really exceeds the ceiling.
  ASSERT_GT(8200LL * 8200, DST_Preview::kMaxRealPixels);
  const PeakMemory peak;
  EXPECT_TRUE(p->getRealPic(1).isNil());
  EXPECT_LT(peak.growthMB(), 32);
  auto quarter = p->getRealPic(0.25f);
  ASSERT_FALSE(quarter.isNil()) << "a zoom under the ceiling draws";
  EXPECT_EQ(quarter->Width(), 2050);

  // About 20 metres a side, and sizes beyond Integer.
  auto huge = preview(star(
      "huge.dst",
      {{kPlusX, 5, "99999"}, {kMinusX, 5, "99999"}, {kPlusY, 5, "99999"}, {kMinusY, 5, "99999"}}));
  // A zoom of 1e9 pushes the size past Integer, and the answer is still nil.
  EXPECT_TRUE(huge->getRealPic(1).isNil());
  EXPECT_TRUE(huge->getRealPic(1e9f).isNil());
}

// Whatever the header claims, the tile is exactly the size asked for, saving the icon leaves it
// unchanged, and any real-size picture stays within `kMaxRealPixels`.
TEST_F(PreviewTest, EveryPictureOfADamagedHeaderIsBoundedByWhereItIsShown) {
  os::setDisplaySource([] { return os::DisplayInfo{1200, 800, 300, 200}; });
  const struct {
    const char* name;
    std::initializer_list<HeaderEdit> edits;
    bool kosher;
  } cases[] = {
      {"10 metres, extents below 0",
       {{kPlusX, 5, "99999"}, {kMinusX, 5, "-1"}, {kPlusY, 5, "99999"}, {kMinusY, 5, "-1"}},
       false},
      {"20 metres, sound",
       {{kPlusX, 5, "99999"}, {kMinusX, 5, "99999"}, {kPlusY, 5, "99999"}, {kMinusY, 5, "99999"}},
       true},
      {"every extent 0",
       {{kPlusX, 5, "0"}, {kMinusX, 5, "0"}, {kPlusY, 5, "0"}, {kMinusY, 5, "0"}},
       false},
      {"+X below 0", {{kPlusX, 5, "-500"}}, false},
      {"one-sided", {{kMinusX, 5, "0"}, {kMinusY, 5, "0"}}, true},
  };
  const PeakMemory peak;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto p = preview(star(std::string(c.name) + ".dst", c.edits));
    EXPECT_EQ(p->isKosher(), c.kosher);
    EXPECT_TRUE(p->currentImage().isNil());
    p->update(176, 140);
    ASSERT_FALSE(p->currentImage().isNil());
    EXPECT_EQ(p->currentImage()->Width(), 176);
    EXPECT_EQ(p->currentImage()->Height(), 140);
    p->SetCustomIcon();
    EXPECT_EQ(p->currentImage()->Width(), 176);
    EXPECT_EQ(p->currentImage()->Height(), 140);
    for (const float scale : {1.0f, 8.0f}) {
      const rt::Ref<rt::Picture> real = p->getRealPic(scale);
      // A nil answer is allowed. Only a picture that was drawn is held to the ceiling.
      if (real) {
        EXPECT_LE(std::int64_t{real->Width()} * real->Height(), DST_Preview::kMaxRealPixels);
      }
    }
    EXPECT_EQ(p->currentImage()->Width(), 176);
  }
  // A header's claimed size once cost gigabytes here. The checked build's allocator holds up to
  // 256 MB of freed memory back from reuse, which counts towards the peak.
  EXPECT_LT(peak.growthMB(), 512);
}

// With the tile's picture cleared, asking for the real size of a design that cannot be shown
// answers nil. It also redraws the tile as the fallback at the last tile size, 90 × 70.
TEST_F(PreviewTest, RealSizeOfADesignThatCannotBeShownRedrawsTheTile) {
  os::setDisplaySource([] { return os::DisplayInfo{1440, 900, 331, 207}; });
  auto p = preview(star("flat.dst", {{kMinusX, 5, "-12"}}));
  p->update(90, 70);
  p->curPic = nullptr;
  EXPECT_TRUE(p->getRealPic(1).isNil());
  EXPECT_TRUE(same(p->currentImage(), fallback(90, 70)));
}

TEST_F(PreviewTest, SavingTheIconWritesTheThumbnailAFileManagerLooksUp) {
  for (const char* name : {"plain.dst", "with space.dst", "colon:in name.dst", "latin\xe9.dst"}) {
    SCOPED_TRACE(name);
    const std::string path = star(name);
    auto p = preview(path);
    p->update(50, 50);
    const rt::Ref<rt::Picture> tile = p->currentImage();
    p->SetCustomIcon();
    EXPECT_TRUE(std::filesystem::exists(thumbnail(path)));
    EXPECT_EQ(p->currentImage(), tile) << "the tile is unchanged";
  }
}

// With no larger folders present, only normal is written. After the large and x-large folders are
// made, those are written too, at 256 and 512 pixels, while xx-large still is not.
TEST_F(PreviewTest, TheSavedIconIsThePictureTheThumbnailerDrawsAtEverySizeInUse) {
  // One design, one icon: a file manager that draws the icon itself shows what Save Preview
  // wrote, on a clear background rather than a white tile, at whichever size it shows. The
  // larger sizes are written where a reader has made their folder.
  const std::string path = star("star.dst");
  const std::string first = star("first.dst");
  preview(first)->SetCustomIcon();
  for (const char* size : {"large", "x-large", "xx-large"})
    EXPECT_FALSE(std::filesystem::exists(thumbnail(first, size))) << size << " not in use";
  for (const char* size : {"large", "x-large"})
    std::filesystem::create_directories(tree_.path("cache/thumbnails/") + size);
  preview(path)->SetCustomIcon();
  EXPECT_FALSE(std::filesystem::exists(thumbnail(path, "xx-large")));
  for (const auto& [folder, side] :
       {std::pair{"normal", 128}, std::pair{"large", 256}, std::pair{"x-large", 512}}) {
    SCOPED_TRACE(folder);
    QImage saved(QString::fromStdString(thumbnail(path, folder)));
    ASSERT_FALSE(saved.isNull());
    const std::string drawn = tree_.path("drawn.png");
    ASSERT_EQ(thumbnailer(std::to_string(side), path, drawn), 0);
    QImage own(QString::fromStdString(drawn));
    ASSERT_FALSE(own.isNull());
    saved = saved.convertToFormat(QImage::Format_ARGB32);
    own = own.convertToFormat(QImage::Format_ARGB32);
    ASSERT_EQ(saved.size(), QSize(side, side));
    ASSERT_EQ(own.size(), saved.size());
    // The corner is fully transparent, not a white tile.
    EXPECT_EQ(qAlpha(saved.pixel(0, 0)), 0);
    // The same pixels, up to the rounding of taking the premultiplied colours apart.
    int worst = 0, inked = 0;
    for (int y = 0; y < saved.height(); ++y)
      for (int x = 0; x < saved.width(); ++x) {
        const QRgb a = saved.pixel(x, y), b = own.pixel(x, y);
        inked += qAlpha(a) == 255;
        // Colours are compared only where alpha is at least 8. Below that, undoing
        // premultiplication can differ by far more than one step.
        worst = std::max({worst, std::abs(qAlpha(a) - qAlpha(b)),
                          qAlpha(a) < 8 ? 0 : std::abs(qRed(a) - qRed(b)),
                          qAlpha(a) < 8 ? 0 : std::abs(qGreen(a) - qGreen(b)),
                          qAlpha(a) < 8 ? 0 : std::abs(qBlue(a) - qBlue(b))});
      }
    EXPECT_LE(worst, 1);
    // More than 100 fully opaque pixels shows the design itself was drawn, not an empty icon.
    EXPECT_GT(inked, 100);
  }
}

TEST_F(PreviewTest, ADenseDesignGetsItsIconAtEverySizeInUse) {
  // 100,000 stitches 40 mm across: its icon was once drawn at 128 pixels and refused at 256,
  // the size GNOME Files asks for.
  const std::string path = tree_.path("dense.dst");
  const std::vector<uint8_t> bytes = dst_writer::disc(100'000, 40);
  std::ofstream(path, std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()),
             static_cast<std::streamsize>(bytes.size()));
  // Making the large folder asks for the 256-pixel icon alongside the normal one.
  std::filesystem::create_directories(tree_.path("cache/thumbnails/large"));
  preview(path)->SetCustomIcon();
  for (const char* size : {"normal", "large"})
    EXPECT_TRUE(std::filesystem::exists(thumbnail(path, size))) << size;
}

TEST_F(PreviewTest, SavingTheIconForgetsTheDesignsFailedThumbnails) {
  // A file manager that met the design before it could draw it recorded a failure under the
  // thumbnail's name, in a folder of its own, and shows the generic icon while it is there.
  const std::string path = star("star.dst"), other = star("other.dst");
  // A failure record has the thumbnail's own file name, under fail/<reader>/.
  const auto failure = [this](const std::string& file, const char* reader) {
    const std::string normal = thumbnail(file);
    return tree_.path("cache/thumbnails/fail/") + reader + "/" +
           std::filesystem::path(normal).filename().string();
  };
  for (const char* reader : {"gnome-thumbnail-factory", "another-reader"})
    for (const std::string& file : {path, other}) {
      std::filesystem::create_directories(
          std::filesystem::path(failure(file, reader)).parent_path());
      std::ofstream(failure(file, reader)) << "failed";
    }
  // Saving removes this design's record under every reader's folder and leaves the other design's
  // records.
  preview(path)->SetCustomIcon();
  ASSERT_TRUE(std::filesystem::exists(thumbnail(path)));
  for (const char* reader : {"gnome-thumbnail-factory", "another-reader"}) {
    EXPECT_FALSE(std::filesystem::exists(failure(path, reader))) << reader;
    EXPECT_TRUE(std::filesystem::exists(failure(other, reader))) << reader << ": another file's";
  }
}

// Before any tile size, saving neither writes nor draws. After a tile size is known, saving writes
// no icon but redraws the tile as the fallback. A file deleted after its preview was made gets no
// icon either.
TEST_F(PreviewTest, NoIconForADesignThatCannotBeShown) {
  const std::string flat = star("flat.dst", {{kMinusX, 5, "-12"}});
  auto p = preview(flat);
  p->SetCustomIcon();
  EXPECT_TRUE(p->currentImage().isNil()) << "no tile size yet";
  p->update(90, 70);
  p->curPic = nullptr;
  p->SetCustomIcon();
  EXPECT_FALSE(std::filesystem::exists(thumbnail(flat)));
  EXPECT_TRUE(same(p->currentImage(), fallback(90, 70)));

  const std::string gone = star("gone.dst");
  auto q = preview(gone);
  std::filesystem::remove(gone);
  q->SetCustomIcon();
  EXPECT_FALSE(std::filesystem::exists(thumbnail(gone)));
}

// Each picture size decides which single size folder, if any, receives the icon. 1024 square is
// written to xx-large, 1025 square to none, and both 600 × 400 and 400 × 1100 to normal.
TEST_F(PreviewTest, TheIconWriterTakesPicturesUpToIconSizeInOneDirection) {
  const struct {
    int w, h;
    const char* written;  // the size folder, or none
  } cases[] = {
      {600, 400, "normal"}, {1025, 1025, nullptr}, {1024, 1024, "xx-large"}, {400, 1100, "normal"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
    const std::string path = star(std::to_string(c.w) + "x" + std::to_string(c.h) + ".dst");
    Hoopkit_Helpers::SetCustomIcon(rt::New<rt::FolderItem>(path),
                                   rt::New<rt::Picture>(c.w, c.h, 32));
    for (const char* size : {"normal", "large", "x-large", "xx-large"})
      EXPECT_EQ(std::filesystem::exists(thumbnail(path, size)),
                c.written && std::string(c.written) == size)
          << size;
  }
  // A nil folder item or a nil picture raises nothing and writes nothing.
  EXPECT_NO_THROW(Hoopkit_Helpers::SetCustomIcon(nullptr, rt::New<rt::Picture>(10, 10, 32)));
  EXPECT_NO_THROW(Hoopkit_Helpers::SetCustomIcon(rt::New<rt::FolderItem>(star("x.dst")), nullptr));
  EXPECT_FALSE(std::filesystem::exists(thumbnail(tree_.path("x.dst"))));
}

}  // namespace
