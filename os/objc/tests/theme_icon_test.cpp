#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <cstdlib>

#include "os/objc/ThemeIcon.h"

namespace {

// A theme of our own, first in the user's data folder, with one icon as a 16-pixel bitmap (blue)
// and as a scalable drawing (its left half red).
class OwnTheme : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(home.isValid());
    const QString theme = home.path() + "/icons/Adwaita";
    ASSERT_TRUE(QDir().mkpath(theme + "/16x16/places"));
    ASSERT_TRUE(QDir().mkpath(theme + "/scalable/places"));
    write(theme + "/index.theme",
          "[Icon Theme]\nName=Adwaita\nDirectories=16x16/places,scalable/places\n\n"
          "[16x16/places]\nSize=16\nType=Fixed\n\n"
          "[scalable/places]\nSize=16\nMinSize=8\nMaxSize=256\nType=Scalable\n");
    write(theme + "/scalable/places/half-square.svg",
          "<svg xmlns='http://www.w3.org/2000/svg' width='16' height='16' viewBox='0 0 16 16'>"
          "<rect x='0' y='0' width='8' height='16' fill='#ff0000'/></svg>");
    QImage blue(16, 16, QImage::Format_ARGB32);
    blue.fill(qRgb(0, 0, 255));
    ASSERT_TRUE(blue.save(theme + "/16x16/places/half-square.png"));
    before = qgetenv("XDG_DATA_HOME");
    setenv("XDG_DATA_HOME", home.path().toLocal8Bit().constData(), 1);
  }
  void TearDown() override {
    if (before.isEmpty())
      unsetenv("XDG_DATA_HOME");
    else
      setenv("XDG_DATA_HOME", before.constData(), 1);
  }
  static void write(const QString& path, const QByteArray& text) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(text);
  }

  QTemporaryDir home;
  QByteArray before;
};

TEST_F(OwnTheme, AScalableIconIsDrawnSharpAtTheAskedSize) {
  for (const int size : {24, 96, 200}) {
    SCOPED_TRACE(size);
    const QImage icon = os::objc::ThemeIcon::find({"half-square"}, size);
    ASSERT_EQ(icon.size(), QSize(size, size));
    const int middle = size / 2;
    // The drawing's edge falls between two pixels, as it would not in a scaled bitmap.
    EXPECT_EQ(icon.pixel(middle - 1, middle), qRgb(255, 0, 0));
    EXPECT_EQ(qAlpha(icon.pixel(middle, middle)), 0);
  }
}

TEST_F(OwnTheme, ABitmapOfExactlyTheSizeIsPreferred) {
  const QImage icon = os::objc::ThemeIcon::find({"half-square"}, 16);
  ASSERT_EQ(icon.size(), QSize(16, 16));
  EXPECT_EQ(icon.pixel(12, 8), qRgb(0, 0, 255));
}

// An icon made as a drawing tool writes it, with a clipping path, in the theme, and as a bitmap of
// the asked size in its parent: Qt would draw the first on a black square.
TEST_F(OwnTheme, AnIconBeyondSvgTinyGivesWayToAParentsBitmap) {
  const QString own = home.path() + "/icons/Adwaita", parent = home.path() + "/icons/Older";
  write(own + "/index.theme",
        "[Icon Theme]\nName=Adwaita\nInherits=Older\nDirectories=scalable/places\n\n"
        "[scalable/places]\nSize=16\nMinSize=8\nMaxSize=256\nType=Scalable\n");
  write(own + "/scalable/places/clipped.svg",
        "<svg xmlns='http://www.w3.org/2000/svg' width='16' height='16' viewBox='0 0 16 16'>"
        "<clipPath id='c'><rect width='16' height='16'/></clipPath>"
        "<g clip-path='url(#c)'><rect x='4' y='4' width='8' height='8' fill='#ff0000'/></g></svg>");
  ASSERT_TRUE(QDir().mkpath(parent + "/48x48/places"));
  write(parent + "/index.theme",
        "[Icon Theme]\nName=Older\nDirectories=48x48/places\n\n"
        "[48x48/places]\nSize=48\nType=Fixed\n");
  QImage green(48, 48, QImage::Format_ARGB32);
  green.fill(Qt::transparent);
  green.setPixel(24, 24, qRgb(0, 255, 0));
  ASSERT_TRUE(green.save(parent + "/48x48/places/clipped.png"));

  const QImage icon = os::objc::ThemeIcon::find({"clipped"}, 48);
  ASSERT_EQ(icon.size(), QSize(48, 48));
  EXPECT_EQ(icon.pixel(24, 24), qRgb(0, 255, 0));
  EXPECT_EQ(qAlpha(icon.pixel(0, 0)), 0);
}

}  // namespace
