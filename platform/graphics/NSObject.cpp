/*
 * Wraps a Cocoa object pointer so that each wrapper holds one retain count of its own from
 * construction to destruction. mRetained counts the extra retains that Retain adds, so Release and
 * Autorelease can give back only those. Messages go through Send, which turns a native exception
 * into rt::ObjCException.
 */
#include "platform/graphics/NSObject.h"

namespace Cocoa {

NSObject::NSObject(id object, bool owned) : _id(object) {
  // An owned object arrives with the caller's count and an unowned one gets its own here, so the
  // destructor's single release balances in either case.
  if (_id && !owned) Send<id>(_id, "retain");
}

NSObject::~NSObject() {
  if (!_id) return;
  try {
    Send<void>(_id, "release");
  } catch (const rt::ObjCException&) {
    // A destructor cannot raise; the count is kept.
  }
}

rt::String NSObject::Description() const {
  if (!_id) return "";
  const char* text = Send<const char*>(_id, "description");
  return text ? rt::String(text) : rt::String();
}

rt::Ref<NSObject> NSObject::Retain() {
  if (!_id) return nullptr;
  Send<id>(_id, "retain");
  ++mRetained;
  // The same wrapper comes back, not a new one. The extra retain is recorded so that a later
  // Release or Autorelease may give it back.
  return rt::Ref<NSObject>(this);
}

void NSObject::GiveBackRetained(const char* member) {
  if (mRetained == 0)
    throw rt::RuntimeException(std::string("NSObject.") + member +
                               ": no count added by Retain to give back");
  --mRetained;
}

void NSObject::Release() {
  if (!_id) return;
  GiveBackRetained("Release");
  Send<void>(_id, "release");
}

void NSObject::Autorelease() {
  if (_id) GiveBackRetained("Autorelease");
  Send<id>(_id, "autorelease");
}

id NSObject::ClassObjectID() const {
  return _id ? Send<id>(_id, "class") : nullptr;
}

std::int32_t NSObject::Operator_Compare(const NSObject* other) const {
  const auto self = reinterpret_cast<std::uintptr_t>(_id);
  if (other && other->_id) {
    // Pointers are 64 bits wide: comparing their low 32 bits alone could call two objects equal.
    const auto theirs = reinterpret_cast<std::uintptr_t>(other->_id);
    return self == theirs ? 0 : (self < theirs ? -1 : 1);
  }
  // Here other is nil or wraps nil: a nil self is equal to it, and any other self sorts after it.
  return self == 0 ? 0 : 1;
}

std::shared_ptr<void> NSObject::counted(id object) {
  if (!object) return nullptr;
  CFRetain(object);
  return std::shared_ptr<void>(object, [](void* o) { CFRelease(o); });
}

id NSObject::Allocate(const rt::String& className) {
  return Send<id>(os::objc::NSClassFromString(className.toStdString().c_str()), "alloc");
}

id NSObject::Initialize(id object) {
  return Send<id>(object, "init");
}

}  // namespace Cocoa
