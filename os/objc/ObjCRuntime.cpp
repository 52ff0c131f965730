#include "os/objc/ObjCRuntime.h"

#include <QCoreApplication>
#include <QThread>
#include <cstdio>
#include <memory>
#include <mutex>
#include <unordered_map>
#include <utility>
#include <vector>

#include "os/NoDestructor.h"

namespace os::objc {
namespace {

CFTypeID objectTypeID() {
  static const CFRuntimeClass cls{"NSObject", nullptr, nullptr, nullptr, nullptr};
  static const CFTypeID type = CFRuntimeRegisterClass(&cls);
  return type;
}

// Selectors and classes live for the run, and so do their tables: objects that outlive the
// static destructors (class objects, named images) still reach them at exit.
struct Tables {
  std::unordered_map<std::string, std::unique_ptr<Selector>> selectors;
  std::unordered_map<std::string, std::unique_ptr<ObjClass>> classes;
};

os::Guarded<Tables>& tables() {
  static os::NoDestructor<os::Guarded<Tables>> tables;
  return *tables;
}

// Class objects are never freed: their count is never given back to zero.
class ClassObject : public ObjObject {
 public:
  using ObjObject::ObjObject;
};

// The exception object a native exception carries.
class ExceptionObject : public ObjObject {
 public:
  ExceptionObject(std::string name, std::string reason);
  std::string name, reason;
};

ObjClass* exceptionClass();

ExceptionObject::ExceptionObject(std::string n, std::string r)
    : ObjObject(exceptionClass()), name(std::move(n)), reason(std::move(r)) {}

id rootAlloc(id self, SEL) {
  // A class's instances are made by its own "alloc"; the root makes plain objects.
  return new ObjObject(self->isa()->instanceClass());
}
id rootInit(id self, SEL) {
  return self;
}
id rootRetain(id self, SEL) {
  return static_cast<id>(const_cast<void*>(CFRetain(self)));
}
void rootRelease(id self, SEL) {
  CFRelease(self);
}
// Objects autoreleased on the event loop's thread. The loop gives their counts back once it has
// finished the turn in which they were autoreleased, or its application gives them back as it
// ends.
std::vector<id>& pool() {
  static std::vector<id> objects;
  return objects;
}
bool drainQueued = false;
const QCoreApplication* drainsAtExit = nullptr;

void drainPool() {
  drainQueued = false;
  // A release may autorelease again: those wait for the next turn.
  const std::vector<id> objects = std::exchange(pool(), {});
  for (id object : objects) CFRelease(object);
}

void drainAtExit() {
  drainsAtExit = nullptr;
  drainPool();
}

id rootAutorelease(id self, SEL) {
  QCoreApplication* app = QCoreApplication::instance();
  if (!app || QThread::currentThread() != app->thread()) {
    // No event loop drains a pool here: the count goes back at once.
    CFRelease(self);
    return self;
  }
  pool().push_back(self);
  if (!drainQueued) {
    drainQueued = true;
    QMetaObject::invokeMethod(
        app, [] { drainPool(); }, Qt::QueuedConnection);
  }
  if (drainsAtExit != app) {
    drainsAtExit = app;
    qAddPostRoutine(&drainAtExit);
  }
  return self;
}
id rootClass(id self, SEL) {
  return self->isa()->classObject();
}
const char* rootDescription(id self, SEL);

ObjClass* rootClassMutable() {
  static ObjClass* root = [] {
    ObjClass* cls = objc_registerClass("NSObject", nullptr);
    cls->addClassMethod("alloc", &rootAlloc);
    cls->addMethod("init", &rootInit);
    cls->addMethod("retain", &rootRetain);
    cls->addMethod("release", &rootRelease);
    cls->addMethod("autorelease", &rootAutorelease);
    cls->addMethod("class", &rootClass);
    cls->addMethod("description", &rootDescription);
    return cls;
  }();
  return root;
}

ObjClass* exceptionClass() {
  static ObjClass* cls = objc_registerClass("NSException", rootClassMutable());
  return cls;
}

const char* rootDescription(id self, SEL) {
  // The text lives as long as the thread's next description.
  thread_local std::string text;
  text = describe(self);
  return text.c_str();
}

}  // namespace

ObjObject::ObjObject(const ObjClass* isa) : CFRuntimeBase(objectTypeID()), isa_(isa) {}

SEL sel_registerName(const char* name) {
  if (!name) return nullptr;
  const auto t = tables().lock();
  auto& slot = t->selectors[name];
  if (!slot) slot = std::make_unique<Selector>(Selector{name});
  return slot.get();
}

ObjClass::ObjClass(std::string name, const ObjClass* superclass)
    : name_(std::move(name)), superclass_(superclass) {}

const Method* ObjClass::lookup(SEL selector) const {
  for (const ObjClass* c = this; c; c = c->superclass_) {
    auto it = c->methods_.find(selector);
    if (it != c->methods_.end()) return &it->second;
  }
  return nullptr;
}

ObjClass* objc_registerClass(const char* name, const ObjClass* superclass) {
  ObjClass* cls = nullptr;
  {
    const auto t = tables().lock();
    auto& slot = t->classes[name];
    if (slot) return slot.get();
    slot = std::make_unique<ObjClass>(name, superclass);
    cls = slot.get();
  }
  // The metaclass inherits the superclass's class methods; the root's metaclass inherits the
  // root's instance methods, so class objects answer "retain", "class" and the rest.
  const ObjClass* superMeta = superclass ? superclass->metaclass() : cls;
  cls->metaclass_ = new ObjClass(std::string(name) + " class", superMeta);
  cls->metaclass_->instanceClass_ = cls;
  cls->classObject_ = new ClassObject(cls->metaclass_);
  cls->metaclass_->classObject_ = cls->classObject_;
  return cls;
}

id NSClassFromString(const char* name) {
  if (!name) return nullptr;
  rootClassMutable();
  const auto t = tables().lock();
  auto it = t->classes.find(name);
  return it == t->classes.end() ? nullptr : it->second->classObject();
}

const ObjClass* NSObjectClass() {
  return rootClassMutable();
}

NativeException::NativeException(std::string name, std::string reason)
    : name_(std::move(name)),
      reason_(std::move(reason)),
      object_(new ExceptionObject(name_, reason_)) {}

NativeException::NativeException(const NativeException& other)
    : std::exception(other), name_(other.name_), reason_(other.reason_), object_(other.object_) {
  CFRetain(object_);
}

NativeException::~NativeException() {
  CFRelease(object_);
}

void objc_raise(const std::string& name, const std::string& reason) {
  throw NativeException(name, reason);
}

std::string describe(id object) {
  if (!object) return "(null)";
  char text[64];
  std::snprintf(text, sizeof text, ": %p>", static_cast<const void*>(object));
  return "<" + object->isa()->name() + text;
}

}  // namespace os::objc
