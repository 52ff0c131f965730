#include "engine/OffscreenFramebuffer.h"

#include "os/GLFunctions.h"
#include "os/NSOpenGLPixelFormat.h"

namespace {

std::unique_ptr<os::NSOpenGLContext> newCurrentContext(bool accelerated) {
  const os::NSOpenGLPixelFormatAttribute plain[] = {os::NSOpenGLPFADepthSize, 24,
                                                    os::NSOpenGLPFAStencilSize, 8, 0};
  const os::NSOpenGLPixelFormatAttribute fast[] = {
      os::NSOpenGLPFAAccelerated, os::NSOpenGLPFADepthSize, 24, os::NSOpenGLPFAStencilSize, 8, 0};
  auto format = os::NSOpenGLPixelFormat::initWithAttributes(accelerated ? fast : plain);
  if (!format) return nullptr;
  auto context = os::NSOpenGLContext::initWithFormat(*format, nullptr);
  if (!context || !context->makeCurrentContext()) return nullptr;
  if (!os::GLFunctions::get().complete()) return nullptr;
  return context;
}

bool storable(int32_t width, int32_t height) {
  GLint limit = 0;
  glGetIntegerv(GL_MAX_RENDERBUFFER_SIZE_EXT, &limit);
  return width > 0 && height > 0 && width <= limit && height <= limit;
}

}  // namespace

OffscreenFramebuffer::OffscreenFramebuffer(int32_t width, int32_t height, bool accelerated)
    : context_(newCurrentContext(accelerated)) {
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

bool OffscreenFramebuffer::complete() const {
  return context_ && os::GLFunctions::get().checkFramebufferStatus(GL_FRAMEBUFFER_EXT) ==
                         GL_FRAMEBUFFER_COMPLETE_EXT;
}
