/*
 * Wraps the system's NSImage objects through Objective-C message sends: loading images by name,
 * copying, drawing, sizing, and converting to a Core Graphics image or a picture, and back. Named
 * images go through Named, which reads an exported name string from the Cocoa bundle and loads the
 * image under that name. Ownership follows the messages: imageNamed: and CGImageForProposedRect:
 * results are wrapped unowned, while copyWithZone: and alloc with init results are adopted as
 * owned.
 */
#include "platform/graphics/NSImage.h"

#include "os/objc/NSImageClass.h"
#include "platform/corefoundation/CFBundle.h"
#include "platform/corefoundation/CFString.h"
#include "platform/graphics/CoreGraphics.h"

namespace Cocoa {

// The class is registered before it is looked up by name.
id NSImage::ClassRef() {
  os::objc::registerNSImageClass();
  return os::objc::NSClassFromString("NSImage");
}

rt::Ref<NSImage> NSImage::LoadByName(const char* name) {
  // imageNamed: returns an object the caller does not own, hence owned false; a nil result becomes
  // nil rather than an empty wrapper.
  id image = Send<id>(ClassRef(), "imageNamed:", name);
  if (!image) return nullptr;
  return rt::New<NSImage>(image, false);
}

rt::Ref<NSImage> NSImage::LoadByName(const rt::String& name) {
  // The temporary string lives to the end of the full expression, so its c_str stays valid through
  // the call.
  return LoadByName(name.toStdString().c_str());
}

// The name the Cocoa framework exports under symbol; a missing symbol loads no image.
rt::Ref<NSImage> NSImage::Named(const char* symbol) {
  os::objc::registerNSImageClass();
  auto cocoa = CoreFoundation::CFBundle::NewCFBundleFromID("com.apple.Cocoa");
  // The returned string carries a count, which the CFString made below adopts with owned true.
  CFStringRef name = cocoa ? cocoa->StringPointerRetained(symbol) : nullptr;
  // A missing bundle or symbol sends imageNamed: with a null name.
  if (!name) return LoadByName(static_cast<const char*>(nullptr));
  return LoadByName(rt::New<CoreFoundation::CFString>(name, true)->StringValue());
}

// Each named accessor is a one-line call to Named with its exported symbol.
#define NAMED_IMAGE(Member, Symbol)    \
  rt::Ref<NSImage> NSImage::Member() { \
    return Named(Symbol);              \
  }
NAMED_IMAGE(Advanced, "NSImageNameAdvanced")
NAMED_IMAGE(ApplicationIcon, "NSImageNameApplicationIcon")
NAMED_IMAGE(Bonjour, "NSImageNameBonjour")
NAMED_IMAGE(Caution, "NSImageNameCaution")
NAMED_IMAGE(ColorPanel, "NSImageNameColorPanel")
NAMED_IMAGE(Computer, "NSImageNameComputer")
NAMED_IMAGE(DotMac, "NSImageNameDotMac")
NAMED_IMAGE(Everyone, "NSImageNameEveryone")
NAMED_IMAGE(Folder, "NSImageNameFolder")
NAMED_IMAGE(FolderBurnable, "NSImageNameFolderBurnable")
NAMED_IMAGE(FolderSmart, "NSImageNameFolderSmart")
NAMED_IMAGE(FontPanel, "NSImageNameFontPanel")
NAMED_IMAGE(Info, "NSImageNameInfo")
NAMED_IMAGE(MixedState, "NSImageNameMenuMixedStateTemplate")
NAMED_IMAGE(MobileMe, "NSImageNameMobileMe")
NAMED_IMAGE(MultipleDocuments, "NSImageNameMultipleDocuments")
NAMED_IMAGE(Network, "NSImageNameNetwork")
NAMED_IMAGE(PreferencesGeneral, "NSImageNamePreferencesGeneral")
NAMED_IMAGE(StatusAvailable, "NSImageNameStatusAvailable")
NAMED_IMAGE(StatusNone, "NSImageNameStatusNone")
NAMED_IMAGE(StatusPartiallyAvailable, "NSImageNameStatusPartiallyAvailable")
NAMED_IMAGE(StatusUnavailable, "NSImageNameStatusUnavailable")
NAMED_IMAGE(TrashEmpty, "NSImageNameTrashEmpty")
NAMED_IMAGE(TrashFull, "NSImageNameTrashFull")
NAMED_IMAGE(User, "NSImageNameUser")
NAMED_IMAGE(UserAccounts, "NSImageNameUserAccounts")
NAMED_IMAGE(UserGroup, "NSImageNameUserGroup")
NAMED_IMAGE(UserGuest, "NSImageNameUserGuest")
#undef NAMED_IMAGE

rt::Ref<NSImage> NSImage::Copy() {
  // copyWithZone: returns an object with a count, hence owned true below.
  id copy = Send<id>(_id, "copyWithZone:", static_cast<void*>(nullptr));
  return rt::New<NSImage>(copy, true);
}

void NSImage::Draw(NSPoint at, NSComposite operation, double fraction) {
  Draw(at, NSRect{}, operation, fraction);
}

void NSImage::Draw(NSPoint at, NSRect from, NSComposite operation, double fraction) {
  // The operation goes as its 32-bit system code and the fraction narrowed to a single.
  Send<void>(_id, "drawAtPoint:fromRect:operation:fraction:", at, from,
             static_cast<std::int32_t>(operation), static_cast<float>(fraction));
}

void NSImage::Draw(NSRect from, NSRect to, NSComposite operation, double fraction) {
  // The message takes the destination before the source, the reverse of this method's parameters.
  Send<void>(_id, "drawInRect:fromRect:operation:fraction:", to, from,
             static_cast<std::int32_t>(operation), static_cast<float>(fraction));
}

rt::Ref<CoreGraphics::CGImage> NSImage::MakeCGImage() {
  // A null proposed rectangle, context and hints leave the choice of bitmap to the system; the
  // result is not owned, hence owned false.
  auto image = Send<os::cg::CGImageRef>(
      _id, "CGImageForProposedRect:context:hints:", static_cast<NSRect*>(nullptr),
      static_cast<void*>(nullptr), static_cast<void*>(nullptr));
  if (!image) return nullptr;
  return rt::New<CoreGraphics::CGImage>(image, false);
}

NSSize NSImage::Size() {
  return Send<NSSize>(_id, "size");
}

void NSImage::SetSize(NSSize size) {
  Send<void>(_id, "setSize:", size);
}

rt::Ref<rt::Picture> NSImage::Operator_Convert() {
  auto image = MakeCGImage();
  if (!image) throw rt::NilObjectException();
  // The picture is drawn from the Core Graphics image, which is not kept after this call.
  return image->MakePicture();
}

rt::Ref<NSImage> MakeNSImage(const rt::Ref<CoreGraphics::CGImage>& image) {
  if (!image) throw rt::NilObjectException();
  os::objc::registerNSImageClass();
  // alloc then init gives an owned object; the zero size lets the system use the image's own size.
  id allocated = NSObject::Allocate("NSImage");
  id made = NSObject::Send<id>(allocated, "initWithCGImage:size:",
                               CoreGraphics::Ref<os::cg::CGImage>(image.get()), NSSize{});
  return rt::New<NSImage>(made, true);
}

}  // namespace Cocoa
