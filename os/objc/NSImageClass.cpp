#include "os/objc/NSImageClass.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <iterator>
#include <mutex>
#include <new>
#include <string>
#include <vector>

#include "os/NoDestructor.h"
#include "os/PixelBudget.h"
#include "os/corefoundation/CFString.h"
#include "os/corefoundation/FrameworkRegistry.h"
#include "os/objc/ThemeIcon.h"

namespace os::objc {
namespace {

using os::cg::CGImageRef;

struct NamedImage {
  const char* symbol;
  const char* value;
  std::vector<std::string> themeNames;
  const char* fallback;
};

// The image names, the standard icon names that show the same thing, and our own picture.
const std::vector<NamedImage>& namedImages() {
  static const std::vector<NamedImage> table{
      {"NSImageNameAdvanced", "NSAdvanced", {"preferences-other", "preferences-system"}, "generic"},
      {"NSImageNameApplicationIcon", "NSApplicationIcon", {"application-x-executable"}, "generic"},
      {"NSImageNameBonjour", "NSBonjour", {"network-workgroup"}, "generic"},
      {"NSImageNameCaution", "NSCaution", {"dialog-warning"}, "info"},
      {"NSImageNameColorPanel",
       "NSColorPanel",
       {"preferences-desktop-color", "color-select"},
       "generic"},
      {"NSImageNameComputer", "NSComputer", {"computer"}, "generic"},
      {"NSImageNameDotMac", "NSDotMac", {"network-server"}, "generic"},
      {"NSImageNameEveryone", "NSEveryone", {"system-users", "avatar-default"}, "generic"},
      {"NSImageNameFolder", "NSFolder", {"folder"}, "folder"},
      {"NSImageNameFolderBurnable", "NSFolderBurnable", {"media-optical", "folder"}, "folder"},
      {"NSImageNameFolderSmart", "NSFolderSmart", {"folder-saved-search", "folder"}, "folder"},
      {"NSImageNameFontPanel", "NSFontPanel", {"preferences-desktop-font"}, "generic"},
      {"NSImageNameInfo", "NSInfo", {"dialog-information"}, "info"},
      {"NSImageNameMenuMixedStateTemplate", "NSMenuMixedStateTemplate", {"list-remove"}, "generic"},
      {"NSImageNameMobileMe", "NSMobileMe", {"network-server"}, "generic"},
      {"NSImageNameMultipleDocuments",
       "NSMultipleDocuments",
       {"edit-copy", "text-x-generic"},
       "generic"},
      {"NSImageNameNetwork", "NSNetwork", {"network-workgroup", "network-wired"}, "generic"},
      {"NSImageNamePreferencesGeneral", "NSPreferencesGeneral", {"preferences-system"}, "generic"},
      {"NSImageNameStatusAvailable", "NSStatusAvailable", {"user-available"}, "generic"},
      {"NSImageNameStatusNone", "NSStatusNone", {"user-offline"}, "generic"},
      {"NSImageNameStatusPartiallyAvailable",
       "NSStatusPartiallyAvailable",
       {"user-away", "user-idle"},
       "generic"},
      {"NSImageNameStatusUnavailable", "NSStatusUnavailable", {"user-busy"}, "generic"},
      {"NSImageNameTrashEmpty", "NSTrashEmpty", {"user-trash"}, "trash"},
      {"NSImageNameTrashFull", "NSTrashFull", {"user-trash-full", "user-trash"}, "trash"},
      {"NSImageNameUser", "NSUser", {"avatar-default", "system-users"}, "generic"},
      {"NSImageNameUserAccounts", "NSUserAccounts", {"system-users", "avatar-default"}, "generic"},
      {"NSImageNameUserGroup", "NSUserGroup", {"system-users", "avatar-default"}, "generic"},
      {"NSImageNameUserGuest", "NSUserGuest", {"avatar-default"}, "generic"},
  };
  return table;
}

// Named images are this many points a side until a size is set.
constexpr float kNamedImageSide = 32;

using os::cg::CGContextRef;

// The contexts made current on this thread, the latest last; each is counted while listed.
std::vector<CGContextRef>& currentContexts() {
  thread_local std::vector<CGContextRef> contexts;
  return contexts;
}

CGContextRef currentContext() {
  return currentContexts().empty() ? nullptr : currentContexts().back();
}

class ImageObject : public ObjObject {
 public:
  explicit ImageObject(const ObjClass* cls) : ObjObject(cls) {}
  ~ImageObject() override {
    if (image) image->release();
    if (rendered) rendered->release();
  }

  CGImageRef image = nullptr;  // the image it was made from, if any
  const NamedImage* named = nullptr;
  NSSize size;
  CGImageRef rendered = nullptr;  // what CGImageForProposedRect last answered
};

ImageObject* self(id object) {
  return static_cast<ImageObject*>(object);
}
const ObjClass* imageClass();

id imageAlloc(id, SEL) {
  return new ImageObject(imageClass());
}

CGImageRef fromQImage(const QImage& image) {
  if (image.isNull()) return nullptr;
  // A premultiplied ARGB32 QImage has cairo's ARGB32 bytes on this machine.
  auto* provider = os::cg::CGDataProviderCreateWithBytes(image.constBits(), image.sizeInBytes());
  auto* space = os::cg::CGColorSpaceCreateDeviceRGB();
  CGImageRef result =
      os::cg::CGImageCreate(image.width(), image.height(), 8, 32, image.bytesPerLine(), space,
                            os::cg::kCGBitmapNativeARGB, provider, nullptr, true, 0);
  space->release();
  provider->release();
  return result;
}

// The image drawn at its size in pixels, one pixel a point; none for a size of no pixels or of
// more than the program draws into one picture, refused before anything is allocated.
CGImageRef render(ImageObject* image) {
  const double width = std::round(image->size.width), height = std::round(image->size.height);
  if (!(width >= 1 && height >= 1 && width * height <= os::kMaxPicturePixels)) return nullptr;
  const int w = static_cast<int>(width), h = static_cast<int>(height);
  if (image->named) {
    // A named image is drawn square, then stretched: the square too within the budget.
    static const int kLargestSquare =
        static_cast<int>(std::sqrt(static_cast<double>(os::kMaxPicturePixels)));
    const int side = std::min(std::max(w, h), kLargestSquare);
    QImage icon = ThemeIcon::find(image->named->themeNames, side);
    if (icon.isNull()) icon = ThemeIcon::fallback(image->named->fallback, side);
    if (w != h) icon = icon.scaled(w, h, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    return fromQImage(icon);
  }
  if (!image->image) return nullptr;
  if (static_cast<int>(image->image->format().width) == w &&
      static_cast<int>(image->image->format().height) == h)
    return os::cg::CGImageCreateCopy(image->image);
  // Drawn straight into the bytes the new image keeps: its pixels are never copied.
  const std::size_t rowBytes = 4 * static_cast<std::size_t>(w);
  std::vector<std::uint8_t> pixels;
  try {
    pixels.assign(rowBytes * static_cast<std::size_t>(h), 0);
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
  os::cg::CGContextRef bitmap = os::cg::CGContextCreateWithARGB32(pixels.data(), w, h, rowBytes);
  if (!bitmap) return nullptr;
  os::cg::CGContextDrawImage(bitmap, {{0, 0}, {static_cast<float>(w), static_cast<float>(h)}},
                             image->image);
  bitmap->release();
  auto* provider = new os::cg::CGDataProvider(std::move(pixels));
  auto* space = os::cg::CGColorSpaceCreateDeviceRGB();
  CGImageRef result = os::cg::CGImageCreate(
      w, h, 8, 32, rowBytes, space, os::cg::kCGBitmapNativeARGB, provider, nullptr, true, 0);
  space->release();
  provider->release();
  return result;
}

id imageNamed(id, SEL, const char* name) {
  static os::NoDestructor<os::Guarded<std::vector<std::pair<const NamedImage*, ImageObject*>>>>
      images;
  if (!name) return nullptr;
  const auto shared = images->lock();
  for (const NamedImage& n : namedImages()) {
    if (std::string_view(n.value) != name) continue;
    for (auto& [known, image] : *shared)
      if (known == &n) return image;
    auto* image = new ImageObject(imageClass());
    image->named = &n;
    image->size = {kNamedImageSide, kNamedImageSide};
    shared->emplace_back(&n, image);  // kept for the run, as the system keeps its named images
    return image;
  }
  return nullptr;
}

id initWithCGImage(id object, SEL, CGImageRef image, NSSize size) {
  if (!image) {
    CFRelease(object);
    return nullptr;
  }
  ImageObject* i = self(object);
  image->retain();
  i->image = image;
  const bool zero = size.width == 0 && size.height == 0;
  i->size = zero ? NSSize{static_cast<float>(image->format().width),
                          static_cast<float>(image->format().height)}
                 : size;
  return object;
}

NSSize imageSize(id object, SEL) {
  return self(object)->size;
}

void setImageSize(id object, SEL, NSSize size) {
  if (!(size.width >= 0) || !(size.height >= 0))
    objc_raise("NSInvalidArgumentException", "-[NSImage setSize:]: size must not be negative");
  self(object)->size = size;
}

id copyWithZone(id object, SEL, void*) {
  ImageObject* source = self(object);
  auto* copy = new ImageObject(imageClass());
  copy->named = source->named;
  copy->size = source->size;
  if (source->image) {
    source->image->retain();
    copy->image = source->image;
  }
  return copy;
}

CGImageRef cgImageFor(id object, SEL, NSRect*, void*, void*) {
  ImageObject* image = self(object);
  CGImageRef fresh = render(image);
  if (!fresh) return nullptr;
  if (image->rendered) image->rendered->release();
  image->rendered = fresh;  // lent to the caller while the image lives
  return fresh;
}

// The cairo operator of a compositing code; an unknown code draws as source over.
cairo_operator_t compositeOperator(std::int32_t operation) {
  static constexpr cairo_operator_t kOperators[] = {
      CAIRO_OPERATOR_CLEAR,     CAIRO_OPERATOR_SOURCE,  CAIRO_OPERATOR_OVER,
      CAIRO_OPERATOR_IN,        CAIRO_OPERATOR_OUT,     CAIRO_OPERATOR_ATOP,
      CAIRO_OPERATOR_DEST_OVER, CAIRO_OPERATOR_DEST_IN, CAIRO_OPERATOR_DEST_OUT,
      CAIRO_OPERATOR_DEST_ATOP, CAIRO_OPERATOR_XOR,     CAIRO_OPERATOR_DARKEN,
      CAIRO_OPERATOR_OVER,      CAIRO_OPERATOR_ADD};
  if (operation < 0 || operation >= static_cast<std::int32_t>(std::size(kOperators)))
    return CAIRO_OPERATOR_OVER;
  return kOperators[operation];
}

bool isEmpty(const NSRect& r) {
  return !(r.width > 0) || !(r.height > 0);
}

// Draws the part from of the image (in its points, y upwards; a zero rectangle is all of it) into
// the rectangle to of the current context.
void drawInRect(id object, SEL selector, NSRect to, NSRect from, std::int32_t operation,
                float fraction) {
  CGContextRef context = currentContext();
  if (!context || isEmpty(to)) return;
  const NSSize size = self(object)->size;
  if (from.x == 0 && from.y == 0 && from.width == 0 && from.height == 0)
    from = {0, 0, size.width, size.height};
  if (isEmpty(from)) return;
  CGImageRef image = cgImageFor(object, selector, nullptr, nullptr, nullptr);
  if (!image) return;
  // The whole image, scaled so that from lands on to, clipped to to.
  const float sx = to.width / from.width, sy = to.height / from.height;
  const os::cg::CGRect whole{{to.x - from.x * sx, to.y - from.y * sy},
                             {size.width * sx, size.height * sy}};
  const os::cg::CGContext::Drawing drawing(*context);
  os::cg::CGContextSaveGState(context);
  os::cg::CGContextClipToRect(context, {{to.x, to.y}, {to.width, to.height}});
  // The image, faded by the fraction, is the source that the operation combines with what is
  // there: drawn over nothing first, so that even a copy takes the faded image.
  cairo_t* cr = context->cairo();
  cairo_push_group(cr);
  cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
  os::cg::CGContextSetAlpha(context, std::clamp(fraction, 0.0f, 1.0f));
  os::cg::CGContextDrawImage(context, whole, image);
  cairo_pop_group_to_source(cr);
  cairo_set_operator(cr, compositeOperator(operation));
  cairo_paint(cr);
  os::cg::CGContextRestoreGState(context);
}

void drawAtPoint(id object, SEL selector, NSPoint at, NSRect from, std::int32_t operation,
                 float fraction) {
  const NSSize size = self(object)->size;
  const bool all = from.x == 0 && from.y == 0 && from.width == 0 && from.height == 0;
  drawInRect(object, selector,
             {at.x, at.y, all ? size.width : from.width, all ? size.height : from.height}, from,
             operation, fraction);
}

const ObjClass* imageClass() {
  static ObjClass* cls = [] {
    ObjClass* c = objc_registerClass("NSImage", NSObjectClass());
    c->addClassMethod("alloc", &imageAlloc);
    c->addClassMethod("imageNamed:", &imageNamed);
    c->addMethod("initWithCGImage:size:", &initWithCGImage);
    c->addMethod("size", &imageSize);
    c->addMethod("setSize:", &setImageSize);
    c->addMethod("copyWithZone:", &copyWithZone);
    c->addMethod("CGImageForProposedRect:context:hints:", &cgImageFor);
    c->addMethod("drawInRect:fromRect:operation:fraction:", &drawInRect);
    c->addMethod("drawAtPoint:fromRect:operation:fraction:", &drawAtPoint);
    return c;
  }();
  return cls;
}

// Each name is exported as a string object that lives for the run, as the framework's are.
void exportImageNames() {
  static os::NoDestructor<std::vector<CFStringRef>> kept;
  std::vector<CFStringRef>& names = *kept;
  names.reserve(namedImages().size());
  for (const NamedImage& n : namedImages()) {
    names.push_back(CFStringCreateWithCString(nullptr, n.value, kCFStringEncodingUTF8));
    FrameworkRegistry::addData("Cocoa.framework", n.symbol, &names.back());
  }
}

}  // namespace

void registerNSImageClass() {
  static std::once_flag once;
  std::call_once(once, [] {
    imageClass();
    FrameworkRegistry::addLoader("Cocoa.framework", &exportImageNames);
  });
}

void pushCurrentContext(os::cg::CGContextRef context) {
  if (!context) return;
  context->retain();
  currentContexts().push_back(context);
}

void popCurrentContext(os::cg::CGContextRef context) {
  auto& contexts = currentContexts();
  for (auto it = contexts.rbegin(); it != contexts.rend(); ++it) {
    if (*it != context) continue;
    contexts.erase(std::next(it).base());
    context->release();
    return;
  }
}

}  // namespace os::objc
