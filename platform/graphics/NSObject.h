#pragma once

#include <cstdint>
#include <memory>

#include "os/objc/ObjCRuntime.h"
#include "runtime/core/Object.h"
#include "runtime/core/String.h"

namespace Cocoa {

using os::objc::id;

// Holds one retain count on a Cocoa object. Every message goes through Send, where a native
// exception becomes the runtime's ObjCException.
class NSObject : public rt::Object {
 public:
  // Owned: the caller hands over its count; otherwise the wrapper retains the object.
  NSObject(id object, bool owned);
  NSObject(const NSObject&) = delete;
  NSObject& operator=(const NSObject&) = delete;

  id ID() const noexcept { return _id; }
  rt::String Description() const;
  rt::Ref<NSObject> Retain();
  // Each gives back a count that Retain added (Autorelease when the event loop's pool drains)
  // and raises RuntimeException when there is none: the wrapper's own goes only with it.
  void Release();
  void Autorelease();
  id ClassObjectID() const;
  // Orders wrappers by their whole object pointers: 0 for the same object, else -1 or 1. A
  // wrapper of nil, and nil itself, count as the nil pointer.
  std::int32_t Operator_Compare(const NSObject* other) const;
  operator id() const noexcept { return _id; }

  // A new uninitialised object of the named class (the caller owns it), nil for no such class.
  static id Allocate(const rt::String& className);
  static id Initialize(id object);

  // Sends a message; a thrown native exception raises rt::ObjCException.
  template <class R, class... A>
  static R Send(id receiver, const char* selector, A... args) {
    try {
      return os::objc::objc_msgSend<R>(receiver, os::objc::sel_registerName(selector), args...);
    } catch (const os::objc::NativeException& e) {
      throw rt::ObjCException(e.name(), e.reason(), counted(e.object()));
    }
  }

 protected:
  // Only rt::New makes wrappers: Retain answers the wrapper itself as a counted reference.
  ~NSObject() override;

  id _id = nullptr;

 private:
  // Gives back one of the counts Retain added; raises when there is none.
  void GiveBackRetained(const char* member);

  std::int32_t mRetained = 0;
  // A count of its own on the thrown object, given back when the last copy of the runtime
  // exception goes.
  static std::shared_ptr<void> counted(id object);
};

}  // namespace Cocoa
