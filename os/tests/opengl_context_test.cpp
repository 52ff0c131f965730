/*
 * Tests that make contexts through NSOpenGLContext from a pixel format, draw with fixed-function
 * calls into a framebuffer object and read the pixels back, and check how the current EGL context
 * is saved, restored and cleared. CurrentGLContextScope notes the context current at its
 * construction and brings that one back at its end, even when that is no context at all.
 */
#include <gtest/gtest.h>

#include "os/CurrentGLContextScope.h"
#include "os/GLFunctions.h"
#include "os/NSOpenGLContext.h"
#include "os/NSOpenGLPixelFormat.h"

namespace {

// The attributes come as name-value pairs ended by a 0. Answers null when no pixel format has a
// 24-bit depth and an 8-bit stencil buffer.
std::unique_ptr<os::NSOpenGLContext> newContext() {
  const os::NSOpenGLPixelFormatAttribute attributes[] = {os::NSOpenGLPFADepthSize, 24,
                                                         os::NSOpenGLPFAStencilSize, 8, 0};
  auto format = os::NSOpenGLPixelFormat::initWithAttributes(attributes);
  if (!format) return nullptr;
  return os::NSOpenGLContext::initWithFormat(*format, nullptr);
}

TEST(OpenGLContext, CompatibilityContextDrawsIntoFramebufferObject) {
  auto context = newContext();
  ASSERT_TRUE(context);
  ASSERT_TRUE(context->makeCurrentContext());
  const os::GLFunctions& gl = os::GLFunctions::get();
  // The test stops here unless GLFunctions reports itself complete, before any of its framebuffer
  // calls are made.
  ASSERT_TRUE(gl.complete());

  GLuint framebuffer = 0, renderbuffer = 0;
  gl.genFramebuffers(1, &framebuffer);
  gl.bindFramebuffer(GL_FRAMEBUFFER_EXT, framebuffer);
  gl.genRenderbuffers(1, &renderbuffer);
  gl.bindRenderbuffer(GL_RENDERBUFFER_EXT, renderbuffer);
  // A 4x2 RGBA8 renderbuffer is the only color attachment, and the viewport below matches it, so
  // every pixel read back comes from this target.
  gl.renderbufferStorage(GL_RENDERBUFFER_EXT, GL_RGBA8, 4, 2);
  gl.framebufferRenderbuffer(GL_FRAMEBUFFER_EXT, GL_COLOR_ATTACHMENT0_EXT, GL_RENDERBUFFER_EXT,
                             renderbuffer);
  ASSERT_EQ(gl.checkFramebufferStatus(GL_FRAMEBUFFER_EXT), GLenum(GL_FRAMEBUFFER_COMPLETE_EXT));

  // Fixed-function immediate mode is there: a compatibility profile.
  glViewport(0, 0, 4, 2);
  glClearColor(0, 0, 1, 1);
  glClear(GL_COLOR_BUFFER_BIT);
  glColor4ub(255, 0, 0, 255);
  // The quad spans x from -1 to 0 in clip space, the left half of the 4-pixel-wide target: columns
  // 0 and 1 turn red, while columns 2 and 3 keep the blue clear color.
  glBegin(GL_QUADS);
  glVertex2f(-1, -1);
  glVertex2f(0, -1);
  glVertex2f(0, 1);
  glVertex2f(-1, 1);
  glEnd();
  // 4 bytes for each of the 4x2 pixels gives 32 bytes.
  unsigned char pixels[4 * 4 * 2];
  glReadPixels(0, 0, 4, 2, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV, pixels);
  EXPECT_EQ(pixels[2], 255);  // left half red (bytes B, G, R, A)
  EXPECT_EQ(pixels[0], 0);
  // Byte 12 starts pixel 3, the rightmost of the bottom row.
  EXPECT_EQ(pixels[3 * 4], 255);  // right half blue
  EXPECT_EQ(pixels[3 * 4 + 2], 0);

  gl.deleteRenderbuffers(1, &renderbuffer);
  gl.deleteFramebuffers(1, &framebuffer);
}

TEST(OpenGLContext, ScopeRestoresThePreviousBinding) {
  auto outer = newContext();
  auto inner = newContext();
  ASSERT_TRUE(outer && inner);
  ASSERT_TRUE(outer->makeCurrentContext());
  {
    // The scope is made while outer is current, so its end rebinds outer even though inner was
    // made current inside it.
    os::CurrentGLContextScope scope;
    inner->makeCurrentContext();
    EXPECT_EQ(eglGetCurrentContext(), inner->eglContext());
  }
  EXPECT_EQ(eglGetCurrentContext(), outer->eglContext());

  os::NSOpenGLContext::clearCurrentContext();
  {
    // Made with nothing current, this scope leaves no context current at its end.
    os::CurrentGLContextScope scope;
    inner->makeCurrentContext();
  }
  EXPECT_EQ(eglGetCurrentContext(), EGL_NO_CONTEXT);
}

TEST(OpenGLContext, DestroyingTheCurrentContextClearsIt) {
  auto context = newContext();
  ASSERT_TRUE(context && context->makeCurrentContext());
  // Destroying the context that is current also unbinds it, so EGL is not left holding a destroyed
  // context.
  context.reset();
  EXPECT_EQ(eglGetCurrentContext(), EGL_NO_CONTEXT);
}

}  // namespace
