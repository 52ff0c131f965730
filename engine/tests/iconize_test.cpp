// The custom icon writer, through the runtime's services, checked as a file manager reads the
// thumbnail cache.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QCryptographicHash>
#include <QImage>
#include <QUrl>
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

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

  void iconize(const rt::Ref<rt::Picture>& pic, PluginStringRef path) {
    Iconize(rt::pluginHandle(pic.get()), path);
    rt::pluginObject(reinterpret_cast<PluginObjectRef>(path))->release();
  }

  designwriter::TempFolder folder_;
  const std::string cache_ = folder_.path("cache");
  rt::PluginHost host_;
};

TEST_F(IconizeTest, WritesAThumbnailOfEachSizeThatAFileManagerAccepts) {
  const std::string path = folder_.write("my design \xc3\xa9.dst", {1, 2, 3, 4});
  struct stat before {};
  ASSERT_EQ(stat(path.c_str(), &before), 0);

  iconize(picture(200, 100), rt::PluginHost::newString(rt::String(path)));

  const QByteArray uri = QUrl::fromLocalFile(QString::fromStdString(path)).toEncoded();
  const std::string name =
      QCryptographicHash::hash(uri, QCryptographicHash::Md5).toHex().toStdString() + ".png";
  const struct {
    const char* folder;
    int side;
  } sizes[] = {{"normal", 128}, {"large", 256}, {"x-large", 512}};
  EXPECT_EQ(mode(cache_ + "/thumbnails"), 0700u);
  for (const auto& size : sizes) {
    SCOPED_TRACE(size.folder);
    const fs::path folder = cache_ + "/thumbnails/" + size.folder;
    EXPECT_EQ(mode(folder), 0700u);
    EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator()), 1)
        << "no temporary file is left behind";
    const fs::path file = folder / name;
    EXPECT_EQ(mode(file), 0600u);
    QImage thumbnail;
    ASSERT_TRUE(thumbnail.load(QString::fromStdString(file.string()), "PNG"));
    // Made smaller to fit, never larger.
    const int side = std::min(size.side, 200);
    EXPECT_EQ(thumbnail.width(), side);
    EXPECT_EQ(thumbnail.height(), side / 2);
    EXPECT_EQ(thumbnail.text("Thumb::URI").toUtf8(), uri);
    EXPECT_EQ(thumbnail.text("Thumb::MTime").toLongLong(), before.st_mtime);
    EXPECT_EQ(thumbnail.text("Thumb::Size").toLongLong(), 4);
    EXPECT_TRUE(thumbnail.text("Thumb::Mimetype").contains('/'));
    EXPECT_FALSE(thumbnail.text("Software").isEmpty());
    EXPECT_EQ(thumbnail.pixel(side / 8, side / 8), qRgb(0, 0, 0));
    EXPECT_EQ(thumbnail.pixel(side * 7 / 8, side * 3 / 8), qRgb(255, 0, 0));
  }

  struct stat after {};
  ASSERT_EQ(stat(path.c_str(), &after), 0);
  EXPECT_EQ(after.st_mtim.tv_nsec, before.st_mtim.tv_nsec);
  EXPECT_EQ(after.st_mtime, before.st_mtime);
  EXPECT_EQ(contents(path), std::string("\x01\x02\x03\x04"));
}

TEST_F(IconizeTest, WritesNothingWhereNoFileExists) {
  for (const char* path : {"/no/such/file.dst", ""}) {
    SCOPED_TRACE(path);
    iconize(picture(64, 64), rt::PluginHost::newString(rt::String(path)));
  }
  Iconize(rt::pluginHandle(picture(64, 64).get()), nullptr);
  EXPECT_FALSE(fs::exists(cache_));
}

// The thumbnail's name a file manager looks up for a path.
std::string thumbnailFor(const std::string& cache, const std::string& path) {
  const QByteArray uri = QUrl::fromLocalFile(QString::fromStdString(path)).toEncoded();
  return cache + "/thumbnails/normal/" +
         QCryptographicHash::hash(uri, QCryptographicHash::Md5).toHex().toStdString() + ".png";
}

TEST_F(IconizeTest, APathWithTwoLeadingSlashesGetsTheThumbnailOfItsFile) {
  const std::string path = folder_.write("double.dst", {1});
  iconize(picture(64, 64), rt::PluginHost::newString(rt::String("/" + path)));
  EXPECT_TRUE(fs::exists(thumbnailFor(cache_, path)));
}

TEST_F(IconizeTest, APathHoldingAZeroByteGetsNoIcon) {
  const std::string path = folder_.write("real.dst", {1});
  iconize(picture(64, 64), rt::PluginHost::newString(rt::String(path + std::string("\0.x", 3))));
  EXPECT_FALSE(fs::exists(cache_));
}

}  // namespace
