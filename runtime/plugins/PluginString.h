#pragma once

#include "runtime/core/Object.h"
#include "runtime/core/String.h"

namespace rt {

// A String as a counted object, the form in which strings cross the plug-in interface.
class PluginString : public Object {
 public:
  explicit PluginString(String value) : value_(std::move(value)) {}
  const String& value() const noexcept { return value_; }

 private:
  String value_;
};

}  // namespace rt
