/*
 * Creates cairo-backed contexts that draw into a bitmap, either raw ARGB32 memory or memory laid
 * out by CGBitmapContextCreate's colour space and bitmap info, and answers the bitmap's
 * properties. layoutFor maps the arguments to a cairo format. Colour and alpha-only bitmaps hand
 * cairo the pixel memory itself, while grey bitmaps are drawn in a separate ARGB32 surface seeded
 * from the grey samples. The Bitmap record is attached to the context, and
 * CGBitmapContextCreateImage syncs it before wrapping its bytes in an image. The getters answer 0
 * or null for a null context or one without a bitmap.
 */
#include <cstring>
#include <limits>
#include <new>

#include "os/PixelBudget.h"
#include "os/coregraphics/CGContext.h"

namespace os::cg {
namespace {

// The largest side cairo draws into.
constexpr std::size_t kMaxSide = 32767;

// bitsPerPixel is the stored size of one pixel in the bitmap's memory. For grey this differs from
// the 32-bit surface cairo draws in.
struct Layout {
  cairo_format_t format;
  std::size_t bitsPerPixel;
  bool grey;
};

// The cairo format a bitmap's pixels are drawn in, or false for a format this system lacks.
bool layoutFor(CGColorSpaceRef space, std::size_t bitsPerComponent, std::uint32_t info,
               Layout& out) {
  // Only 8-bit components are accepted, so every layout below stores 8 or 32 bits per pixel.
  if (bitsPerComponent != 8) return false;
  const std::uint32_t alpha = info & kCGBitmapAlphaInfoMask;
  const std::uint32_t order = info & kCGBitmapByteOrderMask;
  // No colour space means an alpha-only mask, allowed only with kCGImageAlphaOnly and no byte
  // order.
  if (!space) {
    out = {CAIRO_FORMAT_A8, 8, false};
    return alpha == kCGImageAlphaOnly && order == 0;
  }
  if (space->model() == CGColorSpaceModel::Monochrome) {
    out = {CAIRO_FORMAT_ARGB32, 8, true};
    return alpha == kCGImageAlphaNone && order == 0;
  }
  // RGB needs 32-bit little-endian words with alpha first. Premultiplied alpha maps to ARGB32 and
  // skipped alpha to RGB24, and any other alpha setting is refused.
  if (space->model() != CGColorSpaceModel::RGB || order != kCGBitmapByteOrder32Little) return false;
  if (alpha == kCGImageAlphaPremultipliedFirst)
    out = {CAIRO_FORMAT_ARGB32, 32, false};
  else if (alpha == kCGImageAlphaNoneSkipFirst)
    out = {CAIRO_FORMAT_RGB24, 32, false};
  else
    return false;
  return true;
}

// A grey bitmap is drawn in colour and turned to grey when its pixels are read.
cairo_surface_t* greySurface(const CGContext::Bitmap& b) {
  cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, static_cast<int>(b.width),
                                                  static_cast<int>(b.height));
  // Flushes before writing cairo's memory directly and marks it dirty afterwards, so cairo drops
  // any cached state for it.
  cairo_surface_flush(s);
  unsigned char* data = cairo_image_surface_get_data(s);
  const int stride = cairo_image_surface_get_stride(s);
  const auto* grey = static_cast<const std::uint8_t*>(b.data);
  for (std::size_t y = 0; y < b.height; ++y) {
    auto* row = reinterpret_cast<std::uint32_t*>(data + y * stride);
    for (std::size_t x = 0; x < b.width; ++x) {
      // Reads with the bitmap's own bytesPerRow and writes with cairo's stride. A sample of 0x80
      // becomes 0xFF808080, an opaque grey.
      const std::uint32_t g = grey[y * b.bytesPerRow + x];
      row[x] = 0xFF000000u | g << 16 | g << 8 | g;
    }
  }
  cairo_surface_mark_dirty(s);
  return s;
}

CGContext::Bitmap* bitmapOf(CGContextRef c) {
  return c ? c->bitmap() : nullptr;
}

}  // namespace

CGContextRef CGContextCreateWithARGB32(void* pixels, std::size_t width, std::size_t height,
                                       std::size_t rowBytes) {
  if (!pixels || width == 0 || height == 0 || width > kMaxSide || height > kMaxSide) return nullptr;
  // cairo takes sides and stride as int, so larger values are refused before the casts. A width of
  // 100 needs rowBytes of at least 400, in whole 4-byte steps.
  if (rowBytes < width * 4 || rowBytes % 4 != 0 || rowBytes > std::numeric_limits<int>::max())
    return nullptr;
  cairo_surface_t* s = cairo_image_surface_create_for_data(
      static_cast<unsigned char*>(pixels), CAIRO_FORMAT_ARGB32, static_cast<int>(width),
      static_cast<int>(height), static_cast<int>(rowBytes));
  if (cairo_surface_status(s) != CAIRO_STATUS_SUCCESS) {
    cairo_surface_destroy(s);
    return nullptr;
  }
  auto* c = new CGContext(s);
  // Drops this function's reference from surface creation once the context is built.
  cairo_surface_destroy(s);
  return c;
}

CGContextRef CGBitmapContextCreate(void* data, std::size_t width, std::size_t height,
                                   std::size_t bitsPerComponent, std::size_t bytesPerRow,
                                   CGColorSpaceRef space, std::uint32_t bitmapInfo) {
  Layout layout;
  if (!layoutFor(space, bitsPerComponent, bitmapInfo, layout)) return nullptr;
  if (width == 0 || height == 0 || width > kMaxSide || height > kMaxSide) return nullptr;
  // kMaxPicturePixels caps the total pixel count on top of each side.
  if (width * height > static_cast<std::size_t>(kMaxPicturePixels)) return nullptr;
  const std::size_t minimumRow = width * layout.bitsPerPixel / 8;
  // A 10-pixel grey row needs 10 bytes and, with bytesPerRow 0 and no caller memory, is rounded up
  // to 12. A 10-pixel RGB row stays at 40. Zero given with caller memory fails the next check.
  if (bytesPerRow == 0 && !data) bytesPerRow = (minimumRow + 3) / 4 * 4;
  if (bytesPerRow < minimumRow || bytesPerRow > std::numeric_limits<int>::max()) return nullptr;
  // Grey rows are read byte by byte into the separate surface, so only rows handed to cairo as its
  // stride must be multiples of 4.
  if (!layout.grey && bytesPerRow % 4 != 0) return nullptr;
  // Keeps bytesPerRow * height, the size allocated and wrapped later, within ptrdiff_t.
  if (height > std::numeric_limits<std::ptrdiff_t>::max() / bytesPerRow) return nullptr;

  auto bitmap = std::make_unique<CGContext::Bitmap>();
  if (!data) {
    try {
      // Owned memory starts zeroed, and a failed allocation answers null instead of throwing.
      bitmap->ownData.assign(bytesPerRow * height, 0);
    } catch (const std::bad_alloc&) {
      return nullptr;
    }
    // data points into ownData. The aggregate assignment below moves the vector, which keeps its
    // buffer, so the pointer stays valid.
    data = bitmap->ownData.data();
  }
  *bitmap = {data,
             std::move(bitmap->ownData),
             width,
             height,
             bitsPerComponent,
             layout.bitsPerPixel,
             bytesPerRow,
             bitmapInfo,
             space,
             layout.grey,
             {}};
  // The bitmap keeps its own reference to the colour space, which CGBitmapContextGetColorSpace
  // answers.
  if (space) space->retain();

  // Only grey bitmaps get a surface with its own memory; the others draw straight into data.
  cairo_surface_t* s =
      layout.grey ? greySurface(*bitmap)
                  : cairo_image_surface_create_for_data(
                        static_cast<unsigned char*>(data), layout.format, static_cast<int>(width),
                        static_cast<int>(height), static_cast<int>(bytesPerRow));
  auto* c = new CGContext(s);
  cairo_surface_destroy(s);
  c->setBitmap(std::move(bitmap));
  return c;
}

void CGBitmapContextSetDataOwner(CGContextRef c, std::shared_ptr<const void> owner) {
  // Keeps owner alive alongside the bitmap. A context without a bitmap ignores it.
  if (CGContext::Bitmap* b = bitmapOf(c)) b->dataOwner = std::move(owner);
}

CGImageRef CGBitmapContextCreateImage(CGContextRef c) {
  CGContext::Bitmap* b = bitmapOf(c);
  if (!b) return nullptr;
  // Brings the drawing into data first, grey conversion included, so the image holds what was
  // drawn.
  c->syncBitmap();
  auto* provider = CGDataProviderCreateWithBytes(b->data, b->bytesPerRow * b->height);
  CGImageRef image =
      CGImageCreate(b->width, b->height, b->bitsPerComponent, b->bitsPerPixel, b->bytesPerRow,
                    b->space, b->bitmapInfo, provider, nullptr, true, 0);
  // Drops this function's reference to the provider after the image is made.
  provider->release();
  return image;
}

CGColorSpaceRef CGBitmapContextGetColorSpace(CGContextRef c) {
  return bitmapOf(c) ? c->bitmap()->space : nullptr;
}
std::uint32_t CGBitmapContextGetAlphaInfo(CGContextRef c) {
  // Only the alpha bits of the stored bitmap info.
  return bitmapOf(c) ? c->bitmap()->bitmapInfo & kCGBitmapAlphaInfoMask : 0;
}
std::uint32_t CGBitmapContextGetBitmapInfo(CGContextRef c) {
  return bitmapOf(c) ? c->bitmap()->bitmapInfo : 0;
}
std::size_t CGBitmapContextGetBitsPerComponent(CGContextRef c) {
  return bitmapOf(c) ? c->bitmap()->bitsPerComponent : 0;
}
std::size_t CGBitmapContextGetBitsPerPixel(CGContextRef c) {
  return bitmapOf(c) ? c->bitmap()->bitsPerPixel : 0;
}
std::size_t CGBitmapContextGetBytesPerRow(CGContextRef c) {
  return bitmapOf(c) ? c->bitmap()->bytesPerRow : 0;
}
std::size_t CGBitmapContextGetHeight(CGContextRef c) {
  return bitmapOf(c) ? c->bitmap()->height : 0;
}
std::size_t CGBitmapContextGetWidth(CGContextRef c) {
  return bitmapOf(c) ? c->bitmap()->width : 0;
}
void* CGBitmapContextGetData(CGContextRef c) {
  return bitmapOf(c) ? c->bitmap()->data : nullptr;
}

}  // namespace os::cg
