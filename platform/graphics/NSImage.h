#pragma once

#include "os/objc/CocoaGeometry.h"
#include "platform/graphics/CGImage.h"
#include "platform/graphics/NSObject.h"
#include "runtime/graphics/Picture.h"

namespace Cocoa {

using os::objc::NSPoint;
using os::objc::NSRect;
using os::objc::NSSize;

// An image of the system, most often one of its named images.
class NSImage : public NSObject {
 public:
  using NSObject::NSObject;

  // How a drawn image combines with what is already there; the value is the system's code.
  enum class NSComposite : std::int32_t {
    Clear = 0,
    Copy = 1,
    SourceOver = 2,
    SourceIn = 3,
    SourceOut = 4,
    SourceAtop = 5,
    DestinationOver = 6,
    DestinationIn = 7,
    DestinationOut = 8,
    DestinationAtop = 9,
    XOR = 10,
    PlusDarker = 11,
    Highlight = 12,
    PlusLighter = 13,
  };

  static rt::Ref<NSImage> LoadByName(const rt::String& name);
  static rt::Ref<NSImage> LoadByName(const char* name);

  static rt::Ref<NSImage> Advanced();
  static rt::Ref<NSImage> ApplicationIcon();
  static rt::Ref<NSImage> Bonjour();
  static rt::Ref<NSImage> Caution();
  static rt::Ref<NSImage> ColorPanel();
  static rt::Ref<NSImage> Computer();
  static rt::Ref<NSImage> DotMac();
  static rt::Ref<NSImage> Everyone();
  static rt::Ref<NSImage> Folder();
  static rt::Ref<NSImage> FolderBurnable();
  static rt::Ref<NSImage> FolderSmart();
  static rt::Ref<NSImage> FontPanel();
  static rt::Ref<NSImage> Info();
  static rt::Ref<NSImage> MixedState();
  static rt::Ref<NSImage> MobileMe();
  static rt::Ref<NSImage> MultipleDocuments();
  static rt::Ref<NSImage> Network();
  static rt::Ref<NSImage> PreferencesGeneral();
  static rt::Ref<NSImage> StatusAvailable();
  static rt::Ref<NSImage> StatusNone();
  static rt::Ref<NSImage> StatusPartiallyAvailable();
  static rt::Ref<NSImage> StatusUnavailable();
  static rt::Ref<NSImage> TrashEmpty();
  static rt::Ref<NSImage> TrashFull();
  static rt::Ref<NSImage> User();
  static rt::Ref<NSImage> UserAccounts();
  static rt::Ref<NSImage> UserGroup();
  static rt::Ref<NSImage> UserGuest();

  rt::Ref<NSImage> Copy();
  // Drawing goes into the current context (the newest live CGContextGraphicsPort of this
  // thread); a zero source rectangle is the whole image.
  void Draw(NSPoint at, NSComposite operation, double fraction);
  void Draw(NSPoint at, NSRect from, NSComposite operation, double fraction);
  void Draw(NSRect from, NSRect to, NSComposite operation, double fraction);
  rt::Ref<CoreGraphics::CGImage> MakeCGImage();
  NSSize Size();
  void SetSize(NSSize size);
  // The image drawn into a new picture of its size; NilObjectException when it has no bitmap.
  rt::Ref<rt::Picture> Operator_Convert();

 protected:
  ~NSImage() override = default;

 private:
  static id ClassRef();
  static rt::Ref<NSImage> Named(const char* symbol);
};

// A new image of the Core Graphics image; never nil, holding nil when the system refuses.
rt::Ref<NSImage> MakeNSImage(const rt::Ref<CoreGraphics::CGImage>& image);

}  // namespace Cocoa
