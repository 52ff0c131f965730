#pragma once

#include <QImage>
#include <cstddef>
#include <filesystem>
#include <utility>

#include "os/PixelBudget.h"
#include "runtime/core/Object.h"

namespace rt {

class FolderItem;
class Graphics;

// How the rows of a pixel buffer handed to Picture::fromPixels are laid out.
struct PixelLayout {
  // The byte order of one pixel in memory.
  enum class Channels { BGRA, RGBA };
  // What the fourth byte means: nothing (the picture is opaque), straight or premultiplied alpha.
  enum class Alpha { Ignored, Straight, Premultiplied };

  Channels channels = Channels::BGRA;
  Alpha alpha = Alpha::Ignored;
  bool bottomUp = false;        // the first row in memory is the picture's bottom row
  std::ptrdiff_t rowBytes = 0;  // bytes from one row to the next; 0 means 4 x width
};

// A bitmap picture over a premultiplied ARGB32 QImage.
//
// A picture made with a depth is opaque and starts white; one made with width and height alone
// has its own alpha channel and starts fully transparent. Its Mask is made on demand: a grey
// picture of the same size in which black shows the pixel, white hides it and greys blend. A new
// mask copies the picture's current opacity, so making one changes nothing on screen; from then
// on the mask alone decides the picture's opacity, whatever is drawn into the picture itself.
class Picture : public Object {
 public:
  Picture(int width, int height, int depth);
  Picture(int width, int height);
  ~Picture() override;

  // The most pixels a picture opened from a file may have: the program's pixel budget.
  static constexpr qint64 kMaxOpenPixels = os::kMaxPicturePixels;

  // The picture a file holds, nil when the file does not open as a picture or is larger
  // than kMaxOpenPixels.
  static Ref<Picture> Open(const std::filesystem::path& path);
  static Ref<Picture> Open(const Ref<FolderItem>& file);

  // A picture copied from a pixel buffer, nil when the size or the row length is impossible.
  static Ref<Picture> fromPixels(const void* pixels, int width, int height,
                                 const PixelLayout& layout);

  int Width() const noexcept { return image_.width(); }
  int Height() const noexcept { return image_.height(); }
  int Depth() const noexcept { return depth_; }
  bool hasAlphaChannel() const noexcept { return ownAlpha_; }

  // The one Graphics that draws into this picture; it keeps its settings between calls.
  Ref<rt::Graphics> Graphics();
  Ref<Picture> Mask();
  bool hasMask() const noexcept { return !mask_.isNil(); }

  // The picture's own pixels, for drawing into them directly (the mask is not applied). A copy
  // of them shares their memory until one side draws; while they are held, copy through
  // toImage.
  QImage& pixels() noexcept { return image_; }
  const QImage& pixels() const noexcept { return image_; }
  // What the picture shows: its pixels with the mask, when there is one, as their opacity.
  QImage toImage() const;

  // Keeps the pixels at one address for something that draws into that memory itself (a
  // graphics port), until the matching releasePixels: they are made the picture's alone, and
  // while held every copy that toImage answers is a copy of its own, so no drawing into the
  // picture moves them. Answers their address.
  uchar* holdPixels();
  void releasePixels() noexcept;

 private:
  Picture(QImage image, bool ownAlpha);
  static QImage newImage(int width, int height);

  QImage image_;
  int depth_ = 32;
  bool ownAlpha_ = false;
  Ref<Picture> mask_;
  // The last composite of pixels and mask, with the cache keys of the two images it was made
  // from (a QImage's key changes whenever its pixels may have changed).
  mutable QImage shown_;
  mutable std::pair<qint64, qint64> shownFrom_{0, 0};
  Ref<rt::Graphics> graphics_;
  int pixelHolds_ = 0;
};

}  // namespace rt
