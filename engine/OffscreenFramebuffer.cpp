#include "engine/OffscreenFramebuffer.h"

#include <algorithm>
#include <array>

#include "os/GLExtensions.h"
#include "os/GLFunctions.h"
#include "os/NSOpenGLPixelFormat.h"
#include "os/NoDestructor.h"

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
  if (!os::GLExtensions::current().framebufferObject || !os::GLFunctions::get().complete())
    return nullptr;
  return context;
}

bool storable(int32_t width, int32_t height) {
  GLint limit = 0;
  glGetIntegerv(GL_MAX_RENDERBUFFER_SIZE_EXT, &limit);
  return width > 0 && height > 0 && width <= limit && height <= limit;
}

// Makes the target's context current, creating it and its framebuffer when it has none, and
// gives the renderbuffer storage of the size unless it has that size already.
void prepare(OffscreenFramebuffer::Target& t, int32_t width, int32_t height, bool accelerated) {
  const os::GLFunctions& gl = os::GLFunctions::get();
  if (t.context && !t.context->makeCurrentContext()) t = {};
  if (!t.context) {
    t.context = newCurrentContext(accelerated);
    if (!t.context) return;
    gl.genFramebuffers(1, &t.framebuffer);
    gl.bindFramebuffer(GL_FRAMEBUFFER_EXT, t.framebuffer);
    gl.genRenderbuffers(1, &t.renderbuffer);
    gl.bindRenderbuffer(GL_RENDERBUFFER_EXT, t.renderbuffer);
    gl.framebufferRenderbuffer(GL_FRAMEBUFFER_EXT, GL_COLOR_ATTACHMENT0_EXT, GL_RENDERBUFFER_EXT,
                               t.renderbuffer);
  }
  if (t.width == width && t.height == height) return;
  if (!storable(width, height)) {
    // Storage of another size must not make the framebuffer look complete.
    t = {};
    return;
  }
  gl.renderbufferStorage(GL_RENDERBUFFER_EXT, GL_RGBA8, width, height);
  t.width = width;
  t.height = height;
}

OffscreenFramebuffer::Target& keptTarget(bool accelerated) {
  // Never destroyed: contexts are not to be ended while the process exits.
  static os::NoDestructor<std::array<OffscreenFramebuffer::Target, 2>> targets;
  return (*targets)[accelerated ? 1 : 0];
}

// The kept context waits between calls while the memory its client arrays point into may be
// freed elsewhere (the primitives drop their ring in whatever context releases them).
void clientArraysOff() {
  glDisableClientState(GL_COLOR_ARRAY);
  glColorPointer(4, GL_FLOAT, 0, nullptr);
  glDisableClientState(GL_TEXTURE_COORD_ARRAY);
  glTexCoordPointer(2, GL_FLOAT, 0, nullptr);
  glDisableClientState(GL_VERTEX_ARRAY);
  glVertexPointer(2, GL_FLOAT, 0, nullptr);
}

}  // namespace

OffscreenFramebuffer::OffscreenFramebuffer(int32_t width, int32_t height, bool accelerated,
                                           Lifetime lifetime)
    : target_(lifetime == Lifetime::kept ? &keptTarget(accelerated) : &own_) {
  prepare(*target_, width, height, accelerated);
}

OffscreenFramebuffer::~OffscreenFramebuffer() {
  if (target_ == &own_)
    discard();
  else if (target_->context && target_->context->makeCurrentContext())
    clientArraysOff();
}

void OffscreenFramebuffer::discard() {
  Target& t = *target_;
  if (t.context && t.context->makeCurrentContext()) {
    const os::GLFunctions& gl = os::GLFunctions::get();
    gl.deleteRenderbuffers(1, &t.renderbuffer);
    gl.deleteFramebuffers(1, &t.framebuffer);
    gl.bindFramebuffer(GL_FRAMEBUFFER_EXT, 0);
  }
  t = {};
}

void OffscreenFramebuffer::useTextures(std::initializer_list<GLuint> names) {
  std::vector<GLuint>& held = target_->textures;
  for (GLuint name : held)
    if (name != 0 && std::find(names.begin(), names.end(), name) == names.end())
      glDeleteTextures(1, &name);
  held.assign(names);
}

bool OffscreenFramebuffer::complete() const {
  return target_->context && os::GLFunctions::get().checkFramebufferStatus(GL_FRAMEBUFFER_EXT) ==
                                 GL_FRAMEBUFFER_COMPLETE_EXT;
}
