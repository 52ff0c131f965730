// The design's drawing methods: every stitch an antialiased line in its thread colour, shaded
// a little differently from its neighbours and darkened towards both ends.
#include <GL/gl.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <new>
#include <type_traits>

#include "engine/DesignDrawing.h"
#include "engine/DrawingTestSeams.h"
#include "engine/EM_File.h"
#include "engine/GlAA.h"
#include "engine/GlAAState.h"
#include "engine/GlAATextures.h"
#include "engine/OffscreenFramebuffer.h"
#include "engine/PreviewPicture.h"
#include "engine/ShadingGenerator.h"
#include "engine/SoftwareTarget.h"
#include "os/GLExtensions.h"
#include "os/GLFunctions.h"
#include "os/SystemLog.h"

using namespace glAA;
using namespace design_drawing;

namespace {

constexpr const char* kFramebufferFailed1 =
    "Hoopkit:DST_DrawPreviewGL: Failed setting up OpenGL framebuffer. (1)";
constexpr const char* kFramebufferFailed2 =
    "Hoopkit:DST_DrawPreviewGL: Failed setting up OpenGL framebuffer. (2)";

// Stitches of the threads in `drawColors` (all when empty) from `startStitch` on; the shading
// steps for every stitch alike, so a part looks as it does in the whole.
bool wanted(const WalkedStitch& st, int32_t startStitch, const std::vector<int32_t>& drawColors) {
  return st.index >= startStitch &&
         (drawColors.empty() ||
          std::find(drawColors.begin(), drawColors.end(), st.thread) != drawColors.end());
}

void alphaTestAboveOneStep() {
  glAlphaFunc(GL_GREATER, std::bit_cast<float>(0x3B808081u));
}

void textureMatrixInTexels() {
  glMatrixMode(GL_TEXTURE);
  glLoadIdentity();
  glScalef(1.0f / 128, 1.0f / 128, 1);
}

void pixelProjection(int32_t width, int32_t height) {
  glViewport(0, 0, width, height);
  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();
  glOrtho(0, width, height, 0, -1, 1);
  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();
}

// The offscreen drawing state; `blend`, where given, lets alpha accumulate towards opaque.
void offscreenState(int32_t width, int32_t height, PFNGLBLENDFUNCSEPARATEPROC blend) {
  pixelProjection(width, height);
  glDisable(GL_LIGHTING);
  glDisable(GL_DITHER);
  glShadeModel(GL_SMOOTH);
  glEnable(GL_BLEND);
  if (blend)
    blend(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE_MINUS_DST_ALPHA, GL_ONE);
  else
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  glEnable(GL_ALPHA_TEST);
  alphaTestAboveOneStep();
  glDisable(GL_DEPTH_TEST);
  glClear(GL_COLOR_BUFFER_BIT);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  textureMatrixInTexels();
  glEnable(GL_TEXTURE_2D);
}

// Separate blend factors of the current context, or null where it lacks them.
PFNGLBLENDFUNCSEPARATEPROC separateBlend() {
#ifdef HOOPKIT_TEST_SEAMS
  if (DrawingTestSeams::withoutSeparateBlend) return nullptr;
#endif
  // Asked through the installed table, as the primitives ask for their extensions.
  const GlAAFunctions* gl = GlAAFunctions::installed();
  const auto text = [gl](GLenum name) {
    return gl ? reinterpret_cast<const char*>(gl->getString(name)) : nullptr;
  };
  const char* extensions = text(GL_EXTENSIONS);
  return os::GLExtensions::of(text(GL_VERSION), extensions ? extensions : "").separateBlend
             ? os::GLFunctions::get().blendFuncSeparate
             : nullptr;
}

// The state of a caller's own context (a view), ending with the line width and texture 0 bound.
void viewState(PFNGLBLENDFUNCSEPARATEPROC blend, float lineWidth) {
  glHint(GL_PERSPECTIVE_CORRECTION_HINT, GL_NICEST);
  glDisable(GL_LIGHTING);
  glDisable(GL_DITHER);
  glShadeModel(GL_SMOOTH);
  glEnable(GL_BLEND);
  blend(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE_MINUS_DST_ALPHA, GL_ONE);
  glEnable(GL_ALPHA_TEST);
  alphaTestAboveOneStep();
  glDisable(GL_DEPTH_TEST);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  textureMatrixInTexels();
  glEnable(GL_TEXTURE_2D);
  primitivesAndTextures();
  glAALineWidth(lineWidth);
  glBindTexture(GL_TEXTURE_2D, glAA_texture(0));
}

bool boundFramebufferComplete() {
  auto check = os::GLFunctions::get().checkFramebufferStatus;
  return check != nullptr && check(GL_FRAMEBUFFER_EXT) == GL_FRAMEBUFFER_COMPLETE_EXT;
}

uint8_t mulDiv255(unsigned value, unsigned factor) {
  return (value * factor + 127) / 255;
}

// Source-over of straight-alpha RGBA pixels onto premultiplied BGRA pixels of the same size.
void compositeOver(const std::vector<std::uint8_t>& rgba, PreviewPicture& pic) {
  for (int32_t y = 0; y < pic.height; ++y) {
    const std::uint8_t* src = rgba.data() + static_cast<std::size_t>(y) * pic.width * 4;
    std::uint8_t* dst = pic.pixels.data() + static_cast<std::size_t>(y) * pic.stride;
    for (int32_t x = 0; x < pic.width; ++x, src += 4, dst += 4) {
      const unsigned a = src[3], keep = 255 - a;
      dst[0] = mulDiv255(src[2], a) + mulDiv255(dst[0], keep);
      dst[1] = mulDiv255(src[1], a) + mulDiv255(dst[1], keep);
      dst[2] = mulDiv255(src[0], a) + mulDiv255(dst[2], keep);
      dst[3] = a + mulDiv255(dst[3], keep);
    }
  }
}

// Pictures up to thumbnail size are drawn in memory: a thumbnail must not pay for starting a GL
// driver.
bool drawnInMemory(int32_t width, int32_t height) {
#ifdef HOOPKIT_TEST_SEAMS
  const int32_t limit = DrawingTestSeams::softwareSideLimit;
#else
  const int32_t limit = kSoftwareSideLimit;
#endif
  return width > 0 && height > 0 && width <= limit && height <= limit;
}

}  // namespace

std::unique_ptr<PreviewPicture> EM_File::PreviewGL(const std::vector<uint32_t>& Colors,
                                                   int32_t height, int32_t width, double lineWeight,
                                                   uint32_t backColor, StopRequest stop) const {
  if (drawnInMemory(width, height))
    return PreviewInMemory(Colors, height, width, lineWeight, backColor, stop);
  if (tooFewColors(Colors, data.ColorCount)) return nullptr;
  const double bw = design_drawing::boxWidth(data), bh = design_drawing::boxHeight(data);
  const double s = std::min(width / bw, height / bh);
  const double penX = width / 2.0 - data.centreX * s, penY = height / 2.0 - data.centreY * s;
  if (!withinCoverage(data, Colors, bw, bh, lineWeight)) return nullptr;

  OffscreenFramebuffer target(width, height, false, OffscreenFramebuffer::Lifetime::kept);
  if (!target.complete()) {
    target.discard();
    os::SystemLog(kFramebufferFailed1);
    return nullptr;
  }
  auto picture = std::make_unique<PreviewPicture>();
  picture->pixels = pixelBuffer(width, height);
  if (picture->pixels.empty()) {
    // A size that fits the GL but not memory must not keep its large renderbuffer alive.
    target.discard();
    return nullptr;
  }

  // A background whose highest byte is FF is fully transparent: the picture starts clear and
  // its alpha accumulates, so the pixels read back are premultiplied colour over nothing. A
  // context without separate blend factors draws it opaque in its own colour.
  const bool transparent = (backColor >> 24) == 0xFF;
  const auto clearBlend = transparent ? separateBlend() : nullptr;
  offscreenState(width, height, clearBlend);
  if (clearBlend)
    glClearColor(0, 0, 0, 0);
  else
    glClearColor(((backColor >> 16) & 0xFF) / 256.0f, ((backColor >> 8) & 0xFF) / 256.0f,
                 (backColor & 0xFF) / 256.0f, 1);
  glClear(GL_COLOR_BUFFER_BIT);
  primitivesAndTextures();
  target.useTextures({glAA_texture(0), glAA_texture(1)});
#ifdef HOOPKIT_TEST_SEAMS
  if (DrawingTestSeams::beforeSecondFramebufferCheck)
    DrawingTestSeams::beforeSecondFramebufferCheck();
#endif
  if (!target.complete()) {
    target.discard();
    os::SystemLog(kFramebufferFailed2);
    return nullptr;
  }

  glBindTexture(GL_TEXTURE_2D, glAA_texture(0));
  if (!drawDesign(data, Colors, s, penX, penY, lineWeight, stop)) return nullptr;

  // Rows from the framebuffer's bottom, which holds the design's top: the picture's first row.
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, width, height, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV, picture->pixels.data());
  picture->width = width;
  picture->height = height;
  picture->stride = 4 * width;
  // Drawn opaque for want of separate blend factors: its alpha says so.
  if (transparent && !clearBlend)
    for (std::size_t i = 3; i < picture->pixels.size(); i += 4) picture->pixels[i] = 0xFF;
  return picture;
}

bool EM_File::PreviewGLA(PreviewPicture& pic, double lineWeight,
                         const std::vector<int32_t>& drawColors,
                         const std::vector<uint32_t>& Colors, int32_t startStitch,
                         int32_t endStitch, double scale) const {
  const int32_t w = pic.width, h = pic.height;
  if (tooFewColors(Colors, data.ColorCount)) return false;
  if (pic.stride < 4 * w || pic.pixels.size() < static_cast<std::size_t>(pic.stride) * h)
    return false;
  const double penX = w / 2.0 - data.centreX * scale, penY = h / 2.0 - data.centreY * scale;

  OffscreenFramebuffer target(w, h, true);
  if (!target.complete()) return false;
  // The picture's alpha must accumulate as the view's does.
  const auto blend = separateBlend();
  if (!blend) return false;
  std::vector<std::uint8_t> rgba = pixelBuffer(w, h);
  if (rgba.empty()) return false;

  offscreenState(w, h, blend);
  glClearColor(1, 1, 1, 0);
  glClear(GL_COLOR_BUFFER_BIT);
  primitivesAndTextures();
  if (!target.complete()) return false;

  ShadingGenerator::seed();
  glAALineWidth(static_cast<float>(scale * lineWeight));
  glBindTexture(GL_TEXTURE_2D, glAA_texture(0));
  // Records that draw nothing make empty batches, which change nothing; only stitches get one.
  walkRecords(data, recordLimit(data, endStitch), scale, penX, penY, Colors,
              [&](const WalkedStitch& st) {
                const float shade = ShadingGenerator::next();
                if (!wanted(st, startStitch, drawColors)) return;
                glAABegin(1);
                drawStitch(st, shade, 0.45f);
                glAAEnd();
                glAAFlush();
              });

  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_INT_8_8_8_8_REV, rgba.data());
  compositeOver(rgba, pic);
  return true;
}

bool EM_File::PreviewGLAV(int32_t width, int32_t height, const std::vector<int32_t>& drawColors,
                          const std::vector<uint32_t>& Colors, bool refreshing, double lineWeight,
                          int32_t startStitch, int32_t endStitch, double translateX,
                          double translateY, double scaleX, double scaleY, int32_t mouseX,
                          int32_t mouseY) const {
  if (tooFewColors(Colors, data.ColorCount)) return false;
  // Without separate blend factors the view's alpha would not accumulate as it must.
  const auto blend = separateBlend();
  if (!blend) return false;
  if (refreshing) {
    glDrawBuffer(GL_FRONT);
    glClear(GL_COLOR_BUFFER_BIT);
    glDrawBuffer(GL_BACK);
    glClear(GL_COLOR_BUFFER_BIT);
  }
  viewState(blend, static_cast<float>(lineWeight));
  if (!boundFramebufferComplete()) return false;
  ShadingGenerator::seed();

  glViewport(0, 0, width, height);
  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();
  if (mouseX != -1)
    glTranslated(-(2 * (mouseX + 0.5) / width - 1), -(2 * (mouseY + 0.5) / height - 1), 0);
  glOrtho(0, width, 0, height, -1, 1);
  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();
  glTranslated(width / 2.0, height / 2.0, 0);
  glTranslated(translateX, translateY, 0);
  glScaled(scaleX, scaleY, 1);

  walkRecords(data, recordLimit(data, endStitch), 1, -data.centreX, -data.centreY, Colors,
              [&](const WalkedStitch& st) {
                const float shade = ShadingGenerator::next();
                if (!wanted(st, startStitch, drawColors)) return;
                glAABegin(1);
                drawStitch(st, shade, 0.4f);
                glAAEnd();
              });
  glAAFlush();
  glAAExit();
  return true;
}

bool EM_File::Setup_OpenGL(double lineThickness) const {
  const auto blend = separateBlend();
  if (!blend) return false;
  viewState(blend, static_cast<float>(lineThickness));
  return boundFramebufferComplete();
}
