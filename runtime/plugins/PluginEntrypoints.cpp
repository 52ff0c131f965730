/*
 * Binds each engine member the application calls to a function supplied by the plug-in host.
 * kPluginEntrypointDeclarations holds the declaration texts in PluginEntrypoint order.
 * InitPluginEntrypoints looks each text up into a host-allocated table and copies that table into
 * a file-local array only after every lookup has succeeded. pluginEntrypoint reads from that
 * array, which stays null until initialization succeeds.
 */
#include "runtime/plugins/PluginEntrypoints.h"

#include <algorithm>
#include <string>
#include <vector>

#include "runtime/core/Exceptions.h"
#include "runtime/plugins/PluginHost.h"

namespace rt {

// Entry i is looked up by text i, so this order must match PluginEntrypoint exactly; adjacent
// string literals join into one declaration.
const std::array<std::string_view, kPluginEntrypointCount> kPluginEntrypointDeclarations{
    "Iconize(pic as Picture, posixPath as String) as Boolean",
    "Stitch.__init",
    "Stitch.__exit",
    "Stitch.Constructor( )",
    "Stitch.Constructor( byte1 as Uint8, byte2 as Uint8, byte3 as Uint8 )",
    "Stitch.Operator_Convert( ) as String",
    "Stitch.as_DST( ) as String",
    "DST_Header.__init",
    "DST_Header.__exit",
    "DST_Header.Constructor( )",
    "DST_Header.Constructor( f as FolderItem )",
    "DST_Header.Operator_Convert( ) as String",
    "EM_File.__init",
    "EM_File.__exit",
    "EM_File.Constructor( f as FolderItem, format as Integer = 0 )",
    "EM_File.Stitch( index as Integer ) as Stitch",
    "EM_File.PreviewGL( Colors() as Color, height as Integer, width as integer, lineWeight as "
    "double = 4.5, backColor as Color = &cFFFFFF ) as Picture",
    "EM_File.PreviewGLA( ByRef pic as Picture, lineWeight as double = 4.5, drawColors() as "
    "Integer, Colors() as Color, startStitch as Integer = 0, endStitch as Integer = -1, scale as "
    "double = 1.0 ) as Boolean",
    "EM_File.PreviewGLAV( width as Integer, height as integer, drawColors() as Integer, Colors() "
    "as Color, refreshing as Boolean = FALSE, lineWeight as double = 4.5, startStitch as Integer "
    "= 0, endStitch as Integer = -1, translateX as Double = 0, translateY as Double = 0, scaleX "
    "as Double = 1, scaleY as Double = 1, mouseX as Integer = -1, mouseY as Integer = -1 ) as "
    "Boolean",
    "EM_File.Setup_OpenGL( lineThickness as Double = 4.5 ) as Boolean",
    "EM_File.GetStitchCountsByThread() as Integer()",
};

namespace {

// Value-initialised, so every entry is null until InitPluginEntrypoints succeeds.
std::array<PluginFunction, kPluginEntrypointCount> entrypoints{};

}  // namespace

void InitPluginEntrypoints(const PluginHost& host) {
  std::vector<PluginFunction> table =
      host.RuntimeAllocatePluginEntrypointsTable(kPluginEntrypointCount);
  for (std::size_t i = 0; i < kPluginEntrypointCount; ++i) {
    const std::string declaration(kPluginEntrypointDeclarations[i]);
    table[i] = host.RuntimeLookupPluginEntrypoint(declaration);
    // Throwing at the first missing text leaves entrypoints untouched, because the copy below runs
    // only after the whole loop.
    if (!table[i]) throw FunctionNotFoundException("plug-in entry point not found: " + declaration);
  }
  std::copy(table.begin(), table.end(), entrypoints.begin());
}

PluginFunction pluginEntrypoint(PluginEntrypoint entry) noexcept {
  // entry must be one of the named members, since Count indexes one past the end of the array.
  return entrypoints[static_cast<std::size_t>(entry)];
}

}  // namespace rt
