/*
 * Builds the geometry values Core Graphics takes by value, fetches the system's exported constants
 * by symbol, and packs runtime arrays into memory blocks laid out as C arrays.
 */
#include "platform/graphics/CoreGraphics.h"

#include <cstring>

#include "os/corefoundation/FrameworkRegistry.h"

namespace CoreGraphics {
namespace {

// The bytes of an exported constant, or all zeros when the Carbon framework exports none.
template <class T>
T exported(const char* symbol) {
  // The framework is registered before its data is looked up.
  os::cg::registerCoreGraphicsFramework();
  // Value-initialised so a missing symbol leaves every byte zero.
  T value{};
  if (const void* at = os::FrameworkRegistry::data(CoreFoundation::kCarbonFramework, symbol))
    std::memcpy(&value, at, sizeof value);
  return value;
}

template <class T>
rt::Ref<rt::MemoryBlock> cArray(const rt::Ref<rt::Array<T>>& items) {
  if (!items) throw rt::NilObjectException();
  // Ubound is the last index, so a two-point array gives a 16-byte block; an empty array (Ubound
  // -1) gives a zero-sized block.
  auto block = rt::New<rt::MemoryBlock>((items->Ubound() + 1) * sizeof(T));
  for (std::int64_t i = 0; i <= items->Ubound(); ++i)
    std::memcpy(block->data() + i * sizeof(T), &(*items)[i], sizeof(T));
  return block;
}

}  // namespace

CGPoint CGPointMake(float x, float y) {
  return {x, y};
}
CGSize CGSizeMake(float width, float height) {
  return {width, height};
}
CGRect CGRectMake(float x, float y, float width, float height) {
  return {CGPointMake(x, y), CGSizeMake(width, height)};
}

CGAffineTransform CGAffineTransformIdentity() {
  return exported<CGAffineTransform>("CGAffineTransformIdentity");
}

CGRect CGRectNull() {
  return exported<CGRect>("CGRectNull");
}

rt::Ref<rt::MemoryBlock> CArray(const rt::Ref<rt::Array<CGPoint>>& points) {
  return cArray(points);
}

rt::Ref<rt::MemoryBlock> CArray(const rt::Ref<rt::Array<CGRect>>& rects) {
  return cArray(rects);
}

rt::Ref<rt::MemoryBlock> CFloatArray(const rt::Ref<rt::Array<double>>& values) {
  if (!values) throw rt::NilObjectException();
  if (values->Ubound() < 0) return nullptr;
  // Four bytes each: three doubles give a 12-byte block, written at offsets 0, 4 and 8.
  auto block = rt::New<rt::MemoryBlock>(4 * (values->Ubound() + 1));
  for (rt::Array<double>::Index i = 0; i <= values->Ubound(); ++i)
    block->setSingleValue(4 * i, static_cast<float>((*values)[i]));
  return block;
}

}  // namespace CoreGraphics
