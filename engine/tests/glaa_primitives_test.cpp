// The primitives' vertex output and texture set-up, through a recording table of GL calls.
#include <gtest/gtest.h>

#include <cmath>
#include <cstddef>
#include <tuple>
#include <vector>

#include "engine/GlAA.h"
#include "engine/GlAAFunctions.h"
#include "engine/GlAAOpenGL.h"
#include "engine/GlAAState.h"
#include "engine/GlAATextures.h"

namespace {

using namespace glAA;

struct Recorded {
  std::uint8_t r, g, b, a;
  float x, y, s, t;
};

struct Draw {
  GLenum mode;
  std::vector<Recorded> vertices;  // in the order the triangles or strip take them
};

struct TexParameter {
  GLenum name;
  GLint value;
};

struct Recorder {
  std::vector<Draw> draws;
  GLenum openMode = 0;
  std::uint8_t color[4] = {};
  float s = 0, t = 0;
  const Vertex* ring = nullptr;
  const UnitColor* ringColors = nullptr;
  int inexactColors = 0;  // batched colours that are not byte / 255.0f
  std::vector<TexParameter> texParameters;
  std::vector<GLint> subImageLevels;
  std::uint8_t mipfix = 0;
  int generatedTextures = 0;
  int deletedTextures = 0;
  int enabledArrays = 0;
  int flushes = 0;
  int pendingErrors = 0;
  int errorQueries = 0;
};

Recorder rec;

// Ring vertex i with the colour the GL is given for it, as bytes.
Recorded fromRing(int i) {
  const Vertex& v = rec.ring[i];
  const UnitColor& c = rec.ringColors[i];
  std::uint8_t bytes[4];
  const float unit[4] = {c.r, c.g, c.b, c.a};
  for (int k = 0; k < 4; ++k) {
    bytes[k] = static_cast<std::uint8_t>(std::lround(unit[k] * 255));
    rec.inexactColors += unit[k] != bytes[k] / 255.0f;
  }
  return {bytes[0], bytes[1], bytes[2], bytes[3], v.x, v.y, v.s, v.t};
}

GlAAFunctions recordingTable() {
  GlAAFunctions f = openglFunctions();
  f.getString = [](GLenum) -> const GLubyte* { return reinterpret_cast<const GLubyte*>(""); };
  f.enable = [](GLenum) {};
  f.disable = [](GLenum) {};
  f.enableClientState = [](GLenum) { ++rec.enabledArrays; };
  f.disableClientState = [](GLenum) { --rec.enabledArrays; };
  f.colorPointer = [](GLint, GLenum type, GLsizei, const void* p) {
    rec.ringColors = type == GL_FLOAT ? static_cast<const UnitColor*>(p) : nullptr;
  };
  f.texCoordPointer = [](GLint, GLenum, GLsizei, const void*) {};
  f.vertexPointer = [](GLint, GLenum, GLsizei, const void* p) {
    rec.ring =
        p ? reinterpret_cast<const Vertex*>(static_cast<const char*>(p) - offsetof(Vertex, x))
          : nullptr;
  };
  f.drawArrays = [](GLenum mode, GLint first, GLsizei count) {
    Draw d{mode, {}};
    for (int i = first; i < first + count; ++i) d.vertices.push_back(fromRing(i));
    rec.draws.push_back(d);
  };
  f.drawElements = [](GLenum mode, GLsizei count, GLenum, const void* indices) {
    Draw d{mode, {}};
    for (int i = 0; i < count; ++i)
      d.vertices.push_back(fromRing(static_cast<const std::uint16_t*>(indices)[i]));
    rec.draws.push_back(d);
  };
  f.flush = [] { ++rec.flushes; };
  f.getError = []() -> GLenum {
    ++rec.errorQueries;
    if (rec.pendingErrors == 0) return GLenum(GL_NO_ERROR);
    --rec.pendingErrors;
    return GLenum(GL_INVALID_OPERATION);
  };
  f.begin = [](GLenum mode) {
    rec.openMode = mode;
    rec.draws.push_back({mode, {}});
  };
  f.end = [] {};
  f.color4ub = [](GLubyte r, GLubyte g, GLubyte b, GLubyte a) {
    rec.color[0] = r, rec.color[1] = g, rec.color[2] = b, rec.color[3] = a;
  };
  f.texCoord2f = [](GLfloat s, GLfloat t) { rec.s = s, rec.t = t; };
  f.vertex2f = [](GLfloat x, GLfloat y) {
    rec.draws.back().vertices.push_back(
        {rec.color[0], rec.color[1], rec.color[2], rec.color[3], x, y, rec.s, rec.t});
  };
  f.pixelStorei = [](GLenum, GLint) {};
  f.genTextures = [](GLsizei, GLuint* names) {
    *names = static_cast<GLuint>(++rec.generatedTextures);
  };
  f.deleteTextures = [](GLsizei, const GLuint*) { ++rec.deletedTextures; };
  f.bindTexture = [](GLenum, GLuint) {};
  f.texParameteri = [](GLenum, GLenum name, GLint value) {
    rec.texParameters.push_back({name, value});
  };
  f.texSubImage2D = [](GLenum, GLint level, GLint, GLint, GLsizei, GLsizei, GLenum, GLenum,
                       const void* pixels) {
    rec.subImageLevels.push_back(level);
    rec.mipfix = *static_cast<const std::uint8_t*>(pixels);
  };
  f.build2DMipmaps = [](GLenum, GLint, GLsizei, GLsizei, GLenum, GLenum, const void*) -> GLint {
    return 0;
  };
  return f;
}

class GlAAPrimitives : public testing::Test {
 protected:
  void SetUp() override {
    rec = Recorder{};
    previous_ = GlAAFunctions::installed();
    GlAAFunctions::installed() = &table_;
    glAAInit();
  }
  void TearDown() override {
    glAAExit();
    GlAAFunctions::installed() = previous_;
  }

  static void segment(float x0, float y0, float x1, float y1) {
    glAABegin(1);
    glAAVertex2f(x0, y0);
    glAAVertex2f(x1, y1);
    glAAEnd();
    glAAFlush();
  }

  GlAAFunctions table_ = recordingTable();
  const GlAAFunctions* previous_ = nullptr;
};

// The quad strip a0..a7 as the batched path's triangles take it: (b, b+1, b+3), (b+2, b, b+3)
// for b = 0, 2, 4.
std::vector<Recorded> asTriangles(const std::vector<Recorded>& strip) {
  std::vector<Recorded> out;
  for (int b = 0; b < 6; b += 2)
    for (int i : {b, b + 1, b + 3, b + 2, b, b + 3}) out.push_back(strip[i]);
  return out;
}

void expectSame(const std::vector<Recorded>& a, const std::vector<Recorded>& b) {
  ASSERT_EQ(a.size(), b.size());
  for (std::size_t i = 0; i < a.size(); ++i) {
    EXPECT_EQ(std::tie(a[i].r, a[i].g, a[i].b, a[i].a), std::tie(b[i].r, b[i].g, b[i].b, b[i].a))
        << i;
    EXPECT_EQ(std::tie(a[i].x, a[i].y, a[i].s, a[i].t), std::tie(b[i].x, b[i].y, b[i].s, b[i].t))
        << i;
  }
}

TEST_F(GlAAPrimitives, SegmentIsCapBodyCapAlongTheLine) {
  glAAColor3f(1, 0, 0);
  segment(10, 20, 20, 20);
  ASSERT_EQ(rec.draws.size(), 1u);
  EXPECT_EQ(rec.draws[0].mode, GLenum(GL_QUAD_STRIP));
  const std::vector<Recorded>& v = rec.draws[0].vertices;
  ASSERT_EQ(v.size(), 8u);
  // Width 1: half-width 1, border 32. S = P0 + D/2, E = P1 - D/2.
  const float expected[8][4] = {{9.5f, 21, 160, 32},  {9.5f, 19, 32, 32},   {10.5f, 21, 160, 96},
                                {10.5f, 19, 32, 96},  {19.5f, 21, 160, 96}, {19.5f, 19, 32, 96},
                                {20.5f, 21, 160, 32}, {20.5f, 19, 32, 32}};
  for (int i = 0; i < 8; ++i) {
    EXPECT_FLOAT_EQ(v[i].x, expected[i][0]) << i;
    EXPECT_FLOAT_EQ(v[i].y, expected[i][1]) << i;
    EXPECT_FLOAT_EQ(v[i].s, expected[i][2]) << i;
    EXPECT_NEAR(v[i].t, expected[i][3], 1e-3) << i;
    EXPECT_EQ(std::tie(v[i].r, v[i].g, v[i].b, v[i].a),
              std::tuple(std::uint8_t{255}, std::uint8_t{0}, std::uint8_t{0}, std::uint8_t{255}));
  }
  EXPECT_GT(v[4].t, 96.0f);  // the end cap starts just past the centre row

  // The batched path writes the same vertices and draws the strip's triangles.
  const std::vector<Recorded> immediate = v;
  rec.draws.clear();
  glAAEnable(kGLAA_VERTEX_ARRAY);
  glAAColor3f(1, 0, 0);
  segment(10, 20, 20, 20);
  ASSERT_EQ(rec.draws.size(), 1u);
  EXPECT_EQ(rec.draws[0].mode, GLenum(GL_TRIANGLES));
  expectSame(rec.draws[0].vertices, asTriangles(immediate));
  EXPECT_EQ(rec.inexactColors, 0);
}

TEST_F(GlAAPrimitives, BatchedColoursAreWhatImmediateBytesBecome) {
  // The GL turns an immediate colour byte u into u / 255.0f; the batched path must hand over
  // exactly that float for every byte value, or the two paths blend to different pixels.
  glAAEnable(kGLAA_VERTEX_ARRAY);
  for (std::uint32_t u = 0; u < 256; ++u) {
    glAAColor1ui(static_cast<int32_t>(u << 24 | (255 - u) << 16 | u << 8 | (u ^ 0x5A)));
    segment(0, 0, 10, 0);
  }
  ASSERT_EQ(rec.draws.size(), 256u);
  EXPECT_EQ(rec.inexactColors, 0);
  for (std::uint32_t u = 0; u < 256; ++u) {
    const Recorded& v = rec.draws[u].vertices.at(0);
    EXPECT_EQ(std::tie(v.r, v.g, v.b, v.a), std::tuple(std::uint8_t(u), std::uint8_t(255 - u),
                                                       std::uint8_t(u), std::uint8_t(u ^ 0x5A)));
  }
}

TEST_F(GlAAPrimitives, ComponentsOutOfRangeKeepOnlyTheirChannelsByte) {
  // trunc(255 v) of 1.5, -0.25, 2 and 1 are 382, -63, 510 and 255: each keeps its low 8 bits
  // and never spills into the next channel.
  glAAColor4f(1.5f, -0.25f, 2.0f, 1);
  segment(0, 0, 10, 0);
  const Recorded& v = rec.draws.at(0).vertices.at(0);
  EXPECT_EQ(std::tie(v.r, v.g, v.b, v.a),
            std::tuple(std::uint8_t{126}, std::uint8_t{193}, std::uint8_t{254}, std::uint8_t{255}));
}

TEST_F(GlAAPrimitives, ColoursInterpolateAlongTheSegment) {
  // Weights 0, 12, 243 and 256 of 256 along a segment of length 10 with half-width 1, each
  // channel on its own: ends that differ in alpha alone (a shadow's) keep their colour.
  struct Case {
    const char* what;
    float from[4], to[4];
    int expected[4][4];  // r, g, b, a at each pair of vertices
  };
  const Case cases[] = {
      {"black fading out",
       {0, 0, 0, 0.5f},
       {0, 0, 0, 0},
       {{0, 0, 0, 127}, {0, 0, 0, 121}, {0, 0, 0, 6}, {0, 0, 0, 0}}},
      {"a colour fading out",
       {0.2f, 0.4f, 0.6f, 0.5f},
       {0.2f, 0.4f, 0.6f, 0},
       {{51, 102, 153, 127}, {51, 102, 153, 121}, {51, 102, 153, 6}, {51, 102, 153, 0}}},
      {"red to blue",
       {1, 0, 0, 1},
       {0, 0, 1, 1},
       {{255, 0, 0, 255}, {243, 0, 11, 255}, {12, 0, 242, 255}, {0, 0, 255, 255}}},
  };
  for (const Case& c : cases) {
    rec.draws.clear();
    glAABegin(1);
    glAAColor4f(c.from[0], c.from[1], c.from[2], c.from[3]);
    glAAVertex2f(0, 0);
    glAAColor4f(c.to[0], c.to[1], c.to[2], c.to[3]);
    glAAVertex2f(10, 0);
    glAAEnd();
    const std::vector<Recorded>& v = rec.draws.at(0).vertices;
    for (int i = 0; i < 8; ++i) {
      const int* e = c.expected[i / 2];
      EXPECT_EQ(std::tuple(int{v[i].r}, int{v[i].g}, int{v[i].b}, int{v[i].a}),
                std::tuple(e[0], e[1], e[2], e[3]))
          << c.what << ", vertex " << i;
    }
  }
}

TEST_F(GlAAPrimitives, OneCallLineDrawsWhatItsColourAndVertexCallsDraw) {
  // Each case's lines drawn once with glAALine and once with the calls it stands for, then two
  // vertices that take the colour left current; batched or not, stippled or not, from GL_LINES
  // or from a mode in which glAALine is those calls.
  struct Case {
    const char* what;
    int32_t mode;
    bool batched, stippled;
    float width;
  };
  struct Line {
    float x0, y0;
    int32_t c0;
    float x1, y1;
    int32_t c1;
  };
  const Line lines[] = {{1.25f, 2.5f, 0x336699FF, 40.75f, 9.5f, 0x336699FF},
                        {40.75f, 9.5f, 0x0000007F, 21, 6, 0},
                        {3, 3, 0x0000007F, 3.4f, 3.1f, 0x00000010},
                        {7, 7, 0x10203040, 7, 7, 0x50607080}};
  const Case cases[] = {{"lines", 1, false, false, 1.5f},
                        {"batched lines", 1, true, false, 0.5f},
                        {"stippled lines", 1, true, true, 2},
                        {"a strip", 3, false, false, 1}};
  for (const Case& c : cases) {
    std::vector<Draw> drawn[2];
    for (int way = 0; way < 2; ++way) {
      rec.draws.clear();
      if (c.batched) glAAEnable(kGLAA_VERTEX_ARRAY);
      if (c.stippled) {
        glAALineStipple(2, 0x0F0F);
        glAAEnable(kGLAA_LINE_STIPPLE);
      }
      glAALineWidth(c.width);
      glAABegin(c.mode);
      for (const Line& l : lines) {
        if (way == 0) {
          glAALine(l.x0, l.y0, l.c0, l.x1, l.y1, l.c1);
          continue;
        }
        glAAColor1ui(l.c0);
        glAAVertex2f(l.x0, l.y0);
        glAAColor1ui(l.c1);
        glAAVertex2f(l.x1, l.y1);
      }
      glAAVertex2f(0, 0);
      glAAVertex2f(5, 1);
      glAAEnd();
      glAAFlush();
      glAADisable(kGLAA_LINE_STIPPLE);
      glAADisable(kGLAA_VERTEX_ARRAY);
      drawn[way] = rec.draws;
    }
    ASSERT_EQ(drawn[0].size(), drawn[1].size()) << c.what;
    ASSERT_FALSE(drawn[0].empty()) << c.what;
    for (std::size_t i = 0; i < drawn[0].size(); ++i) {
      SCOPED_TRACE(testing::Message() << c.what << ", draw " << i);
      EXPECT_EQ(drawn[0][i].mode, drawn[1][i].mode);
      expectSame(drawn[0][i].vertices, drawn[1][i].vertices);
    }
  }
}

TEST_F(GlAAPrimitives, ShortAndEmptySegmentsDrawOnePieceWithoutBody) {
  glAAColor3f(1, 1, 1);
  segment(5, 5, 5, 5);  // zero length: caps along +y and -y, full alpha
  const std::vector<Recorded>& z = rec.draws.at(0).vertices;
  EXPECT_FLOAT_EQ(z[2].y, z[4].y);  // no body
  EXPECT_FLOAT_EQ(z[0].y, 4);
  EXPECT_FLOAT_EQ(z[6].y, 6);
  EXPECT_EQ(z[0].a, 255);

  segment(5, 5, 5.5f, 5);  // half a pixel: centred on P1, alpha scaled by 127/256
  const std::vector<Recorded>& h = rec.draws.at(1).vertices;
  EXPECT_FLOAT_EQ(h[2].x, 5.5f);
  EXPECT_FLOAT_EQ(h[4].x, 5.5f);
  EXPECT_EQ(h[0].a, 255 * 127 >> 8);
}

TEST_F(GlAAPrimitives, ModesPairStripAndCloseVertices) {
  const float points[4][2] = {{0, 0}, {10, 0}, {10, 10}, {0, 10}};
  struct Case {
    int32_t mode;
    std::size_t segments;
  };
  for (Case c : {Case{1, 2}, Case{3, 3}, Case{2, 4}}) {
    rec.draws.clear();
    glAABegin(c.mode);
    for (const auto& p : points) glAAVertex2f(p[0], p[1]);
    glAAEnd();
    EXPECT_EQ(rec.draws.size(), c.segments) << "mode " << c.mode;
  }
  // The loop's last segment ends back at the first vertex.
  const std::vector<Recorded>& closing = rec.draws.back().vertices;
  EXPECT_FLOAT_EQ((closing[4].x + closing[5].x) / 2, 0);
  EXPECT_FLOAT_EQ(closing[4].y, 0.5f);
}

TEST_F(GlAAPrimitives, ThinPointsFadeInsteadOfShrinking) {
  glAAPointSize(0.5f);
  glAABegin(0);
  glAAColor3f(0, 1, 0);
  glAAVertex2f(3, 4);
  glAAEnd();
  const std::vector<Recorded>& v = rec.draws.at(0).vertices;
  ASSERT_EQ(v.size(), 4u);
  EXPECT_FLOAT_EQ(v[0].x, 2);
  EXPECT_FLOAT_EQ(v[2].y, 5);
  EXPECT_FLOAT_EQ(v[0].s, 32);
  EXPECT_FLOAT_EQ(v[2].s, 160);
  EXPECT_EQ(v[0].a, 255 * 127 >> 8);
}

TEST_F(GlAAPrimitives, RingMovesThroughItsSubBuffersAndWraps) {
  glAAEnable(kGLAA_VERTEX_ARRAY);
  glAABegin(1);
  rec.pendingErrors = 3;
  for (int piece = 0; piece < 512; ++piece) {
    glAAVertex2f(0, 0);
    glAAVertex2f(3, 0);
  }
  EXPECT_EQ(rec.draws.size(), 1u);  // the full sub-buffer was drawn
  EXPECT_EQ(rec.draws[0].vertices.size(), 512u * 18);
  EXPECT_EQ(state().fence, 1);
  EXPECT_EQ(state().ringI, 4096);
  // The switch drains the GL's errors until it reports none.
  EXPECT_EQ(rec.pendingErrors, 0);
  EXPECT_EQ(rec.errorQueries, 4);
  for (int piece = 0; piece < 512 * 15; ++piece) {
    glAAVertex2f(0, 0);
    glAAVertex2f(3, 0);
  }
  EXPECT_EQ(state().fence, 0);
  EXPECT_EQ(state().ringI, 0);
  EXPECT_EQ(rec.flushes, 1);  // once, as the ring starts over
  EXPECT_EQ(rec.errorQueries, 4 + 15);
  glAAEnd();
}

TEST_F(GlAAPrimitives, StippleThatCannotAdvanceEnds) {
  glAAEnable(kGLAA_LINE_STIPPLE);
  // Runs 8 and -8: a phase past the first run gives a piece that moves t back, and one that
  // is not a number gives the whole segment as one piece; either way the walk ends there.
  for (float phase : {1e30f, 16.0f, NAN}) {
    glAALineStipplePhase(1, 0x00FF, phase);
    rec.draws.clear();
    segment(0, 0, 100, 0);
    EXPECT_EQ(rec.draws.size(), 1u) << phase;
  }
  glAALineStipple(2, 0x00FF);  // runs of 16 drawn, 16 gap: a 100-pixel line in 4 pieces
  rec.draws.clear();
  segment(0, 0, 100, 0);
  ASSERT_EQ(rec.draws.size(), 4u);
  for (int i = 0; i < 4; ++i) EXPECT_FLOAT_EQ(rec.draws[i].vertices[2].x, 0.5f + 32 * i) << i;
}

TEST_F(GlAAPrimitives, PhaseBeyondTheFirstGapHoldsThePieceUntilTIsPositive) {
  // Runs -8 (gap first) and 8 with phase 40: the first piece starts 32 pixels before the
  // segment (t = -32); while t stays below 0 the next piece keeps that run and position, and
  // when t is back at 0 the walk starts over with a run that is used up and ends.
  glAAEnable(kGLAA_LINE_STIPPLE);
  glAALineStipplePhase(1, 0xFF00, 40);
  segment(0, 0, 100, 0);
  ASSERT_EQ(rec.draws.size(), 3u);
  const std::vector<Recorded>& first = rec.draws[0].vertices;
  EXPECT_FLOAT_EQ(first[2].x, 0.5f - 32);
  EXPECT_FLOAT_EQ(first[4].x, 0.5f - 32 + 7);
  for (int i = 0; i < 8; ++i) {
    EXPECT_FLOAT_EQ(rec.draws[1].vertices[i].x, first[i].x) << i;
    EXPECT_FLOAT_EQ(rec.draws[1].vertices[i].y, first[i].y) << i;
  }
}

TEST_F(GlAAPrimitives, ExitLeavesNoRingBehind) {
  glAAEnable(kGLAA_VERTEX_ARRAY);
  glAAGenerateAATex(0, 0, 0);
  EXPECT_EQ(rec.enabledArrays, 3);
  glAAExit();
  EXPECT_EQ(rec.enabledArrays, 0);
  EXPECT_EQ(rec.deletedTextures, 1);
  EXPECT_EQ(glAA_texture(0), 0u);
  EXPECT_FALSE(state().ring);
  // Drawing after the release cannot reach freed memory: it falls back to immediate calls.
  glAAEnable(kGLAA_VERTEX_ARRAY);
  rec.draws.clear();
  segment(0, 0, 5, 5);
  EXPECT_EQ(rec.draws.at(0).mode, GLenum(GL_QUAD_STRIP));
}

TEST_F(GlAAPrimitives, EveryTextureBuildSetsItsParameters) {
  struct Case {
    float alias;
    GLint mag, min;
  };
  for (Case c :
       {Case{0, GL_LINEAR, GL_LINEAR_MIPMAP_LINEAR},
        Case{0.33f, GL_LINEAR, GL_LINEAR_MIPMAP_LINEAR},
        Case{0.34f, GL_LINEAR, GL_LINEAR_MIPMAP_NEAREST}, Case{0.67f, GL_NEAREST, GL_NEAREST}}) {
    rec.texParameters.clear();
    rec.subImageLevels.clear();
    glAAGenerateAATex(0, 0, c.alias);
    auto value = [](GLenum name) {
      for (const TexParameter& p : rec.texParameters)
        if (p.name == name) return p.value;
      return -1;
    };
    EXPECT_EQ(value(GL_TEXTURE_WRAP_S), GL_REPEAT);
    EXPECT_EQ(value(GL_TEXTURE_WRAP_T), GL_REPEAT);
    EXPECT_EQ(value(GL_TEXTURE_MAX_LEVEL), 6);
    EXPECT_EQ(value(GL_TEXTURE_MAG_FILTER), c.mag) << c.alias;
    EXPECT_EQ(value(GL_TEXTURE_MIN_FILTER), c.min) << c.alias;
    EXPECT_EQ(rec.subImageLevels, (std::vector<GLint>{5, 6}));
    EXPECT_EQ(rec.mipfix, 255);
  }
  EXPECT_EQ(rec.generatedTextures, 1);  // the name is kept

  rec.texParameters.clear();
  for (int32_t id : {8, -1}) glAAGenerateAATex(0, id, 0);
  EXPECT_TRUE(rec.texParameters.empty());
  EXPECT_FALSE(state().aaTex[7]);

  glAAGenerateAATex(0.5f, 1, 0);
  EXPECT_EQ(rec.mipfix, 164);
}

}  // namespace
