#include "windows/PictureViewGeometry.h"

#include <algorithm>

namespace PictureViewGeometry {

namespace {

constexpr int kRoomForScrollBar = 12;
constexpr int kRoomForBottomBar = 33;
constexpr int kMinimumLineStep = 10;

}  // namespace

std::optional<double> ScaleFor(int index, double currentScale, Size canvas,
                               std::optional<Size> picture) {
  if (index >= 0 && index < 6) return kZoomScales[index];
  if (index != kFitWidth && index != kScaleToFit) return std::nullopt;
  if (!picture || picture->width <= 0 || picture->height <= 0) return std::nullopt;
  // The picture shown was drawn at the current scale, so the quotient is taken relative to it:
  // a fit from any zoom fills the canvas. Its sides were rounded to whole pixels, so the
  // quotient allows for half a pixel each way and the new picture never overflows the canvas.
  const auto quotient = [](int room, int side) { return (room - 0.5) / (side + 0.5); };
  double factor = quotient(canvas.width, picture->width);
  if (index == kScaleToFit) factor = std::min(factor, quotient(canvas.height, picture->height));
  return currentScale * factor;
}

ScrollRanges Measure(Size picture, Size canvas) {
  ScrollRanges r;
  r.horizontalMaximum = std::max(picture.width - canvas.width, 0);
  r.verticalMaximum = std::max(picture.height - canvas.height, 0);
  r.horizontalPage = std::min(r.horizontalMaximum, canvas.width);
  r.verticalPage = std::min(r.verticalMaximum, canvas.height);
  r.horizontalLine = std::max(r.horizontalPage / 100, kMinimumLineStep);
  r.verticalLine = std::max(r.verticalPage / 100, kMinimumLineStep);
  return r;
}

Point Placement(Size picture, Size canvas) {
  return {picture.width < canvas.width ? (canvas.width - picture.width) / 2 : 0,
          picture.height < canvas.height ? (canvas.height - picture.height) / 2 : 0};
}

Size WindowSizeFor(Size picture, Size available, Point windowCorner, Size minimum) {
  const int width = std::max(
      std::min(picture.width + kRoomForScrollBar, available.width - windowCorner.x), minimum.width);
  const int height =
      std::max(std::min(picture.height + kRoomForBottomBar, available.height - windowCorner.y),
               minimum.height);
  return {width, height};
}

}  // namespace PictureViewGeometry
