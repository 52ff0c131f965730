#pragma once

#include "os/coregraphics/CGContext.h"
#include "os/objc/CocoaGeometry.h"
#include "os/objc/ObjCRuntime.h"

namespace os::objc {

// The "NSImage" class of the message runtime. Its messages:
//   +alloc, +imageNamed:(const char*) (the shared image of a name, or nil),
//   -initWithCGImage:size:(CGImageRef, NSSize), -size, -setSize:(NSSize), -copyWithZone:(void*),
//   -CGImageForProposedRect:context:hints:(NSRect*, void*, void*) (the image at its size, kept
//   by the image), -drawAtPoint:fromRect:operation:fraction:(NSPoint, NSRect, int, float) and
//   -drawInRect:fromRect:operation:fraction:(NSRect, NSRect, int, float) into the current
//   context.
// Named images come from the icon theme, else from our own pictures; their names are exported
// as "Cocoa.framework" data (NSImageNameFolder...), each address holding a C string.
void registerNSImageClass();

// Where the drawing messages draw; nil draws nothing.
void setCurrentContext(os::cg::CGContextRef context);

}  // namespace os::objc
