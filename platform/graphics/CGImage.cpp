/*
 * Wraps Core Graphics images and their data providers. Images can be copied plainly, with masking
 * colour ranges, in another colour space or through a mask image, and they can be converted to and
 * from runtime pictures. Each constructor works out its reference in a file-local helper that
 * takes nil input to nil or to a plain copy. MakePicture draws through a CGContextGraphicsPort
 * into a new picture's pixels, and CreateMask redraws the image in gray in a bitmap context and
 * builds a mask from the bitmap's copy. Size queries answer 0 when there is no reference and limit
 * large values to the 32-bit range.
 */
#include "platform/graphics/CGImage.h"

#include <limits>

#include "platform/graphics/CGBitmapContext.h"
#include "platform/graphics/CGContextGraphicsPort.h"
#include "platform/graphics/CoreGraphics.h"

namespace CoreGraphics {

using os::cg::CGImageRef;

namespace {

// Nil, or a wrapper holding no reference, gives nil without a system call.
CFTypeRef copyOf(const rt::Ref<CGImage>& image) {
  if (CoreFoundation::IsNil(image.get())) return nullptr;
  return BRODELLE_LOOKUP(Function, os::cg::CGImageCreateCopy)(Ref<os::cg::CGImage>(image.get()));
}

CFTypeRef maskedCopyOf(const rt::Ref<CGImage>& image, const rt::Ref<CGColor>& low,
                       const rt::Ref<CGColor>& high) {
  if (!image) return nullptr;
  // With either colour nil, the image is copied with no masking.
  if (!low || !high) return copyOf(image);
  auto lows = low->Components(), highs = high->Components();
  // The two colours must have the same number of components, since each index forms one (low,
  // high) pair.
  if (!lows || !highs || lows->Ubound() != highs->Ubound()) return nullptr;
  // The system reads a (low, high) pair for every component of the image's colour space: colours
  // with fewer components mask nothing rather than have it read past their values.
  const os::cg::CGImageRef source = Ref<os::cg::CGImage>(image.get());
  // The number of components in the image's colour space is how many pairs the system will read.
  // It is 0 when the image or its space cannot be read.
  const auto needed = static_cast<rt::Array<double>::Index>(
      source && source->space() ? source->space()->componentCount() : 0);
  // For example, an image whose space needs 3 components, given colours with 2 components each,
  // gives nil.
  if (lows->Ubound() + 1 < needed) return nullptr;
  // Eight bytes per pair: the low single goes at offset 8·i and the high one at 8·i + 4, so
  // component 2 fills bytes 16 and 20.
  auto ranges = rt::New<rt::MemoryBlock>(8 * (lows->Ubound() + 1));
  for (rt::Array<double>::Index i = 0; i <= lows->Ubound(); ++i) {
    ranges->setSingleValue(8 * i, static_cast<float>((*lows)[i]));
    ranges->setSingleValue(8 * i + 4, static_cast<float>((*highs)[i]));
  }
  auto create = BRODELLE_LOOKUP(Function, os::cg::CGImageCreateWithMaskingColors);
  // The block is handed to the system as its array of range values, laid out as alternating lows
  // and highs.
  return create(Ref<os::cg::CGImage>(image.get()),
                reinterpret_cast<const os::cg::CGFloat*>(ranges->data()));
}

CFTypeRef copyInSpace(const rt::Ref<CGImage>& image, const rt::Ref<CGColorSpace>& space) {
  if (CoreFoundation::IsNil(image.get())) return nullptr;
  // A nil space gives a plain copy, not a failure.
  if (!space) return copyOf(image);
  return BRODELLE_LOOKUP(Function, os::cg::CGImageCreateCopyWithColorSpace)(
      Ref<os::cg::CGImage>(image.get()), Ref<os::cg::CGColorSpace>(space.get()));
}

CFTypeRef maskedBy(const rt::Ref<CGImage>& image, const rt::Ref<CGImage>& mask) {
  if (!image) return nullptr;
  // A nil mask gives a plain copy of the image.
  if (!mask) return copyOf(image);
  return BRODELLE_LOOKUP(Function, os::cg::CGImageCreateWithMask)(Ref<os::cg::CGImage>(image.get()),
                                                                  Ref<os::cg::CGImage>(mask.get()));
}

// Nil data gives a provider wrapper that holds no reference.
CFTypeRef providerOf(const rt::Ref<CoreFoundation::CFData>& data) {
  if (!data) return nullptr;
  return BRODELLE_LOOKUP(
      Function, os::cg::CGDataProviderCreateWithCFData)(static_cast<CFDataRef>(data->Reference()));
}

CFTypeRef providerOf(const rt::Ref<CoreFoundation::CFURL>& url) {
  if (!url) return nullptr;
  return BRODELLE_LOOKUP(
      Function, os::cg::CGDataProviderCreateWithURL)(static_cast<CFURLRef>(url->Reference()));
}

// The picture's image for the system, as a new reference: what the picture shows (its pixels
// with its mask, when it has one), copied. Nil for a picture without pixels.
CFTypeRef copyOSHandle(const rt::Picture& picture) {
  // Converted to premultiplied ARGB32 so that the format matches the native ARGB bitmap info given
  // to CGImageCreate below.
  const QImage pixels = picture.toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
  if (pixels.isNull()) return nullptr;
  auto provider = BRODELLE_LOOKUP(Function, os::cg::CGDataProviderCreateWithBytes)(
      pixels.constBits(), static_cast<std::size_t>(pixels.sizeInBytes()));
  auto space = BRODELLE_LOOKUP(Function, os::cg::CGColorSpaceCreateDeviceRGB)();
  auto create = BRODELLE_LOOKUP(Function, os::cg::CGImageCreate);
  // Arguments: 8 bits per component, 32 bits per pixel, the picture's own row stride, no decode
  // array, interpolation on, and intent 0.
  CGImageRef image =
      create(static_cast<std::size_t>(pixels.width()), static_cast<std::size_t>(pixels.height()), 8,
             32, static_cast<std::size_t>(pixels.bytesPerLine()), space,
             os::cg::kCGBitmapNativeARGB, provider, nullptr, true, 0);
  // The references from creation are released once the image has been made.
  CFRelease(space);
  CFRelease(provider);
  return image;
}

}  // namespace

CGDataProvider::CGDataProvider(const rt::Ref<CoreFoundation::CFData>& data)
    : CFType(providerOf(data), true, ClassID()) {}

CGDataProvider::CGDataProvider(const rt::Ref<CoreFoundation::CFURL>& url)
    : CFType(providerOf(url), true, ClassID()) {}

CFTypeID CGDataProvider::ClassID() {
  static const CFTypeID id = os::cg::CGDataProviderGetTypeID();
  return id;
}

// Copies the given image. A nil image gives a wrapper with no reference.
CGImage::CGImage(const rt::Ref<CGImage>& image) : CFType(copyOf(image), true, ClassID()) {}

CGImage::CGImage(const rt::Ref<CGImage>& image, const rt::Ref<CGColor>& low,
                 const rt::Ref<CGColor>& high)
    : CFType(maskedCopyOf(image, low, high), true, ClassID()) {}

CGImage::CGImage(const rt::Ref<CGImage>& image, const rt::Ref<CGColorSpace>& space)
    : CFType(copyInSpace(image, space), true, ClassID()) {}

CGImage::CGImage(const rt::Ref<CGImage>& image, const rt::Ref<CGImage>& mask)
    : CFType(maskedBy(image, mask), true, ClassID()) {}

CFTypeID CGImage::ClassID() {
  static const CFTypeID id = os::cg::CGImageGetTypeID();
  return id;
}

// The colour space is borrowed from the image, so the wrapper does not own it.
rt::Ref<CGColorSpace> CGImage::ColorSpace() const {
  if (!holdsReference()) return nullptr;
  auto get = BRODELLE_LOOKUP(Function, os::cg::CGImageGetColorSpace);
  return rt::New<CGColorSpace>(get(Ref<os::cg::CGImage>(this)), false);
}

// The provider is borrowed from the image, like ColorSpace, so the wrapper does not own it.
rt::Ref<CGDataProvider> CGImage::DataProvider() const {
  if (!holdsReference()) return nullptr;
  auto get = BRODELLE_LOOKUP(Function, os::cg::CGImageGetDataProvider);
  return rt::New<CGDataProvider>(get(Ref<os::cg::CGImage>(this)), false);
}

// Draws the image into a gray bitmap of the same size, then builds an image mask from the
// dimensions, row layout and provider of the bitmap's copied image.
rt::Ref<CGImage> CGImage::CreateMask() {
  if (!holdsReference()) return nullptr;
  const std::int32_t width = Width(), height = Height();
  auto bitmap = rt::New<CGBitmapContext>(width, height, CGColorSpace::GenericGray(), 32, 8, 0);
  bitmap->DrawImage(sameImage(),
                    CGRectMake(0, 0, static_cast<float>(width), static_cast<float>(height)));
  auto copy = bitmap->CopyImage();
  auto create = BRODELLE_LOOKUP(Function, os::cg::CGImageMaskCreate);
  // Both the copy and its provider must exist, or NilObjectException is raised. The lookup above
  // is already done by then.
  if (!copy) throw rt::NilObjectException();
  auto provider = copy->DataProvider();
  if (!provider) throw rt::NilObjectException();
  auto size = [](std::int32_t v) { return static_cast<std::size_t>(v); };
  // No decode array, and interpolation off.
  return rt::New<CGImage>(
      create(size(copy->Width()), size(copy->Height()), size(copy->BitsPerComponent()),
             size(copy->BitsPerPixel()), size(copy->BytesPerRow()),
             Ref<os::cg::CGDataProvider>(provider.get()), nullptr, false),
      true);
}

rt::Ref<rt::Picture> CGImage::MakePicture() {
  auto picture = rt::New<rt::Picture>(Width(), Height());
  // The port draws straight into the picture's pixels, and it stops being the current context once
  // its last reference goes.
  auto port = rt::New<CGContextGraphicsPort>(picture->Graphics());
  port->DrawImage(sameImage(), CGRectMake(0, 0, static_cast<float>(picture->Width()),
                                          static_cast<float>(picture->Height())));
  return picture;
}

// Nil for a nil picture. A picture without pixels gives a wrapper with no reference.
rt::Ref<CGImage> CGImage::NewCGImage(const rt::Ref<rt::Picture>& picture) {
  if (!picture) return nullptr;
  return rt::New<CGImage>(copyOSHandle(*picture), true);
}

// A non-owning wrapper of this same reference, for calls that take an rt::Ref<CGImage>.
rt::Ref<CGImage> CGImage::sameImage() const {
  return rt::New<CGImage>(Reference(), false);
}

rt::Ref<CGImage> CGImage::Transform(std::uint32_t code) {
  auto transform = BRODELLE_LOOKUP(Function, os::cg::HICreateTransformedCGImage);
  CGImageRef out = nullptr;
  // Any nonzero status gives nil, and out is then not wrapped.
  if (transform(Ref<os::cg::CGImage>(this), code, &out) != 0) return nullptr;
  return rt::New<CGImage>(out, true);
}

template <auto F>
std::int32_t CGImage::Size(const char* function) const {
  // No reference held gives 0 for every size.
  if (!holdsReference()) return 0;
  const std::size_t value = Function<F>(function)(Ref<os::cg::CGImage>(this));
  // A size beyond 32 bits cannot be answered truthfully: it is held to the largest one.
  return static_cast<std::int32_t>(
      std::min<std::size_t>(value, std::numeric_limits<std::int32_t>::max()));
}

std::int32_t CGImage::BitsPerComponent() const {
  return BRODELLE_LOOKUP(Size, os::cg::CGImageGetBitsPerComponent);
}
std::int32_t CGImage::BitsPerPixel() const {
  return BRODELLE_LOOKUP(Size, os::cg::CGImageGetBitsPerPixel);
}
std::int32_t CGImage::BytesPerRow() const {
  return BRODELLE_LOOKUP(Size, os::cg::CGImageGetBytesPerRow);
}
std::int32_t CGImage::Height() const {
  return BRODELLE_LOOKUP(Size, os::cg::CGImageGetHeight);
}
std::int32_t CGImage::Width() const {
  return BRODELLE_LOOKUP(Size, os::cg::CGImageGetWidth);
}

// A wrapper with no reference answers false.
bool CGImage::IsMask() const {
  if (!holdsReference()) return false;
  return BRODELLE_LOOKUP(Function, os::cg::CGImageIsMask)(Ref<os::cg::CGImage>(this));
}

}  // namespace CoreGraphics
