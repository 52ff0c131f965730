/*
 * Builds pictures from a size, a file or a raw pixel buffer, and derives from them the grey mask
 * and the composite that toImage answers. A picture owns at most one Graphics and one mask. Each
 * is made on first request and kept, and the destructor detaches the graphics so that any
 * reference still held stops drawing. toImage caches its composite under the two images' cache
 * keys. holdPixels and releasePixels count holders, so that toImage answers independent copies
 * while the memory is pinned.
 */
#include "runtime/graphics/Picture.h"

#include <fcntl.h>
#include <unistd.h>

#include <QFile>
#include <QImageReader>
#include <algorithm>
#include <array>
#include <cstdint>

#include "runtime/core/FolderItem.h"
#include "runtime/graphics/Graphics.h"

namespace rt {

namespace {

bool isDepth(int depth) {
  static constexpr std::array kDepths{1, 2, 4, 8, 16, 24, 32};
  for (int d : kDepths)
    if (d == depth) return true;
  return false;
}

// Turns one 4-byte source pixel into a premultiplied QRgb. BGRA swaps the first and third bytes,
// Ignored makes the pixel opaque, and Straight is premultiplied here.
QRgb readPixel(const std::uint8_t* p, const PixelLayout& layout) {
  const bool bgra = layout.channels == PixelLayout::Channels::BGRA;
  const int r = bgra ? p[2] : p[0];
  const int g = p[1];
  const int b = bgra ? p[0] : p[2];
  switch (layout.alpha) {
    case PixelLayout::Alpha::Ignored:
      return qRgb(r, g, b);
    case PixelLayout::Alpha::Straight:
      return qPremultiply(qRgba(r, g, b, p[3]));
    case PixelLayout::Alpha::Premultiplied:
      // A premultiplied channel can never exceed alpha; clamp bad input rather than overflow.
      return qRgba(std::min<int>(r, p[3]), std::min<int>(g, p[3]), std::min<int>(b, p[3]), p[3]);
  }
  return 0;
}

}  // namespace

// Every size-made picture gets its image here, so a zero or negative side throws before any memory
// is asked for; a null QImage means the allocation failed.
QImage Picture::newImage(int width, int height) {
  if (width < 1 || height < 1)
    throw OutOfBoundsException("A picture needs a width and a height of at least 1 pixel");
  QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
  if (image.isNull()) throw OutOfMemoryException("Not enough memory for the picture");
  return image;
}

// The depth is checked only after the image exists, and it is only stored: the pixels stay ARGB32
// whatever depth is given.
Picture::Picture(int width, int height, int depth)
    : image_(newImage(width, height)), depth_(depth) {
  if (!isDepth(depth)) throw OutOfBoundsException("Unsupported picture depth");
  image_.fill(Qt::white);
}

Picture::Picture(int width, int height) : image_(newImage(width, height)), ownAlpha_(true) {
  image_.fill(Qt::transparent);
}

Picture::Picture(QImage image, bool ownAlpha) : image_(std::move(image)), ownAlpha_(ownAlpha) {}

Picture::~Picture() {
  // A Graphics that outlives its picture draws nothing from then on.
  if (graphics_) graphics_->detachTarget();
}

Ref<Picture> Picture::Open(const std::filesystem::path& path) {
  // Opened by its bytes, whatever their encoding; the reader takes only what it needs, so a
  // large file that is no picture is not read whole.
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return nullptr;
  QFile file;
  if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
    ::close(fd);
    return nullptr;
  }
  QImageReader reader(&file);
  // The size comes from the file's header: a picture too large to hold is no picture.
  const QSize size = reader.size();
  // An invalid size (header unread) is not refused here; read decides then. The product is taken
  // in 64 bits so that two large int sides cannot overflow.
  if (size.isValid() && qint64{size.width()} * size.height() > kMaxOpenPixels) return nullptr;
  QImage image = reader.read();
  if (image.isNull()) return nullptr;
  // Alpha is judged before conversion, since the premultiplied format always reports an alpha
  // channel.
  const bool alpha = image.hasAlphaChannel();
  return Ref<Picture>(
      new Picture(image.convertToFormat(QImage::Format_ARGB32_Premultiplied), alpha));
}

Ref<Picture> Picture::Open(const Ref<FolderItem>& file) {
  return Open(file->path());
}

Ref<Picture> Picture::fromPixels(const void* pixels, int width, int height,
                                 const PixelLayout& layout) {
  // Example: width 10 with rowBytes 0 gives 40 bytes a row, while a given rowBytes of 36 is
  // shorter than the row's pixels and answers nil.
  const std::ptrdiff_t rowBytes = layout.rowBytes ? layout.rowBytes : std::ptrdiff_t{4} * width;
  if (!pixels || width < 1 || height < 1 || rowBytes < std::ptrdiff_t{4} * width) return nullptr;
  QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
  if (image.isNull()) return nullptr;
  const auto* base = static_cast<const std::uint8_t*>(pixels);
  for (int y = 0; y < height; ++y) {
    // With bottomUp and height 3, output row 0 is read from source row 2.
    const int sourceRow = layout.bottomUp ? height - 1 - y : y;
    const std::uint8_t* p = base + sourceRow * rowBytes;
    auto* out = reinterpret_cast<QRgb*>(image.scanLine(y));
    for (int x = 0; x < width; ++x, p += 4) out[x] = readPixel(p, layout);
  }
  return Ref<Picture>(new Picture(std::move(image), layout.alpha != PixelLayout::Alpha::Ignored));
}

Ref<Graphics> Picture::Graphics() {
  if (!graphics_) graphics_ = Ref<rt::Graphics>(new rt::Graphics(*this));
  return graphics_;
}

// Built once from the current alpha: alpha 255 gives level 0 (black, shows), alpha 0 gives 255
// (white, hides), and alpha 128 gives 127.
Ref<Picture> Picture::Mask() {
  if (mask_) return mask_;
  mask_ = New<Picture>(Width(), Height(), 32);
  QImage& grey = mask_->image_;
  for (int y = 0; y < Height(); ++y) {
    const auto* in = reinterpret_cast<const QRgb*>(image_.constScanLine(y));
    auto* out = reinterpret_cast<QRgb*>(grey.scanLine(y));
    for (int x = 0; x < Width(); ++x) {
      const int level = 255 - qAlpha(in[x]);
      out[x] = qRgb(level, level, level);
    }
  }
  return mask_;
}

QImage Picture::toImage() const {
  // Without a mask the image itself is answered, unless pixels are held; then it is a deep copy,
  // which cannot share the pinned memory.
  if (!mask_) return pixelHolds_ > 0 ? image_.copy() : image_;
  const QImage& grey = mask_->image_;
  const std::pair keys{image_.cacheKey(), grey.cacheKey()};
  if (keys == shownFrom_) return shown_;
  QImage shown(image_.size(), QImage::Format_ARGB32_Premultiplied);
  for (int y = 0; y < Height(); ++y) {
    const auto* in = reinterpret_cast<const QRgb*>(image_.constScanLine(y));
    const auto* level = reinterpret_cast<const QRgb*>(grey.constScanLine(y));
    auto* out = reinterpret_cast<QRgb*>(shown.scanLine(y));
    for (int x = 0; x < Width(); ++x) {
      // The colour is unpremultiplied, given alpha 255 minus the mask's grey, then premultiplied
      // again, so the picture's own alpha is ignored. A grey of 128 gives alpha 127.
      const QRgb colour = qUnpremultiply(in[x]);
      out[x] =
          qPremultiply(qRgba(qRed(colour), qGreen(colour), qBlue(colour), 255 - qGray(level[x])));
    }
  }
  shown_ = shown;
  shownFrom_ = keys;
  return shown;
}

uchar* Picture::holdPixels() {
  ++pixelHolds_;
  return image_.bits();  // detaches them from any copy
}

void Picture::releasePixels() noexcept {
  // Surplus releases are ignored, so the count never drops below zero.
  if (pixelHolds_ > 0) --pixelHolds_;
}

}  // namespace rt
