#pragma once

#include "platform/graphics/CGColorSpace.h"
#include "platform/graphics/CGContext.h"
#include "runtime/core/MemoryBlock.h"

namespace CoreGraphics {

class CGImage;

// An offscreen context over pixel memory that the wrapper owns for its whole life.
class CGBitmapContext : public CGContext {
 public:
  // bits is both the bits per component and the bits per pixel; a nil colour space means generic
  // RGB. Holds nil, with no memory, for a size whose rows or buffer would not fit 32 bits.
  CGBitmapContext(std::int32_t width, std::int32_t height, const rt::Ref<CGColorSpace>& space,
                  std::int32_t unused, std::int32_t bits, std::int32_t bitmapInfo);

  rt::Ref<CGColorSpace> ColorSpace() const;
  rt::Ref<CGImage> CopyImage() const;
  // The pixel memory; nil when the size was refused.
  const rt::Ref<rt::MemoryBlock>& Data() const { return mData; }

  std::int32_t AlphaInfo() const;
  std::int32_t BitmapInfo() const;
  std::int32_t BitsPerComponent() const;
  std::int32_t BitsPerPixel() const;
  std::int32_t BytesPerRow() const;
  std::int32_t Height() const;
  std::int32_t Width() const;

 private:
  CGBitmapContext(rt::Ref<rt::MemoryBlock> data, std::int32_t width, std::int32_t height,
                  const rt::Ref<CGColorSpace>& space, std::int32_t bits, std::int32_t bitmapInfo);
  template <auto F>
  std::int32_t Size(const char* function) const;

  rt::Ref<rt::MemoryBlock> mData;
};

}  // namespace CoreGraphics
