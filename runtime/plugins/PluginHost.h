#pragma once

#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "runtime/core/Object.h"
#include "runtime/core/String.h"
#include "runtime/plugins/PluginAPI.h"
#include "runtime/plugins/PluginClass.h"
#include "runtime/plugins/PluginInstance.h"

namespace rt {

// The runtime's side of the plug-in interface: the resolver that plug-ins look services up
// with, the registry of what they register, and the lookup of members by declaration text
// that fills the application's entry-point table.
//
// Plug-ins reach the host through plain C functions, so one host is current at a time: the
// one most recently made that still exists.
class PluginHost {
 public:
  // The version the host reports through "RuntimeVersion".
  static constexpr double kVersion = 9.0;

  PluginHost();
  ~PluginHost();
  PluginHost(const PluginHost&) = delete;
  PluginHost& operator=(const PluginHost&) = delete;

  // The current host; raises NilObjectException when there is none.
  static PluginHost& current();

  // Loads the plug-in at path and calls its entry point with the resolver; answers the entry
  // point's result. Raises IOException when the file does not load, FunctionNotFoundException
  // when it exports no entry point. A loaded plug-in stays loaded.
  std::int32_t load(const std::string& path);

  static PluginResolver resolver() noexcept;

  // Test seams: a service the resolver no longer answers, and the version reported. A host
  // that reports below 5.9, or no version at all, reads method tables in the older form.
  void hideService(const std::string& name) { hidden_.insert(name); }
  void setVersion(double version) noexcept { version_ = version; }
  double version() const noexcept { return version_; }
  bool readsOldMethodTables() const;
  void* service(const std::string& name) const;

  // Registration, as the services do it.
  void registerMethod(const PluginMethodDefinition& definition);
  void registerClass(const PluginClassDefinition& definition);
  bool registerModule(const PluginModuleDefinition& definition);
  void setPluginVersion(std::int32_t version) noexcept { pluginVersion_ = version; }
  std::int32_t pluginVersion() const noexcept { return pluginVersion_; }

  // What has been registered; null or empty when nothing of that name.
  const PluginClass* findClass(const std::string& name) const;
  const PluginModule* findModule(const std::string& name) const;
  const std::vector<PluginMethod>& globalMethods() const noexcept { return globals_; }

  // A new object of a registered class, before its initializer (the application runs that
  // through the class's ".__init" entry); nil for a class not registered.
  Ref<PluginInstance> allocateInstance(const std::string& className) const;
  // A new object of a registered class after its initializer, before any constructor; nil
  // for a class not registered.
  Ref<PluginInstance> newInstance(const std::string& className) const;

  // The application's binding: an empty table of count entries, and the function a
  // declaration text names (a global method's text; a class or module member as the name, a
  // full stop and its text; "Class.__init" and "Class.__exit"), null when none does.
  std::vector<PluginFunction> RuntimeAllocatePluginEntrypointsTable(std::size_t count) const;
  PluginFunction RuntimeLookupPluginEntrypoint(const std::string& declaration) const;

  // Strings across the interface: a new handle carrying one reference, and the value.
  static PluginStringRef newString(const String& value);
  static String stringValue(PluginStringRef handle);

 private:
  std::vector<PluginMethod> readMethods(const void* table, std::uint32_t count) const;
  void addEntry(const std::string& declaration, PluginFunction function);

  double version_ = kVersion;
  std::set<std::string> hidden_;
  std::int32_t pluginVersion_ = 0;
  std::vector<PluginMethod> globals_;
  std::map<std::string, std::shared_ptr<const PluginClass>> classes_;
  std::map<std::string, PluginModule> modules_;
  std::map<std::string, PluginFunction> entries_;
};

}  // namespace rt
