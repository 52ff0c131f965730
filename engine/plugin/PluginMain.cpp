#include <deque>
#include <vector>

#include "engine/GlAAOpenGL.h"
#include "engine/PluginServices.h"
#include "engine/plugin/PluginClasses.h"

namespace {

void SetClassConsoleSafe(PluginClassDefinition& definition) {
  definition.flags |= PLUGIN_CLASS_CONSOLE_SAFE;
}

// Runtimes before 5.9 (and those too old to say) read method tables without the flags.
bool runtimeWantsOldMethodTables() {
  const auto version = PluginServices::runtimeVersion();
  return !version || *version < 5.9;
}

// The older form of a method table.
const PluginOldMethodDefinition* oldMethodTable(const void* methods, uint32_t count) {
  static std::vector<std::vector<PluginOldMethodDefinition>> copies;
  std::vector<PluginOldMethodDefinition>& copy = copies.emplace_back();
  const auto* entries = static_cast<const PluginMethodDefinition*>(methods);
  for (uint32_t i = 0; i < count; ++i)
    copy.push_back({entries[i].function, entries[i].setter, entries[i].declaration});
  return copy.data();
}

// The definition as this runtime reads it: itself, or a copy holding the older method table.
// Copies live as long as the plug-in, like the definitions.
template <class Definition>
const Definition* forRuntime(const Definition& definition) {
  if (!runtimeWantsOldMethodTables()) return &definition;
  static std::deque<Definition> copies;
  Definition& copy = copies.emplace_back(definition);
  copy.methods = oldMethodTable(definition.methods, definition.methodCount);
  return &copy;
}

void registerClass(const PluginClassDefinition& definition) {
  using Register = void(const PluginClassDefinition*);
  if (auto* service = PluginServices::function<Register>("PluginRegisterClass"))
    service(forRuntime(definition));
}

int32_t registerModule(const PluginModuleDefinition& definition) {
  using Register = int32_t(const PluginModuleDefinition*);
  auto* service = PluginServices::function<Register>("PluginRegisterModule");
  return service ? service(forRuntime(definition)) : 0;
}

int32_t PluginEntry() {
  using Register = void(const PluginMethodDefinition*);
  if (auto* service = PluginServices::function<Register>("PluginRegisterMethod"))
    for (const PluginMethodDefinition& method : GlobalMethods) service(&method);
  SetClassConsoleSafe(StitchClass);
  SetClassConsoleSafe(DST_HeaderClass);
  SetClassConsoleSafe(EM_FileClass);
  registerClass(StitchClass);
  registerClass(DST_HeaderClass);
  registerClass(EM_FileClass);
  return registerModule(HoopkitModule);
}

}  // namespace

extern "C" __attribute__((visibility("default"))) int32_t PluginMain(PluginResolver resolver) {
  try {
    // The application draws through the primitives in its own GL contexts.
    glAA::GlAAFunctions::installed() = &glAA::openglFunctions();
    PluginServices::setResolver(resolver);
    if (auto* version = PluginServices::function<void(int32_t)>("RegisterPluginVersion"))
      version(PLUGIN_INTERFACE_VERSION);
    return PluginEntry();
  } catch (...) {
    return 0;
  }
}
