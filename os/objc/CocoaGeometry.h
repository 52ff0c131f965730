#pragma once

namespace os::objc {

// Cocoa's geometry in single-precision numbers, laid out as Core Graphics' own.
struct NSPoint {
  float x = 0, y = 0;
};
struct NSSize {
  float width = 0, height = 0;
};
struct NSRect {
  float x = 0, y = 0, width = 0, height = 0;
};

}  // namespace os::objc
