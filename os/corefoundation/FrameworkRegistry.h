#pragma once

// Late binding: each framework ("Carbon.framework", "Cocoa.framework", ...) is a table from
// name to function and from name to exported data. Callers look a name up at every call and
// keep nothing, so a name hidden or changed by a test takes effect on the very next call.
//
// Registering: a stand-in library adds a loader for its framework,
//   os::FrameworkRegistry::addLoader("Carbon.framework", &registerCoreGraphicsFunctions);
// where the loader calls addFunction/addData for each name. Loaders run once, before the
// first look-up in that framework; a loader added later still runs before the next look-up.
// The Core Foundation stand-ins register their own loader (CarbonFramework.cpp).
//
// A missing or hidden name is answered with null; the caller decides what that means.

#include <functional>
#include <string>

namespace os {

class FrameworkRegistry {
 public:
  using Function = void (*)();
  using Loader = void (*)();
  // Told of every look-up (framework, name), found or not.
  using Recorder = std::function<void(const std::string& framework, const std::string& name)>;

  static void addLoader(const std::string& framework, Loader loader);
  static void addFunction(const std::string& framework, const std::string& name, Function fn);
  static void addData(const std::string& framework, const std::string& name, const void* address);

  static Function function(const std::string& framework, const std::string& name);
  static const void* data(const std::string& framework, const std::string& name);

  template <class F>
  static F functionAs(const std::string& framework, const std::string& name) {
    return reinterpret_cast<F>(function(framework, name));
  }

  // Test seams.
  static void setHidden(const std::string& framework, const std::string& name, bool hidden);
  static void setRecorder(Recorder recorder);
};

}  // namespace os
