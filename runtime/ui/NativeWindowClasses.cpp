/*
 * Registers message-runtime classes whose methods unwrap self into the NativeWindow or NativeView
 * it carries and forward to it, turning 32-bit integers into Booleans and QRectF into NSRect. Each
 * class is built once, inside a function-local static, whatever the number of calls. A window
 * object lazily makes and caches a view object over its current central widget. URL objects keep
 * the text they were initialised with, which setRepresentedURL passes on to the window.
 */
#include "runtime/ui/NativeWindowClasses.h"

#include <QMainWindow>
#include <QUrl>
#include <QWidget>
#include <map>
#include <string>

#include "os/corefoundation/CFString.h"
#include "os/corefoundation/FrameworkRegistry.h"
#include "os/objc/CocoaGeometry.h"
#include "runtime/ui/NativeView.h"
#include "runtime/ui/NativeWindow.h"

namespace rt {

namespace {

using os::objc::id;
using os::objc::NSRect;
using os::objc::ObjClass;
using os::objc::ObjObject;
using os::objc::SEL;

// Holds the window's native wrapper and the view object last made by contentView, which it gives
// back when it is destroyed.
class WindowObject : public ObjObject {
 public:
  WindowObject(const ObjClass* isa, QMainWindow* window) : ObjObject(isa), native(window) {}
  ~WindowObject() override {
    if (content) CFRelease(content);
  }
  NativeWindow native;
  // One count, taken when contentView makes the view object and given back when the object is
  // replaced or this window object is freed.
  id content = nullptr;
};

class ViewObject : public ObjObject {
 public:
  ViewObject(const ObjClass* isa, QWidget* view) : ObjObject(isa), native(view) {}
  NativeView native;
};

class URLObject : public ObjObject {
 public:
  using ObjObject::ObjObject;
  std::string text;
};

// Unchecked casts: they hold only for selves of the classes whose methods call them.
NativeWindow& win(id self) {
  return static_cast<WindowObject*>(self)->native;
}
NativeView& view(id self) {
  return static_cast<ViewObject*>(self)->native;
}
int yes(bool value) {
  return value ? 1 : 0;
}

const ObjClass* viewClass() {
  // The function-local static builds the class on the first call only; later calls return the same
  // class.
  static const ObjClass* cls = [] {
    ObjClass* c = os::objc::objc_registerClass("NSView", os::objc::NSObjectClass());
    c->addMethod(
        "alphaValue", +[](id self, SEL) { return view(self).alphaValue(); });
    c->addMethod(
        "setAlphaValue:", +[](id self, SEL, float a) { view(self).setAlphaValue(a); });
    c->addMethod(
        "isHidden", +[](id self, SEL) { return yes(view(self).isHidden()); });
    c->addMethod(
        "setHidden:", +[](id self, SEL, int h) { view(self).setHidden(h != 0); });
    return c;
  }();
  return cls;
}

id contentView(id self, SEL) {
  auto* object = static_cast<WindowObject*>(self);
  QMainWindow* window = object->native.widget();
  if (!window) return nullptr;
  auto* current = static_cast<ViewObject*>(object->content);
  // Makes a new view object when there is none or when the central widget has changed since, so
  // the view answers for the current content. The previous object's count is given back first.
  if (!current || current->native.widget() != window->centralWidget()) {
    if (current) CFRelease(current);
    object->content = new ViewObject(viewClass(), window->centralWidget());
  }
  return object->content;
}

// A represented address is always a URL object's text; nil clears it.
void setRepresentedURL(id self, SEL, id url) {
  win(self).setRepresentedURL(url ? QString::fromStdString(static_cast<URLObject*>(url)->text)
                                  : QString());
}

void addKeptSetting(ObjClass* c, const char* getter, const char* setter,
                    bool NativeWindow::*field) {
  // One map serves every kept setting, keyed by selector name, so each getter and setter can be a
  // captureless lambda (turned into a function pointer by +) that finds its member by sel->name;
  // for example, "setMovable:" maps to &NativeWindow::movable.
  static std::map<std::string, bool NativeWindow::*> fields;
  fields[getter] = field;
  fields[setter] = field;
  c->addMethod(
      getter, +[](id self, SEL sel) { return yes(win(self).*fields.at(sel->name)); });
  c->addMethod(
      setter, +[](id self, SEL sel, int value) { win(self).*fields.at(sel->name) = value != 0; });
}

const ObjClass* windowClass() {
  static const ObjClass* cls = [] {
    ObjClass* c = os::objc::objc_registerClass("NSWindow", os::objc::NSObjectClass());
    c->addMethod(
        "alphaValue", +[](id self, SEL) { return win(self).alphaValue(); });
    c->addMethod(
        "setAlphaValue:", +[](id self, SEL, float a) { win(self).setAlphaValue(a); });
    c->addMethod(
        "frame", +[](id self, SEL) {
          const QRectF r = win(self).frame();
          return NSRect{float(r.x()), float(r.y()), float(r.width()), float(r.height())};
        });
    c->addMethod(
        "setFrame:display:", +[](id self, SEL, NSRect r, int display) {
          win(self).setFrame(QRectF(r.x, r.y, r.width, r.height), display != 0);
        });
    c->addMethod(
        "center", +[](id self, SEL) { win(self).center(); });
    c->addMethod(
        "print:", +[](id self, SEL, id) { win(self).print(); });
    c->addMethod(
        "miniaturize:", +[](id self, SEL, id) { win(self).miniaturize(); });
    c->addMethod(
        "deminiaturize:", +[](id self, SEL, id) { win(self).deminiaturize(); });
    c->addMethod(
        "isMiniaturized", +[](id self, SEL) { return yes(win(self).isMiniaturized()); });
    c->addMethod(
        "performZoom:", +[](id self, SEL, id) { win(self).performZoom(); });
    c->addMethod(
        "isZoomed", +[](id self, SEL) { return yes(win(self).isZoomed()); });
    c->addMethod("setRepresentedURL:", &setRepresentedURL);
    c->addMethod(
        "isDocumentEdited", +[](id self, SEL) { return yes(win(self).isDocumentEdited()); });
    c->addMethod(
        "setDocumentEdited:", +[](id self, SEL, int e) { win(self).setDocumentEdited(e != 0); });
    c->addMethod(
        "hasShadow", +[](id self, SEL) { return yes(win(self).hasShadow()); });
    c->addMethod(
        "setHasShadow:", +[](id self, SEL, int s) { win(self).setHasShadow(s != 0); });
    c->addMethod(
        "ignoresMouseEvents", +[](id self, SEL) { return yes(win(self).ignoresMouseEvents()); });
    c->addMethod(
        "setIgnoresMouseEvents:",
        +[](id self, SEL, int i) { win(self).setIgnoresMouseEvents(i != 0); });
    c->addMethod("contentView", &contentView);
    c->addMethod(
        "setContentBorderThickness:forEdge:",
        +[](id self, SEL, float t, int edge) { win(self).setContentBorderThickness(t, edge); });
    c->addMethod(
        "contentBorderThicknessForEdge:",
        +[](id self, SEL, int edge) { return win(self).contentBorderThickness(edge); });
    // The bar is never resized by the desktop, so there is nothing to switch off.
    c->addMethod(
        "setAutorecalculatesContentBorderThickness:forEdge:", +[](id, SEL, int, int) {});
    addKeptSetting(c, "showsToolbarButton",
                   "setShowsToolbarButton:", &NativeWindow::showsToolbarButton);
    addKeptSetting(c, "hidesOnDeactivate",
                   "setHidesOnDeactivate:", &NativeWindow::hidesOnDeactivate);
    addKeptSetting(c, "movable", "setMovable:", &NativeWindow::movable);
    addKeptSetting(c, "isMovableByWindowBackground",
                   "setMovableByWindowBackground:", &NativeWindow::movableByWindowBackground);
    addKeptSetting(c, "showsResizeIndicator",
                   "setShowsResizeIndicator:", &NativeWindow::showsResizeIndicator);
    addKeptSetting(c, "canHide", "setCanHide:", &NativeWindow::canHide);
    return c;
  }();
  return cls;
}

id initURL(id self, SEL, CFStringRef text) {
  // Nil text is treated as empty and is then rejected below.
  const std::string utf8 = text ? CFStringToUTF8(text) : std::string();
  const QUrl url(QString::fromStdString(utf8), QUrl::StrictMode);
  if (utf8.empty() || !url.isValid() || url.scheme().isEmpty()) {
    CFRelease(self);
    return nullptr;
  }
  // The text is kept as given rather than as Qt normalises it, so absoluteString answers the
  // caller's own string.
  static_cast<URLObject*>(self)->text = utf8;
  return self;
}

void registerURLClass() {
  static const bool done = [] {
    ObjClass* c = os::objc::objc_registerClass("NSURL", os::objc::NSObjectClass());
    c->addClassMethod(
        "alloc", +[](id self, SEL) -> id { return new URLObject(self->isa()->instanceClass()); });
    c->addMethod("initWithString:", &initURL);
    c->addMethod(
        "absoluteString",
        +[](id self, SEL) { return static_cast<URLObject*>(self)->text.c_str(); });
    return true;
  }();
  (void)done;
}

}  // namespace

// Each registration runs once, so calling this again, as every newNativeWindowObject does, adds
// nothing further.
void registerNativeWindowClasses() {
  windowClass();
  viewClass();
  registerURLClass();
  static const bool exported = [] {
    // The loader is added only once, however many times registration is called.
    os::FrameworkRegistry::addLoader("Cocoa.framework", [] {
      os::FrameworkRegistry::addFunction(
          "Cocoa.framework", "NSClassFromString",
          reinterpret_cast<os::FrameworkRegistry::Function>(&os::objc::NSClassFromString));
    });
    return true;
  }();
  (void)exported;
}

id newNativeWindowObject(QMainWindow* window) {
  // Registers first, so the NSWindow class and its NSView and NSURL companions exist before the
  // first window object.
  registerNativeWindowClasses();
  return new WindowObject(windowClass(), window);
}

}  // namespace rt
