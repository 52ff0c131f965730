#pragma once

#include <GL/gl.h>

#include <cstdint>
#include <memory>

#include "os/CurrentGLContextScope.h"
#include "os/NSOpenGLContext.h"

// A new OpenGL context of its own, made current, drawing into a framebuffer object with one
// RGBA8 colour renderbuffer. The destructor deletes the renderbuffer and framebuffer, releases
// the context and makes the caller's previous context current again, on every way out.
class OffscreenFramebuffer {
 public:
  OffscreenFramebuffer(int32_t width, int32_t height, bool accelerated);
  ~OffscreenFramebuffer();
  OffscreenFramebuffer(const OffscreenFramebuffer&) = delete;
  OffscreenFramebuffer& operator=(const OffscreenFramebuffer&) = delete;

  // True when the context exists and the framebuffer is complete now. A size of 0 or below, or
  // beyond the GL's renderbuffer limit, leaves the colour buffer without storage.
  bool complete() const;

 private:
  os::CurrentGLContextScope previous_;
  std::unique_ptr<os::NSOpenGLContext> context_;
  GLuint framebuffer_ = 0;
  GLuint renderbuffer_ = 0;
};
