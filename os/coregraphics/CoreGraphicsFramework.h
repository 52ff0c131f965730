#pragma once

namespace os::cg {

// Adds the Core Graphics, font and icon-variant names to "Carbon.framework" (and the geometry
// constants as its exported data). Safe to call more than once.
void registerCoreGraphicsFramework();

}  // namespace os::cg
