/*
 * Builds a Core Graphics function from a caller's info block, (low, high) domain and range arrays,
 * and callbacks. The public constructor turns the arrays into single-precision blocks and counts
 * their pairs into one Blocks value. The private constructor hands that value to Create for the
 * base reference and keeps the blocks as members. Create also gives the system object its own hold
 * on the info block, so callbacks that run after the wrapper is gone still find it.
 */
#include "platform/graphics/CGFunction.h"

#include <memory>

namespace CoreGraphics {

using os::cg::CGFloat;
using os::cg::CGFunctionRef;

namespace {

// Whole (low, high) pairs of the values.
std::int64_t pairs(const rt::Ref<rt::Array<double>>& values) {
  // Ubound is the last index, so Ubound + 1 is the count. For example, 5 values (Ubound 4) give 2
  // pairs and the odd last value is dropped. Nil gives 0, and so does an empty array (Ubound -1).
  return values ? (values->Ubound() + 1) / 2 : 0;
}

}  // namespace

// Delegates so that each array is converted only once, and the same blocks are used both to create
// the function and to be kept by the wrapper.
CGFunction::CGFunction(const rt::Ref<rt::MemoryBlock>& info,
                       const rt::Ref<rt::Array<double>>& domain,
                       const rt::Ref<rt::Array<double>>& range,
                       const CGFunctionCallbacks& callbacks)
    : CGFunction(Blocks{info, CFloatArray(domain), CFloatArray(range), pairs(domain), pairs(range)},
                 callbacks) {}

// Create runs in the base initializer, before the members are set, so it works only from the
// Blocks passed in.
CGFunction::CGFunction(const Blocks& blocks, const CGFunctionCallbacks& callbacks)
    : CFType(Create(blocks, callbacks), true, ClassID()),
      Data(blocks.info),
      domainArray(blocks.domain),
      rangeArray(blocks.range) {}

CFTypeRef CGFunction::Create(const Blocks& blocks, const CGFunctionCallbacks& callbacks) {
  auto create = BRODELLE_LOOKUP(Function, os::cg::CGFunctionCreate);
  // A nil info block passes a null info pointer to the callbacks.
  void* info = blocks.info ? blocks.info->data() : nullptr;
  // Nil converted arrays raise an error here, after the lookup but before anything is created.
  if (!blocks.domain || !blocks.range) throw rt::NilObjectException();
  CGFunctionRef function =
      create(info, static_cast<std::size_t>(blocks.domainDimension),
             reinterpret_cast<const CGFloat*>(blocks.domain->data()),
             static_cast<std::size_t>(blocks.rangeDimension),
             reinterpret_cast<const CGFloat*>(blocks.range->data()), &callbacks);
  // The system object may outlive this wrapper (a shading holds it): it keeps the block too.
  if (function && blocks.info) {
    const auto setInfoOwner = BRODELLE_LOOKUP(Function, os::cg::CGFunctionSetInfoOwner);
    // The system object holds a shared pointer to a reference to the block, so the block stays
    // alive while either that object or this wrapper holds it.
    setInfoOwner(function, std::make_shared<const rt::Ref<rt::MemoryBlock>>(blocks.info));
  }
  // May be null if the system refused the arguments. It is still passed to the base as an owned
  // reference.
  return function;
}

CFTypeID CGFunction::ClassID() {
  static const CFTypeID id = os::cg::CGFunctionGetTypeID();
  return id;
}

}  // namespace CoreGraphics
