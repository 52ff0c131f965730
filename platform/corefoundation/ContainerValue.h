#pragma once

#include <cstddef>
#include <vector>

#include "platform/corefoundation/CFType.h"
#include "runtime/core/Variant.h"

namespace CoreFoundation {

// One conversion of an array or dictionary wrapper to its runtime value (a runtime array of
// Variant, a runtime Dictionary), with every array and dictionary within it converted the same
// way and every other element by its own wrapper's VariantValue. It keeps the arrays and
// dictionaries it is inside of, so that one that contains itself, at any depth, converts to nil
// where it recurs, and one nested more than kMaxDepth deep converts to nil: however the
// structure was made, the conversion ends and takes bounded stack. An array or dictionary that
// recurs without containing itself (one object in two places) converts in each place.
class ContainerValue {
 public:
  static constexpr std::size_t kMaxDepth = 512;

  // container is a CFArray or a CFDictionary.
  rt::Variant Of(const CFType& container);

 private:
  rt::Variant element(const rt::Ref<CFType>& wrapper);

  std::vector<CFTypeRef> open_;  // the containers being converted, outermost first
};

}  // namespace CoreFoundation
