#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "runtime/plugins/PluginAPI.h"

namespace rt {

// One registered method or module function, kept with its own copy of the declaration text.
struct PluginMethod {
  PluginFunction function = nullptr;
  PluginFunction setter = nullptr;
  std::string declaration;
  std::uint32_t flags = 0;
};

// One registered property: where its field lies in the object's data and what it holds.
struct PluginProperty {
  std::string name;
  std::string type;
  std::uint32_t flags = 0;
  PluginFunction getter = nullptr;
  PluginFunction setter = nullptr;
  std::size_t position = 0;
};

// The runtime's record of a class a plug-in registered.
struct PluginClass {
  std::string name;
  std::uint32_t version = 0;
  std::uint32_t flags = 0;
  std::uint32_t dataSize = 0;
  void (*initializer)(PluginObjectRef) = nullptr;
  void (*finalizer)(PluginObjectRef) = nullptr;
  std::vector<PluginProperty> properties;
  std::vector<PluginMethod> methods;

  // The property of that name, or null.
  const PluginProperty* property(const std::string& propertyName) const {
    for (const PluginProperty& p : properties)
      if (p.name == propertyName) return &p;
    return nullptr;
  }
};

// The runtime's record of a module a plug-in registered.
struct PluginModule {
  std::string name;
  std::uint32_t version = 0;
  std::vector<PluginMethod> methods;
  std::vector<std::string> constants;
  std::vector<PluginProperty> properties;
};

}  // namespace rt
