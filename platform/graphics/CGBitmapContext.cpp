/*
 * Builds an offscreen Core Graphics context over a pixel buffer that the wrapper allocates after
 * checking the requested size. The public constructor sizes the buffer with pixelsFor and hands it
 * to the private one. That constructor creates the system context over the buffer and keeps the
 * block in mData; a refused size leaves both nil. The getters forward to the system context and
 * answer 0 or nil when the wrapper holds no reference.
 */
#include "platform/graphics/CGBitmapContext.h"

#include <limits>
#include <memory>

#include "os/PixelBudget.h"
#include "platform/graphics/CGImage.h"

namespace CoreGraphics {

using os::cg::CGContextRef;

namespace {

constexpr std::int64_t kMax32 = std::numeric_limits<std::int32_t>::max();

// Bytes a row; negative when the size is impossible or does not fit 32 bits.
std::int64_t rowBytes(std::int32_t width, std::int32_t height, std::int32_t bits) {
  if (width < 0 || height < 0 || bits < 0) return -1;
  // Widening to 64 bits before multiplying keeps the checks themselves from overflowing: width 100
  // at 32 bits gives 3200 bits, or 400 bytes a row, and 400 bytes times 50 rows is 20000, well
  // under the limit.
  const std::int64_t row = std::int64_t{width} * bits;
  if (row > kMax32) return -1;
  if ((row / 8) * height > kMax32) return -1;
  return row / 8;
}

// The memory a context of that size draws into; nil when the size is refused, the program's
// pixel budget included.
rt::Ref<rt::MemoryBlock> pixelsFor(std::int32_t width, std::int32_t height, std::int32_t bits) {
  const std::int64_t row = rowBytes(width, height, bits);
  // Besides the 32-bit checks, the pixel count is held to os::kMaxPicturePixels.
  if (row < 0 || std::int64_t{width} * height > os::kMaxPicturePixels) return nullptr;
  return rt::New<rt::MemoryBlock>(row * height);
}

CFTypeRef create(const rt::Ref<rt::MemoryBlock>& data, std::int32_t width, std::int32_t height,
                 const rt::Ref<CGColorSpace>& space, std::int32_t bits, std::int32_t info) {
  // A refused size arrives here as nil data and gives a nil reference without calling the system.
  if (!data) return nullptr;
  auto colorSpace = space ? space : CGColorSpace::CreateWithName("kCGColorSpaceGenericRGB");
  auto make = BRODELLE_LOOKUP(Function, os::cg::CGBitmapContextCreate);
  if (!colorSpace) throw rt::NilObjectException();
  CGContextRef context =
      make(data->data(), static_cast<std::size_t>(width), static_cast<std::size_t>(height),
           static_cast<std::size_t>(bits), static_cast<std::size_t>(rowBytes(width, height, bits)),
           Ref<os::cg::CGColorSpace>(colorSpace.get()), static_cast<std::uint32_t>(info));
  // The system context may outlive this wrapper (another wrapper of its reference): it keeps
  // the pixels it draws into.
  if (context) {
    const auto setDataOwner = BRODELLE_LOOKUP(Function, os::cg::CGBitmapContextSetDataOwner);
    // The owner is a shared pointer to a counted reference, so the block stays alive for as long
    // as the system keeps that pointer.
    setDataOwner(context, std::make_shared<const rt::Ref<rt::MemoryBlock>>(data));
  }
  return context;
}

}  // namespace

CGBitmapContext::CGBitmapContext(std::int32_t width, std::int32_t height,
                                 const rt::Ref<CGColorSpace>& space, std::int32_t /*unused*/,
                                 std::int32_t bits, std::int32_t bitmapInfo)
    : CGBitmapContext(pixelsFor(width, height, bits), width, height, space, bits, bitmapInfo) {}

// The base is initialised before mData, so create still sees data before it is moved into the
// member.
CGBitmapContext::CGBitmapContext(rt::Ref<rt::MemoryBlock> data, std::int32_t width,
                                 std::int32_t height, const rt::Ref<CGColorSpace>& space,
                                 std::int32_t bits, std::int32_t bitmapInfo)
    : CGContext(create(data, width, height, space, bits, bitmapInfo), true),
      mData(std::move(data)) {}

rt::Ref<CGColorSpace> CGBitmapContext::ColorSpace() const {
  if (!holdsReference()) return nullptr;
  auto get = BRODELLE_LOOKUP(Function, os::cg::CGBitmapContextGetColorSpace);
  // Owned false: a Get call does not hand over a reference, so this wrapper must not release it.
  return rt::New<CGColorSpace>(get(context()), false);
}

rt::Ref<CGImage> CGBitmapContext::CopyImage() const {
  if (!holdsReference()) return nullptr;
  auto copy = BRODELLE_LOOKUP(Function, os::cg::CGBitmapContextCreateImage);
  // Owned true: the image comes from a Create call and is this wrapper's to release.
  return rt::New<CGImage>(copy(context()), true);
}

template <auto F>
std::int32_t CGBitmapContext::Size(const char* function) const {
  if (!holdsReference()) return 0;
  const std::size_t value = Function<F>(function)(context());
  // Sizes above the 32-bit range are clamped, so 3000000000 becomes 2147483647.
  return static_cast<std::int32_t>(std::min<std::size_t>(value, kMax32));
}

std::int32_t CGBitmapContext::AlphaInfo() const {
  if (!holdsReference()) return 0;
  return static_cast<std::int32_t>(
      BRODELLE_LOOKUP(Function, os::cg::CGBitmapContextGetAlphaInfo)(context()));
}

std::int32_t CGBitmapContext::BitmapInfo() const {
  if (!holdsReference()) return 0;
  return static_cast<std::int32_t>(
      BRODELLE_LOOKUP(Function, os::cg::CGBitmapContextGetBitmapInfo)(context()));
}

std::int32_t CGBitmapContext::BitsPerComponent() const {
  return BRODELLE_LOOKUP(Size, os::cg::CGBitmapContextGetBitsPerComponent);
}
std::int32_t CGBitmapContext::BitsPerPixel() const {
  return BRODELLE_LOOKUP(Size, os::cg::CGBitmapContextGetBitsPerPixel);
}
std::int32_t CGBitmapContext::BytesPerRow() const {
  return BRODELLE_LOOKUP(Size, os::cg::CGBitmapContextGetBytesPerRow);
}
std::int32_t CGBitmapContext::Height() const {
  return BRODELLE_LOOKUP(Size, os::cg::CGBitmapContextGetHeight);
}
std::int32_t CGBitmapContext::Width() const {
  return BRODELLE_LOOKUP(Size, os::cg::CGBitmapContextGetWidth);
}

}  // namespace CoreGraphics
