#include "engine/OffscreenFramebuffer.h"

#include "os/GLFunctions.h"
#include "os/NSOpenGLPixelFormat.h"

namespace {

std::unique_ptr<os::NSOpenGLContext> newContext(bool accelerated,
                                                const os::NSOpenGLContext* share) {
  const os::NSOpenGLPixelFormatAttribute plain[] = {os::NSOpenGLPFADepthSize, 24,
                                                    os::NSOpenGLPFAStencilSize, 8, 0};
  const os::NSOpenGLPixelFormatAttribute fast[] = {
      os::NSOpenGLPFAAccelerated, os::NSOpenGLPFADepthSize, 24, os::NSOpenGLPFAStencilSize, 8, 0};
  auto format = os::NSOpenGLPixelFormat::initWithAttributes(accelerated ? fast : plain);
  if (!format) return nullptr;
  return os::NSOpenGLContext::initWithFormat(*format, share);
}

bool makeCurrent(os::NSOpenGLContext* context) {
  return context != nullptr && context->makeCurrentContext() && os::GLFunctions::get().complete();
}

bool storable(int32_t width, int32_t height) {
  GLint limit = 0;
  glGetIntegerv(GL_MAX_RENDERBUFFER_SIZE_EXT, &limit);
  return width > 0 && height > 0 && width <= limit && height <= limit;
}

}  // namespace

OffscreenFramebuffer::OffscreenFramebuffer(int32_t width, int32_t height, bool accelerated)
    : owned_(newContext(accelerated, nullptr)) {
  if (makeCurrent(owned_.get())) context_ = owned_.get();
  attach(width, height);
}

OffscreenFramebuffer::OffscreenFramebuffer(int32_t width, int32_t height,
                                           os::NSOpenGLContext* context) {
  if (makeCurrent(context)) context_ = context;
  attach(width, height);
}

void OffscreenFramebuffer::attach(int32_t width, int32_t height) {
  if (!context_) return;
  const os::GLFunctions& gl = os::GLFunctions::get();
  gl.genFramebuffers(1, &framebuffer_);
  gl.bindFramebuffer(GL_FRAMEBUFFER_EXT, framebuffer_);
  gl.genRenderbuffers(1, &renderbuffer_);
  gl.bindRenderbuffer(GL_RENDERBUFFER_EXT, renderbuffer_);
  if (storable(width, height)) gl.renderbufferStorage(GL_RENDERBUFFER_EXT, GL_RGBA8, width, height);
  gl.framebufferRenderbuffer(GL_FRAMEBUFFER_EXT, GL_COLOR_ATTACHMENT0_EXT, GL_RENDERBUFFER_EXT,
                             renderbuffer_);
}

OffscreenFramebuffer::~OffscreenFramebuffer() {
  if (!context_) return;
  const os::GLFunctions& gl = os::GLFunctions::get();
  gl.deleteRenderbuffers(1, &renderbuffer_);
  gl.deleteFramebuffers(1, &framebuffer_);
  gl.bindFramebuffer(GL_FRAMEBUFFER_EXT, 0);
}

std::unique_ptr<os::NSOpenGLContext> offscreenContext(const os::NSOpenGLContext* share) {
  return newContext(false, share);
}

bool OffscreenFramebuffer::complete() const {
  return context_ && os::GLFunctions::get().checkFramebufferStatus(GL_FRAMEBUFFER_EXT) ==
                         GL_FRAMEBUFFER_COMPLETE_EXT;
}
