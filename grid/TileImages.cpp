#include "grid/TileImages.h"

#include <algorithm>
#include <unordered_set>
#include <utility>

#include "runtime/graphics/Graphics.h"

namespace {

// A picture whose pixels are the image's: one pixel is made, and nothing is drawn.
rt::Ref<rt::Picture> pictureOf(const QImage& image) {
  auto picture = rt::New<rt::Picture>(1, 1);
  picture->pixels() = image;
  return picture;
}

}  // namespace

TileImages::TileImages(std::function<void()> arrived) : arrived_(std::move(arrived)) {}

rt::Ref<rt::Picture> TileImages::shown(const PreviewObject* cell,
                                       const rt::Ref<rt::Picture>& picture, int w, int h) {
  if (picture->Width() == w && picture->Height() == h) {
    if (cells_.erase(cell)) scaler_.drop(cell);
    return picture;
  }
  const QImage pixels = picture->toImage();
  const Source wanted{picture.get(), pixels.cacheKey(), w, h};
  Shown& entry = cells_[cell];
  if (entry.picture && entry.from == wanted) return entry.picture;
  if (entry.asked != wanted) {
    entry.asked = wanted;
    scaler_.scale(cell, pixels, w, h,
                  [this, cell, wanted](const QImage& copy) { arrive(cell, wanted, copy); });
  }
  return meanwhile(entry, entry.picture ? entry.picture : picture, w, h);
}

rt::Ref<rt::Picture> TileImages::meanwhile(Shown& entry, const rt::Ref<rt::Picture>& shown, int w,
                                           int h) {
  if (shown->Width() <= w && shown->Height() <= h) return shown;
  const QImage pixels = shown->toImage();
  const Source from{shown.get(), pixels.cacheKey(), w, h};
  if (!entry.cut || entry.cutFrom != from) {
    const int cw = std::min(w, shown->Width()), ch = std::min(h, shown->Height());
    entry.cut =
        pictureOf(pixels.copy((shown->Width() - cw) / 2, (shown->Height() - ch) / 2, cw, ch));
    entry.cutFrom = from;
  }
  return entry.cut;
}

void TileImages::arrive(const PreviewObject* cell, const Source& from, const QImage& copy) {
  const auto kept = cells_.find(cell);
  // A copy no longer wanted: the cell is gone from view, or it asked for another since.
  if (kept == cells_.end() || kept->second.asked != from) return;
  Shown& entry = kept->second;
  entry.picture = pictureOf(copy);
  entry.from = from;
  entry.asked = {};
  entry.cut = nullptr;
  entry.cutFrom = {};
  if (arrived_) arrived_();
}

void TileImages::keepOnly(const std::vector<const PreviewObject*>& keep) {
  const std::unordered_set<const PreviewObject*> wanted(keep.begin(), keep.end());
  std::erase_if(cells_, [this, &wanted](const auto& entry) {
    if (wanted.contains(entry.first)) return false;
    scaler_.drop(entry.first);
    return true;
  });
}

// A frame of each size in use is kept: the tile size's, and during a knob drag those of the
// pictures shown until their copies come; a few sizes, dropped all together past a bound.
rt::Ref<rt::Picture>& TileImages::frameSlot(Frames& frames, int w, int h) {
  constexpr std::size_t kSizesKept = 16;
  if (frames.size() >= kSizesKept && !frames.contains({w, h})) frames.clear();
  return frames[{w, h}];
}

rt::Ref<rt::Picture> TileImages::shadow(int w, int h) {
  rt::Ref<rt::Picture>& shadow = frameSlot(shadows_, w, h);
  if (shadow) return shadow;
  // Layers from the faintest to the darkest, as seen from the picture's top-left corner.
  shadow = rt::New<rt::Picture>(w + 8, h + 4);
  auto g = shadow->Graphics();
  g->setForeColor(rt::Color(0x000000));
  g->setTransparency(96);
  g->FillRoundRect(0, 0, w + 8, h + 4, 5, 5);
  g->setTransparency(92);
  g->FillRoundRect(1, 1, w + 6, h + 2, 4, 4);
  g->setTransparency(86);
  g->FillRoundRect(2, 2, w + 4, h, 3, 3);
  g->setTransparency(83);
  g->FillRoundRect(3, 3, w + 2, h - 2, 2, 2);
  g->FillRect(4, 4, w, h - 4);
  g->setTransparency(0);
  return shadow;
}

rt::Ref<rt::Picture> TileImages::ring(int w, int h) {
  rt::Ref<rt::Picture>& ring = frameSlot(rings_, w, h);
  if (ring) return ring;
  ring = rt::New<rt::Picture>(w + 12, h + 12);
  auto g = ring->Graphics();
  g->setForeColor(rt::Color(0x000000));
  g->setTransparency(75);
  g->setPenWidth(5);
  g->setPenHeight(5);
  g->DrawRoundRect(0, 0, w + 12, h + 12, 6, 6);
  g->setTransparency(0);
  g->setPenWidth(4);
  g->setPenHeight(4);
  g->setForeColor(rt::Color(0xF4CD3F));
  g->DrawRoundRect(1, 1, w + 10, h + 10, 6, 6);
  return ring;
}
