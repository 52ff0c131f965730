#include "os/corefoundation/CFRuntime.h"

#include <cstdio>
#include <mutex>
#include <vector>

namespace {

struct ClassTable {
  std::mutex lock;
  std::vector<const CFRuntimeClass*> classes{nullptr};  // identifier 0 is no type
};

ClassTable& table() {
  static ClassTable t;
  return t;
}

const CFRuntimeBase* base(CFTypeRef object) {
  return static_cast<const CFRuntimeBase*>(object);
}

// An object whose last count goes while another is being freed on the same thread (an element,
// as its array goes) is freed after it, by the outermost CFRelease, so that freeing a chain of
// any length (arrays within arrays, a URL relative to a URL) takes no more stack than freeing one
// object. These are the objects waiting, kept by the outermost CFRelease under way on this
// thread; null when none is.
thread_local std::vector<const CFRuntimeBase*>* waitingToFree = nullptr;

void destroy(const CFRuntimeBase* object) {
  const CFRuntimeClass* cls = CFRuntimeGetClass(object->typeID);
  if (cls && cls->finalize) cls->finalize(object);
  delete object;
}

}  // namespace

CFTypeID CFRuntimeRegisterClass(const CFRuntimeClass* cls) {
  auto& t = table();
  std::lock_guard guard(t.lock);
  t.classes.push_back(cls);
  return t.classes.size() - 1;
}

const CFRuntimeClass* CFRuntimeGetClass(CFTypeID type) {
  auto& t = table();
  std::lock_guard guard(t.lock);
  return type < t.classes.size() ? t.classes[type] : nullptr;
}

std::string CFRuntimeDescribe(CFTypeRef object) {
  if (!object) return {};
  const CFRuntimeClass* cls = CFRuntimeGetClass(base(object)->typeID);
  if (cls && cls->describe) return cls->describe(object);
  char text[64];
  std::snprintf(text, sizeof text, "<%s %p>", cls ? cls->className : "CFType", object);
  return text;
}

CFTypeRef CFRetain(CFTypeRef object) {
  if (object) base(object)->retainCount.fetch_add(1);
  return object;
}

void CFRelease(CFTypeRef object) {
  if (!object || base(object)->retainCount.fetch_sub(1) != 1) return;
  if (waitingToFree) {  // the outermost CFRelease frees it, in its loop below
    waitingToFree->push_back(base(object));
    return;
  }
  std::vector<const CFRuntimeBase*> waiting;
  struct Freeing {
    explicit Freeing(std::vector<const CFRuntimeBase*>* list) { waitingToFree = list; }
    ~Freeing() { waitingToFree = nullptr; }
  } freeing(&waiting);
  destroy(base(object));
  while (!waiting.empty()) {
    const CFRuntimeBase* next = waiting.back();
    waiting.pop_back();
    destroy(next);
  }
}

CFIndex CFGetRetainCount(CFTypeRef object) {
  return object ? base(object)->retainCount.load() : 0;
}

CFTypeID CFGetTypeID(CFTypeRef object) {
  return object ? base(object)->typeID : 0;
}

Boolean CFEqual(CFTypeRef a, CFTypeRef b) {
  if (a == b) return true;
  if (!a || !b || CFGetTypeID(a) != CFGetTypeID(b)) return false;
  const CFRuntimeClass* cls = CFRuntimeGetClass(CFGetTypeID(a));
  return cls && cls->equal && cls->equal(a, b);
}

CFHashCode CFHash(CFTypeRef object) {
  if (!object) return 0;
  const CFRuntimeClass* cls = CFRuntimeGetClass(CFGetTypeID(object));
  return cls && cls->hash ? cls->hash(object) : reinterpret_cast<CFHashCode>(object);
}
