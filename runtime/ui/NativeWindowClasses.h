#pragma once

#include "os/objc/ObjCRuntime.h"

class QMainWindow;

namespace rt {

// The message runtime's classes for a runtime window: "NSWindow" over the Qt main window,
// "NSView" over its content area, and "NSURL" for the address a window stands for. Their
// messages (Booleans travel as 32-bit 0 or 1, numbers as floats, frames as NSRect):
//   NSWindow: alphaValue, setAlphaValue:, frame, setFrame:display:, center, print:,
//     miniaturize:, deminiaturize:, isMiniaturized, performZoom:, isZoomed,
//     setRepresentedURL:, representedURL, isDocumentEdited, setDocumentEdited:, hasShadow,
//     setHasShadow:, ignoresMouseEvents, setIgnoresMouseEvents:, contentView,
//     setContentBorderThickness:forEdge:, contentBorderThicknessForEdge:,
//     setAutorecalculatesContentBorderThickness:forEdge:, and the kept settings
//     showsToolbarButton, hidesOnDeactivate, movable, isMovableByWindowBackground,
//     showsResizeIndicator, canHide with their setters.
//   NSView: alphaValue, setAlphaValue:, isHidden, setHidden:.
//   NSURL: +alloc, -initWithString: (a CFString; nil for no valid address), absoluteString.
// Registering also exports NSClassFromString in "Cocoa.framework".
void registerNativeWindowClasses();

// A new native window object over window (the caller owns its count).
os::objc::id newNativeWindowObject(QMainWindow* window);

}  // namespace rt
