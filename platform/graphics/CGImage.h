#pragma once

#include "os/coregraphics/CGImage.h"
#include "platform/corefoundation/CFData.h"
#include "platform/corefoundation/CFType.h"
#include "platform/corefoundation/CFURL.h"
#include "platform/graphics/CGColor.h"
#include "platform/graphics/CGColorSpace.h"
#include "runtime/graphics/Picture.h"

namespace CoreGraphics {

// A read-only run of bytes that images read from.
class CGDataProvider : public CoreFoundation::CFType {
 public:
  CGDataProvider(CFTypeRef ref, bool owned) : CFType(ref, owned, ClassID()) {}
  // The data's bytes; holds nil for a nil data object.
  explicit CGDataProvider(const rt::Ref<CoreFoundation::CFData>& data);
  // The bytes of the file the URL names; holds nil for a nil URL object.
  explicit CGDataProvider(const rt::Ref<CoreFoundation::CFURL>& url);
  static CFTypeID ClassID();

 protected:
  CFTypeID Event_ClassID() const override { return ClassID(); }
};

// A bitmap image.
class CGImage : public CoreFoundation::CFType {
 public:
  CGImage(CFTypeRef ref, bool owned) : CFType(ref, owned, ClassID()) {}
  // A copy; holds nil for a nil image.
  explicit CGImage(const rt::Ref<CGImage>& image);
  // A copy with the colours from low to high, component by component, masked out.
  CGImage(const rt::Ref<CGImage>& image, const rt::Ref<CGColor>& low, const rt::Ref<CGColor>& high);
  CGImage(const rt::Ref<CGImage>& image, const rt::Ref<CGColorSpace>& space);
  CGImage(const rt::Ref<CGImage>& image, const rt::Ref<CGImage>& mask);
  static CFTypeID ClassID();
  // An image of what the picture shows (its pixels with its mask), copied; nil for nil.
  static rt::Ref<CGImage> NewCGImage(const rt::Ref<rt::Picture>& picture);

  rt::Ref<CGColorSpace> ColorSpace() const;
  rt::Ref<CGDataProvider> DataProvider() const;
  // A mask of the image's grey values at its own size.
  rt::Ref<CGImage> CreateMask();
  // A new picture of the image's size with the image drawn over all of it.
  rt::Ref<rt::Picture> MakePicture();
  rt::Ref<CGImage> TransformDisabled() { return Transform(1); }
  rt::Ref<CGImage> TransformNone() { return Transform(0); }
  rt::Ref<CGImage> TransformSelected() { return Transform(0x4000); }

  std::int32_t BitsPerComponent() const;
  std::int32_t BitsPerPixel() const;
  std::int32_t BytesPerRow() const;
  std::int32_t Height() const;
  std::int32_t Width() const;
  bool IsMask() const;

 protected:
  CFTypeID Event_ClassID() const override { return ClassID(); }

 private:
  // A new wrapper of this image: a member that hands the image on never counts this wrapper,
  // which its owner may hold in any way.
  rt::Ref<CGImage> sameImage() const;
  rt::Ref<CGImage> Transform(std::uint32_t code);
  template <auto F>
  std::int32_t Size(const char* function) const;
};

}  // namespace CoreGraphics
