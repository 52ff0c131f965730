#pragma once

#include "os/corefoundation/CFBase.h"

namespace CoreFoundation {

// Marks the wrappers whose values are property-list values, and yields their reference.
class CFPropertyList {
 public:
  virtual ~CFPropertyList() = default;
  virtual CFTypeRef Reference() const = 0;
};

}  // namespace CoreFoundation
