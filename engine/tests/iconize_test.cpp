// The custom icon writer, through the runtime's services, checked as a file manager reads the
// thumbnail cache.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QCryptographicHash>
#include <QImage>
#include <QUrl>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Iconize.h"
#include "engine/PluginServices.h"
#include "runtime/graphics/Picture.h"
#include "runtime/plugins/PluginHost.h"
#include "support/DesignWriter.h"

namespace {

namespace fs = std::filesystem;

std::string contents(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

unsigned mode(const fs::path& path) {
  struct stat info {};
  stat(path.c_str(), &info);
  return info.st_mode & 0777;
}

class IconizeTest : public ::testing::Test {
 protected:
  IconizeTest() {
    setenv("XDG_CACHE_HOME", cache_.c_str(), 1);
    PluginServices::setResolver(rt::PluginHost::resolver());
  }
  ~IconizeTest() override { unsetenv("XDG_CACHE_HOME"); }

  // A picture of one colour, with a black top-left quarter.
  static rt::Ref<rt::Picture> picture(int width, int height) {
    auto pic = rt::New<rt::Picture>(width, height, 32);
    pic->pixels().fill(qRgb(255, 0, 0));
    for (int y = 0; y < height / 2; ++y)
      for (int x = 0; x < width / 2; ++x) pic->pixels().setPixel(x, y, qRgb(0, 0, 0));
    return pic;
  }

  // Whether the icon was written, as the engine answers.
  bool iconize(const rt::Ref<rt::Picture>& pic, PluginStringRef path) {
    const bool written = Iconize(rt::pluginHandle(pic.get()), path);
    rt::pluginObject(reinterpret_cast<PluginObjectRef>(path))->release();
    return written;
  }

  designwriter::TempFolder folder_;
  const std::string cache_ = folder_.path("cache");
  rt::PluginHost host_;
};

// The thumbnail's name a file manager looks up for a path.
std::string thumbnailName(const std::string& path) {
  const QByteArray uri = QUrl::fromLocalFile(QString::fromStdString(path)).toEncoded();
  return QCryptographicHash::hash(uri, QCryptographicHash::Md5).toHex().toStdString() + ".png";
}

TEST_F(IconizeTest, WritesTheNormalThumbnailAsAFileManagerAcceptsIt) {
  const std::string path = folder_.write("my design \xc3\xa9.dst", {1, 2, 3, 4});
  const timespec fractional[2] = {{1700000000, 0}, {1700000123, 456789000}};
  ASSERT_EQ(utimensat(AT_FDCWD, path.c_str(), fractional, 0), 0);
  struct stat before {};
  ASSERT_EQ(stat(path.c_str(), &before), 0);

  EXPECT_TRUE(iconize(picture(200, 100), rt::PluginHost::newString(rt::String(path))));

  const QByteArray uri = QUrl::fromLocalFile(QString::fromStdString(path)).toEncoded();
  EXPECT_EQ(mode(cache_ + "/thumbnails"), 0700u);
  const fs::path folder = cache_ + "/thumbnails/normal";
  EXPECT_EQ(mode(folder), 0700u);
  EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator()), 1)
      << "no temporary file is left behind";
  const fs::path file = folder / thumbnailName(path);
  EXPECT_EQ(mode(file), 0600u);
  QImage thumbnail;
  ASSERT_TRUE(thumbnail.load(QString::fromStdString(file.string()), "PNG"));
  // Made smaller to fit 128 pixels.
  EXPECT_EQ(thumbnail.width(), 128);
  EXPECT_EQ(thumbnail.height(), 64);
  EXPECT_EQ(thumbnail.text("Thumb::URI").toUtf8(), uri);
  EXPECT_EQ(thumbnail.text("Thumb::MTime"), QString::number(before.st_mtime));
  EXPECT_EQ(thumbnail.text("Thumb::Size").toLongLong(), 4);
  EXPECT_TRUE(thumbnail.text("Thumb::Mimetype").contains('/'));
  EXPECT_FALSE(thumbnail.text("Software").isEmpty());
  EXPECT_EQ(thumbnail.pixel(16, 8), qRgb(0, 0, 0));
  EXPECT_EQ(thumbnail.pixel(112, 24), qRgb(255, 0, 0));

  // The design file is never written: its contents and times are as they were.
  struct stat after {};
  ASSERT_EQ(stat(path.c_str(), &after), 0);
  EXPECT_EQ(after.st_mtim.tv_sec, before.st_mtim.tv_sec);
  EXPECT_EQ(after.st_mtim.tv_nsec, before.st_mtim.tv_nsec);
  EXPECT_EQ(contents(path), std::string("\x01\x02\x03\x04"));
}

// The values of a PNG file's text chunks under a key, in the file's order.
std::vector<std::string> textChunks(const std::string& png, const std::string& key) {
  std::vector<std::string> values;
  for (std::size_t at = 8; at + 12 <= png.size();) {
    const auto byte = [&](std::size_t i) { return std::uint32_t(std::uint8_t(png[at + i])); };
    const std::uint32_t length = byte(0) << 24 | byte(1) << 16 | byte(2) << 8 | byte(3);
    const std::string body = png.substr(at + 8, length);
    if (png.compare(at + 4, 4, "tEXt") == 0 && body.starts_with(key + '\0'))
      values.push_back(body.substr(key.size() + 1));
    at += 12 + std::size_t(length);
  }
  return values;
}

// What GIO says of the file's thumbnail: "TRUE" when it finds it current.
std::string thumbnailValidity(const std::string& path) {
  const std::string command = "gio info -a thumbnail::is-valid '" + path + "'";
  std::FILE* gio = popen(command.c_str(), "r");
  if (!gio) return {};
  std::string said;
  char line[512];
  while (std::fgets(line, sizeof line, gio))
    if (std::string_view(line).find("thumbnail::is-valid: ") != std::string_view::npos)
      said = std::string(line).substr(std::string(line).find(": ") + 2);
  pclose(gio);
  while (!said.empty() && said.back() == '\n') said.pop_back();
  return said;
}

TEST_F(IconizeTest, RecordsTheTimeInWholeSecondsAsGLibChecksIt) {
  // The standard's time is whole seconds: GLib takes one with a fraction for a stale thumbnail.
  for (const long nanoseconds : {456789000L, 5000L, 0L}) {
    SCOPED_TRACE(nanoseconds);
    // Appended, not concatenated: gcc 12 warns falsely of overlapping copies in `"t" + s + ".dst"`.
    std::string name = "t";
    name.append(std::to_string(nanoseconds)).append(".dst");
    const std::string path = folder_.write(name, {1});
    const timespec times[2] = {{1700000000, 0}, {1700000123, nanoseconds}};
    ASSERT_EQ(utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
    iconize(picture(32, 32), rt::PluginHost::newString(rt::String(path)));
    const std::string png = contents(cache_ + "/thumbnails/normal/" + thumbnailName(path));
    EXPECT_EQ(textChunks(png, "Thumb::MTime"), std::vector<std::string>{"1700000123"});
    EXPECT_EQ(textChunks(png, "Thumb::URI").size(), 1u);
    EXPECT_EQ(thumbnailValidity(path), "TRUE");
  }
}

TEST_F(IconizeTest, LeavesNoCopyOfAnotherSizeBehind) {
  // Copies of an earlier picture at every other size, as a file manager or an earlier Save
  // Preview left them: once the file changes they would be stale, and GLib reports a larger
  // copy before the normal one.
  const std::string path = folder_.write("d.dst", {1});
  const std::string other = folder_.write("other.dst", {1});
  for (const char* size : {"large", "x-large", "xx-large"}) {
    fs::create_directories(cache_ + "/thumbnails/" + size);
    for (const std::string& p : {path, other})
      std::ofstream(cache_ + "/thumbnails/" + size + "/" + thumbnailName(p)) << "old";
  }
  iconize(picture(64, 64), rt::PluginHost::newString(rt::String(path)));
  EXPECT_TRUE(fs::exists(cache_ + "/thumbnails/normal/" + thumbnailName(path)));
  for (const char* size : {"large", "x-large", "xx-large"}) {
    SCOPED_TRACE(size);
    EXPECT_FALSE(fs::exists(cache_ + "/thumbnails/" + size + "/" + thumbnailName(path)));
    EXPECT_TRUE(fs::exists(cache_ + "/thumbnails/" + size + "/" + thumbnailName(other)));
  }
}

TEST_F(IconizeTest, APictureOfAThumbnailSizesSideIsThatSizesThumbnailAlone) {
  // Save Preview writes each size in use from a picture drawn at that size.
  const std::string path = folder_.write("sized.dst", {1});
  const struct {
    const char* folder;
    int side;
  } sizes[] = {{"normal", 128}, {"large", 256}, {"x-large", 512}, {"xx-large", 1024}};
  for (const auto& size : sizes) {
    SCOPED_TRACE(size.folder);
    iconize(picture(size.side / 2, size.side), rt::PluginHost::newString(rt::String(path)));
    QImage thumbnail;
    ASSERT_TRUE(thumbnail.load(
        QString::fromStdString(cache_ + "/thumbnails/" + size.folder + "/" + thumbnailName(path)),
        "PNG"));
    EXPECT_EQ(thumbnail.size(), QSize(size.side / 2, size.side)) << "as drawn, not scaled";
  }
  for (const auto& size : sizes)
    EXPECT_TRUE(fs::exists(cache_ + "/thumbnails/" + size.folder + "/" + thumbnailName(path)))
        << size.folder << ": each size's copy stays";
}

TEST_F(IconizeTest, KeepsTheClearBackgroundOfThePicture) {
  const std::string path = folder_.write("clear.dst", {1});
  auto pic = rt::New<rt::Picture>(64, 64);  // transparent
  for (int y = 0; y < 32; ++y)
    for (int x = 0; x < 64; ++x) pic->pixels().setPixel(x, y, qRgba(0, 0, 255, 255));
  iconize(pic, rt::PluginHost::newString(rt::String(path)));
  QImage thumbnail;
  ASSERT_TRUE(thumbnail.load(
      QString::fromStdString(cache_ + "/thumbnails/normal/" + thumbnailName(path)), "PNG"));
  EXPECT_TRUE(thumbnail.hasAlphaChannel());
  EXPECT_EQ(thumbnail.pixel(10, 10), qRgba(0, 0, 255, 255));
  EXPECT_EQ(qAlpha(thumbnail.pixel(10, 50)), 0);
}

TEST_F(IconizeTest, WritesNothingWhereNoFileExists) {
  for (const char* path : {"/no/such/file.dst", ""}) {
    SCOPED_TRACE(path);
    EXPECT_FALSE(iconize(picture(64, 64), rt::PluginHost::newString(rt::String(path))));
  }
  EXPECT_FALSE(Iconize(rt::pluginHandle(picture(64, 64).get()), nullptr));
  EXPECT_FALSE(fs::exists(cache_));
}

// A cache that cannot be written (here a file where its folder belongs, which holds for root
// too) leaves the file without its icon, and the engine says so.
TEST_F(IconizeTest, AnswersThatNoIconWasWrittenWhereTheCacheCannotBeWritten) {
  const std::string path = folder_.write("design.dst", {1});
  for (const char* blocked : {"thumbnails", "thumbnails/normal"}) {
    SCOPED_TRACE(blocked);
    fs::remove_all(cache_);
    fs::create_directories(fs::path(cache_ + "/" + blocked).parent_path());
    std::ofstream(cache_ + "/" + blocked) << "not a folder";
    EXPECT_FALSE(iconize(picture(64, 64), rt::PluginHost::newString(rt::String(path))));
  }
}

std::string thumbnailFor(const std::string& cache, const std::string& path) {
  return cache + "/thumbnails/normal/" + thumbnailName(path);
}

TEST_F(IconizeTest, APathWithTwoLeadingSlashesGetsTheThumbnailOfItsFile) {
  const std::string path = folder_.write("double.dst", {1});
  iconize(picture(64, 64), rt::PluginHost::newString(rt::String("/" + path)));
  EXPECT_TRUE(fs::exists(thumbnailFor(cache_, path)));
}

TEST_F(IconizeTest, APathHoldingAZeroByteGetsNoIcon) {
  const std::string path = folder_.write("real.dst", {1});
  EXPECT_FALSE(iconize(picture(64, 64),
                       rt::PluginHost::newString(rt::String(path + std::string("\0.x", 3)))));
  EXPECT_FALSE(fs::exists(cache_));
}

}  // namespace
