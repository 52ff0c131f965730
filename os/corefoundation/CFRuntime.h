#pragma once

// The one counted object header of every stand-in object: Core Foundation, Core Graphics and
// Objective-C objects alike.
//
// Adding a type:
//   1. Derive the object's struct from CFRuntimeBase.
//   2. Register its class once, on first use (a function-local static):
//        static const CFRuntimeClass cls{"CGPath", nullptr, nullptr, nullptr, nullptr};
//        static const CFTypeID id = CFRuntimeRegisterClass(&cls);
//      and answer that id from the type's GetTypeID function.
//   3. Create objects with `new`, passing the id to CFRuntimeBase; a new object has count 1,
//      which the Create/Copy function hands to its caller. CFRelease of the last count calls
//      the class's finalize hook (if any) and then deletes the object through its virtual
//      destructor.
// The optional hooks give CFEqual, CFHash and the description their per-type answers; without
// them an object equals only itself and hashes by its address.

#include <atomic>
#include <string>

#include "os/corefoundation/CFBase.h"

struct CFRuntimeClass {
  const char* className;
  void (*finalize)(CFTypeRef object);
  // Called only with two objects of this class.
  Boolean (*equal)(CFTypeRef a, CFTypeRef b);
  CFHashCode (*hash)(CFTypeRef object);
  std::string (*describe)(CFTypeRef object);
};

struct CFRuntimeBase {
  explicit CFRuntimeBase(CFTypeID type) noexcept : typeID(type) {}
  CFRuntimeBase(const CFRuntimeBase&) = delete;
  CFRuntimeBase& operator=(const CFRuntimeBase&) = delete;
  virtual ~CFRuntimeBase() = default;

  const CFTypeID typeID;
  mutable std::atomic<CFIndex> retainCount{1};
};

// Answers the new type's identifier (never 0). The class must outlive the program.
CFTypeID CFRuntimeRegisterClass(const CFRuntimeClass* cls);
// The registered class of an identifier, or null.
const CFRuntimeClass* CFRuntimeGetClass(CFTypeID type);
// The text of CFCopyDescription: the class's describe hook, else "<Name 0x...>".
std::string CFRuntimeDescribe(CFTypeRef object);

// Null-safe: a null reference is answered with null, 0 or false and nothing happens.
CFTypeRef CFRetain(CFTypeRef object);
void CFRelease(CFTypeRef object);
CFIndex CFGetRetainCount(CFTypeRef object);
CFTypeID CFGetTypeID(CFTypeRef object);
Boolean CFEqual(CFTypeRef a, CFTypeRef b);
CFHashCode CFHash(CFTypeRef object);
