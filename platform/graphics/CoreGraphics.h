#pragma once

#include <string>
#include <type_traits>

#include "os/coregraphics/CGGeometry.h"
#include "os/coregraphics/CoreGraphicsFramework.h"
#include "platform/corefoundation/CFType.h"
#include "platform/corefoundation/LateBound.h"
#include "runtime/core/Array.h"
#include "runtime/core/MemoryBlock.h"
#include "runtime/core/Object.h"

namespace CoreGraphics {

// The geometry Core Graphics takes and gives by value: single-precision fields, no gaps.
using os::cg::CGAffineTransform;
using os::cg::CGPoint;
using os::cg::CGRect;
using os::cg::CGSize;

CGPoint CGPointMake(float x, float y);
CGSize CGSizeMake(float width, float height);
CGRect CGRectMake(float x, float y, float width, float height);
// The system's exported values; all zeros when the system exports none.
CGAffineTransform CGAffineTransformIdentity();
CGRect CGRectNull();
// The elements back to back as a C array (8 bytes a point, 16 a rectangle).
rt::Ref<rt::MemoryBlock> CArray(const rt::Ref<rt::Array<CGPoint>>& points);
rt::Ref<rt::MemoryBlock> CArray(const rt::Ref<rt::Array<CGRect>>& rects);
// The doubles narrowed to singles back to back; nil for an empty array, and a nil array raises
// NilObjectException.
rt::Ref<rt::MemoryBlock> CFloatArray(const rt::Ref<rt::Array<double>>& values);

// A Core Graphics function looked up by name in the Carbon framework at every call, with the
// type of its declaration F (BRODELLE_LOOKUP(Function, os::cg::CGContextFillPath)): a
// changed declaration changes every call site's type with it.
template <auto F>
auto Function(const std::string& name) {
  using Type = decltype(F);
  static_assert(std::is_pointer_v<Type> && std::is_function_v<std::remove_pointer_t<Type>>,
                "Function takes the address of a function's declaration");
  os::cg::registerCoreGraphicsFramework();
  return CoreFoundation::LateBound<Type>(name);
}

// The system object a wrapper holds, as its own type; nil for a nil wrapper object.
template <class T>
T* Ref(const CoreFoundation::CFType* wrapper) {
  return wrapper ? static_cast<T*>(const_cast<void*>(wrapper->Reference())) : nullptr;
}

}  // namespace CoreGraphics
