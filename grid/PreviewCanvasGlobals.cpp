#include "grid/PreviewCanvasGlobals.h"

#include <algorithm>
#include <cmath>

#include "previews/BundleResources.h"
#include "runtime/core/Arithmetic.h"
#include "runtime/graphics/Graphics.h"
#include "runtime/ui/BusyCursor.h"

namespace PreviewCanvasGlobals {
namespace {

constexpr int kFrameSize = 16;

std::vector<rt::Ref<rt::Picture>> frames;
// Every paint of the grid shows its placeholders at the next frame, so each frame's placeholder
// is made once for the tile size in use and kept: by frame, the last place for one without the
// spinner.
std::vector<rt::Ref<rt::Picture>> loadingPictures;
rt::Ref<rt::Picture> loadingBase;
int loadingW = 0, loadingH = 0;
double loadingRatio = 0;

int half(int v) {
  return rt::ToInteger<int>(v / 2.0);
}

}  // namespace

void PC_BuildProgressAnimation() {
  if (frames.empty()) PC_BuildProgressAnimation(SpinnerFlat2());
}

void PC_BuildProgressAnimation(const rt::Ref<rt::Picture>& strip) {
  rt::BusyCursorOff busyOff;
  if (!frames.empty() || !strip) return;
  for (int i = 0; i < kFrameCount; ++i) {
    auto frame = rt::New<rt::Picture>(kFrameSize, kFrameSize, 32);
    auto g = frame->Graphics();
    g->setForeColor(rt::Color(0x000000));
    g->FillRect(0, 0, kFrameSize, kFrameSize);
    frame->Mask()->Graphics()->DrawPicture(strip, 0, 0, kFrameSize, kFrameSize, 0, kFrameSize * i,
                                           kFrameSize, kFrameSize);
    frames.push_back(frame);
  }
}

const std::vector<rt::Ref<rt::Picture>>& animFrames() {
  return frames;
}

// The frame and the spinner's square of a placeholder, which every frame of one size shares:
// w x h of the grid's pixels drawn in ratio device pixels to each.
static rt::Ref<rt::Picture> outline(int w, int h, double ratio) {
  const auto px = [ratio](double v) { return v * ratio; };
  const int W = rt::ToInteger<int>(std::round(w * ratio));
  const int H = rt::ToInteger<int>(std::round(h * ratio));
  auto base = rt::New<rt::Picture>(W, H, 32);
  const int pen = std::max(1, rt::ToInteger<int>(std::round(2 * ratio)));
  auto mask = base->Mask()->Graphics();
  mask->setForeColor(rt::Color(0xFFFFFF));
  mask->FillRect(0, 0, W, H);
  mask->setPenWidth(pen);
  mask->setPenHeight(pen);
  mask->setForeColor(rt::Color(0x000000));
  mask->DrawRoundRect(px(10), px(10), px(w - 20), px(h - 20), px(10), px(10));
  mask->FillRect(px(half(w - 10)), px(half(h - 10)), px(10), px(10));
  auto g = base->Graphics();
  g->setPenWidth(pen);
  g->setPenHeight(pen);
  g->setForeColor(rt::Color(0xBBBBBB));
  g->DrawRoundRect(px(10), px(10), px(w - 20), px(h - 20), px(10), px(10));
  return base;
}

rt::Ref<rt::Picture> PC_LoadingPicture(int w, int h, int frame, double ratio) {
  rt::BusyCursorOff busyOff;
  // The rounded outline is drawn once per size; each frame starts from a copy of it.
  if (!loadingBase || loadingW != w || loadingH != h || loadingRatio != ratio) {
    loadingBase = outline(w, h, ratio);
    loadingW = w, loadingH = h, loadingRatio = ratio;
    loadingPictures.assign(kFrameCount + 1, nullptr);
  }
  const bool spinner = frame >= 0 && frame < static_cast<int>(frames.size());
  rt::Ref<rt::Picture>& kept = loadingPictures[spinner ? frame : kFrameCount];
  if (kept) return kept;
  kept = rt::New<rt::Picture>(loadingBase->Width(), loadingBase->Height(), 32);
  kept->pixels() = loadingBase->pixels().copy();
  auto mask = kept->Mask();
  mask->pixels() = loadingBase->Mask()->pixels().copy();
  if (spinner) {
    const double side = kFrameSize * ratio;
    mask->Graphics()->DrawPicture(frames[frame]->Mask(), half(w - 16) * ratio, half(h - 16) * ratio,
                                  side, side, 0, 0, kFrameSize, kFrameSize);
  }
  return kept;
}

}  // namespace PreviewCanvasGlobals
