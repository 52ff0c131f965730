/*
 * Sets up an OpenGL context of its own with a default pixel format, makes it current and creates
 * one framebuffer and one renderbuffer, which restore binds and sizes to side by side RGBA8.
 * ready_ turns true only once every step has run.
 */
#include "support/CallerView.h"

#include <GL/glext.h>

#include "os/GLFunctions.h"
#include "os/NSOpenGLPixelFormat.h"

CallerView::CallerView(int side) : side_(side) {
  const os::NSOpenGLPixelFormatAttribute attributes[] = {0};
  auto format = os::NSOpenGLPixelFormat::initWithAttributes(attributes);
  if (!format) return;
  context_ = os::NSOpenGLContext::initWithFormat(*format, nullptr);
  if (!context_ || !context_->makeCurrentContext()) return;
  const os::GLFunctions& gl = os::GLFunctions::get();
  gl.genFramebuffers(1, &framebuffer_);
  gl.genRenderbuffers(1, &renderbuffer_);
  restore();
  ready_ = true;
}

CallerView::~CallerView() {
  // Only a view that created a context clears the current one.
  if (context_) os::NSOpenGLContext::clearCurrentContext();
}

void CallerView::restore() const {
  const os::GLFunctions& gl = os::GLFunctions::get();
  gl.bindFramebuffer(GL_FRAMEBUFFER_EXT, framebuffer_);
  gl.bindRenderbuffer(GL_RENDERBUFFER_EXT, renderbuffer_);
  gl.renderbufferStorage(GL_RENDERBUFFER_EXT, GL_RGBA8, side_, side_);
  gl.framebufferRenderbuffer(GL_FRAMEBUFFER_EXT, GL_COLOR_ATTACHMENT0_EXT, GL_RENDERBUFFER_EXT,
                             renderbuffer_);
}
