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

// The same, typed by the declaration of the function F (BRODELLE_LOOKUP(LateBound, ::CFRelease)):
// a changed declaration changes every call site's type with it.
template <auto F>
auto LateBound(const std::string& name, const std::string& framework = kCarbonFramework) {
  using Type = decltype(F);
  static_assert(std::is_pointer_v<Type> && std::is_function_v<std::remove_pointer_t<Type>>,
                "LateBound takes the address of a function's declaration");
  return LateBound<Type>(name, framework);
}

// The name a function is looked up by: its own, without the namespaces of its declaration.
consteval const char* unqualifiedName(const char* qualified) {
  const char* name = qualified;
  for (const char* c = qualified; *c; ++c)
    if (c[0] == ':' && c[1] == ':') name = c + 2;
  return name;
}

}  // namespace CoreFoundation

// A typed look-up that names the function once: `lookup`, a look-up typed by its first template
// argument and given the name first (LateBound, or a wrapper of the same shape), called for the
// declared function `function` by its own name and the arguments after it:
// BRODELLE_LOOKUP(LateBound, ::CFRelease)(ref) is BRODELLE_LOOKUP(LateBound, ::CFRelease)(ref).
#define BRODELLE_LOOKUP(lookup, function, ...) \
  lookup<&function>(::CoreFoundation::unqualifiedName(#function) __VA_OPT__(, ) __VA_ARGS__)
