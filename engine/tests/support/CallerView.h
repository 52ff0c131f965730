#pragma once

#include <GL/gl.h>

#include <memory>

#include "os/NSOpenGLContext.h"

// A caller's own OpenGL view: a context of its own, made current, drawing into a framebuffer of
// side by side RGBA pixels.
class CallerView {
 public:
  explicit CallerView(int side);
  ~CallerView();
  CallerView(const CallerView&) = delete;
  CallerView& operator=(const CallerView&) = delete;

  bool ready() const { return ready_; }
  // Binds the view's framebuffer again, with its renderbuffer at the view's size.
  void restore() const;

 private:
  int side_;
  std::unique_ptr<os::NSOpenGLContext> context_;
  GLuint framebuffer_ = 0, renderbuffer_ = 0;
  bool ready_ = false;
};
