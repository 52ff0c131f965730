#pragma once

// Points where a test may break the drawing's GL state to reach failure paths that a working
// driver never takes, or send the drawing in memory past its fast paths. They exist only in the
// test build of the drawing, never in the module.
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

namespace glAA {

struct SoftwareTargetSeams {
  // Sends every polygon the target draws down the general path, past the fast paths of short
  // pieces and small quads, which are to draw what it draws but for rounding.
  static void generalPathOnly(SoftwareTarget& target) { target.fastPaths_ = false; }
};

}  // namespace glAA
#endif
