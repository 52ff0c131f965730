#pragma once

#include <EGL/egl.h>

#include <memory>

#include "os/NSOpenGLPixelFormat.h"

namespace os {

// A desktop OpenGL context (compatibility profile) without a drawable: it is made current
// with no surface and draws into framebuffer objects. Destroying a context that is current on
// the calling thread first clears the current context.
class NSOpenGLContext {
 public:
  // A new context of the format, sharing objects with `share` (may be null); null on failure.
  static std::unique_ptr<NSOpenGLContext> initWithFormat(const NSOpenGLPixelFormat& format,
                                                         const NSOpenGLContext* share);
  ~NSOpenGLContext();
  NSOpenGLContext(const NSOpenGLContext&) = delete;
  NSOpenGLContext& operator=(const NSOpenGLContext&) = delete;

  // Makes this context current on the calling thread; false when EGL refuses.
  bool makeCurrentContext();
  static void clearCurrentContext();

  EGLContext eglContext() const { return context_; }

 private:
  NSOpenGLContext(EGLDisplay display, EGLContext context) : display_(display), context_(context) {}

  EGLDisplay display_;
  EGLContext context_;
};

}  // namespace os
