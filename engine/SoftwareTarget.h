#pragma once

#include <cstdint>

#include "engine/GlAAFunctions.h"
#include "engine/SoftwareVectors.h"

// A drawing target in memory for pictures up to thumbnail size, so that drawing one needs no GL
// context and no driver. It stands in for the GL behind the antialiased primitives' table of calls,
// and draws what the preview's fixed-function state draws: triangles from the client arrays (or
// immediate quads and quad strips) with smooth colours, modulated by the alpha of a 2-D texture
// sampled with the texture's filters and wrap (mipmapped levels chosen per triangle), the alpha
// test, then source-alpha blending into 8-bit pixels.
namespace glAA {

// Pictures up to this many pixels on both sides are drawn in memory: every thumbnail size, up to
// the largest (1024).
inline constexpr int32_t kSoftwareSideLimit = 1024;

class SoftwareTarget {
 public:
  // `pixels` holds width x height pixels of four bytes, blue, green, red, alpha, as the GL reads
  // them back: the first row is the framebuffer's bottom one. Positions are in pixels with y
  // running downwards from the framebuffer's top (the preview's projection), texture
  // coordinates in texels of a 128-texel texture (its texture matrix). With `alphaAccumulates`
  // the alpha blends as 1 - destination alpha, 1 (the picture's alpha builds up towards opaque);
  // otherwise it blends like the colour.
  SoftwareTarget(std::uint8_t* pixels, int32_t width, int32_t height, bool alphaAccumulates);

  // Fills every pixel with the colour, each channel from 0 to 1.
  void clear(float r, float g, float b, float a);

  // Leaves a pixel as it is while what is drawn comes before the stitch that, with those after
  // it, hides it: `hiddenBefore` holds that stitch's number for every pixel, rows from the
  // framebuffer's top (null: every pixel is drawn); `stitch` is the number of what is drawn now.
  void hideBefore(const std::int32_t* hiddenBefore) { hiddenBefore_ = hiddenBefore; }
  void drawing(std::int32_t stitch) { stitch_ = stitch; }

  struct Vertex {
    float x, y, s, t;
    float r, g, b, a;
  };
  struct Texture;
  // One triangle, sampling `texture` when there is one.
  void triangle(const Vertex& v0, const Vertex& v1, const Vertex& v2, const Texture* texture);
  // The quads of `count` vertices (up to eight) from `v`, as the GL draws them as a quad strip
  // where `strip`, else as GL_QUADS: each split into two triangles as the GL splits it, and
  // drawn with one set-up where the second lies in the first one's planes.
  void quads(const Vertex* v, int count, bool strip, const Texture* texture);

  struct Edges;
  struct Box;
  struct Corners;
  struct Shading;
  struct Pixels;
  struct Plane;

 private:
  // The tests' seam (engine/DrawingTestSeams.h), which may send every polygon down the general
  // path to compare the fast paths with it.
  friend struct SoftwareTargetSeams;

  bool snap(const Vertex& v, float& fx, float& fy, std::int64_t& x, std::int64_t& y) const;
  // A strip's eight vertices placed as snap places each, four at a time: false, and none
  // placed, where any lies too far out.
  bool snapEight(const Vertex* v, float* fx, float* fy, Corners& corners) const;
  bool boxOf(const std::int64_t* x, const std::int64_t* y, int count, Box& box) const;
  bool boxWithin(std::int64_t minX, std::int64_t maxX, std::int64_t minY, std::int64_t maxY,
                 Box& box) const;
  // Whether later stitches hide every pixel of the box from what is drawn now.
  bool hidden(const Box& box) const;
  // The fast paths (SoftwareFastPaths.cpp), taken first where fastPaths_ holds.
  // A line piece shorter than a pixel, whose body between its caps has no area: both caps found
  // in one walk over the few pixels they share a box of and, where their set-ups agree on all
  // but their planes, shaded together. Answers false, having drawn nothing, where the general
  // path is to draw it.
  bool smallPiece(const Vertex* v, const float* fx, const float* fy, const Corners& corners,
                  const Texture* texture);
  // A convex quad of a few pixels: its centres found four of a row at a time. Answers false,
  // having drawn nothing, where the general path is to draw it.
  bool smallQuad(const Vertex* v, const float* fx, const float* fy, const std::int64_t* ox,
                 const std::int64_t* oy, const Box& box, const int* first, const int* second,
                 const Texture* texture);
  // The corners relative to the box's first centre, each within kNearest (2^13) subpixels of it.
  bool quadAt(const Vertex* v, const float* fx, const float* fy, software::I4 rx, software::I4 ry,
              const Box& box, const int* first, const int* second, const Texture* texture);
  // A line piece's strip of three quads, each drawn by quadAt where it is strictly convex and
  // its corners near, by quadIn where not.
  void smallStrip(const Vertex* v, const float* fx, const float* fy, const Corners& corners,
                  const Texture* texture);
  // A quad: by smallQuad where that takes it, else by the general path (SoftwareTarget.cpp), as
  // one convex polygon or two triangles filled a row at a time.
  void quadIn(const Vertex* v, const float* fx, const float* fy, const std::int64_t* x,
              const std::int64_t* y, const Box& box, bool strip, const Texture* texture);
  // `knownFlat` where the caller knows all four corners to be of one colour.
  bool setUp(const Vertex* v, const float* fx, const float* fy, const int* first, const int* second,
             const Texture* texture, Shading& out, bool knownFlat = false);
  template <bool kBoth>
  void fill(const Vertex* v, const float* fx, const float* fy, const int* first, const int* second,
            const Box& box, const Edges& one, const Edges& two, const Texture* texture);
  void shade(const Shading& s, bool textured, Pixels& found) const;
  // The pixels found, a tagged one's texture row mirrored (`turn` less the row `s` gives) and its
  // alpha from `alpha2`.
  void shadeMirrored(const Shading& s, float turn, const Plane& alpha2, const Texture* texture,
                     Pixels& found) const;

  std::uint8_t* pixels_;
  int32_t width_, height_;
  bool alphaAccumulates_;
  float alphaReference_;
  const std::int32_t* hiddenBefore_ = nullptr;
  std::int32_t stitch_ = 0;
  // Whether short pieces and small quads take the fast paths (SoftwareFastPaths.cpp).
  bool fastPaths_ = true;
};

// The table of calls that draws into the target current on this thread's scope. Each thread has
// a context of its own (its textures, client arrays and immediate batch), as each has its own
// current GL context; with no target current, drawing calls do nothing.
const GlAAFunctions& softwareFunctions();

struct State;

// Makes `target` where the primitives draw on this thread until the scope ends: they take a
// state of this thread's own, which draws through the software table, and the state they had
// comes back at the end. Nothing is shared with drawings on other threads, in memory or in a GL
// context, so pictures may be drawn at once on several threads.
class SoftwareScope {
 public:
  explicit SoftwareScope(SoftwareTarget& target);
  ~SoftwareScope();
  SoftwareScope(const SoftwareScope&) = delete;
  SoftwareScope& operator=(const SoftwareScope&) = delete;

 private:
  State* previous_;
};

}  // namespace glAA
