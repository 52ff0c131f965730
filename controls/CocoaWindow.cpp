/*
 * Reads and sets the properties of the native window behind Handle, and of its content view, by
 * sending it Objective-C messages by selector name. Boolean getters go through getBool, which
 * counts only a 32-bit 1 as true, and setters go through setBool, which sends yesNo's 1 or 0.
 * setProxy builds a URL object from a TemporaryCFString and hands it to the window as its
 * represented file. mBottomThickness is the only value kept on this side as well as in the window.
 */
#include "controls/CocoaWindow.h"

#include "os/corefoundation/CFString.h"
#include "os/objc/CocoaGeometry.h"
#include "os/objc/ObjCRuntime.h"
#include "platform/corefoundation/LateBound.h"
#include "platform/graphics/NSObject.h"

namespace {

using Cocoa::NSObject;
using os::objc::id;
using os::objc::NSRect;

constexpr int kBottomEdge = 1;

// A Boolean travels as a 32-bit 1 or 0; only 1 reads as True.
std::int32_t yesNo(bool value) {
  return value ? 1 : 0;
}

// The class of a name, through NSClassFromString looked up in the Cocoa library at each use.
id classNamed(const char* name) {
  return BRODELLE_LOOKUP(CoreFoundation::LateBound, os::objc::NSClassFromString,
                         "Cocoa.framework")(name);
}

// Holds one temporary CFString for the length of a message.
class TemporaryCFString {
 public:
  // The CFString is made from the UTF-8 text on construction and released by the destructor, so
  // the object's scope bounds the string's life; copying is deleted so that one release matches
  // the one creation.
  explicit TemporaryCFString(const std::string& text) : string_(CFStringFromUTF8(text)) {}
  ~TemporaryCFString() { CFRelease(string_); }
  TemporaryCFString(const TemporaryCFString&) = delete;
  TemporaryCFString& operator=(const TemporaryCFString&) = delete;
  CFStringRef get() const noexcept { return string_; }

 private:
  CFStringRef string_;
};

}  // namespace

void CocoaWindow::Center() {
  NSObject::Send<void>(Handle(), "center");
}

void CocoaWindow::Print() {
  NSObject::Send<void>(Handle(), "print:", Handle());
}

void CocoaWindow::setProxy(const rt::Ref<rt::FolderItem>& file) {
  // The window's native object comes first: making it brings in the URL class and its lookup,
  // which the first window of a process would otherwise miss.
  const id window = Handle();
  const id urlClass = classNamed("NSURL");
  // The URL object is allocated before the nil check, so the nil path below has to release it
  // before throwing.
  const id allocated = NSObject::Send<id>(urlClass, "alloc");
  if (!file) {
    NSObject::Send<void>(allocated, "release");
    throw rt::NilObjectException();
  }
  id url = nullptr;
  {
    // A represented file is a document, never a folder: its URL is made from the path alone,
    // so a share that does not answer holds up no window.
    const TemporaryCFString text(rt::FolderItem::urlPath(file->path(), false));
    // The braces end the TemporaryCFString right after initWithString:, so the CFString is
    // released before the window is sent anything; from here on url, the result of init, is what
    // gets released.
    url = NSObject::Send<id>(allocated, "initWithString:", text.get());
  }
  NSObject::Send<void>(window, "setRepresentedURL:", url);
  // Gives back the reference taken by alloc/init, once the window has been handed the URL.
  NSObject::Send<void>(url, "release");
}

void CocoaWindow::FixMouseEvents() {
  // Example: a 400×300 frame is set to 401×301 and then back to 400×300; the sums are done in
  // double and stored as float, and each setFrame:display: passes 1 so the window redraws at both
  // steps.
  NSRect r = NSObject::Send<NSRect>(Handle(), "frame");
  r.width = static_cast<float>(static_cast<double>(r.width) + 1.0);
  r.height = static_cast<float>(static_cast<double>(r.height) + 1.0);
  NSObject::Send<void>(Handle(), "setFrame:display:", r, std::int32_t{1});
  r.width = static_cast<float>(static_cast<double>(r.width) - 1.0);
  r.height = static_cast<float>(static_cast<double>(r.height) - 1.0);
  NSObject::Send<void>(Handle(), "setFrame:display:", r, std::int32_t{1});
}

void CocoaWindow::setBottomThickness(std::int32_t value) {
  // Automatic recalculation of the bottom border is switched off (0) before the thickness is set,
  // and both messages name the same edge.
  NSObject::Send<void>(
      Handle(), "setAutorecalculatesContentBorderThickness:forEdge:", std::int32_t{0}, kBottomEdge);
  NSObject::Send<void>(Handle(), "setContentBorderThickness:forEdge:", static_cast<float>(value),
                       kBottomEdge);
  // Stored only after both messages are sent; BottomThickness returns this copy and never asks the
  // window.
  mBottomThickness = value;
}

bool CocoaWindow::getBool(const char* selector) {
  // Any answer other than 1, including the 0 of a nil handle, reads as false.
  return NSObject::Send<std::int32_t>(Handle(), selector) == 1;
}

void CocoaWindow::setBool(const char* selector, bool value) {
  NSObject::Send<void>(Handle(), selector, yesNo(value));
}

bool CocoaWindow::ShowsToolbarButton() {
  return getBool("showsToolbarButton");
}
void CocoaWindow::setShowsToolbarButton(bool v) {
  setBool("setShowsToolbarButton:", v);
}
float CocoaWindow::AlphaValue() {
  return NSObject::Send<float>(Handle(), "alphaValue");
}
void CocoaWindow::setAlphaValue(float v) {
  NSObject::Send<void>(Handle(), "setAlphaValue:", v);
}
bool CocoaWindow::DocumentEdited() {
  return getBool("isDocumentEdited");
}
void CocoaWindow::setDocumentEdited(bool v) {
  setBool("setDocumentEdited:", v);
}
bool CocoaWindow::HasShadow() {
  return getBool("hasShadow");
}
void CocoaWindow::setHasShadow(bool v) {
  setBool("setHasShadow:", v);
}
bool CocoaWindow::HidesOnDeactivate() {
  return getBool("hidesOnDeactivate");
}
void CocoaWindow::setHidesOnDeactivate(bool v) {
  setBool("setHidesOnDeactivate:", v);
}
bool CocoaWindow::IgnoresMouseEvents() {
  return getBool("ignoresMouseEvents");
}
void CocoaWindow::setIgnoresMouseEvents(bool v) {
  setBool("setIgnoresMouseEvents:", v);
}
bool CocoaWindow::Movable() {
  return getBool("movable");
}
void CocoaWindow::setMovable(bool v) {
  setBool("setMovable:", v);
}
bool CocoaWindow::MovableByBackground() {
  return getBool("isMovableByWindowBackground");
}
void CocoaWindow::setMovableByBackground(bool v) {
  setBool("setMovableByWindowBackground:", v);
}
bool CocoaWindow::ShowsResizeIndicator() {
  return getBool("showsResizeIndicator");
}
void CocoaWindow::setShowsResizeIndicator(bool v) {
  setBool("setShowsResizeIndicator:", v);
}
bool CocoaWindow::Zoomed() {
  return getBool("isZoomed");
}

void CocoaWindow::setZoomed(bool value) {
  // isZoomed is read first and performZoom: is sent with the window itself as sender; equal states
  // send nothing.
  if (Zoomed() != value) NSObject::Send<void>(Handle(), "performZoom:", Handle());
}

bool CocoaWindow::CanHide() {
  return getBool("canHide");
}
void CocoaWindow::setCanHide(bool v) {
  setBool("setCanHide:", v);
}
bool CocoaWindow::Miniaturized() {
  return getBool("isMiniaturized");
}

void CocoaWindow::setMiniaturized(bool value) {
  // The selector is picked from value and sent with a nil sender, without reading isMiniaturized
  // first.
  NSObject::Send<void>(Handle(), value ? "miniaturize:" : "deminiaturize:", id{nullptr});
}

// Asked afresh on every call, so each Content_ member reaches whatever view is the content view at
// that moment.
id CocoaWindow::Content_Handle() {
  return NSObject::Send<id>(Handle(), "contentView");
}

float CocoaWindow::Content_AlphaValue() {
  return NSObject::Send<float>(Content_Handle(), "alphaValue");
}
void CocoaWindow::setContent_AlphaValue(float v) {
  NSObject::Send<void>(Content_Handle(), "setAlphaValue:", v);
}
bool CocoaWindow::Content_Hidden() {
  // The same rule as getBool, applied to the content view: only 1 reads as hidden.
  return NSObject::Send<std::int32_t>(Content_Handle(), "isHidden") == 1;
}
void CocoaWindow::setContent_Hidden(bool v) {
  NSObject::Send<void>(Content_Handle(), "setHidden:", yesNo(v));
}
