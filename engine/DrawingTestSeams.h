#pragma once

// Points where a test may break the drawing's GL state to reach failure paths that a working
// driver never takes. Null or false in the program.
namespace DrawingTestSeams {

// Called by EM_File::PreviewGL after the drawing state and textures are set up, just before
// the framebuffer's second completeness check.
inline void (*beforeSecondFramebufferCheck)() = nullptr;

// When set, the view drawings act as on a driver without separate blend factors.
inline bool withoutSeparateBlend = false;

}  // namespace DrawingTestSeams
