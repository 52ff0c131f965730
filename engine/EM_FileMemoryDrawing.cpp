// The design's picture drawn in memory: the drawing PreviewGL makes, with the software target
// standing in for the GL, so that it needs no GL at all.
#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <mutex>
#include <vector>

#include "engine/DesignDrawing.h"
#include "engine/EM_File.h"
#include "engine/GlAAState.h"
#include "engine/MemoryDrawing.h"
#include "engine/PreviewPicture.h"
#include "engine/SoftwareTarget.h"

namespace design_drawing {

namespace {

// A dense design covers most pixels of its picture many times over, and only its last stitches
// there are seen: a line drawn over a pixel lets what lay under it show through by one less its
// alpha, nothing where it is opaque. So before drawing, the stitches are walked from the last back
// to the first, keeping for every pixel how much of what lies under the later stitches still
// shows, and a stitch under which nothing shows by as much as half a step of 255 anywhere it
// draws is left out: the picture is the one every stitch draws, to within a step, at a cost that
// follows its pixels rather than its stitches.

// A line's segment as the primitives lay it: from half a pixel inside its start to half a pixel
// inside its end (a line shorter than a pixel is a point at its start's half-pixel step), its
// round caps and sides at the same distance from it.
struct Segment {
  double ax, ay, bx, by;
  double dx = 0, dy = 0, len = 0;  // unit direction from a to b, and the distance
  double full = 0;                 // the line's whole length

  // The segment from (px, py) to (qx, qy) itself, not inset.
  static Segment whole(double px, double py, double qx, double qy) {
    Segment g(px, py, qx, qy);
    g.ax = px, g.ay = py, g.bx = qx, g.by = qy;
    g.len = g.full;
    return g;
  }

  Segment(double px, double py, double qx, double qy) {
    full = std::sqrt((qx - px) * (qx - px) + (qy - py) * (qy - py));
    double ux = 0, uy = 1;
    if (full > 0) ux = (qx - px) / full, uy = (qy - py) / full;
    ax = px + ux / 2, ay = py + uy / 2;
    const double inner = std::max(full - 1, 0.0);
    bx = ax + ux * inner, by = ay + uy * inner;
    dx = ux, dy = uy, len = inner;
  }
  // How far the point is from the segment, and that squared.
  double distance(double x, double y) const { return std::sqrt(squaredDistance(x, y)); }
  double squaredDistance(double x, double y) const {
    const double t = std::clamp((x - ax) * dx + (y - ay) * dy, 0.0, len);
    const double ex = x - (ax + dx * t), ey = y - (ay + dy * t);
    return ex * ex + ey * ey;
  }
};

// What a line of one width does to the pixels around it: how far from its segment it draws at
// all, and how much of what lies under it shows through, by the distance from its segment, in
// steps of kBin pixels, never less than it does anywhere that far out.
struct Profile {
  static constexpr double kBin = 1.0 / 16;
  double reach = 0;
  std::vector<float> through;  // by distance bin; 1 beyond
  std::vector<float> alpha;    // the most alpha drawn that far out or farther, by bin; 0 beyond

  float at(double d) const {
    const auto bin = static_cast<std::size_t>(d / kBin);
    return bin < through.size() ? through[bin] : 1.0f;
  }
  // `through` by the squared distance's steps of kBin squared: the bin of a distance whose square
  // lies in step k is the whole part of the root of k.
  std::vector<float> bySquare() const {
    std::vector<float> table(through.size() * through.size());
    for (std::size_t bin = 0; bin < through.size(); ++bin)
      for (std::size_t k = bin * bin; k < (bin + 1) * (bin + 1) && k < table.size(); ++k)
        table[k] = through[bin];
    return table;
  }
  // The distance from which on the line draws no more than `most` alpha.
  double beyond(float most) const {
    std::size_t bin = 0;
    while (bin < alpha.size() && alpha[bin] > most) ++bin;
    return static_cast<double>(bin) * kBin;
  }
};

// A design whose stitches cover its box fewer times over than this hides too few whole stitches
// to pay for finding which, unless its picture is large: what it hides of its stitches then
// saves the shading of many pixels, about its covering times its picture's pixels, of which at
// least kHidingPixels pay for the search. Below kHidingLeast times over too little is hidden.
constexpr double kHidingFrom = 16;
constexpr double kHidingLeast = 4;
constexpr double kHidingPixels = 4e6;

bool worthHiding(double coveredTimes, int32_t width, int32_t height) {
  return coveredTimes >= kHidingFrom ||
         (coveredTimes >= kHidingLeast &&
          coveredTimes * static_cast<double>(width) * height >= kHidingPixels);
}

// A stitch shorter than this is drawn translucent as a whole and hides nothing.
constexpr double kLeastHidingLength = 1.001;

// The profile of a line of the width, learnt by drawing lines of that width at many angles,
// lengths and places, each into a clear and an opaque white scratch picture, through the very
// primitives and target the picture is drawn with: what shows through at a pixel is one less the
// alpha drawn on the clear one, and nothing only where both come out the same.
Profile learnProfile(float width) {
  const double half = (sizeFor(width).maxr + 1) / 2;
  const int cell = static_cast<int>(std::ceil(4 * half + 10));
  const double lengths[] = {kLeastHidingLength, 1.6, 2.7, 4.2, half + 1.3, 2 * half + 3};
  // Fewer angles for wide lines, whose cells are large.
  const int angles = cell > 64 ? 7 : 19;
  const double offsets[][2] = {{0.13, 0.71}, {0.5, 0.5}, {0, 0}, {0.37, 0.92}};
  std::vector<std::uint8_t> pixels(static_cast<std::size_t>(cell) * 2 * cell * 4);
  SoftwareTarget scratch(pixels.data(), 2 * cell, cell, true);
  SoftwareScope scope(scratch);
  primitivesAndTextures();
  state().gl->bindTexture(GL_TEXTURE_2D, glAA_texture(0));
  glAALineWidth(width);
  const auto bins = static_cast<std::size_t>(std::ceil((half + 2) / Profile::kBin)) + 2;
  std::vector<float> worst(bins, 0.0f), most(bins, 0.0f);
  double reach = 0;
  const double pi = std::acos(-1.0);
  for (const double length : lengths)
    for (int a = 0; a < angles; ++a)
      for (const auto& offset : offsets) {
        const double angle = 2 * pi * (a + 0.173) / angles;
        const auto px = static_cast<float>(cell / 2.0 + offset[0] - length / 2 * std::cos(angle));
        const auto py = static_cast<float>(cell / 2.0 + offset[1] - length / 2 * std::sin(angle));
        const auto qx = static_cast<float>(px + length * std::cos(angle));
        const auto qy = static_cast<float>(py + length * std::sin(angle));
        // The left half clear, the right half opaque white; the same line in both.
        for (int row = 0; row < cell; ++row) {
          std::uint8_t* line = pixels.data() + static_cast<std::size_t>(row) * 2 * cell * 4;
          std::memset(line, 0, static_cast<std::size_t>(cell) * 4);
          std::memset(line + static_cast<std::size_t>(cell) * 4, 0xFF,
                      static_cast<std::size_t>(cell) * 4);
        }
        glAABegin(1);
        for (const int shift : {0, cell}) {
          glAAColor3f(0.35f, 0.6f, 0.2f);
          glAAVertex2f(px + static_cast<float>(shift), py);
          glAAVertex2f(qx + static_cast<float>(shift), qy);
        }
        glAAEnd();
        glAAFlush();
        const Segment seg(px, py, qx, qy);
        for (int row = 0; row < cell; ++row)
          for (int x = 0; x < cell; ++x) {
            // The picture's first row is the bottom one.
            const std::uint8_t* clear =
                pixels.data() + (static_cast<std::size_t>(cell - 1 - row) * 2 * cell + x) * 4;
            const std::uint8_t* white = clear + static_cast<std::size_t>(cell) * 4;
            const bool drawn = clear[3] != 0 || std::memcmp(white, "\xFF\xFF\xFF\xFF", 4) != 0;
            if (!drawn) continue;
            const double d = seg.distance(x + 0.5, row + 0.5);
            reach = std::max(reach, d);
            const float through = std::memcmp(clear, white, 4) == 0
                                      ? 0.0f
                                      : std::max(1 - clear[3] / 255.0f, 1 / 255.0f);
            // Counted a bin nearer and a bin farther too: a pixel a little nearer may let as much
            // through as this one, and one a little farther take as much alpha.
            const auto bin = static_cast<std::size_t>(d / Profile::kBin);
            for (std::size_t b = bin > 0 ? bin - 1 : 0; b <= bin + 1 && b < bins; ++b) {
              if (b <= bin) worst[b] = std::max(worst[b], through);
              if (b >= bin) most[b] = std::max(most[b], 1 - through);
            }
          }
      }
  Profile profile;
  profile.reach = reach + 1;
  // Nearer than the nearest drawn pixel the line lets nothing through only where some pixel
  // there showed it; one that is not drawn at all lets everything through.
  float largest = 0;
  for (std::size_t b = 0; b < bins && static_cast<double>(b) * Profile::kBin < reach; ++b) {
    largest = std::max(largest, worst[b]);
    profile.through.push_back(largest);
  }
  profile.alpha.assign(bins, 0.0f);
  largest = 0;
  for (std::size_t b = bins; b-- > 0;) {
    largest = std::max(largest, most[b]);
    profile.alpha[b] = largest;
  }
  return profile;
}

// The profile for the width, learnt once per width a process draws with.
Profile profileFor(float width) {
  static std::mutex* lock = new std::mutex;
  static auto* known = new std::vector<std::pair<float, Profile>>;
  const std::lock_guard<std::mutex> held(*lock);
  for (const auto& [w, profile] : *known)
    if (w == width) return profile;
  Profile profile = learnProfile(width);
  if (known->size() >= 16) known->erase(known->begin());
  known->emplace_back(width, profile);
  return profile;
}

// floor and ceil of a position, as whole numbers: positions far outside the picture are taken
// as just outside it, which they lie beyond all the same. (The libraries' rounding calls cost a
// call each on the oldest processors the program runs on.)
constexpr double kFarOut = 1 << 24;
int32_t floorOf(double v) {
  v = std::clamp(v, -kFarOut, kFarOut);
  const auto i = static_cast<int32_t>(v);
  return i - (static_cast<double>(i) > v);
}
int32_t ceilOf(double v) {
  v = std::clamp(v, -kFarOut, kFarOut);
  const auto i = static_cast<int32_t>(v);
  return i + (static_cast<double>(i) < v);
}

// floor and ceil of a position known to lie from -1 on and not far past the picture.
int32_t nearFloor(double v) {
  const auto i = static_cast<int32_t>(v);
  return i - (static_cast<double>(i) > v);
}
int32_t nearCeil(double v) {
  const auto i = static_cast<int32_t>(v);
  return i + (static_cast<double>(i) < v);
}

// What still shows through of what lies under the later stitches, a number a pixel, and one bit
// a pixel (rows of 64-bit words) for those where that is too little to tell.
class Cover {
 public:
  static constexpr float kUnseen = 0.5f / 255;
  // A line's faint rim, where it draws at most this alpha, adds less than kUnseen where this
  // much shows through.
  static constexpr float kRimAlpha = 1.0f / 16;
  static constexpr float kRimUnseen = kUnseen / kRimAlpha;

  // Tiles about twice as wide as the lines: a hidden stitch's box then mostly lies in tiles that
  // are all unseen, and takes few of them.
  Cover(int32_t width, int32_t height, double lineWidth)
      : width_(width),
        height_(height),
        words_((width + 63) / 64),
        cells_(static_cast<std::size_t>(width) * height, std::bit_cast<std::int32_t>(1.0f)),
        unseen_(static_cast<std::size_t>(words_) * height, 0),
        rimUnseen_(static_cast<std::size_t>(words_) * height, 0),
        tileShift_(std::clamp(static_cast<int32_t>(std::bit_width(static_cast<std::uint32_t>(
                                  std::clamp(2 * lineWidth, 0.0, 64.0)))) -
                                  1,
                              1, 5)),
        tile_(1 << tileShift_),
        tilesWide_((width + tile_ - 1) >> tileShift_),
        tilesHigh_((height + tile_ - 1) >> tileShift_),
        tileWords_((tilesWide_ + 63) / 64),
        tileLeft_(static_cast<std::size_t>(tilesWide_) * tilesHigh_),
        tileUnseen_(static_cast<std::size_t>(tileWords_) * tilesHigh_, 0) {
    for (int32_t ty = 0; ty < tilesHigh_; ++ty)
      for (int32_t tx = 0; tx < tilesWide_; ++tx)
        tileLeft_[static_cast<std::size_t>(ty) * tilesWide_ + tx] = static_cast<std::uint16_t>(
            std::min(tile_, width - tx * tile_) * std::min(tile_, height - ty * tile_));
  }

  // Whether every pixel of the picture's tiles the box from (left, top) to (right, bottom)
  // touches is unseen: a quick answer for most stitches of a dense design.
  bool tilesUnseen(double left, double top, double right, double bottom) const {
    if (!(right >= 0 && bottom >= 0 && left < width_ && top < height_)) return true;
    const auto tx0 = static_cast<std::uint32_t>(std::max(left, 0.0)) >> tileShift_;
    const auto ty0 = static_cast<std::uint32_t>(std::max(top, 0.0)) >> tileShift_;
    const auto tx1 = static_cast<std::uint32_t>(std::min(right, width_ - 1.0)) >> tileShift_;
    const auto ty1 = static_cast<std::uint32_t>(std::min(bottom, height_ - 1.0)) >> tileShift_;
    const std::uint64_t* line = tileUnseen_.data() + static_cast<std::size_t>(ty0) * tileWords_;
    if (tx0 / 64 == tx1 / 64) {
      const std::uint64_t m = mask(static_cast<int32_t>(tx0 / 64), static_cast<int32_t>(tx0),
                                   static_cast<int32_t>(tx1));
      for (auto ty = ty0; ty <= ty1; ++ty, line += tileWords_)
        if ((line[tx0 / 64] & m) != m) return false;
      return true;
    }
    for (auto ty = ty0; ty <= ty1; ++ty, line += tileWords_)
      for (auto w = static_cast<int32_t>(tx0 / 64); w <= static_cast<int32_t>(tx1 / 64); ++w)
        if ((line[w] & mask(w, static_cast<int32_t>(tx0), static_cast<int32_t>(tx1))) !=
            mask(w, static_cast<int32_t>(tx0), static_cast<int32_t>(tx1)))
          return false;
    return true;
  }

  // Whether the pixel at (x, y) is in the picture and not unseen (`rim` false) or not rim-unseen.
  bool seenAt(double x, double y, bool rim) const {
    if (!(x >= 0 && y >= 0 && x < width_ && y < height_)) return false;
    const auto px = static_cast<int32_t>(x), py = static_cast<int32_t>(y);
    const std::uint64_t word =
        (rim ? rimUnseen_ : unseen_)[static_cast<std::size_t>(py) * words_ + px / 64];
    return (word >> (px % 64) & 1) == 0;
  }

  // Calls `span(row, first, last)` for each row of pixels whose centres may lie within `radius`
  // of the segment, clipped to the picture, with a run holding at least those: the segment's
  // part within `radius` of the row, widened by `radius`. Stops and answers false when `span`
  // does.
  template <class Span>
  bool rows(const Segment& g, double radius, Span span) const {
    const double top = std::min(g.ay, g.by), bottom = std::max(g.ay, g.by);
    const double leftmost = std::min(g.ax, g.bx), rightmost = std::max(g.ax, g.bx);
    const int32_t first = std::max<int32_t>(0, ceilOf(top - radius - 0.5));
    const int32_t last = std::min<int32_t>(height_ - 1, floorOf(bottom + radius - 0.5));
    const double slope = top < bottom ? g.dx / g.dy : 0;
    for (int32_t row = first; row <= last; ++row) {
      const double y = row + 0.5;
      double left = leftmost, right = rightmost;
      if (top < bottom) {
        const double u = g.ax + (std::max(y - radius, top) - g.ay) * slope;
        const double v = g.ax + (std::min(y + radius, bottom) - g.ay) * slope;
        left = std::max(leftmost, std::min(u, v)), right = std::min(rightmost, std::max(u, v));
      }
      left -= radius + 0.5, right += radius - 0.5;
      if (!(right >= 0 && left <= width_ - 1)) continue;
      const int32_t a = std::max<int32_t>(0, nearCeil(std::max(left, -1.0)));
      const int32_t b = std::min<int32_t>(width_ - 1, nearFloor(std::min(right, width_ + 0.0)));
      if (a <= b && !span(row, a, b)) return false;
    }
    return true;
  }

  // How much shows through at a seen pixel, in steps of a sixteenth of its power of two: its
  // cell's bits shifted by kShowsShift, less kShowsFirst (that of kUnseen).
  static constexpr int kShowsShift = 19;
  static constexpr std::int32_t kShowsFirst = std::bit_cast<std::int32_t>(kUnseen) >> kShowsShift;
  static constexpr std::int32_t kShowsSteps =
      (std::bit_cast<std::int32_t>(1.0f) >> kShowsShift) - kShowsFirst + 1;
  // The most that shows through in the step.
  static float showsAtMost(std::int32_t step) {
    return std::bit_cast<float>((step + kShowsFirst + 1) << kShowsShift);
  }

  // What of a line shows: for parts of it (each from `from` to `to` in distance along it from
  // its start) whether a line along the part would change a pixel, and how long a part from its
  // start, and one from its end, may be with nothing of it showing.
  struct Sight {
    static constexpr int kParts = 3;
    double from[kParts] = {}, to[kParts] = {};
    // Whether the part shows; set beforehand for a part whose answer is known, so that the look
    // ends once every part shows.
    bool seen[kParts] = {};
    bool ends = false;  // whether to find the parts from its ends (the look then goes on)
    double fromStart = 0, fromEnd = 0;
  };

  // Looks at the pixels within `faint` of the line from its start along `line` from `lo` to `hi`
  // (each part and, where asked, both ends within that), telling `sight` what shows. A line
  // changes a seen pixel within reach of it: the square of the reach by how much shows there is
  // `reach2[step]`, at most `faint`'s.
  void look(const Segment& line, double lo, double hi, double faint, const double* reach2,
            Sight& sight) const {
    sight.fromStart = sight.fromEnd = line.len;
    const Segment along = Segment::whole(line.ax + line.dx * lo, line.ay + line.dy * lo,
                                         line.ax + line.dx * hi, line.ay + line.dy * hi);
    rows(along, faint, [&](int32_t row, int32_t a, int32_t b) {
      const std::uint64_t* unseenLine = unseen_.data() + static_cast<std::size_t>(row) * words_;
      const std::int32_t* cells = cells_.data() + static_cast<std::size_t>(row) * width_;
      const double ey = row + 0.5 - line.ay;
      for (int32_t w = a / 64; w <= b / 64; ++w)
        for (std::uint64_t showing = ~unseenLine[w] & mask(w, a, b); showing != 0;
             showing &= showing - 1) {
          const int32_t bit = std::countr_zero(showing);
          const double ex = w * 64 + bit + 0.5 - line.ax;
          // The pixel is within reach of the points of the line from `near` to `far` along it.
          const double s = ex * line.dx + ey * line.dy, across = ey * line.dx - ex * line.dy;
          const double room =
              reach2[(cells[w * 64 + bit] >> kShowsShift) - kShowsFirst] - across * across;
          if (room < 0) continue;
          const double reach = std::sqrt(room), near = s - reach, far = s + reach;
          bool all = true;
          for (int part = 0; part < Sight::kParts; ++part) {
            sight.seen[part] =
                sight.seen[part] || (near <= sight.to[part] && far >= sight.from[part]);
            all = all && sight.seen[part];
          }
          if (sight.ends) {
            if (far >= 0) sight.fromStart = std::min(sight.fromStart, std::max(0.0, near));
            if (near <= line.len)
              sight.fromEnd = std::min(sight.fromEnd, std::max(0.0, line.len - far));
          } else if (all) {
            return false;
          }
        }
      return true;
    });
  }

  // Stitch `index` over the row's pixels a to b, letting `through(x, y)` through at each.
  template <class Through>
  void cover(int32_t index, int32_t row, int32_t a, int32_t b, Through through) {
    std::int32_t* cells = cells_.data() + static_cast<std::size_t>(row) * width_;
    std::uint64_t* line = unseen_.data() + static_cast<std::size_t>(row) * words_;
    std::uint64_t* rimLine = rimUnseen_.data() + static_cast<std::size_t>(row) * words_;
    for (int32_t w = a / 64; w <= b / 64; ++w)
      for (std::uint64_t seen = ~line[w] & mask(w, a, b); seen != 0; seen &= seen - 1) {
        const int32_t x = w * 64 + std::countr_zero(seen);
        const float t = through(x + 0.5, row + 0.5);
        if (t >= 1) continue;
        const float v = std::bit_cast<float>(cells[x]) * t;
        cells[x] = std::bit_cast<std::int32_t>(v);
        const std::uint64_t bit = std::uint64_t{1} << (x % 64);
        if (v < kRimUnseen) rimLine[w] |= bit;
        if (v < kUnseen) {
          cells[x] = hiddenCell(index);
          line[w] |= bit;
          const int32_t tx = x >> tileShift_, ty = row >> tileShift_;
          if (--tileLeft_[static_cast<std::size_t>(ty) * tilesWide_ + tx] == 0)
            tileUnseen_[static_cast<std::size_t>(ty) * tileWords_ + tx / 64] |= std::uint64_t{1}
                                                                                << (tx % 64);
        }
      }
  }

  // By pixel, the stitch from which on it is unseen, 0 where none is (LeftOut::hiddenBefore).
  std::vector<std::int32_t> takeHiddenBefore() {
    for (std::int32_t& cell : cells_) cell = cell < 0 ? cell & kIndexBits : 0;
    return std::move(cells_);
  }

 private:
  // The bits of word w from pixel a to pixel b.
  static std::uint64_t mask(int32_t w, int32_t a, int32_t b) {
    const int32_t lo = std::max(a - w * 64, 0), hi = std::min(b - w * 64, 63);
    return (~std::uint64_t{0} << lo) & (~std::uint64_t{0} >> (63 - hi));
  }

  // An unseen pixel's cell: the stitch's index with the sign bit set, which read as a float is
  // at most -0 (a record count never reaches the indices that would read as not a number).
  static constexpr std::int32_t kIndexBits = 0x7FFFFFFF;
  static std::int32_t hiddenCell(int32_t index) {
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(index) | 0x80000000u);
  }

  int32_t width_, height_, words_;
  // By pixel, while it is seen, how much of what lies under the later stitches still shows there,
  // a float's bits; once it is unseen, the stitch from which on it is (hiddenCell).
  std::vector<std::int32_t> cells_;
  std::vector<std::uint64_t> unseen_, rimUnseen_;
  // Tiles of `tile_` pixels square (1 << tileShift_), how many of each tile's pixels are not yet
  // unseen, and a bit a tile (rows of 64-bit words) for those all of whose pixels are.
  int32_t tileShift_, tile_, tilesWide_, tilesHigh_, tileWords_;
  std::vector<std::uint16_t> tileLeft_;
  std::vector<std::uint64_t> tileUnseen_;
};

// The search hiddenStitches makes: each stitch looked at in turn, from the last back to the
// first, over what the stitches after it cover.
class HiddenSearch {
 public:
  // For a line of `lineWidth` whose profile is `profile`, which lets less than all through
  // within `hides` of its segment and draws at most a step of alpha beyond `faint`, over a
  // picture of width by height pixels and `count` records.
  HiddenSearch(const Profile& profile, double hides, double faint, float lineWidth, int32_t width,
               int32_t height, int32_t count)
      : cover_(width, height, lineWidth),
        bySquare_(profile.bySquare()),
        reach2_(Cover::kShowsSteps),
        hides_(hides),
        r_(faint + Profile::kBin),
        beyondEnd_(r_ - 0.75) {
    hidden_.flags.assign(static_cast<std::size_t>(count), 0);
    // How far a line reaches, by how much shows through at a pixel (Cover::kShowsShift): from
    // farther off it draws too little alpha for it to change the pixel by half a step, and it
    // never reaches farther than its faint rim.
    for (std::int32_t step = 0; step < Cover::kShowsSteps; ++step) {
      const double reach =
          std::min(faint + Profile::kBin,
                   profile.beyond(0.999f * Cover::kUnseen / Cover::showsAtMost(step)));
      reach2_[static_cast<std::size_t>(step)] = reach * reach;
    }
  }

  // Record `index`, a stitch from (px, py) to (qx, qy) as the drawing hands its vertices over:
  // what of it the later stitches hide, and what it hides in turn of those before it.
  void stitch(int32_t index, float px, float py, float qx, float qy) {
    std::uint8_t& out = hidden_.flags[static_cast<std::size_t>(index)];
    const double r = r_;
    // Most stitches of a dense design are hidden whole, as the tiles about their ends tell
    // (the segment lies within half a pixel of them).
    if (cover_.tilesUnseen(std::min(px, qx) - r - 0.5, std::min(py, qy) - r - 0.5,
                           std::max(px, qx) + r + 0.5, std::max(py, qy) + r + 0.5)) {
      out = kLeaveOutStitch;
      return;
    }
    const Segment g(px, py, qx, qy);
    // A stitch shorter than kLeastHidingLength is drawn as a point, not as the lines the profile
    // is learnt from, and may draw more than they do: only the tiles about it tell it hidden.
    if (g.full < kLeastHidingLength) return;
    const int stitchSeen = quick(g);
    if (stitchSeen == 0) {
      out = kLeaveOutStitch;
      return;
    }
    int known[Cover::Sight::kParts] = {stitchSeen};
    Cover::Sight sight;
    lookCloser(px, py, qx, qy, g, known, sight);
    if (known[0] == 0) {
      out = kLeaveOutStitch;
      return;
    }
    if (known[1] == 0) out |= kLeaveOutEndShadow;
    if (known[2] == 0) out |= kLeaveOutStartShadow;
    if (sight.ends) cutEnds(index, g, sight, out);
    if (g.full >= kLeastHidingLength) {
      cover_.rows(g, hides_, [&](int32_t row, int32_t a, int32_t b) {
        cover_.cover(index, row, a, b, [&](double cx, double cy) {
          constexpr double kSteps = 1 / (Profile::kBin * Profile::kBin);
          const auto step = static_cast<std::size_t>(g.squaredDistance(cx, cy) * kSteps);
          return step < bySquare_.size() ? bySquare_[step] : 1.0f;
        });
        return true;
      });
    }
  }

  LeftOut take() {
    hidden_.hiddenBefore = cover_.takeHiddenBefore();
    return std::move(hidden_);
  }

 private:
  // Whether what a line along the segment draws would show anywhere, where that is quick to
  // tell: 1 where it would, 0 where it would not, -1 where it takes a closer look. A pixel just
  // beyond either end is within the faint rim's reach however it lies: where a line at a shape's
  // edge shows, it mostly shows there.
  int quick(const Segment& l) const {
    const double r = r_;
    if (cover_.tilesUnseen(std::min(l.ax, l.bx) - r, std::min(l.ay, l.by) - r,
                           std::max(l.ax, l.bx) + r, std::max(l.ay, l.by) + r))
      return 0;
    return beyondEnd_ > 0 &&
                   (cover_.seenAt(l.bx + l.dx * beyondEnd_, l.by + l.dy * beyondEnd_, true) ||
                    cover_.seenAt(l.ax - l.dx * beyondEnd_, l.ay - l.dy * beyondEnd_, true))
               ? 1
               : -1;
  }

  // The shadow's halves lie over the stitch: what hides them is what lies over it. The stitch
  // `g` (known[0] answered already) and its halves are parts of the line from its start, looked
  // at together where the quick answers leave one open. A long line hidden but for one end
  // (where a fill's row ends at its shape's edge) is drawn from a little inside its hidden part
  // on: what it draws there differs only where nothing shows.
  void lookCloser(float px, float py, float qx, float qy, const Segment& g,
                  int (&known)[Cover::Sight::kParts], Cover::Sight& sight) const {
    const auto mx = static_cast<float>((static_cast<double>(px) + qx) / 2);
    const auto my = static_cast<float>((static_cast<double>(py) + qy) / 2);
    const Segment line = Segment::whole(px, py, qx, qy);
    const Segment parts[] = {g, Segment(qx, qy, mx, my), Segment(mx, my, px, py)};
    known[1] = quick(parts[1]);
    known[2] = quick(parts[2]);
    sight.ends = g.full > 4 * r_ + 8 && (known[1] != 1 || known[2] != 1);
    double lo = sight.ends ? 0 : line.len, hi = sight.ends ? line.len : 0;
    for (int part = 0; part < Cover::Sight::kParts; ++part) {
      // Where along the line the part lies.
      const Segment& l = parts[part];
      const double ta = (l.ax - line.ax) * line.dx + (l.ay - line.ay) * line.dy;
      const double tb = (l.bx - line.ax) * line.dx + (l.by - line.ay) * line.dy;
      sight.from[part] = std::min(ta, tb), sight.to[part] = std::max(ta, tb);
      sight.seen[part] = known[part] != -1;
      if (known[part] == -1) lo = std::min(lo, sight.from[part]), hi = std::max(hi, sight.to[part]);
    }
    if (lo > hi) return;
    cover_.look(line, lo, hi, r_, reach2_.data(), sight);
    for (int part = 0; part < Cover::Sight::kParts; ++part)
      if (known[part] == -1) known[part] = sight.seen[part] ? 1 : 0;
  }

  // The longest parts from either end of stitch `index` that nothing of shows: at least the half
  // under a shadow's half found hidden.
  void cutEnds(int32_t index, const Segment& g, const Cover::Sight& sight, std::uint8_t out) {
    const double least = g.full / 2 - 1;
    const double start = out & kLeaveOutStartShadow ? std::max(least, sight.fromStart) : 0;
    const double end = out & kLeaveOutEndShadow ? std::max(least, sight.fromEnd) : 0;
    const double cutStart = start > 2 ? start - 1.5 : 0, cutEnd = end > 2 ? end - 1.5 : 0;
    if (!((cutStart > 0 || cutEnd > 0) && g.full - cutStart - cutEnd >= 2)) return;
    if (hidden_.fromStart.empty()) {
      hidden_.fromStart.assign(hidden_.flags.size(), 0);
      hidden_.fromEnd.assign(hidden_.flags.size(), 0);
    }
    hidden_.fromStart[static_cast<std::size_t>(index)] = static_cast<float>(cutStart);
    hidden_.fromEnd[static_cast<std::size_t>(index)] = static_cast<float>(cutEnd);
  }

  Cover cover_;
  LeftOut hidden_;
  std::vector<float> bySquare_;
  std::vector<double> reach2_;
  double hides_, r_, beyondEnd_;
};

}  // namespace

LeftOut hiddenStitches(const EM_Stitches& data, double s, double penX, double penY,
                       double lineWeight, int32_t width, int32_t height) {
  const auto lineWidth = static_cast<float>(s * lineWeight);
  const int32_t n = recordLimit(data, -1);
  if (n == 0 || width <= 0 || height <= 0) return {};
  const Profile profile = profileFor(lineWidth);
  // Where a line lets a little less than all through. Beyond `faint` it draws an alpha of at most
  // one step: less than a step of 255 by the time it is rounded, wherever it lies.
  double hides = 0;
  while (hides < profile.reach && profile.at(hides) < 1) hides += Profile::kBin;
  const double faint = profile.beyond(1.5f / 255);
  if (hides == 0) return {};
  try {
    HiddenSearch search(profile, hides, faint, lineWidth, width, height, n);
    // The positions in the design's units are whole numbers, so walking back from the end
    // finds each stitch's ends exactly.
    int64_t x = 0, y = 0;
    for (int32_t i = 0; i < n; ++i) {
      x += data.StitchList[static_cast<std::size_t>(i)].dx;
      y += data.StitchList[static_cast<std::size_t>(i)].dy;
    }
    for (int32_t i = n - 1; i >= 0; --i) {
      const StitchData& record = data.StitchList[static_cast<std::size_t>(i)];
      const int64_t fromX = x - record.dx, fromY = y - record.dy;
      // Drawn as walkRecords draws: a stitch not first after a jump, unrecognised or first
      // control record.
      const int32_t before =
          i > 0 ? data.StitchList[static_cast<std::size_t>(i) - 1].type : StitchData::stitch;
      if (record.type == StitchData::stitch && before != StitchData::jump &&
          before != StitchData::unrecognised && before != StitchData::firstControl) {
        // The vertices as the drawing hands them over, in single precision.
        search.stitch(i, static_cast<float>(penX + static_cast<double>(fromX) * s),
                      static_cast<float>(penY + static_cast<double>(fromY) * s),
                      static_cast<float>(penX + static_cast<double>(x) * s),
                      static_cast<float>(penY + static_cast<double>(y) * s));
      }
      x = fromX;
      y = fromY;
    }
    return search.take();
  } catch (const std::bad_alloc&) {
    return {};
  }
}

std::unique_ptr<PreviewPicture> previewInMemory(const EM_File& design,
                                                const std::vector<uint32_t>& colors, int32_t height,
                                                int32_t width, double lineWeight,
                                                uint32_t backColor, EM_File::StopRequest stop,
                                                const InMemory& how) {
  const EM_Stitches& data = design.data;
  if (tooFewColors(colors, data.ColorCount)) return nullptr;
  const double bw = boxWidth(data), bh = boxHeight(data);
  const double s = std::min(width / bw, height / bh);
  const double penX = width / 2.0 - data.centreX * s, penY = height / 2.0 - data.centreY * s;
  double coveredTimes = 0;
  if (!withinCoverage(data, colors, bw, bh, lineWeight, &coveredTimes)) return nullptr;
  auto picture = std::make_unique<PreviewPicture>();
  picture->pixels = pixelBuffer(width, height);
  if (picture->pixels.empty()) return nullptr;
  const bool search = how.hiding == Hiding::always || (how.hiding == Hiding::whereItPays &&
                                                       worthHiding(coveredTimes, width, height));
  const LeftOut hidden =
      search ? hiddenStitches(data, s, penX, penY, lineWeight, width, height) : LeftOut{};
  // See PreviewGL: a background whose highest byte is FF leaves the picture clear, with alpha
  // accumulating under the drawing.
  const bool transparent = (backColor >> 24) == 0xFF;
  SoftwareTarget target(picture->pixels.data(), width, height, transparent);
  if (how.prepare) how.prepare(target);
  if (transparent)
    target.clear(0, 0, 0, 0);
  else
    target.clear(((backColor >> 16) & 0xFF) / 256.0f, ((backColor >> 8) & 0xFF) / 256.0f,
                 (backColor & 0xFF) / 256.0f, 1);
  {
    SoftwareScope scope(target);
    primitivesAndTextures();
    state().gl->bindTexture(GL_TEXTURE_2D, glAA_texture(0));
    if (!hidden.hiddenBefore.empty()) target.hideBefore(hidden.hiddenBefore.data());
    if (!drawDesign(data, colors, s, penX, penY, lineWeight, stop,
                    hidden.flags.empty() ? nullptr : &hidden,
                    [&target](int32_t index) { target.drawing(index); }))
      return nullptr;
  }
  picture->width = width;
  picture->height = height;
  picture->stride = 4 * width;
  return picture;
}

}  // namespace design_drawing

std::unique_ptr<PreviewPicture> EM_File::PreviewInMemory(const std::vector<uint32_t>& Colors,
                                                         int32_t height, int32_t width,
                                                         double lineWeight, uint32_t backColor,
                                                         StopRequest stop) const {
  return design_drawing::previewInMemory(*this, Colors, height, width, lineWeight, backColor, stop,
                                         {});
}
