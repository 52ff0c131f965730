#pragma once

// Late binding of system functions: the name is looked up in its framework at every call, with
// no cache, so a framework that lacks it (or a test that hides it) is noticed before anything
// is called.

#include <string>

#include "os/corefoundation/FrameworkRegistry.h"
#include "runtime/core/Exceptions.h"

namespace CoreFoundation {

inline const std::string kCarbonFramework = "Carbon.framework";

template <class F>
F LateBound(const std::string& name, const std::string& framework = kCarbonFramework) {
  if (F fn = os::FrameworkRegistry::functionAs<F>(framework, name)) return fn;
  throw rt::FunctionNotFoundException("Function " + name + " not found in " + framework);
}

}  // namespace CoreFoundation
