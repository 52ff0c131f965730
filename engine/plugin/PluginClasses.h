#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <type_traits>
#include <utility>

#include "runtime/plugins/PluginAPI.h"

#include "engine/EM_File.h"

// The data of each registered class, as the runtime's objects carry it. The registered
// properties name their fields by offset, so these stay standard-layout.
struct StitchFields {
  int32_t DX;
  int32_t DY;
  int32_t Type;
  int32_t ThreadNumber;
};

struct DST_HeaderFields {
  int32_t ColorCount;
  PluginStringRef Name;
  double Height;
  int32_t StitchCount;
  double Width;
  int32_t posX;
  int32_t posY;
  int32_t negX;
  int32_t negY;
  int32_t Error;
  int32_t AX;
  int32_t AY;
};

// Owns the design behind an EM_File object. Standard-layout, which std::unique_ptr is not in
// every standard library, so the fields around it keep the offsets their properties are read at.
class DesignOwner {
 public:
  DesignOwner() = default;
  DesignOwner(const DesignOwner&) = delete;
  DesignOwner& operator=(const DesignOwner&) = delete;
  DesignOwner(DesignOwner&& other) noexcept : design_(std::exchange(other.design_, nullptr)) {}
  DesignOwner& operator=(DesignOwner&& other) noexcept {
    reset(std::unique_ptr<EM_File>(std::exchange(other.design_, nullptr)));
    return *this;
  }
  ~DesignOwner() { delete design_; }

  void reset(std::unique_ptr<EM_File> design) noexcept {
    delete design_;
    design_ = design.release();
  }
  EM_File* get() const noexcept { return design_; }

 private:
  EM_File* design_ = nullptr;
};
static_assert(std::is_standard_layout_v<DesignOwner>);

struct EM_FileFields {
  PluginObjectRef Header;
  PluginObjectRef File;
  int32_t StitchCount;
  int32_t ColorCount;
  double Height;
  double Width;
  int32_t posX;
  int32_t posY;
  int32_t negX;
  int32_t negY;
  int32_t Error;
  // Not registered: the design itself (stitch list, centre, format) and its per-thread counts.
  // Begun by the initializer in the runtime's zero-filled block, emptied by the finalizer.
  DesignOwner design;
  PluginArrayRef StitchCountsByThread;
};
static_assert(std::is_standard_layout_v<EM_FileFields>, "properties are read at field offsets");

// A registered property: read and written by the runtime at its field's position.
inline PluginPropertyDefinition standardProperty(const char* name, const char* type,
                                                 std::size_t position) {
  return {"",      name, type, PLUGIN_MEMBER_FLAGS, PLUGIN_STANDARD_GETTER, PLUGIN_STANDARD_SETTER,
          position};
}

// A registered class member or module function.
inline PluginMethodDefinition memberMethod(auto* function, const char* declaration) {
  return {reinterpret_cast<PluginFunction>(function), nullptr, declaration, PLUGIN_MEMBER_FLAGS};
}

// The definitions PluginEntry registers. They are filled in when the plug-in loads and
// changed only by registration (the console-safe flag).
extern PluginMethodDefinition GlobalMethods[5];
extern PluginClassDefinition StitchClass;
extern PluginClassDefinition DST_HeaderClass;
extern PluginClassDefinition EM_FileClass;
extern PluginModuleDefinition HoopkitModule;

// The data of an object of that class; null for nil or an object of another class.
StitchFields* stitchFields(PluginObjectRef self);
DST_HeaderFields* headerFields(PluginObjectRef self);

// Fills a DST_Header object from the file item's header.
void DST_HeaderConstructorFile(PluginObjectRef self, PluginObjectRef f);
