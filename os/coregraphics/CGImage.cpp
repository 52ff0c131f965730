/*
 * Builds immutable bitmap images over a data provider's bytes and turns them, on first use, into a
 * cairo premultiplied ARGB32 surface that the image caches. make checks the format and every size
 * before an image exists, so later code reads the bytes without bounds checks. surface() first
 * tries to wrap the provider's bytes as they are, else converts each row: a fast path for grey,
 * one for native ARGB, and argbAt for every other format. Masked, colour-masked and icon images
 * paint the source surface into a fresh one, edit each pixel, and copy the result into a new
 * provider through fromSurface. An image holds a count on its space and provider, and a shared
 * surface holds its own count on the provider.
 */
#include "os/coregraphics/CGImage.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <limits>

#include "os/PixelBudget.h"

namespace os::cg {

// Defines CGImageGetTypeID, which the constructor hands to CGObject; the class is registered with
// the runtime on the first call.
OS_CG_TYPE_ID(CGImage)
namespace {

std::uint32_t alphaInfo(std::uint32_t bitmapInfo) {
  return bitmapInfo & kCGBitmapAlphaInfoMask;
}

// Also true for the alpha-only kind; pixelBytes has already rejected any value above
// kCGImageAlphaOnly before a pixel is read.
bool hasAlphaChannel(std::uint32_t info) {
  return info != kCGImageAlphaNone && info != kCGImageAlphaNoneSkipFirst &&
         info != kCGImageAlphaNoneSkipLast;
}

// The skip-first kind counts as first because its unused byte sits in front of the colour, just as
// a leading alpha does.
bool alphaFirst(std::uint32_t info) {
  return info == kCGImageAlphaPremultipliedFirst || info == kCGImageAlphaFirst ||
         info == kCGImageAlphaNoneSkipFirst;
}

// The straight-alpha kinds are left out, so argbAt multiplies their colour by alpha itself.
bool premultiplied(std::uint32_t info) {
  return info == kCGImageAlphaPremultipliedFirst || info == kCGImageAlphaPremultipliedLast;
}

// The number of bytes of one pixel, 0 for a format this system does not draw.
std::size_t pixelBytes(const CGImageFormat& f, std::size_t colours) {
  const std::uint32_t info = alphaInfo(f.bitmapInfo);
  const std::uint32_t order = f.bitmapInfo & kCGBitmapByteOrderMask;
  // Only 8 bits a component in whole bytes; e.g. 16-bit components or 12 bits a pixel answer 0.
  if (f.bitsPerComponent != 8 || f.bitsPerPixel % 8 != 0 || info > kCGImageAlphaOnly) return 0;
  // The little-endian order is taken only for 32-bit pixels, where argbAt reverses all four bytes;
  // e.g. 24-bit RGB with that order answers 0.
  if (order != 0 && !(order == kCGBitmapByteOrder32Little && f.bitsPerPixel == 32)) return 0;
  // A mask or an alpha-only image must be exactly one byte a pixel.
  if (f.isMask || info == kCGImageAlphaOnly) return f.bitsPerPixel == 8 ? 1 : 0;
  const std::size_t expected = colours + (info == kCGImageAlphaNone ? 0 : 1);
  // Any alpha kind, skip kinds included, adds one byte: RGB with premultiplied-last needs 32 bits
  // and answers 4, grey with no alpha needs 8 and answers 1; a four-component space answers 0.
  return (colours == 1 || colours == 3) && f.bitsPerPixel == 8 * expected ? expected : 0;
}

// Whether the rows fit the provider: every size is checked before it is multiplied.
bool fits(const CGImageFormat& f, std::size_t bytesPerPixel, const CGDataProvider& provider) {
  // The largest side cairo draws from.
  constexpr std::size_t limit = 32767;
  // Both sides at most 32767 keeps every product below fits in a 32-bit size_t and within cairo's
  // int sizes.
  if (f.width == 0 || f.height == 0 || f.width > limit || f.height > limit) return false;
  if (f.width * f.height > static_cast<std::size_t>(kMaxPicturePixels)) return false;
  // Rows may be padded but must hold a whole row of pixels; e.g. width 10 at 4 bytes needs
  // bytesPerRow of at least 40.
  if (f.bytesPerRow < f.width * bytesPerPixel) return false;
  // Dividing instead of multiplying cannot overflow; every row, the last one's padding included,
  // must lie in the provider, e.g. 1000 bytes over 10 rows allow bytesPerRow up to 100.
  if (f.bytesPerRow > provider.bytes().size() / f.height) return false;
  return true;
}

CGImageRef make(const CGImageFormat& f, CGColorSpaceRef space, CGDataProviderRef provider) {
  // Every image needs a provider; the constructor and destructor use it without a check.
  if (!provider) return nullptr;
  const std::size_t colours = f.isMask ? 0 : (space ? space->componentCount() : 0);
  // Only a mask or an alpha-only image may come without a colour space.
  if (!f.isMask && alphaInfo(f.bitmapInfo) != kCGImageAlphaOnly && colours == 0) return nullptr;
  const std::size_t bytes = pixelBytes(f, colours);
  if (bytes == 0 || !fits(f, bytes, *provider)) return nullptr;
  // A mask never keeps a space, so it draws as black with its coverage.
  return new CGImage(f, f.isMask ? nullptr : space, provider);
}

// One pixel of the image as premultiplied ARGB.
std::uint32_t argbAt(const CGImageFormat& f, std::size_t colours, const std::uint8_t* p) {
  const std::uint32_t info = alphaInfo(f.bitmapInfo);
  // A mask byte of 0 shows fully and 255 hides, with black colour; e.g. 64 gives alpha 191.
  if (f.isMask) return static_cast<std::uint32_t>(255 - p[0]) << 24;
  if (info == kCGImageAlphaOnly) return static_cast<std::uint32_t>(p[0]) << 24;
  std::array<std::uint8_t, 4> c{};
  const std::size_t n = f.bitsPerPixel / 8;
  std::memcpy(c.data(), p, n);
  // pixelBytes allows this order only with 32 bits, so all four bytes are reversed; native ARGB
  // stored blue, green, red, alpha reads back alpha, red, green, blue.
  if ((f.bitmapInfo & kCGBitmapByteOrderMask) == kCGBitmapByteOrder32Little)
    std::reverse(c.begin(), c.begin() + n);
  const bool first = alphaFirst(info) && info != kCGImageAlphaNone;
  // The colour starts after a leading alpha or skipped byte.
  const std::uint8_t* colour = c.data() + (first ? 1 : 0);
  std::uint32_t a = 255;
  // The skip kinds keep alpha 255, so their unused byte is ignored.
  if (hasAlphaChannel(info)) a = first ? c[0] : c[n - 1];
  // A grey pixel gives its one value to red, green and blue alike.
  std::array<std::uint32_t, 3> rgb{colour[0], colour[0], colour[0]};
  if (colours == 3) rgb = {colour[0], colour[1], colour[2]};
  if (!premultiplied(info))
    for (auto& v : rgb) v = (v * a + 127) / 255;
  // Holds the premultiplied rule that no colour exceeds its alpha, which premultiplied input may
  // break; e.g. red 150 at alpha 100 becomes 100.
  for (auto& v : rgb) v = std::min(v, a);
  return a << 24 | rgb[0] << 16 | rgb[1] << 8 | rgb[2];
}

// Whether every pixel of rows in cairo's ARGB32 is premultiplied: no colour above its alpha.
bool premultipliedRows(const std::uint8_t* bytes, std::size_t width, std::size_t height,
                       std::size_t bytesPerRow) {
  for (std::size_t y = 0; y < height; ++y) {
    const std::uint8_t* row = bytes + y * bytesPerRow;
    std::uint8_t over = 0;
    for (std::size_t x = 0; x < width; ++x) {
      const std::uint8_t* p = row + 4 * x;  // blue, green, red, alpha
      // The flags are ORed rather than branched on, so the whole row is scanned and then judged
      // once.
      over |= static_cast<std::uint8_t>(p[0] > p[3]) | static_cast<std::uint8_t>(p[1] > p[3]) |
              static_cast<std::uint8_t>(p[2] > p[3]);
    }
    if (over) return false;
  }
  return true;
}

// cairo tells user data apart by the key's address, so only the object's identity matters here.
const cairo_user_data_key_t kProviderKey{};

// A surface over the provider's own bytes when they are already cairo's premultiplied ARGB32
// in rows it can take (a bitmap context's copy, a picture's): the image's pixels are not held
// twice. The surface keeps a count on the provider, whose bytes never change. Null otherwise.
cairo_surface_t* sharedSurface(const CGImageFormat& f, CGColorSpaceRef space,
                               CGDataProviderRef provider) {
  // Only RGB in the native premultiplied layout can be handed to cairo as it is; the stride must
  // be whole pixels and fit cairo's int.
  if (f.isMask || !space || space->componentCount() != 3 || f.bitsPerPixel != 32 ||
      f.bitmapInfo != kCGBitmapNativeARGB || f.bytesPerRow % 4 != 0 ||
      f.bytesPerRow > static_cast<std::size_t>(std::numeric_limits<int>::max()))
    return nullptr;
  const std::uint8_t* bytes = provider->bytes().data();
  // Pixels are read as 32-bit words, so the bytes must be word-aligned; rows with a colour above
  // its alpha take the copying path, where they are clamped.
  if (reinterpret_cast<std::uintptr_t>(bytes) % alignof(std::uint32_t) != 0 ||
      !premultipliedRows(bytes, f.width, f.height, f.bytesPerRow))
    return nullptr;
  // cairo only reads a surface it samples from.
  cairo_surface_t* s = cairo_image_surface_create_for_data(
      const_cast<std::uint8_t*>(bytes), CAIRO_FORMAT_ARGB32, static_cast<int>(f.width),
      static_cast<int>(f.height), static_cast<int>(f.bytesPerRow));
  // cairo answers a surface in an error state rather than null, e.g. for a stride it does not
  // accept, and that surface still has to be destroyed.
  if (cairo_surface_status(s) != CAIRO_STATUS_SUCCESS) {
    cairo_surface_destroy(s);
    return nullptr;
  }
  // This count keeps the bytes alive while the surface uses them; cairo calls release when it
  // destroys the surface.
  provider->retain();
  const auto release = [](void* p) { static_cast<CGDataProvider*>(p)->release(); };
  if (cairo_surface_set_user_data(s, &kProviderKey, provider, release) != CAIRO_STATUS_SUCCESS) {
    // Attaching failed, so the count taken above is given back here.
    provider->release();
    cairo_surface_destroy(s);
    return nullptr;
  }
  return s;
}

}  // namespace

// make has checked the format and that the provider is not null.
CGImage::CGImage(const CGImageFormat& format, CGColorSpaceRef space, CGDataProviderRef provider)
    : CGObject(CGImageGetTypeID()), format_(format), space_(space), provider_(provider) {
  if (space_) space_->retain();
  provider_->retain();
}

CGImage::~CGImage() {
  // The surface goes first: a shared surface gives back its own count on the provider before the
  // image gives back its own.
  if (surface_) cairo_surface_destroy(surface_);
  if (space_) space_->release();
  provider_->release();
}

// Const yet fills the mutable cache on the first call; later calls answer the same surface, which
// the image owns.
cairo_surface_t* CGImage::surface() const {
  if (surface_) return surface_;
  const int w = static_cast<int>(format_.width), h = static_cast<int>(format_.height);
  // Wrapping the provider's bytes skips the copy entirely.
  if ((surface_ = sharedSurface(format_, space_, provider_))) return surface_;
  surface_ = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
  // Flushing before writing the data directly and marking it dirty afterwards are cairo's rules
  // for direct pixel access.
  cairo_surface_flush(surface_);
  const std::size_t colours = space_ ? space_->componentCount() : 0;
  const std::size_t step = format_.bitsPerPixel / 8;
  const int stride = cairo_image_surface_get_stride(surface_);
  unsigned char* out = cairo_image_surface_get_data(surface_);
  // The two formats this system makes most, a grey bitmap's and cairo's own, row by row without
  // the general path's steps per pixel.
  const std::uint32_t info = alphaInfo(format_.bitmapInfo);
  const bool grey = !format_.isMask && colours == 1 && step == 1 && info == kCGImageAlphaNone;
  const bool native =
      !format_.isMask && colours == 3 && step == 4 && format_.bitmapInfo == kCGBitmapNativeARGB;
  for (int y = 0; y < h; ++y) {
    const std::uint8_t* row = provider_->bytes().data() + y * format_.bytesPerRow;
    // The cast keeps y times stride from overflowing int.
    auto* target = reinterpret_cast<std::uint32_t*>(out + static_cast<std::ptrdiff_t>(y) * stride);
    if (grey) {
      // Multiplying by 0x010101 copies the grey byte into red, green and blue; e.g. 0x80 gives
      // 0xFF808080.
      for (int x = 0; x < w; ++x) target[x] = 0xFF000000u | row[x] * 0x010101u;
    } else if (native) {
      // Reached only when sharedSurface declined, e.g. for unaligned bytes or colours above alpha,
      // so each colour is clamped to its alpha as argbAt does.
      for (int x = 0; x < w; ++x) {
        const std::uint8_t* p = row + 4 * x;  // blue, green, red, alpha
        const std::uint32_t a = p[3];
        const auto held = [a](std::uint32_t v) { return v < a ? v : a; };
        target[x] = a << 24 | held(p[2]) << 16 | held(p[1]) << 8 | held(p[0]);
      }
    } else {
      for (int x = 0; x < w; ++x) target[x] = argbAt(format_, colours, row + x * step);
    }
  }
  cairo_surface_mark_dirty(surface_);
  return surface_;
}

CGImage* CGImage::fromSurface(cairo_surface_t* surface) {
  // Pending drawing must reach the pixels before they are read.
  cairo_surface_flush(surface);
  const int w = cairo_image_surface_get_width(surface);
  const int h = cairo_image_surface_get_height(surface);
  const int stride = cairo_image_surface_get_stride(surface);
  // An empty surface, or one in an error state, whose size reads as 0, gives no image.
  if (w <= 0 || h <= 0) return nullptr;
  const unsigned char* data = cairo_image_surface_get_data(surface);
  // The pixels are copied, so the caller may destroy the surface afterwards.
  std::vector<std::uint8_t> bytes(data, data + static_cast<std::size_t>(stride) * h);
  CGImageFormat f{static_cast<std::size_t>(w),      static_cast<std::size_t>(h), 8,    32,
                  static_cast<std::size_t>(stride), kCGBitmapNativeARGB,         false};
  auto* provider = new CGDataProvider(std::move(bytes));
  auto* space = CGColorSpaceCreateDeviceRGB();
  // make may still refuse, e.g. a side above 32767, and then both objects are freed below.
  CGImage* image = make(f, space, provider);
  space->release();
  // make took its own counts, so these creation counts are dropped and the image holds the only
  // ones.
  provider->release();
  return image;
}

CGImageRef CGImageCreate(std::size_t width, std::size_t height, std::size_t bitsPerComponent,
                         std::size_t bitsPerPixel, std::size_t bytesPerRow, CGColorSpaceRef space,
                         std::uint32_t bitmapInfo, CGDataProviderRef provider, const CGFloat*, bool,
                         std::int32_t) {
  // make does every check, so a null answer means the format or sizes were refused.
  return make({width, height, bitsPerComponent, bitsPerPixel, bytesPerRow, bitmapInfo, false},
              space, provider);
}

CGImageRef CGImageMaskCreate(std::size_t width, std::size_t height, std::size_t bitsPerComponent,
                             std::size_t bitsPerPixel, std::size_t bytesPerRow,
                             CGDataProviderRef provider, const CGFloat*, bool) {
  // With bitmap info 0, pixelBytes accepts only 8 bits a pixel.
  return make({width, height, bitsPerComponent, bitsPerPixel, bytesPerRow, 0, true}, nullptr,
              provider);
}

CGImageRef CGImageCreateCopy(CGImageRef image) {
  // The copy shares the same provider and space, taking counts on them, and builds its own surface
  // on first use.
  return image ? make(image->format(), image->space(), image->provider()) : nullptr;
}

CGImageRef CGImageCreateCopyWithColorSpace(CGImageRef image, CGColorSpaceRef space) {
  // A mask or space-less image has no colours to reinterpret, and the new space must have the same
  // number of components.
  if (!image || !space || image->format().isMask || !image->space()) return nullptr;
  if (space->componentCount() != image->space()->componentCount()) return nullptr;
  return make(image->format(), space, image->provider());
}

namespace {

// A new ARGB image from the image's pixels, each changed by edit(pixel, x, y).
template <class Edit>
CGImageRef edited(CGImageRef image, Edit&& edit) {
  cairo_surface_t* copy =
      cairo_image_surface_create(CAIRO_FORMAT_ARGB32, static_cast<int>(image->format().width),
                                 static_cast<int>(image->format().height));
  cairo_t* cr = cairo_create(copy);
  // SOURCE replaces pixels rather than blending, so the copy holds exactly the image's
  // premultiplied pixels.
  cairo_set_source_surface(cr, image->surface(), 0, 0);
  cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
  cairo_paint(cr);
  cairo_destroy(cr);
  cairo_surface_flush(copy);
  const int stride = cairo_image_surface_get_stride(copy);
  unsigned char* data = cairo_image_surface_get_data(copy);
  // edit receives and must return premultiplied ARGB, since the result is stored as native ARGB.
  for (std::size_t y = 0; y < image->format().height; ++y) {
    auto* row = reinterpret_cast<std::uint32_t*>(data + y * stride);
    for (std::size_t x = 0; x < image->format().width; ++x) row[x] = edit(row[x], x, y);
  }
  cairo_surface_mark_dirty(copy);
  CGImageRef result = CGImage::fromSurface(copy);
  // fromSurface copied the pixels, so the working surface can go.
  cairo_surface_destroy(copy);
  return result;
}

std::uint32_t scaled(std::uint32_t argb, std::uint32_t factor) {
  std::uint32_t out = 0;
  for (int shift = 0; shift < 32; shift += 8)
    out |= (((argb >> shift) & 0xFF) * factor + 127) / 255 << shift;
  return out;
}

}  // namespace

CGImageRef CGImageCreateWithMask(CGImageRef image, CGImageRef mask) {
  if (!image || !mask) return nullptr;
  const auto& f = image->format();
  const auto& m = mask->format();
  // The mask's converted surface, built now if needed.
  cairo_surface_t* source = mask->surface();
  const int stride = cairo_image_surface_get_stride(source);
  const unsigned char* data = cairo_image_surface_get_data(source);
  // The mask is stretched over the image; a mask's black shows, a grey image's white hides.
  return edited(image, [&](std::uint32_t argb, std::size_t x, std::size_t y) {
    // Nearest sample: an image 100 wide over a mask 50 wide reads mask column 49 at x = 99.
    const std::size_t mx = x * m.width / f.width, my = y * m.height / f.height;
    const std::uint32_t px = reinterpret_cast<const std::uint32_t*>(data + my * stride)[mx];
    // A mask's coverage is its alpha; for an image mask, the green byte, which for grey equals the
    // grey, is inverted so white hides.
    const std::uint32_t show = m.isMask ? px >> 24 : 255 - ((px >> 8) & 0xFF);
    return scaled(argb, show);
  });
}

CGImageRef CGImageCreateWithMaskingColors(CGImageRef image, const CGFloat* components) {
  if (!image || !components || !image->space() || image->format().isMask) return nullptr;
  const std::size_t colours = std::min<std::size_t>(image->space()->componentCount(), 3);
  return edited(image, [&](std::uint32_t argb, std::size_t, std::size_t) {
    const std::uint32_t a = argb >> 24;
    // A transparent pixel is kept as it is, which also avoids dividing by zero.
    if (a == 0) return argb;
    // Dividing by alpha undoes the premultiplication into 0 to 1, the range the pairs are compared
    // in; e.g. red 64 at alpha 128 gives 0.5.
    const std::array<double, 3> rgb{((argb >> 16) & 0xFF) * 1.0 / a, ((argb >> 8) & 0xFF) * 1.0 / a,
                                    (argb & 0xFF) * 1.0 / a};
    for (std::size_t i = 0; i < colours; ++i) {
      const double v = rgb[i];
      // A pixel is kept if any component falls outside its pair; only one inside every pair
      // becomes fully transparent.
      if (v < components[2 * i] || v > components[2 * i + 1]) return argb;
    }
    return std::uint32_t{0};
  });
}

// Each getter answers 0, false or null for a null image.
std::size_t CGImageGetWidth(CGImageRef image) {
  return image ? image->format().width : 0;
}
std::size_t CGImageGetHeight(CGImageRef image) {
  return image ? image->format().height : 0;
}
std::size_t CGImageGetBitsPerComponent(CGImageRef image) {
  return image ? image->format().bitsPerComponent : 0;
}
std::size_t CGImageGetBitsPerPixel(CGImageRef image) {
  return image ? image->format().bitsPerPixel : 0;
}
std::size_t CGImageGetBytesPerRow(CGImageRef image) {
  return image ? image->format().bytesPerRow : 0;
}
std::uint32_t CGImageGetBitmapInfo(CGImageRef image) {
  return image ? image->format().bitmapInfo : 0;
}
bool CGImageIsMask(CGImageRef image) {
  return image && image->format().isMask;
}
CGColorSpaceRef CGImageGetColorSpace(CGImageRef image) {
  return image ? image->space() : nullptr;
}
CGDataProviderRef CGImageGetDataProvider(CGImageRef image) {
  return image ? image->provider() : nullptr;
}

std::int32_t HICreateTransformedCGImage(CGImageRef image, std::uint32_t transform,
                                        CGImageRef* out) {
  constexpr std::int32_t paramErr = -50;
  if (!image || !out) return paramErr;
  switch (transform) {
    case 0:
      *out = CGImageCreateCopy(image);
      break;
    case 1:
      *out = edited(image,
                    [](std::uint32_t argb, std::size_t, std::size_t) { return scaled(argb, 128); });
      break;
    case 0x4000:
      *out = edited(image, [](std::uint32_t argb, std::size_t, std::size_t) {
        // Colour alone is scaled by 160/255 and alpha is kept, so the pixel darkens without
        // turning see-through.
        const std::uint32_t dark = scaled(argb & 0x00FFFFFF, 160);
        return (argb & 0xFF000000) | dark;
      });
      break;
    default:
      return paramErr;
  }
  // A refused copy or edit leaves null in out and answers the same status as a bad argument.
  return *out ? 0 : paramErr;
}

}  // namespace os::cg
