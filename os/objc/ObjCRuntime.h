#pragma once

#include <exception>
#include <map>
#include <string>
#include <typeindex>
#include <typeinfo>

#include "os/corefoundation/CFRuntime.h"

namespace os::objc {

class ObjClass;

// An object of the message runtime. It carries the counted header of the Core Foundation
// objects, so "retain" and "release" are CFRetain and CFRelease.
class ObjObject : public CFRuntimeBase {
 public:
  explicit ObjObject(const ObjClass* isa);
  const ObjClass* isa() const noexcept { return isa_; }

 private:
  const ObjClass* isa_;
};

using id = ObjObject*;

// A selector: one interned name, compared by address.
struct Selector {
  std::string name;
};
using SEL = const Selector*;

SEL sel_registerName(const char* name);

// A method: a plain function taking the receiver and the selector first, and the signature it
// was registered with, checked at every send.
struct Method {
  std::type_index signature = typeid(void);
  void (*function)() = nullptr;
};

// A class: instance methods, class methods (received by the class object) and a superclass.
class ObjClass {
 public:
  ObjClass(std::string name, const ObjClass* superclass);

  const std::string& name() const noexcept { return name_; }
  const ObjClass* superclass() const noexcept { return superclass_; }
  // The object that receives class messages ("alloc", "imageNamed:").
  id classObject() const noexcept { return classObject_; }
  const ObjClass* metaclass() const noexcept { return metaclass_; }
  // For a metaclass: the class whose class object it describes.
  const ObjClass* instanceClass() const noexcept { return instanceClass_; }

  template <class R, class... A>
  void addMethod(const char* selector, R (*fn)(id, SEL, A...)) {
    methods_[sel_registerName(selector)] = {typeid(fn), reinterpret_cast<void (*)()>(fn)};
  }
  template <class R, class... A>
  void addClassMethod(const char* selector, R (*fn)(id, SEL, A...)) {
    metaclass_->addMethod(selector, fn);
  }
  const Method* lookup(SEL selector) const;

 private:
  std::string name_;
  const ObjClass* superclass_;
  std::map<SEL, Method> methods_;
  ObjClass* metaclass_ = nullptr;
  const ObjClass* instanceClass_ = nullptr;
  id classObject_ = nullptr;

  friend ObjClass* objc_registerClass(const char*, const ObjClass*);
};

// Registers a new class by name (or answers the one of that name); the class lives for the run.
ObjClass* objc_registerClass(const char* name, const ObjClass* superclass);
// The class object of that name, or nil.
id NSClassFromString(const char* name);
// The root class: alloc, init, retain, release, autorelease, class, description. "autorelease"
// gives its count back when the event loop has finished its turn, or at once where no loop runs.
const ObjClass* NSObjectClass();

// A native exception: the thrown exception object with its name and reason.
class NativeException : public std::exception {
 public:
  NativeException(std::string name, std::string reason);
  const std::string& name() const noexcept { return name_; }
  const std::string& reason() const noexcept { return reason_; }
  // The thrown exception object, alive while the exception is.
  id object() const noexcept { return object_; }
  const char* what() const noexcept override { return reason_.c_str(); }
  NativeException(const NativeException& other);
  NativeException& operator=(const NativeException&) = delete;
  ~NativeException() override;

 private:
  std::string name_, reason_;
  id object_;
};

// Raises a native exception from inside a method.
[[noreturn]] void objc_raise(const std::string& name, const std::string& reason);

// Sends a message. A nil receiver answers zero. A selector the receiver does not answer, or
// one registered with other argument types, raises NSInvalidArgumentException.
template <class R, class... A>
R objc_msgSend(id receiver, SEL selector, A... args) {
  if (!receiver) return R();
  const Method* m = receiver->isa()->lookup(selector);
  using Fn = R (*)(id, SEL, A...);
  if (!m || m->signature != typeid(Fn))
    objc_raise("NSInvalidArgumentException", "-[" + receiver->isa()->name() + " " +
                                                 (selector ? selector->name : "") +
                                                 "]: unrecognized selector sent to instance");
  return reinterpret_cast<Fn>(m->function)(receiver, selector, args...);
}

// The text of an object's "description": its class name and address.
std::string describe(id object);

}  // namespace os::objc
