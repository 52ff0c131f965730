#include "grid/TileImages.h"

#include <QPainter>
#include <algorithm>
#include <unordered_set>

#include "runtime/graphics/Graphics.h"

namespace {

// Qt's painter hands a fill of many rows to its thread pool; drawn in bands this low, a smooth
// scaling stays on the calling thread, with the same pixels.
constexpr int kBandRows = 48;

}  // namespace

rt::Ref<rt::Picture> TileImages::scaled(const rt::Ref<rt::Picture>& picture, int w, int h) {
  auto out = rt::New<rt::Picture>(w, h);
  const QImage source = picture->toImage();
  const QRectF from(0, 0, source.width(), source.height());
  QPainter painter(&out->pixels());
  painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
  for (int top = 0; top < h; top += kBandRows) {
    painter.setClipRect(QRect(0, top, w, std::min(kBandRows, h - top)));
    painter.drawImage(QRectF(0, 0, w, h), source, from);
  }
  return out;
}

rt::Ref<rt::Picture> TileImages::shownFor(Shown& entry, const rt::Ref<rt::Picture>& picture, int w,
                                          int h) {
  const qint64 key = picture->toImage().cacheKey();
  if (!entry.picture || entry.from != picture.get() || entry.source != key ||
      entry.picture->Width() != w || entry.picture->Height() != h) {
    entry.picture = scaled(picture, w, h);
    entry.from = picture.get();
    entry.source = key;
  }
  return entry.picture;
}

rt::Ref<rt::Picture> TileImages::shown(const PreviewObject* cell,
                                       const rt::Ref<rt::Picture>& picture, int w, int h) {
  if (cell) return shownFor(cells_[cell], picture, w, h);
  // The placeholder has one picture per frame of its spinner, and a paint shows the next.
  constexpr std::size_t kPlaceholders = 16;
  auto kept = std::find_if(placeholders_.begin(), placeholders_.end(),
                           [&picture](const Shown& entry) { return entry.from == picture.get(); });
  if (kept == placeholders_.end()) {
    if (placeholders_.size() >= kPlaceholders) placeholders_.clear();
    kept = placeholders_.insert(placeholders_.end(), Shown{});
  }
  return shownFor(*kept, picture, w, h);
}

void TileImages::keepOnly(const std::vector<const PreviewObject*>& keep) {
  const std::unordered_set<const PreviewObject*> wanted(keep.begin(), keep.end());
  std::erase_if(cells_, [&wanted](const auto& entry) { return !wanted.contains(entry.first); });
}

rt::Ref<rt::Picture> TileImages::shadow(int w, int h) {
  if (shadow_ && shadow_->Width() == w + 8 && shadow_->Height() == h + 4) return shadow_;
  // Layers from the faintest to the darkest, as seen from the picture's top-left corner.
  shadow_ = rt::New<rt::Picture>(w + 8, h + 4);
  auto g = shadow_->Graphics();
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
  return shadow_;
}

rt::Ref<rt::Picture> TileImages::ring(int w, int h) {
  if (ring_ && ring_->Width() == w + 12 && ring_->Height() == h + 12) return ring_;
  ring_ = rt::New<rt::Picture>(w + 12, h + 12);
  auto g = ring_->Graphics();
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
  return ring_;
}
