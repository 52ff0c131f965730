#pragma once

#include <array>
#include <cstddef>
#include <string_view>

#include "runtime/plugins/PluginAPI.h"

namespace rt {

class PluginHost;

// The engine members the application calls, in lookup order; each indexes the application's
// entry-point table.
enum class PluginEntrypoint : std::size_t {
  Iconize,
  Stitch_init,
  Stitch_exit,
  Stitch_Constructor,
  Stitch_ConstructorBytes,
  Stitch_Operator_Convert,
  Stitch_as_DST,
  DST_Header_init,
  DST_Header_exit,
  DST_Header_Constructor,
  DST_Header_ConstructorFile,
  DST_Header_Operator_Convert,
  EM_File_init,
  EM_File_exit,
  EM_File_Constructor,
  EM_File_Stitch,
  EM_File_PreviewGL,
  EM_File_PreviewGLA,
  EM_File_PreviewGLAV,
  EM_File_Setup_OpenGL,
  EM_File_GetStitchCountsByThread,
  Count
};

inline constexpr std::size_t kPluginEntrypointCount =
    static_cast<std::size_t>(PluginEntrypoint::Count);

// The declaration text each entry is looked up by, in the order of PluginEntrypoint.
extern const std::array<std::string_view, kPluginEntrypointCount> kPluginEntrypointDeclarations;

// Fills the application's entry-point table from the host, once at start-up. Raises
// FunctionNotFoundException naming the first declaration text the host does not know; the
// table is then left as it was.
void InitPluginEntrypoints(const PluginHost& host);

// The function bound to an entry; null before InitPluginEntrypoints. Callers cast it to the
// member's signature (see PluginAPI.h).
PluginFunction pluginEntrypoint(PluginEntrypoint entry) noexcept;

// The same, as the member's C signature F; null before InitPluginEntrypoints.
template <class F>
F* pluginEntrypointAs(PluginEntrypoint entry) noexcept {
  return reinterpret_cast<F*>(pluginEntrypoint(entry));
}

}  // namespace rt
