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

// Where the drawing messages draw: the context made current last on this thread and not yet
// given up, counted while it is current. With none they draw nothing. The operation is a
// compositing code (0 clear, 1 copy, 2 source over, 3 source in, 4 source out, 5 source atop,
// 6 destination over, 7 destination in, 8 destination out, 9 destination atop, 10 exclusive
// or, 11 plus darker, 12 highlight, 13 plus lighter).
void pushCurrentContext(os::cg::CGContextRef context);
void popCurrentContext(os::cg::CGContextRef context);

}  // namespace os::objc
