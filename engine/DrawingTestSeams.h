#pragma once

// Points where a test may break the drawing's GL state to reach failure paths that a working
// driver never takes. They exist only in the test build of the drawing, never in the module.
#ifdef HOOPKIT_TEST_SEAMS
#include "engine/SoftwareTarget.h"

namespace DrawingTestSeams {

// EM_File::PreviewGL draws pictures with both sides up to this in memory, larger ones through
// the GL; 0 sends every picture through the GL.
inline int softwareSideLimit = glAA::kSoftwareSideLimit;

// Called by EM_File::PreviewGL after the drawing state and textures are set up, just before
// the framebuffer's second completeness check.
inline void (*beforeSecondFramebufferCheck)() = nullptr;

// When set, the drawings act as on a context without separate blend factors.
inline bool withoutSeparateBlend = false;

}  // namespace DrawingTestSeams
#endif
