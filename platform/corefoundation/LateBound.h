#pragma once

// Late binding of system functions: the name is looked up in its framework at every call, with
// no cache, so a framework that lacks it (or a test that hides it) is noticed before anything
// is called.

#include <string>
#include <type_traits>

#include "os/corefoundation/FrameworkRegistry.h"
#include "runtime/core/Exceptions.h"

namespace CoreFoundation {

inline const std::string kCarbonFramework = "Carbon.framework";

template <class F>
F LateBound(const std::string& name, const std::string& framework = kCarbonFramework) {
  if (F fn = os::FrameworkRegistry::functionAs<F>(framework, name)) return fn;
  throw rt::FunctionNotFoundException("Function " + name + " not found in " + framework);
}

// The same, typed by the declaration of the function F (LateBound<&::CFRelease>("CFRelease")):
// a changed declaration changes every call site's type with it.
template <auto F>
auto LateBound(const std::string& name, const std::string& framework = kCarbonFramework) {
  using Type = decltype(F);
  static_assert(std::is_pointer_v<Type> && std::is_function_v<std::remove_pointer_t<Type>>,
                "LateBound takes the address of a function's declaration");
  return LateBound<Type>(name, framework);
}

}  // namespace CoreFoundation
